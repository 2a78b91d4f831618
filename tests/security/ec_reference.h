// Shared helpers of the elliptic-curve tests: OpenSSL's group for each id
// of our curve table (its built-in curve where it has one, else a curve
// built from published parameters), and comparisons of our points with
// OpenSSL's.
#pragma once

#include "bignum_reference.h"
#include "security/ec_group.h"

#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <memory>
#include <string>

namespace ectest {

// Deleter for SslGroup: the group is freed when its owner goes out of scope, also when a failed
// ASSERT leaves a test early.
struct GroupFree {
    void operator()(EC_GROUP* g) const { EC_GROUP_free(g); }
};
using SslGroup = std::unique_ptr<EC_GROUP, GroupFree>;

struct PointFree {
    void operator()(EC_POINT* p) const { EC_POINT_free(p); }
};
using SslPoint = std::unique_ptr<EC_POINT, PointFree>;

// A group built from a curve id in storage of its own.
struct Curve {
    // Lives inside the heap object, so handing on the unique_ptr does not move it and pointers to
    // it hold as long as the Curve does.
    EcGroup group;
    EcPoint generator;
    // Tests have to look at this before they use group or generator.
    bool built = false;
};

inline std::unique_ptr<Curve> Build(int id) {
    auto c = std::make_unique<Curve>();
    // Success means that the call hands back the very storage it was given. Another result, null
    // included, leaves built false, while Build itself still returns a Curve.
    c->built = EcGroupFromCurveId(&c->group, id, &c->generator) == &c->group;
    return c;
}

// A number and a point initialised where they are declared.
struct Num : TBigNum {
    // Num adds no members to TBigNum, so its address passes wherever a TBigNum* is wanted.
    Num() { BigNumInit(this); }
    explicit Num(const char* hex) { BigNumFromHex(this, hex); }
};

// There is no default constructor, because EcPointInit needs the group the point belongs to.
struct Point : EcPoint {
    explicit Point(const EcGroup* g) { EcPointInit(g, this); }
};

// BN_hex2bn allocates the number because b starts out null, and the returned Bn takes ownership of
// it.
inline bntest::Bn HexBn(const char* hex) {
    BIGNUM* b = nullptr;
    BN_hex2bn(&b, hex);
    return bntest::Bn(b);
}

// Hex texts for FromParams: p is the field prime or, for a binary field, the reduction polynomial
// with one bit per term; a and b are the curve coefficients, x and y the generator, n its order
// and h the cofactor.
struct Params {
    const char *p, *a, *b, *x, *y, *n;
    int h;
};

// The caller owns the group. The flag must match the kind of p, since the same hex digits would be
// read as a prime in one case and as a polynomial in the other.
inline SslGroup FromParams(bool binary, const Params& c) {
    bntest::BnCtx ctx(BN_CTX_new());
    auto p = HexBn(c.p), a = HexBn(c.a), b = HexBn(c.b);
    SslGroup g(binary ? EC_GROUP_new_curve_GF2m(p.get(), a.get(), b.get(), ctx.get())
                      : EC_GROUP_new_curve_GFp(p.get(), a.get(), b.get(), ctx.get()));
    SslPoint gen(EC_POINT_new(g.get()));
    // The temporaries from HexBn live until the end of the full expression, so the raw pointers
    // stay valid during the call.
    EC_POINT_set_affine_coordinates(g.get(), gen.get(), HexBn(c.x).get(), HexBn(c.y).get(),
                                    ctx.get());
    auto h = bntest::NewBn();
    BN_set_word(h.get(), static_cast<unsigned long>(c.h));
    // OpenSSL copies the generator, order and cofactor into the group, so the locals may be freed
    // on return.
    EC_GROUP_set_generator(g.get(), gen.get(), HexBn(c.n).get(), h.get());
    return g;
}

// The published parameters of the curves OpenSSL does not carry.
inline const Params& Wapip192v1() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Params p = {"BDB6F4FE3E8B1D9E0DA8C0D46F4C318CEFE4AFE3B6B8551F",
                             "BB8E5E8FBC115E139FE6A814FE48AAA6F0ADA1AA5DF91985",
                             "1854BEBDC31B21B7AEFC80AB0ECD10D5B1B3308E6DBF11C1",
                             "4AD5F7048DE709AD51236DE65E4D4B482C836DC6E4106640",
                             "02BB3A02D4AAADACAE24817A4CA3A1B014B5270432DB27D2",
                             "BDB6F4FE3E8B1D9E0DA8C0D40FC962195DFAE76F56564677",
                             1};
    return p;
}
inline const Params& Sm2p256v2() {
    static const Params p = {"8542D69E4C044F18E8B92435BF6FF7DE457283915C45517D722EDB8B08F1DFC3",
                             "787968B4FA32C3FD2417842E73BBFEFF2F3C848B6831D7E0EC65228B3937E498",
                             "63E4C6D3B23B0C849CF84241484BFE48F61D59A5B16BA06E6E12D1DA27C5249A",
                             "421DEBD61B62EAB6746434EBC3CC315E32220B3BADD50BDC4C4E6C147FEDD43D",
                             "0680512BCBB42C07D47349D2153B70C4E5D7FDFCBFA36EA1A85841B9E46E09A2",
                             "8542D69E4C044F18E8B92435BF6FF7DD297720630485628D5AE74EE7C32E79B7",
                             1};
    return p;
}
inline const Params& Sm2f2m193v1() {
    // A polynomial, not a prime: the closing digits 8001 are bits 15 and 0, the terms t^15 + 1.
    static const Params p = {"2000000000000000000000000000000000000000000008001",
                             "0",
                             "2FE22037B624DBEBC4C618E13FD998B1A18E1EE0D05C46FB",
                             "D78D47E85C93644071BC1C212CF994E4D21293AAD8060A84",
                             "615B9E98A31B7B2FDDEEECB76B5D875586293725F9D2FC0C",
                             "80000000000000000000000043E9885C46BF45D8C5EBF3A1",
                             4};
    return p;
}
inline const Params& Sm2f2m257v2() {
    // Here the closing digits 1001 stand for t^12 + 1.
    static const Params p = {"20000000000000000000000000000000000000000000000000000000000001001",
                             "0",
                             "E78BCD09746C202378A7E72B12BCE00266B9627ECB0B5A25367AD1AD4CC6242B",
                             "CDB9CA7F1E6B0441F658343F4B10297C0EF9B6491082400A62E7A7485735FADD",
                             "013DE74DA65951C4D76DC89220D5F7777A611B1C38BAE260B175951DC8060C2B3E",
                             "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBC972CF7E6B6F900945B3C6A0CF6161D",
                             4};
    return p;
}

// OpenSSL's group for one of our curve ids: the ids of the standard curves
// are OpenSSL's object numbers; the SM2 curve and our own are mapped.
inline SslGroup ReferenceGroup(int id) {
    switch (id) {
        case EC_CURVE_SM2P256V1: return SslGroup(EC_GROUP_new_by_curve_name(NID_sm2));
        case EC_CURVE_WAPIP192V1: return FromParams(false, Wapip192v1());
        case EC_CURVE_SM2P256V2: return FromParams(false, Sm2p256v2());
        case EC_CURVE_SM2F2M193V1: return FromParams(true, Sm2f2m193v1());
        case EC_CURVE_SM2F2M257V2: return FromParams(true, Sm2f2m257v2());
        // OpenSSL returns null for a number it has no curve for, so the result can be empty.
        default: return SslGroup(EC_GROUP_new_by_curve_name(id));
    }
}

// Our point in OpenSSL's group, through its plain affine coordinates.
inline SslPoint ToSsl(const EcGroup* group, const EcPoint* p, const EC_GROUP* ref) {
    SslPoint out(EC_POINT_new(ref));
    // Infinity has no affine coordinates and must be dealt with before they are asked for.
    if (EcPointIsAtInfinity(group, p)) {
        EC_POINT_set_to_infinity(ref, out.get());
        return out;
    }
    TBigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    if (!EcPointGetAffine(group, p, &x, &y)) return nullptr;
    // OpenSSL refuses coordinates that are not on the curve of ref, so a non-null result also
    // shows that our point satisfies the reference equation.
    if (!EC_POINT_set_affine_coordinates(ref, out.get(), bntest::ToBn(x).get(),
                                         bntest::ToBn(y).get(), nullptr)) {
        return nullptr;
    }
    return out;
}

// Affine coordinates of an OpenSSL point as "x,y" (or "infinity").
inline std::string SslText(const EC_GROUP* ref, const EC_POINT* p) {
    if (EC_POINT_is_at_infinity(ref, p)) return "infinity";
    auto x = bntest::NewBn(), y = bntest::NewBn();
    EC_POINT_get_affine_coordinates(ref, p, x.get(), y.get(), nullptr);
    return bntest::Hex(x.get()) + "," + bntest::Hex(y.get());
}

inline std::string OurText(const EcGroup* group, const EcPoint* p) {
    if (EcPointIsAtInfinity(group, p)) return "infinity";
    TBigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    // This text has no comma and is not "infinity", so it cannot equal a result of SslText and the
    // comparison fails visibly.
    if (!EcPointGetAffine(group, p, &x, &y)) return "no affine coordinates";
    return bntest::Hex(x) + "," + bntest::Hex(y);
}

}  // namespace ectest
