#include "vezeveza/sysutil.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "vezeveza/encoding.h"

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

pthread_t clibThreadCreate(CLIB_THREAD_ROUTINE lpRoutine, void* lpArg, pthread_t* lpThread) {
    pthread_t thread{};
    if (!lpRoutine || pthread_create(&thread, nullptr, lpRoutine, lpArg) != 0) return 0;
    if (lpThread) *lpThread = thread;
    return thread;
}

void* clibThreadCreate2(CLIB_THREAD_ROUTINE lpRoutine, void* lpArg, pthread_t* lpThread) {
    return reinterpret_cast<void*>(
        static_cast<std::uintptr_t>(clibThreadCreate(lpRoutine, lpArg, lpThread)));
}

pthread_t clibThreadSelf() { return pthread_self(); }

BOOL clibThreadJoin(pthread_t hThread, void** lpResult) {
    void* result = nullptr;
    if (pthread_join(hThread, &result) != 0) return FALSE;
    if (lpResult) *lpResult = result;
    return TRUE;
}

void clibThreadExit(void* lpResult) { pthread_exit(lpResult); }

BOOL clibThreadHasEnded(pthread_t) { return FALSE; }

int clibThreadKill(pthread_t) { return 0; }

void clibExitProcess() { std::exit(0); }

CLIB_SIGNAL_HANDLER clibSetSignalHandler(int nSignal, CLIB_SIGNAL_HANDLER lpHandler) {
    if (nSignal == 0) return nullptr;
    struct sigaction action {};
    action.sa_handler = lpHandler;
    sigemptyset(&action.sa_mask);
    // An alarm is meant to interrupt a blocking call.
    action.sa_flags = nSignal == SIGALRM ? 0 : SA_RESTART;
    struct sigaction previous {};
    if (sigaction(nSignal, &action, &previous) != 0) return SIG_ERR;
    return previous.sa_handler;
}

char* clibTrimLeft(char* lpszText) {
    if (!lpszText) return lpszText;
    std::size_t lead = std::strspn(lpszText, " \t");
    if (lead) std::memmove(lpszText, lpszText + lead, std::strlen(lpszText + lead) + 1);
    return lpszText;
}

BOOL clibStrEndsWith(const char* lpszText, char ch) {
    if (!lpszText || !*lpszText) return FALSE;
    return lpszText[std::strlen(lpszText) - 1] == ch;
}

BOOL clibStrReplace(char* lpszText, int nSize, const char* lpszPattern,
                    const char* lpszReplacement) {
    if (!lpszText || !lpszPattern || !*lpszPattern) return TRUE;
    if (!lpszReplacement) lpszReplacement = "";
    std::size_t patternLen = std::strlen(lpszPattern);
    std::size_t replacementLen = std::strlen(lpszReplacement);
    std::size_t length = std::strlen(lpszText);
    // Built aside in one pass; the occurrences are those of the original
    // text because inserted text is never searched.
    std::string out;
    out.reserve(length);
    const char* r = lpszText;
    BOOL done = TRUE;
    for (const char* hit = std::strstr(r, lpszPattern); hit; hit = std::strstr(r, lpszPattern)) {
        std::size_t grown = length - patternLen + replacementLen;
        if (nSize <= 0 || grown >= static_cast<std::size_t>(nSize)) {
            done = FALSE;
            break;
        }
        length = grown;
        out.append(r, hit);
        out.append(lpszReplacement, replacementLen);
        r = hit + patternLen;
    }
    out.append(r);
    std::memcpy(lpszText, out.c_str(), out.size() + 1);
    return done;
}

char* clibUrlDecodeInPlace(char* lpszText) {
    if (!lpszText) return lpszText;
    char* w = lpszText;
    for (const char* r = lpszText; *r; ++w) {
        int high = r[0] == '%' ? hexDigitValue(r[1]) : -1;
        int low = high >= 0 ? hexDigitValue(r[2]) : -1;
        if (low >= 0) {
            *w = static_cast<char>(high * 16 + low);
            r += 3;
        } else {
            *w = *r++;
        }
    }
    *w = '\0';
    return lpszText;
}

char* clibUrlDecodeToGbk(char* lpszText) {
    if (!lpszText || !*lpszText) return nullptr;
    clibUrlDecodeInPlace(lpszText);
    int length = static_cast<int>(std::strlen(lpszText));
    if (length == 0) return nullptr;
    // GBK never needs more bytes than the UTF-8 it comes from.
    int n = clibUtf8ToGbk(lpszText, length, lpszText, length);
    if (n <= 0) return nullptr;
    lpszText[n] = '\0';
    return lpszText;
}
