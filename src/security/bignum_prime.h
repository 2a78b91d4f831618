// Number theory on big numbers (greatest common divisor, modular inverse,
// Kronecker symbol, modular square root) and the random numbers and primes
// drawn from a caller-owned digest-pool generator state. Result first; 1
// for success, 0 for failure (also when a result would not fit 260 words).
#pragma once

#include "security/bignum.h"

struct RandPool;

// r = gcd(|a|, |b|); gcd with zero is the other magnitude.
int BigNumGcd(TBigNum* r, const TBigNum* a, const TBigNum* b);
// r = a^-1 mod |n| in [0, |n|); returns r, or none when r is absent, no
// inverse exists, or (unless a or n is marked BIGNUM_FLAG_CONSTTIME) when n
// is even or wider than 2,048 bits.
TBigNum* BigNumModInverse(TBigNum* r, const TBigNum* a, const TBigNum* n);
// The Kronecker symbol (a / b): -1, 0 or 1; -2 when an inner step fails.
int BigNumKronecker(const TBigNum* a, const TBigNum* b);
// An x with x^2 = a mod p for an odd prime p (or 2); returns r, or none when
// r is absent, p is 1 or even and not 2, a is not a square, or p shows
// itself composite.
TBigNum* BigNumModSqrt(TBigNum* r, const TBigNum* a, const TBigNum* p);

// A random number of at most `bits` bits (at most 4,096). top = -1 leaves
// the top bits as drawn, 0 sets the top bit, 1 the two top bits; bottom = 1
// makes it odd. 0 when the generator has too little entropy or bits is too
// large.
int BigNumRand(TBigNum* r, int bits, int top, int bottom, RandPool* state);
int BigNumPseudoRand(TBigNum* r, int bits, int top, int bottom, RandPool* state);
// Uniform in [0, range); 0 when range is zero or negative, a draw fails, or
// 100 draws were not enough.
int BigNumRandRange(TBigNum* r, const TBigNum* range, RandPool* state);
int BigNumPseudoRandRange(TBigNum* r, const TBigNum* range, RandPool* state);
// Miller-Rabin: 1 probable prime, 0 composite, -1 when an inner step fails.
// rounds = 0 takes the count from the bit length.
int BigNumIsPrime(const TBigNum* a, int rounds, RandPool* state);
// A random probable prime of exactly `bits` bits with its two top bits set.
int BigNumGenPrime(TBigNum* r, int bits, RandPool* state);
