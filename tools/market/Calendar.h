// Dates and trading days of the simulated market. Dates are yyyymmdd
// integers, times of day seconds after midnight, both in Beijing time
// (UTC+8), the time every quote record carries. Trading days are the
// weekdays the exchanges open: the market keeps the holiday closures of the
// Shanghai and Shenzhen exchanges for the years its series cover.
//
// Plain functions; safe from any thread.
#pragma once

#include <cstdint>

namespace market {

constexpr int kBeijingOffsetSeconds = 8 * 3600;

// Days since 1970-01-01 of a date, and back.
int DayNumber(int nDate);
int DateOfDay(int nDayNumber);
// 0 Monday .. 6 Sunday.
int Weekday(int nDate);
bool IsTradingDay(int nDate);
// The trading day before a date (not the date itself), and after it.
int PrevTradingDay(int nDate);
int NextTradingDay(int nDate);
// The trading day on or before a date.
int TradingDayOnOrBefore(int nDate);
// Trading days in [nFrom, nTo) (0 when nTo <= nFrom).
int TradingDaysBetween(int nFrom, int nTo);
// The trading day n trading days after (n > 0) or before (n < 0) a
// trading day.
int AddTradingDays(int nDate, int n);

// A moment of the market: its date and second of the day, Beijing time.
struct MarketTime {
    int m_nDate = 0;
    int m_nSeconds = 0;
    // HHMMSS, as quote records carry it.
    int Hhmmss() const { return m_nSeconds / 3600 * 10000 + m_nSeconds / 60 % 60 * 100 + m_nSeconds % 60; }
    bool operator==(const MarketTime&) const = default;
};

MarketTime MarketTimeOfEpochMs(std::int64_t nEpochMs);
std::int64_t EpochMsOf(const MarketTime& t);

}  // namespace market
