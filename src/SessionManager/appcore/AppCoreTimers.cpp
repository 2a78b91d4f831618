// The core's timers: the host-ticked table run by OnTimer and the
// thread-ticked table run by the core's own timer thread.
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

int CAppCore::KillTimer(DWORD dwTimerID) {
    {
        CAutoLock lock(&m_lockHostTimer);
        m_mapHostTimers.erase(dwTimerID);
    }
    CAutoLock lock(&m_lockThreadTimer);
    m_mapThreadTimers.erase(dwTimerID);
    return 0;
}

void CAppCore::RunDueTimers(std::map<DWORD, TimerEntry>& table, CRITICAL_SECTION* pLock) {
    CAutoLock lock(pLock);
    // The ids due at the start of the walk; each is looked up again before
    // and after its call, since a timer may add or kill timers.
    std::int64_t tNow = AppClockNowSeconds();
    std::vector<DWORD> due;
    for (const auto& [dwID, entry] : table) {
        if (tNow - entry.tLastRun > entry.nInterval) due.push_back(dwID);
    }
    for (DWORD dwID : due) {
        auto it = table.find(dwID);
        if (it == table.end()) continue;
        IMBTimer* pTimer = it->second.pTimer;
        if (pTimer) pTimer->OnTimer(dwID);
        it = table.find(dwID);
        if (it != table.end()) it->second.tLastRun = AppClockNowSeconds();
    }
}

void CAppCore::OnTimer() { RunDueTimers(m_mapHostTimers, &m_lockHostTimer); }

void* CAppCore::TimerThreadProc(void* pArg) {
    auto* pCore = static_cast<CAppCore*>(pArg);
    FWLOG(XLOG_INFO, "启动定时器线程!");
    try {
        while (!pCore->m_bStopping) {
            if (pCore->m_threadTimer.GetStopEvent().Wait(1000)) break;
            pCore->RunDueTimers(pCore->m_mapThreadTimers, &pCore->m_lockThreadTimer);
        }
    } catch (...) {
        FWLOG(XLOG_ERR, "定时器线程执行异常!");
    }
    pCore->m_bStopping = false;
    pCore->m_threadTimer.GetExitEvent().Set();
    return nullptr;
}
