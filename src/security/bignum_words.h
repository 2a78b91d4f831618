// Word-array kernels of the big-number arithmetic: bare arrays of 32-bit
// words, least significant first, with explicit lengths. They read and
// write no record header and check no capacity; a count of 0 or less does
// nothing and returns 0. Output arrays may equal an input array only where
// noted.
#pragma once

#include <cstdint>

struct TBigNum;

// r[i] += a[i] * w with carry; returns the carry word. r may not overlap a
// except when equal.
uint32_t WordsMulAdd(uint32_t* r, const uint32_t* a, int n, uint32_t w);
// r[i] = a[i] * w with carry; returns the carry word. r may equal a.
uint32_t WordsMul(uint32_t* r, const uint32_t* a, int n, uint32_t w);
// r[2i], r[2i+1] = low and high word of a[i] squared.
void WordsSqr(uint32_t* r, const uint32_t* a, int n);
// r = a + b over n words; returns the carry. r may equal a or b.
uint32_t WordsAdd(uint32_t* r, const uint32_t* a, const uint32_t* b, int n);
// r = a - b over n words; returns the borrow. r may equal a or b.
uint32_t WordsSub(uint32_t* r, const uint32_t* a, const uint32_t* b, int n);
// (h * 2^32 + l) / d for h < d (h is reduced first otherwise);
// 0xFFFFFFFF when d is 0.
uint32_t WordsDiv(uint32_t h, uint32_t l, uint32_t d);
// Column-wise (Comba) products and squares of fixed sizes; r does not
// overlap the inputs.
void WordsMulComba8(uint32_t* r, const uint32_t* a, const uint32_t* b);
void WordsMulComba4(uint32_t* r, const uint32_t* a, const uint32_t* b);
void WordsSqrComba8(uint32_t* r, const uint32_t* a);
void WordsSqrComba4(uint32_t* r, const uint32_t* a);
// r (na + nb words) = a * b; r does not overlap the inputs.
void WordsMulSchool(uint32_t* r, const uint32_t* a, int na, const uint32_t* b, int nb);
// r (2n words) = a * a with scratch t of 2n words.
void WordsSqrSchool(uint32_t* r, const uint32_t* a, int n, uint32_t* t);
// Compares the n-word magnitude p with b: n - used(b) when the lengths
// differ, else 1, 0 or -1.
int WordsCmpNum(const uint32_t* p, int n, const TBigNum* b);
