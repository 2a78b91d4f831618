// The small-number RSA of public-key type 0: moduli of up to 1,024 bits in
// fixed-size key records, two key generators and the raw block operations
// the type-0 envelope applies block by block. It uses no heap and shares
// nothing with the fixed-width big numbers.
//
// Numbers in the records are big-endian, right-aligned in their fields.
// The generators draw the keys' random bytes from the operating system's
// generator; only the primality test's witnesses come from the process-wide
// C library generator, reseeded from the time at each generation. Every
// secret intermediate is wiped before returning.
#pragma once

#include <cstdint>

#include "security/smallmp.h"

struct SmallRsaPublicKey {
    std::uint32_t bits;  // modulus size in bits, little-endian
    unsigned char modulus[128];
    unsigned char exponent[128];
};

struct SmallRsaPrivateKey {
    std::uint32_t bits;
    unsigned char modulus[128];
    unsigned char publicExponent[128];
    unsigned char exponent[128];         // d
    unsigned char prime[2][64];          // p (the larger), q
    unsigned char primeExponent[2][64];  // d mod (p - 1), d mod (q - 1)
    unsigned char coefficient[64];       // q^-1 mod p
};

static_assert(sizeof(SmallRsaPublicKey) == 260);
static_assert(sizeof(SmallRsaPrivateKey) == 708);

// Result codes.
constexpr int SMALLRSA_OK = 0;
constexpr int SMALLRSA_DATA = 1025;         // a block not below the modulus
constexpr int SMALLRSA_MODULUS_LEN = 1031;  // a modulus size the generator cannot make

// Smallest sizes each generator can make: below them the prime ranges of
// the default generator hold one passing candidate or none (its search would
// never end, or p would equal q), and the strong primes of the alternative
// one have no room for their auxiliary primes.
constexpr unsigned int SMALLRSA_MIN_BITS = 16;
constexpr unsigned int SMALLRSA_ALT_MIN_BITS = 64;

// The default generator: primes p of (bits + 1) / 2 and q of bits / 2 bits
// found by SmallRsaFindPrime (q searched on when it equals p); public exponent 65537 with
// largeExponent set, else 3. Returns 0, or 1031 (records untouched) for bits outside
// SMALLRSA_MIN_BITS to 1,024.
int SmallRsaGenerateKeys(unsigned int bits, int largeExponent, SmallRsaPublicKey* publicKey,
                         SmallRsaPrivateKey* privateKey);
// The alternative generator: strong primes of (bits + 1) / 2 and bits / 2
// bits, each with its top two bits set, in the manner of Gordon's algorithm.
// Returns 0, or 1031 for bits outside SMALLRSA_ALT_MIN_BITS to 1,024.
int SmallRsaGenerateKeysAlt(unsigned int bits, int largeExponent, SmallRsaPublicKey* publicKey,
                            SmallRsaPrivateKey* privateKey);

// out = in^e mod n, written as (bits + 7) / 8 bytes with *outLength set to
// that count. Returns 1025 (nothing written) when the block is not below n,
// 1031 when the record's bits lie outside 1 to 1,024.
int SmallRsaPublicBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in,
                        unsigned int inLength, const SmallRsaPublicKey* key);
// The inverse by the Chinese remainder theorem (d itself is not used); the
// same results.
int SmallRsaPrivateBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in,
                         unsigned int inLength, const SmallRsaPrivateKey* key);

// The default generator's prime search: the first number from
// 3 x 2^(bits-2) + (start mod 2^(bits-2)), made odd, walking the odd numbers
// of [3 x 2^(bits-2), 2^bits) cyclically, that is divisible by none of 3, 5,
// 7, 11, passes the Fermat test to base 2 and has gcd(c - 1, e) = 1.
void SmallRsaFindPrime(MpDigit* prime, unsigned int bits, const MpDigit* start, unsigned int digits,
                       const MpDigit* e, unsigned int eDigits);
// 0 when c passes 15 rounds of Miller-Rabin with random bases, non-zero when
// a witness was found.
int SmallRsaIsComposite(const MpDigit* c, unsigned int digits);
