// CMBClient: one client of the application core. It owns the session of its
// session name (created through the session manager at construction,
// destroyed with the client), knows the logged-in user, and opens the user's
// configuration files in the user folder "<core user folder>user_<id>/".
//
// Lifetime: reference counted, starting at 0. The core holds one reference
// while the client is in its array and every service built for the client
// holds one, so a client outlives the services that use it. When the core
// drops it (DestroyClient, Exit) it calls CloseSession first: the session is
// destroyed then, as the core's caller expects, even while services still
// hold the client.
//
// The user id becomes a folder name: '/', '\' and control characters are
// replaced by '_', so it cannot name a folder outside the core's user folder.
//
// Thread-safety: reference counting is atomic; SetUserInfo runs on the host's
// thread, the readers on engine threads.
#pragma once

#include <atomic>

#include "SessionManager/appcore/IAppCore.h"

class CMBClient : public kiv::mobile::IMBClient, public kiv::mobile::CEventHookBase {
public:
    CMBClient(kiv::mobile::IAppCore* pCore, int nType, const char* pszSessionName);
    ~CMBClient() override;
    CMBClient(const CMBClient&) = delete;
    CMBClient& operator=(const CMBClient&) = delete;

    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;
    LONG AddRef() override;
    LONG Release() override;
    kiv::mobile::ISession* GetSession() override;
    int GetType() override { return m_nType; }
    const char* GetUserPath() override;
    const char* GetCachePath() override { return GetUserPath(); }
    kiv::mobile::ILocalCfg* GetUserSetCfg() override;
    kiv::mobile::ILocalCfg* GetCacheCfg() override;
    kiv::mobile::ILocalCfg* GetMemCacheCfg() override;
    kiv::mobile::ILocalCfg* OpenUserCfg(const char* pszName, DWORD dwType, bool bNoWriteBack) override;
    void CloseUserCfg(const char* pszName) override;
    int AddEventHook(kiv::mobile::IEventHook* pHook) override;
    int RemoveEventHook(kiv::mobile::IEventHook* pHook) override;
    int AddCfgHook(const char* pszPath, kiv::mobile::ICfgHook* pHook) override;
    int RemoveCfgHook(const char* pszPath, kiv::mobile::ICfgHook* pHook) override;
    kiv::mobile::IDataService* GetDataService(const char* pszServiceName) override;
    void SetUserInfo(const char* pszUserID, const char* pszUserName, const char* pszUserType, int nUserFlag) override;
    int GetUserFlag() override { return m_nUserFlag; }
    const char* GetUserType() override { return m_szUserType; }
    const char* GetName() override { return m_szUserName; }
    const char* GetUserID() override { return m_szUserID; }
    const char* GetSessionName() override;
    int CheckRequiredInfo(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // The client's hook: a send is checked by CheckRequiredInfo.
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;

    // Destroys the session through the session manager and forgets it; the
    // core calls it when it drops the client. Later calls do nothing.
    void CloseSession();
    // The session, or null after CloseSession (not reported).
    kiv::mobile::ISession* GetSessionIfOpen() const { return m_pISession; }

private:
    kiv::mobile::ILocalCfg* OpenInUserFolder(const char* pszName, DWORD dwType, bool bNoWriteBack);

    std::atomic<LONG> m_nRefs{0};
    kiv::mobile::IAppCore* m_pIAPPCore;
    kiv::mobile::ISession* m_pISession = nullptr;  // one reference held
    int m_nType;
    bool m_bUserInfoSet = false;
    int m_nUserFlag = 0;
    char m_szUserType[16] = {};
    char m_szUserID[32] = {};
    char m_szUserName[28] = {};
    char m_szUserPath[260] = {};
    char m_szSessionName[48] = {};
};
