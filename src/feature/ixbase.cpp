#include "feature/ixbase.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/encoding.h"

namespace {

std::atomic<BYTE> g_bTraceEnabled{0};

constexpr char kCommLogName[] = "C:\\WTCOMM.LOG";
constexpr char kVersion[] = "3.00";

}  // namespace

void IXSetTraceEnabled(BYTE bEnabled) { g_bTraceEnabled.store(bEnabled, std::memory_order_relaxed); }

BYTE IXGetTraceEnabled() { return g_bTraceEnabled.load(std::memory_order_relaxed); }

BOOL IXTraceErrorV(const char* lpszFormat, va_list args) {
    if (!IXGetTraceEnabled() || !lpszFormat || !*lpszFormat) return FALSE;
    char format[4096];
    int n = clibUtf8ToGbk(lpszFormat, static_cast<int>(std::strlen(lpszFormat)), format, sizeof(format) - 1);
    format[n] = 0;
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    text[sizeof(text) - 1] = 0;
    IXLogPrint("%s\n", text);
    return FALSE;
}

void IXWriteCommLog(const char* lpszFormat, ...) {
    FILE* file = std::fopen(kCommLogName, "ab");
    if (!file) return;
    va_list args;
    va_start(args, lpszFormat);
    std::vfprintf(file, lpszFormat, args);
    va_end(args);
    std::fclose(file);
}

void IXGetVersion(char* lpszBuffer, int nSize) {
    if (!lpszBuffer || nSize <= 0) return;
    clibSnprintf(lpszBuffer, nSize, "%s", kVersion);
}
