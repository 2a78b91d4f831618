// Montgomery and reciprocal (Barrett) reduction contexts.
#include "security/bignum_mod.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_words.h"

#include <cstring>

using namespace bignum_detail;

void BigMontInit(TBigMontCtx* ctx) {
    ctx->r_bits = 0;
    BigNumInit(&ctx->r_squared);
    BigNumInit(&ctx->modulus);
    BigNumInit(&ctx->spare);
    ctx->n_prime[0] = 0;
    ctx->n_prime[1] = 0;
    ctx->flags = 0;
}

int BigMontSet(TBigMontCtx* ctx, const TBigNum* m) {
    if (!IsOdd(m)) return 0;
    if (!BigNumCopy(&ctx->modulus, m)) return 0;
    ctx->modulus.negative = 0;
    ctx->r_bits = (BigNumNumBits(m) + 31) / 32 * 32;

    // -m^-1 mod 2^64 from the low 64 bits of m by Newton's iteration: each
    // step doubles the number of correct low bits (odd t is its own
    // inverse modulo 8).
    uint64_t t = m->words[0] | (m->used > 1 ? static_cast<uint64_t>(m->words[1]) << 32 : 0);
    uint64_t inverse = t;
    // The start is right to 3 bits, so five steps reach 6, 12, 24, 48 and 96, enough for 64. For t
    // = 3 the first step gives 3 * (2 - 9) = -21, and 3 * -21 = -63 is 1 modulo 64.
    for (int i = 0; i < 5; ++i) inverse *= 2 - t * inverse;
    uint64_t nPrime = 0 - inverse;
    ctx->n_prime[0] = static_cast<uint32_t>(nPrime);
    ctx->n_prime[1] = static_cast<uint32_t>(nPrime >> 32);

    LocalNum power;
    // R^2 is the single bit 2 * r_bits. For 129 words that is bit 8256, in the 259th word, still
    // within a record's 260.
    if (!BigNumSetBit(&power, 2 * ctx->r_bits)) return 0;
    return BigNumDiv(nullptr, &ctx->r_squared, &power, &ctx->modulus);
}

TBigMontCtx* BigMontCopy(TBigMontCtx* dst, const TBigMontCtx* src) {
    if (dst == src) return dst;
    BigNumCopy(&dst->r_squared, &src->r_squared);
    BigNumCopy(&dst->modulus, &src->modulus);
    BigNumCopy(&dst->spare, &src->spare);
    dst->r_bits = src->r_bits;
    dst->n_prime[0] = src->n_prime[0];
    dst->n_prime[1] = src->n_prime[1];
    return dst;
}

TBigMontCtx* BigMontSetCached(TBigMontCtx**, int, const TBigNum*, TBigMontCtx*) { return nullptr; }

int BigNumMontReduce(TBigNum* r, TBigNum* t, const TBigMontCtx* ctx) {
    const TBigNum* mod = &ctx->modulus;
    int k = ctx->r_bits / 32;
    int n = mod->used;
    // A context as BigMontInit leaves it, with r_bits 0, yields zero and reports success.
    if (k == 0 || n == 0) {
        SetZero(r);
        return 1;
    }
    int max = n + k + 1;
    if (!BigNumExpand(t, max)) return 0;
    // The passes below add into the words above used, and a carry may run to the last one, so they
    // must start at zero.
    for (int i = t->used; i < max; ++i) t->words[i] = 0;
    t->used = max;
    int negative = t->negative ^ mod->negative;

    uint32_t* tw = t->words;
    const uint32_t n0 = ctx->n_prime[0];
    for (int i = 0; i < n; ++i) {
        // The multiplier clears word i, so after n passes the low n words are zero and dropping
        // them divides exactly by R. Scaled down to 4-bit words with N = 13 and n0 = 11, a word 6
        // gives 6 * 11 mod 16 = 2, and 6 + 2 * 13 = 32 ends in a zero word.
        uint32_t v = WordsMulAdd(tw + i, mod->words, n, tw[i] * n0);
        uint32_t* p = tw + i + n;
        uint32_t sum = *p + v;
        *p = sum;
        // A carry out of this word runs up until a word does not overflow.
        if (sum < v) {
            while (++p < tw + max && ++*p == 0) {
            }
        }
    }

    // The upper k + 1 words are below 2N: subtract N once, keeping the
    // difference unless it borrowed. The choice is made by a mask.
    uint32_t* upper = tw + k;
    uint32_t diff[BIGNUM_WORDS + 1];
    uint32_t modWords[BIGNUM_WORDS + 1] = {};
    std::memcpy(modWords, mod->words, sizeof(uint32_t) * n);
    // The zero-padded modulus lets the subtraction take in the carry word above the k result
    // words. A borrow of 1 becomes an all-ones mask that keeps upper; 0 selects diff.
    uint32_t borrow = WordsSub(diff, upper, modWords, k + 1);
    uint32_t keepUpper = 0 - borrow;
    for (int i = 0; i < k; ++i) r->words[i] = (upper[i] & keepUpper) | (diff[i] & ~keepUpper);
    r->used = k;
    r->negative = negative;
    Normalize(r);
    if (r->used == 0) r->negative = 0;
    Normalize(t);
    return 1;
}

int BigNumModMulMont(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigMontCtx* ctx) {
    LocalNum t;
    int ok = a == b ? BigNumSqr(&t, a) : BigNumMul(&t, a, b);
    if (!ok) return 0;
    return BigNumMontReduce(r, &t, ctx);
}

int BigNumFromMont(TBigNum* r, const TBigNum* a, const TBigMontCtx* ctx) {
    LocalNum t;
    if (!BigNumCopy(&t, a)) return 0;
    return BigNumMontReduce(r, &t, ctx);
}

void BigRecpInit(TBigRecpCtx* ctx) {
    BigNumInit(&ctx->divisor);
    BigNumInit(&ctx->recip);
    ctx->divisor_bits = 0;
    ctx->recip_shift = 0;
    ctx->flags = 0;
}

int BigRecpSet(TBigRecpCtx* ctx, const TBigNum* d) {
    if (!BigNumCopy(&ctx->divisor, d)) return 0;
    // This only discards the old reciprocal; BigNumDivRecp forms the new one when it knows the
    // dividend's size.
    SetZero(&ctx->recip);
    ctx->divisor_bits = BigNumNumBits(d);
    ctx->recip_shift = 0;
    return 1;
}

int BigNumReciprocal(TBigNum* r, const TBigNum* m, int k) {
    LocalNum power;
    if (!BigNumSetBit(&power, k)) return -1;
    if (!BigNumDiv(r, nullptr, &power, m)) return -1;
    return k;
}

int BigNumDivRecp(TBigNum* q, TBigNum* rem, const TBigNum* a, TBigRecpCtx* ctx) {
    LocalNum localQ, localRem;
    TBigNum* quotient = q ? q : &localQ;
    TBigNum* remainder = rem ? rem : &localRem;
    const TBigNum* d = &ctx->divisor;
    if (BigNumUCmp(a, d) < 0) {
        if (!BigNumCopy(remainder, a)) return 0;
        SetZero(quotient);
        return 1;
    }
    int aNegative = a->negative;
    int qNegative = a->negative ^ d->negative;
    int i = BigNumNumBits(a);
    // Dividends of up to 2 * divisor_bits bits share one cached reciprocal; a longer one replaces
    // it, so a division can write to the context.
    if (i < 2 * ctx->divisor_bits) i = 2 * ctx->divisor_bits;
    if (i != ctx->recip_shift) {
        ctx->recip_shift = BigNumReciprocal(&ctx->recip, d, i);
        if (ctx->recip_shift == -1) return 0;
    }

    LocalNum x, estimate, product;
    // For a = 200 and d = 13, i = 8 and recip = 256 / 13 = 19. Then x = 200 >> 4 = 12 and 12 * 19
    // >> 4 = 14, one short of 15; the loop below turns the difference 18 into 5.
    if (!BigNumRShift(&x, a, ctx->divisor_bits)) return 0;
    x.negative = 0;
    if (!BigNumMul(&estimate, &x, &ctx->recip)) return 0;
    if (!BigNumRShift(&estimate, &estimate, i - ctx->divisor_bits)) return 0;
    estimate.negative = 0;
    if (!BigNumMul(&product, d, &estimate)) return 0;
    LocalNum diff;
    // Each rounding so far was downward, so the estimate cannot exceed the true quotient and the
    // difference is not negative.
    if (!BigNumUSub(&diff, a, &product)) return 0;
    for (int step = 0; BigNumUCmp(&diff, d) >= 0; ++step) {
        if (step == 3) return 0;
        if (!BigNumUSub(&diff, &diff, d)) return 0;
        if (!BigNumAddWord(&estimate, 1)) return 0;
    }
    // The division truncates: -200 by 13 gives -15 and remainder -5. A zero result gets no sign.
    diff.negative = diff.used ? aNegative : 0;
    estimate.negative = estimate.used ? qNegative : 0;
    BigNumCopy(remainder, &diff);
    BigNumCopy(quotient, &estimate);
    return 1;
}

int BigNumModMulRecp(TBigNum* r, const TBigNum* x, const TBigNum* y, TBigRecpCtx* ctx) {
    LocalNum product;
    const TBigNum* a = x;
    if (y) {
        int ok = x == y ? BigNumSqr(&product, x) : BigNumMul(&product, x, y);
        if (!ok) return 0;
        a = &product;
    }
    return BigNumDivRecp(nullptr, r, a, ctx);
}
