// Greatest common divisor, modular inverse and Kronecker symbol.
#include "security/bignum_prime.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_mod.h"

using namespace bignum_detail;

namespace {

// The symbol (2 / m) by m mod 8: 1 for 1 and 7, -1 for 3 and 5, 0 for even m.
constexpr int kKroneckerTable[8] = {0, 1, 0, -1, 0, -1, 0, 1};

// The bound on the bit length ends the scan for zero, which has no set bit to find.
int TrailingZeros(const TBigNum* a) {
    int i = 0;
    while (i < BigNumNumBits(a) && !BigNumIsBitSet(a, i)) ++i;
    return i;
}

// Removes the factors of two from v, halving x modulo n once for each.
bool StripTwos(TBigNum* v, TBigNum* x, const TBigNum* n) {
    int shift = TrailingZeros(v);
    for (int i = 0; i < shift; ++i) {
        // Adding the odd n makes x even without changing its residue, so the shift is an exact
        // division by two. With n = 7, x = 3 becomes 10, then 5, and 2 * 5 = 3 mod 7.
        if (IsOdd(x) && !BigNumUAdd(x, x, n)) return false;
        BigNumRShift1(x, x);
    }
    return BigNumRShift(v, v, shift) == 1;
}

// Shared end of both inverses: a holds the gcd and sign * y is the inverse if that gcd is 1. A
// negative or too large y gets a full reduction.
TBigNum* Finish(TBigNum* r, TBigNum* y, const TBigNum* a, const TBigNum* n, int sign) {
    if (sign < 0 && !BigNumSub(y, n, y)) return nullptr;
    if (!IsOne(a)) return nullptr;
    if (!y->negative && BigNumUCmp(y, n) < 0) return BigNumCopy(r, y);
    return BigNumNNMod(r, y, n) ? r : nullptr;
}

// Keeps X * a = B and -Y * a = A modulo n while B and A shrink by halving and subtraction. For a =
// 3 and n = 7 it ends with A = 1 and Y = 2, so Finish returns 7 - 2 = 5, and 3 * 5 = 15 = 1. The
// halving in StripTwos is why n must be odd.
TBigNum* InverseBinary(TBigNum* r, const TBigNum* a, const TBigNum* n) {
    if (!IsOdd(n) || BigNumNumBits(n) > 2048) return nullptr;
    LocalNum A, B, X, Y;
    if (!BigNumCopy(&A, n)) return nullptr;
    A.negative = 0;
    if (a->negative || BigNumUCmp(a, &A) >= 0) {
        if (!BigNumNNMod(&B, a, &A)) return nullptr;
    } else if (!BigNumCopy(&B, a)) {
        return nullptr;
    }
    BigNumSetWord(&X, 1);
    while (B.used != 0) {
        if (!StripTwos(&B, &X, n) || !StripTwos(&A, &Y, n)) return nullptr;
        if (BigNumUCmp(&B, &A) >= 0) {
            if (!BigNumUAdd(&X, &X, &Y) || !BigNumUSub(&B, &B, &A)) return nullptr;
        } else {
            if (!BigNumUAdd(&Y, &Y, &X) || !BigNumUSub(&A, &A, &B)) return nullptr;
        }
    }
    return Finish(r, &Y, &A, n, -1);
}

// Euclid with division, which puts no parity or size limit on n. X and Y stay non-negative, and
// sign records their alternating signs: sign * Y * a = A and -sign * X * a = B modulo n.
TBigNum* InverseEuclid(TBigNum* r, const TBigNum* a, const TBigNum* n) {
    LocalNum A, B, X, Y, D, M, T, ct;
    if (!BigNumCopy(&A, n)) return nullptr;
    A.negative = 0;
    if (a->negative || BigNumUCmp(a, &A) >= 0) {
        BigNumWithConstTime(&ct, a);
        if (!BigNumNNMod(&B, &ct, &A)) return nullptr;
    } else if (!BigNumCopy(&B, a)) {
        return nullptr;
    }
    BigNumSetWord(&X, 1);
    int sign = -1;
    while (B.used != 0) {
        BigNumWithConstTime(&ct, &A);
        if (!BigNumDiv(&D, &M, &ct, &B)) return nullptr;
        // A must take B before B takes the remainder; likewise Y takes the old X before X takes D
        // * X + Y.
        BigNumCopy(&A, &B);
        BigNumCopy(&B, &M);
        if (!BigNumMul(&T, &D, &X) || !BigNumAdd(&T, &T, &Y)) return nullptr;
        BigNumCopy(&Y, &X);
        BigNumCopy(&X, &T);
        sign = -sign;
    }
    return Finish(r, &Y, &A, n, sign);
}

}  // namespace

// Binary gcd on copies, with x >= y kept at the top of the loop. For 12 and 18: (18, 12) halves to
// (9, 6) with one shift, then (9, 3), (3, 3), (3, 0), and 3 << 1 = 6.
int BigNumGcd(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    LocalNum x, y;
    if (!BigNumCopy(&x, a) || !BigNumCopy(&y, b)) return 0;
    x.negative = 0;
    y.negative = 0;
    if (BigNumCmp(&x, &y) < 0) BigNumSwapIf(1, &x, &y, BIGNUM_WORDS);
    int shifts = 0;
    while (y.used != 0) {
        bool xOdd = IsOdd(&x), yOdd = IsOdd(&y);
        if (xOdd && yOdd) {
            // The difference of two odd numbers is even, and halving it loses no common factor
            // since y is odd.
            BigNumUSub(&x, &x, &y);
            BigNumRShift1(&x, &x);
        } else if (xOdd || yOdd) {
            TBigNum* even = xOdd ? &y : &x;
            BigNumRShift1(even, even);
        } else {
            BigNumRShift1(&x, &x);
            BigNumRShift1(&y, &y);
            ++shifts;
            // Halving both keeps their order, so the swap test can be skipped.
            continue;
        }
        if (BigNumCmp(&x, &y) < 0) BigNumSwapIf(1, &x, &y, BIGNUM_WORDS);
    }
    if (!BigNumLShift(&x, &x, shifts)) return 0;
    return BigNumCopy(r, &x) ? 1 : 0;
}

TBigNum* BigNumModInverse(TBigNum* r, const TBigNum* a, const TBigNum* n) {
    if (!r) return nullptr;
    if ((a->flags | n->flags) & BIGNUM_FLAG_CONSTTIME) return InverseEuclid(r, a, n);
    return InverseBinary(r, a, n);
}

int BigNumKronecker(const TBigNum* a, const TBigNum* b) {
    LocalNum A, B, T;
    if (!BigNumCopy(&A, a) || !BigNumCopy(&B, b)) return -2;
    // (a / 0) is 1 for a = 1 or -1 and 0 otherwise; the sign is not looked at.
    if (B.used == 0) return (A.used == 1 && A.words[0] == 1) ? 1 : 0;
    if (!IsOdd(&A) && !IsOdd(&B)) return 0;
    int i = TrailingZeros(&B);
    if (!BigNumRShift(&B, &B, i)) return -2;
    // An odd count of twos in b contributes (a / 2). The magnitude of a is enough because the
    // table gives m and 8 - m the same value.
    int result = (i & 1) ? kKroneckerTable[A.used ? A.words[0] & 7 : 0] : 1;
    if (B.negative) {
        B.negative = 0;
        if (A.negative) result = -result;
    }
    for (;;) {
        // |B| is now the gcd of the inputs, and the symbol is zero unless that is 1.
        if (A.used == 0) return IsOne(&B) ? result : 0;
        i = TrailingZeros(&A);
        if (!BigNumRShift(&A, &A, i)) return -2;
        if (i & 1) result *= kKroneckerTable[B.words[0] & 7];
        // Reciprocity flips the sign when both odd numbers are 3 mod 4, which is bit 1 set in
        // both. For a negative odd A the complement has the same bit 1 as the two's complement
        // value: -1 counts as 3 mod 4.
        uint32_t low = A.negative ? ~A.words[0] : A.words[0];
        if (low & B.words[0] & 2) result = -result;
        if (!BigNumNNMod(&T, &B, &A)) return -2;
        BigNumCopy(&B, &A);
        B.negative = 0;
        BigNumCopy(&A, &T);
    }
}
