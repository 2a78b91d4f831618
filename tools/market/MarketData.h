// CMarketData: the simulated market as a whole, computed on demand and kept
// in caches: each security's daily series, the intraday paths of the days
// asked for (with ticks for the current day), quotes with their order book
// at any moment, K-line series of every period with price adjustment, and
// the lists that rank securities.
//
// Everything is a function of the universe (hence the seed), the trading
// hours and the moment asked for; nothing depends on the order of calls.
//
// Thread-safety: every operation may be called from any thread; the caches
// lock themselves and hand out shared, immutable objects.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "market/Calendar.h"
#include "market/DailySeries.h"
#include "market/DayPath.h"
#include "market/TradingHours.h"
#include "market/Universe.h"

namespace market {

struct BookLevel {
    float m_fBuyPrice = 0;
    int m_nBuyVolume = 0;
    int m_nBuySeats = 0;
    float m_fSellPrice = 0;
    int m_nSellVolume = 0;
    int m_nSellSeats = 0;
};

// A security's quote at one moment.
struct Quote {
    const Security* m_pSecurity = nullptr;
    int m_nDate = 0;     // the session day
    int m_nSeconds = 0;  // the moment on the session day's scale
    int m_nTime = 0;     // HHMMSS of the last trade, or of the moment before any
    bool m_bTraded = false;
    float m_fPrevClose = 0;
    float m_fOpen = 0;
    float m_fHigh = 0;
    float m_fLow = 0;
    float m_fLast = 0;  // 0 before the first trade
    float m_fLead = 0;
    double m_dVolume = 0;
    double m_dAmount = 0;
    double m_dInside = 0;
    double m_dOutside = 0;
    int m_nDeals = 0;
    int m_nLastFlag = 2;
    int m_nLastVolume = 0;
    float m_fAverage = 0;
    float m_fUpLimit = 0;
    float m_fDownLimit = 0;
    double m_dPrevVolume = 0;
    double m_dOpenInterest = 0;
    double m_dPrevOpenInterest = 0;
    float m_fSettle = 0;  // ClearPrice: settlement of futures, rise speed of the rest
    float m_fVolumeRatio = 0;
    float m_fTurnover = 0;    // percent of the float
    float m_fRiseSpeed = 0;   // percent over the last five minutes
    float m_fChange20 = 0;    // percent over twenty days
    float m_fChangeYear = 0;  // percent since the year began
    float m_fIndustryChange = 0;
    float m_fIopv = 0;               // a fund's indicative net value per unit (IOPV); 0 for the rest
    float m_fNav = 0;                // a fund's net value per unit at the previous close; 0 for the rest
    double m_dAfterHoursVolume = 0;  // a STAR share's after-hours fixed-price hands of the day (filled by the answers)
    double m_dAnnualEps = 0;         // a share's earnings per share of its latest annual report
    int m_nMinutes = 0;              // trading minutes begun
    int m_nRising = 0;               // a block's members up on the day
    int m_nFalling = 0;              // and down
    std::vector<BookLevel> m_levels;

    // The price to measure against: the last, or the previous close.
    float Price() const { return m_fLast > 0 ? m_fLast : m_fPrevClose; }
    float ChangePercent() const {
        return m_fLast > 0 && m_fPrevClose > 0 ? (m_fLast - m_fPrevClose) * 100 / m_fPrevClose : 0;
    }
};

// One bar of a K-line series.
struct KBar : PriceBar {
    int m_nDate = 0;
    int m_nTime = 0;  // seconds after midnight of the bar's end (0 for days and longer)
    // Settlement price of futures; float shares of stocks in 10,000s,
    // negative on a bar in which a capital event took effect.
    float m_fSettle = 0;
    double m_dOpenInterest = 0;  // futures, at the bar's end
};

// K-line periods ("LINETYPE").
enum Period : int {
    kMin5 = 0,
    kMin15 = 1,
    kMin30 = 2,
    kMin60 = 3,
    kDay = 4,
    kWeek = 5,
    kMonth = 6,
    kMin1 = 7,
    kMinN = 8,
    kDayN = 9,
    kQuarter = 10,
    kYear = 11,
};

// Price adjustment ("TQFLAG").
enum Adjust : int { kAdjustNone = 0, kAdjustForward = 1, kAdjustBackward = 2 };

class CMarketData {
public:
    // Days of minutes kept before today (five-day charts, minute K-lines).
    static constexpr int kMinuteDays = 5;

    CMarketData(const CUniverse& universe, const CTradingHours& hours);

    const CUniverse& Universe() const { return m_universe; }
    const Sessions& SessionsOf(const Security& s) const { return m_hours.For(s); }
    CDailySeries& Series(const Security& s);
    // The day path of a trading day (with ticks when asked), or null before
    // the security's first day.
    std::shared_ptr<const CDayPath> Path(const Security& s, int nDate, bool bTicks);

    // The session day and the moment on its scale of a market time.
    void SessionMoment(const Security& s, const MarketTime& t, int* pDate, int* pSeconds) const;
    // The quote at a market time, with nLevels order-book levels.
    Quote QuoteAt(const Security& s, const MarketTime& t, int nLevels = 5);
    // The minutes of a day up to the moment (the whole day for earlier days).
    std::vector<MinuteBar> MinutesOf(const Security& s, int nDate, const MarketTime& t);
    // The average line over a day's minutes: a security's mean traded price
    // of the day so far; for an index or block of the two exchanges its
    // equal-weighted value; for other indexes the price itself.
    std::vector<float> MinuteAverages(const Security& s, int nDate, const std::vector<MinuteBar>& minutes) const;
    // The last n trading days with minutes, oldest first, ending with the
    // session day of t.
    std::vector<int> MinuteDays(const Security& s, const MarketTime& t, int n);
    // A K-line series: the bars after skipping nSkip of the newest, at most
    // nWant of them, oldest first; *pnTotal gets the number of bars there are.
    std::vector<KBar> KLines(const Security& s, const MarketTime& t, int nPeriod, int nMultiple, int nAdjust, int nSkip,
                             int nWant, int* pnTotal);

private:
    // The daily bars up to the session day, today's as it stands.
    KBar DayKBar(const Security& s, const DayBar& bar, double dAmount) const;
    std::vector<BookLevel> Book(const Security& s, const Quote& q, int nLevels) const;
    // Whether a security is up (1), down (-1) or unchanged or untraded (0)
    // at a market time, from its own path.
    int Direction(const Security& s, const MarketTime& t);
    float AdjustFactor(const Security& s, int nDate, int nToday, int nAdjust);

    const CUniverse& m_universe;
    const CTradingHours& m_hours;
    std::mutex m_lock;  // the caches
    std::map<int, std::unique_ptr<CDailySeries>> m_series;
    std::map<std::tuple<int, int, bool>, std::shared_ptr<const CDayPath>> m_paths;
};

}  // namespace market
