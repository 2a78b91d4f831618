// TBLOWFIS: Blowfish (blowfish.h) as a block cipher class of the session
// cipher front end, with 8-byte blocks in the system's byte order.
#pragma once

#include <cstdint>

#include "security/algobase.h"
#include "security/blowfish.h"

class TBLOWFIS : public TBlockTransformation {
public:
    // Keys the cipher with the key length cut to a signed 16-bit value.
    TBLOWFIS(const void* key, int keyLength);

    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    std::uint32_t BlockSize() const override { return 8; }

    // The cipher buffer (cipherbuffer.h) of in[0..inLength) into out, which
    // may equal in; the input is never written. Returns its length, 0 for an
    // empty input, -1 when outCapacity is too small.
    int EncryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);
    // Returns the plain length, 0 for an empty input, -1 for a malformed
    // buffer or a plain length above outCapacity.
    int DecryptBuffer(const void* in, std::uint32_t inLength, void* out, std::uint32_t outCapacity);

private:
    BlowfishContext m_ctx;
};
