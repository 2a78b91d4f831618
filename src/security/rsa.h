// RSA over the fixed-width big numbers: key generation, the four block
// operations (public encrypt, private decrypt, private encrypt, public
// decrypt) in a choice of block mode, the private operation in
// Chinese-remainder form, and a key check. The RSA2 key type is its user.
//
// A key only references numbers in the caller's storage (RsaKeyNumbers
// gives a record for all eight). Nothing is allocated and nothing is shared;
// the random-generator state passed in belongs to the caller.
#pragma once

#include "security/bignum.h"
#include "security/bignum_mod.h"

#include <cstdint>

struct RandPool;

// Key flags. Keys the system builds carry none.
constexpr int RSA_FLAG_CACHE_PUBLIC = 0x02;   // cached contexts: not provided, fails
constexpr int RSA_FLAG_CACHE_PRIVATE = 0x04;  // likewise
constexpr int RSA_FLAG_EXT_PKEY = 0x20;       // always the Chinese-remainder form
constexpr int RSA_FLAG_NO_CONSTTIME = 0x100;  // no constant-time copies of secrets

// Block modes.
constexpr int RSA_PKCS1_PADDING = 1;     // PKCS #1 v1.5, block type 2 or 1
constexpr int RSA_NO_PADDING = 3;        // exactly k bytes
constexpr int RSA_ZERO_PADDING = 25906;  // left-aligned text, zeros after it

// Longest modulus, in bits, any operation takes.
constexpr int RSA_MAX_MODULUS_BITS = 16384;

struct RsaKey {
    TBigNum* n;
    TBigNum* e;
    TBigNum* d;  // the private numbers are absent in a public key
    TBigNum* p;
    TBigNum* q;
    TBigNum* dmp1;  // d mod (p - 1)
    TBigNum* dmq1;  // d mod (q - 1)
    TBigNum* iqmp;  // q^-1 mod p
    int32_t references;
    int32_t flags;
    TBigMontCtx* mont_n;  // never set: no contexts are cached
    TBigMontCtx* mont_p;
    TBigMontCtx* mont_q;
};

// Storage for all eight numbers of a key.
struct RsaKeyNumbers {
    TBigNum n, e, d, p, q, dmp1, dmq1, iqmp;
};

// Initialises the numbers and points a key with reference count 1 and no
// flags at them; with publicOnly only n and e are attached.
void RsaKeyAttach(RsaKey* key, RsaKeyNumbers* numbers, bool publicOnly);

// Block operations: (data length, data, out, key, mode). k = (bits of n +
// 7) / 8 bytes. The encrypt operations write exactly k bytes and return k;
// the decrypt operations return the length of the data read back by the
// mode. Every failure returns -1 and leaves out as it was.
// state serves the random padding of mode 1.
int RsaPublicEncrypt(int length, const unsigned char* data, unsigned char* out, const RsaKey* key,
                     int mode, RandPool* state);
int RsaPrivateEncrypt(int length, const unsigned char* data, unsigned char* out, const RsaKey* key,
                      int mode);
int RsaPrivateDecrypt(int length, const unsigned char* data, unsigned char* out, const RsaKey* key,
                      int mode);
int RsaPublicDecrypt(int length, const unsigned char* data, unsigned char* out, const RsaKey* key,
                     int mode);

// result = input^d mod n by Garner's form over p and q, checked against
// the public exponent when e and n are attached (a mismatch falls back to
// input^d mod n). 1 or 0.
int RsaModExpCrt(TBigNum* result, const TBigNum* input, const RsaKey* key);

// e = 65537, p of (bits + 1) / 2 bits and q of the rest, p > q, and the
// derived numbers. The key needs storage for all eight numbers. 1 or 0.
int RsaGenerateKey(RsaKey* key, int bits, RandPool* state);

// 1 when p and q are probable primes, n = p q, d e = 1 mod lcm(p - 1,
// q - 1) and the derived numbers (where attached) match; 0 when one does
// not hold; -1 when a computation fails.
int RsaCheckKey(const RsaKey* key);
