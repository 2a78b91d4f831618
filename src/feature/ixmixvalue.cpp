/*
 * Codes values byte by byte, touching only four reserved characters on writing: "5%&" becomes
 * "5%25%26", and decoding restores it.
 */
#include "feature/ixmixvalue.h"

#include <cstring>

#include "vezeveza/sysutil.h"

std::string IXMixEncodeValue(std::string_view value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        if (ch != '%' && ch != '&' && ch != '\r' && ch != '\n') {
            out += ch;
            continue;
        }
        const auto byte = static_cast<unsigned char>(ch);
        out += '%';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

std::string IXMixDecodeValue(std::string_view text) {
    std::string out(text);
    clibUrlDecodeInPlace(out.data());
    // The string keeps its old size through the decoding in place, so it is cut here.
    out.resize(std::strlen(out.c_str()));
    return out;
}
