// CTAJobQueue: a completion queue of finished jobs (kiv::taapi::IJobQueue).
// The engine posts each finished job with one reference for the taker; a
// taker waits for the oldest. A queue may have a notify callback, which the
// engine's workers call once per posted job (CTAEngine::PostFinished).
//
// Queue properties: Get "Name" (const char**), Get "Count" (int*: jobs
// waiting). Thread-safe; reference counted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "taapi/taapi.h"

class CTAJob;

class CTAJobQueue final : public kiv::taapi::IJobQueue {
public:
    // One reference, owned by the creator.
    CTAJobQueue(const char* pszName, kiv::taapi::TAJOBNOTIFYPROC lpNotify, void* pUserData);

    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override;
    void AddRef();

    kiv::taapi::IJob* GetQueuedCompletionJob(DWORD dwWaitMs, DWORD* pdwLastError) override;

    // Appends the job, taking one reference for its taker. True when the
    // queue has a notify callback to be called for it.
    BOOL Post(CTAJob* pJob);
    // The callback and its user data, read together.
    void GetNotify(kiv::taapi::TAJOBNOTIFYPROC* plpNotify, void** ppUserData) const;
    void SetNotify(kiv::taapi::TAJOBNOTIFYPROC lpNotify, void* pUserData);
    const std::string& GetName() const { return m_strName; }
    // Releases every job still waiting.
    void Drain();

private:
    ~CTAJobQueue() override;

    const std::string m_strName;
    std::atomic<int> m_nRefs{1};
    mutable std::mutex m_lock;
    std::condition_variable m_cvPosted;
    std::deque<kiv::taapi::IJob*> m_jobs;
    kiv::taapi::TAJOBNOTIFYPROC m_lpNotify;
    void* m_pUserData;
};
