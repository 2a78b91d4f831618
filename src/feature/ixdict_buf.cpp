// CIXDict: the buffer form in which trading servers send a dictionary.
//
// All numbers are little-endian and unaligned. The form version v (the
// option word's low four bits) decides what is present: the struct table
// for v = 0 or v >= 4 (with 6-byte references from v = 4, bare 16-bit IDs
// for v = 0), the extensible tables of the mapper section from v = 3.
// Every piece is checked against the bytes left before it is read, so a
// buffer from a peer can never make the reader run past its end.
#include <cstring>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixdict.h"
#include "feature/ixfunc.h"

namespace {

// Sequential little-endian reader over a byte range.
class TBufReader {
public:
    // The reader only points into the caller's buffer, so the buffer must outlive it. Reads
    // advance m_dwPos and never move it past m_dwLength, which keeps the subtraction in Left()
    // from wrapping.
    TBufReader(const void* pData, DWORD dwLength) : m_p(static_cast<const BYTE*>(pData)), m_dwLength(dwLength) {}

    DWORD Used() const { return m_dwPos; }
    DWORD Left() const { return m_dwLength - m_dwPos; }
    const BYTE* Here() const { return m_p + m_dwPos; }
    // Takes 64 bits so that a record size times a count from the buffer can be compared before it
    // is cut down to a DWORD.
    bool Has(unsigned long long n) const { return n <= Left(); }
    // A refused read changes neither pOut nor the position. With n = 0 nothing is copied, so pOut
    // may then be null, as data() of an empty vector can be.
    bool Bytes(void* pOut, DWORD n) {
        if (!Has(n)) return false;
        if (n) std::memcpy(pOut, m_p + m_dwPos, n);
        m_dwPos += n;
        return true;
    }
    // The two bytes are copied as they lie, which needs no alignment but gives the right value
    // only on a little-endian host.
    bool Word(WORD* pw) { return Bytes(pw, 2); }
    bool Dword(DWORD* pdw) { return Bytes(pdw, 4); }
    // Unchecked: n must be a count that another reader has already consumed from Here() within
    // Left().
    void Skip(DWORD n) { m_dwPos += n; }

private:
    const BYTE* m_p;
    DWORD m_dwLength;
    DWORD m_dwPos = 0;
};

// Sequential writer that refuses any piece the room left cannot take.
class TBufWriter {
public:
    TBufWriter(void* pData, DWORD dwSize) : m_p(static_cast<BYTE*>(pData)), m_dwSize(dwSize) {}

    DWORD Used() const { return m_dwPos; }
    DWORD Left() const { return m_dwSize - m_dwPos; }
    BYTE* Here() { return m_p + m_dwPos; }
    // All or nothing: a piece that does not fit leaves the position where it was. The cast cannot
    // lose bits, because n is at most Left() by then.
    bool Bytes(const void* pData, unsigned long long n) {
        if (n > Left()) return false;
        if (n) std::memcpy(m_p + m_dwPos, pData, n);
        m_dwPos += static_cast<DWORD>(n);
        return true;
    }
    bool Word(WORD w) { return Bytes(&w, 2); }
    bool Dword(DWORD dw) { return Bytes(&dw, 4); }
    // Moves past bytes that another writer has already put at Here(); n must not exceed Left().
    void Skip(DWORD n) { m_dwPos += n; }

private:
    BYTE* m_p;
    DWORD m_dwSize;
    DWORD m_dwPos = 0;
};

// Shared by export and import so that both sides agree on whether the struct table is there.
bool HasStructTable(WORD v) { return v == 0 || v >= 4; }

}  // namespace

// ---- Export -------------------------------------------------------------------

BOOL CIXDict::ExportToBuf(void* pBuffer, DWORD dwSize, WORD wOption, DWORD* pdwUsed) const {
    // Zeroed first, so each failure return below reports 0 bytes even when part of the buffer has
    // been written.
    if (pdwUsed) *pdwUsed = 0;
    if (!pBuffer || dwSize == 0) return ReportError("CIXDict::ExportToBuf:缓冲区参数无效");
    const WORD v = wOption & 0x0F;
    auto overflow = [] { return ReportError("CIXDict::ExportToBuf:缓冲区不足,数据溢出"); };
    TBufWriter out(pBuffer, dwSize);
    // A v = 0 form starts straight with the field count, so it has to be read back with bBare set;
    // otherwise the count would be taken for the option word.
    if (v != 0 && !out.Word(wOption)) return overflow();

    // Which field records go out: all of them from v = 4, the common ones
    // for v = 3, and for older forms also each struct field whose ID is
    // not yet taken, written as a common field.
    std::vector<DWORD> chosen;
    // One flag for each possible 16-bit ID. The common IDs are collected in a pass of their own,
    // so a common field beats a struct field of the same ID even when it stands later in the
    // table.
    std::vector<bool> commonID(0x10000, false);
    std::vector<bool> writtenID(0x10000, false);
    const DWORD total = aMyFieldInfo.GetCount();
    for (DWORD i = 0; i < total; ++i) {
        if (aMyFieldInfo[i].wOwner == 0) commonID[aMyFieldInfo[i].wFieldID] = true;
    }
    for (DWORD i = 0; i < total; ++i) {
        const IXFIELDINFO& f = aMyFieldInfo[i];
        // Example with the (owner, ID) rows (0,10), (200,10), (200,11), (300,11): v = 4 takes all
        // four and v = 3 only the first. v = 2 takes (0,10) and (200,11), because ID 10 is common
        // and ID 11 is already written when (300,11) comes up.
        bool take = v >= 4 || f.wOwner == 0 || (v < 3 && !commonID[f.wFieldID] && !writtenID[f.wFieldID]);
        if (!take) continue;
        chosen.push_back(i);
        writtenID[f.wFieldID] = true;
    }
    // At most 65534 records go out; 0xFFFF is refused although it would fit the word.
    if (chosen.size() >= 0xFFFF || !out.Word(static_cast<WORD>(chosen.size()))) return overflow();
    for (DWORD i : chosen) {
        // Works on a copy, since the owner and the name may be changed for the wire and the
        // dictionary must keep its own.
        IXFIELDINFO record = aMyFieldInfo[i];
        if (v < 4) {
            // The v = 0 struct table names its fields by ID alone, and the importer gives such
            // references owner 0, so the records must carry owner 0 as well to be found.
            record.wOwner = 0;
            IXConvertCodePage(record.szName, sizeof(record.szName), m_nLocalCodePage, m_nRemoteCodePage, 0);
        }
        if (!out.Bytes(&record, sizeof(record))) return overflow();
    }

    if (HasStructTable(v)) {
        const DWORD structs = m_aStructs.GetCount();
        if (structs >= 0xFFFF || !out.Word(static_cast<WORD>(structs))) return overflow();
        for (DWORD i = 0; i < structs; ++i) {
            const IXSTRUCTINFO& s = m_aStructs[i];
            if (!out.Word(s.wFieldNum) || !out.Word(s.wStructID)) return overflow();
            if (v >= 4) {
                // The references are packed 6-byte records, so the array goes out in one piece. A
                // struct without fields writes just its count and ID.
                if (!out.Bytes(s.m_pFieldRefs, sizeof(IXFIELDREF) * static_cast<DWORD>(s.wFieldNum))) return overflow();
            } else {
                for (WORD k = 0; k < s.wFieldNum; ++k) {
                    if (!out.Word(s.m_pFieldRefs[k].wFieldID)) return overflow();
                }
            }
        }
    }
    if (!out.Word(m_wVersion) || !out.Word(m_wBuild) || !out.Dword(m_dwExtra)) return overflow();

    DWORD mapperUsed = 0;
    // The mapper section is written directly into the room left, with a writer of its own;
    // mapperUsed then brings this writer's position up to date.
    if (!ExportMapperAndGetUsed(out.Here(), out.Left(), wOption, &mapperUsed)) {
        return ReportError("CIXDict::ExportToBuf:导出字段映射表错误");
    }
    out.Skip(mapperUsed);
    if (!out.Bytes(m_abyExtra, sizeof(m_abyExtra))) return overflow();
    if (pdwUsed) *pdwUsed = out.Used();
    return TRUE;
}

// The smallest section, with nothing to map, is two zero counts (4 bytes), or 16 bytes from v = 3
// on, where three 32-bit counts follow.
BOOL CIXDict::ExportMapperAndGetUsed(void* pBuffer, DWORD dwSize, WORD wOption, DWORD* pdwUsed) const {
    if (pdwUsed) *pdwUsed = 0;
    if (!pBuffer || dwSize == 0) return ReportError("CIXDict::ExportMapperAndGetUsed:缓冲区参数无效");
    const WORD v = wOption & 0x0F;
    auto overflow = [] { return ReportError("CIXDict::ExportMapperAndGetUsed:缓冲区不足,数据溢出"); };
    TBufWriter out(pBuffer, dwSize);

    const DWORD names = m_aNamesMapper.GetCount();
    if (names >= 0xFFFF || !out.Word(static_cast<WORD>(names))) return overflow();
    for (DWORD i = 0; i < names; ++i) {
        IXFIELDINFO record = m_aNamesMapper[i];
        IXConvertCodePage(record.szName, sizeof(record.szName), m_nLocalCodePage, m_nRemoteCodePage, 0);
        if (!out.Bytes(&record, sizeof(record))) return overflow();
    }
    const DWORD mapped = m_aMappedStructs.GetCount();
    if (mapped >= 0xFFFF || !out.Word(static_cast<WORD>(mapped))) return overflow();
    for (DWORD i = 0; i < mapped; ++i) {
        const IXSTRUCTINFO& s = m_aMappedStructs[i];
        if (!out.Word(s.wFieldNum) || !out.Word(s.wStructID)) return overflow();
        for (WORD k = 0; k < s.wFieldNum; ++k) {
            // Mapped references go out as bare IDs for every form version. All IDs of the struct
            // come first, then all positions, and the importer relies on that grouping.
            if (!out.Word(s.m_pFieldRefs[k].wFieldID)) return overflow();
        }
        // Entry i of m_aStructRelocs belongs to entry i of m_aMappedStructs and holds wFieldNum
        // positions. The two tables must stay in step.
        if (!out.Bytes(m_aStructRelocs[i].m_pFieldIdx, sizeof(WORD) * static_cast<DWORD>(s.wFieldNum)))
            return overflow();
    }
    if (v >= 3) {
        // The 1ull factor makes the byte counts 64-bit, so a large table is refused by the writer
        // instead of wrapping to a small size.
        if (!out.Dword(m_aExtStructs.GetCount()) ||
            !out.Bytes(m_aExtStructs.GetData(), sizeof(IXEXTSTRUCT) * 1ull * m_aExtStructs.GetCount()) ||
            !out.Dword(m_aSeqTable.GetCount()) ||
            !out.Bytes(m_aSeqTable.GetData(), sizeof(WORD) * 1ull * m_aSeqTable.GetCount()) ||
            !out.Dword(m_aExtFields.GetCount()) ||
            !out.Bytes(m_aExtFields.GetData(), sizeof(IXFIELDINFO) * 1ull * m_aExtFields.GetCount())) {
            return overflow();
        }
    }
    if (pdwUsed) *pdwUsed = out.Used();
    return TRUE;
}

// ---- Import -------------------------------------------------------------------

BOOL CIXDict::ImportDictFromBuf(const void* pBuffer, DWORD dwLength, BOOL bBare) {
    return ImportFromBuf(pBuffer, dwLength, bBare, nullptr);
}

BOOL CIXDict::ImportFromBuf(const void* pBuffer, DWORD dwLength, BOOL bBare, DWORD* pdwUsed) {
    if (pdwUsed) *pdwUsed = 0;
    // Built aside and taken over only whole, so that a buffer that fails
    // half-way never leaves a half-filled dictionary behind.
    CIXDict staged;
    if (!CopySettingsTo(staged, false)) return ReportError("CIXDict::ImportFromBuf:内存申请失败");
    staged.ResetForImport();
    DWORD used = 0;
    // The count goes to a local first, so the caller's *pdwUsed stays 0 when the import fails.
    if (!staged.ImportFromBufInPlace(pBuffer, dwLength, bBare, &used)) return FALSE;
    Swap(staged);
    if (pdwUsed) *pdwUsed = used;
    return TRUE;
}

// Fills this object directly and may stop half-way, so it is meant for a staged dictionary that
// was just reset, as in ImportFromBuf.
BOOL CIXDict::ImportFromBufInPlace(const void* pBuffer, DWORD dwLength, BOOL bBare, DWORD* pdwUsed) {
    if (!pBuffer || dwLength == 0) return ReportError("CIXDict::ImportFromBuf:缓冲区参数无效");
    // A bare buffer has no option word, so this 0 is what selects form version 0 for it.
    m_wOption = 0;
    TBufReader in(pBuffer, dwLength);
    auto shortage = [] { return ReportError("CIXDict::ImportFromBuf:缓冲区不足"); };
    if (!bBare) {
        // A single byte cannot hold the option word; this counts as an empty dictionary with 0
        // bytes consumed, not as a failure.
        if (dwLength < 2) return TRUE;
        in.Word(&m_wOption);
    }
    const WORD v = m_wOption & 0x0F;

    WORD fieldCount = 0;
    if (!in.Word(&fieldCount)) return shortage();
    // Checked before the vector is allocated, so the allocation is never larger than the data
    // present. A count of 65535 needs 2293725 bytes.
    if (!in.Has(sizeof(IXFIELDINFO) * 1ull * fieldCount)) return shortage();
    if (fieldCount) {
        std::vector<IXFIELDINFO> records(fieldCount);
        in.Bytes(records.data(), sizeof(IXFIELDINFO) * fieldCount);
        for (IXFIELDINFO& record : records) {
            // The sender need not have terminated the name, so the end is set before the name is
            // handled as text.
            record.szName[20] = 0;
            IXConvertCodePage(record.szName, sizeof(record.szName), m_nRemoteCodePage, m_nLocalCodePage, 1);
        }
        // bBare doubles as the override flag: without it a repeated (owner, ID) key fails the
        // whole import.
        if (!RegisterFieldInfos(records.data(), fieldCount, bBare)) {
            return ReportError("CIXDict::ImportFromBuf:导入字段表失败");
        }
    }

    if (HasStructTable(v)) {
        WORD structCount = 0;
        if (!in.Word(&structCount)) return shortage();
        if (!m_aStructs.Expand(structCount)) return ReportError("CIXDict::ImportFromBuf:内存申请失败");
        for (WORD i = 0; i < structCount; ++i) {
            WORD refCount = 0;
            WORD structID = 0;
            if (!in.Word(&refCount) || !in.Word(&structID)) return shortage();
            // Ten references take 60 bytes in the v >= 4 form and 20 in the v = 0 form. The Has()
            // check on this size covers the whole list, which is why the reads below ignore their
            // results.
            const DWORD refBytes = (v >= 4 ? sizeof(IXFIELDREF) : sizeof(WORD)) * static_cast<DWORD>(refCount);
            if (!in.Has(refBytes)) return shortage();
            // The pointer stays null for a struct without fields, so such an entry owns no memory.
            IXSTRUCTINFO info{structID, refCount, nullptr};
            if (refCount) {
                info.m_pFieldRefs = static_cast<IXFIELDREF*>(clibMalloc(sizeof(IXFIELDREF) * refCount));
                if (!info.m_pFieldRefs) return ReportError("CIXDict::ImportFromBuf:内存申请失败");
                if (v >= 4) {
                    in.Bytes(info.m_pFieldRefs, refBytes);
                } else {
                    for (WORD k = 0; k < refCount; ++k) {
                        WORD id = 0;
                        in.Word(&id);
                        info.m_pFieldRefs[k] = IXFIELDREF{0, id, 0};
                    }
                }
            }
            if (!m_aStructs.Append(info)) {
                // The table owns the references only once Append has succeeded; until then they
                // must be freed here.
                clibFree(info.m_pFieldRefs);
                return ReportError("CIXDict::ImportFromBuf:内存申请失败");
            }
        }
    }

    // The trailer may be cut anywhere before the mapper section.
    if (!in.Word(&m_wVersion) || !in.Word(&m_wBuild) || !in.Dword(&m_dwExtra)) {
        if (pdwUsed) *pdwUsed = in.Used();
        return TRUE;
    }
    DWORD mapperUsed = 0;
    if (!ImportMapperInPlace(in.Here(), in.Left(), m_wOption, &mapperUsed)) {
        return ReportError("CIXDict::ImportFromBuf:数据映射表导入失败");
    }
    in.Skip(mapperUsed);
    // The block is optional: when fewer than 32 bytes remain, the import still succeeds and those
    // bytes are not counted.
    if (v >= 3 && in.Has(sizeof(m_abyExtra))) in.Bytes(m_abyExtra, sizeof(m_abyExtra));
    if (pdwUsed) *pdwUsed = in.Used();
    return TRUE;
}

BOOL CIXDict::ImportMapperAndGetUsed(const void* pBuffer, DWORD dwLength, WORD wOption, DWORD* pdwUsed) {
    if (pdwUsed) *pdwUsed = 0;
    CIXDict staged;
    if (!CopySettingsTo(staged, false)) return ReportError("CIXDict::ImportMapperAndGetUsed:内存申请失败");
    DWORD used = 0;
    if (!staged.ImportMapperInPlace(pBuffer, dwLength, wOption, &used)) return FALSE;
    // Take over only the mapper tables and the flag; fields and structs stay.
    m_aNamesMapper.Swap(staged.m_aNamesMapper);
    // Mapped structs and relocations are paired by index, so they have to change hands together.
    m_aMappedStructs.Swap(staged.m_aMappedStructs);
    m_aStructRelocs.Swap(staged.m_aStructRelocs);
    m_aExtStructs.Swap(staged.m_aExtStructs);
    m_aSeqTable.Swap(staged.m_aSeqTable);
    m_aExtFields.Swap(staged.m_aExtFields);
    m_bAllowMap = staged.m_bAllowMap;
    if (pdwUsed) *pdwUsed = used;
    return TRUE;
}

// Both import paths run this on a staged dictionary, because the old mappers are dropped before
// the first count is even read.
BOOL CIXDict::ImportMapperInPlace(const void* pBuffer, DWORD dwLength, WORD wOption, DWORD* pdwUsed) {
    if (!pBuffer || dwLength == 0) return ReportError("CIXDict::ImportMapperAndGetUsed:缓冲区参数无效");
    ClearMappers();
    const WORD v = wOption & 0x0F;
    TBufReader in(pBuffer, dwLength);
    auto shortage = [] { return ReportError("CIXDict::ImportMapperAndGetUsed:缓冲区不足"); };
    auto noMemory = [] { return ReportError("CIXDict::ImportMapperAndGetUsed:内存申请失败"); };

    WORD names = 0;
    if (!in.Word(&names) || !in.Has(sizeof(IXFIELDINFO) * 1ull * names)) return shortage();
    if (!m_aNamesMapper.Expand(names)) return noMemory();
    for (WORD i = 0; i < names; ++i) {
        IXFIELDINFO record;
        in.Bytes(&record, sizeof(record));
        record.szName[20] = 0;
        IXConvertCodePage(record.szName, sizeof(record.szName), m_nRemoteCodePage, m_nLocalCodePage, 1);
        if (!m_aNamesMapper.Append(record)) return noMemory();
    }

    WORD mapped = 0;
    if (!in.Word(&mapped)) return shortage();
    for (WORD i = 0; i < mapped; ++i) {
        WORD n = 0;
        WORD structID = 0;
        // Each field takes 4 bytes, 2 for its ID and 2 for its position. With n = 3 the struct is
        // followed by 6 bytes of IDs and then 6 bytes of positions.
        if (!in.Word(&n) || !in.Word(&structID) || !in.Has(4ull * n)) return shortage();
        std::vector<WORD> ids(n);
        std::vector<WORD> positions(n);
        in.Bytes(ids.data(), 2u * n);
        in.Bytes(positions.data(), 2u * n);
        if (!AddMappedStructInfo(structID, ids.data(), positions.data(), n)) return noMemory();
    }

    if (v >= 3) {
        DWORD count = 0;
        // The product must be 64-bit: 226050911 records need 4294967309 bytes, which would wrap to
        // 13 in 32 bits and pass the check.
        if (!in.Dword(&count) || !in.Has(sizeof(IXEXTSTRUCT) * 1ull * count)) return shortage();
        // The old rows are freed first so that the table ends up with exactly count rows, which
        // the bulk read below then overwrites.
        m_aExtStructs.Free();
        if (!m_aExtStructs.AppendZeroed(count)) return noMemory();
        in.Bytes(m_aExtStructs.GetData(), static_cast<DWORD>(sizeof(IXEXTSTRUCT) * count));

        if (!in.Dword(&count) || !in.Has(sizeof(WORD) * 1ull * count)) return shortage();
        m_aSeqTable.Free();
        if (!m_aSeqTable.AppendZeroed(count)) return noMemory();
        in.Bytes(m_aSeqTable.GetData(), static_cast<DWORD>(sizeof(WORD) * count));

        if (!in.Dword(&count) || !in.Has(sizeof(IXFIELDINFO) * 1ull * count)) return shortage();
        m_aExtFields.Free();
        if (!m_aExtFields.AppendZeroed(count)) return noMemory();
        in.Bytes(m_aExtFields.GetData(), static_cast<DWORD>(sizeof(IXFIELDINFO) * count));
        // The records were read in bulk, so their names are terminated and converted in a pass of
        // their own.
        for (DWORD i = 0; i < count; ++i) {
            IXFIELDINFO& record = m_aExtFields[i];
            record.szName[20] = 0;
            IXConvertCodePage(record.szName, sizeof(record.szName), m_nRemoteCodePage, m_nLocalCodePage, 1);
        }
    }
    // Set last, so mapping is allowed only after the whole section has been read.
    m_bAllowMap = TRUE;
    if (pdwUsed) *pdwUsed = in.Used();
    return TRUE;
}
