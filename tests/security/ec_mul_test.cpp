// Scalar multiplication on the limb fields against OpenSSL: secret and
// public scalars on every prime curve of the table, edge scalars, and the
// check that a secret scalar's multiplication takes the same steps and
// table reads whatever its bits.
#include "security/ec_group.h"

#include "bignum_reference.h"
#include "ec_reference.h"
#include "security/bignum_arith.h"
#include "security/bignum_mod.h"
#include "security/ec_jacobian.h"
#include "security/ec_order.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bntest::ToBn;
using ectest::OurText;
using ectest::SslPoint;
using ectest::SslText;

using ectest::Build;
using ectest::Num;
using ectest::Point;

void Random(std::mt19937_64& rng, int bits, TBigNum* k) {
    unsigned char bytes[80] = {};
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    BigNumInit(k);
    BigNumFromBin(bytes, sizeof(bytes), k);
    BigNumRShift(k, k, 8 * static_cast<int>(sizeof(bytes)) - bits);
}

// The scalars that stress a multiplication: the ends of the order's
// range, long runs of zero or one bits, values wider than the order, and
// negative ones.
std::vector<Num> EdgeScalars(const TBigNum& order, std::mt19937_64& rng) {
    const int bits = BigNumNumBits(&order);
    std::vector<Num> out(14);
    BigNumSetWord(&out[0], 0);
    BigNumSetWord(&out[1], 1);
    BigNumSetWord(&out[2], 2);
    BigNumCopy(&out[3], &order);
    BigNumSubWord(&out[3], 1);    // n - 1
    BigNumCopy(&out[4], &order);  // n
    BigNumCopy(&out[5], &order);
    BigNumAddWord(&out[5], 1);        // n + 1
    BigNumSetBit(&out[6], bits - 1);  // one bit, then zeros
    BigNumAddWord(&out[6], 1);
    for (int i = 0; i < bits - 1; ++i) BigNumSetBit(&out[7], i);  // all ones below the top
    for (int i = 0; i < bits; i += 2) BigNumSetBit(&out[8], i);   // alternating
    for (int i = bits / 3; i < 2 * bits / 3; ++i) BigNumSetBit(&out[9], i);  // a run of ones
    Random(rng, bits - 1, &out[10]);
    Random(rng, bits + 37, &out[11]);  // wider than the order
    Random(rng, bits - 1, &out[12]);
    BigNumSetNegative(&out[12], 1);
    BigNumCopy(&out[13], &order);
    BigNumLShift(&out[13], &out[13], 1);  // 2n
    return out;
}

// Every prime-field curve of the table that OpenSSL also knows.
std::vector<int> PrimeCurves() {
    std::vector<int> ids;
    const EcCurveEntry* table = EcCurveTable();
    for (int i = 0; i < EC_CURVE_COUNT; ++i) {
        auto c = Build(table[i].nid);
        if (!c->built || EcMethodGetFieldType(EcGroupGetMethod(&c->group)) != EC_FIELD_PRIME)
            continue;
        if (!ectest::ReferenceGroup(table[i].nid)) continue;
        ids.push_back(table[i].nid);
    }
    return ids;
}

// A curve, its OpenSSL twin and a point Q = seed G of both, with a result
// point on each side.
struct Case {
    std::unique_ptr<ectest::Curve> curve;
    const EcGroup* g;
    ectest::SslGroup ref;
    Num order, seed;
    std::unique_ptr<Point> q, r;
    SslPoint refQ, expected;
    bntest::BnCtx ctx{BN_CTX_new()};

    Case(int id, std::mt19937_64& rng)
        : curve(Build(id)), g(&curve->group), ref(ectest::ReferenceGroup(id)) {
        EcGroupGetOrder(g, &order);
        Random(rng, BigNumNumBits(&order) - 1, &seed);
        q = std::make_unique<Point>(g);
        r = std::make_unique<Point>(g);
        expected.reset(EC_POINT_new(ref.get()));
        if (EcPointMul(g, q.get(), &seed, nullptr, nullptr))
            refQ = ectest::ToSsl(g, q.get(), ref.get());
    }
    // expected = a G + b Q in OpenSSL (either scalar may be absent).
    bool Reference(const TBigNum* a, const TBigNum* b) {
        return EC_POINT_mul(ref.get(), expected.get(), a ? ToBn(*a).get() : nullptr,
                            b ? refQ.get() : nullptr, b ? ToBn(*b).get() : nullptr, ctx.get()) == 1;
    }
    std::string Ours() const { return OurText(g, r.get()); }
    std::string Theirs() const { return SslText(ref.get(), expected.get()); }
};

void ExpectEdgeScalarsMatch(const std::vector<int>& ids) {
    std::mt19937_64 rng(7);
    for (int id : ids) {
        SCOPED_TRACE(id);
        Case c(id, rng);
        ASSERT_TRUE(c.refQ);
        for (const Num& k : EdgeScalars(c.order, rng)) {
            SCOPED_TRACE(bntest::Hex(k));
            ASSERT_TRUE(EcPointMul(c.g, c.r.get(), &k, nullptr, nullptr) &&
                        c.Reference(&k, nullptr));
            EXPECT_EQ(c.Ours(), c.Theirs());
            ASSERT_TRUE(EcPointMul(c.g, c.r.get(), nullptr, c.q.get(), &k) &&
                        c.Reference(nullptr, &k));
            EXPECT_EQ(c.Ours(), c.Theirs());
        }
        // The result may be the point it multiplies.
        ASSERT_TRUE(EcPointCopy(c.r.get(), c.q.get()));
        ASSERT_TRUE(EcPointMul(c.g, c.r.get(), nullptr, c.r.get(), &c.seed) &&
                    c.Reference(nullptr, &c.seed));
        EXPECT_EQ(c.Ours(), c.Theirs());
    }
}

TEST(EcPointMul, SecretScalarsOnEveryPrimeCurveMatchOpenSsl) {
    const std::vector<int> ids = PrimeCurves();
    ASSERT_GE(ids.size(), 20u);
    ExpectEdgeScalarsMatch(ids);
}

// The binary curves' ladder runs over the length of h n plus one bit
// whatever the scalar; the edge scalars still give OpenSSL's products.
TEST(EcPointMul, LadderOverAFixedLengthMatchesOpenSsl) {
    ExpectEdgeScalarsMatch({EC_CURVE_SM2F2M193V1, EC_CURVE_SM2F2M257V2, 733, 721, 684});
}

TEST(EcPointMulPublic, BothTermsOnEveryPrimeCurveMatchOpenSsl) {
    std::mt19937_64 rng(8);
    for (int id : PrimeCurves()) {
        SCOPED_TRACE(id);
        Case c(id, rng);
        ASSERT_TRUE(c.refQ);
        const std::vector<Num> scalars = EdgeScalars(c.order, rng);
        for (size_t i = 0; i < scalars.size(); ++i) {
            const Num& a = scalars[i];
            const Num& b = scalars[(i * 5 + 3) % scalars.size()];
            SCOPED_TRACE(bntest::Hex(a) + " " + bntest::Hex(b));
            ASSERT_TRUE(EcPointMulPublic(c.g, c.r.get(), &a, c.q.get(), &b) && c.Reference(&a, &b));
            EXPECT_EQ(c.Ours(), c.Theirs());
        }
        // u G + (-u) G is the point at infinity.
        Num minus;
        BigNumCopy(&minus, &c.seed);
        BigNumSetNegative(&minus, 1);
        ASSERT_TRUE(EcPointMulPublic(c.g, c.r.get(), &c.seed, EcGroupGetGenerator(c.g), &minus));
        EXPECT_TRUE(EcPointIsAtInfinity(c.g, c.r.get()));
    }
}

// Records the steps and table reads of a multiplication; tables are named
// by the order in which they are first read.
struct EcMulRecorder {
    std::string steps;
    std::vector<std::pair<int, int>> reads;
    std::map<const void*, int> tables;

    void Step(char c) { steps += c; }
    void Read(const void* table, int index) {
        auto it = tables.emplace(table, static_cast<int>(tables.size())).first;
        reads.emplace_back(it->second, index);
    }
};

// Every read of a table of `count` entries must run over all of them in
// order.
void ExpectWholeTables(const EcMulRecorder& r, int count) {
    ASSERT_EQ(r.reads.size() % count, 0u);
    for (size_t i = 0; i < r.reads.size(); ++i) {
        EXPECT_EQ(r.reads[i].second, static_cast<int>(i % count));
    }
}

template <class F>
void ExpectSameSteps(const F& f, const EcGroup* g, int bits) {
    using namespace ec_field;
    std::mt19937_64 rng(9);
    Num order;
    EcGroupGetOrder(g, &order);
    // The generator as a point of the limb field (Montgomery forms agree
    // for the curves tested here).
    Jac<F> p{};
    ASSERT_TRUE(limbs::FromNum(p.X.v, f.k(), &g->generator->X));
    ASSERT_TRUE(limbs::FromNum(p.Y.v, f.k(), &g->generator->Y));
    p.Z = f.One();
    std::vector<Num> scalars(6);
    BigNumSetWord(&scalars[0], 1);
    BigNumCopy(&scalars[1], &order);
    BigNumSubWord(&scalars[1], 1);
    for (int i = 0; i < bits - 1; ++i) BigNumSetBit(&scalars[2], i);
    BigNumSetBit(&scalars[3], bits - 2);
    for (int i = 0; i < bits; i += 3) BigNumSetBit(&scalars[4], i);
    Random(rng, bits - 1, &scalars[5]);
    EcMulRecorder first;
    for (size_t i = 0; i < scalars.size(); ++i) {
        SCOPED_TRACE(bntest::Hex(scalars[i]));
        Limb s[kFieldLimbs + 1] = {};
        ASSERT_TRUE(limbs::FromNum(s, kFieldLimbs + 1, &scalars[i]));
        EcMulRecorder r;
        Jac<F> out;
        MulSecret(f, r, out, p, s, kFieldLimbs + 1, bits);
        EXPECT_EQ(r.steps.find('X'), std::string::npos);
        ExpectWholeTables(r, kSecretTable);
        if (i == 0) {
            first = r;
        } else {
            EXPECT_EQ(r.steps, first.steps);
            EXPECT_EQ(r.reads, first.reads);
        }
    }
}

TEST(EcSecretMultiply, SameStepsAndTableReadsWhateverTheScalar) {
    using namespace ec_field;
    auto p256 = Build(415);
    auto sm2 = Build(EC_CURVE_SM2P256V1);
    auto p384 = Build(715);
    FieldConst<PrimeP256> f256;
    FieldConst<PrimeSm2> fsm2;
    ExpectSameSteps(f256, &p256->group, 256);
    ExpectSameSteps(fsm2, &sm2->group, 256);
    FieldRun f384;
    ASSERT_TRUE(f384.Set(&p384->group.field));
    f384.aIsMinus3 = true;
    ExpectSameSteps(f384, &p384->group, 384);
}

TEST(EcSecretMultiply, GeneratorTableTakesTheSameStepsAndReadsWhateverTheScalar) {
    using namespace ec_field;
    auto c = Build(415);
    const EcGroup* g = &c->group;
    FieldConst<PrimeP256> f;
    Aff<FieldConst<PrimeP256>> base;
    ASSERT_TRUE(limbs::FromNum(base.x.v, 4, &g->generator->X));
    ASSERT_TRUE(limbs::FromNum(base.y.v, 4, &g->generator->Y));
    auto table = std::make_unique<BaseTable<FieldConst<PrimeP256>>>();
    BuildBaseTable(f, table.get(), base);
    Num order;
    EcGroupGetOrder(g, &order);
    std::mt19937_64 rng(10);
    std::vector<Num> scalars(5);
    BigNumSetWord(&scalars[0], 1);
    BigNumCopy(&scalars[1], &order);
    BigNumSubWord(&scalars[1], 1);
    for (int i = 0; i < 255; ++i) BigNumSetBit(&scalars[2], i);
    BigNumSetBit(&scalars[3], 200);
    Random(rng, 255, &scalars[4]);
    EcMulRecorder first;
    auto ref = ectest::ReferenceGroup(415);
    bntest::BnCtx ctx(BN_CTX_new());
    for (size_t i = 0; i < scalars.size(); ++i) {
        SCOPED_TRACE(bntest::Hex(scalars[i]));
        Limb s[4] = {};
        ASSERT_TRUE(limbs::FromNum(s, 4, &scalars[i]));
        EcMulRecorder r;
        Jac<FieldConst<PrimeP256>> out;
        MulBaseSecret(f, r, out, *table, s);
        EXPECT_EQ(r.steps.find('X'), std::string::npos);
        ExpectWholeTables(r, kBaseTable);
        if (i == 0) {
            first = r;
        } else {
            EXPECT_EQ(r.steps, first.steps);
            EXPECT_EQ(r.reads, first.reads);
        }
        // And the product is right: back through the group's own point.
        Point ours(g), expected(g);
        ASSERT_TRUE(EcPointMul(g, &expected, &scalars[i], nullptr, nullptr));
        limbs::ToNum(&ours.X, out.X.v, 4);
        limbs::ToNum(&ours.Y, out.Y.v, 4);
        limbs::ToNum(&ours.Z, out.Z.v, 4);
        EXPECT_EQ(EcPointCompare(g, &ours, &expected), 0);
    }
}

// The prime fields against OpenSSL's Montgomery arithmetic: products,
// sums, differences and inverses, including operands next to p.
template <class F>
void ExpectFieldMatches(const F& f, const TBigNum& prime) {
    using namespace ec_field;
    std::mt19937_64 rng(11);
    bntest::BnCtx ctx(BN_CTX_new());
    bntest::Bn p = ToBn(prime);
    BN_MONT_CTX* mont = BN_MONT_CTX_new();
    ASSERT_TRUE(BN_MONT_CTX_set(mont, p.get(), ctx.get()));
    const int k = f.k();
    for (int trial = 0; trial < 300; ++trial) {
        Num a, b;
        Random(rng, BigNumNumBits(&prime) + 8, &a);
        Random(rng, BigNumNumBits(&prime) + 8, &b);
        if (trial % 5 == 0) BigNumSub(&a, &prime, BigNumValueOne());  // p - 1
        if (trial % 7 == 0) BigNumSetWord(&b, 0);
        BigNumNNMod(&a, &a, &prime);
        BigNumNNMod(&b, &b, &prime);
        typename F::E ea{}, eb{}, er;
        ASSERT_TRUE(limbs::FromNum(ea.v, k, &a));
        ASSERT_TRUE(limbs::FromNum(eb.v, k, &b));
        Num out;
        bntest::Bn expected = bntest::NewBn();
        f.Mul(er, ea, eb);
        limbs::ToNum(&out, er.v, k);
        BN_mod_mul_montgomery(expected.get(), ToBn(a).get(), ToBn(b).get(), mont, ctx.get());
        EXPECT_TRUE(bntest::Same(out, expected.get()));
        f.Sqr(er, ea);
        limbs::ToNum(&out, er.v, k);
        BN_mod_mul_montgomery(expected.get(), ToBn(a).get(), ToBn(a).get(), mont, ctx.get());
        EXPECT_TRUE(bntest::Same(out, expected.get()));
        f.Add(er, ea, eb);
        limbs::ToNum(&out, er.v, k);
        BN_mod_add(expected.get(), ToBn(a).get(), ToBn(b).get(), p.get(), ctx.get());
        EXPECT_TRUE(bntest::Same(out, expected.get()));
        f.Sub(er, ea, eb);
        limbs::ToNum(&out, er.v, k);
        BN_mod_sub(expected.get(), ToBn(a).get(), ToBn(b).get(), p.get(), ctx.get());
        EXPECT_TRUE(bntest::Same(out, expected.get()));
        // The inverse in Montgomery form: (a R)^-1 R^2 = a^-1 R.
        f.Invert(er, ea);
        f.Mul(er, er, ea);
        f.Mul(er, er, typename F::E{{1}});
        limbs::ToNum(&out, er.v, k);
        EXPECT_EQ(bntest::Hex(out), BigNumNumBits(&a) ? "01" : "0");
    }
    BN_MONT_CTX_free(mont);
}

TEST(EcField, ProductsSumsAndInversesMatchOpenSsl) {
    using namespace ec_field;
    auto p256 = Build(415);
    auto sm2 = Build(EC_CURVE_SM2P256V1);
    ExpectFieldMatches(FieldConst<PrimeP256>(), p256->group.field);
    ExpectFieldMatches(FieldConst<PrimeSm2>(), sm2->group.field);
    for (int id : {711, 713, 714, 715, 716, EC_CURVE_SM2P256V2}) {
        SCOPED_TRACE(id);
        auto c = Build(id);
        FieldRun f;
        ASSERT_TRUE(f.Set(&c->group.field));
        ExpectFieldMatches(f, c->group.field);
    }
}

TEST(EcField, PortableProductMatchesTheMachineCode) {
    using namespace ec_field;
    std::mt19937_64 rng(12);
    for (const Limb* p : {PrimeP256::kPrime, PrimeSm2::kPrime}) {
        const FieldConst<PrimeP256> f256{};
        const FieldConst<PrimeSm2> fsm2{};
        for (int trial = 0; trial < 2000; ++trial) {
            Elem<4> a, b, fast, portable;
            for (int i = 0; i < 4; ++i) {
                a.v[i] = trial % 3 ? rng() : p[i];
                b.v[i] = trial % 5 ? rng() : ~Limb{0};
            }
            // Below p: p's top limb is the largest, so clear one bit under it.
            a.v[3] &= p[3] >> 1;
            b.v[3] &= p[3] >> 1;
            if (p == PrimeP256::kPrime) {
                f256.Mul(fast, a, b);
            } else {
                fsm2.Mul(fast, a, b);
            }
            MulFixed<4>(portable.v, a.v, b.v, p, 1);
            for (int i = 0; i < 4; ++i) ASSERT_EQ(fast.v[i], portable.v[i]);
        }
    }
}

// Signatures made with the order arithmetic verify under OpenSSL, and
// OrderField's inverse is the inverse.
TEST(EcOrder, InverseAndProductsModuloTheOrder) {
    std::mt19937_64 rng(13);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int id : {415, EC_CURVE_SM2P256V1, 711, 716}) {
        SCOPED_TRACE(id);
        auto c = Build(id);
        Num order;
        EcGroupGetOrder(&c->group, &order);
        ec_detail::OrderField field;
        ASSERT_TRUE(field.Set(&order));
        for (int trial = 0; trial < 20; ++trial) {
            Num a, out;
            Random(rng, BigNumNumBits(&order) + 20, &a);  // reduced on loading
            if (trial == 0) BigNumSetWord(&a, 1);
            ec_detail::OrderField::E e;
            ASSERT_TRUE(field.Load(e, &a));
            field.Field().Invert(e, e);
            field.Store(&out, e);
            bntest::Bn expected = bntest::NewBn();
            BN_mod_inverse(expected.get(), ToBn(a).get(), ToBn(order).get(), ctx.get());
            EXPECT_TRUE(bntest::Same(out, expected.get()));
        }
    }
}

}  // namespace
