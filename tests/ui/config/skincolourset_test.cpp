// A skin's colour set read once for the colour table and the chart store:
// each fills exactly as when it reads the file itself, for good, colourless,
// damaged and missing files, and both take the colours as they were read.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/SkinColourSet.h"

namespace {

// The chart colour scheme that the store loads beside the skin's own colours. It has a single
// node, under the style black, which is the scheme the tests ask for.
constexpr char kBlackColorset[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config><colors><Nodes style="black"><Node name="HQ_BACKCOLOR" R="1" G="2" B="3"/></Nodes></colors></config>
)";

#define KIV_SKIN_KEY(key, name, Setter) QStringLiteral(key),
// The macro keeps the key of each entry and drops the other two arguments, so the list follows the
// table and a new skin key is compared without a change here.
const QString kSkinKeys[] = {KIV_COLOUR_SKIN_KEYS(KIV_SKIN_KEY)};
#undef KIV_SKIN_KEY

// Every colour and colourless key of the table alike.
void ExpectSameTable(const ColourInfo& shared, const ColourInfo& own) {
    // Two tables can agree on a colour and still differ on whether the skin configured it, so both
    // questions are put for each key.
    for (const QString& key : kSkinKeys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(shared.colourForKey(key), own.colourForKey(key));
        EXPECT_EQ(shared.IsConfigColor(key), own.IsConfigColor(key));
    }
    // This opacity has an accessor of its own and is therefore compared outside the loop over the
    // keys.
    EXPECT_EQ(shared.GGBAR_UnderlineColor_Alpha(), own.GGBAR_UnderlineColor_Alpha());
}

// The whole colour record, field by field (the bytes after its one-byte
// flag are padding, which a copy need not keep), and the kept Default
// components alike.
void ExpectSameStore(const EKivGetData& shared, const EKivGetData& own) {
    // The record is compared through its own operator. A failure says only that the records
    // differ, not which field does.
    EXPECT_TRUE(shared.colorcfg() == own.colorcfg());
    EXPECT_EQ(shared.colourlessKeys(), own.colourlessKeys());
    EXPECT_EQ(shared.m_nstyle(), own.m_nstyle());
    // The sample takes three names from Default and one from GGK, and reads the red and the
    // opacity of each, so a lost component and a lost opacity both show.
    for (const char* key : {"Default_Up", "Default_TimeColor", "Default_HqTextColor", "GGK_Up"}) {
        EXPECT_EQ(shared.GetColorValue_r(QString::fromLatin1(key)), own.GetColorValue_r(QString::fromLatin1(key)));
        EXPECT_EQ(shared.GetColorValue_a(QString::fromLatin1(key)), own.GetColorValue_a(QString::fromLatin1(key)));
    }
}

// A null text and an empty text are two cases: the first leaves the file out, the second writes a
// file of no bytes.
struct SkinFile {
    const char* note;
    const char* text;  // null: no file
};

// GoogleTest finds this function by the argument's namespace, so it has to stay beside SkinFile.
// It makes a failure show the note instead of the raw bytes of two pointers.
void PrintTo(const SkinFile& file, std::ostream* out) { *out << file.note; }

// In the first row GGK names Up, TimeColor and NameColor without components. Default gives values
// for the first two but not for NameColor, so a colourless key is met both with and without a
// Default value behind it. The row also has a negative component and an opacity of 0.
const SkinFile kSkinFiles[] = {
    {"colours and fallbacks",
     R"(<?xml version="1.0"?><Nodes>
        <Default><Node name="Up" R="250" G="10" B="10"/><Node name="TimeColor" R="10" G="20" B="30" Opacity="0.46"/>
                 <Node name="NameColor"/><Node name="PriceColor"/><Node name="HqTextColor" R="1" G="1" B="1"/></Default>
        <GGK><Node name="Up"/><Node name="TimeColor"/><Node name="NameColor"/><Node name="Down" R="0" G="200" B="0"/></GGK>
        <GGBAR><Node name="UnderlineColor" R="5" G="5" B="5" Opacity="0.3"/></GGBAR>
        <ZXGrid><Node name="PriceColor" R="-1" G="0" B="0"/><Node name="UpDownColor" R="0" G="0" B="0" Opacity="0"/></ZXGrid>
      </Nodes>)"},
    {"other root", R"(<Colours><Default><Node name="Up" R="1" G="1" B="1"/></Default></Colours>)"},
    {"damaged", R"(<Nodes><Default><Node name="Up" R="1")"},
    {"empty", ""},
    {"missing", nullptr},
};

class SkinColourSetTest : public ::testing::TestWithParam<SkinFile> {
protected:
    // The white skin is written for each row, even when the black file is missing or damaged. Its
    // Up is 9, 9, 9, unlike the black one, so taking colours from the wrong folder could be
    // noticed.
    void SetUp() override {
        m_home.write("config/colorset.xml", kBlackColorset);
        m_home.write("skin/white/color_set.xml",
                     R"(<Nodes><Default><Node name="Up" R="9" G="9" B="9"/><Node name="Level"/></Default></Nodes>)");
        // A null text skips the write, while the empty text still creates the file.
        if (GetParam().text) m_home.write("skin/black/color_set.xml", GetParam().text);
    }
    QString home() const { return QString::fromStdString(m_home.home()); }
    kivtest::TempHome m_home;
};

TEST_P(SkinColourSetTest, FillsAsReadingTheFileItself) {
    // One set serves all the shared objects below; their counterparts get the folder name and read
    // the file themselves. Rows without a usable file must agree too.
    const SkinColourSet black(home(), QStringLiteral("black"));
    EXPECT_EQ(black.folder(), QStringLiteral("black"));

    // Both tables start from the same home, so what differs afterwards comes from the one
    // FillColorSet call made on each.
    ColourInfo shared(home());
    ColourInfo own(home());
    shared.FillColorSet(black);
    own.FillColorSet(QStringLiteral("black"));
    ExpectSameTable(shared, own);

    ExpectSameStore(EKivGetData::initWithScheme(black, home()),
                    EKivGetData::initWithScheme(QStringLiteral("black"), home()));
    // The style number has to be 1 for black even in the rows where the skin file is missing or
    // damaged, so it cannot depend on that file being read.
    EXPECT_EQ(EKivGetData::initWithScheme(black, home()).m_nstyle(), 1);

    // The second way to fill a store: it is built for the home alone and given its skin
    // afterwards, where the check above names the skin at construction.
    EKivGetData sharedStore(home());
    EKivGetData ownStore(home());
    sharedStore.LoadColorCfg2(black);
    ownStore.LoadColorCfg2(QStringLiteral("black"));
    ExpectSameStore(sharedStore, ownStore);
}

INSTANTIATE_TEST_SUITE_P(Files, SkinColourSetTest, ::testing::ValuesIn(kSkinFiles),
                         [](const ::testing::TestParamInfo<SkinFile>& info) {
                             std::string name = info.param.note;
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, and the names in a suite must differ. The note "colours and
                             // fallbacks" becomes colours_and_fallbacks. The cast is needed
                             // because isalnum is undefined for a negative char.
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The set holds the colours as read: a file changed afterwards reaches
// neither store.
TEST(SkinColourSet, HoldsTheColoursAsRead) {
    kivtest::TempHome home;
    home.write("skin/black/color_set.xml",
               R"(<Nodes><Default><Node name="Up" R="200" G="0" B="0"/></Default></Nodes>)");
    const QString path = QString::fromStdString(home.home());
    // The set must be built between the two writes. Its file says red 200 at this point and blue
    // 200 after the next write, so a store that opened the file again would show blue.
    const SkinColourSet black(path, QStringLiteral("black"));
    home.write("skin/black/color_set.xml",
               R"(<Nodes><Default><Node name="Up" R="0" G="0" B="200"/></Default></Nodes>)");
    ColourInfo info(path);
    info.FillColorSet(black);
    EXPECT_EQ(info.Default_Up(), KivRgba::fromRgb255(200, 0, 0));
    const EKivGetData store = EKivGetData::initWithScheme(black, path);
    // The node has no Opacity attribute, and the stored colour is then fully opaque, 1.0.
    EXPECT_EQ(store.colorcfg().Default_Up, (_EKIVCOLORREF{200, 0, 0, 1.0f}));
    EXPECT_TRUE(black.isRead());
    // The home has no folder named none: a missing file gives a set that says it was not read,
    // instead of an error.
    EXPECT_FALSE(SkinColourSet(path, QStringLiteral("none")).isRead());
}

}  // namespace

// A node's attributes in any order, with others among them, empty, with a
// prefix or given twice that way (the first counts), and names a node
// repeats across groups.
TEST(SkinColourSet, ReadsEachNodeAsItsAttributesGiveIt) {
    kivtest::TempHome home;
    // Rx, Bx, O and the capitalised Name resemble the real attributes and must not be taken for
    // them. The group GGK has an Up of its own, which must stay apart from the one in Default.
    home.write("skin/odd/color_set.xml",
               R"(<Nodes xmlns:x="urn:x"><Default>
                    <Node Opacity="0.5" B="3" Rx="7" G="2" name="Up" R="1" Name="no"/>
                    <Node name="" R="" G=" 4" B="x" Opacity=""/>
                    <Node x:name="first" name="second" x:R="8" R="9" Bx="5" O="1"/>
                    <Node name="&#x4E2D;&amp;" G="-6"/>
                  </Default><GGK><Node name="Up" R="0"/><Node name="Down" R="+12" Opacity="0.5"/></GGK></Nodes>)");
    const SkinColourSet set(QString::fromStdString(home.home()), QStringLiteral("odd"));
    ASSERT_TRUE(set.isRead());
    // A component pairs whether the attribute was given with its number, so an absent R can be
    // told from an R of 0. Empty braces stand for an absent attribute.
    struct Expected {
        QString name;
        SkinColourSet::Component r, g, b;
        QString opacity;
    };
    // An empty R counts as not given, while B="x" is given and reads as 0; the blank in " 4" is
    // skipped. Where an attribute comes with and without a prefix, the first wins, so the third
    // node is first with a red of 8. An empty attribute is an empty string, an absent one a null
    // string.
    const std::vector<Expected> defaults = {
        {QStringLiteral("Up"), {true, 1}, {true, 2}, {true, 3}, QStringLiteral("0.5")},
        {QLatin1String(""), {false, 0}, {true, 4}, {true, 0}, QLatin1String("")},
        {QStringLiteral("first"), {true, 8}, {}, {}, QString()},
        {QStringLiteral("\u4E2D&"), {}, {true, -6}, {}, QString()},
    };
    const std::vector<Expected> ggk = {
        {QStringLiteral("Up"), {true, 0}, {}, {}, QString()},
        {QStringLiteral("Down"), {true, 12}, {}, {}, QStringLiteral("0.5")},
    };
    // The first pair names std::pair so that the type of the list can be deduced; the second can
    // then use plain braces.
    for (const auto& [group, expected] :
         {std::pair{QStringLiteral("Default"), defaults}, {QStringLiteral("GGK"), ggk}}) {
        const std::vector<SkinColourSet::Node>& nodes = set.nodes(group);
        // The sizes must match before the loop, which uses the same index for both lists.
        ASSERT_EQ(nodes.size(), expected.size()) << group.toStdString();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(group.toStdString() + ' ' + std::to_string(i));
            EXPECT_EQ(nodes[i].name, expected[i].name);
            // Qt treats a null string and an empty one as equal, so the line above cannot tell an
            // absent name from an empty one; this check does.
            EXPECT_EQ(nodes[i].name.isNull(), expected[i].name.isNull());
            for (const auto& [read, want] :
                 {std::pair{nodes[i].r, expected[i].r}, {nodes[i].g, expected[i].g}, {nodes[i].b, expected[i].b}}) {
                EXPECT_EQ(read.given, want.given);
                EXPECT_EQ(read.value, want.value);
            }
            EXPECT_EQ(nodes[i].opacity, expected[i].opacity);
            // As with the name, an absent opacity must stay null and an empty one must not be: the
            // second node has Opacity="" and the third has none.
            EXPECT_EQ(nodes[i].opacity.isNull(), expected[i].opacity.isNull());
        }
    }
}
