// CIXCommon: operations on a whole answer: nested data sets read from a
// field, cache-flagged fields kept for the next request, and the row table.
//
// A self-describing nested data set spreads over three fields of the
// parent's row: 1242 its IX text, 1240 its struct ID in decimal, 1241 its
// field IDs in column order (16-bit little-endian, Base64), which must match
// the columns of the opened text.
#include <cstdlib>
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/wtcache.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kFieldIDText = 256;

}  // namespace

BOOL CIXCommon::GetItemIXCommonValue(WORD wColumn, WORD wStructID, BOOL bCopy, CIXCommon* pTarget) {
    if (!pTarget) return IXTraceError("CIXCommon::GetItemIXCommonValue:读取子数据集失败");
    const bool selfDescribing = wColumn == 0xFFFF;
    auto* text = static_cast<char*>(clibMalloc(static_cast<std::size_t>(m_dwContentSize) + 1));
    if (!text) return IXTraceError("CIXCommon::GetItemIXCommonValue:分配内存失败");
    const WORD limit = m_dwContentSize < 0xFFFF ? static_cast<WORD>(m_dwContentSize) : 0xFFFF;

    WORD column = wColumn;
    if (selfDescribing) {
        column = FindExtIndexByID(kNestedTextID);
        if (column == 0xFFFF) {
            clibFree(text);
            IXTraceError("CIXCommon::GetItemRawBinaryValueFromID:字段不存在");
            return IXTraceError("CIXCommon::GetItemIXCommonValue:读取子数据集数据失败");
        }
    }
    WORD length = 0;
    if (limit == 0 || !GetItemRawBinaryValueByExtIndex(column, limit, text, &length, FALSE, FALSE, IX_NONE, FALSE)) {
        clibFree(text);
        return IXTraceError("CIXCommon::GetItemIXCommonValue:读取子数据集数据失败");
    }
    text[length] = 0;

    WORD structID = wStructID;
    if (selfDescribing) {
        char number[kNumberText] = {};
        const long value = GetItemValueFromID(kNestedStructID, number, sizeof(number)) ? std::atol(number) : 0xFFFF;
        structID = static_cast<WORD>(value);
        if (structID == 0xFFFF) {
            clibFree(text);
            return IXTraceError("CIXCommon::GetItemIXCommonValue:读取字段ID失败");
        }
    }
    // The target owns the copy from here on: ReleaseBuffer or its
    // destruction frees it.
    if (!pTarget->CreateStructToRSRead(structID, text, static_cast<DWORD>(length) + 1, bCopy, this)) {
        if (pTarget->m_pContent == text) {
            pTarget->m_bOwnContent = TRUE;
            ReleaseBuffer(pTarget);
        } else {
            clibFree(text);
        }
        return IXTraceError("CIXCommon::GetItemIXCommonValue:读取子数据集失败");
    }
    pTarget->m_bOwnContent = TRUE;
    if (!selfDescribing) return TRUE;

    BYTE ids[kFieldIDText];
    WORD idLength = 0;
    const WORD idColumn = FindExtIndexByID(kNestedFieldsID);
    if (idColumn == 0xFFFF) IXTraceError("CIXCommon::GetItemRawBinaryValueFromID:字段不存在");
    if (idColumn == 0xFFFF ||
        !GetItemRawBinaryValueByExtIndex(idColumn, sizeof(ids), ids, &idLength, FALSE, TRUE, IX_NONE, FALSE) ||
        idLength == 0 || idLength % 2 != 0) {
        ReleaseBuffer(pTarget);
        return IXTraceError("CIXCommon::GetItemIXCommonValue:读取子数据集字段标识失败");
    }
    bool same = idLength / 2 == pTarget->m_wFieldNum;
    for (WORD c = 0; same && c < pTarget->m_wFieldNum; ++c) {
        same = pTarget->m_aFieldRefs[c].wFieldID == static_cast<WORD>(ids[2 * c] | (ids[2 * c + 1] << 8));
    }
    if (same) return TRUE;
    ReleaseBuffer(pTarget);
    return IXTraceError("CIXCommon::GetItemIXCommonValue:子数据集字段序列冲突");
}

BOOL CIXCommon::GetItemIXCommonValueFromID(WORD wFieldID, WORD wStructID, BOOL bCopy, CIXCommon* pTarget) {
    const WORD column = wFieldID == 0 || wFieldID == kNestedTextID ? 0xFFFF : FindExtIndexByID(wFieldID);
    return GetItemIXCommonValue(column, wStructID, bCopy, pTarget);
}

BOOL CIXCommon::GetItemIXCommonValueFromKey(const char* lpszKey, WORD wStructID, BOOL bCopy, CIXCommon* pTarget) {
    return GetItemIXCommonValue(FindExtIndexByKey(lpszKey), wStructID, bCopy, pTarget);
}

void CIXCommon::ReleaseBuffer(CIXCommon* pTarget) {
    if (!pTarget) return;
    // Only a buffer the target owns is freed: one a caller lent it stays
    // the caller's.
    if (pTarget->m_bOwnContent) clibFree(pTarget->m_pContent);
    pTarget->m_pContent = nullptr;
    pTarget->m_dwContentLen = 0;
    pTarget->ContentChanged();
    pTarget->m_dwContentSize = 0;
    pTarget->m_bOwnContent = FALSE;
    pTarget->m_szStruct[0] = 0;
}

BOOL CIXCommon::SaveCacheFields() {
    if (IsWriting()) return IXTraceError("CIXCommon::SaveCacheFields:当前数据集禁止读取");
    if (!HasReturnLine()) return IXTraceError("CIXCommon::SaveCacheFields:对应类型的数据集不支持该方法");
    if (!m_pCache && !m_pCacheBuf) return IXTraceError("CIXCommon::SaveCacheFields:缓存实例或缓冲区为空");
    const WORD count = GetFieldNum();
    for (WORD c = 0; c < count; ++c) {
        const IXFIELDINFO* info = GetFieldInfoAt(c);
        if (!info || !info->byCache) continue;
        BYTE value[kCacheValue];
        WORD length = 0;
        if (!GetItemRawBinaryValueByExtIndex(c, sizeof(value), value, &length, FALSE, FALSE, IX_NONE, FALSE)) {
            return IXTraceError("CIXCommon::SaveCacheFields:读取字段失败");
        }
        if (m_pCache && !m_pCache->SetItem(info->wFieldID, value, length)) {
            return IXTraceError("CIXCommon::SaveCacheFields:保存缓存字段失败");
        }
        if (m_pCacheBuf) {
            const int found = FindFlatCacheRecord(info->wFieldID, nullptr);
            if (found == 1) return IXTraceError("CIXCommon::SaveCacheFields:缓存字段重复");
            if (found == kFlatCacheCut) return IXTraceError("CIXCommon::SaveCacheFields:缓存结构错误");
            if (found < 0) return IXTraceError("CIXCommon::SaveCacheFields:缓存字段异常");
            if (!AppendFlatCacheRecord(info->wFieldID, value, length)) {
                return IXTraceError("CIXCommon::SaveCacheFields:缓存字段异常");
            }
        }
    }
    return TRUE;
}

// ---- The row table --------------------------------------------------------------------

BOOL CIXCommon::ConvertMatrix() {
    if (!m_bInited) {
        IXTraceError("CIXCommon::GetFieldNum:数据集未初始化");
        return IXTraceError("CIXCommon::ConvertMatrix:字段数太多");
    }
    if (m_wFieldNum < 1 || m_wFieldNum > 127) return IXTraceError("CIXCommon::ConvertMatrix:字段数太多");
    const DWORD rows = GetLineCount();
    if (rows == 0) return IXTraceError("CIXCommon::ConvertMatrix:数据行数为0");
    const DWORD first = GetLineOffset(GetHeaderLineCount());
    if (first == IX_NONE) return IXTraceError("CIXCommon::ConvertMatrix:正文异常");

    const std::size_t cells = static_cast<std::size_t>(rows) * m_wFieldNum;
    auto** table = static_cast<char**>(clibMalloc(cells * sizeof(char*)));
    if (!table) {
        IXVerifyFailed(__FILE__, __LINE__, "ppszMetrix!=NULL");
        return FALSE;
    }
    std::memset(table, 0, cells * sizeof(char*));
    ContentChanged();
    WORD separatorLength = 0;
    const char* separator = GetRowSeparator(&separatorLength);
    DWORD row = 0;
    DWORD field = 0;
    DWORD fieldStart = first;
    auto enter = [&](DWORD start) {
        if (field < IX_MAX_FIELDS && row < rows) {
            const WORD column = m_awRevIdx[field];
            if (column < m_wFieldNum) table[static_cast<std::size_t>(row) * m_wFieldNum + column] = m_pContent + start;
        }
    };
    for (DWORD i = first; i < m_dwContentLen && m_pContent[i] != 0; ++i) {
        const char c = m_pContent[i];
        if (c == '|') {
            m_pContent[i] = 0;
            enter(fieldStart);
            ++field;
            fieldStart = i + 1;
        } else if (c == separator[0]) {
            if (separatorLength == 2) {
                if (i + 1 >= m_dwContentLen || m_pContent[i + 1] != separator[1]) {
                    clibFree(table);
                    return IXTraceError("CIXCommon::ConvertMatrix:行分割符不正常");
                }
                ++i;
            }
            m_pContent[i + 1 - separatorLength] = 0;
            enter(fieldStart);
            ++row;
            field = 0;
            fieldStart = i + 1;
        }
    }
    enter(fieldStart);
    clibFree(m_pRowTable);
    m_pRowTable = table;
    m_nRowTableRows = static_cast<int>(rows);
    m_nRowTableCols = m_wFieldNum;
    return TRUE;
}

char** CIXCommon::GetRowTable(int* pnRows, int* pnColumns) const {
    if (pnRows) *pnRows = m_pRowTable ? m_nRowTableRows : 0;
    if (pnColumns) *pnColumns = m_pRowTable ? m_nRowTableCols : 0;
    return m_pRowTable;
}

void CIXCommon::ResetContent() {
    ContentChanged();
    m_dwContentLen = 0;
    if (m_pContent && m_dwContentSize) m_pContent[0] = 0;
    m_nFatalError = 0;
}
