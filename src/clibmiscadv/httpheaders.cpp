#include "clibmiscadv/httpheaders.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

std::string trim(const char* pBegin, const char* pEnd) {
    while (pBegin < pEnd && (*pBegin == ' ' || *pBegin == '\t')) ++pBegin;
    while (pEnd > pBegin && (pEnd[-1] == ' ' || pEnd[-1] == '\t' || pEnd[-1] == '\r')) --pEnd;
    return std::string(pBegin, pEnd);
}

bool endsWithNoCase(const std::string& text, const char* lpszTail) {
    size_t n = std::strlen(lpszTail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, lpszTail) == 0;
}

}  // namespace

int clibHttpHeadLength(const char* pData, int nLength) {
    if (!pData) return 0;
    for (int i = 0; i + 1 < nLength; ++i) {
        if (pData[i] != '\n') continue;
        if (pData[i + 1] == '\n') return i + 2;
        if (pData[i + 1] == '\r' && i + 2 < nLength && pData[i + 2] == '\n') return i + 3;
    }
    return 0;
}

BOOL CHTTPHeaders::Parse(const char* pData, int nLength) {
    m_nStatus = 0;
    m_strStatusText.clear();
    m_lines.clear();
    if (!pData || nLength <= 0) return FALSE;
    int head = clibHttpHeadLength(pData, nLength);
    int end = head > 0 ? head : nLength;
    if (end > kMaxHeadLength) return FALSE;
    // A zero byte would cut a name or value short of what was matched and
    // stored: "Content-Length\0x" would pass for Content-Length.
    if (std::memchr(pData, '\0', static_cast<size_t>(end))) return FALSE;
    const char* p = pData;
    const char* stop = pData + end;
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', stop - p));
    const char* lineEnd = eol ? eol : stop;
    // Status line.
    if (lineEnd - p < 12 || std::strncmp(p, "HTTP/", 5) != 0 || !std::isdigit(p[5]) ||
        p[6] != '.' || !std::isdigit(p[7]) || p[8] != ' ' || !std::isdigit(p[9]) ||
        !std::isdigit(p[10]) || !std::isdigit(p[11]) ||
        (lineEnd - p > 12 && p[12] != ' ' && p[12] != '\r')) {
        return FALSE;
    }
    int status = (p[9] - '0') * 100 + (p[10] - '0') * 10 + (p[11] - '0');
    std::string text = lineEnd - p > 13 ? trim(p + 13, lineEnd) : std::string();
    p = eol ? eol + 1 : stop;
    std::vector<std::pair<std::string, std::string>> lines;
    while (p < stop) {
        eol = static_cast<const char*>(std::memchr(p, '\n', stop - p));
        lineEnd = eol ? eol : stop;
        std::string line = trim(p, lineEnd);
        p = eol ? eol + 1 : stop;
        if (line.empty()) break;
        if (static_cast<int>(lines.size()) >= kMaxLines) return FALSE;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // A name of blanks (a stray CR before the colon) is no name.
        std::string name = trim(line.data(), line.data() + colon);
        if (name.empty()) continue;
        lines.emplace_back(std::move(name),
                           trim(line.data() + colon + 1, line.data() + line.size()));
    }
    m_nStatus = status;
    m_strStatusText = std::move(text);
    m_lines = std::move(lines);
    return TRUE;
}

const char* CHTTPHeaders::GetName(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_lines[nIndex].first.c_str() : nullptr;
}

const char* CHTTPHeaders::GetValue(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_lines[nIndex].second.c_str() : nullptr;
}

const char* CHTTPHeaders::Find(const char* lpszName) const {
    if (!lpszName) return nullptr;
    for (const auto& line : m_lines) {
        if (strcasecmp(line.first.c_str(), lpszName) == 0) return line.second.c_str();
    }
    return nullptr;
}

std::int64_t CHTTPHeaders::GetContentLength() const {
    std::int64_t length = -1;
    for (const auto& line : m_lines) {
        if (strcasecmp(line.first.c_str(), "Content-Length") != 0) continue;
        const std::string& value = line.second;
        if (value.empty() || value.size() > 18) return -2;
        std::int64_t parsed = 0;
        for (char c : value) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return -2;
            parsed = parsed * 10 + (c - '0');
        }
        if (length >= 0 && parsed != length) return -2;
        length = parsed;
    }
    return length;
}

BOOL CHTTPHeaders::IsChunked() const {
    const char* value = Find("Transfer-Encoding");
    return value && endsWithNoCase(value, "chunked");
}

BOOL CHTTPHeaders::IsConnectionClose() const {
    const char* value = Find("Connection");
    return value && strcasecmp(value, "close") == 0;
}
