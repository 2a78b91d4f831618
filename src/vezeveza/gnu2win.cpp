#include "vezeveza/gnu2win.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <ctime>

#include "vezeveza/check.h"

namespace {

// The reports carry the condition text exactly as the log readers know it.
void reportFailure(int line, const char* condition) {
    clibVerifyFailed(CLIB_SOURCE_NAME, line, condition);
}

// Copies at most size - 1 characters and terminates; returns the count.
DWORD copyWinCut(char* dest, DWORD size, const char* src) {
    if (!dest || size == 0) return 0;
    std::size_t n = strnlen(src, size - 1);
    std::memcpy(dest, src, n);
    dest[n] = '\0';
    return static_cast<DWORD>(n);
}

char* mapAscii(char* text, char from, char to) {
    if (!text) return text;
    for (char* p = text; *p; ++p) {
        if (*p >= from && *p <= to) *p = static_cast<char>(*p ^ 0x20);
    }
    return text;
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

HMODULE LoadLibrary(LPCSTR lpszPath) {
    HMODULE module = dlopen(lpszPath, RTLD_NOW);
    if (!module) {
        const char* error = dlerror();
        std::printf("\r\ndlopen failed: %s %s\r\n", lpszPath ? lpszPath : "", error ? error : "");
    }
    return module;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpszName) {
    if (!hModule || !lpszName) return nullptr;
    return dlsym(hModule, lpszName);
}

BOOL FreeLibrary(HMODULE hModule) { return hModule && dlclose(hModule) == 0; }

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    if (lpFilename && nSize > 0) lpFilename[0] = '\0';
    if (hModule) {
        using SoName = const char* (*)();
        auto soname = reinterpret_cast<SoName>(dlsym(hModule, "_getsoname"));
        if (!soname) return 0;
        const char* text = soname();
        return text ? copyWinCut(lpFilename, nSize, text) : 0;
    }
    // The program's own file is read once: the configuration files are
    // found beside it on every read of a setting.
    static const std::optional<std::string> program = []() -> std::optional<std::string> {
        char path[PATH_MAX + 1] = {};
        if (readlink("/proc/self/exe", path, PATH_MAX) < 0) return std::nullopt;
        return std::string(path);
    }();
    if (!program) {
        reportFailure(__LINE__, "_NSGetExecutablePath(lpFilename,&nSize)==0");
        return 0;
    }
    return copyWinCut(lpFilename, nSize, program->c_str());
}

BOOL GetComputerName(LPSTR lpBuffer, DWORD* lpnSize) {
    char host[MAX_PATH] = {};
    gethostname(host, sizeof host - 1);
    if (lpBuffer && lpnSize && *lpnSize > 0) copyWinCut(lpBuffer, *lpnSize, host);
    if (lpnSize) *lpnSize = static_cast<DWORD>(std::strlen(host));
    return TRUE;
}

BOOL GetUserName(LPSTR lpBuffer, DWORD* lpnSize) {
    if (!lpBuffer || !lpnSize) return FALSE;
    if (*lpnSize == 0) return TRUE;
    char login[MAX_PATH] = {};
    if (getlogin_r(login, sizeof login) != 0) login[0] = '\0';
    DWORD n = copyWinCut(lpBuffer, *lpnSize, login);
    if (n == 0) n = copyWinCut(lpBuffer, *lpnSize, "root");
    *lpnSize = n;
    return TRUE;
}

DWORD GetEnvironmentVariable(LPCSTR, LPSTR lpBuffer, DWORD nSize) {
    if (lpBuffer && nSize > 0) lpBuffer[0] = '\0';
    return 0;
}

BOOL SetEnvironmentVariable(LPCSTR, LPCSTR) { return TRUE; }

DWORD GetLastError() { return static_cast<DWORD>(errno); }

BOOL IsBadReadPtr(const void* lp, std::uintptr_t) { return lp == nullptr; }

BOOL IsBadWritePtr(void* lp, std::uintptr_t) { return lp == nullptr; }

long clibGetClockSeconds() { return static_cast<long>(std::clock() / 1000000); }

void clibUnixTimeToSystemTime(std::int64_t nSeconds, long nMicroseconds,
                              LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    std::time_t t = static_cast<std::time_t>(nSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    lpSystemTime->wYear = static_cast<WORD>(tm.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(tm.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(tm.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(tm.tm_min);
    lpSystemTime->wSecond = static_cast<WORD>(tm.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(nMicroseconds / 1000);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    timeval now{};
    gettimeofday(&now, nullptr);
    clibUnixTimeToSystemTime(now.tv_sec, now.tv_usec, lpSystemTime);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime) {
    if (!lpSystemTime || !lpFileTime) return FALSE;
    std::tm tm{};
    tm.tm_year = lpSystemTime->wYear - 1900;
    tm.tm_mon = lpSystemTime->wMonth - 1;
    tm.tm_mday = lpSystemTime->wDay;
    tm.tm_hour = lpSystemTime->wHour;
    tm.tm_min = lpSystemTime->wMinute;
    tm.tm_sec = lpSystemTime->wSecond;
    tm.tm_isdst = 0;
    *lpFileTime = static_cast<FILETIME>(std::mktime(&tm));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocal, FILETIME* lpFileTime) {
    if (!lpLocal || !lpFileTime) return FALSE;
    *lpFileTime = *lpLocal;
    return TRUE;
}

int LCMapString(LCID, DWORD, LPCSTR, int, LPSTR, int) { return 0; }

char* _strupr(char* lpszText) { return mapAscii(lpszText, 'a', 'z'); }

char* _strlwr(char* lpszText) { return mapAscii(lpszText, 'A', 'Z'); }

char* clibStrSwapCase(char* lpszText) {
    if (!lpszText) return lpszText;
    for (char* p = lpszText; *p; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) *p = static_cast<char>(*p ^ 0x20);
    }
    return lpszText;
}

char* clibGbkCharNext(const char* lpsz) {
    if (!lpsz) return nullptr;
    auto* p = const_cast<char*>(lpsz);
    if (static_cast<unsigned char>(*p) < 0xA0) return p + 1;
    return p[1] ? p + 2 : p + 1;
}

void OutputDebugString(const char*) {}

HRESULT CoInitializeEx(void*, DWORD) { return 0; }

HRESULT CoInitialize(void*) { return 0; }

void CoUninitialize() {}
