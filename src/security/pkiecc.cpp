// ECC1/ECC2 key pairs, curve-point encryption, signed envelopes and the
// ECDSA block primitives.
#include "security/pkiecc.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_mod.h"
#include "security/bignum_prime.h"
#include "security/ec_group.h"
#include "security/ec_order.h"
#include "security/pkiblob.h"
#include "security/randpool.h"
#include "security/wipe.h"

#include <cstring>
#include <initializer_list>
#include <memory>

using bignum_detail::IsZero;
using bignum_detail::LocalNum;

namespace {

constexpr unsigned char kHalfPad = 0x88;

struct Sizes {
    int b, h, d, e;
};

Sizes SizesOf(int bits) { return {bits, bits / 32, 4 * (bits / 32), 4 * ((bits + 31) / 32) + 2}; }

// The index of a blob's byte 0 (bit 7 masked off); -1 above 4.
int BlobIndex(const unsigned char* blob) {
    const int index = blob[0] & 0x7F;
    return index <= 4 ? index : -1;
}

int LoadKey(PkiCurveKey* key, const unsigned char* blob, bool isPublic) {
    const int index = BlobIndex(blob);
    if (index < 0) return 1;
    return PkiCurveKeyLoad(key, PKI_ECC_CURVES[index], blob, isPublic);
}

int Words(int bytes) { return (bytes + 3) / 4; }

// A message half: length byte, data, 0x88 up to whole words, read
// little-endian.
void MakeHalf(TBigNum* half, const unsigned char* data, int n) {
    unsigned char bytes[80];
    const int total = 4 * Words(1 + n);
    bytes[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(bytes + 1, data, static_cast<size_t>(n));
    std::memset(bytes + 1 + n, kHalfPad, static_cast<size_t>(total - 1 - n));
    BigNumInit(half);
    for (int i = 0; i < total / 4; ++i) {
        half->words[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 |
                         uint32_t{bytes[4 * i + 2]} << 16 | uint32_t{bytes[4 * i + 3]} << 24;
    }
    half->used = total / 4;
    bignum_detail::Normalize(half);
    security::Wipe(bytes, sizeof(bytes));
}

// The data of a half; -1 when its length byte does not fit the half.
int ReadHalf(const TBigNum* half, int maxData, unsigned char* out) {
    unsigned char bytes[4 * BIGNUM_WORDS];
    const int have = 4 * half->used;
    for (int i = 0; i < half->used; ++i) {
        const uint32_t w = half->words[i];
        bytes[4 * i] = static_cast<unsigned char>(w);
        bytes[4 * i + 1] = static_cast<unsigned char>(w >> 8);
        bytes[4 * i + 2] = static_cast<unsigned char>(w >> 16);
        bytes[4 * i + 3] = static_cast<unsigned char>(w >> 24);
    }
    const int n = have > 0 ? bytes[0] : 0;
    const bool fits = n <= maxData && 1 + n <= have;
    if (fits && n) std::memcpy(out, bytes + 1, static_cast<size_t>(n));
    security::Wipe(bytes, static_cast<size_t>(have));
    return fits ? n : -1;
}

// Appends the three held coordinates of a point.
bool WritePoint(const EcPoint* p, unsigned char* out, int* used, int capacity) {
    for (const TBigNum* c : {&p->X, &p->Y, &p->Z}) {
        int n = 0;
        if (PkiWriteBlobNumber(out + *used, &n, capacity - *used, c) != 0) return false;
        *used += n;
    }
    return true;
}

bool ReadPoint(const EcGroup* group, EcPoint* p, const unsigned char* in, int* used, int length) {
    if (!EcPointInit(group, p)) return false;
    for (TBigNum* c : {&p->X, &p->Y, &p->Z}) {
        int n = 0;
        if (PkiReadBlobNumber(c, &n, in + *used, length - *used) != 0) return false;
        *used += n;
    }
    LocalNum one;
    if (group->meth->field_set_to_one ? !group->meth->field_set_to_one(group, &one)
                                      : !BigNumSetWord(&one, 1)) {
        return false;
    }
    p->Z_is_one = BigNumCmp(&p->Z, &one) == 0;
    return true;
}

// m: the block's bytes big-endian, cut to the order's length.
int BlockNumber(TBigNum* m, const unsigned char* block, int length, const TBigNum* order) {
    const int bits = BigNumNumBits(order);
    int bytes = length;
    if (8 * bytes > bits) bytes = (bits + 7) / 8;
    if (!BigNumFromBin(block, static_cast<unsigned>(bytes), m)) return 0;
    if (8 * bytes > bits && !BigNumRShift(m, m, 8 - (bits & 7))) return 0;
    return 1;
}

void StoreLength(unsigned char* out, uint32_t n) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
}

}  // namespace

void PkiEccKeySizes(int bits, int* privateSize, int* publicSize) {
    const int w = (bits + 31) / 32;
    if (privateSize) *privateSize = 4 * w + 3;
    if (publicSize) *publicSize = 12 * w + 7;
}

int PkiEccCipherSize(const unsigned char* blob, int* size, int len) {
    if (!blob || !size || len < 0) return 1;
    const int index = BlobIndex(blob);
    if (index < 0) return 1;
    const Sizes z = SizesOf(PKI_ECC_SIZES[index]);
    if (blob[0] & 0x80) {
        *size = z.e * ((len + 2 * z.d - 3) / (2 * z.d - 2)) * 6;
    } else {
        *size = z.e * ((len + z.d - 1) / z.d) * 2 + len + 4;
    }
    return 0;
}

int PkiEccGenerateKeyPair(int bits, unsigned char* publicBlob, unsigned char* privateBlob) {
    int index = -1;
    for (int i = 0; i < 5; ++i) {
        if (PKI_ECC_SIZES[i] == bits) index = i;
    }
    if (index < 0) return 1;
    return PkiCurveKeyGenerate(PKI_ECC_CURVES[index], index, publicBlob, privateBlob);
}

int PkiEccEncrypt(unsigned char* out, int* outLength, const unsigned char* data, int len,
                  const unsigned char* publicBlob) {
    if (!out || !outLength || !publicBlob || len < 0 || (len > 0 && !data)) return 1;
    auto k = std::make_unique<PkiCurveKey>();
    if (LoadKey(k.get(), publicBlob, true) != 0) return 1;
    const EcGroup* group = &k->group;
    const Sizes z = SizesOf(PKI_ECC_SIZES[k->index]);
    const int half = z.d - 1;

    RandPool state;
    std::memset(&state, 0, sizeof(state));
    EcPoint c1, c2, m;
    EcPointInit(group, &c1);
    EcPointInit(group, &c2);
    EcPointInit(group, &m);
    LocalNum scalar, x, y;
    int used = 0;
    bool ok = true;
    for (int at = 0; ok && at < len;) {
        const int n1 = len - at < half ? len - at : half;
        const int n2 = len - at - n1 < half ? len - at - n1 : half;
        MakeHalf(&x, data + at, n1);
        MakeHalf(&y, data + at + n1, n2);
        at += n1 + n2;
        // A half at or above p would come back as a different number.
        ok = BigNumUCmp(&x, &group->field) < 0 && BigNumUCmp(&y, &group->field) < 0 &&
             EcPointSetAffine(group, &m, &x, &y);
        // Each block its own k, so that no two blocks share k Q.
        do {
            ok = ok && BigNumRandRange(&scalar, &group->order, &state);
        } while (ok && IsZero(&scalar));
        ok = ok && EcPointMul(group, &c1, &scalar, nullptr, nullptr) &&
             EcPointMul(group, &c2, nullptr, &k->pub, &scalar) && EcPointAdd(group, &c2, &c2, &m) &&
             WritePoint(&c1, out, &used, *outLength) && WritePoint(&c2, out, &used, *outLength);
    }
    BigNumClear(&scalar);
    BigNumClear(&x);
    BigNumClear(&y);
    security::Wipe(&state, sizeof(state));
    if (!ok) return 1;
    *outLength = used;
    return 0;
}

int PkiEccDecrypt(unsigned char* out, int* outLength, const unsigned char* data, int len,
                  const unsigned char* privateBlob) {
    if (!out || !outLength || !privateBlob || len < 0 || (len > 0 && !data)) return 1;
    auto k = std::make_unique<PkiCurveKey>();
    if (LoadKey(k.get(), privateBlob, false) != 0) return 1;
    const EcGroup* group = &k->group;
    const int half = SizesOf(PKI_ECC_SIZES[k->index]).d - 1;

    EcPoint c1, c2, t;
    EcPointInit(group, &t);
    LocalNum x, y;
    unsigned char bytes[80];
    int used = 0, written = 0;
    bool ok = true;
    while (ok && used < len) {
        ok = ReadPoint(group, &c1, data, &used, len) && ReadPoint(group, &c2, data, &used, len);
        // C1 = k G must be a point of the curve; C2 carries the data and
        // lies off it, but its coordinates must still be field elements.
        ok = ok && EcPointCheckReceived(group, &c1);
        for (const TBigNum* c : {&c2.X, &c2.Y, &c2.Z}) {
            ok = ok && !c->negative && BigNumUCmp(c, &group->field) < 0;
        }
        ok = ok && EcPointMul(group, &t, nullptr, &c1, &k->priv) && EcPointInvert(group, &t) &&
             EcPointAdd(group, &t, &c2, &t) && EcPointGetAffine(group, &t, &x, &y);
        for (const TBigNum* h : {&x, &y}) {
            if (!ok) break;
            const int n = ReadHalf(h, half, bytes);
            ok = n >= 0 && written + n <= *outLength;
            if (ok && n) {
                std::memcpy(out + written, bytes, static_cast<size_t>(n));
                written += n;
            }
        }
    }
    security::Wipe(bytes, sizeof(bytes));
    BigNumClear(&x);
    BigNumClear(&y);
    if (!ok) {
        security::Wipe(out, static_cast<size_t>(written));
        return 1;
    }
    *outLength = written;
    return 0;
}

int PkiEccSignEnvelope(unsigned char* out, int* outLength, const unsigned char* data, int len,
                       const unsigned char* privateBlob) {
    if (!out || !outLength || !privateBlob || len < 0 || (len > 0 && !data)) return 1;
    auto k = std::make_unique<PkiCurveKey>();
    if (LoadKey(k.get(), privateBlob, false) != 0) return 1;
    const int d = SizesOf(PKI_ECC_SIZES[k->index]).d;
    if (*outLength < 4 + len) return 1;
    StoreLength(out, static_cast<uint32_t>(len));
    if (len) std::memcpy(out + 4, data, static_cast<size_t>(len));
    int used = 4 + len;
    LocalNum s, r;
    for (int at = 0; at < len; at += d) {
        const int n = len - at < d ? len - at : d;
        if (!PkiEcdsaSignBlock(data + at, n, &s, &r, &k->key)) return 1;
        for (const TBigNum* v : {&s, &r}) {
            int written = 0;
            if (PkiWriteBlobNumber(out + used, &written, *outLength - used, v) != 0 ||
                written >= 256) {
                return 1;
            }
            used += written;
        }
    }
    *outLength = used;
    return 0;
}

int PkiEccVerifyEnvelope(unsigned char* out, int* outLength, const unsigned char* envelope, int len,
                         const unsigned char* publicBlob) {
    if (!out || !outLength || !envelope || !publicBlob || len < 4) return 1;
    auto k = std::make_unique<PkiCurveKey>();
    if (LoadKey(k.get(), publicBlob, true) != 0) return 1;
    const int d = SizesOf(PKI_ECC_SIZES[k->index]).d;
    const uint32_t stored = uint32_t{envelope[0]} | uint32_t{envelope[1]} << 8 |
                            uint32_t{envelope[2]} << 16 | uint32_t{envelope[3]} << 24;
    if (stored > static_cast<uint32_t>(len - 4)) return 1;
    const int L = static_cast<int>(stored);
    const unsigned char* data = envelope + 4;
    int used = 4 + L;
    LocalNum s, r;
    for (int at = 0; at < L; at += d) {
        const int n = L - at < d ? L - at : d;
        int length = 0;
        if (PkiReadBlobNumber(&s, &length, envelope + used, len - used) != 0) return 1;
        used += length;
        if (PkiReadBlobNumber(&r, &length, envelope + used, len - used) != 0) return 1;
        used += length;
        if (PkiEcdsaVerifyBlock(data + at, n, &r, &s, &k->key) != 1) return 1;
    }
    if (*outLength < L) return 1;
    if (L) std::memcpy(out, data, static_cast<size_t>(L));
    *outLength = L;
    return 0;
}

int PkiEcdsaSignBlock(const unsigned char* block, int length, TBigNum* s, TBigNum* r,
                      const EcKey* key) {
    if (!block || length < 0 || !s || !r || !key || !key->group || !key->priv_key) return 0;
    const EcGroup* group = key->group;
    const TBigNum* n = &group->order;
    RandPool state;
    std::memset(&state, 0, sizeof(state));
    LocalNum m, k, x;
    EcPoint point;
    bool ok = BlockNumber(&m, block, length, n) && EcPointInit(group, &point);
    do {
        do {
            ok = ok && BigNumRandRange(&k, n, &state);
        } while (ok && IsZero(&k));
        ok = ok && EcPointMul(group, &point, &k, nullptr, nullptr) &&
             EcPointGetAffine(group, &point, &x, nullptr) && BigNumNNMod(r, &x, n);
    } while (ok && IsZero(r));
    // s = k^-1 (m + a r) mod n, the inverse by Fermat's little theorem.
    ec_detail::OrderField order;
    ec_detail::OrderField::E ek, ea, er, em, et;
    ok = ok && order.Set(n) && order.Load(ek, &k) && order.Load(ea, key->priv_key) &&
         order.Load(er, r) && order.Load(em, &m);
    if (ok) {
        const ec_field::FieldRun& f = order.Field();
        f.Invert(ek, ek);
        f.Mul(et, er, ea);
        f.Add(et, et, em);
        f.Mul(et, ek, et);
        order.Store(s, et);
    }
    ok = ok && !IsZero(s);
    BigNumClear(&k);
    for (ec_detail::OrderField::E* e : {&ek, &ea, &et}) security::Wipe(e, sizeof(*e));
    security::Wipe(&state, sizeof(state));
    return ok ? 1 : 0;
}

int PkiEcdsaVerifyBlock(const unsigned char* block, int length, const TBigNum* r, const TBigNum* s,
                        const EcKey* key) {
    if (!block || length < 0 || !r || !s || !key || !key->group || !key->pub_key) return -1;
    const EcGroup* group = key->group;
    const TBigNum* n = &group->order;
    for (const TBigNum* v : {r, s}) {
        if (v->negative || IsZero(v) || BigNumUCmp(v, n) >= 0) return 0;
    }
    LocalNum m, w, u1, u2, x;
    EcPoint point;
    if (!BlockNumber(&m, block, length, n) || !BigNumModInverse(&w, s, n) ||
        !BigNumModMul(&u1, &m, &w, n) || !BigNumModMul(&u2, r, &w, n) ||
        !EcPointInit(group, &point) || !EcPointMulPublic(group, &point, &u1, key->pub_key, &u2)) {
        return -1;
    }
    if (EcPointIsAtInfinity(group, &point)) return 0;
    if (!EcPointGetAffine(group, &point, &x, nullptr) || !BigNumNNMod(&x, &x, n)) return -1;
    return BigNumCmp(&x, r) == 0 ? 1 : 0;
}
