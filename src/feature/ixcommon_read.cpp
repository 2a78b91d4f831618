// CIXCommon: reading a data set: the cursor over the data rows, row and
// content counts, the attachment, and the getters of field values by
// column, field ID or key.
#include <cstdlib>
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixfunc.h"
#include "vezeveza/collection/clibstr.h"

// ---- Cursor and counts ---------------------------------------------------------------

BOOL CIXCommon::MoveToLine(DWORD dwRow) { return HardSeekTo(dwRow == 0 ? 0 : dwRow - 1 + GetHeaderLineCount()); }

BOOL CIXCommon::MoveNext() { return HardSeekToNext(); }

BOOL CIXCommon::HasNextLine() const { return m_dwCursor < GetContentLength(); }

DWORD CIXCommon::CountSeparators(DWORD dwFrom, DWORD dwTo) const {
    WORD length = 0;
    GetRowSeparator(&length);
    DWORD count = 0;
    for (DWORD found = FindSeparator(dwFrom, dwTo); found != IX_NONE; found = FindSeparator(found + length, dwTo)) {
        ++count;
    }
    return count;
}

DWORD CIXCommon::GetTotalLineCount() const { return m_pContent ? CountSeparators(0, m_dwContentLen) : 0; }

DWORD CIXCommon::GetLineCount() const {
    const DWORD total = GetTotalLineCount();
    const DWORD header = GetHeaderLineCount();
    return total > header ? total - header : 0;
}

const char* CIXCommon::GetContentPtr() const {
    const DWORD offset = GetLineOffset(GetHeaderLineCount());
    if (offset == IX_NONE) {
        IXTraceError("CIXCommon::GetContentPtr:获取内容指针失败");
        return nullptr;
    }
    return m_pContent + offset;
}

BOOL CIXCommon::ReadTrailer(DWORD* pdwCount) const {
    if (!m_bSealed || !m_pContent || m_dwContentLen < 6) return FALSE;
    const auto* end = reinterpret_cast<const BYTE*>(m_pContent) + m_dwContentLen;
    if (end[-1] != kTrailerMark) return FALSE;
    const DWORD count = end[-5] | (end[-4] << 8) | (end[-3] << 16) | (static_cast<DWORD>(end[-2]) << 24);
    // A count that would reach outside the content names no attachment.
    if (0ull + count + 6 > m_dwContentLen) return FALSE;
    *pdwCount = count;
    return TRUE;
}

DWORD CIXCommon::GetContentSize() const {
    const DWORD offset = GetLineOffset(GetHeaderLineCount());
    if (offset == IX_NONE) return 0;
    DWORD count = 0;
    const DWORD end = ReadTrailer(&count) ? m_dwContentLen - (count + 6) : m_dwContentLen;
    return end > offset ? end - offset : 0;
}

const char* CIXCommon::GetAttachPtr() const {
    DWORD count = 0;
    if (!ReadTrailer(&count) || count == 0) return nullptr;
    return m_pContent + m_dwContentLen - 5 - count;
}

DWORD CIXCommon::GetAttachSize() const {
    DWORD count = 0;
    return ReadTrailer(&count) ? count : 0;
}

DWORD CIXCommon::GetAttachBlockSize() const {
    DWORD count = 0;
    return ReadTrailer(&count) ? count + 6 : 0;
}

// ---- Lookups ------------------------------------------------------------------------------

const IXFIELDINFO* CIXCommon::GetFieldInfoByID(WORD wFieldID) const {
    const WORD column = FindExtIndexByID(wFieldID);
    return column == 0xFFFF ? nullptr : GetFieldInfoAt(column);
}

WORD CIXCommon::FindExtIndexByID(WORD wFieldID) const {
    return m_fieldIndex.FindID(m_aFieldRefs, m_apKeys, m_wFieldNum, wFieldID);
}

WORD CIXCommon::FindExtIndexByKey(const char* lpszKey) const {
    return m_fieldIndex.FindKey(m_aFieldRefs, m_apKeys, m_wFieldNum, lpszKey);
}

// ---- Getters --------------------------------------------------------------------------------

BOOL CIXCommon::GetItemRawBinaryValueByExtIndex(WORD wColumn, WORD wMaxLength, void* pDest, WORD* pwLength,
                                                BOOL bDecipher, BOOL bBase64, DWORD dwRow, BOOL bCodePage) {
    if (wMaxLength == 0 || !pDest) {
        m_nLastError = IXERR_BAD_ARGS;
        return IXTraceError("CIXCommon::GetItemRawBinaryValueByExtIndex:参数错误");
    }
    std::memset(pDest, 0, wMaxLength);
    if (m_nFatalError) {
        return IXTraceError("CIXCommon::GetItemRawBinaryValueByExtIndex:数据集对象已经存在一个致命错误");
    }
    if (IsWriting()) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::GetItemRawBinaryValueByExtIndex:当前数据集禁止读取");
    }
    WORD phyIndex = 0;
    if (!ExtIndex2PhyIndex(wColumn, &phyIndex)) {
        m_nLastError = IXERR_NO_COLUMN;
        return IXTraceError("CIXCommon::GetItemRawBinaryValueByExtIndex:字段不存在");
    }
    return GetItemRawBinaryValueByPhyIndex(phyIndex, wMaxLength, pDest, pwLength, bDecipher, bBase64, bCodePage, dwRow);
}

BOOL CIXCommon::GetItemRawBinaryValueFromID(WORD wFieldID, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                            BOOL bBase64, DWORD dwRow) {
    return GetItemRawBinaryValueFromID(wFieldID, wMaxLength, pDest, pwLength, bDecipher, bBase64, dwRow, FALSE);
}

BOOL CIXCommon::GetItemRawBinaryValueFromID(WORD wFieldID, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                            BOOL bBase64, DWORD dwRow, BOOL bCodePage) {
    if (pDest && wMaxLength) static_cast<char*>(pDest)[0] = 0;
    const WORD column = FindExtIndexByID(wFieldID);
    if (column == 0xFFFF) return IXTraceError("CIXCommon::GetItemRawBinaryValueFromID:字段不存在");
    return GetItemRawBinaryValueByExtIndex(column, wMaxLength, pDest, pwLength, bDecipher, bBase64, dwRow, bCodePage);
}

BOOL CIXCommon::GetItemRawBinaryValueFromKey(const char* lpszKey, WORD wMaxLength, void* pDest, WORD* pwLength,
                                             BOOL bDecipher, BOOL bBase64, DWORD dwRow) {
    return GetItemRawBinaryValueFromKey(lpszKey, wMaxLength, pDest, pwLength, bDecipher, bBase64, dwRow, FALSE);
}

BOOL CIXCommon::GetItemRawBinaryValueFromKey(const char* lpszKey, WORD wMaxLength, void* pDest, WORD* pwLength,
                                             BOOL bDecipher, BOOL bBase64, DWORD dwRow, BOOL bCodePage) {
    if (pDest && wMaxLength) static_cast<char*>(pDest)[0] = 0;
    const WORD column = FindExtIndexByKey(lpszKey);
    if (column == 0xFFFF) return IXTraceError("CIXCommon::GetItemRawBinaryValueFromKey:字段不存在");
    return GetItemRawBinaryValueByExtIndex(column, wMaxLength, pDest, pwLength, bDecipher, bBase64, dwRow, bCodePage);
}

BOOL CIXCommon::GetItemBinaryValue(WORD wColumn, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                   BOOL bBase64, DWORD dwRow) {
    return GetItemRawBinaryValueByExtIndex(wColumn, wMaxLength, pDest, pwLength, bDecipher, bBase64, dwRow, FALSE);
}

char* CIXCommon::ReadColumnText(WORD wColumn, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow, BOOL bCodePage,
                                BOOL bFromUtf8) {
    if (!pBuffer || wSize == 0) return nullptr;
    pBuffer[0] = 0;
    if (wColumn == 0xFFFF) return nullptr;
    WORD length = 0;
    if (!GetItemRawBinaryValueByExtIndex(wColumn, static_cast<WORD>(wSize - 1), pBuffer, &length, bSecure, bSecure,
                                         dwRow, bCodePage)) {
        return nullptr;
    }
    pBuffer[length] = 0;
    if (bFromUtf8 && (m_dwPkgOpt & IXPKGOPT_UTF8) && !bSecure) {
        TClibStr gbk;
        gbk.SetFromUtf8(pBuffer, length, 936);
        if (gbk.GetLength() >= wSize) return nullptr;
        std::memcpy(pBuffer, gbk.Str(), static_cast<std::size_t>(gbk.GetLength()) + 1);
    }
    return pBuffer;
}

char* CIXCommon::GetItemValueByExtIndex(WORD wColumn, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow) {
    return ReadColumnText(wColumn, pBuffer, wSize, bSecure, dwRow, TRUE, TRUE);
}

char* CIXCommon::GetItemValueFromID(WORD wFieldID, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow) {
    return ReadColumnText(FindExtIndexByID(wFieldID), pBuffer, wSize, bSecure, dwRow, TRUE, TRUE);
}

char* CIXCommon::GetItemValueFromKey(const char* lpszKey, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow) {
    return ReadColumnText(FindExtIndexByKey(lpszKey), pBuffer, wSize, bSecure, dwRow, TRUE, TRUE);
}

char* CIXCommon::GetItemPlainValueByExtIndex(WORD wColumn, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow,
                                             BOOL bCodePage) {
    return ReadColumnText(wColumn, pBuffer, wSize, bSecure, dwRow, bCodePage, FALSE);
}

char* CIXCommon::GetItemPlainValueFromID(WORD wFieldID, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow,
                                         BOOL bCodePage) {
    return ReadColumnText(FindExtIndexByID(wFieldID), pBuffer, wSize, bSecure, dwRow, bCodePage, FALSE);
}

char* CIXCommon::GetItemPlainValueFromKey(const char* lpszKey, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow,
                                          BOOL bCodePage) {
    return ReadColumnText(FindExtIndexByKey(lpszKey), pBuffer, wSize, bSecure, dwRow, bCodePage, FALSE);
}

BYTE CIXCommon::GetItemByteValueByExtIndex(WORD wColumn, DWORD dwRow) {
    char text[kNumberText] = {};
    return GetItemValueByExtIndex(wColumn, text, sizeof(text), FALSE, dwRow) ? static_cast<BYTE>(std::atoi(text)) : 255;
}

BYTE CIXCommon::GetItemByteValueFromID(WORD wFieldID, DWORD dwRow) {
    char text[kNumberText] = {};
    return GetItemValueFromID(wFieldID, text, sizeof(text), FALSE, dwRow) ? static_cast<BYTE>(std::atoi(text)) : 255;
}

BYTE CIXCommon::GetItemByteValueFromKey(const char* lpszKey, DWORD dwRow) {
    char text[kNumberText] = {};
    return GetItemValueFromKey(lpszKey, text, sizeof(text), FALSE, dwRow) ? static_cast<BYTE>(std::atoi(text)) : 255;
}

LONG CIXCommon::GetItemLongValueByExtIndex(WORD wColumn, DWORD dwRow) {
    char text[kNumberText] = {};
    return GetItemValueByExtIndex(wColumn, text, sizeof(text), FALSE, dwRow) ? static_cast<LONG>(std::atol(text)) : -1;
}

LONG CIXCommon::GetItemLongValueFromID(WORD wFieldID, DWORD dwRow) {
    char text[kNumberText] = {};
    return GetItemValueFromID(wFieldID, text, sizeof(text), FALSE, dwRow) ? static_cast<LONG>(std::atol(text)) : -1;
}

LONG CIXCommon::GetItemLongValueFromKey(const char* lpszKey, DWORD dwRow) {
    char text[kNumberText] = {};
    return GetItemValueFromKey(lpszKey, text, sizeof(text), FALSE, dwRow) ? static_cast<LONG>(std::atol(text)) : -1;
}

char* CIXCommon::ReadScrambled(WORD wColumn, char* pBuffer, DWORD dwSize, BOOL bScrambled) {
    if (!bScrambled) return GetItemValueByExtIndex(wColumn, pBuffer, static_cast<WORD>(dwSize), FALSE, IX_NONE);
    char text[kScrambleText] = {};
    GetItemValueByExtIndex(wColumn, text, sizeof(text), FALSE, IX_NONE);
    if (!pBuffer || dwSize == 0) return pBuffer;
    return IXUnscrambleDigits(text, pBuffer, dwSize > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(dwSize));
}

char* CIXCommon::GetItemScrambledValueByExtIndex(WORD wColumn, char* pBuffer, DWORD dwSize, BOOL bScrambled) {
    return ReadScrambled(wColumn, pBuffer, dwSize, bScrambled);
}

char* CIXCommon::GetItemScrambledValueFromID(WORD wFieldID, char* pBuffer, DWORD dwSize, BOOL bScrambled) {
    return ReadScrambled(FindExtIndexByID(wFieldID), pBuffer, dwSize, bScrambled);
}

char* CIXCommon::GetItemScrambledValueFromKey(const char* lpszKey, char* pBuffer, DWORD dwSize, BOOL bScrambled) {
    return ReadScrambled(FindExtIndexByKey(lpszKey), pBuffer, dwSize, bScrambled);
}
