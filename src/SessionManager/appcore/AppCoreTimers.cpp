// The core's timers: the host-ticked table run by OnTimer and the
// thread-ticked table run by the core's own timer thread.
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"

using namespace kiv::mobile;

DWORD CAppCore::AddTimer(int nIntervalSeconds, IMBTimer* pTimer, bool bHostTicked) {
    DWORD dwID = m_dwNextTimerID.fetch_add(1);
    TimerEntry entry{AppClockNowSeconds(), nIntervalSeconds, pTimer, bHostTicked};
    CRITICAL_SECTION* pLock = bHostTicked ? &m_lockHostTimer : &m_lockThreadTimer;
    CAutoLock lock(pLock);
    (bHostTicked ? m_mapHostTimers : m_mapThreadTimers)[dwID] = entry;
    return dwID;
}

namespace {

// A table lock as the standard library's lockable, for waiting on it.
class TableLock {
public:
    explicit TableLock(CRITICAL_SECTION* pLock) : m_pLock(pLock) {}
    void lock() { EnterCriticalSection(m_pLock); }
    void unlock() { LeaveCriticalSection(m_pLock); }

private:
    CRITICAL_SECTION* m_pLock;
};

}  // namespace

int CAppCore::KillTimer(DWORD dwTimerID) {
    const std::thread::id self = std::this_thread::get_id();
    for (auto [pLock, pTable, pRunning] : {std::tuple(&m_lockHostTimer, &m_mapHostTimers, &m_runHost),
                                           std::tuple(&m_lockThreadTimer, &m_mapThreadTimers, &m_runThread)}) {
        TableLock table(pLock);
        std::unique_lock<TableLock> lock(table);
        pTable->erase(dwTimerID);
        // A timer killing itself from its own call does not wait for it.
        const TimerRun& run = *pRunning;
        m_timerDone.wait(lock, [&] { return run.dwID != dwTimerID || run.thread == self; });
    }
    return 0;
}

int CAppCore::CountTimers(IMBTimer* pTimer) {
    int nCount = 0;
    for (auto [pLock, pTable] :
         {std::pair(&m_lockHostTimer, &m_mapHostTimers), std::pair(&m_lockThreadTimer, &m_mapThreadTimers)}) {
        CAutoLock lock(pLock);
        for (const auto& [dwID, entry] : *pTable) nCount += entry.pTimer == pTimer ? 1 : 0;
    }
    return nCount;
}

void CAppCore::RunDueTimers(std::map<DWORD, TimerEntry>& table, CRITICAL_SECTION* pLock, TimerRun& run) {
    // The ids due at the start of the walk; each is looked up again before
    // and after its call, since a timer may add or kill timers.
    std::vector<DWORD> due;
    {
        CAutoLock lock(pLock);
        const std::int64_t tNow = AppClockNowSeconds();
        for (const auto& [dwID, entry] : table) {
            if (tNow - entry.tLastRun > entry.nInterval) due.push_back(dwID);
        }
    }
    for (DWORD dwID : due) {
        IMBTimer* pTimer = nullptr;
        {
            CAutoLock lock(pLock);
            auto it = table.find(dwID);
            if (it == table.end()) continue;
            pTimer = it->second.pTimer;
            run = TimerRun{dwID, std::this_thread::get_id()};
        }
        if (pTimer) pTimer->OnTimer(dwID);
        {
            CAutoLock lock(pLock);
            run = TimerRun{};
            auto it = table.find(dwID);
            if (it != table.end()) it->second.tLastRun = AppClockNowSeconds();
        }
        m_timerDone.notify_all();
    }
}

void CAppCore::OnTimer() { RunDueTimers(m_mapHostTimers, &m_lockHostTimer, m_runHost); }

void* CAppCore::TimerThreadProc(void* pArg) {
    auto* pCore = static_cast<CAppCore*>(pArg);
    FWLOG(XLOG_INFO, "启动定时器线程!");
    try {
        while (!pCore->m_bStopping) {
            if (pCore->m_threadTimer.GetStopEvent().Wait(1000)) break;
            pCore->RunDueTimers(pCore->m_mapThreadTimers, &pCore->m_lockThreadTimer, pCore->m_runThread);
        }
    } catch (...) {
        FWLOG(XLOG_ERR, "定时器线程执行异常!");
    }
    pCore->m_bStopping = false;
    pCore->m_threadTimer.GetExitEvent().Set();
    return nullptr;
}
