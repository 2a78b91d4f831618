// Elliptic-curve groups, points and keys, built in caller storage from the
// table of named curves, with point arithmetic and scalar multiplication.
//
// Nothing is allocated: a group, a point or a key is a fixed-size record
// that the caller supplies (in practice a local variable) and that an
// operation fills in place. Operations return 1 for success and 0 for
// failure unless their comment says otherwise; on failure the output
// records may be partly written and are to be discarded. Nothing is logged.
//
// Prime-field points hold Jacobian coordinates in the group's internal form
// (Montgomery form for every curve of the table); key blobs and curve
// ciphertexts carry them as held, so that form is a stored and wire format.
// EcPointGetAffine and EcPointSetAffine convert to and from plain affine
// coordinates.
//
// Thread-safety: all state lives in the caller's records. A built group is
// only read by the operations, so several threads may use one group at once
// as long as each writes its own points. Records are large (a number is
// about 1 KiB, a group about 10 KiB) and multiplication keeps up to 16
// points on the stack: threads doing curve work need big stacks.
#pragma once

#include "security/bignum.h"
#include "security/bignum_mod.h"
#include "security/ec_method.h"

#include <cstddef>
#include <cstdint>

// Point forms of the octet encoding (SEC 1).
constexpr int EC_FORM_COMPRESSED = 2;
constexpr int EC_FORM_UNCOMPRESSED = 4;
constexpr int EC_FORM_HYBRID = 6;

// Ids of the system's own curves in the curve table.
constexpr int EC_CURVE_WAPIP192V1 = 1044;
constexpr int EC_CURVE_SM2P256V1 = 958;
constexpr int EC_CURVE_SM2P256V2 = 10001;
constexpr int EC_CURVE_SM2F2M193V1 = 10002;
constexpr int EC_CURVE_SM2F2M257V2 = 10003;

constexpr int EC_CURVE_COUNT = 72;
constexpr int EC_SEED_BYTES = 20;

struct EcPoint {
    const EcMethod* meth;  // the method of the group the point belongs to
    TBigNum X, Y, Z;       // Z = 0 is the point at infinity
    int32_t Z_is_one;
};

struct EcGroup {
    const EcMethod* meth;
    EcPoint* generator;  // caller storage given when the group is built
    TBigNum order;
    TBigNum cofactor;
    int32_t curve_name;  // id of the table row the group came from
    int32_t asn1_flag;   // 0, never read
    int32_t point_form;  // EC_FORM_UNCOMPRESSED, never read
    unsigned char seed[EC_SEED_BYTES];
    int32_t seed_len;
    TBigNum field;    // p, or the reduction polynomial
    int32_t poly[6];  // binary fields: exponents of the polynomial's terms, 0 and -1 at the end
    TBigNum a;
    TBigNum b;
    int32_t a_is_minus3;
    TBigMontCtx mont;  // Montgomery method: context of p
    TBigNum one;       // Montgomery method: R mod p
    int (*field_mod)(TBigNum* r, const TBigNum* a, const TBigNum* field, void* ctx);  // NIST method
};

struct EcKey {
    int32_t version;  // 1
    EcGroup* group;
    EcPoint* pub_key;    // attached by the caller, may be absent
    TBigNum* priv_key;   // attached by the caller, may be absent
    int32_t enc_flag;    // 0
    int32_t conv_form;   // EC_FORM_UNCOMPRESSED
    int32_t references;  // 1
    void* meth_data;     // none
};

// One row of the curve table; the comment text is never read.
struct EcCurveData;
struct EcCurveEntry {
    int32_t nid;
    const EcCurveData* data;
    const char* comment;
};
// The 72 rows, searched in order.
const EcCurveEntry* EcCurveTable();

// Keys.
// Fills the key's fields and binds it to the group storage. 0 for a missing
// key.
int EcKeyInit(EcKey* key, EcGroup* groupStorage);
// Builds the group of curveId into the key's group storage; the key, or
// none on failure.
EcKey* EcKeySetCurve(EcKey* key, int curveId, EcPoint* generatorStorage);
// Draws the private number uniformly in [1, order) from a fresh generator
// state of its own and sets public = private * generator. Needs group,
// public point and private number attached.
int EcKeyGenerate(EcKey* key);
// 1 when the public point is a finite point of the curve whose order
// multiple is infinity and, with a private number attached, that number is
// below the order and times the generator gives the public point.
int EcKeyCheck(const EcKey* key);
EcGroup* EcKeyGetGroup(const EcKey* key);
TBigNum* EcKeyGetPrivate(const EcKey* key);
EcPoint* EcKeyGetPublic(const EcKey* key);

// Groups.
// Clears the record, sets the method and runs its group init.
int EcGroupInit(EcGroup* group, const EcMethod* meth);
// Builds the named curve into the group (Montgomery method for prime
// fields, binary method otherwise), its generator into generatorStorage.
// The group, or none for an id of 0 or below or one found in no row.
EcGroup* EcGroupFromCurveId(EcGroup* group, int curveId, EcPoint* generatorStorage);
// Copies the generator into the group's generator storage (unless it is
// that very point) and the order and cofactor (0 where absent).
int EcGroupSetGenerator(EcGroup* group, const EcPoint* generator, const TBigNum* order,
                        const TBigNum* cofactor);
// Copy out; 0 when the value is zero.
int EcGroupGetOrder(const EcGroup* group, TBigNum* out);
int EcGroupGetCofactor(const EcGroup* group, TBigNum* out);
const EcPoint* EcGroupGetGenerator(const EcGroup* group);
const EcMethod* EcGroupGetMethod(const EcGroup* group);
int EcMethodGetFieldType(const EcMethod* meth);
int EcGroupGetCurveId(const EcGroup* group);
void EcGroupSetCurveId(EcGroup* group, int curveId);
// Copies at most EC_SEED_BYTES seed bytes (0 for a longer seed); a null
// seed or zero length succeeds without change.
int EcGroupSetSeed(EcGroup* group, const unsigned char* seed, size_t length);
int EcGroupSetCurve(EcGroup* group, const TBigNum* p, const TBigNum* a, const TBigNum* b);
// Field, a and b as plain values; any output may be absent.
int EcGroupGetCurve(const EcGroup* group, TBigNum* p, TBigNum* a, TBigNum* b);
// Bits of p or degree of the polynomial; 0 when the slot is empty.
int EcGroupGetDegree(const EcGroup* group);
int EcGroupCheckDiscriminant(const EcGroup* group);
// 0 equal, 1 different, -1 when an order or cofactor is zero.
int EcGroupCompare(const EcGroup* a, const EcGroup* b);
// No table of generator multiples is ever built: both return 0.
int EcGroupPrecompute(EcGroup* group);
int EcGroupHasPrecompute(const EcGroup* group);

// Points. Each refuses a point of another method.
EcPoint* EcPointInit(const EcGroup* group, EcPoint* storage);
int EcPointCopy(EcPoint* dst, const EcPoint* src);
int EcPointSetToInfinity(const EcGroup* group, EcPoint* point);
int EcPointSetJacobian(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y,
                       const TBigNum* z);
int EcPointGetJacobian(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y,
                       TBigNum* z);
int EcPointSetAffine(const EcGroup* group, EcPoint* point, const TBigNum* x, const TBigNum* y);
// Fails at infinity; either output may be absent.
int EcPointGetAffine(const EcGroup* group, const EcPoint* point, TBigNum* x, TBigNum* y);
int EcPointSetCompressed(const EcGroup* group, EcPoint* point, const TBigNum* x, int yBit);
// The length written, the length needed when buffer is null, 0 on failure.
size_t EcPointToOctets(const EcGroup* group, const EcPoint* point, int form, unsigned char* buffer,
                       size_t length);
int EcPointFromOctets(const EcGroup* group, EcPoint* point, const unsigned char* buffer,
                      size_t length);
int EcPointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b);
int EcPointDbl(const EcGroup* group, EcPoint* r, const EcPoint* a);
int EcPointInvert(const EcGroup* group, EcPoint* a);
// 1 at infinity, else 0.
int EcPointIsAtInfinity(const EcGroup* group, const EcPoint* p);
// 1 on the curve, 0 off, -1 when a computation fails.
int EcPointIsOnCurve(const EcGroup* group, const EcPoint* p);
// 0 equal, 1 different, -1 on failure.
int EcPointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b);
int EcPointMakeAffine(const EcGroup* group, EcPoint* p);
int EcPointsMakeAffine(const EcGroup* group, size_t count, EcPoint* const points[]);
// 1 when a point that came from outside (a key blob, a ciphertext, a peer)
// may be used: coordinates in range, Z one when the field keeps affine
// points, finite, on the curve and, for a cofactor above 1, in the subgroup
// of the group order. 0 otherwise.
int EcPointCheckReceived(const EcGroup* group, const EcPoint* p);

// r = gScalar * generator + pScalar * point; a term counts only when its
// scalar (and point) is given; no term gives infinity. Every scalar is
// treated as a secret: on prime fields the time and the memory reads do
// not depend on its bits (only on its length when it passes the order's).
int EcPointMul(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, const EcPoint* point,
               const TBigNum* pScalar);
int EcPointsMul(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, size_t count,
                const EcPoint* const points[], const TBigNum* const scalars[]);
// As EcPointMul for public scalars only (checking signatures): faster, and
// its time depends on the scalars' bits.
int EcPointMulPublic(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, const EcPoint* point,
                     const TBigNum* pScalar);
// The windowed non-adjacent-form multiplication behind EcPointsMul. Takes
// up to 16 terms with scalars of up to 575 bits; windows narrow when the
// odd multiples of all terms would pass 16 points. 0 beyond those limits.
int EcWnafMul(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, size_t count,
              const EcPoint* const points[], const TBigNum* const scalars[]);
