/*
 * Adapts the DES context to the block cipher interface: the constructor keys m_ctx, the block
 * methods transform one unit, and the buffer methods hand those to the shared cipher buffer code
 * as callbacks.
 */
#include "security/t3des.h"

#include <cstring>

#include "security/cipherbuffer.h"

T3DES::T3DES(std::uint32_t mode, const void* key, int keyLength) {
    DESInitWithKeyBuffer(&m_ctx, key, keyLength, mode);
}

void T3DES::EncryptBlock(const void* in, void* out) {
    // The DES call works in place, so the block is moved to out first; memmove allows in and out
    // to overlap or be equal.
    std::memmove(out, in, BlockSize());
    DESEncryptBuffer(&m_ctx, out, BlockSize());
}

void T3DES::DecryptBlock(const void* in, void* out) {
    std::memmove(out, in, BlockSize());
    DESDecryptBuffer(&m_ctx, out, BlockSize());
}

int T3DES::EncryptBuffer(const void* in, std::uint32_t inLength, void* out,
                         std::uint32_t outCapacity) {
    return security::EncryptCipherBuffer(BlockSize(), in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { EncryptBlock(i, o); });
}

int T3DES::DecryptBuffer(const void* in, std::uint32_t inLength, void* out,
                         std::uint32_t outCapacity) {
    return security::DecryptCipherBuffer(BlockSize(), in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { DecryptBlock(i, o); });
}
