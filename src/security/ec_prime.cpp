// Point arithmetic over prime fields in Jacobian coordinates (x = X / Z^2,
// y = Y / Z^3), shared by the Montgomery, NIST and plain methods, which
// differ only in their field multiplication and in the form values are
// held in. Every coordinate is kept reduced below p in the method's form.
#include "security/ec_internal.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_prime.h"

using bignum_detail::IsZero;
using bignum_detail::LocalNum;

namespace ec_detail {
namespace {

// Field helpers: values in the method's internal form, below p.
int Mul(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    // Called without a null test, so each method table has to fill field_mul and field_sqr.
    // Callers pass the same number as r and as an operand, so a field_mul must allow that.
    return g->meth->field_mul(g, r, a, b);
}
int Sqr(const EcGroup* g, TBigNum* r, const TBigNum* a) { return g->meth->field_sqr(g, r, a); }
// Both operands must already lie below p, so that the sum stays below 2p: with p = 23, 20 + 9 = 29
// becomes 6. Addition, subtraction and doubling need no method slot, because they work alike on
// plain and Montgomery values.
int Add(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    return BigNumModAddQuick(r, a, b, &g->field);
}
int Sub(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    return BigNumModSubQuick(r, a, b, &g->field);
}
int Dbl(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    return BigNumModLShift1Quick(r, a, &g->field);
}
int Encode(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    // An empty slot means the method holds plain values, so a copy is the whole conversion; the
    // NIST and plain tables rely on this.
    if (g->meth->field_encode) return g->meth->field_encode(g, r, a);
    return BigNumCopy(r, a) != nullptr;
}
int Decode(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    if (g->meth->field_decode) return g->meth->field_decode(g, r, a);
    return BigNumCopy(r, a) != nullptr;
}
int SetOne(const EcGroup* g, TBigNum* r) {
    if (g->meth->field_set_to_one) return g->meth->field_set_to_one(g, r);
    return BigNumSetWord(r, 1);
}
bool Equal(const TBigNum* a, const TBigNum* b) { return BigNumCmp(a, b) == 0; }

// r = a^-1 in the internal form.
int Inverse(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    // The detour through the plain value is needed because inverting x * R directly would give
    // x^-1 * R^-1, not x^-1 * R. Zero has no inverse, so callers filter out points at infinity
    // first.
    LocalNum plain;
    if (!Decode(g, &plain, a)) return 0;
    if (!BigNumModInverse(&plain, &plain, &g->field)) return 0;
    return Encode(g, r, &plain);
}

// Group operations.

int GroupInit(EcGroup* group) {
    BigNumInit(&group->field);
    BigNumInit(&group->a);
    BigNumInit(&group->b);
    group->a_is_minus3 = 0;
    return 1;
}

int MontGroupInit(EcGroup* group) {
    BigMontInit(&group->mont);
    BigNumInit(&group->one);
    return GroupInit(group);
}

int GroupSetCurve(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b) {
    // The modulus must be odd and at least three bits wide, so 5 is the smallest one accepted.
    // Encode runs through the method table, so whatever the field multiplication needs (the
    // Montgomery context, the NIST reduction) must be in place before this call.
    if (BigNumNumBits(p) <= 2 || !bignum_detail::IsOdd(p)) return 0;
    if (!BigNumCopy(&group->field, p)) return 0;
    group->field.negative = 0;
    LocalNum t;
    if (!BigNumNNMod(&t, a, p) || !Encode(group, &group->a, &t)) return 0;
    // t still holds the plain a, reduced to 0 .. p - 1, so adding 3 reaches p exactly when a = -3:
    // with p = 23, -3 is stored as 20 and 20 + 3 = 23. The stored group->a could not be tested
    // this way, as it may be in Montgomery form.
    if (!BigNumAddWord(&t, 3)) return 0;
    group->a_is_minus3 = BigNumCmp(&t, &group->field) == 0;
    if (!BigNumNNMod(&t, b, p) || !Encode(group, &group->b, &t)) return 0;
    return 1;
}

int MontGroupSetCurve(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b) {
    // The context comes first because both the line computing one and the Encode calls inside
    // GroupSetCurve multiply with it.
    if (!BigMontSet(&group->mont, p)) return 0;
    // one = R mod p, the Montgomery form of 1.
    if (!BigNumModMulMont(&group->one, &group->mont.r_squared, BigNumValueOne(), &group->mont)) {
        return 0;
    }
    return GroupSetCurve(group, p, a, b);
}

int NistGroupSetCurve(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b) {
    static const struct {
        const TBigNum* (*prime)();
        int (*reduce)(TBigNum*, const TBigNum*, const TBigNum*, void*);
    } kPrimes[] = {{BigNumNistPrime192, BigNumNistMod192},
                   {BigNumNistPrime224, BigNumNistMod224},
                   {BigNumNistPrime256, BigNumNistMod256},
                   {BigNumNistPrime384, BigNumNistMod384},
                   {BigNumNistPrime521, BigNumNistMod521}};
    // Cleared before the search, so that a prime outside the list cannot leave the group with the
    // reduction of an earlier curve.
    group->field_mod = nullptr;
    for (const auto& prime : kPrimes) {
        if (BigNumUCmp(p, prime.prime()) == 0) {
            group->field_mod = prime.reduce;
            break;
        }
    }
    if (!group->field_mod) return 0;
    return GroupSetCurve(group, p, a, b);
}

int GroupCopy(EcGroup* dst, const EcGroup* src) {
    if (!BigNumCopy(&dst->field, &src->field) || !BigNumCopy(&dst->a, &src->a) ||
        !BigNumCopy(&dst->b, &src->b)) {
        return 0;
    }
    dst->a_is_minus3 = src->a_is_minus3;
    return 1;
}

int MontGroupCopy(EcGroup* dst, const EcGroup* src) {
    BigMontCopy(&dst->mont, &src->mont);
    if (!BigNumCopy(&dst->one, &src->one)) return 0;
    return GroupCopy(dst, src);
}

int NistGroupCopy(EcGroup* dst, const EcGroup* src) {
    // The reduction belongs to the prime, so it has to travel with the field; NistMul and NistSqr
    // call it without a null test.
    dst->field_mod = src->field_mod;
    return GroupCopy(dst, src);
}

// Each output is optional, and a null one is skipped. The coefficients come back as plain values
// whatever form the group holds.
int GroupGetCurve(const EcGroup* group, TBigNum* p, TBigNum* a, TBigNum* b) {
    if (p && !BigNumCopy(p, &group->field)) return 0;
    if (a && !Decode(group, a, &group->a)) return 0;
    if (b && !Decode(group, b, &group->b)) return 0;
    return 1;
}

int GroupGetDegree(const EcGroup* group) { return BigNumNumBits(&group->field); }

// Works on decoded values with ordinary modular arithmetic, so one routine serves all three
// methods. A result of 0 means either a singular curve or a failed computation. With p = 23, a =
// 20 and b = 2, 4a^3 is 7 and 27b^2 is 16; they add up to 23, so the curve is rejected.
int GroupCheckDiscriminant(const EcGroup* group) {
    const TBigNum* p = &group->field;
    LocalNum a, b, t, u;
    if (!Decode(group, &a, &group->a) || !Decode(group, &b, &group->b)) return 0;
    // With a = 0 only 27b^2 remains, and for a prime above 3 it vanishes only when b does.
    // GroupSetCurve has already refused 3 as a modulus. In the same way b = 0 leaves 4a^3, which
    // is non-zero for a non-zero a.
    if (IsZero(&a)) return !IsZero(&b);
    if (IsZero(&b)) return 1;
    // 4a^3 + 27b^2 must not vanish mod p.
    if (!BigNumModSqr(&t, &a, p) || !BigNumModMul(&t, &t, &a, p) ||
        !BigNumModLShiftQuick(&t, &t, 2, p)) {
        return 0;
    }
    // Multiplying by 27 can push u far above p, so the sum uses the fully reducing BigNumModAdd
    // instead of the quick form.
    if (!BigNumModSqr(&u, &b, p) || !BigNumMulWord(&u, 27) || !BigNumModAdd(&t, &t, &u, p)) {
        return 0;
    }
    return !IsZero(&t);
}

// Point operations.

int SetJacobian(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y,
                const TBigNum* z) {
    const TBigNum* p = &group->field;
    LocalNum t;
    // A null coordinate leaves the stored one as it is.
    if (x && (!BigNumNNMod(&t, x, p) || !Encode(group, &point->X, &t))) return 0;
    if (y && (!BigNumNNMod(&t, y, p) || !Encode(group, &point->Y, &t))) return 0;
    if (z) {
        if (!BigNumNNMod(&t, z, p)) return 0;
        // The test is made on the reduced plain value, before encoding, because a Montgomery one
        // does not look like 1. With p = 23, z = 24 counts as one, while z = 23 reduces to zero
        // and makes the point infinity.
        point->Z_is_one = bignum_detail::IsOne(&t);
        if (point->Z_is_one ? !SetOne(group, &point->Z) : !Encode(group, &point->Z, &t)) return 0;
    }
    return 1;
}

int GetJacobian(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y, TBigNum* z) {
    if (x && !Decode(group, x, &point->X)) return 0;
    if (y && !Decode(group, y, &point->Y)) return 0;
    if (z && !Decode(group, z, &point->Z)) return 0;
    return 1;
}

int PointDouble(const EcGroup* group, EcPoint* r, const EcPoint* a);

int PointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b) {
    // Equal points must go to PointDouble, because the addition formula yields Z = 0 for them.
    // This catches the same object early; equal points in different objects are found below, when
    // H and R are both zero.
    if (a == b) return PointDouble(group, r, a);
    if (PointIsAtInfinity(group, a)) return PointCopy(r, b);
    if (PointIsAtInfinity(group, b)) return PointCopy(r, a);

    // U1 = Xa Zb^2, S1 = Ya Zb^3, U2 = Xb Za^2, S2 = Yb Za^3.
    LocalNum u1, s1, u2, s2, t;
    // A Z of one makes the scaling by Zb^2 and Zb^3 the identity, so the multiplications are
    // skipped. This is why tables of points are worth making affine before a long run of
    // additions.
    if (b->Z_is_one) {
        if (!BigNumCopy(&u1, &a->X) || !BigNumCopy(&s1, &a->Y)) return 0;
    } else {
        if (!Sqr(group, &t, &b->Z) || !Mul(group, &u1, &a->X, &t) || !Mul(group, &t, &t, &b->Z) ||
            !Mul(group, &s1, &a->Y, &t)) {
            return 0;
        }
    }
    if (a->Z_is_one) {
        if (!BigNumCopy(&u2, &b->X) || !BigNumCopy(&s2, &b->Y)) return 0;
    } else {
        if (!Sqr(group, &t, &a->Z) || !Mul(group, &u2, &b->X, &t) || !Mul(group, &t, &t, &a->Z) ||
            !Mul(group, &s2, &b->Y, &t)) {
            return 0;
        }
    }
    LocalNum h, rr;
    if (!Sub(group, &h, &u2, &u1) || !Sub(group, &rr, &s2, &s1)) return 0;
    // H = 0 means both points share an affine x. Then R = 0 as well means the same point, and any
    // other R means b = -a, whose sum is infinity.
    if (IsZero(&h)) {
        if (IsZero(&rr)) return PointDouble(group, r, a);
        return PointSetToInfinity(group, r);
    }

    // Z3 = Za Zb H; X3 = R^2 - H^3 - 2 U1 H^2; Y3 = R (U1 H^2 - X3) - S1 H^3.
    LocalNum z3, h2, h3, x3, y3;
    // Example with plain values on y^2 = x^3 + x + 1, p = 23: (3, 10) + (9, 7) gives H = 6 and R =
    // -3 = 20. So Z3 = 6, X3 = 14 and Y3 = 19, and dividing by Z3^2 and Z3^3 gives the affine
    // point (17, 20).
    if (a->Z_is_one && b->Z_is_one) {
        if (!BigNumCopy(&z3, &h)) return 0;
    } else if (a->Z_is_one) {
        if (!Mul(group, &z3, &h, &b->Z)) return 0;
    } else if (b->Z_is_one) {
        if (!Mul(group, &z3, &h, &a->Z)) return 0;
    } else {
        if (!Mul(group, &z3, &a->Z, &b->Z) || !Mul(group, &z3, &z3, &h)) return 0;
    }
    // From here on u1 holds U1 H^2, the value that both X3 and Y3 need; the plain U1 is gone.
    if (!Sqr(group, &h2, &h) || !Mul(group, &h3, &h2, &h) || !Mul(group, &u1, &u1, &h2)) {
        return 0;
    }
    if (!Sqr(group, &x3, &rr) || !Sub(group, &x3, &x3, &h3) || !Dbl(group, &t, &u1) ||
        !Sub(group, &x3, &x3, &t)) {
        return 0;
    }
    if (!Sub(group, &t, &u1, &x3) || !Mul(group, &y3, &rr, &t) || !Mul(group, &t, &s1, &h3) ||
        !Sub(group, &y3, &y3, &t)) {
        return 0;
    }
    // Results are written only now, out of locals, so r may be the same object as a or b, as in
    // the accumulator steps of EcWnafMul.
    if (!BigNumCopy(&r->X, &x3) || !BigNumCopy(&r->Y, &y3) || !BigNumCopy(&r->Z, &z3)) return 0;
    r->Z_is_one = 0;
    return 1;
}

int PointDouble(const EcGroup* group, EcPoint* r, const EcPoint* a) {
    // A point with Y = 0 is its own negative, so its double is infinity.
    if (PointIsAtInfinity(group, a) || IsZero(&a->Y)) return PointSetToInfinity(group, r);

    // M = 3X^2 + aZ^4, or 3(X - Z^2)(X + Z^2) when a = -3.
    LocalNum m, t, u;
    if (a->Z_is_one) {
        if (!Sqr(group, &m, &a->X) || !Dbl(group, &t, &m) || !Add(group, &m, &m, &t) ||
            !Add(group, &m, &m, &group->a)) {
            return 0;
        }
    } else if (group->a_is_minus3) {
        // The sum X + Z^2 must be taken into t before u is overwritten by the difference X - Z^2.
        if (!Sqr(group, &u, &a->Z) || !Add(group, &t, &a->X, &u) || !Sub(group, &u, &a->X, &u) ||
            !Mul(group, &m, &t, &u) || !Dbl(group, &t, &m) || !Add(group, &m, &m, &t)) {
            return 0;
        }
    } else {
        if (!Sqr(group, &u, &a->Z) || !Sqr(group, &u, &u) || !Mul(group, &u, &u, &group->a) ||
            !Sqr(group, &m, &a->X) || !Dbl(group, &t, &m) || !Add(group, &m, &m, &t) ||
            !Add(group, &m, &m, &u)) {
            return 0;
        }
    }
    // Z3 = 2 Y Z; S = 4 X Y^2; X3 = M^2 - 2S; Y3 = M (S - X3) - 8 Y^4.
    LocalNum z3, s, x3, y3, y2;
    if (a->Z_is_one) {
        if (!Dbl(group, &z3, &a->Y)) return 0;
    } else {
        if (!Mul(group, &z3, &a->Y, &a->Z) || !Dbl(group, &z3, &z3)) return 0;
    }
    // Doubling (3, 10) on the curve y^2 = x^3 + x + 1 with p = 23: M = 28 = 5, Z3 = 20, Y^2 = 8
    // and S = 96 = 4. This leads to X3 = 17 and Y3 = 21, which is the affine point (7, 12).
    if (!Sqr(group, &y2, &a->Y) || !Mul(group, &s, &a->X, &y2) || !Dbl(group, &s, &s) ||
        !Dbl(group, &s, &s)) {
        return 0;
    }
    if (!Sqr(group, &x3, &m) || !Dbl(group, &t, &s) || !Sub(group, &x3, &x3, &t)) return 0;
    if (!Sqr(group, &t, &y2) || !Dbl(group, &t, &t) || !Dbl(group, &t, &t) || !Dbl(group, &t, &t)) {
        return 0;
    }
    if (!Sub(group, &u, &s, &x3) || !Mul(group, &y3, &m, &u) || !Sub(group, &y3, &y3, &t)) {
        return 0;
    }
    if (!BigNumCopy(&r->X, &x3) || !BigNumCopy(&r->Y, &y3) || !BigNumCopy(&r->Z, &z3)) return 0;
    // Cleared even if Z3 happens to equal one: an unset flag only costs extra multiplications,
    // while a wrongly set one would give wrong results.
    r->Z_is_one = 0;
    return 1;
}

int PointInvert(const EcGroup* group, EcPoint* point) {
    // Y = 0 has to be skipped, since p - 0 = p would break the rule that coordinates stay below p.
    // Otherwise Y = 10 becomes 13 for p = 23, and the subtraction holds in Montgomery form too,
    // because -(Y R) = (-Y) R.
    if (PointIsAtInfinity(group, point) || IsZero(&point->Y)) return 1;
    return BigNumUSub(&point->Y, &group->field, &point->Y);
}

// Returns 0 for equal points, 1 for different ones and -1 when the arithmetic fails, so a caller
// must not read every non-zero result as a difference. Cross-multiplying by the other point's Z
// powers avoids two inversions.
int PointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b) {
    const bool infA = PointIsAtInfinity(group, a), infB = PointIsAtInfinity(group, b);
    if (infA || infB) return infA && infB ? 0 : 1;
    if (a->Z_is_one && b->Z_is_one) return Equal(&a->X, &b->X) && Equal(&a->Y, &b->Y) ? 0 : 1;
    // Xa Zb^2 against Xb Za^2, then Ya Zb^3 against Yb Za^3.
    LocalNum za2, zb2, left, right;
    if (!Sqr(group, &za2, &a->Z) || !Sqr(group, &zb2, &b->Z)) return -1;
    if (!Mul(group, &left, &a->X, &zb2) || !Mul(group, &right, &b->X, &za2)) return -1;
    if (!Equal(&left, &right)) return 1;
    // The squares become cubes in place, which works only because the x comparison is already
    // finished.
    if (!Mul(group, &zb2, &zb2, &b->Z) || !Mul(group, &za2, &za2, &a->Z)) return -1;
    if (!Mul(group, &left, &a->Y, &zb2) || !Mul(group, &right, &b->Y, &za2)) return -1;
    return Equal(&left, &right) ? 0 : 1;
}

int MakeAffine(const EcGroup* group, EcPoint* point) {
    // Infinity counts as success and stays unchanged, so callers cannot assume Z_is_one
    // afterwards.
    if (point->Z_is_one || PointIsAtInfinity(group, point)) return 1;
    LocalNum x, y;
    return PrimeGetAffine(group, point, &x, &y) && PrimeSetAffine(group, point, &x, &y);
}

// Montgomery's simultaneous inversion over one chunk of points whose Z is
// neither zero nor one: prefix products, one inversion, products back down.
int MakeAffineChunk(const EcGroup* group, EcPoint* const points[], int count) {
    // The count must be from 1 to kMaxPoints: the inversion below reads prefix[count - 1]. A
    // single zero Z would turn the whole product into zero and leave nothing to invert.
    LocalNum prefix[kMaxPoints];
    for (int i = 0; i < count; ++i) {
        if (i == 0 ? !BigNumCopy(&prefix[0], &points[0]->Z)
                   : !Mul(group, &prefix[i], &prefix[i - 1], &points[i]->Z)) {
            return 0;
        }
    }
    LocalNum inverse, zInverse, t;
    // For Z values 2, 3, 5 and p = 23 the prefixes are 2, 6, 7, and the one inversion gives 1/7 =
    // 10. Going down, 10 * 6 = 14 = 1/5 and the running inverse becomes 10 * 5 = 4 = 1/6; then 4 *
    // 2 = 8 = 1/3 and 4 * 3 = 12 = 1/2.
    if (!Inverse(group, &inverse, &prefix[count - 1])) return 0;
    for (int i = count - 1; i >= 0; --i) {
        EcPoint* p = points[i];
        if (i > 0) {
            // The order matters: zInverse needs the running inverse before this point's Z is
            // multiplied out of it, and Z itself must be read before SetOne replaces it below.
            if (!Mul(group, &zInverse, &inverse, &prefix[i - 1]) ||
                !Mul(group, &inverse, &inverse, &p->Z)) {
                return 0;
            }
        } else if (!BigNumCopy(&zInverse, &inverse)) {
            return 0;
        }
        if (!Sqr(group, &t, &zInverse) || !Mul(group, &p->X, &p->X, &t) ||
            !Mul(group, &t, &t, &zInverse) || !Mul(group, &p->Y, &p->Y, &t) ||
            !SetOne(group, &p->Z)) {
            return 0;
        }
        p->Z_is_one = 1;
    }
    return 1;
}

int PointsMakeAffine(const EcGroup* group, size_t count, EcPoint* const points[]) {
    EcPoint* chunk[kMaxPoints];
    int n = 0;
    for (size_t i = 0; i < count; ++i) {
        // Points already affine need no work, and infinity must stay out because its zero Z would
        // spoil the shared product.
        if (points[i]->Z_is_one || PointIsAtInfinity(group, points[i])) continue;
        chunk[n++] = points[i];
        // A full chunk is flushed at once, so the fixed array never overflows. Forty points that
        // need work take three inversions, for chunks of 16, 16 and 8.
        if (n == kMaxPoints) {
            if (!MakeAffineChunk(group, chunk, n)) return 0;
            n = 0;
        }
    }
    // The n == 0 test keeps an empty chunk away from MakeAffineChunk.
    return n == 0 || MakeAffineChunk(group, chunk, n);
}

// Field slots of the three methods.

int MontMul(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    // The product of x R and y R is divided by R once, which gives x y R, so results stay in
    // Montgomery form without further conversion.
    return BigNumModMulMont(r, a, b, &g->mont);
}
int MontSqr(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    return BigNumModMulMont(r, a, a, &g->mont);
}
int MontEncode(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    return BigNumModMulMont(r, a, &g->mont.r_squared, &g->mont);
}
int MontDecode(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    return BigNumFromMont(r, a, &g->mont);
}
int MontSetToOne(const EcGroup* g, TBigNum* r) { return BigNumCopy(r, &g->one) != nullptr; }

int NistMul(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    // The double-width product is built in a local, so r may be one of the operands. The reduction
    // pointer exists only after NistGroupSetCurve has succeeded.
    LocalNum t;
    return BigNumMul(&t, a, b) && g->field_mod(r, &t, &g->field, nullptr);
}
int NistSqr(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    LocalNum t;
    return BigNumSqr(&t, a) && g->field_mod(r, &t, &g->field, nullptr);
}

int SimpleMul(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    return BigNumModMul(r, a, b, &g->field);
}
int SimpleSqr(const EcGroup* g, TBigNum* r, const TBigNum* a) {
    return BigNumModSqr(r, a, &g->field);
}

constexpr EcMethod MakePrimeMethod() {
    // Value initialization leaves every slot not assigned below null. An empty mul sends
    // EcPointsMul to PrimeMulSecret and then, if that declines the field, to EcWnafMul. The field
    // slots are also empty here and must be filled by the three builders that start from this
    // table.
    EcMethod m{};
    m.field_type = EC_FIELD_PRIME;
    m.group_init = GroupInit;
    m.group_copy = GroupCopy;
    m.group_set_curve = GroupSetCurve;
    m.group_get_curve = GroupGetCurve;
    m.group_get_degree = GroupGetDegree;
    m.group_check_discriminant = GroupCheckDiscriminant;
    m.point_init = PointInit;
    m.point_finish = PointFinish;
    m.point_clear_finish = PointClearFinish;
    m.point_copy = PointCopy;
    m.point_set_to_infinity = PointSetToInfinity;
    m.point_set_jacobian = SetJacobian;
    m.point_get_jacobian = GetJacobian;
    m.point_set_affine = PrimeSetAffine;
    m.point_get_affine = PrimeGetAffine;
    m.point_set_compressed = PrimeSetCompressed;
    m.point_to_octets = PrimePointToOctets;
    m.octets_to_point = PrimeOctetsToPoint;
    m.add = PointAdd;
    m.dbl = PointDouble;
    m.invert = PointInvert;
    m.is_at_infinity = PointIsAtInfinity;
    m.is_on_curve = PrimeIsOnCurve;
    m.point_cmp = PointCompare;
    m.make_affine = MakeAffine;
    m.points_make_affine = PointsMakeAffine;
    return m;
}

constexpr EcMethod MakeMontMethod() {
    EcMethod m = MakePrimeMethod();
    m.group_init = MontGroupInit;
    m.group_copy = MontGroupCopy;
    m.group_set_curve = MontGroupSetCurve;
    // The octet routines inherited from the shared table are withdrawn here, so only the NIST and
    // plain tables offer them.
    m.point_set_compressed = nullptr;
    m.point_to_octets = nullptr;
    m.octets_to_point = nullptr;
    m.field_mul = MontMul;
    m.field_sqr = MontSqr;
    m.field_encode = MontEncode;
    m.field_decode = MontDecode;
    m.field_set_to_one = MontSetToOne;
    return m;
}

constexpr EcMethod MakeNistMethod() {
    EcMethod m = MakePrimeMethod();
    m.group_copy = NistGroupCopy;
    m.group_set_curve = NistGroupSetCurve;
    m.field_mul = NistMul;
    m.field_sqr = NistSqr;
    return m;
}

constexpr EcMethod MakeSimpleMethod() {
    EcMethod m = MakePrimeMethod();
    m.field_mul = SimpleMul;
    m.field_sqr = SimpleSqr;
    return m;
}

// Built at compile time, each table has one fixed address for the whole run. The multiplication
// code depends on that when it compares the meth pointers of points and group.
constexpr EcMethod kMontMethod = MakeMontMethod();
constexpr EcMethod kNistMethod = MakeNistMethod();
constexpr EcMethod kSimpleMethod = MakeSimpleMethod();

}  // namespace

int PrimeSetAffine(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y) {
    // Unlike SetJacobian, both coordinates are required. The curve equation is not tested here;
    // PrimeIsOnCurve does that separately.
    if (!x || !y) return 0;
    return SetJacobian(group, point, x, y, BigNumValueOne());
}

int PrimeGetAffine(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y) {
    // Infinity has no affine coordinates, so the call fails instead of returning made-up values.
    if (PointIsAtInfinity(group, point)) return 0;
    if (point->Z_is_one) {
        if (x && !Decode(group, x, &point->X)) return 0;
        if (y && !Decode(group, y, &point->Y)) return 0;
        return 1;
    }
    LocalNum zInverse, t, u;
    if (!Inverse(group, &zInverse, &point->Z) || !Sqr(group, &t, &zInverse)) return 0;
    if (x && (!Mul(group, &u, &point->X, &t) || !Decode(group, x, &u))) return 0;
    if (y) {
        // t moves from Z^-2 to Z^-3 only when y is wanted, after x has used the square.
        if (!Mul(group, &t, &t, &zInverse) || !Mul(group, &u, &point->Y, &t) ||
            !Decode(group, y, &u)) {
            return 0;
        }
    }
    return 1;
}

// Returns 1 on the curve, 0 off it and -1 when the arithmetic fails; since -1 is also true in a
// condition, callers should compare with 1.
int PrimeIsOnCurve(const EcGroup* group, const EcPoint* point) {
    if (PointIsAtInfinity(group, point)) return 1;
    // Y^2 = X^3 + a X Z^4 + b Z^6.
    LocalNum right, left, z4, z6, t;
    if (point->Z_is_one) {
        // Evaluated as (X^2 + a) X + b to save a multiplication. For (3, 10) on y^2 = x^3 + x + 1
        // with p = 23: 9 + 1 = 10, times 3 is 7, plus 1 is 8, and 10^2 = 100 = 8 agrees.
        if (!Sqr(group, &right, &point->X) || !Add(group, &right, &right, &group->a) ||
            !Mul(group, &right, &right, &point->X) || !Add(group, &right, &right, &group->b)) {
            return -1;
        }
    } else {
        if (!Sqr(group, &t, &point->Z) || !Sqr(group, &z4, &t) || !Mul(group, &z6, &z4, &t)) {
            return -1;
        }
        if (!Mul(group, &t, &z4, &group->a) || !Sqr(group, &right, &point->X) ||
            !Add(group, &right, &right, &t) || !Mul(group, &right, &right, &point->X) ||
            !Mul(group, &t, &z6, &group->b) || !Add(group, &right, &right, &t)) {
            return -1;
        }
    }
    if (!Sqr(group, &left, &point->Y)) return -1;
    return Equal(&left, &right) ? 1 : 0;
}

}  // namespace ec_detail

const EcMethod* EcMethodGFpMont() { return &ec_detail::kMontMethod; }
const EcMethod* EcMethodGFpNist() { return &ec_detail::kNistMethod; }
const EcMethod* EcMethodGFpSimple() { return &ec_detail::kSimpleMethod; }
