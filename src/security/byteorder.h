// Byte-order helpers of the cipher and digest code: unaligned loads and
// stores of 16-, 32- and 64-bit words in a stated byte order, and rotations.
// Plain inline functions without state; safe from any thread.
#pragma once

#include <cstdint>

namespace security {

// The bytes are widened before shifting: p[3] would otherwise be promoted to int, and a value of
// 0x80 or more shifted by 24 would reach the sign bit.
inline std::uint32_t LoadLE32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::uint32_t LoadBE32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// The first four bytes form the high word, so bytes 01 to 08 load as 0x0102030405060708. The
// widening must precede the shift by 32.
inline std::uint64_t LoadBE64(const unsigned char* p) {
    return std::uint64_t(LoadBE32(p)) << 32 | LoadBE32(p + 4);
}

// Here promotion to int is enough, since the largest result is 0xFFFF.
inline std::uint16_t LoadBE16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline std::uint16_t LoadLE16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void StoreLE32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline void StoreBE32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

inline void StoreBE64(unsigned char* p, std::uint64_t v) {
    StoreBE32(p, static_cast<std::uint32_t>(v >> 32));
    StoreBE32(p + 4, static_cast<std::uint32_t>(v));
}

inline void StoreBE16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

inline void StoreLE16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The count is taken modulo 32, so 33 rotates by 1 and 0x80000001 becomes 3. A count of 0 is split
// off because v >> 32 would be undefined.
constexpr std::uint32_t Rotl32(std::uint32_t v, unsigned n) {
    n &= 31;
    return n ? (v << n | v >> (32 - n)) : v;
}

constexpr std::uint32_t Rotr32(std::uint32_t v, unsigned n) {
    n &= 31;
    return n ? (v >> n | v << (32 - n)) : v;
}

// Same guard as in the 32-bit forms, with counts modulo 64.
constexpr std::uint64_t Rotr64(std::uint64_t v, unsigned n) {
    n &= 63;
    return n ? (v >> n | v << (64 - n)) : v;
}

}  // namespace security
