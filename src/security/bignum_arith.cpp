/*
 * Computes on the fixed-size records word by word, handling magnitude and sign apart. Signed
 * addition and subtraction only settle signs, then use the magnitude sum or a difference with the
 * larger magnitude first. The one-word add and subtract call each other for a negative operand,
 * changing its sign around the call. Operands are expected without zero top words, since lengths
 * are compared as they stand. As the result may be an operand, loops read a word before
 * overwriting it, and products go through a local record.
 */
#include "security/bignum_arith.h"

#include "security/bignum_internal.h"
#include "security/bignum_words.h"

#include <cstring>

using namespace bignum_detail;

int BigNumUAdd(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    if (a->used < b->used) {
        const TBigNum* t = a;
        a = b;
        b = t;
    }
    int max = a->used;
    int min = b->used;
    if (!BigNumExpand(r, max + 1)) return 0;
    uint32_t carry = WordsAdd(r->words, a->words, b->words, min);
    for (int i = min; i < max; ++i) {
        uint32_t w = a->words[i] + carry;
        // Only 0xFFFFFFFF plus a carry wraps to 0, so the carry lasts just as long as the sums
        // come out 0; the loop still runs on to copy the remaining words.
        carry = (carry && w == 0) ? 1 : 0;
        r->words[i] = w;
    }
    r->used = max;
    if (carry) r->words[r->used++] = 1;
    r->negative = 0;
    return 1;
}

int BigNumUSub(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    int max = a->used;
    int min = b->used;
    if (max < min) return 0;
    if (!BigNumExpand(r, max)) return 0;
    uint32_t borrow = WordsSub(r->words, a->words, b->words, min);
    int i = min;
    for (; i < max && borrow; ++i) {
        uint32_t w = a->words[i];
        r->words[i] = w - 1;
        borrow = w == 0 ? 1 : 0;
    }
    // For normalised operands a borrow left here means equal word counts with |a| < |b|, such as 3
    // - 5; the length test cannot see that, and r already holds wrapped words.
    if (borrow) return 0;
    if (r != a) std::memcpy(r->words + i, a->words + i, sizeof(uint32_t) * (max - i));
    r->used = max;
    r->negative = 0;
    Normalize(r);
    return 1;
}

namespace {

// r = |x| - |y| with the sign chosen so that r = sx*|x| - sx*|y|, where the
// magnitudes are ordered first; a zero result is never negative.
int SignedDifference(TBigNum* r, const TBigNum* x, const TBigNum* y, bool xNegative) {
    int max = x->used > y->used ? x->used : y->used;
    if (!BigNumExpand(r, max)) return 0;
    // Ordering first keeps BigNumUSub from ending in a borrow. Swapping turns the sign over: 3 +
    // (-5) computes 5 - 3 = 2 and marks it negative because x was not.
    if (BigNumUCmp(x, y) < 0) {
        if (!BigNumUSub(r, y, x)) return 0;
        r->negative = xNegative ? 0 : 1;
    } else {
        if (!BigNumUSub(r, x, y)) return 0;
        r->negative = xNegative ? 1 : 0;
    }
    if (r->used == 0) r->negative = 0;
    return 1;
}

}  // namespace

int BigNumAdd(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    if (a->negative == b->negative) {
        // Saved first, because BigNumUAdd clears r->negative and r may be a.
        int negative = a->negative;
        if (!BigNumUAdd(r, a, b)) return 0;
        r->negative = r->used ? negative : 0;
        return 1;
    }
    return SignedDifference(r, a, b, a->negative != 0);
}

int BigNumSub(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    if (a->negative != b->negative) {
        int negative = a->negative;
        if (!BigNumUAdd(r, a, b)) return 0;
        r->negative = r->used ? negative : 0;
        return 1;
    }
    return SignedDifference(r, a, b, a->negative != 0);
}

int BigNumLShift1(TBigNum* r, const TBigNum* a) {
    if (!BigNumExpand(r, a->used + 1)) return 0;
    uint32_t carry = 0;
    int n = a->used;
    for (int i = 0; i < n; ++i) {
        uint32_t w = a->words[i];
        r->words[i] = (w << 1) | carry;
        carry = w >> 31;
    }
    r->used = n;
    r->negative = a->negative;
    if (carry) r->words[r->used++] = 1;
    return 1;
}

int BigNumRShift1(TBigNum* r, const TBigNum* a) {
    if (a->used == 0) {
        SetZero(r);
        return 1;
    }
    int n = a->used;
    for (int i = 0; i < n; ++i) {
        uint32_t upper = i + 1 < n ? a->words[i + 1] : 0;
        r->words[i] = (a->words[i] >> 1) | (upper << 31);
    }
    r->used = n;
    r->negative = a->negative;
    Normalize(r);
    return 1;
}

int BigNumLShift(TBigNum* r, const TBigNum* a, int n) {
    if (n < 0) return 0;
    int used = a->used;
    if (used == 0) {
        SetZero(r);
        return 1;
    }
    int wordShift = n / 32;
    int bitShift = n % 32;
    // Only the words the result really occupies must fit.
    int top = (BigNumNumBits(a) + n + 31) / 32;
    if (!BigNumExpand(r, top)) return 0;
    int negative = a->negative;
    // Runs downward so that r may be a: the source words at i - wordShift and below are not yet
    // overwritten. For 1 shifted by 33, top is 2 and both shifts are 1, so word 1 becomes 2 and
    // word 0 is zeroed afterwards.
    for (int i = top - 1; i >= wordShift; --i) {
        int src = i - wordShift;
        uint32_t high = src < used ? a->words[src] : 0;
        uint32_t low = src >= 1 && src - 1 < used ? a->words[src - 1] : 0;
        r->words[i] = bitShift ? (high << bitShift) | (low >> (32 - bitShift)) : high;
    }
    for (int i = 0; i < wordShift; ++i) r->words[i] = 0;
    r->used = top;
    r->negative = negative;
    Normalize(r);
    return 1;
}

int BigNumRShift(TBigNum* r, const TBigNum* a, int n) {
    if (n < 0) return 0;
    int wordShift = n / 32;
    int bitShift = n % 32;
    if (wordShift >= a->used || a->used == 0) {
        SetZero(r);
        return 1;
    }
    if (r == a && n == 0) return 1;
    int used = a->used - wordShift;
    for (int i = 0; i < used; ++i) {
        uint32_t w = a->words[i + wordShift];
        if (bitShift) {
            uint32_t upper = i + 1 < used ? a->words[i + wordShift + 1] : 0;
            w = (w >> bitShift) | (upper << (32 - bitShift));
        }
        r->words[i] = w;
    }
    r->used = used;
    r->negative = a->negative;
    Normalize(r);
    return 1;
}

int BigNumAddWord(TBigNum* a, uint32_t w) {
    if (w == 0) return 1;
    if (a->used == 0) return BigNumSetWord(a, w);
    if (a->negative) {
        // -|a| + w equals -(|a| - w), so the sign is turned over after the subtraction: for -3 + 5
        // it yields -2, which becomes 2. A zero keeps its cleared sign.
        a->negative = 0;
        int ok = BigNumSubWord(a, w);
        if (a->used) a->negative = !a->negative;
        return ok;
    }
    int i = 0;
    for (; w != 0 && i < a->used; ++i) {
        uint32_t sum = a->words[i] + w;
        // An unsigned sum smaller than its addend has wrapped; from here on w is just the carry, 0
        // or 1.
        w = sum < w ? 1 : 0;
        a->words[i] = sum;
    }
    if (w && i == a->used) {
        if (!BigNumExpand(a, a->used + 1)) return 0;
        a->words[a->used++] = 1;
    }
    return 1;
}

int BigNumSubWord(TBigNum* a, uint32_t w) {
    if (w == 0) return 1;
    if (a->used == 0) {
        BigNumSetWord(a, w);
        a->negative = 1;
        return 1;
    }
    if (a->negative) {
        a->negative = 0;
        int ok = BigNumAddWord(a, w);
        a->negative = 1;
        return ok;
    }
    // Only a single-word value can be below w, as a normalised longer one is at least 2^32. The
    // loop below can therefore count on some word absorbing the borrow.
    if (a->used == 1 && a->words[0] < w) {
        a->words[0] = w - a->words[0];
        a->negative = 1;
        return 1;
    }
    int i = 0;
    for (;;) {
        uint32_t word = a->words[i];
        a->words[i] = word - w;
        if (word >= w) break;
        w = 1;
        ++i;
    }
    // Only the top word can need dropping: 2^32 - 1 leaves 0xFFFFFFFF below an emptied word, so
    // used goes from 2 to 1.
    if (a->words[i] == 0 && i == a->used - 1) --a->used;
    return 1;
}

int BigNumMulWord(TBigNum* a, uint32_t w) {
    if (a->used == 0) return 1;
    if (w == 0) {
        SetZero(a);
        return 1;
    }
    uint32_t carry = WordsMul(a->words, a->words, a->used, w);
    if (carry) {
        if (!BigNumExpand(a, a->used + 1)) return 0;
        a->words[a->used++] = carry;
    }
    return 1;
}

uint32_t BigNumModWord(const TBigNum* a, uint32_t w) {
    if (w == 0) return 0xFFFFFFFFu;
    uint64_t rem = 0;
    // The remainder stays below w, so it fits 32 bits and can be shifted up without losing bits.
    for (int i = a->used - 1; i >= 0; --i) rem = ((rem << 32) | a->words[i]) % w;
    return static_cast<uint32_t>(rem);
}

int BigNumMul(TBigNum* r, const TBigNum* a, const TBigNum* b) {
    if (a->used == 0 || b->used == 0) {
        SetZero(r);
        return 1;
    }
    int n = a->used + b->used;
    if (!BigNumExpand(r, n)) return 0;
    LocalNum local;
    // When r is an operand the product is built apart, so no operand word is overwritten while it
    // may still be needed.
    TBigNum* out = (r == a || r == b) ? &local : r;
    if (a->used == 8 && b->used == 8) {
        WordsMulComba8(out->words, a->words, b->words);
    } else {
        WordsMulSchool(out->words, a->words, a->used, b->words, b->used);
    }
    out->used = n;
    out->negative = a->negative ^ b->negative;
    Normalize(out);
    if (out != r) BigNumCopy(r, out);
    return 1;
}

int BigNumSqr(TBigNum* r, const TBigNum* a) {
    int n = a->used;
    if (n == 0) {
        r->used = 0;
        return 1;
    }
    if (!BigNumExpand(r, 2 * n)) return 0;
    LocalNum local;
    TBigNum* out = r == a ? &local : r;
    uint32_t scratch[2 * BIGNUM_WORDS];
    WordsSqrSchool(out->words, a->words, n, scratch);
    out->negative = 0;
    // The length is exact for a normalised a, so no Normalize follows. A top word below 0x10000
    // has a square that fits one word: 0xFFFF squared is 0xFFFE0001 (one word), while 0x10000
    // squared is 2^32 (two words).
    out->used = a->words[n - 1] < 0x10000 ? 2 * n - 1 : 2 * n;
    if (out != r) BigNumCopy(r, out);
    return 1;
}
