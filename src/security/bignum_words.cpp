/*
 * Arithmetic on little-endian arrays of 32-bit words, where the caller supplies the lengths and
 * large enough result buffers. Carries and borrows travel in 64-bit intermediates and the last one
 * is returned, so callers can chain rows or build a mask from it. Products come in two forms:
 * fixed sizes of 4 and 8 words summed by column, and any size summed by row on top of the
 * multiply-and-add loops. The product routines write result words while still reading their
 * inputs, so the result must not overlap them.
 */
#include "security/bignum_words.h"

#include "security/bignum.h"

namespace {

// Three-word column accumulator of the Comba products.
struct Column {
    uint32_t c0 = 0, c1 = 0, c2 = 0;

    // Neither 64-bit sum can overflow, and what passes 32 bits moves to the next word. A column of
    // eight products is below 2^67, well inside the 96 bits held here.
    void Add(uint32_t a, uint32_t b) {
        uint64_t t = static_cast<uint64_t>(a) * b;
        uint64_t low = static_cast<uint64_t>(c0) + static_cast<uint32_t>(t);
        c0 = static_cast<uint32_t>(low);
        uint64_t high = static_cast<uint64_t>(c1) + (t >> 32) + (low >> 32);
        c1 = static_cast<uint32_t>(high);
        c2 += static_cast<uint32_t>(high >> 32);
    }
    // Twice a product can need 65 bits, so it is added two times instead of being doubled first.
    void AddTwice(uint32_t a, uint32_t b) {
        Add(a, b);
        Add(a, b);
    }
    uint32_t Shift() {
        uint32_t out = c0;
        c0 = c1;
        c1 = c2;
        c2 = 0;
        return out;
    }
};

void MulComba(uint32_t* r, const uint32_t* a, const uint32_t* b, int n) {
    Column col;
    for (int k = 0; k < 2 * n - 1; ++k) {
        // These bounds keep both i and k - i inside [0, n). For n = 4 and k = 5, i runs from 2 to
        // 3.
        int lo = k < n ? 0 : k - n + 1;
        int hi = k < n ? k : n - 1;
        for (int i = lo; i <= hi; ++i) col.Add(a[i], b[k - i]);
        r[k] = col.Shift();
    }
    r[2 * n - 1] = col.c0;
}

void SqrComba(uint32_t* r, const uint32_t* a, int n) {
    Column col;
    for (int k = 0; k < 2 * n - 1; ++k) {
        int lo = k < n ? 0 : k - n + 1;
        int hi = k < n ? k : n - 1;
        // a[i] * a[j] and a[j] * a[i] are equal, so half the pairs are visited. For n = 4 and k =
        // 4 that is a[1] * a[3] twice, then a[2] squared once.
        for (int i = lo, j = hi; i < j; ++i, --j) col.AddTwice(a[i], a[j]);
        if ((k & 1) == 0) col.Add(a[k / 2], a[k / 2]);
        r[k] = col.Shift();
    }
    r[2 * n - 1] = col.c0;
}

}  // namespace

uint32_t WordsMulAdd(uint32_t* r, const uint32_t* a, int n, uint32_t w) {
    if (n <= 0) return 0;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        // The largest case, (2^32 - 1)^2 + 2 * (2^32 - 1), is 2^64 - 1, so the sum just fits.
        uint64_t t = static_cast<uint64_t>(a[i]) * w + r[i] + carry;
        r[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return static_cast<uint32_t>(carry);
}

uint32_t WordsMul(uint32_t* r, const uint32_t* a, int n, uint32_t w) {
    if (n <= 0) return 0;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(a[i]) * w + carry;
        r[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return static_cast<uint32_t>(carry);
}

void WordsSqr(uint32_t* r, const uint32_t* a, int n) {
    for (int i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(a[i]) * a[i];
        r[2 * i] = static_cast<uint32_t>(t);
        r[2 * i + 1] = static_cast<uint32_t>(t >> 32);
    }
}

// Each index is read before it is written, so r may be a or b, as the doubling in WordsSqrSchool
// needs.
uint32_t WordsAdd(uint32_t* r, const uint32_t* a, const uint32_t* b, int n) {
    if (n <= 0) return 0;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(a[i]) + b[i] + carry;
        r[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return static_cast<uint32_t>(carry);
}

uint32_t WordsSub(uint32_t* r, const uint32_t* a, const uint32_t* b, int n) {
    if (n <= 0) return 0;
    uint32_t borrow = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        r[i] = static_cast<uint32_t>(t);
        // A negative difference wraps to a value with bit 63 set, so the borrow is exactly 0 or 1.
        borrow = static_cast<uint32_t>(t >> 63);
    }
    return borrow;
}

uint32_t WordsDiv(uint32_t h, uint32_t l, uint32_t d) {
    if (d == 0) return 0xFFFFFFFFu;
    // With h below 2 * d, one subtraction makes the quotient fit in 32 bits; the result is then
    // the low word of the full quotient.
    if (h >= d) h -= d;
    return static_cast<uint32_t>(((static_cast<uint64_t>(h) << 32) | l) / d);
}

void WordsMulComba8(uint32_t* r, const uint32_t* a, const uint32_t* b) { MulComba(r, a, b, 8); }
void WordsMulComba4(uint32_t* r, const uint32_t* a, const uint32_t* b) { MulComba(r, a, b, 4); }
void WordsSqrComba8(uint32_t* r, const uint32_t* a) { SqrComba(r, a, 8); }
void WordsSqrComba4(uint32_t* r, const uint32_t* a) { SqrComba(r, a, 4); }

void WordsMulSchool(uint32_t* r, const uint32_t* a, int na, const uint32_t* b, int nb) {
    if (na < nb) {
        int n = na;
        na = nb;
        nb = n;
        const uint32_t* p = a;
        a = b;
        b = p;
    }
    if (nb <= 0) {
        for (int i = 0; i < na; ++i) r[i] = 0;
        return;
    }
    r[na] = WordsMul(r, a, na, b[0]);
    // Each row stores its carry in a word no earlier row has written, so r needs no clearing
    // beforehand.
    for (int i = 1; i < nb; ++i) r[i + na] = WordsMulAdd(r + i, a, na, b[i]);
}

// Sums the products of distinct words once, doubles them, then adds the squares from t, which
// needs room for 2 * n words. For n = 3 the rows fill r[1] to r[4], so r[0] and r[5] are zeroed
// first.
void WordsSqrSchool(uint32_t* r, const uint32_t* a, int n, uint32_t* t) {
    if (n <= 0) return;
    int max = 2 * n;
    r[0] = 0;
    r[max - 1] = 0;
    if (n > 1) {
        r[n] = WordsMul(r + 1, a + 1, n - 1, a[0]);
        for (int i = 1; i < n - 1; ++i) {
            r[n + i] = WordsMulAdd(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
        }
    } else {
        r[1] = 0;
    }
    WordsAdd(r, r, r, max);
    WordsSqr(t, a, n);
    WordsAdd(r, r, t, max);
}

// Comparing lengths first is valid only without leading zero words. The sign of b is ignored, and
// just the sign of the result has meaning.
int WordsCmpNum(const uint32_t* p, int n, const TBigNum* b) {
    if (n != b->used) return n - b->used;
    for (int i = n - 1; i >= 0; --i) {
        if (p[i] != b->words[i]) return p[i] > b->words[i] ? 1 : -1;
    }
    return 0;
}
