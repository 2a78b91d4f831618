// Little-endian fields of the binary quote records (requests, answers and
// pushed records of the quote functions), read and written at byte offsets.
// Callers check the record's length before they touch an offset.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace quotebytes {

inline std::uint8_t U8(const char* p, int nOffset) {
    return static_cast<std::uint8_t>(p[nOffset]);
}
inline std::int8_t I8(const char* p, int nOffset) { return static_cast<std::int8_t>(p[nOffset]); }
inline std::uint16_t U16(const char* p, int nOffset) {
    auto b = reinterpret_cast<const unsigned char*>(p + nOffset);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::int16_t I16(const char* p, int nOffset) {
    return static_cast<std::int16_t>(U16(p, nOffset));
}
inline std::uint32_t U32(const char* p, int nOffset) {
    auto b = reinterpret_cast<const unsigned char*>(p + nOffset);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline std::int32_t I32(const char* p, int nOffset) {
    return static_cast<std::int32_t>(U32(p, nOffset));
}
inline float F32(const char* p, int nOffset) {
    std::uint32_t nBits = U32(p, nOffset);
    float fValue;
    std::memcpy(&fValue, &nBits, sizeof fValue);
    return fValue;
}

inline void PutU16(char* p, int nOffset, std::uint16_t nValue) {
    p[nOffset] = static_cast<char>(nValue & 0xFF);
    p[nOffset + 1] = static_cast<char>(nValue >> 8);
}
inline void PutU32(char* p, int nOffset, std::uint32_t nValue) {
    for (int i = 0; i < 4; ++i) p[nOffset + i] = static_cast<char>((nValue >> (8 * i)) & 0xFF);
}
inline void PutI32(char* p, int nOffset, std::int32_t nValue) {
    PutU32(p, nOffset, static_cast<std::uint32_t>(nValue));
}
inline void PutF32(char* p, int nOffset, float fValue) {
    std::uint32_t nBits;
    std::memcpy(&nBits, &fValue, sizeof nBits);
    PutU32(p, nOffset, nBits);
}

// The NUL-terminated code of at most nMax bytes at an offset.
inline std::string Code(const char* p, int nOffset, int nMax) {
    const char* pCode = p + nOffset;
    return std::string(pCode, strnlen(pCode, static_cast<std::size_t>(nMax)));
}

}  // namespace quotebytes
