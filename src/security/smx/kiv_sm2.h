// SM2 key pairs in curve key blobs, encryption and decryption with them,
// the signed envelope and the size queries: the public-key type SM2 of the
// public-key front end, over five curves chosen by an index.
//
// Byte 0 of a blob is the curve index, with bit 7 set in a public-key
// blob. The signed envelope is the data length (4 bytes little-endian), the
// data, then per chunk of c = 4 * floor(field bits / 32) bytes an ECDSA
// signature s, r (blob numbers) made with the chunk in place of the digest.
//
// Every function returns 0 for success and 1 for failure, and leaves the
// length outputs unchanged on failure. *outLength holds the capacity of
// out on entry where a function writes data.
#pragma once

// The curves by index: wapip192v1, sm2p256v1, sm2p256v2, sm2f2m193v1,
// sm2f2m257v2.
constexpr int SM2_NIDS[5] = {1044, 958, 10001, 10002, 10003};

int Sm2GenerateKeyBlobs(int index, unsigned char* publicBlob, unsigned char* privateBlob);
int Sm2EncryptWithBlob(unsigned char* out, int* outLength, const unsigned char* data, int length,
                       const unsigned char* publicBlob);
// Only a private-key blob is taken; out receives nothing unless the
// ciphertext checks.
int Sm2DecryptWithBlob(unsigned char* out, int* outLength, const unsigned char* cipher, int length,
                       const unsigned char* privateBlob);
int Sm2SignEnvelope(unsigned char* out, int* outLength, const unsigned char* data, int length,
                    const unsigned char* privateBlob);
// Checks every chunk's signature and only then copies the data out.
int Sm2OpenEnvelope(unsigned char* out, int* outLength, const unsigned char* envelope, int length,
                    const unsigned char* publicBlob);
// With w = (field bits + 31) / 32: private 4w + 3, public 12w + 7; either
// output may be absent, not both.
int Sm2GetKeySizes(int index, int* privateSize, int* publicSize);
// For a private (signing) blob the envelope size (4w + 2) * ceil(n / c) * 2
// + n + 4; for a public (encryption) blob the ciphertext length n + 2l + 33.
int Sm2GetOutputSize(const unsigned char* blob, int* size, int length);
