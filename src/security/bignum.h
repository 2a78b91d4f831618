// Fixed-width big numbers: the number record of the public-key code and the
// operations that create, copy, inspect, compare and convert it.
//
// A number is one record of 260 32-bit words held in place (on the stack,
// inside another record, or as a constant); nothing is ever allocated for a
// number and nothing needs freeing. Operations return 1 for success and 0
// for failure unless their comment says otherwise. A result that would need
// more than 260 words is a failure like any other: the operation returns 0
// (or none) and the caller's records keep whatever was written so far.
//
// Thread-safety: no shared mutable state; a record must not be used by two
// threads at once. Scratch records are locals, so frames are large (a
// record is about 1 KiB): threads running public-key code need big stacks.
#pragma once

#include <cstdint>

constexpr int BIGNUM_WORDS = 260;
constexpr int BIGNUM_FLAG_STATIC = 2;
// Asks division, modular exponentiation and modular inverse for their
// constant-time algorithms.
constexpr int BIGNUM_FLAG_CONSTTIME = 4;

struct TBigNum {
    int32_t used;      // significant words; 0 for zero
    int32_t capacity;  // BIGNUM_WORDS once initialised
    int32_t negative;  // 1 when the value is negative
    int32_t flags;
    uint32_t words[BIGNUM_WORDS];  // magnitude, least significant first
};

// Zero, not negative, full capacity, flags BIGNUM_FLAG_STATIC.
void BigNumInit(TBigNum* a);
// Zeroes every word and the sign; flags unchanged.
void BigNumClear(TBigNum* a);
// The record when it can hold n words, none otherwise.
TBigNum* BigNumExpand(TBigNum* a, int n);
TBigNum* BigNumExpandBits(TBigNum* a, int bits);
// Copies value and sign (not the flags); returns dst, none when the source
// does not fit.
TBigNum* BigNumCopy(TBigNum* dst, const TBigNum* src);
int BigNumSetWord(TBigNum* a, uint32_t w);
// The constant one.
const TBigNum* BigNumValueOne();
// Sets bit i, zero-filling the words it brings into use; 0 when i < 0 or
// the bit lies beyond the capacity.
int BigNumSetBit(TBigNum* a, int i);
int BigNumIsBitSet(const TBigNum* a, int i);
int BigNumNumBits(const TBigNum* a);
int BigNumNumBitsWord(uint32_t w);
// Magnitude order; only the sign of the result counts (the difference of
// the word counts when they differ).
int BigNumUCmp(const TBigNum* a, const TBigNum* b);
// Signed order, exactly -1, 0 or 1; an absent number sorts above any other.
// A zero marked negative sorts below zero.
int BigNumCmp(const TBigNum* a, const TBigNum* b);
void BigNumSetNegative(TBigNum* a, int b);
// When c is 1 exchanges used and words[0 .. n-1] of a and b (never the
// signs); touches the same memory whatever c is.
void BigNumSwapIf(uint32_t c, TBigNum* a, TBigNum* b, int n);
// Copies value and sign and marks dst BIGNUM_FLAG_CONSTTIME.
void BigNumWithConstTime(TBigNum* dst, const TBigNum* src);

// Reads n bytes as a big-endian magnitude into r (not negative). Returns r;
// none when r is absent or the bytes do not fit 260 words.
TBigNum* BigNumFromBin(const unsigned char* bytes, unsigned int n, TBigNum* r);
// Writes the magnitude big-endian without leading zero bytes into
// (bits + 7) / 8 bytes and returns that count (0 for zero).
int BigNumToBin(const TBigNum* a, unsigned char* out);
// Initialises r and reads an optionally '-'-prefixed hexadecimal text into
// it; reading stops at the first non-hexadecimal character. Returns 1, or 0
// with r left zero when the text has more than 2,080 digits. An absent r
// returns 0; an absent text leaves r zero.
int BigNumFromHex(TBigNum* r, const char* text);
// Writes upper-case hexadecimal text (an even number of digits, '-' first
// when negative, "0" for zero) and returns the buffer; none when a or the
// buffer is absent or size < 8 * used + 2.
char* BigNumToHex(const TBigNum* a, char* buffer, int size);
