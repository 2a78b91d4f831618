// The SEC 1 octet forms of prime-field points: compressed (2, 3),
// uncompressed (4) and hybrid (6, 7), each coordinate as (bits of p + 7) / 8
// big-endian bytes; the point at infinity is the single byte 00.
#include "security/ec_internal.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_prime.h"

#include <cstring>

using bignum_detail::LocalNum;

namespace ec_detail {
namespace {

size_t FieldBytes(const EcGroup* group) {
    return static_cast<size_t>((BigNumNumBits(&group->field) + 7) / 8);
}

// Writes a below 2^(8n) as exactly n big-endian bytes.
void WritePadded(const TBigNum* a, unsigned char* out, size_t n) {
    const size_t bytes = static_cast<size_t>((BigNumNumBits(a) + 7) / 8);
    std::memset(out, 0, n - bytes);
    BigNumToBin(a, out + (n - bytes));
}

}  // namespace

int PrimeSetCompressed(const EcGroup* group, EcPoint* point, const TBigNum* x, int yBit) {
    const TBigNum* p = &group->field;
    LocalNum px, a, b, rhs, y;
    if (!group->meth->group_get_curve(group, nullptr, &a, &b)) return 0;
    // y^2 = x^3 + a x + b.
    if (!BigNumNNMod(&px, x, p) || !BigNumModSqr(&rhs, &px, p) ||
        !BigNumModAdd(&rhs, &rhs, &a, p) || !BigNumModMul(&rhs, &rhs, &px, p) ||
        !BigNumModAdd(&rhs, &rhs, &b, p)) {
        return 0;
    }
    if (!BigNumModSqrt(&y, &rhs, p)) return 0;
    if ((yBit != 0) != bignum_detail::IsOdd(&y)) {
        if (bignum_detail::IsZero(&y)) return 0;
        if (!BigNumUSub(&y, p, &y)) return 0;
    }
    return PrimeSetAffine(group, point, &px, &y);
}

size_t PrimePointToOctets(const EcGroup* group, const EcPoint* point, int form,
                          unsigned char* buffer, size_t length) {
    if (form != EC_FORM_COMPRESSED && form != EC_FORM_UNCOMPRESSED && form != EC_FORM_HYBRID) {
        return 0;
    }
    if (PointIsAtInfinity(group, point)) {
        if (buffer) {
            if (length < 1) return 0;
            buffer[0] = 0;
        }
        return 1;
    }
    const size_t fieldBytes = FieldBytes(group);
    const size_t total = form == EC_FORM_COMPRESSED ? 1 + fieldBytes : 1 + 2 * fieldBytes;
    if (!buffer) return total;
    if (length < total) return 0;
    LocalNum x, y;
    if (!PrimeGetAffine(group, point, &x, &y)) return 0;
    buffer[0] = static_cast<unsigned char>(form);
    if (form != EC_FORM_UNCOMPRESSED && bignum_detail::IsOdd(&y)) buffer[0] += 1;
    WritePadded(&x, buffer + 1, fieldBytes);
    if (form != EC_FORM_COMPRESSED) WritePadded(&y, buffer + 1 + fieldBytes, fieldBytes);
    return total;
}

int PrimeOctetsToPoint(const EcGroup* group, EcPoint* point, const unsigned char* buffer,
                       size_t length) {
    if (!buffer || length == 0) return 0;
    const int form = buffer[0] & ~1;
    const int yBit = buffer[0] & 1;
    if (form != 0 && form != EC_FORM_COMPRESSED && form != EC_FORM_UNCOMPRESSED &&
        form != EC_FORM_HYBRID) {
        return 0;
    }
    if ((form == 0 || form == EC_FORM_UNCOMPRESSED) && yBit) return 0;
    if (form == 0) return length == 1 && PointSetToInfinity(group, point);

    const size_t fieldBytes = FieldBytes(group);
    const size_t total = form == EC_FORM_COMPRESSED ? 1 + fieldBytes : 1 + 2 * fieldBytes;
    if (length != total) return 0;
    LocalNum x, y;
    if (!BigNumFromBin(buffer + 1, static_cast<unsigned>(fieldBytes), &x)) return 0;
    if (BigNumUCmp(&x, &group->field) >= 0) return 0;
    if (form == EC_FORM_COMPRESSED) {
        if (!PrimeSetCompressed(group, point, &x, yBit)) return 0;
    } else {
        if (!BigNumFromBin(buffer + 1 + fieldBytes, static_cast<unsigned>(fieldBytes), &y)) {
            return 0;
        }
        if (BigNumUCmp(&y, &group->field) >= 0) return 0;
        if (form == EC_FORM_HYBRID && yBit != (bignum_detail::IsOdd(&y) ? 1 : 0)) return 0;
        if (!PrimeSetAffine(group, point, &x, &y)) return 0;
    }
    return PrimeIsOnCurve(group, point) == 1;
}

}  // namespace ec_detail
