// Square roots modulo a prime: a power for p = 3 mod 4, Atkin's method for
// p = 5 mod 8, Tonelli-Shanks (Cohen, algorithm 1.5.1) otherwise.
#include "security/bignum_prime.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_mod.h"
#include "security/randpool.h"

#include <cstring>

using namespace bignum_detail;

namespace {

// Candidates 2 to 21 are tried as they are; from 22 to 81 the index just counts random draws.
constexpr int kSmallCandidates = 22;
constexpr int kCandidateLimit = 82;

// A non-square modulo p, raised to q; false when none is found or p shows
// itself composite.
bool FindNonSquare(TBigNum* y, const TBigNum* p, const TBigNum* absP, const TBigNum* q) {
    RandPool pool;
    std::memset(&pool, 0, sizeof(pool));
    for (int i = 2; i < kCandidateLimit; ++i) {
        if (i < kSmallCandidates) {
            BigNumSetWord(y, static_cast<uint32_t>(i));
        } else {
            // Any non-square will do, so the pseudo variant is enough. It sets the top bit, which
            // makes y less than twice |p|, and one subtraction brings it below |p|.
            if (!BigNumPseudoRand(y, BigNumNumBits(p), 0, 0, &pool)) return false;
            if (BigNumUCmp(y, p) >= 0 && !BigNumSub(y, y, absP)) return false;
            // y was equal to |p|; the index replaces the useless zero.
            if (y->used == 0) BigNumSetWord(y, static_cast<uint32_t>(i));
        }
        int symbol = BigNumKronecker(y, absP);
        // For a prime p this power has order exactly 2^e, as the Tonelli-Shanks loop needs. A
        // result of 1 contradicts that.
        if (symbol == -1) return BigNumModExp(y, y, q, p) == 1 && !IsOne(y);
        // Symbol 0 means a common factor with p, and -2 a failed step.
        if (symbol != 1) return false;
    }
    return false;
}

}  // namespace

TBigNum* BigNumModSqrt(TBigNum* r, const TBigNum* a, const TBigNum* p) {
    if (!r) return nullptr;
    if (!IsOdd(p)) {
        if (!(p->used == 1 && p->words[0] == 2)) return nullptr;
        // Modulo 2 each residue is its own square, so the root is the low bit of a.
        BigNumSetWord(r, static_cast<uint32_t>(BigNumIsBitSet(a, 0)));
        return r;
    }
    if (p->used == 1 && p->words[0] == 1) return nullptr;
    if (IsWord(a, 0) || IsOne(a)) return BigNumCopy(r, a);

    LocalNum absP, A, q, x, b, t, y;
    if (!BigNumCopy(&absP, p)) return nullptr;
    absP.negative = 0;
    if (!BigNumNNMod(&A, a, p)) return nullptr;
    // |p| - 1 = 2^e * q with q odd. Bit 0 of p is set, so from bit 1 up p and p - 1 agree: 41 is
    // 101001 in binary, giving e = 3 and q = 5.
    int e = 1;
    while (!BigNumIsBitSet(&absP, e)) ++e;

    if (e == 1) {
        // x = A^((p + 1) / 4).
        if (!BigNumRShift(&q, &absP, 2) || !BigNumAddWord(&q, 1)) return nullptr;
        if (!BigNumModExp(&x, &A, &q, p)) return nullptr;
    } else if (e == 2) {
        // Atkin: t = 2A, b = t^((p - 5) / 8), i = t * b^2, x = A * b * (i - 1).
        if (!BigNumModLShift1Quick(&t, &A, &absP)) return nullptr;
        if (!BigNumRShift(&q, &absP, 3)) return nullptr;
        if (!BigNumModExp(&b, &t, &q, p)) return nullptr;
        if (!BigNumModSqr(&y, &b, p) || !BigNumModMul(&t, &t, &y, p)) return nullptr;
        if (!BigNumSubWord(&t, 1)) return nullptr;
        if (!BigNumModMul(&x, &A, &b, p) || !BigNumModMul(&x, &x, &t, p)) return nullptr;
    } else {
        if (!BigNumRShift(&q, &absP, e)) return nullptr;
        if (!FindNonSquare(&y, p, &absP, &q)) return nullptr;
        // x = A^((q - 1) / 2), b = A * x^2, x = A * x.
        if (!BigNumRShift(&t, &q, 1)) return nullptr;
        if (t.used == 0) {
            // Zero must leave before the loop: b would be 0 and could never become 1.
            if (A.used == 0) {
                SetZero(r);
                return r;
            }
            BigNumSetWord(&x, 1);
        } else {
            if (!BigNumModExp(&x, &A, &t, p)) return nullptr;
            if (x.used == 0) {
                SetZero(r);
                return r;
            }
        }
        if (!BigNumModSqr(&b, &x, p) || !BigNumModMul(&b, &b, &A, p)) return nullptr;
        if (!BigNumModMul(&x, &x, &A, p)) return nullptr;
        // x^2 = A * b holds on every pass, so x is the root once b is 1. For p = 17 and a = 2: y =
        // 3, b = 2, x = 2, i = 3; then x = 6, b = 18 = 1, and 36 = 2.
        while (!IsOne(&b)) {
            int i = 1;
            if (!BigNumModSqr(&t, &b, p)) return nullptr;
            while (!IsOne(&t)) {
                // The order of b must be below 2^e when A is a square modulo a prime.
                if (++i == e) return nullptr;
                if (!BigNumModMul(&t, &t, &t, p)) return nullptr;
            }
            if (!BigNumCopy(&t, &y)) return nullptr;
            // Raises y to a power t whose square has order 2^i, the order of b. Multiplying b by
            // that square lowers its order, so for a prime p the next i is smaller.
            for (int j = e - i - 1; j > 0; --j) {
                if (!BigNumModSqr(&t, &t, p)) return nullptr;
            }
            if (!BigNumModMul(&y, &t, &t, p) || !BigNumModMul(&x, &x, &t, p)) return nullptr;
            if (!BigNumModMul(&b, &b, &y, p)) return nullptr;
            e = i;
        }
    }
    // A wrong root means A is not a square (or p is not prime).
    if (!BigNumModSqr(&t, &x, p) || BigNumCmp(&t, &A) != 0) return nullptr;
    return BigNumCopy(r, &x);
}
