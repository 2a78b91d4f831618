// Random numbers, the probable-prime test and prime generation.
#include "security/bignum_prime.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_mod.h"
#include "security/randpool.h"

#include <array>
#include <ctime>

using namespace bignum_detail;

namespace {

constexpr int kPrimeCount = 2048;
constexpr int kMaxDrawBytes = 512;
constexpr int kMaxDraws = 100;
// Sieve offsets stop here so that mods[i] + delta in BigNumGenPrime can't wrap 32 bits: a residue
// is below its prime, so it is less than 17863.
constexpr uint32_t kMaxSieveOffset = 0xFFFFFFFFu - 17863;

// The first 2,048 primes, 2 to 17,863, by a sieve: cheap enough for every
// compiler's limit on constant evaluation.
constexpr std::array<uint16_t, kPrimeCount> MakePrimes() {
    constexpr uint32_t kLimit = 17864;
    std::array<bool, kLimit> composite{};
    std::array<uint16_t, kPrimeCount> primes{};
    int count = 0;
    for (uint32_t n = 2; n < kLimit && count < kPrimeCount; ++n) {
        if (composite[n]) continue;
        primes[count++] = static_cast<uint16_t>(n);
        // Smaller multiples of n have a smaller prime factor and are already marked. n * n stays
        // below 2^32 because n is at most 17863.
        for (uint32_t m = n * n; m < kLimit; m += n) composite[m] = true;
    }
    return primes;
}

constexpr std::array<uint16_t, kPrimeCount> kPrimes = MakePrimes();
static_assert(kPrimes[kPrimeCount - 1] == 17863);

// Rows run from large to small and the first one that fits wins: 512 bits fails at 550 and takes 6
// rounds from the 450 row. Below 150 bits the count is 27.
int RoundsForBits(int bits) {
    static const struct {
        int bits, rounds;
    } kTable[] = {{1300, 2}, {850, 3}, {650, 4},  {550, 5},  {450, 6}, {400, 7},
                  {350, 8},  {300, 9}, {250, 12}, {200, 15}, {150, 18}};
    for (const auto& row : kTable) {
        if (bits >= row.bits) return row.rounds;
    }
    return 27;
}

// Fills a big-endian buffer, so buffer[0] holds the top bits and the last byte the lowest bit.
// With strong set, only a return of 1 from RandPoolBytes is accepted; otherwise 0 passes too and
// just a negative value fails.
int Draw(TBigNum* r, int bits, int top, int bottom, RandPool* state, bool strong) {
    if (bits < 0) return 0;
    if (bits == 0) {
        SetZero(r);
        return 1;
    }
    int bytes = (bits + 7) / 8;
    if (bytes > kMaxDrawBytes || (top == 1 && bits < 2)) return 0;
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    RandPoolAdd(&now, sizeof(now), state, 0.0);
    unsigned char buffer[kMaxDrawBytes];
    int got = RandPoolBytes(buffer, bytes, state);
    if (strong ? got != 1 : got < 0) return 0;
    // k is the position of the top wanted bit in buffer[0]. For 12 bits, bytes is 2 and k is 3:
    // top = 1 sets 3 << 2 = 0x0C, and the mask below keeps 0x0F.
    int k = (bits - 1) % 8;
    if (top == 0) {
        buffer[0] |= static_cast<unsigned char>(1 << k);
    } else if (top == 1) {
        // The two top bits straddle a byte boundary here, as with 9 bits. buffer[1] exists because
        // fewer than 2 bits were refused above.
        if (k == 0) {
            buffer[0] = 1;
            buffer[1] |= 0x80;
        } else {
            buffer[0] |= static_cast<unsigned char>(3 << (k - 1));
        }
    }
    buffer[0] &= static_cast<unsigned char>(0xFF >> (7 - k));
    if (bottom) buffer[bytes - 1] |= 1;
    return BigNumFromBin(buffer, static_cast<unsigned>(bytes), r) ? 1 : 0;
}

// Rejection sampling: a value not below range is drawn again rather than reduced by a full modulo,
// which would favour small results.
int DrawBelow(TBigNum* r, const TBigNum* range, RandPool* state, bool strong) {
    if (range->negative || range->used == 0) return 0;
    int n = BigNumNumBits(range);
    if (n == 1) {
        SetZero(r);
        return 1;
    }
    bool sparse = !BigNumIsBitSet(range, n - 2) && !BigNumIsBitSet(range, n - 3);
    for (int count = kMaxDraws;;) {
        if (sparse) {
            // range = 100..., so 3 * range > 2^(n+1): two subtractions at
            // most, and more than half of the draws land below range.
            if (!Draw(r, n + 1, -1, 0, state, strong)) return 0;
            // Subtracting range at most twice maps three equal blocks onto [0, range). With range
            // = 8, draws of 0 to 31 are taken: 0 to 23 give each result three times, while 24 to
            // 31 end as 8 to 15 and are rejected.
            if (BigNumCmp(r, range) >= 0) {
                if (!BigNumSub(r, r, range)) return 0;
                if (BigNumCmp(r, range) >= 0 && !BigNumSub(r, r, range)) return 0;
            }
        } else if (!Draw(r, n, -1, 0, state, strong)) {
            return 0;
        }
        // The count is tested before the value, so at most 99 draws are compared with range.
        if (--count == 0) return 0;
        if (BigNumCmp(r, range) < 0) return 1;
    }
}

}  // namespace

int BigNumRand(TBigNum* r, int bits, int top, int bottom, RandPool* state) {
    return Draw(r, bits, top, bottom, state, true);
}

int BigNumPseudoRand(TBigNum* r, int bits, int top, int bottom, RandPool* state) {
    return Draw(r, bits, top, bottom, state, false);
}

int BigNumRandRange(TBigNum* r, const TBigNum* range, RandPool* state) {
    return DrawBelow(r, range, state, true);
}

int BigNumPseudoRandRange(TBigNum* r, const TBigNum* range, RandPool* state) {
    return DrawBelow(r, range, state, false);
}

// Writes a - 1 as 2^k * a1Odd and checks the chain w^a1Odd, then its repeated squares, for random
// bases. For a = 13, k is 2 and a1Odd is 3; base 2 gives 8, then 64 mod 13 = 12 = -1, so the round
// passes.
int BigNumIsPrime(const TBigNum* a, int rounds, RandPool* state) {
    if (BigNumCmp(a, BigNumValueOne()) <= 0) return 0;
    if (rounds == 0) rounds = RoundsForBits(BigNumNumBits(a));
    if (!IsOdd(a)) return IsWord(a, 2) ? 1 : 0;
    LocalNum a1, a1Odd, w;
    if (!BigNumCopy(&a1, a) || !BigNumSubWord(&a1, 1)) return -1;
    // a is odd and at least 3 here, so a - 1 is even and not zero: the scan can start at bit 1 and
    // must end.
    int k = 1;
    while (!BigNumIsBitSet(&a1, k)) ++k;
    if (!BigNumRShift(&a1Odd, &a1, k)) return -1;
    TBigMontCtx mont;
    BigMontInit(&mont);
    if (!BigMontSet(&mont, a)) return -1;
    for (int round = 0; round < rounds; ++round) {
        // The draw lies in [0, a - 1), so adding one gives a base in [1, a - 1] and never zero.
        if (!BigNumPseudoRandRange(&w, &a1, state) || !BigNumAddWord(&w, 1)) return -1;
        if (!BigNumModExpMont(&w, &w, &a1Odd, a, &mont)) return -1;
        if (IsOne(&w) || BigNumCmp(&w, &a1) == 0) continue;
        bool minusOne = false;
        for (int i = 1; i < k && !minusOne; ++i) {
            if (!BigNumModMul(&w, &w, &w, a)) return -1;
            // A 1 reached by squaring something other than 1 or -1 is a square root of one that no
            // prime modulus allows.
            if (IsOne(&w)) return 0;
            minusOne = BigNumCmp(&w, &a1) == 0;
        }
        if (!minusOne) return 0;
    }
    return 1;
}

int BigNumGenPrime(TBigNum* r, int bits, RandPool* state) {
    uint32_t mods[kPrimeCount];
    for (;;) {
        if (!BigNumRand(r, bits, 1, 1, state)) return 0;
        // Index 0 is skipped: r is odd and delta even, so 2 never divides a candidate. The
        // residues are taken once, and moving on by delta then needs word arithmetic alone.
        for (int i = 1; i < kPrimeCount; ++i) mods[i] = BigNumModWord(r, kPrimes[i]);
        uint32_t delta = 0;
        bool found = true;
        for (int i = 1; i < kPrimeCount; ++i) {
            // Neither r + delta nor r + delta - 1 may have a small factor.
            if ((mods[i] + delta) % kPrimes[i] <= 1) {
                delta += 2;
                if (delta > kMaxSieveOffset) {
                    found = false;
                    break;
                }
                // The loop increment turns this into 1, so the new delta is checked against all
                // the odd primes again.
                i = 0;
            }
        }
        if (!found) continue;
        if (!BigNumAddWord(r, delta)) return 0;
        int verdict = BigNumIsPrime(r, 0, state);
        if (verdict == 1) return 1;
        if (verdict < 0) return 0;
    }
}
