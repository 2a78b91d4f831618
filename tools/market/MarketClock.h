// CMarketClock: the simulated market's notion of now.
//
// The source is the system clock or, for tests, an injected function of
// milliseconds since 1970. Two modes read it:
// - live (the default): whatever the hour, the market is trading. The
//   seconds of the real day run through the A-share trading minutes
//   (09:30 to 11:30, 13:00 to 15:00) over and over, each pass four hours
//   of real time, on the latest trading day on or before the real date.
// - calendar: the real date and time. Before 09:15 of a trading day, and on
//   days without trading, the market shows the last trading day closed.
//
// Thread-safe: the clock holds no state that changes after construction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "market/Calendar.h"

namespace market {

class CMarketClock {
public:
    using Source = std::function<std::int64_t()>;

    // bLive chooses the mode; an empty source is the system clock.
    explicit CMarketClock(bool bLive = true, Source source = Source());

    // The real time of the source.
    std::int64_t RealEpochMs() const;
    // The market's time now.
    MarketTime Now() const;
    // The market time as milliseconds since 1970, for the time answer.
    std::int64_t NowEpochMs() const;
    bool IsLive() const { return m_bLive; }
    // One line saying how the clock maps the real time ("real ... is market
    // ..."), for the log.
    std::string Describe() const;

    // The mapping of the modes, for any real time.
    static MarketTime LiveTimeOf(const MarketTime& real);
    static MarketTime CalendarTimeOf(const MarketTime& real);

private:
    bool m_bLive;
    Source m_source;
};

}  // namespace market
