/*
 * Adapts Blowfish to the block cipher interface: the constructor keys m_ctx, the block methods
 * copy 8 bytes and transform them in place, and the buffer methods pass those to the shared cipher
 * buffer code.
 */
#include "security/tblowfis.h"

#include <cstring>

#include "security/cipherbuffer.h"

TBLOWFIS::TBLOWFIS(const void* key, int keyLength) {
    // The cast wraps large lengths: 70000 becomes 4464.
    BlowfishInit(&m_ctx, key, static_cast<std::int16_t>(keyLength));
}

void TBLOWFIS::EncryptBlock(const void* in, void* out) {
    // Moving first leaves a separate input unchanged and permits overlapping buffers.
    std::memmove(out, in, 8);
    BlowfishEncryptBuffer(&m_ctx, out, 8);
}

void TBLOWFIS::DecryptBlock(const void* in, void* out) {
    std::memmove(out, in, 8);
    BlowfishDecryptBuffer(&m_ctx, out, 8);
}

int TBLOWFIS::EncryptBuffer(const void* in, std::uint32_t inLength, void* out,
                            std::uint32_t outCapacity) {
    return security::EncryptCipherBuffer(8, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { EncryptBlock(i, o); });
}

int TBLOWFIS::DecryptBuffer(const void* in, std::uint32_t inLength, void* out,
                            std::uint32_t outCapacity) {
    return security::DecryptCipherBuffer(8, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { DecryptBlock(i, o); });
}
