#include "taapi/src/tatimer.h"

#include <chrono>

#include "vezeveza/clibmisc/rsmanager.h"

CTATimerChain::CTATimerChain(ISysRSManager5* pManager)
    : m_pManager(pManager), m_thread(2, "TA定时线程") {}

CTATimerChain::~CTATimerChain() { Stop(0); }

std::int64_t CTATimerChain::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

BOOL CTATimerChain::Start() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bRunning) return FALSE;
        m_bRunning = TRUE;
        m_bStop = FALSE;
    }
    if (!m_thread.Start(m_pManager, &ThreadProc, this)) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bRunning = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CTATimerChain::Stop(int nSeconds) {
    std::map<std::pair<std::int64_t, std::uint64_t>, TimerProc> dropped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bRunning) return TRUE;
        m_bRunning = FALSE;
        m_bStop = TRUE;
        dropped.swap(m_timers);
        m_dueByID.clear();
        m_cvChanged.notify_all();
    }
    dropped.clear();
    return m_thread.Stop(m_pManager, nSeconds);
}

BOOL CTATimerChain::IsRunning() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bRunning;
}

std::uint64_t CTATimerChain::Add(int nDelayMs, TimerProc proc) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_bRunning) {
        lock.unlock();
        proc = nullptr;
        return 0;
    }
    const std::int64_t nDue = NowMs() + (nDelayMs > 0 ? nDelayMs : 0);
    const std::uint64_t nID = m_nNextID++;
    m_timers.emplace(std::make_pair(nDue, nID), std::move(proc));
    m_dueByID.emplace(nID, nDue);
    if (nDue < m_nWakeAt) m_cvChanged.notify_all();
    return nID;
}

BOOL CTATimerChain::Cancel(std::uint64_t nTimerID) {
    TimerProc proc;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_dueByID.find(nTimerID);
        if (it == m_dueByID.end()) return FALSE;
        const auto entry = m_timers.find(std::make_pair(it->second, nTimerID));
        proc = std::move(entry->second);
        m_timers.erase(entry);
        m_dueByID.erase(it);
    }
    return TRUE;
}

void* CTATimerChain::ThreadProc(void* lpArg) {
    auto* self = static_cast<CTATimerChain*>(lpArg);
    self->Run();
    self->m_thread.GetExitEvent().Set(FALSE, 1);
    return nullptr;
}

void CTATimerChain::Run() {
    CThreadRecord* pRecord = &m_thread.GetRecord();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStop) {
        if (m_timers.empty()) {
            m_pManager->OnThreadIdle(pRecord);
            m_nWakeAt = INT64_MAX;
            m_cvChanged.wait(lock);
            m_nWakeAt = INT64_MIN;
            continue;
        }
        const auto first = m_timers.begin();
        const std::int64_t nDue = first->first.first;
        const std::int64_t nNow = NowMs();
        if (nDue > nNow) {
            m_nWakeAt = nDue;
            m_cvChanged.wait_for(lock, std::chrono::milliseconds(nDue - nNow));
            m_nWakeAt = INT64_MIN;
            continue;
        }
        TimerProc proc = std::move(first->second);
        m_dueByID.erase(first->first.second);
        m_timers.erase(first);
        lock.unlock();
        m_pManager->OnThreadBusy(pRecord, 0, "<Timer>");
        proc();
        proc = nullptr;
        m_pManager->OnThreadDone(pRecord);
        lock.lock();
    }
}
