// Breed classification and the breed menus.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core_fixture.h"
#include "quote/core/BreedClassification.h"
#include "quote/core/BreedMenu.h"

namespace coretest {
namespace {

using kiv::quote::BreedMenus;
using kiv::quote::ClassifyBreed;
using kiv::quote::ParseBreedMenus;

// Runs breed classification over tables of market number, code and expected breed name, first
// through the free function with the firm setting passed in as its last argument, then through the
// core, which takes that setting from a settings file. The menu tests parse one XML text, compare
// the resulting lists entry by entry, nested sub-menus included, and repeat the read with
// incomplete addresses and unusable input. The tests on the core use a temporary home folder, so
// the files they write must lie there before the call that reads them. The last test rewrites a
// menu file to show that a path already read is answered from memory.
struct BreedRow {
    int nSetcode;
    const char* code;
    const char* breed;
};

TEST(BreedType, Table) {
    // Many rows sit in pairs on either side of a range edge: in market 1, 000999 is JYSZS but
    // 001000 is ABOTHER, and 990000 is JYSZS but 989999 is ABOTHER. The same code can change breed
    // with the market, as 000001 does between 0 and 1. Codes that are not six digits are pinned as
    // well: ABC, and a number too large for 64 bits, both give JYSZS in market 1.
    const BreedRow rows[] = {
        // Shenzhen
        {0, "159919", "JYSJJ"},
        {0, "184801", "JYSJJ"},
        {0, "169101", "JYSJJ"},
        {0, "399001", "JYSZS"},
        {0, "131810", "ZQHG"},
        {0, "000001", "AGG"},
        {0, "002001", "AGG"},
        {0, "300750", "AGG"},
        // The growth board's second range is a share like the first.
        {0, "301001", "AGG"},
        {0, "200011", "BGG"},
        {0, "123001", "ABOTHER"},
        {0, "1", "ABOTHER"},
        // Shanghai
        {1, "510050", "JYSJJ"},
        {1, "588000", "ABOTHER"},
        {1, "880301", "HYBKZS"},
        {1, "880401", "HYBKZS"},
        {1, "880001", "BKZS"},
        {1, "881001", "ABOTHER"},
        {1, "204001", "ZQHG"},
        {1, "000001", "JYSZS"},
        {1, "999999", "JYSZS"},
        {1, "990000", "JYSZS"},
        {1, "989999", "ABOTHER"},
        {1, "001000", "ABOTHER"},
        {1, "000999", "JYSZS"},
        {1, "688001", "KCB"},
        {1, "689009", "KCB"},
        {1, "787001", "KCB"},
        {1, "789001", "KCB"},
        {1, "600000", "AGG"},
        {1, "900901", "BGG"},
        {1, "ABC", "JYSZS"},
        {1, "5", "JYSJJ"},
        {1, "99999999999999999999", "JYSZS"},
        // Other markets
        {28, "IFL9", "QHZS"},
        {28, "IF2003", "MAINQH"},
        {60, "AUL9", "QHZS"},
        {47, "T2306", "MAINQH"},
        {-2, "00700", "HKGG"},
        {71, "00700", "HKGG"},
        {-1, "X", "ABOTHER"},
        {4, "10001", "QQGG"},
        {9, "10001", "QQGG"},
        {10, "USD", "FEGG"},
        {12, "X", "FOREZS"},
        {13, "X", "OTHERQH"},
        {76, "X", "OTHERQH"},
        {27, "HSI", "HKZS"},
        {32, "X", "HKQZ"},
        {33, "X", "FUND"},
        {34, "X", "BFUND"},
        {37, "899050", "SIMPLE"},
        {38, "X", "HGZB"},
        {40, "X", "SIMPLEMG"},
        {42, "X", "QHZS"},
        {44, "899050", "SBGG"},
        {46, "X", "SIMPLEQH"},
        {56, "X", "SMFUND"},
        {57, "X", "QSFUND"},
        {58, "X", "QSBFUND"},
        {62, "X", "SIMPLE"},
        {70, "X", "BKZS"},
        {74, "AAPL", "MGGG"},
        {21, "X", "NONE"},
        {77, "X", "NONE"},
        {-3, "X", "NONE"},
        {2, "X", "NONE"},
        {75, "X", "NONE"},
        // An empty code, whatever the market
        {0, "", "NONE"},
        {1, "", "NONE"},
        {74, "", "NONE"},
    };
    // The last argument, 0, is the firm setting switched off. The message prints market and code
    // together because a code alone does not identify a row.
    for (const BreedRow& row : rows) {
        EXPECT_EQ(ClassifyBreed(static_cast<std::int16_t>(row.nSetcode), row.code, 0), row.breed)
            << row.nSetcode << " " << row.code;
    }
}

TEST(BreedType, FirmSettingMakesExchangeIndices) {
    // With the setting at 1, markets 44 and 37 turn codes that start with 899 into JYSZS, and the
    // bare text 899 is enough. The other two rows fix the limits: 399050 in market 44 stays SBGG,
    // and 899050 in market 1 stays ABOTHER.
    const BreedRow on[] = {{44, "899050", "JYSZS"},
                           {37, "899050", "JYSZS"},
                           {44, "399050", "SBGG"},
                           {37, "899", "JYSZS"},
                           {1, "899050", "ABOTHER"}};
    for (const BreedRow& row : on)
        EXPECT_EQ(ClassifyBreed(static_cast<std::int16_t>(row.nSetcode), row.code, 1), row.breed) << row.code;
}

TEST_F(CoreTest, BreedTypeReadsTheFirmSettingEveryCall) {
    // One core serves the whole test, so a changed answer can come only from reading the setting
    // again, not from a restart.
    KivCore& core = Core();
    EXPECT_EQ(core.GetBreedTypeStr2(44, "899050"), "SBGG") << "no firm settings file";
    // The settings reader keeps a file until its time changes: each version
    // gets a time of its own.
    int nVersion = 0;
    // The time is set after the write, because writing would itself renew it. The counter is
    // raised before it is multiplied, so the three versions are stamped about 5, 10 and 15 seconds
    // ahead, and each differs from the one before even when the writes follow at once.
    const auto write = [&](const std::string& text) {
        home.write("syscfg/qscfg.ini", text);
        std::filesystem::last_write_time(
            home.home() + "syscfg/qscfg.ini",
            std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++nVersion * 5));
    };
    write("[HQ]\r\nHQGGSUPGZZS=0\r\n");
    EXPECT_EQ(core.GetBreedTypeStr2(44, "899050"), "SBGG");
    write("[HQ]\r\nHQGGSUPGZZS=1\r\n");
    EXPECT_EQ(core.GetBreedTypeStr2(44, "899050"), "JYSZS");
    EXPECT_EQ(core.GetBreedTypeStr(44, "899050"), "JYSZS");
    // Coming after a version that held 1, this also shows that an unreadable value does not leave
    // the previous one in force.
    write("[HQ]\r\nHQGGSUPGZZS=yes\r\n");
    EXPECT_EQ(core.GetBreedTypeStr2(44, "899050"), "SBGG") << "not a number reads as 0";
}

// A menu file covering every rule of the read.
const char kMenu[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nodes>
  <FxNodes/>
  <FxNodes>
    <Menu Name="分时" ShowType="1" Action="LAB_ZST"/>
    <Menu Name="多日" ShowType="2" Action="LAB_FXT_DUORZST"/>
    <Menu Name="多日2" ShowType="3" Action="LAB_ZST_DR"/>
    <Menu Name="隐藏" ShowType="4" Action="LAB_X"/>
    <Menu Name="无" ShowType="0" Action="LAB_Y"/>
  </FxNodes>
  <FxNodes><Menu Name="ignored" ShowType="1" Action="LAB_Z"/></FxNodes>
  <Cw1Nodes>
    <Menu Name="宿主" OemAction="HOST_ACT"/>
    <Menu Name="空宿主" OemAction=""/>
    <Menu Name="页" TypeID="7" Webpage="http://#HQIP#:#HQPORT#/f10?x=#HQIP#"/>
    <Menu Name="配置" Action="LAB_CFG" ReqNum="12"/>
    <Menu Name="异动" Action="LAB_GGYD" ReqNum="3"/>
    <Menu Name="网页" Webpage="http://example/a"/>
    <Menu Name="子" TypeID="9">
      <SecMenu Name="甲" Action="LAB_GGYD"/>
      <SecMenu Name="乙" TypeID="2" Webpage="http://#HQIP#/b"/>
    </Menu>
  </Cw1Nodes>
  <Cw2Nodes>
    <Menu Name="异动" Action="LAB_GGYD" ReqNum="3"/>
    <Menu Name="页" TypeID="7" Webpage="http://#HQIP#/c"/>
  </Cw2Nodes>
  <Cw3Nodes/>
</Nodes>
)";

// One expected menu entry. An ntypeid of -1 stands for an entry that ended up without a number,
// and bsecflag also tells whether a nested list must exist.
struct Entry {
    const char* name;
    int ntypeid;
    const char* html;
    const char* stroemaction;
    bool boemaction;
    bool bcfgflag;
    bool bsecflag;
};

void ExpectEntries(const std::vector<EKivSegDict>& entries, std::initializer_list<Entry> expected, const char* group) {
    // The sizes must agree before the loop starts, since it indexes the parsed entries by the
    // position of the expected ones. A mismatch ends this helper only, and the calling test goes
    // on.
    ASSERT_EQ(entries.size(), expected.size()) << group;
    std::size_t i = 0;
    for (const Entry& e : expected) {
        const EKivSegDict& got = entries[i++];
        const std::string at = std::string(group) + " " + e.name;
        EXPECT_EQ(got.name, QString::fromUtf8(e.name)) << at;
        EXPECT_EQ(got.ntypeid, e.ntypeid) << at;
        EXPECT_EQ(got.html, e.html) << at;
        EXPECT_EQ(got.stroemaction, e.stroemaction) << at;
        EXPECT_EQ(got.boemaction, e.boemaction) << at;
        EXPECT_EQ(got.bcfgflag, e.bcfgflag) << at;
        EXPECT_EQ(got.bsecflag, e.bsecflag) << at;
        // Ties the flag to the data: a set flag without a nested list fails, and so does a nested
        // list without the flag.
        EXPECT_EQ(got.psegarr.has_value(), e.bsecflag) << at;
    }
}

TEST(BreedMenu, EveryRuleOfTheRead) {
    const auto addr = [] { return std::optional<QVariantMap>({{"ip", "10.0.0.1"}, {"port", "7709"}}); };
    const BreedMenus menus = ParseBreedMenus(kMenu, addr);
    // Five items go in and three come out, as ShowType 4 and 0 are dropped. The list comes from
    // the second FxNodes: the first is empty and the third is ignored. LAB_FXT_DUORZST and
    // LAB_ZST_DR both end as LAB_ZST_DUORZST.
    ExpectEntries(menus[0],
                  {{"分时", 1, "LAB_ZST", "", false, false, false},
                   {"多日", 2, "LAB_ZST_DUORZST", "", false, false, false},
                   {"多日2", 3, "LAB_ZST_DUORZST", "", false, false, false}},
                  "chart");
    // A ReqNum becomes the entry's number and sets bcfgflag, as in 12 for LAB_CFG. LAB_GGYD is the
    // exception in this group: it moves to stroemaction and its ReqNum of 3 is dropped. An empty
    // OemAction does not count as a host action. Both occurrences of the address placeholder in
    // one page are replaced.
    ExpectEntries(menus[1],
                  {{"宿主", -1, "", "HOST_ACT", true, false, false},
                   {"空宿主", -1, "", "", false, false, false},
                   {"页", 7, "http://10.0.0.1:7709/f10?x=10.0.0.1", "", false, false, false},
                   {"配置", 12, "LAB_CFG", "", false, true, false},
                   {"异动", -1, "", "LAB_GGYD", true, false, false},
                   {"网页", -1, "http://example/a", "", false, false, false},
                   {"子", -1, "", "", false, false, true}},
                  "Cw1");
    // Index 6 is the entry with SecMenu children. Its own TypeID of 9 is not kept, while the
    // children follow the same rules as the entries above them.
    ExpectEntries(
        *menus[1][6].psegarr,
        {{"甲", -1, "", "LAB_GGYD", true, false, false}, {"乙", 2, "http://10.0.0.1/b", "", false, false, false}},
        "Cw1 sub-menu");
    // The same two elements as in the first group read differently here: LAB_GGYD stays in html
    // with number 3 and bcfgflag set, and the placeholder survives although an address was
    // available.
    ExpectEntries(
        menus[2],
        {{"异动", 3, "LAB_GGYD", "", false, true, false}, {"页", 7, "http://#HQIP#/c", "", false, false, false}},
        "Cw2");
    EXPECT_TRUE(menus[3].empty());
}

TEST(BreedMenu, PlaceholdersStayWithoutACompleteAddress) {
    // Four ways to lack an address: no map at all, an empty port, an empty ip, and no function to
    // ask. Having one half is not enough, so the ip alone must not be filled in either.
    const std::vector<kiv::quote::ConnectAddrSource> sources{
        [] { return std::optional<QVariantMap>(); },
        [] {
            return std::optional<QVariantMap>({{"ip", "10.0.0.1"}, {"port", ""}});
        },
        [] {
            return std::optional<QVariantMap>({{"ip", ""}, {"port", "7709"}});
        },
        nullptr,
    };
    for (const auto& source : sources) {
        const BreedMenus menus = ParseBreedMenus(kMenu, source);
        ASSERT_EQ(menus[1].size(), 7u);
        EXPECT_EQ(menus[1][2].html, "http://#HQIP#:#HQPORT#/f10?x=#HQIP#");
    }
}

TEST(BreedMenu, UnreadableFilesGiveFourEmptyLists) {
    // The last text holds an item that would otherwise be shown, so its empty result comes from
    // the wrong root element. The third is well formed but has no entries.
    for (const char* text :
         {"", "not xml <", "<Nodes><Cw1Nodes/></Nodes>", "<Other><FxNodes><Menu ShowType=\"1\"/></FxNodes></Other>"}) {
        const BreedMenus menus = ParseBreedMenus(text, nullptr);
        for (const auto& list : menus) EXPECT_TRUE(list.empty()) << text;
    }
    EXPECT_TRUE(kiv::quote::ReadBreedMenus("/nonexistent/menu.xml", nullptr)[0].empty());
}

TEST_F(CoreTest, BreedMenuIsReadOncePerPath) {
    home.write("config/menu_agg.xml", kMenu);
    KivCore& core = Core();
    // Held by value, so that the later comparison is against a separate copy of the first result.
    const BreedMenus first = core.GetBreedsArr("config/menu_agg.xml");
    ASSERT_EQ(first[0].size(), 3u);
    EXPECT_EQ(first[1][2].html, "http://#HQIP#:#HQPORT#/f10?x=#HQIP#") << "the quote session has no address";
    // The new text has no groups, so reading the file again would give 0 chart entries instead of
    // 3.
    home.write("config/menu_agg.xml", "<Nodes/>");
    const BreedMenus& second = core.GetBreedsArr("config/menu_agg.xml");
    ASSERT_EQ(second[0].size(), 3u) << "the cached result, though the file changed";
    EXPECT_EQ(second[1].size(), first[1].size());
    EXPECT_TRUE(core.GetBreedsArr("config/missing.xml")[1].empty());
}

}  // namespace
}  // namespace coretest
