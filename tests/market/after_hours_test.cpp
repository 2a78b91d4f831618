// The after-hours fixed-price trades (4643): STAR stocks only, at the
// day's close, between 15:05 and 15:30, the latest session that has begun.
#include "market/AfterHours.h"
#include "market/Calendar.h"
#include "market_fixture.h"

namespace markettest {
namespace {

using market::RecordReader;
using market::RecordWriter;
using market::Security;

// Starts the market at different times of day and asks function 4643 for after-hours trades,
// checking their seconds, price and volume. Ask builds the request and returns the answer's body,
// Trades unpacks that into tuples, and CloseOn supplies the price to expect from the daily bars.
// The start time decides which day's session is answered, so each test starts the market itself
// before it looks up a security.
class MarketAfterHours : public MarketFixture {
protected:
    // Shanghai stocks whose code begins with 688 are the STAR ones. The reference points into the
    // running market's universe.
    const Security& Star() const {
        for (const Security& s : m->Universe().All()) {
            if (s.m_nSetcode == market::kSH && s.m_kind == market::Kind::kStock && s.m_strCode.rfind("688", 0) == 0) {
                return s;
            }
        }
        // Throwing ends the test at once, since a function returning a reference has nothing valid
        // to give back.
        throw std::runtime_error("no STAR stock");
    }
    // Expects success, so requests meant to fail go to Redirect directly. The function number,
    // market, code and wanted count sit at offsets 0, 2, 4 and 26.
    std::string Ask(const Security& s, int nWant) {
        RecordWriter w(40);
        w.I16(0, 4643);
        w.I16(2, s.m_nSetcode);
        w.Text(4, s.m_strCode, 21);
        w.I16(26, nWant);
        const market::Reply reply = m->Answers().Redirect(4643, w.Get());
        EXPECT_EQ(reply.m_nError, 0);
        return reply.m_body;
    }
    float CloseOn(const Security& s, int nDate) {
        market::DayBar bar;
        EXPECT_TRUE(m->Data().Series(s).Bar(nDate, &bar));
        return bar.m_fClose;
    }
    // The trades of an answer: (second, price, volume).
    static std::vector<std::tuple<int, float, int>> Trades(const std::string& body) {
        RecordReader r(body);
        std::vector<std::tuple<int, float, int>> out;
        // The count stands at 36 and the 18-byte records start at 38, so record 2 begins at 74.
        // Second, price and volume are read at 0, 4 and 8 within a record.
        for (int i = 0; i < r.I16(36); ++i) {
            const std::size_t at = 38 + 18 * static_cast<std::size_t>(i);
            EXPECT_TRUE(r.Has(at, 18));
            out.emplace_back(r.I32(at), r.F32(at + 4), r.I32(at + 8));
        }
        return out;
    }
};

TEST_F(MarketAfterHours, BeforeTheSessionTheDayBeforesWholeSessionAtItsClose) {
    MakeAndStart(kDay, kMorning);
    const Security& s = Star();
    const std::string body = Ask(s, 1000);
    RecordReader r(body);
    EXPECT_EQ(r.I16(0), s.m_nSetcode);
    EXPECT_EQ(r.Text(2, 22), s.m_strCode);
    const auto trades = Trades(body);
    // At least three trades, so that asking for two later really shortens the list.
    ASSERT_GE(trades.size(), 3u);
    const float close = CloseOn(s, market::PrevTradingDay(kDay));
    int nLast = 0;
    for (const auto& [second, price, volume] : trades) {
        // 15:05 is second 54,300 and belongs to the session; 15:30 is second 55,800 and does not.
        EXPECT_GE(second, 15 * 3600 + 300);
        EXPECT_LT(second, 15 * 3600 + 1800);
        // Several trades may share a second, hence not strictly greater.
        EXPECT_GE(second, nLast) << "oldest first";
        EXPECT_FLOAT_EQ(price, close);
        EXPECT_GT(volume, 0);
        nLast = second;
    }
    // The shortened answer equals the tail of the full one, so the order stays oldest first.
    EXPECT_EQ(Trades(Ask(s, 2)), std::vector(trades.end() - 2, trades.end())) << "the newest when fewer are asked";
}

// At 15:15 the regular close is already fixed, so today's bar gives the price, while trades after
// second 54,900 must not appear yet.
TEST_F(MarketAfterHours, DuringTheSessionOnlyTheTradesSoFarAtTodaysClose) {
    MakeAndStart(kDay, 15 * 3600 + 15 * 60);
    const Security& s = Star();
    const float close = CloseOn(s, kDay);
    for (const auto& [second, price, volume] : Trades(Ask(s, 1000))) {
        EXPECT_LE(second, 15 * 3600 + 15 * 60);
        EXPECT_FLOAT_EQ(price, close);
    }
}

TEST_F(MarketAfterHours, OtherSecuritiesHaveNoTradesAndShortRequestsAreRefused) {
    MakeAndStart(kDay, kMorning);
    const Security& other = First(market::Kind::kStock, market::kSZ);
    EXPECT_FALSE(market::HasAfterHoursTrading(other));
    // An unsuitable security gets a valid answer with a count of zero, not an error.
    EXPECT_TRUE(Trades(Ask(other, 1000)).empty());
    // Twenty bytes end before the wanted count at offset 26.
    EXPECT_NE(m->Answers().Redirect(4643, std::string(20, '\0')).m_nError, 0);
}

}  // namespace
}  // namespace markettest
