// Montgomery arithmetic on limbs against OpenSSL, the exponentiations at
// RSA sizes, and the check that the constant-time exponentiation takes the
// same steps and table reads whatever the exponent's bits.
#include "security/bignum_limbs.h"

#include "bignum_reference.h"
#include "security/bignum_arith.h"
#include "security/bignum_ctexp.h"
#include "security/bignum_mod.h"
#include "security/sha1compress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using bntest::ToBn;
using limbs::Limb;

// Initialises itself on construction, so locals and the elements of a std::vector<LimbNum> can go
// straight into calls such as BigNumSetBit without a separate BigNumInit.
struct LimbNum : TBigNum {
    LimbNum() { BigNumInit(this); }
};

// An odd modulus of exactly k limbs; every third one has all-ones limbs
// below its top, where carries run longest.
void Modulus(std::mt19937_64& rng, int k, TBigNum* n) {
    Limb v[limbs::kMaxLimbs];
    // Fills limbs 0 to k - 1 and leaves the rest of v unset, so nothing after this may look past k
    // limbs.
    for (int i = 0; i < k; ++i) v[i] = k % 3 == 0 ? ~Limb{0} : rng();
    // The top bit pins the length at exactly 64 * k bits, which the tests rely on for mont.k and
    // for picking exponents below n. The low bit set next makes n odd; an even n has no inverse
    // modulo a power of two, and Montgomery reduction needs one.
    v[k - 1] |= Limb{1} << 63;
    v[0] |= 1;
    BigNumInit(n);
    limbs::ToNum(n, v, k);
}

// Draws 64 bits more than the words of n hold and reduces them, which keeps the bias of the
// remainder small and gives a value from 0 to n - 1. The buffer has room only while n.used is at
// most BIGNUM_WORDS - 2.
void Below(std::mt19937_64& rng, const TBigNum& n, TBigNum* a) {
    unsigned char bytes[4 * BIGNUM_WORDS];
    const int count = 4 * n.used + 8;
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(rng());
    BigNumInit(a);
    BigNumFromBin(bytes, static_cast<unsigned>(count), a);
    BigNumNNMod(a, a, &n);
}

TEST(Limbs, MontgomeryKernelsMatchOpenSsl) {
    std::mt19937_64 rng(1);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int k : {1, 2, 3, 4, 5, 8, 9, 16, 17, 24, 32, 33, 48, 64, 65}) {
        SCOPED_TRACE(k);
        LimbNum n;
        Modulus(rng, k, &n);
        limbs::Mont mont;
        ASSERT_TRUE(limbs::MontSet(&mont, &n));
        ASSERT_EQ(mont.k, k);
        BN_MONT_CTX* ref = BN_MONT_CTX_new();
        // The raw products a * b * R^-1 can be compared only if both sides use the same R. With
        // 64-bit words OpenSSL also takes R = 2^(64 * k), because n fills exactly k limbs.
        ASSERT_TRUE(BN_MONT_CTX_set(ref, ToBn(n).get(), ctx.get()));
        for (int trial = 0; trial < 20; ++trial) {
            LimbNum a, b, out;
            Below(rng, n, &a);
            Below(rng, n, &b);
            if (trial == 0) {  // n - 1 squared and times itself
                // Both operands become -1 modulo n, the largest reduced value, so the product
                // before reduction is as big as it can get and the result is R^-1 mod n.
                BigNumCopy(&a, &n);
                BigNumSubWord(&a, 1);
                BigNumCopy(&b, &a);
            }
            Limb la[limbs::kMaxLimbs], lb[limbs::kMaxLimbs], lr[limbs::kMaxLimbs];
            ASSERT_TRUE(limbs::FromNum(la, k, &a));
            ASSERT_TRUE(limbs::FromNum(lb, k, &b));
            bntest::Bn expected = bntest::NewBn();
            limbs::MontMul(lr, la, lb, mont);
            limbs::ToNum(&out, lr, k);
            BN_mod_mul_montgomery(expected.get(), ToBn(a).get(), ToBn(b).get(), ref, ctx.get());
            EXPECT_TRUE(bntest::Same(out, expected.get()));
            limbs::MontSqr(lr, la, mont);
            limbs::ToNum(&out, lr, k);
            BN_mod_mul_montgomery(expected.get(), ToBn(a).get(), ToBn(a).get(), ref, ctx.get());
            EXPECT_TRUE(bntest::Same(out, expected.get()));
            // In place, as the exponentiations use them.
            limbs::MontMul(la, la, lb, mont);
            // This check comes last because it overwrites la, which the product and the square
            // above still needed.
            limbs::ToNum(&out, la, k);
            BN_mod_mul_montgomery(expected.get(), ToBn(a).get(), ToBn(b).get(), ref, ctx.get());
            EXPECT_TRUE(bntest::Same(out, expected.get()));
        }
        BN_MONT_CTX_free(ref);
    }
}

// The row kernel in the processor's two-carry instructions against the
// plain one, over every length and with all-ones limbs.
TEST(Limbs, RowKernelMatchesThePortableOne) {
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 1 + trial % 70;
        Limb a[72], t1[72], t2[72];
        // b is all ones in every fourth trial, a in every third and the row in every fifth, so
        // trials divisible by 60 have all three. From the second limb on, a step then adds up to
        // (2^64 - 1)^2 + 2 * (2^64 - 1) = 2^128 - 1, the most two limbs can hold.
        const Limb b = trial % 4 ? rng() : ~Limb{0};
        for (int j = 0; j < n; ++j) {
            a[j] = trial % 3 ? rng() : ~Limb{0};
            t1[j] = t2[j] = trial % 5 ? rng() : ~Limb{0};
        }
        // The return values are compared as well, since the loop below sees just the n limbs of
        // each row.
        ASSERT_EQ(limbs::MulAddRow(t1, a, n, b), limbs::MulAddRowPortable(t2, a, n, b, 0));
        for (int j = 0; j < n; ++j) ASSERT_EQ(t1[j], t2[j]);
    }
}

// Exponents of RSA sizes, secret (constant-time) and public, with the
// exponent's edge values, against OpenSSL.
TEST(Limbs, ExponentiationsAtRsaSizesMatchOpenSsl) {
    std::mt19937_64 rng(2);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int k : {8, 16, 24, 32, 48, 64}) {
        SCOPED_TRACE(k);
        LimbNum n, a, e, r;
        Modulus(rng, k, &n);
        Below(rng, n, &a);
        TBigMontCtx mont;
        BigMontInit(&mont);
        ASSERT_TRUE(BigMontSet(&mont, &n));
        std::vector<LimbNum> exponents(5);
        BigNumSetWord(&exponents[0], 1);
        BigNumCopy(&exponents[1], &n);
        BigNumSubWord(&exponents[1], 1);
        // A run of 64 * k - 1 ones: for k = 8 this is 2^511 - 1, still below n because n has bit
        // 511 set. The next exponent is the opposite, a single bit (505 for k = 8) with nothing
        // but zeros below it.
        for (int i = 0; i < 64 * k - 1; ++i) BigNumSetBit(&exponents[2], i);
        BigNumSetBit(&exponents[3], 64 * k - 7);
        Below(rng, n, &exponents[4]);
        for (const LimbNum& x : exponents) {
            bntest::Bn expected = bntest::NewBn();
            BN_mod_exp(expected.get(), ToBn(a).get(), ToBn(x).get(), ToBn(n).get(), ctx.get());
            ASSERT_EQ(BigNumModExpMontCT(&r, &a, &x, &n, &mont), 1);
            EXPECT_TRUE(bntest::Same(r, expected.get()));
            // Without a ready context the result must be the same as with one.
            ASSERT_EQ(BigNumModExpMontCT(&r, &a, &x, &n, nullptr), 1);
            EXPECT_TRUE(bntest::Same(r, expected.get()));
            ASSERT_EQ(BigNumModExpMont(&r, &a, &x, &n, &mont), 1);
            EXPECT_TRUE(bntest::Same(r, expected.get()));
        }
    }
}

// Observer handed to FixedWindowPower, which reports operations through Step and table accesses
// through Read. Of a read just the index is kept, so two runs compare equal when they visit the
// same entries in the same order.
struct Recorder {
    std::string steps;
    std::vector<int> reads;
    void Step(char c) { steps += c; }
    void Read(const void*, int index) { reads.push_back(index); }
};

TEST(Limbs, SecretExponentTakesTheSameStepsAndReadsWhateverItsBits) {
    std::mt19937_64 rng(3);
    const int k = 16;
    LimbNum n, base;
    Modulus(rng, k, &n);
    Below(rng, n, &base);
    limbs::Mont mont;
    ASSERT_TRUE(limbs::MontSet(&mont, &n));
    Limb rr[limbs::kMaxLimbs], one[limbs::kMaxLimbs] = {1};
    ASSERT_TRUE(limbs::MontRSquared(rr, mont, &n, nullptr));
    const int window = 5, count = 1 << window;
    std::vector<Limb> table(static_cast<size_t>(count * k));
    // Entry i is base^i in Montgomery form, k limbs at offset i * k. Entry 0 comes from 1 * R^2 *
    // R^-1 = R, the Montgomery form of 1; entry 1 converts base the same way, and the loop
    // multiplies upwards from there.
    limbs::MontMul(table.data(), one, rr, mont);
    ASSERT_TRUE(limbs::FromNum(table.data() + k, k, &base));
    limbs::MontMul(table.data() + k, table.data() + k, rr, mont);
    for (int i = 2; i < count; ++i) {
        limbs::MontMul(table.data() + i * k, table.data() + (i - 1) * k, table.data() + k, mont);
    }
    // Exponents of 1,024 bits: the top bit set and the rest all ones, all
    // zeros, alternating, or random.
    std::vector<LimbNum> exponents(4);
    for (LimbNum& e : exponents) BigNumSetBit(&e, 1023);
    for (int i = 0; i < 1023; ++i) BigNumSetBit(&exponents[1], i);
    for (int i = 0; i < 1023; i += 2) BigNumSetBit(&exponents[2], i);
    for (int i = 0; i < 1023; ++i) {
        if (rng() & 1) BigNumSetBit(&exponents[3], i);
    }
    Recorder first;
    bntest::BnCtx ctx(BN_CTX_new());
    for (size_t i = 0; i < exponents.size(); ++i) {
        Recorder r;
        Limb acc[limbs::kMaxLimbs];
        // 1,024 bits do not divide by 5, so they round up to 205 windows, with four exponent bits
        // in the top one.
        limbs::FixedWindowPower(r, acc, table.data(), window, &exponents[i], 1024, mont);
        // The indexes must run from 0 to 31 over and over: a lookup passes through the whole
        // table, so the entry it wants does not show in the reads.
        for (size_t j = 0; j < r.reads.size(); ++j)
            ASSERT_EQ(r.reads[j], static_cast<int>(j % count));
        if (i == 0) {
            first = r;
        } else {
            EXPECT_EQ(r.steps, first.steps);
            EXPECT_EQ(r.reads, first.reads);
        }
        LimbNum out;
        // A product with plain 1 takes the factor R out again. Comparing with the reference then
        // shows that the recorded run also computed the right power.
        limbs::MontMul(acc, acc, one, mont);
        limbs::ToNum(&out, acc, k);
        bntest::Bn expected = bntest::NewBn();
        BN_mod_exp(expected.get(), ToBn(base).get(), ToBn(exponents[i]).get(), ToBn(n).get(),
                   ctx.get());
        EXPECT_TRUE(bntest::Same(out, expected.get()));
    }
    // 205 windows of five squarings and one product.
    EXPECT_EQ(first.steps.size(), static_cast<size_t>(1025 / window) * (window + 1));
}

TEST(Sha1Compress, ProcessorExtensionsMatchThePortableCode) {
    std::mt19937_64 rng(4);
    unsigned char blocks[64 * 9];
    for (int trial = 0; trial < 500; ++trial) {
        for (auto& b : blocks) b = static_cast<unsigned char>(rng());
        std::uint32_t a[5], b[5];
        for (int i = 0; i < 5; ++i) a[i] = b[i] = static_cast<std::uint32_t>(rng());
        // Runs from 0 to 9 blocks: none at all must give equal states too, and nine use the whole
        // buffer. Both versions start from the same random state.
        const size_t count = static_cast<size_t>(trial % 10);
        SHA1CompressBlocks(a, blocks, count);
        SHA1CompressBlocksPortable(b, blocks, count);
        ASSERT_EQ(std::memcmp(a, b, sizeof(a)), 0);
    }
}

}  // namespace
