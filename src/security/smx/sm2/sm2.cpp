// SM2 encryption, signatures and key exchange over the curve groups.
#include "security/smx/sm2/sm2.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"
#include "security/bignum_mod.h"
#include "security/bignum_prime.h"
#include "security/consttime.h"
#include "security/ec_order.h"
#include "security/randpool.h"
#include "security/smx/sm3.h"
#include "security/wipe.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <cstring>
#include <initializer_list>
#include <mutex>

using bignum_detail::IsZero;
using bignum_detail::LocalNum;

namespace {

// Implements SM2 public-key encryption, signatures and the two-step key exchange on top of the
// curve and big-number layers. Curve sizes come from one small table, and a curve that is not in
// it makes the encryption, exchange and length functions fail early. Random scalars are drawn
// through DrawScalar from three process-wide generator states, each behind its own lock.
// Encryption and the exchange share Sm2Kdf and the fixed-width coordinate encoding, so both ends
// hash identical bytes. In an exchange, a party calls Sm2ExchangeBegin, swaps records with its
// peer, and then passes the same ephemeral number to Sm2ExchangeFinish.
struct CurveSizes {
    int id, bits, bytes;
};

// The byte counts are the bit counts rounded up, so 193 bits take 25 bytes and 257 take 33. The
// local coordinate buffers below are sized for 33 bytes; a wider curve added here would overrun
// them.
constexpr CurveSizes kSm2Curves[] = {{EC_CURVE_WAPIP192V1, 192, 24},
                                     {EC_CURVE_SM2P256V1, 256, 32},
                                     {EC_CURVE_SM2P256V2, 256, 32},
                                     {EC_CURVE_SM2F2M193V1, 193, 25},
                                     {EC_CURVE_SM2F2M257V2, 257, 33}};

// The process-wide generator states, one per kind of operation, each used
// under its own lock.
enum class Stream { Sign, Encrypt, Exchange };

struct SharedState {
    std::mutex lock;
    RandPool pool{};
};

// The array has one element per Stream enumerator and is indexed by its value, so a new enumerator
// needs a larger array. The states are built on the first call, which C++ makes thread-safe.
SharedState& StateOf(Stream stream) {
    static SharedState states[3];
    return states[static_cast<int>(stream)];
}

// A scalar uniform in [1, order).
bool DrawScalar(Stream stream, TBigNum* k, const TBigNum* order) {
    SharedState& state = StateOf(stream);
    // Held across the redraws as well, since every draw changes the shared pool.
    std::lock_guard<std::mutex> guard(state.lock);
    do {
        if (!BigNumRandRange(k, order, &state.pool)) return false;
    } while (IsZero(k));
    return true;
}

// A null group and a curve outside the table both give -1, so callers cover the two cases with one
// test of l < 0.
int GroupBytes(const EcGroup* group) {
    return group ? Sm2CurveBytes(EcGroupGetCurveId(group)) : -1;
}

// An incremental SM3 over several pieces.
class Digest {
public:
    Digest() { SM3Init(&ctx_); }
    Digest& Add(const void* data, int length) {
        // Empty pieces are skipped, so a null pointer with length 0 may be added.
        if (length > 0) SM3Update(&ctx_, data, static_cast<uint32_t>(length));
        return *this;
    }
    void Final(unsigned char out[SM2_HASH_BYTES]) { SM3FinalBytes(&ctx_, out); }

private:
    SM3Context ctx_;
};

// The affine coordinates of p as l bytes each; false at infinity.
bool AffineBytes(const EcGroup* group, const EcPoint* p, int l, unsigned char* x, unsigned char* y,
                 TBigNum* bx = nullptr, TBigNum* by = nullptr) {
    LocalNum ax, ay;
    if (!EcPointGetAffine(group, p, &ax, &ay)) return false;
    // Coordinates are left-padded to l bytes, because hashes and message offsets depend on their
    // fixed width. When this fails x may already have been written, so callers must drop both
    // outputs.
    if (Sm2FixedBytes(&ax, l, x) < 0 || Sm2FixedBytes(&ay, l, y) < 0) return false;
    if (bx && !BigNumCopy(bx, &ax)) return false;
    if (by && !BigNumCopy(by, &ay)) return false;
    return true;
}

// A point from l-byte coordinates received from outside: the values must
// be field elements and the point a point of the order's subgroup.
bool ReceivedPoint(const EcGroup* group, EcPoint* p, const unsigned char* x, const unsigned char* y,
                   int l) {
    LocalNum ax, ay;
    if (!BigNumFromBin(x, static_cast<unsigned>(l), &ax) ||
        !BigNumFromBin(y, static_cast<unsigned>(l), &ay)) {
        return false;
    }
    // Without this test on prime curves, a coordinate and the same coordinate plus the field
    // modulus would be two encodings of one value.
    if (EcMethodGetFieldType(group->meth) == EC_FIELD_PRIME &&
        (BigNumUCmp(&ax, &group->field) >= 0 || BigNumUCmp(&ay, &group->field) >= 0)) {
        return false;
    }
    return EcPointInit(group, p) && EcPointSetAffine(group, p, &ax, &ay) &&
           EcPointCheckReceived(group, p);
}

// Combines every byte without an early exit, so the time does not show where the first non-zero
// byte stands. An empty range counts as all zero, which is why Sm2Encrypt tests for length 0
// first.
bool AllZero(const unsigned char* p, int n) {
    unsigned char any = 0;
    for (int i = 0; i < n; ++i) any |= p[i];
    return any == 0;
}

// Rounds up to whole hash blocks, since Sm2Kdf produces whole blocks: 100 bytes are 800 bits,
// which need 4 blocks or 128 bytes.
int KdfBytes(int keyBits) { return (keyBits + 255) / 256 * SM2_HASH_BYTES; }

// A heap work buffer for the masks of a message, wiped when released.
class WorkBuffer {
public:
    explicit WorkBuffer(int size)
        : size_(size),
          data_(size > 0 ? static_cast<unsigned char*>(clibMalloc(static_cast<size_t>(size)))
                         : nullptr) {}
    ~WorkBuffer() {
        if (data_) {
            security::Wipe(data_, static_cast<size_t>(size_));
            clibFreeDbg(data_, CLIB_SOURCE_NAME, __LINE__);
        }
    }
    // The destructor frees the block, so a copy would free it twice.
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    // A size of 0 allocates nothing and still counts as success; a null pointer with any other
    // size is a failure.
    bool ok() const { return size_ == 0 || data_; }
    unsigned char* data() { return data_; }
    int size() const { return size_; }

private:
    int size_;
    unsigned char* data_;
};

// x-bar = 2^127 + (x mod 2^127).
bool XBar(TBigNum* r, const unsigned char* x, int l) {
    if (!BigNumFromBin(x, static_cast<unsigned>(l), r)) return false;
    // Four 32-bit words keep the low 128 bits and the mask below drops bit 127, leaving x mod
    // 2^127. For x = 2^130 + 5 this leaves 5, and the result is 2^127 + 5.
    if (r->used > 4) r->used = 4;
    r->words[3] &= 0x7FFFFFFF;
    bignum_detail::Normalize(r);
    return BigNumSetBit(r, 127) == 1;
}

}  // namespace

int Sm2CurveBits(int curveId) {
    for (const CurveSizes& c : kSm2Curves) {
        if (c.id == curveId) return c.bits;
    }
    return -1;
}

int Sm2CurveBytes(int curveId) {
    for (const CurveSizes& c : kSm2Curves) {
        if (c.id == curveId) return c.bytes;
    }
    return -1;
}

int Sm2FixedBytes(const TBigNum* number, int n, unsigned char* out) {
    if (!number || !out || n > 64 || n < 0) return -1;
    const int bytes = (BigNumNumBits(number) + 7) / 8;
    // A number too wide for n bytes is refused rather than cut. One that fits is right-aligned:
    // 0x1234 in 4 bytes becomes 00 00 12 34, and zero becomes all zero bytes.
    if (bytes > n) return -1;
    std::memset(out, 0, static_cast<size_t>(n - bytes));
    BigNumToBin(number, out + (n - bytes));
    return n;
}

// Block i of the output is SM3(z || i), with i a 4-byte big-endian counter starting at 1. Output
// comes in whole blocks as far as capacity allows, so 300 bits fill 64 bytes and the caller takes
// what it needs. With keyBits of 0 or less, out is left untouched.
unsigned char* Sm2Kdf(const unsigned char* z, int zLength, int keyBits, unsigned char* out,
                      int capacity) {
    if (keyBits <= 0 || !out) return out;
    const int blocks = (keyBits + 255) / 256;
    if (blocks * SM2_HASH_BYTES > capacity) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__,
                         "(size_t)(group_number * HASH_BYTE_LENGTH) <= kdftmplen");
    }
    unsigned char block[SM2_HASH_BYTES];
    for (int counter = 1; counter <= blocks; ++counter) {
        const int at = (counter - 1) * SM2_HASH_BYTES;
        if (at >= capacity) break;
        const unsigned char ct[4] = {
            static_cast<unsigned char>(counter >> 24), static_cast<unsigned char>(counter >> 16),
            static_cast<unsigned char>(counter >> 8), static_cast<unsigned char>(counter)};
        Digest().Add(z, zLength).Add(ct, 4).Final(block);
        // Cuts the last block to the space left: with a capacity of 48, the second block starts at
        // 32 and gives 16 bytes.
        const int n = capacity - at < SM2_HASH_BYTES ? capacity - at : SM2_HASH_BYTES;
        std::memcpy(out + at, block, static_cast<size_t>(n));
    }
    security::Wipe(block, sizeof(block));
    return out;
}

// The fixed 33 bytes are the leading 0x04 and the 32-byte check value; the 2 * l bytes are the
// coordinates of the ephemeral point.
int Sm2CipherLength(const EcGroup* group, int plainLength) {
    const int l = GroupBytes(group);
    return l < 0 ? -1 : plainLength + 2 * l + 33;
}

int Sm2PlainLength(const EcGroup* group, int cipherLength) {
    const int l = GroupBytes(group);
    if (l < 0 || cipherLength < 2 * l + 33) return -1;
    return cipherLength - (2 * l + 33);
}

// Writes 0x04, the point kG as two l-byte coordinates, the masked data and then the check value.
// With l = 32 the masked data starts at offset 65, and 5 bytes of data give 102 bytes. Returns the
// total length, or -1.
int Sm2Encrypt(const EcGroup* group, const Sm2KeyRecord* key, const unsigned char* data, int length,
               unsigned char* out, int capacity) {
    const int l = GroupBytes(group);
    if (l < 0 || !key || !out || length < 0 || (length > 0 && !data)) return -1;
    const int total = length + 2 * l + 33;
    if (capacity < total) return -1;
    // This clears the output before data is read, so data must not overlap out.
    std::memset(out, 0, static_cast<size_t>(total));

    WorkBuffer mask(KdfBytes(8 * length));
    if (!mask.ok()) return -1;
    unsigned char xy[2 * 33];
    LocalNum k;
    EcPoint c1, s;
    if (!EcPointInit(group, &c1) || !EcPointInit(group, &s)) return -1;
    bool ok = false;
    // A mask of all zeros would send the data in clear: draw again.
    for (int attempt = 0; !ok && attempt < 8; ++attempt) {
        if (!DrawScalar(Stream::Encrypt, &k, &group->order)) break;
        // The first product is k times the generator, which is sent; the second is k times the
        // recipient's public point, which stays secret. The recipient gets the second by
        // multiplying the first by the private key.
        if (!EcPointMul(group, &c1, &k, nullptr, nullptr) ||
            !EcPointMul(group, &s, nullptr, &key->point, &k)) {
            break;
        }
        // The point at infinity has no affine coordinates to derive a mask from, so a new k is
        // drawn.
        if (EcPointIsAtInfinity(group, &s)) continue;
        out[0] = 0x04;
        if (!AffineBytes(group, &c1, l, out + 1, out + 1 + l) ||
            !AffineBytes(group, &s, l, xy, xy + l)) {
            break;
        }
        Sm2Kdf(xy, 2 * l, 8 * length, mask.data(), mask.size());
        // The redraw matters for short data: a one-byte mask is zero about once in 256 draws, so
        // eight failures in a row have a chance of about 2^-64.
        ok = length == 0 || !AllZero(mask.data(), length);
    }
    // Whoever knows k can recompute the shared point from the public key, and with it the mask.
    BigNumClear(&k);
    if (!ok) {
        security::Wipe(xy, sizeof(xy));
        return -1;
    }
    unsigned char* c2 = out + 2 * l + 1;
    for (int i = 0; i < length; ++i) c2[i] = static_cast<unsigned char>(data[i] ^ mask.data()[i]);
    // The check value covers the plaintext between the two secret coordinates, so Sm2Decrypt has
    // to unmask the data before it can test it.
    Digest().Add(xy, l).Add(data, length).Add(xy + l, l).Final(c2 + length);
    security::Wipe(xy, sizeof(xy));
    return total;
}

int Sm2Decrypt(const EcGroup* group, const TBigNum* privateKey, const unsigned char* cipher,
               int length, unsigned char* out, int capacity) {
    const int l = GroupBytes(group);
    // The length is tested before any offset into cipher is used, which also keeps m from going
    // negative.
    if (l < 0 || !privateKey || !cipher || !out || length < 2 * l + 33) return -1;
    const int m = length - (2 * l + 33);
    if (capacity < m || cipher[0] != 0x04) return -1;

    EcPoint c1, s;
    // The received point is checked before it meets the private key. A point outside the proper
    // subgroup could otherwise reveal part of the key through the product.
    if (!ReceivedPoint(group, &c1, cipher + 1, cipher + 1 + l, l) || !EcPointInit(group, &s) ||
        !EcPointMul(group, &s, nullptr, &c1, privateKey)) {
        return -1;
    }
    unsigned char xy[2 * 33];
    if (EcPointIsAtInfinity(group, &s) || !AffineBytes(group, &s, l, xy, xy + l)) return -1;
    // For an empty message no buffer is allocated and Sm2Kdf does nothing, but the check value is
    // still compared.
    WorkBuffer plain(KdfBytes(8 * m));
    int result = -1;
    if (plain.ok()) {
        Sm2Kdf(xy, 2 * l, 8 * m, plain.data(), plain.size());
        const unsigned char* c2 = cipher + 2 * l + 1;
        for (int i = 0; i < m; ++i) plain.data()[i] ^= c2[i];
        unsigned char u[SM2_HASH_BYTES];
        Digest().Add(xy, l).Add(plain.data(), m).Add(xy + l, l).Final(u);
        // The plaintext leaves the work buffer only once its check value
        // matches.
        if (security::ConstantTimeEqual(u, c2 + m, SM2_HASH_BYTES)) {
            if (m) std::memcpy(out, plain.data(), static_cast<size_t>(m));
            result = m;
        }
    }
    security::Wipe(xy, sizeof(xy));
    return result;
}

int Sm2KeyFromHex(const EcGroup* group, const char* hex, TBigNum* privateKey, Sm2KeyRecord* key) {
    const int l = GroupBytes(group);
    if (l < 0 || !hex || !privateKey || !key) return 0;
    char digits[2 * 33 + 1];
    // Reads at most 2 * l characters, so a longer string is cut there. With l up to 33, the
    // terminator still fits in digits.
    const size_t n = strnlen(hex, static_cast<size_t>(2 * l));
    std::memcpy(digits, hex, n);
    digits[n] = 0;
    const bool ok = BigNumFromHex(privateKey, digits) == 1 && EcPointInit(group, &key->point) &&
                    EcPointMul(group, &key->point, privateKey, nullptr, nullptr) &&
                    EcPointGetAffine(group, &key->point, &key->x, &key->y);
    // The buffer is a copy of the private key in text form, so it is wiped on success and failure
    // alike.
    security::Wipe(digits, sizeof(digits));
    return ok ? 1 : 0;
}

bool Sm2Sign(const EcGroup* group, const TBigNum* privateKey, const unsigned char* message,
             int length, Sm2Signature* signature) {
    if (!group || !privateKey || !signature || length < 0 || (length > 0 && !message)) return false;
    const TBigNum* n = &group->order;
    unsigned char digest[SM2_HASH_BYTES];
    // The message is hashed exactly as given, with nothing put in front of it. Sm2Verify forms e
    // in the same way, and the two must stay in step.
    Digest().Add(message, length).Final(digest);
    LocalNum e, k, x1, t;
    EcPoint p;
    // The private number, the nonce and what is mixed with them stay in
    // arithmetic modulo n whose time does not depend on their values.
    ec_detail::OrderField order;
    ec_detail::OrderField::E ed, ek, er, inverse, es;
    bool ok = BigNumFromBin(digest, SM2_HASH_BYTES, &e) && EcPointInit(group, &p) && order.Set(n) &&
              order.Load(ed, privateKey);
    // (1 + d)^-1 mod n by Fermat's little theorem; d = n - 1 has none.
    const ec_field::FieldRun& f = order.Field();
    if (ok) {
        // The inverse depends only on d, so it is computed once and reused by every attempt. If 1
        // + d is zero, ok is already false and the loop never uses the result.
        f.Add(inverse, ed, f.One());
        ok = f.IsZero(inverse) == 0;
        f.Invert(inverse, inverse);
    }
    TBigNum* r = &signature->r;
    TBigNum* s = &signature->s;
    BigNumInit(r);
    BigNumInit(s);
    for (int attempt = 0; ok; ++attempt) {
        if (attempt == 16) {
            ok = false;
            break;
        }
        // r is (e + x1) mod n, where x1 is the x coordinate of kG. Sm2Verify rebuilds the same sum
        // from its own point.
        ok = DrawScalar(Stream::Sign, &k, n) && EcPointMul(group, &p, &k, nullptr, nullptr) &&
             EcPointGetAffine(group, &p, &x1, nullptr) && BigNumModAdd(r, &e, &x1, n);
        if (!ok) break;
        // r = 0 or r + k = n would give a useless or revealing signature.
        ok = BigNumAdd(&t, r, &k);
        if (!ok) break;
        // r and k are both below n, so comparing their plain sum with n is enough. If r + k = n,
        // anyone could read k as n - r and solve the equation for s for the private key.
        if (IsZero(r) || BigNumCmp(&t, n) == 0) continue;
        // s = (1 + d)^-1 (k - r d) mod n.
        ok = order.Load(ek, &k) && order.Load(er, r);
        if (!ok) break;
        // With n = 23, d = 5, k = 7 and r = 4: the inverse of 6 is 4, k - r d is -13 or 10 mod 23,
        // and s is 40 mod 23 = 17.
        f.Mul(es, er, ed);
        f.Sub(es, ek, es);
        f.Mul(es, inverse, es);
        order.Store(s, es);
        if (!IsZero(s)) break;
    }
    BigNumClear(&k);
    // t holds r + k and r is public, so t would give away the nonce just as k would. er is left
    // out of the wipe below because it holds only r.
    BigNumClear(&t);
    for (ec_detail::OrderField::E* v : {&ed, &ek, &inverse, &es}) security::Wipe(v, sizeof(*v));
    return ok;
}

int Sm2Verify(const EcGroup* group, const Sm2KeyRecord* key, const unsigned char* message,
              int length, const Sm2Signature* signature) {
    if (!group || !key || !signature || length < 0 || (length > 0 && !message)) return 0;
    const TBigNum* n = &group->order;
    // Both numbers must lie in [1, n), so a signature cannot be restated by adding n to one of
    // them.
    for (const TBigNum* v : {&signature->r, &signature->s}) {
        if (v->negative || IsZero(v) || BigNumUCmp(v, n) >= 0) return 0;
    }
    unsigned char digest[SM2_HASH_BYTES];
    Digest().Add(message, length).Final(digest);
    LocalNum e, t, x1, r;
    if (!BigNumFromBin(digest, SM2_HASH_BYTES, &e) ||
        !BigNumModAdd(&t, &signature->r, &signature->s, n) || IsZero(&t)) {
        return 0;
    }
    EcPoint sg;
    // The point is sG + tP = (s + t d)G, which is kG for a genuine signature. With the numbers
    // used in Sm2Sign, t = 21 and 17 + 21 * 5 = 122, which is 7 mod 23, the original k.
    if (!EcPointInit(group, &sg) || !EcPointMulPublic(group, &sg, &signature->s, &key->point, &t)) {
        return 0;
    }
    if (EcPointIsAtInfinity(group, &sg) || !EcPointGetAffine(group, &sg, &x1, nullptr) ||
        !BigNumModAdd(&r, &e, &x1, n)) {
        return 0;
    }
    return BigNumCmp(&r, &signature->r) == 0 ? 1 : 0;
}

int Sm2ExchangeBegin(const EcGroup* group, const Sm2IdRecord* id, const Sm2KeyRecord* key,
                     TBigNum* ephemeral, Sm2PartyRecord* party) {
    const int l = GroupBytes(group);
    if (l < 0 || !id || (!id->id && id->idLength) || !key || !ephemeral || !party) return 0;
    // The bit length of the identity has to fit the two bytes of ENTL: 8191 bytes make 65528 bits,
    // while 8192 would make 65536.
    if (id->idLength > 0xFFFF / 8) return 0;
    std::memset(party, 0, sizeof(*party));
    if (Sm2FixedBytes(&key->x, l, party->x) < 0 || Sm2FixedBytes(&key->y, l, party->y) < 0) {
        return 0;
    }
    EcPoint r;
    // ephemeral is an output that the caller must keep secret and hand to Sm2ExchangeFinish; the
    // party record gets only the coordinates of its point.
    if (!DrawScalar(Stream::Exchange, ephemeral, &group->order) || !EcPointInit(group, &r) ||
        !EcPointMul(group, &r, ephemeral, nullptr, nullptr) ||
        !AffineBytes(group, &r, l, party->rx, party->ry)) {
        return 0;
    }
    // Z = SM3(ENTL || ID || a || b || xG || yG || x || y), plain field values.
    LocalNum a, b;
    // The rows hold a, b, the generator's x and y and the key's x and y in hashing order. Only the
    // first l bytes of a row are filled and hashed.
    unsigned char fields[6][33];
    if (!EcGroupGetCurve(group, nullptr, &a, &b) || Sm2FixedBytes(&a, l, fields[0]) < 0 ||
        Sm2FixedBytes(&b, l, fields[1]) < 0 ||
        !AffineBytes(group, EcGroupGetGenerator(group), l, fields[2], fields[3])) {
        return 0;
    }
    std::memcpy(fields[4], party->x, static_cast<size_t>(l));
    std::memcpy(fields[5], party->y, static_cast<size_t>(l));
    const uint32_t bits = id->idLength * 8;
    // The length in bits goes in big-endian, so a 16-byte identity gives 00 80.
    const unsigned char entl[2] = {static_cast<unsigned char>(bits >> 8),
                                   static_cast<unsigned char>(bits)};
    Digest digest;
    digest.Add(entl, 2).Add(id->id, static_cast<int>(id->idLength));
    for (const auto& field : fields) digest.Add(field, l);
    digest.Final(party->z);
    return 1;
}

// Derives the shared key and both confirmation values from the own secrets and the peer's record.
// Of id only keyBits is used. The result is to be used only when 1 is returned, since some of its
// fields are filled before the last step that can fail.
int Sm2ExchangeFinish(const EcGroup* group, const Sm2IdRecord* id, const TBigNum* privateKey,
                      const TBigNum* ephemeral, const Sm2PartyRecord* own, int initiator,
                      const Sm2PartyRecord* peer, Sm2ExchangeResult* result) {
    const int l = GroupBytes(group);
    if (l < 0 || !id || !privateKey || !ephemeral || !own || !peer || !result) return 0;
    if (id->keyBits > SM2_MAX_SHARE_KEY_BITS) return 0;
    const TBigNum* n = &group->order;
    const int curve = EcGroupGetCurveId(group);
    // h is the cofactor of the curve, 4 for the two binary curves and 1 for the prime ones.
    const uint32_t h = curve == EC_CURVE_SM2F2M193V1 || curve == EC_CURVE_SM2F2M257V2 ? 4 : 1;

    EcPoint peerKey, peerR, v;
    // Both peer points are checked before the secret t multiplies anything derived from them.
    if (!ReceivedPoint(group, &peerKey, peer->x, peer->y, l) ||
        !ReceivedPoint(group, &peerR, peer->rx, peer->ry, l) || !EcPointInit(group, &v)) {
        return 0;
    }
    // t = (d + x-bar_own r) mod n; V = (h t)(P_peer + x-bar_peer R_peer).
    LocalNum ownBar, peerBar, t;
    // Each side's t is the discrete logarithm of its own key point plus x-bar times its ephemeral
    // point. Both sides therefore reach h times their two t values times the generator, the same
    // V, without sending it.
    bool ok = XBar(&ownBar, own->rx, l) && XBar(&peerBar, peer->rx, l) &&
              BigNumModMul(&t, &ownBar, ephemeral, n) && BigNumModAdd(&t, &t, privateKey, n) &&
              BigNumMulWord(&t, h) && EcPointMul(group, &v, nullptr, &peerR, &peerBar) &&
              EcPointAdd(group, &v, &v, &peerKey) && EcPointMul(group, &v, nullptr, &v, &t);
    BigNumClear(&t);
    unsigned char vx[33], vy[33];
    if (!ok || EcPointIsAtInfinity(group, &v) || !AffineBytes(group, &v, l, vx, vy)) return 0;

    // The initiator always comes first in the hashes below, whichever side is computing. The two
    // sides must pass opposite initiator flags, or their keys will differ.
    const Sm2PartyRecord* a = initiator ? own : peer;
    const Sm2PartyRecord* b = initiator ? peer : own;
    unsigned char z[2 * 33 + 2 * SM2_HASH_BYTES];
    std::memcpy(z, vx, static_cast<size_t>(l));
    std::memcpy(z + l, vy, static_cast<size_t>(l));
    std::memcpy(z + 2 * l, a->z, SM2_HASH_BYTES);
    std::memcpy(z + 2 * l + SM2_HASH_BYTES, b->z, SM2_HASH_BYTES);
    unsigned char key[SM2_MAX_SHARE_KEY_BITS / 8];
    Sm2Kdf(z, 2 * l + 2 * SM2_HASH_BYTES, static_cast<int>(id->keyBits), key, sizeof(key));
    std::memset(result->ShareKey, 0, sizeof(result->ShareKey));
    // Sm2Kdf fills whole blocks, so for 128 bits it yields 32 bytes, of which the first 16 are
    // copied; the rest of ShareKey stays zero.
    std::memcpy(result->ShareKey, key, id->keyBits / 8);

    unsigned char inner[SM2_HASH_BYTES], responder[SM2_HASH_BYTES], initiatorSign[SM2_HASH_BYTES];
    // Binds the confirmation values to both identities and both ephemeral points, so a change to
    // any of them in transit shows up as a mismatch.
    Digest()
        .Add(vx, l)
        .Add(a->z, SM2_HASH_BYTES)
        .Add(b->z, SM2_HASH_BYTES)
        .Add(a->rx, l)
        .Add(a->ry, l)
        .Add(b->rx, l)
        .Add(b->ry, l)
        .Final(inner);
    const unsigned char two = 0x02, three = 0x03;
    // The leading bytes 02 and 03 keep the two values apart, so a side cannot confirm itself by
    // sending back what it received.
    Digest().Add(&two, 1).Add(vy, l).Add(inner, SM2_HASH_BYTES).Final(responder);
    Digest().Add(&three, 1).Add(vy, l).Add(inner, SM2_HASH_BYTES).Final(initiatorSign);
    // SelfSign is the value to send and OtherSign the one to expect from the peer. They are not
    // compared here; the caller has to do that before relying on the key.
    std::memcpy(result->SelfSign, initiator ? initiatorSign : responder, SM2_HASH_BYTES);
    std::memcpy(result->OtherSign, initiator ? responder : initiatorSign, SM2_HASH_BYTES);

    BigNumInit(&result->peer.x);
    BigNumInit(&result->peer.y);
    // Hands back the peer's public key as the point that passed the checks above, in the form
    // Sm2Verify and Sm2Encrypt take.
    ok = EcPointInit(group, &result->peer.point) && EcPointCopy(&result->peer.point, &peerKey) &&
         EcPointGetAffine(group, &peerKey, &result->peer.x, &result->peer.y);
    security::Wipe(key, sizeof(key));
    security::Wipe(z, sizeof(z));
    security::Wipe(vx, sizeof(vx));
    security::Wipe(vy, sizeof(vy));
    return ok ? 1 : 0;
}
