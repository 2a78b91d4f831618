// The trading-time table: rows of 4 to 12 fields, the daylight-saving
// shifts by date, pattern matches, skipped lines and the archive.
#include <gtest/gtest.h>

#include <QDateTime>

#include "quote/core/MgRule.h"
#include "quote/core/timecfgInfo.h"
#include "support/ui/TempHome.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/ManualClock.h"

namespace {

using kiv::platform::Clock;
using kiv::platform::ManualClock;
using kiv::quote::DaylightSavingMode;

// One pair of US dates: before 2 November 2025 neither mode is in force, from then on winter, and
// from 8 March 2026 summer. The days in the tests below are picked around these two dates.
const char* const kOneSwitch = R"(<?xml version="1.0" encoding="UTF-8"?>
<date><a winter="20251102" summer="20260308"/></date>
)";

// Installs a clock on a given day for the life of the object.
class Today {
public:
    // Clock gets the address of the member, not a copy, so this object has to live for as long as
    // the code under test asks for the time.
    explicit Today(QDate day) : m_clock(QDateTime(day, QTime(10, 0))) { Clock::install(&m_clock); }
    // The destructor's body runs before the member is destroyed, so Clock never points at a dead
    // object. It sets null rather than the clock that was there before: a Today made while another
    // one lives ends the outer one's effect too.
    ~Today() { Clock::install(nullptr); }

private:
    ManualClock m_clock;
};

// Both files must be written before the load, which reads the times and the switch dates in one
// go. The default day lies before both dates of kOneSwitch, so tests that are not about daylight
// saving see the times as written. A null mgrule writes no switch file.
std::vector<Timecfgmx> Load(const kivtest::TempHome& home, const std::string& lines, QDate day = QDate(2025, 6, 1),
                            const char* mgrule = kOneSwitch) {
    home.write("syscfg/timecfg.ini", lines);
    if (mgrule) home.write("config/mgrule.xml", mgrule);
    Today today(day);
    timecfgInfo info;
    info.loadTimeCfgFromFile();
    return info.timecfgs();
}

QStringList Minutes(std::initializer_list<int> values) {
    // The rows keep their minutes as decimal text, so the expected values are brought into the
    // same form.
    QStringList texts;
    for (int value : values) texts.append(QString::number(value));
    return texts;
}

// line is given without a line end, which the test adds. secNum and allMinNum are the number of
// sections and the sum of their minutes.
struct RowCase {
    const char* line;
    QStringList timeArray;
    int secNum;
    int allMinNum;
    const char* note;
};

TEST(TimeCfgInfo, RowsOfEachFieldCount) {
    // Times are hours and minutes written together, so 0930 becomes 9 * 60 + 30 = 570. With 8
    // fields the sections are 570 to 690 and 780 to 900, 240 minutes in all, and the last end is
    // repeated until the array has eight entries. With 10 fields, 1260 to 1410 adds 150 and makes
    // 390. With 12, the sum is 150 + 90 + 180 + 150 = 570 and the array has ten entries. The odd
    // counts 9, 11 and 13 fall back to the two day sections, without padding.
    const RowCase cases[] = {
        {"'SH',??????,0930,1130,0000,0000,1300,1500", Minutes({570, 690, 780, 900, 900, 900, 900, 900}), 2, 240,
         "8 fields: the end of section 2 four more times"},
        {"'QS',????,0930,1130,0000,0000,1300,1500,2100,2330", Minutes({570, 690, 780, 900, 1260, 1410, 1410, 1410}), 3,
         390, "10 fields"},
        {"'QS',AU??,0900,1130,1015,1030,1330,1500,2100,2400,2400,2630",
         Minutes({540, 690, 810, 900, 1260, 1440, 1440, 1590, 1590, 1590}), 4, 570,
         "12 fields; fields 5 and 6 take no part; 2630 is 02:30 of the next day"},
        {"'FE',????,0000,1200", Minutes({0, 720}), 2, 720, "4 fields: one section, still secNum 2"},
        {"'FE',????,0000,1200,0000,0000,1300", Minutes({0, 720}), 2, 720, "7 fields"},
        {"'FE',????,0930,1130,0000,0000,1300,1500,2100", Minutes({570, 690, 780, 900}), 2, 240,
         "9 fields keep four entries"},
        {"'FE',????,0930,1130,0000,0000,1300,1500,2100,2200,2300", Minutes({570, 690, 780, 900}), 2, 240, "11 fields"},
        {"'FE',????,0930,1130,0,0,1300,1500,1,2,3,4,5", Minutes({570, 690, 780, 900}), 2, 240, "13 fields"},
        {"'FE',????,ab,1130", Minutes({0, 690}), 2, 690, "a non-numeric time counts as 0"},
        {"  'SH',??????,0930,1130,0000,0000,1300,1500\t\r", Minutes({570, 690, 780, 900, 900, 900, 900, 900}), 2, 240,
         "blanks and a carriage return around the line"},
    };
    for (const RowCase& row : cases) {
        SCOPED_TRACE(row.note);
        // A new home for each case, so the file holds just the one line under test.
        kivtest::TempHome home;
        const std::vector<Timecfgmx> rows = Load(home, std::string(row.line) + "\r\n");
        // An assertion, because the checks below index the first row.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].timeArray, row.timeArray);
        EXPECT_EQ(rows[0].secNum, row.secNum);
        EXPECT_EQ(rows[0].allMinNum, row.allMinNum);
        EXPECT_EQ(rows[0].theSetcode, 0) << "the loader leaves the market number";
    }
}

TEST(TimeCfgInfo, SkipsBlankShortAndUndecodableLines) {
    kivtest::TempHome home;
    // The file is read as GB18030, of which GBK is a subset, so the market name must come out as
    // proper Unicode. The five question marks after it are the row's pattern.
    const std::string gbk = "'\xB8\xDB\xB9\xC9',?????,0930,1200,0000,0000,1300,1600";  // '港股' in GBK
    // Seven lines, of which the first, sixth and seventh count. In the fifth, 0x81 opens a
    // character of several bytes but a blank can't continue it, so the line does not decode. The
    // XX line has three fields, one too few for even a single section.
    const std::vector<Timecfgmx> rows = Load(home,
                                             "'SH',??????,0930,1130,0000,0000,1300,1500\r\n"
                                             "\r\n"
                                             "   \t \r\n"
                                             "'XX',????,0930\r\n"
                                             "'\x81\x20',????,0930,1130\r\n" +
                                                 gbk +
                                                 "\r\n"
                                                 "'SZ',??????,0930,1130,0000,0000,1300,1500");
    ASSERT_EQ(rows.size(), 3u) << "blank lines, fewer than four fields and a non-GB18030 line are skipped";
    EXPECT_EQ(rows[0].strjc, "'SH'");
    EXPECT_EQ(rows[0].pzdm, "??????");
    EXPECT_EQ(rows[1].strjc, QString::fromUtf8("'港股'"));
    // 09:30 to 12:00 and 13:00 to 16:00 give 150 + 180.
    EXPECT_EQ(rows[1].allMinNum, 330);
    EXPECT_EQ(rows[2].strjc, "'SZ'") << "a last line without a line end";
    EXPECT_EQ(rows[2].timeArray.last(), "900");
}

TEST(TimeCfgInfo, ReadsLongLinesInPieces) {
    kivtest::TempHome home;
    // The first piece is 254 bytes: a row and blanks; the rest of the line
    // is a row of its own.
    std::string line = "'AA',????,0930,1130";
    // The first row has 19 bytes, so 235 blanks fill it up to exactly 254 and the second row
    // starts with the second piece. With fewer blanks the cut would fall inside the second row and
    // neither piece would be as expected. The blanks at the end of the first piece are trimmed
    // like those around a whole line.
    line += std::string(254 - line.size(), ' ');
    line += "'BB',????,1300,1500\n";
    const std::vector<Timecfgmx> rows = Load(home, line);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].strjc, "'AA'");
    EXPECT_EQ(rows[1].strjc, "'BB'");
    EXPECT_EQ(rows[1].timeArray, Minutes({780, 900}));
}

TEST(TimeCfgInfo, MissingFilesGiveNoRowsOrNoShift) {
    kivtest::TempHome home;
    Today today(QDate(2026, 1, 10));
    timecfgInfo info;
    // A row is put in beforehand, so that the empty result proves the load cleared the list rather
    // than never having filled it.
    info.setTimecfgs({Timecfgmx()});
    info.loadTimeCfgFromFile();
    EXPECT_TRUE(info.timecfgs().empty()) << "no trading-time file: no rows, the old ones gone";

    // This day is in winter under kOneSwitch, where the row would start at 1350 and last 90
    // minutes. No switch file is written to this home, so the row stays at 1290 to 1440, which is
    // 150.
    const std::vector<Timecfgmx> rows = Load(home, "'US',????,2130,2400\n", QDate(2026, 1, 10), nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].allMinNum, 150) << "no switch file: neither mode";
}

// start is the first entry of the time array in minutes, allMinNum the length after the shift.
// Together they show whether the beginning or the end has moved.
struct ShiftCase {
    const char* line;
    QDate day;
    int start;
    int allMinNum;
    const char* note;
};

TEST(TimeCfgInfo, DaylightSavingShiftsTheMarketsThatFollowIt) {
    // Placed around the dates of kOneSwitch: before both, between them, and after both.
    const QDate neither(2025, 6, 1), winter(2025, 12, 1), summer(2026, 4, 1);
    // These rows are written wide enough for both seasons, and the shift cuts an hour off one
    // side. 2130 to 2900 is 1290 to 1740, or 450 minutes. In winter the start moves to 1350,
    // leaving 390; in summer the start stays and the length falls by 60, again to 390. Before
    // either date the full 450 would stand. A switch date counts from its own day on. Markets
    // other than US follow only with certain patterns, and the name must match exactly: 'US ' with
    // a blank inside the quotes is left alone.
    const ShiftCase cases[] = {
        {"'US',????,2130,2400", neither, 1290, 150, "US, neither date passed"},
        {"'US',????,2130,2400", winter, 1350, 90, "US in winter: starts an hour later"},
        {"'US',????,2130,2400", summer, 1290, 90, "US in summer: an hour shorter"},
        {"'US',????,2130,2400", QDate(2025, 11, 2), 1350, 90, "the winter date itself"},
        {"'US',????,2130,2400", QDate(2026, 3, 8), 1290, 90, "the summer date itself"},
        {"'UZ',US??,2130,2900", winter, 1350, 390, "UZ with US?? follows"},
        {"'UZ',US??,2130,2900", summer, 1290, 390, "UZ with US?? in summer"},
        {"'UZ',UK??,2130,2900", winter, 1290, 450, "UZ with another pattern does not"},
        {"'WI',A11?,2130,2900", winter, 1350, 390, "WI A11?"},
        {"'WI',A12?,2130,2900", summer, 1290, 390, "WI A12?"},
        {"'WI',A13?,2130,2900", winter, 1350, 390, "WI A13?"},
        {"'WI',A14?,2130,2900", winter, 1290, 450, "WI A14? does not"},
        {"'WI',A14?,2130,2900", summer, 1290, 450, "WI A14? in summer"},
        {"'SH',??????,0930,1130,0000,0000,1300,1500", winter, 570, 240, "other markets never"},
        {"'US ',????,2130,2400", winter, 1290, 150, "names compare exactly"},
    };
    for (const ShiftCase& row : cases) {
        SCOPED_TRACE(row.note);
        kivtest::TempHome home;
        const std::vector<Timecfgmx> rows = Load(home, std::string(row.line) + "\n", row.day);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].timeArray.first().toInt(), row.start);
        EXPECT_EQ(rows[0].allMinNum, row.allMinNum);
    }
}

// The world index rows the file holds at winter hours: in summer the US
// indexes move an hour earlier on the US dates, the European ones on the
// European dates (London and Frankfurt switch two to three weeks apart
// from New York).
TEST(TimeCfgInfo, WinterHoursIndexRowsMoveInSummer) {
    // The European summer starts three weeks after the American one here, so a day such as 9 March
    // 2026 tells whether a row follows the right list.
    const char* const kSwitches = R"(<date><a winter="20251102" summer="20260308"/>
<eu winter="20251026" summer="20260329"/></date>)";
    // Unlike the US share rows, both ends move, so the length stays the same. DJI goes from 1350
    // to 1740 in winter to 1290 to 1680 in summer, 390 minutes each time. FTSE goes from 960 to
    // 1470 to 900 to 1410, 510 each time. That is why the whole array is compared and not just the
    // start.
    struct Case {
        const char* line;
        QDate day;
        QStringList timeArray;
        int allMinNum;
        const char* note;
    } cases[] = {
        {"'WI',DJI,2230,2900", QDate(2026, 1, 10), Minutes({1350, 1740}), 390, "Dow Jones in winter: as written"},
        {"'WI',DJI,2230,2900", QDate(2026, 3, 9), Minutes({1290, 1680}), 390, "Dow Jones after the US switch"},
        {"'WI',SPX,2230,2900", QDate(2026, 7, 1), Minutes({1290, 1680}), 390, "S&P 500 in summer"},
        {"'WI',IXIC,2230,2900", QDate(2026, 7, 1), Minutes({1290, 1680}), 390, "Nasdaq in summer"},
        {"'WI',FTSE,1600,2430", QDate(2026, 3, 9), Minutes({960, 1470}), 510,
         "FTSE between the US and the European switch: still winter"},
        {"'WI',FTSE,1600,2430", QDate(2026, 3, 29), Minutes({900, 1410}), 510, "FTSE from the European switch"},
        {"'WI',GDAXI,1600,2430", QDate(2026, 10, 1), Minutes({900, 1410}), 510, "DAX in summer"},
        {"'WI',N225,0800,1030,0000,0000,1130,1400", QDate(2026, 7, 1),
         Minutes({480, 630, 690, 840, 840, 840, 840, 840}), 300, "Tokyo has no daylight saving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        kivtest::TempHome home;
        const std::vector<Timecfgmx> rows = Load(home, std::string(c.line) + "\n", c.day, kSwitches);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].timeArray, c.timeArray);
        EXPECT_EQ(rows[0].allMinNum, c.allMinNum);
    }
}

// Times outside 00:00 to 48:00, or a section ending before it begins, are
// a damaged line: the row is skipped with a logged line and the rows
// around it stay. Huge numbers never overflow on the way.
TEST(TimeCfgInfo, RefusesTimesOutsideADay) {
    // The values probe the limits from several sides: the largest and smallest 32-bit numbers,
    // numbers that do not fit 32 bits, 48:01 as the first minute past the range, and a section
    // that ends before it begins. They sit in different fields and in rows of 4, 8, 10 and 12
    // fields, so each form of row has to check its times.
    const char* const lines[] = {
        "'US',????,2147483647,2900",
        "'US',????,2130,99999999999",
        "'SH',??????,0930,1130,0000,0000,1300,-2147483648",
        "'QS',????,0900,1130,0,0,1330,1500,2100,4801",
        "'QS',AU??,0900,1130,0,0,1330,1500,2100,2400,2400,99999999999",
        "'FE',????,1200,0900",
        "99999999999,99999999999,99999999999,99999999999",
    };
    int warnings = 0;
    // The message handler is a plain function pointer, so the lambda can't capture a local. It
    // reaches the count through this static pointer instead.
    static int* counter = nullptr;
    // Assigned apart from the declaration, because a static is initialised only once and would
    // keep the address of an earlier run's variable when the test is repeated in one process.
    counter = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Type and file name are both checked, so warnings about other things do not disturb
            // the count.
            if (type == QtWarningMsg && text.contains("timecfg.ini")) ++*counter;
        });
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        kivtest::TempHome home;
        // Reset after the home is made, so just the messages of the following load are counted.
        warnings = 0;
        // The good rows before and after the damaged one show that reading goes on past it. The
        // day is in winter, so the US lines also take the path on which the shift would be added
        // to the huge times.
        const std::vector<Timecfgmx> rows = Load(home,
                                                 "'SH',??????,0930,1130,0000,0000,1300,1500\n" + std::string(line) +
                                                     "\n'SZ',??????,0930,1130,0000,0000,1300,1500\n",
                                                 QDate(2025, 12, 1));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].strjc, "'SH'");
        EXPECT_EQ(rows[1].strjc, "'SZ'");
        EXPECT_EQ(warnings, 1);
    }
    // The handler writes through a pointer to a local of this test, so the former one is put back
    // as soon as the loop is over.
    qInstallMessageHandler(previous);
    kivtest::TempHome home;
    const std::vector<Timecfgmx> rows = Load(home, "'QS',AU??,0000,4800\n");
    ASSERT_EQ(rows.size(), 1u) << "the edges of the range are hours";
    // 48:00 is minute 48 * 60 = 2880 and still allowed. The QS market takes no shift, so the row
    // keeps its full length.
    EXPECT_EQ(rows[0].allMinNum, 2880);
}

// today is a date as a number with the year first, the same form as the switch dates.
struct ModeCase {
    int today;
    DaylightSavingMode mode;
    const char* note;
};

TEST(TimeCfgMgRule, TheSwitchInForce) {
    // Each pair holds the winter date and then the summer date that ends it. The last date reached
    // decides: on 20261031 that is 20260308, so summer, and on 20261217 it is 20261101, so winter.
    // Both outer cases lie beyond the ends of the list.
    const std::vector<kiv::quote::MgRuleDates> years = {{20251102, 20260308}, {20261101, 20270314}};
    const ModeCase cases[] = {
        {20250601, DaylightSavingMode::Neither, "before every date"},
        {20251102, DaylightSavingMode::Winter, "first winter"},
        {20260308, DaylightSavingMode::Summer, "first summer"},
        {20261031, DaylightSavingMode::Summer, "still summer"},
        {20261217, DaylightSavingMode::Winter, "the next year's winter"},
        {20270401, DaylightSavingMode::Summer, "the next year's summer"},
    };
    for (const ModeCase& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(kiv::quote::DaylightSavingModeOn(years, row.today), row.mode);
    }
    // The same December day is winter with the two pairs above. With the first pair alone nothing
    // ends its summer, so a list that is not continued stays in summer.
    EXPECT_EQ(kiv::quote::DaylightSavingModeOn({{20251102, 20260308}}, 20261217), DaylightSavingMode::Summer)
        << "one pair: summer wins once both dates have passed";
    // A date of 0 is what a missing or unreadable attribute gives. Here the summer date alone
    // decides.
    EXPECT_EQ(kiv::quote::DaylightSavingModeOn({{0, 20260308}}, 20261217), DaylightSavingMode::Summer);
    // The zero summer must not be taken for a date that has passed, or it would override the
    // winter date of its own pair.
    EXPECT_EQ(kiv::quote::DaylightSavingModeOn({{20251102, 0}}, 20261217), DaylightSavingMode::Winter);
    EXPECT_EQ(kiv::quote::DaylightSavingModeOn({}, 20261217), DaylightSavingMode::Neither);
}

TEST(TimeCfgMgRule, ReadsTheFile) {
    kivtest::TempHome home;
    // Each element lacks a usable date, yet both give a rule, in which the other date can still be
    // used.
    home.write("config/mgrule.xml", "<date><a winter=\"20251102\"/><a summer=\"x\"/></date>");
    // Called without a zone, the loader reads the a elements, which are the US switches.
    const auto rules = kiv::quote::LoadMgRule(QString::fromStdString(home.home() + "config/mgrule.xml"));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].winter, 20251102);
    EXPECT_EQ(rules[0].summer, 0) << "a missing attribute is 0";
    EXPECT_EQ(rules[1].summer, 0) << "a non-numeric one too";
    // The same path gets new content within one test, so each call has to read the file again; a
    // result remembered by path would fail here.
    home.write("config/mgrule.xml",
               "<date><a winter=\"20251102\"/><eu winter=\"20251026\" summer=\"20260329\"/></date>");
    const auto europe = kiv::quote::LoadMgRule(QString::fromStdString(home.home() + "config/mgrule.xml"),
                                               kiv::quote::MgRuleZone::Europe);
    ASSERT_EQ(europe.size(), 1u) << "the European switches are their own list";
    EXPECT_EQ(europe[0].summer, 20260329);
    EXPECT_EQ(kiv::quote::LoadMgRule(QString::fromStdString(home.home() + "config/mgrule.xml")).size(), 1u);
    home.write("config/mgrule.xml", "<date><a winter=");
    // A file that breaks off gives an empty list, the same as one without rules.
    EXPECT_TRUE(kiv::quote::LoadMgRule(QString::fromStdString(home.home() + "config/mgrule.xml")).empty());
}

// The trading-time load reads both zones' switches from one reading of the
// file: each zone keeps its own elements in document order.
TEST(TimeCfgMgRule, ReadsBothZonesAtOnce) {
    // One date per zone is enough to identify the elements, so the US side lists winters and the
    // European side summers.
    struct Case {
        const char* note;
        const char* text;  // null: no file
        std::vector<std::int32_t> usWinters;
        std::vector<std::int32_t> europeSummers;
    };
    // In the malformed case a complete a element stands before the break. A reader that goes front
    // to back has already seen it when the error comes, and must give it up again: both lists are
    // expected empty. The nested and other-root cases check that an element counts only directly
    // below a root named date.
    const Case cases[] = {
        {"interleaved",
         "<date><a winter=\"1\"/><eu summer=\"10\"/><a winter=\"2\"/><eu summer=\"20\"/><x/></date>",
         {1, 2},
         {10, 20}},
        {"US only", "<date><a winter=\"3\"/></date>", {3}, {}},
        {"Europe only", "<date><eu summer=\"30\"/></date>", {}, {30}},
        {"nested deeper", "<date><g><a winter=\"4\"/></g></date>", {}, {}},
        {"other root", "<dates><a winter=\"5\"/></dates>", {}, {}},
        {"malformed", "<date><a winter=\"6\"/><eu", {}, {}},
        {"missing", nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        kivtest::TempHome home;
        // For the case with a null text no file is written, and the loader gets the path of a file
        // that does not exist.
        if (c.text) home.write("config/mgrule.xml", c.text);
        const QString path = QString::fromStdString(home.home() + "config/mgrule.xml");
        const kiv::quote::MgRules rules = kiv::quote::LoadMgRules(path);
        std::vector<std::int32_t> usWinters, europeSummers;
        for (const auto& rule : rules.us) usWinters.push_back(rule.winter);
        for (const auto& rule : rules.europe) europeSummers.push_back(rule.summer);
        EXPECT_EQ(usWinters, c.usWinters);
        EXPECT_EQ(europeSummers, c.europeSummers);
        // The joint loader and the two single-zone calls must agree on the number of rules, also
        // for the broken and the missing file.
        EXPECT_EQ(rules.us.size(), kiv::quote::LoadMgRule(path).size());
        EXPECT_EQ(rules.europe.size(), kiv::quote::LoadMgRule(path, kiv::quote::MgRuleZone::Europe).size());
    }
}

// expected is the weight of the match: the number of literal characters that agree before the
// first question mark, or -1 for no match.
struct MatchCase {
    const char* pattern;
    const char* code;
    int expected;
};

TEST(TimeCfgRow, GetSameIndex) {
    const MatchCase cases[] = {
        {"60????", "600000", 2}, {"60????", "000001", -1}, {"????", "600000", 0}, {"????", "", 0},
        {"600000", "600000", 6}, {"600000", "60", -1},     {"(null)", "1", 0},    {"T???", "T2406", 1},
        {"T???", "TF2406", 1},   {"TF??", "T2406", -1},    {"", "600000", 0},     {"6", "", -1},
    };
    for (const MatchCase& row : cases) {
        SCOPED_TRACE(std::string(row.pattern) + " / " + row.code);
        Timecfgmx mx;
        mx.setPzdms(QString::fromLatin1(row.pattern));
        EXPECT_EQ(mx.GetSameIndex(QString::fromLatin1(row.code)), row.expected);
    }
}

TEST(TimeCfgRow, NewRowsAndCopies) {
    Timecfgmx mx;
    EXPECT_EQ(mx.pzdm, "????");
    EXPECT_TRUE(mx.strjc.isNull());
    EXPECT_EQ(mx.GetSameIndex("000001"), 0) << "a new row matches every code with weight 0";
    mx.strjc = "'SH'";
    mx.timeArray = Minutes({570, 690});
    Timecfgmx copy = mx.deepcopy();
    // Changing the copy and then looking at the original would show a list shared between the two.
    copy.timeArray.append("780");
    EXPECT_EQ(mx.timeArray.size(), 2) << "the copy's time list is its own";
    EXPECT_EQ(copy.strjc, "'SH'");
}

TEST(TimeCfgInfo, FindRowTakesTheBestMatchOfTheMarket) {
    kivtest::TempHome home;
    // The order of the rows rules out a choice by position: TF2406 matches all three with weights
    // 1, 0 and 2 and has to get the last, while T2406 gets 1, 0 and -1 and has to get the first.
    // IF2406 matches only the middle row, whose weight of 0 must still count as found.
    home.write("syscfg/timecfg.ini",
               "'CZ',T???,0930,1130,0000,0000,1300,1515\n"
               "'CZ',????,0930,1130,0000,0000,1300,1500\n"
               "'CZ',TF??,0930,1130,0000,0000,1300,1515\n");
    timecfgInfo info;
    info.loadTimeCfgFromFile();
    ASSERT_NE(info.FindRow("'CZ'", "IF2406"), nullptr);
    EXPECT_EQ(info.FindRow("'CZ'", "IF2406")->allMinNum, 240);
    // Addresses are compared, as FindRow answers with a pointer into the table's own list. Such a
    // pointer holds only until the list is replaced, for example by the next load.
    EXPECT_EQ(info.FindRow("'CZ'", "TF2406"), &info.timecfgs()[2]) << "the longest prefix";
    EXPECT_EQ(info.FindRow("'CZ'", "T2406"), &info.timecfgs()[0]);
    EXPECT_EQ(info.FindRow("'SH'", "600000"), nullptr) << "no row of the market";
}

struct HHMMCase {
    int hhmm;
    int minutes;
};

TEST(TimeCfgInfo, TransferFromNum) {
    // Hours are not wrapped at 24: 2430 becomes 24 * 60 + 30 = 1470 and 2900 becomes 1740. A
    // section that runs past midnight thus keeps an end greater than its start, and the lengths
    // come out by plain subtraction. A number below 100 has no hours, so 59 stays 59.
    const HHMMCase cases[] = {{930, 570},   {1130, 690},  {0, 0},       {1500, 900}, {2359, 1439},
                              {2400, 1440}, {2430, 1470}, {2900, 1740}, {59, 59}};
    for (const HHMMCase& row : cases) {
        SCOPED_TRACE(row.hhmm);
        EXPECT_EQ(timecfgInfo::transferFromNum(row.hhmm), row.minutes);
        // The text form must give the same minutes, since this is how the time arrays hold them.
        EXPECT_EQ(timecfgInfo::stringTransferFromNum(row.hhmm), QString::number(row.minutes));
    }
}

TEST(TimeCfgInfo, ArchiveRoundTrip) {
    kivtest::TempHome home;
    home.write("syscfg/timecfg.ini",
               "'SH',??????,0930,1130,0000,0000,1300,1500\n'QS',AU??,0900,1130,1015,1030,1330,1500,2100,2630\n");
    timecfgInfo info;
    info.loadTimeCfgFromFile();
    auto bytes = kiv::platform::KeyedArchiver::archivedData(info);
    // Both steps answer with a value or an error text. The text goes into the failure message, and
    // the assertion stops the test before a missing value is used.
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    auto back = kiv::platform::KeyedUnarchiver::unarchive<timecfgInfo>(bytes.value());
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(back.value().timecfgs(), info.timecfgs());
    ASSERT_EQ(back.value().timecfgs().size(), 2u);
    // The second row has 10 fields, which makes three sections. The count is checked on its own,
    // so the comparison above can't pass with two equally wrong rows.
    EXPECT_EQ(back.value().timecfgs()[1].secNum, 3);

    // A separate copy: writing to it detaches it from the good bytes.
    QByteArray damaged = bytes.value();
    // Exclusive or with a value other than 0 changes the byte whatever it was, so the archive is
    // certain to differ while its length stays the same.
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x5A);
    EXPECT_FALSE(kiv::platform::KeyedUnarchiver::unarchive<timecfgInfo>(damaged)) << "a damaged archive is refused";
}

}  // namespace
