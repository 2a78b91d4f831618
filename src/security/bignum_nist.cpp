// Fast reduction modulo the NIST primes of FIPS 186. Each prime p of k
// words is 2^(32k) - delta with a sparse delta, so a number below p^2 is a
// signed sum of word-permuted copies of its halves (the standard terms).
// The sum is formed column by column with a signed carry c; c * 2^(32k) is
// folded back as c * delta until no carry is left, and one subtraction of p
// chosen by a mask brings the value into [0, p).
#include "security/bignum_mod.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_words.h"

#include <cstring>

using namespace bignum_detail;

namespace {

constexpr int kMaxWords = 12;

// One term: a coefficient and, for each result word from the least
// significant, the index of the source word (-1 for a zero word).
struct Term {
    int coefficient;
    signed char source[kMaxWords];
};

struct Fold {
    int word;
    int coefficient;
};

struct Solinas {
    int words;
    const Term* terms;
    int termCount;
    const Fold* delta;
    int deltaCount;
};

constexpr Term kTerms192[] = {
    {1, {0, 1, 2, 3, 4, 5}},
    {1, {6, 7, 6, 7, -1, -1}},
    {1, {-1, -1, 8, 9, 8, 9}},
    {1, {10, 11, 10, 11, 10, 11}},
};
constexpr Fold kDelta192[] = {{0, 1}, {2, 1}};

constexpr Term kTerms224[] = {
    {1, {0, 1, 2, 3, 4, 5, 6}},         {1, {-1, -1, -1, 7, 8, 9, 10}},
    {1, {-1, -1, -1, 11, 12, 13, -1}},  {-1, {7, 8, 9, 10, 11, 12, 13}},
    {-1, {11, 12, 13, -1, -1, -1, -1}},
};
constexpr Fold kDelta224[] = {{0, -1}, {3, 1}};

constexpr Term kTerms256[] = {
    {1, {0, 1, 2, 3, 4, 5, 6, 7}},         {2, {-1, -1, -1, 11, 12, 13, 14, 15}},
    {2, {-1, -1, -1, 12, 13, 14, 15, -1}}, {1, {8, 9, 10, -1, -1, -1, 14, 15}},
    {1, {9, 10, 11, 13, 14, 15, 13, 8}},   {-1, {11, 12, 13, -1, -1, -1, 8, 10}},
    {-1, {12, 13, 14, 15, -1, -1, 9, 11}}, {-1, {13, 14, 15, 8, 9, 10, -1, 12}},
    {-1, {14, 15, -1, 9, 10, 11, -1, 13}},
};
constexpr Fold kDelta256[] = {{0, 1}, {3, -1}, {6, -1}, {7, 1}};

constexpr Term kTerms384[] = {
    {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {2, {-1, -1, -1, -1, 21, 22, 23, -1, -1, -1, -1, -1}},
    {1, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {1, {21, 22, 23, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {1, {-1, 23, -1, 20, 12, 13, 14, 15, 16, 17, 18, 19}},
    {1, {-1, -1, -1, -1, 20, 21, 22, 23, -1, -1, -1, -1}},
    {1, {20, -1, -1, 21, 22, 23, -1, -1, -1, -1, -1, -1}},
    {-1, {23, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {-1, {-1, 20, 21, 22, 23, -1, -1, -1, -1, -1, -1, -1}},
    {-1, {-1, -1, -1, 23, 23, -1, -1, -1, -1, -1, -1, -1}},
};
constexpr Fold kDelta384[] = {{0, 1}, {1, -1}, {3, 1}, {4, 1}};

constexpr Solinas k192 = {6, kTerms192, 4, kDelta192, 2};
constexpr Solinas k224 = {7, kTerms224, 5, kDelta224, 2};
constexpr Solinas k256 = {8, kTerms256, 9, kDelta256, 4};
constexpr Solinas k384 = {12, kTerms384, 10, kDelta384, 4};

constexpr TBigNum kP192 = {
    6,
    BIGNUM_WORDS,
    0,
    BIGNUM_FLAG_STATIC,
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
constexpr TBigNum kP224 = {7,
                           BIGNUM_WORDS,
                           0,
                           BIGNUM_FLAG_STATIC,
                           {1, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
constexpr TBigNum kP256 = {8,
                           BIGNUM_WORDS,
                           0,
                           BIGNUM_FLAG_STATIC,
                           {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 1, 0xFFFFFFFF}};
constexpr TBigNum kP384 = {12,
                           BIGNUM_WORDS,
                           0,
                           BIGNUM_FLAG_STATIC,
                           {0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF,
                            0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
constexpr TBigNum kP521 = {17,
                           BIGNUM_WORDS,
                           0,
                           BIGNUM_FLAG_STATIC,
                           {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                            0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                            0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x1FF}};

// The square of each prime, the bound of the fast path.
struct Squares {
    TBigNum p192, p224, p256, p384, p521;
    Squares() {
        const TBigNum* primes[] = {&kP192, &kP224, &kP256, &kP384, &kP521};
        TBigNum* squares[] = {&p192, &p224, &p256, &p384, &p521};
        for (int i = 0; i < 5; ++i) {
            BigNumInit(squares[i]);
            BigNumSqr(squares[i], primes[i]);
        }
    }
};

const Squares& PrimeSquares() {
    static const Squares squares;
    return squares;
}

// Subtracts p from r (k words, r < 2p) when r is not below p, by mask.
void FinalSubtract(uint32_t* r, const uint32_t* p, int k) {
    uint32_t diff[17];
    uint32_t borrow = WordsSub(diff, r, p, k);
    uint32_t keep = 0 - borrow;
    for (int i = 0; i < k; ++i) r[i] = (r[i] & keep) | (diff[i] & ~keep);
}

void StoreResult(TBigNum* r, const uint32_t* words, int k) {
    std::memcpy(r->words, words, sizeof(uint32_t) * k);
    r->used = k;
    r->negative = 0;
    Normalize(r);
}

// Handles the cases outside the fast path; returns 1 with *done set when
// the result is already in r.
int Prepare(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* square, bool* done) {
    *done = true;
    if (a->negative || BigNumUCmp(a, square) >= 0) return BigNumNNMod(r, a, p);
    int order = BigNumUCmp(a, p);
    if (order == 0) {
        SetZero(r);
        return 1;
    }
    if (order < 0) return BigNumCopy(r, a) ? 1 : 0;
    *done = false;
    return 1;
}

int ReduceSolinas(TBigNum* r, const TBigNum* a, const Solinas& s, const TBigNum* p,
                  const TBigNum* square) {
    bool done;
    int ok = Prepare(r, a, p, square, &done);
    if (done) return ok;
    const int k = s.words;
    uint32_t source[2 * kMaxWords] = {};
    std::memcpy(source, a->words, sizeof(uint32_t) * a->used);

    int64_t column[kMaxWords] = {};
    for (int t = 0; t < s.termCount; ++t) {
        const Term& term = s.terms[t];
        for (int j = 0; j < k; ++j) {
            if (term.source[j] >= 0)
                column[j] += term.coefficient * int64_t{source[term.source[j]]};
        }
    }
    uint32_t words[kMaxWords];
    int64_t carry = 0;
    for (int j = 0; j < k; ++j) {
        int64_t v = column[j] + carry;
        words[j] = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    while (carry != 0) {
        int64_t add[kMaxWords] = {};
        for (int f = 0; f < s.deltaCount; ++f)
            add[s.delta[f].word] = carry * s.delta[f].coefficient;
        carry = 0;
        for (int j = 0; j < k; ++j) {
            int64_t v = int64_t{words[j]} + add[j] + carry;
            words[j] = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
    }
    FinalSubtract(words, p->words, k);
    StoreResult(r, words, k);
    return 1;
}

}  // namespace

const TBigNum* BigNumNistPrime192() { return &kP192; }
const TBigNum* BigNumNistPrime224() { return &kP224; }
const TBigNum* BigNumNistPrime256() { return &kP256; }
const TBigNum* BigNumNistPrime384() { return &kP384; }
const TBigNum* BigNumNistPrime521() { return &kP521; }

int BigNumNistMod192(TBigNum* r, const TBigNum* a, const TBigNum*, void*) {
    return ReduceSolinas(r, a, k192, &kP192, &PrimeSquares().p192);
}

int BigNumNistMod224(TBigNum* r, const TBigNum* a, const TBigNum*, void*) {
    return ReduceSolinas(r, a, k224, &kP224, &PrimeSquares().p224);
}

int BigNumNistMod256(TBigNum* r, const TBigNum* a, const TBigNum*, void*) {
    return ReduceSolinas(r, a, k256, &kP256, &PrimeSquares().p256);
}

int BigNumNistMod384(TBigNum* r, const TBigNum* a, const TBigNum*, void*) {
    return ReduceSolinas(r, a, k384, &kP384, &PrimeSquares().p384);
}

int BigNumNistMod521(TBigNum* r, const TBigNum* a, const TBigNum*, void*) {
    bool done;
    int ok = Prepare(r, a, &kP521, &PrimeSquares().p521, &done);
    if (done) return ok;
    // a = high * 2^521 + low and 2^521 = 1 mod p.
    constexpr int k = 17;
    uint32_t source[2 * k + 1] = {};
    std::memcpy(source, a->words, sizeof(uint32_t) * a->used);
    uint32_t low[k], high[k];
    for (int j = 0; j < k; ++j) {
        low[j] = source[j];
        high[j] = (source[j + 16] >> 9) | (source[j + 17] << 23);
    }
    low[k - 1] &= 0x1FF;
    WordsAdd(low, low, high, k);
    FinalSubtract(low, kP521.words, k);
    StoreResult(r, low, k);
    return 1;
}
