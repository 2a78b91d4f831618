// Multi-scalar multiplication in windowed non-adjacent form.
//
// Each scalar is recoded into signed odd digits of absolute value below
// 2^w; the odd multiples P, 3P, ..., (2^w - 1)P of every point are computed
// once and made affine together, and one pass from the top digit down
// doubles an accumulator and adds the multiple each non-zero digit names.
// Negative digits are served by inverting the accumulator (a cheap
// negation of Y) instead of the table points, so only additions happen.
//
// All work arrays are fixed: at most kMaxPoints precomputed points over all
// terms (windows are narrowed until they fit, so two 521-bit terms still
// fit), kMaxTerms terms and kMaxDigits digits per scalar.
#include "security/ec_internal.h"

#include "security/bignum_internal.h"

using bignum_detail::IsZero;

namespace {

constexpr int kMaxTerms = ec_detail::kMaxPoints;
constexpr int kMaxDigits = 576;

int WindowBits(int bits) {
    if (bits >= 2000) return 6;
    if (bits >= 800) return 5;
    if (bits >= 300) return 4;
    if (bits >= 70) return 3;
    if (bits >= 20) return 2;
    return 1;
}

// The width-(w + 1) non-adjacent form of the scalar, least significant
// digit first; returns the digit count, or 0 when it would not fit.
int Recode(const TBigNum* scalar, int w, signed char digits[kMaxDigits]) {
    if (IsZero(scalar)) {
        digits[0] = 0;
        return 1;
    }
    const int sign = scalar->negative ? -1 : 1;
    const int bit = 1 << w;
    const int nextBit = bit << 1;
    const int mask = nextBit - 1;
    const int bits = BigNumNumBits(scalar);
    if (bits + 1 > kMaxDigits) return 0;
    int window = static_cast<int>(scalar->words[0] & static_cast<uint32_t>(mask));
    int j = 0;
    while (window != 0 || j + w + 1 < bits) {
        int digit = 0;
        if (window & 1) {
            if (window & bit) {
                digit = window - nextBit;
                // At the top a negative digit would need one more digit
                // above; the positive low w bits end the form instead.
                if (j + w + 1 >= bits) digit = window & (mask >> 1);
            } else {
                digit = window;
            }
            window -= digit;
        }
        digits[j++] = static_cast<signed char>(sign * digit);
        window >>= 1;
        window += bit * BigNumIsBitSet(scalar, j + w);
    }
    return j;
}

}  // namespace

int EcWnafMul(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, size_t count,
              const EcPoint* const points[], const TBigNum* const scalars[]) {
    if (!group || !r || r->meth != group->meth) return 0;
    const size_t terms = count + (gScalar ? 1 : 0);
    if (terms == 0) return EcPointSetToInfinity(group, r);
    if (terms > static_cast<size_t>(kMaxTerms)) return 0;
    if (gScalar && !group->generator) return 0;

    const EcPoint* termPoint[kMaxTerms];
    const TBigNum* termScalar[kMaxTerms];
    int window[kMaxTerms];
    for (size_t i = 0; i < terms; ++i) {
        const bool isGenerator = i == count;
        termPoint[i] = isGenerator ? group->generator : points[i];
        termScalar[i] = isGenerator ? gScalar : scalars[i];
        if (!termPoint[i] || !termScalar[i] || termPoint[i]->meth != group->meth) return 0;
        window[i] = WindowBits(BigNumNumBits(termScalar[i]));
    }
    // Narrow the widest window until every term's odd multiples fit.
    for (;;) {
        int total = 0, widest = 0;
        for (size_t i = 0; i < terms; ++i) {
            total += 1 << (window[i] - 1);
            if (window[i] > window[widest]) widest = static_cast<int>(i);
        }
        if (total <= ec_detail::kMaxPoints) break;
        --window[widest];
    }

    signed char digits[kMaxTerms][kMaxDigits];
    int length[kMaxTerms];
    int longest = 0;
    for (size_t i = 0; i < terms; ++i) {
        length[i] = Recode(termScalar[i], window[i], digits[i]);
        if (length[i] == 0) return 0;
        if (length[i] > longest) longest = length[i];
    }

    // Odd multiples of every term, back to back.
    EcPoint table[ec_detail::kMaxPoints];
    EcPoint* tablePtr[ec_detail::kMaxPoints];
    int first[kMaxTerms];
    int used = 0;
    EcPoint twice;
    if (!EcPointInit(group, &twice)) return 0;
    for (size_t i = 0; i < terms; ++i) {
        first[i] = used;
        const int n = 1 << (window[i] - 1);
        for (int k = 0; k < n; ++k) {
            tablePtr[used + k] = EcPointInit(group, &table[used + k]);
            if (!tablePtr[used + k]) return 0;
        }
        if (!EcPointCopy(&table[used], termPoint[i])) return 0;
        if (n > 1 && !EcPointDbl(group, &twice, termPoint[i])) return 0;
        for (int k = 1; k < n; ++k) {
            if (!EcPointAdd(group, &table[used + k], &table[used + k - 1], &twice)) return 0;
        }
        used += n;
    }
    if (!EcPointsMakeAffine(group, static_cast<size_t>(used), tablePtr)) return 0;

    EcPoint acc;
    if (!EcPointInit(group, &acc) || !EcPointSetToInfinity(group, &acc)) return 0;
    bool started = false;
    bool inverted = false;  // acc holds the negative of the running sum
    for (int k = longest - 1; k >= 0; --k) {
        if (started && !EcPointDbl(group, &acc, &acc)) return 0;
        for (size_t i = 0; i < terms; ++i) {
            if (k >= length[i] || digits[i][k] == 0) continue;
            int digit = digits[i][k];
            const bool negative = digit < 0;
            if (negative != inverted) {
                if (!EcPointInvert(group, &acc)) return 0;
                inverted = !inverted;
            }
            if (negative) digit = -digit;
            if (!EcPointAdd(group, &acc, &acc, &table[first[i] + (digit - 1) / 2])) return 0;
            started = true;
        }
    }
    if (inverted && !EcPointInvert(group, &acc)) return 0;
    return EcPointCopy(r, &acc);
}

int EcPointsMul(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, size_t count,
                const EcPoint* const points[], const TBigNum* const scalars[]) {
    if (!group || !group->meth || !r || r->meth != group->meth) return 0;
    for (size_t i = 0; i < count; ++i) {
        if (!points[i] || !scalars[i] || points[i]->meth != group->meth) return 0;
    }
    if (group->meth->mul) return group->meth->mul(group, r, gScalar, count, points, scalars);
    const int done = ec_detail::PrimeMulSecret(group, r, gScalar, count, points, scalars);
    if (done >= 0) return done;
    return EcWnafMul(group, r, gScalar, count, points, scalars);
}

int EcPointMul(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, const EcPoint* point,
               const TBigNum* pScalar) {
    const EcPoint* points[1] = {point};
    const TBigNum* scalars[1] = {pScalar};
    const size_t count = point && pScalar ? 1 : 0;
    return EcPointsMul(group, r, gScalar, count, points, scalars);
}
