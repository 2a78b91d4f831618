// The SM4 block cipher (GB/T 32907) on 32-bit words.
//
// A block is four words X0..X3 and a key four words MK0..MK3, as the
// standard writes them; how words come from bytes is the caller's choice
// (TSM4 reads them little-endian). Round keys live in the caller's storage;
// nothing is allocated or shared.
#pragma once

#include <cstdint>

// Computes the 32 encryption round keys of key into rkEnc; with decrypt set it
// also writes them in reverse order into rkDec. A non-null keySource is first
// copied into key.
void SM4SetKey(const std::uint32_t* keySource, int decrypt, std::uint32_t key[4],
               std::uint32_t rkEnc[32], std::uint32_t rkDec[32]);
// Transforms floor(length / 16) consecutive blocks in place with the round
// keys (the encryption set encrypts, the decryption set decrypts) and returns
// words; a length below 16 does nothing.
std::uint32_t* SM4Crypt(std::uint32_t* words, std::uint32_t length, const std::uint32_t rk[32]);
// SM4Crypt with the decryption set; a null buffer does nothing.
std::uint32_t* SM4Decrypt(std::uint32_t* words, std::uint32_t length,
                          const std::uint32_t rkDec[32]);
