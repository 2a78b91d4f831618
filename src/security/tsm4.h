// TSM4: SM4 (smx/sm4.h), cipher type 10 of the session cipher front end, with
// 16-byte blocks. Key and blocks are read as little-endian 32-bit words, so
// the byte form of every word of the standard's example appears reversed.
#pragma once

#include <cstdint>

#include "security/algobase.h"

class TSM4 : public TBlockTransformation {
public:
    // Uses the first 16 key bytes; a shorter key is zero-filled.
    TSM4(const void* key, int keyLength);

    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    std::uint32_t BlockSize() const override { return 16; }

    // The cipher buffer (cipherbuffer.h); the input is never written.
    int EncryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    int DecryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);

private:
    std::uint32_t m_encrypt[32];
    std::uint32_t m_decrypt[32];
};
