/*
 * Opens the quote session and reacts to its outcome: Start hands the bridge a callback into
 * OnConnected, which either raises an alert or sends the login. OnConnected can run many times, so
 * its counters and alert flag carry over between calls.
 */
#include "app/KivQuoteStartRoad.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "app/KivScreenLog.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {
// Falls back to the text itself when KivUtil::F yields no value.
QString Shown(const QString& text) { return KivUtil::F(text).value_or(text); }
}  // namespace

KivQuoteStartRoad::KivQuoteStartRoad(SessionMgrBridge* bridge, QObject* parent) : QObject(parent), m_bridge(bridge) {}

bool KivQuoteStartRoad::Start() {
    if (!m_bridge) return false;
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = [this](const QVariant& text, const QVariant&) { OnConnected(text); };
    return m_bridge->ConnectSession(0, callBack, QStringLiteral("100"));
}

void KivQuoteStartRoad::OnConnected(const QVariant& errorText) {
    if (errorText.isValid()) {
        ++m_failures;
        // One alert at a time: the reconnections that fail while it is
        // open add none.
        if (m_alertOpen) return;
        // Set before present, so a callback that ran at once would still leave the flag cleared.
        // The QPointer guard covers an alert that outlives this object.
        m_alertOpen = true;
        kiv::platform::AlertRequest alert;
        alert.style = kiv::platform::AlertRequest::Style::Critical;
        alert.messageText = Shown(QStringLiteral("行情"));
        alert.informativeText = Shown(errorText.toString());
        alert.buttons = {Shown(QStringLiteral("确定"))};
        kiv::platform::AlertPresenter::current().present(alert, [guard = QPointer<KivQuoteStartRoad>(this)](int) {
            if (guard) guard->m_alertOpen = false;
        });
        return;
    }
    ++m_connections;
    qCInfo(kivScreens, "the quote session is connected");
    if (!m_bridge) return;
    SessionCallParam login;
    login.CallBackObj = this;
    login.Sel = [](const QVariant&, const QVariant&) {};
    m_bridge->TPHqLogin(login);
}
