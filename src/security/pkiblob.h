// Key blobs: the key records of the public-key types RSA2, ECC1, ECC2 and
// SM2. A blob is one index byte followed by big numbers in the blob number
// encoding:
//
//   1 byte        top: 32-bit words in use (1 to 255)
//   1 byte        sign: 0 non-negative, 1 negative
//   4 * top bytes the words, least significant first, each little-endian
//
//   curve public key   0x80 | curve index (0-4), then the point's X, Y, Z
//   curve private key  curve index (0-4), then the private scalar
//   RSA2 public key    size index (0-6), then n, e
//   RSA2 private key   size index, then n, d, e, p, q, d mod (p - 1),
//                      d mod (q - 1), q^-1 mod p
//
// Points are written with their coordinates as the group arithmetic holds
// them (Jacobian, Montgomery form on prime curves); stored key files and
// peers exchange these held values. A blob is never longer than the record
// size of its type and index, and readers never read past that size.
//
// RSA2 envelopes carry text: each block of k = (bits / 32) * 4 bytes is
// the data zero-filled on the right and raised to the key's exponent; the
// receiver reads each block's text up to its first zero byte.
//
// Functions return 0 for success and 1 for failure unless said otherwise.
// Nothing is shared; each call builds its keys in its own storage.
#pragma once

#include "security/bignum.h"
#include "security/ec_group.h"

struct RsaKey;

// The five curve sizes of ECC1 and ECC2 by index, and the curve of each.
constexpr int PKI_ECC_SIZES[5] = {192, 224, 256, 384, 521};
constexpr int PKI_ECC_CURVES[5] = {711, 713, 415, 715, 716};
// The seven RSA2 sizes by index.
constexpr int PKI_RSA2_SIZES[7] = {128, 256, 512, 768, 1024, 2048, 4096};

// The curve id of an ECC1/ECC2 curve size; 0 for a size not listed.
int PkiEccCurveIdOfSize(int bits);

// One blob number. *outLength receives the encoded length 2 + 4 * top.
// The writer refuses zero, a number of more than 255 words and a capacity
// below the encoded length; the reader refuses top 0, a zero top word and
// an encoded length beyond the available bytes.
int PkiWriteBlobNumber(unsigned char* out, int* outLength, int capacity, const TBigNum* number);
int PkiReadBlobNumber(TBigNum* number, int* outLength, const unsigned char* blob, int available);

// Curve blobs over the key's group (already built). The writers need room
// for the record size of the group: 12w + 7 (public) and 4w + 3
// (private), w = (degree + 31) / 32. The public reader needs an
// initialised public point, fails unless bit 7 of byte 0 is set, and
// refuses a point that EcPointCheckReceived refuses; *index receives the
// index without bit 7.
int PkiWriteCurvePublicBlob(const EcKey* key, int index, unsigned char* out);
int PkiReadCurvePublicBlob(EcKey* key, int* index, const unsigned char* blob);
int PkiWriteCurvePrivateBlob(const EcKey* key, int index, unsigned char* out);
int PkiReadCurvePrivateBlob(EcKey* key, int* index, const unsigned char* blob);
// Record sizes of a curve of the given field degree.
int PkiCurvePublicBlobSize(int degree);
int PkiCurvePrivateBlobSize(int degree);

// RSA2 blobs. The writers take a size index 0 to 6 and return 0 or 1; the
// readers fill the key's attached numbers (RsaKeyAttach) and return the
// listed size in bits of the index byte, or 0 when the blob cannot be read.
int PkiRsa2WritePublicBlob(const RsaKey* key, int index, unsigned char* out);
int PkiRsa2ReadPublicBlob(RsaKey* key, const unsigned char* blob);
int PkiRsa2WritePrivateBlob(const RsaKey* key, int index, unsigned char* out);
int PkiRsa2ReadPrivateBlob(RsaKey* key, const unsigned char* blob);

// Record sizes of an RSA2 key of `bits` bits; either output may be absent.
void PkiRsa2KeySizes(int bits, int* privateSize, int* publicSize);
// Generates a key of a listed size (65537, p of (bits + 1) / 2 bits) and
// writes both blobs.
int PkiRsa2GenerateKeyPair(int bits, unsigned char* publicBlob, unsigned char* privateBlob);
// The envelope size for len input bytes: len rounded up to whole blocks.
// Fails for len <= 0, a missing blob or an index byte above 6.
int PkiRsa2CipherSize(const unsigned char* blob, int* size, int len);
// The four envelope operations. *outLength holds the capacity of out on
// entry and the length written on success. A failed read operation leaves
// out zeroed as far as it had written.
int PkiRsa2PublicEncrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                         const unsigned char* publicBlob);
int PkiRsa2PrivateDecrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                          const unsigned char* privateBlob);
int PkiRsa2PrivateEncrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                          const unsigned char* privateBlob);
int PkiRsa2PublicDecrypt(unsigned char* out, int* outLength, const unsigned char* in, int inLength,
                         const unsigned char* publicBlob);

// A curve key built from a blob in its own storage: the group of the given
// curve, the public point or the private number, and the index read back.
struct PkiCurveKey {
    EcGroup group;
    EcPoint generator;
    EcPoint pub;
    TBigNum priv;
    EcKey key;
    int index;
};
// Builds the group of curveId and reads the public (checked) or private
// blob into the key. 0 or 1 like the rest.
int PkiCurveKeyLoad(PkiCurveKey* key, int curveId, const unsigned char* blob, bool isPublic);
// Generates a key on the curve curveId and writes its public and private
// blobs under the given index; the private number is cleared before the
// key's storage goes. 0 or 1 like the rest.
int PkiCurveKeyGenerate(int curveId, int index, unsigned char* publicBlob,
                        unsigned char* privateBlob);
