// Market zones, fixed blocks and market kinds.
#include <gtest/gtest.h>

#include "quote/core/MarketZones.h"
#include "support/ui/TempHome.h"

namespace {

// Loads small XML files from a temporary home folder through MarketZones and checks what comes
// out. One fixture text feeds the zone tests: it is written to the config folder, LoadScxxDict
// turns it into the dictionary m_zonedict, and GetZoneInfo looks a zone up there by ID. A second
// text feeds the fixed-block tests, where a block is read by element name straight from
// fixblock.xml without a prior load. The last test maps market numbers to kinds and needs no file.
// The tests that read files each make their own home, so no file carries over between them.
const char* const kZones = R"(<?xml version="1.0" encoding="UTF-8"?>
<ProfileOfSystem>
  <Zone ID="hs_zs" type="zst" showtype="list" name="沪深指数" ColType="zs" SubCode="sub" MoreUIID="ui9"
        NoToolBar="1" blocktype="3" CloseFlag="1" Domain="14" HostType="2" SortColID="7" SortType="1"
        NoMoreBtn="1" VertFlag="1" OtherParam="style:2,UseDividerLine:1,width:9" ShowNum="50">
    <StkInfo>
      <Node Code="999999" Name="上证指数" SetCode="1"/>
      <Node Code="399001" Name="深证成指" SetCode="0"/>
      <Node Code="IFL8" Name="股指主连" SetCode="47"/>
    </StkInfo>
    <ShowCont>
      <Node Name="最新" Width="60" ColID="4"/>
      <Node Name="涨幅" Width="55" ColID="6"/>
    </ShowCont>
  </Zone>
  <Zone ID="lz" type="lzbk" NoToolBar="2" OtherParam="color:3"/>
  <Zone ID="hg" type="hgted"/>
  <Zone ID="hs_sj_xgrl" type="xgrl"/>
  <Zone ID="gg_sj_xgrl" type="xgrl"/>
  <Zone ID="other_xgrl" type="xgrl"/>
  <Zone ID="qq_gg_ggqqbd" type="ggqq"/>
  <Zone ID="qq_list" type="ggqq"/>
  <Zone ID="zdjs" type="zszdjs" OtherParam="style,UseDividerLine:"/>
  <Zone ID="zs" type="bkzhangsu"/>
  <Zone ID="plain" type="grid"/>
  <Zone ID="lz" type="zst" name="后来者"/>
  <Zone type="zst" name="无编号"/>
</ProfileOfSystem>
)";

TEST(ZoneInfo, AttributesOfAZone) {
    kivtest::TempHome home;
    home.write("config/hqzoneinfo.xml", kZones);
    MarketZones zones;
    // The loader is given the bare file name and finds it under config/ of the temporary home, so
    // the home must be made and the file written before this call.
    zones.LoadScxxDict("hqzoneinfo.xml");
    const std::shared_ptr<Zone> zone = zones.GetZoneInfo("hs_zs");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->type, "zst");
    EXPECT_EQ(zone->showtype, "list");
    EXPECT_EQ(zone->name, QString::fromUtf8("沪深指数"));
    EXPECT_EQ(zone->coltype, "zs");
    EXPECT_EQ(zone->subcode, "sub");
    EXPECT_EQ(zone->MoreUIID, "ui9");
    EXPECT_EQ(zone->noToolBar, 1);
    EXPECT_EQ(zone->nheadershowflag, 0) << "NoToolBar 1 hides the header";
    EXPECT_EQ(zone->nblocktype, 3);
    EXPECT_EQ(zone->CloseFlag, 1);
    EXPECT_EQ(zone->ndomainid, 14);
    EXPECT_EQ(zone->nhosttype, 2);
    EXPECT_EQ(zone->nshownum, 30) << "always 30, whatever the file says";
    EXPECT_EQ(zone->nsortcolid, 7);
    EXPECT_EQ(zone->nsorttype, 1);
    EXPECT_EQ(zone->noMoreBtn, 1);
    EXPECT_EQ(zone->VertFlag, 1);
    // This value and busedivideline come from the one attribute OtherParam, a comma-separated list
    // of key:value entries: "style:2" gives 2 and "UseDividerLine:1" gives 1.
    EXPECT_EQ(zone->style, 2);
    EXPECT_EQ(zone->busedivideline, 1);
    EXPECT_EQ(zone->ntype, 1);
    // The size is asserted, not just expected, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(zone->StkInfoList.size(), 3);
    EXPECT_EQ(zone->StkInfoList[0].code, "999999");
    EXPECT_EQ(zone->StkInfoList[0].name, QString::fromUtf8("上证指数"));
    EXPECT_EQ(zone->StkInfoList[0].nsetcode, 1);
    EXPECT_EQ(zone->StkInfoList[0].ntarget, 0) << "market 1";
    EXPECT_EQ(zone->StkInfoList[1].ntarget, 0) << "market 0";
    EXPECT_EQ(zone->StkInfoList[2].ntarget, 1) << "market 47";
    ASSERT_EQ(zone->ShowContList.size(), 2);
    EXPECT_EQ(zone->ShowContList[1].name, QString::fromUtf8("涨幅"));
    EXPECT_EQ(zone->ShowContList[1].nwidth, 55);
    EXPECT_EQ(zone->ShowContList[1].ncolid, 6);
    EXPECT_TRUE(zone->viewarr.isEmpty());
}

TEST(ZoneInfo, KindsHeadersAndOtherParams) {
    kivtest::TempHome home;
    home.write("config/hqzoneinfo.xml", kZones);
    MarketZones zones;
    zones.LoadScxxDict("hqzoneinfo.xml");
    // One row gives the values expected of one zone. The fixture sets NoToolBar to 1 only on
    // "hs_zs", which is not among the rows, so header is 1 throughout.
    struct Case {
        const char* id;
        int ntype;
        int header;
        int style;
        int divider;
        const char* note;
    };
    const Case cases[] = {
        {"lz", 1, 1, 0, 0, "the later zone of an id replaces the earlier"},
        {"hg", 3, 1, 0, 0, "hgted"},
        {"hs_sj_xgrl", 4, 1, 0, 0, ""},
        {"gg_sj_xgrl", 5, 1, 0, 0, ""},
        {"other_xgrl", 0, 1, 0, 0, "another xgrl keeps 0"},
        {"qq_gg_ggqqbd", 0, 1, 0, 0, ""},
        {"qq_list", 7, 1, 0, 0, "another ggqq"},
        {"zdjs", 8, 1, 0, 0, "entries without a value change nothing"},
        {"zs", 9, 1, 0, 0, ""},
        {"plain", 0, 1, 0, 0, "another type"},
        {"", 1, 1, 0, 0, "a zone without an ID is stored under the empty text"},
    };
    // The "lz" row tells the two zones of that ID apart by kind: the later one is a "zst" and so
    // has ntype 1, as "hs_zs" has. The "zdjs" row covers both forms of an entry without a value,
    // "style" with no colon and "UseDividerLine:" with nothing after it; both fields stay 0.
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.id) + " " + row.note);
        const std::shared_ptr<Zone> zone = zones.GetZoneInfo(QString::fromLatin1(row.id));
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->ntype, row.ntype);
        EXPECT_EQ(zone->nheadershowflag, row.header);
        EXPECT_EQ(zone->style, row.style);
        EXPECT_EQ(zone->busedivideline, row.divider);
    }
    // The fixture holds 13 Zone elements. The two with the ID "lz" share one key and the one
    // without an ID still takes a key, which leaves 12.
    EXPECT_EQ(zones.m_zonedict.size(), 12);
    EXPECT_EQ(zones.GetZoneInfo("lz")->name, QString::fromUtf8("后来者"));
    EXPECT_EQ(zones.GetZoneInfo("lz")->noToolBar, 0) << "the replaced zone's NoToolBar 2 is gone";
}

// Only the value 1 hides the header. A test for non-zero in its place would pass AttributesOfAZone
// and fail here.
TEST(ZoneInfo, NoToolBarTwoKeepsTheHeader) {
    kivtest::TempHome home;
    home.write("config/zones.xml", "<ProfileOfSystem><Zone ID=\"a\" NoToolBar=\"2\"/></ProfileOfSystem>");
    MarketZones zones;
    zones.LoadScxxDict("zones.xml");
    ASSERT_TRUE(zones.GetZoneInfo("a"));
    EXPECT_EQ(zones.GetZoneInfo("a")->noToolBar, 2);
    EXPECT_EQ(zones.GetZoneInfo("a")->nheadershowflag, 1);
}

TEST(ZoneInfo, UnknownIdsAndUnreadableFiles) {
    kivtest::TempHome home;
    home.write("config/hqzoneinfo.xml", kZones);
    MarketZones zones;
    zones.LoadScxxDict("hqzoneinfo.xml");
    // A null QString finds nothing although the loaded file has a zone stored under the empty
    // text. QString() compares equal to an empty string, so the look-up has to tell null from
    // empty before it searches.
    EXPECT_FALSE(zones.GetZoneInfo(QString())) << "a none id";
    EXPECT_FALSE(zones.GetZoneInfo("nosuch"));
    // A failed load also drops the zones of the load before it, so the dictionary never mixes two
    // files.
    zones.LoadScxxDict("missing.xml");
    EXPECT_TRUE(zones.m_zonedict.isEmpty());
    // The dictionary is already empty at this point; the step shows that a file cut off inside a
    // tag adds nothing to it.
    home.write("config/hqzoneinfo.xml", "<ProfileOfSystem><Zone");
    zones.LoadScxxDict("hqzoneinfo.xml");
    EXPECT_TRUE(zones.m_zonedict.isEmpty());
}

const char* const kFixBlocks = R"(<?xml version="1.0" encoding="UTF-8"?>
<FixBlock>
  <HSLJ>
    <ITEM code="600519" setcode="1"/>
    <ITEM code="000858" setcode="65536"/>
  </HSLJ>
  <Group>
    <ZXB><ITEM code="002001" setcode="0"/></ZXB>
    <HSLJ><ITEM code="601318" setcode="65537"/><ITEM code="000001" setcode="-1"/><Other code="x"/></HSLJ>
  </Group>
  <EMPTY/>
  <龙头><ITEM code="600036" setcode="1"/></龙头>
</FixBlock>
)";

// Builds the map expected for one ITEM. The name is empty and TARGET is 1 whatever the market,
// unlike ntarget of a zone's securities, which is 0 for markets 0 and 1.
QVariantMap ZonesItem(const char* code, int setcode) {
    return {{"ZQCODE", code}, {"ZQNAME", ""}, {"ZQSETCODE", setcode}, {"TARGET", 1}};
}

TEST(FixBlock, TheLastBlockOfTheNameWins) {
    kivtest::TempHome home;
    home.write("config/fixblock.xml", kFixBlocks);
    const auto block = MarketZones::LoadFixBlockFromXML("HSLJ");
    ASSERT_TRUE(block);
    // The file has one HSLJ directly under the root and a later one inside Group, and the answer
    // is the later one alone, not both joined. Its first item has setcode 65537, which is 65536 +
    // 1 and leaves 1 in 16 bits, while -1 keeps its sign.
    EXPECT_EQ(*block, (QVariantList{ZonesItem("601318", 1), ZonesItem("000001", -1)}))
        << "65537 is market 1 in 16 bits; only ITEM children count";
    EXPECT_EQ(MarketZones().LoadFixBlockFromXML2("HSLJ"), block);
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML("ZXB"), (QVariantList{ZonesItem("002001", 0)})) << "at any depth";
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML(QString::fromUtf8("龙头")), (QVariantList{ZonesItem("600036", 1)}));
    // The answer is an optional list: a block that exists but has no items gives an empty list,
    // and an unknown block gives nullopt. Callers can therefore tell the two apart.
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML("EMPTY"), QVariantList()) << "a block without items is empty";
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML("NOSUCH"), std::nullopt);
}

TEST(FixBlock, NamesThatAreNotXmlNamesAnswerNone) {
    kivtest::TempHome home;
    home.write("config/fixblock.xml", kFixBlocks);
    // HSLJ, ZXB and ITEM all occur in the file, so these answers come from the form of the name:
    // path and wildcard signs, a leading digit or hyphen, a prefix with a colon, a trailing space.
    for (const char* name : {"HSLJ/ITEM", "HSLJ[1]", "*", "", "HSLJ|ZXB", "1HSLJ", "-HSLJ", "x:HSLJ", "..", "HSLJ ",
                             "ITEM/..", "//HSLJ"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MarketZones::LoadFixBlockFromXML(QString::fromLatin1(name)), std::nullopt);
    }
    EXPECT_TRUE(MarketZones::LoadFixBlockFromXML("ITEM")) << "a plain name still works, whatever it is";
}

// A missing, an empty and a cut-off file give the same nullopt as an unknown block, so the answer
// does not tell the cause.
TEST(FixBlock, MissingOrEmptyFile) {
    kivtest::TempHome home;
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML("HSLJ"), std::nullopt);
    home.write("config/fixblock.xml", "");
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML("HSLJ"), std::nullopt);
    home.write("config/fixblock.xml", "<FixBlock><HSLJ>");
    EXPECT_EQ(MarketZones::LoadFixBlockFromXML("HSLJ"), std::nullopt);
}

TEST(ZoneInfo, MarketTypeFromSetCode) {
    struct Case {
        int setcode;
        int kind;
    };
    const Case cases[] = {
        {0, 100},  {1, 100},  {4, 100},  {8, 100},  {33, 100}, {38, 100}, {44, 100},     {58, 100},
        {22, 101}, {27, 101}, {31, 101}, {71, 101}, {28, 102}, {30, 102}, {47, 102},     {2, 103},
        {9, 103},  {46, 103}, {74, 103}, {76, 103}, {77, 103}, {-1, 103}, {-32768, 103}, {32767, 103},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.setcode);
        // The cast brings the row's int to 16 bits; the rows include both ends of that range,
        // -32768 and 32767. A market outside the three named groups falls to 103, as 2 and -1 do.
        EXPECT_EQ(MarketZones::getMarketTypeFromSetCode(static_cast<std::int16_t>(row.setcode)), row.kind);
    }
}

}  // namespace
