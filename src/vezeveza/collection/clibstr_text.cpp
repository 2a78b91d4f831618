// Text operations of TClibStr: substrings, searches, cuts, case, trimming,
// replacing, code-page conversion, files, dumps and splitting.
//
// Every change unshares first (GetBuffer and Unshare copy a shared buffer),
// so a buffer that other strings hold is never written. Operations that
// step through characters use clibGbkCharNext and look only at the first
// byte of a character, so the second byte of a GBK character never matches.
#include "vezeveza/collection/clibstr.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/collection/coll_array.h"
#include "vezeveza/encoding.h"
#include "vezeveza/sysutil.h"
#include "vezeveza/wholefile.h"

namespace {

// Reads, cuts and rewrites the text at m_pchData, whose length is stored beside it and whose end
// carries a terminator. Edits that change the length take a private buffer first, then move bytes
// with the terminator, then store the new length through SetLengthInPlace or ReleaseBuffer.
// Pointers into the buffer are taken after the unsharing call, because that call can replace the
// buffer. Searches give byte indexes, or -1 for absent, and the cutting and replacing code builds
// on them. The splitting functions pass trimmed pieces of a text through a callback into arrays or
// lists.
bool isWhite(char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x80 && std::isspace(b);
}

}  // namespace

// --- Substrings --------------------------------------------------------------

TClibStr TClibStr::Mid(int nFirst, int nCount) const {
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    if (nFirst > nLength) return TClibStr();
    // Comparing with nLength - nFirst avoids the sum nFirst + nCount, which could overflow when a
    // caller passes INT_MAX for "the rest". With length 5, nFirst 3 and nCount 10, the count
    // becomes 2.
    if (nCount > nLength - nFirst) nCount = nLength - nFirst;
    if (nFirst == 0 && nCount == nLength) return *this;
    return TClibStr(m_pchData + nFirst, nCount);
}

TClibStr TClibStr::Mid(int nFirst) const {
    // Computed in 64 bits because a negative nFirst makes the count larger than the length: length
    // 5 and nFirst -2 give 7, which the other Mid cuts back to 5 after raising nFirst to 0. An
    // nFirst behind the end gives a negative count and so an empty result.
    long long nCount = static_cast<long long>(GetLength()) - nFirst;
    return Mid(nFirst, nCount > INT_MAX ? INT_MAX : static_cast<int>(nCount));
}

TClibStr TClibStr::Left(int nCount) const {
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return TClibStr(m_pchData, nCount);
}

TClibStr TClibStr::Right(int nCount) const {
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    if (nCount >= nLength) return *this;
    return TClibStr(m_pchData + nLength - nCount, nCount);
}

TClibStr TClibStr::SpanIncluding(const char* pszCharSet) const {
    // strspn yields the length of the leading run made of characters in the set. A null set counts
    // as empty, so the result is then empty.
    return Left(static_cast<int>(std::strspn(m_pchData, pszCharSet ? pszCharSet : "")));
}

TClibStr TClibStr::SpanExcluding(const char* pszCharSet) const {
    // The reverse of SpanIncluding: a null or empty set excludes nothing, so the text comes back
    // up to its first zero byte.
    return Left(static_cast<int>(std::strcspn(m_pchData, pszCharSet ? pszCharSet : "")));
}

// --- Searching ---------------------------------------------------------------

int TClibStr::Find(char ch, int nStart) const {
    // A start equal to the length is refused here, although the text search below accepts it.
    // Searching for a zero byte in a non-empty text can still return the length, because strchr
    // also matches the terminator.
    if (nStart < 0 || nStart >= GetLength()) return -1;
    const char* p = std::strchr(m_pchData + nStart, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int TClibStr::Find(char ch) const { return Find(ch, 0); }

int TClibStr::Find(const char* pszSub, int nStart) const {
    // A start equal to the length is allowed: only an empty pszSub can match there, and the result
    // is then the length itself.
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    const char* p = std::strstr(m_pchData + nStart, pszSub);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int TClibStr::Find(const char* pszSub) const { return Find(pszSub, 0); }

int TClibStr::FindOneOf(const char* pszCharSet) const {
    const char* p = pszCharSet ? std::strpbrk(m_pchData, pszCharSet) : nullptr;
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int TClibStr::ReverseFind(char ch) const {
    // Like strchr, strrchr matches the terminator, so a zero ch gives the length when the text
    // holds no zero byte earlier or later. CutTail depends on recognising that index.
    const char* p = std::strrchr(m_pchData, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

// --- Cutting pieces off ------------------------------------------------------

namespace {

// Index of the separator in the text and its length; -1 when absent. A
// separator found at the terminator, or an empty one, counts as absent:
// cutting at it would remove nothing, or more than the text.
int findSeparator(const TClibStr& s, const char* pszSep, int& nSepLen) {
    nSepLen = pszSep ? static_cast<int>(std::strlen(pszSep)) : 0;
    if (nSepLen == 0) return -1;
    int i = s.Find(pszSep);
    return i >= 0 && i < s.GetLength() ? i : -1;
}

}  // namespace

BOOL TClibStr::CutHead(char ch, TClibStr& out, BOOL bKeep) {
    // Makes a one-character separator text. A zero ch becomes an empty separator, which
    // findSeparator treats as absent.
    char sep[2] = {ch, '\0'};
    return CutHead(sep, out, bKeep);
}

// Splits off the text before the first separator into out and keeps what follows it. FALSE means
// that there was nothing to cut; TRUE is returned whether or not the separator was found.
BOOL TClibStr::CutHead(const char* pszSep, TClibStr& out, BOOL bKeep) {
    if (GetLength() == 0) return FALSE;
    int nSepLen = 0;
    int i = findSeparator(*this, pszSep, nSepLen);
    if (i < 0) {
        // With bKeep an absent separator leaves the text in place and empties out, yet still
        // returns TRUE, so a caller that loops on the result needs another way to stop. Without
        // bKeep the whole text goes to out as the last piece, and the next call returns FALSE.
        if (bKeep) {
            out.Empty();
        } else {
            out = *this;
            // When out is this very string it already holds the result, and emptying it would lose
            // the piece.
            if (&out != this) Empty();
        }
        return TRUE;
    }
    // Copied before the buffer is changed, and assigned to out only at the end, so that out may be
    // this string: it then ends up holding the head.
    TClibStr head(m_pchData, i);
    Unshare();
    int nLength = GetLength();
    int nCut = i + nSepLen;
    // The + 1 carries the terminator along. For "a=b=c" cut at "=", i is 1 and nCut is 2, so 4
    // bytes move to the front, the length becomes 3, the text is "b=c" and out gets "a".
    std::memmove(m_pchData, m_pchData + nCut, nLength - nCut + 1);
    SetLengthInPlace(nLength - nCut);
    out = head;
    return TRUE;
}

BOOL TClibStr::CutTail(char ch, TClibStr& out) {
    int nLength = GetLength();
    if (nLength == 0) return FALSE;
    int i = ReverseFind(ch);
    // An index at or behind the length is the terminator found for a zero ch, which counts as
    // absent. The whole text then goes to out, as in CutHead without bKeep.
    if (i < 0 || i >= nLength) {
        out = *this;
        if (&out != this) Empty();
        return TRUE;
    }
    // For "a.b.c" cut at '.', i is 3: the tail starts at 4 with 5 - 3 - 1 = 1 byte, "c", and the
    // text is shortened to "a.b". The separator belongs to neither part.
    TClibStr tail(m_pchData + i + 1, nLength - i - 1);
    Unshare();
    SetLengthInPlace(i);
    out = tail;
    return TRUE;
}

// --- Case --------------------------------------------------------------------

void TClibStr::MakeUpper() {
    Unshare();
    _strupr(m_pchData);
}

void TClibStr::MakeLower() {
    Unshare();
    _strlwr(m_pchData);
}

void TClibStr::SwapCase() {
    Unshare();
    clibStrSwapCase(m_pchData);
}

// --- Trimming ----------------------------------------------------------------

namespace {

// The start of the trailing run of matching characters, or null.
template <class Match>
char* trailingRun(char* p, Match match) {
    // The scan runs forward because a byte seen from behind does not tell whether it is the second
    // half of a GBK character. Each character that does not match clears the mark, so only a run
    // reaching the end survives: in "ab  c  " the mark is set at 2, cleared at 4 and set again at
    // 5.
    char* mark = nullptr;
    for (; *p; p = clibGbkCharNext(p)) {
        if (!match(*p)) mark = nullptr;
        else if (!mark) mark = p;
    }
    return mark;
}

// The first character that does not match.
template <class Match>
char* leadingRun(char* p, Match match) {
    while (*p && match(*p)) p = clibGbkCharNext(p);
    // The test for the terminator in the loop above is essential: strchr finds a zero byte in any
    // target set, so without it the scan would run past the end. A text made up of matching
    // characters gives a pointer to its terminator.
    return p;
}

}  // namespace

void TClibStr::TrimRight() {
    Unshare();
    // A null mark means that the last character is not white, and the length stays as it is.
    if (char* mark = trailingRun(m_pchData, isWhite)) {
        SetLengthInPlace(static_cast<int>(mark - m_pchData));
    }
}

void TClibStr::TrimRight(const char* pszTargets) {
    if (!pszTargets) return;
    Unshare();
    if (char* mark = trailingRun(m_pchData, [&](char c) { return std::strchr(pszTargets, c); })) {
        SetLengthInPlace(static_cast<int>(mark - m_pchData));
    }
}

void TClibStr::TrimRight(char chTarget) {
    Unshare();
    if (char* mark = trailingRun(m_pchData, [&](char c) { return c == chTarget; })) {
        SetLengthInPlace(static_cast<int>(mark - m_pchData));
    }
}

namespace {

// Moves the text behind the first n bytes, terminator included, to the front.
void dropFront(char* text, int nLength, int n) { std::memmove(text, text + n, nLength - n + 1); }

}  // namespace

void TClibStr::TrimLeft() {
    Unshare();
    int n = static_cast<int>(leadingRun(m_pchData, isWhite) - m_pchData);
    if (n == 0) return;
    int nLength = GetLength();
    // When the whole text matched, n equals nLength and just the terminator moves, which leaves an
    // empty text.
    dropFront(m_pchData, nLength, n);
    SetLengthInPlace(nLength - n);
}

void TClibStr::TrimLeft(const char* pszTargets) {
    if (!pszTargets || !*pszTargets) return;
    Unshare();
    int n = static_cast<int>(
        leadingRun(m_pchData, [&](char c) { return std::strchr(pszTargets, c); }) - m_pchData);
    if (n == 0) return;
    int nLength = GetLength();
    dropFront(m_pchData, nLength, n);
    SetLengthInPlace(nLength - n);
}

void TClibStr::TrimLeft(char chTarget) {
    Unshare();
    int n =
        static_cast<int>(leadingRun(m_pchData, [&](char c) { return c == chTarget; }) - m_pchData);
    if (n == 0) return;
    int nLength = GetLength();
    dropFront(m_pchData, nLength, n);
    SetLengthInPlace(nLength - n);
}

// --- Replacing, removing, inserting ------------------------------------------

int TClibStr::Replace(char chOld, char chNew) {
    if (chOld == chNew) return 0;
    Unshare();
    int nCount = 0;
    char* end = m_pchData + GetLength();
    // The loop is bounded by the length and writes one byte for one byte, so no length update
    // follows.
    for (char* p = m_pchData; p < end; p = clibGbkCharNext(p)) {
        if (*p == chOld) {
            *p = chNew;
            ++nCount;
        }
    }
    return nCount;
}

// Works in two passes: the first counts the occurrences so that the final size is known, the
// second rewrites the text in place. Growing once beforehand keeps the pointers of the second pass
// valid. A null pszNew deletes the occurrences.
int TClibStr::Replace(const char* pszOld, const char* pszNew) {
    int nLength = GetLength();
    if (!pszOld || !*pszOld || nLength == 0) return 0;
    // Copies: either text may lie in this string's own buffer.
    const std::string oldText(pszOld);
    const std::string newText(pszNew ? pszNew : "");
    const int nOldLen = static_cast<int>(oldText.size());
    const int nNewLen = static_cast<int>(newText.size());

    // Occurrences do not overlap; a text with zero bytes inside its length is
    // searched piece by piece.
    long long nCount = 0;
    for (const char* p = m_pchData; p < m_pchData + nLength;) {
        const char* q = std::strstr(p, oldText.c_str());
        if (q) {
            ++nCount;
            p = q + nOldLen;
        } else {
            // No match before the next zero byte, so the search goes on behind it; at the
            // terminator this steps past the end and finishes the loop.
            p += std::strlen(p) + 1;
        }
    }
    if (nCount == 0) return 0;

    // For "aXbX" with "X" replaced by "yy" this is 4 + 2 * (2 - 1) = 6. The 64-bit count keeps the
    // product from overflowing before the comparison with INT_MAX.
    long long nNewTotal = nLength + nCount * (nNewLen - nOldLen);
    if (nNewTotal > INT_MAX) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pData!=NULL");
        throw std::bad_alloc();
    }
    Unshare();
    // Checking the final size is enough: the replacements either all lengthen or all shorten the
    // text, so no intermediate length exceeds both the old and the new one.
    if (GetAllocLength() < nNewTotal) GetBuffer(static_cast<int>(nNewTotal));

    int nCur = nLength;
    for (char* p = m_pchData; p < m_pchData + nCur;) {
        char* q = std::strstr(p, oldText.c_str());
        if (!q) {
            p += std::strlen(p) + 1;
            continue;
        }
        char* rest = q + nOldLen;
        // Shifts the rest to its new place before the new text is written, as a longer text would
        // otherwise overwrite it. In "aXbX" the first step moves "bX" and the terminator from 2 to
        // 3, giving "ayybX" with nCur 5.
        std::memmove(q + nNewLen, rest, (m_pchData + nCur) - rest + 1);
        std::memcpy(q, newText.data(), nNewLen);
        nCur += nNewLen - nOldLen;
        // Continues behind the inserted text, so it is not searched again. Replacing "a" with "aa"
        // therefore ends, and this pass meets the same occurrences as the count did.
        p = q + nNewLen;
    }
    SetLengthInPlace(nCur);
    return static_cast<int>(nCount);
}

int TClibStr::Remove(char ch) {
    Unshare();
    int nLength = GetLength();
    char* end = m_pchData + nLength;
    char* write = m_pchData;
    // Compacts in place: write never overtakes read, and a kept character is copied with both its
    // bytes when it has two.
    for (char* read = m_pchData; read < end;) {
        char* next = clibGbkCharNext(read);
        if (*read == ch) {
            read = next;
            continue;
        }
        while (read < next) *write++ = *read++;
    }
    // Counts the removed bytes, which is the number of removed characters when ch is a single-byte
    // character.
    int nRemoved = static_cast<int>(end - write);
    if (nRemoved > 0) SetLengthInPlace(nLength - nRemoved);
    return nRemoved;
}

namespace {

// Inserts the bytes at nIndex clamped to 0..length; GetBuffer unshares and
// grows the buffer keeping the text. Returns the new length.
int insertBytes(TClibStr& s, int nIndex, const std::string& bytes) {
    int nLength = s.GetLength();
    int n = static_cast<int>(bytes.size());
    // Subtracting from INT_MAX tests the new length without forming a sum that could overflow.
    if (n > INT_MAX - nLength) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pData!=NULL");
        throw std::bad_alloc();
    }
    char* p = s.GetBuffer(nLength + n);
    if (nIndex < 0) nIndex = 0;
    if (nIndex > nLength) nIndex = nLength;
    // Opens a gap of n bytes, terminator included. Inserting "XY" at 1 in "abcd" moves 4 - 1 + 1 =
    // 4 bytes from 1 to 3, and the copy then gives "aXYbcd". An index of 99 is first clamped to 4
    // and appends.
    std::memmove(p + nIndex + n, p + nIndex, nLength - nIndex + 1);
    std::memcpy(p + nIndex, bytes.data(), n);
    s.ReleaseBuffer(nLength + n);
    return nLength + n;
}

}  // namespace

// Built with an explicit count, so a zero ch is inserted as a real byte and lengthens the text by
// one.
int TClibStr::Insert(int nIndex, char ch) { return insertBytes(*this, nIndex, std::string(1, ch)); }

int TClibStr::Insert(int nIndex, const char* pstr) {
    if (!pstr || !*pstr) return GetLength();
    // A copy: the text may lie in this string's own buffer.
    return insertBytes(*this, nIndex, std::string(pstr));
}

// --- Code-page conversion ----------------------------------------------------

TClibStr::TClibStr(const WCHAR* pwsz) {
    // Init has to come first, since AssignFromUtf16 empties or assigns to a string that must
    // already be in a valid state.
    Init();
    AssignFromUtf16(pwsz);
}

TClibStr::TClibStr(const WCHAR* pwch, int nCount) {
    Init();
    AssignFromUtf16(pwch, nCount);
}

TClibStr& TClibStr::AssignFromUtf16(const WCHAR* pwsz) {
    int nCount = 0;
    if (pwsz) {
        while (pwsz[nCount]) ++nCount;
    }
    return AssignFromUtf16(pwsz, nCount);
}

TClibStr& TClibStr::AssignFromUtf16(const WCHAR* pwch, int nCount) {
    if (!pwch || nCount <= 0) {
        Empty();
        return *this;
    }
    // Two bytes per unit always hold the GBK text.
    std::vector<char> text(2 * static_cast<std::size_t>(nCount) + 1);
    // Code page 0 is the system's ANSI code page. The input length is given explicitly, so the
    // terminator is not part of the conversion and is added below; a result of 0 means failure and
    // yields an empty text.
    int n = WideCharToMultiByte(0, 0, pwch, nCount, text.data(), static_cast<int>(text.size()),
                                nullptr, nullptr);
    text[n > 0 ? n : 0] = '\0';
    *this = text.data();
    return *this;
}

void TClibStr::SetFromUtf8(const char* pszUtf8, int nCount, UINT nCodePage) {
    if (!pszUtf8 || nCount <= 0) {
        Empty();
        return;
    }
    // A copy: the input may lie in this string's own buffer.
    const std::string input(pszUtf8, nCount);
    // The string's own buffer serves as the output, sized for one byte per input byte and one
    // more. A conversion that returns 0 or less leaves the string empty, so a failure looks like
    // an empty result.
    char* p = GetBuffer(nCount + 1);
    int n = clibUtf8ToCodePage(input.data(), nCount, nCodePage, p, nCount + 1);
    ReleaseBuffer(n > 0 ? n : 0);
}

TClibStr TClibStr::ToUtf8(UINT nCodePage) const {
    TClibStr result;
    int nLength = GetLength();
    if (nLength == 0) return result;
    // Leaves three output bytes for each input byte plus one for the terminator: 4 bytes of GBK
    // text, two characters, need 6 bytes in UTF-8 and get room for 13.
    int nSize = 3 * nLength + 1;
    char* p = result.GetBuffer(nSize);
    int n = clibCodePageToUtf8(m_pchData, nLength, nCodePage, p, nSize);
    result.ReleaseBuffer(n > 0 ? n : 0);
    return result;
}

TClibStr TClibStr::FromUtf8(UINT nCodePage) const {
    TClibStr result;
    int nLength = GetLength();
    if (nLength == 0) return result;
    int nSize = 3 * nLength + 1;
    char* p = result.GetBuffer(nSize);
    int n = clibUtf8ToCodePage(m_pchData, nLength, nCodePage, p, nSize);
    result.ReleaseBuffer(n > 0 ? n : 0);
    return result;
}

// --- Files -------------------------------------------------------------------

BOOL TClibStr::LoadFromFile(const char* pszPath) {
    // The callback lends the reader this string's own buffer once the size is known, so the
    // content needs no second copy.
    int nRead = clibReadWholeFile(
        pszPath, [this](std::size_t nSize) { return GetBuffer(static_cast<int>(nSize)); });
    if (nRead < 0) return FALSE;
    // The length comes from the byte count and not from a search for the terminator, so zero bytes
    // in the file stay part of the text.
    ReleaseBuffer(nRead);
    return TRUE;
}

BOOL TClibStr::SaveToFile(const char* pszPath) const {
    if (!pszPath) return FALSE;
    // Binary mode writes the bytes unchanged, without newline translation. An empty string still
    // creates or truncates the file.
    FILE* f = std::fopen(pszPath, "wb");
    if (!f) return FALSE;
    std::size_t nLength = static_cast<std::size_t>(GetLength());
    bool ok = nLength == 0 || std::fwrite(m_pchData, 1, nLength, f) == nLength;
    // fclose stands first so that the file is closed even after a short write. Its own result
    // counts too, because buffered data may fail to reach the disk only at this point.
    ok = std::fclose(f) == 0 && ok;
    return ok ? TRUE : FALSE;
}

// --- Hex dumps -----------------------------------------------------------------

TClibStr clibHexDumpToStr(const void* pData, int nSize, int nWidth) {
    TClibStr result;
    if (!pData || nSize <= 0) return result;
    const auto* bytes = static_cast<const unsigned char*>(pData);
    // Each byte takes three columns, two digits and a blank. A width of 49 gives 16 bytes per
    // line; a width below 4 gives none, and the whole block then goes on one line.
    const int nPerLine = (nWidth - 1) / 3;
    std::string hex;
    std::string chars;
    for (int i = 0; i < nSize; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
        hex += pair;
        chars += std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
        bool lineFull = nPerLine > 0 && (i + 1) % nPerLine == 0;
        if (!lineFull && i + 1 < nSize) continue;
        // Pads a short last line so that its character column lines up with the others. With 3
        // bytes per line and 5 bytes in total, the second line holds 6 hex columns and is filled
        // up to 9.
        if (nPerLine > 0 && hex.size() < 3 * static_cast<std::size_t>(nPerLine)) {
            hex.resize(3 * static_cast<std::size_t>(nPerLine), ' ');
        }
        std::string line = hex + " - " + chars + "\r\n";
        result.ConcatInPlace(static_cast<int>(line.size()), line.data());
        hex.clear();
        chars.clear();
    }
    return result;
}

void clibLogHexDumpStr(const void* pData, int nSize, const char* pszFormat, ...) {
    char title[1024] = {};
    if (pszFormat) {
        va_list args;
        va_start(args, pszFormat);
        // A title longer than 1,023 characters is cut to fit.
        std::vsnprintf(title, sizeof title, pszFormat, args);
        va_end(args);
    }
    TClibStr text(STRPLH, "%s,SIZE=%d\r\n", title, nSize);
    const auto* bytes = static_cast<const unsigned char*>(pData);
    // Rounds up to whole rows: 20 bytes give (20 + 15) / 16 = 2. A null pData or a size of 0 or
    // less leaves the title line alone.
    const int nRows = pData && nSize > 0 ? (nSize + 15) / 16 : 0;
    for (int r = 0; r < nRows; ++r) {
        char row[256];
        // The number in front is the row index, not the byte offset: bytes 16 to 31 stand in row
        // 0001.
        int used = clibSnprintf(row, sizeof row, "%04X   ", r);
        char column[17] = {};
        for (int i = 0; i < 16; ++i) {
            int k = 16 * r + i;
            if (k < nSize) {
                used += clibSnprintf(row + used, sizeof row - used, "%02X ", bytes[k]);
                column[i] = std::isprint(bytes[k]) ? static_cast<char>(bytes[k]) : '.';
            } else {
                // Blanks take the place of missing bytes to keep the character column aligned. For
                // 20 bytes, row 1 has 4 values and 12 such gaps.
                used += clibSnprintf(row + used, sizeof row - used, "   ");
                column[i] = ' ';
            }
            if (i % 8 == 7) used += clibSnprintf(row + used, sizeof row - used, "  ");
        }
        clibSnprintf(row + used, sizeof row - used, "%s\r\n", column);
        text += row;
    }
    clibLog(nullptr, text.Str());
}

// --- Splitting into containers -------------------------------------------------

namespace {

constexpr int kPieceSize = 4096;

// Calls sink(piece) for each piece of the text: the bytes up to the next
// separator (or the end), at most 4,095 of them, leading blanks and tabs
// removed. An empty text gives no piece unless emptyGivesOne is set.
template <class Sink>
void splitPieces(const char* pszText, const char* pszSep, bool emptyGivesOne, Sink sink) {
    const char* p = pszText ? pszText : "";
    if (!*p && !emptyGivesOne) return;
    const std::size_t nSepLen = pszSep ? std::strlen(pszSep) : 0;
    for (;;) {
        // A null or empty separator finds nothing, so the text forms a single piece.
        const char* q = nSepLen ? std::strstr(p, pszSep) : nullptr;
        std::size_t n = q ? static_cast<std::size_t>(q - p) : std::strlen(p);
        // The separator is located before this cut, so the excess of a long piece is dropped and
        // the next piece still starts behind the separator.
        if (n > kPieceSize - 1) n = kPieceSize - 1;
        char work[kPieceSize];
        std::memcpy(work, p, n);
        work[n] = '\0';
        // The piece lies in a local buffer that the next round replaces, so the sink must copy
        // what it wants to keep.
        sink(clibTrimLeft(work));
        if (!q) return;
        // After a separator at the very end the loop runs once more and delivers an empty piece:
        // "a,,b" gives "a", "" and "b", while "a," gives "a" and "".
        p = q + nSepLen;
    }
}

// Cuts a piece at the first key separator: the key before it, the value
// behind the whole separator; no separator gives an empty value.
void splitPair(char* piece, const char* pszKeySep, const char*& key, const char*& value) {
    key = piece;
    value = "";
    if (!pszKeySep || !*pszKeySep) return;
    // Only the first key separator counts: with "=", "k=v=w" gives key "k" and value "v=w". Blanks
    // around it stay, and both results point into the piece, or to a constant empty text for a
    // missing value.
    if (char* q = std::strstr(piece, pszKeySep)) {
        *q = '\0';
        value = q + std::strlen(pszKeySep);
    }
}

void appendTo(TArray<TClibStr>& arr, const char* piece) {
    arr.SetSize(arr.m_nSize + 1);
    if (arr.m_nSize > 0) arr.m_pData[arr.m_nSize - 1] = piece;
}

}  // namespace

void clibSplitToArray(const char* pszText, const char* pszSep, TArray<TClibStr>& arr) {
    // The array is emptied before the text is read, so pszText must not depend on an element of
    // arr.
    arr.SetSize(0);
    splitPieces(pszText, pszSep, false, [&](char* piece) { appendTo(arr, piece); });
}

void clibSplitToList(const char* pszText, const char* pszSep, TList<TClibStr>& list) {
    list.RemoveAll();
    // Unlike the array form, a null or empty text adds one empty element here.
    splitPieces(pszText, pszSep, true, [&](char* piece) { list.AddTail(piece); });
}

void clibSplitPairsToArrays(const char* pszText, const char* pszSep, const char* pszKeySep,
                            TArray<TClibStr>& keys, TArray<TClibStr>& values) {
    keys.SetSize(0);
    values.SetSize(0);
    splitPieces(pszText, pszSep, false, [&](char* piece) {
        const char* key = nullptr;
        const char* value = nullptr;
        splitPair(piece, pszKeySep, key, value);
        // Key and value are appended together for each piece, with an empty value where the key
        // separator is missing, so that equal indexes in the two arrays belong to the same pair.
        appendTo(keys, key);
        appendTo(values, value);
    });
}

void clibSplitPairsToLists(const char* pszText, const char* pszSep, const char* pszKeySep,
                           TList<TClibStr>& keys, TList<TClibStr>& values) {
    keys.RemoveAll();
    values.RemoveAll();
    splitPieces(pszText, pszSep, false, [&](char* piece) {
        const char* key = nullptr;
        const char* value = nullptr;
        splitPair(piece, pszKeySep, key, value);
        // The lists run in step just as the arrays do, and walking both from the head gives
        // matching pairs. An empty text leaves both empty, unlike clibSplitToList.
        keys.AddTail(key);
        values.AddTail(value);
    });
}
