// SM2 key blobs and envelopes over the SM2 layer and the curve blobs.
#include "security/smx/kiv_sm2.h"

#include "security/bignum_internal.h"
#include "security/pkiblob.h"
#include "security/pkiecc.h"
#include "security/smx/sm2/sm2.h"
#include "vezeveza/check.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// Turns curve-key blobs into loaded keys and runs SM2 encryption and a chunked signing format with
// them. An operation on an existing blob first goes through LoadSm2Key, which picks the curve from
// byte 0 and yields a heap-held key for that one call. Encryption and decryption then pass to the
// SM2 layer, while the signed envelope uses the ECDSA block calls. The size queries work from the
// curve index and lengths and load no key. No state is kept here between calls.
constexpr int kCurveCount = 5;

int WordsOf(int index) { return (Sm2CurveBits(SM2_NIDS[index]) + 31) / 32; }
// Rounds the field size down to whole 32-bit words where WordsOf rounds up: a 193-bit field gives
// 7 words but chunks of 24 bytes, a 257-bit field 9 words but chunks of 32.
int ChunkOf(int index) { return 4 * (Sm2CurveBits(SM2_NIDS[index]) / 32); }

// The key of a blob on the curve its byte 0 names (bit 7 masked off).
std::unique_ptr<PkiCurveKey> LoadSm2Key(const unsigned char* blob, bool isPublic) {
    if (!blob) return nullptr;
    // For a private key bit 7 is left in place, so a public-key blob passed here gives an index of
    // at least 128 and fails the range test.
    const int index = isPublic ? blob[0] & 0x7F : blob[0];
    if (index >= kCurveCount) return nullptr;
    auto key = std::make_unique<PkiCurveKey>();
    if (PkiCurveKeyLoad(key.get(), SM2_NIDS[index], blob, isPublic) != 0 || key->index != index) {
        return nullptr;
    }
    return key;
}

void StoreSm2Length(unsigned char* out, uint32_t n) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
}

}  // namespace

int Sm2GenerateKeyBlobs(int index, unsigned char* publicBlob, unsigned char* privateBlob) {
    if (index < 0 || index >= kCurveCount) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "nIndex>=0&&nIndex<ARRAYSIZE(SM2_NIDS)");
        return 1;
    }
    return PkiCurveKeyGenerate(SM2_NIDS[index], index, publicBlob, privateBlob);
}

int Sm2EncryptWithBlob(unsigned char* out, int* outLength, const unsigned char* data, int length,
                       const unsigned char* publicBlob) {
    if (!out || !outLength) return 1;
    auto k = LoadSm2Key(publicBlob, true);
    if (!k) return 1;
    auto record = std::make_unique<Sm2KeyRecord>();
    BigNumInit(&record->x);
    BigNumInit(&record->y);
    if (!EcPointInit(&k->group, &record->point) || !EcPointCopy(&record->point, &k->pub) ||
        !EcPointGetAffine(&k->group, &k->pub, &record->x, &record->y)) {
        return 1;
    }
    // *outLength still holds the caller's capacity here; it is overwritten only after success.
    const int n = Sm2Encrypt(&k->group, record.get(), data, length, out, *outLength);
    if (n < 0) return 1;
    *outLength = n;
    return 0;
}

int Sm2DecryptWithBlob(unsigned char* out, int* outLength, const unsigned char* cipher, int length,
                       const unsigned char* privateBlob) {
    if (!out || !outLength) return 1;
    auto k = LoadSm2Key(privateBlob, false);
    if (!k) return 1;
    const int n = Sm2Decrypt(&k->group, &k->priv, cipher, length, out, *outLength);
    // Cleared before the result is tested, so the failure path clears the private number too.
    BigNumClear(&k->priv);
    if (n < 0) return 1;
    *outLength = n;
    return 0;
}

int Sm2SignEnvelope(unsigned char* out, int* outLength, const unsigned char* data, int length,
                    const unsigned char* privateBlob) {
    if (!out || !outLength || length < 0 || (length > 0 && !data)) return 1;
    auto k = LoadSm2Key(privateBlob, false);
    if (!k) return 1;
    const int c = ChunkOf(k->index);
    if (*outLength < 4 + length) return 1;
    StoreSm2Length(out, static_cast<uint32_t>(length));
    if (length) std::memcpy(out + 4, data, static_cast<size_t>(length));
    int used = 4 + length;
    bignum_detail::LocalNum s, r;
    bool ok = true;
    // On a 192-bit curve c is 24, so 50 bytes are signed as chunks of 24, 24 and 2.
    for (int at = 0; ok && at < length; at += c) {
        const int n = length - at < c ? length - at : c;
        ok = PkiEcdsaSignBlock(data + at, n, &s, &r, &k->key) == 1;
        // s is written before r, and Sm2OpenEnvelope reads them back in that order. After a failed
        // write ok stops the later ones and used no longer grows.
        for (const TBigNum* v : {&s, &r}) {
            int written = 0;
            ok = ok && PkiWriteBlobNumber(out + used, &written, *outLength - used, v) == 0 &&
                 written < 256;
            used += ok ? written : 0;
        }
    }
    BigNumClear(&k->priv);
    if (!ok) return 1;
    *outLength = used;
    return 0;
}

int Sm2OpenEnvelope(unsigned char* out, int* outLength, const unsigned char* envelope, int length,
                    const unsigned char* publicBlob) {
    if (!out || !outLength || !envelope || length < 4) return 1;
    auto k = LoadSm2Key(publicBlob, true);
    if (!k) return 1;
    const int c = ChunkOf(k->index);
    const uint32_t stored = uint32_t{envelope[0]} | uint32_t{envelope[1]} << 8 |
                            uint32_t{envelope[2]} << 16 | uint32_t{envelope[3]} << 24;
    // The comparison is unsigned, so a stored length with its top bit set is refused and the cast
    // to int below cannot give a negative number.
    if (stored > static_cast<uint32_t>(length - 4)) return 1;
    const int n = static_cast<int>(stored);
    int used = 4 + n;
    bignum_detail::LocalNum s, r;
    for (int at = 0; at < n; at += c) {
        const int chunk = n - at < c ? n - at : c;
        int read = 0;
        if (PkiReadBlobNumber(&s, &read, envelope + used, length - used) != 0) return 1;
        used += read;
        if (PkiReadBlobNumber(&r, &read, envelope + used, length - used) != 0) return 1;
        used += read;
        // The numbers were read as s, r but are passed as r, s.
        if (PkiEcdsaVerifyBlock(envelope + 4 + at, chunk, &r, &s, &k->key) != 1) return 1;
    }
    if (*outLength < n) return 1;
    if (n) std::memcpy(out, envelope + 4, static_cast<size_t>(n));
    *outLength = n;
    return 0;
}

int Sm2GetKeySizes(int index, int* privateSize, int* publicSize) {
    if ((!privateSize && !publicSize) || index < 0 || index >= kCurveCount) return 1;
    const int w = WordsOf(index);
    // A 192-bit curve has w = 6, giving 27 bytes for the private blob and 79 for the public one.
    if (privateSize) *privateSize = 4 * w + 3;
    if (publicSize) *publicSize = 12 * w + 7;
    return 0;
}

int Sm2GetOutputSize(const unsigned char* blob, int* size, int length) {
    if (!blob || !size || length < 0) return 1;
    const int index = blob[0] & 0x7F;
    if (index >= kCurveCount) return 1;
    if (blob[0] & 0x80) {
        *size = length + 2 * Sm2CurveBytes(SM2_NIDS[index]) + 33;
    } else {
        // For 50 bytes on the 192-bit curve, w = 6 and c = 24 give 3 chunks, so 26 * 3 * 2 + 50 +
        // 4 = 210.
        const int c = ChunkOf(index);
        *size = (4 * WordsOf(index) + 2) * ((length + c - 1) / c) * 2 + length + 4;
    }
    return 0;
}
