// Curve-key envelopes of the public-key types ECC1 and ECC2: key pairs in
// curve key blobs, an encryption that carries the data inside curve
// points, a signed envelope (the data in clear and one ECDSA signature per
// block) and the two ECDSA block primitives, which the SM2 signed envelope
// uses too.
//
// For a key of curve size b (index 0-4: 192, 224, 256, 384, 521 bits) let
// h = b / 32, d = 4h and e = 4 * ((b + 31) / 32) + 2 (the longest blob
// number of a coordinate or scalar).
//
// Encryption block (one per 2d - 2 data bytes): six blob numbers C1.X,
// C1.Y, C1.Z, C2.X, C2.Y, C2.Z with C1 = k G and C2 = M + k Q, each block
// with its own random k, coordinates as the group arithmetic holds them.
// M's affine coordinates are two message halves of at most d - 1 bytes; a
// half is the little-endian number of the bytes: its length, the data, then
// 0x88 up to whole 32-bit words. A half must stay below the field prime.
//
// Signed envelope: the data length L (4 bytes little-endian), the L data
// bytes, then per block of d data bytes (the last one shorter) its
// signature s and r as blob numbers. The block itself stands in for the
// digest.
//
// Envelope functions return 0 for success and 1 for failure; *outLength
// holds the capacity on entry and the length written on success. Every
// call builds its group, keys and random state on its own stack (about 100
// KiB at most); nothing is shared.
#pragma once

#include "security/bignum.h"

struct EcKey;

// Record sizes: 4w + 3 (private) and 12w + 7 (public), w = (b + 31) / 32;
// either output may be absent.
void PkiEccKeySizes(int bits, int* privateSize, int* publicSize);
// Public blob: e * ceil(len / (2d - 2)) * 6; private blob: e * ceil(len /
// d) * 2 + len + 4. Fails for a missing argument or an index above 4.
int PkiEccCipherSize(const unsigned char* blob, int* size, int len);
int PkiEccGenerateKeyPair(int bits, unsigned char* publicBlob, unsigned char* privateBlob);

int PkiEccEncrypt(unsigned char* out, int* outLength, const unsigned char* data, int len,
                  const unsigned char* publicBlob);
// A failure leaves out zeroed as far as it had written.
int PkiEccDecrypt(unsigned char* out, int* outLength, const unsigned char* data, int len,
                  const unsigned char* privateBlob);
int PkiEccSignEnvelope(unsigned char* out, int* outLength, const unsigned char* data, int len,
                       const unsigned char* privateBlob);
// Checks every signature and only then copies the L data bytes to out.
int PkiEccVerifyEnvelope(unsigned char* out, int* outLength, const unsigned char* envelope, int len,
                         const unsigned char* publicBlob);

// ECDSA over the key's group with the block's bytes (big-endian, cut to
// the order's length) in place of the digest. Sign: 1, or 0 on failure,
// with a fresh random state per signature. Verify: 1 valid, 0 invalid
// (including r or s outside [1, n)), -1 when the arithmetic fails.
int PkiEcdsaSignBlock(const unsigned char* block, int length, TBigNum* s, TBigNum* r,
                      const EcKey* key);
int PkiEcdsaVerifyBlock(const unsigned char* block, int length, const TBigNum* r, const TBigNum* s,
                        const EcKey* key);
