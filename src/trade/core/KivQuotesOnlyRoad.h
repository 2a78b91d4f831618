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
// A quote session that cannot connect, or whose link breaks, is asked to
// connect again every kReconnectInterval until it is up, and the road runs
// once it is. Pressing the button again after a failure tries again at
// once. The "行情" alert shows for a failure the user waited for and for
// the loss of a link that was up, one box at a time, and closes when the
// link is back. A road started by a trading login (OnFailure::Pass) lets
// the user through without quotes when the session cannot connect: the
// account is logged in, and quotes follow when the link comes up.
//
// Thread-safety: main thread.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "trade/core/KivTradeLoginDoors.h"
#include "ui/platform/Timer.h"

class KivQuotesOnlyRoad : public QObject {
public:
    enum class OnFailure { Alert, Pass };
    static constexpr std::chrono::seconds kReconnectInterval{5};
    // The cause of the "行情" alert (AlertRequest::cause).
    static constexpr char kQuoteLinkCause[] = "quote-link";

    KivQuotesOnlyRoad(KivTradeLoginBridge& bridge, KivTradeLoginAppDoor& app, KivTradeLoginAlerts& alerts);

    // Called when the road ends (the window's OnLoginPass).
    void setOnSuccess(std::function<void()> onSuccess) { m_onSuccess = std::move(onSuccess); }

    void initHQPara(OnFailure onFailure = OnFailure::Alert);
    // The quote session's connection: an invalid text means connected.
    void OnConnected(const QVariant& errorText);
    void LoginHqTP();
    void FetchVersion();
    void OnReciveCheckVersion(const QVariantMap& answer);
    void LoginTP();
    void OnLogin(const QVariantMap& answer);
    void OnHqSuccess();

    bool initHQFlag() const { return m_initHQFlag; }
    // The quote session's last event was a connection.
    bool linkUp() const { return m_linkUp; }
    // The road that just ended was asked for (the button or a trading
    // login), not run by a reconnection on its own.
    bool asked() const { return m_asked; }

    // The version query's text and the guest login's (UTF-8 IX texts).
    static QString VersionQueryText(const QString& clientVer, const QString& deviceName);
    static QString GuestLoginText();
    // The process-wide retry delay in seconds; tests put it back to 1.
    static int RetryDelay();
    static void ResetRetryDelayForTesting();

private:
    SessionCallParam Callback(std::function<void(const QVariant&, const QVariant&)> sel);
    // Asks the bridge for the session (the first time) or for a new
    // attempt (after that).
    void Connect();
    void ShowQuoteAlert(const QString& text);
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
    // The bridge holds the session's callback.
    bool m_sessionAsked = false;
    bool m_linkUp = false;
    bool m_passOnFailure = false;
    bool m_asked = false;
    kiv::platform::Timer m_reconnect;
};
