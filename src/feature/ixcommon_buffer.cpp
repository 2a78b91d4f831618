// CIXCommon: the text buffer and the row primitives every reader and writer
// goes through.
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixworkbuffer.h"
#include "vezeveza/memory.h"

BOOL CIXCommon::EnsureBuffer(DWORD dwNeeded) {
    if (!(m_dwMode & IXMODE_OWNBUFFER)) return dwNeeded < m_dwContentSize;
    if (static_cast<unsigned long long>(dwNeeded) + 1024 < m_dwContentSize) return TRUE;
    // Growing stops at the limit: a text that would pass it is refused, so
    // that no writer ever has to cut it.
    if (m_dwContentSize >= IX_MAX_OWN_BUFFER_SIZE || dwNeeded >= IX_MAX_OWN_BUFFER_SIZE) {
        return IXTraceError("CIXCommon::EnsureBuffer:数据太大");
    }
    DWORD capacity = dwNeeded + IX_OWN_BUFFER_SPARE;
    if (capacity < m_dwContentLen + 1) capacity = m_dwContentLen + 1;
    auto* buffer = static_cast<char*>(clibMalloc(capacity));
    if (!buffer) return IXTraceError("CIXCommon::EnsureBuffer:内存分配失败");
    if (m_dwContentLen) std::memcpy(buffer, m_pContent, m_dwContentLen);
    buffer[m_dwContentLen] = 0;
    if (m_bOwnContent) clibFree(m_pContent);
    ContentChanged();
    m_pContent = buffer;
    m_dwContentSize = capacity;
    m_bOwnContent = TRUE;
    return TRUE;
}

BOOL CIXCommon::ReplaceToBuffer(DWORD dwStart, DWORD dwEnd, const void* pBytes, DWORD dwLength) {
    if (!pBytes) {
        m_nFatalError = IXERR_NULL_REPLACE;
        return IXTraceError("CIXCommon::ReplaceToBuffer:参数为空");
    }
    if (dwStart > dwEnd || dwEnd > m_dwContentLen) {
        m_nLastError = IXERR_BAD_ARGS;
        return IXTraceError("CIXCommon::ReplaceToBuffer:参数为空");
    }
    const unsigned long long newLength = 0ull + m_dwContentLen - (dwEnd - dwStart) + dwLength;
    if (newLength + 1 > 0xFFFFFFFFull || !EnsureBuffer(static_cast<DWORD>(newLength + 1))) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::ReplaceToBuffer:缓冲区不足");
    }
    ContentChanged();
    if (dwEnd != m_dwContentLen) {
        std::memmove(m_pContent + dwStart + dwLength, m_pContent + dwEnd, m_dwContentLen - dwEnd);
    }
    if (dwLength) std::memcpy(m_pContent + dwStart, pBytes, dwLength);
    m_dwContentLen = static_cast<DWORD>(newLength);
    m_pContent[m_dwContentLen] = 0;
    return TRUE;
}

BOOL CIXCommon::InsertToBuffer(DWORD dwPosition, const void* pBytes, DWORD dwLength) {
    if (!pBytes) {
        m_nLastError = IXERR_BAD_ARGS;
        return IXTraceError("CIXCommon::InsertToBuffer:参数为空");
    }
    const unsigned long long needed = 0ull + m_dwContentLen + dwLength + 1;
    if (needed > 0xFFFFFFFFull || !EnsureBuffer(static_cast<DWORD>(needed))) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::InsertToBuffer:缓冲区不足");
    }
    const DWORD position = dwPosition < m_dwContentLen ? dwPosition : m_dwContentLen;
    ContentChanged();
    if (dwLength) {
        if (position < m_dwContentLen) {
            std::memmove(m_pContent + position + dwLength, m_pContent + position, m_dwContentLen - position);
        }
        std::memcpy(m_pContent + position, pBytes, dwLength);
    }
    m_dwContentLen += dwLength;
    m_pContent[m_dwContentLen] = 0;
    return TRUE;
}

BOOL CIXCommon::InitLineStruct() {
    if (m_wFieldNum == 0) {
        m_nLastError = IXERR_NO_COLUMN;
        return IXTraceError("CIXCommon::InitLineStruct:字段数为0");
    }
    if (!EnsureBuffer(m_dwContentLen + m_wFieldNum + 1)) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::InitLineStruct:缓冲区不足");
    }
    ContentChanged();
    std::memset(m_pContent + m_dwContentLen, '|', m_wFieldNum);
    m_dwContentLen += m_wFieldNum;
    m_pContent[m_dwContentLen] = 0;
    m_bLineInited = TRUE;
    return TRUE;
}

BOOL CIXCommon::ExtIndex2PhyIndex(WORD wColumn, WORD* pwPhyIndex) {
    if (pwPhyIndex) *pwPhyIndex = 0;
    if (wColumn >= m_wFieldNum) return IXTraceError("CIXCommon::ExtIndex2PhyIndex:数据列不存在");
    if (pwPhyIndex) *pwPhyIndex = m_awPhyIdx[wColumn];
    return TRUE;
}

void CIXCommon::IndexRow(DWORD dwRow) {
    TRowIndex& index = m_rowIndex;
    index.pContent = m_pContent;
    index.dwLength = m_dwContentLen;
    index.dwRow = dwRow;
    const DWORD rowEnd = FindSeparator(dwRow, m_dwContentLen);
    index.dwEnd = rowEnd == IX_NONE ? m_dwContentLen : rowEnd;
    index.wBars = 0;
    for (DWORD from = dwRow; from < index.dwEnd && index.wBars < IX_MAX_FIELDS;) {
        const void* bar = std::memchr(m_pContent + from, '|', index.dwEnd - from);
        if (!bar) break;
        const auto at = static_cast<DWORD>(static_cast<const char*>(bar) - m_pContent);
        index.adwBars[index.wBars++] = at;
        from = at + 1;
    }
}

BOOL CIXCommon::FindFieldByPhyIndex(WORD wPhyIndex, DWORD* pdwStart, DWORD* pdwEnd, DWORD dwRow) {
    if (!m_pContent) return IXTraceError("CIXCommon::FindFieldByPhyIndex:缓冲区为空");
    DWORD position = dwRow == IX_NONE ? m_dwCursor : dwRow;
    if (position > m_dwContentLen) position = m_dwContentLen;
    // Field n of a row ends at the row's n-th bar; the row's bars are found
    // once and kept while the same row of the same text is read.
    const TRowIndex& index = m_rowIndex;
    if (index.dwRow != position || index.pContent != m_pContent || index.dwLength != m_dwContentLen) {
        IndexRow(position);
    }
    DWORD start = 0;
    DWORD bar = IX_NONE;
    if (wPhyIndex < index.wBars) {
        start = wPhyIndex ? index.adwBars[wPhyIndex - 1] + 1 : position;
        bar = index.adwBars[wPhyIndex];
    } else if (index.wBars == IX_MAX_FIELDS) {
        // A row of more bars than are kept: walk on from the last one kept.
        bar = index.adwBars[IX_MAX_FIELDS - 1];
        for (DWORD i = IX_MAX_FIELDS - 1; i < wPhyIndex && bar != IX_NONE; ++i) {
            start = bar + 1;
            const void* next =
                start < index.dwEnd ? std::memchr(m_pContent + start, '|', index.dwEnd - start) : nullptr;
            bar = next ? static_cast<DWORD>(static_cast<const char*>(next) - m_pContent) : IX_NONE;
        }
    }
    if (bar == IX_NONE) return FALSE;
    if (pdwStart) *pdwStart = start;
    if (pdwEnd) *pdwEnd = bar;
    return TRUE;
}

BOOL CIXCommon::GetItemRawBinaryValueByPhyIndex(WORD wPhyIndex, WORD wCapacity, void* pOutput, WORD* pwLength,
                                                BOOL bDecipher, BOOL bBase64, BOOL bCodePage, DWORD dwRow) {
    DWORD start = 0;
    DWORD end = 0;
    if (!FindFieldByPhyIndex(wPhyIndex, &start, &end, dwRow)) return FALSE;
    WORD length = 0;
    if (!IXDecode(m_pContent + start, end - start, bDecipher, bBase64, bCodePage, pOutput, wCapacity, &length)) {
        return IXTraceError("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
    }
    if (pwLength) *pwLength = length;
    return TRUE;
}

BOOL CIXCommon::SetItemRawBinaryValueByExtIndex(WORD wColumn, const void* pValue, WORD wLength, BOOL bCipher,
                                                BOOL bBase64, BOOL bCodePage) {
    const DWORD workSize = wLength <= 1024 ? 4352 : wLength * 4u + 256;
    TIXWorkBuffer<4352> work(workSize);
    if (!work.Data()) {
        m_nFatalError = IXERR_EXCEPTION;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByExtIndex:编码失败");
    }
    DWORD encoded = 0;
    DWORD needed = 0;
    int error = 0;
    if (!IXTryEncode(pValue, wLength, bCipher, bBase64, bCodePage, work.Chars(), workSize, &encoded, &needed, &error)) {
        m_nFatalError = error;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByExtIndex:编码失败");
    }
    WORD phyIndex = 0;
    if (!ExtIndex2PhyIndex(wColumn, &phyIndex)) {
        m_nLastError = IXERR_NO_COLUMN;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByExtIndex:字段不存在");
    }
    DWORD start = 0;
    DWORD end = 0;
    if (!FindFieldByPhyIndex(phyIndex, &start, &end, IX_NONE)) {
        m_nLastError = IXERR_NO_COLUMN;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByExtIndex:字段不存在");
    }
    return ReplaceToBuffer(start, end, work.Chars(), encoded);
}
