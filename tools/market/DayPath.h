// CDayPath: the intraday life of one security on one day, walking from the
// day's open to its close through its high and low (a bridge pinned at
// those four points, turned back into the day's range where it leaves it,
// so the price never rests on the high or the low), with the day's volume
// spread over its minutes. The
// minutes are the sum of their ticks and the day is the sum of its minutes:
// a minute's volume is its ticks' volumes, its close the last tick's price,
// its amount its volume at the mean of its open and close, which the ticks
// of the minute share in proportion; the day's open, high, low, close and
// volume are the bar's. A-shares also get the opening call auction: its
// steps from 09:15 and the auction trade at 09:25, which counts to the
// first minute.
//
// Times are seconds of the day on the session day's own scale
// (Sessions::Extend). Ticks are made only when asked for (today).
//
// Immutable after construction; safe from any thread.
#pragma once

#include <vector>

#include "market/DailySeries.h"

namespace market {

struct MinuteBar : PriceBar {
    int m_nMinute = 0;  // minute of the day at which it starts
    double m_dOpenInterest = 0;
};

struct Tick {
    int m_nSeconds = 0;
    float m_fPrice = 0;
    int m_nVolume = 0;
    int m_nFlag = 0;    // 0 at the ask (a buy), 1 at the bid (a sell), 2 neither
    int m_nMinute = 0;  // index of its minute
};

struct AuctionStep {
    int m_nSecond = 0;
    float m_fPrice = 0;
    int m_nVolume = 0;
    int m_nLeave = 0;  // unmatched quantity; negative: the sell side is left
};

// The day as it stands at one moment.
struct DayState {
    bool m_bTraded = false;  // a trade has happened
    float m_fOpen = 0;
    float m_fHigh = 0;
    float m_fLow = 0;
    float m_fLast = 0;
    double m_dVolume = 0;
    double m_dAmount = 0;
    double m_dInside = 0;   // volume traded at the bid
    double m_dOutside = 0;  // volume traded at the ask
    int m_nDeals = 0;       // ticks so far
    int m_nLastFlag = 2;
    int m_nLastVolume = 0;
    int m_nLastTickSeconds = 0;
    int m_nMinutes = 0;  // trading minutes begun
    double m_dOpenInterest = 0;
};

class CDayPath {
public:
    CDayPath(const CUniverse& universe, const Security& security, const Sessions& sessions, const DayBar& bar,
             bool bTicks);

    const DayBar& Bar() const { return m_bar; }
    const std::vector<MinuteBar>& Minutes() const { return m_minutes; }
    const std::vector<Tick>& Ticks() const { return m_ticks; }
    const std::vector<AuctionStep>& Auction() const { return m_auction; }
    double Amount() const { return m_dAmount; }
    // The second the first trade happens (the auction trade for A-shares).
    int FirstTradeSecond() const;

    // The day at a second (on the extended scale); needs the ticks.
    DayState StateAt(int nSeconds) const;
    // The minutes begun at a second, the last one as far as it has gone;
    // needs the ticks. All minutes of the day past its close.
    std::vector<MinuteBar> MinutesAt(int nSeconds) const;
    // Ticks up to and including a second.
    int TicksAt(int nSeconds) const;

    // The sum of a day's minute amounts without building the day: the
    // daily series' amounts.
    static double DayAmount(const CUniverse& universe, const Security& security, const Sessions& sessions,
                            const DayBar& bar);

private:
    struct Path {
        std::vector<float> m_points;    // N + 1 prices
        std::vector<double> m_volumes;  // N minute volumes
    };
    static Path MakePath(const CUniverse& universe, const Security& security, const Sessions& sessions,
                         const DayBar& bar);
    void MakeTicks(const CUniverse& universe, const Path& path);
    void MakeAuction(const CUniverse& universe);

    const Security& m_security;
    DayBar m_bar;
    std::vector<MinuteBar> m_minutes;
    std::vector<Tick> m_ticks;
    std::vector<AuctionStep> m_auction;
    double m_dAmount = 0;
    // Running sums over the ticks, index i covering ticks 0..i.
    std::vector<double> m_cumVolume, m_cumAmount, m_cumInside, m_cumOutside;
    std::vector<float> m_runHigh, m_runLow;
};

}  // namespace market
