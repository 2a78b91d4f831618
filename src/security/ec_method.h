// Field methods of the elliptic-curve groups: one table of operations per
// kind of field arithmetic. A group takes its table when it is built and
// every operation on the group or its points goes through it; an empty slot
// (null) makes the wrapper that needs it fail.
//
// Four tables exist. Every prime-field curve of the curve table is built on
// the Montgomery table, which keeps coordinates and the curve's a and b in
// Montgomery form (x * R mod p with R = 2^(32 * words of p)); the NIST table
// (fixed reductions of the five FIPS 186 primes) and the plain table
// (ordinary modular arithmetic) hold plain values and also offer the SEC 1
// octet forms. Binary curves use the binary table: affine points and the
// Montgomery ladder of Lopez and Dahab for multiplication.
//
// The tables are constant; all operations are re-entrant.
#pragma once

#include "security/bignum.h"

#include <cstddef>

struct EcGroup;
struct EcPoint;

constexpr int EC_FIELD_PRIME = 406;
constexpr int EC_FIELD_BINARY = 407;

struct EcMethod {
    int field_type;  // EC_FIELD_PRIME or EC_FIELD_BINARY

    // Group operations.
    int (*group_init)(EcGroup* group);
    void (*group_finish)(EcGroup* group);
    void (*group_clear_finish)(EcGroup* group);
    int (*group_copy)(EcGroup* dst, const EcGroup* src);
    int (*group_set_curve)(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b);
    int (*group_get_curve)(const EcGroup* group, TBigNum* p, TBigNum* a, TBigNum* b);
    int (*group_get_degree)(const EcGroup* group);
    int (*group_check_discriminant)(const EcGroup* group);

    // Point operations.
    int (*point_init)(EcPoint* point);
    void (*point_finish)(EcPoint* point);
    void (*point_clear_finish)(EcPoint* point);
    int (*point_copy)(EcPoint* dst, const EcPoint* src);
    int (*point_set_to_infinity)(const EcGroup* group, EcPoint* point);
    int (*point_set_jacobian)(const EcGroup* group, EcPoint* point, const TBigNum* x,
                              const TBigNum* y, const TBigNum* z);
    int (*point_get_jacobian)(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y,
                              TBigNum* z);
    int (*point_set_affine)(const EcGroup* group, EcPoint* point, const TBigNum* x,
                            const TBigNum* y);
    int (*point_get_affine)(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y);
    int (*point_set_compressed)(const EcGroup* group, EcPoint* point, const TBigNum* x, int yBit);
    size_t (*point_to_octets)(const EcGroup* group, const EcPoint* point, int form,
                              unsigned char* buffer, size_t length);
    int (*octets_to_point)(const EcGroup* group, EcPoint* point, const unsigned char* buffer,
                           size_t length);
    int (*add)(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b);
    int (*dbl)(const EcGroup* group, EcPoint* r, const EcPoint* a);
    int (*invert)(const EcGroup* group, EcPoint* point);
    int (*is_at_infinity)(const EcGroup* group, const EcPoint* point);
    int (*is_on_curve)(const EcGroup* group, const EcPoint* point);
    int (*point_cmp)(const EcGroup* group, const EcPoint* a, const EcPoint* b);
    int (*make_affine)(const EcGroup* group, EcPoint* point);
    int (*points_make_affine)(const EcGroup* group, size_t count, EcPoint* const points[]);

    // Multiplication: r = scalar * generator + sum of scalars[i] * points[i].
    int (*mul)(const EcGroup* group, EcPoint* r, const TBigNum* scalar, size_t count,
               const EcPoint* const points[], const TBigNum* const scalars[]);
    int (*precompute_mult)(EcGroup* group);
    int (*have_precompute_mult)(const EcGroup* group);

    // Field operations on values in the method's internal form.
    int (*field_mul)(const EcGroup* group, TBigNum* r, const TBigNum* a, const TBigNum* b);
    int (*field_sqr)(const EcGroup* group, TBigNum* r, const TBigNum* a);
    int (*field_div)(const EcGroup* group, TBigNum* r, const TBigNum* a, const TBigNum* b);
    int (*field_encode)(const EcGroup* group, TBigNum* r, const TBigNum* a);
    int (*field_decode)(const EcGroup* group, TBigNum* r, const TBigNum* a);
    int (*field_set_to_one)(const EcGroup* group, TBigNum* r);
};

// The four tables.
const EcMethod* EcMethodGFpMont();
const EcMethod* EcMethodGFpNist();
const EcMethod* EcMethodGFpSimple();
const EcMethod* EcMethodGF2m();
