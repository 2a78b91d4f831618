// CIXCommon::MergeTo: joining the pages of a long answer into one text.
//
// The merged text in the caller's buffer reads: header lines, rows, a zero
// byte, and, when the pages carried attachments, the attachments one after
// another, their total count (4 bytes little-endian), 0x0C and a zero byte.
// Its length counts every byte, the final zero byte included.
//
// Merging a page: the page's header lines (version tag, return line and
// field tag, as its form has them) replace the merged text's, so that the
// return line of the last page (total, next page) is the one kept; the
// page's rows follow the merged rows. Each text is cut at its own line end,
// whichever of CR LF, LF or CR it uses; the merged text keeps the line end
// it started with and a page written with another is converted (the escape
// coding keeps CR and LF out of values, so every line end is a separator).
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"

namespace {

struct TLineEnd {
    const char* text;
    DWORD length;
    bool operator==(const TLineEnd& other) const { return std::strcmp(text, other.text) == 0; }
};

const TLineEnd kCrLf{"\r\n", 2};
const TLineEnd kLf{"\n", 1};
const TLineEnd kCr{"\r", 1};

// The line end of a text: its first CR or LF decides. False when it has
// none.
bool DetectLineEnd(const char* pText, DWORD dwLength, TLineEnd* pLineEnd) {
    for (DWORD i = 0; i < dwLength; ++i) {
        if (pText[i] == '\n') {
            *pLineEnd = kLf;
            return true;
        }
        if (pText[i] == '\r') {
            *pLineEnd = i + 1 < dwLength && pText[i + 1] == '\n' ? kCrLf : kCr;
            return true;
        }
    }
    return false;
}

// The offset of the first line end in [dwFrom, dwTo), or IX_NONE.
DWORD FindLineEnd(const char* pText, DWORD dwFrom, DWORD dwTo, const TLineEnd& lineEnd) {
    while (dwFrom < dwTo) {
        const void* hit = std::memchr(pText + dwFrom, lineEnd.text[0], dwTo - dwFrom);
        if (!hit) return IX_NONE;
        const auto at = static_cast<DWORD>(static_cast<const char*>(hit) - pText);
        if (lineEnd.length == 1 || (at + 1 < dwTo && pText[at + 1] == lineEnd.text[1])) return at;
        dwFrom = at + 1;
    }
    return IX_NONE;
}

// The offset behind the first nLines line ends of [0, dwTo), or IX_NONE.
DWORD SkipLines(const char* pText, DWORD dwTo, const TLineEnd& lineEnd, DWORD dwLines) {
    DWORD offset = 0;
    for (DWORD i = 0; i < dwLines; ++i) {
        const DWORD found = FindLineEnd(pText, offset, dwTo, lineEnd);
        if (found == IX_NONE) return IX_NONE;
        offset = found + lineEnd.length;
    }
    return offset;
}

// Copies dwLength bytes with each line end `from` written as `to` (only
// counting when pDest is null); returns the bytes produced.
DWORD CopyConverted(const char* pSource, DWORD dwLength, const TLineEnd& from, const TLineEnd& to, char* pDest) {
    if (from == to) {
        if (pDest && dwLength) std::memcpy(pDest, pSource, dwLength);
        return dwLength;
    }
    DWORD out = 0;
    DWORD pos = 0;
    while (pos < dwLength) {
        DWORD found = FindLineEnd(pSource, pos, dwLength, from);
        const DWORD end = found == IX_NONE ? dwLength : found;
        if (pDest && end > pos) std::memcpy(pDest + out, pSource + pos, end - pos);
        out += end - pos;
        if (found == IX_NONE) break;
        if (pDest) std::memcpy(pDest + out, to.text, to.length);
        out += to.length;
        pos = found + from.length;
    }
    return out;
}

bool OnlyLineEnds(const char* pText, DWORD dwLength) {
    for (DWORD i = 0; i < dwLength; ++i) {
        if (pText[i] != '\r' && pText[i] != '\n') return false;
    }
    return true;
}

DWORD ReadCount(const char* p) {
    const auto* b = reinterpret_cast<const BYTE*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
}

}  // namespace

DWORD CIXCommon::GetRequiredBufferSize(DWORD dwExtra) const { return dwExtra + m_dwContentLen + 3; }

BOOL CIXCommon::MergeTo(char* pBuffer, DWORD dwCapacity, DWORD* pdwLength) {
    if (!pBuffer || !pdwLength || *pdwLength > dwCapacity) return IXTraceError("CIXCommon::MergeTo:原数据集存在问题");
    const DWORD u = m_pContent ? m_dwContentLen : 0;
    if (u && m_pContent < pBuffer + dwCapacity && pBuffer < m_pContent + u) {
        return IXTraceError("CIXCommon::MergeTo:原数据集存在问题");
    }
    const DWORD headerLines = GetHeaderLineCount();
    WORD separatorLength = 0;
    const char* separator = GetRowSeparator(&separatorLength);
    const TLineEnd pageEnd{separator, separatorLength};

    // The merged text so far; one of line ends alone counts as empty.
    DWORD d = *pdwLength;
    if (d >= 2 && OnlyLineEnds(pBuffer, d - 1)) {
        pBuffer[0] = 0;
        d = *pdwLength = 1;
    }
    if (u == 0) return TRUE;  // an empty page adds nothing
    const bool targetEmpty = d < 2;
    TLineEnd mergedEnd = pageEnd;
    DWORD targetHead = 0;
    DWORD targetRows = 0;
    DWORD targetAttachAt = 0;
    DWORD a = 0;
    bool targetAttach = false;
    if (!targetEmpty) {
        // The rows end at the text's zero byte: the last byte, or the one in
        // front of the attachment.
        DWORD rowsEnd = d - 1;
        if (d >= 6 && static_cast<BYTE>(pBuffer[d - 2]) == kTrailerMark) {
            a = ReadCount(pBuffer + d - 6);
            if (0ull + a + 7 > d) return IXTraceError("CIXCommon::MergeTo:原数据集存在问题");
            targetAttach = true;
            rowsEnd = d - a - 7;
            targetAttachAt = rowsEnd + 1;
        }
        DetectLineEnd(pBuffer, rowsEnd, &mergedEnd);
        targetHead = SkipLines(pBuffer, rowsEnd, mergedEnd, headerLines);
        if (targetHead == IX_NONE) return IXTraceError("CIXCommon::MergeTo:原数据集存在问题");
        targetRows = rowsEnd - targetHead;
    }

    // This page.
    DWORD pageRowsEnd = u;
    DWORD b = 0;
    bool pageAttach = false;
    if (u >= 5 && static_cast<BYTE>(m_pContent[u - 1]) == kTrailerMark) {
        b = ReadCount(m_pContent + u - 5);
        if (0ull + b + 6 > u) return IXTraceError("CIXCommon::MergeTo:原数据集存在问题");
        pageAttach = true;
        pageRowsEnd = u - b - 6;
    }
    const DWORD pageHead = SkipLines(m_pContent, pageRowsEnd, pageEnd, headerLines);
    if (pageHead == IX_NONE) return IXTraceError("CIXCommon::MergeTo:原数据集存在问题");
    const char* rows = m_pContent + pageHead;
    const DWORD rowsLength = pageRowsEnd - pageHead;
    const DWORD headOut = CopyConverted(m_pContent, pageHead, pageEnd, mergedEnd, nullptr);
    const DWORD rowsOut = CopyConverted(rows, rowsLength, pageEnd, mergedEnd, nullptr);
    const bool closeRows =
        rowsLength > 0 && (rowsLength < pageEnd.length ||
                           std::memcmp(rows + rowsLength - pageEnd.length, pageEnd.text, pageEnd.length) != 0);
    const unsigned long long t = 0ull + headOut + targetRows + rowsOut + (closeRows ? mergedEnd.length : 0) + 1;
    // A trailer only when there are attachment bytes: an empty one is not
    // recognised by readers and would stay behind the last row.
    const unsigned long long attachTotal = (targetAttach ? a : 0) + (pageAttach ? b : 0);
    const unsigned long long needed = t + (attachTotal ? attachTotal + 6 : 0);
    if (needed > dwCapacity) return IXTraceError("CIXCommon::MergeTo:合并的数据集太大");

    // Move the merged rows and attachment to their places, each part before
    // anything is written over it, then copy this page in.
    const auto textEnd = static_cast<DWORD>(t);
    const DWORD attachA = targetAttach ? a : 0;
    if (headOut <= targetHead) {
        if (targetRows) std::memmove(pBuffer + headOut, pBuffer + targetHead, targetRows);
        if (attachA) std::memmove(pBuffer + textEnd, pBuffer + targetAttachAt, attachA);
    } else {
        if (attachA) std::memmove(pBuffer + textEnd, pBuffer + targetAttachAt, attachA);
        if (targetRows) std::memmove(pBuffer + headOut, pBuffer + targetHead, targetRows);
    }
    CopyConverted(m_pContent, pageHead, pageEnd, mergedEnd, pBuffer);
    CopyConverted(rows, rowsLength, pageEnd, mergedEnd, pBuffer + headOut + targetRows);
    DWORD at = headOut + targetRows + rowsOut;
    if (closeRows) {
        std::memcpy(pBuffer + at, mergedEnd.text, mergedEnd.length);
        at += mergedEnd.length;
    }
    pBuffer[at] = 0;
    if (attachTotal) {
        at = textEnd + attachA;
        if (pageAttach && b) std::memcpy(pBuffer + at, m_pContent + u - 5 - b, b);
        at += pageAttach ? b : 0;
        for (int i = 0; i < 4; ++i) pBuffer[at++] = static_cast<char>(attachTotal >> (8 * i));
        pBuffer[at++] = static_cast<char>(kTrailerMark);
        pBuffer[at] = 0;
    }
    *pdwLength = static_cast<DWORD>(needed);
    return TRUE;
}
