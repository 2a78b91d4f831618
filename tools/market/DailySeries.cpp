/*
 * Makes up a security's daily bars from the universe's seed, so a day comes out the same in
 * whatever order dates are asked for. MakeDay builds a day from the one before it, and ExtendTo
 * appends days without gaps, so a bar's index is its count of trading days from the first. Bar,
 * Bars and Amount share these vectors under m_lock. Securities move together because they draw on
 * common market and industry factors.
 */
#include "market/DailySeries.h"

#include <algorithm>
#include <cmath>

#include "market/Calendar.h"
#include "market/DayPath.h"
#include "market/Random.h"

namespace market {

namespace {

// The stream number is part of each random key. It keeps the draw for security 1 apart from that
// for factor group 1 on the same date; changing a number changes the series made from it.
enum : std::uint64_t { kStreamDay = 201, kStreamFactor = 202, kStreamIndustryFactor = 203 };

// How much of a day's move is the market's, the industry's and the
// security's own (the squares sum to one). An industry's block follows
// its members: it carries their common moves at the size of their
// average, and little of its own.
struct Loadings {
    double market = 0;
    double industry = 0;
};

// The first match counts, so an industry's block is taken before the index test. The squares of a
// pair must not exceed one, as MakeDay takes the root of the rest: 0.55 and 0.5 leave 0.4475, an
// own share of about 0.67.
Loadings LoadingsOf(const Security& s) {
    if (s.m_nIndustry > 0 && s.m_kind == Kind::kBlock) return {0.67, 0.61};
    if (s.m_nIndustry > 0 && s.m_kind == Kind::kStock) return {0.55, 0.5};
    if (s.IsIndexLike()) return {0.9, 0};
    return {s.m_kind == Kind::kCurrency ? 0.3 : 0.6, 0};
}

}  // namespace

// The key holds no security, so every member of a group gets the same number for a date.
double MarketFactor(std::uint64_t nSeed, int nGroup, int nDate) {
    Rng rng(Key(nSeed, kStreamFactor, static_cast<std::uint64_t>(nGroup), static_cast<std::uint64_t>(nDate)));
    return rng.Normal();
}

double IndustryFactor(std::uint64_t nSeed, int nIndustry, int nDate) {
    Rng rng(
        Key(nSeed, kStreamIndustryFactor, static_cast<std::uint64_t>(nIndustry), static_cast<std::uint64_t>(nDate)));
    return rng.Normal();
}

int FactorGroup(const Security& s) {
    if (s.IsAShareMarket()) return 0;
    switch (s.m_nSetcode) {
        case kHK:
        case kHKIndex: return 1;
        // Financial futures share group 0 with the A shares and so follow the same daily factor.
        case kFinancialFutures: return 0;
        case kShanghaiFutures:
        case kDalian:
        case kZhengzhou: return 2;
        case kFX: return 3;
        default: return 4;
    }
}

double TickAt(const Security& s, double dPrice) {
    if (s.m_nSetcode != kHK || s.m_kind != Kind::kStock) return s.m_dTick;
    // The Hong Kong exchange's spread table: each band's step, from the
    // band's lowest price up.
    struct Band {
        double from;
        double step;
    };
    static constexpr Band kBands[] = {{5000, 5},  {2000, 2},  {1000, 1},   {500, 0.5},    {200, 0.2}, {100, 0.1},
                                      {20, 0.05}, {10, 0.02}, {0.5, 0.01}, {0.25, 0.005}, {0, 0.001}};
    for (const Band& band : kBands) {
        // The bands run from high to low, so the first one reached is the right one: 150 falls in
        // the band from 100 with a step of 0.1. The small allowance keeps a computed 19.9999999999
        // in the band from 20.
        if (dPrice >= band.from - 1e-9) return std::max(band.step, s.m_dTick);
    }
    return s.m_dTick;
}

double RoundToTick(const Security& s, double dPrice) {
    const double dTick = TickAt(s, dPrice);
    // At least one tick, so a price never rounds to zero; MakeDay divides by the result and takes
    // a logarithm.
    const double dTicks = std::max(1.0, std::round(dPrice / dTick));
    // Back to the decimals the security is quoted with.
    const double dScale = std::pow(10.0, s.m_nDecimals);
    // The second rounding removes the binary remainder that multiplying by the tick can leave.
    return std::round(dTicks * dTick * dScale) / dScale;
}

CDailySeries::CDailySeries(const CUniverse& universe, const Security& security, const Sessions& sessions)
    : m_universe(universe), m_security(security), m_sessions(sessions) {
    const int nFrom = std::max(CUniverse::kFirstDate, security.m_nListDate);
    // The first date must be a trading day, as all indexes are counted from it.
    m_nFirstDate = IsTradingDay(nFrom) ? nFrom : NextTradingDay(nFrom);
}

DayBar CDailySeries::MakeDay(int nDate, const DayBar* pPrev) const {
    const Security& s = m_security;
    // One generator serves the whole day, so the order of the draws below is part of the result. A
    // draw added or moved changes the values after it, and through the close all later days.
    Rng rng(
        Key(m_universe.Seed(), kStreamDay, static_cast<std::uint64_t>(s.m_nIndex), static_cast<std::uint64_t>(nDate)));
    DayBar bar;
    bar.m_nDate = nDate;
    // The level the price is pulled toward follows the share splits.
    double dTarget = s.m_dBasePrice;
    for (const CapitalEvent& e : s.m_events) {
        // After an event with a share factor of 2, a base price of 20 gives a target of 10;
        // without this the pull would drive the price back up to its level before the split.
        if (e.m_nDate <= nDate) dTarget /= e.ShareFactor();
    }
    // The first day has no previous close and starts around the base price. It uses one draw more
    // than later days.
    double dRef = pPrev ? pPrev->m_fClose : s.m_dBasePrice * std::exp(0.2 * rng.Normal());
    for (const CapitalEvent& e : s.m_events) {
        if (pPrev && e.m_nDate == nDate) dRef = e.ReferenceOf(dRef);
    }
    dRef = RoundToTick(s, dRef);
    bar.m_fPrevClose = static_cast<float>(dRef);
    double dUp = 0, dDown = 0;
    CUniverse::LimitPrices(s, dRef, &dUp, &dDown);
    auto clamp = [&](double d) {
        d = RoundToTick(s, d);
        // An upper limit of 0 means the security has no limits.
        return dUp > 0 ? std::clamp(d, dDown, dUp) : d;
    };
    const double sigma = s.m_dVolatility;
    const Loadings load = LoadingsOf(s);
    const double dIndustry = load.industry > 0 ? IndustryFactor(m_universe.Seed(), s.m_nIndustry, nDate) : 0;
    const double z = load.market * MarketFactor(m_universe.Seed(), FactorGroup(s), nDate) + load.industry * dIndustry +
                     std::sqrt(1 - load.market * load.market - load.industry * load.industry) * rng.Normal();
    // The second term is a weak pull to the target: at half the target it adds 0.004 * ln 2, about
    // 0.28 % a day.
    const double r = sigma * z + 0.004 * std::log(dTarget / dRef);
    const double dClose = clamp(dRef * std::exp(r));
    // The open already carries part of the day's move, so that a market or
    // an industry that gains on the day opens mostly higher.
    const double dOpen = clamp(dRef * std::exp(0.35 * r + 0.25 * sigma * rng.Normal()));
    const double dHigh = clamp(std::max(dOpen, dClose) * std::exp(0.6 * sigma * std::fabs(rng.Normal())));
    const double dLow = clamp(std::min(dOpen, dClose) * std::exp(-0.6 * sigma * std::fabs(rng.Normal())));
    bar.m_fOpen = static_cast<float>(dOpen);
    bar.m_fClose = static_cast<float>(dClose);
    // Keeps open and close within the day's range after rounding and limits have been applied.
    bar.m_fHigh = static_cast<float>(std::max({dHigh, dOpen, dClose}));
    bar.m_fLow = static_cast<float>(std::min({dLow, dOpen, dClose}));
    double dShares = 1;
    for (const CapitalEvent& e : s.m_events) {
        if (e.m_nDate <= nDate) dShares *= e.ShareFactor();
    }
    const double dVolume =
        std::max(1.0, s.m_dVolume) * dShares * std::exp(0.3 * rng.Normal()) * (1 + 10 * std::fabs(r));
    bar.m_dVolume = std::max(1.0, std::round(dVolume));
    if (s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex) {
        // Open interest is a walk from day to day, begun at three times the base volume.
        const double dPrevInterest = pPrev ? pPrev->m_dOpenInterest : s.m_dVolume * 3;
        bar.m_dOpenInterest = std::round(dPrevInterest * std::exp(0.02 * rng.Normal()));
    }
    return bar;
}

// The caller must hold m_lock. No day can be skipped, because each needs the close of the one
// before.
void CDailySeries::ExtendTo(int nIndex) {
    while (static_cast<int>(m_bars.size()) <= nIndex) {
        const int nDate = m_bars.empty() ? m_nFirstDate : NextTradingDay(m_bars.back().m_nDate);
        // The pointer to the last bar is used up inside MakeDay, before push_back can move the
        // vector's storage.
        m_bars.push_back(MakeDay(nDate, m_bars.empty() ? nullptr : &m_bars.back()));
        // -1 marks an amount not yet worked out. The two vectors must grow together, as one index
        // serves both.
        m_amounts.push_back(-1);
    }
}

bool CDailySeries::Bar(int nDate, DayBar* pBar) {
    if (nDate < m_nFirstDate || !IsTradingDay(nDate)) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    const int nIndex = TradingDaysBetween(m_nFirstDate, nDate);
    // A first request for a late date builds all the days up to it while the lock is held.
    ExtendTo(nIndex);
    *pBar = m_bars[static_cast<std::size_t>(nIndex)];
    return true;
}

std::vector<DayBar> CDailySeries::Bars(int nFrom, int nTo) {
    std::vector<DayBar> out;
    nFrom = std::max(nFrom, m_nFirstDate);
    nTo = TradingDayOnOrBefore(nTo);
    // Tested after nTo has moved back: a range from Saturday to Sunday ends on a day before its
    // start and gives nothing.
    if (nTo < nFrom) return out;
    std::lock_guard<std::mutex> lock(m_lock);
    const int nFirst = TradingDaysBetween(m_nFirstDate, nFrom);
    const int nLast = TradingDaysBetween(m_nFirstDate, nTo);
    ExtendTo(nLast);
    out.assign(m_bars.begin() + nFirst, m_bars.begin() + nLast + 1);
    return out;
}

double CDailySeries::Amount(int nDate) {
    if (nDate < m_nFirstDate || !IsTradingDay(nDate)) return 0;
    DayBar bar;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const int nIndex = TradingDaysBetween(m_nFirstDate, nDate);
        ExtendTo(nIndex);
        const double dKnown = m_amounts[static_cast<std::size_t>(nIndex)];
        if (dKnown >= 0) return dKnown;
        // Copied, since another thread may extend m_bars and move its storage once the lock is
        // released.
        bar = m_bars[static_cast<std::size_t>(nIndex)];
    }
    // Runs without the lock, so other calls can go on meanwhile. Two threads may both work out the
    // same day; the later one then overwrites the entry.
    const double dAmount = CDayPath::DayAmount(m_universe, m_security, m_sessions, bar);
    std::lock_guard<std::mutex> lock(m_lock);
    m_amounts[static_cast<std::size_t>(TradingDaysBetween(m_nFirstDate, nDate))] = dAmount;
    return dAmount;
}

}  // namespace market
