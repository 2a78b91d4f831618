// CTAJobQueue: a completion queue of finished jobs (kiv::taapi::IJobQueue).
// The engine posts each finished job with one reference for the taker; a
// taker waits for the oldest. A queue may have a notify callback, which the
// engine's workers call once per posted job (CTAEngine::PostFinished).
//
// A taker that waits reads the answers of the queue's link itself (the link
// the last request of a job of this queue went out on), so that the answer
// needs no I/O thread to be woken and wake the taker in turn; one taker at a
// time does, the others wait for it to post. Whatever else finishes a job
// (another link, a time-out, a close) posts it and wakes that taker.
//
// Queue properties: Get "Name" (const char**), Get "Count" (int*: jobs
// waiting). Thread-safe; reference counted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "clibmiscadv/iocpwaitset.h"
#include "taapi/taapi.h"

class CTAJob;
class CTAPeer;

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
    // The link a waiting taker reads answers from; null for none.
    void SetAnswerLink(CTAPeer* pPeer);
    // Lets go of the link when it is the queue's (it closed).
    void DropAnswerLink(CTAPeer* pPeer);

private:
    ~CTAJobQueue() override;

    const std::string m_strName;
    std::atomic<int> m_nRefs{1};
    mutable std::mutex m_lock;
    std::condition_variable m_cvPosted;
    std::deque<kiv::taapi::IJob*> m_jobs;
    kiv::taapi::TAJOBNOTIFYPROC m_lpNotify;
    void* m_pUserData;
    CTAPeer* m_pAnswerLink = nullptr;  // referenced
    BOOL m_bServing = FALSE;           // a taker reads the link's answers
    std::thread::id m_server;          // that taker
    CIocpWaitSet m_waitSet;            // where it waits; its bell ends the reading
};
