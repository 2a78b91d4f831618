// A scripted TA engine for the session layer's tests. It keeps the real
// engine's contract (taapi/taapi.h): jobs by class on clients, finished jobs
// posted with a reference to their queue, and the default queue's
// "JobNotify" callback called once per posted job, from two worker threads.
//
// For each job class a script says how an executed job ends: finished at once
// with an error type, code, text and body (a request's answer echoes its body
// unless the script gives one), or held until the test finishes it. By
// default opens succeed (the client reaches the job's "HostID", else 1),
// closes succeed and then report the link's end with a finished
// "CTAJob_Closed", "CTAJob_Null" ends with what was set on it, and timers
// ("CTAJob_Time") are held until FireTimers. The test drops links, pushes,
// refuses job or client classes, and waits with Drain until every posted job
// has been pumped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "taapi/taapi.h"

namespace sessiontest {

class FakeTAEngine;
class FakeTAQueue;

class FakeTAClient : public kiv::taapi::IClient {
public:
    FakeTAClient(FakeTAEngine* pEngine, std::string strClass, int nClusterID);
    BOOL Execute(kiv::taapi::IJob* pJob) override;
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override;
    void AddRef() { ++m_nRefs; }

    FakeTAEngine* engine;
    std::string cls;
    std::mutex lock;  // the fields below
    int clusterID;
    int separator = 0;
    bool hasIdentity = false;
    std::vector<std::string> identity;  // the twelve values as text
    bool connected = false;
    int hostID = 0;
    std::string ethernetIp = "192.168.1.20";
    std::string internetIp = "203.0.113.7";

private:
    std::atomic<int> m_nRefs{1};
};

class FakeTAJob : public kiv::taapi::IJob {
public:
    FakeTAJob(FakeTAEngine* pEngine, FakeTAClient* pClient, std::string strClass, int nJobType, std::int64_t nJobData,
              FakeTAQueue* pQueue);
    ~FakeTAJob() override;
    BOOL Execute() override;
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override;
    void AddRef() { ++m_nRefs; }

    int Int(const char* pszKey);
    std::string Text(const char* pszKey);
    bool Has(const char* pszKey);
    std::string Body();
    // Sets the result a finished job carries.
    void SetResult(int nErrType, int nErrCode, const std::string& strInfo);

    FakeTAEngine* const engine;
    FakeTAClient* const client;  // one reference held; may be null
    const std::string cls;
    const std::int64_t jobData;
    FakeTAQueue* const queue;
    std::atomic<bool> running{false};

private:
    std::mutex m_lock;  // the properties
    std::map<std::string, int> m_ints;
    std::map<std::string, std::string> m_texts;
    std::string m_body, m_pushBody;
    std::atomic<int> m_nRefs{1};
};

class FakeTAQueue : public kiv::taapi::IJobQueue {
public:
    FakeTAQueue(FakeTAEngine* pEngine, std::string strName);
    ~FakeTAQueue() override;
    kiv::taapi::IJob* GetQueuedCompletionJob(DWORD dwWaitMs, DWORD* pdwLastError) override;
    BOOL SetV(const char*, va_list) override { return FALSE; }
    BOOL GetV(const char*, va_list) override { return FALSE; }
    int Release() override { return --m_nRefs; }
    void AddRef() { ++m_nRefs; }
    void Post(FakeTAJob* pJob);
    std::size_t Size();

    FakeTAEngine* const engine;
    const std::string name;

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<FakeTAJob*> m_jobs;  // one reference each
    std::atomic<int> m_nRefs{1};
};

// How an executed job of a class ends.
struct JobScript {
    bool hold = false;  // wait for the test
    int errType = 0;
    int errCode = 0;
    std::string errInfo;
    bool hasBody = false;  // answer with body, else echo the request
    std::string body;
};

class FakeTAEngine : public kiv::taapi::IEngine {
public:
    FakeTAEngine();
    ~FakeTAEngine() override;

    BOOL StartupEx(char* pszError, int nErrorSize) override;
    BOOL ShutdownEx(int nSeconds) override;
    // Releases the held jobs and the finished ones nobody took.
    void ClearupEx() override;
    kiv::taapi::IClient* CreateClient(const char* pszClassName, int nClusterID) override;
    kiv::taapi::IJob* CreateJob(kiv::taapi::IClient* pClient, const char* pszClassName, int nJobType, int nReserved,
                                std::int64_t nJobData, kiv::taapi::IJobQueue* pQueue) override;
    kiv::taapi::IJobQueue* QueryJobQueue(const char* pszName) override;
    kiv::taapi::IJobQueue* CreateJobQueue(const char* pszName, kiv::taapi::TAJOBNOTIFYPROC lpNotify, void* pUserData,
                                          DWORD dwFlags, int nCount) override;
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    // The engine belongs to the test: the count only says it was released.
    int Release() override { return --refs; }

    // ---- Scripting ----
    void Script(const std::string& strClass, const JobScript& script);
    // The next nTimes creations of the class fail (-1: all of them).
    void RefuseJobs(const std::string& strClass, int nTimes = -1);
    void RefuseClients(const std::string& strClass) { m_refusedClients = strClass; }
    void FailStartup(bool bFail) { m_bFailStartup = bFail; }
    void SetServerNow(int nSeconds) { m_nServerNow = nSeconds; }
    // Opens of the client reach this host when the job names none.
    void SetDefaultHost(int nHostID) { m_nDefaultHost = nHostID; }

    // ---- Driving ----
    // Ends a held job now (an open that succeeds brings the link up).
    void Finish(kiv::taapi::IJob* pJob, int nErrType = 0, int nErrCode = 0, const std::string& strInfo = "");
    // Ends every held timer with success.
    void FireTimers();
    // The link of the client ends: its held requests fail 7/10004, then a
    // finished "CTAJob_Closed" (error type 7, code 10004).
    void DropLink(kiv::taapi::IClient* pClient);
    // A finished push job of the class on the client.
    void Push(kiv::taapi::IClient* pClient, const std::string& strClass, int nPushType, const std::string& strBody);
    // Waits until every posted job of the default queue has been taken and
    // handled.
    void Drain();

    // ---- Observing ----
    struct Executed {
        std::string cls;
        FakeTAJob* job;  // one reference held by the engine; null when not kept
        std::int64_t jobData;
        int jobType;
    };
    // Whether executed jobs are kept (with a reference) for the test to read;
    // a long stress run keeps only their classes.
    void KeepExecuted(bool bKeep) { m_bKeepExecuted = bKeep; }
    std::vector<Executed> ExecutedJobs();
    // Executed jobs of the class.
    int CountExecuted(const std::string& strClass);
    std::vector<FakeTAJob*> HeldJobs(const std::string& strClass);
    std::vector<FakeTAClient*> Clients();
    FakeTAQueue* DefaultQueue() { return m_pDefault.get(); }
    int LiveJobs() const { return m_nLiveJobs; }
    bool StartedUp() const { return m_bStarted; }

    // ---- Internal: jobs and queues call these ----
    BOOL Run(FakeTAJob* pJob);
    // Posts a finished job to its queue (one more reference for the queue).
    void Complete(FakeTAJob* pJob);
    void QueuePosted(FakeTAQueue* pQueue);
    std::atomic<int> m_nLiveJobs{0};
    std::atomic<int> refs{1};

private:
    void Worker();
    void StopWorkers();
    JobScript ScriptOf(const std::string& strClass);
    void Hold(FakeTAJob* pJob);
    // A successful open: the client's link is up on the job's host.
    void Opened(FakeTAJob* pJob);

    std::unique_ptr<FakeTAQueue> m_pDefault;
    std::map<std::string, std::unique_ptr<FakeTAQueue>> m_named;

    std::mutex m_lock;  // scripts, refusals, records, held jobs, clients
    std::map<std::string, JobScript> m_scripts;
    std::map<std::string, int> m_refusedJobs;
    std::string m_refusedClients;
    std::vector<Executed> m_executed;
    std::vector<FakeTAJob*> m_held;        // one reference each
    std::vector<FakeTAClient*> m_clients;  // one reference each
    int m_nServerNow = 0;
    int m_nDefaultHost = 1;
    bool m_bFailStartup = false;
    bool m_bKeepExecuted = true;
    bool m_bStarted = false;

    // The notifications and the workers that call "JobNotify".
    std::mutex m_notifyLock;
    std::condition_variable m_notifyReady;
    std::condition_variable m_notifyIdle;
    int m_nPending = 0;
    int m_nInFlight = 0;
    bool m_bStop = false;
    kiv::taapi::TAJOBNOTIFYPROC m_pfnNotify = nullptr;
    void* m_pNotifyData = nullptr;
    std::vector<std::thread> m_workers;
};

}  // namespace sessiontest
