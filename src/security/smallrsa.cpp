// Key generation draws its random bytes from the operating system's
// generator, each drawn again when it comes out 0, so every byte lies in 1 to
// 255. (A clock-seeded rand() would give the same key to every caller within
// the same second.) The Miller-Rabin witnesses need no secrecy and come from
// the C library generator.
//
// The alternative generator builds strong primes in the manner of Gordon:
// auxiliary primes s and t of about a quarter of the prime's size, r the
// first prime 2kt + 1, p0 = (s^(r-1) - r^(s-1)) mod rs (so p0 = 1 mod r and
// p0 = -1 mod s), made odd; the prime is the first p0 + j x 2rs from
// 3 x 2^(size-2) that passes the Miller-Rabin test with gcd(p - 1, e) = 1.
// Its primes are of (bits + 1) / 2 and bits / 2 bits with their top two bits
// set, as the default generator's are, so the modulus has exactly the
// requested size and every number fits its record field; the generator
// seeds once, so that its two primes come from different draws.
//
// Both generators make sure that p and q differ: where the search lands on
// the same prime twice, q is searched again from the next candidate.
#include "security/smallrsa.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

#include "security/wipe.h"

namespace {

constexpr unsigned int kMax = MP_MAX_DIGITS;
constexpr unsigned int kRsaWide = 2 * MP_MAX_DIGITS;

unsigned char RandomByte() {
    static thread_local std::random_device source;
    for (;;) {
        const auto r = static_cast<unsigned char>(source());
        if (r != 0) return r;
    }
}

void Seed() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

unsigned int BitLength(const MpDigit* a, unsigned int digits) {
    const unsigned int n = MpDigits(a, digits);
    if (n == 0) return 0;
    unsigned int bits = 32 * (n - 1);
    for (MpDigit top = a[n - 1]; top; top >>= 1) ++bits;
    return bits;
}

void SetBit(MpDigit* a, unsigned int bit) { a[bit / 32] |= MpDigit(1) << (bit % 32); }

void ClearBit(MpDigit* a, unsigned int bit) { a[bit / 32] &= ~(MpDigit(1) << (bit % 32)); }

// a mod m for a small m.
MpDigit ModSmall(const MpDigit* a, unsigned int digits, MpDigit m) {
    std::uint64_t r = 0;
    for (unsigned int i = digits; i-- > 0;) r = ((r << 32) | a[i]) % m;
    return static_cast<MpDigit>(r);
}

void AddSmall(MpDigit* a, MpDigit v, unsigned int digits) {
    MpDigit b[kRsaWide] = {v};
    MpAdd(a, a, b, digits);
}

void SubSmall(MpDigit* a, MpDigit v, unsigned int digits) {
    MpDigit b[kRsaWide] = {v};
    MpSub(a, a, b, digits);
}

bool EqualsSmall(const MpDigit* a, unsigned int digits, MpDigit v) {
    return MpDigits(a, digits) <= 1 && a[0] == v;
}

// A random odd number of the given bit length with its top two bits 10.
void RandomOdd(MpDigit* a, unsigned int bits, unsigned int digits) {
    unsigned char bytes[4 * kMax] = {};
    const unsigned int n = (bits + 7) / 8;
    unsigned char low = RandomByte();
    while (!(low & 1)) low = RandomByte();
    bytes[4 * kMax - 1] = low;
    for (unsigned int i = 1; i < n; ++i) bytes[4 * kMax - 1 - i] = RandomByte();
    MpDecode(a, digits, bytes, sizeof bytes);
    for (unsigned int bit = bits; bit < 32 * digits; ++bit) ClearBit(a, bit);
    SetBit(a, bits - 1);
    if (bits >= 2) ClearBit(a, bits - 2);
    security::Wipe(bytes, sizeof bytes);
}

bool FermatCandidate(const MpDigit* c, unsigned int digits, const MpDigit* e) {
    for (MpDigit small : {3u, 5u, 7u, 11u}) {
        if (ModSmall(c, digits, small) == 0) return false;
    }
    MpDigit two[kMax] = {2};
    MpDigit t[kMax];
    MpModExp(t, two, c, digits, c, digits);
    if (!EqualsSmall(t, digits, 2)) return false;
    MpDigit cMinus1[kMax];
    MpAssign(cMinus1, c, digits);
    SubSmall(cMinus1, 1, digits);
    MpGcd(t, cMinus1, e, digits);
    return EqualsSmall(t, digits, 1);
}

bool CoprimeToE(const MpDigit* p, unsigned int digits, const MpDigit* e) {
    MpDigit pMinus1[kMax], g[kMax];
    MpAssign(pMinus1, p, digits);
    SubSmall(pMinus1, 1, digits);
    MpGcd(g, pMinus1, e, digits);
    return EqualsSmall(g, digits, 1);
}

// The next probable prime at or above a (odd), stepping by 2.
void NextPrime(MpDigit* a, unsigned int digits) {
    while (SmallRsaIsComposite(a, digits)) AddSmall(a, 2, digits);
}

// A strong prime of exactly size bits with its top two bits set.
void StrongPrime(MpDigit* prime, unsigned int size, unsigned int digits, const MpDigit* e) {
    const unsigned int auxBits = size / 4;
    for (;;) {
        MpDigit s[kMax] = {}, t[kMax] = {}, r[kMax] = {};
        RandomOdd(t, auxBits, digits);
        NextPrime(t, digits);
        RandomOdd(s, auxBits, digits);
        NextPrime(s, digits);
        // r = 2kt + 1 for the first k giving a prime.
        MpDigit twoT[kMax];
        MpAdd(twoT, t, t, digits);
        MpAssign(r, twoT, digits);
        AddSmall(r, 1, digits);
        while (SmallRsaIsComposite(r, digits)) MpAdd(r, r, twoT, digits);
        if (MpCmp(r, s, digits) == 0) continue;

        MpDigit rs[kRsaWide], a[kMax], b[kMax], exponent[kMax], p0[kMax], step[kMax];
        MpMult(rs, r, s, digits);
        MpAssign(exponent, r, digits);
        SubSmall(exponent, 1, digits);
        MpModExp(a, s, exponent, digits, rs, digits);
        MpAssign(exponent, s, digits);
        SubSmall(exponent, 1, digits);
        MpModExp(b, r, exponent, digits, rs, digits);
        if (MpCmp(a, b, digits) >= 0) {
            MpSub(p0, a, b, digits);
        } else {
            MpAdd(p0, a, rs, digits);
            MpSub(p0, p0, b, digits);
        }
        if (!(p0[0] & 1)) MpAdd(p0, p0, rs, digits);
        MpAdd(step, rs, rs, digits);

        // p = p0 + j x 2rs, the first at or above 3 x 2^(size-2).
        MpDigit low[kMax] = {}, gap[kMax], j[kMax], jStep[kRsaWide], p[kMax];
        SetBit(low, size - 1);
        SetBit(low, size - 2);
        if (MpCmp(p0, low, digits) >= 0) {
            MpAssign(p, p0, digits);
        } else {
            MpSub(gap, low, p0, digits);
            MpDigit rest[kMax];
            MpDiv(j, rest, gap, digits, step, digits);
            if (MpDigits(rest, digits)) AddSmall(j, 1, digits);
            MpMult(jStep, j, step, digits);
            MpAdd(p, p0, jStep, digits);
        }
        while (BitLength(p, digits) == size) {
            if (CoprimeToE(p, digits, e) && !SmallRsaIsComposite(p, digits)) {
                MpAssign(prime, p, digits);
                for (MpDigit* w : {s, t, r, a, b, p0, p}) security::Wipe(w, kMax * sizeof(MpDigit));
                return;
            }
            MpAdd(p, p, step, digits);
        }
    }
}

// Both records from the two primes and e.
void FillRecords(unsigned int bits, MpDigit* p, MpDigit* q, const MpDigit* e, unsigned int pDigits,
                 unsigned int nDigits, SmallRsaPublicKey* pub, SmallRsaPrivateKey* priv) {
    if (MpCmp(p, q, pDigits) < 0) {
        for (unsigned int i = 0; i < pDigits; ++i) std::swap(p[i], q[i]);
    }
    MpDigit n[kRsaWide] = {}, phi[kRsaWide] = {}, pMinus1[kMax] = {}, qMinus1[kMax] = {};
    MpDigit d[kMax] = {}, dP[kMax] = {}, dQ[kMax] = {}, qInv[kMax] = {}, eWide[kMax] = {};
    MpMult(n, p, q, pDigits);
    MpAssign(pMinus1, p, pDigits);
    SubSmall(pMinus1, 1, pDigits);
    MpAssign(qMinus1, q, pDigits);
    SubSmall(qMinus1, 1, pDigits);
    MpMult(phi, pMinus1, qMinus1, pDigits);
    MpModInv(qInv, q, p, pDigits);
    MpAssign(eWide, e, 1);
    MpModInv(d, eWide, phi, nDigits);
    MpMod(dP, d, nDigits, pMinus1, pDigits);
    MpMod(dQ, d, nDigits, qMinus1, pDigits);

    pub->bits = priv->bits = bits;
    MpEncode(pub->modulus, 128, n, nDigits);
    MpEncode(pub->exponent, 128, e, 1);
    std::memcpy(priv->modulus, pub->modulus, 128);
    std::memcpy(priv->publicExponent, pub->exponent, 128);
    MpEncode(priv->exponent, 128, d, nDigits);
    MpEncode(priv->prime[0], 64, p, pDigits);
    MpEncode(priv->prime[1], 64, q, pDigits);
    MpEncode(priv->primeExponent[0], 64, dP, pDigits);
    MpEncode(priv->primeExponent[1], 64, dQ, pDigits);
    MpEncode(priv->coefficient, 64, qInv, pDigits);
    for (MpDigit* w : {n, phi}) security::Wipe(w, kRsaWide * sizeof(MpDigit));
    for (MpDigit* w : {pMinus1, qMinus1, d, dP, dQ, qInv})
        security::Wipe(w, kMax * sizeof(MpDigit));
}

// Decodes a block of any length into kMax digits; false when it holds more
// significant bytes than that.
bool DecodeBlock(MpDigit* m, const unsigned char* in, unsigned int length) {
    const unsigned int room = 4 * kMax;
    if (length > room) {
        for (unsigned int i = 0; i < length - room; ++i) {
            if (in[i]) return false;
        }
        in += length - room;
        length = room;
    }
    MpDecode(m, kMax, in, length);
    return true;
}

}  // namespace

void SmallRsaFindPrime(MpDigit* prime, unsigned int bits, const MpDigit* start, unsigned int digits,
                       const MpDigit* e, unsigned int eDigits) {
    MpDigit quarter[kMax] = {}, c[kMax] = {}, top[kMax] = {}, eWide[kMax] = {};
    MpAssign(eWide, e, eDigits);
    SetBit(quarter, bits - 2);
    // c = 3 x 2^(bits-2) + (start mod 2^(bits-2)).
    MpAssign(c, start, digits);
    for (unsigned int bit = bits - 2; bit < 32 * digits; ++bit) ClearBit(c, bit);
    SetBit(c, bits - 1);
    SetBit(c, bits - 2);
    if (!(c[0] & 1)) AddSmall(c, 1, digits);
    // top = 2^bits - 2.
    for (unsigned int bit = 1; bit < bits; ++bit) SetBit(top, bit);
    while (!FermatCandidate(c, digits, eWide)) {
        if (MpCmp(c, top, digits) > 0) MpSub(c, c, quarter, digits);
        AddSmall(c, 2, digits);
    }
    MpAssign(prime, c, digits);
    security::Wipe(c, sizeof c);
}

int SmallRsaIsComposite(const MpDigit* c, unsigned int digits) {
    const unsigned int length = BitLength(c, digits);
    if (length < 3) return EqualsSmall(c, digits, 2) || EqualsSmall(c, digits, 3) ? 0 : 1;
    if (!(c[0] & 1)) return 1;
    MpDigit cMinus1[kMax] = {}, d[kMax] = {}, base[kMax] = {}, x[kMax] = {};
    MpAssign(cMinus1, c, digits);
    SubSmall(cMinus1, 1, digits);
    // c - 1 = 2^s x d with d odd.
    unsigned int s = 0;
    while (!((cMinus1[s / 32] >> (s % 32)) & 1)) ++s;
    MpAssign(d, cMinus1, digits);
    for (unsigned int i = 0; i < s; ++i) {
        MpDigit carry = 0;
        for (unsigned int k = digits; k-- > 0;) {
            const MpDigit next = d[k] & 1;
            d[k] = d[k] >> 1 | carry << 31;
            carry = next;
        }
    }
    for (int round = 0; round < 15; ++round) {
        unsigned int bits = 0;
        while (bits < 2) bits = static_cast<unsigned int>(std::rand()) % length;
        MpAssignZero(base, digits);
        RandomOdd(base, bits, digits);
        MpModExp(x, base, d, digits, c, digits);
        if (EqualsSmall(x, digits, 1) || MpCmp(x, cMinus1, digits) == 0) continue;
        bool passed = false;
        for (unsigned int i = 1; i < s && !passed; ++i) {
            MpModMult(x, x, x, c, digits);
            passed = MpCmp(x, cMinus1, digits) == 0;
        }
        if (!passed) return 1;
    }
    return 0;
}

int SmallRsaGenerateKeys(unsigned int bits, int largeExponent, SmallRsaPublicKey* publicKey,
                         SmallRsaPrivateKey* privateKey) {
    if (bits < SMALLRSA_MIN_BITS || bits > 1024) return SMALLRSA_MODULUS_LEN;
    const unsigned int nDigits = (bits + 31) / 32;
    const unsigned int pDigits = (nDigits + 1) / 2;
    Seed();
    unsigned char bytes[4 * kMax];
    MpDigit startP[kMax] = {}, startQ[kMax] = {}, p[kMax] = {}, q[kMax] = {};
    for (unsigned int i = 0; i < 4 * pDigits; ++i) bytes[i] = RandomByte();
    MpDecode(startP, pDigits, bytes, 4 * pDigits);
    for (unsigned int i = 0; i < 4 * pDigits; ++i) bytes[i] = RandomByte();
    MpDecode(startQ, pDigits, bytes, 4 * pDigits);
    security::Wipe(bytes, sizeof bytes);
    const MpDigit e[1] = {largeExponent ? 65537u : 3u};
    SmallRsaFindPrime(p, (bits + 1) / 2, startP, pDigits, e, 1);
    SmallRsaFindPrime(q, bits / 2, startQ, pDigits, e, 1);
    while (MpCmp(p, q, pDigits) == 0) {
        MpAssign(startQ, q, pDigits);
        AddSmall(startQ, 2, pDigits);
        SmallRsaFindPrime(q, bits / 2, startQ, pDigits, e, 1);
    }
    FillRecords(bits, p, q, e, pDigits, nDigits, publicKey, privateKey);
    for (MpDigit* w : {startP, startQ, p, q}) security::Wipe(w, kMax * sizeof(MpDigit));
    return SMALLRSA_OK;
}

int SmallRsaGenerateKeysAlt(unsigned int bits, int largeExponent, SmallRsaPublicKey* publicKey,
                            SmallRsaPrivateKey* privateKey) {
    if (bits < SMALLRSA_ALT_MIN_BITS || bits > 1024) return SMALLRSA_MODULUS_LEN;
    const unsigned int nDigits = (bits + 31) / 32;
    const unsigned int pDigits = (nDigits + 1) / 2;
    const MpDigit e[kMax] = {largeExponent ? 65537u : 3u};
    MpDigit p[kMax] = {}, q[kMax] = {};
    Seed();
    StrongPrime(p, (bits + 1) / 2, pDigits, e);
    do {
        StrongPrime(q, bits / 2, pDigits, e);
    } while (MpCmp(p, q, pDigits) == 0);
    FillRecords(bits, p, q, e, pDigits, nDigits, publicKey, privateKey);
    security::Wipe(p, sizeof p);
    security::Wipe(q, sizeof q);
    return SMALLRSA_OK;
}

int SmallRsaPublicBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in,
                        unsigned int inLength, const SmallRsaPublicKey* key) {
    if (key->bits == 0 || key->bits > 1024) return SMALLRSA_MODULUS_LEN;
    MpDigit m[kMax], n[kMax], e[kMax], c[kMax];
    MpDecode(n, kMax, key->modulus, 128);
    MpDecode(e, kMax, key->exponent, 128);
    if (!DecodeBlock(m, in, inLength) || MpCmp(m, n, kMax) >= 0) {
        security::Wipe(m, sizeof m);
        return SMALLRSA_DATA;
    }
    MpModExp(c, m, e, kMax, n, kMax);
    const unsigned int length = (key->bits + 7) / 8;
    MpEncode(out, length, c, kMax);
    *outLength = length;
    security::Wipe(m, sizeof m);
    security::Wipe(c, sizeof c);
    return SMALLRSA_OK;
}

int SmallRsaPrivateBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in,
                         unsigned int inLength, const SmallRsaPrivateKey* key) {
    if (key->bits == 0 || key->bits > 1024) return SMALLRSA_MODULUS_LEN;
    MpDigit c[kMax], n[kMax], p[kMax], q[kMax], dP[kMax], dQ[kMax], qInv[kMax];
    MpDecode(n, kMax, key->modulus, 128);
    if (!DecodeBlock(c, in, inLength) || MpCmp(c, n, kMax) >= 0) {
        security::Wipe(c, sizeof c);
        return SMALLRSA_DATA;
    }
    MpDecode(p, kMax, key->prime[0], 64);
    MpDecode(q, kMax, key->prime[1], 64);
    MpDecode(dP, kMax, key->primeExponent[0], 64);
    MpDecode(dQ, kMax, key->primeExponent[1], 64);
    MpDecode(qInv, kMax, key->coefficient, 64);
    MpDigit cP[kMax], cQ[kMax], mP[kMax], mQ[kMax], t[kMax], m[kRsaWide], mQWide[kRsaWide] = {};
    MpMod(cP, c, kMax, p, kMax);
    MpModExp(mP, cP, dP, kMax, p, kMax);
    MpMod(cQ, c, kMax, q, kMax);
    MpModExp(mQ, cQ, dQ, kMax, q, kMax);
    // t = (mP - mQ) mod p, kept non-negative.
    if (MpCmp(mP, mQ, kMax) >= 0) {
        MpSub(t, mP, mQ, kMax);
        MpMod(t, t, kMax, p, kMax);
    } else {
        MpSub(t, mQ, mP, kMax);
        MpMod(t, t, kMax, p, kMax);
        if (MpDigits(t, kMax)) MpSub(t, p, t, kMax);
    }
    MpModMult(t, t, qInv, p, kMax);
    MpMult(m, t, q, kMax);
    MpAssign(mQWide, mQ, kMax);
    MpAdd(m, m, mQWide, kRsaWide);
    const unsigned int length = (key->bits + 7) / 8;
    MpEncode(out, length, m, kRsaWide);
    *outLength = length;
    for (MpDigit* w : {c, p, q, dP, dQ, qInv, cP, cQ, mP, mQ, t})
        security::Wipe(w, kMax * sizeof(MpDigit));
    for (MpDigit* w : {m, mQWide}) security::Wipe(w, kRsaWide * sizeof(MpDigit));
    return SMALLRSA_OK;
}
