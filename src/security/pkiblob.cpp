// Blob numbers and the curve and RSA2 key blobs built from them.
#include "security/pkiblob.h"

#include "security/bignum_internal.h"
#include "security/ec_group.h"
#include "security/rsa.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kMaxBlobWords = 255;

// Writes numbers one after another inside a record of known size.
class BlobWriter {
public:
    BlobWriter(unsigned char* out, int size) : out_(out), size_(size) {}

    bool Byte(unsigned char b) {
        if (used_ >= size_) return false;
        out_[used_++] = b;
        return true;
    }
    bool Number(const TBigNum* n) {
        int length = 0;
        if (!n || PkiWriteBlobNumber(out_ + used_, &length, size_ - used_, n) != 0) return false;
        used_ += length;
        return true;
    }

private:
    unsigned char* out_;
    int size_;
    int used_ = 0;
};

class BlobReader {
public:
    BlobReader(const unsigned char* blob, int size) : blob_(blob), size_(size), used_(1) {}

    bool Number(TBigNum* n) {
        int length = 0;
        if (!n || PkiReadBlobNumber(n, &length, blob_ + used_, size_ - used_) != 0) return false;
        used_ += length;
        return true;
    }

private:
    const unsigned char* blob_;
    int size_;
    int used_;
};

int WordsOfDegree(int degree) { return (degree + 31) / 32; }

// Every RSA2 number of a key, in blob order.
int Rsa2PrivateNumbers(const RsaKey* key, TBigNum* numbers[8]) {
    TBigNum* list[8] = {key->n, key->d, key->e, key->p, key->q, key->dmp1, key->dmq1, key->iqmp};
    for (int i = 0; i < 8; ++i) {
        if (!list[i]) return 0;
        numbers[i] = list[i];
    }
    return 1;
}

int Rsa2PublicSize(int bits) {
    int size = 0;
    PkiRsa2KeySizes(bits, nullptr, &size);
    return size;
}

int Rsa2PrivateSize(int bits) {
    int size = 0;
    PkiRsa2KeySizes(bits, &size, nullptr);
    return size;
}

}  // namespace

int PkiEccCurveIdOfSize(int bits) {
    for (int i = 0; i < 5; ++i) {
        if (PKI_ECC_SIZES[i] == bits) return PKI_ECC_CURVES[i];
    }
    return 0;
}

int PkiWriteBlobNumber(unsigned char* out, int* outLength, int capacity, const TBigNum* number) {
    if (!out || !outLength || !number) return 1;
    if (number->used <= 0 || number->used > kMaxBlobWords || number->negative > 255 ||
        number->flags > 255 || number->words[number->used - 1] == 0) {
        return 1;
    }
    const int length = 2 + 4 * number->used;
    if (capacity < 2 || capacity < length) return 1;
    out[0] = static_cast<unsigned char>(number->used);
    out[1] = static_cast<unsigned char>(number->negative ? 1 : 0);
    for (int i = 0; i < number->used; ++i) {
        const uint32_t w = number->words[i];
        unsigned char* p = out + 2 + 4 * i;
        p[0] = static_cast<unsigned char>(w);
        p[1] = static_cast<unsigned char>(w >> 8);
        p[2] = static_cast<unsigned char>(w >> 16);
        p[3] = static_cast<unsigned char>(w >> 24);
    }
    *outLength = length;
    return 0;
}

int PkiReadBlobNumber(TBigNum* number, int* outLength, const unsigned char* blob, int available) {
    if (!number || !outLength || !blob || available < 2) return 1;
    const int top = blob[0];
    const int length = 2 + 4 * top;
    if (top == 0 || length > available) return 1;
    const unsigned char* p = blob + 2 + 4 * (top - 1);
    if ((p[0] | p[1] | p[2] | p[3]) == 0) return 1;
    for (int i = 0; i < top; ++i) {
        p = blob + 2 + 4 * i;
        number->words[i] =
            uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    number->used = top;
    number->negative = blob[1] ? 1 : 0;
    *outLength = length;
    return 0;
}

int PkiCurvePublicBlobSize(int degree) { return 12 * WordsOfDegree(degree) + 7; }
int PkiCurvePrivateBlobSize(int degree) { return 4 * WordsOfDegree(degree) + 3; }

int PkiWriteCurvePublicBlob(const EcKey* key, int index, unsigned char* out) {
    if (!key || !key->group || !key->pub_key || !out || index < 0 || index > 4) return 1;
    BlobWriter w(out, PkiCurvePublicBlobSize(EcGroupGetDegree(key->group)));
    const EcPoint* p = key->pub_key;
    return w.Byte(static_cast<unsigned char>(0x80 | index)) && w.Number(&p->X) && w.Number(&p->Y) &&
                   w.Number(&p->Z)
               ? 0
               : 1;
}

int PkiReadCurvePublicBlob(EcKey* key, int* index, const unsigned char* blob) {
    if (!key || !key->group || !key->pub_key || !index || !blob) return 1;
    if (!(blob[0] & 0x80) || (blob[0] & 0x7F) > 4) return 1;
    const EcGroup* group = key->group;
    EcPoint* p = key->pub_key;
    if (!EcPointInit(group, p)) return 1;
    BlobReader r(blob, PkiCurvePublicBlobSize(EcGroupGetDegree(group)));
    if (!r.Number(&p->X) || !r.Number(&p->Y) || !r.Number(&p->Z)) return 1;
    // Z is one when it holds the field's one in the group's own form.
    bignum_detail::LocalNum one;
    if (group->meth->field_set_to_one ? !group->meth->field_set_to_one(group, &one)
                                      : !BigNumSetWord(&one, 1)) {
        return 1;
    }
    p->Z_is_one = BigNumCmp(&p->Z, &one) == 0;
    if (!EcPointCheckReceived(group, p)) return 1;
    *index = blob[0] & 0x7F;
    return 0;
}

int PkiWriteCurvePrivateBlob(const EcKey* key, int index, unsigned char* out) {
    if (!key || !key->group || !key->priv_key || !out || index < 0 || index > 4) return 1;
    BlobWriter w(out, PkiCurvePrivateBlobSize(EcGroupGetDegree(key->group)));
    return w.Byte(static_cast<unsigned char>(index)) && w.Number(key->priv_key) ? 0 : 1;
}

int PkiReadCurvePrivateBlob(EcKey* key, int* index, const unsigned char* blob) {
    if (!key || !key->group || !key->priv_key || !index || !blob || blob[0] > 4) return 1;
    BlobReader r(blob, PkiCurvePrivateBlobSize(EcGroupGetDegree(key->group)));
    if (!r.Number(key->priv_key)) return 1;
    *index = blob[0];
    return 0;
}

int PkiRsa2WritePublicBlob(const RsaKey* key, int index, unsigned char* out) {
    if (!key || !out || index < 0 || index > 6) return 1;
    BlobWriter w(out, Rsa2PublicSize(PKI_RSA2_SIZES[index]));
    return w.Byte(static_cast<unsigned char>(index)) && w.Number(key->n) && w.Number(key->e) ? 0
                                                                                             : 1;
}

int PkiRsa2ReadPublicBlob(RsaKey* key, const unsigned char* blob) {
    if (!key || !blob || blob[0] > 6) return 0;
    const int bits = PKI_RSA2_SIZES[blob[0]];
    BlobReader r(blob, Rsa2PublicSize(bits));
    return r.Number(key->n) && r.Number(key->e) ? bits : 0;
}

int PkiRsa2WritePrivateBlob(const RsaKey* key, int index, unsigned char* out) {
    TBigNum* numbers[8];
    if (!key || !out || index < 0 || index > 6 || !Rsa2PrivateNumbers(key, numbers)) return 1;
    BlobWriter w(out, Rsa2PrivateSize(PKI_RSA2_SIZES[index]));
    if (!w.Byte(static_cast<unsigned char>(index))) return 1;
    for (const TBigNum* n : numbers) {
        if (!w.Number(n)) return 1;
    }
    return 0;
}

int PkiRsa2ReadPrivateBlob(RsaKey* key, const unsigned char* blob) {
    TBigNum* numbers[8];
    if (!key || !blob || blob[0] > 6 || !Rsa2PrivateNumbers(key, numbers)) return 0;
    const int bits = PKI_RSA2_SIZES[blob[0]];
    BlobReader r(blob, Rsa2PrivateSize(bits));
    for (TBigNum* n : numbers) {
        if (!r.Number(n)) return 0;
    }
    return bits;
}

int PkiCurveKeyLoad(PkiCurveKey* key, int curveId, const unsigned char* blob, bool isPublic) {
    if (!key || !blob) return 1;
    EcKeyInit(&key->key, &key->group);
    if (!EcKeySetCurve(&key->key, curveId, &key->generator)) return 1;
    if (isPublic) {
        key->key.pub_key = &key->pub;
        return PkiReadCurvePublicBlob(&key->key, &key->index, blob);
    }
    BigNumInit(&key->priv);
    key->key.priv_key = &key->priv;
    return PkiReadCurvePrivateBlob(&key->key, &key->index, blob);
}

int PkiCurveKeyGenerate(int curveId, int index, unsigned char* publicBlob,
                        unsigned char* privateBlob) {
    if (!publicBlob || !privateBlob) return 1;
    auto k = std::make_unique<PkiCurveKey>();
    EcKeyInit(&k->key, &k->group);
    if (!EcKeySetCurve(&k->key, curveId, &k->generator)) return 1;
    EcPointInit(&k->group, &k->pub);
    BigNumInit(&k->priv);
    k->key.pub_key = &k->pub;
    k->key.priv_key = &k->priv;
    const bool ok = EcKeyGenerate(&k->key) &&
                    PkiWriteCurvePublicBlob(&k->key, index, publicBlob) == 0 &&
                    PkiWriteCurvePrivateBlob(&k->key, index, privateBlob) == 0;
    BigNumClear(&k->priv);
    return ok ? 0 : 1;
}

void PkiRsa2KeySizes(int bits, int* privateSize, int* publicSize) {
    if (publicSize) *publicSize = (bits / 32) * 4 + 9;
    if (privateSize) {
        *privateSize =
            ((bits - (bits + 1) / 2) / 32) * 16 + (bits / 32) * 8 + ((bits + 1) / 64) * 4 + 21;
    }
}
