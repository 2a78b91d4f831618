// CIXCommon: the return line of answers and nested data sets:
//
//   <return number>|<message>|<total>|<cookies>|<"P" next page>|<separator>
//
// It is line 1 with header tags (between the version tag and the field tag)
// and line 0 without. The writer inserts it in front of the rows written
// before. A data set that cannot give a well-formed line (a fatal error, a
// line that does not format or fit) drops its content and writes the error
// line instead, which carries -2 and the failure's message to the reader.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixfunc.h"
#include "vezeveza/collection/clibstr.h"

namespace {

constexpr int kErrorLineSize = 260;
constexpr std::size_t kMinFieldBuffer = 1024;
constexpr std::size_t kLineSlack = 1024;

// The messages of the error line, GBK.
const char* FatalMessage(int nCode) {
    switch (nCode) {
        case 1:
            return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xBB\xBA\xB3\xE5\xC7\xF8\xD2\xE7\xB3\xF6!";  // 数据字典缓冲区溢出!
        case 2: return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xBC\xD3\xC3\xDC\xCA\xA7\xB0\xDC!";  // 数据字典加密失败!
        case 3:  // 数据字典BASE64编码错误!
            return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4"
                   "BASE64\xB1\xE0\xC2\xEB\xB4\xED\xCE\xF3!";
        case 4:  // 数据字典转义字编码错误!
            return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xD7\xAA\xD2\xE5\xD7\xD6\xB1\xE0\xC2\xEB\xB4\xED\xCE\xF3!";
        case 5: return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB6\xD1\xD5\xBB\xD2\xE7\xB3\xF6!";  // 数据字典堆栈溢出!
        case 6:  // 数据字典插入过长数据!
            return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB2\xE5\xC8\xEB\xB9\xFD\xB3\xA4\xCA\xFD\xBE\xDD!";
        case 7:  // 数据字典返回信息溢出!
            return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB7\xB5\xBB\xD8\xD0\xC5\xCF\xA2\xD2\xE7\xB3\xF6!";
        case 8:  // 数据字典返回附件溢出!
            return "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB7\xB5\xBB\xD8\xB8\xBD\xBC\xFE\xD2\xE7\xB3\xF6!";
        default: return "\xC6\xE4\xCB\xFB\xD6\xC2\xC3\xFC\xB4\xED\xCE\xF3!";  // 其他致命错误!
    }
}

// The message field when a message does not escape, GBK: IXCOMMON,ERRINFO转义编码错误!
const char kUnescapableMessage[] = "IXCOMMON,ERRINFO\xD7\xAA\xD2\xE5\xB1\xE0\xC2\xEB\xB4\xED\xCE\xF3!";

// The escaped bytes, or the fallback when they do not escape within the
// field's room (twice the length plus 2).
std::string EscapeField(const void* pBytes, std::size_t nLength, const char* lpszFallback) {
    std::vector<char> buffer(std::max(2 * nLength + 2, kMinFieldBuffer), '\0');
    const int n = IXEscape(pBytes, static_cast<int>(nLength), buffer.data(), static_cast<int>(2 * nLength + 2));
    if (n < 0) return lpszFallback;
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

DWORD CIXCommon::LineEndAfter(DWORD dwOffset) const {
    WORD length = 0;
    GetRowSeparator(&length);
    const DWORD found = FindSeparator(dwOffset, m_dwContentLen);
    return found == IX_NONE ? IX_NONE : found + length;
}

DWORD CIXCommon::GetSummaryLineNo() const {
    if (!HasReturnLine()) return IX_NONE;
    return HasHeaderTags() ? 1 : 0;
}

BOOL CIXCommon::WriteAnswerTags() {
    if (!AddVerTag()) return FALSE;
    return AddFieldTag(LineEndAfter(0));
}

BOOL CIXCommon::InsertSummaryLine(const char* pLine, DWORD dwLength) {
    DWORD position = IX_NONE;
    const DWORD lineNo = GetSummaryLineNo();
    if (lineNo == IX_NONE) {
        IXVerifyFailed(__FILE__, __LINE__, "dwSummaryLineNo!=(DWORD)ULONG_MAX");
    } else if (lineNo == 0) {
        position = 0;
    } else {
        position = LineEndAfter(0);
    }
    return InsertToBuffer(position, pLine, dwLength);
}

BOOL CIXCommon::SetReturn3(int nReturnNo, const char* lpszMessage, int nTotal, const void* pCookies,
                           DWORD dwCookiesLength, const char* lpszNextPage) {
    if (!(m_dwMode & IXMODE_OWNBUFFER) && !m_pContent) return IXTraceError("CIXCommon::SetReturn3:缓冲区为空");
    int code = m_nFatalError;
    if (code == 0) {
        if (HasHeaderTags() && !WriteAnswerTags()) return WriteErrorLine(m_nFatalError ? IXERR_RETURN_LINE : 0);

        const std::string cookies = pCookies ? EscapeField(pCookies, dwCookiesLength, "") : std::string();
        std::string nextPage;
        if (lpszNextPage) {
            nextPage.assign(1, 'P').append(EscapeField(lpszNextPage, std::strlen(lpszNextPage), ""));
        }
        std::string message;
        if (lpszMessage && *lpszMessage) {
            std::string bytes(lpszMessage);
            if (m_dwPkgOpt & IXPKGOPT_UTF8) {
                const TClibStr utf8 = TClibStr(bytes.data(), static_cast<int>(bytes.size())).ToUtf8(936);
                bytes.assign(utf8.Str(), static_cast<std::size_t>(utf8.GetLength()));
            }
            message = EscapeField(bytes.data(), bytes.size(), kUnescapableMessage);
        }

        WORD separatorLength = 0;
        const char* separator = GetRowSeparator(&separatorLength);
        std::vector<char> line(message.size() + cookies.size() + kLineSlack);
        const int n =
            std::snprintf(line.data(), line.size(), "%-d%c%s%c%-d%c%s%c%s%c%s", nReturnNo, '|', message.c_str(), '|',
                          nTotal, '|', cookies.c_str(), '|', nextPage.c_str(), '|', separator);
        if (n < 0 || static_cast<std::size_t>(n) >= line.size()) {
            m_nFatalError = IXERR_RETURN_LINE;
            return WriteErrorLine(IXERR_RETURN_LINE);
        }
        if (InsertSummaryLine(line.data(), static_cast<DWORD>(n))) {
            m_bSealed = TRUE;
            return TRUE;
        }
        code = m_nFatalError;
    }
    return WriteErrorLine(code);
}

BOOL CIXCommon::WriteErrorLine(int nCode) {
    ContentChanged();
    m_dwContentLen = 0;
    if (m_pContent && m_dwContentSize) m_pContent[0] = 0;
    m_nFatalError = 0;
    if (HasHeaderTags()) {
        if (!AddVerTag()) return IXTraceError("CIXCommon::SetReturn3:调用AddVerTag失败");
        if (!AddFieldTag(LineEndAfter(0))) return IXTraceError("CIXCommon::SetReturn3:调用AddFieldTag失败");
    }
    WORD separatorLength = 0;
    const char* separator = GetRowSeparator(&separatorLength);
    char line[kErrorLineSize] = {};
    const int n = std::snprintf(line, sizeof(line), "%-d%c%s(%d)%c%-d%c%s%c%s%c%s", -2, '|', FatalMessage(nCode), nCode,
                                '|', 0, '|', "", '|', "", '|', separator);
    if (n < 0 || n >= kErrorLineSize) return IXTraceError("CIXCommon::SetReturn3:缓冲区太小");
    if (!InsertSummaryLine(line, static_cast<DWORD>(n))) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::SetReturn3:插入字段失败");
    }
    m_bSealed = TRUE;
    return TRUE;
}

BOOL CIXCommon::SetAttachAndReturn(int nReturnNo, const char* lpszMessage, int nTotal, const void* pCookies,
                                   DWORD dwCookiesLength, const char* lpszNextPage, const void* pAttach,
                                   WORD wAttachLength) {
    if (!SetReturn3(nReturnNo, lpszMessage, nTotal, pCookies, dwCookiesLength, lpszNextPage)) {
        return IXTraceError("CIXCommon::SetAttachAndReturn:设置附件和返回信息失败");
    }
    const DWORD count = pAttach ? wAttachLength : 0;
    if (m_pContent && 0ull + m_dwContentLen + count + 6 < m_dwContentSize) {
        char* p = m_pContent + m_dwContentLen + 1;  // behind the text's terminating zero byte
        if (count) std::memcpy(p, pAttach, count);
        p += count;
        for (int i = 0; i < 4; ++i) *p++ = static_cast<char>(count >> (8 * i));
        *p++ = static_cast<char>(kTrailerMark);
        *p = 0;
        ContentChanged();
        m_dwContentLen += count + 6;
        m_bSealed = TRUE;
        return TRUE;
    }
    m_nFatalError = IXERR_ATTACH;
    if (SetReturn3(-2, nullptr, 0, nullptr, 0, nullptr)) return TRUE;
    return IXTraceError("CIXCommon::SetAttachAndReturn:设置附件和返回信息失败");
}

// ---- Readers -----------------------------------------------------------------------------

BOOL CIXCommon::ReadSummaryField(WORD wPhyIndex, void* pOutput, WORD wSize, BOOL bCodePage, WORD* pwLength) {
    if (!HasReturnLine()) return FALSE;
    // Without the version tag's separator the line is looked for in the
    // cursor's row.
    const DWORD row = HasHeaderTags() ? LineEndAfter(0) : 0;
    DWORD start = 0;
    DWORD end = 0;
    if (!FindFieldByPhyIndex(wPhyIndex, &start, &end, row)) return FALSE;
    if (!IXDecode(m_pContent + start, end - start, FALSE, FALSE, bCodePage, pOutput, wSize, pwLength)) {
        return IXTraceError("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
    }
    return TRUE;
}

int CIXCommon::GetReturnNo() {
    if (!HasReturnLine()) return -1;
    char text[kNumberText];
    WORD length = 0;
    if (!ReadSummaryField(0, text, sizeof(text) - 1, FALSE, &length)) {
        IXTraceError("CIXCommon::GetReturnNo:返回值字段不存在");
        return -1;
    }
    text[length] = 0;
    return static_cast<int>(std::atol(text));
}

char* CIXCommon::ReadSummaryText(WORD wPhyIndex, char* pBuffer, WORD wSize, BOOL bCodePage) {
    if (!pBuffer || wSize == 0) return nullptr;
    pBuffer[0] = 0;
    WORD length = 0;
    if (!ReadSummaryField(wPhyIndex, pBuffer, static_cast<WORD>(wSize - 1), bCodePage, &length)) return nullptr;
    pBuffer[length] = 0;
    return pBuffer;
}

char* CIXCommon::GetErrmsg(char* pBuffer, WORD wSize) {
    if (!pBuffer || wSize == 0) return nullptr;
    pBuffer[0] = 0;
    if (!HasReturnLine()) return nullptr;
    char* text = ReadSummaryText(1, pBuffer, wSize, TRUE);
    if (!text) IXTraceError("CIXCommon::GetErrmsg:错误信息字段不存在");
    return text;
}

int CIXCommon::GetTotalReturn() {
    if (!HasReturnLine()) return 0;
    char text[kNumberText];
    WORD length = 0;
    if (!ReadSummaryField(2, text, sizeof(text) - 1, FALSE, &length)) {
        IXTraceError("CIXCommon::GetTotalReturn:总行数字段不存在");
        return 0;
    }
    text[length] = 0;
    const int total = static_cast<int>(std::atol(text));
    // A rows-only answer being read that gives no total: one when it holds a
    // data row (the return line's separator and a row's).
    if (total == 0 && (m_dwPkgOpt & IXPKGOPT_KIND) == IXPKGOPT_KIND_2X && !IsWriting() && m_pContent) {
        return FindSeparator(0, m_dwContentLen) != IX_NONE && FindSeparator(LineEndAfter(0), m_dwContentLen) != IX_NONE
                   ? 1
                   : 0;
    }
    return total;
}

char* CIXCommon::GetCookies(char* pBuffer, WORD wSize) {
    if (!pBuffer || wSize == 0) return nullptr;
    pBuffer[0] = 0;
    if (!HasReturnLine()) {
        IXTraceError("CIXCommon::GetCookies:摘要信息不存在");
        return nullptr;
    }
    return ReadSummaryText(3, pBuffer, wSize, GetStructID() == 99);
}

char* CIXCommon::GetNextPageID(char* pBuffer, WORD wSize) {
    if (!pBuffer || wSize == 0) return nullptr;
    pBuffer[0] = 0;
    if (!HasReturnLine()) return nullptr;
    return ReadSummaryText(4, pBuffer, wSize, FALSE);
}
