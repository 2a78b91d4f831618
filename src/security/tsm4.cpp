/*
 * Runs SM4 over 16-byte blocks with two round key tables that the constructor derives once from
 * the key. Both directions share Transform and differ only in the table they pass, and the buffer
 * methods call the block methods through a lambda.
 */
#include "security/tsm4.h"

#include <algorithm>
#include <cstring>

#include "security/byteorder.h"
#include "security/cipherbuffer.h"
#include "security/smx/sm4.h"

namespace {

void Transform(const void* in, void* out, const std::uint32_t* roundKeys) {
    const auto* p = static_cast<const unsigned char*>(in);
    std::uint32_t words[4];
    // The bytes 01 23 45 67 become the word 0x67452301. SM4Crypt works in place on this local
    // array, so the caller's input is not written.
    for (int i = 0; i < 4; ++i) words[i] = security::LoadLE32(p + 4 * i);
    SM4Crypt(words, 16, roundKeys);
    auto* o = static_cast<unsigned char*>(out);
    for (int i = 0; i < 4; ++i) security::StoreLE32(o + 4 * i, words[i]);
}

}  // namespace

TSM4::TSM4(const void* key, int keyLength) {
    // Zeros stand in for missing key bytes: a 10-byte key fills words 0 and 1 and the low half of
    // word 2, and word 3 stays 0.
    std::uint8_t block[32] = {};
    if (key && keyLength > 0)
        std::memcpy(block, key, static_cast<std::size_t>(std::min(keyLength, 32)));
    std::uint32_t words[4];
    for (int i = 0; i < 4; ++i) words[i] = security::LoadLE32(block + 4 * i);
    SM4SetKey(nullptr, 1, words, m_encrypt, m_decrypt);
    std::memset(block, 0, sizeof block);
    std::memset(words, 0, sizeof words);
}

void TSM4::EncryptBlock(const void* in, void* out) { Transform(in, out, m_encrypt); }

void TSM4::DecryptBlock(const void* in, void* out) { Transform(in, out, m_decrypt); }

int TSM4::EncryptBuffer(const void* in, std::uint32_t inLength, void* out,
                        std::uint32_t outCapacity) {
    return security::EncryptCipherBuffer(16, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { EncryptBlock(i, o); });
}

int TSM4::DecryptBuffer(const void* in, std::uint32_t inLength, void* out,
                        std::uint32_t outCapacity) {
    return security::DecryptCipherBuffer(16, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { DecryptBlock(i, o); });
}
