// The after-hours fixed-price trades of the STAR market (codes 688xxx of
// Shanghai): between 15:05 and 15:30 a STAR stock trades at the day's
// close. Each trading day's trades are a pure function of the market's
// seed, the security and the date.
//
// Thread-safety: safe from any thread (CMarketData locks its caches).
#pragma once

#include <cstdint>
#include <vector>

#include "market/MarketClock.h"
#include "market/MarketData.h"

namespace market {

struct AfterHoursTrade {
    int m_nSecond = 0;            // seconds since midnight, 15:05:00 to 15:29:59
    float m_fPrice = 0;           // the day's close
    std::uint32_t m_nVolume = 0;  // lots
};

// True for a security with after-hours fixed-price trading.
bool HasAfterHoursTrading(const Security& s);

// The trades of the latest after-hours session that has begun at t,
// oldest first: the session day's up to t from 15:05 on, before that the
// whole session of the trading day before. Empty for other securities.
std::vector<AfterHoursTrade> AfterHoursTrades(CMarketData& data, const Security& s, const MarketTime& t);

// The hands traded after hours on the session day of t up to t: 0 before
// 15:05 and for other securities.
double AfterHoursVolumeToday(CMarketData& data, const Security& s, const MarketTime& t);

}  // namespace market
