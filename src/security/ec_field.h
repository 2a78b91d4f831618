// Prime fields of the curves on 64-bit limbs, in Montgomery form with
// R = 2^(64 k). Two kinds share one set of member functions, so that the
// point arithmetic is written once over either:
//   - FieldConst<P>: a 256-bit prime known when compiling (P-256 and the
//     SM2 curve), whose Montgomery steps the compiler lays out in full with
//     the prime's limbs folded in;
//   - FieldRun: any prime of up to kFieldLimbs limbs, read at run time.
// Every operation runs in time that depends only on the limb count.
#pragma once

#include "security/bignum_limbs.h"

#include <cstdint>

namespace ec_field {

using limbs::Limb;
using limbs::Wide;

constexpr int kFieldLimbs = 9;  // 576 bits: the widest prime of the curve table is 521 bits

template <int K>
struct Elem {
    Limb v[K];
};

// r = a * b / 2^(64K) mod n for a, b below n; written out for a fixed K.
template <int K>
inline void MulFixed(Limb* r, const Limb* a, const Limb* b, const Limb* n, Limb n0) {
    Limb t[K + 1] = {};
    for (int i = 0; i < K; ++i) {
        const Limb bi = b[i];
        Wide p = static_cast<Wide>(a[0]) * bi + t[0];
        const Limb mi = static_cast<Limb>(p) * n0;
        Wide q = static_cast<Wide>(mi) * n[0] + static_cast<Limb>(p);
        Limb c1 = static_cast<Limb>(p >> 64);
        Limb c2 = static_cast<Limb>(q >> 64);
        for (int j = 1; j < K; ++j) {
            p = static_cast<Wide>(a[j]) * bi + t[j] + c1;
            c1 = static_cast<Limb>(p >> 64);
            q = static_cast<Wide>(mi) * n[j] + static_cast<Limb>(p) + c2;
            c2 = static_cast<Limb>(q >> 64);
            t[j - 1] = static_cast<Limb>(q);
        }
        const Wide s = static_cast<Wide>(t[K]) + c1 + c2;
        t[K - 1] = static_cast<Limb>(s);
        t[K] = static_cast<Limb>(s >> 64);
    }
    limbs::ReduceOnce(r, t, t[K], n, K);
}

// The operations both kinds share, given the limb count k, the prime and
// a multiplication.
template <class Derived, int K>
struct FieldBase {
    using E = Elem<K>;

    void Add(E& r, const E& a, const E& b) const {
        limbs::ModAdd(r.v, a.v, b.v, self().Prime(), self().k());
    }
    void Sub(E& r, const E& a, const E& b) const {
        limbs::ModSub(r.v, a.v, b.v, self().Prime(), self().k());
    }
    // r = p - a, or 0 for 0, when mask is all ones; else r = a.
    void NegateIf(E& r, Limb mask, const E& a) const {
        E zero{}, negative;
        Sub(negative, zero, a);
        limbs::Select(r.v, mask, negative.v, a.v, self().k());
    }
    Limb IsZero(const E& a) const { return limbs::IsZero(a.v, self().k()); }
    Limb Equal(const E& a, const E& b) const {
        Limb diff = 0;
        for (int i = 0; i < self().k(); ++i) diff |= a.v[i] ^ b.v[i];
        return limbs::ZeroMask(diff);
    }
    void Select(E& r, Limb mask, const E& a, const E& b) const {
        limbs::Select(r.v, mask, a.v, b.v, self().k());
    }
    // r = a^e for an exponent of `bits` bits given as limbs; e is public
    // (p - 2 for inverses), so windows are read by plain indexing.
    void Power(E& r, const E& a, const Limb* e, int bits) const {
        E table[16];
        table[0] = self().One();
        table[1] = a;
        for (int i = 2; i < 16; ++i) self().Mul(table[i], table[i - 1], a);
        E acc = self().One();
        for (int i = (bits + 3) / 4 * 4 - 4; i >= 0; i -= 4) {
            for (int j = 0; j < 4; ++j) self().Sqr(acc, acc);
            const int value = static_cast<int>((e[i / 64] >> (i % 64)) & 15);
            self().Mul(acc, acc, table[value]);
        }
        r = acc;
    }
    // r = a^(p - 2) = 1 / a (0 for 0), in time independent of a.
    void Invert(E& r, const E& a) const {
        Limb e[K];
        const Limb two[K] = {2};
        limbs::Sub(e, self().Prime(), two, self().k());
        Power(r, a, e, 64 * self().k());
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// A 256-bit prime given by P::kPrime (limbs) and P::kN0 = -p^-1 mod 2^64.
template <class P>
struct FieldConst : FieldBase<FieldConst<P>, 4> {
    using E = Elem<4>;
    static constexpr int K = 4;

    E a;  // the curve's a in Montgomery form
    bool aIsMinus3 = true;

    static constexpr int k() { return 4; }
    static const Limb* Prime() { return P::kPrime; }
    void Mul(E& r, const E& x, const E& y) const { MulFixed<4>(r.v, x.v, y.v, P::kPrime, P::kN0); }
    void Sqr(E& r, const E& x) const { MulFixed<4>(r.v, x.v, x.v, P::kPrime, P::kN0); }
    static const E& One() {
        // R mod p = 2^256 - p, as p is above 2^255.
        static const E one = [] {
            E e{};
            const Limb zero[4] = {};
            limbs::Sub(e.v, zero, P::kPrime, 4);
            return e;
        }();
        return one;
    }
};

// A prime of up to kFieldLimbs limbs read at run time.
struct FieldRun : FieldBase<FieldRun, kFieldLimbs> {
    using E = Elem<kFieldLimbs>;
    static constexpr int K = kFieldLimbs;

    limbs::Mont mont;
    E one;  // R mod p
    E a;
    bool aIsMinus3 = false;

    int k() const { return mont.k; }
    const Limb* Prime() const { return mont.n; }
    void Mul(E& r, const E& x, const E& y) const { limbs::MontMul(r.v, x.v, y.v, mont); }
    void Sqr(E& r, const E& x) const { limbs::MontSqr(r.v, x.v, mont); }
    const E& One() const { return one; }
};

// The two primes with fields of their own: p = -1 mod 2^64 gives n0 = 1.
struct PrimeP256 {
    // 2^256 - 2^224 + 2^192 + 2^96 - 1
    static constexpr Limb kPrime[4] = {0xFFFFFFFFFFFFFFFF, 0x00000000FFFFFFFF, 0,
                                       0xFFFFFFFF00000001};
    static constexpr Limb kN0 = 1;
    static constexpr int kCurveId = 415;
};

struct PrimeSm2 {
    // 2^256 - 2^224 - 2^96 + 2^64 - 1
    static constexpr Limb kPrime[4] = {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFF,
                                       0xFFFFFFFEFFFFFFFF};
    static constexpr Limb kN0 = 1;
    static constexpr int kCurveId = 958;
};

}  // namespace ec_field
