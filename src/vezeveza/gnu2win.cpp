#include "vezeveza/gnu2win.h"

#include "vezeveza/check.h"

namespace {

// The reports carry the condition text exactly as the log readers know it.
void reportFailure(int line, const char* condition) {
    clibVerifyFailed(CLIB_SOURCE_NAME, line, condition);
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* lpCriticalSection) {
    InitCriticalSection(TRUE, lpCriticalSection);
}

void InitCriticalSection(BOOL bRecursive, CRITICAL_SECTION* lpCriticalSection) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    if (bRecursive && pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0)
        reportFailure(__LINE__, "0==pthread_mutexattr_settype(&attr,PTHREAD_MUTEX_RECURSIVE)");
    pthread_mutex_init(lpCriticalSection, &attr);
    pthread_mutexattr_destroy(&attr);
}

void EnterCriticalSection(CRITICAL_SECTION* lpCriticalSection) {
    if (pthread_mutex_lock(lpCriticalSection) != 0)
        reportFailure(__LINE__, "0==pthread_mutex_lock(lpCriticalSection)");
}

void LeaveCriticalSection(CRITICAL_SECTION* lpCriticalSection) {
    if (pthread_mutex_unlock(lpCriticalSection) != 0)
        reportFailure(__LINE__, "0==pthread_mutex_unlock(lpCriticalSection)");
}

void DeleteCriticalSection(CRITICAL_SECTION* lpCriticalSection) {
    pthread_mutex_destroy(lpCriticalSection);
}

LONG InterlockedIncrement(volatile LONG* lpAddend) {
    return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* lpAddend) {
    return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(volatile LONG* lpTarget, LONG lValue) {
    return __atomic_exchange_n(lpTarget, lValue, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(volatile LONG* lpAddend, LONG lValue) {
    return __atomic_fetch_add(lpAddend, lValue, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(volatile LONG* lpDestination, LONG lExchange, LONG lComparand) {
    __atomic_compare_exchange_n(lpDestination, &lComparand, lExchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return lComparand;
}

void OutputDebugString(const char*) {}
