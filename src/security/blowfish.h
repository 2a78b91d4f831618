// Blowfish: the general-purpose cipher for data the system keeps or sends in
// its own formats (session traffic, key blobs, protected files, saved
// passwords, the IX field cipher).
//
// A block is 8 bytes holding two 32-bit halves in little-endian byte order:
// bytes 0-3 the left half, bytes 4-7 the right half. The rounds are those of
// the published cipher; only this byte order differs from the published
// test vectors, which read the halves big-endian. Every ciphertext the
// system writes or reads with Blowfish uses this order.
//
// Contexts are caller-owned plain records without heap use. Keying must not
// overlap any other use of a context; a keyed context is only read by the
// block, buffer and hex operations, so threads may share it for those.
#pragma once

#include <cstdint>

struct BlowfishContext {
    std::uint8_t keyed;  // false until a key schedule has run
    std::uint8_t reserved[3];
    std::uint32_t P[18];
    std::uint32_t S[4][256];
};

// Loads the initial P-array and S-boxes and clears the keyed flag.
void BlowfishReset(BlowfishContext* ctx);
// BlowfishReset, then BlowfishSetKey with keyLength cut to 16 bits.
void BlowfishInit(BlowfishContext* ctx, const void* key, int keyLength);
// The key schedule: a keyed context first returns to the initial values, so a
// second key replaces the first. At most the first 72 key bytes count; a key
// length of 0 or below (or a null key) mixes in no key bytes.
void BlowfishSetKey(BlowfishContext* ctx, const void* key, std::int16_t keyLength);

// One block in place, as its two words.
void BlowfishEncryptBlock(const BlowfishContext* ctx, std::uint32_t* left, std::uint32_t* right);
void BlowfishDecryptBlock(const BlowfishContext* ctx, std::uint32_t* left, std::uint32_t* right);

// Every 8-byte block of the buffer in place (ECB). False, with the data
// untouched, when the context is not keyed or length is not a multiple of 8;
// true for length 0.
bool BlowfishEncryptBuffer(const BlowfishContext* ctx, void* buffer, std::uint32_t length);
bool BlowfishDecryptBuffer(const BlowfishContext* ctx, void* buffer, std::uint32_t length);

// Encrypts the text with its terminator, zero-padded to (n div 8 + 1) x 8
// bytes P, and writes 2P upper-case hex digits and a NUL. False, leaving an
// empty text when out is usable, on an unkeyed context, a null text or an
// output capacity below 2P + 1.
bool BlowfishEncryptToHex(const char* text, char* out, int outCapacity, const BlowfishContext* ctx);
// Decodes whole blocks of hex digits (either case), decrypts them and copies
// the text up to the first zero byte. False, leaving an empty text when out
// is usable, on an unkeyed context, a null text, a hex length that is not a
// multiple of 16, or when the text is not shorter than outCapacity.
bool BlowfishDecryptFromHex(const char* hex, char* out, int outCapacity,
                            const BlowfishContext* ctx);
// One-shot forms on a temporary context keyed with the key text.
bool BlowfishEncryptTextWithKey(const char* text, char* out, int outCapacity, const char* key);
bool BlowfishDecryptTextWithKey(const char* hex, char* out, int outCapacity, const char* key);
