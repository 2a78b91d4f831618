// Integer arithmetic on big numbers: signed and magnitude addition and
// subtraction, shifts, single-word operations, multiplication, squaring and
// truncating division. Result first; the result may be the same record as
// an operand. Every operation returns 0 when its result would not fit 260
// words (besides the failures noted).
#pragma once

#include "security/bignum.h"

// r = |a| + |b|.
int BigNumUAdd(TBigNum* r, const TBigNum* a, const TBigNum* b);
// r = |a| - |b|; 0 when |a| < |b|.
int BigNumUSub(TBigNum* r, const TBigNum* a, const TBigNum* b);
// Signed sum and difference; a zero result is never negative.
int BigNumAdd(TBigNum* r, const TBigNum* a, const TBigNum* b);
int BigNumSub(TBigNum* r, const TBigNum* a, const TBigNum* b);
// r = a * 2 and r = |a| / 2 with the sign of a (a zero input gives a plain
// zero; -1 gives a zero still marked negative).
int BigNumLShift1(TBigNum* r, const TBigNum* a);
int BigNumRShift1(TBigNum* r, const TBigNum* a);
// r = a * 2^n and r = |a| / 2^n with the sign of a, for n >= 0 (0 for
// n < 0).
int BigNumLShift(TBigNum* r, const TBigNum* a, int n);
int BigNumRShift(TBigNum* r, const TBigNum* a, int n);
// In-place operations with one word.
int BigNumAddWord(TBigNum* a, uint32_t w);
int BigNumSubWord(TBigNum* a, uint32_t w);
int BigNumMulWord(TBigNum* a, uint32_t w);
// |a| mod w; 0xFFFFFFFF when w is 0.
uint32_t BigNumModWord(const TBigNum* a, uint32_t w);
int BigNumMul(TBigNum* r, const TBigNum* a, const TBigNum* b);
// r = a * a, not negative (squaring zero only sets used to 0).
int BigNumSqr(TBigNum* r, const TBigNum* a);
// q = a / d truncated toward zero and m = a - q * d (m has the sign of a);
// q and m may be absent. 0 when d is zero or a is not normalised, the
// results then unchanged. Takes a constant-time path when a or d carries
// BIGNUM_FLAG_CONSTTIME.
int BigNumDiv(TBigNum* q, TBigNum* m, const TBigNum* a, const TBigNum* d);
