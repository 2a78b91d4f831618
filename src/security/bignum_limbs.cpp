// Montgomery multiplication, squaring and reduction on 64-bit limbs, and
// the moves between records and limbs.
#include "security/bignum_limbs.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"

namespace limbs {
namespace {

// The kernels take the limb count as a template argument so that the sizes
// in use (RSA halves and moduli, curve fields) get loops the compiler lays
// out in full; K = 0 reads the count at run time.
template <int K>
void MulKernel(Limb* r, const Limb* a, const Limb* b, const Mont& m) {
    const int k = K ? K : m.k;
    const Limb* n = m.n;
    Limb t[kMaxLimbs + 1];
    for (int i = 0; i <= k; ++i) t[i] = 0;
    // One pass per limb of b adds a * b[i] and the multiple of n that
    // clears the low limb, then drops that limb (t stays below 2n).
    for (int i = 0; i < k; ++i) {
        const Limb bi = b[i];
        Wide p = static_cast<Wide>(a[0]) * bi + t[0];
        const Limb mi = static_cast<Limb>(p) * m.n0;
        Wide q = static_cast<Wide>(mi) * n[0] + static_cast<Limb>(p);
        Limb c1 = static_cast<Limb>(p >> 64);
        Limb c2 = static_cast<Limb>(q >> 64);
        for (int j = 1; j < k; ++j) {
            p = static_cast<Wide>(a[j]) * bi + t[j] + c1;
            c1 = static_cast<Limb>(p >> 64);
            q = static_cast<Wide>(mi) * n[j] + static_cast<Limb>(p) + c2;
            c2 = static_cast<Limb>(q >> 64);
            t[j - 1] = static_cast<Limb>(q);
        }
        const Wide s = static_cast<Wide>(t[k]) + c1 + c2;
        t[k - 1] = static_cast<Limb>(s);
        t[k] = static_cast<Limb>(s >> 64);
    }
    ReduceOnce(r, t, t[k], n, k);
}

template <int K>
void ReduceKernel(Limb* r, Limb* t, const Mont& m) {
    const int k = K ? K : m.k;
    const Limb* n = m.n;
    Limb carry = 0;  // the bit above t[i + k], carried one limb per pass
    for (int i = 0; i < k; ++i) {
        const Limb mi = t[i] * m.n0;
        Limb c = 0;
        for (int j = 0; j < k; ++j) {
            const Wide p = static_cast<Wide>(mi) * n[j] + t[i + j] + c;
            t[i + j] = static_cast<Limb>(p);
            c = static_cast<Limb>(p >> 64);
        }
        const Wide s = static_cast<Wide>(t[i + k]) + c + carry;
        t[i + k] = static_cast<Limb>(s);
        carry = static_cast<Limb>(s >> 64);
    }
    ReduceOnce(r, t + k, carry, n, k);
}

template <int K>
void SqrKernel(Limb* r, const Limb* a, const Mont& m) {
    const int k = K ? K : m.k;
    Limb t[2 * kMaxLimbs];
    for (int i = 0; i < 2 * k; ++i) t[i] = 0;
    // The products a[i] a[j] for i < j once, then doubled, then the squares.
    for (int i = 0; i < k - 1; ++i) {
        Limb c = 0;
        for (int j = i + 1; j < k; ++j) {
            const Wide p = static_cast<Wide>(a[i]) * a[j] + t[i + j] + c;
            t[i + j] = static_cast<Limb>(p);
            c = static_cast<Limb>(p >> 64);
        }
        t[i + k] = c;
    }
    Limb top = 0;
    for (int i = 0; i < 2 * k; ++i) {
        const Limb w = t[i];
        t[i] = (w << 1) | top;
        top = w >> 63;
    }
    Limb carry = 0;
    for (int i = 0; i < k; ++i) {
        const Wide sq = static_cast<Wide>(a[i]) * a[i];
        Wide s = static_cast<Wide>(t[2 * i]) + static_cast<Limb>(sq) + carry;
        t[2 * i] = static_cast<Limb>(s);
        s = static_cast<Wide>(t[2 * i + 1]) + static_cast<Limb>(sq >> 64) + static_cast<Limb>(s >> 64);
        t[2 * i + 1] = static_cast<Limb>(s);
        carry = static_cast<Limb>(s >> 64);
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
    static void Run(Limb* r, const Limb* a, const Limb* b, const Mont* m) { MulKernel<K>(r, a, b, *m); }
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
    bignum_detail::LocalNum power, rem, modulus;
    if (!BigNumCopy(&modulus, n)) return false;
    modulus.negative = 0;
    if (!BigNumSetBit(&power, 128 * m.k) || !BigNumDiv(nullptr, &rem, &power, &modulus)) {
        return false;
    }
    return FromNum(rr, m.k, &rem);
}

}  // namespace limbs
