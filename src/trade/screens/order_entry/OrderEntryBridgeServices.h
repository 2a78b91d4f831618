// The order-entry model's neighbours as the program has them: the quote
// side of the session bridge, the firm's trade settings (KivTradeCfg), the
// user settings' firm short name and the watch-list manager.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/order_entry/OrderEntryDoors.h"

class CustomSetting;
class SessionMgrBridge;

class OrderEntryBridgeServices final : public OrderEntryServices {
public:
    // The settings may be null (the edition then reads empty).
    OrderEntryBridgeServices(SessionMgrBridge& bridge, const CustomSetting* settings)
        : m_bridge(bridge), m_settings(settings) {}

    [[nodiscard]] qint64 GetSymbol(const QVariantMap& request, const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 GetHQInfo(const QVariantMap& request, quint64 nTarget,
                                   const SessionCallParam& callBack) override;
    QStringList GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode, double fZsPrice,
                           quint64 nXsFlag) override;
    QString TradeBaseValue(const QString& key, const QString& defaule) override;
    QString qsjc() override;
    void AddZXG(const QString& code, qint64 setcode, const QString& name, const QString& groupName) override;

private:
    SessionMgrBridge& m_bridge;
    const CustomSetting* m_settings;
};
