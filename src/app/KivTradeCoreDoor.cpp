/*
 * Carries calls both ways between the shell and the trading core, with most methods a single
 * forward. The core's questions arrive here only after SetSysSdkDelegate has installed this
 * object, and the destructor takes it out again. Client positions tie two calls together: a
 * position in the list GetAllClientInfo returns is the one QuitClient expects, as long as the
 * core's list has not changed in between. The lock time answers take more work, because a value
 * the user saved must be told apart from a default.
 */
#include "app/KivTradeCoreDoor.h"

#include <QFileInfo>

#include "app/KivAppDelegate.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/KivYHTUserInfo.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/widgets/AlertPresenter.h"

KivTradeCoreDoor::KivTradeCoreDoor(KivAppDelegate& app, KivJyCoreV2& core) : m_app(app), m_core(core) {}

KivTradeCoreDoor::~KivTradeCoreDoor() {
    // A delegate installed by someone else since then stays in place. Without the reset the core
    // would keep a pointer to a destroyed door.
    if (m_core.sdkdelegate() == this) m_core.SetSysSdkDelegate(nullptr);
}

// The argument is ignored: the core gets this door, whatever delegate the shell passes.
void KivTradeCoreDoor::SetSysSdkDelegate(KIVCoreSDKDelegate*) { m_core.SetSysSdkDelegate(this); }
void KivTradeCoreDoor::LoadSCinfo() { m_core.LoadSCinfo(); }
void KivTradeCoreDoor::LoadTradeXML() { m_core.LoadTradeXML(); }
void KivTradeCoreDoor::LoadHistAccountInfo() { m_core.LoadHistAccountInfo(); }

std::vector<std::optional<KivTradeClientLabel>> KivTradeCoreDoor::GetAllClientInfo() {
    std::vector<std::optional<KivTradeClientLabel>> labels;
    for (const auto& client : m_core.GetAllClientInfo()) {
        if (!client) {
            // A gone client keeps its place: clients A, none, B give labels at 0, 1 and 2, so
            // QuitClient(2) still reaches B.
            labels.emplace_back();
            continue;
        }
        KivTradeClientLabel label;
        label.accountname = client->khh()->accountname();
        label.account = client->inputsave()->account();
        label.xyjyflag = client->mainzjzh()->xyjyflag() != 0;
        label.hostType = client->inputsave()->hostType();
        labels.emplace_back(std::move(label));
    }
    return labels;
}

void KivTradeCoreDoor::QuitAllClient() { m_core.QuitAllClient(); }

void KivTradeCoreDoor::QuitClient(int index) {
    const auto& clients = m_core.GetAllClientInfo();
    if (index < 0 || static_cast<std::size_t>(index) >= clients.size()) return;
    const auto client = clients[static_cast<std::size_t>(index)];
    if (client) m_core.QuitClient(*client);
}

QVariant KivTradeCoreDoor::GetCurrentQSInfo() {
    const auto firm = m_core.GetCurrentQSInfo();
    if (!firm) return {};
    return QVariantMap{{QStringLiteral("qsid"), QVariant::fromValue(firm->qsid())},
                       {QStringLiteral("qstag"), firm->qstag()},
                       {QStringLiteral("qsjc"), firm->qsjc()},
                       {QStringLiteral("qsbs"), firm->qsbs()}};
}

SessionMgrProtocol* KivTradeCoreDoor::GetSessionMgr() {
    SessionMgrBridge* bridge = m_app.GetSessionMgr();
    if (!bridge) return nullptr;
    // Made on the first call that finds a bridge and then reused; the returned pointer is valid
    // until this door is destroyed.
    if (!m_bridge) m_bridge = std::make_unique<SessionMgrBridgeDoor>(*bridge);
    return m_bridge.get();
}

std::uint64_t KivTradeCoreDoor::ControllerLockMinutes() {
    const ControllerCustomSetting* settings = m_app.GetControllerCustomSetting();
    return settings ? settings->nJYLockTime() : ControllerCustomSetting::sharedInstance().nJYLockTime();
}

std::optional<std::uint64_t> KivTradeCoreDoor::UserLockMinutes() {
    const CustomSetting* custom = m_app.m_custom();
    if (!custom) return std::nullopt;
    // The user has saved a lock time when the user settings file holds one;
    // the file is read again only when it changes.
    const QFileInfo file(KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist")));
    // No file gives a null time, which equals the initial m_userFileTime, so nothing is read and
    // the flag stays false. When a file is removed later, the times differ and the failed outcome
    // clears the flag.
    const QDateTime changed = file.exists() ? file.lastModified() : QDateTime();
    if (changed != m_userFileTime) {
        m_userFileTime = changed;
        const auto read = file.exists() ? kiv::platform::readPropertyListFile(file.filePath())
                                        : kiv::platform::Outcome<QVariant>::failure(QStringLiteral("none"));
        // Tests for the key, not its value, so a saved 0 counts as set; a file that cannot be read
        // counts as holding none.
        m_userHasLockTime = read && read.value().toMap().contains(QStringLiteral("JYLockTime"));
    }
    if (!m_userHasLockTime) return std::nullopt;
    return custom->nJYLockTime();
}

QString KivTradeCoreDoor::GetUserToken() {
    const KivYHTUserInfo* user = m_app.GetKivYHTUserInfo();
    return user ? user->m_token() : QString();
}

QVariantMap KivTradeCoreDoor::GetParms(const QVariantMap&) { return {}; }

QString KivTradeCoreDoor::GetBindPhone() { return m_app.GetBindPhone(); }

void KivTradeCoreDoor::ShowTradeLoginAlert(const KivJyAlert& alert) {
    kiv::platform::AlertRequest request;
    request.style = kiv::platform::AlertRequest::Style::Critical;
    request.messageText = alert.title;
    request.informativeText = alert.text;
    request.buttons = {alert.button};
    request.window = m_app.GetTradeLoginWindow();
    kiv::platform::AlertPresenter::current().present(request, nullptr);
}

void KivTradeCoreDoor::LockTrade() { m_core.LockTrade(); }
void KivTradeCoreDoor::FlushTradeLockTime() { m_core.FlushTradeLockTime(); }
