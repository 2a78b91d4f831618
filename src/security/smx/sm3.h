// The SM3 digest (GB/T 32905) in the form the system's peers compute it.
//
// It differs from the standard in one point of the final padding: the last
// 8 bytes of the last block hold the low 32 bits of the bit length twice
// (big-endian), where the standard puts the high and the low half. Every
// digest the system computes, sends or compares is this variant (secure
// channel digests, SM2 values, the 5X client's value); for the empty message
// the two agree.
//
// Contexts live in the caller's storage; nothing is allocated or shared.
#pragma once

#include <cstdint>

struct SM3Context {
    std::uint32_t T[64];  // round constants, written by SM3Init
    std::uint8_t block[64];
    std::uint32_t buffered;  // bytes in block
    std::uint64_t total;     // bytes hashed so far
    std::uint32_t V[8];      // chaining value
    std::uint32_t out[8];    // compression output
};

// Clears the context and writes the round constants and the initial value.
void SM3Init(SM3Context* ctx);
// Appends length bytes; length 0 (or null data) does nothing.
void SM3Update(SM3Context* ctx, const void* data, std::uint32_t length);
// Finishes and writes the digest as eight words in the machine's byte order.
void SM3FinalWords(SM3Context* ctx, std::uint32_t out[8]);
// The same operation as SM3FinalWords.
void SM3Final(SM3Context* ctx, std::uint32_t out[8]);
// Finishes and writes the digest as 32 bytes, each word big-endian (the usual
// byte form of an SM3 digest).
void SM3FinalBytes(SM3Context* ctx, std::uint8_t out[32]);
// One compression of a 64-byte block into out (V xor the round output).
void SM3Compress(const std::uint32_t T[64], const std::uint32_t V[8], const std::uint8_t block[64],
                 std::uint32_t out[8]);
// Init, update and the word form on a context of its own.
void SM3Digest(const void* data, std::uint32_t length, std::uint32_t out[8]);
