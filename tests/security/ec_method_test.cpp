// The field methods: prime-field Jacobian arithmetic under the Montgomery,
// NIST and plain tables, the SEC 1 octet forms, binary-field arithmetic
// and the ladder.
#include "security/ec_group.h"

#include "bignum_reference.h"
#include "ec_reference.h"
#include "security/bignum_arith.h"
#include "security/bignum_mod.h"
#include "security/bignum_prime.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using bntest::Hex;
using bntest::ToBn;
using ectest::OurText;
using ectest::SslPoint;
using ectest::SslText;

using ectest::Build;
using ectest::Curve;
using ectest::Num;
using ectest::Point;

// A group of a table curve rebuilt on another method.
std::unique_ptr<Curve> Rebuild(int id, const EcMethod* meth) {
    // The parameters are read through getters, so they arrive as plain numbers, and the new group
    // converts them to the form its own method uses. An early return skips the assignment to
    // built, which the tests read as a refusal.
    auto source = Build(id);
    auto c = std::make_unique<Curve>();
    Num p, a, b, x, y;
    if (!source->built || !EcGroupGetCurve(&source->group, &p, &a, &b) ||
        !EcPointGetAffine(&source->group, &source->generator, &x, &y)) {
        return c;
    }
    c->group.generator = nullptr;
    if (!EcGroupInit(&c->group, meth) || !EcGroupSetCurve(&c->group, &p, &a, &b)) return c;
    c->group.generator = &c->generator;
    if (!EcPointInit(&c->group, &c->generator) ||
        !EcPointSetAffine(&c->group, &c->generator, &x, &y)) {
        return c;
    }
    c->built = EcGroupSetGenerator(&c->group, &c->generator, &source->group.order,
                                   &source->group.cofactor) == 1;
    return c;
}

TEST(EcPrimeField, GeneratorPlusItsInverseIsInfinityAndDoublingIsAdding) {
    auto c = Build(958);
    const EcGroup* g = &c->group;
    Point neg(g), sum(g), twice(g), copy(g), added(g);
    ASSERT_TRUE(EcPointCopy(&neg, &c->generator));
    ASSERT_TRUE(EcPointInvert(g, &neg));
    EXPECT_EQ(EcPointIsOnCurve(g, &neg), 1);
    // The two points share x and have opposite y, so the line through them has no slope and the
    // sum must come out as infinity.
    ASSERT_TRUE(EcPointAdd(g, &sum, &c->generator, &neg));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &sum));

    ASSERT_TRUE(EcPointDbl(g, &twice, &c->generator));
    // Adding equal points needs the doubling formula, since two equal points fix no chord. This is
    // tried with equal coordinates in two objects, then with one object passed as both operands.
    ASSERT_TRUE(EcPointCopy(&copy, &c->generator));
    ASSERT_TRUE(EcPointAdd(g, &added, &c->generator, &copy));
    EXPECT_EQ(EcPointCompare(g, &twice, &added), 0);
    ASSERT_TRUE(EcPointAdd(g, &added, &c->generator, &c->generator));
    EXPECT_EQ(EcPointCompare(g, &twice, &added), 0);
    EXPECT_EQ(EcPointCompare(g, &twice, &c->generator), 1);
    // 2G = (x, y) of the published double of the SM2 generator.
    auto ref = ectest::ReferenceGroup(958);
    SslPoint expected(EC_POINT_new(ref.get()));
    EC_POINT_dbl(ref.get(), expected.get(), EC_GROUP_get0_generator(ref.get()), nullptr);
    EXPECT_EQ(OurText(g, &twice), SslText(ref.get(), expected.get()));
}

TEST(EcPrimeField, AffineOfZeroZFailsAndJacobianRoundTrips) {
    auto c = Build(415);
    const EcGroup* g = &c->group;
    Point p(g);
    Num x("5"), y("7"), z("0"), one("1"), rx, ry, rz;
    // Z = 0 stands for infinity whatever X and Y are. Such a point has no affine form, because Z
    // has no inverse.
    ASSERT_TRUE(EcPointSetJacobian(g, &p, &x, &y, &z));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &p));
    EXPECT_EQ(EcPointGetAffine(g, &p, &rx, &ry), 0);

    Num z3("3");
    ASSERT_TRUE(EcPointSetJacobian(g, &p, &x, &y, &z3));
    EXPECT_FALSE(p.Z_is_one);
    // X and Z come back as 5 and 3: the getter undoes the Montgomery form but does not divide by
    // Z.
    ASSERT_TRUE(EcPointGetJacobian(g, &p, &rx, &ry, &rz));
    EXPECT_EQ(Hex(rx), "05");
    EXPECT_EQ(Hex(rz), "03");
    // Affine x = X / Z^2 = 5 / 9 mod p.
    Num nine("9"), expected;
    ASSERT_TRUE(BigNumModInverse(&expected, &nine, &g->field));
    ASSERT_TRUE(BigNumModMul(&expected, &expected, &x, &g->field));
    ASSERT_TRUE(EcPointGetAffine(g, &p, &rx, nullptr));
    EXPECT_EQ(Hex(rx), Hex(expected));
    ASSERT_TRUE(EcPointSetJacobian(g, &p, &x, &y, &one));
    EXPECT_TRUE(p.Z_is_one);
}

TEST(EcPrimeField, SetCurveRefusesSmallOrEvenPrimes) {
    EcGroup g;
    Num a("1"), b("1");
    // The strings are hexadecimal. 3 and 2 are too small for this form of the curve equation, 10
    // is 16, and the last is a long even number. 3 is odd, so a parity test alone would let it
    // through.
    for (const char* p : {"3", "2", "10", "FFFFFFFFFFFFFFFFFFFFFFFE"}) {
        SCOPED_TRACE(p);
        Num prime(p);
        ASSERT_TRUE(EcGroupInit(&g, EcMethodGFpSimple()));
        EXPECT_EQ(EcGroupSetCurve(&g, &prime, &a, &b), 0);
    }
    // a = p - 3 is noticed.
    Num p("FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    Num minus3("-3");
    ASSERT_TRUE(EcGroupInit(&g, EcMethodGFpMont()));
    // -3 must be recognised as p - 3 for the flag to be set. It marks curves where 3X^2 + aZ^4
    // factors into 3(X - Z^2)(X + Z^2).
    ASSERT_TRUE(EcGroupSetCurve(&g, &p, &minus3, &b));
    EXPECT_TRUE(g.a_is_minus3);
}

TEST(EcPrimeField, Discriminant) {
    // A curve is valid when 4a^3 + 27b^2 is not 0 mod p. The first four rows give 0, 27 * 25 =
    // 675, 4 * 64 = 256 and 4 + 27 = 31.
    struct Row {
        const char *a, *b;
        int valid;
    } rows[] = {{"0", "0", 0},
                {"0", "5", 1},
                {"4", "0", 1},
                {"1", "1", 1},
                // 4 * (-3)^3 + 27 * 2^2 = 0
                {"-3", "2", 0}};
    Num p("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFF");  // P-192
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " " + row.b);
        // The methods do not all hold a and b in the same form, and the verdict must not depend on
        // that.
        for (const EcMethod* m : {EcMethodGFpMont(), EcMethodGFpNist(), EcMethodGFpSimple()}) {
            EcGroup g;
            Num a(row.a), b(row.b);
            ASSERT_TRUE(EcGroupInit(&g, m));
            ASSERT_TRUE(EcGroupSetCurve(&g, &p, &a, &b));
            EXPECT_EQ(EcGroupCheckDiscriminant(&g), row.valid);
        }
    }
}

TEST(EcPrimeField, NistMethodTakesOnlyTheFiveNistPrimes) {
    for (int id : {409, 713, 415, 715, 716}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Rebuild(id, EcMethodGFpNist())->built);
    }
    // This prime is a valid field prime, as the plain method shows next, so the refusal is the
    // NIST method's own.
    EXPECT_FALSE(Rebuild(714, EcMethodGFpNist())->built);  // secp256k1
    EXPECT_TRUE(Rebuild(714, EcMethodGFpSimple())->built);
}

// k G, 2-term sums and octet forms under all three prime methods against
// OpenSSL.
TEST(EcPrimeField, AllMethodsAgreeWithOpenSsl) {
    std::mt19937_64 rng(165);
    bntest::BnCtx ctx(BN_CTX_new());
    const struct {
        const char* name;
        const EcMethod* meth;
    } methods[] = {{"Montgomery", EcMethodGFpMont()},
                   {"NIST", EcMethodGFpNist()},
                   {"plain", EcMethodGFpSimple()}};
    for (int id : {409, 713, 415, 715, 716}) {
        auto ref = ectest::ReferenceGroup(id);
        for (const auto& m : methods) {
            SCOPED_TRACE(std::to_string(id) + " " + m.name);
            auto c = Rebuild(id, m.meth);
            ASSERT_TRUE(c->built);
            const EcGroup* g = &c->group;
            unsigned char bytes[66];
            for (auto& b : bytes) b = static_cast<unsigned char>(rng());
            Num k;
            BigNumFromBin(bytes, sizeof(bytes), &k);
            BigNumNNMod(&k, &k, &g->order);
            Point r(g);
            ASSERT_TRUE(EcPointMul(g, &r, &k, nullptr, nullptr));
            SslPoint expected(EC_POINT_new(ref.get()));
            EC_POINT_mul(ref.get(), expected.get(), ToBn(k).get(), nullptr, nullptr, ctx.get());
            EXPECT_EQ(OurText(g, &r), SslText(ref.get(), expected.get()));
            // The Montgomery table offers no octet form: even the length query returns 0, so the
            // rest of the loop body does not apply to it.
            if (m.meth == EcMethodGFpMont()) {
                EXPECT_EQ(EcPointToOctets(g, &r, EC_FORM_UNCOMPRESSED, nullptr, 0), 0u);
                continue;
            }
            for (int form : {EC_FORM_COMPRESSED, EC_FORM_UNCOMPRESSED, EC_FORM_HYBRID}) {
                SCOPED_TRACE(form);
                // A null buffer asks for the length. On P-521, with 66-byte coordinates, that is 1
                // + 66 = 67 compressed and 1 + 2 * 66 = 133 for the other two forms.
                const size_t need = EcPointToOctets(g, &r, form, nullptr, 0);
                std::vector<unsigned char> ours(need), theirs(need + 8);
                ASSERT_EQ(EcPointToOctets(g, &r, form, ours.data(), ours.size()), need);
                // The cast relies on our form constants having the values of OpenSSL's enum.
                const size_t n = EC_POINT_point2oct(ref.get(), expected.get(),
                                                    static_cast<point_conversion_form_t>(form),
                                                    theirs.data(), theirs.size(), ctx.get());
                theirs.resize(n);
                EXPECT_EQ(ours, theirs);
                // One byte too few must give 0. The same buffer is decoded next, so the refused
                // call must leave its contents intact.
                EXPECT_EQ(EcPointToOctets(g, &r, form, ours.data(), need - 1), 0u);
                Point back(g);
                ASSERT_EQ(EcPointFromOctets(g, &back, ours.data(), ours.size()), 1);
                EXPECT_EQ(EcPointCompare(g, &back, &r), 0);
            }
        }
    }
}

TEST(EcPrimeField, OctetDecodingRefusesMalformedInput) {
    auto c = Rebuild(415, EcMethodGFpNist());
    ASSERT_TRUE(c->built);
    const EcGroup* g = &c->group;
    unsigned char good[65];
    ASSERT_EQ(EcPointToOctets(g, &c->generator, EC_FORM_UNCOMPRESSED, good, sizeof(good)), 65u);
    Point p(g);
    ASSERT_EQ(EcPointFromOctets(g, &p, good, sizeof(good)), 1);

    auto withFirst = [&](unsigned char first) {
        std::vector<unsigned char> v(good, good + 65);
        v[0] = first;
        return v;
    };
    // The low bit of the first byte is the parity of y, so 1 and 5 set it on forms that carry
    // none, infinity and uncompressed. 8 and 9 are unknown forms, and 0x44 checks that high bits
    // are not masked off to leave 4.
    for (unsigned char form : {1, 5, 8, 9, 0x44}) {
        SCOPED_TRACE(form);
        auto v = withFirst(form);
        EXPECT_EQ(EcPointFromOctets(g, &p, v.data(), v.size()), 0);
    }
    EXPECT_EQ(EcPointFromOctets(g, &p, good, 64), 0);
    // Hybrid parity that disagrees with y (the generator's y is odd: 0x...F5).
    auto hybrid = withFirst(6);
    EXPECT_EQ(EcPointFromOctets(g, &p, hybrid.data(), hybrid.size()), 0);
    hybrid[0] = 7;
    EXPECT_EQ(EcPointFromOctets(g, &p, hybrid.data(), hybrid.size()), 1);
    // Not on the curve.
    auto off = withFirst(4);
    // This turns the last byte of y from F5 to F4. Form and x stay valid, so the curve equation
    // has to catch it.
    off[64] ^= 1;
    EXPECT_EQ(EcPointFromOctets(g, &p, off.data(), off.size()), 0);
    // x not below p.
    std::vector<unsigned char> big(65, 0xFF);
    big[0] = 4;
    EXPECT_EQ(EcPointFromOctets(g, &p, big.data(), big.size()), 0);
    // Infinity is the single byte 00.
    const unsigned char zero = 0;
    ASSERT_EQ(EcPointFromOctets(g, &p, &zero, 1), 1);
    EXPECT_TRUE(EcPointIsAtInfinity(g, &p));
    unsigned char out[2];
    EXPECT_EQ(EcPointToOctets(g, &p, EC_FORM_COMPRESSED, out, sizeof(out)), 1u);
    EXPECT_EQ(out[0], 0);
    // A compressed x without a square root.
    unsigned char compressed[33];
    ASSERT_EQ(EcPointToOctets(g, &c->generator, EC_FORM_COMPRESSED, compressed, 33), 33u);
    bool refused = false;
    // About half of all x values have a matching y, so twenty without a refusal would be a chance
    // near one in a million. The last byte starts at 0x96 and does not wrap within twenty steps.
    for (int i = 0; i < 20 && !refused; ++i) {
        compressed[32] = static_cast<unsigned char>(compressed[32] + 1);
        refused = EcPointFromOctets(g, &p, compressed, 33) == 0;
    }
    EXPECT_TRUE(refused);
}

TEST(EcPrimeField, MakingManyPointsAffineMatchesOneByOne) {
    auto c = Build(716);
    const EcGroup* g = &c->group;
    std::vector<std::unique_ptr<Point>> points;
    std::vector<EcPoint*> ptrs;
    Point p(g);
    ASSERT_TRUE(EcPointCopy(&p, &c->generator));
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        // The points are 2G, 4G, 8G and so on up to 2^20 G, left unnormalised so that the batch
        // call has work to do.
        ASSERT_TRUE(EcPointDbl(g, &p, &p));
        // Each point is its own heap object, so the pointers in ptrs stay valid when the vector
        // grows.
        points.push_back(std::make_unique<Point>(g));
        ASSERT_TRUE(EcPointCopy(points.back().get(), &p));
        ptrs.push_back(points.back().get());
        expected.push_back(OurText(g, &p));
    }
    // Infinity has Z = 0. If the inverses come from one shared product of the Z values, a zero in
    // it would spoil the other nineteen, so it has to be kept out. With no affine form, it is also
    // exempt from the flag test below.
    EcPointSetToInfinity(g, ptrs[7]);
    expected[7] = "infinity";
    ASSERT_TRUE(EcPointsMakeAffine(g, ptrs.size(), ptrs.data()));
    for (size_t i = 0; i < ptrs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(OurText(g, ptrs[i]), expected[i]);
        if (i != 7) {
            EXPECT_TRUE(ptrs[i]->Z_is_one);
        }
    }
}

TEST(EcBinaryField, SetCurveTakesTrinomialsAndPentanomialsOnly) {
    EcGroup g;
    Num a("0"), b("1");
    Num trinomial("2000000000000000000000000000000000000000000008001");  // x^193 + x^15 + 1
    ASSERT_TRUE(EcGroupInit(&g, EcMethodGF2m()));
    ASSERT_TRUE(EcGroupSetCurve(&g, &trinomial, &a, &b));
    EXPECT_EQ(EcGroupGetDegree(&g), 193);
    // poly lists the exponents from highest to lowest and ends with -1, because 0 is itself an
    // exponent, that of the constant term.
    EXPECT_EQ(g.poly[0], 193);
    EXPECT_EQ(g.poly[1], 15);
    EXPECT_EQ(g.poly[2], 0);
    EXPECT_EQ(g.poly[3], -1);
    // 8003 adds the term x to the trinomial. A polynomial with an even number of terms is
    // divisible by x + 1, so neither this one nor the six-term one below can define a field.
    Num fourTerms("2000000000000000000000000000000000000000000008003");
    ASSERT_TRUE(EcGroupInit(&g, EcMethodGF2m()));
    EXPECT_EQ(EcGroupSetCurve(&g, &fourTerms, &a, &b), 0);
    Num sixTerms("800000000000000000000000000000000000000E9");  // five low terms and x^163
    ASSERT_TRUE(EcGroupInit(&g, EcMethodGF2m()));
    EXPECT_EQ(EcGroupSetCurve(&g, &sixTerms, &a, &b), 0);
    Num pentanomial("800000000000000000000000000000000000000C9");  // x^163 + x^7 + x^6 + x^3 + 1
    ASSERT_TRUE(EcGroupInit(&g, EcMethodGF2m()));
    EXPECT_EQ(EcGroupSetCurve(&g, &pentanomial, &a, &b), 1);
    // b reduced to 0 is a singular curve.
    Num zero("0");
    // b is given as the field polynomial, which is 0 modulo itself. EcGroupSetCurve accepts it,
    // and the singular curve shows up in the discriminant check, which for a binary curve comes
    // down to b.
    ASSERT_TRUE(EcGroupSetCurve(&g, &pentanomial, &a, &pentanomial));
    EXPECT_EQ(EcGroupCheckDiscriminant(&g), 0);
    ASSERT_TRUE(EcGroupSetCurve(&g, &pentanomial, &a, &b));
    EXPECT_EQ(EcGroupCheckDiscriminant(&g), 1);
}

TEST(EcBinaryField, LadderWithOneAndWithTheOrder) {
    auto c = Build(10003);
    const EcGroup* g = &c->group;
    Num one("1");
    Point r(g);
    ASSERT_TRUE(EcPointMul(g, &r, nullptr, &c->generator, &one));
    EXPECT_EQ(EcPointCompare(g, &r, &c->generator), 0);
    ASSERT_TRUE(EcPointMul(g, &r, &g->order, nullptr, nullptr));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &r));
    // order - 1 gives the inverse of the generator, through the ladder's
    // (x, x + y) branch.
    Num orderMinus1;
    BigNumCopy(&orderMinus1, &g->order);
    BigNumSubWord(&orderMinus1, 1);
    ASSERT_TRUE(EcPointMul(g, &r, &orderMinus1, nullptr, nullptr));
    Point neg(g);
    EcPointCopy(&neg, &c->generator);
    EcPointInvert(g, &neg);
    EXPECT_EQ(EcPointCompare(g, &r, &neg), 0);
    // A point that is not affine is refused by the ladder.
    Point p(g);
    EcPointCopy(&p, &c->generator);
    // Clearing the flag is enough: Z itself is still 1, so the refusal rests on the flag.
    p.Z_is_one = 0;
    EXPECT_EQ(EcPointMul(g, &r, nullptr, &p, &one), 0);
}

TEST(EcBinaryField, AdditionRulesAndCurveTest) {
    auto c = Build(10002);
    const EcGroup* g = &c->group;
    Point neg(g), sum(g), twice(g);
    EcPointCopy(&neg, &c->generator);
    ASSERT_TRUE(EcPointInvert(g, &neg));
    EXPECT_EQ(EcPointIsOnCurve(g, &neg), 1);
    // The inverse of (x, y) here is (x, x + y). Both points share x, so the slope would need a
    // division by 0 and the sum has to be infinity.
    ASSERT_TRUE(EcPointAdd(g, &sum, &c->generator, &neg));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &sum));
    ASSERT_TRUE(EcPointDbl(g, &twice, &c->generator));
    auto ref = ectest::ReferenceGroup(10002);
    SslPoint expected(EC_POINT_new(ref.get()));
    EC_POINT_dbl(ref.get(), expected.get(), EC_GROUP_get0_generator(ref.get()), nullptr);
    EXPECT_EQ(OurText(g, &twice), SslText(ref.get(), expected.get()));
    ASSERT_TRUE(EcPointAdd(g, &sum, &twice, &c->generator));
    EC_POINT_add(ref.get(), expected.get(), expected.get(), EC_GROUP_get0_generator(ref.get()),
                 nullptr);
    EXPECT_EQ(OurText(g, &sum), SslText(ref.get(), expected.get()));
    // A point with Z not one has no affine form and no curve test.
    Point p(g);
    EcPointCopy(&p, &c->generator);
    p.Z_is_one = 0;
    // -1 reports that the test could not be made, as opposed to 0 for a point off the curve.
    EXPECT_EQ(EcPointIsOnCurve(g, &p), -1);
    BigNumSetWord(&p.Z, 2);
    Num x;
    EXPECT_EQ(EcPointGetAffine(g, &p, &x, nullptr), 0);
    // Copying the generator again restores Z and its flag, so the test can give a real verdict.
    // For this x only y and x + y lie on the curve, and the changed Y is neither.
    EcPointCopy(&p, &c->generator);
    BigNumAddWord(&p.Y, 1);
    EXPECT_EQ(EcPointIsOnCurve(g, &p), 0);
}

}  // namespace
