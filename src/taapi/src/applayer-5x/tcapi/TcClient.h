// CTcClient: one logical user of the TC API, bound to at most one TC
// connection at a time. It holds
// - the identity the terminal presents to a trading server (client type,
//   version and build, terminal kind, firm id, entry point) and the
//   client information items;
// - the account and its secrets in a secret store (slot 0 communication
//   password, 1 trade password, 2 extra secret, 3 secure-connection
//   secret), never in plain fields;
// - the connection state and the reconnection fields;
// - what the server told it about the user, the branch and the functions
//   (login information, server message, dictionaries; TcClientLogin.cpp)
//   and the "ClientConfig" profile that describes them;
// - the factories of the TC jobs that run on it.
//
// Clients can be chained through parent links; "the last client" is the
// one reached by following them to the end. Reads of identity and secrets
// take the last client's, several writes go along the chain.
//
// Connection states (SetState):
//   1 new or after a connect-only job    4 connect or login running
//   5 relogin running                    0 logged in
//   6 logout running                     9 logged out or closed on request
//   7 login failed                       8 relogin failed
//   2, 3 connection closed outside a job (3: closed on request)
//   10 connection closed during a connect, login, relogin or logout job
//
// Thread-safety: the client lock (recursive) guards secrets, state,
// reconnection fields and job creation; walking the chain takes each
// client's lock in turn. The login information and dictionaries are
// written by the job that carries the login, one job at a time. The
// reconnect-requested mark is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

#include "litexml/xmlprofile.h"
#include "security/rootkit.h"
#include "skepsock/skepclient.h"
#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"
#include "vezeveza/gnu2win.h"
#include "vezeveza/netaddr.h"
#include "vezeveza/optrec.h"

class CIXCommon;
class CTcCliModel;
class CTcDict;
class CTcJob;
class CTcPeer;

enum : int {
    TC_STATE_LOGGEDIN = 0,
    TC_STATE_NEW = 1,
    TC_STATE_BROKEN = 2,
    TC_STATE_CLOSED = 3,
    TC_STATE_CONNECTING = 4,
    TC_STATE_RECONNECTING = 5,
    TC_STATE_LOGGINGOUT = 6,
    TC_STATE_LOGINFAILED = 7,
    TC_STATE_RELOGINFAILED = 8,
    TC_STATE_LOGGEDOUT = 9,
    TC_STATE_BROKEN_IN_JOB = 10,
};

// Slots of the secret store.
enum : int {
    TC_SECRET_COMM = 0,
    TC_SECRET_TRADE = 1,
    TC_SECRET_EXTRA = 2,
    TC_SECRET_SSL = 3,
};

// Client information items.
enum : int {
    TC_INFO_VALUE = 0,
    TC_INFO_TEXT = 1,
    TC_INFO_PRODUCT = 2,
    TC_INFO_USER = 3,
    TC_INFO_TOKEN = 4,
};

// Bit 3 of the client value turns the trade-password check off.
inline constexpr std::uintptr_t TC_CLIENT_NO_TRADE_CHECK = 0x08;

// Number of function types, each with its dictionary.
inline constexpr int TC_FUNC_TYPES = 6;

// Jobs (TcJob.h) a client makes: kinds and job flags.
enum : int {
    TCJK_CONNECT = 0,
    TCJK_LOGIN = 1,
    TCJK_RELOGIN = 2,
    TCJK_LOGOUT = 3,
    TCJK_SYSTEM_NOTICE = 4,
    TCJK_BRANCH_NOTICE = 5,
    TCJK_HEARTBEAT = 6,
    TCJK_RAW_CALL = 7,
    TCJK_SIMPLE_CALL = 8,
    TCJK_FUNC_CALL = 9,
    TCJK_PUSHED = 10,
};

enum : BYTE {
    TCJF_SUSPENDED = 0x01,
    TCJF_NO_STATE_CHECK = 0x02,
    TCJF_BY_CLIENT = 0x04,
    TCJF_RAW = 0x08,
    TCJF_SIMPLE = 0x10,
    TCJF_COMPRESS = 0x20,
    TCJF_NO_CIPHER = 0x40,
};

class CTcClient : public CSkepClient {
public:
    // Reports a missing model to the runtime log. Four empty secret slots in
    // a freshly drawn store.
    CTcClient(CTcCliModel* pCliModel, DWORD dwClientValue);
    ~CTcClient() override;

    CTcCliModel* GetCliModel() const;
    // The bound connection, without a reference.
    CTcPeer* GetTcPeer() const;
    // Releases the old parent and keeps the new one referenced.
    void SetParentClient(CTcClient* pParent);
    CTcClient* GetParentClient() const { return m_pParent; }
    // The end of the parent chain (this client when it has no parent).
    CTcClient* GetLastClient();
    CRITICAL_SECTION* GetLock() { return &m_csLock; }

    // ---- Identity ---------------------------------------------------------
    // Item 0 the value itself, 1 a text (1,023 characters), 2 to 4 texts (63).
    // FALSE for another item.
    BOOL SetClientInfo(int nItem, std::uintptr_t value);
    // The value for item 0, the text's address for 1 to 4, else 0.
    std::uintptr_t GetClientInfo(int nItem) const;
    void SetQSID(int nQSID, const char* pszTag);
    int GetQSID();  // the last client's
    const char* GetQSTag() const { return m_szQSTag; }
    void SetEntryPoint(WORD wEntryPoint) { m_wEntryPoint = wEntryPoint; }
    WORD GetEntryPoint() const { return m_wEntryPoint; }
    void SetServerEntry(WORD wEntry) { m_wServerEntry = wEntry; }
    WORD GetServerEntry() const { return m_wServerEntry; }
    // Version = first "."-separated field + second / 100; build = third.
    void SetClientType(WORD wClientType, const char* pszVersion);
    // The last client's values; its own when its client type is not 0,
    // else the model's defaults.
    WORD GetClientType();
    WORD GetClientVersion();  // (major << 8) | two-digit minor
    WORD GetClientBuild();
    void SetCliType(BYTE bCliType) { m_bCliType = bCliType; }
    BYTE GetCliType();  // the model's default for 0
    void SetExtFlag(BYTE bExtFlag) { m_bExtFlag = bExtFlag; }
    BYTE GetExtFlag();  // the model's default for 255
    void SetEditionName(const char* pszName);
    const char* GetEditionName() const { return m_szEdition; }
    void SetServerGroup(int nGroupID) { m_nServerGroup = nGroupID; }
    int GetServerGroup() const { return m_nServerGroup; }
    void SetExtValues(std::int64_t nValue1, std::int64_t nValue2, std::int64_t nValue3);
    void SetCodePages(UINT nServerCodePage, UINT nDictCodePage);
    UINT GetServerCodePage() const { return m_nServerCodePage; }
    UINT GetDictCodePage() const { return m_nDictCodePage; }
    void SetServerStartTime(DWORD dwTime) { m_dwServerStartTime = dwTime; }
    DWORD GetServerStartTime() const { return m_dwServerStartTime; }
    // The six quality figures of the chosen site; the session starts now.
    void SetQosInfo(int nBestSite, int nNetworkDelay, int nBackEndDelay, int nConnectNum,
                    int nMaxConnectNum, int nQosWeight);
    void SetServerCodes(const DWORD adwCodes[5]);
    void GetServerCodes(DWORD adwCodes[5]) const;
    // The flag says whether a set is given; a copy of it, or an empty set.
    void SetLoginParams(const CTcParameterSet* pParams);
    // The last client's set when its flag is set, else null.
    CTcParameterSet* GetLoginParams();
    // The bound connection's section lookup; FALSE without a connection.
    BOOL FindSection(const char* pszCode, BYTE* pbMarket, WORD* pwType, BYTE* pbOption1,
                     BYTE* pbOption2);

    // ---- Account and secrets ------------------------------------------------
    // Along the chain: account type, account (63 characters), trade and
    // communication password.
    void SetAccount(BYTE bAccountType, const char* pszAccount, const char* pszTradePassword,
                    const char* pszCommPassword);
    BYTE GetAccountType() const { return m_bAccountType; }
    const char* GetAccount() const { return m_szAccount; }
    void SetTradePassword(const char* pszText);
    void SetCommPassword(const char* pszText);
    void SetExtraSecret(BYTE bKind, const char* pszText);
    void SetSSLSecret(const char* pszText);
    // Along the chain; the value is adjusted (TcAdjustSSLFlags).
    void SetSSLFlags(DWORD dwMask, DWORD dwValue);
    void GetSSLFlags(OptIntPair* pFlags);
    void SetSSLMode(BYTE bMode);
    BYTE GetSSLMode() const { return m_bSSLMode; }
    // The last client's slot, copied into the buffer (emptied first).
    char* GetCommPassword(char* pszBuffer, int nSize);
    char* GetTradePassword(char* pszBuffer, int nSize);
    char* GetExtraSecret(char* pszBuffer, int nSize);
    char* GetSSLSecret(char* pszBuffer, int nSize);
    BYTE GetExtraSecretKind();
    // On the last client: FALSE when bit 3 of its client value is set, else
    // the store's check of slot 1 (waiting after repeated misses when
    // bWait, always for a client that is not the last).
    BOOL CheckTradePassword(const char* pszText, BOOL bWait);

    // ---- State and reconnection ---------------------------------------------
    // A change of state: 8 counts a failure, 0 clears the count; reported as
    // model event 0.
    void SetState(int nNewState);
    int GetState();
    BOOL CanReconnect(int nReason, time_t tNow);
    BOOL Reconnect(const CTcParameterSet* pParams);
    void CloseConnection();
    void ResetReconnect(time_t tNow);
    void MarkReconnect() { ++m_nReconnectMark; }
    BOOL IsReconnectMarked() const { return m_nReconnectMark.load() != 0; }
    BOOL StartReconnect(int nReason, time_t tNow);
    void SetReconnectAllowed(BOOL bAllowed) { m_bReconnectAllowed = bAllowed ? 1 : 0; }
    int GetFailureCount() const { return m_nFailures; }
    time_t GetRetryTime() const { return m_tRetry; }
    // The connect/login round; NextGeneration raises it, skipping 0.
    int GetGeneration() const { return m_nGeneration; }
    int NextGeneration();
    WORD GetCheckFuncID() const { return m_wCheckFuncID; }
    void SetCheckFuncID(WORD wFuncID) { m_wCheckFuncID = wFuncID; }
    // The address and hardware address the client presents in its
    // requests (zero: the connection's own).
    void SetAddress(const CIPAddr& address, std::uint64_t nMac) {
        m_address = address;
        m_nMac = nMac;
    }
    CIPAddr GetAddress() const { return m_address; }
    std::uint64_t GetMac() const { return m_nMac; }
    // The site index of the last connect and whether the client connected
    // before (the connect modes of relogins read them).
    int GetLastSiteIndex() const { return m_nLastSiteIndex; }
    void SetLastSiteIndex(int nIndex) {
        m_nLastSiteIndex = nIndex;
        m_bConnectedBefore = 1;
    }
    BOOL HasConnectedBefore() const { return m_bConnectedBefore; }
    // Set when the dictionary status of a login asks for a download.
    void SetDictDownload(BOOL bSet) { m_bDictDownload = bSet ? 1 : 0; }
    BOOL IsDictDownload() const { return m_bDictDownload; }
    // Extra parameters written into the client-check record of a login.
    CTcParameterSet* GetExtraLoginParams() { return &m_extraLoginParams; }

    // ---- Jobs -----------------------------------------------------------------
    CTcJob* CreateConnectJob(std::uintptr_t dwUserValue, BYTE bJobFlags);
    CTcJob* CreateLoginJob(const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                           BYTE bJobFlags);
    CTcJob* CreateLogoutJob(const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                            BYTE bJobFlags);
    // Null when a connection is bound, reconnection is not allowed or the
    // state is not 2, 3 or 8.
    CTcJob* CreateReloginJob(const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                             BYTE bJobFlags);
    CTcJob* CreateFuncJob(DWORD dwJobValue, BYTE bFuncType, WORD wFuncID, DWORD dwGenericFlags,
                          const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
                          BYTE bJobFlags);
    CTcJob* NewReloginJob();
    void InitJob(CTcJob* pJob, CTcPeer* pPeer, BYTE bFuncType, WORD wFuncID,
                 const CTcParameterSet* pParams, BYTE bJobFlags);
    void BindJob(CTcJob* pJob, CTcPeer* pPeer);

    // ---- Other ------------------------------------------------------------------
    // The information text when set, else the 23-field terminal record of
    // the connection given (else the bound one). Returns pszBuffer.
    char* GetTerminalInfo(CTcPeer* pPeer, char* pszBuffer, int nSize);
    // The heartbeat check: reseals the secret store every 900 seconds,
    // sends a heartbeat when due and closes a connection silent too long.
    void OnHeartBeat() override;
    // Draws a fresh store block and puts the four secrets back into it.
    void ResealSecrets();

    // ---- Login information and dictionaries (TcClientLogin.cpp) -------------
    void SetLoginInfo(CIXCommon* pAnswer);
    void SetBranchInfo(CIXCommon* pAnswer);
    void ExportLoginInfo(CIXCommon* pAnswer, BOOL bFull);
    void ExportSubUIDs(CIXCommon* pAnswer);
    void SetSessionText(CIXCommon* pAnswer);
    void SetServerMessage(CTcJob* pJob, DWORD dwNumberA, DWORD dwNumberB, const char* pszText1,
                          const char* pszText2, const char* pszText3);
    void SetConfigs(const char* pszText, int nLength);
    void SetFuncDict(BYTE bFuncType, const void* pBuffer, DWORD dwLength);
    void SetEntryDict(int nIndex, const void* pBuffer, DWORD dwLength);
    BOOL LoadEntryCache();
    BOOL LoadBranchCache();
    BOOL TouchUserCache();
    void SetBranchName(const char* pszName);
    void UpdateSessionUsed();
    void ExportDataSet(CIXCommon* pDataSet, const char* pszSection);
    int SaveConfigXml(char* pszBuffer, int nSize);
    void ClearConfigXml();
    // The dictionary of a function type (0 to 5) with a reference taken for
    // the caller, or null.
    CTcDict* GetFuncDict(BYTE bFuncType);
    // The first (0) or second (1) entry dictionary with a reference, or null.
    CTcDict* GetEntryDict(int nIndex);
    const BYTE* GetFuncDictDigest(BYTE bFuncType) const;
    DWORD GetFuncDictSize(BYTE bFuncType) const;
    const BYTE* GetEntryDictDigest(int nIndex) const;
    const BYTE* GetConfigsDigest() const { return m_abConfigsDigest; }
    DWORD GetBranch() const { return m_dwBranch; }
    const char* GetLoginUID() const { return m_szLoginUID; }
    BYTE GetLoginUIDType() const { return m_bLoginUIDType; }
    const char* GetName() const { return m_szName; }
    const char* GetSessionText() const { return m_szSessionText; }
    const char* GetField110() const { return m_szField110; }
    const char* GetLoginInfoText() const { return m_szLoginInfo; }
    const char* GetBranchName() const { return m_szBranchName; }
    DWORD GetServerNumberA() const { return m_dwMsgA; }
    DWORD GetServerNumberB() const { return m_dwMsgB; }
    const char* GetServerText(int nIndex) const;
    CXMLProfile* GetProfile() { return &m_profile; }

private:
    // Calls fn(client) on this client and every client after it in the
    // chain, each under its own lock.
    template <class Fn>
    void ForChain(Fn fn);
    CTcJob* NewClientJob(int nKind, DWORD dwGenericFlags, const CTcParameterSet* pParams,
                         std::uintptr_t dwUserValue, BYTE bJobFlags);
    // The peer fields the profile and the terminal record show.
    void WriteConnectSections(CTcPeer* pPeer);
    void WriteUIDAttributes(CXMLProfileSection& section, CIXCommon* pAnswer);
    void StoreSecret(int nSlot, const char* pszText);
    char* ReadSecret(int nSlot, char* pszBuffer, int nSize);
    void FreeServerTexts();
    void ReleaseDicts();

    time_t m_tCreated;
    char m_szInfoText[1024] = {};
    char m_szProduct[64] = {};
    char m_szUser[64] = {};
    char m_szToken[64] = {};
    std::uintptr_t m_dwClientValue;
    CRITICAL_SECTION m_csLock;
    CSandBox m_sandbox;
    time_t m_tResealed;
    int m_nBestSite = 0;
    int m_nNetworkDelay = 0;
    int m_nBackEndDelay = 0;
    int m_nConnectNum = 0;
    int m_nMaxConnectNum = 0;
    int m_nQosWeight = 0;
    std::int64_t m_nSessionStartMs = 0;
    CTcClient* m_pParent = nullptr;
    int m_nQSID = 0;
    char m_szQSTag[32] = {};
    char m_szEdition[32];
    int m_nServerGroup = 0;
    WORD m_wEntryPoint = 0;
    WORD m_wServerEntry = 0;
    std::int64_t m_anExtValues[2] = {};
    DWORD m_adwExtValues[2] = {};
    BYTE m_bAccountType = 8;
    char m_szAccount[64] = {};
    OptIntPair m_sslFlags;
    BYTE m_bSSLMode = 255;
    WORD m_wClientType = 0;
    float m_fClientVersion = 0;
    WORD m_wClientBuild = 0;
    BYTE m_bCliType = 0;
    BYTE m_bExtFlag = 255;
    BYTE m_bExtraSecretKind = 0;
    BYTE m_bHasLoginParams = 1;
    CTcParameterSet m_loginParams;
    UINT m_nServerCodePage;
    UINT m_nDictCodePage;
    // Login information.
    DWORD m_dwServerStartTime = 0;
    DWORD m_dwBranch = 0;
    BYTE m_bLoginUIDType = 8;
    char m_szLoginUID[64] = {};
    char m_szName[64] = {};
    char m_szSessionText[1024] = {};
    char m_szField110[16] = {};
    char m_szLoginInfo[4096] = {};
    CTcDict* m_apEntryDicts[2] = {};
    BYTE m_amd5EntryDicts[2][16] = {};
    DWORD m_dwMsgA = 0;
    DWORD m_dwMsgB = 0;
    char* m_apszMsgTexts[3] = {};
    BYTE m_abConfigsDigest[16] = {};
    CTcDict* m_apDicts[TC_FUNC_TYPES] = {};
    BYTE m_amd5Dicts[TC_FUNC_TYPES][16] = {};
    DWORD m_adwDictSizes[TC_FUNC_TYPES] = {};
    char m_szBranchName[64] = {};
    CXMLProfile m_profile;
    // State and reconnection.
    BYTE m_bReconnectAllowed = 1;
    int m_nState = TC_STATE_NEW;
    int m_nGeneration = 0;
    time_t m_tRetry = 0;
    int m_nFailures = 0;
    std::atomic<int> m_nReconnectMark{0};
    DWORD m_adwServerCodes[5] = {};
    WORD m_wCheckFuncID = 0;
    CIPAddr m_address = {};
    std::uint64_t m_nMac = 0;
    int m_nLastSiteIndex = -1;
    BYTE m_bConnectedBefore = 0;
    BYTE m_bDictDownload = 0;
    CTcParameterSet m_extraLoginParams;
};

// The secure-connection flag rule: for mask bits 1 or 3 the value loses
// bits 2 and 3 and gets bit 0 when neither bit 0 nor 1 remains; for mask
// bit 2 it loses bit 1 and gets bit 0 when none of bits 0, 2, 3 remains.
DWORD TcAdjustSSLFlags(DWORD dwMask, DWORD dwValue);

// A version text "major.minor.build" read as the client types read it:
// the version major + minor / 100 and the build field's text (each field at
// most 255 characters; missing ones empty).
struct TcVersionFields {
    float fVersion;
    char szBuild[256];
};
TcVersionFields TcSplitVersion(const char* pszVersion);
