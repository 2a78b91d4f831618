// Curve table, groups, keys and multiplication, against OpenSSL's curves.
#include "security/ec_group.h"

#include "bignum_reference.h"
#include "ec_reference.h"
#include "security/bignum_arith.h"
#include "security/bignum_mod.h"
#include "security/gf2m.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

namespace {

using bntest::Bn;
using bntest::Hex;
using bntest::NewBn;
using bntest::ToBn;
using ectest::OurText;
using ectest::SslPoint;
using ectest::SslText;

using ectest::Build;
using ectest::Num;
using ectest::Point;

// A random scalar below the order, from a fixed seed.
void RandomScalar(std::mt19937_64& rng, const TBigNum& order, TBigNum* k) {
    // Eighty bytes are 640 bits, well past the 521 bits of P-521's order, so the reduction below
    // gives a scalar of about the order's full length.
    unsigned char bytes[80];
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    BigNumInit(k);
    BigNumFromBin(bytes, sizeof(bytes), k);
    BigNumNNMod(k, k, &order);
}

// The set drops repeated ids, so its size is 72 only if the counted rows have 72 distinct ones.
// The four fixed positions catch reordered rows, which the set would not notice.
TEST(EcCurveTable, HasSeventyTwoRowsWithDistinctIds) {
    const EcCurveEntry* table = EcCurveTable();
    std::set<int> ids;
    for (int i = 0; i < EC_CURVE_COUNT; ++i) ids.insert(table[i].nid);
    EXPECT_EQ(ids.size(), 72u);
    EXPECT_EQ(table[0].nid, 704);
    EXPECT_EQ(table[19].nid, 415);
    EXPECT_EQ(table[68].nid, 958);
    EXPECT_EQ(table[71].nid, 10003);
}

// Every curve against OpenSSL's curve of the same parameters: field, a, b,
// generator, order, cofactor, and k * G for a random k.
TEST(EcCurveTable, EveryCurveMatchesOpenSsl) {
    std::mt19937_64 rng(160);
    bntest::BnCtx ctx(BN_CTX_new());
    const EcCurveEntry* table = EcCurveTable();
    for (int row = 0; row < EC_CURVE_COUNT; ++row) {
        const int id = table[row].nid;
        SCOPED_TRACE("row " + std::to_string(row) + " id " + std::to_string(id));
        auto ref = ectest::ReferenceGroup(id);
        ASSERT_TRUE(ref);
        auto c = Build(id);
        ASSERT_TRUE(c->built);
        const EcGroup* g = &c->group;
        EXPECT_EQ(EcGroupGetCurveId(g), id);

        // OpenSSL's field type picks the expected answers, so the table is not checked against
        // itself. 406 and 407 are OpenSSL's ids for prime and characteristic-two fields.
        const bool binary =
            EC_GROUP_get_field_type(ref.get()) == NID_X9_62_characteristic_two_field;
        EXPECT_EQ(EcMethodGetFieldType(EcGroupGetMethod(g)), binary ? 407 : 406);
        EXPECT_EQ(EcGroupGetMethod(g), binary ? EcMethodGF2m() : EcMethodGFpMont());

        Bn p = NewBn(), a = NewBn(), b = NewBn();
        EC_GROUP_get_curve(ref.get(), p.get(), a.get(), b.get(), ctx.get());
        // The getter must return plain values even where the group computes in Montgomery form, or
        // the hex would differ from OpenSSL's. On a binary curve p is the reduction polynomial.
        Num ourP, ourA, ourB;
        ASSERT_TRUE(EcGroupGetCurve(g, &ourP, &ourA, &ourB));
        EXPECT_EQ(Hex(ourP), Hex(p.get()));
        EXPECT_EQ(Hex(ourA), Hex(a.get()));
        EXPECT_EQ(Hex(ourB), Hex(b.get()));
        EXPECT_EQ(EcGroupGetDegree(g), EC_GROUP_get_degree(ref.get()));
        EXPECT_EQ(EcGroupCheckDiscriminant(g), 1);

        EXPECT_EQ(OurText(g, EcGroupGetGenerator(g)),
                  SslText(ref.get(), EC_GROUP_get0_generator(ref.get())));
        EXPECT_EQ(EcPointIsOnCurve(g, EcGroupGetGenerator(g)), 1);
        Num order, cofactor;
        ASSERT_TRUE(EcGroupGetOrder(g, &order));
        ASSERT_TRUE(EcGroupGetCofactor(g, &cofactor));
        EXPECT_EQ(Hex(order), Hex(EC_GROUP_get0_order(ref.get())));
        EXPECT_EQ(Hex(cofactor), Hex(EC_GROUP_get0_cofactor(ref.get())));

        Num k;
        RandomScalar(rng, order, &k);
        Point r(g);
        // The first scalar belongs to the generator; the point and scalar after it form an
        // optional second term, left out here with two nulls. EC_POINT_mul takes its terms in the
        // same order.
        ASSERT_TRUE(EcPointMul(g, &r, &k, nullptr, nullptr));
        SslPoint expected(EC_POINT_new(ref.get()));
        ASSERT_TRUE(
            EC_POINT_mul(ref.get(), expected.get(), ToBn(k).get(), nullptr, nullptr, ctx.get()));
        EXPECT_EQ(OurText(g, &r), SslText(ref.get(), expected.get()));
        EXPECT_EQ(EcPointIsOnCurve(g, &r), 1);
    }
}

TEST(EcGroupFromCurveId, PrimeCurvesHoldMontgomeryCoordinates) {
    for (int id : {958, 415, 713}) {
        SCOPED_TRACE(id);
        auto c = Build(id);
        ASSERT_TRUE(c->built);
        EXPECT_EQ(EcGroupGetMethod(&c->group), EcMethodGFpMont());
    }
    // P-256: the generator's X is x * 2^256 mod p.
    auto c = Build(415);
    // x and p are plain constants and BN_mod_lshift does the 256-bit shift, so the expected value
    // needs no Montgomery code. The test reads generator.X directly, because a getter would
    // convert it back.
    auto x = ectest::HexBn("6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296");
    auto p = ectest::HexBn("FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    bntest::BnCtx ctx(BN_CTX_new());
    Bn held = NewBn();
    BN_mod_lshift(held.get(), x.get(), 256, p.get(), ctx.get());
    EXPECT_EQ(Hex(c->generator.X), Hex(held.get()));
    EXPECT_TRUE(c->generator.Z_is_one);
}

TEST(EcGroupFromCurveId, CompactBinaryCurveReadsShortOrder) {
    auto c = Build(10002);
    ASSERT_TRUE(c->built);
    EXPECT_EQ(EcGroupGetMethod(&c->group), EcMethodGF2m());
    EXPECT_EQ(EcGroupGetDegree(&c->group), 193);
    Num order;
    ASSERT_TRUE(EcGroupGetOrder(&c->group, &order));
    // The order is just above 2^191, so it has 192 bits against a field degree of 193. With a
    // cofactor of 4 the curve has about 4 * 2^191 = 2^193 points, as its field requires.
    EXPECT_EQ(Hex(order), "80000000000000000000000043E9885C46BF45D8C5EBF3A1");
    EXPECT_EQ(BigNumNumBits(&order), 192);
}

TEST(EcGroupFromCurveId, UnknownIdsGiveNoGroup) {
    // -415 checks that the sign of a known id is not dropped, and 10004 is one past the id of the
    // table's last row, 10003.
    for (int id : {0, -1, -415, 999, 10004}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Build(id)->built);
    }
}

TEST(EcGroupCompare, SharedDataBlockGivesEqualParametersAndDistinctIds) {
    auto wtls3 = Build(736), sect163k1 = Build(721);
    ASSERT_TRUE(wtls3->built && sect163k1->built);
    EXPECT_EQ(EcGroupGetCurveId(&wtls3->group), 736);
    EXPECT_EQ(EcGroupGetCurveId(&sect163k1->group), 721);
    // The ids differ, so this 0, meaning equal, has to come from comparing the parameters.
    EXPECT_EQ(EcGroupCompare(&wtls3->group, &sect163k1->group), 0);
    // A different curve of the same field type differs.
    auto sect163r2 = Build(723);
    EXPECT_EQ(EcGroupCompare(&wtls3->group, &sect163r2->group), 1);
    // Field types differ.
    auto p256 = Build(415);
    EXPECT_EQ(EcGroupCompare(&p256->group, &sect163k1->group), 1);
}

TEST(EcGroupCompare, SameIdIsEqualWithoutLookingAtParameters) {
    auto one = Build(415), two = Build(415);
    // The changed b makes the groups differ, yet the matching ids decide first. Once one id is
    // cleared to 0, the comparison reaches the parameters and finds the difference.
    BigNumAddWord(&two->group.b, 1);
    EXPECT_EQ(EcGroupCompare(&one->group, &two->group), 0);
    EcGroupSetCurveId(&two->group, 0);
    EXPECT_EQ(EcGroupCompare(&one->group, &two->group), 1);
}

TEST(EcPointMul, NoTermOrZeroScalarGivesInfinity) {
    auto c = Build(958);
    const EcGroup* g = &c->group;
    Point r(g);
    ASSERT_TRUE(EcPointMul(g, &r, nullptr, nullptr, nullptr));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &r));
    Num zero;
    // The result starts as the generator, so infinity afterwards must have been written by this
    // call and is not left over from the one before.
    ASSERT_TRUE(EcPointCopy(&r, EcGroupGetGenerator(g)));
    ASSERT_TRUE(EcPointMul(g, &r, &zero, nullptr, nullptr));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &r));
    ASSERT_TRUE(EcPointCopy(&r, EcGroupGetGenerator(g)));
    ASSERT_TRUE(EcPointMul(g, &r, nullptr, EcGroupGetGenerator(g), &zero));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &r));
    // A point term without its point does not count.
    Num one("1");
    ASSERT_TRUE(EcPointMul(g, &r, nullptr, nullptr, &one));
    EXPECT_TRUE(EcPointIsAtInfinity(g, &r));
}

// u1 G + u2 Q with full-length scalars on the largest curves, negative and
// zero scalars, and three terms, against OpenSSL.
TEST(EcPointMul, TwoAndThreeTermsMatchOpenSsl) {
    std::mt19937_64 rng(2);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int id : {716, 715, 415, 711, 10003, 733}) {
        SCOPED_TRACE(id);
        auto c = Build(id);
        const EcGroup* g = &c->group;
        auto ref = ectest::ReferenceGroup(id);
        Num order, u1, u2, u3, q1;
        EcGroupGetOrder(g, &order);
        RandomScalar(rng, order, &q1);
        RandomScalar(rng, order, &u1);
        RandomScalar(rng, order, &u2);
        RandomScalar(rng, order, &u3);
        Point q(g), q2(g), r(g);
        ASSERT_TRUE(EcPointMul(g, &q, &q1, nullptr, nullptr));
        ASSERT_TRUE(EcPointDbl(g, &q2, &q));
        SslPoint refQ = ectest::ToSsl(g, &q, ref.get());
        SslPoint refQ2 = ectest::ToSsl(g, &q2, ref.get());
        ASSERT_TRUE(refQ && refQ2);

        ASSERT_TRUE(EcPointMul(g, &r, &u1, &q, &u2));
        SslPoint expected(EC_POINT_new(ref.get()));
        EC_POINT_mul(ref.get(), expected.get(), ToBn(u1).get(), refQ.get(), ToBn(u2).get(),
                     ctx.get());
        EXPECT_EQ(OurText(g, &r), SslText(ref.get(), expected.get()));

        // u2 stays negative from here on, so the three-term sum below also runs with a negative
        // scalar. ToBn has to carry the sign over for the reference to match.
        BigNumSetNegative(&u2, 1);
        ASSERT_TRUE(EcPointMul(g, &r, &u1, &q, &u2));
        EC_POINT_mul(ref.get(), expected.get(), ToBn(u1).get(), refQ.get(), ToBn(u2).get(),
                     ctx.get());
        EXPECT_EQ(OurText(g, &r), SslText(ref.get(), expected.get()));

        const EcPoint* points[2] = {&q, &q2};
        const TBigNum* scalars[2] = {&u2, &u3};
        ASSERT_TRUE(EcPointsMul(g, &r, &u1, 2, points, scalars));
        const EC_POINT* refPoints[2] = {refQ.get(), refQ2.get()};
        Bn s2 = ToBn(u2), s3 = ToBn(u3);
        const BIGNUM* refScalars[2] = {s2.get(), s3.get()};
        SslPoint t(EC_POINT_new(ref.get()));
        // EC_POINT_mul takes one point besides the generator, so the reference is built up: u1 G
        // first, then each product is computed in t and added.
        EC_POINT_mul(ref.get(), expected.get(), ToBn(u1).get(), nullptr, nullptr, ctx.get());
        for (int i = 0; i < 2; ++i) {
            EC_POINT_mul(ref.get(), t.get(), nullptr, refPoints[i], refScalars[i], ctx.get());
            EC_POINT_add(ref.get(), expected.get(), expected.get(), t.get(), ctx.get());
        }
        EXPECT_EQ(OurText(g, &r), SslText(ref.get(), expected.get()));
    }
}

TEST(EcWnafMul, RefusesMoreTermsThanItHolds) {
    auto c = Build(409);
    const EcGroup* g = &c->group;
    // One entry more than fits. The entries share one point and one scalar, which keeps the sum of
    // the accepted call easy to state.
    const EcPoint* points[17];
    const TBigNum* scalars[17];
    Num k("3");
    for (int i = 0; i < 17; ++i) {
        points[i] = EcGroupGetGenerator(g);
        scalars[i] = &k;
    }
    Point r(g);
    EXPECT_EQ(EcWnafMul(g, &r, nullptr, 17, points, scalars), 0);
    // Sixteen terms fit: 16 * 3 G = 48 G.
    ASSERT_EQ(EcWnafMul(g, &r, nullptr, 16, points, scalars), 1);
    // Num reads hexadecimal: 30 is 3 * 16 = 48.
    Num n48("30");
    Point expected(g);
    ASSERT_TRUE(EcPointMul(g, &expected, &n48, nullptr, nullptr));
    EXPECT_EQ(EcPointCompare(g, &r, &expected), 0);
}

TEST(EcKey, GeneratorWithPrivateOneChecks) {
    auto c = Build(958);
    EcKey key;
    ASSERT_TRUE(EcKeyInit(&key, &c->group));
    Point pub(&c->group);
    ASSERT_TRUE(EcPointCopy(&pub, EcGroupGetGenerator(&c->group)));
    Num one("1");
    // The key refers to its parts by pointer, so swapping priv_key tests another pair. Private 1
    // requires the public point G; private 2 requires 2G, so the unchanged point fails.
    key.pub_key = &pub;
    key.priv_key = &one;
    EXPECT_EQ(EcKeyCheck(&key), 1);
    Num two("2");
    key.priv_key = &two;
    EXPECT_EQ(EcKeyCheck(&key), 0);
    // Without a private key the check covers the public point alone. G passes, and infinity is
    // refused although no private key contradicts it.
    key.priv_key = nullptr;
    EXPECT_EQ(EcKeyCheck(&key), 1);
    ASSERT_TRUE(EcPointSetToInfinity(&c->group, &pub));
    EXPECT_EQ(EcKeyCheck(&key), 0);
}

TEST(EcKey, GeneratedKeysCheckOnEveryKindOfCurve) {
    for (int id : {711, 716, 958, 10002, 10003}) {
        SCOPED_TRACE(id);
        EcGroup group;
        EcKey key;
        ASSERT_TRUE(EcKeyInit(&key, &group));
        auto generator = std::make_unique<EcPoint>();
        // The caller supplies the storage for the group and its generator, and success is reported
        // by returning the key itself. pub is built afterwards because it takes the filled group.
        ASSERT_EQ(EcKeySetCurve(&key, id, generator.get()), &key);
        Point pub(&group);
        Num priv;
        key.pub_key = &pub;
        key.priv_key = &priv;
        ASSERT_TRUE(EcKeyGenerate(&key));
        // Together these lines place the private key in 1 to n - 1: having at least one bit rules
        // out 0, and the comparison rules out n and above.
        EXPECT_GT(BigNumNumBits(&priv), 0);
        EXPECT_LT(BigNumCmp(&priv, &group.order), 0);
        EXPECT_EQ(EcKeyCheck(&key), 1);
        EXPECT_EQ(EcKeyGetGroup(&key), &group);
        EXPECT_EQ(EcKeyGetPublic(&key), &pub);
        EXPECT_EQ(EcKeyGetPrivate(&key), &priv);
    }
    EcKey key;
    EXPECT_EQ(EcKeyInit(nullptr, nullptr), 0);
    ASSERT_TRUE(EcKeyInit(&key, nullptr));
    EXPECT_EQ(EcKeyGenerate(&key), 0);
}

TEST(EcPointCheckReceived, RefusesPointsOffTheCurveOutOfRangeOrOfSmallOrder) {
    auto c = Build(415);
    const EcGroup* g = &c->group;
    Point p(g);
    ASSERT_TRUE(EcPointCopy(&p, EcGroupGetGenerator(g)));
    EXPECT_EQ(EcPointCheckReceived(g, &p), 1);
    // This changes the held Montgomery form, so y moves by 2^-256 mod p rather than by 1. It is
    // still another residue, and the point leaves the curve.
    BigNumAddWord(&p.Y, 1);
    EXPECT_EQ(EcPointCheckReceived(g, &p), 0);
    ASSERT_TRUE(EcPointCopy(&p, EcGroupGetGenerator(g)));
    // The curve equation modulo p holds for X + p as well, so the refusal has to come from
    // comparing the held coordinate with p.
    BigNumAdd(&p.X, &p.X, &g->field);  // the same residue, held out of range
    EXPECT_EQ(EcPointCheckReceived(g, &p), 0);
    EcPointSetToInfinity(g, &p);
    EXPECT_EQ(EcPointCheckReceived(g, &p), 0);

    // On the cofactor-4 curve, (0, sqrt(b)) lies on the curve and has order 2.
    auto b = Build(10002);
    const EcGroup* bg = &b->group;
    Num root, zero;
    // With x = 0 the equation y^2 + xy = x^3 + ax^2 + b becomes y^2 = b. The inverse of (x, y) is
    // (x, x + y), here the point itself, so doubling gives infinity. The point passes the curve
    // test, and its refusal must rest on more than the equation.
    ASSERT_TRUE(Gf2mModSqrtArr(&root, &bg->b, bg->poly));
    Point two(bg);
    ASSERT_TRUE(EcPointSetAffine(bg, &two, &zero, &root));
    EXPECT_EQ(EcPointIsOnCurve(bg, &two), 1);
    EXPECT_EQ(EcPointCheckReceived(bg, &two), 0);
    EXPECT_EQ(EcPointCheckReceived(bg, EcGroupGetGenerator(bg)), 1);
}

TEST(EcGroupSetSeed, CopiesTableSeedsAndRefusesLongerOnes) {
    auto c = Build(415);
    EXPECT_EQ(c->group.seed_len, 20);
    EXPECT_EQ(c->group.seed[0], 0xC4);  // seed of prime256v1: C49D3608...
    auto k = Build(714);
    EXPECT_EQ(k->group.seed_len, 0);
    // Twenty-one bytes is one more than a 20-byte table seed and is refused. A null seed is
    // accepted as no seed: the length 5 is ignored and seed_len stays 0.
    unsigned char longer[21] = {};
    EXPECT_EQ(EcGroupSetSeed(&k->group, longer, sizeof(longer)), 0);
    EXPECT_EQ(EcGroupSetSeed(&k->group, nullptr, 5), 1);
    EXPECT_EQ(k->group.seed_len, 0);
}

}  // namespace
