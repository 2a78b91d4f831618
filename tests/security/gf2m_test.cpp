/*
 * Checks arithmetic on polynomials over GF(2), where bit i of a number is the coefficient of t^i,
 * addition is XOR and products are reduced by a modulus. The modulus comes in two forms, as a
 * number or as a list of falling exponents ended by -1, and the tests hold both to the same
 * answers. Small cases worked by hand come first and pin edge cases and refusals. The last test
 * runs random operands through our functions and OpenSSL's, and turns to algebraic identities
 * where OpenSSL gives no answer or more than one answer is right.
 */
#include "security/gf2m.h"

#include "bignum_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using bntest::Bn;
using bntest::Hex;
using bntest::ToBn;

// The bits of w are read as a polynomial: 0b1011 is t^3 + t + 1.
TBigNum Word(uint32_t w) {
    TBigNum a;
    BigNumInit(&a);
    BigNumSetWord(&a, w);
    return a;
}

// Takes exponents without the closing -1 of the array form, since each entry is used as a bit
// number: {3, 1, 0} gives 0b1011.
TBigNum Poly(const std::vector<int>& terms) {
    TBigNum a;
    BigNumInit(&a);
    for (int t : terms) BigNumSetBit(&a, t);
    return a;
}

constexpr int kT3[] = {3, 1, 0, -1};  // t^3 + t + 1

TEST(Gf2m, AddingANumberToItselfGivesZero) {
    // r starts with a stale 9, so a result that was not written would show.
    TBigNum a = Poly({200, 17, 3}), r = Word(9);
    ASSERT_EQ(Gf2mAdd(&r, &a, &a), 1);
    EXPECT_EQ(r.used, 0);
    TBigNum b = Word(6);
    ASSERT_EQ(Gf2mAdd(&r, &a, &b), 1);
    // In the low word a has bits 17 and 3, 0x20008; XOR with 6 gives 0x2000E. Bit 200 lies in word
    // 200 / 32 = 6, hence seven words in use.
    EXPECT_EQ(r.words[0], 0x2000Eu);
    EXPECT_EQ(r.used, 7);
}

TEST(Gf2m, ReductionEdges) {
    // The modulus is the constant 1, which divides every polynomial, so the remainder is zero with
    // no words in use.
    const int one[] = {0, -1};
    TBigNum a = Poly({100, 5}), r = Word(1);
    ASSERT_EQ(Gf2mModArr(&r, &a, one), 1);
    EXPECT_EQ(r.used, 0);
    // Degree 2 is below the modulus degree 3, so the value must come back unchanged; t^3 below is
    // the first power that needs reducing, to t + 1.
    TBigNum small = Word(0b101);
    ASSERT_EQ(Gf2mModArr(&r, &small, kT3), 1);
    EXPECT_EQ(r.words[0], 0b101u);
    TBigNum t3 = Word(0b1000);
    ASSERT_EQ(Gf2mModArr(&r, &t3, kT3), 1);
    EXPECT_EQ(r.words[0], 0b011u);
}

TEST(Gf2m, SmallFieldByHand) {
    TBigNum t = Word(0b010), t2 = Word(0b100), r = Word(0);
    TBigNum p = Word(0b1011);
    ASSERT_EQ(Gf2mModMulArr(&r, &t, &t2, kT3), 1);
    EXPECT_EQ(r.words[0], 0b011u) << "t * t^2 = t + 1";
    ASSERT_EQ(Gf2mModMul(&r, &t, &t2, &p), 1);
    EXPECT_EQ(r.words[0], 0b011u);
    // Check by multiplying back: t * (t^2 + 1) = t^3 + t = 1, since t^3 = t + 1.
    ASSERT_EQ(Gf2mModInv(&r, &t, &p), 1);
    EXPECT_EQ(r.words[0], 0b101u) << "t^-1 = t^2 + 1";
    ASSERT_EQ(Gf2mModInvArr(&r, &t, kT3), 1);
    EXPECT_EQ(r.words[0], 0b101u);
    // Squaring three times is the identity in a field of 2^3 elements, so squaring twice gives the
    // square root: t^4 = t * (t + 1) = t^2 + t.
    ASSERT_EQ(Gf2mModSqrtArr(&r, &t, kT3), 1);
    EXPECT_EQ(r.words[0], 0b110u) << "sqrt(t) = t^4 = t^2 + t";
    ASSERT_EQ(Gf2mModSqrt(&r, &t, &p), 1);
    EXPECT_EQ(r.words[0], 0b110u);
    ASSERT_EQ(Gf2mModSolveQuadArr(&r, &t, kT3), 1);
    // If z solves z^2 + z = t then so does z + 1, so both t^2 and t^2 + 1 are accepted.
    EXPECT_TRUE(r.words[0] == 0b100u || r.words[0] == 0b101u) << r.words[0];
    ASSERT_EQ(Gf2mModDivArr(&r, &t2, &t, kT3), 1);
    EXPECT_EQ(r.words[0], 0b010u) << "t^2 / t = t";
    TBigNum five = Word(5);
    ASSERT_EQ(Gf2mModExpArr(&r, &t, &five, kT3), 1);
    EXPECT_EQ(r.words[0], 0b111u) << "t^5 = t^2 + t + 1";
    TBigNum zero = Word(0), oneExp = Word(1), big = Word(0b11111);
    ASSERT_EQ(Gf2mModExp(&r, &t, &zero, &p), 1);
    EXPECT_EQ(r.words[0], 1u);
    // The base has degree 4, too high for this field, and would reduce to t (0b010). The test pins
    // that exponent one hands it back as it came.
    ASSERT_EQ(Gf2mModExpArr(&r, &big, &oneExp, kT3), 1);
    EXPECT_EQ(r.words[0], 0b11111u) << "exponent one leaves the value unreduced";
    TBigNum unit = Word(1);
    // z^2 + z has trace 0 for every z, while the trace of 1 is 1 + 1 + 1 = 1 here, so no root
    // exists.
    EXPECT_EQ(Gf2mModSolveQuadArr(&r, &unit, kT3), 0) << "trace of 1 is 1 for odd m";
}

TEST(Gf2m, TermListConversions) {
    TBigNum p = Word(0b1011);
    int list[4] = {9, 9, 9, 9};
    // With room for two entries the function writes 3 and 1, leaves the third slot alone and still
    // returns the full count of three terms.
    EXPECT_EQ(Gf2mPolyToArr(&p, list, 2), 3);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 9);
    // The return value counts the closing -1 only when it fits: 4 here, but 3 for the three-entry
    // array below, which is filled without a terminator. Callers need room for one entry more than
    // the terms to get a usable list.
    EXPECT_EQ(Gf2mPolyToArr(&p, list, 4), 4);
    EXPECT_EQ(list[2], 0);
    EXPECT_EQ(list[3], -1);
    int three[3];
    EXPECT_EQ(Gf2mPolyToArr(&p, three, 3), 3);
    EXPECT_EQ(three[2], 0);
    TBigNum zero = Word(0);
    EXPECT_EQ(Gf2mPolyToArr(&zero, list, 4), 0);
    // The old value 77 has bits outside 0b1011, so the conversion must clear the target first.
    TBigNum back = Word(77);
    ASSERT_EQ(Gf2mArrToPoly(kT3, &back), 1);
    EXPECT_EQ(back.words[0], 0b1011u);
    const int tooHigh[] = {8320, 0, -1};
    EXPECT_EQ(Gf2mArrToPoly(tooHigh, &back), 0);
}

TEST(Gf2m, NumberFormsAcceptUpToSixTerms) {
    TBigNum seven = Poly({40, 30, 20, 10, 5, 1, 0});
    TBigNum six = Poly({40, 30, 20, 10, 5, 0});
    TBigNum a = Poly({70, 3}), r = Word(0);
    // Seven terms are refused with 0, both by the plain reduction and by the inverse.
    EXPECT_EQ(Gf2mMod(&r, &a, &seven), 0);
    EXPECT_EQ(Gf2mModInv(&r, &a, &seven), 0);
    ASSERT_EQ(Gf2mMod(&r, &a, &six), 1);
    // t^70 = t^35 + t^25 + t^20 by hand, from t^40 = t^30 + t^20 + t^10 + t^5 + 1.
    TBigNum expect = Poly({35, 25, 20, 3});
    // t^70 = t^30 * t^40 = t^60 + t^50 + t^40 + t^35 + t^30, and t^60 = t^50 + t^40 + t^30 + t^25
    // + t^20 cancels three of those terms. The t^3 of a is below the modulus degree and passes
    // through.
    EXPECT_EQ(BigNumUCmp(&r, &expect), 0) << Hex(r);
    TBigNum zero = Word(0);
    EXPECT_EQ(Gf2mMod(&r, &a, &zero), 0);
    EXPECT_EQ(Gf2mModMul(&r, &a, &a, &zero), 0);
    EXPECT_EQ(Gf2mModInv(&r, &zero, &six), 0) << "zero has no inverse";
    TBigNum multiple = six;
    EXPECT_EQ(Gf2mModInv(&r, &multiple, &six), 0) << "reduces to zero";
}

TEST(Gf2m, ReduciblePolynomialGivesNoInverseInsteadOfLooping) {
    TBigNum p = Poly({4, 2, 0});  // (t^2 + t + 1)^2
    TBigNum a = Poly({2, 1, 0}), r = Word(0);
    // a is a factor of p, so their greatest common divisor is a and not 1; the search for an
    // inverse has to notice this and end with 0.
    EXPECT_EQ(Gf2mModInv(&r, &a, &p), 0);
}

TEST(Gf2m, CarryLessWordProduct) {
    uint32_t high = 1, low = 1;
    // t^31 * t^31 = t^62, which is bit 30 of the high word. Both outputs start at 1, so a half
    // left unwritten would fail.
    Gf2mMul1x1(&high, &low, 0x80000000u, 0x80000000u);
    EXPECT_EQ(high, 0x40000000u);
    EXPECT_EQ(low, 0u);
    Gf2mMul1x1(&high, &low, 0b11, 0b11);
    EXPECT_EQ(low, 0b101u);
    bntest::Operands ops(11);
    for (int i = 0; i < 2000; ++i) {
        uint32_t a = ops.Word(), b = ops.Word();
        uint64_t expect = 0;
        for (int bit = 0; bit < 32; ++bit) {
            // Schoolbook product without carries: one shifted copy of a is XORed in per set bit of
            // b. a is widened to 64 bits first, or the bits shifted past 31 would be lost.
            if (b >> bit & 1) expect ^= uint64_t{a} << bit;
        }
        Gf2mMul1x1(&high, &low, a, b);
        ASSERT_EQ(uint64_t{high} << 32 | low, expect) << a << " * " << b;
    }
}

// Field operations against the reference for the binary curve fields and
// for wide random fields up to the largest the records allow.
TEST(Gf2m, AgreesWithReferenceOverRandomOperands) {
    // These lists lack the closing -1. Degrees 64 and 32 put the leading term at bit 0 of a fresh
    // word, an edge for word-wise reduction.
    std::vector<std::vector<int>> fields = {
        {163, 7, 6, 3, 0}, {193, 15, 0},       {233, 74, 0},     {239, 36, 0},
        {257, 12, 0},      {283, 12, 7, 5, 0}, {409, 87, 0},     {571, 10, 5, 2, 0},
        {4, 1, 0},         {8, 4, 3, 1, 0},    {64, 4, 3, 1, 0}, {32, 7, 3, 2, 0}};
    bntest::Operands ops(2718);
    for (int i = 0; i < 6; ++i) {
        // Random pentanomials and trinomials, irreducible or not.
        int m = 600 + ops.Below(4160 - 600);
        std::vector<int> terms = {m};
        int count = ops.Coin() ? 1 : 3;
        for (int k = 0; k < count; ++k)
            terms.push_back(m - 1 - ops.Below(m - 1) - (k == 0 ? 0 : 0));
        // Sorting starts after the first entry so that the degree stays in front. It must come
        // before unique, which drops only neighbouring duplicates; a repeated exponent could
        // cancel itself in the list form yet set a single bit in Poly.
        std::sort(terms.begin() + 1, terms.end(), std::greater<int>());
        terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
        terms.push_back(0);
        fields.push_back(terms);
    }
    bntest::BnCtx ctx(BN_CTX_new());
    for (const auto& terms : fields) {
        TBigNum p = Poly(terms);
        std::vector<int> list = terms;
        // Added to a copy, because Poly above must not see -1 as an exponent.
        list.push_back(-1);
        Bn rp = ToBn(p);
        const int m = terms[0];
        const bool wide = m > 600;
        const int rounds = wide ? 40 : 150;
        for (int round = 0; round < rounds; ++round) {
            TBigNum a, b, r, e;
            ops.Bits(&a, ops.Below(m + 1));
            ops.Bits(&b, ops.Below(m + 1));
            if (round % 10 == 0) {
                // Unreduced, as wide as a square still fits the record.
                int room = 32 * BIGNUM_WORDS / 2 - m;
                // The width stays under m + room, half the bits of a record, so that a square of
                // twice that width still fits.
                ops.Bits(&a, m + ops.Below(room < m ? room : m));
            }
            // The work of an exponentiation grows with the length of the exponent, so wide fields
            // get short ones.
            ops.Bits(&e, ops.Below(wide ? 12 : 200));
            BigNumInit(&r);
            Bn ra = ToBn(a), rb = ToBn(b), re = ToBn(e), expect = bntest::NewBn();
            SCOPED_TRACE("m " + std::to_string(m) + " round " + std::to_string(round) +
                         " a=" + Hex(ra.get()) + " b=" + Hex(rb.get()));
            ASSERT_EQ(Gf2mModArr(&r, &a, list.data()), 1);
            BN_GF2m_mod_arr(expect.get(), ra.get(), list.data());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "mod";
            ASSERT_EQ(Gf2mModMulArr(&r, &a, &b, list.data()), 1);
            BN_GF2m_mod_mul_arr(expect.get(), ra.get(), rb.get(), list.data(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "mul";
            // Our side takes the modulus as a number and the reference takes the list, so this
            // also checks our conversion between the two.
            ASSERT_EQ(Gf2mModSqr(&r, &a, &p), 1);
            BN_GF2m_mod_sqr_arr(expect.get(), ra.get(), list.data(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "sqr";
            ASSERT_EQ(Gf2mModExp(&r, &a, &e, &p), 1);
            BN_GF2m_mod_exp_arr(expect.get(), ra.get(), re.get(), list.data(), ctx.get());
            // A mismatch is let through only for exponent one, where our result is the base
            // unreduced, as SmallFieldByHand pins.
            ASSERT_TRUE(bntest::Same(r, expect.get()) || (e.used == 1 && e.words[0] == 1))
                << "exp " << Hex(re.get());
            ASSERT_EQ(Gf2mAdd(&r, &a, &b), 1);
            BN_GF2m_add(expect.get(), ra.get(), rb.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "add";

            if (terms.size() <= 6 && round % 3 == 0) {
                // The reference refuses fields wider than the curves use, so
                // wide fields check the inverse by multiplying back.
                int got = Gf2mModInv(&r, &a, &p);
                if (!wide) {
                    bool exists = BN_GF2m_mod_inv(expect.get(), ra.get(), rp.get(), ctx.get()) != 0;
                    // OpenSSL queues an error when there is no inverse, which is an expected
                    // outcome here; clearing it keeps it from being taken for a later failure.
                    ERR_clear_error();
                    ASSERT_EQ(got, exists ? 1 : 0) << "inverse exists";
                    if (exists) {
                        ASSERT_TRUE(bntest::Same(r, expect.get())) << "inv";
                    }
                }
                if (got) {
                    TBigNum check, div;
                    BigNumInit(&check);
                    BigNumInit(&div);
                    Gf2mModMulArr(&check, &a, &r, list.data());
                    ASSERT_TRUE(check.used == 1 && check.words[0] == 1) << "a * a^-1 = 1";
                    ASSERT_EQ(Gf2mModDiv(&div, &b, &a, &p), 1);
                    // r still holds the inverse of a, so this product is an independent way to the
                    // quotient in div.
                    Gf2mModMulArr(&check, &b, &r, list.data());
                    ASSERT_EQ(BigNumUCmp(&div, &check), 0) << "b / a = b * a^-1";
                }
            }
            if (!wide && round % 5 == 0) {
                ASSERT_EQ(Gf2mModSqrtArr(&r, &a, list.data()), 1);
                BN_GF2m_mod_sqrt_arr(expect.get(), ra.get(), list.data(), ctx.get());
                ASSERT_TRUE(bntest::Same(r, expect.get())) << "sqrt";
                bool solvable =
                    BN_GF2m_mod_solve_quad_arr(expect.get(), ra.get(), list.data(), ctx.get()) != 0;
                ERR_clear_error();
                int solved = Gf2mModSolveQuadArr(&r, &a, list.data());
                // For even m OpenSSL searches with random values and may give up although a root
                // exists, so its verdict is compared for odd m only.
                if (m % 2 == 1) {
                    ASSERT_EQ(solved, solvable ? 1 : 0) << "solvable";
                }
                if (solved) {
                    // Either root will do: check z^2 + z = a.
                    TBigNum z2, sum, reduced;
                    BigNumInit(&z2);
                    BigNumInit(&sum);
                    BigNumInit(&reduced);
                    Gf2mModSqrArr(&z2, &r, list.data());
                    Gf2mAdd(&sum, &z2, &r);
                    // a may be wider than the field in some rounds, so it is reduced before the
                    // comparison with z^2 + z.
                    Gf2mModArr(&reduced, &a, list.data());
                    ASSERT_EQ(BigNumUCmp(&sum, &reduced), 0) << "quadratic root";
                }
            }
        }
    }
}

}  // namespace
