// XLog: the line logger of the application core, its services and its
// configuration files, and the table of the core's result codes and texts.
//
// Two loggers live for the whole process: the framework log
// (XLog::Framework(), "DataModule.log", opened by CAppCore::Init) and the
// answer cache's log (XLog::Cache(), "DataCache.log"), never destroyed, so
// a thread may log while the process exits. Until a logger is opened its
// lines are dropped.
//
// A line is "<header><message>\n". Callers build the header only when the
// logger's level admits the message (FWLOG and XLOG below do that):
//   [2024-01-31/09:30:05.123][1A2B3C40][ERR ][ -1][AppCore: 243]:
// date (left out for a dated logger, whose file name carries it), local time
// with milliseconds, low 32 bits of the thread id, level name, code, source
// file title and line. Ordinary messages carry code 0; failed preconditions
// code -1 and the message "<condition> Must be True" at level 0. Messages
// are GBK text, cut at 3,071 characters.
//
// Thread-safety: every operation may be called from any thread. A logger
// writes each line with one write under its own lock, so lines of different
// threads never interleave. Time comes from AppClockNowMs.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "vezeveza/check.h"

// Message levels: a message of level n is written when n is at most the
// logger's level (0 writes errors only).
enum : int {
    XLOG_ERR = 0,
    XLOG_WARN = 1,
    XLOG_NOTICE = 2,
    XLOG_INFO = 3,
    XLOG_DEBUG = 4,
};

class XLog {
public:
    // Level 0, no file, not dated.
    XLog();
    // As above, then Open (level, folder, name, not dated).
    XLog(int nLevel, const char* pszFolder, const char* pszName);
    // Closes the file.
    virtual ~XLog();
    XLog(const XLog&) = delete;
    XLog& operator=(const XLog&) = delete;

    // The framework log and the answer cache's log.
    static XLog& Framework();
    static XLog& Cache();

    // Path "<folder>/<date><name>" (one trailing "/" or "\" of the folder
    // removed; the date "%04d-%02d-%02d" of today only when dated; at most
    // 255 characters), opened for appending. A failed open leaves no file;
    // the next line tries again.
    void Open(int nLevel, const char* pszFolder, const char* pszName, int nDated);
    void SetLevel(int nLevel) { m_nLevel.store(nLevel, std::memory_order_relaxed); }
    int GetLevel() const { return m_nLevel.load(std::memory_order_relaxed); }
    const char* GetPath() const { return m_szPath; }

    // The header of a line into the buffer (cut to its size); empty for a
    // level above 4. Returns the buffer.
    static char* FormatHead(XLog* pLog, int nLevel, int nCode, int nLine, const char* pszSource, char* pszBuffer,
                            int nSize);
    // Writes the line when the level admits it.
    static void Print(XLog* pLog, int nLevel, const char* pszHead, const char* pszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    static void Write(XLog* pLog, int nLevel, const char* pszHead, const char* pszFormat, va_list args);

private:
    std::atomic<int> m_nLevel{0};
    FILE* m_pFile = nullptr;
    char m_szPath[256] = {};
    int m_nDated = 0;
    std::mutex m_mutex;  // guards the file and the path
};

// One line with a code to a logger, its header made only when admitted.
#define XLOG_CODE(pLog, nLevel, nCode, ...)                                                                         \
    do {                                                                                                            \
        XLog* xlog_pLog_ = (pLog);                                                                                  \
        if ((nLevel) <= xlog_pLog_->GetLevel()) {                                                                   \
            char xlog_szHead_[128];                                                                                 \
            XLog::FormatHead(xlog_pLog_, (nLevel), (nCode), __LINE__, __FILE__, xlog_szHead_, sizeof xlog_szHead_); \
            XLog::Print(xlog_pLog_, (nLevel), xlog_szHead_, __VA_ARGS__);                                           \
        }                                                                                                           \
    } while (0)
#define XLOG(pLog, nLevel, ...) XLOG_CODE(pLog, nLevel, 0, __VA_ARGS__)
// The same on the framework log.
#define FWLOG(nLevel, ...) XLOG(&XLog::Framework(), nLevel, __VA_ARGS__)
#define FWLOG_CODE(nLevel, nCode, ...) XLOG_CODE(&XLog::Framework(), nLevel, nCode, __VA_ARGS__)
// A precondition: when false, "<text> Must be True" at level 0 with code -1
// on the framework log and a report to the runtime's check log; the caller
// goes on.
#define FWVERIFY(cond, text)                                         \
    do {                                                             \
        if (!(cond)) {                                               \
            FWLOG_CODE(XLOG_ERR, -1, "%s %s", text, "Must be True"); \
            clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, text);      \
        }                                                            \
    } while (0)

// The core's result table, indexed 0 to 22 (index 9 is code -1001
// "Client对象创建失败"). The text of the absolute value of the index; indexes
// above 22 give index 5, "无此错误信息".
const char* GetAppCoreErrorText(int nIndex);
// The code of the absolute value of the index when it is at most 22,
// otherwise that absolute value itself.
int GetAppCoreErrorCode(int nIndex);

// A row of a name-to-value table.
struct XNAMEVALUE {
    char szName[32];
    char szValue[32];
};
// The value of the first of the 8 rows whose name equals the name exactly
// (rows with an empty name skipped); empty text for a null or empty name or
// no match.
const char* LookupNameValue(const XNAMEVALUE* pTable, const char* pszName);
