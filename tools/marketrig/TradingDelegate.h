// The program's delegate for runs against the local market with its demo
// firm: the freshly unpacked home names the market's quote and trading
// ports, and may ask the session layer for its most detailed logs. Shared
// by the trading login's end-to-end tests and its benchmark.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "market/Market.h"
#include "marketrig/MarketDelegate.h"

namespace marketrig {

class TradingDelegate : public MarketDelegate {
public:
    TradingDelegate(int quotePort, int tradePort, bool detailedLogs = false)
        : MarketDelegate(quotePort), m_trade(tradePort), m_detailedLogs(detailedLogs) {}
    void OnUnZipOK() override;
    // The engine's job time-out the home gets (0: the shipped one).
    void setJobTimeOutMs(int ms) { m_jobTimeOutMs = ms; }
    // Empty when the trading sites, the time-out and the log level were
    // set, else what went wrong.
    const QString& tradeError() const { return m_tradeError; }

private:
    int m_trade;
    bool m_detailedLogs;
    int m_jobTimeOutMs = 0;
    QString m_tradeError;
};

// A market for the shipped home: the session cipher on the trading port,
// the demo firm's key that the home's certificate verifies, no push thread;
// the default demo account (10001) and the accounts given. Empty error on
// success.
market::MarketOptions DemoFirmOptions(const std::vector<market::DemoAccount>& more, std::string* pError);

// A demo account like the default one (its passwords) with another
// account number, customer number, name (UTF-8) and kind, and shareholder
// codes of its own.
market::DemoAccount DemoAccountOf(const char* account, const char* customer, const char* name, int kind);

}  // namespace marketrig
