// MD5 (RFC 1321) as plain functions over a caller-owned context, and the
// fingerprint helpers built on it: 32-digit lower-case hex texts for file
// checks, cache keys and request signatures, raw 16-byte digests for
// comparison. No shared state; contexts belong to their callers.
#pragma once

#include <cstdint>

struct MD5Context {
    std::uint32_t state[4];   // A, B, C, D
    std::uint32_t count[2];   // message bits so far, low word then high word
    std::uint8_t buffer[64];  // the not yet compressed tail of the message
};

void MD5Init(MD5Context* ctx);
// Appends length bytes (nothing for a null data pointer).
void MD5Update(MD5Context* ctx, const void* data, std::uint32_t length);
// Pads, writes the 16-byte digest and leaves the context to be initialised
// again before reuse.
void MD5Final(std::uint8_t digest[16], MD5Context* ctx);
// The compression function on one 64-byte block of little-endian words.
void MD5Transform(std::uint32_t state[4], const std::uint8_t block[64]);

// Writes the digest as 32 lower-case hex digits and a NUL into out (at least
// 33 bytes); nothing for a null out. Length 0 gives the digest of the empty
// message; a negative length, or a null data pointer with a positive length,
// has no digest and leaves an empty text.
void MD5HexOfBuffer(const void* data, int length, char* out);
// MD5HexOfBuffer over the characters of a text (not null).
void MD5HexOfString(const char* text, char* out);
// Sets out to 16 zero bytes, then, when data is not null and length is not 0,
// to the digest.
void MD5OfBuffer(const void* data, std::uint32_t length, std::uint8_t out[16]);
// Sets out to 16 zero bytes, then, when text is not null, to the digest of its
// characters (an empty text gives the digest of the empty message).
void MD5OfString(const char* text, std::uint8_t out[16]);
// True exactly when both pointers are usable and all 16 bytes are equal.
bool MD5DigestEqual(const std::uint8_t* a, const std::uint8_t* b);
