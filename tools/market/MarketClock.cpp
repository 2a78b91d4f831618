#include "market/MarketClock.h"

#include <chrono>
#include <cstdio>

namespace market {

namespace {

constexpr int kMorningOpen = 9 * 3600 + 30 * 60;
constexpr int kMorningClose = 11 * 3600 + 30 * 60;
constexpr int kAfternoonOpen = 13 * 3600;
constexpr int kAfternoonClose = 15 * 3600;
constexpr int kClockAuctionStart = 9 * 3600 + 15 * 60;
constexpr int kTradingSeconds = (kMorningClose - kMorningOpen) + (kAfternoonClose - kAfternoonOpen);

std::string Format(const MarketTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.m_nDate / 10000, t.m_nDate / 100 % 100,
                  t.m_nDate % 100, t.m_nSeconds / 3600, t.m_nSeconds / 60 % 60, t.m_nSeconds % 60);
    return text;
}

}  // namespace

CMarketClock::CMarketClock(bool bLive, Source source) : m_bLive(bLive), m_source(std::move(source)) {}

std::int64_t CMarketClock::RealEpochMs() const {
    if (m_source) return m_source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

MarketTime CMarketClock::LiveTimeOf(const MarketTime& real) {
    MarketTime t;
    t.m_nDate = TradingDayOnOrBefore(real.m_nDate);
    const int k = real.m_nSeconds % kTradingSeconds;
    const int nMorning = kMorningClose - kMorningOpen;
    t.m_nSeconds = k < nMorning ? kMorningOpen + k : kAfternoonOpen + (k - nMorning);
    return t;
}

MarketTime CMarketClock::CalendarTimeOf(const MarketTime& real) {
    if (IsTradingDay(real.m_nDate) && real.m_nSeconds >= kClockAuctionStart) return real;
    MarketTime t;
    t.m_nDate = PrevTradingDay(real.m_nDate);
    t.m_nSeconds = 86399;
    return t;
}

MarketTime CMarketClock::Now() const {
    const MarketTime real = MarketTimeOfEpochMs(RealEpochMs());
    return m_bLive ? LiveTimeOf(real) : CalendarTimeOf(real);
}

std::int64_t CMarketClock::NowEpochMs() const {
    const std::int64_t nReal = RealEpochMs();
    const MarketTime real = MarketTimeOfEpochMs(nReal);
    const MarketTime t = m_bLive ? LiveTimeOf(real) : CalendarTimeOf(real);
    // The real clock's milliseconds, so the market time runs smoothly.
    return EpochMsOf(t) + ((nReal % 1000) + 1000) % 1000;
}

std::string CMarketClock::Describe() const {
    const MarketTime real = MarketTimeOfEpochMs(RealEpochMs());
    const MarketTime t = m_bLive ? LiveTimeOf(real) : CalendarTimeOf(real);
    return std::string(m_bLive ? "live session: " : "calendar: ") + "real " + Format(real) + " (Beijing) is market " +
           Format(t);
}

}  // namespace market
