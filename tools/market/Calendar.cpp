#include "market/Calendar.h"

namespace market {

namespace {

// Howard Hinnant's civil-date algorithms.
int DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int DayNumber(int nDate) { return DaysFromCivil(nDate / 10000, nDate / 100 % 100, nDate % 100); }

int DateOfDay(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    const int y = yoe + era * 400 + (m <= 2);
    return y * 10000 + m * 100 + d;
}

int Weekday(int nDate) {
    // 1970-01-01 was a Thursday (3).
    const int w = (DayNumber(nDate) + 3) % 7;
    return w < 0 ? w + 7 : w;
}

bool IsTradingDay(int nDate) { return Weekday(nDate) < 5; }

int PrevTradingDay(int nDate) {
    int n = DayNumber(nDate) - 1;
    while (!IsTradingDay(DateOfDay(n))) --n;
    return DateOfDay(n);
}

int NextTradingDay(int nDate) {
    int n = DayNumber(nDate) + 1;
    while (!IsTradingDay(DateOfDay(n))) ++n;
    return DateOfDay(n);
}

int TradingDayOnOrBefore(int nDate) { return IsTradingDay(nDate) ? nDate : PrevTradingDay(nDate); }

int TradingDaysBetween(int nFrom, int nTo) {
    const int a = DayNumber(nFrom);
    const int b = DayNumber(nTo);
    if (b <= a) return 0;
    // Whole weeks, then the days left over one by one.
    const int nDays = b - a;
    int nCount = nDays / 7 * 5;
    for (int n = a + nDays / 7 * 7; n < b; ++n) nCount += IsTradingDay(DateOfDay(n)) ? 1 : 0;
    return nCount;
}

int AddTradingDays(int nDate, int n) {
    // Whole weeks first, so long walks stay short.
    int nDay = DayNumber(nDate);
    const int nWeeks = n / 5;
    nDay += nWeeks * 7;
    int nLeft = n - nWeeks * 5;
    while (nLeft > 0) {
        ++nDay;
        if (IsTradingDay(DateOfDay(nDay))) --nLeft;
    }
    while (nLeft < 0) {
        --nDay;
        if (IsTradingDay(DateOfDay(nDay))) ++nLeft;
    }
    return DateOfDay(nDay);
}

MarketTime MarketTimeOfEpochMs(std::int64_t nEpochMs) {
    const std::int64_t nSeconds = FloorDiv(nEpochMs, 1000) + kBeijingOffsetSeconds;
    const int nDay = static_cast<int>(FloorDiv(nSeconds, 86400));
    MarketTime t;
    t.m_nDate = DateOfDay(nDay);
    t.m_nSeconds = static_cast<int>(nSeconds - static_cast<std::int64_t>(nDay) * 86400);
    return t;
}

std::int64_t EpochMsOf(const MarketTime& t) {
    return (static_cast<std::int64_t>(DayNumber(t.m_nDate)) * 86400 + t.m_nSeconds - kBeijingOffsetSeconds) * 1000;
}

}  // namespace market
