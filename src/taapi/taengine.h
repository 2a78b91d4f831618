// CTAEngine: the request engine behind kiv::taapi::IEngine. It is the
// resource manager of its threads (it derives from CSysRSManager), reads
// its configuration (the engine XML handed to CreateInstance, connect.cfg
// and system.uid of the home folder), makes clients and jobs by class name,
// keeps the completion queues, and runs:
//
//   the timer chain      one thread: job time-outs, "CTAJob_Time", link checks
//   the I/O threads      the completion port of the links (IoThreads)
//   the workers          call the queues' notify callbacks ("JobNotify" for
//                        the default queue), one call per posted job, in the
//                        order the jobs finished (WorkThreads, default 1)
//
// Lifetime: CreateInstance gives the engine with one reference; clients and
// jobs hold references of their own, so the engine goes away when the last
// of them is released. StartupEx starts the threads; ShutdownEx closes every
// link, finishes every pending job as cancelled and stops the threads.
//
// Thread-safety: every public operation may be called from any thread,
// callbacks included; see taapi/taapi.h.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "security/randpool.h"
#include "taapi/src/taconfig.h"
#include "taapi/src/talog.h"
#include "taapi/src/tatimer.h"
#include "taapi/taapi.h"
#include "vezeveza/clibmisc/rsmanager.h"

class CIocpInst;
class CLiteThread;
class CTAClient;
class CTAJob;
class CTAJobQueue;
class CTAPeer;
class CTcCliModel;

class CTAEngine final : public CSysRSManager, public kiv::taapi::IEngine {
public:
    // A new engine configured by the XML text (nLength bytes; the
    // configuration of syscfg/taapi.xml) with the home folder of connect.cfg,
    // system.uid and the default taapi.log; pszReserved is "". Null when the
    // text does not parse.
    static kiv::taapi::IEngine* CreateInstance(const char* pszConfig, int nLength,
                                               const char* pszHomePath, const char* pszReserved);

    // kiv::IObject.
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override;
    void AddRef();

    // kiv::taapi::IEngine.
    BOOL StartupEx(char* pszError, int nErrorSize) override;
    BOOL ShutdownEx(int nSeconds) override;
    void ClearupEx() override;
    kiv::taapi::IClient* CreateClient(const char* pszClassName, int nClusterID) override;
    kiv::taapi::IJob* CreateJob(kiv::taapi::IClient* pClient, const char* pszClassName,
                                int nJobType, int nReserved, std::int64_t nJobData,
                                kiv::taapi::IJobQueue* pQueue) override;
    kiv::taapi::IJobQueue* QueryJobQueue(const char* pszName) override;
    kiv::taapi::IJobQueue* CreateJobQueue(const char* pszName, kiv::taapi::TAJOBNOTIFYPROC lpNotify,
                                          void* pUserData, DWORD dwFlags, int nCount) override;

    // One line into taapi.log at a level (0 most important, 4 the jobs).
    void LogPrint(int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
    // A block of bytes into taapi.log.
    void LogData(int nLevel, const void* pData, int nLength);

    // ---- For the engine's own classes (jobs, clients, links) ----

    // The configuration in force; replaced whole by "ConfigXml".
    std::shared_ptr<const CTAConfig> GetConfig() const;
    CTATimerChain& GetTimers() { return m_timers; }
    // The completion port of the links; null while the engine is stopped.
    CIocpInst* GetIocp() const;
    int GetJobTimeOutMs() const;
    const std::string& GetMachineUid() const { return m_strMachineUid; }
    // Random bytes for session keys; false when none can be had.
    BOOL RandomBytes(BYTE* pOut, int nCount);
    BOOL IsRunning() const;

    // A job starts its run: false when the engine does not run (the job is
    // then finished as cancelled by its caller).
    BOOL JobStarted(CTAJob* pJob);
    // A job's run ended: it is posted to its queue (the default queue when it
    // has none) and the queue's callback scheduled.
    void JobFinished(CTAJob* pJob);
    // The job's request went out on the link: a taker waiting on the job's
    // queue may read the answer itself (CTAJobQueue::SetAnswerLink).
    void NoteAnswerLink(CTAJob* pJob, CTAPeer* pPeer);
    // The link closed: no queue keeps it (it holds the engine).
    void DropAnswerLink(CTAPeer* pPeer);
    // Reports the loss of a client's link: a finished "CTAJob_Closed" of
    // that client with the result given.
    void PostClosed(CTAClient* pClient, int nErrType, int nErrCode, const char* pszErrInfo);
    // Jobs of a class, made by the factory and bound as CreateJob does.
    CTAJob* NewJob(CTAClient* pClient, const char* pszClassName, int nJobType,
                   std::int64_t nJobData, CTAJobQueue* pQueue);

    void RegisterClient(CTAClient* pClient);
    void UnregisterClient(CTAClient* pClient);
    // The TC client model the 5.x family's trading clients run on: built
    // with the engine when the configuration's TCAPI section has Enable=1,
    // else null. Never started (its jobs run through the engine's links);
    // its job callback is the TC50 job hook (TcEngineHook.h).
    CTcCliModel* GetTcCliModel() const { return m_pTcCliModel.get(); }
    // Links checked by the link timer (heartbeats and silence).
    void RegisterPeer(CTAPeer* pPeer);
    void UnregisterPeer(CTAPeer* pPeer);

private:
    CTAEngine(const char* pszHomePath);
    ~CTAEngine() override;

    static void* WorkerProc(void* lpArg);
    void RunWorker(CLiteThread* pThread);
    void ScheduleNotify(CTAJobQueue* pQueue);
    BOOL StartWorkers(int nCount);
    BOOL StopWorkers(int nSeconds);
    void ApplyConfig(std::shared_ptr<const CTAConfig> pConfig);
    void CheckPeers();
    void ArmPeerCheck();
    void CloseAllPeers();
    // Every queue lets go of its link; only of pOnly when given.
    void ForgetAnswerLinks(CTAPeer* pOnly = nullptr);
    // Every queue, each with a reference the caller releases.
    std::vector<CTAJobQueue*> HeldQueues();
    void BuildTcCliModel(const CTATcApiConfig& config);

    std::atomic<int> m_nRefs{1};
    const std::string m_strHomePath;
    std::string m_strMachineUid;
    CTALog m_log;

    mutable std::mutex m_configLock;
    std::shared_ptr<const CTAConfig> m_pConfig;

    CTATimerChain m_timers;
    std::unique_ptr<CTcCliModel> m_pTcCliModel;
    std::mutex m_startLock;  // serialises StartupEx and ShutdownEx

    // Engine state, the registries and the queues, under m_lock.
    mutable std::mutex m_lock;
    BOOL m_bRunning = FALSE;
    CTAJobQueue* m_pDefaultQueue = nullptr;
    std::map<std::string, CTAJobQueue*> m_queues;
    std::unordered_set<CTAJob*> m_runningJobs;
    std::unordered_set<CTAClient*> m_clients;
    std::unordered_set<CTAPeer*> m_peers;
    std::unique_ptr<CIocpInst> m_pIocp;
    std::vector<std::unique_ptr<CIocpInst>> m_retiredIocps;
    std::uint64_t m_nPeerCheckTimer = 0;

    // The workers and their list of queues to notify.
    std::mutex m_notifyLock;
    std::condition_variable m_cvNotify;
    std::deque<CTAJobQueue*> m_notifyQueue;
    BOOL m_bWorkersStop = FALSE;
    std::vector<std::unique_ptr<CLiteThread>> m_workers;

    std::mutex m_randomLock;
    RandPool m_random{};
};
