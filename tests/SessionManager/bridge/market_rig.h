// The local market in this process, on a fixed trading morning, serving
// its quote port on a free port, for the bridge's tests.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "market/Bytes.h"
#include "market/Calendar.h"
#include "market/Market.h"

namespace bridgetest {

// The options of a quote-only market from the shipped home folder: a
// simulated day rather than the machine's, no trading port, no push thread.
inline market::MarketOptions QuoteMarketOptions() {
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bTrading = false;
    options.m_bPushThread = false;
    return options;
}

// The first Shanghai stock of a market's universe (its first security when
// it has none).
inline const market::Security& FirstShanghaiStock(const market::CMarket& m) {
    for (const market::Security& s : m.Universe().All()) {
        if (s.m_kind == market::Kind::kStock && s.m_nSetcode == 1) return s;
    }
    return m.Universe().All().front();
}

// The body of a K-line request (4654) of a stock: the period code, the
// number of bars and the summary flag; nothing skipped, not adjusted.
inline std::string KLineRequestBody(const market::Security& stock, int nPeriod, int nBars) {
    market::RecordWriter w(48);
    w.I16(0, 4654);
    w.I16(2, stock.m_nSetcode);
    w.Text(4, stock.m_strCode, 22);
    std::string r = w.Take();
    r[26] = static_cast<char>(nPeriod);
    r[34] = static_cast<char>(nBars);
    r[38] = 1;
    return r;
}

class MarketRig {
public:
    // A Friday morning, an hour into trading.
    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;

    MarketRig() {
        market::MarketOptions options = QuoteMarketOptions();
        options.m_clock = [now = m_now] { return now->load(); };
        m_market = std::make_unique<market::CMarket>(options);
        std::string error;
        EXPECT_TRUE(m_market->Start(&error)) << error;
    }
    ~MarketRig() { m_market->Stop(); }

    // Moves the market's clock (a moment of the rig's day, or of another).
    void SetTime(int nSeconds) { SetMoment(kDay, nSeconds); }
    void SetMoment(int nDate, int nSeconds) { m_now->store(market::EpochMsOf(market::MarketTime{nDate, nSeconds})); }

    market::CMarket& operator*() { return *m_market; }
    market::CMarket* operator->() { return m_market.get(); }

    // The first Shanghai stock of the universe.
    const market::Security& ShanghaiStock() const { return FirstShanghaiStock(*m_market); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> m_now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}));
    std::unique_ptr<market::CMarket> m_market;
};

// The system configuration and the engine configuration of a home folder
// whose quote cluster "100" is the market's quote port.
inline std::string QuoteSysCfg(int nJobTimeOutMs) {
    return "{\"Public\":{\"LogLevel\":3,\"HQJobTimeOut\":" + std::to_string(nJobTimeOutMs) + "}}";
}
inline std::string QuoteEngineCfg(int nQuotePort) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
           "ConnectTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" Address=\"127.0.0.1\" "
           "Port=\"" +
           std::to_string(nQuotePort) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
}

}  // namespace bridgetest
