// The K-line answer (4654) as the chart's host reads it: open interest in
// the amount's place outside the two exchanges, the float shares' sign on a
// bar in which a capital event took effect, volumes in the bar units the
// engine's VOL divides back (long periods in the units the host scales
// back), and older pages that continue the first.
#include <algorithm>
#include <cstring>

#include "formula/vol_unit.h"
#include "market/Records.h"
#include "market_fixture.h"

using namespace markettest;
using market::Kind;
using market::Security;

namespace {

class MarketKLines : public MarketFixture {
protected:
    std::string Request(const Security& s, int period, std::uint32_t skip, int want) {
        market::RecordWriter w(48);
        w.I16(0, 4654);
        w.I16(2, s.m_nSetcode);
        w.Text(4, s.m_strCode, 22);
        w.I16(26, period);
        w.I16(28, 1);
        w.I32(30, static_cast<std::int64_t>(skip));
        w.I16(34, want);
        w.U8(38, 1);
        w.U8(39, 1);
        w.U8(41, 1);
        return w.Take();
    }
    std::string Answer(const std::string& request) { return m->Answers().Redirect(4654, request).m_body; }
    static float F(const std::string& a, std::size_t at) {
        float f;
        std::memcpy(&f, a.data() + at, 4);
        return f;
    }
    static std::int32_t I(const std::string& a, std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, a.data() + at, 4);
        return v;
    }
    static int Count(const std::string& a) {
        std::int16_t n;
        std::memcpy(&n, a.data() + 27, 2);
        return n;
    }
};

}  // namespace

TEST_F(MarketKLines, FuturesCarryOpenInterestWhereSharesCarryTheAmount) {
    MakeAndStart();
    const Security& future = First(Kind::kFuture, 28);
    const std::string a = Answer(Request(future, market::kDay, 0, 5));
    ASSERT_EQ(Count(a), 5);
    int nTotal = 0;
    const std::vector<market::KBar> bars =
        m->Data().KLines(future, Now(), market::kDay, 1, market::kAdjustNone, 0, 5, &nTotal);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const market::KBar& b = bars[static_cast<std::size_t>(i)];
        EXPECT_GT(b.m_dOpenInterest, 0);
        EXPECT_FLOAT_EQ(F(a, 33 + 36 * i + 24), static_cast<float>(b.m_dOpenInterest));
        EXPECT_FLOAT_EQ(F(a, 33 + 36 * i + 32), 0);
    }
    const Security& stock = First(Kind::kStock, 1);
    const std::string s = Answer(Request(stock, market::kDay, 0, 3));
    const std::vector<market::KBar> sb = m->Data().KLines(stock, Now(), market::kDay, 1, 0, 0, 3, &nTotal);
    EXPECT_FLOAT_EQ(F(s, 33 + 24), static_cast<float>(sb[0].m_dAmount));
    EXPECT_GT(F(s, 33 + 32), 0);  // float shares
}

TEST_F(MarketKLines, TheBarOfACapitalEventCarriesNegativeFloatShares) {
    MakeAndStart();
    const Security* found = nullptr;
    int eventDate = 0;
    for (const Security& s : m->Universe().All()) {
        if (s.m_kind != Kind::kStock || !s.IsAShareMarket()) continue;
        for (const market::CapitalEvent& e : s.m_events)
            if (e.m_nDate > m->Data().Series(s).FirstDate() + 10000 && e.m_nDate < kDay - 100) {
                found = &s;
                eventDate = e.m_nDate;
            }
        if (found) break;
    }
    ASSERT_NE(found, nullptr);
    const std::string a = Answer(Request(*found, market::kDay, 0, 2000));
    const int n = Count(a);
    int negatives = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 33 + 36 * static_cast<std::size_t>(i);
        const bool event = std::any_of(found->m_events.begin(), found->m_events.end(),
                                       [&](const market::CapitalEvent& e) { return e.m_nDate == I(a, at); });
        EXPECT_EQ(F(a, at + 32) < 0, event) << I(a, at);
        if (I(a, at) == eventDate) ++negatives;
    }
    EXPECT_EQ(negatives, 1);
    // The week holding the event says so too.
    const std::string w = Answer(Request(*found, market::kWeek, 0, 500));
    bool weekMarked = false;
    for (int i = 0; i < Count(w); ++i) {
        const std::size_t at = 33 + 36 * static_cast<std::size_t>(i);
        const int end = I(w, at);
        if (end >= eventDate && end - eventDate < 7 && F(w, at + 32) < 0) weekMarked = true;
    }
    EXPECT_TRUE(weekMarked);
}

// A bar's volume is its trading units (the market's own hands, contracts
// or shares) times the volume unit the client's formula engine divides
// VOL by, so that VOL reads the trading units again; long periods go out
// divided once more by what the client multiplies back by breed.
TEST_F(MarketKLines, BarsCarryTheTradingUnitsTimesTheEnginesVolumeUnit) {
    MakeAndStart();
    struct Case {
        const Security* s;
        double unit;       // bar units in a trading unit, by the wire rule
        double longScale;  // what week and longer bars are divided by
    } const cases[] = {
        {&First(Kind::kStock, 1), 100, 100},   {&First(Kind::kStock, 0), 100, 100},
        {&First(Kind::kFund, 1), 100, 1},      {&First(Kind::kFund, 0), 100, 1},
        {&First(Kind::kBond, 1), 10, 100},     {&First(Kind::kBond, 0), 10, 100},
        {&First(Kind::kIndex, 1), 1, 10000},   {&First(Kind::kIndex, 0), 1, 10000},
        {&First(Kind::kBlock, 1), 1, 10000},   {&First(Kind::kStock, 44), 100, 1},
        {&First(Kind::kStock, 31), 0.01, 1},   {&First(Kind::kIndex, 27), 0.0001, 1},
        {&First(Kind::kIndex, 12), 0.0001, 1}, {&First(Kind::kFuture, 28), 1, 1},
        {&First(Kind::kStock, 74), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s->m_strCode);
        EXPECT_FLOAT_EQ(static_cast<float>(c.unit),
                        GetVolUnit(static_cast<std::int16_t>(c.s->m_nSetcode), c.s->m_strCode.c_str()))
            << "the engine's unit";
        int nTotal = 0;
        for (const int period : {market::kDay, market::kMin5, market::kMin1, market::kWeek, market::kMonth,
                                 market::kQuarter, market::kYear}) {
            SCOPED_TRACE(period);
            const std::vector<market::KBar> bars =
                m->Data().KLines(*c.s, Now(), period, 1, market::kAdjustNone, 0, 2, &nTotal);
            const std::string a = Answer(Request(*c.s, period, 0, 2));
            ASSERT_EQ(Count(a), 2);
            const bool isLong = period >= market::kWeek && period != market::kMin1 && period != market::kDay;
            const double scale = isLong ? c.longScale : 1;
            // The newest minute may just have begun: one of the two traded.
            EXPECT_GT(bars[0].m_dVolume + bars[1].m_dVolume, 0);
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_FLOAT_EQ(F(a, 33 + 36 * i + 28), static_cast<float>(bars[i].m_dVolume * c.unit / scale)) << i;
        }
    }
}

TEST_F(MarketKLines, AnOlderPageEndsWhereTheFirstBegins) {
    MakeAndStart();
    const Security& s = First(Kind::kStock, 0);
    const std::string first = Answer(Request(s, market::kDay, 0, 150));
    const std::string older = Answer(Request(s, market::kDay, 150, 150));
    ASSERT_EQ(Count(first), 150);
    ASSERT_EQ(Count(older), 150);
    EXPECT_EQ(I(older, 29), 150);  // the start index comes back
    const int newestOlder = I(older, 33 + 36 * 149);
    const int oldestFirst = I(first, 33);
    EXPECT_EQ(market::PrevTradingDay(oldestFirst), newestOlder);
    // The quote block follows the bars of both.
    EXPECT_EQ(first.size(), 33u + 36 * 150 + 120);
}
