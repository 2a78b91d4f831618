// taapi.log: the engine's own log. A line is written when its level is at
// most the configured level (0 the most important, 4 the most detailed) and
// the log is on. Lines carry the time, the level and the thread, and are
// written whole under a lock, so lines of several threads never mix.
// Thread-safe.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "vezeveza/gnu2win.h"

class CTALog {
public:
    CTALog() = default;
    ~CTALog();
    CTALog(const CTALog&) = delete;
    CTALog& operator=(const CTALog&) = delete;

    // Opens (appending) the file at the path, or closes the log for an empty
    // path or bOn false. False when the file cannot be opened (the log is
    // then off).
    BOOL Open(const std::string& strPath, BOOL bOn, int nLevel, BOOL bFlush);
    void SetLevel(int nLevel);
    int GetLevel() const;
    BOOL IsOn(int nLevel) const;

    void Print(int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
    void PrintV(int nLevel, const char* pszFormat, va_list args);
    // A title line, then the bytes in rows of 16 in hex.
    void Data(int nLevel, const void* pData, int nLength);

private:
    void WriteLine(int nLevel, const char* pszText);

    mutable std::mutex m_lock;
    std::FILE* m_pFile = nullptr;
    int m_nLevel = 0;
    BOOL m_bFlush = FALSE;
};
