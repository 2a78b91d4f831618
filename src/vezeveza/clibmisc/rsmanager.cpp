// The resource manager: construction and destruction, indicators, hooks,
// system statistics and the control thread. Threads, pools and buffer
// records are in the rsmanager_*.cpp files beside it.
#include "vezeveza/clibmisc/rsmanager.h"

#include <strings.h>

#include <chrono>
#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/clibmisc/rsmanager_cache.h"
#include "vezeveza/collection/clibstr.h"

namespace {

// Used as the time-out of the wait on the stop event, so a stop request ends the pause at once
// instead of after a full period.
constexpr int kDaemonPeriodMs = 1000;
constexpr int kDaemonKind = 1;
// GBK texts: the control thread's name "中控线程" and the log line
// "关闭定时器线程时目标线程无响应。" written when it does not stop in time.
constexpr char kDaemonName[] = "\xd6\xd0\xbf\xd8\xcf\xdf\xb3\xcc";
constexpr char kDaemonNoResponse[] =
    "\xb9\xd8\xb1\xd5\xb6\xa8\xca\xb1\xc6\xf7\xcf\xdf\xb3\xcc\xca\xb1\xc4\xbf\xb1\xea"
    "\xcf\xdf\xb3\xcc\xce\xde\xcf\xec\xd3\xa6\xa1\xa3";

// Owned by m_hooks, which stores it as void*: RemoveHook and the destructor cast it back to delete
// it. The user data stays the caller's and is not freed with the record.
struct CHookRecord {
    TClibStr m_strName;
    void* m_pUserData;
    RSHOOKPROC m_lpFirst;
    RSHOOKPROC m_lpSecond;
};

}  // namespace

CSysRSManager::CSysRSManager(const char* pszDirectory) : m_daemon(kDaemonKind, kDaemonName) {
    InitCriticalSection(FALSE, &m_csMain);
    // A null directory becomes the empty string, which RefreshIndicators takes to mean that there
    // is no disk to measure.
    std::size_t length = pszDirectory ? std::strlen(pszDirectory) : 0;
    if (length > sizeof m_szDirectory - 1) length = sizeof m_szDirectory - 1;
    if (length > 0) std::memcpy(m_szDirectory, pszDirectory, length);
    m_szDirectory[length] = '\0';
    CIndicator* builtIn[] = {&m_indSockets,    &m_indHandles,   &m_indThreads,   &m_indSThreads,
                             &m_indRThreads,   &m_indPThreads,  &m_indAppCall,   &m_indAppCallRCV,
                             &m_indAppCallXMT, &m_indAppCallPI, &m_indAppCallPO, &m_indE0Recvd,
                             &m_indE0Sent,     &m_indE1Recvd,   &m_indE1Sent};
    // The list holds pointers to members of this object. Being registered first, the built-in
    // indicators are found before a later one of the same name, as GetIndicator returns the first
    // match.
    for (CIndicator* indicator : builtIn) RegisterIndicator(indicator);
}

CSysRSManager::~CSysRSManager() {
    // The control thread reaches everything below; it must be gone first.
    m_daemon.WaitForEnd();
    // Every heap list still registered goes too, the pools among them: each
    // is charged to a heap manager that dies with this object, so none
    // could be used or released afterwards.
    for (auto& cache : m_poolCaches) cache.reset();
    // Only cleared, not released: the pools are on m_heapLists as well, and the loop below would
    // otherwise release them a second time.
    for (IHeapList*& pool : m_pPools) pool = nullptr;
    while (m_heapLists.m_nCount > 0) {
        clibReleaseHeapList(static_cast<IHeapList*>(m_heapLists.RemoveHead()));
    }
    // GetNext moves on before the record is deleted. The list entries themselves stay until
    // RemoveAll, so the walk remains valid.
    for (POSITION pos = m_hooks.GetHeadPosition(); pos;) {
        delete static_cast<CHookRecord*>(m_hooks.GetNext(pos));
    }
    m_hooks.RemoveAll();
    PurgeKilledThreads(TRUE);
    // Last, because the registries emptied above are guarded by this lock.
    DeleteCriticalSection(&m_csMain);
}

std::int64_t CSysRSManager::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// ---- Indicators ----

POSITION CSysRSManager::RegisterIndicator(CIndicator* pIndicator) {
    if (!pIndicator) return nullptr;
    // A second registration returns the existing position. A duplicate entry would make
    // RefreshIndicators close the same indicator's period twice in one pass.
    if (POSITION found = m_indicators.Find(pIndicator)) return found;
    return m_indicators.AddTail(pIndicator);
}

void CSysRSManager::UnregisterIndicator(CIndicator* pIndicator) {
    // Takes the indicator off the list without deleting it; one that is not registered is ignored.
    if (POSITION found = m_indicators.Find(pIndicator)) m_indicators.RemoveAt(found);
}

CIndicator* CSysRSManager::GetIndicator(const char* pszName) {
    POSITION found = FindIndicatorPos(pszName);
    return found ? static_cast<CIndicator*>(m_indicators.GetAt(found)) : nullptr;
}

POSITION CSysRSManager::FindIndicatorPos(const char* pszName) {
    if (!pszName) return nullptr;
    for (POSITION pos = m_indicators.GetHeadPosition(); pos;) {
        // Kept because GetNext moves pos on to the following entry, while the caller needs the
        // position of the match.
        POSITION current = pos;
        auto* indicator = static_cast<CIndicator*>(m_indicators.GetNext(pos));
        if (strcasecmp(indicator->GetName(), pszName) == 0) return current;
    }
    return nullptr;
}

POSITION CSysRSManager::GetFirstIndicatorPos() { return m_indicators.GetHeadPosition(); }

CIndicator* CSysRSManager::GetNextIndicator(POSITION& rPosition) {
    if (!rPosition) return nullptr;
    return static_cast<CIndicator*>(m_indicators.GetNext(rPosition));
}

void CSysRSManager::RefreshIndicators() {
    // Read once, so that all indicators close their period at the same instant.
    std::int64_t now = NowMs();
    for (POSITION pos = m_indicators.GetHeadPosition(); pos;) {
        static_cast<CIndicator*>(m_indicators.GetNext(pos))->Refresh(now);
    }

    // All samples are taken before the lock, so a slow file system does not hold up threads that
    // need it. The block below then only stores the results.
    WORD wCpu = static_cast<WORD>(clibGetCpuLoad());
    WORD wMemory = static_cast<WORD>(clibGetMemoryLoad());
    std::uint64_t nTotal = clibGetTotalMemory();
    std::uint64_t nAvail = clibGetAvailMemory();
    bool bDisk = m_szDirectory[0] != '\0';
    std::uint64_t nDiskTotal = bDisk ? clibGetDiskTotalMB(m_szDirectory) : 0;
    std::uint64_t nDiskUsed = bDisk ? clibGetDiskUsedMB(m_szDirectory) : 0;
    {
        CAutoLock lock(&m_csMain);
        // A stored load of 0 counts as no earlier sample: the change then keeps its old value
        // instead of showing a jump from 0. Must run before m_wCpuLoad is overwritten.
        if (m_wCpuLoad != 0) m_nCpuChange = static_cast<int>(wCpu) - m_wCpuLoad;
        m_wCpuLoad = wCpu;
        if (m_wMemoryLoad != 0) m_nMemoryChange = static_cast<int>(wMemory) - m_wMemoryLoad;
        m_wMemoryLoad = wMemory;
        m_nTotalMemory = nTotal;
        m_nAvailMemory = nAvail;
        if (bDisk) {
            m_nDiskTotalMB = nDiskTotal;
            m_nDiskUsedMB = nDiskUsed;
            // Multiplying before dividing keeps the percentage, rounded down: 999 of 1000 MiB give
            // 99. A total of 0, as after a failed query, gives 0 instead of a division by zero.
            m_wDiskPercent = nDiskTotal ? static_cast<WORD>(nDiskUsed * 100 / nDiskTotal) : 0;
        }
    }
    // Called after the lock's block has ended, so the verification does not run under the main
    // lock.
    if (m_bServerStat) VerifyServerIndicators();
}

// Server indicators are raised outside the base library; here only their
// kinds are verified.
void CSysRSManager::VerifyServerIndicators() {
    // Names are compared without regard to case but otherwise letter for letter, "Timout"
    // included. A name that is not registered is skipped without a report, so a changed spelling
    // would silently end its check.
    static const char* const kLevels[] = {"SERVER:Sessions", "SERVER:Connects", "SERVER:Channels",
                                          "PROCESSOR:Rose", "PROCESSOR:OPushing"};
    static const char* const kFlows[] = {
        "SERVER:Inactive",  "SERVER:Vicious",   "PROCESSOR:Completed", "PROCESSOR:Success",
        "PROCESSOR:Failed", "PROCESSOR:Deploy", "PROCESSOR:Timout",    "PROCESSOR:Overflow"};
    for (const char* name : kLevels) {
        if (CIndicator* pIndicator = GetIndicator(name)) {
            CLIBVERIFY(pIndicator->GetType() == INDIC_LV);
        }
    }
    for (const char* name : kFlows) {
        if (CIndicator* pIndicator = GetIndicator(name)) {
            CLIBVERIFY(pIndicator->GetType() == INDIC_FLOW);
        }
    }
}

// ---- Statistics ----

BOOL CSysRSManager::IsServerStatEnabled() { return m_bServerStat ? TRUE : FALSE; }

void CSysRSManager::GetCpuLoad(WORD* pwSample, int* pnChange) {
    // Load and change are copied under one lock, so both come from the same pass of
    // RefreshIndicators.
    CAutoLock lock(&m_csMain);
    if (pwSample) *pwSample = m_wCpuLoad;
    if (pnChange) *pnChange = m_nCpuChange;
}

void CSysRSManager::GetMemoryStatus(std::uint64_t* pnTotal, std::uint64_t* pnAvailable,
                                    WORD* pwSample, int* pnChange) {
    CAutoLock lock(&m_csMain);
    if (pnTotal) *pnTotal = m_nTotalMemory;
    if (pnAvailable) *pnAvailable = m_nAvailMemory;
    if (pwSample) *pwSample = m_wMemoryLoad;
    if (pnChange) *pnChange = m_nMemoryChange;
}

void CSysRSManager::GetDiskStatus(std::uint64_t* pnTotalMB, std::uint64_t* pnUsedMB,
                                  WORD* pwPercentUsed) {
    CAutoLock lock(&m_csMain);
    if (pnTotalMB) *pnTotalMB = m_nDiskTotalMB;
    if (pnUsedMB) *pnUsedMB = m_nDiskUsedMB;
    if (pwPercentUsed) *pwPercentUsed = m_wDiskPercent;
}

// ---- Control thread ----

void* CSysRSManager::DaemonProc(void* lpArg) {
    auto* self = static_cast<CSysRSManager*>(lpArg);
    CThreadRecord* record = &self->m_daemon.GetRecord();
    self->OnThreadIdle(record);
    // Wait gives false on a time-out, which starts a pass, and true on a stop request, which ends
    // the loop. The first pass therefore comes one period after the start, and the time a pass
    // takes adds to the period.
    while (!self->m_daemon.GetStopEvent().Wait(kDaemonPeriodMs)) {
        // Waits here while the record is paused, so pausing the control thread also holds back the
        // refresh and the purge.
        self->OnThreadBusy(record, 0, "<Daemon>");
        self->RefreshIndicators();
        self->PurgeKilledThreads(FALSE);
        self->OnThreadDone(record);
        self->OnThreadIdle(record);
    }
    // Set after the last pass, so the timed wait in Stop cannot succeed while a pass is still
    // running.
    self->m_daemon.GetExitEvent().Set(FALSE, 1);
    return nullptr;
}

BOOL CSysRSManager::StartDaemon() { return m_daemon.Start(this, &DaemonProc, this); }

BOOL CSysRSManager::StopDaemon(int nSeconds) {
    // A failed stop is only logged, and the result is TRUE either way. The thread given up is
    // still tracked by m_daemon: StartDaemon fails until it has returned, and the destructor waits
    // for it.
    if (!m_daemon.Stop(this, nSeconds)) clibLog(nullptr, kDaemonNoResponse);
    return TRUE;
}

int CSysRSManager::GetInterfaceLevel() { return 4; }

// ---- Hooks ----

BOOL CSysRSManager::AddHook(const char* pszName, void* pUserData, RSHOOKPROC lpFirst,
                            RSHOOKPROC lpSecond) {
    // A null name is treated as "", so at most one unnamed hook can exist, and RemoveHook with
    // null finds it.
    const char* name = pszName ? pszName : "";
    for (POSITION pos = m_hooks.GetHeadPosition(); pos;) {
        auto* hook = static_cast<CHookRecord*>(m_hooks.GetNext(pos));
        if (strcasecmp(hook->m_strName.Str(), name) == 0) return FALSE;
    }
    auto* hook = new CHookRecord{TClibStr(name), pUserData, lpFirst, lpSecond};
    // The list owns the record only once it has been added; on failure it is freed here.
    if (!m_hooks.AddTail(hook)) {
        delete hook;
        return FALSE;
    }
    return TRUE;
}

BOOL CSysRSManager::RemoveHook(const char* pszName) {
    const char* name = pszName ? pszName : "";
    for (POSITION pos = m_hooks.GetHeadPosition(); pos;) {
        POSITION current = pos;
        auto* hook = static_cast<CHookRecord*>(m_hooks.GetNext(pos));
        if (strcasecmp(hook->m_strName.Str(), name) == 0) {
            // Uses the saved position, as pos already refers to the next entry. The walk ends here
            // because AddHook lets no second hook have the same name.
            m_hooks.RemoveAt(current);
            delete hook;
            return TRUE;
        }
    }
    return FALSE;
}

void CSysRSManager::CallHooksFirst() {
    // Runs in the order of adding and without a lock. As pos already refers to the next entry when
    // a callback runs, callbacks must leave the hook list alone.
    for (POSITION pos = m_hooks.GetHeadPosition(); pos;) {
        auto* hook = static_cast<CHookRecord*>(m_hooks.GetNext(pos));
        if (hook->m_lpFirst) hook->m_lpFirst(hook->m_pUserData);
    }
}

void CSysRSManager::CallHooksSecond() {
    for (POSITION pos = m_hooks.GetHeadPosition(); pos;) {
        auto* hook = static_cast<CHookRecord*>(m_hooks.GetNext(pos));
        // Either callback may be null, so a hook can take part in just one of the two rounds.
        if (hook->m_lpSecond) hook->m_lpSecond(hook->m_pUserData);
    }
}
