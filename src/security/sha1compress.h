// The SHA-1 compression function (FIPS 180-1), shared by the streaming digest
// TSHA, the one-shot digest TSHA1 and the digest-pool random generator.
// Plain functions without state; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets the five chaining words to the standard initial value.
void SHA1InitState(std::uint32_t state[5]);
// Compresses count consecutive 64-byte blocks (big-endian words) into state,
// with the processor's SHA extensions where it has them.
void SHA1CompressBlocks(std::uint32_t state[5], const unsigned char* blocks, std::size_t count);
// The same in plain code on every processor.
void SHA1CompressBlocksPortable(std::uint32_t state[5], const unsigned char* blocks,
                                std::size_t count);
