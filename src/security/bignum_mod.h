// Modular arithmetic on big numbers: remainders and modular operations,
// Montgomery and reciprocal (Barrett) reduction contexts, the fast
// reductions for the five NIST primes and the modular exponentiations.
// Result first; 1 for success, 0 for failure (also when a result would not
// fit 260 words), -1 where an exponentiation refuses an exponent marked
// BIGNUM_FLAG_CONSTTIME. Contexts are plain records owned by the caller.
#pragma once

#include "security/bignum.h"

// r = a - m * trunc(a / m), with the sign of a. 0 when m is zero or a is
// not normalised.
int BigNumMod(TBigNum* r, const TBigNum* a, const TBigNum* m);
// r = a mod |m| in [0, |m|).
int BigNumNNMod(TBigNum* r, const TBigNum* a, const TBigNum* m);
int BigNumModAdd(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m);
int BigNumModMul(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m);
int BigNumModSqr(TBigNum* r, const TBigNum* a, const TBigNum* m);
int BigNumModLShift1(TBigNum* r, const TBigNum* a, const TBigNum* m);
// The quick forms expect reduced operands (0 <= x < m).
int BigNumModAddQuick(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m);
int BigNumModSubQuick(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m);
int BigNumModLShift1Quick(TBigNum* r, const TBigNum* a, const TBigNum* m);
// r = a * 2^n mod m; 0 when a has more bits than m.
int BigNumModLShiftQuick(TBigNum* r, const TBigNum* a, int n, const TBigNum* m);

// Montgomery context for an odd modulus N of at most 129 words; R is
// 2^r_bits.
struct TBigMontCtx {
    int32_t r_bits;       // 32 * ceil(bits(N) / 32)
    TBigNum r_squared;    // R^2 mod N
    TBigNum modulus;      // N, not negative
    TBigNum spare;        // unused
    uint32_t n_prime[2];  // -N^-1 mod 2^64, low word first
    int32_t flags;
};

void BigMontInit(TBigMontCtx* ctx);
// 0 when m is even or zero, or too wide for Montgomery arithmetic.
int BigMontSet(TBigMontCtx* ctx, const TBigNum* m);
TBigMontCtx* BigMontCopy(TBigMontCtx* dst, const TBigMontCtx* src);
// No context cache is kept: always returns none.
TBigMontCtx* BigMontSetCached(TBigMontCtx** slot, int lock, const TBigNum* m, TBigMontCtx* ctx);
// r = a * b / R mod N (a square when a and b are the same record).
int BigNumModMulMont(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigMontCtx* ctx);
// r = t / R mod N for 0 <= t < N * R; t is overwritten.
int BigNumMontReduce(TBigNum* r, TBigNum* t, const TBigMontCtx* ctx);
int BigNumFromMont(TBigNum* r, const TBigNum* a, const TBigMontCtx* ctx);

// Reciprocal context: the divisor and a cached floor(2^recip_shift / d).
struct TBigRecpCtx {
    TBigNum divisor;
    TBigNum recip;
    int32_t divisor_bits;
    int32_t recip_shift;  // 0: none yet; -1: could not be formed
    int32_t flags;
};

void BigRecpInit(TBigRecpCtx* ctx);
int BigRecpSet(TBigRecpCtx* ctx, const TBigNum* d);
// r = floor(2^k / m); returns k, -1 when the division fails.
int BigNumReciprocal(TBigNum* r, const TBigNum* m, int k);
// Truncating division by the context's divisor; q and rem may be absent.
int BigNumDivRecp(TBigNum* q, TBigNum* rem, const TBigNum* a, TBigRecpCtx* ctx);
// r = x * y reduced by the context's divisor (x alone when y is absent).
int BigNumModMulRecp(TBigNum* r, const TBigNum* x, const TBigNum* y, TBigRecpCtx* ctx);

const TBigNum* BigNumNistPrime192();
const TBigNum* BigNumNistPrime224();
const TBigNum* BigNumNistPrime256();
const TBigNum* BigNumNistPrime384();
const TBigNum* BigNumNistPrime521();
// r = a mod the operation's own prime; the field and context arguments are
// not consulted (they keep the signature of a field reduction method).
int BigNumNistMod192(TBigNum* r, const TBigNum* a, const TBigNum* field, void* ctx);
int BigNumNistMod224(TBigNum* r, const TBigNum* a, const TBigNum* field, void* ctx);
int BigNumNistMod256(TBigNum* r, const TBigNum* a, const TBigNum* field, void* ctx);
int BigNumNistMod384(TBigNum* r, const TBigNum* a, const TBigNum* field, void* ctx);
int BigNumNistMod521(TBigNum* r, const TBigNum* a, const TBigNum* field, void* ctx);

// r = a^p without modulus; -1 for a constant-time exponent.
int BigNumExp(TBigNum* r, const TBigNum* a, const TBigNum* p);
// r = a^p mod m: Montgomery for odd m (one-word bases by the word method),
// reciprocal reduction for even m.
int BigNumModExp(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m);
// Sliding-window Montgomery exponentiation; builds its own context when
// ctx is absent; a constant-time exponent selects BigNumModExpMontCT.
int BigNumModExpMont(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m,
                     const TBigMontCtx* ctx);
// Fixed-window exponentiation whose memory accesses and operation sequence
// do not depend on the exponent's bits.
int BigNumModExpMontCT(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m,
                       const TBigMontCtx* ctx);
int BigNumModExpMontWord(TBigNum* r, uint32_t w, const TBigNum* p, const TBigNum* m,
                         const TBigMontCtx* ctx);
int BigNumModExpRecp(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m);
int BigNumModExpSimple(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m);
