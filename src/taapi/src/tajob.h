// CTAJob: the base of every job class of the engine. It keeps the job's
// property bag (the keys of taapi/taapi.h that every class shares), its
// binding to engine, client and completion queue, and the run protocol:
//
//   Execute   idle or finished -> running; the engine holds a reference
//             and arms the job's time-out; the class's Run starts the work
//   Finish    running -> finished, exactly once per run, whoever comes
//             first (an answer, a time-out, a cancellation, a failure): the
//             result is set, the time-out disarmed, the class told
//             (OnFinished) and the job posted to its queue
//
// A job class derives from CTAJob, implements Run, and adds its own keys by
// overriding SetV/GetV and passing unknown keys on to CTAJob's. Classes are
// made by name through CTAJobFactory (taapi/src/tajobfactory.h).
//
// Thread-safety: properties are set by the owner before Execute and read
// after the job came out of its queue; the engine threads touch only the
// result and the class's own state, under the job's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "taapi/src/taref.h"
#include "taapi/taapi.h"

class CTAEngine;
class CTAClient;
class CTAJobQueue;

class CTAJob : public kiv::taapi::IJob {
public:
    explicit CTAJob(const char* pszClassName);
    CTAJob(const CTAJob&) = delete;
    CTAJob& operator=(const CTAJob&) = delete;

    // kiv::IObject.
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override;
    void AddRef();

    // kiv::taapi::IJob.
    BOOL Execute() override;

    // Called once by the engine after the factory made the job: references
    // engine, client and queue (may be null: the default queue).
    void Bind(CTAEngine* pEngine, CTAClient* pClient, CTAJobQueue* pQueue, int nJobType,
              std::int64_t nJobData);
    const char* GetClassName() const { return m_strClassName.c_str(); }
    CTAEngine* GetEngine() const { return m_pEngine; }
    CTAClient* GetClient() const { return m_pClient; }
    CTAJobQueue* GetQueue() const { return m_pQueue; }

    // Ends the current run with this result (ErrInfo cut to 1,023
    // characters); a body, when given, replaces "Body", and a failure
    // (nErrType not 0) empties it. False, changing nothing, when no run is
    // going on (it ended already).
    BOOL Finish(int nErrType, int nErrCode, const char* pszErrInfo,
                const std::string* pBody = nullptr);
    // Finish with error type 7.
    BOOL FinishLocal(int nErrCode, const char* pszErrInfo);
    // The engine stops or the link is closed on purpose: event 1001, 10000.
    void Cancel(const char* pszWhy);
    // The job's time-out passed: event 1002, 10001.
    virtual void OnTimeout();
    BOOL IsRunning() const;
    void SetJobEvent(int nEvent);

    // Values classes and the engine read.
    int GetJobTimeOut() const { return m_nJobTimeOut; }
    int GetJobType() const { return m_nJobType; }
    BOOL GetNoTouch() const { return m_nNoTouch != 0; }
    int GetErrType() const;
    std::string GetBody() const;
    WORD GetReqNo() const { return static_cast<WORD>(m_nReqNo); }

protected:
    ~CTAJob() override;

    // Starts the work of one run, on the thread that called Execute. May
    // finish the job at once.
    virtual void Run() = 0;
    // Called once per run by Finish, after the result is set and before the
    // job is posted; the class lets go of what it holds for the run.
    virtual void OnFinished() {}
    // Whether Execute arms a time-out, and after how long: "JobTimeOut", or
    // the engine's default when that is not set.
    virtual BOOL UsesJobTimeOut() const { return TRUE; }
    virtual int RunTimeOutMs() const;
    // Clears the result of the last run before a new one.
    virtual void ResetResult();
    // Whether a run goes on, for classes that hold m_lock already.
    BOOL IsRunningLocked() const { return m_state == kRunning; }
    // Starts the run's time-out anew (a job of several requests gives each
    // answer the whole time). Nothing when the run ended or has no time-out.
    void RestartTimeOut();

    mutable std::mutex m_lock;  // guards the run state, the result and the class state

private:
    enum RunState { kIdle, kRunning, kFinished };
    void TimeOut(std::uint64_t nRun);

    const std::string m_strClassName;
    std::atomic<int> m_nRefs{1};
    CTAEngine* m_pEngine = nullptr;
    CTAClient* m_pClient = nullptr;
    CTAJobQueue* m_pQueue = nullptr;
    RunState m_state = kIdle;
    std::uint64_t m_nTimerID = 0;
    std::uint64_t m_nRun = 0;  // counts the runs, so a late timer finds its own

    // The property bag.
    std::string m_strName;
    std::string m_strBody;
    std::string m_strOption;
    int m_nReqNo = 0;
    int m_nTarget = 0;
    int m_nCmdNo = 0;
    int m_nJobType = 0;
    std::int64_t m_nJobData = 0;
    BOOL m_bHasJobDataString = FALSE;
    std::string m_strJobDataString;
    int m_nJobTimeOut = 0;
    int m_nErrType = 0;
    int m_nErrCode = 0;
    std::string m_strErrInfo;
    int m_nJobEvent = 0;
    int m_nNoTouch = 0;
    int m_nUseBridge = 0;
    int m_nRateControl = 0;
    int m_nTFSParamFlag = 0;
    std::string m_strTFSRoute;
    std::string m_strTFSLocalPath;
    int m_nTFSFlag = 0;
};

// Holds one reference to a job (a timer procedure, a pending request).
using CTAJobRef = TTARef<CTAJob>;
