// CTPMSvc: the data service "TPMSvc", a channel for server pushes to this
// device. Run (the caller's IMsgNotify) opens three clients of its own:
//   - "PushSwapLink" (flags 8, cluster "10000"): the caller's notifier is
//     on its session; pushes and kick-outs of the TPM link are handed to it;
//   - "TPMLink" (flags 16, cluster "10000"): the push server, logged in with
//     raw command 10200 (TPMLoginRecord.h);
//   - "BackstageTP" (flags 64, the cluster "ClustreID" of "RunParam"),
//     driven by CBackstageTP: "ACL.checkuser", "SSO:applysso" and
//     "PUL:update_device_info".
// The login chain: back-stage connect -> "ACL.checkuser" -> back-stage login
// committed -> TPM link connect -> touch -> "SSO:applysso" -> raw 10200 ->
// TPM login committed ("TPM链接登陆成功!"), and "PUL:update_device_info"
// when byte 73 of the 10200 answer is 1. The device token is kept as decimal
// text in "TPM"/"DeviceToken" of datacache.json.
//
// Options: "RunParam" (JSON text: "Token", "OID", "ClustreID"), "OID";
// GetOpt "GetPushSession" (ISession**). Run -> 0 started or already
// started, 1 for a null notifier or when a client cannot be made (what was
// made is released and nothing is connected).
//
// Refusals: a 10200 answer shorter than 74 bytes, or a machine id or
// single-sign-on token longer than its field, aborts the TPM login with a
// log line.
//
// Thread-safety: OnMsgNotify runs on engine threads, Run and the options on
// the caller's; the texts and the run parameters are guarded by the base
// lock. The destructor exits the TPM and back-stage sessions, so neither the
// service nor its back-stage object is notified once gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "SessionManager/DataServiceBase.h"

class CTPMSvc;

class CBackstageTP : public kiv::mobile::IMsgNotify {
public:
    CBackstageTP(CTPMSvc* pOwner, kiv::mobile::IAppCore* pCore) : m_pOwner(pOwner), m_pAppCore(pCore) {}
    ~CBackstageTP() override;

    // Makes the "BackstageTP" client and sets its session up -> 1, or 0 when
    // no client was made.
    int Open(const std::string& clientVersion);
    // Exits the session and releases the client.
    void Close();
    void OnMsgNotify() override;
    kiv::mobile::ISession* GetSession();
    std::string GetKIVID();
    std::string GetZH();
    void SetRunParam(const std::string& token, const std::string& oid, const std::string& cluster);

private:
    void OnLinkJobEvent(kiv::mobile::SessionEvent* pEvent);
    void OnRequestEvent(kiv::mobile::SessionEvent* pEvent);
    void SendCheckUser(kiv::mobile::ISession* pSession);

    CTPMSvc* m_pOwner;
    kiv::mobile::IMBClient* m_pMBClientBack = nullptr;  // one reference
    kiv::mobile::IAppCore* m_pAppCore;
    std::mutex m_lock;  // the texts
    std::string m_strCurToken, m_strOID, m_strClusterID, m_strKIVID, m_strZH;
    friend class CTPMSvc;
};

class CTPMSvc : public CDataServiceBase, public kiv::mobile::IMsgNotify {
public:
    CTPMSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CTPMSvc() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    // The first argument is the caller's IMsgNotify*.
    int Request(std::int64_t nReqNo, const char* pszParam, ...) override;
    int Run(kiv::mobile::IMsgNotify* pNotify);
    int SetOptV(const char* pszKey, va_list args) override;
    int GetOptV(const char* pszKey, va_list args) override;
    void OnMsgNotify() override;

    void ApplySSO();
    void OnApplySSOAnswer(const char* pBody, int nLength, int nErrType);
    void SendTPMLogin();
    void OnTPMLoginAnswer(const char* pBody, int nLength);
    void UpdateDeviceInfo();

    std::uint64_t GetDeviceToken() const { return m_nDeviceToken; }
    std::string GetMachineID();
    kiv::mobile::ISession* TPMSession();
    kiv::mobile::ISession* PushSession();

private:
    void OnLinkJobEvent(kiv::mobile::SessionEvent* pEvent);
    void OnRequestEvent(kiv::mobile::SessionEvent* pEvent);
    void AbortTPMLogin();
    // Releases the clients Run made and exits their sessions.
    void ReleaseClients();
    std::string RunParamText(const char* pszMember);

    kiv::mobile::ILocalCfg* m_pCacheCfg = nullptr;
    kiv::mobile::IMBClient* m_pMBClientTPM = nullptr;   // one reference
    kiv::mobile::IMBClient* m_pMBClientPush = nullptr;  // one reference
    std::string m_strRunParam;                          // the JSON text of "RunParam"
    CBackstageTP m_BackstageTP;
    std::string m_strSSOToken;
    std::string m_strMACHINEID;
    std::string m_strClientVersion;  // field 14 of the machine information
    std::uint32_t m_dwVendorId = 0;
    std::uint32_t m_dwAppId = 0;
    std::atomic<std::uint64_t> m_nDeviceToken{0};
    std::string m_strRunOID;
};
