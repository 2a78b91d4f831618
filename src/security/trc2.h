// TRC2: the RC2 block cipher (RFC 2268), cipher types 0 and 1 of the session
// cipher front end, with 8-byte blocks of four little-endian 16-bit words.
#pragma once

#include <cstdint>

#include "security/algobase.h"

class TRC2 : public TBlockTransformation {
public:
    // Expands at most 128 key bytes (a longer key is cut, a negative length
    // counts as 0, and an empty key acts as one zero byte) with the given
    // effective key bits (1 to 1,024; other values mean 1,024).
    TRC2(const void* key, int keyLength, int effectiveBits);

    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    std::uint32_t BlockSize() const override { return 8; }

    // The cipher buffer (cipherbuffer.h); the input is never written.
    int EncryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    int DecryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);

private:
    std::uint16_t m_key[64];
};
