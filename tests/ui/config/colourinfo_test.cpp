// The colour scheme's skin colour set: node colours, the colourless nodes
// and their Default fallbacks, the rise/fall choice and loads that keep
// earlier colours.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/SkinColourSet.h"

namespace {

// These match the Up, Down and Level nodes that the rise/fall test writes into Default, so its
// table can name a movement's colour directly. Changing a value here means changing that skin text
// too.
constexpr KivRgba kRed = KivRgba::fromRgb255(255, 0, 0);
constexpr KivRgba kGreen = KivRgba::fromRgb255(0, 200, 0);
constexpr KivRgba kGrey = KivRgba::fromRgb255(128, 128, 128);

// Each test gets its own temporary home. The skin has to be written before the ColourInfo is made,
// because the constructor reads the "white" folder at once; another folder takes effect only
// through FillColorSet.
class ColourInfoTest : public ::testing::Test {
protected:
    // Writes skin/<folder>/color_set.xml with the given groups.
    void skin(const std::string& folder, const std::string& groups) const {
        // The groups go in as raw XML under one Nodes root, so a test can pass deliberately
        // malformed text, such as an unclosed element.
        m_home.write("skin/" + folder + "/color_set.xml", "<?xml version=\"1.0\"?><Nodes>" + groups + "</Nodes>");
    }
    // With no "white" skin written this still returns a usable object, which the tests of later
    // loads take as an empty starting point.
    ColourInfo make() const { return ColourInfo(QString::fromStdString(m_home.home())); }

    kivtest::TempHome m_home;
};

TEST_F(ColourInfoTest, NodeAttributesGiveTheColour) {
    struct Case {
        const char* attributes;
        std::optional<KivRgba> colour;  // none: the node has no colour (takes Default's NameColor)
    };
    // Must equal the Default NameColor written in the loop below, since it stands for the colour
    // that a colourless ZXGrid node takes over.
    const KivRgba fallback = KivRgba::fromRgb255(1, 2, 3);
    // The opacity's text matters, not only its number: black with "0" is colourless, while "0.0"
    // gives a stored, fully transparent black. A -1 in R or G gives the clear colour whatever the
    // other parts are. Empty attributes count as none at all, but one usable part is enough: R="7"
    // alone reads as (7, 0, 0).
    const Case cases[] = {
        {R"(R="255" G="0" B="0")", kRed},
        {R"(R="255" G="0" B="0" Opacity="0.5")", KivRgba::fromRgb255(255, 0, 0, 0.5)},
        {R"(R="0" G="0" B="0" Opacity="0")", std::nullopt},
        {R"(R="0" G="0" B="0" Opacity="0.0")", KivRgba{0, 0, 0, 0}},
        {R"(R="0" G="0" B="0")", KivRgba::black()},
        {R"(R="-1" G="20" B="30" Opacity="1")", kClearColour},
        {R"(R="5" G="-1" B="30")", kClearColour},
        {R"(R="" G="" B="")", std::nullopt},
        {R"(Opacity="1")", std::nullopt},
        {R"(R="7")", KivRgba::fromRgb255(7, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case overwrites the same file, so the object must be made anew after it. Default
        // always has a colour here, which gives a colourless node something to fall back on.
        skin("white",
             std::string(
                 R"(<Default><Node name="NameColor" R="1" G="2" B="3"/></Default><ZXGrid><Node name="NameColor" )") +
                 c.attributes + "/></ZXGrid>");
        const ColourInfo info = make();
        EXPECT_EQ(info.ZXGrid_NameColor(), c.colour.value_or(fallback));
        // This holds for the colourless cases too: a node counts as unconfigured only when
        // Default's node of the same name has no colour either.
        EXPECT_TRUE(info.IsConfigColor(QStringLiteral("ZXGrid_NameColor")));
    }
}

TEST_F(ColourInfoTest, ColourlessDefaultMakesEveryColourlessNodeUnconfigured) {
    // The two skins give the same nodes first with and then without colours, so whatever is read
    // after the second load can only come from the first.
    skin(
        "first",
        R"(<Default><Node name="NameColor" R="9" G="9" B="9"/></Default><ZXGrid><Node name="NameColor" R="8" G="8" B="8"/></ZXGrid>)");
    skin(
        "second",
        R"(<Default><Node name="NameColor"/></Default><ZXGrid><Node name="NameColor"/></ZXGrid><SCGrid><Node name="NameColor" R="1" G="1" B="1"/></SCGrid>)");
    ColourInfo info = make();
    // The order matters: loaded the other way round, the last skin would fill both properties and
    // nothing would show that a colourless node leaves the old value alone.
    info.FillColorSet(QStringLiteral("first"));
    info.FillColorSet(QStringLiteral("second"));
    EXPECT_FALSE(info.IsConfigColor(QStringLiteral("Default_NameColor")));
    EXPECT_FALSE(info.IsConfigColor(QStringLiteral("ZXGrid_NameColor")));
    // SCGrid has a colour of its own, so the colourless Default does not make it unconfigured.
    EXPECT_TRUE(info.IsConfigColor(QStringLiteral("SCGrid_NameColor")));
    EXPECT_EQ(info.Default_NameColor(), KivRgba::fromRgb255(9, 9, 9)) << "the earlier colours stay";
    EXPECT_EQ(info.ZXGrid_NameColor(), KivRgba::fromRgb255(8, 8, 8));
}

TEST_F(ColourInfoTest, LaterNodeOfTheSameNameWinsAndUnknownNamesStoreNothing) {
    // The Elsewhere group comes last and uses a known node name, yet must not reach
    // ZXGrid_BackColor: the group is part of the key.
    skin("white", R"(<ZXGrid><Node name="BackColor" R="1" G="1" B="1"/><Node name="BackColor" R="2" G="2" B="2"/>
                     <Node name="Nonsense"/><Node name="Other" R="3" G="3" B="3"/></ZXGrid>
                     <Elsewhere><Node name="BackColor" R="4" G="4" B="4"/></Elsewhere>)");
    const ColourInfo info = make();
    EXPECT_EQ(info.ZXGrid_BackColor(), KivRgba::fromRgb255(2, 2, 2));
    // IsConfigColor answers true for a name it has not recorded as colourless, so false here
    // proves that the unknown node was noted.
    EXPECT_FALSE(info.IsConfigColor(QStringLiteral("ZXGrid_Nonsense"))) << "recorded although it fills nothing";
    EXPECT_FALSE(info.colourForKey(QStringLiteral("ZXGrid_Other")).has_value());
}

TEST_F(ColourInfoTest, SchemeKeyOfTheSkinAndUnderlineOpacities) {
    // The node's name and the property differ here: SCGrid's ZxgInScNameColor fills Zxg_InPmColor.
    // The underline nodes share one colour, so only their opacities tell the results apart.
    skin("white", R"(<SCGrid><Node name="ZxgInScNameColor" R="255" G="0" B="0"/></SCGrid>
                     <GGBAR><Node name="UnderlineColor" R="1" G="2" B="3" Opacity="0.4"/></GGBAR>
                     <GGKTab><Node name="UnderlineColor" R="1" G="2" B="3"/></GGKTab>
                     <GGBARSEC><Node name="UnderlineColor" R="1" G="2" B="3" Opacity="0.3"/></GGBARSEC>)");
    const ColourInfo info = make();
    EXPECT_EQ(info.Zxg_InPmColor(), kRed);
    EXPECT_FLOAT_EQ(info.GGBAR_UnderlineColor_Alpha(), 0.4f);
    // Without an Opacity attribute the opacity is 1, not 0.
    EXPECT_FLOAT_EQ(info.GGKTab_UnderlineColor_Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(info.GGBARSEC_UnderlineColor_Alpha(), 0.0f) << "never set by a load";
    // The opacity 0.3 does arrive, but inside the colour itself; the separate alpha property stays
    // at 0.
    EXPECT_EQ(info.GGBARSEC_UnderlineColor(), KivRgba::fromRgb255(1, 2, 3, 0.3));
}

TEST_F(ColourInfoTest, MissingSkinKeepsThePreviousColours) {
    skin("white", R"(<Default><Node name="Up" R="255" G="0" B="0"/><Node name="NameColor"/></Default>)");
    ColourInfo info = make();
    EXPECT_FALSE(info.IsConfigColor(QStringLiteral("Default_NameColor")));
    // A load that finds no skin forgets which names were colourless but leaves the colours, so
    // NameColor turns from unconfigured to configured while Up stays red.
    info.FillColorSet(QStringLiteral("absent"));
    EXPECT_EQ(info.Default_Up(), kRed);
    EXPECT_TRUE(info.IsConfigColor(QStringLiteral("Default_NameColor")));
    // The Default element is never closed, so this checks the same rule for a file that exists but
    // does not parse.
    skin("broken", "<Nodes><Default>");
    info.FillColorSet(QStringLiteral("broken"));
    EXPECT_EQ(info.Default_Up(), kRed);
}

// The rise/fall choice: (key, node in ZXGrid/GGHQ1, flag, reversal) -> colour.
TEST_F(ColourInfoTest, UpDownColorByKeyFlagAndReversal) {
    const std::string defaults =
        R"(<Default><Node name="Up" R="255" G="0" B="0"/><Node name="Down" R="0" G="200" B="0"/>
        <Node name="Level" R="128" G="128" B="128"/><Node name="Levelback" R="50" G="50" B="50"/>
        <Node name="UpDownColor" R="7" G="7" B="7"/></Default>)";
    // Differs from each movement colour in the skin, so a match can only mean that the node's own
    // colour was used.
    const KivRgba own = KivRgba::fromRgb255(10, 20, 30);
    // GGHQ1 gets its own Level and Down, unlike Default's, to show which group answered.
    const KivRgba gghq1Level = KivRgba::fromRgb255(60, 60, 60);
    const KivRgba gghq1Down = KivRgba::fromRgb255(0, 90, 0);
    struct Case {
        const char* key;
        const char* node;  // the node of the key's group, empty for none
        int flag;
        int reversal;
        // Empty when GetUpDownColor is to answer without a colour, as for a node that the skin
        // does not name.
        std::optional<KivRgba> colour;
    };
    // Flag 0 is a rise, 1 a fall and 2 no change, and a reversal of 1 or 2 swaps the first two.
    // For GGHQ1_PriceColor flag 3 also acts as a fall: with reversal 0 it gives the group's Down
    // (0, 90, 0), and with reversal 1 it gives Up, which GGHQ1 lacks, so Default's red. Flags such
    // as 7 or -1 take Default's Level (128), not the group's own (60).
    const Case cases[] = {
        // A colourless PriceColor follows the movement.
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor"/>)", 0, 0, kRed},
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor"/>)", 0, 1, kGreen},
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor"/>)", 1, 0, kGreen},
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor"/>)", 1, 2, kRed},
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor"/>)", 2, 0, kGrey},
        // A coloured PriceColor is fixed whatever the flag.
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor" R="10" G="20" B="30"/>)", 0, 0, own},
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor" R="10" G="20" B="30"/>)", 1, 1, own},
        {"ZXGrid_PriceColor", R"(<Node name="PriceColor" R="10" G="20" B="30"/>)", 3, 0, own},
        // A colourless UpDownColor takes Default's colour and keeps it.
        {"ZXGrid_UpDownColor", R"(<Node name="UpDownColor"/>)", 1, 0, KivRgba::fromRgb255(7, 7, 7)},
        // Never named: the property as it stands (empty).
        {"ZXGrid_PriceColor", "", 0, 0, std::nullopt},
        // Keys outside the twelve always go by the flag.
        {"GGHQ1_PriceColor", R"(<Node name="PriceColor" R="10" G="20" B="30"/>)", 2, 0, gghq1Level},
        {"GGHQ1_PriceColor", R"(<Node name="PriceColor" R="10" G="20" B="30"/>)", 3, 0, gghq1Down},
        {"GGHQ1_PriceColor", R"(<Node name="PriceColor" R="10" G="20" B="30"/>)", 3, 1, kRed},
        {"GGHQ1_PriceColor", R"(<Node name="PriceColor"/>)", 7, 0, kGrey},
        {"GGHQ1_PriceColor", R"(<Node name="PriceColor"/>)", -1, 1, kGrey},
        {"GGHQ1_UpDownColor", R"(<Node name="UpDownColor"/>)", 2, 0, KivRgba::fromRgb255(7, 7, 7)},
        {"Default_Up", "", 2, 0, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.node + " flag " + std::to_string(c.flag) + " reversal " +
                     std::to_string(c.reversal));
        // The part before the first underscore names the group, so "ZXGrid_PriceColor" puts the
        // row's node into ZXGrid. For "Default_Up" neither group receives one.
        const std::string group = QString::fromLatin1(c.key).section(u'_', 0, 0).toStdString();
        skin("white", defaults +
                          R"(<GGHQ1><Node name="Level" R="60" G="60" B="60"/><Node name="Down" R="0" G="90" B="0"/>)" +
                          (group == "GGHQ1" ? c.node : "") + "</GGHQ1><ZXGrid>" + (group == "ZXGrid" ? c.node : "") +
                          "</ZXGrid>");
        ColourInfo info = make();
        // The reversal is set after loading, so it has to act when a colour is asked for and not
        // when the skin is read.
        info.setBreverse_redgreen(c.reversal);
        if (group == "GGHQ1" && std::string(c.node).find("UpDown") != std::string::npos) {
            // GGHQ1_UpDownColor is one of the twelve: configured, it answers its own colour.
            EXPECT_EQ(info.GetUpDownColor(QString::fromLatin1(c.key), c.flag), info.GGHQ1_UpDownColor());
            continue;
        }
        EXPECT_EQ(info.GetUpDownColor(QString::fromLatin1(c.key), c.flag), c.colour);
    }
}

TEST_F(ColourInfoTest, UnchangedWatchListMovementTakesTheLevelBackColour) {
    // Default's UpDownColor is colourless as well; with a colour there, both keys would take it
    // and the movement would not be consulted.
    skin("white", R"(<Default><Node name="Level" R="1" G="1" B="1"/><Node name="Levelback" R="2" G="2" B="2"/>
                     <Node name="UpDownColor"/></Default><ZXGrid><Node name="UpDownColor"/></ZXGrid>
                     <SCGrid><Node name="UpDownColor"/></SCGrid>)");
    const ColourInfo info = make();
    EXPECT_FALSE(info.IsConfigColor(QStringLiteral("ZXGrid_UpDownColor")));
    // Only the back colour separates the two keys: for the same flag 2, ZXGrid gives Levelback (2)
    // and SCGrid gives Level (1).
    EXPECT_EQ(info.GetUpDownColor(QStringLiteral("ZXGrid_UpDownColor"), 2), KivRgba::fromRgb255(2, 2, 2));
    EXPECT_EQ(info.GetUpDownColor(QStringLiteral("SCGrid_UpDownColor"), 2), KivRgba::fromRgb255(1, 1, 1));
}

TEST_F(ColourInfoTest, UnreadSkinAnswersTheTwelveKeysOwnProperties) {
    ColourInfo info = make();
    // No skin was read, so nothing is recorded as colourless. The key counts as configured, and
    // flag 0 answers the grey set here instead of a rise colour.
    info.setSCGrid_PriceColor(kGrey);
    EXPECT_TRUE(info.IsConfigColor(QStringLiteral("SCGrid_PriceColor")));
    EXPECT_EQ(info.GetUpDownColor(QStringLiteral("SCGrid_PriceColor"), 0), kGrey);
}

// The shipped skins give every key a colour or leave it to follow the
// movement, with rises red and falls green.
TEST(ColourInfoHome, ShippedSkinsColourEveryKey) {
    for (const char* folder : {"white", "black"}) {
        SCOPED_TRACE(folder);
        ColourInfo info(QStringLiteral(KIV_SOURCE_DIR "/home/"));
        // The constructor has already read "white", so "black" is loaded on top of it.
        info.FillColorSet(QString::fromLatin1(folder));
        // The key list macro calls KIV_NAME once for each key, which turns it into string literals
        // with a comma after each. KIV_NAME is undefined again so that a later test can define it
        // anew.
        const QStringList keys{
#define KIV_NAME(key, name, Setter) QStringLiteral(key),
            KIV_COLOUR_SKIN_KEYS(KIV_NAME)
#undef KIV_NAME
        };
        for (const QString& key : keys) {
            // Takes the text after the last underscore, so "SCGrid_PriceColor" gives "PriceColor"
            // whichever group it belongs to.
            const QString name = key.section(u'_', -1);
            const bool follows = name == QLatin1String("PriceColor") || name == QLatin1String("UpDownColor") ||
                                 name == QLatin1String("VolumeRatioColor");
            if (follows) {
                // Unconfigured means that Default is colourless for this name as well, which is
                // what lets the movement choose the colour.
                EXPECT_FALSE(info.IsConfigColor(key)) << key.toStdString();
            } else {
                EXPECT_TRUE(info.colourForKey(key).has_value()) << key.toStdString();
            }
        }
        // The result is dereferenced without a check, so the skin has to supply a rise and a fall
        // colour for this key.
        const KivRgba up = *info.GetUpDownColor(QStringLiteral("SCGrid_PriceColor"), 0);
        const KivRgba down = *info.GetUpDownColor(QStringLiteral("SCGrid_PriceColor"), 1);
        EXPECT_GT(up.red, up.green);
        EXPECT_GT(down.green, down.red);
        const KivRgba back = *info.SCGrid_BackColor();
        const KivRgba text = *info.Default_TxtColor();
        EXPECT_GT(std::abs(back.red - text.red), 0.5) << "text stands out from its background";
    }
}

}  // namespace

namespace {

// A table made from the scheme and the skin read beforehand is the table
// made by reading them, for the shipped skins and a home without a skin.
TEST(ColourInfoHome, MadeFromFilesReadBeforeIsTheTableThatReadsThem) {
    // Both lists fit side by side because KIV_NAME ends each entry with its own comma.
    const QStringList keys{
#define KIV_NAME(key, name, Setter) QStringLiteral(key),
        KIV_COLOUR_SKIN_KEYS(KIV_NAME) KIV_COLOUR_SCHEME_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    // Lives outside the loop because its folder has to exist while the second home is being read.
    kivtest::TempHome empty;
    for (const QString& home : {QStringLiteral(KIV_SOURCE_DIR "/home/"), QString::fromStdString(empty.home())}) {
        SCOPED_TRACE(home.toStdString());
        const ColourInfo read(home);
        // The skin named here must be the one that the one-argument constructor picks by itself,
        // or the two tables would differ.
        const ColourInfo given(ColourInfo::schemeColours(QStringLiteral("colourInfo")),
                               SkinColourSet(home, QStringLiteral("white")), home);
        EXPECT_EQ(given.homePath(), home);
        EXPECT_EQ(given.breverse_redgreen(), read.breverse_redgreen());
        EXPECT_EQ(given.GGHQ4_UnderlineColor_Alpha(), read.GGHQ4_UnderlineColor_Alpha());
        // Counts the coloured keys so that two tables without any colour cannot pass as equal.
        int nColoured = 0;
        for (const QString& key : keys) {
            EXPECT_EQ(given.colourForKey(key), read.colourForKey(key)) << key.toStdString();
            EXPECT_EQ(given.IsConfigColor(key), read.IsConfigColor(key)) << key.toStdString();
            nColoured += given.colourForKey(key).has_value();
        }
        EXPECT_GT(nColoured, 0) << "the scheme colours at least";
    }
}

}  // namespace
