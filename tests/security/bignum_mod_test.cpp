/*
 * Checks modular arithmetic on fixed-size big numbers: signed and quick remainders, Montgomery and
 * reciprocal contexts, the reductions for the NIST primes, and several exponentiation routines.
 * Small cases with results that can be worked out by hand pin down signs, return codes and refused
 * input; loops over generated operands then compare the same functions with OpenSSL. Numbers cross
 * over through ToBn for arithmetic in the reference and through ToHex for literal comparison. A
 * context is initialised first and then set for a modulus before a product or division uses it.
 * Zero is recognised by a used count of 0.
 */
#include "security/bignum_arith.h"
#include "security/bignum_mod.h"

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

TEST(BigNumMod, RemainderSigns) {
    TBigNum a = NumFromHex("-7"), three = NumFromHex("3"), minusThree = NumFromHex("-3"),
            r = Zero();
    // The non-negative remainder depends on the size of the modulus and not its sign: -7 = -3 * 3
    // + 2, and for -3 it is 2 as well.
    ASSERT_EQ(BigNumNNMod(&r, &a, &three), 1);
    EXPECT_EQ(ToHex(r), "02");
    ASSERT_EQ(BigNumNNMod(&r, &a, &minusThree), 1);
    EXPECT_EQ(ToHex(r), "02");
    // The plain remainder follows the sign of the dividend, as C's % does: -7 = -2 * 3 - 1.
    ASSERT_EQ(BigNumMod(&r, &a, &three), 1);
    EXPECT_EQ(ToHex(r), "-01");
    TBigNum zero = Zero();
    // A zero modulus is reported through the return value 0 by both functions.
    EXPECT_EQ(BigNumMod(&r, &a, &zero), 0);
    EXPECT_EQ(BigNumNNMod(&r, &a, &zero), 0);
}

TEST(BigNumMod, QuickOperationsOnReducedOperands) {
    TBigNum m = NumFromHex("0B"), a = NumFromHex("7"), b = NumFromHex("9"), r = Zero();
    // The quick forms expect operands already in [0, m), where one correction is enough: 7 + 9 =
    // 16 and 16 - 11 = 5; 7 - 9 = -2 and -2 + 11 = 9; 2 * 7 = 14 and 14 - 11 = 3.
    ASSERT_EQ(BigNumModAddQuick(&r, &a, &b, &m), 1);
    EXPECT_EQ(ToHex(r), "05");
    ASSERT_EQ(BigNumModSubQuick(&r, &a, &b, &m), 1);
    EXPECT_EQ(ToHex(r), "09");
    ASSERT_EQ(BigNumModLShift1Quick(&r, &a, &m), 1);
    EXPECT_EQ(ToHex(r), "03");
    ASSERT_EQ(BigNumModLShiftQuick(&r, &a, 10, &m), 1);
    EXPECT_EQ(ToHex(r), "07");          // 7 * 1024 = 7168 = 651 * 11 + 7
    TBigNum longer = NumFromHex("10");  // five bits against the four of 11
    EXPECT_EQ(BigNumModLShiftQuick(&r, &longer, 1, &m), 0);
}

TEST(BigNumMod, MontgomerySetUp) {
    TBigMontCtx ctx;
    BigMontInit(&ctx);
    // Montgomery reduction needs an inverse of the modulus modulo a power of two, so an even
    // modulus and zero must both be turned down.
    TBigNum even = NumFromHex("0A");
    EXPECT_EQ(BigMontSet(&ctx, &even), 0);
    TBigNum zero = Zero();
    EXPECT_EQ(BigMontSet(&ctx, &zero), 0);
    TBigNum seven = NumFromHex("7");
    ASSERT_EQ(BigMontSet(&ctx, &seven), 1);
    // One 32-bit word of modulus gives R = 2^32. R^2 is then 2^64, and since 2^3 = 1 mod 7 and 64
    // = 3 * 21 + 1, it reduces to 2.
    EXPECT_EQ(ctx.r_bits, 32);
    EXPECT_EQ(ToHex(ctx.r_squared), "02");
    // -7^-1 mod 2^64: 7 * 0x6DB6DB6DB6DB6DB7 = 1 mod 2^64.
    uint64_t nPrime = ctx.n_prime[0] | uint64_t{ctx.n_prime[1]} << 32;
    // The two words of n_prime, low one first, form a 64-bit value. Its product with the modulus
    // must be -1 modulo 2^64, which as an unsigned number is all ones.
    EXPECT_EQ(nPrime * 7, ~uint64_t{0});

    TBigMontCtx copy;
    BigMontInit(&copy);
    // The copy returns its destination and must carry the width, the modulus and the inverse,
    // since a product needs all of them.
    EXPECT_EQ(BigMontCopy(&copy, &ctx), &copy);
    EXPECT_EQ(copy.r_bits, 32);
    EXPECT_EQ(ToHex(copy.modulus), "07");
    EXPECT_EQ(copy.n_prime[0], ctx.n_prime[0]);
    TBigMontCtx* slot = nullptr;
    // Expected to give null here although 7 is a modulus that BigMontSet has just accepted.
    EXPECT_EQ(BigMontSetCached(&slot, 0, &seven, &ctx), nullptr);

    TBigNum wide = Zero();
    // Bit 4,159 makes the number 130 words long, and adding 1 makes it odd, so the refusal below
    // can come only from its width and not from its parity.
    ASSERT_EQ(BigNumSetBit(&wide, 32 * 130 - 1), 1);
    BigNumAddWord(&wide, 1);
    EXPECT_EQ(BigMontSet(&ctx, &wide), 0) << "a modulus too wide for the record";
}

TEST(BigNumMod, ExponentiationEdges) {
    TBigNum two = NumFromHex("2"), ten = NumFromHex("0A"), thousand = NumFromHex("3E8"), r = Zero();
    // 2^10 = 1024 and 1024 - 1000 = 24, which is 18 in hex. The modulus is even, so the general
    // entry point has to manage without the Montgomery routines, which refuse such a modulus
    // further down.
    ASSERT_EQ(BigNumModExp(&r, &two, &ten, &thousand), 1);
    EXPECT_EQ(ToHex(r), "18");
    ASSERT_EQ(BigNumModExpRecp(&r, &two, &ten, &thousand), 1);
    EXPECT_EQ(ToHex(r), "18");

    // An odd modulus of 68 bits, so it spans three words and suits all five variants.
    TBigNum m = NumFromHex("F123456789ABCDEF1"), zero = Zero(), base = NumFromHex("123");
    using Exp = int (*)(TBigNum*, const TBigNum*, const TBigNum*, const TBigNum*);
    // The two Montgomery routines take a context as a fifth argument; the lambdas pass null for it
    // so that they fit the same function pointer type as the others.
    Exp variants[] = {[](TBigNum* o, const TBigNum* a, const TBigNum* p, const TBigNum* mod) {
                          return BigNumModExpMont(o, a, p, mod, nullptr);
                      },
                      [](TBigNum* o, const TBigNum* a, const TBigNum* p, const TBigNum* mod) {
                          return BigNumModExpMontCT(o, a, p, mod, nullptr);
                      },
                      BigNumModExpRecp, BigNumModExpSimple, BigNumModExp};
    for (Exp exp : variants) {
        // A leftover value that is neither 0 nor 1, so a variant that returns 1 without writing
        // its result is noticed.
        r = NumFromHex("77");
        // The exponent 0 gives 1. Both base 0 and a base equal to the modulus then give 0, the
        // second only if the base is reduced before or during the power.
        ASSERT_EQ(exp(&r, &base, &zero, &m), 1);
        EXPECT_EQ(ToHex(r), "01");
        ASSERT_EQ(exp(&r, &zero, &ten, &m), 1);
        EXPECT_EQ(r.used, 0);
        ASSERT_EQ(exp(&r, &m, &ten, &m), 1) << "base reducing to zero";
        EXPECT_EQ(r.used, 0);
    }
    // 16 is even, and the last call uses a zero modulus. The Montgomery routines answer 0 for
    // failure here, not the -1 that the next test expects for a refused exponent.
    TBigNum evenM = NumFromHex("10");
    EXPECT_EQ(BigNumModExpMont(&r, &base, &ten, &evenM, nullptr), 0);
    EXPECT_EQ(BigNumModExpMontCT(&r, &base, &ten, &evenM, nullptr), 0);
    EXPECT_EQ(BigNumModExpMontWord(&r, 3, &ten, &evenM, nullptr), 0);
    EXPECT_EQ(BigNumModExpMont(&r, &base, &ten, &zero, nullptr), 0);
}

TEST(BigNumMod, ConstantTimeExponentIsRefusedOrRoutedToTheConstantTimeLadder) {
    TBigNum base = NumFromHex("1234567"), m = NumFromHex("FFFFFFFFFFFFFFC5");  // 2^64 - 59, prime
    TBigNum p = NumFromHex("ABCDEF0123"), r = Zero(), expect = Zero();
    ASSERT_EQ(BigNumModExpSimple(&expect, &base, &p, &m), 1);
    // The flag is set only after the expected value has been computed, because BigNumModExpSimple
    // itself refuses an exponent that carries it.
    p.flags |= BIGNUM_FLAG_CONSTTIME;
    // Routines that cannot hide the exponent answer -1, which callers can tell from the 0 of an
    // ordinary failure. A caller that tests the result for nonzero would take -1 for success.
    EXPECT_EQ(BigNumExp(&r, &base, &p), -1);
    EXPECT_EQ(BigNumModExpRecp(&r, &base, &p, &m), -1);
    EXPECT_EQ(BigNumModExpSimple(&r, &base, &p, &m), -1);
    EXPECT_EQ(BigNumModExpMontWord(&r, 5, &p, &m, nullptr), -1);
    // These two accept the flagged exponent and must reach the same value as the simple routine
    // did without the flag.
    ASSERT_EQ(BigNumModExpMont(&r, &base, &p, &m, nullptr), 1);
    EXPECT_EQ(ToHex(r), ToHex(expect));
    ASSERT_EQ(BigNumModExp(&r, &base, &p, &m), 1);
    EXPECT_EQ(ToHex(r), ToHex(expect));
}

TEST(BigNumMod, WordBaseOverflowingEveryStepAgreesWithMontgomery) {
    bntest::Operands ops(77);
    for (int round = 0; round < 40; ++round) {
        TBigNum m, p, viaMont, viaWord;
        ops.Number(&m, 1 + ops.Below(40), false);
        m.words[0] |= 1;
        ops.Number(&p, 1 + ops.Below(8), false);
        BigNumInit(&viaMont);
        BigNumInit(&viaWord);
        // Odd rounds use the largest word, 2^32 - 1, whose product with any word above 1 no longer
        // fits in 32 bits. Even rounds use a random word with bit 1 set, so it is at least 2.
        uint32_t w = round % 2 ? 0xFFFFFFFFu : ops.Word() | 2;
        TBigNum base;
        BigNumInit(&base);
        BigNumSetWord(&base, w);
        // The same base goes through the general Montgomery routine as a full number, which serves
        // as the reference for the word version.
        ASSERT_EQ(BigNumModExpMont(&viaMont, &base, &p, &m, nullptr), 1);
        ASSERT_EQ(BigNumModExpMontWord(&viaWord, w, &p, &m, nullptr), 1);
        EXPECT_EQ(ToHex(viaWord), ToHex(viaMont)) << "round " << round << " w " << w;
    }
}

TEST(BigNumMod, PlainPower) {
    TBigNum a = NumFromHex("-3"), p = NumFromHex("5"), r = Zero();
    // (-3)^5 = -243, and 243 is F3 in hex; an odd exponent keeps the sign.
    ASSERT_EQ(BigNumExp(&r, &a, &p), 1);
    EXPECT_EQ(ToHex(r), "-F3");
    TBigNum zero = Zero();
    ASSERT_EQ(BigNumExp(&r, &a, &zero), 1);
    EXPECT_EQ(ToHex(r), "01");
    ASSERT_EQ(BigNumExp(&a, &a, &p), 1) << "result in place of the base";
    EXPECT_EQ(ToHex(a), "-F3");
    EXPECT_EQ(BigNumExp(nullptr, &a, &p), 0);
    // 2^32 raised to 200 in hex, which is 512, gives 2^(32 * 512) = 2^16384. The overflow must be
    // reported instead of a cut-off result.
    TBigNum big = NumFromHex("100000000"), huge = NumFromHex("200");
    EXPECT_EQ(BigNumExp(&r, &big, &huge), 0) << "2^16384 does not fit";
}

TEST(BigNumMod, NistReductionEdges) {
    const TBigNum* p = BigNumNistPrime256();
    EXPECT_EQ(ToHex(*p), "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    TBigNum below = *p, r = Zero();
    BigNumSubWord(&below, 1);
    // p - 1 is already reduced and must come back unchanged, while p itself must become 0;
    // together they fix the boundary of the final subtraction.
    ASSERT_EQ(BigNumNistMod256(&r, &below, p, nullptr), 1);
    EXPECT_EQ(ToHex(r), ToHex(below));
    ASSERT_EQ(BigNumNistMod256(&r, p, p, nullptr), 1);
    EXPECT_EQ(r.used, 0);
    TBigNum square = Zero();
    BigNumSqr(&square, p);
    // p^2 is the first value past the range below p^2 and a multiple of p, so it must reduce to
    // exactly 0.
    ASSERT_EQ(BigNumNistMod256(&r, &square, p, nullptr), 1);
    EXPECT_EQ(r.used, 0);
    TBigNum negative = NumFromHex("-5");
    // A negative input ends up in [0, p) as well: -5 becomes p - 5.
    ASSERT_EQ(BigNumNistMod256(&r, &negative, p, nullptr), 1);
    TBigNum expect = *p;
    BigNumSubWord(&expect, 5);
    EXPECT_EQ(ToHex(r), ToHex(expect));

    EXPECT_EQ(ToHex(*BigNumNistPrime192()), "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFF");
    EXPECT_EQ(ToHex(*BigNumNistPrime224()),
              "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000000000000000000001");
    EXPECT_EQ(ToHex(*BigNumNistPrime384()),
              "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFF0000000000"
              "000000FFFFFFFF");
    EXPECT_EQ(BigNumNumBits(BigNumNistPrime521()), 521);
}

TEST(BigNumMod, NistReductionsAgreeWithReference) {
    // Pairs each prime with the reduction written for it; a mixed-up pair would disagree with the
    // reference, which takes its modulus from the same row.
    struct Row {
        const char* name;
        const TBigNum* (*prime)();
        int (*reduce)(TBigNum*, const TBigNum*, const TBigNum*, void*);
    } rows[] = {
        {"P-192", BigNumNistPrime192, BigNumNistMod192},
        {"P-224", BigNumNistPrime224, BigNumNistMod224},
        {"P-256", BigNumNistPrime256, BigNumNistMod256},
        {"P-384", BigNumNistPrime384, BigNumNistMod384},
        {"P-521", BigNumNistPrime521, BigNumNistMod521},
    };
    bntest::Operands ops(521);
    bntest::BnCtx ctx(BN_CTX_new());
    for (const Row& row : rows) {
        const TBigNum* p = row.prime();
        Bn rp = ToBn(*p);
        int bits = BigNumNumBits(p);
        for (int round = 0; round < 400; ++round) {
            TBigNum a, r;
            // Mostly below p^2, the fast path; some products of values just
            // below p, whose terms carry the most.
            if (round % 5 == 0) {
                TBigNum x = *p, y = *p;
                // x is p minus 0 to 65,535 and y is p minus 1 to 256, so the product stays below
                // p^2 but comes close to it.
                BigNumSubWord(&x, ops.Word() & 0xFFFF);
                BigNumSubWord(&y, 1 + (ops.Word() & 0xFF));
                BigNumInit(&a);
                BigNumMul(&a, &x, &y);
            } else {
                ops.Bits(&a, ops.Below(2 * bits + 1));
                a.negative = round % 17 == 0 ? 1 : 0;
            }
            BigNumInit(&r);
            ASSERT_EQ(row.reduce(&r, &a, p, nullptr), 1);
            Bn expect = bntest::NewBn();
            // The reference remainder is the non-negative one, so negative inputs must be brought
            // into [0, p) too.
            BN_nnmod(expect.get(), ToBn(a).get(), rp.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get()))
                << row.name << " round " << round << " a=" << Hex(a) << " got " << Hex(r);
        }
    }
}

TEST(BigNumMod, ReciprocalDivision) {
    TBigRecpCtx recp;
    BigRecpInit(&recp);
    TBigNum d = NumFromHex("-7");
    ASSERT_EQ(BigRecpSet(&recp, &d), 1);
    // The length of the divisor ignores its sign, 7 being three bits long. The shift is still 0
    // because setting the divisor does not yet compute a reciprocal.
    EXPECT_EQ(recp.divisor_bits, 3);
    EXPECT_EQ(recp.recip_shift, 0);
    TBigNum a = NumFromHex("64"), q = Zero(), rem = Zero();  // 100
    // 100 = -14 * -7 + 2: the quotient is truncated towards zero, and the remainder takes the sign
    // of the dividend.
    ASSERT_EQ(BigNumDivRecp(&q, &rem, &a, &recp), 1);
    EXPECT_EQ(ToHex(q), "-0E");
    EXPECT_EQ(ToHex(rem), "02");
    // Cleared so that the 02 of the previous call cannot pass for the result of this one, which
    // leaves out the quotient.
    rem = Zero();
    ASSERT_EQ(BigNumDivRecp(nullptr, &rem, &a, &recp), 1);
    EXPECT_EQ(ToHex(rem), "02");
    // The dividend is smaller in size than the divisor: the quotient is 0 and the dividend comes
    // back as the remainder, sign included.
    TBigNum small = NumFromHex("-5");
    ASSERT_EQ(BigNumDivRecp(&q, &rem, &small, &recp), 1);
    EXPECT_EQ(q.used, 0);
    EXPECT_EQ(ToHex(rem), "-05");
    TBigNum r = Zero(), m = NumFromHex("3");
    // Success is reported by returning the shift itself, so failure needs a value that is no
    // shift, and the zero divisor below gives -1.
    EXPECT_EQ(BigNumReciprocal(&r, &m, 10), 10);
    EXPECT_EQ(ToHex(r), "0155");  // 1024 / 3 = 341
    TBigNum zero = Zero();
    EXPECT_EQ(BigNumReciprocal(&r, &zero, 10), -1);
    // A damaged context whose reciprocal is far too small needs more than
    // three corrections and fails instead of looping.
    recp.recip_shift = BigNumNumBits(&a) > 6 ? BigNumNumBits(&a) : 6;
    BigNumSetWord(&recp.recip, 1);
    EXPECT_EQ(BigNumDivRecp(&q, &rem, &a, &recp), 0);
}

// Every modular operation against the reference, with moduli of every size
// the record allows for the operation.
TEST(BigNumMod, AgreesWithReferenceOverRandomOperands) {
    bntest::Operands ops(42);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int round = 0; round < 1500; ++round) {
        // At most half a record, so that the product of two operands no longer than the modulus
        // still fits in one.
        int wm = 1 + ops.Below(BIGNUM_WORDS / 2);
        TBigNum m, a, b, r;
        ops.Number(&m, wm);
        // Operands may be as long as the modulus or have no words at all, which brings in zero.
        ops.Number(&a, ops.Below(wm + 1));
        ops.Number(&b, ops.Below(wm + 1));
        BigNumInit(&r);
        Bn rm = ToBn(m), ra = ToBn(a), rb = ToBn(b), expect = bntest::NewBn();
        SCOPED_TRACE("round " + std::to_string(round) + " m=" + Hex(rm.get()) +
                     " a=" + Hex(ra.get()) + " b=" + Hex(rb.get()));
        ASSERT_EQ(BigNumModMul(&r, &a, &b, &m), 1);
        BN_mod_mul(expect.get(), ra.get(), rb.get(), rm.get(), ctx.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "mod mul";
        ASSERT_EQ(BigNumModAdd(&r, &a, &b, &m), 1);
        BN_mod_add(expect.get(), ra.get(), rb.get(), rm.get(), ctx.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "mod add";
        ASSERT_EQ(BigNumModSqr(&r, &a, &m), 1);
        BN_mod_sqr(expect.get(), ra.get(), rm.get(), ctx.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "mod sqr";
        ASSERT_EQ(BigNumModLShift1(&r, &a, &m), 1);
        BN_mod_lshift1(expect.get(), ra.get(), rm.get(), ctx.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "mod lshift1";

        // Quick forms on reduced operands.
        TBigNum am, bm, mm = m;
        // The quick forms and the Montgomery checks need a modulus without a sign; am and bm are
        // then reduced into [0, mm), as the quick forms require.
        mm.negative = 0;
        BigNumInit(&am);
        BigNumInit(&bm);
        BigNumNNMod(&am, &a, &mm);
        BigNumNNMod(&bm, &b, &mm);
        Bn ram = ToBn(am), rbm = ToBn(bm), rmm = ToBn(mm);
        ASSERT_EQ(BigNumModAddQuick(&r, &am, &bm, &mm), 1);
        BN_mod_add_quick(expect.get(), ram.get(), rbm.get(), rmm.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "add quick";
        ASSERT_EQ(BigNumModSubQuick(&r, &am, &bm, &mm), 1);
        BN_mod_sub_quick(expect.get(), ram.get(), rbm.get(), rmm.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "sub quick";
        ASSERT_EQ(BigNumModLShift1Quick(&r, &am, &mm), 1);
        BN_mod_lshift1_quick(expect.get(), ram.get(), rmm.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "lshift1 quick";
        // The shift may far exceed the length of a short modulus, so it has to be worked off in
        // several reduced steps.
        int shift = ops.Below(300);
        ASSERT_EQ(BigNumModLShiftQuick(&r, &am, shift, &mm), 1);
        BN_mod_lshift_quick(expect.get(), ram.get(), shift, rmm.get());
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "lshift quick " << shift;

        // The limits BigMontSet keeps: a nonzero, odd modulus of at most 129 words.
        if (mm.used > 0 && (mm.words[0] & 1) && mm.used <= 129) {
            TBigMontCtx mont;
            BigMontInit(&mont);
            // Gets m with whatever sign it has, while the expected values are taken modulo mm, so
            // the sign must make no difference.
            ASSERT_EQ(BigMontSet(&mont, &m), 1);
            // Our R is 2^(32 * words of m); the reference's R may differ, so
            // the expected value is a * b * R^-1 computed directly.
            Bn rInverse = bntest::NewBn(), power = bntest::NewBn();
            BN_set_bit(power.get(), mont.r_bits);
            // The inverse exists because R is a power of two and the modulus is odd.
            ASSERT_NE(BN_mod_inverse(rInverse.get(), power.get(), rmm.get(), ctx.get()), nullptr);
            ASSERT_EQ(BigNumModMulMont(&r, &am, &bm, &mont), 1);
            BN_mod_mul(expect.get(), ram.get(), rbm.get(), rmm.get(), ctx.get());
            BN_mod_mul(expect.get(), expect.get(), rInverse.get(), rmm.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "montgomery product";
            ASSERT_EQ(BigNumFromMont(&r, &am, &mont), 1);
            BN_mod_mul(expect.get(), ram.get(), rInverse.get(), rmm.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "from montgomery";
            // Turns 2^r_bits into 2^(2 * r_bits) by setting the new bit and clearing the old one;
            // with both set, the sum would be compared instead of R^2.
            BN_set_bit(power.get(), 2 * mont.r_bits);
            BN_clear_bit(power.get(), mont.r_bits);
            BN_nnmod(expect.get(), power.get(), rmm.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(mont.r_squared, expect.get())) << "R^2 mod m";
        }
        if (mm.used > 0 && 2 * mm.used + 2 <= BIGNUM_WORDS) {
            TBigRecpCtx recp;
            BigRecpInit(&recp);
            BigRecpSet(&recp, &m);
            TBigNum product;
            BigNumInit(&product);
            BigNumMul(&product, &a, &b);
            TBigNum q;
            BigNumInit(&q);
            ASSERT_EQ(BigNumDivRecp(&q, &r, &product, &recp), 1);
            Bn eq = bntest::NewBn();
            // One division gives both expected values: eq receives the quotient and expect the
            // remainder. BN_div truncates towards zero, the convention BigNumDivRecp follows.
            BN_div(eq.get(), expect.get(), ToBn(product).get(), rm.get(), ctx.get());
            ASSERT_TRUE(bntest::Same(q, eq.get())) << "reciprocal quotient";
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "reciprocal remainder";
            // The product modulo m is the remainder just computed, so expect still holds the right
            // answer.
            ASSERT_EQ(BigNumModMulRecp(&r, &a, &b, &recp), 1);
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "reciprocal product";
        }
    }
}

// All exponentiation variants against the reference and each other, up to
// the widest Montgomery modulus.
TEST(BigNumMod, ExponentiationsAgreeWithReference) {
    bntest::Operands ops(2048);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int round = 0; round < 60; ++round) {
        // Rounds 0 to 44 use 2 to 301 bits, 45 to 54 up to 2,101, and the last five 4,000 to 4,128
        // bits, which is 129 words of 32. Those five get a short exponent of 64 bits to bound the
        // cost.
        int bits = round < 55 ? 2 + ops.Below(round < 45 ? 300 : 2100) : 4000 + ops.Below(129);
        TBigNum m, a, p;
        ops.Bits(&m, bits);
        ops.Number(&a, ops.Below(m.used + 2));
        int expBits = round < 55 ? ops.Below(bits + 1) : 64;
        ops.Bits(&p, expBits);
        // Every fourth round makes the modulus even, which leaves out the Montgomery variants and
        // makes the general entry point take another route.
        bool odd = round % 4 != 0;
        if (odd) m.words[0] |= 1;
        else m.words[0] &= ~1u;
        if (m.used == 1 && m.words[0] <= 1) m.words[0] = 3;  // m = 1 is left out: see below
        Bn rm = ToBn(m), ra = ToBn(a), rp = ToBn(p), expect = bntest::NewBn();
        BN_mod_exp(expect.get(), ra.get(), rp.get(), rm.get(), ctx.get());
        SCOPED_TRACE("round " + std::to_string(round) + " m=" + Hex(rm.get()) +
                     " a=" + Hex(ra.get()) + " p=" + Hex(rp.get()));
        TBigNum r;
        BigNumInit(&r);
        if (odd) {
            ASSERT_EQ(BigNumModExpMont(&r, &a, &p, &m, nullptr), 1);
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "montgomery";
            // The constant-time variant is compared for bases that are not negative; the other
            // variants get both signs.
            if (!a.negative) {
                ASSERT_EQ(BigNumModExpMontCT(&r, &a, &p, &m, nullptr), 1);
                ASSERT_TRUE(bntest::Same(r, expect.get())) << "constant time";
            }
            // Wipes the Montgomery result so that the next variant cannot pass on a value left in
            // r.
            BigNumSetWord(&r, 0);
        }
        // The slower variants stop at smaller widths: the reciprocal one at 2,100 bits and the
        // simple one at 600.
        if (bits <= 2100) {
            ASSERT_EQ(BigNumModExpRecp(&r, &a, &p, &m), 1);
            ASSERT_TRUE(bntest::Same(r, expect.get())) << "reciprocal";
            if (bits <= 600) {
                ASSERT_EQ(BigNumModExpSimple(&r, &a, &p, &m), 1);
                ASSERT_TRUE(bntest::Same(r, expect.get())) << "simple";
            }
        }
        ASSERT_EQ(BigNumModExp(&r, &a, &p, &m), 1);
        ASSERT_TRUE(bntest::Same(r, expect.get())) << "dispatch";
    }
}

// The widest moduli the Montgomery ladders take, 129 words (4,097 to 4,128
// bits), whose R^2 is wider than a number record: both ladders agree with
// the reference at both ends of that width.
TEST(BigNumMod, MontgomeryTakesTheWidestModuli) {
    bntest::Operands ops(4128);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int bits : {4097, 4128}) {
        SCOPED_TRACE(bits);
        TBigNum m, a, p;
        ops.Bits(&m, bits);
        m.words[0] |= 1;
        // One word shorter than the modulus, so the base is below m without a reduction. At 4,097
        // bits the top word of m is just 1; at 4,128 bits it is full.
        ops.Number(&a, m.used - 1, false);
        ops.Bits(&p, 64);
        Bn expect = bntest::NewBn();
        BN_mod_exp(expect.get(), ToBn(a).get(), ToBn(p).get(), ToBn(m).get(), ctx.get());
        TBigNum r;
        BigNumInit(&r);
        ASSERT_EQ(BigNumModExpMont(&r, &a, &p, &m, nullptr), 1);
        EXPECT_TRUE(bntest::Same(r, expect.get())) << "montgomery";
        ASSERT_EQ(BigNumModExpMontCT(&r, &a, &p, &m, nullptr), 1);
        EXPECT_TRUE(bntest::Same(r, expect.get())) << "constant time";
    }
}

TEST(BigNumMod, ExponentZeroGivesOneEvenForModulusOne) {
    TBigNum one = NumFromHex("1"), zero = Zero(), base = NumFromHex("5"), r = Zero();
    // Strictly, everything is 0 modulo 1, yet exponent 0 gives 1 here. Any change to this shortcut
    // changes the result, and the second call shows that a nonzero exponent does give 0.
    ASSERT_EQ(BigNumModExp(&r, &base, &zero, &one), 1);
    EXPECT_EQ(ToHex(r), "01");
    ASSERT_EQ(BigNumModExp(&r, &base, &base, &one), 1);
    EXPECT_EQ(r.used, 0);
}

}  // namespace
