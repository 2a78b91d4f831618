/*
 * Answers questions about a security at a market time: its quote, order book, minute bars and K
 * lines. SessionMoment first turns the time into a trading day and a second of that day; the daily
 * series then gives the day's bar, and a day path built from that bar gives the state at the
 * second. Series and paths are built on first use and cached under one lock, and the rest is
 * computed anew for each call. Today is cut off at the current second throughout, so that quotes,
 * minutes and K lines agree with each other.
 */
#include "market/MarketData.h"

#include <algorithm>
#include <cmath>

#include "market/IndexAverage.h"
#include "market/IndexLead.h"
#include "market/Random.h"

namespace market {

namespace {

// Keeps the order book's random numbers apart from other draws on the same seed. Another value
// would change the volumes of every book.
enum : std::uint64_t { kStreamBook = 301 };

constexpr std::size_t kMaxPaths = 3000;

// Seconds past midnight wrap to the next day's clock: 34200 gives 93000 (09:30:00), and 90000
// gives 10000 (01:00:00).
int HhmmssOf(int nSeconds) {
    nSeconds %= 86400;
    return nSeconds / 3600 * 10000 + nSeconds / 60 % 60 * 100 + nSeconds % 60;
}

float Percent(double dNow, double dThen) {
    return dThen > 0 && dNow > 0 ? static_cast<float>((dNow - dThen) * 100 / dThen) : 0;
}

// The key of the group a day belongs to in a period of days and longer.
int GroupOf(int nPeriod, int nDate) {
    switch (nPeriod) {
        case kWeek: return (DayNumber(nDate) + 3) / 7;  // weeks from Monday
        case kMonth: return nDate / 100;
        // The quarter counts from 0: 20240815 gives 20240 + (8 - 1) / 3 = 20242. A key only has to
        // differ between neighbouring bars, as KLines starts a new bar when it changes.
        case kQuarter: return nDate / 10000 * 10 + (nDate / 100 % 100 - 1) / 3;
        case kYear: return nDate / 10000;
        default: return nDate;
    }
}

}  // namespace

CMarketData::CMarketData(const CUniverse& universe, const CTradingHours& hours)
    : m_universe(universe), m_hours(hours) {}

// Takes the lock itself, so it must not be called with m_lock held. The lock covers the lookup and
// the creation; calls on the returned series run outside it. The series is held by pointer, so the
// reference stays good while others are added.
CDailySeries& CMarketData::Series(const Security& s) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto& p = m_series[s.m_nIndex];
    if (!p) p = std::make_unique<CDailySeries>(m_universe, s, m_hours.For(s));
    return *p;
}

std::shared_ptr<const CDayPath> CMarketData::Path(const Security& s, int nDate, bool bTicks) {
    const auto key = std::make_tuple(s.m_nIndex, nDate, bTicks);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_paths.find(key);
        if (it != m_paths.end()) return it->second;
    }
    DayBar bar;
    // No bar for the day means no path: this is the one case that returns null, so callers that
    // have just read the bar use the result without a test.
    if (!Series(s).Bar(nDate, &bar)) return nullptr;
    // Built outside the lock, which Series also takes and which cannot be taken twice by one
    // thread. Two threads may therefore build the same path at once; the emplace below keeps the
    // first, and both get that one.
    auto path = std::make_shared<const CDayPath>(m_universe, s, m_hours.For(s), bar, bTicks);
    std::lock_guard<std::mutex> lock(m_lock);
    // A full cache is emptied as a whole. Callers still using a path keep it alive through their
    // shared pointer.
    if (m_paths.size() >= kMaxPaths) m_paths.clear();
    return m_paths.emplace(key, std::move(path)).first->second;
}

void CMarketData::SessionMoment(const Security& s, const MarketTime& t, int* pDate, int* pSeconds) const {
    // With a last close at 02:30 (minute 1590), 01:00 on a Tuesday belongs to Monday at second
    // 3600 + 86400 = 90000. On a day without trading the last trading day is shown at second
    // 86399, after its close.
    const Sessions& sessions = m_hours.For(s);
    // A day that runs past midnight is still the day before until it opens again.
    if (sessions.LastClose() > 1440 && t.m_nSeconds < sessions.FirstOpen() * 60) {
        *pDate = PrevTradingDay(t.m_nDate);
        *pSeconds = t.m_nSeconds + 86400;
        return;
    }
    *pDate = TradingDayOnOrBefore(t.m_nDate);
    *pSeconds = *pDate == t.m_nDate ? t.m_nSeconds : 86399;
    // A suspended security's day stops before its first trade, a
    // temporarily suspended one's at the halt.
    if (s.m_nFlags & kFlagSuspended) *pSeconds = std::min(*pSeconds, 0);
    // The cap also holds on days without trading, so a halted security does not jump on to the end
    // of its day over a weekend.
    if (s.m_nFlags & kFlagHalted) *pSeconds = std::min(*pSeconds, kHaltSeconds);
}

int CMarketData::Direction(const Security& s, const MarketTime& t) {
    int nDate = 0, nSeconds = 0;
    SessionMoment(s, t, &nDate, &nSeconds);
    DayBar bar;
    if (!Series(s).Bar(nDate, &bar)) return 0;
    const DayState state = Path(s, nDate, true)->StateAt(nSeconds);
    // A security without a trade, or back at the previous close, counts as neither rising nor
    // falling.
    if (!state.m_bTraded || state.m_fLast == bar.m_fPrevClose) return 0;
    return state.m_fLast > bar.m_fPrevClose ? 1 : -1;
}

Quote CMarketData::QuoteAt(const Security& s, const MarketTime& t, int nLevels) {
    Quote q;
    q.m_pSecurity = &s;
    int nDate = 0, nSeconds = 0;
    SessionMoment(s, t, &nDate, &nSeconds);
    q.m_nDate = nDate;
    q.m_nSeconds = nSeconds;
    q.m_nTime = HhmmssOf(nSeconds);
    CDailySeries& series = Series(s);
    DayBar bar;
    // Without a bar the quote carries only the security, the date and the time.
    if (!series.Bar(nDate, &bar)) return q;
    const std::shared_ptr<const CDayPath> path = Path(s, nDate, true);
    const DayState state = path->StateAt(nSeconds);
    const Sessions& sessions = m_hours.For(s);
    q.m_fPrevClose = bar.m_fPrevClose;
    double dUp = 0, dDown = 0;
    CUniverse::LimitPrices(s, bar.m_fPrevClose, &dUp, &dDown);
    q.m_fUpLimit = static_cast<float>(dUp);
    q.m_fDownLimit = static_cast<float>(dDown);
    DayBar prev;
    const bool bPrev = series.Bar(PrevTradingDay(nDate), &prev);
    q.m_dPrevVolume = bPrev ? prev.m_dVolume : 0;
    q.m_dPrevOpenInterest = bPrev ? prev.m_dOpenInterest : 0;
    q.m_nMinutes = state.m_nMinutes;
    if (s.m_kind == Kind::kStock) q.m_dAnnualEps = m_universe.AnnualEps(s, nDate / 10000 - 1, nDate);
    if (state.m_bTraded) {
        q.m_bTraded = true;
        q.m_fOpen = state.m_fOpen;
        q.m_fHigh = state.m_fHigh;
        q.m_fLow = state.m_fLow;
        q.m_fLast = state.m_fLast;
        q.m_dVolume = state.m_dVolume;
        q.m_dAmount = state.m_dAmount;
        q.m_dInside = state.m_dInside;
        q.m_dOutside = state.m_dOutside;
        q.m_nDeals = state.m_nDeals;
        q.m_nLastFlag = state.m_nLastFlag;
        q.m_nLastVolume = state.m_nLastVolume;
        q.m_dOpenInterest = state.m_dOpenInterest;
        // An average and a lead need at least one minute, since back() and size() - 1 below have
        // no meaning for an empty list.
        if (s.IsIndexLike() && s.IsAShareMarket() && state.m_nMinutes > 0) {
            // An exchange index's average and lead are those of its minute
            // so far, as its time-share chart draws them.
            const std::vector<MinuteBar> minutes = path->MinutesAt(nSeconds);
            q.m_fAverage = MinuteAverages(s, nDate, minutes).back();
            q.m_fLead = IndexMinuteLead(minutes, minutes.size() - 1, q.m_fPrevClose);
        } else {
            // Amount over volume times multiplier: 250000 / (200 * 100) = 12.5. The fallback to 1
            // only keeps the divisor sound, as a security without a multiplier takes its last
            // price as the average.
            const double dShares = q.m_dVolume * (s.m_dMultiplier > 0 ? s.m_dMultiplier : 1);
            q.m_fAverage =
                s.IsIndexLike() || s.m_dMultiplier <= 0 ? q.m_fLast : static_cast<float>(q.m_dAmount / dShares);
            // The number of deals moves the lead through seven steps, from 0.12 percent below the
            // last price to 0.12 percent above it.
            q.m_fLead = s.IsIndexLike() ? static_cast<float>(q.m_fLast * (1 + 0.0004 * ((q.m_nDeals % 7) - 3))) : 0;
        }
        // The volume ratio: this day's volume a minute over the last five days'.
        double dPast = 0;
        int nPast = 0;
        // Days without a bar, such as those before a listing, are left out of both the sum and the
        // count, so a young security is averaged over fewer days.
        for (int d = PrevTradingDay(nDate), i = 0; i < 5; d = PrevTradingDay(d), ++i) {
            DayBar b;
            if (series.Bar(d, &b)) {
                dPast += b.m_dVolume;
                ++nPast;
            }
        }
        if (nPast > 0 && dPast > 0 && state.m_nMinutes > 0) {
            // 12000 in 60 minutes is 200 a minute; a past average of 24000 over 240 minutes is
            // 100, so the ratio is 2.
            q.m_fVolumeRatio = static_cast<float>((q.m_dVolume / state.m_nMinutes) /
                                                  (dPast / nPast / std::max(1, sessions.Minutes())));
        }
        const double dFloat = s.FloatSharesOn(nDate) * 1e4;
        // Float shares are kept in units of ten thousand, hence the 1e4 above, and the 100 makes a
        // percentage: 50000 lots of 100 shares out of 500 million are 1 percent.
        if (dFloat > 0) q.m_fTurnover = static_cast<float>(q.m_dVolume * s.m_nLot * 100 / dFloat);
        // Five minutes back. If nothing had traded by then, the rise is measured from the previous
        // close.
        const DayState before = path->StateAt(nSeconds - 300);
        q.m_fRiseSpeed = Percent(q.m_fLast, before.m_bTraded ? before.m_fLast : q.m_fPrevClose);
        // ClearPrice: futures settle at the average price; every other
        // security carries its rise speed there, which is what the quote
        // lists read, so every answer and record holding it agrees.
        const bool bFuture = s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex;
        q.m_fSettle = bFuture ? q.m_fAverage : q.m_fRiseSpeed;
    }
    // A fund's net value follows its price within a premium of 30 basis
    // points either way, which changes as it trades.
    if (s.m_kind == Kind::kFund && q.Price() > 0) {
        const auto value = [&](double dPrice, int nDeals) {
            const double dPremium = ((nDeals * 37 + s.m_nIndex) % 61 - 30) / 10000.0;
            return static_cast<float>(std::round(dPrice / (1 + dPremium) * 10000) / 10000);
        };
        q.m_fIopv = value(q.Price(), q.m_nDeals);
        // With the deals fixed at 0 this value holds for the whole day, while the one above moves
        // with each deal.
        q.m_fNav = value(q.m_fPrevClose, 0);
    }
    DayBar old;
    if (series.Bar(AddTradingDays(nDate, -20), &old)) q.m_fChange20 = Percent(q.Price(), old.m_fClose);
    if (series.Bar(TradingDayOnOrBefore(nDate / 10000 * 10000 + 101 - 10000 + 1231), &old)) {
        q.m_fChangeYear = Percent(q.Price(), old.m_fClose);
    }
    if (s.m_kind == Kind::kStock && s.m_nIndustry > 0) {
        // Industries are numbered from 1, and 0 means none, hence the shift; a negative block
        // means the industry has no block security.
        const int nBlock = m_universe.Industries()[static_cast<std::size_t>(s.m_nIndustry - 1)].m_nBlock;
        if (nBlock >= 0) q.m_fIndustryChange = QuoteAt(m_universe.At(nBlock), t, 0).ChangePercent();
    }
    // A block counts its rising and falling members from their own paths.
    if (s.m_kind == Kind::kBlock) {
        for (int m : s.m_members) {
            // Direction is used here and not QuoteAt, because a stock's quote asks for its
            // industry block's quote: the two would call each other without end.
            const int d = Direction(m_universe.At(m), t);
            q.m_nRising += d > 0;
            q.m_nFalling += d < 0;
        }
    }
    // Comes last because the book reads the price, limits, deals and previous volume from the
    // finished quote.
    q.m_levels = Book(s, q, nLevels);
    return q;
}

std::vector<BookLevel> CMarketData::Book(const Security& s, const Quote& q, int nLevels) const {
    std::vector<BookLevel> levels;
    if (nLevels <= 0 || s.IsIndexLike() || s.m_kind == Kind::kCurrency) return levels;
    // The key holds the date and the number of deals, so asking again for the same quote gives the
    // same book, and the book changes when a trade happens.
    Rng rng(Key(m_universe.Seed(), kStreamBook, static_cast<std::uint64_t>(s.m_nIndex),
                static_cast<std::uint64_t>(q.m_nDate), static_cast<std::uint64_t>(q.m_nDeals)));
    const double dPrice = q.Price();
    // The step down from a price is the one of the band below it.
    const auto below = [&s](double d) { return RoundToTick(s, d - TickAt(s, d - s.m_dTick / 2)); };
    // The step up uses the tick at the price itself. If ticks were 0.01 below 10 and 0.02 from 10
    // on, 10.00 would step down to 9.99 and up to 10.02.
    const auto above = [&s](double d) { return RoundToTick(s, d + TickAt(s, d)); };
    // The last trade took the ask (a buy) or hit the bid.
    double b = q.m_nLastFlag == 0 ? below(dPrice) : RoundToTick(s, dPrice);
    // With a tick of 0.01 and a last trade at 10.00, flag 0 puts the best bid at 9.99 and the ask
    // at 10.00; any other flag gives 10.00 and 10.01.
    double a = q.m_nLastFlag == 0 ? RoundToTick(s, dPrice) : above(dPrice);
    // Scales the book to the security: 600000 traded the day before gives a unit of 200. Each
    // volume is the unit times a random positive factor, and at least 1.
    const double dUnit = std::max(1.0, q.m_dPrevVolume / 3000);
    for (int i = 0; i < nLevels; ++i, b = below(b), a = above(a)) {
        BookLevel level;
        // A limit of 0 or less means there is none. The half tick absorbs the rounding of a limit
        // kept as a float, which could otherwise drop the level at the limit itself.
        if (b > 0 && (q.m_fDownLimit <= 0 || b >= q.m_fDownLimit - s.m_dTick / 2)) {
            level.m_fBuyPrice = static_cast<float>(b);
            level.m_nBuyVolume = static_cast<int>(std::max(1.0, std::round(dUnit * std::exp(rng.Normal()))));
            level.m_nBuySeats = std::max(1, level.m_nBuyVolume / 20 + rng.Range(0, 5));
        }
        if (q.m_fUpLimit <= 0 || a <= q.m_fUpLimit + s.m_dTick / 2) {
            level.m_fSellPrice = static_cast<float>(a);
            level.m_nSellVolume = static_cast<int>(std::max(1.0, std::round(dUnit * std::exp(rng.Normal()))));
            level.m_nSellSeats = std::max(1, level.m_nSellVolume / 20 + rng.Range(0, 5));
        }
        // A level past a limit is still added with that side empty, so the book has nLevels
        // entries even when one side has run out.
        levels.push_back(level);
    }
    return levels;
}

std::vector<MinuteBar> CMarketData::MinutesOf(const Security& s, int nDate, const MarketTime& t) {
    int nToday = 0, nSeconds = 0;
    SessionMoment(s, t, &nToday, &nSeconds);
    if (nDate > nToday) return {};
    if (nDate == nToday) {
        const auto path = Path(s, nDate, true);
        return path ? path->MinutesAt(nSeconds) : std::vector<MinuteBar>();
    }
    // A past day is complete, so its path is built without ticks and given whole; today's needs
    // them to be cut at the current second.
    const auto path = Path(s, nDate, false);
    return path ? path->Minutes() : std::vector<MinuteBar>();
}

std::vector<float> CMarketData::MinuteAverages(const Security& s, int nDate,
                                               const std::vector<MinuteBar>& minutes) const {
    std::vector<float> averages;
    averages.reserve(minutes.size());
    if (s.IsIndexLike() && s.IsAShareMarket()) {
        const std::vector<double> spreads = EqualWeightSpreads(m_universe.Seed(), s.m_nIndex, nDate, minutes.size());
        for (std::size_t i = 0; i < minutes.size(); ++i)
            averages.push_back(EqualWeighted(minutes[i].m_fClose, spreads[i]));
        return averages;
    }
    if (s.IsIndexLike()) {
        for (const MinuteBar& m : minutes) averages.push_back(m.m_fClose);
        return averages;
    }
    double dVolume = 0, dAmount = 0;
    for (const MinuteBar& m : minutes) {
        dVolume += m.m_dVolume;
        dAmount += m.m_dAmount;
        const double dShares = dVolume * s.m_dMultiplier;
        // A running average since the open: 10 lots for 10000, then 30 lots for 33000, at 100
        // shares a lot, give 43000 / 4000 = 10.75. Until something has traded, the minute's close
        // stands in.
        averages.push_back(dShares <= 0 ? m.m_fClose : static_cast<float>(dAmount / dShares));
    }
    return averages;
}

std::vector<int> CMarketData::MinuteDays(const Security& s, const MarketTime& t, int n) {
    int nToday = 0, nSeconds = 0;
    SessionMoment(s, t, &nToday, &nSeconds);
    const int nFirst = Series(s).FirstDate();
    std::vector<int> days;
    for (int d = nToday; static_cast<int>(days.size()) < n && d >= nFirst; d = PrevTradingDay(d)) days.push_back(d);
    std::reverse(days.begin(), days.end());
    return days;
}

KBar CMarketData::DayKBar(const Security& s, const DayBar& bar, double dAmount) const {
    KBar k;
    k.m_nDate = bar.m_nDate;
    k.m_fOpen = bar.m_fOpen;
    k.m_fHigh = bar.m_fHigh;
    k.m_fLow = bar.m_fLow;
    k.m_fClose = bar.m_fClose;
    k.m_dVolume = bar.m_dVolume;
    k.m_dAmount = dAmount;
    k.m_dOpenInterest = bar.m_dOpenInterest;
    const bool bFuture = s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex;
    // The field has two uses: the average price of the day for futures, the float shares for
    // everything else. Shares cannot be negative, which leaves the sign free to mark a day with a
    // capital event.
    k.m_fSettle = bFuture
                      ? static_cast<float>(
                            s.m_dMultiplier > 0 && bar.m_dVolume > 0 ? dAmount / bar.m_dVolume / s.m_dMultiplier : 0)
                      : static_cast<float>(s.FloatSharesOn(bar.m_nDate));
    if (!bFuture) {
        for (const CapitalEvent& e : s.m_events)
            if (e.m_nDate == bar.m_nDate) k.m_fSettle = -k.m_fSettle;
    }
    return k;
}

// Multiplies the effect of the events up to nToday. A close of 20 followed by a previous close
// restated as 10 gives a ratio of 0.5: forward adjustment halves prices before the event, backward
// adjustment doubles those from the event day on.
float CMarketData::AdjustFactor(const Security& s, int nDate, int nToday, int nAdjust) {
    if (nAdjust == kAdjustNone || s.m_events.empty()) return 1;
    double f = 1;
    for (const CapitalEvent& e : s.m_events) {
        // Relies on the events being in date order, since the first one in the future ends the
        // loop.
        if (e.m_nDate > nToday) break;
        DayBar day;
        if (!Series(s).Bar(e.m_nDate, &day)) continue;
        DayBar before;
        if (!Series(s).Bar(PrevTradingDay(e.m_nDate), &before) || before.m_fClose <= 0) continue;
        const double dRatio = day.m_fPrevClose / before.m_fClose;  // below 1
        if (nAdjust == kAdjustForward && nDate < e.m_nDate) f *= dRatio;
        if (nAdjust == kAdjustBackward && nDate >= e.m_nDate) f /= dRatio;
    }
    return static_cast<float>(f);
}

std::vector<KBar> CMarketData::KLines(const Security& s, const MarketTime& t, int nPeriod, int nMultiple, int nAdjust,
                                      int nSkip, int nWant, int* pnTotal) {
    *pnTotal = 0;
    std::vector<KBar> bars;
    if (nWant <= 0) return bars;
    nSkip = std::max(0, nSkip);
    int nToday = 0, nSeconds = 0;
    SessionMoment(s, t, &nToday, &nSeconds);
    CDailySeries& series = Series(s);
    const Sessions& sessions = m_hours.For(s);
    const bool bMinutes = nPeriod == kMin1 || nPeriod == kMin5 || nPeriod == kMin15 || nPeriod == kMin30 ||
                          nPeriod == kMin60 || nPeriod == kMinN;
    if (bMinutes) {
        int nSize = 1;
        switch (nPeriod) {
            case kMin5: nSize = 5; break;
            case kMin15: nSize = 15; break;
            case kMin30: nSize = 30; break;
            case kMin60: nSize = 60; break;
            case kMinN: nSize = std::max(1, nMultiple); break;
            default: break;
        }
        std::vector<KBar> all;
        for (int nDate : MinuteDays(s, t, kMinuteDays + 1)) {
            const std::vector<MinuteBar> minutes = MinutesOf(s, nDate, t);
            // Grouping starts again each day, so no bar spans two days and a day's last bar may be
            // short: 100 minutes in thirties give 30, 30, 30 and 10.
            for (std::size_t k = 0; k < minutes.size(); k += static_cast<std::size_t>(nSize)) {
                KBar bar;
                bar.m_nDate = nDate;
                bar.m_fOpen = minutes[k].m_fOpen;
                bar.m_fHigh = minutes[k].m_fHigh;
                bar.m_fLow = minutes[k].m_fLow;
                const std::size_t nEnd = std::min(minutes.size(), k + static_cast<std::size_t>(nSize));
                for (std::size_t j = k; j < nEnd; ++j) {
                    bar.m_fHigh = std::max(bar.m_fHigh, minutes[j].m_fHigh);
                    bar.m_fLow = std::min(bar.m_fLow, minutes[j].m_fLow);
                    bar.m_fClose = minutes[j].m_fClose;
                    bar.m_dVolume += minutes[j].m_dVolume;
                    bar.m_dAmount += minutes[j].m_dAmount;
                    bar.m_fSettle = static_cast<float>(minutes[j].m_dOpenInterest);
                    bar.m_dOpenInterest = minutes[j].m_dOpenInterest;
                }
                // Labelled by the end of its last minute.
                bar.m_nTime =
                    (sessions.StartOf(
                         static_cast<int>(std::min(k + nSize, static_cast<std::size_t>(sessions.Minutes()))) - 1) +
                     1) *
                    60 % 86400;
                // A bar still filling already carries the time of its full end. With a 09:30 open,
                // the first five-minute bar reads 09:35, or 34500 seconds, from its first minute
                // on.
                all.push_back(bar);
            }
        }
        *pnTotal = static_cast<int>(all.size());
        // The window is counted from the newest bar: of 100 bars, skipping 10 and wanting 20 gives
        // those from 70 up to, but not including, 90.
        const int nEnd = std::max(0, *pnTotal - nSkip);
        const int nBegin = std::max(0, nEnd - nWant);
        bars.assign(all.begin() + nBegin, all.begin() + nEnd);
    } else {
        // Days from the newest back, grouped into the period's bars, until the
        // bars wanted (and those skipped) are complete.
        const int nFirst = series.FirstDate();
        if (nToday < nFirst) return bars;
        const DayState today = Path(s, nToday, true)->StateAt(nSeconds);
        int nDays = TradingDaysBetween(nFirst, nToday) + (today.m_bTraded ? 1 : 0);
        const int nGroup = nPeriod == kDayN ? std::max(1, nMultiple) : 1;
        auto dayBar = [&](int nDate) {
            // The daily bar already holds the whole day, including hours that have not come yet,
            // so its prices, volume, amount and open interest are replaced by the state at this
            // moment.
            if (nDate == nToday) {
                DayBar bar;
                series.Bar(nDate, &bar);
                KBar k = DayKBar(s, bar, 0);
                k.m_fOpen = today.m_fOpen;
                k.m_fHigh = today.m_fHigh;
                k.m_fLow = today.m_fLow;
                k.m_fClose = today.m_fLast;
                k.m_dVolume = today.m_dVolume;
                k.m_dAmount = today.m_dAmount;
                k.m_dOpenInterest = today.m_dOpenInterest;
                return k;
            }
            DayBar bar;
            series.Bar(nDate, &bar);
            return DayKBar(s, bar, series.Amount(nDate));
        };
        std::vector<KBar> groups;  // newest first
        int nKey = -1;
        int nInGroup = 0;
        int nTotal = 0;
        int nDate = today.m_bTraded ? nToday : PrevTradingDay(nToday);
        for (int i = 0; i < nDays; ++i, nDate = PrevTradingDay(nDate)) {
            // Bars of several days are counted back from the newest day: with three days a bar,
            // days 0 to 2 form the first and 3 to 5 the next. The newest bar is therefore full,
            // and the oldest may be short.
            const int nThisKey = nPeriod == kDayN ? i / nGroup : nPeriod == kDay ? nDate : GroupOf(nPeriod, nDate);
            const bool bNew = nThisKey != nKey;
            if (bNew) {
                ++nTotal;
                nKey = nThisKey;
                nInGroup = 0;
            }
            const bool bWanted = nTotal > nSkip && nTotal <= nSkip + nWant;
            if (!bWanted) {
                // With one bar a day the total is known without walking on. Longer periods keep
                // counting back to the first date, but build no more bars.
                if (nTotal > nSkip + nWant && nPeriod == kDay) {
                    nTotal = nDays;
                    break;
                }
                continue;
            }
            KBar k = dayBar(nDate);
            // Only the four prices are adjusted; volume and amount stay as traded.
            const float f = AdjustFactor(s, nDate, nToday, nAdjust);
            k.m_fOpen *= f;
            k.m_fHigh *= f;
            k.m_fLow *= f;
            k.m_fClose *= f;
            if (bNew) {
                groups.push_back(k);
            } else {
                // An older day of the same bar: it opened the bar.
                KBar& g = groups.back();
                // The close is left alone, because the newest day of the group came first and set
                // it.
                g.m_fOpen = k.m_fOpen;
                g.m_fHigh = std::max(g.m_fHigh, k.m_fHigh);
                g.m_fLow = std::min(g.m_fLow, k.m_fLow);
                g.m_dVolume += k.m_dVolume;
                g.m_dAmount += k.m_dAmount;
                g.m_nDate = std::max(g.m_nDate, k.m_nDate);
                // A bar in which a capital event took effect says so by its sign.
                if (k.m_fSettle < 0 && g.m_fSettle > 0) g.m_fSettle = -g.m_fSettle;
            }
            ++nInGroup;
        }
        *pnTotal = nTotal;
        // Collected newest first, returned oldest first like the minute bars.
        bars.assign(groups.rbegin(), groups.rend());
    }
    return bars;
}

}  // namespace market
