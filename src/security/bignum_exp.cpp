// Exponentiation: plain powers and the modular exponentiations (sliding
// window in three reduction flavours, a constant-time fixed window, and a
// one-word-base method).
#include "security/bignum_mod.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_limbs.h"

#include <cstring>

using namespace bignum_detail;

namespace {

// SlidingWindowBits returns at most 6, which needs 2^5 = 32 odd powers; a wider window would
// overrun the tables sized by this constant.
constexpr int kTableSize = 32;

bool IsConstTime(const TBigNum* a) { return (a->flags & BIGNUM_FLAG_CONSTTIME) != 0; }

// A wider window costs more table entries up front, 2^(width - 1), and saves multiplications
// later, which pays off only for longer exponents.
int SlidingWindowBits(int bits) {
    if (bits >= 672) return 6;
    if (bits >= 240) return 5;
    if (bits >= 80) return 4;
    if (bits >= 24) return 3;
    return 1;
}

// The odd value of the window that starts at the set bit i of p: it ends at
// the lowest set bit among the next window - 1 bits, *end bits below i.
int WindowAt(const TBigNum* p, int i, int window, int* end) {
    int value = 1;
    *end = 0;
    for (int j = 1; j < window && i - j >= 0; ++j) {
        if (BigNumIsBitSet(p, i - j)) {
            // Zeros are shifted in only once a later set bit is found, so value stays odd. For
            // exponent bits 1010 and window 4 this gives value 5 and end 2, leaving the last 0 to
            // the caller.
            value = (value << (j - *end)) | 1;
            *end = j;
        }
    }
    return value;
}

// Reduces the base into [0, m) when it is negative or not below m.
int ReduceBase(TBigNum* out, const TBigNum* a, const TBigNum* m) {
    if (a->negative || BigNumUCmp(a, m) >= 0) return BigNumNNMod(out, a, m);
    return BigNumCopy(out, a) ? 1 : 0;
}

// The sliding-window ladder shared by the Montgomery, reciprocal and plain
// variants. `base` is reduced and in the variant's form; `one` is one in
// that form. Multiply(r, x, y) must allow r to be x.
template <class Multiply>
int SlidingWindow(TBigNum* result, const TBigNum* base, const TBigNum* p, const TBigNum* one,
                  Multiply multiply) {
    int bits = BigNumNumBits(p);
    int window = SlidingWindowBits(bits);
    TBigNum table[kTableSize];
    // Entry i holds base^(2i + 1), each being the previous one times the square of base, so an odd
    // window value v is found at index v >> 1.
    int entries = 1 << (window - 1);
    for (int i = 0; i < entries; ++i) BigNumInit(&table[i]);
    if (!BigNumCopy(&table[0], base)) return 0;
    if (window > 1) {
        LocalNum square;
        if (!multiply(&square, &table[0], &table[0])) return 0;
        for (int i = 1; i < entries; ++i) {
            if (!multiply(&table[i], &table[i - 1], &square)) return 0;
        }
    }
    if (!BigNumCopy(result, one)) return 0;
    // While the result is still one, squarings are skipped and the first window's power is copied
    // in rather than multiplied.
    bool stillOne = true;
    int i = bits - 1;
    while (i >= 0) {
        if (!BigNumIsBitSet(p, i)) {
            if (!stillOne && !multiply(result, result, result)) return 0;
            --i;
            continue;
        }
        int end = 0;
        const int value = WindowAt(p, i, window, &end);
        if (!stillOne) {
            // The window covers end + 1 bits, so the result is squared that often before the power
            // joins: value 5 with end 2 takes three squarings, then base^5.
            for (int j = 0; j <= end; ++j) {
                if (!multiply(result, result, result)) return 0;
            }
            if (!multiply(result, result, &table[value >> 1])) return 0;
        } else if (!BigNumCopy(result, &table[value >> 1])) {
            return 0;
        }
        stillOne = false;
        i -= end + 1;
    }
    return 1;
}

// Prepares the context: the caller's, or a local one set for m.
const TBigMontCtx* UseContext(const TBigMontCtx* given, TBigMontCtx* local, const TBigNum* m) {
    if (given) return given;
    BigMontInit(local);
    return BigMontSet(local, m) ? local : nullptr;
}

// Word arithmetic accumulator folded into a Montgomery number.
struct WordAccumulator {
    TBigNum* montgomery;
    bool inUse = false;
    const TBigNum* m;
    const TBigMontCtx* ctx;

    int Fold(uint32_t acc) {
        // The first word enters Montgomery form through the multiplication by r_squared. Later
        // words are multiplied in as they are: the number already carries the Montgomery factor
        // and must not gain a second one, so an ordinary reduction follows.
        if (!inUse) {
            LocalNum word;
            BigNumSetWord(&word, acc);
            inUse = true;
            return BigNumModMulMont(montgomery, &word, &ctx->r_squared, ctx);
        }
        if (!BigNumMulWord(montgomery, acc)) return 0;
        return BigNumMod(montgomery, montgomery, m);
    }
};

}  // namespace

int BigNumExp(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    // A flagged exponent is refused with -1, which is nonzero, because the steps below depend on
    // its bits.
    if (IsConstTime(p)) return -1;
    if (!r) return 0;
    int bits = BigNumNumBits(p);
    LocalNum value, result;
    if (!BigNumCopy(&value, a)) return 0;
    if (BigNumIsBitSet(p, 0)) {
        if (!BigNumCopy(&result, a)) return 0;
    } else {
        BigNumSetWord(&result, 1);
    }
    // Works from the low bit up, value being a^(2^i) once squared at step i. For 3^5 the result
    // starts at 3, value becomes 9 and then 81, and bit 2 makes the result 243.
    for (int i = 1; i < bits; ++i) {
        if (!BigNumSqr(&value, &value)) return 0;
        if (BigNumIsBitSet(p, i) && !BigNumMul(&result, &result, &value)) return 0;
    }
    return BigNumCopy(r, &result) ? 1 : 0;
}

int BigNumModExp(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m) {
    // Montgomery reduction needs an odd modulus. A flagged exponent skips the one-word method,
    // which would refuse it; with an even modulus the -1 of BigNumModExpRecp is passed on.
    if (IsOdd(m)) {
        if (a->used == 1 && !a->negative && !IsConstTime(p)) {
            return BigNumModExpMontWord(r, a->words[0], p, m, nullptr);
        }
        return BigNumModExpMont(r, a, p, m, nullptr);
    }
    return BigNumModExpRecp(r, a, p, m);
}

int BigNumModExpMont(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m,
                     const TBigMontCtx* ctx) {
    using namespace limbs;
    if (IsConstTime(p)) return BigNumModExpMontCT(r, a, p, m, ctx);
    if (!IsOdd(m)) return 0;
    const int bits = BigNumNumBits(p);
    if (bits == 0) return BigNumSetWord(r, 1);
    LocalNum modulus, base;
    // With a context given, its modulus is the one computed with; m itself is only tested for
    // being odd.
    if (!BigNumCopy(&modulus, ctx ? &ctx->modulus : m)) return 0;
    modulus.negative = 0;
    Mont mont;
    if (!MontSet(&mont, &modulus)) return 0;
    if (!ReduceBase(&base, a, &modulus)) return 0;
    if (base.used == 0) {
        SetZero(r);
        return 1;
    }
    const int k = mont.k;
    const int window = SlidingWindowBits(bits);
    const int entries = 1 << (window - 1);
    // The odd powers base^1, base^3, ... in Montgomery form.
    Limb table[kTableSize * kMaxLimbs], rr[kMaxLimbs], square[kMaxLimbs], acc[kMaxLimbs];
    // The first k limbs of the table take the plain base; the product with rr then turns them into
    // Montgomery form in place.
    if (!MontRSquared(rr, mont, &modulus, ctx) || !FromNum(table, k, &base)) return 0;
    MontMul(table, table, rr, mont);
    if (window > 1) {
        MontSqr(square, table, mont);
        for (int i = 1; i < entries; ++i) MontMul(table + i * k, table + (i - 1) * k, square, mont);
    }
    // acc has no value until the first window fills it. Bit bits - 1 is set, so that happens in
    // the first pass, before any squaring.
    bool stillOne = true;
    int i = bits - 1;
    while (i >= 0) {
        if (!BigNumIsBitSet(p, i)) {
            if (!stillOne) MontSqr(acc, acc, mont);
            --i;
            continue;
        }
        int end = 0;
        const int value = WindowAt(p, i, window, &end);
        const Limb* entry = table + (value >> 1) * k;
        if (stillOne) {
            for (int j = 0; j < k; ++j) acc[j] = entry[j];
        } else {
            for (int j = 0; j <= end; ++j) MontSqr(acc, acc, mont);
            MontMul(acc, acc, entry, mont);
        }
        stillOne = false;
        i -= end + 1;
    }
    const Limb one[kMaxLimbs] = {1};
    // Multiplying by a plain one strips the Montgomery factor. The result goes to r only after the
    // last read of p, so r may be p.
    MontMul(acc, acc, one, mont);
    ToNum(r, acc, k);
    return 1;
}

int BigNumModExpRecp(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m) {
    if (IsConstTime(p)) return -1;
    if (BigNumNumBits(p) == 0) return BigNumSetWord(r, 1);
    TBigRecpCtx recp;
    BigRecpInit(&recp);
    LocalNum modulus;
    if (!BigNumCopy(&modulus, m)) return 0;
    modulus.negative = 0;
    // The context gets the modulus without its sign. Values stay in ordinary form, so the ladder
    // starts from the plain one and its result needs no conversion.
    BigRecpSet(&recp, &modulus);
    LocalNum base, result;
    if (!ReduceBase(&base, a, m)) return 0;
    if (base.used == 0) {
        SetZero(r);
        return 1;
    }
    auto multiply = [&recp](TBigNum* out, const TBigNum* x, const TBigNum* y) {
        return BigNumModMulRecp(out, x, y, &recp);
    };
    if (!SlidingWindow(&result, &base, p, BigNumValueOne(), multiply)) return 0;
    return BigNumCopy(r, &result) ? 1 : 0;
}

int BigNumModExpSimple(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m) {
    if (IsConstTime(p)) return -1;
    if (BigNumNumBits(p) == 0) return BigNumSetWord(r, 1);
    LocalNum base, result;
    if (!ReduceBase(&base, a, m)) return 0;
    if (base.used == 0) {
        SetZero(r);
        return 1;
    }
    auto multiply = [m](TBigNum* out, const TBigNum* x, const TBigNum* y) {
        return BigNumModMul(out, x, y, m);
    };
    if (!SlidingWindow(&result, &base, p, BigNumValueOne(), multiply)) return 0;
    return BigNumCopy(r, &result) ? 1 : 0;
}

int BigNumModExpMontWord(TBigNum* r, uint32_t w, const TBigNum* p, const TBigNum* m,
                         const TBigMontCtx* ctx) {
    if (IsConstTime(p)) return -1;
    if (!IsOdd(m)) return 0;
    // A longer normalised m already exceeds w. The reduction uses m while the ladder uses the
    // context's modulus, so a given ctx must belong to the same m.
    if (m->used == 1) w %= m->words[0];
    int bits = BigNumNumBits(p);
    if (bits == 0) return BigNumSetWord(r, 1);
    if (w == 0) {
        SetZero(r);
        return 1;
    }
    TBigMontCtx local;
    const TBigMontCtx* mont = UseContext(ctx, &local, m);
    if (!mont) return 0;
    LocalNum montgomery;
    WordAccumulator folded{&montgomery, false, &mont->modulus, mont};
    // The power so far is acc times the number held in montgomery, which counts as one until inUse
    // is set. Starting from w accounts for the top exponent bit, hence bits - 2 below.
    uint32_t acc = w;
    for (int i = bits - 2; i >= 0; --i) {
        uint64_t square = static_cast<uint64_t>(acc) * acc;
        if (square >> 32) {
            // acc is folded in before montgomery is squared, so that squaring covers it too: for
            // acc = 65536 the square is 2^32, so 65536 moves over and acc restarts at 1.
            if (!folded.Fold(acc)) return 0;
            acc = 1;
        } else {
            acc = static_cast<uint32_t>(square);
        }
        if (folded.inUse && !BigNumModMulMont(&montgomery, &montgomery, &montgomery, mont)) {
            return 0;
        }
        if (BigNumIsBitSet(p, i)) {
            uint64_t product = static_cast<uint64_t>(acc) * w;
            if (product >> 32) {
                if (!folded.Fold(acc)) return 0;
                acc = w;
            } else {
                acc = static_cast<uint32_t>(product);
            }
        }
    }
    if (acc != 1 && !folded.Fold(acc)) return 0;
    // Nothing was folded and acc is 1, which happens when w is 1.
    if (!folded.inUse) return BigNumSetWord(r, 1);
    return BigNumFromMont(r, &montgomery, mont);
}
