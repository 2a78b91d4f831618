#include "security/bignum_arith.h"
#include "security/bignum_words.h"

#include "bignum_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bntest::Bn;
using bntest::Hex;
using bntest::NumFromHex;
using bntest::ToBn;
using bntest::ToHex;
using bntest::Zero;

TEST(BigNumArith, SignedSumsAndDifferences) {
    struct Row {
        const char *a, *b, *sum, *difference;
    } rows[] = {
        {"5", "-5", "0", "0A"},
        {"-3", "1", "-02", "-04"},
        {"-3", "-5", "-08", "02"},
        {"3", "5", "08", "-02"},
        {"0", "-7", "-07", "07"},
        {"-FFFFFFFF", "FFFFFFFF", "0", "-01FFFFFFFE"},
        {"FFFFFFFFFFFFFFFF", "1", "010000000000000000", "FFFFFFFFFFFFFFFE"},
    };
    for (const Row& row : rows) {
        TBigNum a = NumFromHex(row.a), b = NumFromHex(row.b), r = Zero();
        ASSERT_EQ(BigNumAdd(&r, &a, &b), 1);
        EXPECT_EQ(ToHex(r), row.sum) << row.a << " + " << row.b;
        EXPECT_EQ(r.negative, r.used ? r.negative : 0) << "zero sum is never negative";
        ASSERT_EQ(BigNumSub(&r, &a, &b), 1);
        EXPECT_EQ(ToHex(r), row.difference) << row.a << " - " << row.b;
    }
    TBigNum five = NumFromHex("5"), minusFive = NumFromHex("-5"), r = Zero();
    BigNumAdd(&r, &five, &minusFive);
    EXPECT_EQ(r.used, 0);
    EXPECT_EQ(r.negative, 0);
}

TEST(BigNumArith, MagnitudeSubtractionRefusesSmallerMinuend) {
    TBigNum one = NumFromHex("1"), two = NumFromHex("2"), wide = NumFromHex("100000000"),
            r = Zero();
    EXPECT_EQ(BigNumUSub(&r, &one, &two), 0);
    EXPECT_EQ(BigNumUSub(&r, &one, &wide), 0);
    TBigNum minusTwo = NumFromHex("-2");
    EXPECT_EQ(BigNumUSub(&r, &wide, &minusTwo), 1);
    EXPECT_EQ(ToHex(r), "FFFFFFFE");
    EXPECT_EQ(BigNumUAdd(&r, &minusTwo, &one), 1);
    EXPECT_EQ(ToHex(r), "03");
}

TEST(BigNumArith, Shifts) {
    TBigNum a = NumFromHex("80000000"), r = Zero();
    ASSERT_EQ(BigNumLShift1(&r, &a), 1);
    EXPECT_EQ(r.used, 2);
    EXPECT_EQ(ToHex(r), "0100000000");

    TBigNum two = NumFromHex("123456789ABCDEF0");
    ASSERT_EQ(BigNumRShift(&r, &two, 64), 1);
    EXPECT_EQ(r.used, 0);
    TBigNum same = two;
    ASSERT_EQ(BigNumRShift(&same, &same, 0), 1);
    EXPECT_EQ(ToHex(same), "123456789ABCDEF0");

    TBigNum minusOne = NumFromHex("-1");
    ASSERT_EQ(BigNumRShift1(&r, &minusOne), 1);
    EXPECT_EQ(r.used, 0);
    EXPECT_EQ(r.negative, 1);
    TBigNum minus = NumFromHex("-123456789");
    ASSERT_EQ(BigNumRShift(&r, &minus, 4), 1);
    EXPECT_EQ(ToHex(r), "-12345678");
    ASSERT_EQ(BigNumLShift(&r, &minus, 36), 1);
    EXPECT_EQ(ToHex(r), "-123456789000000000");
}

TEST(BigNumArith, ShiftPastCapacityFailsInsteadOfStopping) {
    TBigNum a = Zero();
    ASSERT_EQ(BigNumSetBit(&a, 32 * BIGNUM_WORDS - 1), 1);
    TBigNum r = Zero();
    EXPECT_EQ(BigNumLShift1(&r, &a), 0);
    EXPECT_EQ(BigNumLShift(&r, &a, 1), 0);
    EXPECT_EQ(BigNumMul(&r, &a, &a), 0);
    EXPECT_EQ(BigNumSqr(&r, &a), 0);
    TBigNum full = Zero();
    for (int i = 0; i < BIGNUM_WORDS; ++i) full.words[i] = 0xFFFFFFFFu;
    full.used = BIGNUM_WORDS;
    TBigNum copy = full;
    EXPECT_EQ(BigNumAddWord(&copy, 1), 0);
    EXPECT_EQ(BigNumUAdd(&r, &full, BigNumValueOne()), 0);
    copy = full;
    EXPECT_EQ(BigNumMulWord(&copy, 2), 0);
}

TEST(BigNumArith, SingleWordOperations) {
    TBigNum a = NumFromHex("-1");
    ASSERT_EQ(BigNumAddWord(&a, 1), 1);
    EXPECT_EQ(a.used, 0);
    EXPECT_EQ(a.negative, 0);
    a = NumFromHex("0");
    ASSERT_EQ(BigNumSubWord(&a, 5), 1);
    EXPECT_EQ(ToHex(a), "-05");
    a = NumFromHex("3");
    ASSERT_EQ(BigNumSubWord(&a, 5), 1);
    EXPECT_EQ(ToHex(a), "-02");
    a = NumFromHex("-3");
    ASSERT_EQ(BigNumAddWord(&a, 5), 1);
    EXPECT_EQ(ToHex(a), "02");
    a = NumFromHex("-3");
    ASSERT_EQ(BigNumSubWord(&a, 5), 1);
    EXPECT_EQ(ToHex(a), "-08");
    a = NumFromHex("100000000");
    ASSERT_EQ(BigNumSubWord(&a, 1), 1);
    EXPECT_EQ(ToHex(a), "FFFFFFFF");
    EXPECT_EQ(a.used, 1);
    a = NumFromHex("FFFFFFFF");
    ASSERT_EQ(BigNumAddWord(&a, 2), 1);
    EXPECT_EQ(ToHex(a), "0100000001");

    TBigNum seven = NumFromHex("-7");
    EXPECT_EQ(BigNumModWord(&seven, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BigNumModWord(&seven, 3), 1u);
    a = NumFromHex("-123456789");
    ASSERT_EQ(BigNumMulWord(&a, 0x10), 1);
    EXPECT_EQ(ToHex(a), "-1234567890");
    ASSERT_EQ(BigNumMulWord(&a, 0), 1);
    EXPECT_EQ(a.used, 0);
}

TEST(BigNumArith, ProductsAndSquares) {
    TBigNum a = NumFromHex("-2"), b = NumFromHex("3"), r = Zero();
    ASSERT_EQ(BigNumMul(&r, &a, &b), 1);
    EXPECT_EQ(ToHex(r), "-06");
    ASSERT_EQ(BigNumMul(&a, &a, &b), 1);
    EXPECT_EQ(ToHex(a), "-06");
    ASSERT_EQ(BigNumMul(&b, &a, &b), 1);
    EXPECT_EQ(ToHex(b), "-12");
    TBigNum zero = Zero(), minus = NumFromHex("-5");
    ASSERT_EQ(BigNumMul(&r, &minus, &zero), 1);
    EXPECT_EQ(r.used, 0);
    EXPECT_EQ(r.negative, 0);

    TBigNum small = NumFromHex("FFFF");
    ASSERT_EQ(BigNumSqr(&r, &small), 1);
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(ToHex(r), "FFFE0001");
    TBigNum big = NumFromHex("10000");
    ASSERT_EQ(BigNumSqr(&r, &big), 1);
    EXPECT_EQ(r.used, 2);
    ASSERT_EQ(BigNumSqr(&minus, &minus), 1);
    EXPECT_EQ(ToHex(minus), "19");
}

TEST(BigNumArith, EightWordColumnProductEqualsSchoolbook) {
    bntest::Operands ops(8);
    for (int round = 0; round < 200; ++round) {
        TBigNum a, b;
        ops.Number(&a, 8);
        ops.Number(&b, 8);
        uint32_t column[16], school[16], square[16], squareSchool[16], scratch[16];
        WordsMulComba8(column, a.words, b.words);
        WordsMulSchool(school, a.words, 8, b.words, 8);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(column[i], school[i]) << round << " word " << i;
        WordsSqrComba8(square, a.words);
        WordsSqrSchool(squareSchool, a.words, 8, scratch);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(square[i], squareSchool[i]) << round;
        WordsMulComba4(column, a.words, b.words);
        WordsMulSchool(school, a.words, 4, b.words, 4);
        for (int i = 0; i < 8; ++i) ASSERT_EQ(column[i], school[i]) << round;
        WordsSqrComba4(square, a.words);
        WordsMulSchool(school, a.words, 4, a.words, 4);
        for (int i = 0; i < 8; ++i) ASSERT_EQ(square[i], school[i]) << round;
    }
}

TEST(BigNumArith, DivisionTruncatesTowardZero) {
    struct Row {
        const char *a, *d, *q, *m;
    } rows[] = {
        {"-7", "2", "-03", "-01"}, {"7", "-2", "-03", "01"},
        {"3", "5", "0", "03"},     {"-3", "5", "0", "-03"},
        {"-8", "-2", "04", "0"},   {"FFFFFFFFFFFFFFFF", "FFFFFFFF", "0100000001", "0"},
    };
    for (const Row& row : rows) {
        TBigNum a = NumFromHex(row.a), d = NumFromHex(row.d), q = Zero(), m = Zero();
        ASSERT_EQ(BigNumDiv(&q, &m, &a, &d), 1) << row.a << " / " << row.d;
        EXPECT_EQ(ToHex(q), row.q) << row.a << " / " << row.d;
        EXPECT_EQ(ToHex(m), row.m) << row.a << " % " << row.d;
        a.flags |= BIGNUM_FLAG_CONSTTIME;
        q = Zero();
        m = Zero();
        ASSERT_EQ(BigNumDiv(&q, &m, &a, &d), 1);
        EXPECT_EQ(ToHex(q), row.q) << "constant time " << row.a << " / " << row.d;
        EXPECT_EQ(ToHex(m), row.m) << "constant time " << row.a << " % " << row.d;
    }
}

TEST(BigNumArith, DivisionFailures) {
    TBigNum a = NumFromHex("7"), zero = Zero(), q = NumFromHex("55"), m = NumFromHex("66");
    EXPECT_EQ(BigNumDiv(&q, &m, &a, &zero), 0);
    EXPECT_EQ(ToHex(q), "55");
    EXPECT_EQ(ToHex(m), "66");
    TBigNum bad = NumFromHex("7");
    bad.used = 2;
    bad.words[1] = 0;
    TBigNum two = NumFromHex("2");
    EXPECT_EQ(BigNumDiv(&q, &m, &bad, &two), 0);
    ASSERT_EQ(BigNumDiv(nullptr, &m, &a, &two), 1);
    EXPECT_EQ(ToHex(m), "01");
    EXPECT_EQ(WordsDiv(5, 5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(WordsDiv(1, 0, 2), 0x80000000u);
}

TEST(BigNumArith, WidestDividendDividesWithoutRunningOutOfRoom) {
    TBigNum a = Zero();
    for (int i = 0; i < BIGNUM_WORDS; ++i) a.words[i] = 0xFFFFFFFFu;
    a.used = BIGNUM_WORDS;
    TBigNum d = NumFromHex("FFFFFFFF"), q = Zero(), m = Zero();
    ASSERT_EQ(BigNumDiv(&q, &m, &a, &d), 1);
    EXPECT_EQ(m.used, 0);
    EXPECT_EQ(q.used, BIGNUM_WORDS);
    for (int i = 0; i < BIGNUM_WORDS; ++i) ASSERT_EQ(q.words[i], 1u) << i;
}

// Compares every operation with the reference over operands of every size
// that fits, including the widest.
TEST(BigNumArith, AgreesWithReferenceOverRandomOperands) {
    bntest::Operands ops(20240601);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int round = 0; round < 3000; ++round) {
        int wa = ops.Below(BIGNUM_WORDS + 1);
        int wb = round % 4 == 0 ? wa : ops.Below(BIGNUM_WORDS + 1);
        TBigNum a, b, r;
        ops.Number(&a, wa);
        ops.Number(&b, wb);
        BigNumInit(&r);
        Bn ra = ToBn(a), rb = ToBn(b), expect = bntest::NewBn();
        SCOPED_TRACE("round " + std::to_string(round) + " a=" + Hex(ra.get()) +
                     " b=" + Hex(rb.get()));

        if (wa < BIGNUM_WORDS && wb < BIGNUM_WORDS) {
            ASSERT_EQ(BigNumAdd(&r, &a, &b), 1);
            BN_add(expect.get(), ra.get(), rb.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "add";
            ASSERT_EQ(BigNumSub(&r, &a, &b), 1);
            BN_sub(expect.get(), ra.get(), rb.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "sub";
            TBigNum alias = a;
            ASSERT_EQ(BigNumSub(&alias, &b, &alias), 1);
            BN_sub(expect.get(), rb.get(), ra.get());
            ASSERT_TRUE(bntest::Same(alias, expect.get())) << "sub in place";
        }
        if (wa + wb <= BIGNUM_WORDS) {
            ASSERT_EQ(BigNumMul(&r, &a, &b), 1);
            BN_mul(expect.get(), ra.get(), rb.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "mul";
        }
        if (2 * wa <= BIGNUM_WORDS) {
            ASSERT_EQ(BigNumSqr(&r, &a), 1);
            BN_sqr(expect.get(), ra.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "sqr";
        }
        if (wb > 0) {
            TBigNum q, m;
            BigNumInit(&q);
            BigNumInit(&m);
            ASSERT_EQ(BigNumDiv(&q, &m, &a, &b), 1);
            Bn eq = bntest::NewBn(), em = bntest::NewBn();
            BN_div(eq.get(), em.get(), ra.get(), rb.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(q, eq.get())) << "div quotient " << Hex(q);
            ASSERT_TRUE(bntest::Same(m, em.get())) << "div remainder " << Hex(m);
            TBigNum ct = a;
            BigNumWithConstTime(&ct, &a);
            ASSERT_EQ(BigNumDiv(&q, &m, &ct, &b), 1);
            ASSERT_TRUE(bntest::Same(q, eq.get())) << "constant-time quotient";
            ASSERT_TRUE(bntest::Same(m, em.get())) << "constant-time remainder";
        }
        int shift = ops.Below(32 * (BIGNUM_WORDS - wa) + 1);
        ASSERT_EQ(BigNumLShift(&r, &a, shift), 1);
        BN_lshift(expect.get(), ra.get(), shift);
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "lshift " << shift;
        shift = ops.Below(32 * wa + 40);
        ASSERT_EQ(BigNumRShift(&r, &a, shift), 1);
        BN_rshift(expect.get(), ra.get(), shift);
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "rshift " << shift;
        if (wa < BIGNUM_WORDS) {
            ASSERT_EQ(BigNumLShift1(&r, &a), 1);
            BN_lshift1(expect.get(), ra.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "lshift1";
        }
        ASSERT_EQ(BigNumRShift1(&r, &a), 1);
        BN_rshift1(expect.get(), ra.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "rshift1";

        uint32_t w = ops.Word();
        if (wa < BIGNUM_WORDS) {
            TBigNum x = a;
            ASSERT_EQ(BigNumAddWord(&x, w), 1);
            BN_copy(expect.get(), ra.get());
            BN_add_word(expect.get(), w);
            ASSERT_TRUE(bntest::Same(x, expect.get())) << "add word " << w;
            x = a;
            ASSERT_EQ(BigNumSubWord(&x, w), 1);
            BN_copy(expect.get(), ra.get());
            BN_sub_word(expect.get(), w);
            ASSERT_TRUE(bntest::Same(x, expect.get())) << "sub word " << w;
            x = a;
            ASSERT_EQ(BigNumMulWord(&x, w), 1);
            BN_copy(expect.get(), ra.get());
            BN_mul_word(expect.get(), w);
            ASSERT_TRUE(bntest::Same(x, expect.get())) << "mul word " << w;
        }
        if (w) {
            BN_copy(expect.get(), ra.get());
            BN_set_negative(expect.get(), 0);
            ASSERT_EQ(BigNumModWord(&a, w), BN_mod_word(expect.get(), w)) << "mod word " << w;
        }
        int order = BigNumCmp(&a, &b);
        ASSERT_EQ(order, BN_cmp(ra.get(), rb.get())) << "cmp";
        int uorder = BigNumUCmp(&a, &b);
        int refOrder = BN_ucmp(ra.get(), rb.get());
        ASSERT_EQ(uorder > 0, refOrder > 0) << "ucmp";
        ASSERT_EQ(uorder < 0, refOrder < 0) << "ucmp";
    }
}

}  // namespace
