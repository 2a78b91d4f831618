#include "web/bridge/WebUrlText.h"

#include <array>
#include <string_view>

namespace kiv::web {

namespace {

// The ASCII characters kept as they are: letters, digits and
// "!#$&'()*+,-./:;=?@_~".
constexpr std::array<bool, 128> KeptAscii() {
    std::array<bool, 128> kept{};
    for (int c = 'a'; c <= 'z'; ++c) kept[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) kept[c] = true;
    for (int c = '0'; c <= '9'; ++c) kept[c] = true;
    for (const char c : std::string_view("!#$&'()*+,-./:;=?@_~")) kept[static_cast<unsigned char>(c)] = true;
    return kept;
}

constexpr std::array<bool, 128> kKept = KeptAscii();
constexpr char kHex[] = "0123456789ABCDEF";
// What Qt's UTF-8 encoder writes for a surrogate without its partner (a
// kept character).
constexpr char32_t kReplacement = '?';

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// The code point at p (a surrogate pair taken whole, a lone surrogate as
// its replacement) and how many UTF-16 units it took.
char32_t CodePointAt(const char16_t* p, const char16_t* end, int& nUnits) {
    nUnits = 1;
    if (IsHigh(*p) && p + 1 < end && IsLow(p[1])) {
        nUnits = 2;
        return 0x10000 + ((static_cast<char32_t>(*p) - 0xD800) << 10) + (p[1] - 0xDC00);
    }
    return IsHigh(*p) || IsLow(*p) ? kReplacement : *p;
}

// The UTF-8 length of a code point outside ASCII.
int Utf8Length(char32_t c) { return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

QChar* PutEscaped(QChar* out, unsigned byte) {
    out[0] = QLatin1Char('%');
    out[1] = QLatin1Char(kHex[byte >> 4]);
    out[2] = QLatin1Char(kHex[byte & 0xF]);
    return out + 3;
}

}  // namespace

void AppendUrlEscaped(QString& out, QStringView text) {
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = begin + text.size();
    // The escaped size first, so that the text is written once into room
    // that fits it.
    qsizetype nSize = 0;
    for (const char16_t* p = begin; p < end;) {
        if (*p < 0x80) {
            nSize += kKept[*p++] ? 1 : 3;
            continue;
        }
        int nUnits = 0;
        const char32_t c = CodePointAt(p, end, nUnits);
        nSize += c == kReplacement ? 1 : 3 * Utf8Length(c);
        p += nUnits;
    }
    const qsizetype nStart = out.size();
    out.resize(nStart + nSize);
    QChar* w = out.data() + nStart;
    for (const char16_t* p = begin; p < end;) {
        if (*p < 0x80) {
            if (kKept[*p]) {
                *w++ = QChar(*p);
            } else {
                w = PutEscaped(w, *p);
            }
            ++p;
            continue;
        }
        int nUnits = 0;
        const char32_t c = CodePointAt(p, end, nUnits);
        p += nUnits;
        if (c == kReplacement) {
            *w++ = QLatin1Char('?');
            continue;
        }
        if (c < 0x800) {
            w = PutEscaped(w, 0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            w = PutEscaped(w, 0xE0 | (c >> 12));
            w = PutEscaped(w, 0x80 | ((c >> 6) & 0x3F));
        } else {
            w = PutEscaped(w, 0xF0 | (c >> 18));
            w = PutEscaped(w, 0x80 | ((c >> 12) & 0x3F));
            w = PutEscaped(w, 0x80 | ((c >> 6) & 0x3F));
        }
        w = PutEscaped(w, 0x80 | (c & 0x3F));
    }
}

QString UrlEscaped(QStringView text) {
    QString out;
    AppendUrlEscaped(out, text);
    return out;
}

}  // namespace kiv::web
