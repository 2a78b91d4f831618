#include "fake_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>

#include "SessionManager/appcore/AppClock.h"

namespace sessiontest {

namespace {

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool IsIntKey(const char* k) {
    for (const char* name :
         {"JobType", "ErrType", "ErrCode", "ReqNo", "Target", "CmdNo", "JobTimeOut", "Time", "UseIPV6", "UseBalance",
          "HostID", "BalanceTimeout", "NoTouch", "PushType", "ServerNow", "UseBridge"}) {
        if (Is(k, name)) return true;
    }
    return false;
}

bool IsTextKey(const char* k) {
    for (const char* name : {"Name", "ErrInfo", "IPV4ToIPV6", "YYS"}) {
        if (Is(k, name)) return true;
    }
    return false;
}

bool IsOpen(const std::string& cls) { return cls == "CTAJob_OpenEx" || cls == "CTAJob_Open"; }
bool IsClose(const std::string& cls) { return cls == "CTAJob_CloseEx" || cls == "CTAJob_Close"; }

}  // namespace

// ---- Client ---------------------------------------------------------------------------

FakeTAClient::FakeTAClient(FakeTAEngine* pEngine, std::string strClass, int nClusterID)
    : engine(pEngine), cls(std::move(strClass)), clusterID(nClusterID) {}

BOOL FakeTAClient::Execute(kiv::taapi::IJob* pJob) { return pJob ? pJob->Execute() : FALSE; }

BOOL FakeTAClient::SetV(const char* k, va_list a) {
    std::lock_guard<std::mutex> guard(lock);
    if (Is(k, "Separator")) {
        separator = va_arg(a, int);
    } else if (Is(k, "ClusterID")) {
        clusterID = va_arg(a, int);
    } else if (Is(k, "HaveBalance")) {
        (void)va_arg(a, int);
    } else if (Is(k, "IdentityInfo")) {
        identity.clear();
        identity.push_back(va_arg(a, const char*));
        identity.push_back(va_arg(a, const char*));
        identity.push_back(std::to_string(va_arg(a, int)));
        identity.push_back(va_arg(a, const char*));
        for (int i = 0; i < 5; ++i) identity.push_back(std::to_string(va_arg(a, int)));
        for (int i = 0; i < 3; ++i) identity.push_back(va_arg(a, const char*));
        hasIdentity = true;
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL FakeTAClient::GetV(const char* k, va_list a) {
    std::lock_guard<std::mutex> guard(lock);
    if (Is(k, "HostID")) {
        *va_arg(a, int*) = hostID;
    } else if (Is(k, "ClusterID")) {
        *va_arg(a, int*) = clusterID;
        *va_arg(a, int*) = hostID;
    } else if (Is(k, "EthernetIp") || Is(k, "InternetIp")) {
        const std::string& text = Is(k, "EthernetIp") ? ethernetIp : internetIp;
        std::snprintf(va_arg(a, char*), 128, "%s", connected ? text.c_str() : "");
    } else {
        return FALSE;
    }
    return TRUE;
}

int FakeTAClient::Release() {
    int n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

// ---- Job ------------------------------------------------------------------------------

FakeTAJob::FakeTAJob(FakeTAEngine* pEngine, FakeTAClient* pClient, std::string strClass, int nJobType,
                     std::int64_t nJobData, FakeTAQueue* pQueue)
    : engine(pEngine), client(pClient), cls(std::move(strClass)), jobData(nJobData), queue(pQueue) {
    if (client) client->AddRef();
    m_ints["JobType"] = nJobType;
    ++engine->m_nLiveJobs;
}

FakeTAJob::~FakeTAJob() {
    if (client) client->Release();
    --engine->m_nLiveJobs;
}

BOOL FakeTAJob::Execute() {
    if (running.exchange(true)) return FALSE;
    return engine->Run(this);
}

BOOL FakeTAJob::SetV(const char* k, va_list a) {
    if (Is(k, "AddRef")) {
        AddRef();
        return TRUE;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (IsIntKey(k)) {
        m_ints[k] = va_arg(a, int);
    } else if (IsTextKey(k)) {
        const char* p = va_arg(a, const char*);
        m_texts[k] = p ? p : "";
    } else if (Is(k, "Body") || Is(k, "PushBody")) {
        const char* p = static_cast<const char*>(va_arg(a, const void*));
        int n = va_arg(a, int);
        (Is(k, "Body") ? m_body : m_pushBody).assign(p && n > 0 ? p : "", p && n > 0 ? n : 0);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL FakeTAJob::GetV(const char* k, va_list a) {
    if (Is(k, "ObjClsName")) {
        *va_arg(a, const char**) = cls.c_str();
        return TRUE;
    }
    if (Is(k, "Client")) {
        *va_arg(a, kiv::taapi::IClient**) = client;
        return TRUE;
    }
    if (Is(k, "JobData")) {
        *va_arg(a, std::int64_t*) = jobData;
        return TRUE;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (IsIntKey(k)) {
        auto it = m_ints.find(k);
        *va_arg(a, int*) = it == m_ints.end() ? 0 : it->second;
    } else if (IsTextKey(k)) {
        *va_arg(a, const char**) = m_texts[k].c_str();
    } else if (Is(k, "Body") || Is(k, "PushBody")) {
        const std::string& bytes = Is(k, "Body") ? m_body : m_pushBody;
        *va_arg(a, const char**) = bytes.data();
        *va_arg(a, int*) = static_cast<int>(bytes.size());
    } else {
        return FALSE;
    }
    return TRUE;
}

int FakeTAJob::Release() {
    int n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

int FakeTAJob::Int(const char* pszKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_ints.find(pszKey);
    return it == m_ints.end() ? 0 : it->second;
}

std::string FakeTAJob::Text(const char* pszKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_texts.find(pszKey);
    return it == m_texts.end() ? std::string() : it->second;
}

bool FakeTAJob::Has(const char* pszKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ints.count(pszKey) || m_texts.count(pszKey);
}

std::string FakeTAJob::Body() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_body;
}

void FakeTAJob::SetResult(int nErrType, int nErrCode, const std::string& strInfo) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ints["ErrType"] = nErrType;
    m_ints["ErrCode"] = nErrCode;
    m_texts["ErrInfo"] = strInfo;
}

// ---- Queue ----------------------------------------------------------------------------

FakeTAQueue::FakeTAQueue(FakeTAEngine* pEngine, std::string strName) : engine(pEngine), name(std::move(strName)) {}

FakeTAQueue::~FakeTAQueue() {
    for (FakeTAJob* pJob : m_jobs) pJob->Release();
}

kiv::taapi::IJob* FakeTAQueue::GetQueuedCompletionJob(DWORD dwWaitMs, DWORD* pdwLastError) {
    std::unique_lock<std::mutex> guard(m_lock);
    m_ready.wait_for(guard, std::chrono::milliseconds(dwWaitMs), [&] { return !m_jobs.empty(); });
    if (m_jobs.empty()) {
        if (pdwLastError) *pdwLastError = kiv::taapi::TA_WAIT_TIMEOUT;
        return nullptr;
    }
    FakeTAJob* pJob = m_jobs.front();
    m_jobs.pop_front();
    if (pdwLastError) *pdwLastError = 0;
    return pJob;
}

void FakeTAQueue::Post(FakeTAJob* pJob) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_jobs.push_back(pJob);
    }
    m_ready.notify_one();
    engine->QueuePosted(this);
}

std::size_t FakeTAQueue::Size() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_jobs.size();
}

// ---- Engine ---------------------------------------------------------------------------

FakeTAEngine::FakeTAEngine() : m_pDefault(std::make_unique<FakeTAQueue>(this, "")) {
    JobScript held;
    held.hold = true;
    m_scripts["CTAJob_Time"] = held;
}

FakeTAEngine::~FakeTAEngine() {
    StopWorkers();
    ClearupEx();
    for (Executed& e : m_executed) {
        if (e.job) e.job->Release();
    }
    m_named.clear();
    m_pDefault.reset();
    for (FakeTAClient* pClient : m_clients) pClient->Release();
}

BOOL FakeTAEngine::StartupEx(char* pszError, int nErrorSize) {
    if (m_bFailStartup) {
        std::snprintf(pszError, static_cast<std::size_t>(nErrorSize), "%s", "no threads");
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(m_notifyLock);
    m_bStop = false;
    for (int i = 0; i < 2; ++i) m_workers.emplace_back([this] { Worker(); });
    m_bStarted = true;
    return TRUE;
}

BOOL FakeTAEngine::ShutdownEx(int) {
    StopWorkers();
    return TRUE;
}

void FakeTAEngine::ClearupEx() {
    std::vector<FakeTAJob*> held;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        held.swap(m_held);
    }
    for (FakeTAJob* pJob : held) pJob->Release();
    // The finished jobs nobody took.
    while (kiv::taapi::IJob* pJob = m_pDefault->GetQueuedCompletionJob(0, nullptr)) pJob->Release();
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [name, pQueue] : m_named) {
        while (kiv::taapi::IJob* pJob = pQueue->GetQueuedCompletionJob(0, nullptr)) pJob->Release();
    }
}

void FakeTAEngine::StopWorkers() {
    {
        std::lock_guard<std::mutex> guard(m_notifyLock);
        m_bStop = true;
    }
    m_notifyReady.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
    m_bStarted = false;
}

void FakeTAEngine::Worker() {
    std::unique_lock<std::mutex> guard(m_notifyLock);
    for (;;) {
        m_notifyReady.wait(guard, [&] { return m_bStop || m_nPending > 0; });
        if (m_bStop) return;
        --m_nPending;
        ++m_nInFlight;
        kiv::taapi::TAJOBNOTIFYPROC pfn = m_pfnNotify;
        void* pData = m_pNotifyData;
        guard.unlock();
        if (pfn) pfn(pData);
        guard.lock();
        --m_nInFlight;
        m_notifyIdle.notify_all();
    }
}

void FakeTAEngine::QueuePosted(FakeTAQueue* pQueue) {
    if (pQueue != m_pDefault.get()) return;
    {
        std::lock_guard<std::mutex> guard(m_notifyLock);
        ++m_nPending;
    }
    m_notifyReady.notify_one();
}

void FakeTAEngine::Drain() {
    std::unique_lock<std::mutex> guard(m_notifyLock);
    m_notifyIdle.wait_for(guard, std::chrono::seconds(10), [&] { return m_nPending == 0 && m_nInFlight == 0; });
}

kiv::taapi::IClient* FakeTAEngine::CreateClient(const char* pszClassName, int nClusterID) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!pszClassName || m_refusedClients == pszClassName) return nullptr;
    auto* pClient = new FakeTAClient(this, pszClassName, nClusterID);
    pClient->AddRef();
    m_clients.push_back(pClient);
    return pClient;
}

kiv::taapi::IJob* FakeTAEngine::CreateJob(kiv::taapi::IClient* pClient, const char* pszClassName, int nJobType, int,
                                          std::int64_t nJobData, kiv::taapi::IJobQueue* pQueue) {
    if (!pClient || !pszClassName) return nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_refusedJobs.find(pszClassName);
        if (it != m_refusedJobs.end() && it->second != 0) {
            if (it->second > 0) --it->second;
            return nullptr;
        }
    }
    auto* pTarget = pQueue ? static_cast<FakeTAQueue*>(pQueue) : m_pDefault.get();
    return new FakeTAJob(this, static_cast<FakeTAClient*>(pClient), pszClassName, nJobType, nJobData, pTarget);
}

kiv::taapi::IJobQueue* FakeTAEngine::QueryJobQueue(const char* pszName) {
    if (!pszName || !*pszName) {
        m_pDefault->AddRef();
        return m_pDefault.get();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_named.find(pszName);
    if (it == m_named.end()) return nullptr;
    it->second->AddRef();
    return it->second.get();
}

kiv::taapi::IJobQueue* FakeTAEngine::CreateJobQueue(const char* pszName, kiv::taapi::TAJOBNOTIFYPROC, void*, DWORD,
                                                    int) {
    if (!pszName || !*pszName) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    auto& pQueue = m_named[pszName];
    if (!pQueue) pQueue = std::make_unique<FakeTAQueue>(this, pszName);
    pQueue->AddRef();
    return pQueue.get();
}

BOOL FakeTAEngine::SetV(const char* k, va_list a) {
    if (Is(k, "JobNotify")) {
        std::lock_guard<std::mutex> guard(m_notifyLock);
        m_pfnNotify = va_arg(a, kiv::taapi::TAJOBNOTIFYPROC);
        m_pNotifyData = va_arg(a, void*);
        return TRUE;
    }
    if (Is(k, "LogLv")) {
        (void)va_arg(a, int);
        return TRUE;
    }
    return FALSE;
}

BOOL FakeTAEngine::GetV(const char* k, va_list a) {
    if (!Is(k, "RSManager")) return FALSE;
    *va_arg(a, void**) = nullptr;
    return TRUE;
}

void FakeTAEngine::Script(const std::string& strClass, const JobScript& script) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_scripts[strClass] = script;
}

void FakeTAEngine::RefuseJobs(const std::string& strClass, int nTimes) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_refusedJobs[strClass] = nTimes;
}

JobScript FakeTAEngine::ScriptOf(const std::string& strClass) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_scripts.find(strClass);
    return it == m_scripts.end() ? JobScript() : it->second;
}

void FakeTAEngine::Hold(FakeTAJob* pJob) {
    pJob->AddRef();
    std::lock_guard<std::mutex> guard(m_lock);
    m_held.push_back(pJob);
}

BOOL FakeTAEngine::Run(FakeTAJob* pJob) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bKeepExecuted) pJob->AddRef();
        m_executed.push_back({pJob->cls, m_bKeepExecuted ? pJob : nullptr, pJob->jobData, pJob->Int("JobType")});
    }
    const JobScript script = ScriptOf(pJob->cls);
    if (script.hold) {
        Hold(pJob);
        return TRUE;
    }
    FakeTAClient* pClient = pJob->client;
    if (pJob->cls == "CTAJob_Null") {
        Complete(pJob);
        return TRUE;
    }
    if (script.errType != 0) {
        pJob->SetResult(script.errType, script.errCode, script.errInfo);
        Complete(pJob);
        return TRUE;
    }
    if (IsOpen(pJob->cls)) {
        Opened(pJob);
        Complete(pJob);
        return TRUE;
    }
    if (IsClose(pJob->cls)) {
        bool bWasOpen = false;
        {
            std::lock_guard<std::mutex> guard(pClient->lock);
            bWasOpen = pClient->connected;
            pClient->connected = false;
        }
        Complete(pJob);
        if (bWasOpen) {
            auto* pClosed = new FakeTAJob(this, pClient, "CTAJob_Closed", 0, 0, m_pDefault.get());
            Complete(pClosed);
            pClosed->Release();
        }
        return TRUE;
    }
    bool bConnected = false;
    {
        std::lock_guard<std::mutex> guard(pClient->lock);
        bConnected = pClient->connected;
    }
    if (pJob->cls != "CTAJob_Time" && !bConnected) {
        pJob->SetResult(7, 10004, "link lost");
    } else {
        std::string body = script.hasBody ? script.body : pJob->Body();
        pJob->Set("Body", body.data(), static_cast<int>(body.size()));
    }
    Complete(pJob);
    return TRUE;
}

void FakeTAEngine::Opened(FakeTAJob* pJob) {
    int nHost = pJob->Int("HostID");
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!nHost) nHost = m_nDefaultHost;
        pJob->Set("ServerNow", m_nServerNow);
    }
    std::lock_guard<std::mutex> guard(pJob->client->lock);
    pJob->client->connected = true;
    pJob->client->hostID = nHost;
}

void FakeTAEngine::Complete(FakeTAJob* pJob) {
    pJob->running = false;
    pJob->AddRef();
    pJob->queue->Post(pJob);
}

void FakeTAEngine::Finish(kiv::taapi::IJob* pJob, int nErrType, int nErrCode, const std::string& strInfo) {
    auto* pFake = static_cast<FakeTAJob*>(pJob);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = std::find(m_held.begin(), m_held.end(), pFake);
        if (it == m_held.end()) return;
        m_held.erase(it);
    }
    pFake->SetResult(nErrType, nErrCode, strInfo);
    if (IsOpen(pFake->cls) && nErrType == 0) Opened(pFake);
    Complete(pFake);
    pFake->Release();
}

void FakeTAEngine::FireTimers() {
    for (FakeTAJob* pJob : HeldJobs("CTAJob_Time")) Finish(pJob);
}

void FakeTAEngine::DropLink(kiv::taapi::IClient* pIClient) {
    auto* pClient = static_cast<FakeTAClient*>(pIClient);
    {
        std::lock_guard<std::mutex> guard(pClient->lock);
        pClient->connected = false;
    }
    std::vector<FakeTAJob*> held;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (FakeTAJob* pJob : m_held) {
            if (pJob->client == pClient && pJob->cls != "CTAJob_Time") held.push_back(pJob);
        }
    }
    for (FakeTAJob* pJob : held) Finish(pJob, 7, 10004, "link lost");
    auto* pClosed = new FakeTAJob(this, pClient, "CTAJob_Closed", 0, 0, m_pDefault.get());
    pClosed->SetResult(7, 10004, "link lost");
    Complete(pClosed);
    pClosed->Release();
}

void FakeTAEngine::Push(kiv::taapi::IClient* pClient, const std::string& strClass, int nPushType,
                        const std::string& strBody) {
    auto* pPush = new FakeTAJob(this, static_cast<FakeTAClient*>(pClient), strClass, 0, 0, m_pDefault.get());
    pPush->Set("PushType", nPushType);
    pPush->Set("PushBody", strBody.data(), static_cast<int>(strBody.size()));
    pPush->Set("Body", strBody.data(), static_cast<int>(strBody.size()));
    Complete(pPush);
    pPush->Release();
}

std::vector<FakeTAEngine::Executed> FakeTAEngine::ExecutedJobs() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_executed;
}

int FakeTAEngine::CountExecuted(const std::string& strClass) {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(
        std::count_if(m_executed.begin(), m_executed.end(), [&](const Executed& e) { return e.cls == strClass; }));
}

std::vector<FakeTAJob*> FakeTAEngine::HeldJobs(const std::string& strClass) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<FakeTAJob*> jobs;
    for (FakeTAJob* pJob : m_held) {
        if (pJob->cls == strClass) jobs.push_back(pJob);
    }
    return jobs;
}

std::vector<FakeTAClient*> FakeTAEngine::Clients() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_clients;
}

}  // namespace sessiontest
