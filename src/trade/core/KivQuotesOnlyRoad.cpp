#include "trade/core/KivQuotesOnlyRoad.h"

#include <chrono>

#include <QLoggingCategory>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/Timer.h"

namespace {
Q_LOGGING_CATEGORY(kivLoginRoad, "kiv.trade.login")

constexpr DWORD kRequestSize = 2048;
constexpr char kUpgradeName[] = "VersionAdm2:QueryUpgradeInfo";
constexpr char kGuestName[] = "ACL.checkuser";
// The connection text of a kick-out by the server.
constexpr char kQuoteRoadKickoutText[] = "E_PKickout";

// Process-wide, as every login controller shares it.
int g_retryDelay = 1;

QString Shown(const QString& text) { return KivUtil::F(text).value_or(text); }

QString IXText(const IXCommon& request) {
    std::string ix = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!ix.empty() && ix.back() == '\0') ix.pop_back();
    return QString::fromStdString(ix);
}

QString ReadField(const IXCommon& answer, const char* key, int maxSize) {
    return QString::fromStdString(answer.GetItemValue(key, false, kIXEncodingUTF8, maxSize).value_or(std::string()));
}
}  // namespace

KivQuotesOnlyRoad::KivQuotesOnlyRoad(KivTradeLoginBridge& bridge, KivTradeLoginAppDoor& app,
                                     KivTradeLoginAlerts& alerts)
    : m_bridge(bridge), m_app(app), m_alerts(alerts) {}

int KivQuotesOnlyRoad::RetryDelay() { return g_retryDelay; }
void KivQuotesOnlyRoad::ResetRetryDelayForTesting() { g_retryDelay = 1; }

SessionCallParam KivQuotesOnlyRoad::Callback(std::function<void(const QVariant&, const QVariant&)> sel) {
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = std::move(sel);
    return callBack;
}

void KivQuotesOnlyRoad::initHQPara(OnFailure onFailure) {
    if (onFailure == OnFailure::Pass) m_passOnFailure = true;
    if (m_initHQFlag) return;
    m_initHQFlag = true;
    if (m_linkUp) {
        LoginHqTP();
        return;
    }
    const bool failedBefore = m_sessionAsked;
    Connect();
    // A session that failed before is being asked again: a trading login
    // does not wait for it.
    if (failedBefore && m_passOnFailure) {
        m_passOnFailure = false;
        OnHqSuccess();
    }
}

void KivQuotesOnlyRoad::Connect() {
    if (m_sessionAsked) {
        m_bridge.ActivationSession(0);
        return;
    }
    m_sessionAsked =
        m_bridge.ConnectSession(0, Callback([this](const QVariant& text, const QVariant&) { OnConnected(text); }));
    if (!m_sessionAsked) OnConnected(QStringLiteral("行情服务器连接失败"));
}

void KivQuotesOnlyRoad::OnConnected(const QVariant& errorText) {
    if (!errorText.isValid() || errorText.isNull()) {
        m_linkUp = true;
        m_reconnect.stop();
        m_alerts.DismissAlerts(QString::fromLatin1(kQuoteLinkCause));
        LoginHqTP();
        return;
    }
    const bool waited = m_initHQFlag;
    const bool wasUp = m_linkUp;
    m_linkUp = false;
    m_initHQFlag = false;
    const QString text = errorText.toString();
    // A server that turned the guest out is not asked again by itself.
    const bool kickedOut = text == QLatin1String(kQuoteRoadKickoutText);
    if (!kickedOut && !m_reconnect.isActive()) m_reconnect.start(kReconnectInterval, [this] { Connect(); });
    if (m_passOnFailure) {
        m_passOnFailure = false;
        OnHqSuccess();
        return;
    }
    // A retry in the background that fails again adds nothing: the quote
    // screens show that quotes are down.
    if (waited || wasUp || kickedOut) ShowQuoteAlert(kickedOut ? QStringLiteral("行情连接已被服务器断开") : text);
}

void KivQuotesOnlyRoad::ShowQuoteAlert(const QString& text) {
    // A session that keeps failing adds no alert while one is open.
    if (m_quoteAlertOpen) return;
    m_quoteAlertOpen = true;
    KivLoginAlert alert;
    alert.style = KivLoginAlert::Style::Informational;
    alert.messageText = Shown(QStringLiteral("行情"));
    alert.informativeText = Shown(text);
    alert.buttons = {Shown(QStringLiteral("确定"))};
    alert.cause = QString::fromLatin1(kQuoteLinkCause);
    m_alerts.ShowAlert(alert, [guard = QPointer<KivQuotesOnlyRoad>(this)](int) {
        if (guard) guard->m_quoteAlertOpen = false;
    });
}

void KivQuotesOnlyRoad::LoginHqTP() {
    // Nothing waits on the guest check: its answer reaches no callback.
    static_cast<void>(
        m_bridge.TPHqLogin(Callback([this](const QVariant& answer, const QVariant&) { OnLogin(answer.toMap()); })));
    FetchVersion();
}

QString KivQuotesOnlyRoad::VersionQueryText(const QString& clientVer, const QString& deviceName) {
    IXCommon request;
    request.WriteInit("QueryUpgradeInfo", kRequestSize);
    request.SetItemValue("ClientVer", IXCommon::UpdateVersionFormat(clientVer.toStdString()), false);
    request.SetItemValue("DeviceName", deviceName.toStdString(), false);
    request.SetItemValue("ClientType", "39", false);
    request.SetItemValue("GetFrame", "1", false);
    request.AddEOL();
    request.SetEOR();
    return IXText(request);
}

QString KivQuotesOnlyRoad::GuestLoginText() {
    IXCommon request;
    request.WriteInit(kGuestName, kRequestSize);
    request.SetItemValue("InputZH", "guest", false);
    request.SetItemValue("LoginType", "99", false);
    request.SetItemValue("SSOMode", "2", false);
    request.SetItemValue("CHANNEL", "2", false);
    request.AddEOL();
    request.SetEOR();
    return IXText(request);
}

void KivQuotesOnlyRoad::FetchVersion() {
    // A check that cannot be sent is asked again when a reconnection repeats
    // the road.
    static_cast<void>(m_bridge.CallTQL(
        QString::fromLatin1(kUpgradeName), VersionQueryText(m_app.VersionText(), m_app.buildName()), 0,
        Callback([this](const QVariant& answer, const QVariant&) { OnReciveCheckVersion(answer.toMap()); })));
}

void KivQuotesOnlyRoad::StartUpdate() {
    // A reconnection repeats the road: an update under way is not started
    // a second time.
    if (m_updateRunning) return;
    UpdateNotifyParam record;
    record.notify = m_app.UpdateNotifyTarget();
    record.OnUpdateDone = [guard = QPointer<KivQuotesOnlyRoad>(this)](const QVariantMap&, const QVariant&) {
        if (guard) guard->m_updateRunning = false;
    };
    m_updateRunning = m_bridge.Update(record, 0);
}

void KivQuotesOnlyRoad::OpenPackage(const QString& address) {
    if (address.isEmpty()) return;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        qCWarning(kivLoginRoad, "the upgrade package address is not a web address; it is not opened");
        return;
    }
    m_app.OpenUrl(url);
}

void KivQuotesOnlyRoad::OnReciveCheckVersion(const QVariantMap& answer) {
    if (answer.value(QLatin1String(kErrCode)).toInt() == 0) {
        IXCommon reply;
        const QByteArray data = answer.value(QLatin1String(kKeyData)).toByteArray();
        if (reply.ReadInitIXStr("1114", data.toStdString()) && reply.GetReturnNo() == 0 && reply.MoveToLine(1)) {
            const QString package = ReadField(reply, "PKGFileName", 512);
            const QString tip = ReadField(reply, "TipInfo", 1024);
            const int state = ReadField(reply, "VersionST", 32).toInt();
            if (state == 5 || state == 6) {
                StartUpdate();
            } else if (!m_upgradeAlertOpen) {
                m_upgradeAlertOpen = true;
                KivLoginAlert alert;
                alert.style = KivLoginAlert::Style::Informational;
                alert.messageText = Shown(QStringLiteral("版本升级"));
                auto done = [guard = QPointer<KivQuotesOnlyRoad>(this), state, package](int response) {
                    if (!guard) return;
                    guard->m_upgradeAlertOpen = false;
                    if (state == 3 && response == 1000) guard->StartUpdate();
                    else guard->OpenPackage(package);
                };
                if (state == 3) {
                    alert.informativeText =
                        tip.isEmpty() ? Shown(QStringLiteral("检测到新版本，点击升级按钮进行版本升级。")) : Shown(tip);
                    alert.buttons = {Shown(QStringLiteral("升级")), Shown(QStringLiteral("取消"))};
                } else {
                    alert.informativeText =
                        tip.isEmpty() ? Shown(QStringLiteral(
                                            "请安装最新版本！如果没有升级最新版本,请关闭app后重新打开进行升级！"))
                                      : Shown(tip);
                    alert.buttons = {Shown(QStringLiteral("强制升级"))};
                }
                m_alerts.ShowAlert(alert, std::move(done));
            }
        }
    }
    // The alert does not hold the road.
    OnHqSuccess();
}

void KivQuotesOnlyRoad::OnLogin(const QVariantMap& answer) {
    if (answer.contains(QStringLiteral("CON_ERR")) || answer.value(QLatin1String(kErrCode)).toInt() != 0) {
        kiv::platform::runAfter(this, std::chrono::seconds(g_retryDelay), [this] { LoginTP(); });
    }
    g_retryDelay = g_retryDelay < 30 ? g_retryDelay + 10 : 1;
}

void KivQuotesOnlyRoad::LoginTP() {
    // 0 means a login is held already (under way, or kept for a session that
    // did not open): asking again here would answer 0 as well.
    static_cast<void>(m_bridge.TPSerLogin(
        QString::fromLatin1(kGuestName), GuestLoginText(),
        Callback([this](const QVariant& answer, const QVariant&) { OnLogin(answer.toMap()); }), QStringLiteral("200")));
}

void KivQuotesOnlyRoad::OnHqSuccess() {
    m_asked = m_initHQFlag;
    m_initHQFlag = false;
    if (m_onSuccess) m_onSuccess();
}
