#include "litexml/ixverify.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdarg>

#include "vezeveza/check.h"

namespace {

FILE* g_pLogStream = nullptr;

void LogCheck(const char* lpszKind, const char* lpszFile, int nLine, const char* lpszExpression) {
    char text[1024] = {};
    clibSnprintf(text, sizeof(text), "FILE:%s LINE:%d EXCEPTION: %s", lpszFile, nLine,
                 lpszExpression);
    text[sizeof(text) - 1] = 0;
    IXLogPrint("THREAD[%p]%s: \t%s\n", reinterpret_cast<void*>(pthread_self()), lpszKind, text);
}

}  // namespace

void IXSetLogStream(FILE* lpStream) { g_pLogStream = lpStream; }

void IXLogPrint(const char* lpszFormat, ...) {
    char text[4096];
    va_list args;
    va_start(args, lpszFormat);
    int n = std::vsnprintf(text, sizeof(text), lpszFormat, args);
    va_end(args);
    if (n < 0) return;
    text[sizeof(text) - 1] = 0;

    FILE* stream = g_pLogStream;
    if (!stream) {
        // A daemon's standard error leads nowhere anyone reads.
        if (getppid() == 1) return;
        stream = stderr;
    }
    std::fputs(text, stream);
    std::fflush(stream);
}

void IXAssertFailed(const char* lpszFile, int nLine, const char* lpszExpression) {
    LogCheck("ASSERT", lpszFile, nLine, lpszExpression);
}

void IXVerifyFailed(const char* lpszFile, int nLine, const char* lpszExpression) {
    LogCheck("VERIFY", lpszFile, nLine, lpszExpression);
}
