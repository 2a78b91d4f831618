// CIXCommon: writing a data set: the start of writing, field definitions,
// the setters of requests, row ends, the end of a request and the transfer
// of cached fields into a request.
//
// A request is written row by row. Each setter finds its field's column (by
// ID or key), lays out the row's empty fields on its first call for the row
// (one "|" per field), and encodes the value in place of the field. With
// dynamic fields the first row defines the columns: an unknown ID or key
// adds a column and its empty place at the row's end.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixfunc.h"
#include "feature/wtcache.h"
#include "vezeveza/collection/clibstr.h"

namespace {

const char kFlagError[] = "CIXCommon::SetItemFlagValue:设置字段失败";
const char kLongError[] = "CIXCommon::SetItemLongValue:设置字段失败";

}  // namespace

BOOL CIXCommon::InitBuffer() {
    if (!CheckWritable("InitBuffer")) return FALSE;
    ContentChanged();
    if (m_pContent && m_dwContentSize) m_pContent[0] = 0;
    m_dwContentLen = 0;
    if ((m_dwPkgOpt & IXPKGOPT_FORM) == IXPKGOPT_REQUEST && HasHeaderTags()) {
        m_wFieldNum = 0;
        m_dwKeyPoolUsed = 0;
        std::memset(m_apKeys, 0, sizeof(m_apKeys));
        FieldsChanged();
    }
    m_bLineInited = FALSE;
    m_dwCursor = 0;
    m_nFatalError = 0;
    m_nLastError = 0;
    return TRUE;
}

// ---- Field definitions ------------------------------------------------------------------

BOOL CIXCommon::AddField(const char* lpszKey) {
    if (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::AddField:当前数据集支持字段信息,不支持当前操作");
    }
    // Only a key of decimal digits alone is an ID: "3Q" read as 3 would
    // share field 3 with the key "3" and the two columns would merge.
    const bool bDigits = lpszKey && *lpszKey && std::strspn(lpszKey, "0123456789") == std::strlen(lpszKey);
    const long number = bDigits && std::strlen(lpszKey) <= 5 ? std::strtol(lpszKey, nullptr, 10) : 0;
    WORD id = number >= 1 && number <= 65534 ? static_cast<WORD>(number) : static_cast<WORD>(GetFieldNum() + 1);
    // An ID already held by another key's column would merge the two columns
    // and lose one; the new key then takes the next free ID.
    const auto heldByOtherKey = [this, lpszKey](WORD wFieldID) {
        if (!(m_dwPkgOpt & IXPKGOPT_FIELDKEYS) || !lpszKey) return false;
        const WORD column = FindExtIndexByID(wFieldID);
        return column != 0xFFFF && m_apKeys[column] && !TIXFieldIndex::SameKey(m_apKeys[column], lpszKey);
    };
    for (WORD next = static_cast<WORD>(GetFieldNum() + 1); heldByOtherKey(id) && next <= 65534; ++next) {
        id = next;
    }
    if (AddFieldDynamic(id, nullptr, lpszKey, 0)) return TRUE;
    return IXTraceError("CIXCommon::AddField:添加字段失败");
}

BOOL CIXCommon::AddField(WORD wFieldID, const char* lpszKey, WORD wAliasID) {
    if (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::AddField:当前数据集支持字段信息,不支持当前操作");
    }
    if (AddFieldDynamic(wFieldID, nullptr, lpszKey, wAliasID)) return TRUE;
    return IXTraceError("CIXCommon::AddField:添加字段失败");
}

BOOL CIXCommon::AddField(const IXFIELDINFO* pInfo, const char* lpszKey, WORD wAliasID) {
    if (!(m_dwPkgOpt & IXPKGOPT_FIELDINFOS)) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::AddField:当前数据集不支持字段信息,不支持当前操作");
    }
    if (!pInfo) return IXTraceError("CIXCommon::AddField:字段信息为空");
    if (AddFieldDynamic(pInfo->wFieldID, pInfo, lpszKey, wAliasID)) return TRUE;
    return IXTraceError("CIXCommon::AddField:添加字段失败");
}

BOOL CIXCommon::AddFieldAsKey(WORD wNumber) {
    if (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::AddFieldAsKey:当前数据集支持字段信息,不支持当前操作");
    }
    char key[16];
    std::snprintf(key, sizeof(key), "%d", wNumber);
    if (AddFieldDynamic(static_cast<WORD>(GetFieldNum() + 1), nullptr, key, 0)) return TRUE;
    return IXTraceError("CIXCommon::AddFieldAsKey:添加字段失败");
}

BOOL CIXCommon::AddFieldDynamic(WORD wFieldID, const IXFIELDINFO* pInfo, const char* lpszKey, WORD wAliasID) {
    if (!CheckWritable("AddFieldDynamic")) return FALSE;
    const bool withInfos = (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) != 0;
    if (withInfos) {
        if (!pInfo) return IXTraceError("CIXCommon::AddFieldDynamic:字段信息为空");
        if (pInfo->wFieldID != wFieldID) return IXTraceError("CIXCommon::AddFieldDynamic:字段ID冲突");
        if (m_wFieldNum != m_aFieldInfos.GetCount()) return IXTraceError("CIXCommon::AddFieldDynamic:字段个数冲突");
    }
    if (!m_bInited) return IXTraceError("CIXCommon::AddFieldDynamic:结构未初始化");

    const bool withKeys = (m_dwPkgOpt & IXPKGOPT_FIELDKEYS) != 0;
    const DWORD keySize = withKeys && lpszKey ? static_cast<DWORD>(std::strlen(lpszKey)) + 1 : 0;
    if (m_dwKeyPoolUsed + keySize > IX_KEY_POOL_SIZE) return IXTraceError("CIXCommon::AddFieldDynamic:字段信息太长");

    WORD column = FindExtIndexByID(wFieldID);
    if (column == 0xFFFF) {
        if (m_wFieldNum >= IX_MAX_FIELDS) {
            m_nLastError = IXERR_NO_FIELD;
            return IXTraceError("CIXCommon::AddFieldDynamic:字段数太多");
        }
        // Column n has field-info entry n: the table grows with the list.
        const DWORD n = m_wFieldNum;
        if (m_aFieldInfos.GetCount() <= n && !m_aFieldInfos.AppendZeroed(n + 1 - m_aFieldInfos.GetCount())) {
            IXVerifyFailed(__FILE__, __LINE__, "pFieldInfo");
            return FALSE;
        }
        std::memset(&m_aFieldInfos[n], 0, sizeof(IXFIELDINFO));
        AppendColumn(wFieldID, nullptr, nullptr);
        column = static_cast<WORD>(n);
    }
    m_aFieldRefs[column].wAliasID = wAliasID;
    if (withKeys) {
        m_apKeys[column] = nullptr;
        if (lpszKey) {
            char* copy = m_achKeyPool + m_dwKeyPoolUsed;
            std::memcpy(copy, lpszKey, keySize);
            m_dwKeyPoolUsed += keySize;
            m_apKeys[column] = copy;
        }
    }
    if (withInfos) m_aFieldInfos[column] = *pInfo;
    FieldsChanged();
    return TRUE;
}

// ---- Setters ------------------------------------------------------------------------------

BOOL CIXCommon::AddRowColumn(WORD wFieldID, const char* lpszKey, const char* lpszOperation) {
    // A row whose known fields were not laid out yet gets them first, so
    // that the new field's place follows them.
    if (!m_bLineInited && m_wFieldNum > 0 && !InitLineStruct()) {
        return IXTraceError("CIXCommon::%s:%s", lpszOperation, lpszKey ? "字段初始化失败" : "初始化行失败");
    }
    if (!EnsureBuffer(m_dwContentLen + 2)) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::%s:缓冲区不足", lpszOperation);
    }
    if (AppendColumn(wFieldID, lpszKey, nullptr) != COLUMN_ADDED) {
        m_nLastError = IXERR_NO_FIELD;
        return IXTraceError("CIXCommon::%s:%s", lpszOperation, lpszKey ? "字段太多" : "字段不存在");
    }
    FieldsChanged();
    ContentChanged();
    m_pContent[m_dwContentLen++] = '|';
    m_pContent[m_dwContentLen] = 0;
    m_bLineInited = TRUE;
    return TRUE;
}

BOOL CIXCommon::SetItemRawBinaryValueByID(WORD wFieldID, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64,
                                          BOOL bCodePage) {
    if (m_nFatalError) {
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByID:数据集对象已经存在一个致命错误");
    }
    if (wFieldID == 0) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByID:字段ID为0");
    }
    if (!CheckWritable("SetItemRawBinaryValueByID")) return FALSE;
    if ((m_dwPkgOpt & IXPKGOPT_FORM) != IXPKGOPT_REQUEST) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByID:对应类型的数据集不支持该方法");
    }
    WORD column = FindExtIndexByID(wFieldID);
    if (column == 0xFFFF) {
        if (!(m_dwPkgOpt & IXPKGOPT_DYNAMIC) || m_dwCursor != 0 || m_wFieldNum >= IX_MAX_FIELDS) {
            m_nLastError = IXERR_NO_FIELD;
            return IXTraceError("CIXCommon::SetItemRawBinaryValueByID:字段不存在");
        }
        if (!AddRowColumn(wFieldID, nullptr, "SetItemRawBinaryValueByID")) return FALSE;
        column = static_cast<WORD>(m_wFieldNum - 1);
    } else if (!m_bLineInited && !InitLineStruct()) {
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByID:初始化行失败");
    }
    return SetItemRawBinaryValueByExtIndex(column, pValue, wLength, bCipher, bBase64, bCodePage);
}

BOOL CIXCommon::SetItemRawBinaryValueByKey(const char* lpszKey, const void* pValue, WORD wLength, BOOL bCipher,
                                           BOOL bBase64, BOOL bCodePage) {
    if (m_nFatalError) {
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByKey:数据集对象已经存在一个致命错误");
    }
    if (!lpszKey) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByKey:参数不正确");
    }
    if (!CheckWritable("SetItemRawBinaryValueByKey")) return FALSE;
    if ((m_dwPkgOpt & IXPKGOPT_FORM) != IXPKGOPT_REQUEST || !(m_dwPkgOpt & IXPKGOPT_FIELDKEYS)) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByKey:对应类型的数据集不支持该方法");
    }
    WORD column = FindExtIndexByKey(lpszKey);
    if (column == 0xFFFF) {
        if (!(m_dwPkgOpt & IXPKGOPT_DYNAMIC) || m_dwCursor != 0 || m_wFieldNum >= IX_MAX_FIELDS ||
            m_dwKeyPoolUsed + std::strlen(lpszKey) + 1 > IX_KEY_POOL_SIZE) {
            m_nLastError = IXERR_NO_FIELD;
            return IXTraceError("CIXCommon::SetItemRawBinaryValueByKey:字段太多");
        }
        if (!AddRowColumn(static_cast<WORD>(m_wFieldNum + 1), lpszKey, "SetItemRawBinaryValueByKey")) return FALSE;
        column = static_cast<WORD>(m_wFieldNum - 1);
    } else if (!m_bLineInited && !InitLineStruct()) {
        return IXTraceError("CIXCommon::SetItemRawBinaryValueByKey:字段初始化失败");
    }
    return SetItemRawBinaryValueByExtIndex(column, pValue, wLength, bCipher, bBase64, bCodePage);
}

BOOL CIXCommon::SetRawBy(const TFieldSel& field, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64,
                         BOOL bCodePage) {
    return field.bByKey ? SetItemRawBinaryValueByKey(field.lpszKey, pValue, wLength, bCipher, bBase64, bCodePage)
                        : SetItemRawBinaryValueByID(field.wFieldID, pValue, wLength, bCipher, bBase64, bCodePage);
}

BOOL CIXCommon::SetTextBy(const TFieldSel& field, const char* lpszValue, BOOL bSecure) {
    if (m_nFatalError) return IXTraceError("CIXCommon::SetItemValue:数据集对象已经存在一个致命错误");
    const char* text = lpszValue ? lpszValue : "";
    const std::size_t length = std::strlen(text);
    BOOL done = FALSE;
    if ((m_dwPkgOpt & IXPKGOPT_UTF8) && !bSecure) {
        const TClibStr utf8 = TClibStr(text, static_cast<int>(length)).ToUtf8(936);
        if (static_cast<DWORD>(utf8.GetLength()) >= kMaxValueLength) {
            m_nFatalError = IXERR_TOO_LONG;
            return IXTraceError("CIXCommon::SetItemValue:字段太长");
        }
        done = SetRawBy(field, utf8.Str(), static_cast<WORD>(utf8.GetLength()), FALSE, FALSE, TRUE);
    } else {
        if (length >= kMaxValueLength) {
            m_nFatalError = IXERR_TOO_LONG;
            return IXTraceError("CIXCommon::SetItemValue:字段太长");
        }
        done = SetRawBy(field, text, static_cast<WORD>(length), bSecure, bSecure, TRUE);
    }
    if (done) return TRUE;
    return IXTraceError("CIXCommon::SetItemValue:设置字段错误");
}

BOOL CIXCommon::SetItemValue(WORD wFieldID, const char* lpszValue, BOOL bSecure) {
    return SetTextBy(TFieldSel{FALSE, wFieldID, nullptr}, lpszValue, bSecure);
}

BOOL CIXCommon::SetItemValue(const char* lpszKey, const char* lpszValue, BOOL bSecure) {
    return SetTextBy(TFieldSel{TRUE, 0, lpszKey}, lpszValue, bSecure);
}

BOOL CIXCommon::SetScrambledBy(const TFieldSel& field, const char* lpszValue, BOOL bScramble) {
    char scrambled[kScrambleText];
    const char* text = bScramble ? IXScrambleDigits(lpszValue, scrambled, sizeof(scrambled)) : lpszValue;
    if (SetTextBy(field, text, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::SetItemValue4X:设置字段失败");
}

BOOL CIXCommon::SetItemValue4X(WORD wFieldID, const char* lpszValue, BOOL bScramble) {
    return SetScrambledBy(TFieldSel{FALSE, wFieldID, nullptr}, lpszValue, bScramble);
}

BOOL CIXCommon::SetItemValue4X(const char* lpszKey, const char* lpszValue, BOOL bScramble) {
    return SetScrambledBy(TFieldSel{TRUE, 0, lpszKey}, lpszValue, bScramble);
}

BOOL CIXCommon::SetDecimalBy(const TFieldSel& field, long long nValue, const char* lpszError) {
    char text[kNumberText];
    std::snprintf(text, sizeof(text), "%lld", nValue);
    if (SetTextBy(field, text, FALSE)) return TRUE;
    return IXTraceError("%s", lpszError);
}

BOOL CIXCommon::SetItemFlagValue(WORD wFieldID, DWORD dwValue) {
    return SetDecimalBy(TFieldSel{FALSE, wFieldID, nullptr}, dwValue, kFlagError);
}

BOOL CIXCommon::SetItemFlagValue(const char* lpszKey, DWORD dwValue) {
    return SetDecimalBy(TFieldSel{TRUE, 0, lpszKey}, dwValue, kFlagError);
}

BOOL CIXCommon::SetItemLongValue(WORD wFieldID, LONG nValue) {
    return SetDecimalBy(TFieldSel{FALSE, wFieldID, nullptr}, nValue, kLongError);
}

BOOL CIXCommon::SetItemLongValue(const char* lpszKey, LONG nValue) {
    return SetDecimalBy(TFieldSel{TRUE, 0, lpszKey}, nValue, kLongError);
}

BOOL CIXCommon::SetItemBinaryValue(WORD wFieldID, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64) {
    if (SetItemRawBinaryValueByID(wFieldID, pValue, wLength, bCipher, bBase64, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::SetItemBinaryValue:设置字段错误");
}

BOOL CIXCommon::SetItemBinaryValue(const char* lpszKey, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64) {
    if (SetItemRawBinaryValueByKey(lpszKey, pValue, wLength, bCipher, bBase64, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::SetItemBinaryValue:设置字段错误");
}

int CIXCommon::NestedFieldIDs(BYTE* pOut) const {
    for (WORD c = 0; c < m_wFieldNum; ++c) {
        pOut[2 * c] = static_cast<BYTE>(m_aFieldRefs[c].wFieldID);
        pOut[2 * c + 1] = static_cast<BYTE>(m_aFieldRefs[c].wFieldID >> 8);
    }
    return 2 * m_wFieldNum;
}

BOOL CIXCommon::CheckNestedValue(const CIXCommon* pNested, const char* lpszOperation) {
    if (!pNested || pNested->m_dwContentLen == IX_NONE) {
        m_nFatalError = IXERR_TOO_LONG;
        return IXTraceError("CIXCommon::%s:数据为空", lpszOperation);
    }
    if (pNested->m_dwContentLen >= kMaxValueLength) {
        m_nFatalError = IXERR_TOO_LONG;
        return IXTraceError("CIXCommon::%s:数据太大", lpszOperation);
    }
    return TRUE;
}

BOOL CIXCommon::SetItemIXCommonValue(WORD wFieldID, CIXCommon* pNested) {
    if (!CheckNestedValue(pNested, "SetItemIXCommonValue")) return FALSE;
    const char* text = pNested->m_pContent ? pNested->m_pContent : "";
    const auto length = static_cast<WORD>(pNested->m_dwContentLen);
    if (wFieldID == kNestedTextID) {
        char structID[kNumberText];
        std::snprintf(structID, sizeof(structID), "%d", pNested->GetStructID());
        if (!SetTextBy(TFieldSel{FALSE, kNestedStructID, nullptr}, structID, FALSE)) {
            IXTraceError("CIXCommon::SetItemLongValue:设置字段失败");
            return IXTraceError("CIXCommon::SetItemIXCommonValue:设置字段失败");
        }
        BYTE ids[2 * IX_MAX_FIELDS];
        const int idLength = pNested->NestedFieldIDs(ids);
        if (!SetItemRawBinaryValueByID(kNestedFieldsID, ids, static_cast<WORD>(idLength), FALSE, TRUE, FALSE)) {
            return IXTraceError("CIXCommon::SetItemIXCommonValue:设置字段失败");
        }
    }
    if (SetItemRawBinaryValueByID(wFieldID, text, length, FALSE, FALSE, FALSE)) return TRUE;
    return IXTraceError("CIXCommon::SetItemIXCommonValue:设置字段失败");
}

BOOL CIXCommon::SetItemIXCommonValue(const char* lpszKey, CIXCommon* pNested) {
    if (!CheckNestedValue(pNested, "SetItemIXCommonValue")) return FALSE;
    const char* text = pNested->m_pContent ? pNested->m_pContent : "";
    if (SetItemRawBinaryValueByKey(lpszKey, text, static_cast<WORD>(pNested->m_dwContentLen), FALSE, FALSE, FALSE)) {
        return TRUE;
    }
    return IXTraceError("CIXCommon::SetItemIXCommonValue:设置字段错误");
}

// ---- Rows and records ----------------------------------------------------------------------

BOOL CIXCommon::AddEOL() {
    if (!CheckWritable("AddEOL")) return FALSE;
    if (!AddEOLTag()) return IXTraceError("CIXCommon::AddEOL:AddEOLTag调用失败");
    if (!HardSeekToNext()) return IXTraceError("CIXCommon::AddEOL:移动到下一行失败");
    return TRUE;
}

BOOL CIXCommon::WriteRequestTags(const char* lpszOperation) {
    if (!CheckWritable(lpszOperation)) return FALSE;
    if ((m_dwPkgOpt & IXPKGOPT_FORM) != IXPKGOPT_REQUEST) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::%s:对应类型的数据集不支持该方法", lpszOperation);
    }
    if (!HasHeaderTags()) return TRUE;
    if (!AddVerTag()) return IXTraceError("CIXCommon::%s:调用AddVerTag失败", lpszOperation);
    if (!AddFieldTag(LineEndAfter(0))) return IXTraceError("CIXCommon::%s:调用AddFieldTag失败", lpszOperation);
    return TRUE;
}

BOOL CIXCommon::SetEOR() { return WriteRequestTags("SetEOR"); }

BOOL CIXCommon::SetAttachAndEOR(const void* pBytes, DWORD dwCount) {
    if (!WriteRequestTags("SetAttachAndEOR")) return FALSE;
    if (pBytes && dwCount > 0 && !AddAttach(pBytes, dwCount)) {
        return IXTraceError("CIXCommon::SetAttachAndEOR:调用AddAttach失败");
    }
    return TRUE;
}

BOOL CIXCommon::SetCacheAndCookiesItems() {
    if (!CheckWritable("SetCacheAndCookiesItems")) return FALSE;
    if ((m_dwPkgOpt & IXPKGOPT_FORM) != IXPKGOPT_REQUEST) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SetCacheAndCookiesItems:对应类型的数据集不支持该方法");
    }
    if (!m_pCache && !m_pCacheBuf) return IXTraceError("CIXCommon::SetCacheAndCookiesItems:缓存实例或缓冲区为空");

    WORD ids[IX_MAX_FIELDS];
    int count = 0;
    auto collect = [&](WORD id) {
        if (count >= IX_MAX_FIELDS) return false;
        ids[count++] = id;
        return true;
    };
    bool tooMany = false;
    if (HasHeaderTags() && m_pCache) {
        for (IXCACHEPOS pos = m_pCache->GetStartPosition(); pos && !tooMany;)
            tooMany = !collect(m_pCache->GetNextItem(pos));
    } else if (!HasHeaderTags()) {
        for (WORD c = 0; c < m_wFieldNum && !tooMany; ++c) {
            const IXFIELDINFO* info = c < m_aFieldInfos.GetCount() ? &m_aFieldInfos[c] : nullptr;
            if (info && info->byCache) tooMany = !collect(m_aFieldRefs[c].wFieldID);
        }
    }
    if (!tooMany && m_pCacheBuf && m_dwCacheBufUsed > 0) {
        if (m_dwCacheBufUsed < 4 || m_dwCacheBufUsed > m_dwCacheBufSize) {
            return IXTraceError("CIXCommon::SetCacheAndCookiesItems:缓存缓冲区异常");
        }
        for (DWORD offset = 0; offset + 4 <= m_dwCacheBufUsed && !tooMany;) {
            const BYTE* record = m_pCacheBuf + offset;
            tooMany = !collect(static_cast<WORD>(record[0] | (record[1] << 8)));
            offset += 4 + (record[2] | (record[3] << 8));
        }
    }
    if (tooMany) return IXTraceError("CIXCommon::SetCacheAndCookiesItems:缓存字段太多");

    for (int i = 0; i < count; ++i) {
        BYTE value[kCacheValue];
        const void* bytes = value;
        int length = 0;
        if (!m_pCache || !m_pCache->GetItem(ids[i], sizeof(value), value, &length)) {
            DWORD offset = 0;
            const int found = m_pCacheBuf ? FindFlatCacheRecord(ids[i], &offset) : 0;
            if (found < 0) return IXTraceError("CIXCommon::SetCacheAndCookiesItems:缓存缓冲区异常");
            if (found == 0) continue;
            length = m_pCacheBuf[offset + 2] | (m_pCacheBuf[offset + 3] << 8);
            if (length >= kCacheValue) return IXTraceError("CIXCommon::SetCacheAndCookiesItems:缓存字段太多");
            bytes = m_pCacheBuf + offset + 4;
        }
        if (!SetItemRawBinaryValueByID(ids[i], bytes, static_cast<WORD>(length), FALSE, FALSE, FALSE)) {
            return IXTraceError("CIXCommon::SetCacheAndCookiesItems:设置字段失败");
        }
    }
    return TRUE;
}
