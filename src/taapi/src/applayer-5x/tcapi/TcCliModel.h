// CTcCliModel: the root object of the TC API, the trading-call library on
// which the 5.x trading family runs its jobs. It is a resource manager and a
// client model of the peer protocol at once, and adds:
// - the TC clients it created and the factories of TC clients and TC
//   connections;
// - the site cache under "TcApi_Cache/" of its work folder;
// - two serial counters (jobs and requests) that never hand out 0;
// - four host callbacks (data, event, job, log) through which it reports;
// - the reconnection machinery: a queue of broken connections and lists of
//   running and finished reconnect jobs, driven from the heartbeat thread;
// - the default client identity (client type, version, build, terminal
//   kind) a client uses until it is given its own, and the machine's facts
//   for the terminal record.
//
// The TA engine builds one model and never starts it (Initialize), so its
// threads and reconnection stay idle and the job callback is the only host
// callback that runs; the rest is the interface a started model offers.
//
// Thread-safety: settings are written by the creating thread before use.
// The client lock guards the client list and the reconnection lists; the
// site cache and the serials guard themselves. Callbacks run on the calling
// thread with none of the model's locks held.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "clibmiscadv/registry.h"
#include "skepsock/skepclimodel.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteCache.h"
#include "taapi/src/applayer-5x/tcapi/TcTerminalInfo.h"
#include "litexml/xmlcore.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/optrec.h"
#include "vezeveza/clibmisc/rsmanager.h"

class CTcCliModel;
class CTcClient;
class CTcJob;
class CTcPeer;
class CIXCommon;
class CTWebSiteAccess;
class CXMLCore;

// Model events (event callback codes).
enum : int {
    TCEV_STATE_CHANGED = 0,   // a client's state changed: old, new
    TCEV_BROKEN = 1,          // a connection broke: close type, close code
    TCEV_BROKEN_STATE = 2,    // the same break: old state, closed-on-request flag, event 1's answer
    TCEV_RELOGIN_DONE = 3,    // failure count
    TCEV_RELOGIN_FAILED = 4,  // failure count, limit reached
    TCEV_RECONNECT_START = 5,  // reason
    TCEV_LOGIN_RESULT = 6,     // nested record of the login answer
    TCEV_UNSOLICITED = 7,      // unsolicited server text (TCUNSOLICITED)
    TCEV_SITE_RESTORED = 8,    // connect answer applied (TCSITERESTORED)
    TCEV_SERVER_MESSAGE = 9,   // server message of a connection (TCSERVERMESSAGE)
    TCEV_SERVER_TEXTS = 10,    // server message of a client (TCSERVERMESSAGE)
    TCEV_DICT_STATUS = 11,     // dictionary status of a login
    TCEV_VETO_QUERY = 12,      // reconnection: may this entry or client go on?
    TCEV_VETO_RECORD = 13,     // reconnection: record of a broken connection
    TCEV_VETO_RELOGIN = 14,    // reconnection: veto before a relogin job
    TCEV_RELOGIN_ENDED = 15,   // reconnection: TCRELOGINENDED
    TCEV_CANDIDATES = 16,      // reconnection: TCCANDIDATE array, count
    TCEV_SELF_QUERY = 17,      // reconnection: two bytes (current client, answer)
    TCEV_SELF_RECONNECT = 18,
    TCEV_TICK_DATA = 20,  // tick record of a connection (TCTICKDATA)
};

// Job codes (job callback).
enum : int {
    TCJOB_STARTING = 0,     // function type, function number, parameter set
    TCJOB_SUBMITTED = 1,    // through SubmitJob
    TCJOB_STEP_TEXT = 2,    // the job's step text changed
    TCJOB_PEER_EVENT = 3,   // a connection hands over a job (a pushed answer)
    TCJOB_RESTARTING = 4,   // as 0 for a job run again; only while gate 4 is on
    TCJOB_LOGIN_STEP3 = 5,  // only while the gate of codes 5 and 6 is on
    TCJOB_LOGIN_STEP12 = 6,
};

// Reconnection reasons.
enum : int {
    TCRC_REASON_CLOSED = 0,
    TCRC_REASON_SCAN = 1,
    TCRC_REASON_CALL = 2,
    TCRC_REASON_CLIENT = 3,
    TCRC_REASON_PASS_CURRENT = 4,
    TCRC_REASON_PASS = 5,
};

// The record the data callback receives (72 bytes on the wire of the host
// interface: three pointers, flag, size and eight figures).
struct TCDATARECORD {
    CTcClient* m_pClient;
    CTcJob* m_pJob;
    CIXCommon* m_pDataSet;
    BYTE m_bFlag;
    DWORD m_dwSize;  // always 72
    DWORD m_adwFigures[8];
};

// Server message of a connection (event 9) or a client (event 10).
struct TCSERVERMESSAGE {
    CTcJob* m_pJob;
    BYTE m_bFlag;  // first value not 0
    DWORD m_dwFirst;
    DWORD m_dwSecond;
    const char* m_pszText1;
    const char* m_pszText2;
    const char* m_pszText3;
};

// Connect answer applied (event 8).
struct TCSITERESTORED {
    CTcJob* m_pJob;
    BYTE m_bFlag;
    const char* m_pszText;
};

// Unsolicited server text (event 7).
struct TCUNSOLICITED {
    std::int64_t m_nFirst;   // 0
    std::int64_t m_nSecond;  // 1
    const char* m_pszText;
};

// Tick record of a connection (event 20).
struct TCTICKDATA {
    std::int64_t m_nValue;
    std::int32_t m_nA;
    std::int16_t m_nB;
    std::int32_t m_anC[3];
    std::int16_t m_anD[2];
    char m_szText[13];
};

// A broken connection as event 13 shows it; the host may set m_bAnswer.
struct TCBROKENRECORD {
    int m_nOldState;
    BYTE m_bClosedOnRequest;
    int m_nCloseType;
    int m_nCloseCode;
    BYTE m_bAnswer;
};

// A finished reconnect job (event 15).
struct TCRELOGINENDED {
    CTcJob* m_pJob;
    BYTE m_bFailed;
    BYTE m_bLimitReached;
};

// One candidate of a reconnection pass (event 16), 16 bytes.
struct TCCANDIDATE {
    CTcClient* m_pClient;
    BYTE m_bVeto;
    BYTE m_abPad[7];
};

using TCDATACALLBACK = void (*)(CTcCliModel* pModel, CTcClient* pClient, CTcJob* pJob,
                                TCDATARECORD* pRecord, BYTE bFlag, std::uintptr_t dwUser);
// Events carry two arguments; event 2 also the result the host gave to
// event 1 of the same break.
using TCEVENTCALLBACK = std::intptr_t (*)(CTcCliModel* pModel, void* pSender, int nEvent,
                                          std::uintptr_t dwUser, std::intptr_t nArg1,
                                          std::intptr_t nArg2, std::intptr_t nArg3);
using TCJOBCALLBACK = std::intptr_t (*)(CTcCliModel* pModel, void* pJob, int nCode,
                                        std::uintptr_t dwUser, std::intptr_t nArg1,
                                        std::intptr_t nArg2, std::intptr_t nArg3);
using TCLOGCALLBACK = void (*)(CTcCliModel* pModel, int nCode, void* pObject, std::uintptr_t dwUser,
                               const char* pszText);

// Asks a host and port for the client's internet address as the server
// sees it (the site finder's query); false when it cannot.
using TCINETQUERYPROC = BOOL (*)(CTcCliModel* pModel, CTcClient* pClient, const char* pszHost,
                                 WORD wPort, CIPAddr* pAddress);

// One site of a server group.
struct TCGROUPSITE {
    int m_nGroupID = 0;
    int m_nSiteID = 0;
    char m_szName[260] = {};
    char m_szHost[260] = {};
    WORD m_wPort = 0;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nReserved = 0;
    int m_nSecurityKind = 0;  // 0: the group's
};

// A server group: its sites, options and the memory of its fastest site.
struct TCSERVERGROUP {
    char m_szName[260] = {};
    int m_nGroupID = 0;
    int m_nSelection = -1;
    int m_nKind = 0;
    int m_nFastestSite = -1;  // -1: not searched yet
    int m_nCarried = 0;
    time_t m_tSearched = 0;
    int m_nSecurityKind = 1;  // the default security kind of its sites
    OptBlock m_options;
    // Which site a connect starts from (its site id; 0: the first), whether
    // a login searches for the fastest site, and the group's site number.
    int m_nPreferredSite = 0;
    BYTE m_bSearch = 0;
    DWORD m_dwSiteNo = 0;
    std::vector<TCGROUPSITE> m_sites;
};

// Names by byte key, read from XML "Item" nodes.
using TCNAMETABLE = std::map<BYTE, TClibStr>;

class CTcCliModel : public CSysRSManager, public CSkepCliModel {
public:
    // Folders end in '/' (added when missing); the work folder gets the
    // site-cache folder "TcApi_Cache/", created here, and the cache is
    // enabled when a work folder is given.
    CTcCliModel(const char* pszHomePath, const char* pszWorkPath, const char* pszUorg,
                const char* pszUID, int nProtocol, WORD wDefaultClientType, BYTE bModelFlag);
    // Cleanup, then the model's lists and bases.
    ~CTcCliModel() override;

    // ---- Set-up and end -------------------------------------------------
    // Ends the model's activity: threads stopped, reconnection lists
    // emptied, every site-cache storage deleted, every connection closed.
    void Cleanup();
    // Kept for the engine's configuration keys; changes nothing.
    void LoadLocalCfg(const char* pszPath, UINT nCodePage);
    // Starts the model: pools, certificates, heartbeat, time-out checks, the
    // generic model and the control thread. False with the message in the
    // buffer.
    BOOL Initialize(char* pszError, int nSize);
    // Points the string resources at the language pack of a language (0:
    // none) and takes the language's code page.
    void SetLanguage(WORD wLanguage);
    // The default client type and, from "major.minor.build", version and
    // build.
    void SetClientVersion(WORD wClientType, const char* pszVersion);
    BOOL IsAvailable() const { return TRUE; }
    // 2 for kind 0, 3 for kind 1, 2 for every other kind.
    WORD GetProtocolLevel(DWORD dwKind) const;
    int GetReserved() const { return 0; }
    void GetTrafficTotals(DWORD* pdwSent, DWORD* pdwReceived) const;
    BOOL SetDataCallback(TCDATACALLBACK lpfn, std::uintptr_t dwUser);
    BOOL SetEventCallback(TCEVENTCALLBACK lpfn, std::uintptr_t dwUser);
    BOOL SetJobCallback(TCJOBCALLBACK lpfn, std::uintptr_t dwUser);
    BOOL SetLogCallback(TCLOGCALLBACK lpfn, std::uintptr_t dwUser);
    void SetInetAddressQuery(TCINETQUERYPROC lpfn) { m_lpfnInetQuery = lpfn; }

    // ---- Clients and connections ---------------------------------------
    // A new client with the value, appended to the client list; the caller
    // holds its only reference.
    CTcClient* CreateClient(DWORD dwClientValue);
    CTcClient* CreateSubClient(DWORD dwClientValue, CTcClient* pParent);
    // Removes the client from the list (when there), unbinds its connection
    // and drops one reference. Null: nothing.
    void DestroyClient(CTcClient* pClient);
    // A new connection of the protocol level with the model's default key.
    CTcPeer* CreatePeer(int nProtocolLevel);
    // Closes the connection (type 2, code 6) and drops one reference.
    void ClosePeer(CTcPeer* pPeer);
    int GetClientCount();

    // ---- Serials, utilities, notifications ------------------------------
    DWORD NextJobSerial();
    DWORD NextRequestSerial();
    // The first non-zero kind, else the generic model's default, else 2.
    int ResolveSecurityKind(int nKind1, int nKind2) const;
    // The signature over the data checked with the certificate named by
    // the site number ("%d"), else with the named one. An empty signature
    // is never accepted.
    BOOL VerifyCertificate(int nSiteNo, const char* pszCertName, const BYTE* pData, int nLength,
                           const BYTE* pSignature, int nSignatureLength);
    void LogText(int nCode, void* pObject, const char* pszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    void NotifyData(CTcClient* pClient, CTcJob* pJob, CIXCommon* pDataSet, BYTE bFlag,
                    const DWORD adwFigures[8]);
    void NotifyStateChanged(CTcClient* pClient, int nOldState, int nNewState);
    void NotifyBroken(CTcClient* pClient, int nOldState, BOOL bClosedOnRequest, int nCloseType,
                      int nCloseCode);
    void NotifyReloginDone(CTcClient* pClient, CTcJob* pJob, int nFailures);
    void NotifyReloginFailed(CTcClient* pClient, CTcJob* pJob, int nFailures, BOOL bLimitReached);
    void NotifyReconnectStart(CTcClient* pClient, int nReason);
    void NotifyLoginResult(void* pSender, void* pRecord);
    void NotifyUnsolicited(void* pSender, TCUNSOLICITED* pRecord);
    void NotifySiteCacheRestored(void* pSender, TCSITERESTORED* pRecord);
    void NotifyServerMessage(void* pSender, TCSERVERMESSAGE* pRecord);
    void NotifyServerTexts(void* pSender, TCSERVERMESSAGE* pRecord);
    void NotifyDictStatus(void* pSender, void* pRecord);
    void NotifyTickData(void* pSender, const TCTICKDATA* pTick);
    // Job codes 0 to 6 (4, 5 and 6 only while their gate is on); the
    // callback's result, or 0 without one.
    std::intptr_t NotifyJob(void* pJob, int nCode, std::intptr_t nArg1 = 0, std::intptr_t nArg2 = 0,
                            std::intptr_t nArg3 = 0);
    // The event callback's result, or 0 without one.
    std::intptr_t NotifyEvent(void* pSender, int nEvent, std::intptr_t nArg1, std::intptr_t nArg2,
                              std::intptr_t nArg3 = 0);

    // ---- Generic model hooks ---------------------------------------------
    // CheckReconnect, then the idle time stamp (moved when a second passed).
    void OnIdle() override;
    // The job callback with code 1; its result.
    int SubmitJob(CSkepJob* pJob, CSkepJobQueue* pQueue) override;
    int SubmitJob(CSkepJob* pJob, int nWaitMs) override;

    // ---- Reconnection ------------------------------------------------------
    // A connection of the client was lost (reason): outside reconnection
    // mode the client's StartReconnect, else a marked client and a pass.
    void QueueReconnect(CTcClient* pClient, int nReason, time_t tNow);
    // The periodic scan (at most every 5 seconds) and, in reconnection mode,
    // a pass without current client.
    void CheckReconnect(time_t tNow);
    // One reconnection pass; runs only on the creating thread, never
    // re-entered.
    void ProcessReconnect(CTcClient* pCurrent, time_t tNow);

    // ---- Server groups (TcCliModel_groups.cpp) ------------------------------
    // Each runs under the server-group lock.
    BOOL AddServerGroup(int nGroupID, const char* pszName, int nKind);
    BOOL SetGroupOptions(int nGroupID, int nSecurityKind, const OptBlock* pOptions);
    // How a connect picks the group's site: the preferred site id, whether
    // a login searches for the fastest site, and the group's site number.
    BOOL SetGroupConnect(int nGroupID, int nPreferredSite, BOOL bSearch, DWORD dwSiteNo);
    BOOL RemoveServerGroup(int nGroupID);
    BOOL AddGroupSite(int nGroupID, int nSiteID, const char* pszName, const char* pszHost,
                      WORD wPort, int nValue1, int nValue2, int nSecurityKind);
    BOOL RemoveGroupSite(int nGroupID, int nSiteID);
    BOOL SetGroupValue(int nGroupID, int nValue);
    int GetGroupValue(int nGroupID);
    BOOL SetGroupFastest(int nGroupID, int nSiteID);
    // A copy of the group (its site list included).
    BOOL GetServerGroup(int nGroupID, TCSERVERGROUP* pGroup);
    BOOL GetGroupOptions(int nGroupID, OptBlock* pOptions);
    // The client's secure-connection secret and the last client's flags.
    BOOL FillSSLOptions(CTcClient* pClient, OptString* pOptText, OptIntPair* pOptFlags);
    // Moves the time of the group's last fastest-site search (tests).
    BOOL SetGroupSearchTime(int nGroupID, time_t tSearched);

    // ---- Secure-connection provider (TcCliModel_ssl.cpp) --------------------
    class CSSLConnect;
    int GetGroupSiteCount(int nGroupID) override;
    BOOL GetGroupSite(int nGroupID, int nIndex, char* lpszHost, int nSize, WORD* pwPort) override;
    HSSLCONNECT CreateSSLConnect() override;
    void SetSSLKeepAlive(HSSLCONNECT hConnect, BOOL bKeepAlive) override;
    void ResetSSLConnect(HSSLCONNECT hConnect) override;
    BOOL SetSSLConnectGroup(HSSLCONNECT hConnect, int nGroupID, const OptString* pOptText,
                            const OptIntPair* pOptPair, int nValue) override;
    BOOL SetSSLConnectClient(HSSLCONNECT hConnect, int nGroupID, CSkepClient* pClient) override;
    BOOL SSLRequest(HSSLCONNECT hConnect, const CSSLRequestRecord* pRequest,
                    CSSLAnswerRecord* pAnswer, char* lpszError, int nSize) override;
    void CloseSSLConnect(HSSLCONNECT hConnect) override;
    void DestroySSLConnect(HSSLCONNECT hConnect) override;
    // The chosen site of the group's fastest-site memory, searched again
    // over "/siteinfo" when unknown or older than 600 seconds. FALSE with
    // the connect-failed message.
    BOOL FindFastestSite(int nGroupID, const OptString* pOptText, const OptIntPair* pOptFlags,
                         TCGROUPSITE* pSite, char* pszError, int nSize);

    // ---- Name table -----------------------------------------------------------
    static void LoadNameTable(const CXMLCore* pXml, HXMLNODE hElement, TCNAMETABLE* pTable);
    static char* GetNameFromTable(const TCNAMETABLE* pTable, BYTE bKey, char* pszBuffer, int nSize);
    static DWORD GetNameTableInvalid() { return 0xFFFFFFFF; }

    // ---- Site cache --------------------------------------------------------
    CTcCacheStorage* OpenHostCache(const char* pszHost, int nPort);
    CTcCacheStorage* OpenEntryCache(int nQSID, int nEntryPoint);
    CTcCacheStorage* OpenBranchCache(int nQSID, int nBranch);
    CTcCacheStorage* OpenUserCache(int nQSID, int nBranch, const char* pszUserId);
    CTcCacheStorage* OpenCacheStorage(const char* pszName, BOOL bReleased);
    void CloseCacheStorage(CTcCacheStorage* pStorage);
    CTcSiteCache& GetSiteCache() { return m_siteCache; }

    // ---- Settings and state read by clients, connections and jobs ---------
    const char* GetHomePath() const { return m_szHomePath; }
    const char* GetWorkPath() const { return m_szWorkPath; }
    const char* GetCachePath() const { return m_szCachePath; }
    BOOL IsCacheEnabled() const { return m_bCacheEnabled; }
    const TCTERMINALFACTS& GetTerminalFacts() const { return m_facts; }
    BOOL IsModelStarted() const { return m_bStarted; }
    time_t GetIdleTime() const { return m_tIdle; }
    TCINETQUERYPROC GetInetAddressQuery() const { return m_lpfnInetQuery; }

    BYTE m_bModelFlag;
    WORD m_wDefaultClientType;
    float m_fDefaultClientVersion = 5.12f;
    WORD m_wDefaultClientBuild = 0;
    BYTE m_bDefaultCliType = 12;
    BYTE m_bDefaultExtFlag = 0;
    BYTE m_bInitQueryOn = 1;
    // Reconnection settings.
    BYTE m_bReconnectEnabled = 1;
    BYTE m_bReason0Allowed = 0;
    BYTE m_bReason2Allowed = 1;
    BYTE m_bScanVetoA = 0;
    int m_nRetryInterval = 5;
    int m_nFailureLimit = 3;
    BYTE m_bReconnectMode = 0;
    BYTE m_bScanVetoB = 0;
    BYTE m_bScanAllowed = 1;
    time_t m_tLastScan = 0;
    // Heartbeat settings of the clients.
    int m_nHeartBeatInterval = 20;
    BYTE m_bSilenceCheckOff = 0;
    BYTE m_bMsClock = 1;
    BYTE m_bOnlyWhenIdle = 0;
    BYTE m_bLogoutRequest = 0;
    // Job-event gates.
    BYTE m_bGateCode4 = 0;
    BYTE m_bGateCode56 = 0;
    // Code pages.
    UINT m_nLocalCodePage = 936;
    UINT m_nLanguageCodePage = 936;
    // Settings of the jobs: cipher mode of requests; connect mode of
    // relogins (1 search the fastest site, 2 a random other site, 3 the
    // next site); the site finder and the branch-load request; the site
    // weighing (no wait, wait limit in ms, wanted answers); no machine
    // information in requests; the relogin mark of login step 1; connect
    // time-outs (the second, else the first, else 5,000 ms).
    BYTE m_bCipherMode = 0;
    BYTE m_bReloginConnectMode = 0;
    BYTE m_bUseSiteFinder = 0;
    BYTE m_bBranchLoad = 0;
    BYTE m_bNoWait = 0;
    DWORD m_dwWaitLimitMs = 0;
    int m_nWantedAnswers = 0;
    BYTE m_bNoMachineInfo = 0;
    BYTE m_bReloginMark = 0;
    DWORD m_adwConnectTimeoutMs[2] = {};
    // What login step 1 sends: the model text (part 8), a 32-bit value
    // (part 15), a 2-bit setting (bits 28-29) and two option bits (30, 31).
    char m_szStep1Text[256] = {};
    DWORD m_dwStep1Value = 0;
    BYTE m_bStep1Setting = 0;
    BYTE m_bStep1Option30 = 0;
    BYTE m_bStep1Option31 = 0;
    // Whether connect answers must carry a certificate signature.
    BYTE m_bCertRequired = 0;
    // The site number of sites whose own and whose group's are 0.
    DWORD m_dwDefaultSiteNo = 0;

protected:
    std::atomic<DWORD> m_nJobSerial{0};
    std::atomic<DWORD> m_nRequestSerial{0};

private:
    struct CBrokenEntry {
        CTcClient* m_pClient;
        int m_nKind;  // 13
        int m_nOldState;
        BYTE m_bClosedOnRequest;
        int m_nCloseType;
        int m_nCloseCode;
    };
    // Referenced copy of the client list (released with ReleaseClients).
    std::vector<CTcClient*> CopyClients();
    static void ReleaseClients(std::vector<CTcClient*>& clients);
    void QueueEndedJob(CTcJob* pJob);

    pthread_t m_hCreatingThread;
    char m_szHomePath[MAX_PATH] = {};
    char m_szWorkPath[MAX_PATH] = {};
    char m_szCachePath[MAX_PATH] = {};
    BYTE m_bCacheEnabled = 0;
    TCTERMINALFACTS m_facts;
    int m_nProtocol;

    TCDATACALLBACK m_lpfnData = nullptr;
    std::uintptr_t m_dwDataUser = 0;
    TCEVENTCALLBACK m_lpfnEvent = nullptr;
    std::uintptr_t m_dwEventUser = 0;
    TCJOBCALLBACK m_lpfnJob = nullptr;
    std::uintptr_t m_dwJobUser = 0;
    TCLOGCALLBACK m_lpfnLog = nullptr;
    std::uintptr_t m_dwLogUser = 0;
    TCINETQUERYPROC m_lpfnInetQuery = nullptr;

    CTcSiteCache m_siteCache;

    std::atomic<BYTE> m_bStarted{0};
    CRITICAL_SECTION m_csClients;
    std::list<CTcClient*> m_lstClients;
    std::list<CBrokenEntry> m_lstBroken;
    std::list<CTcJob*> m_lstReconnRunJobs;
    std::list<CTcJob*> m_lstReconnEndJobs;
    std::atomic<bool> m_bReconnectBusy{false};
    time_t m_tIdle = 0;
    CRegistry m_registry;

    std::recursive_mutex m_groupLock;
    std::map<int, TCSERVERGROUP> m_groups;
    CSSLConnect* m_pDefaultConnect = nullptr;
};
