// CIXDict: the field and struct dictionary of IX data sets.
//
// The dictionary describes every field a trading or information request or
// answer may carry (field infos) and, per request or answer structure
// (struct), the ordered list of its fields. On top it may hold mappers:
// field infos renamed or re-flagged per struct (names mapper), structs
// re-ordered for other dictionary versions (mapped structs with their
// relocations), and extensible struct records that re-order a struct and
// override some of its field infos.
//
// A field is identified by (owner, field ID): owner 0 is a common field of
// the whole dictionary, any other owner the one struct the field belongs to.
// Lookups are linear scans in table order; the first match wins.
//
// The buffer form (ExportToBuf, ImportFromBuf and the mapper section) and
// the XML forms (ImportFromXML, LoadMapperFromFile) are described at their
// declarations below. An import either succeeds whole or leaves the
// dictionary exactly as it was.
//
// Failures return FALSE after one error text through the IX trace
// ("feature/ixbase.h"); lookups return -1 or null and report nothing.
//
// Thread-safety: none. A dictionary is filled by one thread before any data
// set uses it and is only read afterwards; concurrent readers need no lock.
#pragma once

#include "feature/ixtable.h"
#include "vezeveza/gnu2win.h"

#pragma pack(push, 1)

// The 35-byte description of one field; also the field record of the buffer
// form, so its layout is fixed. Numbers are little-endian.
struct IXFIELDINFO {
    WORD wFieldID;
    BYTE byType;
    BYTE byAlign;
    WORD wWidth;
    char szName[21];  // display name, text code page; szName[20] is always 0
    BYTE byHidden;
    BYTE byCache;  // the data set keeps the value between requests
    WORD wOwner;   // 0: common field; else the owning struct's ID
    BYTE abyReserved[4];
};

// One field of a struct. The third word is reserved (0) in the dictionary;
// a data set uses it as the column's alias ID.
struct IXFIELDREF {
    WORD wOwner;
    WORD wFieldID;
    WORD wAliasID;
};

// An extensible struct record (19 bytes, also so in the buffer form): the
// struct's new field order is a run of the sequence table, its overriding
// field infos a run of the extensible field table.
struct IXEXTSTRUCT {
    WORD wStructID;
    DWORD dwSeqStart;
    DWORD dwSeqCount;
    DWORD dwFieldStart;
    DWORD dwFieldCount;
    BYTE byHideOther;  // fields not in the sequence are left out
};

#pragma pack(pop)

static_assert(sizeof(IXFIELDINFO) == 35 && sizeof(IXFIELDREF) == 6 && sizeof(IXEXTSTRUCT) == 19);

// A struct: its ID and its field references in field order (owned).
struct IXSTRUCTINFO {
    WORD wStructID;
    WORD wFieldNum;
    IXFIELDREF* m_pFieldRefs;
};

// Per mapped struct: for each mapped reference, the position the field has
// in the registered struct (owned list of wFieldNum entries).
struct IXSTRUCTRELOC {
    WORD* m_pFieldIdx;
};

// The room a data set gives for a struct's fields.
#define IX_MAX_FIELDS 128

class CIXDict {
public:
    // An empty dictionary: option word 4, code pages 936 and 936, mapping
    // not allowed, with the given version word and build number.
    CIXDict(WORD wVersion = 0, WORD wBuild = 0);
    // From a build stamp: "Mon DD YYYY" and "HH:MM:SS" read as local time;
    // the seconds since 1970 give the version word (bits 16-31) and the
    // build number (bits 0-15).
    CIXDict(const char* lpszDate, const char* lpszTime);
    // From "YYYY-MM-DD HH:MM:SS" the same way (0 when malformed).
    explicit CIXDict(const char* lpszDateTime);
    virtual ~CIXDict();
    CIXDict(const CIXDict&) = delete;
    CIXDict& operator=(const CIXDict&) = delete;

    // Frees the structs and the field table (the mappers first when asked);
    // version, build, code pages, option word and mapping flag stay.
    void Clear(BOOL bClearMappers);
    // Frees the names mapper and the mapped structs with their relocations.
    // The extensible tables stay (an import of form version 3 or more
    // replaces them).
    void ClearMappers();

    // ---- Registration ---------------------------------------------------

    // Adds a batch of field infos. A key (owner, ID) already present is
    // replaced with bOverride, else the call fails naming the record's batch
    // position. Batches of up to 100 records are added one by one (records
    // before a failing one stay); larger batches are merged as a whole: new
    // keys are appended in ascending (owner, ID) order, with bOverride the
    // last record of a repeated key wins, and without it a repeated key
    // fails the batch with nothing added.
    BOOL RegisterFieldInfos(const IXFIELDINFO* pInfos, int nCount, BOOL bOverride);
    // One reference per ID (owner 0), then RegisterStructAndFields.
    BOOL RegisterStruct(WORD wStructID, const WORD* pwFieldIDs, int nCount, BOOL bOverride);
    // Registers or (with bOverride) replaces one struct. IDs 0 to 2 are
    // refused; every reference must name a registered field whose owner is
    // 0 or this struct. A bad reference fails the call but leaves the struct
    // registered with the references copied before it and zeroed ones after.
    BOOL RegisterStructAndFields(WORD wStructID, const IXFIELDREF* pRefs, int nCount, BOOL bOverride);

    // ---- Lookups ----------------------------------------------------------

    int FindFieldIndex(WORD wOwner, WORD wFieldID) const;
    const IXFIELDINFO* GetFieldInfo(WORD wOwner, WORD wFieldID) const;
    // The first field with the ID whatever its owner; its index in *pnIndex.
    const IXFIELDINFO* GetFieldInfoByID(WORD wFieldID, int* pnIndex) const;
    // The index of the first common field equal to the info in type,
    // alignment, width, hidden and cache flags and (ignoring case) name.
    int FindSameFieldInfo(const IXFIELDINFO* pInfo) const;
    int FindStructIndex(WORD wStructID) const;
    const IXSTRUCTINFO* GetStructInfo(WORD wStructID, int* pnIndex) const;
    // The names mapper's info; null whenever mapping is not allowed.
    const IXFIELDINFO* GetMappedFieldInfo(WORD wOwner, WORD wFieldID) const;
    // The names mapper's info when bUseMap is set, mapping is allowed and
    // one matches; else the field table's.
    const IXFIELDINFO* GetFieldInfoWithMap(WORD wOwner, WORD wFieldID, BOOL bUseMap) const;

    // ---- Struct access for data sets --------------------------------------
    // nRoom is the capacity of the output arrays in entries.

    // The struct's references and positions 0, 1, 2...; with bUseMap the
    // mapped struct first, when there is one.
    BOOL GetStructInfoWithMap(WORD wStructID, int nRoom, IXFIELDREF* pRefs, WORD* pwIdx, WORD* pwCount,
                              BOOL bUseMap) const;
    // The mapped struct's references and positions.
    BOOL MapMappedStructInfo(WORD wStructID, int nRoom, IXFIELDREF* pRefs, WORD* pwIdx, WORD* pwCount) const;
    // Re-orders references and positions (and field infos when given) by the
    // struct's extensible record; nothing changes without mapping or record.
    BOOL RemapMappedStructInfo(WORD wStructID, int nRoom, IXFIELDREF* pRefs, WORD* pwIdx, IXFIELDINFO* pInfos,
                               WORD* pwCount) const;
    BOOL AddMappedFieldInfo(const IXFIELDINFO* pInfo);
    BOOL AddMappedStructInfo(WORD wStructID, const WORD* pwNewIDs, const WORD* pwPositions, int nCount);
    // Keeps only request/answer pairs (an odd struct ID with fields and the
    // struct one below it) and the fields they use.
    void PruneToPairs();

    // ---- Buffer form --------------------------------------------------------
    // Little-endian, packed: [option word when v != 0] field count, field
    // records, [struct table when v is 0 or >= 4] version word, build number,
    // 32-bit word, mapper section, 32-byte block. v is the option word's low
    // four bits.

    // TRUE with the bytes written in *pdwUsed; FALSE with *pdwUsed 0.
    BOOL ExportToBuf(void* pBuffer, DWORD dwSize, WORD wOption, DWORD* pdwUsed) const;
    // Replaces the content with the buffer's; TRUE with the bytes consumed.
    // bBare: no option word, form version 0, and repeated field keys replace
    // the earlier record. A trailer cut before the mapper section is no
    // failure. On failure the dictionary is left exactly as it was.
    BOOL ImportFromBuf(const void* pBuffer, DWORD dwLength, BOOL bBare, DWORD* pdwUsed);
    BOOL ImportDictFromBuf(const void* pBuffer, DWORD dwLength, BOOL bBare);
    // The mapper section alone. The import replaces the mappers (and, for a
    // form version of 3 or more, the extensible tables) and allows mapping;
    // on failure they stay as they were.
    BOOL ExportMapperAndGetUsed(void* pBuffer, DWORD dwSize, WORD wOption, DWORD* pdwUsed) const;
    BOOL ImportMapperAndGetUsed(const void* pBuffer, DWORD dwLength, WORD wOption, DWORD* pdwUsed);

    // ---- XML forms ----------------------------------------------------------

    // Replaces version, build, fields and structs with those of a dictionary
    // XML file (root/version, buildno, types, aligns, fields, sessions).
    // Struct IDs come from IXDictXmlStructID. On failure nothing changes.
    BOOL ImportFromXML(const char* lpszPath);
    // Replaces the mappers with those of a mapper XML file (IXMapper) and
    // sets the mapping flag to bAllowMap; a null path only clears the
    // mappers. On failure nothing changes.
    BOOL LoadMapperFromFile(const char* lpszPath, BOOL bAllowMap);

    // ---- State --------------------------------------------------------------

    WORD GetOption() const { return m_wOption; }
    // The form version: the option word's low four bits. Versions 1 to 3
    // carry no struct definitions.
    WORD GetFormVersion() const { return m_wOption & 0x0F; }
    WORD GetVersion() const { return m_wVersion; }
    WORD GetBuildNo() const { return m_wBuild; }
    DWORD GetExtraWord() const { return m_dwExtra; }
    const BYTE* GetExtraBlock() const { return m_abyExtra; }
    UINT GetRemoteCodePage() const { return m_nRemoteCodePage; }
    UINT GetLocalCodePage() const { return m_nLocalCodePage; }
    // Names are converted between the two (936 and 950) in the buffer form.
    void SetCodePages(UINT nRemoteCodePage, UINT nLocalCodePage);
    BOOL IsMappingAllowed() const { return m_bAllowMap; }

    int GetFieldCount() const { return static_cast<int>(aMyFieldInfo.GetCount()); }
    const IXFIELDINFO* GetFieldInfoAt(int nIndex) const;
    int GetStructCount() const { return static_cast<int>(m_aStructs.GetCount()); }
    const IXSTRUCTINFO* GetStructInfoAt(int nIndex) const;
    int GetMappedFieldCount() const { return static_cast<int>(m_aNamesMapper.GetCount()); }
    int GetMappedStructCount() const { return static_cast<int>(m_aMappedStructs.GetCount()); }
    int GetExtStructCount() const { return static_cast<int>(m_aExtStructs.GetCount()); }

    // The error reporter of the dictionary: the message through the IX
    // trace; always FALSE.
    static BOOL ReportError(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));

private:
    void InitDefaults(WORD wVersion, WORD wBuild);
    // Exchanges every member with another dictionary's.
    void Swap(CIXDict& other);
    // Empties for an import: option word 4, version, build, extra words 0,
    // mappers, structs and fields freed; code pages, mapping flag and the
    // extensible tables stay.
    void ResetForImport();
    BOOL ImportFromBufInPlace(const void* pBuffer, DWORD dwLength, BOOL bBare, DWORD* pdwUsed);
    BOOL ImportMapperInPlace(const void* pBuffer, DWORD dwLength, WORD wOption, DWORD* pdwUsed);
    BOOL ImportFromXMLInPlace(const char* lpszPath);
    BOOL LoadMapperInPlace(const char* lpszPath);
    // A new dictionary carrying this one's code pages, mapping flag and (when
    // bWithContent) fields and structs, for an import to fill.
    bool CopySettingsTo(CIXDict& other, bool bWithContent) const;
    void FreeStructs();
    BOOL RegisterSmallBatch(const IXFIELDINFO* pInfos, int nCount, BOOL bOverride);
    BOOL RegisterMergedBatch(const IXFIELDINFO* pInfos, int nCount, BOOL bOverride);
    const IXEXTSTRUCT* FindExtStruct(WORD wStructID) const;

    TIXTable<IXFIELDINFO> aMyFieldInfo{128};
    TIXTable<IXSTRUCTINFO> m_aStructs{128};
    WORD m_wOption = 4;
    WORD m_wVersion = 0;
    WORD m_wBuild = 0;
    DWORD m_dwExtra = 0;
    BYTE m_abyExtra[32] = {};
    UINT m_nRemoteCodePage = 936;
    UINT m_nLocalCodePage = 936;
    BOOL m_bAllowMap = FALSE;
    TIXTable<IXFIELDINFO> m_aNamesMapper{128};
    TIXTable<IXSTRUCTINFO> m_aMappedStructs{128};
    TIXTable<IXSTRUCTRELOC> m_aStructRelocs{128};
    TIXTable<IXEXTSTRUCT> m_aExtStructs{128};
    TIXTable<WORD> m_aSeqTable{128};
    TIXTable<IXFIELDINFO> m_aExtFields{128};
};

// The struct ID that the dictionary XML reader gives the n-th request or
// response it registers (0-based, in document order): 4 + n, the first ID
// above the reserved 0 to 2 that starts an even/odd pair, so that a
// session's request and response form the pair PruneToPairs keeps.
WORD IXDictXmlStructID(int nIndex);
