// SessionMgr: the process-wide session manager behind the bridge. It owns
// the application core (CAppCore) with the host's CAppInfo, the table of
// open sessions (session type -> notifier, client, session), the
// cached-field stores of the trading sessions, and the one-second tick of
// the core. The bridge object (SessionMgrBridge) reaches the session layer
// only through it.
//
// Made on first use (Instance). Shutdown quits the sessions in ascending
// type order, deletes the stores, stops the tick, forgets the OEM data's
// old-update flag and destroys the core;
// the program calls it before its QCoreApplication goes, and so does every
// test, so the static destructor finds nothing left. A later Init makes a
// new core.
//
// Every operation taking a session type answers its failure value (false,
// -1, an empty text, null) at once for a type without an entry.
//
// Thread-safety: main thread only; the sessions' event lists are locked by
// the session layer, and CAppInfo serves engine threads on its own.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>

#include "SessionManager/AppCore.h"
#include "SessionManager/bridge/AppInfo.h"
#include "SessionManager/bridge/MsgNotify.h"
#include "ui/platform/Timer.h"

class CWtCache;
class SessionMgrBridge;

namespace kiv::mobile {
class IDataService;
}

// One open session.
struct SessionEntry {
    std::unique_ptr<CMsgNotify> pNotify;
    kiv::mobile::IMBClient* pClient;  // the core's
    kiv::mobile::ISession* pSession;  // the client's
};

// What the next core is made with.
struct CoreFactory {
    // The session layer's manager; null leaves the core without one, so its
    // Init fails (10).
    PFN_CREATESESSIONMANAGER pfnCreateSessionManager;
    // The utility services, registered by the core's Init.
    PFN_REGISTERSERVICES pfnRegisterUtilServices;
    // Services registered after the bridge's own (the quote services),
    // before the core's Init.
    PFN_REGISTERSERVICES pfnRegisterMoreServices;
};

class SessionMgr;

// A handler's drain: quits inside it wait for its end.
class DrainScope {
public:
    explicit DrainScope(SessionMgr& manager);
    ~DrainScope();
    DrainScope(const DrainScope&) = delete;
    DrainScope& operator=(const DrainScope&) = delete;

private:
    SessionMgr& m_manager;
};

class SessionMgr {
public:
    static SessionMgr& Instance();

    // The session layer's manager and utility services.
    static CoreFactory DefaultCoreFactory();
    // Used for every core made after this call.
    void SetCoreFactory(const CoreFactory& factory) { m_factory = factory; }

    // Registers the watch-list and cloud services, the quote services and
    // the factory's further services, then initialises the core with
    // CAppInfo (whose Init registers the utility services first) -> true
    // (also when already initialised). On failure logs "AppCore 初始化失败"
    // at WARN and stays uninitialised.
    bool Init(const QByteArray& version);
    bool IsInitialized() const { return m_pSessionManager != nullptr; }
    // Starts the one-second tick of the core unless it runs.
    void StartTick();
    bool IsTicking() const { return m_tick.isActive(); }

    // Opens the session of a type on a cluster (at most 15 characters),
    // sets its options, registers a notifier posting pfnSelector to the
    // bridge and asks it to connect -> true; true without any change when
    // the type is open already. False when uninitialised, for a number
    // that is not a type, or when the core makes no client or session.
    bool OpenSession(SessionMgrBridge* pBridge, NotifySelector pfnSelector, int nType, const char* pszClusterID);
    // Asks a session that is not connected to connect, then executes the
    // job -> whether Execute answered 0. The caller keeps its reference.
    bool SubmitJob(kiv::mobile::ISession* pSession, kiv::taapi::IJob* pJob);
    // Exits the session (detached), waits 10 ms, destroys its client,
    // deletes its notifier, entry and store, and drops the bridge's request
    // records of the type -> false when the type has no entry. Inside a
    // drain (a handler's callback quitting a session) the entry leaves the
    // table and its notifier is detached at once, so nothing more of it is
    // delivered; exit and destruction run when the outermost drain ends,
    // in the same main-thread turn. A type whose quit is pending cannot be
    // opened again until then.
    bool QuitSession(int nType);
    // Marks a handler's drain for the quits above (RAII: DrainScope).
    void BeginDrain() { ++m_nDrainDepth; }
    void EndDrain();
    bool IsQuitPending(int nType) const { return m_pendingQuits.count(nType) != 0; }
    // The oldest waiting event of the type's session (the job's reference
    // passes to the caller) -> false, with the record cleared, when none.
    bool PopEvent(int nType, kiv::mobile::SessionEvent* pEvent);
    // Stores the login values in the session's client and commits the login
    // (which sends the requests held until it) -> false for a null session.
    bool CommitLoginOfSession(kiv::mobile::ISession* pSession, const char* pszKivID, const char* pszUserID,
                              const char* pszBranchID, quint32 nQSID);
    // The same for the client of a session name: stores the login values
    // only when pszKivID is given (the client cuts them to 31, 27 and 15
    // characters) -> false when no client or session has that name.
    bool CommitLogin(const char* pszSessionName, const char* pszKivID, const char* pszUserID, const char* pszBranchID,
                     quint32 nQSID);
    // Engine-client options of the session of a name; nothing when the
    // client, session or engine client is missing. SetClientCliType also
    // sets "FuncID_KHJY" 100 and "InitQueryOn" 0.
    void SetClientBranchID(const char* pszSessionName, quint32 nBranchID);
    void SetClientCliType(const char* pszSessionName, int nCliType);
    // The engine client's "ClusterID" of the type's session; -1 when none.
    qint64 GetClusterID(int nType) const;
    // Sets the session option "ClusterID" to the decimal text -> false
    // without a session.
    bool SetClusterID(int nType, qint32 nClusterID);

    // The trading calls of the 5X family (SessionTrade.cpp): a job of the
    // class with FuncID, one ParamString per field (flag 0) and, for
    // TransRang, the range -> whether it was submitted.
    [[nodiscard]] bool Call5xHJob(const char* pszClass, quint32 nFuncID,
                                  const std::vector<std::pair<quint16, QByteArray>>& fields,
                                  std::optional<std::pair<int, int>> transRang, quint32 nIndex, int nType,
                                  int nJobType);
    // A job of the class without options (the handshake and touch jobs).
    [[nodiscard]] bool CallBareJob(const char* pszClass, quint32 nIndex, int nType, int nJobType);

    // The Internet address (GBK) the session of the type holds; empty when
    // none.
    QByteArray GetInternetIP(int nType) const;
    // The level-2 converter service of the quote session's client; null
    // without a quote session.
    kiv::mobile::IDataService* GetProtocolSZSDK2KIVSrc();

    kiv::mobile::ISession* FindSession(int nType) const;
    // Whether the type's session exists and has committed a login since it
    // was made (the mark nothing clears while the session lives).
    bool IsLoginCommitted(int nType) const;
    // Aborts the login operation of the type's session, when there is one.
    void AbortLoginOperatorSession(int nType);
    // The open session types in ascending order.
    std::vector<int> OpenTypes() const;
    CWtCache* GetWtCache(int nType) const;
    // Replaces the cache of a type that has one by an empty one.
    void ResetWtCache(int nType);
    CAppCore* AppCore() { return m_pAppCore.get(); }
    CAppInfo& AppInfo() { return m_appInfo; }
    // Set by the OEM data, read by the module upgrade; cleared only by Shutdown.
    int UseOldUpdateFlag() const { return m_nUseOldUpdate; }
    void SetUseOldUpdateFlag() { m_nUseOldUpdate = 1; }

    void Shutdown();

    // The session halves of the bridge's request calls (SessionJobs.cpp):
    // each creates the job with the job index as its job data, sets its
    // options and submits it -> whether it was submitted (the bridge keeps
    // a callback record only for a submitted job, so no caller may drop it).
    [[nodiscard]] bool CallTQL(const QByteArray& name, const QByteArray& body, quint32 nIndex, int nType, int nJobType);
    [[nodiscard]] bool CallTQLData(const QByteArray& name, const QByteArray& body, quint32 nIndex, int nType);
    [[nodiscard]] bool CallTQLCache(const QByteArray& name, const QByteArray& body, const QByteArray& cache,
                                    quint32 nIndex, int nType);
    [[nodiscard]] bool CallRaw(quint32 nCmdNo, const QByteArray& entry, const QByteArray& body, quint32 nIndex,
                               int nType);
    [[nodiscard]] bool CallRedirect(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& body,
                                    quint32 nIndex, int nType);
    [[nodiscard]] bool CallRedirectCache(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& body,
                                         const QByteArray& cache, quint32 nIndex, int nType);
    [[nodiscard]] bool DownLoadFile(const QByteArray& local, const QByteArray& remote, quint32 nIndex, int nType);
    [[nodiscard]] bool UpLoadFile(const QByteArray& local, const QByteArray& remote, bool bCover, quint32 nIndex,
                                  int nType);

    SessionMgr(const SessionMgr&) = delete;
    SessionMgr& operator=(const SessionMgr&) = delete;

private:
    SessionMgr();
    ~SessionMgr();

    void EnsureCore();
    void ApplySessionOptions(kiv::mobile::ISession* pSession, int nType, const QByteArray& clusterID, int nClientKind);
    // Creates a job of the class on the type's session with the index as
    // job data, lets fill set its options, submits it and releases it.
    template <class Fill>
    bool RunJob(int nType, const char* pszClass, quint32 nIndex, int nJobType, Fill fill);

    // Exit and destruction of a session whose entry has left the table.
    void FinishQuit(int nType, SessionEntry entry);

    CoreFactory m_factory;
    int m_nDrainDepth = 0;
    std::map<int, SessionEntry> m_pendingQuits;
    CAppInfo m_appInfo;
    std::unique_ptr<CAppCore> m_pAppCore;
    kiv::mobile::ISessionManager* m_pSessionManager = nullptr;
    QByteArray m_version;
    std::map<int, SessionEntry> m_sessions;
    std::map<int, std::unique_ptr<CWtCache>> m_caches;
    kiv::platform::Timer m_tick;
    int m_nUseOldUpdate = 0;
};
