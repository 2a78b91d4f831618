/*
 * Runs the engine: its configuration, its I/O, timer and worker threads, and the sets of clients,
 * links, running jobs and queues. StartupEx brings the threads up and sets m_bRunning last. From
 * then on a job passes JobStarted, ends in JobFinished, is posted to its queue, and a worker calls
 * the queue's notify function. ShutdownEx clears the flag, cancels what runs and stops the threads
 * in turn. m_startLock keeps start and stop apart and is taken before m_lock. Loops over shared
 * sets first copy them with references, then call out without m_lock.
 */
#include "taapi/taengine.h"

#include <algorithm>
#include <cstring>

#include "clibmiscadv/iocpinst.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcEngineHook.h"
#include "taapi/src/taclient.h"
#include "taapi/src/tajob.h"
#include "taapi/src/tajobfactory.h"
#include "taapi/src/tajobqueue.h"
#include "taapi/src/tapeer.h"
#include "taapi/src/tatext.h"
#include "taapi/src/tauid.h"
#include "vezeveza/check.h"

using namespace kiv::taapi;

namespace {

constexpr int kWorkerKind = 4;

// A null buffer or a size of 0 means that the caller wants no text. A longer text is cut to fit.
void CopyError(char* pszError, int nSize, const char* pszText) {
    if (pszError && nSize > 0) clibSnprintf(pszError, nSize, "%s", pszText);
}

// Makes the path ready for a file name to be appended: "/opt/ta" becomes "/opt/ta/". An empty path
// stays empty, which keeps names relative instead of turning them into names under the root.
std::string WithSlash(const char* pszPath) {
    std::string strPath = pszPath ? pszPath : "";
    if (!strPath.empty() && strPath.back() != '/') strPath += '/';
    return strPath;
}

struct WorkerArg {
    CTAEngine* pEngine;
    CLiteThread* pThread;
};

}  // namespace

IEngine* CTAEngine::CreateInstance(const char* pszConfig, int nLength, const char* pszHomePath,
                                   const char* /*pszReserved*/) {
    auto pConfig = std::make_shared<CTAConfig>();
    std::string strError;
    const std::string strHome = WithSlash(pszHomePath);
    // Parsed before the engine exists, so a bad text costs nothing to undo; the caller gets null.
    if (!pConfig->LoadXml(pszConfig, nLength, strHome.c_str(), &strError)) return nullptr;
    pConfig->MergeConnectCfg((strHome + "connect.cfg").c_str());
    auto* pEngine = new CTAEngine(strHome.c_str());
    // Comes first among the steps on the new engine because it opens the log, which the later
    // steps and the LogPrint below write to.
    pEngine->ApplyConfig(pConfig);
    pEngine->BuildTcCliModel(pConfig->m_tcapi);
    pEngine->m_strMachineUid =
        TALoadMachineUid(strHome.c_str(), pConfig->m_engine.m_strUidKey.c_str());
    pEngine->LogPrint(0, TAText("TA引擎创建(Home=%s,Clusters=%d)"), strHome.c_str(),
                      static_cast<int>(pConfig->m_clusters.size()));
    return pEngine;
}

CTAEngine::CTAEngine(const char* pszHomePath)
    : CSysRSManager(pszHomePath), m_strHomePath(pszHomePath), m_timers(this) {
    m_pDefaultQueue = new CTAJobQueue("", nullptr, nullptr);
}

CTAEngine::~CTAEngine() {
    // Needed for an engine dropped while running; for a stopped one ShutdownEx returns at once.
    // The queues are released after both calls, since each of them still walks through the queues.
    ShutdownEx(0);
    ClearupEx();
    m_pDefaultQueue->Release();
    for (auto& entry : m_queues) entry.second->Release();
}

void CTAEngine::BuildTcCliModel(const CTATcApiConfig& config) {
    if (!config.m_bEnable) return;
    m_pTcCliModel.reset(TcCreateEngineModel(config.m_strHomePath.c_str(),
                                            config.m_strWorkPath.c_str(), config.m_strUorg.c_str(),
                                            config.m_strUID.c_str(), config.m_strLocalCfg.c_str(),
                                            static_cast<unsigned>(config.m_nLocaleCodePage)));
}

void CTAEngine::AddRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }

int CTAEngine::Release() {
    const int nLeft = m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nLeft == 0) delete this;
    return nLeft;
}

void CTAEngine::ApplyConfig(std::shared_ptr<const CTAConfig> pConfig) {
    const CTALogConfig& log = pConfig->m_log;
    // Without a path the log goes to the home folder, whose name already ends in a slash.
    const std::string strPath = log.m_strPath.empty() ? m_strHomePath + "taapi.log" : log.m_strPath;
    m_log.Open(strPath, log.m_bOn, log.m_nLevel, log.m_bFlush);
    std::lock_guard<std::mutex> lock(m_configLock);
    // Replaces the pointer, not the object. A thread that got the former configuration from
    // GetConfig goes on reading it unchanged until it lets go of its shared pointer.
    m_pConfig = std::move(pConfig);
}

std::shared_ptr<const CTAConfig> CTAEngine::GetConfig() const {
    std::lock_guard<std::mutex> lock(m_configLock);
    return m_pConfig;
}

int CTAEngine::GetJobTimeOutMs() const { return GetConfig()->m_engine.m_nJobTimeOutMs; }

CIocpInst* CTAEngine::GetIocp() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // The plain pointer outlives a stop: StartupEx moves a former port to m_retiredIocps instead
    // of deleting it. Callers must expect null while the engine is not running.
    return m_bRunning ? m_pIocp.get() : nullptr;
}

BOOL CTAEngine::IsRunning() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bRunning;
}

BOOL CTAEngine::RandomBytes(BYTE* pOut, int nCount) {
    // The pool state changes with each draw, so draws from different threads take turns. The
    // result must be checked: on FALSE the buffer cannot be counted as filled.
    std::lock_guard<std::mutex> lock(m_randomLock);
    return RandPoolBytes(pOut, nCount, &m_random) == 1;
}

void CTAEngine::LogPrint(int nLevel, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    m_log.PrintV(nLevel, pszFormat, args);
    va_end(args);
}

void CTAEngine::LogData(int nLevel, const void* pData, int nLength) {
    m_log.Data(nLevel, pData, nLength);
}

// ---- Properties ----

BOOL CTAEngine::SetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    if (std::strcmp(pszKey, "JobNotify") == 0) {
        const auto lpNotify = va_arg(args, TAJOBNOTIFYPROC);
        void* pUserData = va_arg(args, void*);
        m_pDefaultQueue->SetNotify(lpNotify, pUserData);
        return TRUE;
    }
    if (std::strcmp(pszKey, "LogLv") == 0) {
        // Holds until the next ApplyConfig, which opens the log with the level of the
        // configuration.
        m_log.SetLevel(va_arg(args, int));
        return TRUE;
    }
    if (std::strcmp(pszKey, "ConfigXml") == 0) {
        const char* pszText = va_arg(args, const char*);
        const int nLength = va_arg(args, int);
        // The new text replaces the settings as a whole: what it leaves out returns to its
        // default, not to the former value. Thread counts are read in StartupEx, so they count
        // from the next start, while GetJobTimeOutMs sees its new value at once. The TC model and
        // the machine UID are not rebuilt here.
        auto pConfig = std::make_shared<CTAConfig>();
        std::string strError;
        if (!pConfig->LoadXml(pszText, nLength, m_strHomePath.c_str(), &strError)) {
            LogPrint(0, "ConfigXml: %s", strError.c_str());
            return FALSE;
        }
        // The fresh object has only the hosts of the XML, so the host list of the home folder must
        // be merged again.
        pConfig->MergeConnectCfg((m_strHomePath + "connect.cfg").c_str());
        ApplyConfig(pConfig);
        return TRUE;
    }
    LogPrint(1, TAText("不支持Key-->%s(CTAEngine)"), pszKey);
    return FALSE;
}

BOOL CTAEngine::GetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    if (std::strcmp(pszKey, "RSManager") == 0) {
        *va_arg(args, CSysRSManager**) = this;
        return TRUE;
    }
    if (std::strcmp(pszKey, "LogLv") == 0) {
        *va_arg(args, int*) = m_log.GetLevel();
        return TRUE;
    }
    LogPrint(1, TAText("不支持Key-->%s(CTAEngine)"), pszKey);
    return FALSE;
}

// ---- Start and stop ----

BOOL CTAEngine::StartupEx(char* pszError, int nErrorSize) {
    // Held for the whole start, so two callers cannot both find the engine stopped and build two
    // sets of threads.
    std::lock_guard<std::mutex> startLock(m_startLock);
    if (IsRunning()) return TRUE;
    const std::shared_ptr<const CTAConfig> pConfig = GetConfig();
    auto pIocp = std::make_unique<CIocpInst>();
    if (!pIocp->Create() ||
        !pIocp->StartThreads(this, std::max(1, pConfig->m_engine.m_nIoThreads), "TA网络线程")) {
        CopyError(pszError, nErrorSize, TAText("完成端口启动失败"));
        return FALSE;
    }
    if (!m_timers.Start()) {
        pIocp->Destroy();
        CopyError(pszError, nErrorSize, TAText("定时线程启动失败"));
        return FALSE;
    }
    if (!StartWorkers(std::max(1, pConfig->m_engine.m_nWorkThreads))) {
        // Each failed step undoes the earlier ones in reverse. m_pIocp and m_bRunning are not yet
        // touched, so the engine stays stopped and can be started again.
        m_timers.Stop(0);
        pIocp->Destroy();
        CopyError(pszError, nErrorSize, TAText("工作线程启动失败"));
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A port of an earlier run stays until the engine goes: links of that
        // run may still hold it.
        if (m_pIocp) m_retiredIocps.push_back(std::move(m_pIocp));
        m_pIocp = std::move(pIocp);
        m_bRunning = TRUE;
    }
    // Must follow m_bRunning = TRUE: ArmPeerCheck cancels its own timer when it finds the engine
    // not running, and links would go unchecked.
    ArmPeerCheck();
    LogPrint(0, "%s", TAText("TA引擎启动"));
    return TRUE;
}

void CTAEngine::CloseAllPeers() {
    std::vector<CTAPeer*> peers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (CTAPeer* pPeer : m_peers) {
            // The reference keeps the link alive after the lock is let go. Closing it under the
            // lock would deadlock as soon as the close led to UnregisterPeer, which takes the same
            // lock.
            pPeer->AddRef();
            peers.push_back(pPeer);
        }
    }
    for (CTAPeer* pPeer : peers) {
        pPeer->Close(TRUE, TAERR_CANCELLED, TAText("引擎已停止"), TRUE);
        pPeer->Release();
    }
}

BOOL CTAEngine::ShutdownEx(int nSeconds) {
    std::lock_guard<std::mutex> startLock(m_startLock);
    if (!IsRunning()) return TRUE;
    // Done while m_bRunning is still TRUE, so JobStarted still accepts a job that is started in
    // the course of closing.
    CloseAllPeers();
    std::vector<CTAJob*> jobs;
    std::uint64_t nCheckTimer = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Cleared under the same lock as the copy of the running jobs. JobStarted tests the flag
        // and inserts under it too, so a job is either in this copy or refused.
        m_bRunning = FALSE;
        for (CTAJob* pJob : m_runningJobs) {
            pJob->AddRef();
            jobs.push_back(pJob);
        }
        nCheckTimer = m_nPeerCheckTimer;
        m_nPeerCheckTimer = 0;
    }
    if (nCheckTimer) m_timers.Cancel(nCheckTimer);
    for (CTAJob* pJob : jobs) {
        // Called without m_lock, because a cancelled job that reaches JobFinished takes that lock
        // there.
        pJob->Cancel(TAText("作业已取消(引擎已停止)"));
        pJob->Release();
    }
    // Catches links that were registered after the first round made its copy.
    CloseAllPeers();
    // The queues let go of their links, which hold the engine.
    ForgetAnswerLinks();
    BOOL bInTime = m_timers.Stop(nSeconds);
    // StopWorkers stands on the left so that it runs even when the timers were late. The workers
    // stop after the jobs were cancelled, which lets them still deliver the notifications of those
    // jobs.
    bInTime = StopWorkers(nSeconds) && bInTime;
    CIocpInst* pIocp = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pIocp = m_pIocp.get();
    }
    // Destroyed but not deleted, and without m_lock, which I/O threads may need in order to come
    // to their end.
    if (pIocp) pIocp->Destroy();
    LogPrint(0, "%s", TAText("TA引擎停止"));
    return bInTime;
}

// Gives the default queue and the named ones, each with a reference that the caller must release.
// The copy lets callers work on the queues without m_lock.
std::vector<CTAJobQueue*> CTAEngine::HeldQueues() {
    std::vector<CTAJobQueue*> queues;
    std::lock_guard<std::mutex> lock(m_lock);
    m_pDefaultQueue->AddRef();
    queues.push_back(m_pDefaultQueue);
    for (auto& entry : m_queues) {
        entry.second->AddRef();
        queues.push_back(entry.second);
    }
    return queues;
}

void CTAEngine::ClearupEx() {
    // Links go first: a queue that still names a link keeps it alive, and the link in turn holds
    // the engine.
    ForgetAnswerLinks();
    const std::vector<CTAJobQueue*> queues = HeldQueues();
    for (CTAJobQueue* pQueue : queues) {
        pQueue->Drain();
        pQueue->Release();
    }
}

// ---- Workers ----

BOOL CTAEngine::StartWorkers(int nCount) {
    {
        std::lock_guard<std::mutex> lock(m_notifyLock);
        // An earlier StopWorkers leaves this TRUE; without the reset new workers would end at
        // once.
        m_bWorkersStop = FALSE;
    }
    for (int i = 0; i < nCount; ++i) {
        auto pThread = std::make_unique<CLiteThread>(kWorkerKind, "TA工作线程");
        // Belongs to the thread once Start succeeds, and WorkerProc deletes it. When Start fails
        // no one else will, so it is deleted here.
        auto* pArg = new WorkerArg{this, pThread.get()};
        if (!pThread->Start(this, &WorkerProc, pArg)) {
            delete pArg;
            // Ends the workers of the earlier rounds; the thread that failed was not yet added to
            // m_workers.
            StopWorkers(0);
            return FALSE;
        }
        m_workers.push_back(std::move(pThread));
    }
    return TRUE;
}

BOOL CTAEngine::StopWorkers(int nSeconds) {
    {
        std::lock_guard<std::mutex> lock(m_notifyLock);
        m_bWorkersStop = TRUE;
        m_cvNotify.notify_all();
    }
    BOOL bInTime = TRUE;
    // Stop stands on the left of &&, so each thread is told to stop even after an earlier one ran
    // over its time.
    for (auto& pThread : m_workers) bInTime = pThread->Stop(this, nSeconds) && bInTime;
    m_workers.clear();
    std::deque<CTAJobQueue*> left;
    {
        std::lock_guard<std::mutex> lock(m_notifyLock);
        // An entry in m_notifyQueue holds a reference on its queue. What the workers left is taken
        // out under the lock and released after it, as a last Release may run a destructor.
        left.swap(m_notifyQueue);
    }
    for (CTAJobQueue* pQueue : left) pQueue->Release();
    return bInTime;
}

void* CTAEngine::WorkerProc(void* lpArg) {
    auto* pArg = static_cast<WorkerArg*>(lpArg);
    CTAEngine* pEngine = pArg->pEngine;
    CLiteThread* pThread = pArg->pThread;
    delete pArg;
    pEngine->RunWorker(pThread);
    // The last use of pThread here, after RunWorker has returned.
    pThread->GetExitEvent().Set(FALSE, 1);
    return nullptr;
}

void CTAEngine::RunWorker(CLiteThread* pThread) {
    CThreadRecord* pRecord = &pThread->GetRecord();
    for (;;) {
        CTAJobQueue* pQueue = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_notifyLock);
            // The queue is looked at before the stop flag, and the flag is read only when nothing
            // is left. After a wait the loop starts over, so a wake-up for work and one for a stop
            // take the same path.
            if (m_notifyQueue.empty()) {
                // Work still queued is done before a stop ends the thread.
                if (m_bWorkersStop) return;
                OnThreadIdle(pRecord);
                m_cvNotify.wait(lock, [this] { return m_bWorkersStop || !m_notifyQueue.empty(); });
                continue;
            }
            pQueue = m_notifyQueue.front();
            m_notifyQueue.pop_front();
        }
        OnThreadBusy(pRecord, 0, "<JobNotify>");
        TAJOBNOTIFYPROC lpNotify = nullptr;
        void* pUserData = nullptr;
        // Read at delivery, not when the notification was scheduled, so a function set in between
        // is the one called. It runs without engine locks held by this thread and may create jobs
        // or ask for queues.
        pQueue->GetNotify(&lpNotify, &pUserData);
        if (lpNotify) lpNotify(pUserData);
        pQueue->Release();
        OnThreadDone(pRecord);
    }
}

void CTAEngine::ScheduleNotify(CTAJobQueue* pQueue) {
    std::lock_guard<std::mutex> lock(m_notifyLock);
    // With no worker to deliver it the notification is dropped. The job is not lost by this, as
    // JobFinished has posted it to its queue before coming here.
    if (m_bWorkersStop || m_workers.empty()) return;
    // The entry's own reference, given back by the worker or by StopWorkers.
    pQueue->AddRef();
    m_notifyQueue.push_back(pQueue);
    m_cvNotify.notify_one();
}

// ---- Clients, jobs and queues ----

IClient* CTAEngine::CreateClient(const char* pszClassName, int nClusterID) {
    CTAClient* pClient = CTAClientFactory::Create(this, pszClassName, nClusterID);
    if (!pClient)
        LogPrint(0, "CTAEngine::CreateClient Client Is Not Exist %s",
                 pszClassName ? pszClassName : "");
    return pClient;
}

CTAJob* CTAEngine::NewJob(CTAClient* pClient, const char* pszClassName, int nJobType,
                          std::int64_t nJobData, CTAJobQueue* pQueue) {
    BOOL bKnown = FALSE;
    CTAJob* pJob = pClient ? CTAJobFactory::Create(pszClassName, &bKnown) : nullptr;
    if (!pJob) {
        LogPrint(0,
                 bKnown || !pClient ? "CTAEngine::CreateJob Job Failed %s"
                                    : "CTAEngine::CreateJob Job Is Not Exist %s",
                 pszClassName ? pszClassName : "");
        return nullptr;
    }
    pJob->Bind(this, pClient, pQueue, nJobType, nJobData);
    return pJob;
}

IJob* CTAEngine::CreateJob(IClient* pClient, const char* pszClassName, int nJobType,
                           int /*nReserved*/, std::int64_t nJobData, IJobQueue* pQueue) {
    // A client of another implementation becomes null and makes NewJob fail. A queue of another
    // implementation also becomes null, but then the job simply reports to the default queue.
    return NewJob(dynamic_cast<CTAClient*>(pClient), pszClassName, nJobType, nJobData,
                  dynamic_cast<CTAJobQueue*>(pQueue));
}

IJobQueue* CTAEngine::QueryJobQueue(const char* pszName) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!pszName || !*pszName) {
        // A queue from here carries a reference for the caller. An unknown name gives null and
        // creates nothing, unlike CreateJobQueue.
        m_pDefaultQueue->AddRef();
        return m_pDefaultQueue;
    }
    const auto it = m_queues.find(pszName);
    if (it == m_queues.end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

IJobQueue* CTAEngine::CreateJobQueue(const char* pszName, TAJOBNOTIFYPROC lpNotify, void* pUserData,
                                     DWORD /*dwFlags*/, int /*nCount*/) {
    if (!pszName || !*pszName) return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // operator[] adds a null entry for a new name, which the next line fills. For a name already
    // there the existing queue is returned, and lpNotify and pUserData of this call are not used.
    CTAJobQueue*& pQueue = m_queues[pszName];
    if (!pQueue) pQueue = new CTAJobQueue(pszName, lpNotify, pUserData);
    // The caller's reference, beside the one the map keeps until the engine's destructor.
    pQueue->AddRef();
    return pQueue;
}

BOOL CTAEngine::JobStarted(CTAJob* pJob) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bRunning) return FALSE;
    // The set holds plain pointers without references, so a started job has to reach JobFinished
    // before it is deleted.
    m_runningJobs.insert(pJob);
    return TRUE;
}

void CTAEngine::JobFinished(CTAJob* pJob) {
    CTAJobQueue* pQueue = pJob->GetQueue();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_runningJobs.erase(pJob);
        if (!pQueue) pQueue = m_pDefaultQueue;
        // Keeps the queue alive through Post and ScheduleNotify, which run without m_lock.
        pQueue->AddRef();
    }
    // Post comes first, so a worker woken by the notification finds the job in the queue. Its
    // result decides whether a notification is due.
    if (pQueue->Post(pJob)) ScheduleNotify(pQueue);
    pQueue->Release();
}

void CTAEngine::NoteAnswerLink(CTAJob* pJob, CTAPeer* pPeer) {
    // A job without a queue of its own counts for the default queue, just as in JobFinished.
    CTAJobQueue* pQueue = pJob->GetQueue();
    (pQueue ? pQueue : m_pDefaultQueue)->SetAnswerLink(pPeer);
}

void CTAEngine::DropAnswerLink(CTAPeer* pPeer) { ForgetAnswerLinks(pPeer); }

void CTAEngine::ForgetAnswerLinks(CTAPeer* pOnly) {
    const std::vector<CTAJobQueue*> queues = HeldQueues();
    for (CTAJobQueue* pQueue : queues) {
        // A null pOnly means that every queue forgets its link, whichever it is; otherwise
        // DropAnswerLink is told which link is meant.
        if (pOnly) {
            pQueue->DropAnswerLink(pOnly);
        } else {
            pQueue->SetAnswerLink(nullptr);
        }
        pQueue->Release();
    }
}

void CTAEngine::PostClosed(CTAClient* pClient, int nErrType, int nErrCode, const char* pszErrInfo) {
    // The null queue sends the report to the default queue. NewJob refuses a null client, so
    // without a client nothing is reported.
    CTAJob* pJob = NewJob(pClient, "CTAJob_Closed", 0, 0, nullptr);
    if (!pJob) return;
    pJob->Set("ErrType", nErrType);
    pJob->Set("ErrCode", nErrCode);
    pJob->Set("ErrInfo", pszErrInfo ? pszErrInfo : "");
    pJob->Execute();
    // Gives back the creator's reference; the job is not touched after this.
    pJob->Release();
}

void CTAEngine::RegisterClient(CTAClient* pClient) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Kept without a reference. The client already holds the engine, and a reference the other way
    // would keep both alive for good.
    m_clients.insert(pClient);
}

void CTAEngine::UnregisterClient(CTAClient* pClient) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_clients.erase(pClient);
}

// ---- Link checks ----

void CTAEngine::RegisterPeer(CTAPeer* pPeer) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Registering the same link twice changes nothing, so the set stands for one reference per
        // link. The caller must hold a reference of its own until AddRef below is done.
        if (!m_peers.insert(pPeer).second) return;
    }
    pPeer->AddRef();
}

void CTAEngine::UnregisterPeer(CTAPeer* pPeer) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only the call that really removes the link goes on to Release, so a repeated call cannot
        // give back a reference it does not own.
        if (m_peers.erase(pPeer) == 0) return;
    }
    pPeer->Release();
}

void CTAEngine::ArmPeerCheck() {
    const std::shared_ptr<const CTAConfig> pConfig = GetConfig();
    const int nShortest =
        std::min(pConfig->m_engine.m_nHeartbeatMs, pConfig->m_engine.m_nDeadTimeMs);
    // A quarter of the shorter time, kept between 10 ms and 1 s, so that a limit is noticed soon
    // after it passes. The defaults 10000 and 30000 give 2500, cut to 1000; a heartbeat of 2000
    // gives 500, and 0 gives 10.
    const int nPeriod = std::clamp(nShortest / 4, 10, 1000);
    const std::uint64_t nTimer = m_timers.Add(nPeriod, [this] {
        CheckPeers();
        // The check arms the next one itself and reads the configuration anew, so changed times
        // apply from the following round.
        ArmPeerCheck();
    });
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bRunning) {
        m_nPeerCheckTimer = nTimer;
    } else if (nTimer) {
        // The engine was stopped while the timer was being added. ShutdownEx could not know its
        // number, so it is cancelled here, and the chain of checks ends.
        m_timers.Cancel(nTimer);
    }
}

void CTAEngine::CheckPeers() {
    std::vector<CTAPeer*> peers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (CTAPeer* pPeer : m_peers) {
            pPeer->AddRef();
            peers.push_back(pPeer);
        }
    }
    // Read once, so that all links of a round are measured against the same moment.
    const std::int64_t nNowMs = CTATimerChain::NowMs();
    for (CTAPeer* pPeer : peers) {
        // Runs without m_lock, so a check that gives a link up can go on to UnregisterPeer; the
        // reference taken above keeps the link valid meanwhile.
        pPeer->Check(nNowMs);
        pPeer->Release();
    }
}
