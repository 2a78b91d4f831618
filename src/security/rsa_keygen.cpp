// RSA key generation and the key check.
#include "security/rsa.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_mod.h"
#include "security/bignum_prime.h"
#include "security/randpool.h"

#include <cstring>
#include <initializer_list>

using bignum_detail::IsOne;
using bignum_detail::LocalNum;

namespace {

// This number is prime, so the gcd test in DrawPrime turns down a candidate just when prime - 1 is
// a multiple of 65537.
constexpr uint32_t kPublicExponent = 65537;
// q equal to p can only happen for tiny sizes; give up after this many.
constexpr int kMaxEqualDraws = 8;

// A probable prime of `bits` bits with gcd(prime - 1, e) = 1.
int DrawPrime(TBigNum* prime, int bits, const TBigNum* e, RandPool* state) {
    LocalNum t;
    for (;;) {
        // The loop has no limit on redraws. It ends with a fitting prime or when one of the
        // big-number calls fails. A prime that shared a factor with e would leave e without an
        // inverse mod (p - 1)(q - 1), and d could not be formed.
        if (!BigNumGenPrime(prime, bits, state)) return 0;
        if (!BigNumCopy(&t, prime) || !BigNumSubWord(&t, 1) || !BigNumGcd(&t, &t, e)) return 0;
        if (IsOne(&t)) return 1;
    }
}

// r = a mod m with the operands as constant-time numbers unless the key
// turns that off.
int SecretMod(TBigNum* r, const TBigNum* a, const TBigNum* m, bool constTime) {
    if (!constTime) return BigNumNNMod(r, a, m);
    LocalNum ca;
    BigNumWithConstTime(&ca, a);
    // The outcome is kept in ok so that the copy is cleared on failure as well as on success.
    const int ok = BigNumNNMod(r, &ca, m);
    BigNumClear(&ca);
    return ok;
}

}  // namespace

int RsaGenerateKey(RsaKey* key, int bits, RandPool* state) {
    if (!key || !state || !key->n || !key->e || !key->d || !key->p || !key->q || !key->dmp1 ||
        !key->dmq1 || !key->iqmp || bits < 16) {
        return 0;
    }
    const bool constTime = !(key->flags & RSA_FLAG_NO_CONSTTIME);
    if (!BigNumSetWord(key->e, kPublicExponent)) return 0;
    // An odd size gives p the extra bit: 17 bits split into 9 for p and 8 for q.
    const int pBits = (bits + 1) / 2;
    if (!DrawPrime(key->p, pBits, key->e, state)) return 0;
    int equal = 0;
    do {
        if (!DrawPrime(key->q, bits - pBits, key->e, state)) return 0;
    } while (BigNumCmp(key->p, key->q) == 0 && ++equal < kMaxEqualDraws);
    if (equal == kMaxEqualDraws) return 0;
    // The swap has to come before anything is derived, because dmp1, dmq1 and iqmp depend on which
    // prime is called p.
    if (BigNumCmp(key->p, key->q) < 0) {
        LocalNum t;
        if (!BigNumCopy(&t, key->p) || !BigNumCopy(key->p, key->q) || !BigNumCopy(key->q, &t)) {
            return 0;
        }
    }

    LocalNum p1, q1, phi;
    int ok = BigNumMul(key->n, key->p, key->q) && BigNumCopy(&p1, key->p) &&
             BigNumSubWord(&p1, 1) && BigNumCopy(&q1, key->q) && BigNumSubWord(&q1, 1) &&
             BigNumMul(&phi, &p1, &q1);
    if (ok) {
        // phi is even: the inverse needs the constant-time algorithm.
        LocalNum ctPhi, ctP;
        BigNumWithConstTime(&ctPhi, &phi);
        BigNumWithConstTime(&ctP, key->p);
        // d is the inverse modulo the full product (p - 1)(q - 1). That product is a multiple of
        // the lcm, so the test in RsaCheckKey holds for it too.
        ok = BigNumModInverse(key->d, key->e, &ctPhi) != nullptr &&
             SecretMod(key->dmp1, key->d, &p1, constTime) &&
             SecretMod(key->dmq1, key->d, &q1, constTime) &&
             BigNumModInverse(key->iqmp, key->q, &ctP) != nullptr;
        BigNumClear(&ctPhi);
        BigNumClear(&ctP);
    }
    // These run whether or not ok holds, since phi, p1 or q1 would be enough to work out the
    // private key.
    BigNumClear(&phi);
    BigNumClear(&p1);
    BigNumClear(&q1);
    return ok ? 1 : 0;
}

int RsaCheckKey(const RsaKey* key) {
    if (!key || !key->n || !key->e || !key->d || !key->p || !key->q) return 0;
    RandPool state;
    std::memset(&state, 0, sizeof(state));
    for (const TBigNum* prime : {key->p, key->q}) {
        // A result other than 1 goes straight to the caller: 0 for a composite, a negative value
        // for a failed test.
        const int r = BigNumIsPrime(prime, 0, &state);
        if (r != 1) return r;
    }
    LocalNum t, p1, q1, g, lcm, r;
    if (!BigNumMul(&t, key->p, key->q)) return -1;
    if (BigNumCmp(&t, key->n) != 0) return 0;
    // lcm(p - 1, q - 1) = (p - 1)(q - 1) / gcd.
    if (!BigNumCopy(&p1, key->p) || !BigNumSubWord(&p1, 1) || !BigNumCopy(&q1, key->q) ||
        !BigNumSubWord(&q1, 1) || !BigNumGcd(&g, &p1, &q1) || !BigNumMul(&t, &p1, &q1) ||
        !BigNumDiv(&lcm, nullptr, &t, &g)) {
        return -1;
    }
    // Reducing by the lcm accepts each valid d, not just the one RsaGenerateKey makes. With p = 7,
    // q = 5 and e = 5 the lcm is 24 / 2 = 12, and both d = 5 (25 mod 12 = 1) and d = 17 (85 mod 12
    // = 1) pass.
    if (!BigNumMul(&t, key->d, key->e) || !BigNumNNMod(&r, &t, &lcm)) return -1;
    if (!IsOne(&r)) return 0;
    // If one of the three is absent, none of them is compared and the key is judged by the tests
    // above.
    if (key->dmp1 && key->dmq1 && key->iqmp) {
        if (!BigNumNNMod(&r, key->d, &p1)) return -1;
        if (BigNumCmp(&r, key->dmp1) != 0) return 0;
        if (!BigNumNNMod(&r, key->d, &q1)) return -1;
        if (BigNumCmp(&r, key->dmq1) != 0) return 0;
        if (!BigNumModInverse(&r, key->q, key->p)) return -1;
        if (BigNumCmp(&r, key->iqmp) != 0) return 0;
    }
    return 1;
}
