// CIXCommon: the IX text form: header tag writers, row ends, the attachment
// trailer, and the functions that find lines and move the read cursor.
#include <cstdlib>
#include <cstring>
#include <string>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixfunc.h"
#include "vezeveza/encoding.h"

namespace {

constexpr int kTagEntrySize = 260;
constexpr int kTagLineSize = 4096;  // the field tag line, separator included, fits 4,095 bytes

// A GBK text as UTF-8; empty when it does not convert.
std::string TextToUtf8(const std::string& gbk) {
    if (gbk.empty()) return gbk;
    std::string utf8(gbk.size() * 3 + 1, '\0');
    int n =
        clibCodePageToUtf8(gbk.data(), static_cast<int>(gbk.size()), 936, utf8.data(), static_cast<int>(utf8.size()));
    utf8.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return utf8;
}

}  // namespace

DWORD CIXCommon::FindSeparator(DWORD dwFrom, DWORD dwTo) const {
    if (!m_pContent || dwFrom >= dwTo) return IX_NONE;
    WORD length = 0;
    const char* separator = GetRowSeparator(&length);
    const void* found = length == 1 ? IXMemChr(m_pContent + dwFrom, static_cast<int>(dwTo - dwFrom), separator[0])
                                    : IXMemFind(m_pContent + dwFrom, static_cast<int>(dwTo - dwFrom), separator);
    return found ? static_cast<DWORD>(static_cast<const char*>(found) - m_pContent) : IX_NONE;
}

BOOL CIXCommon::CheckWritable(const char* lpszOperation) {
    if (m_nFatalError) return IXTraceError("CIXCommon::%s:数据集对象已经存在一个致命错误", lpszOperation);
    if (!IsWriting()) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::%s:数据集禁止写入", lpszOperation);
    }
    return TRUE;
}

// ---- Writers ----------------------------------------------------------------------

BOOL CIXCommon::AddVerTag() {
    if (!CheckWritable("AddVerTag")) return FALSE;
    WORD separatorLength = 0;
    const char* separator = GetRowSeparator(&separatorLength);
    char tag[kTagEntrySize] = {};
    int length = clibSnprintf(tag, sizeof(tag), "%sSPEC=%d,STRUCT=%s%s", "IX,", static_cast<int>(m_dwPkgOpt),
                              m_szStruct, separator);
    return InsertToBuffer(0, tag, static_cast<DWORD>(length));
}

BOOL CIXCommon::AddFieldTag(DWORD dwPosition) {
    if (!CheckWritable("AddFieldTag")) return FALSE;
    if (m_wFieldNum >= IX_MAX_FIELDS) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::AddFieldTag:字段数太多");
    }
    const bool withInfos = (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) != 0;
    const bool withKeys = (m_dwPkgOpt & IXPKGOPT_FIELDKEYS) != 0;
    char line[kTagLineSize] = {};
    DWORD used = 0;
    WORD written = 0;
    for (WORD p = 0; p < m_wFieldNum; ++p) {
        const WORD j = m_awRevIdx[p];
        char entry[kTagEntrySize] = {};
        int length = 0;
        if (withInfos) {
            if (m_aFieldInfos.GetCount() == 0) return IXTraceError("CIXCommon::AddFieldTag:字段数为空");
            if (j >= m_aFieldInfos.GetCount()) return IXTraceError("CIXCommon::AddFieldTag:字段信息异常");
            const IXFIELDINFO& info = m_aFieldInfos[j];
            char name[21];
            std::memcpy(name, info.szName, sizeof(name));
            name[20] = 0;
            const char* key = withKeys && j < m_wFieldNum && m_apKeys[j] ? m_apKeys[j] : "";
            // A UTF-8 text carries its keys and names in UTF-8 too: up to
            // three bytes for each GBK byte.
            std::string keyText(key);
            std::string nameText(name);
            if (m_dwPkgOpt & IXPKGOPT_UTF8) {
                keyText = TextToUtf8(keyText);
                nameText = TextToUtf8(nameText);
            }
            length =
                std::snprintf(entry, sizeof(entry), "%d,%s,%s,%d,%d,%d,%d,%d", info.wFieldID, keyText.c_str(),
                              nameText.c_str(), info.byType, info.byAlign, info.wWidth, info.byHidden, info.byCache);
        } else if (j < m_wFieldNum && withKeys && m_apKeys[j] && m_apKeys[j][0]) {
            length = std::snprintf(entry, sizeof(entry), "%d,%s", m_aFieldRefs[j].wFieldID, m_apKeys[j]);
        } else {
            length = std::snprintf(entry, sizeof(entry), "%d", j < m_wFieldNum ? m_aFieldRefs[j].wFieldID : 0);
        }
        if (length < 0 || length >= kTagEntrySize || used + static_cast<DWORD>(length) > kTagLineSize - 1) break;
        DWORD escaped = 0;
        DWORD needed = 0;
        int error = 0;
        if (!IXTryEncode(entry, static_cast<WORD>(length), FALSE, FALSE, FALSE, line + used, kTagLineSize - used,
                         &escaped, &needed, &error) ||
            used + escaped + 2 > kTagLineSize - 1) {
            break;
        }
        used += escaped;
        line[used++] = '|';
        line[used] = 0;
        ++written;
    }
    WORD separatorLength = 0;
    const char* separator = GetRowSeparator(&separatorLength);
    if (written != m_wFieldNum || used + separatorLength > kTagLineSize - 1) {
        return IXTraceError("CIXCommon::AddFieldTag:标记异常");
    }
    std::memcpy(line + used, separator, separatorLength);
    used += separatorLength;
    return InsertToBuffer(dwPosition < m_dwContentLen ? dwPosition : m_dwContentLen, line, used);
}

BOOL CIXCommon::AddEOLTag() {
    if (!CheckWritable("AddEOLTag")) return FALSE;
    WORD length = 0;
    const char* separator = GetRowSeparator(&length);
    if (!EnsureBuffer(m_dwContentLen + length + 1)) {
        m_nFatalError = IXERR_BUFFER_FULL;
        return IXTraceError("CIXCommon::AddEOLTag:缓冲区不足");
    }
    ContentChanged();
    std::memcpy(m_pContent + m_dwContentLen, separator, length);
    m_dwContentLen += length;
    m_pContent[m_dwContentLen] = 0;
    m_bLineInited = FALSE;
    return TRUE;
}

BOOL CIXCommon::AddAttach(const void* pBytes, DWORD dwCount) {
    if (!CheckWritable("AddAttach")) return FALSE;
    if (!pBytes && dwCount) {
        m_nLastError = IXERR_BAD_ARGS;
        return IXTraceError("CIXCommon::AddAttach:参数为空");
    }
    // The buffer is not grown for an attachment: it must fit as it is.
    if (!m_pContent || 0ull + m_dwContentLen + dwCount + 6 >= m_dwContentSize) {
        m_nFatalError = IXERR_ATTACH;
        return IXTraceError("CIXCommon::AddAttach:附件溢出");
    }
    char* p = m_pContent + m_dwContentLen;
    *p++ = 0;
    if (dwCount) std::memcpy(p, pBytes, dwCount);
    p += dwCount;
    for (int i = 0; i < 4; ++i) *p++ = static_cast<char>(dwCount >> (8 * i));
    *p = static_cast<char>(kTrailerMark);
    ContentChanged();
    m_dwContentLen += dwCount + 6;
    m_pContent[m_dwContentLen] = 0;
    return TRUE;
}

// ---- Lines and the cursor ---------------------------------------------------------------

DWORD CIXCommon::GetTrailerLength() const {
    if (!m_bSealed || !m_pContent || m_dwContentLen < 6) return 0;
    const auto* end = reinterpret_cast<const BYTE*>(m_pContent) + m_dwContentLen;
    if (end[-1] != kTrailerMark) return 0;
    const DWORD count = end[-5] | (end[-4] << 8) | (end[-3] << 16) | (static_cast<DWORD>(end[-2]) << 24);
    if (count == 0 || 0ull + count + 6 > m_dwContentLen) return 0;
    return count + 6;
}

DWORD CIXCommon::GetContentLength() const { return m_dwContentLen - GetTrailerLength(); }

DWORD CIXCommon::GetLineOffset(DWORD dwLine) const {
    if (!m_pContent || dwLine == IX_NONE) return IX_NONE;
    WORD separatorLength = 0;
    GetRowSeparator(&separatorLength);
    DWORD offset = 0;
    for (DWORD i = 0; i < dwLine; ++i) {
        DWORD found = FindSeparator(offset, m_dwContentLen);
        if (found == IX_NONE) return IX_NONE;
        offset = found + separatorLength;
    }
    return offset;
}

const char* CIXCommon::GetLinePtr(DWORD dwLine) const {
    DWORD offset = GetLineOffset(dwLine);
    return offset == IX_NONE ? nullptr : m_pContent + offset;
}

DWORD CIXCommon::GetLineLength(DWORD dwLine) const {
    DWORD offset = GetLineOffset(dwLine);
    if (offset == IX_NONE) return IX_NONE;
    DWORD end = FindSeparator(offset, m_dwContentLen);
    return end == IX_NONE ? 0 : end - offset;
}

DWORD CIXCommon::GetHeaderLineCount() const { return (HasHeaderTags() ? 2 : 0) + (HasReturnLine() ? 1 : 0); }

DWORD CIXCommon::GetFieldTagLineNo() const {
    if (!HasHeaderTags()) return IX_NONE;
    return HasReturnLine() ? 2 : 1;
}

BOOL CIXCommon::IsEmpty() const {
    if (!m_pContent) return TRUE;
    DWORD offset = GetLineOffset(GetHeaderLineCount());
    return offset == IX_NONE || offset >= GetContentLength();
}

BOOL CIXCommon::HardSeekTo(DWORD dwLine) {
    if (!m_pContent) return IXTraceError("CIXCommon::HardSeekTo:缓冲区为空");
    if (dwLine == 0) {
        m_dwCursor = 0;
        return TRUE;
    }
    WORD separatorLength = 0;
    GetRowSeparator(&separatorLength);
    DWORD cursor = 0;
    for (DWORD i = 0; i < dwLine; ++i) {
        DWORD found = FindSeparator(cursor, m_dwContentLen);
        if (found == IX_NONE) return IXTraceError("CIXCommon::HardSeekTo:已经移动到了数据集尾部");
        cursor = found + separatorLength;
        m_dwCursor = cursor;
    }
    return !m_bSealed || m_dwCursor < GetContentLength();
}

BOOL CIXCommon::HardSeekToNext() {
    if (!m_pContent) return IXTraceError("CIXCommon::HardSeekToNext:缓冲区为空");
    if (m_dwCursor >= GetContentLength()) return FALSE;
    DWORD found = FindSeparator(m_dwCursor, m_dwContentLen);
    if (found == IX_NONE) return IXTraceError("CIXCommon::HardSeekTo:已经移动到了数据集尾部");
    WORD separatorLength = 0;
    GetRowSeparator(&separatorLength);
    m_dwCursor = found + separatorLength;
    return !m_bSealed || m_dwCursor < GetContentLength();
}

char* CIXCommon::GetItemTextByPhyIndex(WORD wPhyIndex, char* pDest, WORD wSize, BOOL bSecure, DWORD dwRow,
                                       BOOL bCodePage) {
    if (!pDest || wSize == 0) return nullptr;
    DWORD start = 0;
    DWORD end = 0;
    if (!FindFieldByPhyIndex(wPhyIndex, &start, &end, dwRow)) return nullptr;
    WORD length = 0;
    if (!IXDecode(m_pContent + start, end - start, bSecure, bSecure, bCodePage, pDest, static_cast<WORD>(wSize - 1),
                  &length)) {
        IXTraceError("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
        return nullptr;
    }
    pDest[length] = 0;
    return pDest;
}
