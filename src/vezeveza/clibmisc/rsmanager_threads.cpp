// The resource manager's thread registry: creating, accounting, pausing,
// joining and giving up worker threads, and the kill list.
//
// A record leaves the thread list when its thread is joined or given up, so
// that the list never holds a record whose owner may since have gone. A
// given-up thread is detached: the system reclaims it when it returns by
// itself, since nothing can cancel it.
#include "vezeveza/clibmisc/rsmanager.h"

#include <unistd.h>

#include <cstring>

#include "vezeveza/check.h"

namespace {

constexpr useconds_t kPauseStepUs = 50 * 1000;
constexpr std::size_t kActivityChars = 63;

void* handleToItem(pthread_t hThread) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(hThread));
}

pthread_t itemToHandle(void* pItem) {
    return static_cast<pthread_t>(reinterpret_cast<std::uintptr_t>(pItem));
}

}  // namespace

BOOL CSysRSManager::CreateThread(CThreadRecord* pRecord, CLIB_THREAD_ROUTINE lpRoutine,
                                 void* lpArg) {
    if (!pRecord || !lpRoutine) return FALSE;
    pRecord->m_nLastActive = NowMs();
    pthread_t hThread{};
    if (!clibThreadCreate(lpRoutine, lpArg, &hThread)) return FALSE;
    CAutoLock lock(&m_csMain);
    pRecord->m_hThread = pRecord->m_hThreadId = hThread;
    if (!m_threads.Find(pRecord)) m_threads.AddTail(pRecord);
    return TRUE;
}

void CSysRSManager::OnThreadIdle(CThreadRecord* pRecord) { pRecord->m_bBusy = 0; }

void CSysRSManager::OnThreadTimeout(CThreadRecord* pRecord) { pRecord->m_nLastActive = NowMs(); }

CLevelIndicator* CSysRSManager::LevelOfKind(int nKind) {
    switch (nKind) {
        case 4: return &m_indPThreads;
        case 5: return &m_indSThreads;
        case 6: return &m_indRThreads;
        default: return nullptr;
    }
}

void CSysRSManager::OnThreadBusy(CThreadRecord* pRecord, WORD wActivity, const char* pszActivity) {
    while (pRecord->m_nInUse && pRecord->m_bPaused.load()) usleep(kPauseStepUs);
    std::int64_t now = NowMs();
    pRecord->m_nLastActive = now;
    if (CThreadGroup* group = pRecord->m_pGroup) {
        DWORD busy = ++group->m_nBusy;
        DWORD most = group->m_nMaxBusy.load();
        while (most < busy && !group->m_nMaxBusy.compare_exchange_weak(most, busy)) {
        }
    }
    m_indThreads.Rise();
    if (CLevelIndicator* kind = LevelOfKind(pRecord->m_nKind)) kind->Rise();
    pRecord->m_nBusySince = now;
    pRecord->m_nWork64[0] = pRecord->m_nWork64[1] = 0;
    pRecord->m_wActivity = wActivity;
    std::size_t length = pszActivity ? std::strlen(pszActivity) : 0;
    if (length > kActivityChars) length = kActivityChars;
    if (length > 0) std::memcpy(pRecord->m_szActivity, pszActivity, length);
    pRecord->m_szActivity[length] = '\0';
    pRecord->m_nWork32[0] = pRecord->m_nWork32[1] = pRecord->m_nWork32[2] = 0;
    pRecord->m_bBusy = 1;
}

void CSysRSManager::OnThreadDone(CThreadRecord* pRecord) {
    if (CThreadGroup* group = pRecord->m_pGroup) --group->m_nBusy;
    m_indThreads.Fall();
    if (CLevelIndicator* kind = LevelOfKind(pRecord->m_nKind)) kind->Fall();
}

void CSysRSManager::RemoveThreadRecord(CThreadRecord* pRecord) {
    while (POSITION found = m_threads.Find(pRecord)) m_threads.RemoveAt(found);
}

void CSysRSManager::TerminateThread(CThreadRecord* pRecord, DWORD dwExitCode) {
    if (!pRecord || !pRecord->m_hThread) return;
    pthread_t hThread;
    {
        CAutoLock lock(&m_csMain);
        RemoveThreadRecord(pRecord);
        hThread = pRecord->m_hThread;
        pRecord->m_hThread = pRecord->m_hThreadId = pthread_t{};
        // Nothing could resume it once it left the list.
        pRecord->m_bPaused = 0;
        pRecord->m_bMarked = 0;
    }
    QueueThreadKill(hThread, dwExitCode);
    pthread_detach(hThread);
}

void CSysRSManager::JoinThread(CThreadRecord* pRecord) {
    if (!pRecord || !pRecord->m_hThread) return;
    clibThreadJoin(pRecord->m_hThread, nullptr);
    CAutoLock lock(&m_csMain);
    RemoveThreadRecord(pRecord);
    pRecord->m_bStopRequest = 0;
    pRecord->m_hThread = pRecord->m_hThreadId = pthread_t{};
    pRecord->m_nLastActive = 0;
}

POSITION CSysRSManager::GetFirstThreadPos() {
    CAutoLock lock(&m_csMain);
    return m_threads.GetHeadPosition();
}

CThreadRecord* CSysRSManager::GetNextThread(POSITION& rPosition) {
    if (!rPosition) return nullptr;
    CAutoLock lock(&m_csMain);
    return static_cast<CThreadRecord*>(m_threads.GetNext(rPosition));
}

void CSysRSManager::OnThreadError(DWORD) {}

void CSysRSManager::QueueThreadKill(pthread_t hThread, DWORD) {
    CAutoLock lock(&m_csMain);
    m_killList.AddTail(handleToItem(hThread));
}

void CSysRSManager::PurgeKilledThreads(BOOL bKill) {
    if (bKill) {
        TList<void*> handles(10);
        {
            CAutoLock lock(&m_csMain);
            while (m_killList.m_nCount > 0) handles.AddTail(m_killList.RemoveHead());
        }
        for (POSITION pos = handles.GetHeadPosition(); pos;) {
            clibThreadKill(itemToHandle(handles.GetNext(pos)));
        }
        return;
    }
    CAutoLock lock(&m_csMain);
    for (POSITION pos = m_killList.GetHeadPosition(); pos;) {
        POSITION current = pos;
        if (clibThreadHasEnded(itemToHandle(m_killList.GetNext(pos)))) m_killList.RemoveAt(current);
    }
}

namespace {

// The first registered record in use with that handle.
CThreadRecord* findInUse(TList<void*>& threads, pthread_t hThread) {
    for (POSITION pos = threads.GetHeadPosition(); pos;) {
        auto* record = static_cast<CThreadRecord*>(threads.GetNext(pos));
        if (record->m_nInUse && record->m_hThreadId == hThread) return record;
    }
    return nullptr;
}

}  // namespace

void CSysRSManager::PauseThread(pthread_t hThread) {
    CAutoLock lock(&m_csMain);
    if (CThreadRecord* record = findInUse(m_threads, hThread)) record->m_bPaused = 1;
}

void CSysRSManager::MarkThread(pthread_t hThread) {
    CAutoLock lock(&m_csMain);
    if (CThreadRecord* record = findInUse(m_threads, hThread)) record->m_bMarked = 1;
}

void CSysRSManager::ResumeThread(pthread_t hThread) {
    CAutoLock lock(&m_csMain);
    if (CThreadRecord* record = findInUse(m_threads, hThread)) {
        record->m_bPaused = 0;
        record->m_bMarked = 0;
    }
}
