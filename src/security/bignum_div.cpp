// Long division (Knuth's algorithm D on 32-bit words). The working copies
// are plain word arrays one word longer than a record, so any normalised
// dividend of up to 260 words divides without running out of room.
#include "security/bignum_arith.h"

#include "security/bignum_internal.h"
#include "security/bignum_words.h"

#include <cstring>

using namespace bignum_detail;

namespace {

constexpr int kWorkWords = BIGNUM_WORDS + 2;

// Shifts n words left by s (0..31) bits into out (n + 1 words).
void ShiftLeftInto(uint32_t* out, const uint32_t* in, int n, int s) {
    uint32_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t w = in[i];
        out[i] = s ? (w << s) | carry : w;
        carry = s ? w >> (32 - s) : 0;
    }
    out[n] = carry;
}

// One quotient word for the window u[0 .. dn] (u[dn] its top word) against
// the normalised divisor dv of dn words; subtracts q * dv from the window.
uint32_t QuotientStep(uint32_t* u, const uint32_t* dv, int dn, uint32_t* scratch) {
    uint32_t u0 = u[dn];
    uint32_t u1 = u[dn - 1];
    uint32_t u2 = dn >= 2 ? u[dn - 2] : 0;
    uint32_t d0 = dv[dn - 1];
    uint32_t d1 = dn >= 2 ? dv[dn - 2] : 0;
    uint32_t q;
    if (u0 == d0) {
        q = 0xFFFFFFFFu;
    } else {
        uint64_t top = (static_cast<uint64_t>(u0) << 32) | u1;
        q = static_cast<uint32_t>(top / d0);
        uint64_t rem = top - static_cast<uint64_t>(q) * d0;
        while (static_cast<uint64_t>(d1) * q > ((rem << 32) | u2)) {
            --q;
            rem += d0;
            if (rem >> 32) break;
        }
    }
    scratch[dn] = WordsMul(scratch, dv, dn, q);
    if (WordsSub(u, u, scratch, dn + 1)) {
        --q;
        u[dn] += WordsAdd(u, u, dv, dn);
    }
    return q;
}

bool MagnitudeBelow(const uint32_t* a, int na, const uint32_t* b, int nb) {
    if (na != nb) return na < nb;
    for (int i = na - 1; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

// Stores words[0 .. n-1] without their top zero words; false when they do
// not fit the record.
bool StoreWords(TBigNum* r, const uint32_t* words, int n, int negative) {
    while (n > 0 && words[n - 1] == 0) --n;
    if (n < 0 || !BigNumExpand(r, n)) return false;
    std::memcpy(r->words, words, sizeof(uint32_t) * static_cast<std::size_t>(n));
    r->used = n;
    r->negative = n ? negative : 0;
    return true;
}

}  // namespace

int BigNumDiv(TBigNum* q, TBigNum* m, const TBigNum* a, const TBigNum* d) {
    if (a->used > 0 && a->words[a->used - 1] == 0) return 0;
    bool constTime = ((a->flags | d->flags) & BIGNUM_FLAG_CONSTTIME) != 0;
    int dn = d->used;
    while (dn > 0 && d->words[dn - 1] == 0) --dn;
    if (dn == 0) return 0;
    if (!constTime && MagnitudeBelow(a->words, a->used, d->words, dn)) {
        if (m && !BigNumCopy(m, a)) return 0;
        if (q) SetZero(q);
        return 1;
    }
    int aNegative = a->negative;
    int qNegative = a->negative ^ d->negative;

    int s = 32 - BigNumNumBitsWord(d->words[dn - 1]);
    uint32_t dv[kWorkWords];
    ShiftLeftInto(dv, d->words, dn, s);

    uint32_t u[kWorkWords] = {};
    ShiftLeftInto(u, a->words, a->used, s);
    int un = a->used + 1;
    if (un < dn + 1) un = dn + 1;

    uint32_t quotient[kWorkWords];
    uint32_t scratch[kWorkWords];
    int qn = un - dn;
    for (int j = qn - 1; j >= 0; --j) quotient[j] = QuotientStep(u + j, dv, dn, scratch);

    if (q && !StoreWords(q, quotient, qn, qNegative)) return 0;
    if (m) {
        uint32_t rem[kWorkWords];
        for (int i = 0; i < dn; ++i) {
            uint32_t upper = i + 1 < dn ? u[i + 1] : 0;
            rem[i] = s ? (u[i] >> s) | (upper << (32 - s)) : u[i];
        }
        if (!StoreWords(m, rem, dn, aNegative)) return 0;
    }
    return 1;
}
