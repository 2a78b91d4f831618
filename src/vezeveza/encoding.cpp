// Hexadecimal, Base64, URL and JSON encodings. The character-set
// conversions are in encoding_charset.cpp.
#include "vezeveza/encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kEmptyText[] = "";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Digit value by the readers' rule; invalid digits are not rejected.
constexpr unsigned hexValue(char c) {
    unsigned u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return u - 55;
    if (u >= 'a' && u <= 'z') return u - 87;
    return u - 48;
}

constexpr BYTE hexByte(const char* pair) {
    return static_cast<BYTE>((hexValue(pair[0]) << 4) + hexValue(pair[1]));
}

constexpr bool isStrictHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr bool isUrlKept(unsigned char c) {
    return c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

constexpr int kBase64Invalid = -1;

constexpr std::array<signed char, 256> makeBase64Values() {
    std::array<signed char, 256> values{};
    for (auto& v : values) v = kBase64Invalid;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kBase64Digits[i])] = i;
    return values;
}

constexpr std::array<signed char, 256> kBase64Values = makeBase64Values();

void writeHex(const BYTE* data, int n, char* out) {
    for (int i = 0; i < n; ++i) {
        out[2 * i] = kHexDigits[data[i] >> 4];
        out[2 * i + 1] = kHexDigits[data[i] & 0x0F];
    }
    out[2 * n] = '\0';
}

// A writer into a caller's text buffer that keeps one byte for the
// terminator and reports whether each piece still fits.
class TextSink {
public:
    TextSink(char* buffer, int size) : m_pBuffer(buffer), m_nSize(buffer ? size : 0) {}

    bool usable() const { return m_nSize > 0; }
    bool put(char c) {
        if (m_nUsed + 1 >= m_nSize) return false;
        m_pBuffer[m_nUsed++] = c;
        return true;
    }
    bool put(const char* bytes, int n) {
        if (m_nUsed + n >= m_nSize) return false;
        std::memcpy(m_pBuffer + m_nUsed, bytes, n);
        m_nUsed += n;
        return true;
    }
    // The bytes that fit, as put(char) one by one writes them; false when
    // not all did.
    bool putSome(const char* bytes, int n) {
        const int nRoom = m_nSize - 1 - m_nUsed;
        const int nPut = n < nRoom ? n : nRoom;
        if (nPut > 0) std::memcpy(m_pBuffer + m_nUsed, bytes, nPut);
        if (nPut > 0) m_nUsed += nPut;
        return nPut == n;
    }
    // Terminates what was written and returns its length.
    int finish() {
        m_pBuffer[m_nUsed] = '\0';
        return m_nUsed;
    }
    // Terminates what was written and returns -1.
    int overflow() {
        finish();
        return -1;
    }

private:
    char* m_pBuffer;
    int m_nSize;
    int m_nUsed = 0;
};

// The unit of the "\uXXXX" escape at p (p at the backslash), when p holds one.
bool unitEscapeAt(const char* p, WCHAR* unit) {
    if (p[0] != '\\' || p[1] != 'u' || !p[2] || !p[3] || !p[4] || !p[5]) return false;
    *unit = static_cast<WCHAR>((hexByte(p + 2) << 8) | hexByte(p + 4));
    return true;
}

// The GBK bytes of the character of a \u escape whose unit is at p, p moved
// past what it took: a surrogate pair is one character (and has no GBK
// code), and a character without a code is the code page's default
// character, so that nothing vanishes.
int escapedCharToGbk(WCHAR unit, const char*& p, char (&bytes)[2]) {
    WCHAR low;
    if (isHighSurrogate(unit) && unitEscapeAt(p, &low) && isLowSurrogate(low)) {
        p += 6;
        bytes[0] = '?';
        return 1;
    }
    int n = WideCharToMultiByte(936, 0, &unit, 1, bytes, sizeof bytes);
    if (n > 0) return n;
    bytes[0] = '?';
    return 1;
}

}  // namespace

// ---- Hexadecimal --------------------------------------------------------

const char* clibBinToHex(const void* data, int n, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!buffer || n < 0 || (n > 0 && !data)) return kEmptyText;
    if (static_cast<long long>(size) < 2LL * n + 1) return kEmptyText;
    writeHex(static_cast<const BYTE*>(data), n, buffer);
    return buffer;
}

int clibHexToBinN(const char* text, int length, void* buffer, int size) {
    if (!text || length <= 0 || length % 2 != 0 || !buffer) return 0;
    int n = length / 2;
    if (n > size) return 0;
    BYTE* out = static_cast<BYTE*>(buffer);
    for (int i = 0; i < n; ++i) out[i] = hexByte(text + 2 * i);
    return n;
}

int clibHexToBin(const char* text, void* buffer, int size) {
    if (!text) return 0;
    std::size_t length = std::strlen(text);
    if (length > INT32_MAX) return 0;
    return clibHexToBinN(text, static_cast<int>(length), buffer, size);
}

DWORD clibHexToUInt(const char* text, int n) {
    if (!text || n <= 0) return 0;
    DWORD value = 0;
    int i = 0;
    if (n % 2 != 0) value = static_cast<BYTE>(hexValue(text[i++]));
    for (; i < n; i += 2) value = (value << 8) | hexByte(text + i);
    return value;
}

CHash16 clibHexToHash16(const char* text) {
    CHash16 value{};
    if (text && std::strlen(text) == 2 * sizeof value.m_abValue) {
        for (std::size_t i = 0; i < sizeof value.m_abValue; ++i)
            value.m_abValue[i] = hexByte(text + 2 * i);
    }
    return value;
}

const char* clibHash16ToHex(const CHash16& value, char* buffer, int size) {
    constexpr int kDigits = 2 * sizeof value.m_abValue;
    if (!buffer || size <= kDigits) return kEmptyText;
    writeHex(value.m_abValue, sizeof value.m_abValue, buffer);
    return buffer;
}

// ---- Base64 -------------------------------------------------------------

int clibBase64Encode(const void* data, int n, char* buffer, int size) {
    if (size < 0) return -1;
    if (buffer && size > 0) std::memset(buffer, 0, size);
    if (size == 0 || !buffer || !data || n == 0) return 0;
    const BYTE* in = static_cast<const BYTE*>(data);
    std::size_t count = n < 0 ? std::strlen(static_cast<const char*>(data)) : n;
    std::size_t length = (count + 2) / 3 * 4;
    if (length + 1 > static_cast<std::size_t>(size)) return -1;

    char* out = buffer;
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = kBase64Digits[v >> 18];
        *out++ = kBase64Digits[(v >> 12) & 0x3F];
        *out++ = kBase64Digits[(v >> 6) & 0x3F];
        *out++ = kBase64Digits[v & 0x3F];
    }
    if (i < count) {
        std::uint32_t v = in[i] << 16;
        if (i + 1 < count) v |= in[i + 1] << 8;
        *out++ = kBase64Digits[v >> 18];
        *out++ = kBase64Digits[(v >> 12) & 0x3F];
        *out++ = i + 1 < count ? kBase64Digits[(v >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return static_cast<int>(length);
}

int clibBase64Decode(const char* text, void* buffer, int size) {
    if (size < 0) return -1;
    if (size == 0 || !buffer) return 0;
    BYTE* out = static_cast<BYTE*>(buffer);
    out[0] = '\0';
    if (!text) return 0;

    int n = 0;
    std::uint32_t bits = 0;
    int collected = 0;
    for (const char* p = text; *p; ++p) {
        int v = kBase64Values[static_cast<unsigned char>(*p)];
        if (v == kBase64Invalid) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        collected += 6;
        if (collected < 8) continue;
        collected -= 8;
        if (n + 1 >= size) {
            out[n] = '\0';
            return -1;
        }
        out[n++] = static_cast<BYTE>(bits >> collected);
    }
    out[n] = '\0';
    return n;
}

int clibBase64DecodeStr(const char* text, char* buffer, int size) {
    return clibBase64Decode(text, buffer, size);
}

// ---- URL percent-encoding -----------------------------------------------

int clibUrlEncode(const char* text, char* buffer, int size) {
    TextSink sink(buffer, size);
    if (!sink.usable()) return -1;
    if (!text) return sink.finish();
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (isUrlKept(c)) {
            if (!sink.put(*p)) return sink.overflow();
        } else {
            const char escape[3] = {'%', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
            if (!sink.put(escape, 3)) return sink.overflow();
        }
    }
    return sink.finish();
}

int clibUrlDecode(const char* text, char* buffer, int size) {
    TextSink sink(buffer, size);
    if (!sink.usable()) return -1;
    if (!text) return sink.finish();
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == '%' && isStrictHexDigit(p[1]) && isStrictHexDigit(p[2])) {
            c = static_cast<char>(hexByte(p + 1));
            p += 2;
        } else if (c == '+') {
            c = ' ';
        }
        if (!sink.put(c)) return sink.overflow();
    }
    return sink.finish();
}

// ---- JSON string escapes ------------------------------------------------

namespace {

// The letter after the backslash of each byte JSON text escapes, 0 for the
// others.
struct CJsonEscapes {
    char of[256] = {};
    constexpr CJsonEscapes() {
        of[static_cast<unsigned char>('"')] = '"';
        of[static_cast<unsigned char>('\\')] = '\\';
        of[static_cast<unsigned char>('/')] = '/';
        of[static_cast<unsigned char>('\b')] = 'b';
        of[static_cast<unsigned char>('\t')] = 't';
        of[static_cast<unsigned char>('\n')] = 'n';
        of[static_cast<unsigned char>('\f')] = 'f';
        of[static_cast<unsigned char>('\r')] = 'r';
    }
};
constexpr CJsonEscapes kJsonEscapes;

// The first byte of [p, pEnd) that is escaped or a zero, else pEnd. Eight
// bytes are tested at a time while they lie before pEnd: a byte below 14
// (the controls escaped, zero and some others), a quote, a backslash or a
// slash marks its word, which is then walked byte by byte.
const char* nextJsonSpecial(const char* p, const char* pEnd) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto zeroBytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    while (pEnd - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        const std::uint64_t marks = ((w - kOnes * 14) & ~w & kHighs) |
                                    zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) |
                                    zeroBytes(w ^ (kOnes * '/'));
        if (marks) break;
        p += 8;
    }
    while (p < pEnd && *p && !kJsonEscapes.of[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

}  // namespace

int clibJsonEscapeN(const char* text, int length, char* buffer, int size) {
    if (!text) return 0;
    if (!buffer || size < 0) return -1;
    const char* const end = text + (length > 0 ? length : 0);
    int n = 0;
    for (const char* p = text;;) {
        // The bytes up to the next one escaped go at once, as many as fit.
        const char* run = p;
        p = nextJsonSpecial(p, end);
        const int nRun = static_cast<int>(p - run);
        if (nRun > size - n) {
            std::memcpy(buffer + n, run, static_cast<std::size_t>(size - n));
            return -1;
        }
        std::memcpy(buffer + n, run, static_cast<std::size_t>(nRun));
        n += nRun;
        if (p == end || !*p) return n;
        if (size - n < 2) return -1;
        buffer[n++] = '\\';
        buffer[n++] = kJsonEscapes.of[static_cast<unsigned char>(*p++)];
    }
}

int clibJsonEscape(const char* text, char* buffer, int size) {
    return clibJsonEscapeN(text, text ? static_cast<int>(std::strlen(text)) : 0, buffer, size);
}

char* clibJsonUnescape(const char* text, char* buffer, int size) {
    TextSink sink(buffer, size);
    if (!sink.usable()) return buffer;
    if (!text) {
        sink.finish();
        return buffer;
    }
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            // The bytes up to the next backslash go at once, as many of them
            // as fit.
            const char* run = p;
            p = strchrnul(p, '\\');
            if (!sink.putSome(run, static_cast<int>(p - run))) break;
            if (!*p) break;
        }
        WCHAR unit;
        if (unitEscapeAt(p, &unit)) {
            const char* next = p + 6;
            char bytes[2];
            int n = escapedCharToGbk(unit, next, bytes);
            if (!sink.put(bytes, n)) break;
            p = next - 1;
            continue;
        }
        char c = *++p;
        if (c == 'u') break;
        switch (c) {
            case '"':
            case '/':
            case '\\': break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            default: c = '?'; break;
        }
        // A backslash at the very end gives its '?' and ends the text.
        if (!sink.put(c) || !*p) break;
    }
    sink.finish();
    return buffer;
}

void clibJsonUnescapeInPlace(char* text) {
    if (!text) return;
    char* out = text;
    for (const char* p = text; *p;) {
        WCHAR unit;
        if (unitEscapeAt(p, &unit)) {
            p += 6;
            char bytes[2];
            int n = escapedCharToGbk(unit, p, bytes);
            std::memcpy(out, bytes, n);
            out += n;
        } else {
            *out++ = *p++;
        }
    }
    *out = '\0';
}
