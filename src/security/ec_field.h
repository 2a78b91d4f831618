// Prime fields of the curves on 64-bit limbs, in Montgomery form with
// R = 2^(64 k). Two kinds share one set of member functions, so that the
// point arithmetic is written once over either:
//   - FieldConst<P>: a 256-bit prime known when compiling (P-256 and the
//     SM2 curve), whose Montgomery product is x86-64 machine code (MulAsm4)
//     or, on other processors, a product written out for four limbs;
//   - FieldRun: any prime of up to kFieldLimbs limbs, read at run time
//     (four-limb primes also through MulAsm4).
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

// t[0 .. K + 1] += a * b: the products first, then one carry chain for
// their low halves and one for their high halves.
template <int K>
inline void AddRowFixed(Limb* t, const Limb* a, Limb b) {
    Limb lo[K], hi[K];
    for (int j = 0; j < K; ++j) {
        const Wide p = static_cast<Wide>(a[j]) * b;
        lo[j] = static_cast<Limb>(p);
        hi[j] = static_cast<Limb>(p >> 64);
    }
    Limb c = 0;
    for (int j = 0; j < K; ++j) c = limbs::AddCarry(t[j], lo[j], c, &t[j]);
    c = limbs::AddCarry(t[K], 0, c, &t[K]);
    t[K + 1] += c;
    c = 0;
    for (int j = 0; j < K; ++j) c = limbs::AddCarry(t[j + 1], hi[j], c, &t[j + 1]);
    t[K + 1] += c;
}

// r = a * b / 2^(64K) mod n for a, b below n; written out for a fixed K.
template <int K>
inline void MulFixed(Limb* r, const Limb* a, const Limb* b, const Limb* n, Limb n0) {
    Limb t[K + 2] = {};
    for (int i = 0; i < K; ++i) {
        AddRowFixed<K>(t, a, b[i]);
        AddRowFixed<K>(t, n, t[0] * n0);
        for (int j = 0; j <= K; ++j) t[j] = t[j + 1];
        t[K + 1] = 0;
    }
    Limb d[K], borrow = 0;
    for (int i = 0; i < K; ++i) borrow = limbs::SubBorrow(t[i], n[i], borrow, &d[i]);
    limbs::Select(r, limbs::BitMask(static_cast<Limb>(t[K] < borrow)), t, d, K);
}

#if defined(__x86_64__)
// The 4-limb Montgomery product in x86-64 code: the compiler's carry
// handling of 128-bit sums doubles its length and spills the point
// formulas around it. One round: t += a b[i], then t += m p with m = t0 n0
// (t0 ends 0); the registers of t rotate from round to round.
#define KIV_MONT4_ROUND(I, T0, T1, T2, T3, T4, T5) \
    "movq " #I                                     \
    "(%[b]), %%r15\n\t"                            \
    "movq 0(%[a]), %%rax\n\tmulq %%r15\n\t"        \
    "addq %%rax, " T0                              \
    "\n\tadcq $0, %%rdx\n\tmovq %%rdx, %%r14\n\t"  \
    "movq 8(%[a]), %%rax\n\tmulq %%r15\n\t"        \
    "addq %%r14, " T1                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rax, " T1                              \
    "\n\tadcq $0, %%rdx\n\tmovq %%rdx, %%r14\n\t"  \
    "movq 16(%[a]), %%rax\n\tmulq %%r15\n\t"       \
    "addq %%r14, " T2                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rax, " T2                              \
    "\n\tadcq $0, %%rdx\n\tmovq %%rdx, %%r14\n\t"  \
    "movq 24(%[a]), %%rax\n\tmulq %%r15\n\t"       \
    "addq %%r14, " T3                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rax, " T3                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rdx, " T4 "\n\tadcq $0, " T5           \
    "\n\t"                                         \
    "movq " T0                                     \
    ", %%r15\n\timulq 32(%[p]), %%r15\n\t"         \
    "movq 0(%[p]), %%rax\n\tmulq %%r15\n\t"        \
    "addq %%rax, " T0                              \
    "\n\tadcq $0, %%rdx\n\tmovq %%rdx, %%r14\n\t"  \
    "movq 8(%[p]), %%rax\n\tmulq %%r15\n\t"        \
    "addq %%r14, " T1                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rax, " T1                              \
    "\n\tadcq $0, %%rdx\n\tmovq %%rdx, %%r14\n\t"  \
    "movq 16(%[p]), %%rax\n\tmulq %%r15\n\t"       \
    "addq %%r14, " T2                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rax, " T2                              \
    "\n\tadcq $0, %%rdx\n\tmovq %%rdx, %%r14\n\t"  \
    "movq 24(%[p]), %%rax\n\tmulq %%r15\n\t"       \
    "addq %%r14, " T3                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rax, " T3                              \
    "\n\tadcq $0, %%rdx\n\t"                       \
    "addq %%rdx, " T4 "\n\tadcq $0, " T5 "\n\t"

// r = a b / 2^256 mod p for a, b below p; pn holds p (4 limbs) and n0.
[[gnu::noinline]] inline void MulAsm4(uint64_t* r, const uint64_t* a, const uint64_t* b,
                                      const uint64_t* pn) {
    __asm__ volatile(
        "xorl %%r8d, %%r8d\n\txorl %%r9d, %%r9d\n\txorl %%r10d, %%r10d\n\t"
        "xorl %%r11d, %%r11d\n\txorl %%r12d, %%r12d\n\txorl %%r13d, %%r13d\n\t" KIV_MONT4_ROUND(
            0, "%%r8", "%%r9", "%%r10", "%%r11", "%%r12", "%%r13")
            KIV_MONT4_ROUND(8, "%%r9", "%%r10", "%%r11", "%%r12", "%%r13", "%%r8")
                KIV_MONT4_ROUND(16, "%%r10", "%%r11", "%%r12", "%%r13", "%%r8", "%%r9")
                    KIV_MONT4_ROUND(24, "%%r11", "%%r12", "%%r13", "%%r8", "%%r9", "%%r10")
        // t = (r12, r13, r8, r9) with top r10; subtract p unless that borrows.
        "movq %%r12, %%rax\n\tmovq %%r13, %%rdx\n\tmovq %%r8, %%r14\n\tmovq %%r9, %%r15\n\t"
        "subq 0(%[p]), %%rax\n\tsbbq 8(%[p]), %%rdx\n\tsbbq 16(%[p]), %%r14\n\tsbbq 24(%[p]), %%r15\n\t"
        "sbbq $0, %%r10\n\t"
        "cmovcq %%r12, %%rax\n\tcmovcq %%r13, %%rdx\n\tcmovcq %%r8, %%r14\n\tcmovcq %%r9, %%r15\n\t"
        "movq %%rax, 0(%[r])\n\tmovq %%rdx, 8(%[r])\n\tmovq %%r14, 16(%[r])\n\tmovq %%r15, 24(%[r])\n\t"
        :
        : [r] "r"(r), [a] "r"(a), [b] "r"(b), [p] "r"(pn)
        : "rax", "rdx", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory");
}
#endif

// The operations both kinds share, given the limb count k, the prime and
// a multiplication.
template <class Derived, int K>
struct FieldBase {
    using E = Elem<K>;

    // The corrections add p masked by the borrow rather than choose
    // between two results, which keeps them in general registers.
    void Add(E& r, const E& a, const E& b) const {
        const int k = self().k();
        const Limb* p = self().Prime();
        Limb t[K], carry = 0, borrow = 0;
        for (int i = 0; i < k; ++i) carry = limbs::AddCarry(a.v[i], b.v[i], carry, &t[i]);
        for (int i = 0; i < k; ++i) borrow = limbs::SubBorrow(t[i], p[i], borrow, &t[i]);
        // t - p is negative exactly when its borrow passes the carry.
        const Limb back = limbs::BitMask(static_cast<Limb>(carry < borrow));
        carry = 0;
        for (int i = 0; i < k; ++i) carry = limbs::AddCarry(t[i], p[i] & back, carry, &r.v[i]);
    }
    void Sub(E& r, const E& a, const E& b) const {
        const int k = self().k();
        const Limb* p = self().Prime();
        Limb t[K], borrow = 0, carry = 0;
        for (int i = 0; i < k; ++i) borrow = limbs::SubBorrow(a.v[i], b.v[i], borrow, &t[i]);
        const Limb back = limbs::BitMask(borrow);
        for (int i = 0; i < k; ++i) carry = limbs::AddCarry(t[i], p[i] & back, carry, &r.v[i]);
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

    E a{};  // the curve's a in Montgomery form
    bool aIsMinus3 = true;

    static constexpr int k() { return 4; }
    static const Limb* Prime() { return P::kPrime; }
    // Kept out of line: inlined into the point formulas they would spill.
    void Mul(E& r, const E& x, const E& y) const {
#if defined(__x86_64__)
        static constexpr Limb kPn[5] = {P::kPrime[0], P::kPrime[1], P::kPrime[2], P::kPrime[3],
                                        P::kN0};
        MulAsm4(r.v, x.v, y.v, kPn);
#else
        MulFixed<4>(r.v, x.v, y.v, P::kPrime, P::kN0);
#endif
    }
    void Sqr(E& r, const E& x) const { Mul(r, x, x); }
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
    E rr;   // R^2 mod p
    E a;
    bool aIsMinus3 = false;

    // False for an even p or one wider than K limbs.
    bool Set(const TBigNum* p);
    int k() const { return mont.k; }
    const Limb* Prime() const { return mont.n; }
    void Mul(E& r, const E& x, const E& y) const {
#if defined(__x86_64__)
        if (mont.k == 4) return MulAsm4(r.v, x.v, y.v, pn4_);
#endif
        limbs::MontMul(r.v, x.v, y.v, mont);
    }
    void Sqr(E& r, const E& x) const {
#if defined(__x86_64__)
        if (mont.k == 4) return MulAsm4(r.v, x.v, x.v, pn4_);
#endif
        limbs::MontSqr(r.v, x.v, mont);
    }
    const E& One() const { return one; }

private:
    Limb pn4_[5] = {};  // a 4-limb p and n0, as MulAsm4 reads them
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
