#include "market/AfterHours.h"

#include <algorithm>

#include "market/Calendar.h"
#include "market/Random.h"

namespace market {

namespace {

constexpr int kOpen = 15 * 3600 + 5 * 60;
constexpr int kClose = 15 * 3600 + 30 * 60;
constexpr std::uint64_t kStream = 4643;

}  // namespace

bool HasAfterHoursTrading(const Security& s) {
    return s.m_nSetcode == kSH && s.m_kind == Kind::kStock && s.m_strCode.rfind("688", 0) == 0;
}

std::vector<AfterHoursTrade> AfterHoursTrades(CMarketData& data, const Security& s, const MarketTime& t) {
    std::vector<AfterHoursTrade> trades;
    if (!HasAfterHoursTrading(s)) return trades;
    int nDate = 0, nSeconds = 0;
    data.SessionMoment(s, t, &nDate, &nSeconds);
    if (nSeconds < kOpen) {
        nDate = PrevTradingDay(nDate);
        nSeconds = kClose;
    }
    DayBar bar;
    if (!data.Series(s).Bar(nDate, &bar) || bar.m_fClose <= 0) return trades;
    Rng rng(Key(data.Universe().Seed(), kStream, static_cast<std::uint64_t>(s.m_nIndex),
                static_cast<std::uint64_t>(nDate)));
    const int nCount = rng.Range(3, 24);
    for (int i = 0; i < nCount; ++i) {
        AfterHoursTrade trade;
        trade.m_nSecond = rng.Range(kOpen, kClose - 1);
        trade.m_fPrice = bar.m_fClose;
        trade.m_nVolume = static_cast<std::uint32_t>(rng.Range(2, 60));
        trades.push_back(trade);
    }
    std::sort(trades.begin(), trades.end(),
              [](const AfterHoursTrade& a, const AfterHoursTrade& b) { return a.m_nSecond < b.m_nSecond; });
    std::erase_if(trades, [&](const AfterHoursTrade& trade) { return trade.m_nSecond > nSeconds; });
    return trades;
}

double AfterHoursVolumeToday(CMarketData& data, const Security& s, const MarketTime& t) {
    int nDate = 0, nSeconds = 0;
    data.SessionMoment(s, t, &nDate, &nSeconds);
    if (!HasAfterHoursTrading(s) || nSeconds < kOpen) return 0;
    double dVolume = 0;
    for (const AfterHoursTrade& trade : AfterHoursTrades(data, s, t)) dVolume += trade.m_nVolume;
    return dVolume;
}

}  // namespace market
