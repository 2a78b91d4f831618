// The shipped configuration of the quote core: every file loads, and its
// content fits the rest of the system (the breeds, the local market's
// markets and industries, the system formulas).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <QDateTime>

#include "formula/main_calc_interface.h"
#include "quote/core/BreedQuoteSettings.h"
#include "quote/core/MarketZones.h"
#include "quote/core/MgRule.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/core/timecfgInfo.h"
#include "support/ui/TempHome.h"
#include "ui/platform/ManualClock.h"

namespace {

using kiv::platform::Clock;
using kiv::platform::ManualClock;

// A temporary home folder holding a copy of the shipped one.
class ShippedHome : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so a test that changes its home leaves the others
    // alone. m_home exists before this body runs, as members are initialised first, so the copy
    // has its target. The recursive option brings the folders below along, and overwrite_existing
    // keeps std::filesystem::copy from reporting an error when the target already holds a file of
    // that name.
    ShippedHome() {
        std::filesystem::copy(
            KIV_SOURCE_DIR "/home", m_home.home(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    kivtest::TempHome m_home;
};

// The load depends on the date, because the daylight-saving shift is applied to the rows while
// they are read. The clock therefore stands at noon of the wanted day during the load. Clock is
// given the address of a local object, so it is set back to null before the function returns. The
// rows go out by value and outlive the table that read them.
std::vector<Timecfgmx> TimeRowsOn(QDate day) {
    ManualClock clock(QDateTime(day, QTime(12, 0)));
    Clock::install(&clock);
    timecfgInfo info;
    info.loadTimeCfgFromFile();
    Clock::install(nullptr);
    return info.timecfgs();
}

TEST_F(ShippedHome, TimeCfgRowsAreWellFormed) {
    const std::vector<Timecfgmx> rows = TimeRowsOn(QDate(2026, 6, 1));
    // An assertion, since the loops below would pass without checking a thing on an empty table.
    ASSERT_GT(rows.size(), 40u);
    std::set<QString> markets;
    for (const Timecfgmx& row : rows) {
        SCOPED_TRACE((row.strjc + " " + row.pzdm).toStdString());
        markets.insert(row.strjc);
        // The lower bound is 2 because the loader gives even a row with one section a secNum of 2.
        EXPECT_TRUE(row.secNum >= 2 && row.secNum <= 4);
        EXPECT_GT(row.allMinNum, 0);
        EXPECT_LE(row.allMinNum, 24 * 60);
        // Starting at -1 lets a first section begin at midnight, which is minute 0. Equal
        // neighbours are allowed, because the loader pads the array by repeating the last end: a
        // row of two sections reads 570, 690, 780, 900, 900 and so on.
        int nLast = -1;
        for (const QString& minute : row.timeArray) {
            EXPECT_GE(minute.toInt(), nLast) << "sections follow each other";
            nLast = minute.toInt();
        }
    }
    // The markets of the local market and of the breed table's main classes.
    for (const char* market : {"'SH'", "'SZ'", "'SB'", "'FE'", "'WI'", "'FH'", "'QZ'", "'QD'", "'QS'", "'KH'", "'GH'",
                               "'CZ'", "'QQ'", "'US'"}) {
        EXPECT_TRUE(markets.count(QString::fromLatin1(market))) << market;
    }
    // A second table filled through setTimecfgs runs the look-ups on the very rows checked above,
    // without reading the file again under another date.
    timecfgInfo info;
    info.setTimecfgs(rows);
    // The 10:15 to 10:30 break of the commodity futures lies in fields the
    // table does not read: their day counts it as trading.
    const struct {
        const char* market;
        const char* code;
        int minutes;
        int sections;
    } securities[] = {
        {"'SH'", "600000", 240, 2}, {"'SZ'", "300750", 240, 2}, {"'KH'", "00700", 330, 2},
        {"'CZ'", "IFL8", 240, 2},   {"'CZ'", "TL8", 255, 2},    {"'QS'", "RBL8", 360, 3},
        {"'QS'", "CUL8", 480, 3},   {"'QS'", "AUL8", 570, 3},   {"'WI'", "N225", 300, 2},
    };
    // The minutes are the sum of the section lengths. For SH, 09:30 to 11:30 and 13:00 to 15:00
    // give 120 + 120 = 240. For AUL8, a day of 09:00 to 11:30, 13:30 to 15:00 and 21:00 to 02:30
    // gives 150 + 90 + 330 = 570 in three sections.
    for (const auto& s : securities) {
        SCOPED_TRACE(std::string(s.market) + s.code);
        // The market name carries its single quotes, as the rows keep the text of the file's first
        // field unchanged.
        const Timecfgmx* row = info.FindRow(QString::fromLatin1(s.market), QString::fromLatin1(s.code));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->allMinNum, s.minutes);
        EXPECT_EQ(row->secNum, s.sections);
    }
}

TEST_F(ShippedHome, TimeCfgUsSharesFollowDaylightSaving) {
    // The length stays 390 minutes in both seasons while the start moves by 60, from 1350 to 1290.
    // The December 2026 case needs a second pair of switch dates in mgrule.xml: with one pair,
    // summer stays in force once both of its dates have passed.
    const struct {
        QDate day;
        int start;
        int minutes;
    } cases[] = {
        {QDate(2026, 1, 15), 22 * 60 + 30, 390},   // winter: 22:30 to 05:00
        {QDate(2026, 6, 15), 21 * 60 + 30, 390},   // summer: from 21:30, 6.5 hours
        {QDate(2026, 12, 17), 22 * 60 + 30, 390},  // the next winter
        {QDate(2028, 7, 1), 21 * 60 + 30, 390},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        timecfgInfo info;
        // The table is loaded anew for each case, since a row already shifted for one day can't be
        // turned into that of another.
        info.setTimecfgs(TimeRowsOn(c.day));
        const Timecfgmx* row = info.FindRow("'US'", "AAPL");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->timeArray.first().toInt(), c.start);
        EXPECT_EQ(row->allMinNum, c.minutes);
    }
}

TEST_F(ShippedHome, TimeCfgSwitchDatesFollowEachOther) {
    for (const auto zone : {kiv::quote::MgRuleZone::Us, kiv::quote::MgRuleZone::Europe}) {
        // The dates are whole numbers such as 20251102, year first, so comparing the numbers
        // compares the days.
        const auto rules = kiv::quote::LoadMgRule(QString::fromStdString(m_home.home() + "config/mgrule.xml"), zone);
        ASSERT_GE(rules.size(), 4u);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            // A summer attribute that is missing or not a number reads as 0 and fails here too.
            EXPECT_LT(rules[i].winter, rules[i].summer);
            // Written as i + 1 < size, so the last pair, which has no successor, is left out
            // without subtracting from an unsigned size.
            if (i + 1 < rules.size()) {
                EXPECT_LT(rules[i].summer, rules[i + 1].winter);
            }
        }
    }
}

TEST_F(ShippedHome, BreedHqCoversEveryBreed) {
    BreedQuoteSettings settings;
    settings.LoadPzxx();
    for (const char* breed :
         {"AGG",    "BGG",    "KCB",     "ZQHG",   "JYSJJ",    "JYSZS",    "BKZS",   "HYBKZS", "ABOTHER", "HKGG",
          "HKZS",   "HKQZ",   "QQGG",    "FEGG",   "FOREZS",   "OTHERQH",  "MAINQH", "QHZS",   "FUND",    "BFUND",
          "SMFUND", "QSFUND", "QSBFUND", "SIMPLE", "SIMPLEMG", "SIMPLEQH", "HGZB",   "SBGG",   "MGGG",    "NONE"}) {
        SCOPED_TRACE(breed);
        // The result is kept in a local because list points into it: get_if gives the address of
        // the value inside the variant, or null when the variant holds another type.
        const auto fields = settings.GetGgPzxxDict(QString::fromLatin1(breed));
        ASSERT_TRUE(fields);
        const auto* list = std::get_if<QList<EKivGgPzxx>>(&*fields);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->size(), 7) << "the price line and the header pairs";
        // insert answers false in second when the position was already there, so a panel with two
        // fields at one place fails on the later one.
        std::set<int> positions;
        for (const EKivGgPzxx& field : *list) {
            EXPECT_FALSE(field.name.isEmpty());
            EXPECT_GT(field.index, 0);
            EXPECT_TRUE(positions.insert(field.pos).second) << "each position once";
        }
    }
    EXPECT_TRUE(settings.GetGgPzxxCanJy("AGG"));
    EXPECT_TRUE(settings.GetGgPzxxCanL2("KCB"));
    EXPECT_FALSE(settings.GetGgPzxxCanJy("JYSZS"));
}

// A Beijing share trades as an A share does (five levels, daily limits):
// its panel has the A shares' 量比 and 委比 rows beside its limits.
TEST_F(ShippedHome, BeijingSharesShowTheAShareGridRows) {
    BreedQuoteSettings settings;
    settings.LoadPzxx();
    // A breed that is not found gives an empty map rather than a crash, and the count checks below
    // then report it. When a caption occurs twice, the later field's index is the one kept.
    const auto captionsOf = [&](const char* breed) {
        std::map<QString, int> captions;
        const auto fields = settings.GetGgPzxxDict(QString::fromLatin1(breed));
        const auto* list = fields ? std::get_if<QList<EKivGgPzxx>>(&*fields) : nullptr;
        if (list) {
            for (const EKivGgPzxx& field : *list) captions[field.name] = field.index;
        }
        return captions;
    };
    const std::map<QString, int> share = captionsOf("AGG");
    const std::map<QString, int> beijing = captionsOf("SBGG");
    for (const char* caption : {"量比", "委比", "涨停价", "跌停价", "外盘", "内盘", "换手率"}) {
        // The captions are UTF-8 beyond ASCII, so fromLatin1, which does for the breed names,
        // would turn them into other characters and find nothing.
        const QString name = QString::fromUtf8(caption);
        ASSERT_EQ(share.count(name), 1u) << caption;
        EXPECT_EQ(beijing.count(name), 1u) << "the Beijing grid has no " << caption;
        // map::at throws on a missing key. The line above has already recorded that failure, so
        // the index is compared only when the caption is there.
        if (beijing.count(name)) EXPECT_EQ(beijing.at(name), share.at(name)) << caption;
    }
}

TEST_F(ShippedHome, HyDictHoldsTheLocalMarketsIndustries) {
    BreedQuoteSettings settings;
    settings.InitHyDict();
    const QMap<QString, QString>& dict = settings.GetGgHyDict();
    const char* const names[] = {"银行", "证券",     "保险",     "房地产",   "医药生物", "电子",    "计算机",
                                 "通信", "传媒",     "汽车",     "机械设备", "电力设备", "化工",    "有色金属",
                                 "钢铁", "食品饮料", "家用电器", "建筑装饰", "交通运输", "公用事业"};
    for (int i = 0; i < 20; ++i) {
        // Each industry must be found under three keys. For i = 0 these are T0001 for the name,
        // T0001_code for 880301 and plain 1 for the name again; for i = 19 they are T0020,
        // T0020_code for 880320 and 20.
        const QString id = QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(dict.value(id), QString::fromUtf8(names[i]));
        EXPECT_EQ(dict.value(id + "_code"), QStringLiteral("8803%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(dict.value(QString::number(i + 1)), QString::fromUtf8(names[i])) << "the Hong Kong and US form";
    }
}

TEST_F(ShippedHome, ZoneInfoAndFixedBlocksLoad) {
    MarketZones zones;
    // The name is given without a folder; the loader looks for it in the home's config folder.
    zones.LoadScxxDict("hqzoneinfo.xml");
    ASSERT_GE(zones.m_zonedict.size(), 10);
    ASSERT_TRUE(zones.GetZoneInfo("hs_zs"));
    EXPECT_EQ(zones.GetZoneInfo("hs_zs")->ntype, 1);
    EXPECT_EQ(zones.GetZoneInfo("hs_sj_xgrl")->ntype, 4);
    for (const char* block : {"HSZS", "GGZS", "QQZS", "WHJG", "QHZL", "JRBK"}) {
        SCOPED_TRACE(block);
        const auto members = MarketZones::LoadFixBlockFromXML(QString::fromLatin1(block));
        // Tells a block that could not be loaded from one that loaded without members, which the
        // next line refuses.
        ASSERT_TRUE(members);
        EXPECT_FALSE(members->isEmpty());
    }
}

TEST_F(ShippedHome, ZbxxDefaultsNameSystemFormulas) {
    CMainCalcInterface calc;
    // The formulas come first: loadZbxxFromFile is handed the calculator, and the names below are
    // looked up in the same one.
    ASSERT_TRUE(calc.LoadUserFormulas((m_home.caches() + "/PriGS.dat").c_str()));
    ZbxxInfo info;
    ASSERT_TRUE(info.loadZbxxFromFile(&calc));
    ASSERT_FALSE(info.zbtypeDicts.isEmpty()) << "the shipped table is read";
    for (auto it = info.zbtypeDicts.cbegin(); it != info.zbtypeDicts.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Each value is a list of formula names joined by commas. split keeps empty parts, so a
        // doubled comma or an empty value yields an empty name, which is looked up like the
        // others.
        const QStringList names = it.value().toString().split(',');
        for (const QString& name : names)
            EXPECT_NE(calc.FindFormula(0, name.toLatin1().constData()), nullptr) << name.toStdString();
    }
    EXPECT_EQ(info.GetFxtFt1Zb_Def("BREED_SZSH"), "VOL");
    EXPECT_EQ(info.GetZstFtZb_Def("BREED_SZSH"), "MACD");
    EXPECT_TRUE(info.GetFxtFtCyZb({}));
}

}  // namespace
