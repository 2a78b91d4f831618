// CHTTPHeaders: the head of an HTTP/1.x answer (status line and header
// lines) taken apart.
//
// Limits: a head of at most 65,536 bytes and 256 header lines; a longer head
// or a malformed status line fails the parse. Header names are compared
// without regard to ASCII case. One object per thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vezeveza/gnu2win.h"

class CHTTPHeaders {
public:
    static constexpr int kMaxHeadLength = 65536;
    static constexpr int kMaxLines = 256;

    // Parses the head at the start of the data (up to its blank line, or to
    // the end of the data when there is none). False when the status line
    // is not "HTTP/<major>.<minor> <three digits>[ <text>]", the head holds
    // a zero byte or a limit is passed; the object is then empty.
    BOOL Parse(const char* pData, int nLength);
    int GetStatusCode() const { return m_nStatus; }
    const char* GetStatusText() const { return m_strStatusText.c_str(); }
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    const char* GetName(int nIndex) const;
    const char* GetValue(int nIndex) const;
    // The first value of the header (trimmed), null when absent.
    const char* Find(const char* lpszName) const;
    // The declared body length: -1 when absent; -2 when malformed (not a
    // decimal number, above 2^62, or two lines that disagree).
    std::int64_t GetContentLength() const;
    // "Transfer-Encoding" ends in "chunked".
    BOOL IsChunked() const;
    // "Connection: close".
    BOOL IsConnectionClose() const;

private:
    int m_nStatus = 0;
    std::string m_strStatusText;
    std::vector<std::pair<std::string, std::string>> m_lines;
};

// The length of the head: the offset just past the first "\r\n\r\n" (or
// "\n\n"); 0 when the data does not hold a whole head yet.
int clibHttpHeadLength(const char* pData, int nLength);
