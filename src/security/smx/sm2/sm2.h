// SM2 over the curve groups: the key derivation function, public-key
// encryption and decryption (GB/T 32918.4), signature and verification
// (GB/T 32918.2) and key exchange (GB/T 32918.3), with the system's own
// choices:
//
// - every digest, check value and derived key is the system's SM3 variant
//   (smx/sm3.h), which peers reproduce;
// - a ciphertext is C1 || C2 || C3: 0x04, x1 and y1 as l bytes each, the
//   masked data, then SM3(x2 || data || y2);
// - a signature digests the message alone (no identity digest in front);
// - the exchange's x-bar is 2^127 + (x mod 2^127) on every curve.
//
// l is the coordinate length of the curve (24, 32, 32, 25 or 33 bytes for
// the five SM2 curves); other curves are refused.
//
// Thread-safety: random scalars come from three process-wide generator
// states (signing, encryption, key exchange), each behind its own lock.
// Everything else lives in the caller's records.
#pragma once

#include "security/ec_group.h"

#include <cstdint>

constexpr int SM2_HASH_BYTES = 32;
constexpr int SM2_MAX_SHARE_KEY_BITS = 2048;

struct Sm2KeyRecord {
    EcPoint point;  // the public point
    TBigNum x;      // and its affine coordinates
    TBigNum y;
};

struct Sm2Signature {
    TBigNum r;
    TBigNum s;
};

struct Sm2IdRecord {
    const unsigned char* id;
    uint32_t idLength;  // bytes
    uint32_t keyBits;   // wanted shared-key length
};

// One party's exchange values, each written as l bytes in a 64-byte slot.
struct Sm2PartyRecord {
    unsigned char x[64];  // own public point
    unsigned char y[64];
    unsigned char rx[64];  // own ephemeral point
    unsigned char ry[64];
    unsigned char z[SM2_HASH_BYTES];  // identity digest
};

struct Sm2ExchangeResult {
    unsigned char ShareKey[SM2_MAX_SHARE_KEY_BITS / 8];  // first keyBits / 8 bytes
    unsigned char SelfSign[SM2_HASH_BYTES];              // the confirmation this party sends
    unsigned char OtherSign[SM2_HASH_BYTES];             // the one it expects from the peer
    Sm2KeyRecord peer;
};

// Field bits and coordinate bytes l of an SM2 curve id; -1 for another id.
int Sm2CurveBits(int curveId);
int Sm2CurveBytes(int curveId);

// The number as exactly n bytes big-endian, zeros in front; the count, or
// -1 for n above 64 or a number longer than n bytes.
int Sm2FixedBytes(const TBigNum* number, int n, unsigned char* out);

// SM3(Z || counter) for counter = 1, 2, ... while keyBits last, written one
// after another; returns out. A capacity below whole blocks is reported
// and only what fits is written.
unsigned char* Sm2Kdf(const unsigned char* z, int zLength, int keyBits, unsigned char* out,
                      int capacity);

// Plain length + 2l + 33, and back; -1 for a curve not in the table (or a
// ciphertext too short).
int Sm2CipherLength(const EcGroup* group, int plainLength);
int Sm2PlainLength(const EcGroup* group, int cipherLength);

// The ciphertext length, or -1 (missing arguments, capacity too small).
int Sm2Encrypt(const EcGroup* group, const Sm2KeyRecord* key, const unsigned char* data, int length,
               unsigned char* out, int capacity);
// The plaintext length, or -1. C1 must be a point of the curve (and of the
// order's subgroup), and the plaintext reaches out only when C3 checks.
int Sm2Decrypt(const EcGroup* group, const TBigNum* privateKey, const unsigned char* cipher,
               int length, unsigned char* out, int capacity);

// The private number from hexadecimal text (cut to 2l digits), public =
// private * generator with its affine coordinates. 1 or 0.
int Sm2KeyFromHex(const EcGroup* group, const char* hex, TBigNum* privateKey, Sm2KeyRecord* key);

// e = SM3(message); k uniform in [1, n) (drawn again in the standard's
// rare cases). False for a missing argument.
bool Sm2Sign(const EcGroup* group, const TBigNum* privateKey, const unsigned char* message,
             int length, Sm2Signature* signature);
// 1 valid, 0 invalid (r or s outside [1, n) included).
int Sm2Verify(const EcGroup* group, const Sm2KeyRecord* key, const unsigned char* message,
              int length, const Sm2Signature* signature);

// Writes the own key, a fresh ephemeral point and the identity digest into
// the party record. Non-zero, or 0 for a missing argument or another curve.
int Sm2ExchangeBegin(const EcGroup* group, const Sm2IdRecord* id, const Sm2KeyRecord* key,
                     TBigNum* ephemeral, Sm2PartyRecord* party);
// Derives the shared key and both confirmation values from the own values
// and the peer's record (whose points must be points of the curve).
// Non-zero, or 0 on failure.
int Sm2ExchangeFinish(const EcGroup* group, const Sm2IdRecord* id, const TBigNum* privateKey,
                      const TBigNum* ephemeral, const Sm2PartyRecord* own, int initiator,
                      const Sm2PartyRecord* peer, Sm2ExchangeResult* result);
