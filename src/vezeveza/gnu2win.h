// Windows-style system functions and types over POSIX. The layers above are
// written against these names; they keep the Windows conventions (boolean
// results, lengths without the terminator, caller-owned buffers).
//
// Thread-safety: every function may be called from any thread; none keeps
// state of its own.
#pragma once

#include <pthread.h>

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// ---------------------------------------------------------------------------
// Critical sections and interlocked counters

// The critical section is the POSIX mutex itself. A failed lock, unlock or
// recursive-attribute request is reported through CLIBVERIFY and the call
// goes on.
using CRITICAL_SECTION = pthread_mutex_t;
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

// Always recursive: the owning thread may enter again.
void InitializeCriticalSection(CRITICAL_SECTION* lpCriticalSection);
// Recursive when bRecursive is set, a default (non-recursive) mutex otherwise.
void InitCriticalSection(BOOL bRecursive, CRITICAL_SECTION* lpCriticalSection);
void EnterCriticalSection(CRITICAL_SECTION* lpCriticalSection);
void LeaveCriticalSection(CRITICAL_SECTION* lpCriticalSection);
void DeleteCriticalSection(CRITICAL_SECTION* lpCriticalSection);

// Sequentially consistent atomic operations on 32-bit values.
// Add or subtract 1 and return the new value.
LONG InterlockedIncrement(volatile LONG* lpAddend);
LONG InterlockedDecrement(volatile LONG* lpAddend);
// Store the value; return the previous one.
LONG InterlockedExchange(volatile LONG* lpTarget, LONG lValue);
// Add; return the previous value.
LONG InterlockedExchangeAdd(volatile LONG* lpAddend, LONG lValue);
// Store lExchange only when the current value equals lComparand; return the
// previous value either way.
LONG InterlockedCompareExchange(volatile LONG* lpDestination, LONG lExchange, LONG lComparand);

// ---------------------------------------------------------------------------
// Stubs and debug output

// Discards the text: every trace of the runtime checks ends here.
void OutputDebugString(const char* text);
