// Point arithmetic over binary fields GF(2^m) with a trinomial or pentanomial
// reduction polynomial. Finite points are affine (Z = 1); addition uses the
// affine formulas of SEC 1, and a single scalar is multiplied with the
// x-only Montgomery ladder of Lopez and Dahab, which recovers y at the end.
#include "security/ec_internal.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/gf2m.h"

using bignum_detail::IsOne;
using bignum_detail::IsZero;
using bignum_detail::LocalNum;

namespace ec_detail {
namespace {
// The binary field's own functions, apart from the prime field's of
// ec_prime.cpp, which bear the same names.
namespace binary {

int Mul(const EcGroup* g, TBigNum* r, const TBigNum* a, const TBigNum* b) {
    return Gf2mModMulArr(r, a, b, g->poly);
}
int Sqr(const EcGroup* g, TBigNum* r, const TBigNum* a) { return Gf2mModSqrArr(r, a, g->poly); }
int Div(const EcGroup* g, TBigNum* r, const TBigNum* y, const TBigNum* x) {
    return Gf2mModDivArr(r, y, x, g->poly);
}
bool Equal(const TBigNum* a, const TBigNum* b) { return BigNumUCmp(a, b) == 0; }

// Group operations.

int GroupInit(EcGroup* group) {
    BigNumInit(&group->field);
    BigNumInit(&group->a);
    BigNumInit(&group->b);
    return 1;
}

void GroupClearFinish(EcGroup* group) {
    for (int i = 0; i < 5; ++i) group->poly[i] = 0;
    group->poly[5] = -1;
}

// a reduced by the polynomial, with zero words up to the polynomial's width.
int Reduce(const EcGroup* group, TBigNum* r, const TBigNum* a) {
    if (!Gf2mModArr(r, a, group->poly)) return 0;
    for (int i = r->used; i < group->field.used; ++i) r->words[i] = 0;
    return 1;
}

int GroupSetCurve(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b) {
    if (!BigNumCopy(&group->field, p)) return 0;
    group->field.negative = 0;
    const int n = Gf2mPolyToArr(&group->field, group->poly, 6);
    const bool trinomial = n == 4 && group->poly[2] == 0;
    const bool pentanomial = n == 6 && group->poly[4] == 0 && group->poly[5] == -1;
    if (!trinomial && !pentanomial) return 0;
    return Reduce(group, &group->a, a) && Reduce(group, &group->b, b);
}

int GroupCopy(EcGroup* dst, const EcGroup* src) {
    if (!BigNumCopy(&dst->field, &src->field) || !BigNumCopy(&dst->a, &src->a) ||
        !BigNumCopy(&dst->b, &src->b)) {
        return 0;
    }
    for (int i = 0; i < 6; ++i) dst->poly[i] = src->poly[i];
    return 1;
}

int GroupGetCurve(const EcGroup* group, TBigNum* p, TBigNum* a, TBigNum* b) {
    if (p && !BigNumCopy(p, &group->field)) return 0;
    if (a && !BigNumCopy(a, &group->a)) return 0;
    if (b && !BigNumCopy(b, &group->b)) return 0;
    return 1;
}

int GroupGetDegree(const EcGroup* group) { return group->poly[0]; }

int GroupCheckDiscriminant(const EcGroup* group) {
    LocalNum b;
    return Gf2mModArr(&b, &group->b, group->poly) && !IsZero(&b);
}

// Point operations.

int SetAffine(const EcGroup*, EcPoint* point, const TBigNum* x, const TBigNum* y) {
    if (!x || !y) return 0;
    if (!BigNumCopy(&point->X, x) || !BigNumCopy(&point->Y, y)) return 0;
    point->X.negative = 0;
    point->Y.negative = 0;
    BigNumSetWord(&point->Z, 1);
    point->Z_is_one = 1;
    return 1;
}

int GetAffine(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y) {
    if (PointIsAtInfinity(group, point) || !IsOne(&point->Z)) return 0;
    if (x && !BigNumCopy(x, &point->X)) return 0;
    if (y && !BigNumCopy(y, &point->Y)) return 0;
    return 1;
}

int PointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b) {
    if (PointIsAtInfinity(group, a)) return PointCopy(r, b);
    if (PointIsAtInfinity(group, b)) return PointCopy(r, a);
    LocalNum x0, y0, x1, y1;
    if (!GetAffine(group, a, &x0, &y0) || !GetAffine(group, b, &x1, &y1)) return 0;

    LocalNum lambda, x2, y2, t;
    if (!Equal(&x0, &x1)) {
        // lambda = (y0 + y1) / (x0 + x1); x2 = lambda^2 + lambda + x0 + x1 + a.
        if (!Gf2mAdd(&t, &y0, &y1) || !Gf2mAdd(&x2, &x0, &x1) || !Div(group, &lambda, &t, &x2)) {
            return 0;
        }
        if (!Sqr(group, &t, &lambda) || !Gf2mAdd(&t, &t, &lambda) || !Gf2mAdd(&t, &t, &x2) ||
            !Gf2mAdd(&x2, &t, &group->a)) {
            return 0;
        }
    } else {
        if (!Equal(&y0, &y1) || IsZero(&x1)) return PointSetToInfinity(group, r);
        // Doubling: lambda = x1 + y1 / x1; x2 = lambda^2 + lambda + a.
        if (!Div(group, &lambda, &y1, &x1) || !Gf2mAdd(&lambda, &lambda, &x1)) return 0;
        if (!Sqr(group, &x2, &lambda) || !Gf2mAdd(&x2, &x2, &lambda) ||
            !Gf2mAdd(&x2, &x2, &group->a)) {
            return 0;
        }
    }
    // y2 = lambda (x1 + x2) + x2 + y1.
    if (!Gf2mAdd(&t, &x1, &x2) || !Mul(group, &y2, &lambda, &t) || !Gf2mAdd(&y2, &y2, &x2) ||
        !Gf2mAdd(&y2, &y2, &y1)) {
        return 0;
    }
    return SetAffine(group, r, &x2, &y2);
}

int PointDouble(const EcGroup* group, EcPoint* r, const EcPoint* a) {
    return PointAdd(group, r, a, a);
}

int MakeAffine(const EcGroup* group, EcPoint* point) {
    if (point->Z_is_one || PointIsAtInfinity(group, point)) return 1;
    LocalNum x, y;
    return GetAffine(group, point, &x, &y) && SetAffine(group, point, &x, &y);
}

int PointInvert(const EcGroup* group, EcPoint* point) {
    if (PointIsAtInfinity(group, point) || IsZero(&point->Y)) return 1;
    if (!MakeAffine(group, point)) return 0;
    return Gf2mAdd(&point->Y, &point->X, &point->Y);
}

int IsOnCurve(const EcGroup* group, const EcPoint* point) {
    if (PointIsAtInfinity(group, point)) return 1;
    if (!point->Z_is_one) return -1;
    // Y^2 + XY = X^3 + aX^2 + b, as ((X + a) X + Y) X + b + Y^2 = 0.
    LocalNum t, y2;
    if (!Gf2mAdd(&t, &point->X, &group->a) || !Mul(group, &t, &t, &point->X) ||
        !Gf2mAdd(&t, &t, &point->Y) || !Mul(group, &t, &t, &point->X) ||
        !Gf2mAdd(&t, &t, &group->b) || !Sqr(group, &y2, &point->Y) || !Gf2mAdd(&t, &t, &y2)) {
        return -1;
    }
    return IsZero(&t) ? 1 : 0;
}

int PointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b) {
    const bool infA = PointIsAtInfinity(group, a), infB = PointIsAtInfinity(group, b);
    if (infA || infB) return infA && infB ? 0 : 1;
    LocalNum xa, ya, xb, yb;
    if (!GetAffine(group, a, &xa, &ya) || !GetAffine(group, b, &xb, &yb)) return -1;
    return Equal(&xa, &xb) && Equal(&ya, &yb) ? 0 : 1;
}

int PointsMakeAffine(const EcGroup* group, size_t count, EcPoint* const points[]) {
    for (size_t i = 0; i < count; ++i) {
        if (!MakeAffine(group, points[i])) return 0;
    }
    return 1;
}

// The ladder. (x1, z1) holds k P and (x2, z2) holds (k + 1) P, x-only.

// (x1, z1) = 2 (x1, z1): X = X^4 + b Z^4, Z = X^2 Z^2.
int Mdouble(const EcGroup* group, TBigNum* x, TBigNum* z) {
    LocalNum t;
    return Sqr(group, &t, z) && Sqr(group, x, x) && Mul(group, z, x, &t) && Sqr(group, x, x) &&
           Sqr(group, &t, &t) && Mul(group, &t, &group->b, &t) && Gf2mAdd(x, x, &t);
}

// (x2, z2) = (x1, z1) + (x2, z2), whose difference is the point of x.
int Madd(const EcGroup* group, const TBigNum* x, TBigNum* x1, TBigNum* z1, TBigNum* x2,
         TBigNum* z2) {
    LocalNum t;
    return Mul(group, x2, x2, z1) && Mul(group, z2, z2, x1) && Mul(group, &t, x2, z2) &&
           Gf2mAdd(z2, z2, x2) && Sqr(group, z2, z2) && Mul(group, x2, x, z2) &&
           Gf2mAdd(x2, x2, &t);
}

// The affine k P from both pairs and P = (x, y).
int Mxy(const EcGroup* group, EcPoint* r, const TBigNum* x, const TBigNum* y, TBigNum* x1,
        TBigNum* z1, TBigNum* x2, TBigNum* z2) {
    if (IsZero(z1)) return PointSetToInfinity(group, r);
    if (IsZero(z2)) {
        LocalNum yr;
        return Gf2mAdd(&yr, x, y) && SetAffine(group, r, x, &yr);
    }
    LocalNum t3, t4;
    if (!Mul(group, &t3, z1, z2)) return 0;
    if (!Mul(group, z1, z1, x) || !Gf2mAdd(z1, z1, x1)) return 0;  // x z1 + x1
    if (!Mul(group, z2, z2, x) || !Mul(group, x1, z2, x1) || !Gf2mAdd(z2, z2, x2)) return 0;
    if (!Mul(group, z2, z2, z1)) return 0;  // (x z1 + x1)(x z2 + x2)
    if (!Sqr(group, &t4, x) || !Gf2mAdd(&t4, &t4, y) || !Mul(group, &t4, &t4, &t3) ||
        !Gf2mAdd(&t4, &t4, z2)) {
        return 0;
    }
    if (!Mul(group, &t3, &t3, x) || !Gf2mModInvArr(&t3, &t3, group->poly)) return 0;
    if (!Mul(group, &t4, &t3, &t4) || !Mul(group, x1, x1, &t3)) return 0;
    if (!Gf2mAdd(z2, x1, x) || !Mul(group, z2, z2, &t4) || !Gf2mAdd(z2, z2, y)) return 0;
    return SetAffine(group, r, x1, z2);
}

// r = |scalar| * point by the ladder; the caller applies the sign.
int LadderMul(const EcGroup* group, EcPoint* r, const TBigNum* scalar, const EcPoint* point) {
    if (!scalar || IsZero(scalar) || PointIsAtInfinity(group, point))
        return PointSetToInfinity(group, r);
    if (!point->Z_is_one) return 0;
    const TBigNum* x = &point->X;
    LocalNum x1, z1, x2, z2;
    // (x1, z1) = (x, 1); (x2, z2) = (x^4 + b, x^2).
    if (!Gf2mModArr(&x1, x, group->poly) || !BigNumSetWord(&z1, 1)) return 0;
    if (!Sqr(group, &z2, &x1) || !Sqr(group, &x2, &z2) || !Gf2mAdd(&x2, &x2, &group->b)) return 0;

    // The ladder runs over as many bits as the group has points and one
    // more, whatever the scalar: k + h n (or k + 2 h n) gives the same
    // multiple of any point of the curve and has that length, so the
    // number of steps does not tell the scalar's length.
    LocalNum cardinality, padded;
    const TBigNum* k = scalar;
    if (!IsZero(&group->order) && !IsZero(&group->cofactor) &&
        BigNumMul(&cardinality, &group->order, &group->cofactor) &&
        BigNumUCmp(scalar, &cardinality) < 0) {
        if (!BigNumUAdd(&padded, scalar, &cardinality)) return 0;
        if (BigNumNumBits(&padded) <= BigNumNumBits(&cardinality) &&
            !BigNumUAdd(&padded, &padded, &cardinality)) {
            return 0;
        }
        k = &padded;
    }

    // Reduced values never use more words than the polynomial.
    const int width = group->field.used;
    for (int i = BigNumNumBits(k) - 2; i >= 0; --i) {
        const uint32_t bit = static_cast<uint32_t>(BigNumIsBitSet(k, i));
        BigNumSwapIf(bit, &x1, &x2, width);
        BigNumSwapIf(bit, &z1, &z2, width);
        if (!Madd(group, x, &x1, &z1, &x2, &z2) || !Mdouble(group, &x1, &z1)) return 0;
        BigNumSwapIf(bit, &x1, &x2, width);
        BigNumSwapIf(bit, &z1, &z2, width);
    }
    return Mxy(group, r, x, &point->Y, &x1, &z1, &x2, &z2);
}

// One or two terms go term by term through the ladder; anything else
// through the windowed multiplication.
int Multiply(const EcGroup* group, EcPoint* r, const TBigNum* scalar, size_t count,
             const EcPoint* const points[], const TBigNum* const scalars[]) {
    const size_t terms = count + (scalar ? 1 : 0);
    if (terms > 2 || (scalar && count > 1)) {
        return EcWnafMul(group, r, scalar, count, points, scalars);
    }
    if (scalar && !group->generator) return 0;
    EcPoint term, sum;
    PointInit(&term);
    PointInit(&sum);
    term.meth = sum.meth = group->meth;
    PointSetToInfinity(group, &sum);
    for (size_t i = 0; i < terms; ++i) {
        const bool isGenerator = i == count;
        const EcPoint* p = isGenerator ? group->generator : points[i];
        const TBigNum* k = isGenerator ? scalar : scalars[i];
        if (p->meth != group->meth) return 0;
        if (!LadderMul(group, &term, k, p)) return 0;
        if (k->negative && !PointInvert(group, &term)) return 0;
        if (!PointAdd(group, &sum, &sum, &term)) return 0;
    }
    return PointCopy(r, &sum);
}

constexpr EcMethod MakeBinaryMethod() {
    EcMethod m{};
    m.field_type = EC_FIELD_BINARY;
    m.group_init = GroupInit;
    m.group_clear_finish = GroupClearFinish;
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
    m.point_set_affine = SetAffine;
    m.point_get_affine = GetAffine;
    m.add = PointAdd;
    m.dbl = PointDouble;
    m.invert = PointInvert;
    m.is_at_infinity = PointIsAtInfinity;
    m.is_on_curve = IsOnCurve;
    m.point_cmp = PointCompare;
    m.make_affine = MakeAffine;
    m.points_make_affine = PointsMakeAffine;
    m.mul = Multiply;
    m.field_mul = Mul;
    m.field_sqr = Sqr;
    m.field_div = Div;
    return m;
}

constexpr EcMethod kBinaryMethod = MakeBinaryMethod();

}  // namespace binary
}  // namespace
}  // namespace ec_detail

const EcMethod* EcMethodGF2m() { return &ec_detail::binary::kBinaryMethod; }
