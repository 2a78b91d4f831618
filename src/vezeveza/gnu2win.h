// Windows-style system functions and types over POSIX. The layers above are
// written against these names; they keep the Windows conventions (boolean
// results, lengths without the terminator, caller-owned buffers).
//
// Thread-safety: every function may be called from any thread; none keeps
// state of its own.
#pragma once

#include <pthread.h>

#include <cstdarg>
#include <cstddef>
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
using HMODULE = void*;
using FARPROC = void*;
using HRESULT = long;
using LCID = DWORD;
// File times of this layer are seconds since 1970, not 100-ns ticks.
using FILETIME = std::int64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Rectangle, point and size of the Windows API, in signed 32-bit numbers.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define FILE_ATTRIBUTE_READONLY 0x01
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
#define _A_SUBDIR 0x10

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

// Sequentially consistent atomic operations on 32-bit values, inline: the
// reference counts of strings and trees change through them at every copy.
// Add or subtract 1 and return the new value.
inline LONG InterlockedIncrement(volatile LONG* lpAddend) {
    return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG* lpAddend) {
    return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}
// Store the value; return the previous one.
inline LONG InterlockedExchange(volatile LONG* lpTarget, LONG lValue) {
    return __atomic_exchange_n(lpTarget, lValue, __ATOMIC_SEQ_CST);
}
// Add; return the previous value.
inline LONG InterlockedExchangeAdd(volatile LONG* lpAddend, LONG lValue) {
    return __atomic_fetch_add(lpAddend, lValue, __ATOMIC_SEQ_CST);
}
// Store lExchange only when the current value equals lComparand; return the
// previous value either way.
inline LONG InterlockedCompareExchange(volatile LONG* lpDestination, LONG lExchange,
                                       LONG lComparand) {
    __atomic_compare_exchange_n(lpDestination, &lComparand, lExchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return lComparand;
}

// ---------------------------------------------------------------------------
// Modules and processes

// Loads with immediate binding of every symbol. On failure prints
// "\r\ndlopen failed: %s %s\r\n" (path, loader error) to standard output and
// returns null.
HMODULE LoadLibrary(LPCSTR lpszPath);
// Null when the symbol is absent.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpszName);
// True when the loader reports success.
BOOL FreeLibrary(HMODULE hModule);
// Null module: the executable's path. Other modules: the text returned by
// their exported "_getsoname" function (0 when it is missing). The buffer is
// emptied first and receives at most nSize - 1 characters; returns their
// count.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Copies the host name cut to *lpnSize - 1 characters (nothing for a null
// buffer or size 0) and sets *lpnSize to the full host-name length. True.
BOOL GetComputerName(LPSTR lpBuffer, DWORD* lpnSize);
// Copies the login name, or "root" when there is none, cut to *lpnSize - 1
// characters, and sets *lpnSize to the length stored. False for a null
// buffer or size pointer.
BOOL GetUserName(LPSTR lpBuffer, DWORD* lpnSize);
// Stub: empties a non-null buffer of non-zero size and returns 0.
DWORD GetEnvironmentVariable(LPCSTR lpszName, LPSTR lpBuffer, DWORD nSize);
// Stub: true, changes nothing.
BOOL SetEnvironmentVariable(LPCSTR lpszName, LPCSTR lpszValue);
// The calling thread's last system error number.
DWORD GetLastError();
// True for a null pointer, false for any other; the size is ignored.
BOOL IsBadReadPtr(const void* lp, std::uintptr_t ucb = 0);
BOOL IsBadWritePtr(void* lp, std::uintptr_t ucb = 0);
// Processor time of the process in whole seconds; a seed for random numbers.
long clibGetClockSeconds();

// ---------------------------------------------------------------------------
// Files and directories

// Filled by _findfirst and _findnext. Times are seconds since 1970; the
// creation time is the status-change time.
struct _finddata_t {
    unsigned int attrib;  // _A_SUBDIR for a directory, else 0
    std::int64_t time_create;
    std::int64_t time_access;
    std::int64_t time_write;
    std::int64_t size;
    char name[MAX_PATH];
};

// Filled by FindFirstFile and FindNextFile.
struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;  // FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL
    char cFileName[MAX_PATH];
    DWORD nFileSizeHigh;  // always 0
    DWORD nFileSizeLow;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
};
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// A directory search. The pattern is a directory, '/', and a name pattern
// matched with clibMatchFileName ('*', '?', case-sensitive; "*.*" matches
// every name). The directory is read once, in the system's order; "." and
// ".." come back like other entries; pipes are passed over. Returns a handle
// owned by the search until _findclose, or -1 when the pattern has no '/',
// the directory cannot be read or nothing matches. A handle is used by one
// thread at a time.
std::intptr_t _findfirst(const char* lpszPattern, _finddata_t* lpFindData);
// 0 and the next match, or -1 at the end (the handle stays open).
int _findnext(std::intptr_t hFind, _finddata_t* lpFindData);
// Frees the search; -1 is accepted and ignored. Returns 0.
int _findclose(std::intptr_t hFind);
// The same search; returns the handle, or null when nothing matches.
HANDLE FindFirstFile(LPCSTR lpszPattern, LPWIN32_FIND_DATA lpFindData);
BOOL FindNextFile(HANDLE hFind, LPWIN32_FIND_DATA lpFindData);
// False for null, true for INVALID_HANDLE_VALUE and after freeing a search.
BOOL FindClose(HANDLE hFind);
// 0 when the path does not exist; else FILE_ATTRIBUTE_DIRECTORY or
// FILE_ATTRIBUTE_NORMAL (a final link counts as a file), plus
// FILE_ATTRIBUTE_READONLY when the process cannot write it.
DWORD GetFileAttributes(LPCSTR lpszPath);
// Stub: returns 0 and changes nothing.
BOOL SetFileAttributes(LPCSTR lpszPath, DWORD dwAttributes);
// One directory, mode 0755. True on success.
BOOL CreateDirectory(LPCSTR lpszPath, void* lpSecurity);
// An empty directory. True on success.
BOOL RemoveDirectory(LPCSTR lpszPath);
BOOL DeleteFile(LPCSTR lpszPath);
// Copies a file whole. False when the source does not exist, when
// bFailIfExists is set and the target exists, when both name the same file,
// or on an open, read or write failure (a target already opened stays
// behind, possibly incomplete).
BOOL CopyFile(LPCSTR lpszExisting, LPCSTR lpszNew, BOOL bFailIfExists);
// Size of the open file (the position is kept); -1 on failure.
long _filelength(int fd);

// ---------------------------------------------------------------------------
// Time

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1-12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;        // 1-31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// Current local time from the wall clock.
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
// Local calendar time (daylight saving cleared) to seconds since 1970. True.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
// Copies the value unchanged. True.
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocal, FILETIME* lpFileTime);
// The conversion behind GetLocalTime: a wall-clock instant (seconds and
// microseconds since 1970) as local time.
void clibUnixTimeToSystemTime(std::int64_t nSeconds, long nMicroseconds, LPSYSTEMTIME lpSystemTime);

// ---------------------------------------------------------------------------
// Text

// Stub: returns 0 and writes nothing, so no locale mapping takes place.
int LCMapString(LCID locale, DWORD dwFlags, LPCSTR lpSrc, int nSrc, LPSTR lpDest, int nDest);
// ASCII letters only, in place; null gives null.
char* _strupr(char* lpszText);
char* _strlwr(char* lpszText);
char* clibStrSwapCase(char* lpszText);
// Start of the next character of a GBK text: one byte on below 0xA0 (the
// terminator included), else two, or one when the second byte is the
// terminator. Null gives null.
char* clibGbkCharNext(const char* lpsz);

// ---------------------------------------------------------------------------
// Stubs and debug output

// Discards the text: every trace of the runtime checks ends here.
void OutputDebugString(const char* text);
// Return 0; the transport's I/O threads call them when they start.
HRESULT CoInitializeEx(void* lpReserved, DWORD dwCoInit);
HRESULT CoInitialize(void* lpReserved);
// Does nothing.
void CoUninitialize();

// ---------------------------------------------------------------------------
// Formatting family
//
// One formatter behind all entry points, with its own dialect (hence no
// compile-time format checks). A conversion is '%', at most one of
// the flags ' ', '#', '+', '-', '0', a width in digits, a precision, and one
// size letter out of 'F', 'N', 'h', 'l'. "%%" gives '%'; 'c' and 'C' copy one
// character; 's' and 'S' copy a text ("<null>" for null), padded to the width
// on the left with '0' (flag '0') or blanks, or on the right with blanks
// (flag '-'), the precision being ignored. 'd' 'i' 'u' 'o' 'x' 'X' 'e' 'E'
// 'f' 'g' 'G' 'a' 'A' 'p' go to the C library's formatter. Anything else is
// copied as it stands and takes no argument. The result is the number of
// characters written, or -1 as soon as the output would reach the limit (the
// buffer then holds the text cut to limit - 1 characters, terminated).

// Without a limit other than 2,147,483,647.
int clibFormatString(char* lpszBuffer, const char* lpszFormat, ...);
int clibFormatStringV(char* lpszBuffer, const char* lpszFormat, va_list args);
int _snprintf(char* lpszBuffer, std::size_t nLimit, const char* lpszFormat, ...);
int _vsnprintf(char* lpszBuffer, std::size_t nLimit, const char* lpszFormat, va_list args);
// To standard output.
int clibPrintf(const char* lpszFormat, ...);
int clibVPrintf(const char* lpszFormat, va_list args);
