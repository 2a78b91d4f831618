// Point storage shared by the prime-field and binary-field methods.
#include "security/ec_internal.h"

#include "security/bignum_internal.h"

namespace ec_detail {

int PointInit(EcPoint* point) {
    BigNumInit(&point->X);
    BigNumInit(&point->Y);
    BigNumInit(&point->Z);
    point->Z_is_one = 0;
    return 1;
}

void PointFinish(EcPoint*) {}

void PointClearFinish(EcPoint* point) { point->Z_is_one = 0; }

int PointCopy(EcPoint* dst, const EcPoint* src) {
    // The flag moves only after all three coordinates have been copied; after a 0 return dst may
    // hold a mix of old and new ones.
    if (!BigNumCopy(&dst->X, &src->X) || !BigNumCopy(&dst->Y, &src->Y) ||
        !BigNumCopy(&dst->Z, &src->Z)) {
        return 0;
    }
    dst->Z_is_one = src->Z_is_one;
    return 1;
}

// X and Y keep their old values, since Z alone decides infinity. The flag must drop too, because
// code that sees it set skips reading Z.
int PointSetToInfinity(const EcGroup*, EcPoint* point) {
    point->Z_is_one = 0;
    bignum_detail::SetZero(&point->Z);
    return 1;
}

int PointIsAtInfinity(const EcGroup*, const EcPoint* point) {
    return bignum_detail::IsZero(&point->Z);
}

}  // namespace ec_detail
