// The colour sets, the chart colour schemes and the size file are read
// once, front to back, into the loaders' records (and the time-share
// toolbar's groups): they must hold what a
// reader of the document tree selects from the same file, for the shipped
// files, files with elements where the paths do not reach, comments, CDATA,
// references and names beyond ASCII, and damaged, empty, missing files and
// files that declare entities.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "support/ui/TreeCopy.h"
#include "ui/config/ColourInfoKeys.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"
#include "ui/config/PositionInfoKeys.h"
#include "ui/config/SkinColourSet.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlDocument.h"

namespace streamreaders {
namespace {

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

using kivtest::Tree;
using kivtest::Variant;
using kivtest::Variants;

// ---- skin colour sets

using NodesByGroup = std::map<std::string, std::vector<std::string>>;

// Turns a node into one line, so that lists of nodes compare and print easily. A component that is
// not given becomes a dash and so differs from 0: a node Up with R="1", an empty G, B="3" and an
// opacity of 0.5 gives "Up 1 - 3 [0.5]".
std::string Describe(const SkinColourSet::Node& node) {
    const auto component = [](const SkinColourSet::Component& c) {
        return c.given ? std::to_string(c.value) : std::string("-");
    };
    return node.name.toStdString() + ' ' + component(node.r) + ' ' + component(node.g) + ' ' + component(node.b) +
           " [" + node.opacity.toStdString() + ']';
}

// The nodes of /Nodes/<group>/Node as the tree gives them.
NodesByGroup TreeColourSet(const XmlDocument& document) {
    NodesByGroup groups;
    const XmlNode root = document.root();
    // Another root gives an empty map and not a failure, since the file was still read; the test
    // then expects all groups to be empty.
    if (root.name() != QLatin1String("Nodes")) return groups;
    for (const XmlNode& group : root.childElements()) {
        // Indexing creates the entry even when the group has no nodes, so the set is asked about
        // empty groups as well. A group name that comes twice finds the same list, and the later
        // nodes follow the earlier ones.
        std::vector<std::string>& nodes = groups[group.name().toStdString()];
        // Only direct children named Node count. In the first variant Level is taken, but Deep,
        // which lies inside it, is not.
        for (const XmlNode& node : group.childElements(QStringLiteral("Node"))) {
            SkinColourSet::Node read;
            read.name = node.attribute(QStringLiteral("name"));
            // The pairs hold pointers into the node being built, so one loop fills its three
            // components.
            for (auto [attribute, component] : {std::pair{"R", &read.r}, {"G", &read.g}, {"B", &read.b}}) {
                // A missing attribute and an empty one both give an empty text here and count as
                // not given.
                const QString text = node.attribute(QString::fromLatin1(attribute));
                *component = {!text.isEmpty(), TextIntValue(text)};
            }
            read.opacity = node.attribute(QStringLiteral("Opacity"));
            nodes.push_back(Describe(read));
        }
    }
    return groups;
}

class ColourSetTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ColourSetTest, HoldsTheNodesTheTreeSelects) {
    kivtest::TempHome home;
    // A variant without text stands for a missing file, so nothing is written and the home stays
    // empty.
    if (GetParam().text) home.write("skin/black/color_set.xml", *GetParam().text);
    const SkinColourSet set(QString::fromStdString(home.home()), QStringLiteral("black"));
    const std::optional<XmlDocument> tree = Tree(GetParam().text);
    // Both readers must agree on whether the file can be read at all. The test stops here
    // otherwise, because comparing groups would then say nothing useful.
    ASSERT_EQ(set.isRead(), tree.has_value());

    // When the tree cannot be read, the expected map starts empty, and the groups added below must
    // then be empty in the set as well.
    NodesByGroup expected = tree ? TreeColourSet(*tree) : NodesByGroup();
// The bare index expression adds each group the program knows to the map, with an empty list if
// the file lacks it. Without this a missing file would leave nothing to compare, and the loop
// below would pass without a check.
#define KIV_GROUP(name) expected[name];
    KIV_COLOUR_SKIN_GROUPS(KIV_GROUP)
#undef KIV_GROUP
    for (const auto& [group, nodes] : expected) {
        SCOPED_TRACE(group);
        std::vector<std::string> read;
        // The nodes keep their document order on both sides, so a reader that found the right
        // nodes in the wrong order fails.
        for (const SkinColourSet::Node& node : set.nodes(QString::fromStdString(group))) read.push_back(Describe(node));
        EXPECT_EQ(read, nodes);
    }
}

// In the last variant the character reference &#49; is the digit 1, so the red must read as 1, and
// the group name is written as UTF-8 bytes. The first variant has a Node directly under the root,
// which the tree side takes for a group named Node without nodes.
INSTANTIATE_TEST_SUITE_P(
    Files, ColourSetTest,
    ::testing::ValuesIn(
        Variants("skin/black/color_set.xml",
                 {{"groups twice, nodes at other depths, other names",
                   R"(<Nodes><Default><Node name="Up" R="1" G="" B="3" Opacity="0.5"/><Other name="Down" R="9"/>
               <Node name="Level"><Node name="Deep" R="7" G="7" B="7"/></Node></Default>
             <Node name="Top" R="1" G="1" B="1"/>
             <GGK><Node name="Up" R="-1" G="0" B="0"/></GGK><Default><Node name="Again" R=" 12x" G="+4" B="99999999999"/></Default>
           </Nodes>)"},
                  {"other root", R"(<Colours><Default><Node name="Up" R="1" G="1" B="1"/></Default></Colours>)"},
                  {"references and names beyond ASCII",
                   "<Nodes><\xE9\xBB\x98\xE8\xAE\xA4><Node name=\"&#x4E2D;\" R=\"&#49;\"/></\xE9\xBB\x98\xE8\xAE\xA4>"
                   "<Default><Node name=\"a&amp;b &lt;\xE5\x90\x8D\" R=\"2\" G=\"2\" B=\"2\"/></Default></Nodes>"}})),
    kivtest::VariantName);

// ---- the chart colour schemes of config/colorset.xml

// The Node children of the first //colors/Nodes of the scheme, copied as
// the tree reads them.
std::string TreeSchemeCopy(const XmlDocument& document, const QString& scheme) {
    // The double slash finds colors at any depth, even inside another Nodes element. The return in
    // the loop keeps the first match: of the two black schemes in the variant, the one with a
    // GridBackColor of 8, 8, 8 is ignored.
    for (const XmlNode& nodes : document.select(QStringLiteral("//colors/Nodes"))) {
        // A Nodes element without a style gives an empty text here, which matches none of the
        // three schemes the test asks for.
        if (nodes.attribute(QStringLiteral("style")) != scheme) continue;
        std::string inner;
        // The copy takes direct children only, so the GridBackColor of 5, 5, 5 inside Group is
        // left out.
        for (const XmlNode& node : nodes.childElements(QStringLiteral("Node")))
            inner += kivtest::CopyElement(node, "Node", {"name", "R", "G", "B", "value"});
        return "<colors><Nodes style=\"" + kivtest::EscapedAttribute(scheme) + "\">" + inner + "</Nodes></colors>";
    }
    // A scheme the file does not have becomes a document without nodes, so the loader must treat
    // it as it treats an empty file of the right form.
    return "<colors/>";
}

class ColourSchemeTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ColourSchemeTest, TakesTheNodesTheTreeSelects) {
    const std::optional<XmlDocument> tree = Tree(GetParam().text);
    // In the first variant red exists only in a colors element nested within the black scheme, so
    // it is found only by a reader that keeps looking for paths inside elements it is already
    // taking from.
    for (const QString& scheme : {QStringLiteral("black"), QStringLiteral("white"), QStringLiteral("red")}) {
        SCOPED_TRACE(scheme.toStdString());
        // A new home for each scheme keeps the files of one round out of the next.
        kivtest::TempHome home;
        if (GetParam().text) home.write("config/colorset.xml", *GetParam().text);
        const EKivGetData read = EKivGetData::initWithScheme(scheme, QString::fromStdString(home.home()));

        kivtest::TempHome copyHome;
        // Without a tree no copy is written. The loader must then give the same colours for a
        // damaged file as for a missing one.
        if (tree) copyHome.write("config/colorset.xml", TreeSchemeCopy(*tree, scheme));
        // The same loader reads both files, the original and a copy reduced to what the tree
        // selects. Any difference therefore lies in which nodes it took and not in how it turns
        // them into colours.
        const EKivGetData copy = EKivGetData::initWithScheme(scheme, QString::fromStdString(copyHome.home()));
        EXPECT_TRUE(read.colorcfg() == copy.colorcfg());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ColourSchemeTest,
    ::testing::ValuesIn(
        Variants("config/colorset.xml",
                 {{"Nodes off the path, nested and repeated",
                   R"(<config><Nodes style="black"><Node name="GridBackColor" R="9" G="9" B="9"/></Nodes>
             <colors><Nodes style="white"><Node name="GridBackColor" R="1" G="1" B="1"/></Nodes>
               <Nodes style="black"><Node name="GridLineColor" R="2" G="3" B="4"/><Node name="nhqsegstyle" value="3"/>
                 <Group><Node name="GridBackColor" R="5" G="5" B="5"/></Group><Node name="HQ_FXTHERIALPHA" value="40"/>
                 <colors><Nodes style="red"><Node name="GridBackColor" R="6" G="6" B="6"/></Nodes></colors></Nodes>
               <Nodes style="black"><Node name="GridBackColor" R="8" G="8" B="8"/></Nodes>
               <Nodes><Node name="GridBackColor" R="7" G="7" B="7"/></Nodes></colors></config>)"},
                  {"references and names beyond ASCII",
                   "<colors><Nodes style=\"&#98;lack\"><Node name=\"Grid&#66;ackColor\" R=\"&#49;2\" G=\"3\" B=\"4\"/>"
                   "<Node name=\"\xE5\x90\x8D\" R=\"1\"/></Nodes><\xE8\x89\xB2 style=\"white\"/></colors>"}})),
    kivtest::VariantName);

// ---- the size file

// The first /Root/Rate/IOS/<rate> of each rate and every node of
// /Root/Nodes/<group>/Node in document order, copied as the tree reads them.
std::string TreeSizeCopy(const XmlDocument& document) {
    // The result is text and not numbers: a smaller size file that the same loader can read, with
    // the parts off the paths removed.
    std::string rates;
    for (const char* rate : {"Font", "Size", "ImgSize"}) {
        // The path spans all IOS elements, and the first match in the document wins for each rate
        // on its own. In the first variant Size is 2.5 and not the later 8, while ImgSize comes
        // from the second IOS. Font is the one without em3, not the 7 that follows it.
        const XmlNode first = document.selectFirst(QStringLiteral("/Root/Rate/IOS/") + QLatin1String(rate));
        // A rate the file lacks is left out of the copy, so the loader deals with its absence in
        // both files alike.
        if (!first.isNull()) rates += kivtest::CopyElement(first, rate, {"em3"});
    }
    std::string groups;
    // The star takes groups of any name, and a group that comes twice is copied twice in its
    // place, so the order in which later nodes follow earlier ones is kept.
    for (const XmlNode& group : document.select(QStringLiteral("/Root/Nodes/*"))) {
        std::string nodes;
        // Nodes inside other nodes are not copied: the Edge of 5 within Height must have no effect
        // on the sizes.
        for (const XmlNode& node : group.childElements(QStringLiteral("Node")))
            nodes += kivtest::CopyElement(node, "Node", {"name", "Ivalue3", "Ivalue", "IFem", "Bold"});
        groups += kivtest::CopyElement(group, group.name().toStdString(), {}, nodes);
    }
    return "<Root><Rate><IOS>" + rates + "</IOS></Rate><Nodes>" + groups + "</Nodes></Root>";
}

void ExpectSameSizes(const PositionInfo& read, const PositionInfo& copy) {
    EXPECT_EQ(read.Rate_Font(), copy.Rate_Font());
    EXPECT_EQ(read.Rate_Size(), copy.Rate_Size());
    EXPECT_EQ(read.Rate_ImgSize(), copy.Rate_ImgSize());
    EXPECT_EQ(read.defaultTexts(), copy.defaultTexts());
// Each key gives two comparisons, one for the size and one for its Bold companion. The companion's
// key is the name with Bold joined to it by the compiler, so a key Font would also check FontBold.
// The name printed on failure is the one without the suffix.
#define KIV_SIZE_KEY(name, Setter, rate)                                                                  \
    EXPECT_EQ(read.valueForKey(QStringLiteral(#name)), copy.valueForKey(QStringLiteral(#name))) << #name; \
    EXPECT_EQ(read.valueForKey(QStringLiteral(#name "Bold")), copy.valueForKey(QStringLiteral(#name "Bold"))) << #name;
    // The list comes from the program's own macro, so new sizes are compared as soon as they are
    // added to it.
    KIV_SIZE_KEYS(KIV_SIZE_KEY)
#undef KIV_SIZE_KEY
}

class SizeFileTest : public ::testing::TestWithParam<Variant> {};

TEST_P(SizeFileTest, TakesTheNodesTheTreeSelects) {
    kivtest::TempHome home;
    if (GetParam().text) home.write("syscfg/size_set.xml", *GetParam().text);
    // Built straight from the variant's file; the second object below gets the copy, and both use
    // the same class, so only the selection of nodes is under test.
    const PositionInfo read(QString::fromStdString(home.home()));

    kivtest::TempHome copyHome;
    // With no tree the second home has no size file, and the object built from it holds what the
    // loader gives for a missing file.
    if (const std::optional<XmlDocument> tree = Tree(GetParam().text))
        copyHome.write("syscfg/size_set.xml", TreeSizeCopy(*tree));
    const PositionInfo copy(QString::fromStdString(copyHome.home()));
    ExpectSameSizes(read, copy);
}

// The references spell ordinary values: &#50; is 2, &#49;4 is 14 and F&#111;nt is Font. A reader
// that did not resolve them would miss the key or the number, and the sizes would differ.
INSTANTIATE_TEST_SUITE_P(
    Files, SizeFileTest,
    ::testing::ValuesIn(Variants(
        "syscfg/size_set.xml",
        {{"rates and nodes off the path, groups twice",
          R"(<Root><Rate><Font em3="9"/><IOS><Size em3="2.5"/><Font/><Font em3="7"/></IOS><IOS><ImgSize em3="4"/><Size em3="8"/></IOS></Rate>
             <Nodes><Default><Node name="Font" Ivalue="20" Bold="1"/><Node name="Height" Ivalue="10"/></Default>
               <ZXGrid><Node name="Font" IFem="1"/><Other name="Height" Ivalue="99"/><Node name="Height"><Node name="Edge" Ivalue="5"/></Node></ZXGrid>
               <Default><Node name="Edge" Ivalue3="6" Ivalue="1" IFem="1"/></Default></Nodes>
             <Node name="Font" Ivalue="1"/></Root>)"},
         {"other root", R"(<Sizes><Nodes><Default><Node name="Font" Ivalue="30"/></Default></Nodes></Sizes>)"},
         {"references and names beyond ASCII",
          "<Root><Rate><IOS><Font em3=\"&#50;\"/></IOS></Rate><Nodes><\xE7\xBB\x84><Node name=\"Font\" Ivalue=\"3\"/>"
          "</\xE7\xBB\x84><Default><Node name=\"F&#111;nt\" Ivalue=\"&#49;4\" Bold=\"&#x31;\"/></Default></Nodes></Root>"}})),
    kivtest::VariantName);

// ---- the time-share toolbar, config/zstoolbar.xml

std::string TreeToolBarCopy(const XmlDocument& document) {
    std::string groups;
    // The path starts at the root, so a NodesLx nested in another one is not a group of its own.
    // Groups that share an ID are both copied, which leaves the choice between them to the loader.
    for (const XmlNode& group : document.select(QStringLiteral("/Nodes/NodesLx"))) {
        std::string items;
        // The path is relative to the group and one step deep, so the item with the code deep,
        // which lies inside Other, is not taken.
        for (const XmlNode& item : group.select(QStringLiteral("./Item")))
            items += kivtest::CopyElement(item, "Item", {"Code", "SetCode", "Jc", "Name"});
        groups += kivtest::CopyElement(group, "NodesLx", {"ID"}, items);
    }
    return "<Nodes>" + groups + "</Nodes>";
}

class ToolBarFileTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ToolBarFileTest, HoldsTheGroupsTheTreeSelects) {
    kivtest::TempHome home;
    if (GetParam().text) home.write("config/zstoolbar.xml", *GetParam().text);
    // CustomSetting is given no folder, unlike the loaders above, so the order here is part of the
    // test: write the file, build the object, keep its groups by value, and only then make the
    // next home.
    const QMap<QString, QVariantList> read = CustomSetting().m_toolbar_dict();

    kivtest::TempHome copyHome;
    if (const std::optional<XmlDocument> tree = Tree(GetParam().text))
        copyHome.write("config/zstoolbar.xml", TreeToolBarCopy(*tree));
    // A second object is built here, after the copy is in place; reusing the first would compare
    // its groups with themselves.
    EXPECT_EQ(read, CustomSetting().m_toolbar_dict());
}

// The first variant holds a stray Item under the root, an Item under another element with an ID,
// and the ID a twice with different items. The last one uses &#122; for z and &#54; for 6, so the
// group is zs and its code 600000.
INSTANTIATE_TEST_SUITE_P(
    Files, ToolBarFileTest,
    ::testing::ValuesIn(Variants(
        "config/zstoolbar.xml",
        {{"groups and items off the path, an ID twice",
          R"(<Nodes><NodesLx ID="a"><Item Code="1" SetCode="1" Jc="j" Name="n"/><Other><Item Code="deep"/></Other><Item/></NodesLx>
             <Item Code="stray"/><Other ID="b"><Item Code="x"/></Other><NodesLx ID="c"><Item Code="2"/><Other><Item Code="deep"/></Other></NodesLx>
             <NodesLx ID="a"><Item Code="again"/></NodesLx><NodesLx><NodesLx ID="nested"/></NodesLx></Nodes>)"},
         {"other root", R"(<Bars><NodesLx ID="a"><Item Code="1"/></NodesLx></Bars>)"},
         {"references and names beyond ASCII",
          "<Nodes><NodesLx ID=\"&#122;s\"><Item Code=\"&#54;00000\" Jc=\"\xE6\xB5\xA6 &amp; \" "
          "Name=\"\xE6\xB5\xA6\xE5\x8F\x91\"/></NodesLx><\xE7\xBB\x84 ID=\"q\"/></Nodes>"}})),
    kivtest::VariantName);

}  // namespace
}  // namespace streamreaders
