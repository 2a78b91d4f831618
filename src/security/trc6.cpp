/*
 * Encrypts and decrypts 16-byte blocks with RC6, as four little-endian words mixed with a key
 * table that the constructor expands once. DecryptBlock runs the steps of EncryptBlock backwards
 * on the same table, so a change to one has to be mirrored in the other. The buffer methods pass
 * the shared cipher buffer code a lambda that handles one block.
 */
#include "security/trc6.h"

#include "security/byteorder.h"
#include "security/cipherbuffer.h"
#include "security/rckeyschedule.h"

using security::Rotl32;
using security::Rotr32;

// The table holds two words for use before the rounds, two per round and two for after: 20 rounds
// need 44 words, s[0] to s[43]. The initializer of m_table reads m_tableSize, so the class has to
// declare m_tableSize first.
TRC6::TRC6(const void* key, int keyLength, std::uint32_t rounds)
    : m_rounds(rounds),
      m_tableSize(2 * rounds + 4),
      m_table(security::RcKeySchedule(key, keyLength, m_tableSize)) {}

void TRC6::EncryptBlock(const void* in, void* out) {
    const auto* p = static_cast<const unsigned char*>(in);
    const std::uint32_t* s = m_table.data();
    std::uint32_t a = security::LoadLE32(p), b = security::LoadLE32(p + 4);
    std::uint32_t c = security::LoadLE32(p + 8), d = security::LoadLE32(p + 12);
    b += s[0];
    d += s[1];
    for (std::uint32_t i = 1; i <= m_rounds; ++i) {
        // The mixing changes only a and c. Since b and d come through unchanged, DecryptBlock can
        // compute the same t and u again.
        const std::uint32_t t = Rotl32(b * (2 * b + 1), 5);
        const std::uint32_t u = Rotl32(d * (2 * d + 1), 5);
        a = Rotl32(a ^ t, u) + s[2 * i];
        c = Rotl32(c ^ u, t) + s[2 * i + 1];
        const std::uint32_t first = a;
        a = b;
        b = c;
        c = d;
        d = first;
    }
    a += s[2 * m_rounds + 2];
    c += s[2 * m_rounds + 3];
    auto* o = static_cast<unsigned char*>(out);
    security::StoreLE32(o, a);
    security::StoreLE32(o + 4, b);
    security::StoreLE32(o + 8, c);
    security::StoreLE32(o + 12, d);
}

void TRC6::DecryptBlock(const void* in, void* out) {
    const auto* p = static_cast<const unsigned char*>(in);
    const std::uint32_t* s = m_table.data();
    std::uint32_t a = security::LoadLE32(p), b = security::LoadLE32(p + 4);
    std::uint32_t c = security::LoadLE32(p + 8), d = security::LoadLE32(p + 12);
    c -= s[2 * m_rounds + 3];
    a -= s[2 * m_rounds + 2];
    // The unsigned counter stops at 0 before it could wrap. Each round first undoes the word
    // rotation, because that was the last step of the encrypting round.
    for (std::uint32_t i = m_rounds; i >= 1; --i) {
        const std::uint32_t last = d;
        d = c;
        c = b;
        b = a;
        a = last;
        const std::uint32_t u = Rotl32(d * (2 * d + 1), 5);
        const std::uint32_t t = Rotl32(b * (2 * b + 1), 5);
        c = Rotr32(c - s[2 * i + 1], t) ^ u;
        a = Rotr32(a - s[2 * i], u) ^ t;
    }
    d -= s[1];
    b -= s[0];
    auto* o = static_cast<unsigned char*>(out);
    security::StoreLE32(o, a);
    security::StoreLE32(o + 4, b);
    security::StoreLE32(o + 8, c);
    security::StoreLE32(o + 12, d);
}

int TRC6::EncryptBuffer(const void* in, std::uint32_t inLength, void* out,
                        std::uint32_t outCapacity) {
    return security::EncryptCipherBuffer(16, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { EncryptBlock(i, o); });
}

int TRC6::DecryptBuffer(const void* in, std::uint32_t inLength, void* out,
                        std::uint32_t outCapacity) {
    return security::DecryptCipherBuffer(16, in, inLength, out, outCapacity,
                                         [this](const void* i, void* o) { DecryptBlock(i, o); });
}
