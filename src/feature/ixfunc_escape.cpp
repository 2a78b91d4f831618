// The backslash escape coding of field texts. It keeps the field separator
// "|", the row separators and the low control bytes out of every value, so
// that a row can be split without decoding it.
#include <cstring>

#include "feature/ixfunc.h"

namespace {

// Can serve as the marker because 0xFF is neither an escape letter nor a byte that gets escaped.
constexpr BYTE kNotEscaped = 0xFF;

struct TEscapeTables {
    BYTE abyEscape[256];    // byte -> escape letter, or kNotEscaped
    BYTE abyUnescape[256];  // escape letter -> byte, or kNotEscaped
};

// Runs at compile time. The decoding table is derived from the encoding one, so the two cannot
// disagree as long as each escape letter is used once.
constexpr TEscapeTables BuildEscapeTables() {
    TEscapeTables tables{};
    for (int i = 0; i < 256; ++i) {
        tables.abyEscape[i] = kNotEscaped;
        tables.abyUnescape[i] = kNotEscaped;
    }
    // The position is the byte value: 9 is written as "t", 10 as "n" and 13 as "r", but "b" stands
    // for 11 and "c" for 12, unlike the C escapes.
    constexpr char kLetters[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', 't', 'n', 'b', 'c', 'r', 'e', 'f'};
    for (int i = 0; i < 16; ++i) tables.abyEscape[i] = static_cast<BYTE>(kLetters[i]);
    tables.abyEscape[static_cast<BYTE>('\\')] = '\\';
    tables.abyEscape[static_cast<BYTE>('|')] = 's';
    for (int i = 0; i < 256; ++i) {
        if (tables.abyEscape[i] != kNotEscaped) tables.abyUnescape[tables.abyEscape[i]] = static_cast<BYTE>(i);
    }
    return tables;
}

constexpr TEscapeTables kTables = BuildEscapeTables();

}  // namespace

// Returns the length without the terminating zero, or -1 when text and zero do not fit; the output
// is then partial and unterminated. "a|b" becomes "a\sb", returns 4 and needs 5 bytes. A buffer of
// 2 * nLength + 1 bytes is enough for any input.
int IXEscape(const void* pInput, int nLength, char* pOutput, int nSize) {
    if (!pOutput || nSize <= 0) return -1;
    const auto* in = static_cast<const BYTE*>(pInput);
    if (!in) nLength = 0;
    int i = 0;
    for (int k = 0; k < nLength; ++k) {
        BYTE letter = kTables.abyEscape[in[k]];
        if (letter == kNotEscaped) {
            if (i >= nSize) return -1;
            pOutput[i++] = static_cast<char>(in[k]);
        } else {
            if (i + 2 > nSize) return -1;
            pOutput[i++] = '\\';
            pOutput[i++] = static_cast<char>(letter);
        }
    }
    if (i >= nSize) return -1;
    pOutput[i] = 0;
    return i;
}

// The result is bytes, not a text: it may hold zeros and gets no terminator, so callers must use
// the returned count. A backslash at the end, an unknown letter after one or a full buffer gives
// -1.
int IXUnescape(const char* pInput, int nLength, void* pOutput, int nSize) {
    if (!pInput || nLength <= 0) return 0;
    auto* out = static_cast<BYTE*>(pOutput);
    int written = 0;
    for (int k = 0; k < nLength; ++k) {
        if (written >= nSize || !out) return -1;
        BYTE c = static_cast<BYTE>(pInput[k]);
        if (c == '\\') {
            if (++k >= nLength) return -1;
            c = kTables.abyUnescape[static_cast<BYTE>(pInput[k])];
            if (c == kNotEscaped) return -1;
        }
        out[written++] = c;
    }
    return written;
}

// Measuring with strlen loses nothing of an escaped value, since IXEscape writes a zero byte as a
// backslash and "0".
int IXUnescapeString(const char* lpszInput, void* pOutput, int nSize) {
    if (!lpszInput) return 0;
    return IXUnescape(lpszInput, static_cast<int>(std::strlen(lpszInput)), pOutput, nSize);
}
