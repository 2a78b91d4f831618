// Runtime checks, trace and the runtime log.
//
// A failed check never stops the program: it formats one trace line, hands
// it to the debug output (which discards it) and the caller carries on with
// its own fallback. The runtime log "VezeVEZA.log" receives only messages
// written to it explicitly. Every routine may be called from any thread.
#pragma once

#include <cstddef>

// Source name of the calling file as the checks report it: the path below
// src/, e.g. "vezeveza/clibmisc/misc.cpp".
consteval const char* clibSourceName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (p[0] == 's' && p[1] == 'r' && p[2] == 'c' && p[3] == '/') name = p + 4;
    }
    return name;
}

#define CLIB_SOURCE_NAME clibSourceName(__FILE__)

// Evaluates the condition; only when it is false reports it and goes on.
#define CLIBVERIFY(cond) ((cond) ? (void)0 : clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, #cond))
#define CLIBASSERT(cond) ((cond) ? (void)0 : clibAssertFailed(CLIB_SOURCE_NAME, __LINE__, #cond))

// Check reports: "FILE:%s LINE:%d EXCEPTION: %s" traced as
// "THREAD[%p]CLIBVERIFY: \t%s\n" or "THREAD[%p]ASSERT: \t%s\n".
void clibVerifyFailed(const char* file, int line, const char* cond);
void clibAssertFailed(const char* file, int line, const char* cond);
// Sees every failed check (source name, line, condition text) before it is
// traced, on the thread that made it; lets tests watch reports that the
// debug output discards. Null removes it. Returns the one it replaces.
using CLIB_CHECK_OBSERVER = void (*)(const char* file, int line, const char* cond);
CLIB_CHECK_OBSERVER clibSetCheckObserver(CLIB_CHECK_OBSERVER observer);
// "FILE:%s LINE:%d FIX_ME: %s" traced as "FIXME\t%s\n".
void clibFixMe(const char* file, int line, const char* note);
// True when the pointer is not null; size and writable are ignored.
bool clibIsValidAddress(const void* p, std::size_t size, bool writable = true);

// Formats into 1,024 bytes (at most 1,023 characters) and hands the text to
// OutputDebugString.
void clibTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Rows of 16 bytes to the debug output, 10 ms apart; nothing when size <= 0.
void clibTraceHexDump(const void* data, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Atomically exchanges the debug-break flag; traces a banner when it was 0.
void SetDebugBreak(unsigned char flag);
// Clears the flag; when it was set, traces a banner and ends the process.
void CatchDebugBreak();

// Appends one message (formatted into at most 1,023 characters) to the
// runtime log. A format beginning with "open:" (any case) sets the log's
// full path instead and writes nothing. With a null format the single text
// argument is appended whole, unformatted.
void clibLog(const char* format, ...);
// Title line "%s,SIZE=%d\r\n", then one row per 16 bytes with a character
// column.
void clibLogHexDump(const void* data, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The working folder of the runtime log and of temporary files, initially
// "/var/tmp/". Null or "" empties it; longer texts are cut to 259 characters.
void clibSetTempDir(const char* path);
const char* clibGetTempDir();

// Bounded formatting. Both always terminate the buffer and return the number
// of characters stored: the full length when it fits, size - 1 when cut, 0
// (buffer untouched) when size < 1.
int clibSnprintf(char* buffer, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Appends behind the text already in the buffer; returns the characters
// added, 0 when there is no room left.
int clibSnprintfCat(char* buffer, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
