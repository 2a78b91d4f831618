// Keys, groups and the point wrappers that dispatch to the group's method.
#include "security/ec_internal.h"

#include "security/bignum_internal.h"
#include "security/bignum_prime.h"
#include "security/randpool.h"

#include <cstring>
#include <initializer_list>

using bignum_detail::IsZero;
using bignum_detail::LocalNum;

namespace {

// Every point wrapper below follows one path: a guard checks the arguments and the method slot,
// then the group's method table does the arithmetic. The guard compares method pointers, so it
// proves that point and group share an implementation, not that they share a curve; two groups
// built on one method accept each other's points. Key generation and the checks on keys and
// received points are built from these wrappers. Records must therefore be prepared in order:
// group first, then EcPointInit on each point, then arithmetic.
bool SameMethod(const EcGroup* group, const EcPoint* p) {
    return group && p && group->meth && p->meth == group->meth;
}

}  // namespace

// Keys.

int EcKeyInit(EcKey* key, EcGroup* groupStorage) {
    // The group storage is only linked here, neither built nor tested for null; EcKeySetCurve
    // fills it. Both number pointers are cleared, so the caller attaches the public point and
    // private number after this call, and a second call detaches them.
    if (!key) return 0;
    key->version = 1;
    key->group = groupStorage;
    key->pub_key = nullptr;
    key->priv_key = nullptr;
    key->enc_flag = 0;
    key->conv_form = EC_FORM_UNCOMPRESSED;
    key->references = 1;
    key->meth_data = nullptr;
    return 1;
}

EcKey* EcKeySetCurve(EcKey* key, int curveId, EcPoint* generatorStorage) {
    if (!key || !key->group) return nullptr;
    return EcGroupFromCurveId(key->group, curveId, generatorStorage) ? key : nullptr;
}

// The group must already be built, since its order bounds the draw. On failure the private number
// may already be overwritten while the public point doesn't match it, so neither may be kept.
int EcKeyGenerate(EcKey* key) {
    if (!key || !key->group || !key->pub_key || !key->priv_key) return 0;
    const EcGroup* group = key->group;
    RandPool state;
    // The state is cleared once, outside the loop, so a redraw carries on from it instead of
    // starting again from zeros.
    std::memset(&state, 0, sizeof(state));
    do {
        if (!BigNumRandRange(key->priv_key, &group->order, &state)) return 0;
    } while (IsZero(key->priv_key));
    // Puts the group's method into the caller's point, so storage that was never initialised may
    // be attached as the public point.
    if (!EcPointInit(group, key->pub_key)) return 0;
    return EcPointMul(group, key->pub_key, key->priv_key, nullptr, nullptr);
}

int EcKeyCheck(const EcKey* key) {
    if (!key || !key->group || !key->pub_key) return 0;
    const EcGroup* group = key->group;
    const EcPoint* pub = key->pub_key;
    // Infinity needs its own test because it would pass the order test below. Comparing with 1
    // also refuses -1, a failed computation, and the 0 that a point of another method gets.
    if (EcPointIsAtInfinity(group, pub) || EcPointIsOnCurve(group, pub) != 1) return 0;
    EcPoint t;
    if (!EcPointInit(group, &t)) return 0;
    if (!EcPointMul(group, &t, nullptr, pub, &group->order) || !EcPointIsAtInfinity(group, &t)) {
        return 0;
    }
    if (key->priv_key) {
        // The match below can't detect an oversized number, since adding the order doesn't change
        // the product. With an order of 7, 3 and 10 give the same public point, and only this line
        // refuses 10.
        if (BigNumCmp(key->priv_key, &group->order) >= 0) return 0;
        if (!EcPointMul(group, &t, key->priv_key, nullptr, nullptr)) return 0;
        // Both 1 (different) and -1 (failed comparison) refuse the key.
        if (EcPointCompare(group, &t, pub) != 0) return 0;
    }
    return 1;
}

EcGroup* EcKeyGetGroup(const EcKey* key) { return key ? key->group : nullptr; }
TBigNum* EcKeyGetPrivate(const EcKey* key) { return key ? key->priv_key : nullptr; }
EcPoint* EcKeyGetPublic(const EcKey* key) { return key ? key->pub_key : nullptr; }

// Groups.

int EcGroupInit(EcGroup* group, const EcMethod* meth) {
    if (!group || !meth || !meth->group_init) return 0;
    // Clearing also drops the generator pointer, curve id and seed, so these must be set after
    // this call.
    std::memset(group, 0, sizeof(*group));
    for (TBigNum* n :
         {&group->order, &group->cofactor, &group->field, &group->a, &group->b, &group->one}) {
        BigNumInit(n);
    }
    BigMontInit(&group->mont);
    group->meth = meth;
    group->point_form = EC_FORM_UNCOMPRESSED;
    return meth->group_init(group);
}

int EcGroupSetGenerator(EcGroup* group, const EcPoint* generator, const TBigNum* order,
                        const TBigNum* cofactor) {
    // EcGroupInit leaves the generator pointer null, so storage must be attached first, and
    // EcPointCopy needs that storage initialised with the group's method.
    if (!group || !group->generator || !SameMethod(group, generator)) return 0;
    if (generator != group->generator && !EcPointCopy(group->generator, generator)) return 0;
    // An absent order is stored as 0, which EcGroupGetOrder later reports as failure; the cofactor
    // works likewise.
    if (order ? !BigNumCopy(&group->order, order) : !BigNumSetWord(&group->order, 0)) return 0;
    if (cofactor ? !BigNumCopy(&group->cofactor, cofactor) : !BigNumSetWord(&group->cofactor, 0)) {
        return 0;
    }
    return 1;
}

int EcGroupGetOrder(const EcGroup* group, TBigNum* out) {
    // The copy comes before the zero test, so a return of 0 can still have overwritten the output.
    if (!group || !out || !BigNumCopy(out, &group->order)) return 0;
    return !IsZero(out);
}

int EcGroupGetCofactor(const EcGroup* group, TBigNum* out) {
    if (!group || !out || !BigNumCopy(out, &group->cofactor)) return 0;
    return !IsZero(out);
}

const EcPoint* EcGroupGetGenerator(const EcGroup* group) {
    return group ? group->generator : nullptr;
}
const EcMethod* EcGroupGetMethod(const EcGroup* group) { return group ? group->meth : nullptr; }
int EcMethodGetFieldType(const EcMethod* meth) { return meth ? meth->field_type : 0; }
int EcGroupGetCurveId(const EcGroup* group) { return group ? group->curve_name : 0; }
void EcGroupSetCurveId(EcGroup* group, int curveId) {
    if (group) group->curve_name = curveId;
}

int EcGroupSetSeed(EcGroup* group, const unsigned char* seed, size_t length) {
    if (!group) return 0;
    // Succeeds while keeping any earlier seed, so passing null doesn't clear one.
    if (!seed || length == 0) return 1;
    if (length > EC_SEED_BYTES) return 0;
    std::memcpy(group->seed, seed, length);
    // Only the first seed_len bytes count: storing 8 bytes after a 20-byte seed leaves bytes 8 to
    // 19 of the old one in place.
    group->seed_len = static_cast<int32_t>(length);
    return 1;
}

int EcGroupSetCurve(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b) {
    if (!group || !group->meth || !group->meth->group_set_curve) return 0;
    return group->meth->group_set_curve(group, p, a, b);
}

int EcGroupGetCurve(const EcGroup* group, TBigNum* p, TBigNum* a, TBigNum* b) {
    if (!group || !group->meth || !group->meth->group_get_curve) return 0;
    return group->meth->group_get_curve(group, p, a, b);
}

int EcGroupGetDegree(const EcGroup* group) {
    if (!group || !group->meth || !group->meth->group_get_degree) return 0;
    return group->meth->group_get_degree(group);
}

int EcGroupCheckDiscriminant(const EcGroup* group) {
    if (!group || !group->meth || !group->meth->group_check_discriminant) return 0;
    return group->meth->group_check_discriminant(group);
}

// The result has three values, so a plain truth test would take -1, undecided, for different.
int EcGroupCompare(const EcGroup* a, const EcGroup* b) {
    if (EcMethodGetFieldType(a->meth) != EcMethodGetFieldType(b->meth)) return 1;
    // Equal nonzero ids settle the matter without looking at the parameters, so an id given
    // through EcGroupSetCurveId decides the result too. Id 0 means unnamed and never matches here.
    if (a->curve_name != 0 && a->curve_name == b->curve_name) return 0;
    LocalNum pa, aa, ba, pb, ab, bb;
    if (!EcGroupGetCurve(a, &pa, &aa, &ba) || !EcGroupGetCurve(b, &pb, &ab, &bb)) return -1;
    if (BigNumCmp(&pa, &pb) || BigNumCmp(&aa, &ab) || BigNumCmp(&ba, &bb)) return 1;
    if (!a->generator || !b->generator) return -1;
    // The generators are compared in a's arithmetic, which both now share.
    const int generators = a->meth->point_cmp(a, a->generator, b->generator);
    if (generators != 0) return generators;
    if (IsZero(&a->order) || IsZero(&b->order) || IsZero(&a->cofactor) || IsZero(&b->cofactor)) {
        return -1;
    }
    if (BigNumCmp(&a->order, &b->order) || BigNumCmp(&a->cofactor, &b->cofactor)) return 1;
    return 0;
}

int EcGroupPrecompute(EcGroup* group) {
    if (!group || !group->meth || !group->meth->precompute_mult) return 0;
    return group->meth->precompute_mult(group);
}

int EcGroupHasPrecompute(const EcGroup* group) {
    if (!group || !group->meth || !group->meth->have_precompute_mult) return 0;
    return group->meth->have_precompute_mult(group);
}

// Points.

EcPoint* EcPointInit(const EcGroup* group, EcPoint* storage) {
    if (!group || !storage || !group->meth || !group->meth->point_init) return nullptr;
    // The method is set before the init slot runs and stays set even if that slot fails, so the
    // return value must be checked.
    storage->meth = group->meth;
    return group->meth->point_init(storage) ? storage : nullptr;
}

int EcPointCopy(EcPoint* dst, const EcPoint* src) {
    // No group is passed, so the two points vouch for each other: the destination must already be
    // initialised, although its coordinates are about to be replaced.
    if (!dst || !src || !dst->meth || dst->meth != src->meth || !dst->meth->point_copy) return 0;
    if (dst == src) return 1;
    return dst->meth->point_copy(dst, src);
}

int EcPointSetToInfinity(const EcGroup* group, EcPoint* point) {
    if (!SameMethod(group, point) || !group->meth->point_set_to_infinity) return 0;
    return group->meth->point_set_to_infinity(group, point);
}

int EcPointSetJacobian(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y,
                       const TBigNum* z) {
    if (!SameMethod(group, point) || !group->meth->point_set_jacobian) return 0;
    return group->meth->point_set_jacobian(group, point, x, y, z);
}

int EcPointGetJacobian(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y,
                       TBigNum* z) {
    if (!SameMethod(group, point) || !group->meth->point_get_jacobian) return 0;
    return group->meth->point_get_jacobian(group, point, x, y, z);
}

int EcPointSetAffine(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y) {
    if (!SameMethod(group, point) || !group->meth->point_set_affine) return 0;
    return group->meth->point_set_affine(group, point, x, y);
}

int EcPointGetAffine(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y) {
    if (!SameMethod(group, point) || !group->meth->point_get_affine) return 0;
    return group->meth->point_get_affine(group, point, x, y);
}

int EcPointSetCompressed(const EcGroup* group, EcPoint* point, const TBigNum* x, int yBit) {
    if (!SameMethod(group, point) || !group->meth->point_set_compressed) return 0;
    return group->meth->point_set_compressed(group, point, x, yBit);
}

size_t EcPointToOctets(const EcGroup* group, const EcPoint* point, int form, unsigned char* buffer,
                       size_t length) {
    if (!SameMethod(group, point) || !group->meth->point_to_octets) return 0;
    return group->meth->point_to_octets(group, point, form, buffer, length);
}

int EcPointFromOctets(const EcGroup* group, EcPoint* point, const unsigned char* buffer,
                      size_t length) {
    if (!SameMethod(group, point) || !group->meth->octets_to_point) return 0;
    return group->meth->octets_to_point(group, point, buffer, length);
}

int EcPointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b) {
    // The result point is checked like the inputs, so it too must have gone through EcPointInit.
    if (!SameMethod(group, r) || !SameMethod(group, a) || !SameMethod(group, b) ||
        !group->meth->add) {
        return 0;
    }
    return group->meth->add(group, r, a, b);
}

int EcPointDbl(const EcGroup* group, EcPoint* r, const EcPoint* a) {
    if (!SameMethod(group, r) || !SameMethod(group, a) || !group->meth->dbl) return 0;
    return group->meth->dbl(group, r, a);
}

int EcPointInvert(const EcGroup* group, EcPoint* a) {
    if (!SameMethod(group, a) || !group->meth->invert) return 0;
    return group->meth->invert(group, a);
}

int EcPointIsAtInfinity(const EcGroup* group, const EcPoint* p) {
    // A mismatched point also yields 0, the same answer as a finite point, so callers need another
    // test to tell them apart.
    if (!SameMethod(group, p) || !group->meth->is_at_infinity) return 0;
    return group->meth->is_at_infinity(group, p);
}

int EcPointIsOnCurve(const EcGroup* group, const EcPoint* p) {
    if (!SameMethod(group, p) || !group->meth->is_on_curve) return 0;
    return group->meth->is_on_curve(group, p);
}

int EcPointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b) {
    // Returns -1 rather than 0 here, because 0 would mean equal.
    if (!SameMethod(group, a) || !SameMethod(group, b) || !group->meth->point_cmp) return -1;
    return group->meth->point_cmp(group, a, b);
}

int EcPointMakeAffine(const EcGroup* group, EcPoint* p) {
    if (!SameMethod(group, p) || !group->meth->make_affine) return 0;
    return group->meth->make_affine(group, p);
}

int EcPointsMakeAffine(const EcGroup* group, size_t count, EcPoint* const points[]) {
    if (!group || !group->meth || !group->meth->points_make_affine) return 0;
    // All points are checked before the method sees any, so one null or foreign entry leaves the
    // whole batch unchanged.
    for (size_t i = 0; i < count; ++i) {
        if (!SameMethod(group, points[i])) return 0;
    }
    return group->meth->points_make_affine(group, count, points);
}

int EcPointCheckReceived(const EcGroup* group, const EcPoint* p) {
    // The method is tested separately because EcPointIsAtInfinity answers 0 for a mismatch, which
    // would read as finite.
    if (!SameMethod(group, p) || EcPointIsAtInfinity(group, p)) return 0;
    if (group->meth->field_type == EC_FIELD_PRIME) {
        for (const TBigNum* c : {&p->X, &p->Y, &p->Z}) {
            // Coordinates are compared as held, without conversion. With a field of 23, 22 passes
            // while 23 and -1 are refused.
            if (c->negative || BigNumUCmp(c, &group->field) >= 0) return 0;
        }
    } else {
        if (!p->Z_is_one || !bignum_detail::IsOne(&p->Z)) return 0;
        const int degree = EcGroupGetDegree(group);
        // An element of a degree 193 field has at most 193 bits, so a 194-bit coordinate is
        // refused as unreduced.
        if (p->X.negative || p->Y.negative || BigNumNumBits(&p->X) > degree ||
            BigNumNumBits(&p->Y) > degree) {
            return 0;
        }
    }
    if (EcPointIsOnCurve(group, p) != 1) return 0;
    // With cofactor 1 the whole curve is the group, so a finite point on it needs no
    // multiplication. An absent cofactor is stored as 0 and takes the longer path.
    if (bignum_detail::IsOne(&group->cofactor)) return 1;
    // With a cofactor the curve also holds points of small order, through
    // which a peer could learn the private number modulo small primes.
    EcPoint t;
    if (!EcPointInit(group, &t) || !EcPointMul(group, &t, nullptr, p, &group->order)) return 0;
    // With an odd order and cofactor 4, a point of order 2 multiplied by the group order gives
    // itself, not infinity, and is refused.
    return EcPointIsAtInfinity(group, &t);
}
