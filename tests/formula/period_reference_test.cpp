// Period conversion (#WEEK and friends), references to other formulas in
// other periods, security references, and lazy IFC.
#include "runtime_test_support.h"

namespace formulatest {
namespace {

using PeriodReferenceTest = RuntimeTest;

// The fixture's weeks: bars 0-4, 5-9, 10-14, 15-19, 20-24, 25-29.
std::vector<double> PerWeek(const double (&values)[6]) {
    // Repeats each weekly value over its five bars, giving the 30 values that ExpectSeries
    // compares with the daily line.
    std::vector<double> out;
    for (double v : values) out.insert(out.end(), 5, v);
    return out;
}

// Close, high, low and open of a week stand on all of its bars, so Monday already shows Friday's
// close. Volume is the exception: it accumulates from bar to bar and starts again with each week.
TEST_F(PeriodReferenceTest, WeeklyValuesFromDailyBars) {
    const std::vector<CallerBar> bars = ThirtyBars();
    // Friday closes.
    ExpectSeries(Line("X:CLOSE#WEEK;", bars), PerWeek({11.2, 11.6, 13.0, 13.5, 13.4, 15.0}), 1e-5, "CLOSE#WEEK");
    ExpectSeries(Line("X:HIGH#WEEK;", bars), PerWeek({11.3, 12.2, 13.1, 13.6, 14.2, 15.1}), 1e-5, "HIGH#WEEK");
    ExpectSeries(Line("X:LOW#WEEK;", bars), PerWeek({9.8, 11.0, 11.5, 12.2, 13.0, 13.3}), 1e-5, "LOW#WEEK");
    // In this fixture each later week opens at the close of the week before, so these values are
    // the weekly closes moved on by one week, with 10.0 in front.
    ExpectSeries(Line("X:OPEN#WEEK;", bars), PerWeek({10.0, 11.2, 11.6, 13.0, 13.5, 13.4}), 1e-5, "OPEN#WEEK");
    // Running sum within each week, in lots (volume / 100).
    const std::vector<double> vol = {10, 22, 37, 46, 57, 13, 21, 37, 54, 68, 10, 28, 40, 55, 75,
                                     13, 24, 38, 54, 73, 12, 27, 48, 58, 67, 13, 30, 41, 59, 81};
    ExpectSeries(Line("X:VOL#WEEK;", bars), vol, 1e-4, "VOL#WEEK");
    // Month: March ends at bar 19.
    std::vector<double> month(30, 13.5);
    // Bars 20 to 29 belong to the next month and take the close of the last bar there is, 15.0,
    // although no later month follows to end it.
    for (int i = 20; i < 30; ++i) month[i] = 15.0;
    ExpectSeries(Line("X:CLOSE#MONTH;", bars), month, 1e-5, "CLOSE#MONTH");
}

// A daily bar cannot be split into five-minute ones, so each bar is left without value; the
// formula itself still runs.
TEST_F(PeriodReferenceTest, FinerPeriodThanTheBarsHasNoValue) {
    const std::vector<double> none(30, N);
    ExpectSeries(Line("X:CLOSE#MIN5;", ThirtyBars()), none, 0, "CLOSE#MIN5 on daily bars");
}

// The low of 3 is made on the fourth day but stands on all five, the day with the missing low
// included. For the volume, the bar with the gap repeats the sum reached so far, 2, and the next
// bar goes on from there to 3.
TEST_F(PeriodReferenceTest, MissingValuesDoNotEnterWeeklyExtremes) {
    std::vector<CallerBar> bars = BarsWithCloses({5, 4, 6, 3, 7});  // one week, Monday to Friday
    bars[1].low = kNoValue;
    bars[2].volume = kNoValue;
    ExpectSeries(Line("X:LOW#WEEK;", bars), {3, 3, 3, 3, 3}, 0, "LOW#WEEK skips the missing low");
    ExpectSeries(Line("X:VOL#WEEK;", bars), {1, 2, 2, 3, 4}, 1e-6, "VOL#WEEK skips the missing volume");
}

// Weekly bars of the fixture as the host would answer a weekly request.
std::vector<PackedBar> FixtureWeeks() {
    std::vector<PackedBar> weeks;
    for (int w = 0; w < 6; ++w) {
        const FixtureBar& friday = kThirtyBars[w * 5 + 4];
        // Dated by the last day of the week, with that day's close and the first day's open. The
        // remaining prices, amount and volume are zero, which is enough here because MA1 averages
        // closes.
        CallerBar bar = MakeBar(friday.date, 0, kThirtyBars[w * 5].open, 0, 0, friday.close, 0, 0);
        PackedBar packed;
        PackCallerBar(bar, &packed);
        weeks.push_back(packed);
    }
    return weeks;
}

TEST_F(PeriodReferenceTest, ReferenceToAnotherPeriodMergesOntoTheBars) {
    const std::vector<PackedBar> weeks = FixtureWeeks();
    // The handler holds weeks by reference, so the vector has to outlive every run in this test.
    // Its return value is the number of records written, and 0 means the host has nothing.
    host_.handler = [&weeks](const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count, uint64_t,
                             uint64_t, int64_t) -> int32_t {
        if (kind != kPeriodWeek || std::strcmp(code, "600000") != 0 || setcode != 1 || !buffer) return 0;
        const int k = std::min<int>(count, static_cast<int>(weeks.size()));
        // When fewer records are asked for than exist, the newest ones are handed out, still in
        // ascending date order.
        std::memcpy(buffer, weeks.data() + weeks.size() - k, sizeof(PackedBar) * k);
        return k;
    };
    // MA1 of the MA formula with its default 5 on the weekly closes 11.2,
    // 11.6, 13.0, 13.5, 13.4, 15.0: (11.2 + 11.6 + 13 + 13.5 + 13.4) / 5 =
    // 12.54 in the fifth week, 13.3 in the sixth.
    std::vector<double> expected(30, N);
    // Bars 0 to 19 stay without value because a five-week average needs five weekly closes, and
    // the fifth week starts at bar 20.
    for (int i = 20; i < 25; ++i) expected[i] = 12.54;
    for (int i = 25; i < 30; ++i) expected[i] = 13.3;
    ExpectSeries(Line("X:MA.MA1#WEEK;", ThirtyBars()), expected, 1e-5, "MA.MA1#WEEK");
    // One request serves the whole reference. Its count is the number of chart bars, 30, not the
    // six weeks they span.
    EXPECT_EQ(host_.requests[kPeriodWeek], 1);
    EXPECT_EQ(host_.log.back().count, 30);
    // Parameters pass through the call.
    for (int i = 25; i < 30; ++i) expected[i] = (13.4 + 15.0) / 2;
    for (int i = 20; i < 25; ++i) expected[i] = (13.5 + 13.4) / 2;
    for (int i = 0; i < 20; ++i) expected[i] = i < 5 ? N : 0;
    // With 2 in place of the default 5, week six averages (13.4 + 15.0) / 2 = 14.2 and week five
    // (13.5 + 13.4) / 2 = 13.45. Bar 2 lies in the first week, where two closes are not yet there.
    std::vector<float> got = Line("X:MA.MA1#WEEK(2);", ThirtyBars());
    ASSERT_EQ(got.size(), 30u);
    EXPECT_NEAR(got[29], 14.2, 1e-5);
    EXPECT_NEAR(got[22], 13.45, 1e-5);
    EXPECT_FALSE(IsValidValue(got[2]));
}

TEST_F(PeriodReferenceTest, MissingParameterOfAReferenceTakesTheDefault) {
    const int index = AddText("X:MA.MA1(P);", "P 3");
    // The pointer leads to the stored formula, so a write through it changes what the next Compute
    // uses.
    tag_INDEXINFO* record = calc_.GetFormula(0, index);
    // Settings are kept per period; the slot written must be that of the period the formula is
    // then computed in, here the daily one.
    record->aPara[0].afValue[kPeriodDay] = NAN;  // a setting without value
    CalcResult r = Compute(index, ThirtyBars(), kPeriodDay, "600000", 1, -1, true);
    ASSERT_EQ(r.status, 0);
    // MA1 runs with its default of 5, not with NaN.
    EXPECT_NEAR(r.At(0, 4), 10.74, 1e-5);
    // Once the setting holds a number it is passed on: a length of 3 gives the first average on
    // bar 2, where a length of 5 would still have none.
    record->aPara[0].afValue[kPeriodDay] = 3;
    CalcResult three = Compute(index, ThirtyBars(), kPeriodDay, "600000", 1, -1, true);
    EXPECT_NEAR(three.At(0, 2), (10.2 + 10.5 + 11.0) / 3, 1e-5);
}

// The request count is an int16_t, which ends at 32767. Passed on unclamped, 40000 bars would
// typically arrive as 40000 - 65536 = -25536.
TEST_F(PeriodReferenceTest, LongRequestsAskForAtMostWhatTheCountCanSay) {
    std::vector<CallerBar> bars;
    // All bars share one date, since this test looks only at the number of records requested.
    for (int i = 0; i < 40000; ++i) bars.push_back(MakeBar(20000101, 0, 1, 1, 1, 1, 1, 1));
    const int index = AddText("X:MA.MA1#WEEK;");
    host_.handler = [](const char*, int16_t, int16_t, void* buffer, int16_t count, uint64_t, uint64_t,
                       int64_t) -> int32_t {
        // A host that claims more than it was asked for is not believed.
        if (buffer) std::memset(buffer, 0, sizeof(PackedBar) * static_cast<size_t>(count));
        // Only count records were written above, so a caller that trusted this number would read
        // past the filled part of its buffer.
        return 50000;
    };
    Compute(index, bars);
    ASSERT_FALSE(host_.log.empty());
    EXPECT_EQ(host_.log[0].count, 32767);
}

TEST_F(PeriodReferenceTest, MinuteBucketsCountTradingMinutesOfTheSessions) {
    // 5-minute bars ending 09:35, 09:50, 10:05, 10:20, 10:35, 10:50.
    std::vector<CallerBar> bars;
    const int minutes[] = {575, 590, 605, 620, 635, 650};
    // Each bar's close is its index, so an expected value names the bar that supplied it: 5 means
    // the bucket was closed by bar 5.
    for (int i = 0; i < 6; ++i)
        bars.push_back(MakeBar(20240506, minutes[i] * 60, 1, 1, 1, static_cast<float>(i), 1, 1));
    const int index = AddText("X:CLOSE#MIN60;");
    // Without the host's sessions the day counts from midnight: clock hours.
    CalcResult clock = Compute(index, bars, kPeriodMin5);
    // By the clock, 09:35 and 09:50 (minutes 575 and 590) fall in hour 9 and show bar 1's close,
    // and the four bars from 10:05 on fall in hour 10 and show bar 5's. Only the first six entries
    // of the buffer belong to bars.
    ExpectSeries(std::vector<float>(clock.buffers[0].begin(), clock.buffers[0].begin() + 6), {1, 1, 5, 5, 5, 5}, 0,
                 "clock hours");
    host_.handler = [](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                       int64_t) -> int32_t {
        if (kind != kCalcDataSecurityInfo || count != 1 || !buffer) return 0;
        // Zeroing the whole record first leaves each field other than the sessions at zero.
        std::memset(buffer, 0, kSecurityInfoRecordSize);
        // Pairs of opening and closing minutes: 570 to 690 is 09:30 to 11:30 and 780 to 900 is
        // 13:00 to 15:00. The pairs 900 to 900 are empty sessions.
        const int16_t sessions[10] = {570, 690, 780, 900, 900, 900, 900, 900, 0, 0};
        std::memcpy(static_cast<uint8_t*>(buffer) + 15, sessions, sizeof sessions);
        return 1;
    };
    // With the sessions, hours of trading from the 09:30 open; the host is
    // asked once per run.
    host_.requests.clear();
    CalcResult sessions = Compute(index, bars, kPeriodMin5);
    // Counted from minute 570, the first hour reaches to 10:30, so the bars at 575, 590, 605 and
    // 620 share bar 3's close. The bars at 635 and 650 fall in the second hour and share bar 5's.
    ExpectSeries(std::vector<float>(sessions.buffers[0].begin(), sessions.buffers[0].begin() + 6), {3, 3, 3, 3, 5, 5},
                 0, "trading hours");
    EXPECT_EQ(host_.requests[kCalcDataSecurityInfo], 1);
}

// No handler is set, so the weekly request brings no bars. The failure is that of the whole run,
// although Y on its own needs nothing but the chart's bars, and the request is not repeated.
TEST_F(PeriodReferenceTest, ReferenceWhoseBarsTheHostDoesNotHaveFailsTheFormula) {
    CalcResult r = Run("X:MA.MA1#WEEK;\r\nY:C;", ThirtyBars());
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(host_.requests[kPeriodWeek], 1);
}

TEST_F(PeriodReferenceTest, ReferenceInTheSamePeriodRunsOnTheSameBars) {
    // The right-hand side spells out the formula with the lengths 12, 26 and 9, which the
    // reference must take as its defaults.
    ExpectSeries(Line("X:MACD.DEA;", ThirtyBars()), Doubles(Line("D:EMA(EMA(C,12)-EMA(C,26),9);", ThirtyBars())), 1e-6,
                 "MACD.DEA");
    // A reference in the chart's own period needs no request, as the bars are already at hand.
    EXPECT_TRUE(host_.log.empty());
}

// A host that knows one other security, 600001, on some of the fixture's
// dates (bar 25's date missing).
void OtherSecurity(FakeHost& host, std::vector<PackedBar>& bars) {
    // Bar i is priced 100 + i, far from the fixture's own prices, so a result shows both which
    // security and which bar it came from.
    for (int i = 20; i < 30; ++i) {
        if (i == 25) continue;
        const FixtureBar& b = kThirtyBars[i];
        PackedBar packed;
        PackCallerBar(MakeBar(b.date, 0, 100 + i, 100 + i, 100 + i, 100 + i, 1000, 500), &packed);
        bars.push_back(packed);
    }
    // The vector is held by reference and must live as long as the host may be asked; the tests
    // keep it as a local next to their runs.
    host.handler = [&bars](const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count, uint64_t,
                           uint64_t, int64_t) -> int32_t {
        // The code arrives without its SH prefix; the prefix shows up as market number 1 instead.
        if (std::strcmp(code, "600001") != 0 || setcode != 1 || !buffer) return 0;
        if (kind == kPeriodDay) {
            const int k = std::min<int>(count, static_cast<int>(bars.size()));
            std::memcpy(buffer, bars.data() + bars.size() - k, sizeof(PackedBar) * k);
            return k;
        }
        if (kind == kCalcDataQuote3 && count == 1) {
            uint8_t quote[kQuote3RecordSize] = {};
            const uint32_t outer = 4321;
            // Offset 38 of the quote record holds the outer volume, which BUYVOL reads.
            std::memcpy(quote + 38, &outer, 4);
            std::memcpy(buffer, quote, sizeof quote);
            return 1;
        }
        return 0;
    };
}

TEST_F(PeriodReferenceTest, SecurityReferenceReadsTheOtherSecurityAligned) {
    std::vector<PackedBar> other;
    OtherSecurity(host_, other);
    const std::vector<float> got = Line("X:\"SH600001$CLOSE\";", ThirtyBars());
    // Nine bars answered: the last nine bars are filled; the missing date
    // takes the bar before it.
    std::vector<double> expected(30, N);
    // Bar 20 stays without value although the host has its date: nine records fill nine bars, 21
    // to 29. Bar 25 has no record of its own and takes 100 + 24 = 124.
    for (int i = 21; i < 30; ++i) expected[i] = 100 + i;
    expected[25] = 124;
    ExpectSeries(got, expected, 0, "SH600001$CLOSE");
    ASSERT_FALSE(host_.log.empty());
    EXPECT_EQ(host_.log[0].kind, kPeriodDay);
    EXPECT_EQ(host_.log[0].count, 30);
}

TEST_F(PeriodReferenceTest, RecordRequestAfterASecurityReferenceAsksOneRecordOfThatSecurity) {
    std::vector<PackedBar> other;
    OtherSecurity(host_, other);
    const std::vector<float> got = Line("X:\"SH600001$BUYVOL\";", ThirtyBars());
    ASSERT_EQ(got.size(), 30u);
    EXPECT_EQ(got[29], 4321.0f);
    // A single entry in the log means that no bars of the other security were fetched for a word
    // that needs only its quote.
    ASSERT_EQ(host_.log.size(), 1u);
    EXPECT_EQ(host_.log[0].kind, kCalcDataQuote3);
    EXPECT_EQ(host_.log[0].count, 1);
    EXPECT_EQ(host_.log[0].code, "600001");
}

TEST_F(PeriodReferenceTest, SecurityReferenceEndsAtTheDollar) {
    std::vector<PackedBar> other;
    OtherSecurity(host_, other);
    // C after the reference must be the chart's own close again: 129 - 15 = 114 on the last bar.
    // Were the other security still in force, the difference would be 0.
    const std::vector<float> got = Line("A:=\"SH600001$CLOSE\";\r\nX:A-C;", ThirtyBars());
    ASSERT_EQ(got.size(), 30u);
    EXPECT_NEAR(got[29], 129 - 15.0, 1e-4);
}

// The counter of quote requests shows which branch ran, as BUYVOL is the only word here that needs
// a quote. It is not cleared between the formulas, so the expected counts 0, 1 and 2 add up.
TEST_F(PeriodReferenceTest, IfcEvaluatesOnlyTheTakenBranch) {
    host_.handler = [](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                       int64_t) -> int32_t {
        if (kind != kCalcDataQuote3 || count != 1 || !buffer) return 0;
        std::memset(buffer, 0, kQuote3RecordSize);
        const uint32_t outer = 777;
        std::memcpy(static_cast<uint8_t*>(buffer) + 38, &outer, 4);
        return 1;
    };
    ExpectSeries(Line("X:IFC(C>0,1,BUYVOL);", BarsWithCloses({1, 2, 3})), {1, 1, 1}, 0, "condition holds");
    EXPECT_EQ(host_.requests[kCalcDataQuote3], 0);
    ExpectSeries(Line("X:IFC(C<0,1,BUYVOL);", BarsWithCloses({1, 2, 3})), {777, 777, 777}, 0, "condition fails");
    EXPECT_EQ(host_.requests[kCalcDataQuote3], 1);
    // The taken branch is evaluated as a whole expression before the multiplication: (777 + 1) *
    // 10 = 7780.
    ExpectSeries(Line("X:IFC(C>0,BUYVOL+1,2)*10;", BarsWithCloses({1, 2, 3})), {7780, 7780, 7780}, 0, "nested use");
    EXPECT_EQ(host_.requests[kCalcDataQuote3], 2);
    // The condition is decided on the last bar only.
    ExpectSeries(Line("X:IFC(C>2,C,0-C);", BarsWithCloses({5, 1, 3})), {5, 1, 3}, 0, "last bar decides");
    // The inner IFC holds on the last bar and yields 0, which the outer one takes as false, hence
    // 8.
    ExpectSeries(Line("X:IFC(IFC(C>2,0,1),7,8);", BarsWithCloses({5, 1, 3})), {8, 8, 8}, 0, "nested IFC");
}

}  // namespace
}  // namespace formulatest
