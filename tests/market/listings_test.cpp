// The market's options, suspended shares and blocks' member counts.
#include <gtest/gtest.h>

#include "market/Calendar.h"
#include "market_fixture.h"

namespace markettest {
namespace {

using market::Kind;
using market::Security;

class MarketListings : public MarketFixture {};

// Needs no market: the expiry is worked out from the series and the date asked about. December
// 2026 has Wednesdays on the 2nd, 9th, 16th and 23rd, so series 0 expires on the 23rd. From the
// 24th on, series 0 means January and series 1 February.
TEST(MarketOptionExpiry, FourthWednesdayOfTheSeriesMonth) {
    const struct {
        int series, date, expiry;
    } kCases[] = {
        {0, 20261201, 20261223},  // before the expiry: this month
        {0, 20261223, 20261223},  // on the expiry day
        {0, 20261224, 20270127},  // after it: next month, across the year
        {1, 20261218, 20270127},  // next month's series
        {1, 20261224, 20270224},  // after this month's expiry: the month after next
    };
    for (const auto& c : kCases) {
        Security s;
        s.m_kind = Kind::kOption;
        s.m_nSeries = c.series;
        EXPECT_EQ(s.ExpiryOn(c.date), c.expiry) << c.series << " " << c.date;
        // Weekdays count from Monday as 0, so 2 is Wednesday.
        EXPECT_EQ(market::Weekday(c.expiry), 2);
    }
}

// Run at 14:00, when the halt is already past. Shares with kFlagSuspended haven't traded at all
// today; the other suspended ones traded until kHaltSeconds and must look the same now as they did
// then.
TEST_F(MarketListings, SuspendedSharesStopBeforeTheOpenOrAtTheHalt) {
    MakeAndStart(kDay, 14 * 3600);
    int nSuspended = 0, nHalted = 0;
    for (const Security& s : m->Universe().All()) {
        if (!s.IsSuspended()) continue;
        const market::Quote q = m->Data().QuoteAt(s, Now());
        const auto minutes = m->Data().MinutesOf(s, q.m_nDate, Now());
        if (s.m_nFlags & market::kFlagSuspended) {
            ++nSuspended;
            EXPECT_FALSE(q.m_bTraded) << s.m_strCode;
            EXPECT_EQ(q.m_dVolume, 0) << s.m_strCode;
            EXPECT_GT(q.m_fPrevClose, 0) << s.m_strCode;
            EXPECT_TRUE(minutes.empty()) << s.m_strCode;
        } else {
            ++nHalted;
            // The afternoon's quote is the one of the halt.
            const market::Quote atHalt = m->Data().QuoteAt(s, MarketTime{kDay, market::kHaltSeconds});
            EXPECT_TRUE(q.m_bTraded) << s.m_strCode;
            EXPECT_LE(q.m_nTime, 100000) << s.m_strCode;
            EXPECT_EQ(q.m_fLast, atHalt.m_fLast) << s.m_strCode;
            EXPECT_EQ(q.m_dVolume, atHalt.m_dVolume) << s.m_strCode;
            EXPECT_EQ(minutes.size(), m->Data().MinutesOf(s, kDay, MarketTime{kDay, market::kHaltSeconds}).size());
        }
        // Suspension stops today only: the day before traded.
        EXPECT_FALSE(m->Data().MinutesOf(s, market::PrevTradingDay(kDay), Now()).empty()) << s.m_strCode;
    }
    // Without these two counts the test would pass on a universe that has no such shares.
    EXPECT_GT(nSuspended, 0);
    EXPECT_GT(nHalted, 0);
}

TEST_F(MarketListings, BlocksCountTheirRisingAndFallingMembers) {
    MakeAndStart();
    int nBlocks = 0;
    for (const Security& block : m->Universe().All()) {
        if (block.m_kind != Kind::kBlock) continue;
        int nUp = 0, nDown = 0;
        // Members are stored as positions in the universe, which At resolves.
        for (int i : block.m_members) {
            const market::Quote q = m->Data().QuoteAt(m->Universe().At(i), Now(), 0);
            // Each comparison adds 0 or 1. Unchanged members and those without a trade today count
            // on neither side, so the sum may fall short of the member count: of five members with
            // two up, one down, one flat and one suspended, the block reports 2 and 1.
            nUp += q.m_bTraded && q.m_fLast > q.m_fPrevClose;
            nDown += q.m_bTraded && q.m_fLast < q.m_fPrevClose;
        }
        const market::Quote q = m->Data().QuoteAt(block, Now());
        EXPECT_EQ(q.m_nRising, nUp) << block.m_strCode;
        EXPECT_EQ(q.m_nFalling, nDown) << block.m_strCode;
        EXPECT_LE(q.m_nRising + q.m_nFalling, static_cast<int>(block.m_members.size()));
        ++nBlocks;
    }
    EXPECT_GT(nBlocks, 0);
}

TEST_F(MarketListings, OptionsNameTheirSideAndAServedUnderlying) {
    MakeAndStart();
    int nCalls = 0, nPuts = 0;
    for (const Security& s : m->Universe().All()) {
        if (s.m_kind != Kind::kOption) continue;
        EXPECT_EQ(s.m_strCode.size(), 8u);
        EXPECT_GE(s.m_nSetcode, 4);
        EXPECT_LE(s.m_nSetcode, 9);
        // The side is read from the name, 购 for a call and 沽 for a put; exactly one of them must
        // appear.
        const bool bCall = s.m_strName.find("购") != std::string::npos;
        const bool bPut = s.m_strName.find("沽") != std::string::npos;
        EXPECT_NE(bCall, bPut) << s.m_strName;
        nCalls += bCall;
        nPuts += bPut;
        const Security& under = m->Universe().At(s.m_nUnderlying);
        // The number is the underlying's setcode followed by its code, so setcode 1 with code
        // 510050 gives 1510050. Since a number keeps no leading zero, an underlying with setcode 0
        // could not match.
        EXPECT_EQ(std::to_string(s.m_nUnderlyingNumber), std::to_string(under.m_nSetcode) + under.m_strCode);
        // Compares addresses: looking the underlying up by setcode and code must lead to the very
        // entry that the option's index points at.
        EXPECT_EQ(m->Universe().Find(under.m_nSetcode, under.m_strCode), &under);
        EXPECT_GT(m->Data().QuoteAt(s, Now()).m_fLast, 0) << s.m_strCode;
    }
    EXPECT_GT(nCalls, 0);
    EXPECT_GT(nPuts, 0);
}

}  // namespace
}  // namespace markettest
