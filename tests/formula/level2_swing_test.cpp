// Level-2 statistics aligned to daily and weekly bars, and the swing-bar
// prices.
#include "bar_call_support.h"

namespace formulatest {
namespace {

constexpr int32_t kTradeNum = 1216, kTradeInNum = 1217, kL2VolNum = 1222, kL2Vol = 1223, kL2Amo = 1224,
                  kActInVol = 1227, kBidCancelVol = 1233, kAvgBidPx = 1235, kCurBuyOrder = 1225;
constexpr int32_t kDHigh = 1040, kDOpen = 1041, kDLow = 1042, kDClose = 1043, kDVol = 1044;

// A level-2 record: a date and fields by number.
RecordBytes Level2(int32_t date, std::initializer_list<std::pair<int, float>> fields) {
    // Builds a record from a date in bytes 0 to 3 and floats numbered in steps of four bytes, so
    // {34, 3} puts 3.0 at byte 136. Field 0 is the date itself and must not appear in the list.
    RecordBytes r(kLevel2RecordSize);
    r.Put<int32_t>(0, date);
    for (const auto& f : fields) r.Put<float>(static_cast<size_t>(f.first) * 4, f.second);
    return r;
}

class Level2Test : public HostedTest {
protected:
    // Makes the fake host serve these records. They are captured by value because the handler runs
    // long after this call has returned.
    void Answer(std::vector<RecordBytes> records) {
        host_.handler = [records](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                                  int64_t) -> int32_t {
            if (kind != kCalcDataLevel2) return 0;
            // A call without a buffer asks how many records there are; a later call with a buffer
            // fetches them.
            if (!buffer) return static_cast<int32_t>(records.size());
            int k = 0;
            // Stops at the smaller of the room offered and the records at hand, and the answer is
            // the number really copied.
            for (; k < count && k < static_cast<int>(records.size()); ++k) {
                std::memcpy(static_cast<uint8_t*>(buffer) + k * kLevel2RecordSize, records[k].Bytes().data(),
                            kLevel2RecordSize);
            }
            return k;
        };
    }
};

TEST_F(Level2Test, DailyBarsTakeTheirDaysRecord) {
    // Records of 01-01 (before the first bar), 01-02 and 01-04; bars
    // 01-02 to 01-05.
    Answer({Level2(20240101, {{1, 50}}), Level2(20240102, {{1, 100}, {34, 3}, {36, 4}, {42, 0}}),
            Level2(20240104, {{1, 300}, {34, 5}, {36, 6}, {42, 9.5f}})});
    // DailyBars start on 01-01; the first row is dropped.
    std::vector<CallerBar> bars = DailyBars(
        {{0, 0, 0, 0, 0}, {10, 11, 9.25f, 10, 1}, {10, 11, 9, 10, 1}, {10, 11, 9, 10, 1}, {10, 11, 9, 10, 1}});
    bars.erase(bars.begin());
    BarCall days(bars);
    // 01-03 lies between two records and stays without value, while 01-05, after the last record,
    // takes over that of 01-04. The 50 of 01-01 reaches no bar.
    ExpectSeries(days(kTradeNum, {}), {100, N, 300, 300}, 0, "TRADENUM");
    // Sum of fields 34 and 36: 3 + 4 = 7 on the first day, 5 + 6 = 11 from 01-04 on.
    ExpectSeries(days(kTradeInNum, {}), {7, N, 11, 11}, 0, "TRADEINNUM");
    // An average bid price of 0 shows the day's low.
    ExpectSeries(days(kAvgBidPx, {}), {9.25, N, 9.5, 9.5}, 0, "AVGBIDPX");
    EXPECT_EQ(host_.requests[kCalcDataLevel2], 2) << "fetched once for every function of the run";
}

TEST_F(Level2Test, NothingOutsideDayAndLongerPeriods) {
    Answer({Level2(20240101, {{1, 50}})});
    BarCall call(DailyBars({{10, 11, 9, 10, 1}}), "600000", 1, kPeriodMin5);
    ExpectSeries(call(kTradeNum, {}), {N}, 0, "5-minute TRADENUM");
    // The record would fit the bar's date, so it is the period that rules it out, before the host
    // is asked at all.
    EXPECT_EQ(host_.requests[kCalcDataLevel2], 0);
}

TEST_F(Level2Test, AWeekCollectsItsDays) {
    // Week bars dated Friday 01-05 and Friday 01-12.
    Answer({Level2(20240102, {{1, 1}, {39, 10}, {44, 100}, {4, 1}, {8, 2}, {12, 3}, {16, 4}}),
            Level2(20240103, {{1, 2}, {39, 20}, {44, 50}}), Level2(20240105, {{1, 4}, {39, 5}, {44, 70}}),
            Level2(20240112, {{1, 8}, {39, 1}, {44, 30}})});
    std::vector<CallerBar> weeks = {DayBar(20240105, 10, 11, 9, 10, 1), DayBar(20240112, 10, 11, 9, 10, 1)};
    BarCall call(weeks, "600000", 1, kPeriodWeek);
    // Trade counts add up over the days of a week: 1 + 2 + 4 = 7, and the single record of the
    // second week gives 8.
    ExpectSeries(call(kTradeNum, {}), {7, 8}, 0, "TRADENUM");
    // The days' cancellations 10 + 20 + 5 plus the open bids left after
    // Tuesday (100) and Wednesday (50).
    ExpectSeries(call(kBidCancelVol, {}), {185, 1}, 0, "BIDCANCELVOL");
    // An open order is a state and no flow, so the week shows its last day's value; the 100 and 50
    // of earlier days are not added.
    ExpectSeries(call(kCurBuyOrder, {}), {70, 30}, 0, "CUR_BUYORDER");
    // The four fields 4, 8, 12 and 16 of the first record add up to 1 + 2 + 3 + 4 = 10; the other
    // records leave them 0.
    ExpectSeries(call(kActInVol, {}), {10, 0}, 0, "ACTINVOL");
}

TEST_F(Level2Test, ClassAndSideOutOfRangeWriteNothing) {
    // The sums spell out the field numbers the functions must arrive at: 37, 17 and 24. For the
    // last one the class counts in steps of four and the side is added, 18 + 4 * 1 + 2.
    Answer({Level2(20240101, {{34 + 2 + 1, 7}, {2 + 4 * 3 + 3, 8}, {18 + 4 * 1 + 2, 9}})});
    BarCall call(DailyBars({{10, 11, 9, 10, 1}}));
    ExpectSeries(call(kL2VolNum, {call.Const(1), call.Const(1)}), {7}, 0, "L2_VOLNUM(1,1)");
    ExpectSeries(call(kL2Vol, {call.Const(3), call.Const(3)}), {8}, 0, "L2_VOL(3,3)");
    ExpectSeries(call(kL2Amo, {call.Const(1), call.Const(2)}), {9}, 0, "L2_AMO(1,2)");
    // Without a range check side 4 of class 0 would land on field 2 + 4 = 6, which belongs to
    // class 1, and class -1 further down would land in front of the record.
    ExpectSeries(call(kL2Vol, {call.Const(0), call.Const(4)}), {N}, 0, "L2_VOL(0,4)");
    ExpectSeries(call(kL2VolNum, {call.Const(2), call.Const(0)}), {N}, 0, "L2_VOLNUM(2,0)");
    ExpectSeries(call(kL2Vol, {call.Const(-1), call.Const(0)}), {N}, 0, "L2_VOL(-1,0)");
}

// A swing bar goes on while the closes keep their direction, and an unchanged close (the second
// 10) stays in the running one. Its bars all show the finished swing: bar 0 already has the high
// 12.2 of bar 2.
TEST(SwingBars, ConsecutiveMovesMergeIntoOneBar) {
    // Closes 10, 11, 12, 11, 10, 10, 12: swing bars {0-2}, {3-5}, {6}.
    std::vector<Ohlcv> rows = {{9.5f, 10.5f, 9, 10, 1},      {10, 11.5f, 9.8f, 11, 2}, {11, 12.2f, 10.9f, 12, 3},
                               {11.5f, 11.6f, 10.8f, 11, 4}, {11, 11.1f, 9.9f, 10, 5}, {10, 10.4f, 9.7f, 10, 6},
                               {10.2f, 12.3f, 10.1f, 12, 7}};
    BarCall call(DailyBars(rows));
    ExpectSeries(call(kDHigh, {}), {12.2, 12.2, 12.2, 11.6, 11.6, 11.6, 12.3}, 1e-6, "DHIGH");
    // The open comes from the first bar of a swing and the close from its last, whereas high and
    // low are extremes over its bars and the volume is their sum, 4 + 5 + 6 = 15 for the second.
    ExpectSeries(call(kDOpen, {}), {9.5, 9.5, 9.5, 11.5, 11.5, 11.5, 10.2}, 1e-6, "DOPEN");
    ExpectSeries(call(kDLow, {}), {9, 9, 9, 9.7, 9.7, 9.7, 10.1}, 1e-6, "DLOW");
    ExpectSeries(call(kDClose, {}), {12, 12, 12, 10, 10, 10, 12}, 1e-6, "DCLOSE");
    ExpectSeries(call(kDVol, {}), {6, 6, 6, 15, 15, 15, 7}, 0, "DVOL");
}

}  // namespace
}  // namespace formulatest
