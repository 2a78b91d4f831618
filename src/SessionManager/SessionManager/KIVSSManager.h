// CKIVSSManager: the one session manager of the process. It owns the TA
// engine and wires the engine's job notification to the job pump, keeps the
// named sessions (CKIVSession, one per name), the hooks every session
// receives, a manager-level event list and the best host of each cluster
// per network ("BestHost" of datacache.json in the core's temporary folder).
//
// Init(configuration text): the engine from the factory (CTAEngine by
// default) with the core's home folder, StartupEx, "JobNotify" = the pump,
// the default completion queue, the queue "Sync" -> 0; 10 when no engine was
// made, 11 when it did not start or a queue is missing (no engine is left
// behind); then the best-host table is loaded.
//
// The job pump (OnJobNotify, on the engine's worker threads): one finished
// job per notification, its session found by engine client (with a
// reference taken under the manager's lock, so a session destroyed
// concurrently is never touched), the job's class turned into an event of
// that session (CKIVSession::OnJobEvent), the job released. A job of no
// registered session is released without an event; an exception ends the
// handling of that one job. One job is taken and handed on at a time, so
// that events keep the order in which the engine finished their jobs (two
// worker threads would otherwise deliver a burst of pushes out of order).
//
// Event list: records of sessions whose "PushQueueTag" is 0, at most 4,096;
// on overflow the oldest record's job is released (one warning per burst).
//
// Locks: one recursive lock guards the registry, the hooks, the event list
// and the best-host table. The manager never calls into a session, the core
// or a hook while it holds it: CreateSession registers under the lock and
// offers the hooks after; AddEventHook, RemoveEventHook and Exit copy the
// session list under the lock and call the sessions without it. A session
// may take this lock while holding its own event lock, never the reverse.
//
// Thread-safety: Init and Exit run on the host's thread; the rest may be
// called from any thread.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/SessionManager/NetProbe.h"
#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"
#include "mlang/mlang.h"

class CKIVSession;

// Creates the engine from its configuration text (CTAEngine::CreateInstance).
using PFN_CREATEENGINE = kiv::taapi::IEngine* (*)(const char* pszConfig, int nLength, const char* pszHomePath,
                                                  const char* pszReserved);

// One record of the best-host table.
struct BestHostInfo {
    int ClusterID;
    int NetStatus;  // the core's network type when recorded; 0 none
    char NetName[64];
    int HostID;
    std::int64_t FindTime;  // seconds since 1970
};

class CKIVSSManager : public kiv::mobile::ISessionManager {
public:
    // The most records the manager's event list keeps.
    static constexpr std::size_t kMaxPendingEvents = 4096;

    explicit CKIVSSManager(kiv::mobile::IAppCore* pAppCore, PFN_CREATEENGINE pfnCreateEngine = nullptr);
    // Exit when it has not run.
    ~CKIVSSManager() override;
    CKIVSSManager(const CKIVSSManager&) = delete;
    CKIVSSManager& operator=(const CKIVSSManager&) = delete;

    // SetOpt "SetLogLevel" (int): the engine's "LogLv". GetOpt "RSManager"
    // (CSysRSManager**): the engine's; "GetBestHost" (int cluster, int*
    // host): FindBestHost with the alternative flag, 0 when nothing fits.
    // Other keys do nothing. Both answer 0.
    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;
    int Init(const char* pszConfigXml) override;
    // Exits every session that is not exiting, releases the event list,
    // drops the sessions and stops the engine.
    int Exit() override;
    kiv::mobile::ISession* CreateSession(const char* pszName) override;
    // Unregisters the session, exits it (detaching) outside the lock and
    // releases the records left in its event list.
    void DestroySession(const char* pszName) override;
    void DetachSession(kiv::mobile::ISession* pSession) override;
    kiv::mobile::ISession* FindSession(const char* pszName) override;
    kiv::mobile::ISession* FindSessionByClient(kiv::taapi::IClient* pClient) override;
    BOOL PopEvent(kiv::mobile::SessionEvent* pEvent) override;
    void PushEvent(kiv::mobile::SessionEvent* pEvent) override;
    kiv::taapi::IEngine* GetEngine() override { return m_pEngine; }
    kiv::taapi::IJobQueue* GetJobQueue() override { return m_pJobQueue; }
    kiv::taapi::IJobQueue* GetSyncJobQueue() override { return m_pSyncJobQueue; }
    int AddEventHook(kiv::mobile::IEventHook* pHook) override;
    int RemoveEventHook(kiv::mobile::IEventHook* pHook) override;

    // The engine's "JobNotify" callback (user data: the manager).
    static void OnJobNotify(void* pUserData);
    void OnJobNotify();

    // The best host of the cluster on the current network -> the choice: 5
    // the newest other record (only with bAlternative), 1 this network's
    // record younger than 1800 s, 2 older, 3 the newest of this network
    // type under another name, 4 the newest of another network type; 0 none
    // (the host id untouched).
    int FindBestHost(int nClusterID, int* pnHostID, bool bAlternative);
    // Records (or updates) the host of the cluster on the current network,
    // in memory and in datacache.json.
    void RecordBestHost(int nClusterID, int nHostID);
    std::vector<BestHostInfo> GetBestHosts();

    kiv::mobile::IAppCore* GetAppCore() const { return m_pAppCore; }
    int GetInitError() const { return m_nInitError; }
    // The network probes used by the sessions' open jobs (the system's by
    // default). Not owned.
    void SetNetProbeSource(INetProbeSource* pSource) { m_probe.SetSource(pSource); }
    CNetProbe& GetNetProbe() { return m_probe; }
    // The registered session of that name with a reference for the caller;
    // null when none.
    CKIVSession* FindSessionRef(const char* pszName);

private:
    struct Registered {
        std::string strName;
        CKIVSession* pSession;  // one reference held
    };

    void StopEngine();
    void LoadBestHosts();
    // The session list, each with a reference for the caller.
    std::vector<CKIVSession*> CopySessions();
    // The session of the engine client with a reference; null when none.
    CKIVSession* FindSessionByClientRef(kiv::taapi::IClient* pClient);
    // The network type and name as the core holds them ("Default" for an
    // empty name).
    void ReadNetworkStatus(int* pnType, char* pszName, int nSize);
    kiv::mobile::ILocalCfg* OpenDataCacheCfg();
    void DropPendingEvents();

    kiv::mobile::IAppCore* m_pAppCore;
    PFN_CREATEENGINE m_pfnCreateEngine;
    kiv::taapi::IEngine* m_pEngine = nullptr;
    // One reference held each; read by the pump on the engine's threads.
    std::atomic<kiv::taapi::IJobQueue*> m_pJobQueue{nullptr};
    std::atomic<kiv::taapi::IJobQueue*> m_pSyncJobQueue{nullptr};
    // Held by the pump from taking a job to handing it on.
    std::mutex m_pumpLock;
    int m_nInitError = 0;
    bool m_bExited = false;
    CMLangMngr m_langManager;
    bool m_bLangDefault = false;
    CNetProbe m_probe;

    std::recursive_mutex m_lock;  // everything below
    std::vector<Registered> m_sessions;
    std::deque<kiv::mobile::SessionEvent> m_pendingEvents;  // one job reference each
    bool m_bOverflowWarned = false;
    std::vector<kiv::mobile::IEventHook*> m_hooks;
    std::vector<BestHostInfo> m_bestHosts;
};

// The session manager CAppCore creates (a PFN_CREATESESSIONMANAGER).
kiv::mobile::ISessionManager* CreateKIVSessionManager(kiv::mobile::IAppCore* pAppCore);
