// CDailySeries: the daily bars of one security from its first trading day
// (the universe's first date or its listing, whichever is later) on,
// made one day after the other from the day before: each day opens from
// the reference price (the previous close after the day's capital event)
// and moves with its market's common factor, its industry's (the stocks of
// an industry and its block share one), its own noise and a slow pull
// toward its price level, inside the board's daily limits.
//
// A day's bar depends only on the seed and the days before it, so bars
// never change once made, whatever day it is now; today's bar is the plan
// the intraday path of today walks toward (CDayPath). Amounts are not part
// of the bar: they are the sum of the day's minutes (CDailySeries::Amount).
//
// Thread-safety: every operation locks the series.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "market/TradingHours.h"
#include "market/Universe.h"

namespace market {

// The prices and sums a bar of any length shares.
struct PriceBar {
    float m_fOpen = 0;
    float m_fHigh = 0;
    float m_fLow = 0;
    float m_fClose = 0;
    double m_dVolume = 0;  // hands (contracts, units)
    double m_dAmount = 0;  // yuan
};

struct DayBar {
    int m_nDate = 0;
    float m_fPrevClose = 0;  // the reference the day opened from
    float m_fOpen = 0;
    float m_fHigh = 0;
    float m_fLow = 0;
    float m_fClose = 0;
    double m_dVolume = 0;        // hands (contracts, units)
    double m_dOpenInterest = 0;  // futures
};

class CDailySeries {
public:
    CDailySeries(const CUniverse& universe, const Security& security, const Sessions& sessions);

    int FirstDate() const { return m_nFirstDate; }
    // The bar of a trading day on or after the first date (made on demand),
    // false before the first date or on a day without trading.
    bool Bar(int nDate, DayBar* pBar);
    // Bars of the trading days in [nFrom, nTo], oldest first.
    std::vector<DayBar> Bars(int nFrom, int nTo);
    // The amount of a day: the sum of its minutes' amounts.
    double Amount(int nDate);

private:
    void ExtendTo(int nIndex);
    DayBar MakeDay(int nDate, const DayBar* pPrev) const;

    const CUniverse& m_universe;
    const Security& m_security;
    const Sessions& m_sessions;
    int m_nFirstDate = 0;
    std::mutex m_lock;
    std::vector<DayBar> m_bars;
    std::vector<double> m_amounts;  // < 0 until computed
};

// The common factor of a market group on a date (standard normal).
double MarketFactor(std::uint64_t nSeed, int nGroup, int nDate);
// The common factor of an industry's stocks and its block on a date
// (standard normal).
double IndustryFactor(std::uint64_t nSeed, int nIndustry, int nDate);
// The group whose factor a security follows.
int FactorGroup(const Security& s);
// The security's price step at a price, and the step up from it: its tick,
// or for a Hong Kong share the step of the exchange's band the price is in.
double TickAt(const Security& s, double dPrice);
// A price rounded to the security's tick at that price, kept above zero.
double RoundToTick(const Security& s, double dPrice);

}  // namespace market
