// CIXCommon: creating a struct. Opening a data set takes the buffer
// (TakeContent), then builds the field list from the text's field tag or
// the dictionary's struct, and for a text being read hands its cookies to
// the field cache and puts the cursor on the first data row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/wtcache.h"

namespace {

// The struct ID of a name, as the dictionary knows structs.
WORD StructNumber(const char* lpszName) { return static_cast<WORD>(std::atoi(lpszName)); }

bool HasStructDefinitions(const CIXDict* pDict) {
    const WORD version = pDict->GetFormVersion();
    return version < 1 || version > 3;
}

}  // namespace

int CIXCommon::GetStructID() const { return std::atoi(m_szStruct); }

BOOL CIXCommon::CreateStructAs(DWORD dwStructID, char* pBuffer, DWORD dwLength, DWORD dwCapacity, DWORD dwMode,
                               DWORD dwPkgOpt) {
    char name[32];
    std::snprintf(name, sizeof(name), "%d", static_cast<int>(dwStructID));
    return CreateStructAs(name, pBuffer, dwLength, dwCapacity, dwMode, dwPkgOpt);
}

BOOL CIXCommon::CreateStructAs(const char* lpszStruct, char* pBuffer, DWORD dwLength, DWORD dwCapacity, DWORD dwMode,
                               DWORD dwPkgOpt) {
    if (!TakeContent(lpszStruct, pBuffer, dwLength, dwCapacity, dwMode, dwPkgOpt)) return FALSE;
    const DWORD direction = m_dwMode & IXMODE_DIRECTION;
    const DWORD kind = m_dwPkgOpt & IXPKGOPT_KIND;

    if (kind == IXPKGOPT_KIND_IX) {
        if (direction == 0) {
            SetInitialized();
            return TRUE;
        }
        if (!IsWriting()) {
            if (!ReadFieldList()) return FALSE;
            return OpenFirstRow();
        }
        if (direction != IXMODE_WRITE) return IXTraceError("CIXCommon::CreateStructAs:打开模式不正确");
        if (m_dwPkgOpt & IXPKGOPT_DYNAMIC) {
            SetInitialized();
            return TRUE;
        }
        if (!m_pDict || !HasStructDefinitions(m_pDict)) {
            return IXTraceError("CIXCommon::CreateStructAs:字典定义为空");
        }
        if (!m_pDict->GetStructInfoWithMap(StructNumber(m_szStruct), IX_MAX_FIELDS, m_aFieldRefs, m_awPhyIdx,
                                           &m_wFieldNum, FALSE)) {
            m_wFieldNum = 0;
            return IXTraceError("CIXCommon::CreateStructAs:GetStructInfoWithMap错误");
        }
        FieldsChanged();
        if (!InitReverseIdxs()) return IXTraceError("CIXCommon::CreateStructAs:InitReverseIdxs错误");
        if (!InitFieldInfosFromDict()) return IXTraceError("CIXCommon::CreateStructAs:InitFieldInfosFromDict错误");
        SetInitialized();
        return TRUE;
    }

    if (kind == IXPKGOPT_KIND_2X) {
        if (direction == 0) {
            SetInitialized();
            return TRUE;
        }
        if (!m_pDict || !HasStructDefinitions(m_pDict)) {
            return IXTraceError("CIXCommon::CreateStructAs:当前正在使用2X数据集,但字典未定义");
        }
        if (!m_pDict->GetStructInfoWithMap(StructNumber(m_szStruct), IX_MAX_FIELDS, m_aFieldRefs, m_awPhyIdx,
                                           &m_wFieldNum, !IsWriting())) {
            m_wFieldNum = 0;
            return IXTraceError("CIXCommon::CreateStructAs:映射字典结构失败");
        }
        FieldsChanged();
        if (!InitReverseIdxs()) return IXTraceError("CIXCommon::CreateStructAs:InitReverseIdxs失败");
        if (!InitFieldInfosFromDict()) return IXTraceError("CIXCommon::CreateStructAs:InitFieldInfosFromDict失败");
        SetInitialized();
        if (IsWriting()) return TRUE;
        return OpenFirstRow();
    }
    return IXTraceError("CIXCommon::CreateStructAs:数据版本不支持");
}

BOOL CIXCommon::ReadFieldList() {
    const DWORD line = GetFieldTagLineNo();
    if (!m_pContent || GetLineOffset(line) == IX_NONE) {
        return IXTraceError("CIXCommon::CreateStructAs:字段定义信息错误");
    }
    m_wFieldNum = 0;
    m_dwKeyPoolUsed = 0;
    FieldsChanged();
    const bool withKeys = (m_dwPkgOpt & IXPKGOPT_FIELDKEYS) != 0;
    const bool withInfos = (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) != 0;
    IXFIELDTAGENTRY entry;
    for (WORD p = 0;; ++p) {
        const int found = ReadFieldTagEntry(p, &entry);
        if (found == 0 || found == -1) break;  // the end, or an entry that does not decode
        if (found == -2) return IXTraceError("CIXCommon::CreateStructAs:字段定义信息缺失");
        if (m_wFieldNum >= IX_MAX_FIELDS || m_aFieldInfos.GetCount() >= IX_MAX_FIELDS) {
            return IXTraceError("CIXCommon::CreateStructAs:字段太多,不支持");
        }
        if (entry.wFieldID == 0) return IXTraceError("CIXCommon::CreateStructAs:字段定义错误,ID为空");
        switch (AppendColumn(entry.wFieldID, withKeys ? entry.lpszKey : nullptr, withInfos ? &entry.info : nullptr)) {
            case COLUMN_ADDED: break;
            case COLUMN_KEYPOOL_FULL: return IXTraceError("CIXCommon::CreateStructAs:字段太多,缓冲不足");
            case COLUMN_NO_MEMORY: return IXTraceError("CIXCommon::CreateStructAs:添加字段信息错误");
            case COLUMN_TOO_MANY: return IXTraceError("CIXCommon::CreateStructAs:字段太多,不支持");
        }
    }
    if (!InitReverseIdxs()) return IXTraceError("CIXCommon::CreateStructAs:InitReverseIdxs错误");
    if (!m_pDict) return TRUE;

    // A dictionary may re-order the struct for this client; every key stays
    // with the value it was read with.
    const char* keysByPhyIndex[IX_MAX_FIELDS];
    std::memcpy(keysByPhyIndex, m_apKeys, sizeof(keysByPhyIndex));
    const bool remapInfos = HasReturnLine() && m_aFieldInfos.GetCount() >= m_wFieldNum;
    if (!m_pDict->RemapMappedStructInfo(StructNumber(m_szStruct), IX_MAX_FIELDS, m_aFieldRefs, m_awPhyIdx,
                                        remapInfos ? m_aFieldInfos.GetData() : nullptr, &m_wFieldNum)) {
        return IXTraceError("CIXCommon::CreateStructAs:RemapStructInfo错误");
    }
    if (remapInfos) m_aFieldInfos.SetCount(m_wFieldNum);
    FieldsChanged();
    if (!InitReverseIdxs()) return IXTraceError("CIXCommon::CreateStructAs:InitReverseIdxs错误");
    for (WORD c = 0; c < m_wFieldNum; ++c) m_apKeys[c] = keysByPhyIndex[m_awPhyIdx[c]];
    FieldsChanged();
    return TRUE;
}

BOOL CIXCommon::OpenFirstRow() {
    if (m_pCache && (m_dwPkgOpt & IXPKGOPT_FORM) == IXPKGOPT_ANSWER) SaveCookiesFields();
    if (IsEmpty()) {
        m_dwCursor = 0;
    } else {
        HardSeekTo(GetHeaderLineCount());
    }
    SetInitialized();
    return TRUE;
}

// ---- The usual ways of opening ------------------------------------------------------

namespace {

// The struct ID in decimal, as the wrappers by ID name their structs.
struct TStructName {
    explicit TStructName(WORD wStructID) { std::snprintf(text, sizeof(text), "%d", wStructID); }
    char text[32];
};

}  // namespace

BOOL CIXCommon::CreateStructToNodeWrite(const char* lpszStruct, char* pBuffer, DWORD dwCapacity) {
    const DWORD pkgOpt = !m_pDict || !HasStructDefinitions(m_pDict) ? 0x912 : 0x11;
    if (CreateStructAs(lpszStruct, pBuffer, 0, dwCapacity, IXMODE_WRITE, pkgOpt)) return TRUE;
    return IXTraceError("CIXCommon::CreateStructToNodeWrite:创建结构失败");
}

BOOL CIXCommon::CreateStructToNodeWrite(WORD wStructID, char* pBuffer, DWORD dwCapacity) {
    return CreateStructToNodeWrite(TStructName(wStructID).text, pBuffer, dwCapacity);
}

BOOL CIXCommon::CreateStructToNodeRead(const char* lpszStruct, char* pText, DWORD dwLength) {
    if (CreateStructAs(lpszStruct, pText, dwLength, dwLength, IXMODE_READ, IXPKGOPT_ANSWER)) return TRUE;
    return IXTraceError("CIXCommon::CreateStructToNodeRead:创建结构失败");
}

BOOL CIXCommon::CreateStructToNodeRead(WORD wStructID, char* pText, DWORD dwLength) {
    return CreateStructToNodeRead(TStructName(wStructID).text, pText, dwLength);
}

BOOL CIXCommon::CreateStructToHostRead(const char* lpszStruct, char* pText, DWORD dwLength) {
    if (CreateStructAs(lpszStruct, pText, dwLength, dwLength, IXMODE_READ, IXPKGOPT_REQUEST)) return TRUE;
    return IXTraceError("CIXCommon::CreateStructToHostRead:创建结构失败");
}

BOOL CIXCommon::CreateStructToHostRead(WORD wStructID, char* pText, DWORD dwLength) {
    return CreateStructToHostRead(TStructName(wStructID).text, pText, dwLength);
}

BOOL CIXCommon::CreateStructToHostWrite(const char* lpszStruct, char* pBuffer, DWORD dwCapacity, DWORD dwReqPkgOpt,
                                        BOOL bStrip) {
    DWORD pkgOpt = (dwReqPkgOpt & ~IXPKGOPT_FORM) | IXPKGOPT_ANSWER;
    if (dwReqPkgOpt & IXPKGOPT_HEADERTAGS) pkgOpt |= IXPKGOPT_FIELDINFOS | IXPKGOPT_TAGGED;
    if (bStrip) pkgOpt &= ~IXPKGOPT_DYNAMIC;
    if (CreateStructAs(lpszStruct, pBuffer, 0, dwCapacity, IXMODE_WRITE, pkgOpt)) return TRUE;
    return IXTraceError("CIXCommon::CreateStructToHostWrite:创建结构失败");
}

BOOL CIXCommon::CreateStructToHostWrite(WORD wStructID, char* pBuffer, DWORD dwCapacity, DWORD dwReqPkgOpt,
                                        BOOL bStrip) {
    return CreateStructToHostWrite(TStructName(wStructID).text, pBuffer, dwCapacity, dwReqPkgOpt, bStrip);
}

void CIXCommon::BindLikeParent(const CIXCommon& parent) {
    m_pDict = parent.m_pDict;
    m_pCache = parent.m_pCache;
    SetCacheBuffer(parent.m_pCacheBuf, parent.m_dwCacheBufSize, parent.m_dwCacheBufUsed);
}

BOOL CIXCommon::CreateStructToRSWrite(const char* lpszStruct, char* pBuffer, DWORD dwCapacity, BOOL bCopy,
                                      CIXCommon* pParent) {
    if (!pParent) return IXTraceError("CIXCommon::CreateStructToRSWrite:创建结构失败,父对象为空");
    if (bCopy) BindLikeParent(*pParent);
    DWORD pkgOpt = (pParent->m_dwPkgOpt & ~(IXPKGOPT_FORM | IXPKGOPT_DYNAMIC)) | IXPKGOPT_NESTED | IXPKGOPT_DYNAMIC;
    if ((pParent->m_dwPkgOpt & IXPKGOPT_KIND) == IXPKGOPT_KIND_IX) pkgOpt &= ~IXPKGOPT_FIELDINFOS;
    if (CreateStructAs(lpszStruct, pBuffer, 0, dwCapacity, IXMODE_WRITE, pkgOpt)) return TRUE;
    return IXTraceError("CIXCommon::CreateStructToRSWrite:创建结构失败");
}

BOOL CIXCommon::CreateStructToRSWrite(WORD wStructID, char* pBuffer, DWORD dwCapacity, BOOL bCopy, CIXCommon* pParent) {
    return CreateStructToRSWrite(TStructName(wStructID).text, pBuffer, dwCapacity, bCopy, pParent);
}

BOOL CIXCommon::CreateStructToRSRead(const char* lpszStruct, char* pText, DWORD dwLength, BOOL bCopy,
                                     CIXCommon* pParent) {
    if (!pParent) return IXTraceError("CIXCommon::CreateStructToRSRead:创建结构失败,父对象为空");
    if (bCopy) BindLikeParent(*pParent);
    const DWORD pkgOpt = (pParent->m_dwPkgOpt & ~IXPKGOPT_FORM) | IXPKGOPT_NESTED;
    if (CreateStructAs(lpszStruct, pText, dwLength, dwLength, IXMODE_READ, pkgOpt)) return TRUE;
    return IXTraceError("CIXCommon::CreateStructToRSRead:创建结构失败");
}

BOOL CIXCommon::CreateStructToRSRead(WORD wStructID, char* pText, DWORD dwLength, BOOL bCopy, CIXCommon* pParent) {
    return CreateStructToRSRead(TStructName(wStructID).text, pText, dwLength, bCopy, pParent);
}

BOOL CIXCommon::CreateStructNaked(char* pText, DWORD dwLength) {
    if (CreateStructAs(static_cast<const char*>(nullptr), pText, dwLength, dwLength, 0, IXPKGOPT_ANSWER)) {
        return TRUE;
    }
    return IXTraceError("CIXCommon::CreateStructNaked:创建结构失败");
}

// ---- Field infos and cookies -----------------------------------------------------------

BOOL CIXCommon::InitFieldInfosFromDict() {
    if (!m_pDict) return IXTraceError("CIXCommon::InitFieldInfosFromDict:未设置字典");
    m_aFieldInfos.Free();
    const bool useMap = !IsWriting() && m_pDict->IsMappingAllowed() && m_pDict->GetMappedFieldCount() > 0;
    for (WORD c = 0; c < m_wFieldNum; ++c) {
        const WORD owner = m_aFieldRefs[c].wOwner;
        const WORD id = m_aFieldRefs[c].wFieldID;
        const IXFIELDINFO* info = useMap ? m_pDict->GetMappedFieldInfo(owner, id) : nullptr;
        if (!info) info = m_pDict->GetFieldInfo(owner, id);
        if (!info && useMap) info = m_pDict->GetMappedFieldInfo(0, id);
        if (!info) info = m_pDict->GetFieldInfo(0, id);
        if (!info) return IXTraceError("CIXCommon::InitFieldInfosFromDict:字段不存在");
        if (!m_aFieldInfos.Append(*info)) {
            IXVerifyFailed(__FILE__, __LINE__, "pFieldInfo");
            return FALSE;
        }
    }
    return TRUE;
}

int CIXCommon::FindFlatCacheRecord(WORD wFieldID, DWORD* pdwOffset) const {
    if (!m_pCacheBuf || m_dwCacheBufUsed > m_dwCacheBufSize) return kFlatCacheBroken;
    DWORD offset = 0;
    while (offset < m_dwCacheBufUsed) {
        if (m_dwCacheBufUsed - offset < 4) return kFlatCacheCut;
        const BYTE* record = m_pCacheBuf + offset;
        const WORD id = static_cast<WORD>(record[0] | (record[1] << 8));
        const DWORD length = record[2] | (record[3] << 8);
        if (id == wFieldID) {
            if (0ull + offset + 4 + length > m_dwCacheBufUsed) return kFlatCacheBroken;
            if (pdwOffset) *pdwOffset = offset;
            return 1;
        }
        offset += 4 + length;
    }
    return offset == m_dwCacheBufUsed ? 0 : kFlatCacheBroken;
}

BOOL CIXCommon::AppendFlatCacheRecord(WORD wFieldID, const void* pValue, DWORD dwLength) {
    if (dwLength > 0xFFFF || 0ull + m_dwCacheBufUsed + 4 + dwLength > m_dwCacheBufSize) return FALSE;
    BYTE* record = m_pCacheBuf + m_dwCacheBufUsed;
    record[0] = static_cast<BYTE>(wFieldID);
    record[1] = static_cast<BYTE>(wFieldID >> 8);
    record[2] = static_cast<BYTE>(dwLength);
    record[3] = static_cast<BYTE>(dwLength >> 8);
    if (dwLength) std::memcpy(record + 4, pValue, dwLength);
    m_dwCacheBufUsed += 4 + dwLength;
    return TRUE;
}

BOOL CIXCommon::SaveCookiesFields() {
    if (IsWriting()) return IXTraceError("CIXCommon::SaveCookiesFields:当前数据集禁止读取");
    if (!HasReturnLine()) return IXTraceError("CIXCommon::SaveCookiesFields:对应类型的数据集不支持该方法");
    if (!m_pCache && !m_pCacheBuf) return IXTraceError("CIXCommon::SaveCookiesFields:缓存实例或缓冲区为空");

    char cookies[2050];
    WORD length = 0;
    if (!ReadSummaryField(3, cookies, sizeof(cookies) - 1, FALSE, &length)) length = 0;
    cookies[length] = 0;
    const char* pos = cookies;
    const char* end = cookies + length;
    while (pos < end) {
        const char* pairEnd = static_cast<const char*>(std::memchr(pos, '&', static_cast<std::size_t>(end - pos)));
        if (!pairEnd) pairEnd = end;
        const char* equals = static_cast<const char*>(std::memchr(pos, '=', static_cast<std::size_t>(pairEnd - pos)));
        if (equals) {
            const auto id = static_cast<WORD>(std::atoi(std::string(pos, equals).c_str()));
            const char* value = equals + 1;
            const auto valueLength = static_cast<DWORD>(pairEnd - value);
            if (m_pCache && !m_pCache->SetItem(id, value, static_cast<int>(valueLength))) {
                return IXTraceError("CIXCommon::SaveCookiesFields:保存缓存字典失败");
            }
            if (m_pCacheBuf) {
                const int found = FindFlatCacheRecord(id, nullptr);
                if (found == 1) return IXTraceError("CIXCommon::SaveCookiesFields:缓存字段ID重复");
                if (found < 0 || !AppendFlatCacheRecord(id, value, valueLength)) {
                    return IXTraceError("CIXCommon::SaveCookiesFields:缓存结构异常");
                }
            }
        }
        pos = pairEnd + 1;
    }
    return TRUE;
}
