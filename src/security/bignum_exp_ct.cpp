// Constant-time modular exponentiation on 64-bit limbs. The powers of the
// base sit in one table and every window reads all of them, keeping the
// wanted one by mask, so no exponent bit selects an address; the window
// loop has a fixed shape of w squarings and one multiplication per window,
// and the Montgomery steps end in masked, not branching, subtractions.
#include "security/bignum_mod.h"

#include "security/bignum_ctexp.h"
#include "security/bignum_internal.h"
#include "security/wipe.h"

using namespace bignum_detail;

namespace {

constexpr int kTableLimbs = 65536 / 8;

int FixedWindowBits(int bits) {
    if (bits > 937) return 6;
    if (bits > 306) return 5;
    if (bits > 89) return 4;
    if (bits > 22) return 3;
    return 1;
}

}  // namespace

int BigNumModExpMontCT(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m,
                       const TBigMontCtx* ctx) {
    using namespace limbs;
    if (!IsOdd(m)) return 0;
    const int bits = BigNumNumBits(p);
    if (bits == 0) return BigNumSetWord(r, 1);
    const TBigNum* modulus = ctx ? &ctx->modulus : m;
    Mont mont;
    if (!MontSet(&mont, modulus)) return 0;
    const int k = mont.k;
    int window = FixedWindowBits(bits);
    while (window > 1 && (k << window) > kTableLimbs) --window;

    LocalNum base;
    if (a->negative || BigNumUCmp(a, modulus) >= 0) {
        LocalNum positive;
        if (!BigNumCopy(&positive, modulus)) return 0;
        positive.negative = 0;
        if (!BigNumNNMod(&base, a, &positive)) return 0;
    } else if (!BigNumCopy(&base, a)) {
        return 0;
    }
    alignas(64) Limb table[kTableLimbs];
    Limb rr[kMaxLimbs], acc[kMaxLimbs], one[kMaxLimbs] = {1};
    const int count = 1 << window;
    bool ok = MontRSquared(rr, mont, modulus, ctx) && FromNum(table + k, k, &base);
    if (ok) {
        MontMul(table, one, rr, mont);
        MontMul(table + k, table + k, rr, mont);
        for (int i = 2; i < count; ++i)
            MontMul(table + i * k, table + (i - 1) * k, table + k, mont);
        NoProbe probe;
        FixedWindowPower(probe, acc, table, window, p, bits, mont);
        MontMul(acc, acc, one, mont);
        ToNum(r, acc, k);
    }
    security::Wipe(table, sizeof(Limb) * static_cast<size_t>(k * count));
    security::Wipe(acc, sizeof(acc));
    BigNumClear(&base);
    return ok ? 1 : 0;
}
