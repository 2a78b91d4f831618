// The quotes-only road of the login window: connect the quote session,
// send the guest login and, at once, the version query; whatever the
// version answer says, the road ends (OnHqSuccess) and the window lets the
// user through. A failed guest login is retried over the platform-service
// session after a delay that runs 1, 11, 21, 31 s and then starts again,
// one value for the whole process.
//
// The bridge keeps the quote session's connection callback for good, so
// every later connection of that session runs the road again. An upgrade
// offer is not shown while another is open, and a module update still
// running is not started again. Only http and https package addresses
// are opened.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "trade/core/KivTradeLoginDoors.h"

class KivQuotesOnlyRoad : public QObject {
public:
    KivQuotesOnlyRoad(KivTradeLoginBridge& bridge, KivTradeLoginAppDoor& app, KivTradeLoginAlerts& alerts);

    // Called when the road ends (the window's OnLoginPass).
    void setOnSuccess(std::function<void()> onSuccess) { m_onSuccess = std::move(onSuccess); }

    void initHQPara();
    // The quote session's connection: an invalid text means connected.
    void OnConnected(const QVariant& errorText);
    void LoginHqTP();
    void FetchVersion();
    void OnReciveCheckVersion(const QVariantMap& answer);
    void LoginTP();
    void OnLogin(const QVariantMap& answer);
    void OnHqSuccess();

    bool initHQFlag() const { return m_initHQFlag; }

    // The version query's text and the guest login's (UTF-8 IX texts).
    static QString VersionQueryText(const QString& clientVer, const QString& deviceName);
    static QString GuestLoginText();
    // The process-wide retry delay in seconds; tests put it back to 1.
    static int RetryDelay();
    static void ResetRetryDelayForTesting();

private:
    SessionCallParam Callback(std::function<void(const QVariant&, const QVariant&)> sel);
    void StartUpdate();
    void OpenPackage(const QString& address);

    KivTradeLoginBridge& m_bridge;
    KivTradeLoginAppDoor& m_app;
    KivTradeLoginAlerts& m_alerts;
    std::function<void()> m_onSuccess;
    bool m_initHQFlag = false;
    bool m_quoteAlertOpen = false;
    bool m_upgradeAlertOpen = false;
    bool m_updateRunning = false;
};
