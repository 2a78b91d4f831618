// The neighbours of the order-entry model that are not the trading
// session: the quote side of the session bridge (symbol search, quote with
// order book, limit prices), the firm's trade settings (tradecfg.ini), the
// user's edition and the watch-list. The program wires them to the session
// bridge, KivTradeCfg, the user settings and KivZXGManager; tests record
// and answer them.
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"

class OrderEntryServices {
public:
    virtual ~OrderEntryServices() = default;

    // Symbol search and quote request; 0 when nothing was sent. The answer
    // comes back through the record.
    [[nodiscard]] virtual qint64 GetSymbol(const QVariantMap& request, const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 GetHQInfo(const QVariantMap& request, quint64 nTarget,
                                           const SessionCallParam& callBack) = 0;
    // [limit-up, limit-down] of a security from its previous close.
    virtual QStringList GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode, double fZsPrice,
                                   quint64 nXsFlag) = 0;
    // A key of section "TradeBase" of the firm's trade settings.
    virtual QString TradeBaseValue(const QString& key, const QString& defaule) = 0;
    // The firm short name of the user settings (m_qsjc).
    virtual QString qsjc() = 0;
    // Adds a security to a watch-list group.
    virtual void AddZXG(const QString& code, qint64 setcode, const QString& name, const QString& groupName) = 0;
};
