// Arithmetic in the binary fields GF(2^m) on big-number records read as
// polynomials over GF(2) (bit i is the coefficient of t^i; the sign is
// ignored). The field polynomial comes either as a number or as a term
// list: the exponents of its non-zero terms in descending order, ending
// with 0 and then -1 (t^163 + t^7 + t^6 + t^3 + 1 is 163, 7, 6, 3, 0, -1);
// a list starting with 0 stands for the polynomial 1. The Arr forms assume a
// well-formed list. 1 for success, 0 for failure (also when a result would
// not fit 260 words).
#pragma once

#include "security/bignum.h"

#include <cstdint>

// r = a + b (exclusive or).
int Gf2mAdd(TBigNum* r, const TBigNum* a, const TBigNum* b);
int Gf2mModArr(TBigNum* r, const TBigNum* a, const int p[]);
// 0 when p is zero or has more than six terms.
int Gf2mMod(TBigNum* r, const TBigNum* a, const TBigNum* p);
// Writes the exponents of a's set bits in descending order, as many as n
// allows, then -1 when there is still room. Returns the number of
// exponents, plus one when the -1 was written (0 for zero): a result above
// n, or equal to n without the -1, means the list did not fit.
int Gf2mPolyToArr(const TBigNum* a, int p[], int n);
// r = the polynomial of the list; 0 when an exponent cannot be set.
int Gf2mArrToPoly(const int p[], TBigNum* r);
int Gf2mModMulArr(TBigNum* r, const TBigNum* a, const TBigNum* b, const int p[]);
int Gf2mModSqrArr(TBigNum* r, const TBigNum* a, const int p[]);
// The number forms build a heap term list; 0 when p is zero or the list
// cannot be allocated.
int Gf2mModMul(TBigNum* r, const TBigNum* a, const TBigNum* b, const TBigNum* p);
int Gf2mModSqr(TBigNum* r, const TBigNum* a, const TBigNum* p);
// r = a^-1; 0 when p is zero or has more than six terms, a reduces to
// zero, or a and p share a factor (a reducible p).
int Gf2mModInv(TBigNum* r, const TBigNum* a, const TBigNum* p);
int Gf2mModInvArr(TBigNum* r, const TBigNum* a, const int p[]);
// r = y / x.
int Gf2mModDiv(TBigNum* r, const TBigNum* y, const TBigNum* x, const TBigNum* p);
int Gf2mModDivArr(TBigNum* r, const TBigNum* y, const TBigNum* x, const int p[]);
// r = a^e for an integer e; e = 0 gives 1, |e| = 1 gives a unreduced.
int Gf2mModExpArr(TBigNum* r, const TBigNum* a, const TBigNum* e, const int p[]);
int Gf2mModExp(TBigNum* r, const TBigNum* a, const TBigNum* e, const TBigNum* p);
// r = a^(2^(m-1)), the square root.
int Gf2mModSqrtArr(TBigNum* r, const TBigNum* a, const int p[]);
int Gf2mModSqrt(TBigNum* r, const TBigNum* a, const TBigNum* p);
// A z with z^2 + z = a; 0 when there is none (or, for even m, none was
// found in 50 random tries).
int Gf2mModSolveQuadArr(TBigNum* r, const TBigNum* a, const int p[]);
int Gf2mModSolveQuad(TBigNum* r, const TBigNum* a, const TBigNum* p);
// The 64-bit carry-less product of two words.
void Gf2mMul1x1(uint32_t* high, uint32_t* low, uint32_t a, uint32_t b);
