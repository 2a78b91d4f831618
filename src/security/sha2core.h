// SHA-224/256 and SHA-384/512 (FIPS 180-4) on byte-oriented contexts, the
// cores of the hash modules TSHA2 and TSHA4. Contexts are caller-owned and
// never allocate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace security {

struct Sha256State {
    std::uint32_t countLo;  // message bytes, low word
    std::uint32_t countHi;
    std::uint32_t h[8];
    std::uint8_t block[64];
    bool is224;
};

struct Sha512State {
    std::uint64_t countLo;  // message bytes, low word
    std::uint64_t countHi;
    std::uint64_t h[8];
    std::uint8_t block[128];
    bool is384;
};

// Compresses count consecutive 64-byte blocks into the eight chaining words,
// with the processor's SHA extensions where it has them (read once with
// CPUID); the portable one is the same in plain code on every processor.
void Sha256CompressBlocks(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count);
void Sha256CompressBlocksPortable(std::uint32_t h[8], const std::uint8_t* blocks,
                                  std::size_t count);

void Sha256Start(Sha256State* s, bool is224);
void Sha256Feed(Sha256State* s, const std::uint8_t* data, std::uint32_t length);
// Writes 28 or 32 digest bytes; the state is consumed.
void Sha256Finish(Sha256State* s, std::uint8_t* digest);

void Sha512Start(Sha512State* s, bool is384);
void Sha512Feed(Sha512State* s, const std::uint8_t* data, std::uint32_t length);
// Writes 48 or 64 digest bytes; the state is consumed.
void Sha512Finish(Sha512State* s, std::uint8_t* digest);

}  // namespace security
