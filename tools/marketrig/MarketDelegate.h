// The program's delegate with the freshly unpacked engine configuration
// pointed at a local market's quote port (and, given one, its trading
// sites at the market's trade port) before the session layer reads it.
#pragma once

#include <QString>

#include "app/KivAppDelegate.h"

namespace marketrig {

class MarketDelegate : public KivAppDelegate {
public:
    explicit MarketDelegate(int quotePort, int tradePort = 0) : m_port(quotePort), m_tradePort(tradePort) {}
    void OnUnZipOK() override;
    // Empty when the home was pointed at the market, else what went wrong.
    const QString& repointError() const { return m_repointError; }

private:
    int m_port;
    int m_tradePort;
    QString m_repointError;
};

}  // namespace marketrig
