// The table-driven DES core: round keys and one block, with the initial and
// final permutations done by bit-group exchanges and the S-boxes merged with
// the P permutation into eight 64-entry tables.
#pragma once

#include <cstdint>

#include <array>

#include "security/byteorder.h"
#include "security/destables.h"

namespace security::des {

constexpr std::array<std::array<std::uint32_t, 64>, 8> BuildSP() {
    std::array<std::array<std::uint32_t, 64>, 8> sp{};
    for (int box = 0; box < 8; ++box) {
        for (unsigned v = 0; v < 64; ++v) {
            const std::uint32_t s = std::uint32_t(SBox(box, v)) << (28 - 4 * box);
            std::uint32_t permuted = 0;
            for (int i = 1; i <= 32; ++i) permuted |= ((s >> (32 - kP[i - 1])) & 1) << (32 - i);
            sp[box][v] = Rotl32(permuted, 1);
        }
    }
    return sp;
}

// kSP[i][v]: the output of S-box i+1 for the 6-bit input v, permuted by P and
// rotated left by one bit (the core keeps both halves rotated that way).
inline constexpr auto kSP = BuildSP();

inline void Round(std::uint32_t& left, std::uint32_t right, const std::uint32_t* k) {
    std::uint32_t work = Rotr32(right, 4) ^ k[0];
    std::uint32_t f = kSP[6][work & 63] | kSP[4][(work >> 8) & 63] | kSP[2][(work >> 16) & 63] |
                      kSP[0][(work >> 24) & 63];
    work = right ^ k[1];
    f |= kSP[7][work & 63] | kSP[5][(work >> 8) & 63] | kSP[3][(work >> 16) & 63] |
         kSP[1][(work >> 24) & 63];
    left ^= f;
}

inline void InitialPermutation(std::uint32_t& left, std::uint32_t& right) {
    std::uint32_t work = ((left >> 4) ^ right) & 0x0F0F0F0F;
    right ^= work;
    left ^= work << 4;
    work = ((left >> 16) ^ right) & 0x0000FFFF;
    right ^= work;
    left ^= work << 16;
    work = ((right >> 2) ^ left) & 0x33333333;
    left ^= work;
    right ^= work << 2;
    work = ((right >> 8) ^ left) & 0x00FF00FF;
    left ^= work;
    right ^= work << 8;
    right = Rotl32(right, 1);
    work = (left ^ right) & 0xAAAAAAAA;
    left ^= work;
    right ^= work;
    left = Rotl32(left, 1);
}

// The inverse of InitialPermutation for the halves after the rounds: the
// output block is (right, left).
inline void FinalPermutation(std::uint32_t& left, std::uint32_t& right) {
    right = Rotr32(right, 1);
    std::uint32_t work = (left ^ right) & 0xAAAAAAAA;
    left ^= work;
    right ^= work;
    left = Rotr32(left, 1);
    work = ((left >> 8) ^ right) & 0x00FF00FF;
    right ^= work;
    left ^= work << 8;
    work = ((left >> 2) ^ right) & 0x33333333;
    right ^= work;
    left ^= work << 2;
    work = ((right >> 16) ^ left) & 0x0000FFFF;
    left ^= work;
    right ^= work << 16;
    work = ((right >> 4) ^ left) & 0x0F0F0F0F;
    left ^= work;
    right ^= work << 4;
}

// DES of the block (l, r) under one schedule of 32 words.
inline void Block(std::uint32_t& l, std::uint32_t& r, const std::uint32_t* schedule) {
    std::uint32_t left = l;
    std::uint32_t right = r;
    InitialPermutation(left, right);
    for (int i = 0; i < 32; i += 4) {
        Round(left, right, schedule + i);
        Round(right, left, schedule + i + 2);
    }
    FinalPermutation(left, right);
    l = right;
    r = left;
}

}  // namespace security::des
