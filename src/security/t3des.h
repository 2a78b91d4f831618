// T3DES: the DES family (des.h) as a block cipher class of the session cipher
// front end. Its block is the unit of its mode: 8, 8, 16 or 24 bytes.
#pragma once

#include <cstdint>

#include "security/algobase.h"
#include "security/des.h"

class T3DES : public TBlockTransformation {
public:
    // DESInitWithKeyBuffer(key, keyLength, mode): the key bytes are a key text.
    T3DES(std::uint32_t mode, const void* key, int keyLength);

    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    std::uint32_t BlockSize() const override { return DESGetBlockSize(&m_ctx); }

    // The cipher buffer with the unit as block; see TBLOWFIS for the results.
    int EncryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    int DecryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);

private:
    DESContext m_ctx;
};
