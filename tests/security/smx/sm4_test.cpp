/*
 * Checks SM4 key setup and in-place block encryption against the published example, once and
 * chained a million times. Schedule expands the example key into separate encryption and
 * decryption round keys, which the crypt calls then take. The remaining tests cover key words
 * supplied in the output array, lengths that are no multiple of 16, and a null buffer.
 */
#include "security/smx/sm4.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// GB/T 32907, appendix A.
const std::uint32_t kSm4Key[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
// The example encrypts the key itself, so kSm4Key serves as plaintext too.
const std::uint32_t kCipher[4] = {0x681EDF34, 0xD206965E, 0x86B3E94F, 0x536E4246};
const std::uint32_t kCipherMillion[4] = {0x595298C7, 0xC6FD271F, 0x0402F804, 0xC33D3F66};

struct Sm4Keys {
    std::uint32_t key[4];
    std::uint32_t enc[32];
    std::uint32_t dec[32];
};

Sm4Keys Schedule() {
    Sm4Keys k{};
    SM4SetKey(kSm4Key, 1, k.key, k.enc, k.dec);
    return k;
}

TEST(SM4, StandardExampleOnce) {
    const Sm4Keys k = Schedule();
    EXPECT_EQ(std::memcmp(k.key, kSm4Key, sizeof kSm4Key), 0);
    std::uint32_t block[4];
    std::memcpy(block, kSm4Key, sizeof block);
    // The call returns the buffer it was given, after changing it in place.
    EXPECT_EQ(SM4Crypt(block, 16, k.enc), block);
    EXPECT_EQ(std::memcmp(block, kCipher, sizeof block), 0);
    SM4Decrypt(block, 16, k.dec);
    EXPECT_EQ(std::memcmp(block, kSm4Key, sizeof block), 0);
}

TEST(SM4, StandardExampleAMillionTimes) {
    const Sm4Keys k = Schedule();
    std::uint32_t block[4];
    std::memcpy(block, kSm4Key, sizeof block);
    // Each output is the next input, so one wrong round would spoil the final value.
    for (int i = 0; i < 1000000; ++i) SM4Crypt(block, 16, k.enc);
    EXPECT_EQ(std::memcmp(block, kCipherMillion, sizeof block), 0);
}

TEST(SM4, KeyWordsGivenDirectly) {
    Sm4Keys k{};
    std::memcpy(k.key, kSm4Key, sizeof kSm4Key);
    // With no user key, the words already in k.key are used.
    SM4SetKey(nullptr, 0, k.key, k.enc, k.dec);
    std::uint32_t block[4];
    std::memcpy(block, kSm4Key, sizeof block);
    SM4Crypt(block, 16, k.enc);
    EXPECT_EQ(std::memcmp(block, kCipher, sizeof block), 0);
    const std::uint32_t zero[32] = {};
    EXPECT_EQ(std::memcmp(k.dec, zero, sizeof zero), 0);  // not asked for
}

TEST(SM4, LengthSelectsWholeBlocks) {
    const Sm4Keys k = Schedule();
    std::uint32_t blocks[12];
    for (int i = 0; i < 12; ++i) blocks[i] = kSm4Key[i % 4];
    std::uint32_t copy[12];
    std::memcpy(copy, blocks, sizeof blocks);
    // Length is in bytes and rounds down to blocks: 15 gives none, 32 two, 47 two.
    SM4Crypt(blocks, 15, k.enc);
    EXPECT_EQ(std::memcmp(blocks, copy, sizeof blocks), 0);
    SM4Crypt(blocks, 32, k.enc);
    EXPECT_EQ(std::memcmp(blocks, kCipher, 16), 0);
    EXPECT_EQ(std::memcmp(blocks + 4, kCipher, 16), 0);
    EXPECT_EQ(std::memcmp(blocks + 8, copy + 8, 16), 0);
    SM4Decrypt(blocks, 47, k.dec);
    EXPECT_EQ(std::memcmp(blocks, copy, 32), 0);
    EXPECT_EQ(SM4Decrypt(nullptr, 16, k.dec), nullptr);
}

}  // namespace
