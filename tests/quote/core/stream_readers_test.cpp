// The breed settings, the industries, the zones and the daylight-saving
// rules are read once, front to back, into the core's records: they must
// hold what a reader of the document tree selects from the same file, for
// the shipped files, files with elements where the paths do not reach,
// comments, CDATA, references and names beyond ASCII, and damaged, empty,
// missing files and files that declare entities.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quote/core/BreedQuoteSettings.h"
#include "quote/core/MarketZones.h"
#include "quote/core/MgRule.h"
#include "quote/panels/records/Zone.h"
#include "support/ui/TempHome.h"
#include "support/ui/TreeCopy.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/XmlDocument.h"

namespace streamreaders {
namespace {

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;
using kivtest::CopyElement;
using kivtest::Tree;
using kivtest::Variant;
using kivtest::Variants;

// The elements of an absolute path below the root element, each copied
// with the given attributes and its children as inner makes them.
std::string CopyPath(const XmlDocument& document, const char* path, const char* element,
                     std::initializer_list<const char*> attributes,
                     const std::function<std::string(const XmlNode&)>& inner = {}) {
    // Elements the path does not select are left out, and this is what makes the copy the expected
    // answer: it holds just what a correct reader should find, in document order. The root element
    // and any levels between are not written here, so the caller has to wrap the result in them.
    std::string out;
    // An empty std::function throws when it is called, so without inner the element is copied with
    // no content.
    for (const XmlNode& node : document.select(QString::fromLatin1(path)))
        out += CopyElement(node, element, attributes, inner ? inner(node) : std::string());
    return out;
}

// Writes the variant into one home and the copy the tree reader makes of
// it into another, and answers what load reads in each.
template <class Read>
void ExpectReadAlike(const char* relative, const Variant& variant,
                     const std::function<std::string(const XmlDocument&)>& copy, Read load) {
    // Both readings run the same load; only the file differs. load takes no path and finds the
    // file through the current home, so the first reading must be finished before copyHome is
    // made. Elements that a reader wrongly picks up off the path are in the first file but not in
    // the copy, and so show as a difference.
    kivtest::TempHome home;
    // A variant without text stands for the missing file: nothing is written and load meets a home
    // that lacks it.
    if (variant.text) home.write(relative, *variant.text);
    const auto read = load();
    kivtest::TempHome copyHome;
    // When Tree gives no document, copyHome stays without the file. The expected result is then
    // whatever load makes of a missing file, so a damaged file must read like no file at all, with
    // nothing kept from the part before the damage.
    if (const std::optional<XmlDocument> tree = Tree(variant.text)) copyHome.write(relative, copy(*tree));
    // The second load runs here, against copyHome. What load returns has to be comparable with ==,
    // which is why the zone and rule tests below turn their records into strings.
    EXPECT_EQ(read, load());
}

// ---- config/breedhq.xml and config/breedconst.xml

class BreedFileTest : public ::testing::TestWithParam<Variant> {};

TEST_P(BreedFileTest, HoldsTheBreedsTheTreeSelects) {
    // Holds the selection rules the reader must follow: breeds directly below Nodes and items
    // directly below a breed. An attribute missing from these lists is dropped from the copy, so
    // when the reader begins to use a new one, it has to be added here.
    const auto copy = [](const XmlDocument& document) {
        return "<Nodes>" +
               CopyPath(document, "/Nodes/NodesLx", "NodesLx",
                        {"ID", "CanJy", "CanL2", "BottomTool", "DefaultRowNum", "ColIdEx"},
                        [](const XmlNode& breed) {
                            std::string items;
                            // childElements gives direct children, so the item inside Other in the
                            // first variant is not copied, while the item after it still is.
                            for (const XmlNode& item : breed.childElements(QStringLiteral("Item")))
                                items += CopyElement(item, "Item", {"Name", "ColID", "Width", "Pos"});
                            return items;
                        }) +
               "</Nodes>";
    };
    ExpectReadAlike("config/breedhq.xml", GetParam(), copy, [] {
        BreedQuoteSettings settings;
        settings.LoadPzxx();
        // Returned by value, since settings ends with the lambda and the two results are compared
        // after that.
        return settings.m_gg_pzxxdict;
    });
}

// The added variants aim at spots where a front-to-back reader can lose its place: an item one
// level too deep, a breed inside another breed, an ID that occurs twice with different items, and
// a number with a blank before and a letter after it. In the last one the character references
// must be resolved, so the first ID reads ABGG and the ColID 6.
INSTANTIATE_TEST_SUITE_P(
    Files, BreedFileTest,
    ::testing::ValuesIn(Variants(
        "config/breedhq.xml",
        {{"breeds and items off the path, an ID twice",
          R"(<Nodes><NodesLx ID="A" CanJy="yes" CanL2="2" DefaultRowNum=" 7x"><Item Name="x" ColID="1" Width="2" Pos="3"/>
               <Other><Item Name="deep" ColID="9"/></Other><Item Name="y"/></NodesLx>
             <Other ID="B"><Item Name="z"/></Other><NodesLx ID="A" BottomTool="T"><Item Name="again" Pos="-5"/></NodesLx>
             <NodesLx><NodesLx ID="C"/></NodesLx></Nodes>)"},
         {"other root", R"(<Breeds><NodesLx ID="A"><Item Name="x"/></NodesLx></Breeds>)"},
         {"references and names beyond ASCII",
          "<Nodes><NodesLx ID=\"&#65;BGG\" ColIdEx=\"\xE9\x87\x8F\xE6\xAF\x94:1011,&amp;\"><Item Name=\"&#x6700;\xE6\x96\xB0\" "
          "ColID=\"&#54;\"/></NodesLx><\xE5\x93\x81 ID=\"X\"/></Nodes>"}})),
    kivtest::VariantName);

class IndustryFileTest : public ::testing::TestWithParam<Variant> {};

TEST_P(IndustryFileTest, HoldsTheIndustriesTheTreeSelects) {
    // Nodes from several ConstNodes groups end up in one group here, in document order. The reader
    // thus has to treat a second group as a continuation of the first, also when it repeats an ID,
    // as the node named again does with 1.
    const auto copy = [](const XmlDocument& document) {
        return "<Nodes><ConstNodes>" + CopyPath(document, "/Nodes/ConstNodes/Node", "Node", {"Name", "ID", "BKCode"}) +
               "</ConstNodes></Nodes>";
    };
    ExpectReadAlike("config/breedconst.xml", GetParam(), copy, [] {
        BreedQuoteSettings settings;
        settings.InitHyDict();
        return settings.m_gg_hydict;
    });
}

// Two nodes lie off the path, one a level too deep and one directly below the root. A node with an
// empty name and one without an ID check that both readings treat such gaps alike. In the second
// variant the ID is written with a reference and reads T0.
INSTANTIATE_TEST_SUITE_P(
    Files, IndustryFileTest,
    ::testing::ValuesIn(Variants(
        "config/breedconst.xml",
        {{"nodes off the path, groups twice, names or ids missing",
          R"(<Nodes><ConstNodes><Node Name="a" ID="1" BKCode="880301"/><Node Name="" ID="2"/><Node Name="c"/>
               <Group><Node Name="deep" ID="3"/></Group></ConstNodes><Node Name="top" ID="4"/>
             <ConstNodes><Node Name="again" ID="1"/></ConstNodes></Nodes>)"},
         {"references and names beyond ASCII",
          "<Nodes><ConstNodes><Node Name=\"&#x94F6;\xE8\xA1\x8C &amp; \" ID=\"T&#48;\" BKCode=\"88\"/></ConstNodes>"
          "<\xE8\xA1\x8C><Node Name=\"x\" ID=\"y\"/></\xE8\xA1\x8C></Nodes>"}})),
    kivtest::VariantName);

// ---- config/hqzoneinfo.xml

std::string Describe(const Zone& zone) {
    // Turns a zone into text because the dictionary holds its zones through pointers, and
    // comparing those would compare addresses instead of contents. A field left out here is not
    // compared, so new fields of Zone that the reader fills belong in these lists.
    std::string out;
    for (const std::int32_t n : {zone.ndomainid, zone.nhosttype, zone.nsortcolid, zone.nsorttype, zone.nshownum,
                                 zone.ntype, zone.nheadershowflag, zone.nblocktype, zone.noToolBar, zone.noMoreBtn,
                                 zone.CloseFlag, zone.VertFlag, zone.style, zone.busedivideline})
        out += std::to_string(n) + ',';
    // The brackets keep neighbouring texts apart: an empty text followed by x gives [][x], and the
    // other way round [x][]. The list holds pointers to spare copies of the strings.
    for (const QString* text :
         {&zone.type, &zone.showtype, &zone.name, &zone.coltype, &zone.zoneID, &zone.subcode, &zone.MoreUIID})
        out += '[' + text->toStdString() + ']';
    // The order of the list is part of the result. The node with code 600000, name n and SetCode 1
    // begins as " stock 600000/n/1/", followed by its target.
    for (const StkInfo& stock : zone.StkInfoList)
        out += " stock " + stock.code.toStdString() + '/' + stock.name.toStdString() + '/' +
               std::to_string(stock.nsetcode) + '/' + std::to_string(stock.ntarget);
    for (const ShowCont& column : zone.ShowContList)
        out += " column " + column.name.toStdString() + '/' + std::to_string(column.nwidth) + '/' +
               std::to_string(column.ncolid);
    return out;
}

class ZoneFileTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ZoneFileTest, HoldsTheZonesTheTreeSelects) {
    const auto copy = [](const XmlDocument& document) {
        const auto inner = [](const XmlNode& zone) {
            std::string children;
            // Each group is copied as a group of its own, so a repeated StkInfo stays repeated.
            // The StkInfo groups are written ahead of the ShowCont groups, whatever their order in
            // the source. That doesn't disturb the comparison, since stocks and columns go to
            // separate lists.
            for (const XmlNode& group : zone.childElements(QStringLiteral("StkInfo"))) {
                std::string nodes;
                // Only nodes directly in the group count. This drops the Other element, and taking
                // groups only from the zone's direct children drops the stray node and the StkInfo
                // inside ShowCont.
                for (const XmlNode& node : group.childElements(QStringLiteral("Node")))
                    nodes += CopyElement(node, "Node", {"Code", "Name", "SetCode"});
                children += "<StkInfo>" + nodes + "</StkInfo>";
            }
            for (const XmlNode& group : zone.childElements(QStringLiteral("ShowCont"))) {
                std::string nodes;
                for (const XmlNode& node : group.childElements(QStringLiteral("Node")))
                    nodes += CopyElement(node, "Node", {"Name", "Width", "ColID"});
                children += "<ShowCont>" + nodes + "</ShowCont>";
            }
            return children;
        };
        return "<ProfileOfSystem>" +
               CopyPath(
                   document, "/ProfileOfSystem/Zone", "Zone",
                   {"type", "showtype", "name", "ColType", "SubCode", "MoreUIID", "NoToolBar", "blocktype", "CloseFlag",
                    "ID", "Domain", "HostType", "SortColID", "SortType", "NoMoreBtn", "VertFlag", "OtherParam"},
                   inner) +
               "</ProfileOfSystem>";
    };
    ExpectReadAlike("config/hqzoneinfo.xml", GetParam(), copy, [] {
        MarketZones zones;
        zones.LoadScxxDict(QStringLiteral("hqzoneinfo.xml"));
        std::vector<std::string> read;
        // The key is written before the zone, so a zone stored under a wrong ID shows even when
        // its fields are right.
        for (auto it = zones.m_zonedict.cbegin(); it != zones.m_zonedict.cend(); ++it)
            read.push_back(it.key().toStdString() + ": " + Describe(**it));
        return read;
    });
}

// Zone a comes twice with different type and stocks, so both readings must agree on what remains
// under that ID. OtherParam packs several settings into one attribute and ends in a part without a
// colon. The last zone has no ID and holds a nested one, which the path does not reach.
INSTANTIATE_TEST_SUITE_P(
    Files, ZoneFileTest,
    ::testing::ValuesIn(Variants(
        "config/hqzoneinfo.xml",
        {{"zones and nodes off the path, an ID twice",
          R"(<ProfileOfSystem><Zone ID="a" type="lzbk"><StkInfo><Node Code="replaced"/></StkInfo></Zone>
             <Zone ID="b" type="xgrl" NoToolBar="1" OtherParam="style:2,UseDividerLine:1,x">
               <StkInfo><Node Code="600000" Name="n" SetCode="1"/><Other Code="x"/><Node Code="1" SetCode="47"/></StkInfo>
               <Node Code="stray"/><ShowCont><Node Name="c" Width="5" ColID="6"/><StkInfo><Node Code="deep"/></StkInfo></ShowCont>
               <StkInfo><Node Code="again"/></StkInfo></Zone>
             <Other ID="b"><StkInfo><Node Code="x"/></StkInfo></Other><Zone ID="a" type="zst"/>
             <Zone><Zone ID="nested"/></Zone></ProfileOfSystem>)"},
         {"references and names beyond ASCII",
          "<ProfileOfSystem><Zone ID=\"&#122;\" name=\"\xE6\x8C\x87\xE6\x95\xB0 &amp; \"><StkInfo><Node Code=\"&#x31;\" "
          "Name=\"\xE4\xB8\x8A\xE8\xAF\x81\"/></StkInfo></Zone><\xE5\x8C\xBA ID=\"q\"/></ProfileOfSystem>"}})),
    kivtest::VariantName);

// ---- config/mgrule.xml

class RuleFileTest : public ::testing::TestWithParam<Variant> {};

TEST_P(RuleFileTest, HoldsTheRulesTheTreeSelects) {
    // The a rules are written before the eu rules even when the source mixes them. This is
    // harmless because each zone has a list of its own, and within a zone the document order
    // stays.
    const auto copy = [](const XmlDocument& document) {
        return "<date>" + CopyPath(document, "/date/a", "a", {"winter", "summer"}) +
               CopyPath(document, "/date/eu", "eu", {"winter", "summer"}) + "</date>";
    };
    ExpectReadAlike("config/mgrule.xml", GetParam(), copy, [] {
        // The path is built inside the lambda because it depends on the home: the lambda runs once
        // for each of the two homes and must find the file of the current one.
        const QString path = KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/mgrule.xml"));
        const kiv::quote::MgRules rules = kiv::quote::LoadMgRules(path);
        std::vector<std::string> read;
        for (const auto* zone : {&rules.us, &rules.europe}) {
            // A marker opens each list, so a rule that lands in the wrong zone shows. One US rule
            // gives zone, rule, zone, while the same rule under Europe gives zone, zone, rule.
            read.emplace_back("zone");
            for (const kiv::quote::MgRuleDates& rule : *zone)
                read.push_back(std::to_string(rule.winter) + '-' + std::to_string(rule.summer));
        }
        // The loader for a single zone is compared as well. Its lines begin with eu, so they can't
        // be mistaken for those of the joint loader.
        for (const kiv::quote::MgRuleDates& rule : kiv::quote::LoadMgRule(path, kiv::quote::MgRuleZone::Europe))
            read.push_back("eu " + std::to_string(rule.winter) + '-' + std::to_string(rule.summer));
        return read;
    });
}

// In the first variant an a element without dates encloses another: the outer one is on the path
// and counts as a rule, the inner one does not. With the root dates nothing matches, and the copy
// is an empty date element. The reference in the last variant stands for the digit 2, so that
// winter date reads 20250310.
INSTANTIATE_TEST_SUITE_P(Files, RuleFileTest,
                         ::testing::ValuesIn(Variants(
                             "config/mgrule.xml",
                             {{"rules off the path and mixed",
                               R"(<date><a winter="20250310" summer="20251103"/><x><a winter="1"/></x><eu summer="2"/>
                                  <a><a winter="3"/></a><eu winter="20260329" summer="x"/></date>)"},
                              {"other root", R"(<dates><a winter="1" summer="2"/></dates>)"},
                              {"references and names beyond ASCII",
                               "<date><a winter=\"&#50;0250310\" summer=\"2\"/><\xE8\xA7\x84 winter=\"9\"/></date>"}})),
                         kivtest::VariantName);

}  // namespace
}  // namespace streamreaders
