// Price, volume and quote words, the security classification behind VOL,
// and the date and time functions.
#include "formula/vol_unit.h"
#include "runtime_test_support.h"

namespace formulatest {
namespace {

using PriceTimeTest = RuntimeTest;

// Each word reads one field of the bar, and the fields hold different values so that a mix-up
// between them shows.
TEST_F(PriceTimeTest, PriceWordsCopyTheBarFields) {
    std::vector<CallerBar> bars = {MakeBar(20240506, 0, 1, 4, 0.5f, 2, 1000, 300),
                                   MakeBar(20240507, 0, 2, 5, 1.5f, 3, 2000, 500)};
    bars[1].extra[0] = 12;  // advancing 12, declining 3
    bars[1].extra[2] = 3;
    EXPECT_EQ(Line("X:OPEN;", bars)[1], 2.0f);
    EXPECT_EQ(Line("X:H;", bars)[1], 5.0f);
    EXPECT_EQ(Line("X:LOW;", bars)[0], 0.5f);
    EXPECT_EQ(Line("X:C;", bars)[1], 3.0f);
    EXPECT_EQ(Line("X:AMO;", bars)[1], 2000.0f);
    EXPECT_EQ(Line("X:VOL;", bars)[1], 5.0f);  // 600000 trades in lots of 100
    EXPECT_EQ(Line("X:ADVANCE;", bars)[1], 12.0f);
    EXPECT_EQ(Line("X:DECLINE;", bars)[1], 3.0f);
    float settle = 9.5f;
    // The settlement price lies over the start of the same extra bytes as the advancing count, so
    // it is written only after ADVANCE and DECLINE have been checked.
    std::memcpy(bars[1].extra, &settle, 4);
    EXPECT_EQ(Line("X:QHJSJ;", bars)[1], 9.5f);
    EXPECT_EQ(Line("X:ZSTJJ;", bars)[1], 9.5f);
    // The market number is the one Line runs under by default, not something stored in the bar.
    EXPECT_EQ(Line("X:SETCODE;", bars)[0], 1.0f);
}

// Volume is divided by the unit of the security. For 300 that gives 300 / 1 for the index, 300 /
// 10 = 30 for 120001 and 300 / 0.0001 = 3000000 in market 12. The amount is multiplied by 1000000
// in market 12 and left as it is for 600000.
TEST_F(PriceTimeTest, VolumeAndAmountScaleByMarket) {
    const std::vector<CallerBar> bars = {MakeBar(20240506, 0, 1, 1, 1, 1, 0.5f, 300)};
    const int vol = AddText("X:VOL;");
    const int amount = AddText("X:AMOUNT;");
    EXPECT_EQ(Compute(vol, bars, kPeriodDay, "399001", 0).At(0, 0), 300.0f);  // an index
    EXPECT_EQ(Compute(vol, bars, kPeriodDay, "120001", 0).At(0, 0), 30.0f);
    EXPECT_NEAR(Compute(vol, bars, kPeriodDay, "IF2406", 12).At(0, 0), 3000000.0f, 1);
    EXPECT_NEAR(Compute(amount, bars, kPeriodDay, "IF2406", 12).At(0, 0), 500000.0f, 0.1f);
    EXPECT_EQ(Compute(amount, bars, kPeriodDay, "600000", 1).At(0, 0), 0.5f);
}

// The scaling must leave the marker alone, since a scaled marker would look like a real number.
// The following bar is scaled as usual: 400 / 100 = 4, and 20 * 1000000 in market 12.
TEST_F(PriceTimeTest, MissingVolumeOrAmountStaysMissing) {
    std::vector<CallerBar> bars = {MakeBar(20240506, 0, 1, 1, 1, 1, 10, 300),
                                   MakeBar(20240507, 0, 1, 1, 1, 1, 20, 400)};
    bars[0].volume = kNoValue;
    bars[0].amount = kNoValue;
    const int vol = AddText("X:VOL;");
    const int amount = AddText("X:AMOUNT;");
    CalcResult v = Compute(vol, bars);
    EXPECT_TRUE(v.Empty(0, 0));
    EXPECT_EQ(v.At(0, 1), 4.0f);
    CalcResult a = Compute(amount, bars, kPeriodDay, "IF2406", 12);
    EXPECT_TRUE(a.Empty(0, 0));
    EXPECT_NEAR(a.At(0, 1), 20000000.0f, 1);
}

// The unit depends on market and code together: 000001 has unit 1 in market 1 but 100 in market 0.
// Markets such as 12, 31 and 44 are tried with a code that carries no digits.
TEST(VolUnit, ByMarketAndCode) {
    struct Case {
        int16_t setcode;
        const char* code;
        float unit;
    } cases[] = {
        {1, "600000", 100}, {1, "580001", 1},   {0, "399001", 1}, {0, "120001", 10},  {0, "150001", 100},
        {1, "000001", 1},   {1, "880001", 1},   {1, "990001", 1}, {1, "010001", 10},  {1, "110001", 10},
        {0, "000001", 100}, {0, "002001", 100}, {0, "030001", 1}, {12, "X", 0.0001f}, {31, "X", 0.01f},
        {44, "X", 100},     {2, "X", 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GetVolUnit(c.setcode, c.code), c.unit) << c.setcode << " " << c.code;
    EXPECT_TRUE(IsIndexCode("000001", 1));
    EXPECT_TRUE(IsIndexCode("399001", 0));
    EXPECT_FALSE(IsIndexCode("600000", 1));
    // The same digits that mean an index in market 0 do not in market 2, and a null code is
    // answered with false.
    EXPECT_FALSE(IsIndexCode("399001", 2));
    EXPECT_FALSE(IsIndexCode(nullptr, 1));
}

TEST_F(PriceTimeTest, CalendarWords) {
    const std::vector<CallerBar> bars = {MakeBar(18991231, 0, 1, 1, 1, 1, 1, 1),
                                         MakeBar(20240506, 9 * 3600 + 31 * 60 + 7, 1, 1, 1, 1, 1, 1)};
    // DATE is (year - 1900) * 10000 + month * 100 + day, so 2024-05-06 gives 1240506. For 1899 the
    // year part is 0; the plain formula would give -10000 + 1231 = -8769.
    ExpectSeries(Line("X:DATE;", bars), {1231, 1240506}, 0, "DATE");
    // TIME drops the seconds of 09:31:07 and TIME2 keeps them; both are packed decimal digits, not
    // a count of seconds.
    ExpectSeries(Line("X:TIME;", bars), {0, 931}, 0, "TIME");
    ExpectSeries(Line("X:TIME2;", bars), {0, 93107}, 0, "TIME2");
    ExpectSeries(Line("X:YEAR;", bars), {1899, 2024}, 0, "YEAR");
    ExpectSeries(Line("X:MONTH*100+DAY;", bars), {1231, 506}, 0, "MONTH DAY");
    ExpectSeries(Line("X:HOUR*100+MINUTE;", bars), {0, 931}, 0, "HOUR MINUTE");
    // Words that depend on the machine's clock give no value on any bar, so a result never changes
    // with the day it is computed.
    for (const char* word : {"DAYSTOTODAY", "MACHINEDATE", "MACHINETIME", "MACHINEWEEK"}) {
        ExpectSeries(Line(std::string("X:") + word + ";", bars), {N, N}, 0, word);
    }
}

TEST_F(PriceTimeTest, WeekdayAndWeekOfYear) {
    const std::vector<CallerBar> bars = {
        MakeBar(19800101, 0, 1, 1, 1, 1, 1, 1), MakeBar(20220101, 0, 1, 1, 1, 1, 1, 1),
        MakeBar(20220103, 0, 1, 1, 1, 1, 1, 1), MakeBar(20230101, 0, 1, 1, 1, 1, 1, 1),
        MakeBar(20241231, 0, 1, 1, 1, 1, 1, 1),
    };
    // Sunday is 0 and Saturday 6. The dates cover both ends of that range.
    ExpectSeries(Line("X:WEEKDAY;", bars), {2, 6, 1, 0, 2}, 0, "WEEKDAY");
    // These are not ISO week numbers: ISO puts 2022-01-01 in week 52 and 1980-01-01 in week 1,
    // where the word gives -1 and 0.
    ExpectSeries(Line("X:WEEKOFYEAR;", bars), {0, -1, 0, 1, 52}, 0, "WEEKOFYEAR");
}

// The bars are the same daily ones each time, so the number can only come from the period passed
// to Compute.
TEST_F(PriceTimeTest, PeriodNumber) {
    const int index = AddText("X:PERIOD;");
    EXPECT_EQ(Compute(index, ThirtyBars(), kPeriodMin1).At(0, 0), 0.0f);
    EXPECT_EQ(Compute(index, ThirtyBars(), kPeriodDay).At(0, 0), 5.0f);
    EXPECT_EQ(Compute(index, ThirtyBars(), kPeriodMin5).At(0, 0), 1.0f);
    EXPECT_EQ(Compute(index, ThirtyBars(), kPeriodYear).At(0, 0), 11.0f);
}

// Days count from 1990-12-19 as 0, so 1991-01-01 is 12 + 1 = 13. The last date accepted is
// 2034-12-31, day 16083. Dates that do not exist, such as February 30 or month 13, give no value,
// nor does a minute of 60. SECTOTIME accepts -1 as 0 but not -2.
TEST_F(PriceTimeTest, DateAndTimeConversions) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"DATETODAY(901219)", 0},      {"DATETODAY(910101)", 13},
        {"DATETODAY(1350101)", N},     {"DATETODAY(1341231)", 16083},
        {"DATETODAY(1240230)", N},     {"DATETODAY(1241301)", N},
        {"DATETODAY(1240229)", 12125}, {"DAYTODATE(0)", 901219},
        {"DAYTODATE(13)", 910101},     {"DAYTODATE(12125)", 1240229},
        {"DAYTODATE(0-1)", N},         {"DAYTODATE(100001)", N},
        {"TIMETOSEC(93000)", 34200},   {"TIMETOSEC(236000)", N},
        {"TIMETOSEC(235959)", 86399},  {"SECTOTIME(86400)", N},
        {"SECTOTIME(34200)", 93000},   {"SECTOTIME(0-1)", 0},
        {"SECTOTIME(0-2)", N},         {"DATETODAY(DAYTODATE(4000))", 4000},
    };
    for (const Case& c : cases) {
        // Half a unit of tolerance still tells neighbouring whole numbers apart.
        ExpectSeries(Line(std::string("X:") + c.text + ";", BarsWithCloses({1, 2})), {c.expected, c.expected}, 0.5,
                     c.text);
    }
}

// Snapshot and security-information records as a chart answers them.
class RecordHost {
public:
    // The handler captures this object, so it must stay where it is and outlive the runs that use
    // the host. Records are read at the time of each request, so a change to them shows in the
    // next run.
    explicit RecordHost(FakeHost& host) {
        host.handler = [this](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                              int64_t) -> int32_t {
            if (count != 1 || !buffer) return 0;
            if (kind == kCalcDataQuote3 && quote) {
                std::memcpy(buffer, quote3, sizeof quote3);
                return 1;
            }
            if (kind == kCalcDataSecurityInfo && info) {
                std::memcpy(buffer, info105, sizeof info105);
                return 1;
            }
            if (kind == kCalcDataMarketStatus && status) {
                std::memcpy(buffer, status122, sizeof status122);
                return 1;
            }
            return 0;
        };
        const int16_t sessions[10] = {570, 690, 780, 900, 900, 900, 900, 900, 0, 0};
        std::memcpy(info105 + 15, sessions, sizeof sessions);
    }

    // The time is stored as an eight-byte integer of packed digits, for instance 103000 for
    // 10:30:00.
    void SetQuoteTime(int64_t hhmmss) { std::memcpy(status122 + 84, &hhmmss, 8); }

    // Clearing a flag makes the host answer 0 for that record alone, as if it did not have it.
    bool quote = true;
    bool info = true;
    bool status = true;
    // Records start zeroed, so a test fills in only the fields it depends on.
    uint8_t quote3[kQuote3RecordSize] = {};
    uint8_t info105[kSecurityInfoRecordSize] = {};
    uint8_t status122[kMarketStatusRecordSize] = {};
};

TEST_F(PriceTimeTest, QuoteSnapshotWords) {
    RecordHost records(host_);
    const uint32_t inner = 700, outer = 900;
    std::memcpy(records.quote3 + 34, &inner, 4);
    std::memcpy(records.quote3 + 38, &outer, 4);
    EXPECT_EQ(Line("X:BUYVOL;", BarsWithCloses({1, 2}))[1], 900.0f);
    EXPECT_EQ(Line("X:SELLVOL;", BarsWithCloses({1, 2}))[0], 700.0f);
    // A zero byte at offset 46 reads as 1 and a set one as 0, so the word reports the opposite of
    // the stored flag.
    EXPECT_EQ(Line("X:ISBUYORDER;", BarsWithCloses({1, 2}))[0], 1.0f);
    records.quote3[46] = 1;
    EXPECT_EQ(Line("X:ISBUYORDER;", BarsWithCloses({1, 2}))[0], 0.0f);
    // Without a snapshot the formula cannot go on.
    records.quote = false;
    EXPECT_EQ(Run("X:BUYVOL;", BarsWithCloses({1, 2})).status, -1);
}

TEST_F(PriceTimeTest, TradingMinutes) {
    RecordHost records(host_);
    // The sum of the session lengths: (690 - 570) + (900 - 780) = 240.
    EXPECT_EQ(Line("X:TOTALFZNUM;", BarsWithCloses({1}))[0], 240.0f);
    struct Case {
        int64_t time;
        float minutes;
    } cases[] = {{91500, 1},    {93000, 1},    {103000, 61},  {113000, 121}, {120000, 120},
                 {130000, 121}, {140000, 181}, {150000, 241}, {160000, 240}};
    for (const Case& c : cases) {
        records.SetQuoteTime(c.time);
        EXPECT_EQ(Line("X:FROMOPEN;", BarsWithCloses({1}))[0], c.minutes) << c.time;
    }
    records.status122[0] = 1;  // the quote is not of today: the whole day
    EXPECT_EQ(Line("X:FROMOPEN;", BarsWithCloses({1}))[0], 240.0f);
    // A host that does not answer leaves no value, rather than minute 0.
    records.status = false;
    EXPECT_FALSE(IsValidValue(Line("X:FROMOPEN;", BarsWithCloses({1}))[0]));
    records.info = false;
    EXPECT_FALSE(IsValidValue(Line("X:TOTALFZNUM;", BarsWithCloses({1}))[0]));
}

// Byte 48 of the security record decides whether the bar carries open interest, which then comes
// from the slot MakeBar fills with the amount. Without it the word gives 0, not a missing value.
TEST_F(PriceTimeTest, OpenInterestOnlyForContractsThatCarryIt) {
    RecordHost records(host_);
    const std::vector<CallerBar> bars = {MakeBar(20240506, 0, 1, 1, 1, 1, 5000, 10)};
    EXPECT_EQ(Line("X:VOLINSTK;", bars)[0], 0.0f);
    records.info105[48] = 1;
    EXPECT_EQ(Line("X:VOLINSTK;", bars)[0], 5000.0f);
}

}  // namespace
}  // namespace formulatest
