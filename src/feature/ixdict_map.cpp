// CIXDict: struct access for data sets, the mappers and pruning.
#include <cstring>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixdict.h"

BOOL CIXDict::GetStructInfoWithMap(WORD wStructID, int nRoom, IXFIELDREF* pRefs, WORD* pwIdx, WORD* pwCount,
                                   BOOL bUseMap) const {
    if (bUseMap && MapMappedStructInfo(wStructID, nRoom, pRefs, pwIdx, pwCount)) return TRUE;
    const IXSTRUCTINFO* info = GetStructInfo(wStructID, nullptr);
    if (!info) return ReportError("CIXDict::GetStructInfoWithMap:结构定义不存在");
    if (pwCount) *pwCount = info->wFieldNum;
    if (info->wFieldNum > nRoom) return ReportError("CIXDict::GetStructInfoWithMap:字段数太多");
    for (WORD i = 0; i < info->wFieldNum; ++i) {
        pRefs[i] = info->m_pFieldRefs[i];
        pwIdx[i] = i;
    }
    return TRUE;
}

BOOL CIXDict::MapMappedStructInfo(WORD wStructID, int nRoom, IXFIELDREF* pRefs, WORD* pwIdx, WORD* pwCount) const {
    if (!m_bAllowMap) return ReportError("CIXDict::MapMappedStructInfo:当前字典禁止映射");
    for (DWORD i = 0; i < m_aMappedStructs.GetCount(); ++i) {
        const IXSTRUCTINFO& mapped = m_aMappedStructs[i];
        if (mapped.wStructID != wStructID) continue;
        if (pwCount) *pwCount = mapped.wFieldNum;
        if (mapped.wFieldNum > nRoom) return ReportError("CIXDict::MapMappedStructInfo:字段数过多");
        if (mapped.wFieldNum == 0) return TRUE;
        std::memcpy(pRefs, mapped.m_pFieldRefs, sizeof(IXFIELDREF) * mapped.wFieldNum);
        std::memcpy(pwIdx, m_aStructRelocs[i].m_pFieldIdx, sizeof(WORD) * mapped.wFieldNum);
        return TRUE;
    }
    return ReportError("CIXDict::MapMappedStructInfo:结构未定义映射");
}

const IXEXTSTRUCT* CIXDict::FindExtStruct(WORD wStructID) const {
    for (DWORD i = 0; i < m_aExtStructs.GetCount(); ++i) {
        if (m_aExtStructs[i].wStructID == wStructID) return &m_aExtStructs[i];
    }
    return nullptr;
}

BOOL CIXDict::RemapMappedStructInfo(WORD wStructID, int nRoom, IXFIELDREF* pRefs, WORD* pwIdx, IXFIELDINFO* pInfos,
                                    WORD* pwCount) const {
    if (!pRefs) IXVerifyFailed(__FILE__, __LINE__, "pFieldRefs!=NULL");
    if (!pwIdx) IXVerifyFailed(__FILE__, __LINE__, "pwFieldIdxs!=NULL");
    if (!m_bAllowMap) return TRUE;
    const IXEXTSTRUCT* ext = FindExtStruct(wStructID);
    if (!ext) return TRUE;
    if (ext->dwSeqCount > IX_MAX_FIELDS) return ReportError("CIXDict::RemapMappedStructInfo:字段数过多");
    if (ext->dwSeqCount == 0) return ReportError("CIXDict::RemapMappedStructInfo:字段数为0");
    if (static_cast<unsigned long long>(ext->dwSeqStart) + ext->dwSeqCount > m_aSeqTable.GetCount() ||
        static_cast<unsigned long long>(ext->dwFieldStart) + ext->dwFieldCount > m_aExtFields.GetCount()) {
        return ReportError("CIXDict::RemapMappedStructInfo:字段总数过多");
    }
    if (!pRefs || !pwIdx || !pwCount) return ReportError("CIXDict::RemapMappedStructInfo:字段数为0");
    int count = *pwCount;
    if (count > IX_MAX_FIELDS) return ReportError("CIXDict::RemapMappedStructInfo:字段总数过多");
    int room = nRoom < IX_MAX_FIELDS ? nRoom : IX_MAX_FIELDS;

    IXFIELDREF outRefs[IX_MAX_FIELDS];
    WORD outIdx[IX_MAX_FIELDS];
    bool used[IX_MAX_FIELDS] = {};
    int out = 0;
    for (DWORD s = 0; s < ext->dwSeqCount; ++s) {
        WORD id = m_aSeqTable[ext->dwSeqStart + s];
        for (int k = 0; k < count; ++k) {
            if (used[k] || pRefs[k].wFieldID != id) continue;
            if (out >= room) return ReportError("CIXDict::RemapMappedStructInfo:字段总数过多");
            used[k] = true;
            outRefs[out] = pRefs[k];
            outIdx[out++] = pwIdx[k];
            break;
        }
    }
    if (!ext->byHideOther) {
        for (int k = 0; k < count; ++k) {
            if (used[k]) continue;
            if (out >= room) return ReportError("CIXDict::RemapMappedStructInfo:字段总数过多");
            outRefs[out] = pRefs[k];
            outIdx[out++] = pwIdx[k];
        }
    }
    if (out == 0) return ReportError("CIXDict::RemapMappedStructInfo:字段数为0");

    IXFIELDINFO outInfos[IX_MAX_FIELDS];
    if (pInfos) {
        for (int i = 0; i < out; ++i) {
            // Each entry takes the info of the field at its position; a
            // position outside the given list names no field of it.
            if (outIdx[i] >= count) return ReportError("CIXDict::RemapMappedStructInfo:字段总数过多");
            outInfos[i] = pInfos[outIdx[i]];
            for (DWORD f = 0; f < ext->dwFieldCount; ++f) {
                const IXFIELDINFO& over = m_aExtFields[ext->dwFieldStart + f];
                if (over.wFieldID == outInfos[i].wFieldID) {
                    outInfos[i] = over;
                    break;
                }
            }
        }
    }
    *pwCount = static_cast<WORD>(out);
    std::memcpy(pRefs, outRefs, sizeof(IXFIELDREF) * out);
    std::memcpy(pwIdx, outIdx, sizeof(WORD) * out);
    if (pInfos) std::memcpy(pInfos, outInfos, sizeof(IXFIELDINFO) * out);
    return TRUE;
}

BOOL CIXDict::AddMappedFieldInfo(const IXFIELDINFO* pInfo) {
    if (!pInfo) return FALSE;
    IXFIELDINFO info = *pInfo;
    info.szName[20] = 0;
    if (!m_aNamesMapper.Append(info)) {
        IXVerifyFailed(__FILE__, __LINE__, "pTheFieldInfo");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXDict::AddMappedStructInfo(WORD wStructID, const WORD* pwNewIDs, const WORD* pwPositions, int nCount) {
    if (nCount < 0 || nCount > 0xFFFF || (nCount > 0 && (!pwNewIDs || !pwPositions))) return FALSE;
    IXSTRUCTINFO info{wStructID, static_cast<WORD>(nCount), nullptr};
    IXSTRUCTRELOC reloc{nullptr};
    if (nCount > 0) {
        info.m_pFieldRefs = static_cast<IXFIELDREF*>(clibMalloc(sizeof(IXFIELDREF) * nCount));
        if (!info.m_pFieldRefs) {
            IXVerifyFailed(__FILE__, __LINE__, "pStructInfo->m_pFieldRefs");
            return FALSE;
        }
        reloc.m_pFieldIdx = static_cast<WORD*>(clibMalloc(sizeof(WORD) * nCount));
        if (!reloc.m_pFieldIdx) {
            clibFree(info.m_pFieldRefs);
            IXVerifyFailed(__FILE__, __LINE__, "pStructReloc->m_pFieldIdx");
            return FALSE;
        }
        for (int i = 0; i < nCount; ++i) info.m_pFieldRefs[i] = IXFIELDREF{0, pwNewIDs[i], 0};
        std::memcpy(reloc.m_pFieldIdx, pwPositions, sizeof(WORD) * nCount);
    }
    if (!m_aMappedStructs.Append(info)) {
        clibFree(info.m_pFieldRefs);
        clibFree(reloc.m_pFieldIdx);
        IXVerifyFailed(__FILE__, __LINE__, "pStructInfo");
        return FALSE;
    }
    if (!m_aStructRelocs.Append(reloc)) {
        // Keep the two tables in step: drop the struct just added.
        m_aMappedStructs.SetCount(m_aMappedStructs.GetCount() - 1);
        clibFree(info.m_pFieldRefs);
        clibFree(reloc.m_pFieldIdx);
        IXVerifyFailed(__FILE__, __LINE__, "pStructReloc");
        return FALSE;
    }
    return TRUE;
}

void CIXDict::PruneToPairs() {
    DWORD structCount = m_aStructs.GetCount();
    std::vector<bool> keep(structCount, false);
    std::vector<bool> fieldUsed(0x10000, false);
    auto markFields = [&](const IXSTRUCTINFO& s) {
        for (WORD k = 0; k < s.wFieldNum; ++k) fieldUsed[s.m_pFieldRefs[k].wFieldID] = true;
    };
    for (DWORD i = 0; i < structCount; ++i) {
        const IXSTRUCTINFO& s = m_aStructs[i];
        if ((s.wStructID & 1) == 0 || s.wFieldNum == 0) continue;
        keep[i] = true;
        markFields(s);
        int partner = FindStructIndex(static_cast<WORD>(s.wStructID - 1));
        if (partner >= 0) {
            keep[static_cast<DWORD>(partner)] = true;
            markFields(m_aStructs[static_cast<DWORD>(partner)]);
        }
    }
    DWORD kept = 0;
    for (DWORD i = 0; i < structCount; ++i) {
        if (keep[i]) {
            m_aStructs[kept++] = m_aStructs[i];
        } else {
            clibFree(m_aStructs[i].m_pFieldRefs);
        }
    }
    m_aStructs.SetCount(kept);
    DWORD fields = 0;
    for (DWORD i = 0; i < aMyFieldInfo.GetCount(); ++i) {
        const IXFIELDINFO& f = aMyFieldInfo[i];
        if (f.wFieldID != 0 && fieldUsed[f.wFieldID]) aMyFieldInfo[fields++] = f;
    }
    aMyFieldInfo.SetCount(fields);
}
