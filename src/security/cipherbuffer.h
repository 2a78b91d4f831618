// The cipher buffer: the one form in which every block cipher class writes
// and reads a message (EncryptBuffer and DecryptBuffer of each class).
//
//   whole blocks   (n div b) x b bytes, each encrypted
//   last block     b bytes when n mod b != 0: the remaining bytes and zeros,
//                  encrypted as one block
//   plain length   n, 4 bytes little-endian, in the clear
//
// Peers and stored files read this form, so it never changes. The routines
// here serve every class; they take the class's block operation and never
// write outside the output capacity the caller states, nor into the input.
#pragma once

#include <cstdint>
#include <cstring>

#include "security/byteorder.h"

namespace security {

constexpr std::uint32_t kMaxCipherBlock = 24;

// Cipher buffer of in[0..n) into out (which may equal in). Returns its length,
// 0 for n == 0, -1 (nothing written) when outCapacity is below n rounded up to
// a multiple of b, plus 4. encrypt(in, out) transforms one block of b bytes.
template <class Encrypt>
int EncryptCipherBuffer(std::uint32_t b, const void* inBuffer, std::uint32_t n, void* outBuffer,
                        std::uint32_t outCapacity, Encrypt encrypt) {
    if (n == 0) return 0;
    if (b == 0 || b > kMaxCipherBlock) return -1;
    const std::uint64_t padded = (std::uint64_t(n) + b - 1) / b * b;
    if (padded + 4 > outCapacity || padded + 4 > 0x7FFFFFFF) return -1;
    const auto* in = static_cast<const unsigned char*>(inBuffer);
    auto* out = static_cast<unsigned char*>(outBuffer);
    const std::uint32_t whole = n / b * b;
    for (std::uint32_t pos = 0; pos < whole; pos += b) encrypt(in + pos, out + pos);
    if (whole != n) {
        unsigned char last[kMaxCipherBlock] = {};
        std::memcpy(last, in + whole, n - whole);
        encrypt(last, out + whole);
    }
    StoreLE32(out + padded, n);
    return static_cast<int>(padded + 4);
}

// Reads a cipher buffer of m bytes from in into out (which may equal in).
// Returns the plain length p, 0 for m == 0, or -1 (nothing written) when the
// form or the sizes do not fit. The decrypted blocks are written whole as far
// as outCapacity allows, so out receives the plain text and then as much of
// the zero padding as fits.
template <class Decrypt>
int DecryptCipherBuffer(std::uint32_t b, const void* inBuffer, std::uint32_t m, void* outBuffer,
                        std::uint32_t outCapacity, Decrypt decrypt) {
    if (m == 0) return 0;
    if (m < 4 || b == 0 || b > kMaxCipherBlock) return -1;
    const std::uint32_t blocks = m - 4;
    if (blocks % b != 0) return -1;
    const auto* in = static_cast<const unsigned char*>(inBuffer);
    auto* out = static_cast<unsigned char*>(outBuffer);
    const auto plain = static_cast<std::int32_t>(LoadLE32(in + blocks));
    if (plain < 0) return -1;
    const auto p = static_cast<std::uint32_t>(plain);
    if ((std::uint64_t(p) + b - 1) / b * b != blocks || p > outCapacity || p > m) return -1;
    for (std::uint32_t pos = 0; pos < blocks; pos += b) {
        if (pos + b <= outCapacity) {
            decrypt(in + pos, out + pos);
        } else {
            unsigned char last[kMaxCipherBlock];
            decrypt(in + pos, last);
            std::memcpy(out + pos, last, outCapacity - pos);
        }
    }
    return plain;
}

}  // namespace security
