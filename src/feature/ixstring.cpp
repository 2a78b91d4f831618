#include "feature/ixstring.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/ustring.h>

#include <memory>

#include "vezeveza/encoding.h"
#include "vezeveza/gnu2win.h"

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence at p (at most n bytes) and its
// length; false for anything the standard forbids (overlong forms,
// surrogates, values above U+10FFFF, cut sequences).
bool NextCodePoint(const unsigned char* p, std::size_t n, std::uint32_t* pCode, std::size_t* pLength) {
    const unsigned char b = p[0];
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if (b < 0x80) {
        *pCode = b;
        *pLength = 1;
        return true;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2, code = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, code = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, code = b & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    if (n < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(p[i])) return false;
        code = code << 6 | (p[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    *pCode = code;
    *pLength = length;
    return true;
}

bool IsValidUtf8(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (!NextCodePoint(p + i, n - i, &code, &length)) return false;
        i += length;
    }
    return true;
}

// The length of the GB 18030 form at p (at most n bytes): 1 for ASCII, 2
// for a lead byte 0x81-0xFE with a trail byte 0x40-0x7E or 0x80-0xFE, 4 for
// 0x81-0xFE, 0x30-0x39, 0x81-0xFE, 0x30-0x39; 0 when the bytes there are no
// form (or a form cut short).
std::size_t FormLength(const unsigned char* p, std::size_t n) {
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b != 0xFF; };
    const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    if (p[0] < 0x80) return 1;
    if (!isLead(p[0]) || n < 2) return 0;
    if (isDigit(p[1])) return n >= 4 && isLead(p[2]) && isDigit(p[3]) ? 4 : 0;
    return p[1] >= 0x40 && p[1] != 0x7F && p[1] != 0xFF ? 2 : 0;
}

// Appends the one- and two-byte forms (GBK) as UTF-8, through the base
// runtime's GBK table.
bool AppendGbk(const unsigned char* p, std::size_t n, std::string* pUtf8) {
    if (n == 0) return true;
    std::string utf8(2 * n + 4, '\0');
    const int count = clibGbkToUtf8(reinterpret_cast<const char*>(p), static_cast<int>(n), utf8.data(),
                                    static_cast<int>(utf8.size()));
    if (count < 0) return false;
    pUtf8->append(utf8.data(), static_cast<std::size_t>(count));
    return true;
}

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// The platform's GB 18030 converter, stopping at any sequence it has no
// character for; null when the platform has none.
Converter OpenGb18030() {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("GB18030", &status), &ucnv_close);
    if (U_FAILURE(status)) return Converter(nullptr, &ucnv_close);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return Converter(nullptr, &ucnv_close);
    return converter;
}

// Appends one four-byte form as UTF-8; false for one outside the ranges
// GB 18030 maps.
bool AppendFourByteForm(UConverter* pConverter, const unsigned char* p, std::string* pUtf8) {
    UErrorCode status = U_ZERO_ERROR;
    UChar units[4];
    const int32_t count = ucnv_toUChars(pConverter, units, 4, reinterpret_cast<const char*>(p), 4, &status);
    if (U_FAILURE(status) || count <= 0) return false;
    char utf8[8];
    int32_t length = 0;
    u_strToUTF8(utf8, sizeof utf8, &length, units, count, &status);
    if (U_FAILURE(status)) return false;
    pUtf8->append(utf8, static_cast<std::size_t>(length));
    return true;
}

// GB 18030 text as UTF-8. The runs of one- and two-byte forms go through
// the GBK table as a whole text would, so a text without four-byte forms
// reads as it always has; each four-byte form goes through the platform's
// converter, opened only for a text that holds one.
std::optional<std::string> DecodeGb18030(const unsigned char* p, std::size_t n) {
    std::string utf8;
    Converter converter(nullptr, &ucnv_close);
    std::size_t run = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t length = FormLength(p + i, n - i);
        if (length == 0) return std::nullopt;
        if (length == 4) {
            if (!AppendGbk(p + run, i - run, &utf8)) return std::nullopt;
            if (!converter) converter = OpenGb18030();
            if (!converter || !AppendFourByteForm(converter.get(), p + i, &utf8)) return std::nullopt;
            run = i + 4;
        }
        i += length;
    }
    if (!AppendGbk(p + run, n - run, &utf8)) return std::nullopt;
    return utf8;
}

}  // namespace

std::optional<std::string> IXDecodeString(const char* pBytes, std::size_t nLength, IXStringEncoding nEncoding) {
    if (!pBytes && nLength) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pBytes);
    if (nEncoding == kIXEncodingUTF8) {
        if (!IsValidUtf8(bytes, nLength)) return std::nullopt;
        return std::string(pBytes, nLength);
    }
    if (nEncoding == kIXEncodingGB18030) return DecodeGb18030(bytes, nLength);
    return std::nullopt;
}

namespace {

// The platform's GB 18030 encoder, stopping at any character it cannot
// write; null when the platform has none.
Converter OpenGb18030Encoder() {
    Converter converter = OpenGb18030();
    if (!converter) return converter;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return Converter(nullptr, &ucnv_close);
    return converter;
}

// Appends the four-byte form of a character GBK does not hold; false when
// the converter writes it otherwise (a form the decoder would read through
// the GBK table, which lacks the character).
bool WriteFourByteForm(UConverter* pConverter, std::uint32_t code, std::string* pBytes) {
    UChar units[2];
    int32_t count = 0;
    UBool error = false;
    U16_APPEND(units, count, 2, code, error);
    if (error) return false;
    UErrorCode status = U_ZERO_ERROR;
    char bytes[8];
    const int32_t length = ucnv_fromUChars(pConverter, bytes, sizeof bytes, units, count, &status);
    if (U_FAILURE(status) || length != 4) return false;
    pBytes->append(bytes, 4);
    return true;
}

// The UTF-8 text up to its first zero byte in GBK's one- and two-byte
// forms, with the four-byte forms of GB 18030 for the rest when bFourByte
// is set; stops at the first character it cannot write.
std::string FromUtf8(const std::string& strUtf8, bool bFourByte, bool* pbWhole) {
    const auto* p = reinterpret_cast<const unsigned char*>(strUtf8.c_str());
    const std::size_t n = std::char_traits<char>::length(strUtf8.c_str());
    std::string bytes;
    bytes.reserve(n);
    Converter converter(nullptr, &ucnv_close);
    std::size_t i = 0;
    while (i < n) {
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (!NextCodePoint(p + i, n - i, &code, &length)) break;
        const WCHAR unit = static_cast<WCHAR>(code);
        char gbk[2];
        const int count = code > 0xFFFF ? 0 : clibUtf16ToGbk(&unit, 1, gbk, sizeof(gbk));
        // The table writes '?' for a character of U+0080 to U+00FF it lacks.
        const bool held = count == 2 || (count == 1 && code < 0x80);
        if (held || (count > 0 && !bFourByte)) {
            bytes.append(gbk, static_cast<std::size_t>(count));
        } else {
            if (!bFourByte) break;
            if (!converter) converter = OpenGb18030Encoder();
            if (!converter || !WriteFourByteForm(converter.get(), code, &bytes)) break;
        }
        i += length;
    }
    if (pbWhole) *pbWhole = i == n;
    return bytes;
}

}  // namespace

std::string IXUtf8ToGbk(const std::string& strUtf8, bool* pbWhole) { return FromUtf8(strUtf8, false, pbWhole); }

std::string IXUtf8ToGb18030(const std::string& strUtf8, bool* pbWhole) { return FromUtf8(strUtf8, true, pbWhole); }

std::string IXReplaceAll(std::string& strText, const std::string& strFrom, const std::string& strTo) {
    if (strFrom.empty()) return strText;
    const bool restart = strTo.find(strFrom) == std::string::npos;
    std::size_t from = 0;
    for (std::size_t at = strText.find(strFrom); at != std::string::npos; at = strText.find(strFrom, from)) {
        strText.replace(at, strFrom.size(), strTo);
        from = restart ? 0 : at + strTo.size();
    }
    return strText;
}
