// The small multi-precision arithmetic of the small-number RSA: numbers are
// arrays of 32-bit digits, least significant digit first, with an explicit
// digit count. Working numbers hold at most MP_MAX_DIGITS digits (1,024 bits
// and one digit of headroom); products and dividends at most twice that.
// Everything lives in the caller's or a fixed local storage; no allocation,
// no shared state.
#pragma once

#include <cstdint>

using MpDigit = std::uint32_t;

constexpr unsigned int MP_MAX_DIGITS = 33;

// Big-endian bytes (any length) to digits; digits beyond the bytes become 0.
// Bytes beyond the digits are dropped.
void MpDecode(MpDigit* a, unsigned int digits, const unsigned char* b, unsigned int length);
// Digits to big-endian bytes right-aligned in a field of length bytes; leading
// bytes beyond the digits become 0, digits beyond the field are dropped.
void MpEncode(unsigned char* a, unsigned int length, const MpDigit* b, unsigned int digits);
void MpAssign(MpDigit* a, const MpDigit* b, unsigned int digits);
void MpAssignZero(MpDigit* a, unsigned int digits);
// a = b + c, returning the carry; a may alias b or c.
MpDigit MpAdd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits);
// a = b - c, returning the borrow; a may alias b or c.
MpDigit MpSub(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits);
// a (2 x digits) = b x c; digits at most 2 x MP_MAX_DIGITS.
void MpMult(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits);
// The number of significant digits.
unsigned int MpDigits(const MpDigit* a, unsigned int digits);
// -1, 0 or 1 as a is below, equal to or above b.
int MpCmp(const MpDigit* a, const MpDigit* b, unsigned int digits);
// a (cDigits) = c div d, b (dDigits) = c mod d, by long division;
// cDigits at most 2 x MP_MAX_DIGITS, dDigits at most MP_MAX_DIGITS. A zero
// divisor gives zero quotient and remainder.
void MpDiv(MpDigit* a, MpDigit* b, const MpDigit* c, unsigned int cDigits, const MpDigit* d,
           unsigned int dDigits);
// a (cDigits) = b mod c.
void MpMod(MpDigit* a, const MpDigit* b, unsigned int bDigits, const MpDigit* c,
           unsigned int cDigits);
// a = b x c mod d, all of digits.
void MpModMult(MpDigit* a, const MpDigit* b, const MpDigit* c, const MpDigit* d,
               unsigned int digits);
// a (dDigits) = b^c mod d, left to right two exponent bits at a time with b,
// b^2 and b^3 precomputed; b has dDigits.
void MpModExp(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int cDigits,
              const MpDigit* d, unsigned int dDigits);
// a = b^-1 mod c by the extended Euclidean algorithm (gcd(b, c) = 1).
void MpModInv(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits);
// a = gcd(b, c) by repeated remainders.
void MpGcd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned int digits);
// a[1]:a[0] = b x c.
void MpDigitMult(MpDigit a[2], MpDigit b, MpDigit c);
// *a = (b[1]:b[0]) / c; the quotient must fit one digit.
void MpDigitDiv(MpDigit* a, const MpDigit b[2], MpDigit c);
