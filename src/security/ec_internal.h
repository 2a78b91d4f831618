// Operations shared between the elliptic-curve sources; not part of the
// library's API.
#pragma once

#include "security/ec_group.h"

namespace ec_detail {

// Point storage of every method: the coordinates X, Y and Z and the flag
// that Z is one; Z = 0 is the point at infinity.
int PointInit(EcPoint* point);
void PointFinish(EcPoint* point);
void PointClearFinish(EcPoint* point);
int PointCopy(EcPoint* dst, const EcPoint* src);
int PointSetToInfinity(const EcGroup* group, EcPoint* point);
int PointIsAtInfinity(const EcGroup* group, const EcPoint* point);

// Prime-field operations that the octet encodings build on.
int PrimeSetAffine(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y);
int PrimeGetAffine(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y);
int PrimeIsOnCurve(const EcGroup* group, const EcPoint* point);

// SEC 1 octet forms over a prime field (NIST and plain methods).
int PrimeSetCompressed(const EcGroup* group, EcPoint* point, const TBigNum* x, int yBit);
size_t PrimePointToOctets(const EcGroup* group, const EcPoint* point, int form,
                          unsigned char* buffer, size_t length);
int PrimeOctetsToPoint(const EcGroup* group, EcPoint* point, const unsigned char* buffer,
                       size_t length);

// r = gScalar * generator + sum of scalars[i] * points[i] on the limb
// fields, treating every scalar as secret (see ec_jacobian.h); -1 when the
// group's field is not one of them.
int PrimeMulSecret(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, size_t count,
                   const EcPoint* const points[], const TBigNum* const scalars[]);

// The most points one multiplication or one simultaneous inversion holds.
constexpr int kMaxPoints = 16;

}  // namespace ec_detail
