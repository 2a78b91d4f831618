// Bars of the market index, the industry index and the underlying through a
// fake host: which security is asked for, the fields, alignment by bucket
// and by date with gaps on either side, and the keyed alignment against a
// plain forward scan on random timelines.
#include "library_call.h"

#include <cstring>
#include <map>
#include <random>

namespace formulatest {
namespace {

// Function ids the tests evaluate through LibraryCall; the label passed to ExpectSeries gives the
// formula name, such as INDEXC for 1203.
constexpr int32_t kIndexA = 1200, kIndexAdv = 1201, kIndexDec = 1202, kIndexC = 1203, kIndexH = 1204, kIndexL = 1205,
                  kIndexO = 1206, kIndexV = 1207, kHyIndexC = 1211, kHyIndexAdv = 1209, kUnderlyC = 1319;

// Derives a different number for each field, so a mixed-up column shows: close 10 gives open 11,
// high 12, low 9, amount 100 and volume 1000. The date is written as yyyymmdd, the time as seconds
// since midnight.
CallerBar Bar(int64_t date, int64_t seconds, float close) {
    return MakeBar(date, seconds, close + 1, close + 2, close - 1, close, close * 10, close * 100);
}

// A fake host that answers bars per security code and the company record.
class IndexBarsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The handler captures the fixture and reads its members at the time of the request, so a
        // test can change the answers after its LibraryCall exists.
        host_.handler = [this](const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count, uint64_t,
                               uint64_t, int64_t) -> int32_t {
            if (kind == kCalcDataCompany) {
                if (!answerCompany_) return 0;
                std::memcpy(buffer, company_, sizeof company_);
                return 1;
            }
            // Only kinds up to 11 are answered with bars; for them the kind is the bar period, as
            // the tests on lastKind_ confirm.
            if (kind > 11) return 0;
            auto it = bars_.find(code);
            if (it == bars_.end()) return 0;
            // Recorded only when the code has an entry, even an empty one. A request for an
            // unknown code leaves the previous values standing.
            lastKind_ = kind;
            lastSetcode_ = setcode;
            lastCount_ = count;
            // Never writes more bars than were asked for; if the request is shorter than the list,
            // the bars at its front are the ones given.
            const int answered = std::min<int>(count, static_cast<int>(it->second.size()));
            for (int i = 0; i < answered; ++i) PackCallerBar(it->second[i], static_cast<PackedBar*>(buffer) + i);
            return answered;
        };
    }

    // Offset 151 is not aligned for a 32-bit value, so the bytes are copied instead of written
    // through a pointer.
    void SetIndustry(int32_t industry) { std::memcpy(company_ + 151, &industry, 4); }
    // The market takes bytes 176 and 177 and the code follows with its terminator, so the code
    // must fit into the rest of the record.
    void SetUnderlying(int16_t market, const char* code) {
        std::memcpy(company_ + 176, &market, 2);
        std::strcpy(reinterpret_cast<char*>(company_ + 178), code);
    }

    // Keyed by code alone; whether the right market was asked for is seen only in lastSetcode_.
    std::map<std::string, std::vector<CallerBar>> bars_;
    uint8_t company_[kCompanyRecordSize] = {};
    bool answerCompany_ = true;
    int16_t lastKind_ = -1;
    int16_t lastSetcode_ = -1;
    int16_t lastCount_ = -1;
};

const std::vector<CallerBar> kFourDays = {Bar(20240102, 0, 10), Bar(20240103, 0, 11), Bar(20240104, 0, 12),
                                          Bar(20240105, 0, 13)};

TEST_F(IndexBarsTest, TheMarketIndexOfTheSecurityIsAskedFor) {
    const struct {
        const char* code;
        int16_t setcode;
        const char* index;
        int16_t market;
    } rows[] = {
        {"002415", 0, "399005", 0}, {"300750", 0, "399006", 0}, {"000001", 0, "399001", 0},
        {"600000", 1, "999999", 1}, {"00700", 31, "HSI", 27},   {"399006", 0, "399006", 0},
    };
    for (const auto& row : rows) {
        // Leaves only the expected index in the host, so a request for another code gets no bars
        // and the series cannot match.
        bars_.clear();
        bars_[row.index] = kFourDays;
        LibraryCall call(kFourDays, row.code, row.setcode);
        ExpectSeries(call(kIndexC), {10, 11, 12, 13}, 0, std::string("INDEXC of ") + row.code);
        // The market must be the index's, not the security's: 00700 comes with 31, but HSI is
        // asked for with 27.
        EXPECT_EQ(lastSetcode_, row.market) << row.code;
        EXPECT_EQ(lastKind_, kPeriodDay) << row.code;
        EXPECT_GE(lastCount_, 4) << row.code;
    }
}

TEST_F(IndexBarsTest, FieldsOfTheAlignedBar) {
    // A copy, because the counts of the second day are changed and kFourDays is shared by the
    // other tests.
    std::vector<CallerBar> index = kFourDays;
    index[1].extra[0] = 5;  // advancing 5, declining 2
    index[1].extra[2] = 2;
    bars_["999999"] = index;
    LibraryCall call(kFourDays, "600000", 1);
    ExpectSeries(call(kIndexO), {11, 12, 13, 14}, 0, "INDEXO");
    ExpectSeries(call(kIndexH), {12, 13, 14, 15}, 0, "INDEXH");
    ExpectSeries(call(kIndexL), {9, 10, 11, 12}, 0, "INDEXL");
    ExpectSeries(call(kIndexA), {100, 110, 120, 130}, 1e-4, "INDEXA, the amount as it is");
    ExpectSeries(call(kIndexV), {1000, 1100, 1200, 1300}, 1e-3, "INDEXV, the volume as it is");
    // The counts are written as they are, zeros included.
    ExpectSeries(call(kIndexAdv), {0, 5, 0, 0}, 0, "INDEXADV");
    ExpectSeries(call(kIndexDec), {0, 2, 0, 0}, 0, "INDEXDEC");
}

// Tells three cases apart: a day without an index bar gives 0, an index bar with close 0 repeats
// the close before it, and an empty answer gives no value at all. The same call object sees each
// new answer, so the bars have to be fetched again at every evaluation.
TEST_F(IndexBarsTest, MissingIndexDayIsZeroWhileAZeroCloseRepeats) {
    bars_["999999"] = {Bar(20240102, 0, 10), Bar(20240103, 0, 11), Bar(20240105, 0, 13)};
    LibraryCall call(kFourDays, "600000", 1);
    ExpectSeries(call(kIndexC), {10, 11, 0, 13}, 0, "no index bar on 01-04");
    bars_["999999"] = {Bar(20240102, 0, 10), Bar(20240103, 0, 0), Bar(20240104, 0, 12), Bar(20240105, 0, 13)};
    ExpectSeries(call(kIndexC), {10, 10, 12, 13}, 0, "a zero close in the index's own data");
    // The bar of 01-01 is skipped to reach 01-03, while 01-02 stays 0. After that the index bars
    // are used up and the remaining days stay 0.
    bars_["999999"] = {Bar(20240101, 0, 9), Bar(20240103, 0, 11)};
    ExpectSeries(call(kIndexC), {0, 11, 0, 0}, 0, "index bars the security does not have are passed over");
    bars_["999999"] = {};
    ExpectSeries(call(kIndexC), {N, N, N, N}, 0, "no index bars: no value");
}

TEST_F(IndexBarsTest, IntradayBarsPairByDateInOrder) {
    // Five-minute bars: the 09:50 bar has no index partner in its bucket and
    // takes the next index bar of the day that no earlier bar took.
    const std::vector<CallerBar> own = {Bar(20240102, 35100, 1), Bar(20240102, 35400, 1), Bar(20240102, 35700, 1),
                                        Bar(20240103, 34500, 1)};
    // The 09:50 bar takes the 09:55 index bar (12) by date, so the 09:55 bar must move on to 10:00
    // (13). The bar of 01-03 finds neither bucket nor date and gets 0.
    bars_["999999"] = {Bar(20240102, 35100, 10), Bar(20240102, 35700, 12), Bar(20240102, 36000, 13),
                       Bar(20240104, 34500, 20)};
    LibraryCall call(own, "600000", 1, kPeriodMin5);
    ExpectSeries(call(kIndexC), {10, 12, 13, 0}, 0, "INDEXC on five-minute bars");
    EXPECT_EQ(lastKind_, kPeriodMin5);
}

TEST_F(IndexBarsTest, WeeklyBarsPairByWeek) {
    // The security's weeks end on Fridays, the index's on a Thursday in the
    // second week; the third week has no index bar.
    const std::vector<CallerBar> own = {Bar(20240105, 0, 1), Bar(20240112, 0, 1), Bar(20240119, 0, 1)};
    bars_["999999"] = {Bar(20240105, 0, 10), Bar(20240111, 0, 11), Bar(20240126, 0, 13)};
    LibraryCall call(own, "600000", 1, kPeriodWeek);
    // The second pair has different dates, 01-12 and 01-11, so only the weekly bucket can join
    // them.
    ExpectSeries(call(kIndexC), {10, 11, 0}, 0, "INDEXC on weekly bars");
}

TEST_F(IndexBarsTest, IndustryIndexAndUnderlying) {
    SetIndustry(12);
    // The code is 880000 plus the industry number, so 12 gives 880012. Industry 0 is no special
    // case and asks for 880000.
    bars_["880012"] = kFourDays;
    LibraryCall call(kFourDays, "600000", 1);
    ExpectSeries(call(kHyIndexC), {10, 11, 12, 13}, 0, "HY_INDEXC");
    EXPECT_EQ(host_.log.back().code, "880012");
    EXPECT_EQ(lastSetcode_, 1);
    ExpectSeries(call(kHyIndexAdv), {0, 0, 0, 0}, 0, "HY_INDEXADV");
    SetIndustry(0);
    bars_["880000"] = {Bar(20240104, 0, 7)};
    ExpectSeries(call(kHyIndexC), {0, 0, 7, 0}, 0, "industry 0 asks for 880000");
    answerCompany_ = false;
    // With the log emptied first, a size of 1 shows that the failed company request is the only
    // one and no bars are asked for after it.
    host_.log.clear();
    ExpectSeries(call(kHyIndexC), {N, N, N, N}, 0, "no company record");
    EXPECT_EQ(host_.log.size(), 1u);

    answerCompany_ = true;
    SetUnderlying(1, "510050");
    bars_["510050"] = {Bar(20240103, 0, 2.5f), Bar(20240104, 0, 2.6f)};
    // The option itself is on market 8; the 1 seen afterwards can only come from the company
    // record.
    LibraryCall option(kFourDays, "10006789", 8);
    ExpectSeries(option(kUnderlyC), {0, 2.5, 2.6, 0}, 1e-6, "UNDERLYC");
    EXPECT_EQ(lastSetcode_, 1);
    SetUnderlying(1, "NOBARS");
    ExpectSeries(option(kUnderlyC), {N, N, N, N}, 0, "UNDERLYC without bars of the underlying");
}

// The alignment as defined: for each bar, scan the answer from the cursor
// for the first bar in the same bucket or on the same date.
std::vector<double> AlignByScan(const std::vector<CallerBar>& own, const std::vector<CallerBar>& other, int period) {
    std::vector<PackedBar> a(own.size()), b(other.size());
    for (size_t i = 0; i < own.size(); ++i) PackCallerBar(own[i], &a[i]);
    for (size_t i = 0; i < other.size(); ++i) PackCallerBar(other[i], &b[i]);
    const TradingSegments none = {};
    std::vector<double> out(own.size(), 0);
    size_t cursor = 0;
    for (size_t j = 0; j < a.size() && cursor < b.size(); ++j) {
        for (size_t k = cursor; k < b.size(); ++k) {
            if (SameBucket(b[k], a[j], period, none) || BarDate(b[k]) == BarDate(a[j])) {
                out[j] = other[k].close;
                // Moving past the match means an index bar is used at most once and skipped ones
                // are never revisited. Without a match the cursor stays, so the next bar searches
                // the same range.
                cursor = k + 1;
                break;
            }
        }
    }
    return out;
}

// Makes rising bars with random gaps from 2023-11-20, 09:30. Daily steps are 1 to 4 days, about
// 2.3 on average, so some thirty bars usually cross the turn of the year. Intraday bars move 5 or
// 10 minutes, or in three cases of ten to a later day.
std::vector<CallerBar> RandomTimeline(std::mt19937& random, int count, bool intraday) {
    std::uniform_int_distribution<int> step(0, 9);
    std::vector<CallerBar> bars;
    int year = 2023, month = 11, day = 20, seconds = 34200;
    for (int i = 0; i < count; ++i) {
        const int s = step(random);
        if (!intraday || s >= 7) {
            day += 1 + s % 4;
            if (day > DaysInMonth(year, month)) {
                // The old month's length must be taken off before the month advances: November 30
                // plus 4 gives 34, then December 4. One step is at most 4 days, so a single
                // rollover is enough.
                day -= DaysInMonth(year, month);
                if (++month > 12) month = 1, ++year;
            }
            seconds = 34200;
        } else {
            seconds += 300 * (1 + s % 2);
        }
        bars.push_back(Bar(year * 10000 + month * 100 + day, seconds, static_cast<float>(i + 1)));
    }
    return bars;
}

TEST_F(IndexBarsTest, KeyedAlignmentMatchesTheForwardScan) {
    // The fixed seed repeats the same timelines on every run with one standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(17);
    for (int period : {kPeriodDay, kPeriodMin5, kPeriodMin30, kPeriodMin1, kPeriodWeek, kPeriodMonth, kPeriodQuarter,
                       kPeriodYear, kPeriodNMinute}) {
        for (int round = 0; round < 8; ++round) {
            const bool intraday =
                period == kPeriodMin5 || period == kPeriodMin30 || period == kPeriodMin1 || period == kPeriodNMinute;
            // The own bars grow from 30 to 37 and the index bars from 25 to 39, so the rounds
            // cover an answer shorter than, equal to and longer than the security's own data.
            const std::vector<CallerBar> own = RandomTimeline(random, 30 + round, intraday);
            const std::vector<CallerBar> other = RandomTimeline(random, 25 + 2 * round, intraday);
            bars_["999999"] = other;
            LibraryCall call(own, "600000", 1, period);
            // Closes 1, 2, 3, ... name the partner; none repeats a zero.
            ExpectSeries(call(kIndexC), AlignByScan(own, other, period), 0,
                         "period " + std::to_string(period) + " round " + std::to_string(round));
        }
    }
}

}  // namespace
}  // namespace formulatest
