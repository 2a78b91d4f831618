// Table-driven conversions between GBK, UTF-8 and UTF-16, the Windows-style
// dispatch in front of them, and the code-page routines built on it.
//
// The GBK tables (encoding_gbk_table.cpp) are two-level: one 192-unit row
// per lead byte for decoding, one page per high byte of a unit for
// encoding. The straight GBK/UTF-8 routines copy ASCII eight bytes at a
// time, since the texts they see are mostly ASCII with Chinese between.
#include "vezeveza/encoding.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "vezeveza/check.h"
#include "vezeveza/encoding_gbk_table.h"
#include "vezeveza/memory.h"

namespace {

constexpr WCHAR kInvalidPairUnit = 0x20AC;
constexpr unsigned kReplacementUnit = 0xFFFD;
constexpr unsigned kLastCodePoint = 0x10FFFF;
constexpr unsigned kFirstSupplementary = 0x10000;
constexpr int kWorkUnits = 4096;

enum class Charset { kNone, kGbk, kUtf8 };

Charset charsetOf(UINT codePage) {
    switch (codePage) {
        case 0:
        case 936:
        case 1252:
        case 54936: return Charset::kGbk;
        case 65001: return Charset::kUtf8;
        default: return Charset::kNone;
    }
}

std::size_t textLength(const char* text, int length) {
    return length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
}

bool isGbkLead(unsigned b) { return b >= 0x81 && b != 0xFF; }

bool isGbkTrail(unsigned b) { return b >= 0x40 && b != 0xFF; }

WCHAR gbkPairUnit(unsigned lead, unsigned trail) {
    return g_awGbkDecode[lead - kGbkLeadFirst][trail - kGbkTrailFirst];
}

// The GBK code of a unit from 0x80 up; 0 when it has none.
unsigned gbkCodeOf(unsigned unit) {
    const CGbkEncodePage& page = g_aGbkEncodePages[unit >> 8];
    unsigned low = unit & 0xFF;
    if (low < page.byFirst || low > page.byLast) return 0;
    return g_awGbkEncodeCodes[page.wOffset + low - page.byFirst];
}

// The UTF-8 size of a code point (a lone surrogate, as any unit of the
// basic plane, takes three bytes).
int utf8Size(unsigned unit) {
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit < kFirstSupplementary ? 3 : 4;
}

// Writes the UTF-8 bytes of a code point (utf8Size of them) at out.
void putUtf8(unsigned unit, BYTE* out) {
    if (unit < 0x80) {
        out[0] = static_cast<BYTE>(unit);
    } else if (unit < 0x800) {
        out[0] = static_cast<BYTE>(0xC0 | (unit >> 6));
        out[1] = static_cast<BYTE>(0x80 | (unit & 0x3F));
    } else if (unit < kFirstSupplementary) {
        out[0] = static_cast<BYTE>(0xE0 | (unit >> 12));
        out[1] = static_cast<BYTE>(0x80 | ((unit >> 6) & 0x3F));
        out[2] = static_cast<BYTE>(0x80 | (unit & 0x3F));
    } else {
        out[0] = static_cast<BYTE>(0xF0 | (unit >> 18));
        out[1] = static_cast<BYTE>(0x80 | ((unit >> 12) & 0x3F));
        out[2] = static_cast<BYTE>(0x80 | ((unit >> 6) & 0x3F));
        out[3] = static_cast<BYTE>(0x80 | (unit & 0x3F));
    }
}

// The code point of the units at units[i] (i < count): a high surrogate
// followed by a low one is one character; *taken is set to the units used.
unsigned codePointAt(const WCHAR* units, int i, int count, int* taken) {
    unsigned unit = units[i];
    if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
        *taken = 2;
        return kFirstSupplementary + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
    }
    *taken = 1;
    return unit;
}

// The UTF-16 units of a code point: one, or a surrogate pair from U+10000.
int utf16Size(unsigned point) { return point < kFirstSupplementary ? 1 : 2; }

void putUtf16(unsigned point, WCHAR* units) {
    if (point < kFirstSupplementary) {
        units[0] = static_cast<WCHAR>(point);
        return;
    }
    point -= kFirstSupplementary;
    units[0] = static_cast<WCHAR>(0xD800 + (point >> 10));
    units[1] = static_cast<WCHAR>(0xDC00 + (point & 0x3FF));
}

// Decodes the sequence at p (p < end) into the code point *unit and returns
// the bytes it takes, or 0 when the sequence runs past end. The lead byte
// alone sets the length; continuation bytes give their low six bits
// unchecked. A byte that cannot start a sequence takes one byte and gives
// U+FFFD, as does a value past U+10FFFF.
int decodeUtf8(const BYTE* p, const BYTE* end, unsigned* unit) {
    unsigned b = p[0];
    if (b < 0x80) {
        *unit = b;
        return 1;
    }
    if ((b & 0xF0) == 0xE0) {  // three bytes, as every Chinese character takes
        if (end - p < 3) return 0;
        *unit = ((b & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return 3;
    }
    int extra;
    unsigned value;
    if (b < 0xC0 || b >= 0xFE) {
        *unit = kReplacementUnit;
        return 1;
    } else if (b < 0xE0) {
        extra = 1;
        value = b & 0x1F;
    } else if (b < 0xF0) {
        extra = 2;
        value = b & 0x0F;
    } else if (b < 0xF8) {
        extra = 3;
        value = b & 0x07;
    } else if (b < 0xFC) {
        extra = 4;
        value = b & 0x03;
    } else {
        extra = 5;
        value = b & 0x01;
    }
    if (end - p <= extra) return 0;
    for (int i = 1; i <= extra; ++i) value = (value << 6) | (p[i] & 0x3F);
    *unit = value <= kLastCodePoint ? value : kReplacementUnit;
    return extra + 1;
}

// The number of ASCII bytes among the first eight at p, up to the first
// byte that is not.
int leadingAscii(const BYTE* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    std::uint64_t high = word & 0x8080808080808080ULL;
    if (!high) return 8;
    int zeros = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                           : std::countl_zero(high);
    return zeros >> 3;
}

// Copies exactly n (0 to 8) bytes, loading before storing, so that out may
// trail in over the same buffer.
void copyExact(BYTE* out, const BYTE* in, int n) {
    if (n == 8) {
        std::uint64_t a;
        std::memcpy(&a, in, 8);
        std::memcpy(out, &a, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, in, 4);
        std::memcpy(&b, in + n - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + n - 4, &b, 4);
    } else if (n >= 2) {
        std::uint16_t a, b;
        std::memcpy(&a, in, 2);
        std::memcpy(&b, in + n - 2, 2);
        std::memcpy(out, &a, 2);
        std::memcpy(out + n - 2, &b, 2);
    } else if (n == 1) {
        *out = *in;
    }
}

// When eight bytes remain both at in and at out, copies the ASCII bytes
// that open the eight at in and returns how many (0 to 8); otherwise 0.
// Only the bytes copied are written.
int copyAsciiWord(const BYTE* in, const BYTE* inEnd, BYTE* out, const BYTE* outEnd) {
    if (inEnd - in < 8 || outEnd - out < 8) return 0;
    int n = leadingAscii(in);
    copyExact(out, in, n);
    return n;
}

// Fills [out, outEnd) with blanks and returns outEnd.
BYTE* fillBlanks(BYTE* out, BYTE* outEnd) {
    std::memset(out, ' ', outEnd - out);
    return outEnd;
}

// The bytes a code point takes in GBK (gbkBytesOf) and its single byte when
// it takes one. ASCII is itself; a Latin-1 unit (0x80 to 0xFF) the table has
// no code for becomes the code page's default character, since a lone byte
// from 0x81 up would be read back as the lead of a pair, and so does a
// character past the basic plane (GBK has none of them); other units without
// a code are dropped.
constexpr BYTE kGbkDefaultChar = '?';

bool takesGbkDefault(unsigned unit) {
    return (unit >= 0x80 && unit < 0x100) || unit >= kFirstSupplementary;
}

int gbkBytesOf(unsigned unit) {
    if (unit < 0x80) return 1;
    if (unit < kFirstSupplementary && gbkCodeOf(unit)) return 2;
    return takesGbkDefault(unit) ? 1 : 0;
}

// Writes the unit as GBK at out and moves out on (see gbkBytesOf). False
// when it does not fit, and a two-byte code that does not fit leaves the
// rest blank.
bool putGbkUnit(unsigned unit, BYTE*& out, BYTE* outEnd) {
    unsigned code = unit < 0x80 || unit >= kFirstSupplementary ? 0 : gbkCodeOf(unit);
    if (!code) {
        if (unit >= 0x80 && !takesGbkDefault(unit)) return true;
        if (out == outEnd) return false;
        *out++ = unit < 0x80 ? static_cast<BYTE>(unit) : kGbkDefaultChar;
        return true;
    }
    if (outEnd - out < 2) {
        out = fillBlanks(out, outEnd);
        return false;
    }
    out[0] = static_cast<BYTE>(code >> 8);
    out[1] = static_cast<BYTE>(code);
    out += 2;
    return true;
}

// Writes the unit as UTF-8 at out and moves out on; false when it does not
// fit, the rest then left blank.
bool putUtf8Unit(unsigned unit, BYTE*& out, BYTE* outEnd) {
    int need = utf8Size(unit);
    if (outEnd - out < need) {
        out = fillBlanks(out, outEnd);
        return false;
    }
    putUtf8(unit, out);
    out += need;
    return true;
}

// UTF-16 units to a byte encoding given by a character's size and its
// writer, a surrogate pair taken as one character: without a buffer the
// bytes needed, else the bytes written up to the first character that does
// not fit.
template <int (*sizeOf)(unsigned), bool (*put)(unsigned, BYTE*&, BYTE*)>
int encodeUnits(const WCHAR* units, int count, char* buffer, int size) {
    if (!units || count <= 0) return 0;
    int taken;
    if (!buffer) {
        int n = 0;
        for (int i = 0; i < count; i += taken) n += sizeOf(codePointAt(units, i, count, &taken));
        return n;
    }
    BYTE* out = reinterpret_cast<BYTE*>(buffer);
    BYTE* const outEnd = out + (size > 0 ? size : 0);
    for (int i = 0; i < count; i += taken) {
        if (!put(codePointAt(units, i, count, &taken), out, outEnd)) break;
    }
    return static_cast<int>(out - reinterpret_cast<BYTE*>(buffer));
}

int gbkToUtf8Count(const BYTE* p, const BYTE* end) {
    int n = 0;
    while (p < end) {
        unsigned b = *p;
        if (!isGbkLead(b)) {
            ++n;
            ++p;
        } else if (end - p >= 2 && isGbkTrail(p[1])) {
            n += utf8Size(gbkPairUnit(b, p[1]));
            p += 2;
        } else {
            ++n;
            p += end - p >= 2 ? 2 : 1;
        }
    }
    return n;
}

int utf8ToGbkCount(const BYTE* p, const BYTE* end) {
    int n = 0;
    unsigned unit;
    for (int used; p < end && (used = decodeUtf8(p, end, &unit)) != 0; p += used) {
        n += gbkBytesOf(unit);
    }
    return n;
}

// Text to UTF-16 with one code page and on to another, as the code-page
// routines of the header describe.
int convertThroughUtf16(const char* text, int length, UINT fromCodePage, char* buffer, int size,
                        UINT toCodePage) {
    if (!buffer || size <= 0) return 0;
    if (!text || length <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    WCHAR local[kWorkUnits];
    WCHAR* pszWide = local;
    int capacity = kWorkUnits;
    if (length >= kWorkUnits) {
        // Every unit takes at least one byte of the text.
        pszWide = static_cast<WCHAR*>(clibMalloc(static_cast<std::size_t>(length) * sizeof(WCHAR)));
        if (!pszWide) {
            clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pszWide!=NULL");
            buffer[0] = '\0';
            return 0;
        }
        capacity = length;
    }
    int units = MultiByteToWideChar(fromCodePage, 0, text, length, pszWide, capacity);
    int n = units > 0 ? WideCharToMultiByte(toCodePage, 0, pszWide, units, buffer, size - 1) : 0;
    if (pszWide != local) clibFree(pszWide);
    buffer[n] = '\0';
    return n;
}

int copyUnchanged(const char* text, int length, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (length != -1 && text != buffer) buffer[0] = '\0';
    if (!text || length == 0 || length < -1) return 0;
    std::size_t n = textLength(text, length);
    if (n >= static_cast<std::size_t>(size)) return 0;
    std::memmove(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace

int clibGbkToUtf16(const char* text, int length, WCHAR* units, int capacity) {
    if (!text) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(text);
    const BYTE* end = p + textLength(text, length);
    int n = 0;
    while (p < end && (!units || n < capacity)) {
        unsigned b = *p;
        WCHAR unit;
        if (!isGbkLead(b)) {
            unit = static_cast<WCHAR>(static_cast<signed char>(b));
            ++p;
        } else if (end - p >= 2 && isGbkTrail(p[1])) {
            unit = gbkPairUnit(b, p[1]);
            p += 2;
        } else {
            unit = kInvalidPairUnit;
            p += end - p >= 2 ? 2 : 1;
        }
        if (units) units[n] = unit;
        ++n;
    }
    return n;
}

int clibUtf16ToGbk(const WCHAR* units, int count, char* buffer, int size) {
    return encodeUnits<gbkBytesOf, putGbkUnit>(units, count, buffer, size);
}

int clibUtf8ToUtf16(const char* text, int length, WCHAR* units, int capacity) {
    if (length <= 0) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "nInCount>0");
        return 0;
    }
    if (!text) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(text);
    const BYTE* end = p + length;
    int n = 0;
    unsigned point;
    for (int used; p < end && (!units || n < capacity); p += used) {
        used = decodeUtf8(p, end, &point);
        if (!used) break;
        const int need = utf16Size(point);
        // A pair is never cut: without room for both units the output is full.
        if (units && capacity - n < need) break;
        if (units) putUtf16(point, units + n);
        n += need;
    }
    return n;
}

int clibUtf16ToUtf8(const WCHAR* units, int count, char* buffer, int size) {
    return encodeUnits<utf8Size, putUtf8Unit>(units, count, buffer, size);
}

int clibGbkToUtf8(const char* text, int length, char* buffer, int size) {
    if (!text) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(text);
    const BYTE* const end = p + textLength(text, length);
    if (!buffer) return gbkToUtf8Count(p, end);

    BYTE* out = reinterpret_cast<BYTE*>(buffer);
    BYTE* const outEnd = out + (size > 0 ? size : 0);
    while (p < end) {
        int ascii = copyAsciiWord(p, end, out, outEnd);
        p += ascii;
        out += ascii;
        if (ascii == 8) continue;
        unsigned b = *p;
        if (!isGbkLead(b) || !(end - p >= 2 && isGbkTrail(p[1]))) {
            // A single byte is copied; an invalid pair becomes one blank.
            if (out == outEnd) break;
            *out++ = isGbkLead(b) ? ' ' : static_cast<BYTE>(b);
            p += isGbkLead(b) && end - p >= 2 ? 2 : 1;
            continue;
        }
        unsigned unit = gbkPairUnit(b, p[1]);
        p += 2;
        if (!putUtf8Unit(unit, out, outEnd)) break;
    }
    return static_cast<int>(out - reinterpret_cast<BYTE*>(buffer));
}

int clibUtf8ToGbk(const char* text, int length, char* buffer, int size) {
    if (length <= 0) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "nInCount>0");
        return 0;
    }
    if (!text) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(text);
    const BYTE* const end = p + length;
    if (!buffer) return utf8ToGbkCount(p, end);

    // Each sequence is read whole before its at most as many bytes are
    // written, which keeps the conversion in place correct.
    BYTE* out = reinterpret_cast<BYTE*>(buffer);
    BYTE* const outEnd = out + (size > 0 ? size : 0);
    while (p < end) {
        int ascii = copyAsciiWord(p, end, out, outEnd);
        p += ascii;
        out += ascii;
        if (ascii == 8) continue;
        unsigned unit;
        int used = decodeUtf8(p, end, &unit);
        if (!used) break;
        p += used;
        if (!putGbkUnit(unit, out, outEnd)) break;
    }
    return static_cast<int>(out - reinterpret_cast<BYTE*>(buffer));
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* source, int sourceLength, WCHAR* target,
                        int targetSize) {
    switch (charsetOf(codePage)) {
        case Charset::kGbk: return clibGbkToUtf16(source, sourceLength, target, targetSize);
        case Charset::kUtf8: return clibUtf8ToUtf16(source, sourceLength, target, targetSize);
        case Charset::kNone: break;
    }
    return 0;
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* source, int sourceLength, char* target,
                        int targetSize, const char*, BOOL*) {
    switch (charsetOf(codePage)) {
        case Charset::kGbk: return clibUtf16ToGbk(source, sourceLength, target, targetSize);
        case Charset::kUtf8: return clibUtf16ToUtf8(source, sourceLength, target, targetSize);
        case Charset::kNone: break;
    }
    return 0;
}

int clibUtf8ToCodePage(const char* text, int length, UINT codePage, char* buffer, int size) {
    return convertThroughUtf16(text, length, 65001, buffer, size, codePage);
}

int clibUtf8ToCodePageStr(const char* text, UINT codePage, char* buffer, int size) {
    return clibUtf8ToCodePage(text, text ? static_cast<int>(std::strlen(text)) : 0, codePage,
                              buffer, size);
}

int clibCodePageToUtf8(const char* text, int length, UINT codePage, char* buffer, int size) {
    return convertThroughUtf16(text, length, codePage, buffer, size, 65001);
}

int clibCodePageToUtf8Str(const char* text, UINT codePage, char* buffer, int size) {
    return clibCodePageToUtf8(text, text ? static_cast<int>(std::strlen(text)) : 0, codePage,
                              buffer, size);
}

int clibConvertCodePage(const char* text, int length, UINT fromCodePage, char* buffer, int size,
                        UINT toCodePage) {
    return convertThroughUtf16(text, length, fromCodePage, buffer, size, toCodePage);
}

int clibConvertCodePageStr(const char* text, UINT fromCodePage, char* buffer, int size,
                           UINT toCodePage) {
    return clibConvertCodePage(text, text ? static_cast<int>(std::strlen(text)) : 0, fromCodePage,
                               buffer, size, toCodePage);
}

int clibConvertBig5Gbk(const char* text, int length, char* buffer, int size) {
    return copyUnchanged(text, length, buffer, size);
}

int clibConvertGbkBig5(const char* text, int length, char* buffer, int size) {
    return copyUnchanged(text, length, buffer, size);
}

void clibConvertGbkBig5InPlace(char* text, int size, UINT fromCodePage, UINT toCodePage, int) {
    if (!text || size <= 0) return;
    bool gbkBig5Pair =
        (fromCodePage == 936 && toCodePage == 950) || (fromCodePage == 950 && toCodePage == 936);
    if (gbkBig5Pair && !std::memchr(text, '\0', size)) text[0] = '\0';
}
