// The shell's door to the real trading core: it hands the shell's calls
// (start-up loaders, the account list of the logout menu, quitting) to
// KivJyCoreV2 and answers the core as its SDK delegate from the application
// delegate (bridge, lock times, user token, bound phone, the login window's
// alerts).
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QDateTime>

#include "app/KivTradeInterfaces.h"
#include "trade/core/KivJyCoreDoors.h"

class KivAppDelegate;
class KivJyCoreV2;
class SessionMgrBridgeDoor;

class KivTradeCoreDoor final : public KivTradeCoreProtocol, public KivJySdkDelegate {
public:
    KivTradeCoreDoor(KivAppDelegate& app, KivJyCoreV2& core);
    ~KivTradeCoreDoor() override;

    // ---- The shell's calls ----
    void SetSysSdkDelegate(KIVCoreSDKDelegate* delegate) override;
    void LoadSCinfo() override;
    void LoadTradeXML() override;
    void LoadHistAccountInfo() override;
    std::vector<std::optional<KivTradeClientLabel>> GetAllClientInfo() override;
    void QuitAllClient() override;
    void QuitClient(int index) override;
    // The current firm as a dictionary (qsid, qstag, qsjc, qsbs); invalid
    // for none.
    QVariant GetCurrentQSInfo() override;
    void LockTrade() override;
    void FlushTradeLockTime() override;

    // ---- The core's delegate ----
    SessionMgrProtocol* GetSessionMgr() override;
    std::uint64_t ControllerLockMinutes() override;
    std::optional<std::uint64_t> UserLockMinutes() override;
    QString GetUserToken() override;
    QVariantMap GetParms(const QVariantMap& request) override;
    QString GetBindPhone() override;
    void ShowTradeLoginAlert(const KivJyAlert& alert) override;

private:
    KivAppDelegate& m_app;
    KivJyCoreV2& m_core;
    std::unique_ptr<SessionMgrBridgeDoor> m_bridge;
    // Whether the user's settings file holds a lock time, by its change time.
    QDateTime m_userFileTime;
    bool m_userHasLockTime = false;
};
