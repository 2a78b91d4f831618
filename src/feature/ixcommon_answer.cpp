// CIXCommon: writing answers and nested data sets. Adders append the next
// value of the current row (the writer gives every column in order), and
// restore points keep only whole rows when a caller's buffer runs out.
#include <cstdio>
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixfunc.h"
#include "feature/wtcookies.h"
#include "vezeveza/collection/clibstr.h"

namespace {

constexpr DWORD kRowRoom = 1024;  // a buffer with less room than this counts as full

}  // namespace

BOOL CIXCommon::AddItemRawBinaryValue(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage) {
    if (!CheckWritable("AddItemRawBinaryValue")) return FALSE;
    if (!HasReturnLine()) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::AddItemRawBinaryValue:对应类型的数据集不支持该方法");
    }
    if (!EnsureBuffer(m_dwContentLen + 2)) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::AddItemRawBinaryValue:缓冲区不足");
    }
    // The value is encoded straight behind the text; a failed attempt may
    // have written there, so the terminator is put back each time.
    const DWORD used = m_dwContentLen;
    DWORD encoded = 0;
    DWORD needed = 0;
    int error = 0;
    BOOL done = IXTryEncode(pValue, wLength, bCipher, bBase64, bCodePage, m_pContent + used, m_dwContentSize - used,
                            &encoded, &needed, &error);
    if (!done && error == IXERR_ESCAPE && needed) {
        m_pContent[used] = 0;
        if (!EnsureBuffer(used + needed)) {
            m_nFatalError = IXERR_BUFFER_FULL;
            return IXTraceError("CIXCommon::AddItemRawBinaryValue:缓冲区不足");
        }
        done = IXTryEncode(pValue, wLength, bCipher, bBase64, bCodePage, m_pContent + used, m_dwContentSize - used,
                           &encoded, &needed, &error);
    }
    if (!done) {
        m_pContent[used] = 0;
        m_nFatalError = error;
        return IXTraceError("CIXCommon::AddItemRawBinaryValue:编码和转义失败");
    }
    // The encoded value becomes part of the text before the buffer may grow
    // for its separator: growing copies the text only.
    ContentChanged();
    m_dwContentLen = used + encoded;
    if (!EnsureBuffer(m_dwContentLen + 2)) {
        m_dwContentLen = used;
        m_pContent[used] = 0;
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::AddItemRawBinaryValue:缓冲区不足");
    }
    m_pContent[m_dwContentLen++] = '|';
    m_pContent[m_dwContentLen] = 0;
    return TRUE;
}

BOOL CIXCommon::AddItemValue(const char* lpszValue, BOOL bSecure) {
    if (m_nFatalError) return IXTraceError("CIXCommon::AddItemValue:数据集对象已经存在一个致命错误");
    const char* text = lpszValue ? lpszValue : "";
    const std::size_t length = std::strlen(text);
    if ((m_dwPkgOpt & IXPKGOPT_UTF8) && !bSecure) {
        const TClibStr utf8 = TClibStr(text, static_cast<int>(length)).ToUtf8(936);
        if (static_cast<DWORD>(utf8.GetLength()) >= kMaxValueLength) {
            m_nFatalError = IXERR_TOO_LONG;
            return IXTraceError("CIXCommon::AddItemValue:字段太长");
        }
        if (AddItemRawBinaryValue(utf8.Str(), static_cast<WORD>(utf8.GetLength()), FALSE, FALSE, TRUE)) return TRUE;
        return IXTraceError("CIXCommon::AddItemValue:设置字段错误");
    }
    if (length >= kMaxValueLength) {
        m_nFatalError = IXERR_TOO_LONG;
        return IXTraceError("CIXCommon::AddItemValue:字段太长");
    }
    if (AddItemRawBinaryValue(text, static_cast<WORD>(length), bSecure, bSecure, TRUE)) return TRUE;
    return IXTraceError("CIXCommon::AddItemValue:添加数据错误");
}

BOOL CIXCommon::AddItemValue4X(const char* lpszValue, BOOL bScramble) {
    char scrambled[kScrambleText];
    const char* text = bScramble ? IXScrambleDigits(lpszValue, scrambled, sizeof(scrambled)) : lpszValue;
    if (AddItemValue(text, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::AddItemValue4X:添加数据错误");
}

BOOL CIXCommon::AddItemFlagValue(DWORD dwValue) {
    char text[kNumberText];
    std::snprintf(text, sizeof(text), "%u", dwValue);
    if (AddItemValue(text, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::AddItemFlagValue:添加数据错误");
}

BOOL CIXCommon::AddItemLongValue(LONG nValue) {
    char text[kNumberText];
    std::snprintf(text, sizeof(text), "%d", nValue);
    if (AddItemValue(text, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::AddItemLongValue:添加数据错误");
}

BOOL CIXCommon::AddItemBinaryValue(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64) {
    if (AddItemRawBinaryValue(pValue, wLength, bCipher, bBase64, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::AddItemBinaryValue:添加数据错误");
}

BOOL CIXCommon::AddItemIXCommonValue(CIXCommon* pNested, BOOL bTextOnly) {
    if (!CheckNestedValue(pNested, "AddItemIXCommonValue")) return FALSE;
    if (!bTextOnly) {
        char structID[kNumberText];
        std::snprintf(structID, sizeof(structID), "%d", pNested->GetStructID());
        if (!AddItemValue(structID, FALSE)) {
            IXTraceError("CIXCommon::AddItemLongValue:添加数据错误");
            return IXTraceError("CIXCommon::AddItemIXCommonValue:添加字段失败");
        }
        BYTE ids[2 * IX_MAX_FIELDS];
        const int idLength = pNested->NestedFieldIDs(ids);
        if (!AddItemRawBinaryValue(ids, static_cast<WORD>(idLength), FALSE, TRUE, FALSE)) {
            return IXTraceError("CIXCommon::AddItemIXCommonValue:添加字段失败");
        }
    }
    const char* text = pNested->m_pContent ? pNested->m_pContent : "";
    if (AddItemRawBinaryValue(text, static_cast<WORD>(pNested->m_dwContentLen), FALSE, FALSE, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::AddItemIXCommonValue:添加字段失败");
}

// ---- Restore points ----------------------------------------------------------------------

DWORD CIXCommon::GetRestorePoint() const { return m_nFatalError ? IX_NONE : m_dwContentLen; }

BOOL CIXCommon::IsBufferFull() const { return m_nFatalError || 0ull + m_dwContentLen + kRowRoom >= m_dwContentSize; }

BOOL CIXCommon::CommitOrRestore(DWORD dwRestorePoint) {
    if (m_dwMode & IXMODE_OWNBUFFER) {
        // An own buffer grows for every row; a failure (the size limit
        // included) stays set so that the return line reports it, instead of
        // an answer quietly shorter than what was written.
        if (!m_nFatalError) return TRUE;
        if (m_nFatalError == IXERR_BUFFER_FULL) {
            return IXTraceError("CIXCommon::CommitOrRestore:数据集超过缓冲区上限");
        }
        return IXTraceError("CIXCommon::CommitOrRestore:发生非溢出类错误");
    }
    if (m_nFatalError == IXERR_BUFFER_FULL) {
        if (dwRestorePoint == IX_NONE || dwRestorePoint >= m_dwContentLen) {
            return IXTraceError("CIXCommon::CommitOrRestore:还原点不正确");
        }
        m_nFatalError = 0;
        ContentChanged();
        m_dwContentLen = dwRestorePoint;
        m_pContent[m_dwContentLen] = 0;
        m_bLineInited = FALSE;
        if (m_dwCursor > m_dwContentLen) m_dwCursor = m_dwContentLen;
        return FALSE;
    }
    if (m_nFatalError) return IXTraceError("CIXCommon::CommitOrRestore:发生非溢出类错误");
    if (0ull + m_dwContentLen + kRowRoom < m_dwContentSize) return TRUE;
    return IXTraceError("CIXCommon::CommitOrRestore:发生非溢出类错误");
}

// ---- Return-line front ends ---------------------------------------------------------------

BOOL CIXCommon::SetReturn2(int nReturnNo, const char* lpszMessage, int nTotal, CWtCookies* pCookies,
                           const char* lpszNextPage) {
    const BOOL done = pCookies ? SetReturn3(nReturnNo, lpszMessage, nTotal, pCookies->GetText(),
                                            static_cast<DWORD>(pCookies->GetLength()), lpszNextPage)
                               : SetReturn3(nReturnNo, lpszMessage, nTotal, nullptr, 0, lpszNextPage);
    if (done) return TRUE;
    return IXTraceError("CIXCommon::SetReturn2:设置返回信息异常");
}

BOOL CIXCommon::SetReturn(int nReturnNo, const char* lpszMessage, int nTotal) {
    if (SetReturn2(nReturnNo, lpszMessage, nTotal)) return TRUE;
    return IXTraceError("CIXCommon::SetReturn:设置返回信息异常");
}
