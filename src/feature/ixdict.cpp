// CIXDict: construction, registration and lookups.
#include "feature/ixdict.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixfunc.h"

namespace {

// A batch larger than this is merged as a whole instead of record by record.
constexpr int kSmallBatch = 100;

DWORD LocalSeconds(DWORD dwDate, DWORD dwTime) {
    struct tm local = {};
    local.tm_year = static_cast<int>(dwDate / 10000) - 1900;
    local.tm_mon = static_cast<int>(dwDate / 100 % 100) - 1;
    local.tm_mday = static_cast<int>(dwDate % 100);
    local.tm_hour = static_cast<int>(dwTime / 10000);
    local.tm_min = static_cast<int>(dwTime / 100 % 100);
    local.tm_sec = static_cast<int>(dwTime % 100);
    local.tm_isdst = 0;
    return static_cast<DWORD>(std::mktime(&local));
}

bool SameKey(const IXFIELDINFO& a, WORD wOwner, WORD wFieldID) { return a.wOwner == wOwner && a.wFieldID == wFieldID; }

}  // namespace

CIXDict::CIXDict(WORD wVersion, WORD wBuild) { InitDefaults(wVersion, wBuild); }

CIXDict::CIXDict(const char* lpszDate, const char* lpszTime) {
    DWORD seconds = LocalSeconds(IXParseBuildDate(lpszDate, nullptr), IXParseBuildTime(lpszTime, nullptr));
    InitDefaults(static_cast<WORD>(seconds >> 16), static_cast<WORD>(seconds));
}

CIXDict::CIXDict(const char* lpszDateTime) {
    auto seconds = static_cast<DWORD>(IXParseDateTime(lpszDateTime));
    InitDefaults(static_cast<WORD>(seconds >> 16), static_cast<WORD>(seconds));
}

CIXDict::~CIXDict() {
    ClearMappers();
    FreeStructs();
}

void CIXDict::InitDefaults(WORD wVersion, WORD wBuild) {
    m_wVersion = wVersion;
    m_wBuild = wBuild;
}

BOOL CIXDict::ReportError(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    IXTraceErrorV(lpszFormat, args);
    va_end(args);
    return FALSE;
}

void CIXDict::SetCodePages(UINT nRemoteCodePage, UINT nLocalCodePage) {
    m_nRemoteCodePage = nRemoteCodePage;
    m_nLocalCodePage = nLocalCodePage;
}

void CIXDict::FreeStructs() {
    for (DWORD i = 0; i < m_aStructs.GetCount(); ++i) clibFree(m_aStructs[i].m_pFieldRefs);
    m_aStructs.Free();
}

void CIXDict::Clear(BOOL bClearMappers) {
    if (bClearMappers) ClearMappers();
    FreeStructs();
    aMyFieldInfo.Free();
}

void CIXDict::ClearMappers() {
    m_aNamesMapper.Free();
    for (DWORD i = 0; i < m_aMappedStructs.GetCount(); ++i) clibFree(m_aMappedStructs[i].m_pFieldRefs);
    m_aMappedStructs.Free();
    for (DWORD i = 0; i < m_aStructRelocs.GetCount(); ++i) clibFree(m_aStructRelocs[i].m_pFieldIdx);
    m_aStructRelocs.Free();
}

void CIXDict::ResetForImport() {
    m_wOption = 4;
    m_wVersion = m_wBuild = 0;
    m_dwExtra = 0;
    std::memset(m_abyExtra, 0, sizeof(m_abyExtra));
    Clear(TRUE);
}

void CIXDict::Swap(CIXDict& other) {
    aMyFieldInfo.Swap(other.aMyFieldInfo);
    m_aStructs.Swap(other.m_aStructs);
    std::swap(m_wOption, other.m_wOption);
    std::swap(m_wVersion, other.m_wVersion);
    std::swap(m_wBuild, other.m_wBuild);
    std::swap(m_dwExtra, other.m_dwExtra);
    std::swap(m_abyExtra, other.m_abyExtra);
    std::swap(m_nRemoteCodePage, other.m_nRemoteCodePage);
    std::swap(m_nLocalCodePage, other.m_nLocalCodePage);
    std::swap(m_bAllowMap, other.m_bAllowMap);
    m_aNamesMapper.Swap(other.m_aNamesMapper);
    m_aMappedStructs.Swap(other.m_aMappedStructs);
    m_aStructRelocs.Swap(other.m_aStructRelocs);
    m_aExtStructs.Swap(other.m_aExtStructs);
    m_aSeqTable.Swap(other.m_aSeqTable);
    m_aExtFields.Swap(other.m_aExtFields);
}

bool CIXDict::CopySettingsTo(CIXDict& other, bool bWithContent) const {
    other.m_wOption = m_wOption;
    other.m_wVersion = m_wVersion;
    other.m_wBuild = m_wBuild;
    other.m_dwExtra = m_dwExtra;
    std::memcpy(other.m_abyExtra, m_abyExtra, sizeof(m_abyExtra));
    other.m_nRemoteCodePage = m_nRemoteCodePage;
    other.m_nLocalCodePage = m_nLocalCodePage;
    other.m_bAllowMap = m_bAllowMap;
    if (!other.m_aExtStructs.CopyFrom(m_aExtStructs) || !other.m_aSeqTable.CopyFrom(m_aSeqTable) ||
        !other.m_aExtFields.CopyFrom(m_aExtFields)) {
        return false;
    }
    if (!bWithContent) return true;
    if (!other.aMyFieldInfo.CopyFrom(aMyFieldInfo)) return false;
    for (DWORD i = 0; i < m_aStructs.GetCount(); ++i) {
        const IXSTRUCTINFO& from = m_aStructs[i];
        IXSTRUCTINFO copy{from.wStructID, from.wFieldNum, nullptr};
        if (from.wFieldNum) {
            copy.m_pFieldRefs = static_cast<IXFIELDREF*>(clibMalloc(sizeof(IXFIELDREF) * from.wFieldNum));
            if (!copy.m_pFieldRefs) return false;
            std::memcpy(copy.m_pFieldRefs, from.m_pFieldRefs, sizeof(IXFIELDREF) * from.wFieldNum);
        }
        if (!other.m_aStructs.Append(copy)) {
            clibFree(copy.m_pFieldRefs);
            return false;
        }
    }
    return true;
}

// ---- Registration -----------------------------------------------------------

BOOL CIXDict::RegisterFieldInfos(const IXFIELDINFO* pInfos, int nCount, BOOL bOverride) {
    if (!pInfos || nCount < 1) return ReportError("CIXDict::RegisterFieldInfos:字段参数无效");
    if (!aMyFieldInfo.Expand(aMyFieldInfo.GetCount() + static_cast<DWORD>(nCount))) {
        return ReportError("CIXDict::RegisterFieldInfos:内存申请失败");
    }
    return nCount <= kSmallBatch ? RegisterSmallBatch(pInfos, nCount, bOverride)
                                 : RegisterMergedBatch(pInfos, nCount, bOverride);
}

BOOL CIXDict::RegisterSmallBatch(const IXFIELDINFO* pInfos, int nCount, BOOL bOverride) {
    for (int i = 0; i < nCount; ++i) {
        IXFIELDINFO info = pInfos[i];
        info.szName[20] = 0;
        int index = FindFieldIndex(info.wOwner, info.wFieldID);
        if (index >= 0) {
            if (!bOverride) {
                return ReportError("CIXDict::RegisterFieldInfos:第%d个字段被重载,字段ID:%d,字段:%s", i, info.wFieldID,
                                   info.szName);
            }
            aMyFieldInfo[static_cast<DWORD>(index)] = info;
        } else if (!aMyFieldInfo.Append(info)) {
            return ReportError("CIXDict::RegisterFieldInfos:内存申请失败");
        }
    }
    return TRUE;
}

BOOL CIXDict::RegisterMergedBatch(const IXFIELDINFO* pInfos, int nCount, BOOL bOverride) {
    struct TEntry {
        WORD wOwner;
        WORD wFieldID;
        DWORD dwSeq;     // old records first, then the batch in order
        DWORD dwTarget;  // table position
        int nBatchPos;   // -1 for an old record
    };
    DWORD oldCount = aMyFieldInfo.GetCount();
    std::vector<TEntry> work;
    try {
        work.reserve(oldCount + static_cast<DWORD>(nCount));
    } catch (const std::bad_alloc&) {
        IXVerifyFailed(__FILE__, __LINE__, "aMyFieldInfo.Expand(nOldFieldNum+nFieldNum)");
        return FALSE;
    }
    for (DWORD i = 0; i < oldCount; ++i) {
        work.push_back({aMyFieldInfo[i].wOwner, aMyFieldInfo[i].wFieldID, i, i, -1});
    }
    for (int i = 0; i < nCount; ++i) {
        work.push_back({pInfos[i].wOwner, pInfos[i].wFieldID, oldCount + static_cast<DWORD>(i), 0, i});
    }
    std::sort(work.begin(), work.end(), [](const TEntry& a, const TEntry& b) {
        if (a.wOwner != b.wOwner) return a.wOwner < b.wOwner;
        if (a.wFieldID != b.wFieldID) return a.wFieldID < b.wFieldID;
        return a.dwSeq < b.dwSeq;
    });
    DWORD fresh = 0;
    for (std::size_t k = 0; k < work.size(); ++k) {
        TEntry& entry = work[k];
        if (entry.nBatchPos < 0) continue;
        bool repeated = k > 0 && work[k - 1].wOwner == entry.wOwner && work[k - 1].wFieldID == entry.wFieldID;
        if (!repeated) {
            entry.dwTarget = oldCount + fresh++;
            continue;
        }
        if (!bOverride) {
            const IXFIELDINFO& info = pInfos[entry.nBatchPos];
            char name[21];
            std::memcpy(name, info.szName, sizeof(name));
            name[20] = 0;
            return ReportError("CIXDict::RegisterFieldInfos:第%d个字段被重载,字段ID:%d,字段:%s", entry.nBatchPos,
                               info.wFieldID, name);
        }
        entry.dwTarget = work[k - 1].dwTarget;
    }
    // Expand made room for every new record, so the fresh targets exist.
    aMyFieldInfo.AppendZeroed(fresh);
    for (const TEntry& entry : work) {
        if (entry.nBatchPos < 0) continue;
        IXFIELDINFO info = pInfos[entry.nBatchPos];
        info.szName[20] = 0;
        aMyFieldInfo[entry.dwTarget] = info;
    }
    return TRUE;
}

BOOL CIXDict::RegisterStruct(WORD wStructID, const WORD* pwFieldIDs, int nCount, BOOL bOverride) {
    if (!pwFieldIDs && nCount != 0) return ReportError("CIXDict::RegisterStruct:段ID参数为空,但个数非0");
    std::vector<IXFIELDREF> refs;
    if (nCount > 0) {
        try {
            refs.resize(static_cast<std::size_t>(nCount));
        } catch (const std::bad_alloc&) {
            IXVerifyFailed(__FILE__, __LINE__, "aFieldRefs.Expand(nFieldNum)");
            return FALSE;
        }
        for (int i = 0; i < nCount; ++i) refs[static_cast<std::size_t>(i)] = IXFIELDREF{0, pwFieldIDs[i], 0};
    }
    return RegisterStructAndFields(wStructID, refs.empty() ? nullptr : refs.data(), nCount, bOverride);
}

BOOL CIXDict::RegisterStructAndFields(WORD wStructID, const IXFIELDREF* pRefs, int nCount, BOOL bOverride) {
    if (wStructID <= 2) return ReportError("CIXDict::RegisterStructAndFields:wStructID(%d)无效", wStructID);
    if (!pRefs || nCount < 1 || nCount > 0xFFFF) return ReportError("CIXDict::RegisterStructAndFields:参数无效");
    int index = FindStructIndex(wStructID);
    if (index >= 0 && !bOverride) {
        return ReportError("CIXDict::RegisterStructAndFields:结构%d被重复注册", wStructID);
    }
    if (index < 0) {
        if (!m_aStructs.Append(IXSTRUCTINFO{wStructID, 0, nullptr})) {
            return ReportError("CIXDict::RegisterStructAndFields:申请内存失败");
        }
        index = static_cast<int>(m_aStructs.GetCount() - 1);
    }
    IXSTRUCTINFO& entry = m_aStructs[static_cast<DWORD>(index)];
    clibFree(entry.m_pFieldRefs);
    entry.m_pFieldRefs = static_cast<IXFIELDREF*>(clibMalloc(sizeof(IXFIELDREF) * nCount));
    if (!entry.m_pFieldRefs) {
        entry.wFieldNum = 0;
        IXVerifyFailed(__FILE__, __LINE__, "pStructInfo->m_pFieldRefs!=NULL");
        return FALSE;
    }
    entry.wFieldNum = static_cast<WORD>(nCount);
    std::memset(entry.m_pFieldRefs, 0, sizeof(IXFIELDREF) * nCount);
    for (int i = 0; i < nCount; ++i) {
        const IXFIELDREF& ref = pRefs[i];
        if (ref.wOwner != 0 && ref.wOwner != wStructID) {
            return ReportError("CIXDict::RegisterStructAndFields:结构%d定义中字段%d(%d)不合法", wStructID, ref.wFieldID,
                               ref.wOwner);
        }
        if (FindFieldIndex(ref.wOwner, ref.wFieldID) < 0) {
            return ReportError("CIXDict::RegisterStructAndFields:结构%d定义中字段%d(%d)未定义", wStructID, ref.wFieldID,
                               ref.wOwner);
        }
        entry.m_pFieldRefs[i] = ref;
    }
    return TRUE;
}

// ---- Lookups ------------------------------------------------------------------

int CIXDict::FindFieldIndex(WORD wOwner, WORD wFieldID) const {
    for (DWORD i = 0; i < aMyFieldInfo.GetCount(); ++i) {
        if (SameKey(aMyFieldInfo[i], wOwner, wFieldID)) return static_cast<int>(i);
    }
    return -1;
}

const IXFIELDINFO* CIXDict::GetFieldInfo(WORD wOwner, WORD wFieldID) const {
    int index = FindFieldIndex(wOwner, wFieldID);
    return index < 0 ? nullptr : &aMyFieldInfo[static_cast<DWORD>(index)];
}

const IXFIELDINFO* CIXDict::GetFieldInfoByID(WORD wFieldID, int* pnIndex) const {
    for (DWORD i = 0; i < aMyFieldInfo.GetCount(); ++i) {
        if (aMyFieldInfo[i].wFieldID == wFieldID) {
            if (pnIndex) *pnIndex = static_cast<int>(i);
            return &aMyFieldInfo[i];
        }
    }
    if (pnIndex) *pnIndex = -1;
    return nullptr;
}

int CIXDict::FindSameFieldInfo(const IXFIELDINFO* pInfo) const {
    if (!pInfo) return -1;
    char name[21];
    std::memcpy(name, pInfo->szName, sizeof(name));
    name[20] = 0;
    for (DWORD i = 0; i < aMyFieldInfo.GetCount(); ++i) {
        const IXFIELDINFO& f = aMyFieldInfo[i];
        if (f.wOwner == 0 && f.byType == pInfo->byType && f.byAlign == pInfo->byAlign && f.wWidth == pInfo->wWidth &&
            f.byHidden == pInfo->byHidden && f.byCache == pInfo->byCache && strcasecmp(f.szName, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CIXDict::FindStructIndex(WORD wStructID) const {
    for (DWORD i = 0; i < m_aStructs.GetCount(); ++i) {
        if (m_aStructs[i].wStructID == wStructID) return static_cast<int>(i);
    }
    return -1;
}

const IXSTRUCTINFO* CIXDict::GetStructInfo(WORD wStructID, int* pnIndex) const {
    int index = FindStructIndex(wStructID);
    if (pnIndex) *pnIndex = index;
    return index < 0 ? nullptr : &m_aStructs[static_cast<DWORD>(index)];
}

const IXFIELDINFO* CIXDict::GetMappedFieldInfo(WORD wOwner, WORD wFieldID) const {
    if (!m_bAllowMap) return nullptr;
    for (DWORD i = 0; i < m_aNamesMapper.GetCount(); ++i) {
        if (SameKey(m_aNamesMapper[i], wOwner, wFieldID)) return &m_aNamesMapper[i];
    }
    return nullptr;
}

const IXFIELDINFO* CIXDict::GetFieldInfoWithMap(WORD wOwner, WORD wFieldID, BOOL bUseMap) const {
    if (bUseMap) {
        if (const IXFIELDINFO* mapped = GetMappedFieldInfo(wOwner, wFieldID)) return mapped;
    }
    return GetFieldInfo(wOwner, wFieldID);
}

const IXFIELDINFO* CIXDict::GetFieldInfoAt(int nIndex) const {
    if (nIndex < 0 || static_cast<DWORD>(nIndex) >= aMyFieldInfo.GetCount()) return nullptr;
    return &aMyFieldInfo[static_cast<DWORD>(nIndex)];
}

const IXSTRUCTINFO* CIXDict::GetStructInfoAt(int nIndex) const {
    if (nIndex < 0 || static_cast<DWORD>(nIndex) >= m_aStructs.GetCount()) return nullptr;
    return &m_aStructs[static_cast<DWORD>(nIndex)];
}
