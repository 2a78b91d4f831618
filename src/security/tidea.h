// TIDEA: the IDEA block cipher, cipher type 4 of the session cipher front
// end, with 8-byte blocks of four big-endian 16-bit words.
//
// IDEA works only through the buffer operations: they derive the 52 subkeys
// from the stored 16-byte key at the start of every call (inverted for
// decryption) and then process each block. The single-block slots do
// nothing and leave the output untouched.
#pragma once

#include <cstdint>

#include "security/algobase.h"

class TIDEA : public TBlockTransformation {
public:
    // Stores the first 16 key bytes; a shorter key is zero-filled.
    TIDEA(const void* key, int keyLength);

    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    std::uint32_t BlockSize() const override { return 8; }

    // The cipher buffer (cipherbuffer.h); the input is never written.
    int EncryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    int DecryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);

private:
    void ExpandKey();
    void InvertKey();
    void Crypt(const unsigned char* in, unsigned char* out) const;

    std::uint32_t m_subkeyCount = 52;
    std::uint16_t m_subkeys[52];
    std::uint8_t m_key[16];
};
