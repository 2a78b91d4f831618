// Fixed-width arithmetic on 64-bit limbs, least significant first, beneath
// the modular exponentiations and the curve fields. Products are formed in
// unsigned 128-bit arithmetic.
//
// Every kernel here runs in time that depends only on the limb count: no
// branch and no memory address depends on a limb's value. Selections are
// made with masks that are all ones or all zeros.
#pragma once

#include "security/bignum.h"
#include "security/bignum_mod.h"

#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace limbs {

using Limb = uint64_t;
using Wide = unsigned __int128;

// The widest Montgomery modulus of the records: 129 words.
constexpr int kMaxLimbs = 65;

// *out = a + b + carry (carry 0 or 1); the carry out.
inline Limb AddCarry(Limb a, Limb b, Limb carry, Limb* out) {
#if defined(__x86_64__)
    unsigned long long r;
    const unsigned char c = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &r);
    *out = r;
    return c;
#else
    const Wide s = static_cast<Wide>(a) + b + carry;
    *out = static_cast<Limb>(s);
    return static_cast<Limb>(s >> 64);
#endif
}

// *out = a - b - borrow (borrow 0 or 1); the borrow out.
inline Limb SubBorrow(Limb a, Limb b, Limb borrow, Limb* out) {
#if defined(__x86_64__)
    unsigned long long r;
    const unsigned char c = _subborrow_u64(static_cast<unsigned char>(borrow), a, b, &r);
    *out = r;
    return c;
#else
    const Wide d = static_cast<Wide>(a) - b - borrow;
    *out = static_cast<Limb>(d);
    return static_cast<Limb>(d >> 64) & 1;
#endif
}

// All ones when x is zero, else zero.
inline Limb ZeroMask(Limb x) { return ((x | (0 - x)) >> 63) - 1; }
// All ones when b is 1, zero when it is 0.
inline Limb BitMask(Limb b) { return 0 - b; }

// r = a + b over k limbs; the carry out.
inline Limb Add(Limb* r, const Limb* a, const Limb* b, int k) {
    Limb carry = 0;
    for (int i = 0; i < k; ++i) carry = AddCarry(a[i], b[i], carry, &r[i]);
    return carry;
}

// r = a - b over k limbs; the borrow out.
inline Limb Sub(Limb* r, const Limb* a, const Limb* b, int k) {
    Limb borrow = 0;
    for (int i = 0; i < k; ++i) borrow = SubBorrow(a[i], b[i], borrow, &r[i]);
    return borrow;
}

// r = mask ? a : b, mask all ones or zero.
inline void Select(Limb* r, Limb mask, const Limb* a, const Limb* b, int k) {
    for (int i = 0; i < k; ++i) r[i] = (a[i] & mask) | (b[i] & ~mask);
}

// All ones when the k limbs are zero.
inline Limb IsZero(const Limb* a, int k) {
    Limb any = 0;
    for (int i = 0; i < k; ++i) any |= a[i];
    return ZeroMask(any);
}

// r = t - n when the (k + 1)-limb value t (top limb `high`) is not below
// n, else t; for t < 2n the result is below n. r may be t.
inline void ReduceOnce(Limb* r, const Limb* t, Limb high, const Limb* n, int k) {
    Limb d[kMaxLimbs];
    const Limb borrow = Sub(d, t, n, k);
    // t - n is negative exactly when the borrow passes the top limb.
    const Limb keep = BitMask(static_cast<Limb>(high < borrow));
    Select(r, keep, t, d, k);
}

// Modular addition and subtraction of values below n.
inline void ModAdd(Limb* r, const Limb* a, const Limb* b, const Limb* n, int k) {
    Limb t[kMaxLimbs];
    const Limb carry = Add(t, a, b, k);
    ReduceOnce(r, t, carry, n, k);
}

inline void ModSub(Limb* r, const Limb* a, const Limb* b, const Limb* n, int k) {
    Limb t[kMaxLimbs], u[kMaxLimbs];
    const Limb borrow = Sub(t, a, b, k);
    Add(u, t, n, k);
    Select(r, BitMask(borrow), u, t, k);
}

// Montgomery context on limbs: modulus n of k limbs (odd), n0 = -n^-1 mod
// 2^64, R = 2^(64k).
struct Mont {
    int k;
    Limb n0;
    Limb n[kMaxLimbs];
};

// r = a * b / R mod n for a, b below n. r may be a or b.
void MontMul(Limb* r, const Limb* a, const Limb* b, const Mont& m);
// r = a^2 / R mod n, by a dedicated square and a separate reduction.
void MontSqr(Limb* r, const Limb* a, const Mont& m);
// r = t / R mod n for a 2k-limb t below nR; t is overwritten.
void MontReduce(Limb* r, Limb* t, const Mont& m);

// t[0 .. n) += a * b; the carry word out. MulAddRow takes the processor's
// two-carry instructions (BMI2 and ADX) where it has them;
// MulAddRowPortable is the plain form, with a carry word in.
Limb MulAddRow(Limb* t, const Limb* a, int n, Limb b);
Limb MulAddRowPortable(Limb* t, const Limb* a, int n, Limb b, Limb carry);

// The record's magnitude as k limbs (words above used read as zero); false
// when it needs more than k limbs.
bool FromNum(Limb* out, int k, const TBigNum* a);
// r = the k limbs, not negative, normalised.
void ToNum(TBigNum* r, const Limb* a, int k);

// Sets m for the odd record n; false when n is even or wider than
// kMaxLimbs limbs.
bool MontSet(Mont* m, const TBigNum* n);
// rr = R^2 mod n (n is m's modulus as a record), taken from the record
// context when its R is the same, else computed.
bool MontRSquared(Limb* rr, const Mont& m, const TBigNum* n, const TBigMontCtx* ctx);

// Observes the steps of the constant-time routines. The default observer
// does nothing and compiles away; tests pass one that records the steps to
// show that they do not depend on secret values.
struct NoProbe {
    void Step(char) {}
    void Read(const void*, int) {}
};

}  // namespace limbs
