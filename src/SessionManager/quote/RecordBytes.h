// Little-endian fields at byte offsets of the quote servers' packed binary
// records (requests and answers), and bounded text copies out of them.
//
// Writers and readers take the offset as it stands in the record layout;
// the caller has checked that the field lies inside the record (readers
// of answers check against the answer's length first). Floats are IEEE
// single precision, stored little-endian as the servers send them.
//
// Plain inline functions without state; safe from any thread.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace quoterec {

inline void PutU8(void* pRecord, int nOffset, unsigned nValue) {
    static_cast<unsigned char*>(pRecord)[nOffset] = static_cast<unsigned char>(nValue);
}

inline void PutU16(void* pRecord, int nOffset, unsigned nValue) {
    auto* p = static_cast<unsigned char*>(pRecord) + nOffset;
    p[0] = static_cast<unsigned char>(nValue);
    p[1] = static_cast<unsigned char>(nValue >> 8);
}

inline void PutU32(void* pRecord, int nOffset, std::uint32_t nValue) {
    auto* p = static_cast<unsigned char*>(pRecord) + nOffset;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(nValue >> (8 * i));
}

inline void PutI32(void* pRecord, int nOffset, std::int32_t nValue) {
    PutU32(pRecord, nOffset, static_cast<std::uint32_t>(nValue));
}

inline void PutF32(void* pRecord, int nOffset, float fValue) {
    PutU32(pRecord, nOffset, std::bit_cast<std::uint32_t>(fValue));
}

inline unsigned GetU8(const void* pRecord, int nOffset) { return static_cast<const unsigned char*>(pRecord)[nOffset]; }

inline std::int8_t GetI8(const void* pRecord, int nOffset) {
    return static_cast<std::int8_t>(static_cast<const unsigned char*>(pRecord)[nOffset]);
}

inline unsigned GetU16(const void* pRecord, int nOffset) {
    const auto* p = static_cast<const unsigned char*>(pRecord) + nOffset;
    return static_cast<unsigned>(p[0] | p[1] << 8);
}

inline std::int16_t GetI16(const void* pRecord, int nOffset) {
    return static_cast<std::int16_t>(GetU16(pRecord, nOffset));
}

inline std::uint32_t GetU32(const void* pRecord, int nOffset) {
    const auto* p = static_cast<const unsigned char*>(pRecord) + nOffset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline std::int32_t GetI32(const void* pRecord, int nOffset) {
    return static_cast<std::int32_t>(GetU32(pRecord, nOffset));
}

inline float GetF32(const void* pRecord, int nOffset) { return std::bit_cast<float>(GetU32(pRecord, nOffset)); }

// The NUL-terminated text of a field of at most nWidth bytes (the text ends
// at the field's end when it has no terminator).
inline std::string GetText(const void* pRecord, int nOffset, int nWidth) {
    const char* p = static_cast<const char*>(pRecord) + nOffset;
    return std::string(p, strnlen(p, static_cast<std::size_t>(nWidth > 0 ? nWidth : 0)));
}

// Copies nCount bytes between records.
inline void CopyBytes(void* pTarget, int nTargetOffset, const void* pSource, int nSourceOffset, int nCount) {
    std::memcpy(static_cast<unsigned char*>(pTarget) + nTargetOffset,
                static_cast<const unsigned char*>(pSource) + nSourceOffset, static_cast<std::size_t>(nCount));
}

}  // namespace quoterec
