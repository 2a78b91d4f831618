#include "security/trc5.h"

#include "security/byteorder.h"
#include "security/cipherbuffer.h"
#include "security/rckeyschedule.h"

using security::Rotl32;
using security::Rotr32;

TRC5::TRC5(const void* key, int keyLength, std::uint32_t rounds)
    : m_rounds(rounds),
      m_tableSize(2 * rounds + 2),
      m_table(security::RcKeySchedule(key, keyLength, m_tableSize)) {}

void TRC5::EncryptBlock(const void* in, void* out) {
    const auto* p = static_cast<const unsigned char*>(in);
    const std::uint32_t* s = m_table.data();
    std::uint32_t a = security::LoadLE32(p) + s[0];
    std::uint32_t b = security::LoadLE32(p + 4) + s[1];
    for (std::uint32_t i = 1; i <= m_rounds; ++i) {
        a = Rotl32(a ^ b, b) + s[2 * i];
        b = Rotl32(b ^ a, a) + s[2 * i + 1];
    }
    auto* o = static_cast<unsigned char*>(out);
    security::StoreLE32(o, a);
    security::StoreLE32(o + 4, b);
}

void TRC5::DecryptBlock(const void* in, void* out) {
    const auto* p = static_cast<const unsigned char*>(in);
    const std::uint32_t* s = m_table.data();
    std::uint32_t a = security::LoadLE32(p);
    std::uint32_t b = security::LoadLE32(p + 4);
    for (std::uint32_t i = m_rounds; i >= 1; --i) {
        b = Rotr32(b - s[2 * i + 1], a) ^ a;
        a = Rotr32(a - s[2 * i], b) ^ b;
    }
    auto* o = static_cast<unsigned char*>(out);
    security::StoreLE32(o, a - s[0]);
    security::StoreLE32(o + 4, b - s[1]);
}

int TRC5::EncryptBuffer(const void* in, std::uint32_t inLength, void* out,
                        std::uint32_t outCapacity) {
    return security::EncryptCipherBuffer(8, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { EncryptBlock(i, o); });
}

int TRC5::DecryptBuffer(const void* in, std::uint32_t inLength, void* out,
                        std::uint32_t outCapacity) {
    return security::DecryptCipherBuffer(8, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { DecryptBlock(i, o); });
}
