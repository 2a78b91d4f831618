/*
 * Checks random numbers, primality tests, prime generation and modular square roots on big
 * numbers. The fixture replaces the process-wide seed source with a fixed byte pattern and gives
 * each test its own zeroed pool, which is passed to the calls that need random bytes. Small cases
 * are checked against ranges or tables of known answers, larger ones against OpenSSL or by
 * squaring a root back. Roots need care in comparison, since r and p - r are equally valid.
 */
#include "security/bignum_arith.h"
#include "security/bignum_mod.h"
#include "security/bignum_prime.h"
#include "security/randpool.h"

#include "bignum_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using bntest::Bn;
using bntest::Hex;
using bntest::NumFromHex;
using bntest::ToBn;

// Builds a number from one word, initialising it before the value is set. FromWord(0) has a used
// count of 0, which is why tests look at used before reading words[0].
TBigNum FromWord(uint32_t w) {
    TBigNum a;
    BigNumInit(&a);
    BigNumSetWord(&a, w);
    return a;
}

// Byte i is i * 13 + 5 cut to eight bits: 5, 18, 31, and for i = 20 the sum 265 becomes 9.
// Returning true reports that the request was filled.
bool FixedSeed(unsigned char* out, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(i * 13 + 5);
    return true;
}

// Random tests run from a fixed seed so that they repeat exactly.
class BigNumPrime : public ::testing::Test {
protected:
    // The call installs the fixed source and returns the one in place before, which the destructor
    // puts back; otherwise later tests in the same process would go on with the fixed bytes.
    BigNumPrime() : previous_(RandPoolSetSeedSource(FixedSeed)) {
        std::memset(&pool_, 0, sizeof(pool_));
    }
    ~BigNumPrime() override { RandPoolSetSeedSource(previous_); }

    RandPool pool_;
    RandPoolSeedSource previous_;
};

TEST_F(BigNumPrime, RandomBitLengths) {
    TBigNum r = FromWord(5);
    // No bits means the value 0, and the old 5 must be gone.
    ASSERT_EQ(BigNumRand(&r, 0, 0, 0, &pool_), 1);
    EXPECT_EQ(r.used, 0);
    for (int i = 0; i < 20; ++i) {
        // A single bit with the top bit forced leaves 1 as the only possible value.
        ASSERT_EQ(BigNumRand(&r, 1, 0, 0, &pool_), 1);
        EXPECT_EQ(r.used, 1);
        EXPECT_EQ(r.words[0], 1u);
    }
    std::set<uint32_t> seen;
    for (int i = 0; i < 300; ++i) {
        // Eight bits with the two top ones set and the number odd: from 11000001b = 193 to 255,
        // which leaves 32 values. More than 20 of them must turn up over the 300 rounds.
        ASSERT_EQ(BigNumRand(&r, 8, 1, 1, &pool_), 1);
        ASSERT_GE(r.words[0], 193u);
        ASSERT_LE(r.words[0], 255u);
        ASSERT_EQ(r.words[0] & 1, 1u);
        seen.insert(r.words[0]);
        // Nine bits with the two top ones set start at 256 + 128 = 384.
        ASSERT_EQ(BigNumPseudoRand(&r, 9, 1, 0, &pool_), 1);
        ASSERT_GE(r.words[0], 384u);
        ASSERT_LE(r.words[0], 511u);
        // With -1 no top bit is forced, so 77 is just an upper limit for the length.
        ASSERT_EQ(BigNumRand(&r, 77, -1, 0, &pool_), 1);
        ASSERT_LE(BigNumNumBits(&r), 77);
    }
    EXPECT_GT(seen.size(), 20u) << "the draws vary";
    EXPECT_EQ(BigNumRand(&r, 4097, 0, 0, &pool_), 0) << "wider than one draw";
    EXPECT_EQ(BigNumRand(&r, 1, 1, 0, &pool_), 0) << "two top bits of a one-bit number";
    // The widest draw allowed; its top bit is forced, so the length is exact.
    ASSERT_EQ(BigNumRand(&r, 4096, 0, 0, &pool_), 1);
    EXPECT_EQ(BigNumNumBits(&r), 4096);
}

TEST_F(BigNumPrime, RandomBitsNeedEntropy) {
    RandPool weak;
    std::memset(&weak, 0, sizeof(weak));
    weak.seeded = 1;  // seeded, but nothing counted
    TBigNum r = FromWord(0);
    EXPECT_EQ(BigNumRand(&r, 64, 0, 0, &weak), 0);
    EXPECT_EQ(BigNumPseudoRand(&r, 64, 0, 0, &weak), 1) << "pseudo-random bytes need no estimate";
}

TEST_F(BigNumPrime, RandomRanges) {
    TBigNum r = FromWord(9), one = FromWord(1), zero = FromWord(0), minus = NumFromHex("-8");
    // The range excludes its bound, so a bound of 1 leaves only 0. A bound of 0 or below leaves
    // nothing to draw and is refused.
    ASSERT_EQ(BigNumRandRange(&r, &one, &pool_), 1);
    EXPECT_EQ(r.used, 0);
    EXPECT_EQ(BigNumRandRange(&r, &zero, &pool_), 0);
    EXPECT_EQ(BigNumRandRange(&r, &minus, &pool_), 0);
    // 8 = 1000b takes the (n + 1)-bit path, 10 and 13 the plain one.
    for (uint32_t bound : {2u, 3u, 8u, 10u, 13u}) {
        TBigNum range = FromWord(bound);
        std::set<uint32_t> seen;
        // 400 draws leave next to no chance of missing one of at most 13 values, so the set must
        // end up with as many members as the bound.
        for (int i = 0; i < 400; ++i) {
            ASSERT_EQ(BigNumRandRange(&r, &range, &pool_), 1);
            // Zero has no used words, so words[0] is read only when there is one.
            uint32_t v = r.used ? r.words[0] : 0;
            ASSERT_LT(v, bound);
            seen.insert(v);
            ASSERT_EQ(BigNumPseudoRandRange(&r, &range, &pool_), 1);
            ASSERT_LT(r.used ? r.words[0] : 0, bound);
        }
        EXPECT_EQ(seen.size(), bound) << "every value below " << bound << " occurs";
    }
    // Begins with the bits 1000, as 8 does, but over several words, so the longer draw is also
    // tried where comparing and subtracting carry across words.
    TBigNum wide = NumFromHex("8000000000000000000000000000000000000001");
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(BigNumRandRange(&r, &wide, &pool_), 1);
        ASSERT_LT(BigNumCmp(&r, &wide), 0);
    }
}

TEST_F(BigNumPrime, SmallCasesAndCarmichaelNumbers) {
    struct Row {
        const char* n;
        int prime;
    } rows[] = {{"2", 1}, {"1", 0}, {"0", 0},  {"-7", 0}, {"3", 1}, {"4", 0},
                {"5", 1}, {"9", 0}, {"-2", 0}, {"0D", 1}, {"0F", 0}};
    for (const Row& row : rows) {
        TBigNum n = NumFromHex(row.n);
        EXPECT_EQ(BigNumIsPrime(&n, 0, &pool_), row.prime) << row.n;
    }
    // Carmichael numbers fool the Fermat test for every base coprime to them.
    const uint32_t carmichael[] = {
        561,    1105,   1729,   2465,   2821,   6601,   8911,   10585,  15841,  29341,  41041,
        46657,  52633,  62745,  63973,  75361,  101101, 115921, 126217, 162401, 172081, 188461,
        252601, 278545, 294409, 314821, 334153, 340561, 399001, 410041, 449065, 488881, 512461};
    for (uint32_t c : carmichael) {
        TBigNum n = FromWord(c);
        EXPECT_EQ(BigNumIsPrime(&n, 0, &pool_), 0) << c;
    }
    // Strong pseudoprimes to every prime base up to 37 (3317044064679887385961981)
    // and up to 23 (3825123056546413051): composites only random bases catch.
    for (const char* hex : {"2BE6951ADC5B22410A5FD", "351591274F9AF9FB"}) {
        TBigNum n = NumFromHex(hex);
        EXPECT_EQ(BigNumIsPrime(&n, 0, &pool_), 0) << hex;
    }
}

TEST_F(BigNumPrime, KnownPrimes) {
    std::vector<TBigNum> primes;
    for (int bits : {61, 89, 107, 127, 521, 607, 1279}) {  // Mersenne primes
        // 2^bits - 1, built by setting one bit and subtracting 1. The exponent 521 gives the P-521
        // prime, so that one is not added again below.
        TBigNum p = FromWord(0);
        BigNumSetBit(&p, bits);
        BigNumSubWord(&p, 1);
        primes.push_back(p);
    }
    primes.push_back(*BigNumNistPrime192());
    primes.push_back(*BigNumNistPrime224());
    primes.push_back(*BigNumNistPrime256());
    primes.push_back(*BigNumNistPrime384());
    TBigNum curve = FromWord(0);  // 2^255 - 19
    BigNumSetBit(&curve, 255);
    BigNumSubWord(&curve, 19);
    primes.push_back(curve);
    primes.push_back(NumFromHex("FFFFFFFB"));
    primes.push_back(NumFromHex("FFFFFFFFFFFFFFC5"));
    for (const TBigNum& p : primes) {
        EXPECT_EQ(BigNumIsPrime(&p, 0, &pool_), 1) << Hex(p);
        // The product with another prime is composite.
        TBigNum product = FromWord(0);
        // primes[0] is 2^61 - 1, so the first product is its square. Neither factor is small, so
        // dividing by small primes cannot expose these composites.
        BigNumMul(&product, &p, &primes[0]);
        EXPECT_EQ(BigNumIsPrime(&product, 0, &pool_), 0) << Hex(p);
    }
}

TEST_F(BigNumPrime, AgreesWithReferenceOnRandomOddNumbers) {
    bntest::Operands ops(65537);
    bntest::BnCtx ctx(BN_CTX_new());
    int primes = 0;
    for (int round = 0; round < 600; ++round) {
        TBigNum n;
        // Most rounds stay between 2 and 41 bits, where primes are frequent enough for the count
        // at the end; the last 50 go up to 301 bits.
        ops.Bits(&n, 2 + ops.Below(round < 550 ? 40 : 300));
        n.words[0] |= 1;
        Bn ref = ToBn(n);
        // The reference answers 1 for a prime and 0 for a composite, so its result can be compared
        // directly and added to the count.
        int expect = BN_check_prime(ref.get(), ctx.get(), nullptr);
        ASSERT_EQ(BigNumIsPrime(&n, 0, &pool_), expect) << Hex(n);
        primes += expect;
    }
    EXPECT_GT(primes, 20) << "the sample holds primes as well as composites";
}

TEST_F(BigNumPrime, GeneratedPrimesHaveNoSmallFactor) {
    for (int bits : {64, 64, 64, 256, 512}) {
        TBigNum p = FromWord(0);
        ASSERT_EQ(BigNumGenPrime(&p, bits, &pool_), 1);
        EXPECT_EQ(BigNumNumBits(&p), bits);
        // With both top bits set p is at least 3/4 of 2^bits, so the product of two such primes
        // has exactly twice the bits.
        EXPECT_TRUE(BigNumIsBitSet(&p, bits - 2)) << "two top bits set";
        EXPECT_EQ(BigNumIsPrime(&p, 0, &pool_), 1);
        bntest::BnCtx ctx(BN_CTX_new());
        EXPECT_EQ(BN_check_prime(ToBn(p).get(), ctx.get(), nullptr), 1) << Hex(p);
        // Tries each integer and not just primes. A real prime of 64 bits or more passes by
        // definition, so a failure here names the factor that slipped through.
        for (uint32_t d = 2; d <= 17863; ++d) {
            ASSERT_NE(BigNumModWord(&p, d), 0u) << d << " divides " << Hex(p);
        }
    }
}

TEST_F(BigNumPrime, SquareRootEdges) {
    struct Row {
        uint32_t a, p;
        uint32_t root;  // either root or p - root; 0xFFFFFFFF: none
    } rows[] = {{2, 7, 3},   {3, 7, 0xFFFFFFFF},  {4, 13, 2},  {2, 17, 6},
                {0, 7, 0},   {1, 17, 1},          {7, 2, 1},   {6, 2, 0},
                {5, 41, 13}, {3, 17, 0xFFFFFFFF}, {10, 13, 6}, {9, 97, 3}};
    for (const Row& row : rows) {
        // r starts at 99, which is no expected root, so a call that returns r without writing it
        // is caught.
        TBigNum a = FromWord(row.a), p = FromWord(row.p), r = FromWord(99);
        TBigNum* got = BigNumModSqrt(&r, &a, &p);
        if (row.root == 0xFFFFFFFF) {
            EXPECT_EQ(got, nullptr) << row.a << " mod " << row.p;
            continue;
        }
        ASSERT_EQ(got, &r) << row.a << " mod " << row.p;
        uint32_t v = r.used ? r.words[0] : 0;
        // For example 3 * 3 = 9 = 2 mod 7, and 7 - 3 = 4 is as good a root. The outer remainder is
        // for root 0, where p - 0 would give p instead of 0.
        EXPECT_TRUE(v == row.root || v == (row.p - row.root) % row.p)
            << row.a << " mod " << row.p << " gave " << v;
    }
    TBigNum a = FromWord(2), four = FromWord(4), one = FromWord(1), r = FromWord(0);
    // Neither 4 nor 1 is a prime, and both must be refused with null.
    EXPECT_EQ(BigNumModSqrt(&r, &a, &four), nullptr);
    EXPECT_EQ(BigNumModSqrt(&r, &a, &one), nullptr);
    EXPECT_EQ(BigNumModSqrt(nullptr, &a, &four), nullptr);
    TBigNum composite = FromWord(561);  // 561 - 1 = 16 * 35: the Tonelli-Shanks path
    TBigNum three = FromWord(3);
    // 3 is no square modulo 17, a factor of 561, so no root exists, and the search has to end with
    // null.
    EXPECT_EQ(BigNumModSqrt(&r, &three, &composite), nullptr);
}

TEST_F(BigNumPrime, SquareRootsAgreeWithReference) {
    // The primes cover the different cases of the root: 3 mod 4 as in P-256, 5 mod 8 as in 2^255 -
    // 19, and 1 mod 8. For P-224, p - 1 is divisible by 2^96, which makes for the longest search.
    std::vector<TBigNum> primes = {*BigNumNistPrime224(), *BigNumNistPrime256(),
                                   *BigNumNistPrime384(), NumFromHex("FFFFFFFB"),
                                   FromWord(65537),       FromWord(7681) /* 15 * 2^9 + 1 */};
    TBigNum c25519 = FromWord(0);
    BigNumSetBit(&c25519, 255);
    BigNumSubWord(&c25519, 19);
    primes.push_back(c25519);
    bntest::Operands ops(31337);
    bntest::BnCtx ctx(BN_CTX_new());
    for (const TBigNum& p : primes) {
        Bn rp = ToBn(p);
        int squares = 0;
        for (int round = 0; round < 30; ++round) {
            TBigNum a, r;
            ops.Bits(&a, ops.Below(BigNumNumBits(&p) + 1));
            if (round % 2 == 0) BigNumModSqr(&a, &a, &p);  // a certain square
            BigNumInit(&r);
            Bn ra = ToBn(a), expect = bntest::NewBn();
            // OpenSSL returns null for a number without a root and leaves an entry in its error
            // queue; the queue is cleared so that entries do not pile up over the rounds.
            bool exists = BN_mod_sqrt(expect.get(), ra.get(), rp.get(), ctx.get()) != nullptr;
            ERR_clear_error();
            TBigNum* got = BigNumModSqrt(&r, &a, &p);
            ASSERT_EQ(got != nullptr, exists) << "p=" << Hex(p) << " a=" << Hex(a);
            if (!got) continue;
            ++squares;
            TBigNum square, reduced;
            BigNumInit(&square);
            BigNumInit(&reduced);
            // Squaring the result accepts either of the two roots, whichever one the reference
            // picked. a may exceed p, so it is reduced before the comparison.
            BigNumModSqr(&square, &r, &p);
            BigNumNNMod(&reduced, &a, &p);
            ASSERT_EQ(BigNumCmp(&square, &reduced), 0) << "p=" << Hex(p) << " a=" << Hex(a);
        }
        // The 15 even rounds start from certain squares, so at least that many roots must have
        // been found and checked.
        EXPECT_GE(squares, 15);
    }
}

}  // namespace
