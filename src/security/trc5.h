// TRC5: RC5-32/r, cipher type 2 of the session cipher front end (12 rounds),
// with 8-byte blocks of two little-endian words.
#pragma once

#include <cstdint>
#include <vector>

#include "security/algobase.h"

class TRC5 : public TBlockTransformation {
public:
    // The whole key is used; an empty key acts as one zero word.
    TRC5(const void* key, int keyLength, std::uint32_t rounds);

    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    std::uint32_t BlockSize() const override { return 8; }

    // The cipher buffer (cipherbuffer.h); the input is never written.
    int EncryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    int DecryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);

private:
    std::uint32_t m_rounds;
    std::uint32_t m_tableSize;  // 2 x rounds + 2
    std::vector<std::uint32_t> m_table;
};
