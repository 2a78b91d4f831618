// Operations shared between the elliptic-curve sources; not part of the
// library's API.
#pragma once

#include "security/ec_group.h"

namespace ec_detail {

// Prime-field operations that the octet encodings build on.
int PrimeSetAffine(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y);
int PrimeGetAffine(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y);
int PrimeIsOnCurve(const EcGroup* group, const EcPoint* point);
int PrimeSetToInfinity(const EcGroup* group, EcPoint* point);
int PrimeIsAtInfinity(const EcGroup* group, const EcPoint* point);

// SEC 1 octet forms over a prime field (NIST and plain methods).
int PrimeSetCompressed(const EcGroup* group, EcPoint* point, const TBigNum* x, int yBit);
size_t PrimePointToOctets(const EcGroup* group, const EcPoint* point, int form,
                          unsigned char* buffer, size_t length);
int PrimeOctetsToPoint(const EcGroup* group, EcPoint* point, const unsigned char* buffer,
                       size_t length);

// The most points one multiplication or one simultaneous inversion holds.
constexpr int kMaxPoints = 16;

}  // namespace ec_detail
