// Building and reading the packed little-endian records of the quote
// servers in tests: a byte string written field by field at offsets.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "litejson/json.h"

namespace kivtest {

class Rec {
public:
    explicit Rec(std::size_t nSize = 0, char chFill = '\0') : bytes(nSize, chFill) {}
    explicit Rec(std::string data) : bytes(std::move(data)) {}

    Rec& u8(std::size_t at, unsigned v) { return put(at, &v, 1); }
    Rec& u16(std::size_t at, unsigned v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        return put(at, b, 2);
    }
    Rec& u32(std::size_t at, std::uint32_t v) {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return put(at, b, 4);
    }
    Rec& i32(std::size_t at, std::int32_t v) { return u32(at, static_cast<std::uint32_t>(v)); }
    Rec& f32(std::size_t at, float v) { return u32(at, std::bit_cast<std::uint32_t>(v)); }
    // The text without its terminator.
    Rec& text(std::size_t at, const std::string& s) { return put(at, s.data(), s.size()); }
    Rec& raw(std::size_t at, const std::string& s) { return text(at, s); }

    unsigned getU8(std::size_t at) const { return static_cast<unsigned char>(bytes.at(at)); }
    unsigned getU16(std::size_t at) const { return getU8(at) | getU8(at + 1) << 8; }
    std::uint32_t getU32(std::size_t at) const {
        return std::uint32_t(getU16(at)) | std::uint32_t(getU16(at + 2)) << 16;
    }
    std::int32_t getI32(std::size_t at) const { return static_cast<std::int32_t>(getU32(at)); }
    std::int16_t getI16(std::size_t at) const { return static_cast<std::int16_t>(getU16(at)); }
    float getF32(std::size_t at) const { return std::bit_cast<float>(getU32(at)); }
    std::string getText(std::size_t at, std::size_t width) const {
        std::string s = bytes.substr(at, width);
        return s.substr(0, s.find('\0'));
    }

    std::string bytes;

private:
    Rec& put(std::size_t at, const void* p, std::size_t n) {
        if (bytes.size() < at + n) bytes.resize(at + n, '\0');
        std::memcpy(bytes.data() + at, p, n);
        return *this;
    }
};

// Hex of the bytes, for readable failures.
inline std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A JSON text as the JSON library writes it compactly, so that texts can be
// compared whatever their spacing and escapes.
inline std::string CanonJson(const std::string& text) {
    JsonVariant* h = JsonParseText(text.c_str(), 936, 936);
    TClibStr out;
    JsonVariantToString(h, TRUE, out);
    JsonVariantRelease(h);
    return out.Str();
}

}  // namespace kivtest
