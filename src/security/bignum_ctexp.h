// The fixed-window exponentiation on limbs behind the constant-time modular
// exponentiation: its steps and table reads are the same for every
// exponent of a given bit length.
#pragma once

#include "security/bignum_limbs.h"

namespace limbs {

// r = entry `index` of a table of `count` entries of k limbs, reading every
// entry and keeping the wanted one by mask.
template <class Probe>
void Gather(Probe& probe, Limb* r, const Limb* table, int count, int k, Limb index) {
    for (int j = 0; j < k; ++j) r[j] = 0;
    for (int i = 0; i < count; ++i) {
        probe.Read(table, i);
        const Limb mask = ZeroMask(static_cast<Limb>(i) ^ index);
        const Limb* entry = table + i * k;
        for (int j = 0; j < k; ++j) r[j] |= entry[j] & mask;
    }
}

// acc = the power of the table's base that e names, in Montgomery form.
// The table holds base^0 .. base^(2^window - 1). The exponent's bit count is
// raised to a multiple of the window; each window costs window squarings
// and one multiplication by the gathered power, whatever its bits.
template <class Probe>
void FixedWindowPower(Probe& probe, Limb* acc, const Limb* table, int window, const TBigNum* e,
                      int bits, const Mont& m) {
    const int k = m.k;
    const int count = 1 << window;
    const int top = (bits + window - 1) / window * window;
    Limb power[kMaxLimbs];
    Gather(probe, acc, table, count, k, 0);
    for (int i = top - 1; i >= 0; i -= window) {
        Limb value = 0;
        for (int j = 0; j < window; ++j) {
            probe.Step('S');
            MontSqr(acc, acc, m);
            value = (value << 1) | static_cast<Limb>(BigNumIsBitSet(e, i - j));
        }
        Gather(probe, power, table, count, k, value);
        probe.Step('M');
        MontMul(acc, acc, power, m);
    }
    for (int j = 0; j < k; ++j) power[j] = 0;
}

}  // namespace limbs
