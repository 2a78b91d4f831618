// The simulated market's data: the same seed gives the same market, codes
// follow the exchanges' classification, limits follow the boards, ticks add
// up to minutes and minutes to days, indexes and blocks move all day, an
// industry's block moves with its stocks, and adjusted K-lines stay
// continuous across capital events.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "SessionManager/DataService_HQ.h"
#include "SessionManager/quote/Level2Records.h"
#include "market/IndexLead.h"
#include "market_fixture.h"

namespace markettest {
namespace {

using market::Kind;
using market::Security;

// The fixture adds nothing of its own: tests that need prices start the market themselves and so
// pick their own date and time of day. Most checks compare two views of the same data, such as
// ticks with minutes, minutes with days or quotes with K-lines, so they hold for whatever prices
// the seed produces. Many tests also count what they examined, because a loop that skips
// everything would otherwise pass.
class MarketData : public MarketFixture {};

TEST_F(MarketData, TheSameSeedGivesTheSameMarket) {
    MakeAndStart();
    // The options are copied, seed included, so the twin differs from the first market in nothing
    // that could change its data.
    market::MarketOptions options = m->Options();
    market::CMarket twin(options);
    ASSERT_TRUE(twin.Start());
    ASSERT_EQ(twin.Universe().Size(), m->Universe().Size());
    // Taking one security in seven keeps the run short while still reaching all parts of the list.
    for (int i = 0; i < m->Universe().Size(); i += 7) {
        const Security& s = m->Universe().At(i);
        EXPECT_EQ(twin.Universe().At(i).m_strCode, s.m_strCode);
        EXPECT_EQ(twin.Universe().At(i).m_strName, s.m_strName);
        for (int nFunc : {4650, 4654, 4655}) {
            std::string request = SecurityRequest(nFunc, s, 48);
            // The request is a binary record, patched in place by byte offset. The same byte has a
            // different meaning per function, so its value depends on nFunc.
            request[26] = nFunc == 4654 ? 4 : 1;  // daily bars; the quote record
            if (nFunc == 4654) request[34] = 100;
            // The whole answer bodies are compared byte for byte, so any difference in a price, a
            // volume or the layout shows.
            EXPECT_EQ(twin.Answers().Redirect(nFunc, request).m_body, m->Answers().Redirect(nFunc, request).m_body)
                << nFunc << " " << s.m_strCode;
        }
    }
    options.m_nSeed += 1;
    // This market is not started, since only the codes in its universe are compared.
    market::CMarket other(options);
    int nDifferent = 0;
    for (int i = 0; i < 40; ++i) nDifferent += other.Universe().At(i).m_strCode != m->Universe().At(i).m_strCode;
    // More than half must differ, not all 40, because two seeds can still give the same code at
    // some position.
    EXPECT_GT(nDifferent, 20);
}

TEST_F(MarketData, CodesFollowTheClassificationOfTheirMarkets) {
    Make();
    // One row ties a code prefix and a market to the classes permitted for it and to whether it is
    // an index. The set holds two classes where one prefix covers both.
    struct Row {
        const char* prefix;
        int setcode;
        std::set<short> classes;  // GetLimitBreedType
        bool index;
    };
    // The market number is part of the key: a prefix says nothing without it, as the rows for
    // market 1 and market 0 show.
    const Row rows[] = {
        {"60", 1, {11}, false},    {"688", 1, {11}, false}, {"51", 1, {17}, false},    {"11", 1, {15}, false},
        {"000", 0, {0, 8}, false}, {"002", 0, {8}, false},  {"30", 0, {9}, false},     {"159", 0, {6}, false},
        {"12", 0, {4}, false},     {"399", 0, {10}, true},  {"999999", 1, {19}, true}, {"8803", 1, {19}, true},
    };
    std::set<std::string> seen;
    for (const Security& s : m->Universe().All()) {
        if (!s.IsAShareMarket()) continue;
        for (const Row& row : rows) {
            if (s.m_nSetcode != row.setcode || s.m_strCode.rfind(row.prefix, 0) != 0) continue;
            // Noting each prefix that occurred lets the last check catch a board with no
            // securities at all, which the loop alone would pass over in silence.
            seen.insert(row.prefix);
            EXPECT_TRUE(row.classes.count(GetLimitBreedType(s.m_nSetcode, s.m_strCode.c_str())))
                << s.m_strCode << " of " << s.m_nSetcode;
            // Two independent judgements must agree with the table: the one made from market and
            // code alone, and the universe's own flag.
            EXPECT_EQ(level2::IsIndexCode(s.m_nSetcode, s.m_strCode.c_str()), row.index) << s.m_strCode;
            EXPECT_EQ(s.IsIndexLike(), row.index) << s.m_strCode;
        }
    }
    EXPECT_EQ(seen.size(), std::size(rows)) << "every board is in the universe";
}

TEST_F(MarketData, LimitPricesFollowTheBoardRules) {
    MakeAndStart();
    int nChecked = 0, nSt = 0;
    for (const Security& s : m->Universe().All()) {
        if (!s.IsAShareMarket() || s.IsIndexLike()) continue;
        const market::Quote q = m->Data().QuoteAt(s, Now(), 0);
        const int nKind = s.m_nDecimals == 3 ? 3 : 0;
        // The quote's limits must equal what CalcLimitPrice gives for the same previous close. The
        // GBK name is passed because the ST mark is part of it: from a close of 10.00 a 5 % limit
        // gives 10.50 and 9.50.
        EXPECT_FLOAT_EQ(q.m_fUpLimit, CalcLimitPrice(s.m_strCode.c_str(), s.m_strNameGbk.c_str(), s.m_nSetcode, true,
                                                     nKind, q.m_fPrevClose))
            << s.m_strCode;
        EXPECT_FLOAT_EQ(q.m_fDownLimit, CalcLimitPrice(s.m_strCode.c_str(), s.m_strNameGbk.c_str(), s.m_nSetcode, false,
                                                       nKind, q.m_fPrevClose))
            << s.m_strCode;
        // No bar of the last year leaves the limits of its day.
        for (const market::DayBar& bar : m->Data().Series(s).Bars(20230517, 20240516)) {
            // The limits are worked out anew for each bar from that bar's own previous close,
            // which already reflects a capital event on the day.
            double up = 0, down = 0;
            market::CUniverse::LimitPrices(s, bar.m_fPrevClose, &up, &down);
            // An upper limit of zero or less means the security has no price limit for that bar,
            // so there is nothing to check.
            if (up <= 0) continue;
            ASSERT_LE(bar.m_fHigh, up + 1e-4) << s.m_strCode << " " << bar.m_nDate;
            ASSERT_GE(bar.m_fLow, down - 1e-4) << s.m_strCode << " " << bar.m_nDate;
        }
        nSt += s.m_bST;
        ++nChecked;
    }
    EXPECT_GT(nChecked, 150);
    EXPECT_GT(nSt, 0) << "some names carry ST and so a 5 % limit";
}

// A-shares trade where the exchanges list them: a share closing below its
// face value of one yuan for twenty days is delisted, only a few trade
// under two yuan, and the middle of the market is around ten, whatever
// capital events the years brought.
TEST_F(MarketData, ASharesTradeAtThePricesTheExchangesListThemAt) {
    // The second date lies more than two years after the first, so drift and capital events have
    // had time to push prices away from the listed range.
    for (const int nDate : {20240517, 20261230}) {
        MakeAndStart(nDate);
        std::vector<double> closes;
        for (const Security& s : m->Universe().All()) {
            if (s.m_kind != Kind::kStock || !s.IsAShareMarket()) continue;
            market::DayBar bar;
            // The date is moved back to a trading day if needed. A share without a bar on it is
            // left out, so the vector may be shorter than the list of shares.
            if (m->Data().Series(s).Bar(market::TradingDayOnOrBefore(nDate), &bar)) closes.push_back(bar.m_fClose);
        }
        ASSERT_GT(closes.size(), 100u);
        std::sort(closes.begin(), closes.end());
        // lower_bound on the sorted closes gives the number strictly below d, and dividing by the
        // size makes it a share. With 120 closes, three under two yuan give 0.025 and pass, while
        // four give 0.033 and fail.
        const auto below = [&](double d) {
            return static_cast<double>(std::lower_bound(closes.begin(), closes.end(), d) - closes.begin()) /
                   static_cast<double>(closes.size());
        };
        EXPECT_GE(closes.front(), 1.0) << nDate;
        EXPECT_LT(below(2.0), 0.03) << nDate;
        const double dMedian = closes[closes.size() / 2];
        EXPECT_GT(dMedian, 7.0) << nDate;
        EXPECT_LT(dMedian, 25.0) << nDate;
    }
}

TEST_F(MarketData, MinutesAreTheSumOfTheirTicks) {
    MakeAndStart();
    // The five securities come from different markets, whose trading hours differ, so the sums are
    // not tested on one timetable alone.
    for (const Security* p : {&First(Kind::kStock, 1), &First(Kind::kStock, 0), &First(Kind::kFund, 1),
                              &First(Kind::kFuture, market::kShanghaiFutures), &First(Kind::kStock, market::kHK)}) {
        int nDate = 0, nSeconds = 0;
        // The clock's time is translated into the security's own session date and second. Using
        // the plain calendar date would pick the wrong day for a market whose session is dated
        // differently.
        m->Data().SessionMoment(*p, Now(), &nDate, &nSeconds);
        const auto path = m->Data().Path(*p, nDate, true);
        const std::vector<market::MinuteBar> minutes = m->Data().MinutesOf(*p, nDate, Now());
        ASSERT_FALSE(minutes.empty()) << p->m_strCode;
        std::vector<double> volumes(minutes.size(), 0);
        std::vector<float> closes(minutes.size(), 0);
        // TicksAt limits the loop to ticks up to the current second. The path holds the day's
        // ticks, and counting later ones would give more volume than the minutes show.
        for (int i = 0; i < path->TicksAt(nSeconds); ++i) {
            const market::Tick& t = path->Ticks()[static_cast<std::size_t>(i)];
            // This must stop the test when it fails, because the minute is used as an index right
            // after it.
            ASSERT_LT(static_cast<std::size_t>(t.m_nMinute), minutes.size());
            volumes[static_cast<std::size_t>(t.m_nMinute)] += t.m_nVolume;
            // Each tick overwrites the one before, so what remains at the end is the last price of
            // the minute, which is its close.
            closes[static_cast<std::size_t>(t.m_nMinute)] = t.m_fPrice;
            const market::MinuteBar& minute = minutes[static_cast<std::size_t>(t.m_nMinute)];
            EXPECT_GE(t.m_fPrice, minute.m_fLow - 1e-4f);
            EXPECT_LE(t.m_fPrice, minute.m_fHigh + 1e-4f);
        }
        for (std::size_t k = 0; k < minutes.size(); ++k) {
            EXPECT_EQ(volumes[k], minutes[k].m_dVolume) << p->m_strCode << " minute " << k;
            // In a minute without volume there is no trade to take a closing price from, so the
            // close is compared only where something traded.
            if (volumes[k] > 0) {
                EXPECT_FLOAT_EQ(closes[k], minutes[k].m_fClose) << p->m_strCode << " minute " << k;
            }
        }
        // The quote is the sum of the minutes so far.
        const market::Quote q = m->Data().QuoteAt(*p, Now(), 0);
        double dVolume = 0, dAmount = 0;
        for (const market::MinuteBar& minute : minutes) {
            dVolume += minute.m_dVolume;
            dAmount += minute.m_dAmount;
        }
        EXPECT_EQ(q.m_dVolume, dVolume) << p->m_strCode;
        // The tolerance is relative, as amounts can be large and rounding errors grow with them.
        // The lower bound of 1.0 keeps it above zero when nothing has traded.
        EXPECT_NEAR(q.m_dAmount, dAmount, 1e-6 * std::max(1.0, dAmount)) << p->m_strCode;
        EXPECT_FLOAT_EQ(q.m_fLast, minutes.back().m_fClose) << p->m_strCode;
    }
}

TEST_F(MarketData, DaysAreTheSumOfTheirMinutes) {
    // At 16:00 the Shanghai session is over, so the current day is complete and can be held to the
    // same standard as the five days before it.
    MakeAndStart(kDay, 16 * 3600);
    const Security& s = First(Kind::kStock, 1);
    const std::vector<int> days = m->Data().MinuteDays(s, Now(), 6);
    ASSERT_EQ(days.size(), 6u);
    EXPECT_EQ(days.back(), kDay);
    for (int nDate : days) {
        market::DayBar bar;
        ASSERT_TRUE(m->Data().Series(s).Bar(nDate, &bar));
        const std::vector<market::MinuteBar> minutes = m->Data().MinutesOf(s, nDate, Now());
        // Four hours of trading, two in the morning and two in the afternoon, make 240 minutes.
        ASSERT_EQ(minutes.size(), 240u) << nDate;
        double dVolume = 0, dAmount = 0;
        float fHigh = minutes.front().m_fHigh, fLow = minutes.front().m_fLow;
        for (const market::MinuteBar& minute : minutes) {
            dVolume += minute.m_dVolume;
            dAmount += minute.m_dAmount;
            fHigh = std::max(fHigh, minute.m_fHigh);
            fLow = std::min(fLow, minute.m_fLow);
        }
        EXPECT_EQ(dVolume, bar.m_dVolume) << nDate;
        EXPECT_FLOAT_EQ(minutes.front().m_fOpen, bar.m_fOpen) << nDate;
        EXPECT_FLOAT_EQ(minutes.back().m_fClose, bar.m_fClose) << nDate;
        EXPECT_FLOAT_EQ(fHigh, bar.m_fHigh) << nDate;
        EXPECT_FLOAT_EQ(fLow, bar.m_fLow) << nDate;
        EXPECT_NEAR(dAmount, m->Data().Series(s).Amount(nDate), 1e-6 * dAmount) << nDate;
        // Each day opens from the close before it.
        market::DayBar before;
        ASSERT_TRUE(m->Data().Series(s).Bar(market::PrevTradingDay(nDate), &before));
        // On the date of a capital event the reference price is the adjusted one, not the close
        // before it. Such days are left out of the comparison that follows.
        bool bEvent = false;
        for (const market::CapitalEvent& e : s.m_events) bEvent = bEvent || e.m_nDate == nDate;
        if (!bEvent) {
            EXPECT_FLOAT_EQ(bar.m_fPrevClose, before.m_fClose) << nDate;
        }
    }
}

// An exchange index or a block is the average of many members and
// changes every minute of the session: it never rests on its day's high
// or low for a stretch of the day, on any day.
TEST_F(MarketData, IndexesAndBlocksMoveEveryFewMinutesAllDay) {
    MakeAndStart(kDay, 16 * 3600);
    int nIndexes = 0;
    for (const Security& s : m->Universe().All()) {
        if (!s.IsIndexLike() || !s.IsAShareMarket()) continue;
        ++nIndexes;
        for (int nDate : m->Data().MinuteDays(s, Now(), 20)) {
            const std::vector<market::MinuteBar> minutes = m->Data().MinutesOf(s, nDate, Now());
            // nRun counts how many minutes in a row closed at the price of the one before. Closes
            // of 10, 10, 10, 11 give runs of 1, 2, 0 and a longest run of 2. The limit of 3
            // therefore permits four equal closes in a row but not five.
            int nRun = 0, nLongest = 0;
            for (std::size_t k = 1; k < minutes.size(); ++k) {
                nRun = minutes[k].m_fClose == minutes[k - 1].m_fClose ? nRun + 1 : 0;
                nLongest = std::max(nLongest, nRun);
            }
            EXPECT_LE(nLongest, 3) << s.m_strCode << " on " << nDate << " stood still " << nLongest << " minutes";
        }
    }
    EXPECT_GE(nIndexes, 7 + 2);
}

// An exchange index's or block's second line is its members at one weight
// each: it opens beside the index, parts from it by some tenths of a per
// cent through the day and differs from day to day. Its quote carries the
// average and the lead of its minute so far, which the time-share chart's
// last minute takes.
TEST_F(MarketData, AnIndexsAverageIsItsEqualWeightedLineAndItsQuoteMatchesItsLastMinute) {
    // 14:17:23 lies inside a minute, so the last one is still incomplete. That is where a quote
    // and the chart's last minute could drift apart.
    MakeAndStart(kDay, 14 * 3600 + 17 * 60 + 23);
    int nIndexes = 0;
    for (const Security& s : m->Universe().All()) {
        if (!s.IsIndexLike() || !s.IsAShareMarket()) continue;
        ++nIndexes;
        // The opening spreads of the five days are collected in a set, so equal ones merge. Fewer
        // than two entries would mean that the two lines open in the same relation each day.
        std::set<float> firstSpreads;
        for (int nDate : m->Data().MinuteDays(s, Now(), 5)) {
            const std::vector<market::MinuteBar> minutes = m->Data().MinutesOf(s, nDate, Now());
            const std::vector<float> averages = m->Data().MinuteAverages(s, nDate, minutes);
            ASSERT_EQ(averages.size(), minutes.size());
            ASSERT_FALSE(minutes.empty());
            double dWidest = 0;
            for (std::size_t i = 0; i < minutes.size(); ++i) {
                // The spread is relative: an average of 10.05 beside a close of 10.00 gives 0.005.
                // It must stay under 1.25 % throughout and under 0.4 % in the first minute, yet
                // exceed 0.05 % somewhere in the day, or the second line would only repeat the
                // first.
                const double dSpread = averages[i] / minutes[i].m_fClose - 1;
                EXPECT_LT(std::fabs(dSpread), 0.0125) << s.m_strCode << " " << nDate << " minute " << i;
                dWidest = std::max(dWidest, std::fabs(dSpread));
            }
            EXPECT_LT(std::fabs(averages.front() / minutes.front().m_fClose - 1), 0.004)
                << s.m_strCode << " opens apart";
            EXPECT_GT(dWidest, 0.0005) << s.m_strCode << " on " << nDate << ": one line all day";
            firstSpreads.insert(averages.front() / minutes.front().m_fClose);
        }
        EXPECT_GT(firstSpreads.size(), 1u) << s.m_strCode << " opens the same way every day";

        const market::Quote q = m->Data().QuoteAt(s, Now(), 0);
        // The minutes are asked for by the quote's own date, so both sides describe the same
        // session.
        const std::vector<market::MinuteBar> today = m->Data().MinutesOf(s, q.m_nDate, Now());
        ASSERT_FALSE(today.empty());
        EXPECT_FLOAT_EQ(q.m_fAverage, m->Data().MinuteAverages(s, q.m_nDate, today).back()) << s.m_strCode;
        // The lead is computed again from the minutes with the last one's position and the
        // previous close. The quote must carry the same figure, or the last point of the chart
        // would jump.
        EXPECT_FLOAT_EQ(q.m_fLead, market::IndexMinuteLead(today, today.size() - 1, q.m_fPrevClose)) << s.m_strCode;
    }
    EXPECT_GE(nIndexes, 7 + 2);
}

// A share's average is its mean traded price of the day so far.
TEST_F(MarketData, AShareAverageIsItsMeanTradedPrice) {
    MakeAndStart(kDay, 14 * 3600 + 17 * 60 + 23);
    const Security& s = First(Kind::kStock, 1);
    const market::Quote q = m->Data().QuoteAt(s, Now(), 0);
    const std::vector<market::MinuteBar> minutes = m->Data().MinutesOf(s, q.m_nDate, Now());
    const std::vector<float> averages = m->Data().MinuteAverages(s, q.m_nDate, minutes);
    double dVolume = 0, dAmount = 0;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        // Volume and amount are summed up to and including minute i, so each average covers the
        // day so far and not the minute alone. The multiplier converts units of volume into
        // shares: 50 units of 100 shares with an amount of 50,000 give 10.00.
        dVolume += minutes[i].m_dVolume;
        dAmount += minutes[i].m_dAmount;
        EXPECT_FLOAT_EQ(averages[i], static_cast<float>(dAmount / (dVolume * s.m_dMultiplier))) << i;
    }
    EXPECT_NEAR(averages.back(), q.m_fAverage, 1e-4 * q.m_fAverage);
}

// A security's daily returns over a year to its close, or to its open
// (the gap), by date.
std::vector<double> DailyReturns(market::CMarket& m, const Security& s, float market::DayBar::*to) {
    std::vector<double> returns;
    for (const market::DayBar& bar : m.Data().Series(s).Bars(20230517, 20240516))
        returns.push_back(bar.m_fPrevClose > 0 ? std::log(bar.*to / bar.m_fPrevClose) : 0);
    return returns;
}

// This is the usual Pearson correlation, taken over the length of the shorter list. Entries are
// paired by position, so both lists must cover the same days. A list that is empty or does not
// vary gives 0, which avoids a division by zero.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// An industry's block rises on the days its stocks rise, and opens higher
// when they do: it follows its own members' average much more closely
// than another industry's.
TEST_F(MarketData, AnIndustrysBlockMovesWithItsOwnMembers) {
    MakeAndStart();
    // The thresholds are kept per price because the opening gap holds less of the day's movement
    // than the close, so a weaker link is accepted for it.
    struct Row {
        const char* name;
        float market::DayBar::*to;
        double least;  // the correlation with its own members
        double apart;  // how much more than with another industry's
    };
    for (const Row& row :
         {Row{"close", &market::DayBar::m_fClose, 0.75, 0.2}, Row{"open", &market::DayBar::m_fOpen, 0.5, 0.1}}) {
        SCOPED_TRACE(row.name);
        std::vector<const Security*> blocks;
        std::vector<std::vector<double>> members;
        for (const Security& s : m->Universe().All()) {
            // Only blocks of a real industry with three or more members count. With fewer, the
            // average would be little more than a single share.
            if (s.m_kind != Kind::kBlock || s.m_nIndustry <= 0 || s.m_members.size() < 3) continue;
            std::vector<double> mean;
            for (int member : s.m_members) {
                const std::vector<double> r = DailyReturns(*m, m->Universe().At(member), row.to);
                if (r.size() < 200) continue;
                mean.resize(r.size());
                // The sum is divided by the number of all members, even if some were skipped for a
                // short history. That is harmless to the result, since a constant factor does not
                // change a correlation.
                for (std::size_t i = 0; i < r.size(); ++i) mean[i] += r[i] / static_cast<double>(s.m_members.size());
            }
            if (mean.empty()) continue;
            // blocks and members grow together, so the same index refers to a block and to its own
            // members' average. Skipped blocks must be left out of both.
            blocks.push_back(&s);
            members.push_back(std::move(mean));
        }
        ASSERT_GE(blocks.size(), 4u);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            SCOPED_TRACE(blocks[b]->m_strName);
            const std::vector<double> block = DailyReturns(*m, *blocks[b], row.to);
            const double own = Correlation(block, members[b]);
            // The comparison is with the next block in the list, and the remainder wraps the last
            // one round to the first. With 0.80 for its own members and 0.55 for the others, the
            // gap of 0.25 meets the 0.2 required for closes.
            const double other = Correlation(block, members[(b + 1) % blocks.size()]);
            EXPECT_GT(own, row.least);
            EXPECT_GT(own - other, row.apart) << "own " << own << ", another industry's " << other;
        }
    }
}

// A day walks between its high and its low: no minute of an index, or of a
// security whose range spans many ticks, covers most of the day's range.
TEST_F(MarketData, NoMinuteCrossesMostOfItsDaysRange) {
    MakeAndStart(kDay, 16 * 3600);
    int nDays = 0;
    for (const Security& s : m->Universe().All()) {
        if (!s.IsAShareMarket()) continue;
        for (int nDate : m->Data().MinuteDays(s, Now(), 20)) {
            market::DayBar bar;
            // A day that spans under 40 ticks is skipped: on so narrow a range a few ticks in one
            // minute are already a large part of it. At a tick of 0.01 the day must span at least
            // 0.40.
            if (!m->Data().Series(s).Bar(nDate, &bar) || bar.m_fHigh - bar.m_fLow < 40 * s.m_dTick) continue;
            ++nDays;
            const double range = bar.m_fHigh - bar.m_fLow;
            // What is measured is the way from a minute's open to its close. On a day with a range
            // of 1.00 it must stay below 0.40.
            for (const market::MinuteBar& minute : m->Data().MinutesOf(s, nDate, Now()))
                EXPECT_LT(std::fabs(minute.m_fClose - minute.m_fOpen), 0.4 * range)
                    << s.m_strCode << " on " << nDate << " at minute " << minute.m_nMinute;
        }
    }
    EXPECT_GT(nDays, 500);
}

TEST_F(MarketData, TodaysBarIsTheDaySoFar) {
    MakeAndStart();
    const Security& s = First(Kind::kStock, 0);
    int nTotal = 0;
    // market::kDay is the bar period, while the plain kDay used elsewhere in this test is the
    // date. The call skips no bars and asks for the last three, so back() is today's unfinished
    // bar.
    const std::vector<market::KBar> bars =
        m->Data().KLines(s, Now(), market::kDay, 1, market::kAdjustNone, 0, 3, &nTotal);
    ASSERT_EQ(bars.size(), 3u);
    const market::Quote q = m->Data().QuoteAt(s, Now(), 0);
    const market::KBar& today = bars.back();
    EXPECT_EQ(today.m_nDate, kDay);
    EXPECT_FLOAT_EQ(today.m_fOpen, q.m_fOpen);
    EXPECT_FLOAT_EQ(today.m_fHigh, q.m_fHigh);
    EXPECT_FLOAT_EQ(today.m_fLow, q.m_fLow);
    EXPECT_FLOAT_EQ(today.m_fClose, q.m_fLast);
    EXPECT_EQ(today.m_dVolume, q.m_dVolume);
    // TradingDaysBetween leaves out one of its two ends, so 1 is added to count both the first day
    // and today.
    EXPECT_EQ(nTotal, market::TradingDaysBetween(m->Data().Series(s).FirstDate(), kDay) + 1);
    // The day's plan is met at the close.
    market::DayBar plan;
    // The day series already holds the finished bar for today. The quote has to stay below its
    // volume while the session runs and reach its figures at the close.
    ASSERT_TRUE(m->Data().Series(s).Bar(kDay, &plan));
    EXPECT_LT(q.m_dVolume, plan.m_dVolume);
    // Only the clock is moved, to 15:01, and the same market is asked again. This shows that the
    // quote follows the clock without a new start.
    SetTime(kDay, 15 * 3600 + 60);
    const market::Quote closed = m->Data().QuoteAt(s, Now(), 0);
    EXPECT_EQ(closed.m_dVolume, plan.m_dVolume);
    EXPECT_FLOAT_EQ(closed.m_fLast, plan.m_fClose);
    EXPECT_FLOAT_EQ(closed.m_fHigh, plan.m_fHigh);
    EXPECT_FLOAT_EQ(closed.m_fLow, plan.m_fLow);
}

TEST_F(MarketData, AdjustedKLinesStayContinuousAcrossABonusIssue) {
    MakeAndStart();
    const Security* pFound = nullptr;
    const market::CapitalEvent* pEvent = nullptr;
    for (const Security& s : m->Universe().All()) {
        if (s.m_kind != Kind::kStock || !s.IsAShareMarket()) continue;
        for (const market::CapitalEvent& e : s.m_events) {
            // The event must add shares, and it must fall after the first date of the series, or
            // there would be no bar before it to compare with.
            if (e.m_fBonus + e.m_fTransfer > 0 && e.m_nDate > 20230101 && e.m_nDate < kDay &&
                e.m_nDate > m->Data().Series(s).FirstDate()) {
                // The search goes on through the remaining events of this share, so the last
                // matching one in its list is kept. This matters for the forward-adjusted check,
                // which needs no later event to alter the price.
                pFound = &s;
                pEvent = &e;
            }
        }
        if (pFound) break;
    }
    ASSERT_NE(pFound, nullptr);
    const Security& s = *pFound;
    const int nBefore = market::PrevTradingDay(pEvent->m_nDate);
    // From the event's date to today inclusive there are one more bars than TradingDaysBetween
    // returns, and the event's own bar must not be skipped, so the two ones cancel. For an event
    // one trading day ago this skips 1 bar, which is today's.
    const int nSkip = market::TradingDaysBetween(pEvent->m_nDate, kDay) + 1 - 1;  // the event's bar is the last wanted
    auto two = [&](int nAdjust) {
        int nTotal = 0;
        return m->Data().KLines(s, Now(), market::kDay, 1, nAdjust, nSkip, 2, &nTotal);
    };
    const std::vector<market::KBar> raw = two(market::kAdjustNone);
    const std::vector<market::KBar> forward = two(market::kAdjustForward);
    const std::vector<market::KBar> backward = two(market::kAdjustBackward);
    ASSERT_EQ(raw.size(), 2u);
    ASSERT_EQ(raw[0].m_nDate, nBefore);
    ASSERT_EQ(raw[1].m_nDate, pEvent->m_nDate);
    market::DayBar day;
    ASSERT_TRUE(m->Data().Series(s).Bar(pEvent->m_nDate, &day));
    // Raw prices drop by the event; the reference price is the close
    // adjusted for it.
    EXPECT_NEAR(day.m_fPrevClose, market::RoundToTick(s, pEvent->ReferenceOf(raw[0].m_fClose)), 0.006);
    EXPECT_LT(day.m_fPrevClose, raw[0].m_fClose * 0.95);
    // Adjusted series carry the close before the event at the event's basis.
    const double dRatio = day.m_fPrevClose / raw[0].m_fClose;
    EXPECT_NEAR(forward[0].m_fClose, raw[0].m_fClose * dRatio, 0.01 * raw[0].m_fClose);
    EXPECT_FLOAT_EQ(forward[1].m_fClose, raw[1].m_fClose) << "no later event in the window";
    // Backward adjustment raises later prices instead, so the levels differ but the ratio of the
    // two closes must be the day's real return. With a reference of 7.70 and a close of 7.85 that
    // is about 1.019.
    EXPECT_NEAR(backward[1].m_fClose / backward[0].m_fClose, raw[1].m_fClose / day.m_fPrevClose, 1e-3);
    EXPECT_NE(forward[0].m_fClose, raw[0].m_fClose);
}

TEST_F(MarketData, TheLiveClockIsAlwaysInASession) {
    // The hours fall before the opening, inside both halves of the session, in the midday break
    // and after the close. The extra 1,234 seconds keep the times off the full hour.
    for (int nHour : {0, 3, 8, 9, 12, 15, 20, 23}) {
        for (int nDate : {20240517, 20240518, 20240519}) {
            const MarketTime t = market::CMarketClock::LiveTimeOf(MarketTime{nDate, nHour * 3600 + 1234});
            EXPECT_EQ(t.m_nDate, 20240517) << "weekends map to the Friday before";
            // The session limits are half-open: 9:30 and 13:00 belong to it, 11:30 and 15:00 do
            // not.
            const bool bMorning = t.m_nSeconds >= 9 * 3600 + 1800 && t.m_nSeconds < 11 * 3600 + 1800;
            const bool bAfternoon = t.m_nSeconds >= 13 * 3600 && t.m_nSeconds < 15 * 3600;
            EXPECT_TRUE(bMorning || bAfternoon) << nHour << ":" << t.m_nSeconds;
        }
    }
    // CalendarTimeOf, unlike LiveTimeOf, does not move a time into a session. A Saturday becomes
    // the last second of Friday, and 9:00 on a trading day still counts as the end of the day
    // before, while 40,000 seconds, or 11:06:40, stays as it is.
    EXPECT_EQ(market::CMarketClock::CalendarTimeOf(MarketTime{20240518, 40000}), (MarketTime{20240517, 86399}));
    EXPECT_EQ(market::CMarketClock::CalendarTimeOf(MarketTime{20240517, 9 * 3600}), (MarketTime{20240516, 86399}));
    EXPECT_EQ(market::CMarketClock::CalendarTimeOf(MarketTime{20240517, 40000}), (MarketTime{20240517, 40000}));
}

TEST_F(MarketData, TheCalendarCountsWeekdays) {
    // Weekdays count from Monday as 0, so this Friday is 4.
    EXPECT_EQ(market::Weekday(20240517), 4);
    EXPECT_EQ(market::PrevTradingDay(20240520), 20240517);
    EXPECT_EQ(market::NextTradingDay(20240517), 20240520);
    // From one Monday to the next the count is 5, not 6, because only one of the two ends is
    // included.
    EXPECT_EQ(market::TradingDaysBetween(20240513, 20240520), 5);
    // Six trading days on from Friday are the five of the next week and the Monday after it.
    EXPECT_EQ(market::AddTradingDays(20240517, 6), 20240527);
    EXPECT_EQ(market::AddTradingDays(20240517, -5), 20240510);
    // The round trip uses the last second of a leap day, where an error in the date arithmetic or
    // a rounding into the next day would show.
    EXPECT_EQ(market::MarketTimeOfEpochMs(market::EpochMsOf(MarketTime{20240229, 86399})),
              (MarketTime{20240229, 86399}));
}

// The exchanges' own yearly counts of trading days, and the days around
// the long closures.
TEST_F(MarketData, TheCalendarKeepsTheExchangesHolidays) {
    const std::pair<int, int> years[] = {{2016, 244}, {2017, 244}, {2018, 243}, {2019, 244}, {2020, 243},
                                         {2021, 243}, {2022, 242}, {2023, 242}, {2024, 242}, {2025, 243}};
    for (const auto& [nYear, nDays] : years)
        EXPECT_EQ(market::TradingDaysBetween(nYear * 10000 + 101, (nYear + 1) * 10000 + 101), nDays) << nYear;

    EXPECT_FALSE(market::IsTradingDay(20241001));
    EXPECT_FALSE(market::IsTradingDay(20270101));
    EXPECT_TRUE(market::IsTradingDay(20240930));
    EXPECT_EQ(market::NextTradingDay(20240930), 20241008);
    EXPECT_EQ(market::PrevTradingDay(20241008), 20240930);
    // The 14th falls inside the closure for the Spring Festival, so the search goes back to the
    // 8th. The next trading day is the 19th, and the two lines below cross the same gap in both
    // directions.
    EXPECT_EQ(market::TradingDayOnOrBefore(20240214), 20240208);
    EXPECT_EQ(market::AddTradingDays(20240208, 1), 20240219);
    EXPECT_EQ(market::AddTradingDays(20240219, -1), 20240208);
    // New Year's Day is a Friday here, so the step has to pass the holiday and the weekend behind
    // it.
    EXPECT_EQ(market::AddTradingDays(20261231, 1), 20270104) << "New Year's Day";
}

// Long walks jump whole weeks: they land where a day-by-day walk lands,
// on a trading day, across every closure of the table.
TEST_F(MarketData, TradingDayWalksAgreeWithTheirCounts) {
    // Moving on by 37 trading days, which is seven weeks and two days, makes the starting weekday
    // change from round to round unless a holiday shifts it.
    for (int nDate = 20160104; nDate < 20270201; nDate = market::AddTradingDays(nDate, 37)) {
        // The lengths lie around a full week of five days, where jumping by weeks and stepping by
        // days meet, and reach about a year in both directions.
        for (int n : {1, 4, 5, 6, 11, 29, 250, -1, -5, -6, -29, -250}) {
            const int nTo = market::AddTradingDays(nDate, n);
            ASSERT_TRUE(market::IsTradingDay(nTo)) << nDate << " " << n;
            // The earlier date goes first, so the arguments are swapped for a walk backwards and
            // the count comes out positive.
            const int nBetween =
                n > 0 ? market::TradingDaysBetween(nDate, nTo) : market::TradingDaysBetween(nTo, nDate);
            ASSERT_EQ(nBetween, n > 0 ? n : -n) << nDate << " " << n << " -> " << nTo;
            int nStep = nDate;
            // The daily walk ends after 30 steps to limit the time taken. For the lengths of 250
            // it therefore stops short, and the comparison below is made only for walks under 30
            // days.
            for (int i = 0; i < (n > 0 ? n : -n) && i < 30; ++i)
                nStep = n > 0 ? market::NextTradingDay(nStep) : market::PrevTradingDay(nStep);
            if (n > -30 && n < 30) {
                ASSERT_EQ(nStep, nTo) << nDate << " " << n;
            }
        }
    }
}

}  // namespace
}  // namespace markettest
