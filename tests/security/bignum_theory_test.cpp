/*
 * Checks the greatest common divisor, the modular inverse and the Kronecker symbol, first with
 * small tables of known answers and then with 600 seeded rounds against OpenSSL. The inverse takes
 * one of two paths, chosen by BIGNUM_FLAG_CONSTTIME on the modulus. Without the flag an even
 * modulus gives null even where an inverse exists; with it such a modulus works. The tables are
 * hex, and results are compared as ToHex writes them, in whole digit pairs.
 */
#include "security/bignum_arith.h"
#include "security/bignum_prime.h"

#include "bignum_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bntest::Bn;
using bntest::Hex;
using bntest::NumFromHex;
using bntest::ToBn;
using bntest::ToHex;

TEST(BigNumTheory, Gcd) {
    struct Row {
        // The result is never negative, and a zero operand gives the magnitude of the other. In
        // decimal the second row is -12 and 18, giving 6; the last row needs a two-word result.
        const char *a, *b, *gcd;
    } rows[] = {{"0", "0", "0"},   {"-0C", "12", "06"}, {"0", "-5", "05"},
                {"30", "0", "30"}, {"11", "0D", "01"},  {"-400000000", "-600000000", "0200000000"}};
    for (const Row& row : rows) {
        // The result starts as -99, so a stale sign or value left by the call would be noticed.
        TBigNum a = NumFromHex(row.a), b = NumFromHex(row.b), r = NumFromHex("-99");
        ASSERT_EQ(BigNumGcd(&r, &a, &b), 1);
        EXPECT_EQ(ToHex(r), row.gcd) << row.a << ", " << row.b;
        EXPECT_EQ(r.negative, 0);
    }
}

TEST(BigNumTheory, ModInverse) {
    TBigNum r = NumFromHex("0");
    struct Row {
        // The pair 3 and 8 appears twice: 3 * 3 = 9 leaves 1 modulo 8, yet only the flagged path
        // returns that 3. A negative value is reduced first, so -3 modulo 7 is 4 and its inverse
        // 2. The sign of the modulus is ignored, and modulo 1 the inverse is 0.
        const char *a, *n, *inverse;  // null: none
        bool constTime;
    } rows[] = {
        {"3", "7", "05", false},   {"2", "4", nullptr, false}, {"3", "8", nullptr, false},
        {"3", "8", "03", true},    {"-3", "7", "02", false},   {"0A", "7", "05", false},
        {"2", "4", nullptr, true}, {"-3", "7", "02", true},    {"0", "7", nullptr, false},
        {"3", "-7", "05", false},  {"5", "1", "0", false},
    };
    for (const Row& row : rows) {
        TBigNum a = NumFromHex(row.a), n = NumFromHex(row.n);
        if (row.constTime) n.flags |= BIGNUM_FLAG_CONSTTIME;
        TBigNum* got = BigNumModInverse(&r, &a, &n);
        if (!row.inverse) {
            EXPECT_EQ(got, nullptr) << row.a << " mod " << row.n;
        } else {
            ASSERT_EQ(got, &r) << row.a << " mod " << row.n;
            EXPECT_EQ(ToHex(r), row.inverse) << row.a << " mod " << row.n;
        }
    }
    TBigNum a = NumFromHex("3"), n = NumFromHex("7");
    EXPECT_EQ(BigNumModInverse(nullptr, &a, &n), nullptr);
    TBigNum wide = NumFromHex("0");
    // Builds 2^2048 + 1. It is odd and shares no factor with 3, so the unflagged refusal can only
    // come from its width; the flagged path takes the same modulus.
    BigNumSetBit(&wide, 2048);
    BigNumAddWord(&wide, 1);
    EXPECT_EQ(BigNumModInverse(&r, &a, &wide), nullptr) << "2,049-bit modulus";
    wide.flags |= BIGNUM_FLAG_CONSTTIME;
    EXPECT_EQ(BigNumModInverse(&r, &a, &wide), &r);
}

TEST(BigNumTheory, Kronecker) {
    struct Row {
        // With b = 0 the symbol is 1 only for a = 1 or -1, and two even numbers give 0. For 5 over
        // 0C, which is 12 = 2 * 2 * 3, the two factors for 2 cancel and 5 over 3 leaves -1.
        const char *a, *b;
        int symbol;
    } rows[] = {{"2", "7", 1},  {"3", "7", -1}, {"7", "0", 0},   {"1", "0", 1},
                {"-1", "0", 1}, {"2", "4", 0},  {"5", "0C", -1}, {"-1", "-7", 1},
                {"0", "1", 1},  {"0", "3", 0},  {"-2", "0F", -1}};
    for (const Row& row : rows) {
        TBigNum a = NumFromHex(row.a), b = NumFromHex(row.b);
        EXPECT_EQ(BigNumKronecker(&a, &b), row.symbol) << "(" << row.a << " / " << row.b << ")";
    }
}

TEST(BigNumTheory, AgreesWithReferenceOverRandomOperands) {
    bntest::Operands ops(1729);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int round = 0; round < 600; ++round) {
        // Most rounds use up to 20 words for speed; every tenth goes up to 64.
        int wn = 1 + ops.Below(round % 10 == 0 ? 64 : 20);
        TBigNum a, n, r;
        ops.Number(&a, ops.Below(wn + 1));
        ops.Number(&n, wn);
        BigNumInit(&r);
        // Small common factors now and then, so that gcds above one occur.
        if (round % 3 == 0) {
            // The factor 6 also makes n even, so these rounds expect no inverse from either path.
            BigNumMulWord(&a, 6);
            BigNumMulWord(&n, 6);
        }
        Bn ra = ToBn(a), rn = ToBn(n), expect = bntest::NewBn();
        SCOPED_TRACE("round " + std::to_string(round) + " a=" + Hex(ra.get()) +
                     " n=" + Hex(rn.get()));
        ASSERT_EQ(BigNumGcd(&r, &a, &n), 1);
        BN_gcd(expect.get(), ra.get(), rn.get(), ctx.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "gcd";

        ASSERT_EQ(BigNumKronecker(&a, &n), BN_kronecker(ra.get(), rn.get(), ctx.get()));

        // OpenSSL is asked with the magnitude of n, matching the rule that the modulus's sign does
        // not count.
        Bn absN = bntest::NewBn();
        BN_copy(absN.get(), rn.get());
        BN_set_negative(absN.get(), 0);
        bool exists = BN_mod_inverse(expect.get(), ra.get(), absN.get(), ctx.get()) != nullptr;
        // A missing inverse is an expected outcome here, but OpenSSL queues an error for it;
        // clearing keeps the queue from carrying it into later calls.
        ERR_clear_error();
        bool odd = n.used > 0 && (n.words[0] & 1);
        TBigNum* got = BigNumModInverse(&r, &a, &n);
        // The unflagged path must refuse an even n even when the reference found an inverse, hence
        // both conditions.
        if (odd && exists) {
            ASSERT_EQ(got, &r);
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "inverse";
        } else {
            ASSERT_EQ(got, nullptr) << "inverse";
        }
        // The plain copy gives ct valid flags before BigNumWithConstTime merges into them.
        TBigNum ct = n;
        BigNumWithConstTime(&ct, &n);
        got = BigNumModInverse(&r, &a, &ct);
        if (exists) {
            ASSERT_EQ(got, &r);
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "constant-time inverse";
        } else {
            ASSERT_EQ(got, nullptr) << "constant-time inverse";
        }
    }
}

}  // namespace
