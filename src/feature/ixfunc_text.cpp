// Code-page steps, digit scrambling, hex and the small text tools of the IX
// codings.
#include <cstring>

#include "feature/ixfunc.h"
#include "feature/ixsettings.h"
#include "vezeveza/encoding.h"
#include "vezeveza/textsplit.h"

// ---- Code pages ---------------------------------------------------------

int IXGbkToBig5(const char* pSource, int nLength, char* pDest, int nSize) {
    return clibConvertGbkBig5(pSource, nLength, pDest, nSize);
}

int IXBig5ToGbk(const char* pSource, int nLength, char* pDest, int nSize) {
    return clibConvertBig5Gbk(pSource, nLength, pDest, nSize);
}

void IXConvertCodePage(char* pText, int nSize, UINT nFromCodePage, UINT nToCodePage, int nDirection) {
    clibConvertGbkBig5InPlace(pText, nSize, nFromCodePage, nToCodePage, nDirection);
}

// ---- Digit scrambling ---------------------------------------------------

namespace {

constexpr int kBase = static_cast<unsigned char>(IX_SCRAMBLE_BASE_CHAR);
constexpr int kTens = IX_SCRAMBLE_TENS_ROTATION;
constexpr int kUnits = IX_SCRAMBLE_UNITS_ROTATION;

// A byte's hundreds digit is at most 2, so kBase + 2 is the highest lead character and must still
// fit in a byte.
static_assert(kBase + 2 < 256 && kTens >= 0 && kTens < 10 && kUnits >= 0 && kUnits < 10);

// The digit a scrambled character stands for, rotated back; the result is
// kept in 0-9 even for characters no scrambler wrote.
int UnrotateDigit(char c, int rotation) {
    // The remainder keeps the sign of the dividend: "2" with rotation 7 gives -5, which the next
    // line lifts to 5.
    int value = (static_cast<unsigned char>(c) - '0' - rotation) % 10;
    return value < 0 ? value + 10 : value;
}

}  // namespace

// Writes three characters for each byte. With the settings' values "A", byte 65, becomes "K92":
// hundreds 0 gives "K", tens 6 + 3 gives 9, and units 5 + 7 gives 12, so 2. Holding a whole text
// takes three times its length plus one.
char* IXScrambleDigits(const char* lpszText, char* pOutput, int nSize) {
    if (!pOutput) return pOutput;
    if (nSize < 2) {
        if (nSize == 1) pOutput[0] = 0;
        return pOutput;
    }
    int out = 0;
    for (const char* p = lpszText ? lpszText : ""; *p && out < nSize - 1; ++p) {
        int value = static_cast<unsigned char>(*p);
        char group[3] = {static_cast<char>(kBase + value / 100),
                         static_cast<char>('0' + (value / 10 % 10 + kTens) % 10),
                         static_cast<char>('0' + (value % 10 + kUnits) % 10)};
        // A buffer that runs full can cut a group in the middle; IXUnscrambleDigits drops such an
        // incomplete tail.
        for (int k = 0; k < 3 && out < nSize - 1; ++k) pOutput[out++] = group[k];
    }
    pOutput[out] = 0;
    return pOutput;
}

char* IXUnscrambleDigits(const char* lpszText, char* pOutput, int nSize) {
    if (!pOutput || nSize <= 0) return pOutput;
    int out = 0;
    const char* p = lpszText ? lpszText : "";
    // The three tests run in order and stop at the terminating zero, so one or two leftover
    // characters are neither decoded nor read past.
    for (; p[0] && p[1] && p[2] && out < nSize - 1; p += 3) {
        // Masked because a character below the base would give a negative number; the sum is cut
        // to one byte again below. "K92" gives 0 * 100 + 6 * 10 + 5 = 65, the "A" it came from.
        int hundreds = (static_cast<unsigned char>(p[0]) - kBase) & 0xFF;
        int value = hundreds * 100 + UnrotateDigit(p[1], kTens) * 10 + UnrotateDigit(p[2], kUnits);
        pOutput[out++] = static_cast<char>(value & 0xFF);
    }
    pOutput[out] = 0;
    return pOutput;
}

// ---- Hex ----------------------------------------------------------------

void IXBinToHex(const void* pData, int nCount, char* pOutput) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* data = static_cast<const BYTE*>(pData);
    // Writes exactly 2 * nCount characters and no terminating zero, which is left to the caller.
    for (int i = 0; i < nCount; ++i) {
        pOutput[2 * i] = kDigits[data[i] >> 4];
        pOutput[2 * i + 1] = kDigits[data[i] & 15];
    }
}

namespace {

int HexDigitOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return c - '0';
}

}  // namespace

void IXHexToBin(const char* pText, int nChars, void* pOutput) {
    auto* out = static_cast<BYTE*>(pOutput);
    // Takes whole pairs only, so an odd last digit is ignored: "4A5" gives the single byte 0x4A.
    for (int i = 0; i + 1 < nChars; i += 2) {
        out[i / 2] = static_cast<BYTE>(HexDigitOf(pText[i]) * 16 + HexDigitOf(pText[i + 1]));
    }
}

// ---- Text tools ---------------------------------------------------------

BOOL IXNextToken(const char** ppPos, int* pnLength, char chSep, const char** ppToken, int* pnTokenLength) {
    // The caller's position and remaining length are the whole state between calls. "a||b" yields
    // "a", an empty token and "b", then FALSE.
    if (!ppPos || !*ppPos || !pnLength || *pnLength <= 0) return FALSE;
    const char* start = *ppPos;
    const auto* sep = static_cast<const char*>(std::memchr(start, chSep, *pnLength));
    int tokenLength = sep ? static_cast<int>(sep - start) : *pnLength;
    // An empty token still returns TRUE, but with a null pointer and length 0, so callers must
    // test the length before using the pointer.
    if (ppToken) *ppToken = tokenLength ? start : nullptr;
    if (pnTokenLength) *pnTokenLength = tokenLength;
    // The separator is consumed with its token. One at the very end leaves nothing behind, so "a|"
    // yields only "a" and no empty token after it.
    int consumed = sep ? tokenLength + 1 : tokenLength;
    *pnLength -= consumed;
    *ppPos = *pnLength > 0 ? start + consumed : nullptr;
    if (!*ppPos) *pnLength = 0;
    return TRUE;
}

int IXSplitFields(char* lpszText, char chSep, BOOL bBracket, char** ppFields, int nMax) {
    return clibSplitStr(lpszText, chSep, bBracket, ppFields, nMax);
}

char* IXTrim(char* lpszText) {
    if (!lpszText) return lpszText;
    // The tail is cut first, so a text of blanks only is already empty when the leading blanks are
    // counted.
    std::size_t length = std::strlen(lpszText);
    while (length && (lpszText[length - 1] == ' ' || lpszText[length - 1] == '\t')) --length;
    lpszText[length] = 0;
    std::size_t start = 0;
    while (lpszText[start] == ' ' || lpszText[start] == '\t') ++start;
    // The ranges overlap, hence memmove; the + 1 carries the terminating zero along.
    if (start) std::memmove(lpszText, lpszText + start, length - start + 1);
    return lpszText;
}

const void* IXMemChr(const void* pData, int nLength, int nByte) {
    // Stops a negative length from turning into a huge unsigned one in the cast.
    if (!pData || nLength <= 0) return nullptr;
    return std::memchr(pData, nByte, static_cast<std::size_t>(nLength));
}

const void* IXMemFind(const void* pData, int nLength, const char* lpszText) {
    if (!pData) return nullptr;
    std::size_t needle = lpszText ? std::strlen(lpszText) : 0;
    // An empty or null search text matches at the start, whatever nLength is.
    if (needle == 0) return pData;
    if (nLength < 0 || static_cast<std::size_t>(nLength) < needle) return nullptr;
    const auto* data = static_cast<const char*>(pData);
    // The last position where the search text still fits, so memcmp stays inside the data: 5 bytes
    // and a 3-byte text give data + 2.
    const char* end = data + nLength - needle;
    for (const char* p = data; p <= end; ++p) {
        // Jumps to the next byte equal to the first one sought. The data may hold zero bytes,
        // since the search goes by length.
        p = static_cast<const char*>(std::memchr(p, lpszText[0], static_cast<std::size_t>(end - p + 1)));
        if (!p) return nullptr;
        if (std::memcmp(p, lpszText, needle) == 0) return p;
    }
    return nullptr;
}
