/*
 * Runs IDEA over whole buffers with one routine, Crypt, for both directions; only the subkeys
 * differ. Encryption expands the key, while decryption expands and then inverts it, before the
 * shared cipher buffer code calls Crypt for the blocks. Both directions rewrite m_subkeys, so one
 * object can serve only one buffer call at a time.
 */
#include "security/tidea.h"

#include <algorithm>
#include <cstring>

#include "security/byteorder.h"
#include "security/cipherbuffer.h"

namespace {

// Multiplication modulo 65537, with 0 standing for 65536.
inline std::uint16_t IdeaMul(std::uint16_t a, std::uint16_t b) {
    // Zero means 65536, which is -1 modulo 65537, so the product is -b, or 1 - b in 16 bits. For b
    // = 3 that gives 65534.
    if (a == 0) return static_cast<std::uint16_t>(1 - b);
    if (b == 0) return static_cast<std::uint16_t>(1 - a);
    const std::uint32_t p = std::uint32_t(a) * b;
    const std::uint32_t lo = p & 0xFFFF, hi = p >> 16;
    // Since 65536 is -1 here, the product reduces to lo - hi; a negative result needs 65537 added,
    // which is 1 in 16 bits. 256 * 256 gives lo 0 and hi 1, hence 0, meaning 65536.
    return static_cast<std::uint16_t>(lo - hi + (lo < hi ? 1 : 0));
}

// Multiplicative inverse modulo 65537 (0 and 1 are their own inverses).
std::uint16_t MulInverse(std::uint16_t x) {
    if (x <= 1) return x;
    // Extended Euclid, keeping t1 * x equal to r1 modulo 65537. As 65537 is prime, r0 ends at 1
    // and t0 is the inverse; x = 2 gives -32768, corrected to 32769.
    std::int64_t t0 = 0, t1 = 1, r0 = 65537, r1 = x;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::int64_t tmp = r0 - q * r1;
        r0 = r1;
        r1 = tmp;
        tmp = t0 - q * t1;
        t0 = t1;
        t1 = tmp;
    }
    if (t0 < 0) t0 += 65537;
    return static_cast<std::uint16_t>(t0);
}

inline std::uint16_t AddInverse(std::uint16_t x) { return static_cast<std::uint16_t>(0x10000 - x); }

}  // namespace

TIDEA::TIDEA(const void* key, int keyLength) {
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_subkeys, 0, sizeof m_subkeys);
    if (key && keyLength > 0)
        std::memcpy(m_key, key, static_cast<std::size_t>(std::min(keyLength, 16)));
}

void TIDEA::EncryptBlock(const void*, void*) {}

void TIDEA::DecryptBlock(const void*, void*) {}

void TIDEA::ExpandKey() {
    std::uint16_t* z = m_subkeys;
    for (int i = 0; i < 8; ++i) z[i] = security::LoadBE16(m_key + 2 * i);
    // Each further group of eight is the 128-bit key rotated left by 25 bits.
    for (int i = 8; i < 52; ++i) {
        const int base = (i / 8 - 1) * 8;
        const int j = i % 8;
        // A turn by 25 bits is one word plus 9 bits: z[8] takes the low 7 bits of z[1] and the
        // high 9 of z[2].
        z[i] = static_cast<std::uint16_t>(z[base + (j + 1) % 8] << 9 | z[base + (j + 2) % 8] >> 7);
    }
}

void TIDEA::InvertKey() {
    const std::uint16_t* e = m_subkeys;
    // A separate array is needed because the keys are read from the end while the result fills
    // from the front.
    std::uint16_t d[52];
    // Round r of decryption uses the keys of encryption round 8 - r.
    for (int r = 0; r <= 8; ++r) {
        const int src = 48 - 6 * r;
        d[6 * r] = MulInverse(e[src]);
        // The middle rounds swap their two additive keys.
        const bool edge = r == 0 || r == 8;
        // Crypt exchanges the two middle words after each round, so the inner rounds take these
        // keys crossed: round 1 uses e[44], then e[43].
        d[6 * r + 1] = AddInverse(e[src + (edge ? 1 : 2)]);
        d[6 * r + 2] = AddInverse(e[src + (edge ? 2 : 1)]);
        d[6 * r + 3] = MulInverse(e[src + 3]);
        // These two keys stay as they are, since the step using them undoes itself. The closing
        // transform has none, and for r = 8 the index would be negative.
        if (r < 8) {
            d[6 * r + 4] = e[src - 2];
            d[6 * r + 5] = e[src - 1];
        }
    }
    std::memcpy(m_subkeys, d, sizeof d);
}

void TIDEA::Crypt(const unsigned char* in, unsigned char* out) const {
    std::uint16_t x1 = security::LoadBE16(in), x2 = security::LoadBE16(in + 2);
    std::uint16_t x3 = security::LoadBE16(in + 4), x4 = security::LoadBE16(in + 6);
    const std::uint16_t* z = m_subkeys;
    for (int round = 0; round < 8; ++round, z += 6) {
        x1 = IdeaMul(x1, z[0]);
        x2 = static_cast<std::uint16_t>(x2 + z[1]);
        x3 = static_cast<std::uint16_t>(x3 + z[2]);
        x4 = IdeaMul(x4, z[3]);
        const std::uint16_t t0 = IdeaMul(x1 ^ x3, z[4]);
        const std::uint16_t t1 = IdeaMul(static_cast<std::uint16_t>(t0 + (x2 ^ x4)), z[5]);
        const std::uint16_t t2 = static_cast<std::uint16_t>(t0 + t1);
        // t1 goes into both x1 and x3, and t2 into both x2 and x4, so the xors that feed t0 and t1
        // are unchanged and a second pass cancels the first.
        x1 ^= t1;
        x4 ^= t2;
        const std::uint16_t swap = x2 ^ t2;
        x2 = x3 ^ t1;
        x3 = swap;
    }
    security::StoreBE16(out, IdeaMul(x1, z[0]));
    // Taking x3 before x2 undoes the exchange of the last round.
    security::StoreBE16(out + 2, static_cast<std::uint16_t>(x3 + z[1]));
    security::StoreBE16(out + 4, static_cast<std::uint16_t>(x2 + z[2]));
    security::StoreBE16(out + 6, IdeaMul(x4, z[3]));
}

int TIDEA::EncryptBuffer(const void* in, std::uint32_t inLength, void* out,
                         std::uint32_t outCapacity) {
    ExpandKey();
    return security::EncryptCipherBuffer(
        8, in, inLength, out, outCapacity, [this](const void* i, void* o) {
            Crypt(static_cast<const unsigned char*>(i), static_cast<unsigned char*>(o));
        });
}

int TIDEA::DecryptBuffer(const void* in, std::uint32_t inLength, void* out,
                         std::uint32_t outCapacity) {
    ExpandKey();
    // Inversion needs fresh encryption subkeys, as it replaces them in m_subkeys.
    InvertKey();
    return security::DecryptCipherBuffer(
        8, in, inLength, out, outCapacity, [this](const void* i, void* o) {
            Crypt(static_cast<const unsigned char*>(i), static_cast<unsigned char*>(o));
        });
}
