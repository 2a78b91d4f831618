#include "feature/ixstring.h"

#include <vector>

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

// GBK's one- and two-byte forms: ASCII, or a lead byte 0x81-0xFE with a
// trail byte 0x40-0x7E or 0x80-0xFE.
bool IsValidGbk(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (p[i] == 0x80 || p[i] == 0xFF || i + 1 >= n) return false;
        const unsigned char trail = p[i + 1];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
        i += 2;
    }
    return true;
}

}  // namespace

std::optional<std::string> IXDecodeString(const char* pBytes, std::size_t nLength, IXStringEncoding nEncoding) {
    if (!pBytes && nLength) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pBytes);
    if (nEncoding == kIXEncodingUTF8) {
        if (!IsValidUtf8(bytes, nLength)) return std::nullopt;
        return std::string(pBytes, nLength);
    }
    if (nEncoding == kIXEncodingGB18030) {
        if (!IsValidGbk(bytes, nLength)) return std::nullopt;
        if (nLength == 0) return std::string();
        std::string utf8(2 * nLength + 4, '\0');
        const int n = clibGbkToUtf8(pBytes, static_cast<int>(nLength), utf8.data(), static_cast<int>(utf8.size()));
        if (n < 0) return std::nullopt;
        utf8.resize(static_cast<std::size_t>(n));
        return utf8;
    }
    return std::nullopt;
}

std::string IXUtf8ToGbk(const std::string& strUtf8, bool* pbWhole) {
    const auto* p = reinterpret_cast<const unsigned char*>(strUtf8.c_str());
    const std::size_t n = std::char_traits<char>::length(strUtf8.c_str());
    std::string gbk;
    gbk.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (!NextCodePoint(p + i, n - i, &code, &length) || code > 0xFFFF) break;
        const WCHAR unit = static_cast<WCHAR>(code);
        char bytes[2];
        const int count = clibUtf16ToGbk(&unit, 1, bytes, sizeof(bytes));
        if (count <= 0) break;
        gbk.append(bytes, static_cast<std::size_t>(count));
        i += length;
    }
    if (pbWhole) *pbWhole = i == n;
    return gbk;
}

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
