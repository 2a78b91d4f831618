/*
 * Builds modular operations on the signed big-number primitives in two styles. General forms such
 * as BigNumModAdd make the full result in a local record and reduce it by long division, with
 * BigNumNNMod lifting a negative remainder into range. The quick forms work in r itself and
 * correct by one addition or subtraction of m per step, so they need reduced operands and an m
 * that is a different record from r.
 */
#include "security/bignum_mod.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"

using namespace bignum_detail;

int BigNumMod(TBigNum* r, const TBigNum* a, const TBigNum* m) {
    return BigNumDiv(nullptr, r, a, m);
}

namespace {

// Moves a remainder of the sign of the dividend into [0, |m|).
int MakeNonNegative(TBigNum* r, const TBigNum* m) {
    if (!r->negative || r->used == 0) {
        r->negative = 0;
        return 1;
    }
    // Since |r| < |m|, one step of |m| is enough: -7 mod 5 leaves -2, and -2 + 5 = 3; with m = -5,
    // -2 - (-5) is 3 too.
    return m->negative ? BigNumSub(r, r, m) : BigNumAdd(r, r, m);
}

}  // namespace

int BigNumNNMod(TBigNum* r, const TBigNum* a, const TBigNum* m) {
    if (!BigNumDiv(nullptr, r, a, m)) return 0;
    return MakeNonNegative(r, m);
}

int BigNumModAdd(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m) {
    LocalNum sum;
    if (!BigNumAdd(&sum, a, b)) return 0;
    return BigNumNNMod(r, &sum, m);
}

int BigNumModMul(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m) {
    LocalNum product;
    int ok = a == b ? BigNumSqr(&product, a) : BigNumMul(&product, a, b);
    if (!ok) return 0;
    return BigNumNNMod(r, &product, m);
}

int BigNumModSqr(TBigNum* r, const TBigNum* a, const TBigNum* m) {
    LocalNum square;
    if (!BigNumSqr(&square, a)) return 0;
    return BigNumMod(r, &square, m);
}

int BigNumModLShift1(TBigNum* r, const TBigNum* a, const TBigNum* m) {
    LocalNum twice;
    if (!BigNumLShift1(&twice, a)) return 0;
    return BigNumNNMod(r, &twice, m);
}

int BigNumModAddQuick(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m) {
    if (!BigNumUAdd(r, a, b)) return 0;
    if (BigNumUCmp(r, m) >= 0) return BigNumUSub(r, r, m);
    return 1;
}

int BigNumModSubQuick(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* m) {
    if (!BigNumSub(r, a, b)) return 0;
    if (r->negative) return BigNumAdd(r, r, m);
    return 1;
}

int BigNumModLShift1Quick(TBigNum* r, const TBigNum* a, const TBigNum* m) {
    if (!BigNumLShift1(r, a)) return 0;
    if (BigNumCmp(r, m) >= 0) return BigNumSub(r, r, m);
    return 1;
}

int BigNumModLShiftQuick(TBigNum* r, const TBigNum* a, int n, const TBigNum* m) {
    if (r != a && !BigNumCopy(r, a)) return 0;
    while (n > 0) {
        // Shifting by the gap in bit lengths keeps r below 2m, so one subtraction restores r < m.
        // With m = 13, r = 3, n = 3: s = 2 gives 12, then s = 0 doubles it to 24, which leaves 11.
        int s = BigNumNumBits(m) - BigNumNumBits(r);
        if (s < 0) return 0;
        if (s > n) s = n;
        if (s > 0) {
            if (!BigNumLShift(r, r, s)) return 0;
            n -= s;
        } else {
            if (!BigNumLShift1(r, r)) return 0;
            --n;
        }
        if (BigNumCmp(r, m) >= 0 && !BigNumSub(r, r, m)) return 0;
    }
    return 1;
}
