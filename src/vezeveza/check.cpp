/*
 * Formats diagnostics into fixed buffers and sends them to the debug output or to a log file.
 * Failed checks go to an optional observer and then to clibTrace; clibLog appends to a file whose
 * path is built anew for each write. Both hex dumps share one row builder. The flag set by
 * SetDebugBreak ends the process at the next CatchDebugBreak.
 */
#include "vezeveza/check.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "vezeveza/gnu2win.h"

namespace {

constexpr int kPathSize = 260;
constexpr int kTextSize = 1024;
constexpr char kLogName[] = "VezeVEZA.log";

// Process-wide state: written once at start-up in practice, hence no lock.
char g_tempDir[kPathSize] = "/var/tmp/";
char g_logOverride[kPathSize] = "";
std::atomic<int> g_debugBreak{0};
std::atomic<CLIB_CHECK_OBSERVER> g_checkObserver{nullptr};

// Copies at most size - 1 bytes and always terminates. size must be at least 1, since size - 1
// would wrap at 0.
void copyCut(char* dst, const char* src, std::size_t size) {
    std::size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void reportCheck(const char* kind, const char* file, int line, const char* cond) {
    // The observer runs first, on the failing thread, and gets the pointers as they came, null
    // included.
    if (CLIB_CHECK_OBSERVER observer = g_checkObserver.load()) observer(file, line, cond);
    char text[kTextSize] = {};
    clibSnprintf(text, sizeof text, "FILE:%s LINE:%d EXCEPTION: %s", file ? file : "", line,
                 cond ? cond : "");
    clibTrace("THREAD[%p]%s: \t%s\n", reinterpret_cast<void*>(pthread_self()), kind, text);
}

void appendToLog(const char* text, std::size_t length) {
    char path[kPathSize] = {};
    if (g_logOverride[0]) {
        copyCut(path, g_logOverride, sizeof path);
    } else {
        copyCut(path, g_tempDir, sizeof path);
        std::size_t used = std::strlen(path);
        // No separator is added, so the directory must end in a slash. "/var/tmp/" uses 9 bytes
        // and leaves 251 for the name and terminator.
        if (used < kPathSize - 1) copyCut(path + used, kLogName, kPathSize - used);
    }
    // Binary mode keeps the "\r\n" endings as written. The file is closed after each write, and
    // text is dropped silently if it can't be opened.
    FILE* f = std::fopen(path, "ab");
    if (!f) f = std::fopen(path, "wb");
    if (!f) return;
    std::fwrite(text, 1, length, f);
    std::fclose(f);
}

// Appends "%02X " pairs and the two-blank group separators of one dump row;
// the log dump also pads short rows and fills the character column.
void buildDumpRow(char* row, std::size_t rowSize, const unsigned char* bytes, int size, int r,
                  bool withColumn) {
    char column[17] = {};
    // This is the row number, not a byte offset: byte 16 starts row 0001.
    std::snprintf(row, rowSize, "%04X   ", r);
    for (int i = 0; i < 16; ++i) {
        int k = 16 * r + i;
        std::size_t used = std::strlen(row);
        if (k < size) {
            std::snprintf(row + used, rowSize - used, "%02X ", bytes[k]);
            column[i] = std::isprint(bytes[k]) ? static_cast<char>(bytes[k]) : '.';
        } else if (withColumn) {
            // As wide as one "%02X " pair, so the character column lines up on a short last row.
            std::snprintf(row + used, rowSize - used, "   ");
            column[i] = ' ';
        } else {
            break;
        }
        if (k % 8 == 7) {
            used = std::strlen(row);
            std::snprintf(row + used, rowSize - used, "  ");
        }
    }
    if (withColumn) {
        std::size_t used = std::strlen(row);
        std::snprintf(row + used, rowSize - used, "%s\r\n", column);
    }
}

}  // namespace

void clibVerifyFailed(const char* file, int line, const char* cond) {
    reportCheck("CLIBVERIFY", file, line, cond);
}

// Returns the previous observer, so a caller can put it back later.
CLIB_CHECK_OBSERVER clibSetCheckObserver(CLIB_CHECK_OBSERVER observer) {
    return g_checkObserver.exchange(observer);
}

void clibAssertFailed(const char* file, int line, const char* cond) {
    reportCheck("ASSERT", file, line, cond);
}

void clibFixMe(const char* file, int line, const char* note) {
    char text[kTextSize] = {};
    clibSnprintf(text, sizeof text, "FILE:%s LINE:%d FIX_ME: %s", file ? file : "", line,
                 note ? note : "");
    clibTrace("FIXME\t%s\n", text);
}

// Only a null p answers false; the size and the flag are not looked at.
bool clibIsValidAddress(const void* p, std::size_t, bool) { return p != nullptr; }

void clibTrace(const char* format, ...) {
    char text[kTextSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[kTextSize - 1] = '\0';
    OutputDebugString(text);
}

void clibTraceHexDump(const void* data, int size, const char* format, ...) {
    if (size <= 0 || !data) return;
    char title[kTextSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(title, sizeof title, format, args);
    va_end(args);
    OutputDebugString(title);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int r = 0; r * 16 < size; ++r) {
        char row[256] = {};
        buildDumpRow(row, sizeof row, bytes, size, r, false);
        OutputDebugString(row);
        // Blocks the caller for about 10 ms per row: 1600 bytes make 100 rows and take at least a
        // second.
        usleep(10000);
    }
}

void SetDebugBreak(unsigned char flag) {
    if (g_debugBreak.exchange(flag) == 0)
        clibTrace("-----------------SetDebugBreak------------------\r\n");
}

void CatchDebugBreak() {
    // Reading and clearing in one step lets a single caller see the flag when several threads
    // arrive together.
    if (g_debugBreak.exchange(0) != 0) {
        clibTrace("-----------------CatchDebugBreak------------------\r\n");
        std::exit(0);
    }
}

void clibLog(const char* format, ...) {
    // With a null format the next argument must be a const char*. It is written as it is, without
    // formatting or the kTextSize cut.
    if (!format) {
        va_list args;
        va_start(args, format);
        const char* text = va_arg(args, const char*);
        va_end(args);
        if (text) appendToLog(text, std::strlen(text));
        return;
    }
    // "OPEN:/tmp/a.log" sends later entries to /tmp/a.log and writes nothing itself. The prefix
    // matches in any case, and the rest is not formatted.
    if (strnlen(format, 5) == 5 && strncasecmp(format, "open:", 5) == 0) {
        copyCut(g_logOverride, format + 5, sizeof g_logOverride);
        return;
    }
    char text[kTextSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[kTextSize - 1] = '\0';
    appendToLog(text, std::strlen(text));
}

void clibLogHexDump(const void* data, int size, const char* format, ...) {
    char title[kTextSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(title, sizeof title, format, args);
    va_end(args);
    // Logged before the size check, so an empty dump still leaves its title, unlike in
    // clibTraceHexDump.
    clibLog("%s,SIZE=%d\r\n", title, size);
    if (size <= 0 || !data) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int r = 0; r * 16 < size; ++r) {
        char row[256] = {};
        buildDumpRow(row, sizeof row, bytes, size, r, true);
        // The row goes in as an argument because its character column may hold a percent sign.
        clibLog("%s", row);
    }
}

void clibSetTempDir(const char* path) {
    if (!path) {
        // The log name then stands alone, relative to the current directory.
        g_tempDir[0] = '\0';
        return;
    }
    copyCut(g_tempDir, path, sizeof g_tempDir);
}

const char* clibGetTempDir() { return g_tempDir; }

namespace {

// Returns the characters stored, not the length wanted as vsnprintf does: 12 characters into a
// size of 8 return 7. size must be at least 1.
int formatInto(char* buffer, int size, const char* format, va_list args) {
    int n = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
    if (n < 0) {
        buffer[size - 1] = '\0';
        return size - 1;
    }
    return n < size ? n : size - 1;
}

}  // namespace

int clibSnprintf(char* buffer, int size, const char* format, ...) {
    if (size < 1 || !buffer) return 0;
    va_list args;
    va_start(args, format);
    int n = formatInto(buffer, size, format, args);
    va_end(args);
    return n;
}

int clibSnprintfCat(char* buffer, int size, const char* format, ...) {
    if (size <= 0 || !buffer) return 0;
    int used = static_cast<int>(strnlen(buffer, static_cast<std::size_t>(size)));
    // Covers a full buffer and one with no terminator within size, where used equals size. With
    // size 10 and 6 characters present, up to 3 more fit; the result counts only those added.
    if (used + 1 >= size) return 0;
    va_list args;
    va_start(args, format);
    int n = formatInto(buffer + used, size - used, format, args);
    va_end(args);
    return n;
}
