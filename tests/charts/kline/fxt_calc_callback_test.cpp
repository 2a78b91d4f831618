/*
 * Exercises FxtCalcDataCallback, which answers formula data requests by writing packed records
 * into a caller's byte buffer. The tests set up a chart with one quote and three bars, fill a
 * buffer with a marker byte, request one kind of record and read the fields back at fixed byte
 * offsets. The callback gets its chart from a context that FxtCalcScope installs, so a request
 * outside such a scope is refused. Since the context points at the fixture's own quote and bars, a
 * test can edit those between requests and see the change in the next record.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "charts/common/FxtCalcContext.h"
#include "charts/kline/FxtCalcDataCallback.h"
#include "formula/calc_data.h"
#include "formula/gbk_text.h"

using namespace kiv::charts;

namespace {

// Copies the bytes out instead of casting the pointer, because the records are packed and many
// fields sit at odd offsets, such as the floats at 57 and 149. There is no bounds check: offset
// plus sizeof(T) must stay within the vector.
template <typename T>
T at(const std::vector<std::uint8_t>& bytes, int offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Year in the low 16 bits, month in the next 8, day from bit 24 up. For 2024, 3, 13 that is
// 0x0D0307E8. The callback takes this form, while the bars hold dates as plain numbers such as
// 20240313.
std::uint64_t packedDate(int year, int month, int day) {
    return static_cast<std::uint64_t>(year) | static_cast<std::uint64_t>(month) << 16 |
           static_cast<std::uint64_t>(day) << 24;
}

// One chart's quote and bars installed as the calculation's context.
struct FxtCalcCallbackChart {
    // Gives most fields a value of their own, so that a field written at the wrong offset shows up
    // as a mismatch.
    FxtCalcCallbackChart() {
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.gpname = QStringLiteral("浦发银行");
        q.closeP = 10.5f;
        q.openP = 10.6f;
        q.maxP = 11.0f;
        q.minP = 10.1f;
        q.nowP = 10.8f;
        q.volume = 123456.7f;
        q.nowVol = 321;
        q.amount = 9.5e8f;
        q.inside = 1000;
        q.outside = 2000;
        q.jjjz = 1.25f;
        q.fjj = 1.3f;
        q.xsflag = 2;
        q.lead = 3100.5f;
        // Buy prices step down and sell prices step up by 0.01 a level. At i = 2 the levels are
        // 10.78 with volume 102 and 10.83 with volume 202.
        for (int i = 0; i < 5; ++i) {
            q.buyP << 10.8f - i * 0.01f;
            q.buyV << 100u + i;
            q.sellP << 10.81f + i * 0.01f;
            q.sellV << 200u + i;
        }
        q.J_zgb = 2935.2f;
        q.ActiveCapital = 2810.4f;
        q.J_jzc = 5.5f;
        q.J_jly = 7.25f;
        q.J_syl = 4.5f;
        q.J_zsz = 3200.0f;
        q.J_hy = 12;
        q.J_addr = 31;
        q.stocktype = 3;
        q.J_HalfYearFlag = 4;
        q.belonghy = 880471;
        q.ndelaymin = 15;
        q.hyname = QStringLiteral("银行");
        q.hycode = QStringLiteral("T1001");
        q.fztj = 11.88f;
        q.fdtj = 9.72f;
        q.hqdate = 20240315;
        q.hqtime = 150003;
        bars.resize(3);
        for (int i = 0; i < 3; ++i) bars[i].date = 20240313 + i;
        bars[0].fSettle = 2800;
        // A held bar without a value. The capital test relies on it: a request for every bar and a
        // request for this one day treat the 0 differently.
        bars[1].fSettle = 0;
        bars[2].fSettle = 2811;
        // Stores the addresses of this object's own members, so a copy of the fixture would still
        // point at the quote and bars of the first one. The last value matches hqdate, which makes
        // the quote one of today.
        context = {&q, &bars, nullptr, 20240315};
    }
    // Installs the context for just this call; the scope has to be a named object so that it lives
    // until the callback has returned. Code and market are fixed at "600000" and 1, so a test of
    // another security must call the callback directly. The result is 1 when answered and 0 when
    // refused.
    std::int32_t ask(std::int16_t kind, std::vector<std::uint8_t>& out, std::int16_t count = 1, std::uint64_t date = 0,
                     std::int64_t flag = 0) const {
        const FxtCalcScope scope(context);
        return FxtCalcDataCallback("600000", 1, kind, out.data(), count, date, 0, 0, flag);
    }
    EKivSinHqInfo q;
    std::vector<Analyse_Unit> bars;
    FxtCalcContext context;
};

// The filler is not zero, so a byte the callback set to 0 can be told from one it never touched.
std::vector<std::uint8_t> dirty(std::size_t size) { return std::vector<std::uint8_t>(size, 0xAB); }

}  // namespace

TEST(KlineModelCalc, QuoteWithFiveLevelsAtItsOffsets) {
    FxtCalcCallbackChart chart;
    auto out = dirty(kQuote5RecordSize + 8);
    ASSERT_EQ(chart.ask(kCalcDataQuote5, out), 1);
    EXPECT_EQ(at<std::uint8_t>(out, 0), 0);  // zero-filled first
    EXPECT_FLOAT_EQ(at<float>(out, 4), 10.5f);
    EXPECT_FLOAT_EQ(at<float>(out, 8), 10.6f);
    EXPECT_FLOAT_EQ(at<float>(out, 12), 11.0f);
    EXPECT_FLOAT_EQ(at<float>(out, 16), 10.1f);
    EXPECT_FLOAT_EQ(at<float>(out, 20), 10.8f);
    // The float volume 123456.7 loses its fraction and is not rounded up.
    EXPECT_EQ(at<std::int32_t>(out, 28), 123456);
    EXPECT_EQ(at<std::int32_t>(out, 32), 321);
    EXPECT_FLOAT_EQ(at<float>(out, 36), 9.5e8f);
    EXPECT_EQ(at<std::int32_t>(out, 40), 1000);
    EXPECT_EQ(at<std::int32_t>(out, 44), 2000);
    EXPECT_FLOAT_EQ(at<float>(out, 57), 1.25f);
    EXPECT_FLOAT_EQ(at<float>(out, 149), 1.3f);
    EXPECT_EQ(at<std::int16_t>(out, 153), 2);
    // Four runs of five 4-byte values lie back to back from 61: buy prices, buy volumes, sell
    // prices, sell volumes. The last level, i = 4, is read at 77, 97, 117 and 137.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(at<float>(out, 61 + 4 * i), 10.8f - i * 0.01f);
        EXPECT_EQ(at<std::uint32_t>(out, 81 + 4 * i), 100u + i);
        EXPECT_FLOAT_EQ(at<float>(out, 101 + 4 * i), 10.81f + i * 0.01f);
        EXPECT_EQ(at<std::uint32_t>(out, 121 + 4 * i), 200u + i);
    }
    // Nothing past the record.
    EXPECT_EQ(out[kQuote5RecordSize], 0xAB);

    // An index carries its lead and first levels; missing levels stay 0.
    chart.q.zsflag = 1;
    // With the sell volumes gone, the first sell volume at 73 must read 0, while the first buy
    // volume at 69 is still 100.
    chart.q.sellV.clear();
    out = dirty(kQuote5RecordSize);
    ASSERT_EQ(chart.ask(kCalcDataQuote5, out), 1);
    EXPECT_FLOAT_EQ(at<float>(out, 61), 3100.5f);
    EXPECT_EQ(at<std::uint32_t>(out, 69), 100u);
    EXPECT_EQ(at<std::uint32_t>(out, 73), 0u);
    EXPECT_EQ(at<std::uint32_t>(out, 81), 0u);
}

TEST(KlineModelCalc, QuoteWithThreeLevelsForIndexAndStock) {
    FxtCalcCallbackChart chart;
    auto out = dirty(kQuote3RecordSize + 4);
    ASSERT_EQ(chart.ask(kCalcDataQuote3, out), 1);
    EXPECT_FLOAT_EQ(at<float>(out, 2), 10.5f);
    EXPECT_FLOAT_EQ(at<float>(out, 18), 10.8f);
    EXPECT_EQ(at<std::int32_t>(out, 22), 123456);
    EXPECT_FLOAT_EQ(at<float>(out, 30), 9.5e8f);
    EXPECT_EQ(at<std::int32_t>(out, 38), 2000);
    EXPECT_FLOAT_EQ(at<float>(out, 47), 10.8f);
    EXPECT_FLOAT_EQ(at<float>(out, 51), 10.81f);
    // Runs of three 4-byte values from 55: buy prices, buy volumes, sell prices, sell volumes. The
    // volume flag selects whether the bytes are read as an unsigned integer or as a float.
    const struct {
        int offset;
        bool volume;
        double value;
    } stock[] = {{55, false, 10.8},  {59, false, 10.79}, {63, false, 10.78}, {67, true, 100},
                 {71, true, 101},    {75, true, 102},    {79, false, 10.81}, {83, false, 10.82},
                 {87, false, 10.83}, {91, true, 200},    {95, true, 201},    {99, true, 202}};
    for (const auto& f : stock) {
        SCOPED_TRACE(f.offset);
        if (f.volume) {
            EXPECT_EQ(at<std::uint32_t>(out, f.offset), static_cast<std::uint32_t>(f.value));
        } else {
            EXPECT_FLOAT_EQ(at<float>(out, f.offset), static_cast<float>(f.value));
        }
    }
    EXPECT_EQ(out[kQuote3RecordSize], 0xAB);

    // Setting the index flag changes the layout from 47 on. The lead replaces the first buy price
    // there, the first buy and sell volumes move to 55 and 59, and the buy prices start at 63
    // instead of 55. Offset 83, which held a sell price for a stock, now reads 0.
    chart.q.zsflag = 1;
    out = dirty(kQuote3RecordSize);
    ASSERT_EQ(chart.ask(kCalcDataQuote3, out), 1);
    EXPECT_FLOAT_EQ(at<float>(out, 47), 3100.5f);
    EXPECT_EQ(at<std::uint32_t>(out, 51), 0u);
    EXPECT_EQ(at<std::uint32_t>(out, 55), 100u);
    EXPECT_EQ(at<std::uint32_t>(out, 59), 200u);
    EXPECT_FLOAT_EQ(at<float>(out, 63), 10.8f);
    EXPECT_FLOAT_EQ(at<float>(out, 71), 10.78f);
    EXPECT_FLOAT_EQ(at<float>(out, 75), 10.81f);
    EXPECT_FLOAT_EQ(at<float>(out, 79), 10.82f);
    EXPECT_EQ(at<std::uint32_t>(out, 83), 0u);
}

TEST(KlineModelCalc, SecurityAndCompanyRecords) {
    FxtCalcCallbackChart chart;
    auto out = dirty(kSecurityInfoRecordSize);
    ASSERT_EQ(chart.ask(kCalcDataSecurityInfo, out), 1);
    const std::string name = Utf8ToGbk("浦发银行");
    // Four Chinese characters take two bytes each in GBK, so the name fills exactly 8 bytes; the
    // length is given because no terminator is checked for.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), 8), name.substr(0, 8));
    // Minutes after midnight: 570 is 9:30, 690 is 11:30, 780 is 13:00 and 900 is 15:00. The slots
    // after the second session repeat the closing time.
    const std::uint16_t sessions[] = {570, 690, 780, 900, 900, 900, 900, 900};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(at<std::uint16_t>(out, 15 + 2 * i), sessions[i]);
    EXPECT_EQ(at<std::int16_t>(out, 35), 15);
    // The quote holds share counts in units of ten thousand and the record holds single shares, so
    // 2810.4 becomes 28104000.
    EXPECT_FLOAT_EQ(at<float>(out, 49), 2810.4f * 10000);
    // The field has 16 bits, so only the low part of the number survives: 880471 is written as
    // 28503.
    EXPECT_EQ(at<std::int16_t>(out, 59), static_cast<std::int16_t>(880471));
    EXPECT_FLOAT_EQ(at<float>(out, 61), 2935.2f * 10000);
    EXPECT_FLOAT_EQ(at<float>(out, 121), 5.5f * 10000);
    EXPECT_FLOAT_EQ(at<float>(out, 165), 7.25f * 10000);

    // Other markets get no trading-time table.
    chart.q.setcode = 47;
    out = dirty(kSecurityInfoRecordSize);
    // The direct call is needed because ask passes market 1, and the market asked for must equal
    // the quote's. This scope lasts to the end of the test, so the later ask calls open theirs
    // inside it.
    const FxtCalcScope scope(chart.context);
    ASSERT_EQ(FxtCalcDataCallback("600000", 47, kCalcDataSecurityInfo, out.data(), 1, 0, 0, 0, 0), 1);
    EXPECT_EQ(at<std::uint16_t>(out, 15), 0);

    // Back to the market that ask passes; otherwise the next request would be refused.
    chart.q.setcode = 1;
    out = dirty(kCompanyRecordSize);
    ASSERT_EQ(chart.ask(kCalcDataCompany, out), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 8)), name);
    EXPECT_EQ(at<std::int16_t>(out, 29), 1);
    EXPECT_EQ(at<std::int16_t>(out, 31), 2);
    EXPECT_EQ(at<std::uint8_t>(out, 33), 0);
    EXPECT_EQ(at<std::int16_t>(out, 34), 12);
    EXPECT_EQ(at<std::int16_t>(out, 46), 31);
    EXPECT_EQ(at<std::int16_t>(out, 58), 3);
    EXPECT_FLOAT_EQ(at<float>(out, 60), 4.5f);
    EXPECT_FLOAT_EQ(at<float>(out, 64), 5.5f);
    EXPECT_FLOAT_EQ(at<float>(out, 68), 2935.2f * 10000);
    EXPECT_FLOAT_EQ(at<float>(out, 72), 2810.4f * 10000);
    EXPECT_FLOAT_EQ(at<float>(out, 76), 7.25f);
    EXPECT_EQ(at<std::uint8_t>(out, 80), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 81)), Utf8ToGbk("银行"));
    EXPECT_FLOAT_EQ(at<float>(out, 143), 3200.0f);
    // Circulating shares times the current price, still in units of ten thousand: 2810.4 * 10.8 is
    // about 30352.
    EXPECT_FLOAT_EQ(at<float>(out, 147), 2810.4f * 10.8f);
    EXPECT_EQ(at<std::int32_t>(out, 151), 1);

    // Without a price the circulating value is not written; a short
    // industry code reads as 0.
    chart.q.nowP = 0;
    // Both prices are cleared, so neither can serve for the value. The 0 read at 147 then comes
    // from clearing the record, as the buffer itself started as 0xAB.
    chart.q.closeP = 0;
    chart.q.hycode = QStringLiteral("T1");
    out = dirty(kCompanyRecordSize);
    ASSERT_EQ(chart.ask(kCalcDataCompany, out), 1);
    EXPECT_EQ(at<std::uint32_t>(out, 147), 0u);
    EXPECT_EQ(at<std::int32_t>(out, 151), 0);
}

TEST(KlineModelCalc, LimitsAndMarketStatus) {
    FxtCalcCallbackChart chart;
    auto out = dirty(16);
    ASSERT_EQ(chart.ask(kCalcDataLimitPrices, out), 1);
    EXPECT_EQ(out[0], 0xAB);  // nothing else is written
    // The two limits take bytes 4 to 11. Unlike the quote records, this answer does not clear the
    // buffer first.
    EXPECT_FLOAT_EQ(at<float>(out, 4), 11.88f);
    EXPECT_FLOAT_EQ(at<float>(out, 8), 9.72f);
    EXPECT_EQ(out[12], 0xAB);

    for (int today : {20240315, 20240318}) {
        SCOPED_TRACE(today);
        // The quote's date stays at 20240315, so the second pass makes it an old quote. Just the
        // first byte differs between the passes, 0 for a quote of today and 1 otherwise.
        chart.context.today = today;
        out = dirty(kMarketStatusRecordSize);
        ASSERT_EQ(chart.ask(kCalcDataMarketStatus, out), 1);
        EXPECT_EQ(at<std::uint8_t>(out, 0), today == 20240315 ? 0 : 1);
        EXPECT_EQ(at<std::uint8_t>(out, 9), 1);
        EXPECT_FLOAT_EQ(at<float>(out, 64), 6.8f);
        EXPECT_FLOAT_EQ(at<float>(out, 68), 0.88f);
        EXPECT_EQ(at<std::uint16_t>(out, 72), 4);
        EXPECT_EQ(at<std::int64_t>(out, 76), 20240315);
        EXPECT_EQ(at<std::int64_t>(out, 84), 150003);
        EXPECT_EQ(at<std::uint8_t>(out, 106), 1);
        EXPECT_EQ(at<std::uint8_t>(out, 110), 1);
        EXPECT_EQ(at<std::uint8_t>(out, 111), 0);
    }
}

TEST(KlineModelCalc, CapitalPerBarAndOfOneDay) {
    FxtCalcCallbackChart chart;
    // Every bar, never past the count asked nor the bars held.
    std::vector<std::uint8_t> out = dirty(5 * 8);
    // A flag of 1 asks for one pair of floats per bar, total then circulating shares, 8 bytes a
    // pair. Five are asked for and three bars are held, so 24 bytes are written; the result is 1,
    // not the number of pairs.
    ASSERT_EQ(chart.ask(kCalcDataCapital, out, 5, 0, 1), 1);
    // The middle bar has 0, so its place is filled from the quote's 2810.4.
    const float circulating[] = {2800, 2810.4f, 2811};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(at<float>(out, 8 * i), 2935.2f * 10000);
        EXPECT_FLOAT_EQ(at<float>(out, 8 * i + 4), circulating[i] * 10000);
    }
    EXPECT_EQ(out[24], 0xAB);
    out = dirty(16);
    ASSERT_EQ(chart.ask(kCalcDataCapital, out, 1, 0, 1), 1);
    EXPECT_EQ(out[8], 0xAB);
    // Room for no bars still counts as answered here, while a one-day request with count 0 is
    // refused.
    EXPECT_EQ(chart.ask(kCalcDataCapital, out, 0, 0, 1), 1);

    // One day: the bar of that date, else the quote's circulating shares.
    const struct {
        const char* what;
        std::uint64_t date;
        float circulating;
    } days[] = {
        {"a held date", packedDate(2024, 3, 13), 2800 * 10000.0f},
        {"a held date whose value is 0", packedDate(2024, 3, 14), 0},
        {"a date not held", packedDate(2024, 3, 20), 2810.4f * 10000},
    };
    // A bar that is found gives its own value even when that is 0. The quote's value is used just
    // when no bar has the date, unlike in the request for every bar.
    for (const auto& d : days) {
        SCOPED_TRACE(d.what);
        out = dirty(8);
        ASSERT_EQ(chart.ask(kCalcDataCapital, out, 1, d.date, 0), 1);
        EXPECT_FLOAT_EQ(at<float>(out, 0), 2935.2f * 10000);
        EXPECT_FLOAT_EQ(at<float>(out, 4), d.circulating);
    }
    // Years up to 1989 look for 1990 dates; year 0 for month and day alone.
    chart.bars[0].date = 19900313;
    // Month and day alone, 3 * 100 + 13, as a date with year 0 comes out.
    chart.bars[1].date = 313;
    out = dirty(8);
    chart.ask(kCalcDataCapital, out, 1, packedDate(1989, 3, 13), 0);
    EXPECT_FLOAT_EQ(at<float>(out, 4), 2800 * 10000.0f);
    // This date also ends in 0313, so the answer of 5 below shows that year 0 matches the bar
    // dated 313 and not the same day of another year.
    chart.bars[0].date = 20240313;
    chart.bars[1].fSettle = 5;
    out = dirty(8);
    chart.ask(kCalcDataCapital, out, 1, packedDate(0, 3, 13), 0);
    EXPECT_FLOAT_EQ(at<float>(out, 4), 5 * 10000.0f);
}

TEST(KlineModelCalc, CallbackAnswersOnlyTheChartsOwnSecurity) {
    FxtCalcCallbackChart chart;
    std::vector<std::uint8_t> out = dirty(kSecurityInfoRecordSize);
    const struct {
        const char* what;
        const char* code;
        std::int16_t setcode;
        std::int16_t kind;
        std::int16_t count;
    } refused[] = {
        {"another code", "600001", 1, kCalcDataQuote5, 1},
        {"another market", "600000", 0, kCalcDataQuote5, 1},
        {"a kind not served", "600000", 1, kCalcDataLevel2, 1},
        {"a bar period", "600000", 1, 4, 1},
        {"no room for a record", "600000", 1, kCalcDataSecurityInfo, 0},
        {"no room for one day's capital", "600000", 1, kCalcDataCapital, 0},
        {"no code", nullptr, 1, kCalcDataQuote5, 1},
    };
    {
        // The scope sits in a block of its own, so the last request of the test runs after it has
        // ended.
        const FxtCalcScope scope(chart.context);
        for (const auto& r : refused) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(FxtCalcDataCallback(r.code, r.setcode, r.kind, out.data(), r.count, 0, 0, 0, 0), 0);
            // Compares the whole buffer, since a refused request must not even clear it.
            EXPECT_EQ(out, dirty(kSecurityInfoRecordSize));
        }
        // Code, market, kind and count are all valid here, so the null buffer alone causes the
        // refusal.
        EXPECT_EQ(FxtCalcDataCallback("600000", 1, kCalcDataQuote5, nullptr, 1, 0, 0, 0, 0), 0);
    }
    // No calculation under way.
    EXPECT_EQ(FxtCalcDataCallback("600000", 1, kCalcDataQuote5, out.data(), 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(out, dirty(kSecurityInfoRecordSize));
}

TEST(KlineModelCalc, DayVolumeBeyondTheIntegerRangeSaturates) {
    FxtCalcCallbackChart chart;
    const struct {
        float volume;
        // Converting a float outside the target's range to an integer is undefined in C++, so the
        // callback must limit it first. 3.5e9 lies above the 32-bit maximum of about 2.147e9 and
        // stops there, and a NaN becomes 0.
        std::int32_t written;
    } cases[] = {{3.5e9f, INT32_MAX}, {-3.5e9f, INT32_MIN}, {std::nanf(""), 0}, {2000.9f, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        chart.q.volume = c.volume;
        auto five = dirty(kQuote5RecordSize);
        auto three = dirty(kQuote3RecordSize);
        ASSERT_EQ(chart.ask(kCalcDataQuote5, five), 1);
        ASSERT_EQ(chart.ask(kCalcDataQuote3, three), 1);
        // The same volume sits at 28 in the five-level record and at 22 in the three-level one,
        // and both must be limited alike.
        EXPECT_EQ(at<std::int32_t>(five, 28), c.written);
        EXPECT_EQ(at<std::int32_t>(three, 22), c.written);
    }
}
