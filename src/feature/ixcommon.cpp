// CIXCommon: the object, its accessors and the steps of opening a text.
#include "feature/ixcommon.h"

#include <strings.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixfunc.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kMaxTagParts = 32;
constexpr int kTokenLimit = 32;  // version tag tokens of this length or more are skipped

void CopyStructName(char (&dest)[32], const char* name) {
    std::memset(dest, 0, sizeof(dest));
    if (name) std::strncpy(dest, name, sizeof(dest) - 1);
}

}  // namespace

CIXCommon::CIXCommon(CIXDict* pDict, CWtCache* pCache, BYTE byOption)
    : m_pDict(pDict),
      m_pCache(pCache),
      m_pCacheBuf(nullptr),
      m_dwCacheBufSize(0),
      m_dwCacheBufUsed(0),
      m_byOption(byOption) {}

CIXCommon::CIXCommon(CIXDict* pDict, BYTE* pCacheBuf, DWORD dwSize, DWORD dwUsed, BYTE byOption)
    : m_pDict(pDict),
      m_pCache(nullptr),
      m_pCacheBuf(pCacheBuf),
      m_dwCacheBufSize(dwSize),
      m_dwCacheBufUsed(dwUsed),
      m_byOption(byOption) {}

CIXCommon::~CIXCommon() {
    clibFree(m_pRowTable);
    FreeContent();
}

void CIXCommon::FreeContent() {
    if (m_bOwnContent) clibFree(m_pContent);
    m_pContent = nullptr;
    m_dwContentLen = m_dwContentSize = 0;
    m_bOwnContent = FALSE;
    ContentChanged();
}

void CIXCommon::SetCacheBuffer(BYTE* pBuffer, DWORD dwSize, DWORD dwUsed) {
    m_pCacheBuf = pBuffer;
    m_dwCacheBufSize = dwSize;
    m_dwCacheBufUsed = dwUsed;
}

void CIXCommon::ResetContentState() {
    m_wFieldNum = 0;
    m_dwKeyPoolUsed = 0;
    std::memset(m_apKeys, 0, sizeof(m_apKeys));
    m_bInited = m_bLineInited = FALSE;
    m_dwCursor = 0;
    m_nFatalError = m_nLastError = 0;
    FieldsChanged();
    ContentChanged();
}

void CIXCommon::Reset() {
    clibFree(m_pRowTable);
    m_pRowTable = nullptr;
    m_nRowTableRows = m_nRowTableCols = 0;
    FreeContent();
    m_aFieldInfos.Free();
    m_dwMode = m_dwPkgOpt = 0;
    CopyStructName(m_szStruct, "0");
    ResetContentState();
    m_bSealed = FALSE;
}

BOOL CIXCommon::IXTraceError(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    IXTraceErrorV(lpszFormat, args);
    va_end(args);
    return FALSE;
}

// ---- Accessors --------------------------------------------------------------------

BOOL CIXCommon::ModifyModeFlags(DWORD dwSet, DWORD dwClear) {
    m_dwMode = (m_dwMode & ~(dwClear & 0x3F)) | (dwSet & 0x3F);
    return TRUE;
}

BOOL CIXCommon::ModifyPkgOpt(DWORD dwSet, DWORD dwClear) {
    m_dwPkgOpt = (m_dwPkgOpt & ~(dwClear & 0xFF00)) | (dwSet & 0xFF00);
    return TRUE;
}

WORD CIXCommon::GetFieldNum() const {
    if (!m_bInited) {
        IXTraceError("CIXCommon::GetFieldNum:数据集未初始化");
        return 0;
    }
    return m_wFieldNum;
}

WORD CIXCommon::GetFieldIDAt(int nColumn) const {
    if (!m_bInited) {
        IXTraceError("CIXCommon::GetFieldIDAt:数据集未初始化");
        return 0;
    }
    if (nColumn < 0 || nColumn >= m_wFieldNum) {
        IXTraceError("CIXCommon::GetFieldIDAt:字段不存在");
        return 0;
    }
    return m_aFieldRefs[nColumn].wFieldID;
}

const char* CIXCommon::GetFieldKeyAt(int nColumn) const {
    if (!m_bInited) {
        IXTraceError("CIXCommon::GetFieldKeyAt:数据集未初始化");
        return nullptr;
    }
    if (nColumn < 0 || nColumn >= m_wFieldNum) {
        IXTraceError("CIXCommon::GetFieldKeyAt:字段不存在");
        return nullptr;
    }
    return m_apKeys[nColumn];
}

const IXFIELDINFO* CIXCommon::GetFieldInfoAt(int nColumn) const {
    if (!m_bInited || nColumn < 0 || nColumn >= m_wFieldNum ||
        static_cast<DWORD>(nColumn) >= m_aFieldInfos.GetCount()) {
        return nullptr;
    }
    return &m_aFieldInfos[static_cast<DWORD>(nColumn)];
}

WORD CIXCommon::GetFieldAliasID(int nColumn) const {
    if (nColumn < 0 || nColumn >= m_wFieldNum) return 0;
    const IXFIELDREF& ref = m_aFieldRefs[nColumn];
    return ref.wAliasID ? ref.wAliasID : ref.wFieldID;
}

const char* CIXCommon::GetRowSeparator(WORD* pwLength) const {
    int kind = (m_dwPkgOpt & IXPKGOPT_LF)   ? IX_LINEEND_LF
               : (m_dwPkgOpt & IXPKGOPT_CR) ? IX_LINEEND_CR
                                            : IX_LINEEND_CRLF;
    if (pwLength) *pwLength = IXGetLineEndLength(kind);
    return IXGetLineEnd(kind);
}

// ---- Opening ---------------------------------------------------------------------

BOOL CIXCommon::TakeContent(const char* lpszStruct, char* pBuffer, DWORD dwLength, DWORD dwCapacity, DWORD dwMode,
                            DWORD dwPkgOpt) {
    if (!(dwMode & IXMODE_OWNBUFFER) && (!pBuffer || dwCapacity == 0)) {
        return IXTraceError("CIXCommon::CreateStructAs:缓冲区太小");
    }
    FreeContent();
    m_dwMode = dwMode;
    m_dwPkgOpt = dwPkgOpt;
    CopyStructName(m_szStruct, lpszStruct);
    m_pContent = pBuffer;
    m_dwContentLen = pBuffer ? dwLength : 0;
    m_dwContentSize = pBuffer ? dwCapacity : 0;
    if (m_dwContentLen > m_dwContentSize) m_dwContentLen = m_dwContentSize;
    ResetContentState();
    m_aFieldInfos.SetCount(0);
    if (IsWriting()) {
        // A text being written has no trailer until its return line; a flag
        // left from reading would stop every row end.
        m_bSealed = FALSE;
        return TRUE;
    }

    if (m_dwContentLen >= 3 && std::memcmp(m_pContent, "IX,", 3) == 0) {
        DWORD searchLength = m_bSealed ? m_dwContentLen - GetTrailerLength() : m_dwContentLen;
        if (!ReadVerTag(searchLength)) return FALSE;
    } else {
        m_dwPkgOpt = (m_dwPkgOpt & ~IXPKGOPT_KIND) | IXPKGOPT_KIND_2X;
    }
    if (m_dwContentLen != 0 && m_pContent[m_dwContentLen - 1] == 0) --m_dwContentLen;
    m_bSealed = TRUE;
    return TRUE;
}

BOOL CIXCommon::ReadVerTag(DWORD dwLength) {
    if (!m_pContent) return IXTraceError("CIXCommon::CreateStructAs:版本标记不存在");
    if (dwLength > m_dwContentLen) dwLength = m_dwContentLen;
    const char* text = m_pContent;
    if (!IXMemFind(text, static_cast<int>(dwLength), "\r\n")) {
        if (IXMemChr(text, static_cast<int>(dwLength), '\n')) m_dwPkgOpt |= IXPKGOPT_LF;
        if (IXMemChr(text, static_cast<int>(dwLength), '\r')) m_dwPkgOpt |= IXPKGOPT_CR;
    }
    const DWORD separatorBits = m_dwPkgOpt & (IXPKGOPT_LF | IXPKGOPT_CR);
    DWORD lineEnd = FindSeparator(0, dwLength);
    if (lineEnd == IX_NONE || lineEnd == 0) return IXTraceError("CIXCommon::CreateStructAs:版本标记不存在");

    const char* pos = text;
    int left = static_cast<int>(lineEnd);
    const char* token = nullptr;
    int tokenLength = 0;
    while (IXNextToken(&pos, &left, ',', &token, &tokenLength)) {
        if (!token || tokenLength >= kTokenLimit) continue;
        char item[kTokenLimit];
        std::memcpy(item, token, static_cast<std::size_t>(tokenLength));
        item[tokenLength] = 0;
        char* equals = std::strchr(item, '=');
        if (equals) *equals = 0;
        if (strcasecmp(item, "SPEC") == 0) {
            if (!equals) return IXTraceError("CIXCommon::CreateStructAs:头信息定义(SPEC)错误");
            auto value = static_cast<DWORD>(std::strtol(equals + 1, nullptr, 10));
            m_dwPkgOpt = (value & ~(IXPKGOPT_LF | IXPKGOPT_CR)) | separatorBits;
        } else if (strcasecmp(item, "STRUCT") == 0) {
            if (!equals) return IXTraceError("CIXCommon::CreateStructAs:头信息定义(STRUCT)错误");
            if (equals[1]) CopyStructName(m_szStruct, equals + 1);
        }
    }
    return TRUE;
}

int CIXCommon::ReadFieldTagEntry(WORD wPhyIndex, IXFIELDTAGENTRY* pEntry) {
    const DWORD line = GetFieldTagLineNo();
    const DWORD row = line == IX_NONE ? IX_NONE : GetLineOffset(line);
    if (!pEntry || row == IX_NONE) return 0;
    DWORD start = 0;
    DWORD end = 0;
    if (!FindFieldByPhyIndex(wPhyIndex, &start, &end, row)) return 0;
    WORD length = 0;
    if (!IXDecode(m_pContent + start, end - start, FALSE, FALSE, FALSE, pEntry->achText, sizeof(pEntry->achText) - 1,
                  &length)) {
        IXTraceError("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
        return -1;
    }
    pEntry->achText[length] = 0;
    char* parts[kMaxTagParts];
    int count = IXSplitFields(pEntry->achText, ',', FALSE, parts, kMaxTagParts);
    if (count < 0) return -2;
    auto number = [&](int i, int nDefault) { return i < count ? std::atoi(parts[i]) : nDefault; };

    IXFIELDINFO& info = pEntry->info;
    std::memset(&info, 0, sizeof(info));
    pEntry->wFieldID = static_cast<WORD>(std::atoi(parts[0]));
    pEntry->lpszKey = count > 1 && parts[1][0] ? parts[1] : nullptr;
    info.wFieldID = pEntry->wFieldID;
    if (count > 2) std::strncpy(info.szName, parts[2], sizeof(info.szName) - 1);
    info.byType = static_cast<BYTE>(number(3, 10));
    info.byAlign = static_cast<BYTE>(number(4, 2));
    info.wWidth = static_cast<WORD>(number(5, 0));
    info.byHidden = static_cast<BYTE>(number(6, 0));
    info.byCache = static_cast<BYTE>(number(7, 0));
    return 1;
}

CIXCommon::EColumnResult CIXCommon::AppendColumn(WORD wFieldID, const char* lpszKey, const IXFIELDINFO* pInfo) {
    if (m_wFieldNum >= IX_MAX_FIELDS) return COLUMN_TOO_MANY;
    std::size_t keySize = lpszKey ? std::strlen(lpszKey) + 1 : 0;
    if (m_dwKeyPoolUsed + keySize > IX_KEY_POOL_SIZE) return COLUMN_KEYPOOL_FULL;
    if (pInfo && !m_aFieldInfos.Append(*pInfo)) {
        IXVerifyFailed(__FILE__, __LINE__, "pFieldInfo");
        return COLUMN_NO_MEMORY;
    }
    const WORD n = m_wFieldNum;
    m_aFieldRefs[n] = IXFIELDREF{0, wFieldID, 0};
    m_apKeys[n] = nullptr;
    if (lpszKey) {
        char* copy = m_achKeyPool + m_dwKeyPoolUsed;
        std::memcpy(copy, lpszKey, keySize);
        m_dwKeyPoolUsed += static_cast<DWORD>(keySize);
        m_apKeys[n] = copy;
    }
    m_awPhyIdx[n] = n;
    m_awRevIdx[n] = n;
    ++m_wFieldNum;
    FieldsChanged();
    return COLUMN_ADDED;
}

BOOL CIXCommon::InitReverseIdxs() {
    std::memset(m_awRevIdx, 0xFF, sizeof(m_awRevIdx));
    for (WORD c = 0; c < m_wFieldNum; ++c) {
        if (m_awPhyIdx[c] >= IX_MAX_FIELDS) return IXTraceError("CIXCommon::InitReverseIdxs:字段太多");
        m_awRevIdx[m_awPhyIdx[c]] = c;
    }
    return TRUE;
}
