// Montgomery multiplication, squaring and reduction on 64-bit limbs, and
// the moves between records and limbs.
#include "security/bignum_limbs.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/cpufeatures.h"

namespace limbs {
namespace {

#if defined(__x86_64__)
// One limb of a row: t[j] += a[j] b with the low half on the CF chain and
// the previous limb's high half on the OF chain (b in rdx).
#define KIV_ROW_LIMB(OFF)      \
    "movq " #OFF               \
    "(%[t]), %%r10\n\t"        \
    "mulxq " #OFF              \
    "(%[a]), %%rax, %%r11\n\t" \
    "adcxq %%rax, %%r10\n\t"   \
    "adoxq %%r8, %%r10\n\t"    \
    "movq %%r10, " #OFF        \
    "(%[t])\n\t"               \
    "movq %%r11, %%r8\n\t"

// t[0 .. 4 blocks) += a * b with the processor's two-carry instructions
// (BMI2 and ADX); the carry word. The loop keeps both flags alive: lea and
// jrcxz do not touch them.
Limb RowTwoCarries(Limb* t, const Limb* a, long blocks, Limb b) {
    Limb carry;
    __asm__ volatile(
        "xorl %%r8d, %%r8d\n\t"
        "1:\n\t"
        KIV_ROW_LIMB(0) KIV_ROW_LIMB(8) KIV_ROW_LIMB(16) KIV_ROW_LIMB(24)
        "leaq 32(%[t]), %[t]\n\t"
        "leaq 32(%[a]), %[a]\n\t"
        "leaq -1(%[n]), %[n]\n\t"
        "jrcxz 2f\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "movl $0, %%r10d\n\t"
        "adcxq %%r10, %%r8\n\t"
        "adoxq %%r10, %%r8\n\t"
        "movq %%r8, %[c]\n\t"
        : [t] "+r"(t), [a] "+r"(a), [n] "+c"(blocks), [c] "=&r"(carry)
        : "d"(b)
        : "rax", "r8", "r10", "r11", "cc", "memory");
    return carry;
}
// The same for exactly 16 limbs, laid out without a loop: the size of
// the halves of RSA-2048 and the rows of their products.
Limb RowTwoCarries16(Limb* t, const Limb* a, Limb b) {
    Limb carry;
    __asm__ volatile(
        "xorl %%r8d, %%r8d\n\t"
        KIV_ROW_LIMB(0) KIV_ROW_LIMB(8) KIV_ROW_LIMB(16) KIV_ROW_LIMB(24)
        KIV_ROW_LIMB(32) KIV_ROW_LIMB(40) KIV_ROW_LIMB(48) KIV_ROW_LIMB(56)
        KIV_ROW_LIMB(64) KIV_ROW_LIMB(72) KIV_ROW_LIMB(80) KIV_ROW_LIMB(88)
        KIV_ROW_LIMB(96) KIV_ROW_LIMB(104) KIV_ROW_LIMB(112) KIV_ROW_LIMB(120)
        "movl $0, %%r10d\n\t"
        "adcxq %%r10, %%r8\n\t"
        "adoxq %%r10, %%r8\n\t"
        "movq %%r8, %[c]\n\t"
        : [c] "=&r"(carry)
        : [t] "r"(t), [a] "r"(a), "d"(b)
        : "rax", "r8", "r10", "r11", "cc", "memory");
    return carry;
}
#undef KIV_ROW_LIMB

bool HasTwoCarries() {
    static const bool has = kiv::cpu::HasBmi2AndAdx();
    return has;
}
#endif

// The kernels take the limb count as a template argument so that the sizes
// in use (RSA halves and moduli) get loops the compiler lays out in full;
// K = 0 reads the count at run time. Products and reductions go row by row
// through MulAddRow.
template <int K>
void ReduceKernel(Limb* r, Limb* t, const Mont& m) {
    const int k = K ? K : m.k;
    Limb carry = 0;  // the bit above t[i + k], carried one limb per pass
    for (int i = 0; i < k; ++i) {
        const Limb c = MulAddRow(t + i, m.n, k, t[i] * m.n0);
        const Wide s = static_cast<Wide>(t[i + k]) + c + carry;
        t[i + k] = static_cast<Limb>(s);
        carry = static_cast<Limb>(s >> 64);
    }
    ReduceOnce(r, t + k, carry, m.n, k);
}

template <int K>
void MulKernel(Limb* r, const Limb* a, const Limb* b, const Mont& m) {
    const int k = K ? K : m.k;
    Limb t[2 * kMaxLimbs];
    for (int i = 0; i < k; ++i) t[i] = 0;
    for (int i = 0; i < k; ++i) t[i + k] = MulAddRow(t + i, a, k, b[i]);
    ReduceKernel<K>(r, t, m);
}

template <int K>
void SqrKernel(Limb* r, const Limb* a, const Mont& m) {
    const int k = K ? K : m.k;
    Limb t[2 * kMaxLimbs];
    for (int i = 0; i < 2 * k; ++i) t[i] = 0;
    // The products a[i] a[j] for i < j once, then doubled, then the squares.
    for (int i = 0; i < k - 1; ++i) t[i + k] = MulAddRow(t + 2 * i + 1, a + i + 1, k - i - 1, a[i]);
    Limb top = 0;
    for (int i = 0; i < 2 * k; ++i) {
        const Limb w = t[i];
        t[i] = (w << 1) | top;
        top = w >> 63;
    }
    Limb carry = 0;
    for (int i = 0; i < k; ++i) {
        const Wide sq = static_cast<Wide>(a[i]) * a[i];
        carry = AddCarry(t[2 * i], static_cast<Limb>(sq), carry, &t[2 * i]);
        carry = AddCarry(t[2 * i + 1], static_cast<Limb>(sq >> 64), carry, &t[2 * i + 1]);
    }
    ReduceKernel<K>(r, t, m);
}

template <template <int> class Kernel, class... Args>
void BySize(int k, Args... args) {
    switch (k) {
        case 4: return Kernel<4>::Run(args...);
        case 8: return Kernel<8>::Run(args...);
        case 16: return Kernel<16>::Run(args...);
        case 32: return Kernel<32>::Run(args...);
        default: return Kernel<0>::Run(args...);
    }
}

template <int K>
struct MulBySize {
    static void Run(Limb* r, const Limb* a, const Limb* b, const Mont* m) {
        MulKernel<K>(r, a, b, *m);
    }
};
template <int K>
struct SqrBySize {
    static void Run(Limb* r, const Limb* a, const Mont* m) { SqrKernel<K>(r, a, *m); }
};
template <int K>
struct ReduceBySize {
    static void Run(Limb* r, Limb* t, const Mont* m) { ReduceKernel<K>(r, t, *m); }
};

}  // namespace

void MontMul(Limb* r, const Limb* a, const Limb* b, const Mont& m) {
    BySize<MulBySize>(m.k, r, a, b, &m);
}
void MontSqr(Limb* r, const Limb* a, const Mont& m) { BySize<SqrBySize>(m.k, r, a, &m); }
void MontReduce(Limb* r, Limb* t, const Mont& m) { BySize<ReduceBySize>(m.k, r, t, &m); }

Limb MulAddRowPortable(Limb* t, const Limb* a, int n, Limb b, Limb carry) {
    for (int j = 0; j < n; ++j) {
        const Wide p = static_cast<Wide>(a[j]) * b + t[j] + carry;
        t[j] = static_cast<Limb>(p);
        carry = static_cast<Limb>(p >> 64);
    }
    return carry;
}

Limb MulAddRow(Limb* t, const Limb* a, int n, Limb b) {
    Limb carry = 0;
    int done = 0;
#if defined(__x86_64__)
    if (n >= 4 && HasTwoCarries()) {
        if (n == 16) return RowTwoCarries16(t, a, b);
        done = n / 4 * 4;
        carry = RowTwoCarries(t, a, n / 4, b);
    }
#endif
    return MulAddRowPortable(t + done, a + done, n - done, b, carry);
}

bool FromNum(Limb* out, int k, const TBigNum* a) {
    if (a->used > 2 * k) return false;
    for (int i = 0; i < k; ++i) {
        const Limb lo = 2 * i < a->used ? a->words[2 * i] : 0;
        const Limb hi = 2 * i + 1 < a->used ? a->words[2 * i + 1] : 0;
        out[i] = lo | hi << 32;
    }
    return true;
}

void ToNum(TBigNum* r, const Limb* a, int k) {
    for (int i = 0; i < k; ++i) {
        r->words[2 * i] = static_cast<uint32_t>(a[i]);
        r->words[2 * i + 1] = static_cast<uint32_t>(a[i] >> 32);
    }
    r->used = 2 * k;
    r->negative = 0;
    bignum_detail::Normalize(r);
}

bool MontSet(Mont* m, const TBigNum* n) {
    if (!bignum_detail::IsOdd(n)) return false;
    const int k = (n->used + 1) / 2;
    if (k > kMaxLimbs) return false;
    m->k = k;
    FromNum(m->n, k, n);
    // Newton's iteration doubles the correct low bits of n^-1 each step.
    Limb inverse = m->n[0];
    for (int i = 0; i < 5; ++i) inverse *= 2 - m->n[0] * inverse;
    m->n0 = 0 - inverse;
    return true;
}

bool MontRSquared(Limb* rr, const Mont& m, const TBigNum* n, const TBigMontCtx* ctx) {
    if (ctx && ctx->r_bits == 64 * m.k && BigNumUCmp(&ctx->modulus, n) == 0) {
        return FromNum(rr, m.k, &ctx->r_squared);
    }
    // R^2 mod n as (R mod n)^2 mod n: R^2 itself needs one word more than a
    // record holds when n has the widest width, 129 words.
    bignum_detail::LocalNum power, rem, square, modulus;
    if (!BigNumCopy(&modulus, n)) return false;
    modulus.negative = 0;
    if (!BigNumSetBit(&power, 64 * m.k) || !BigNumDiv(nullptr, &rem, &power, &modulus) ||
        !BigNumSqr(&square, &rem) || !BigNumDiv(nullptr, &rem, &square, &modulus)) {
        return false;
    }
    return FromNum(rr, m.k, &rem);
}

}  // namespace limbs
