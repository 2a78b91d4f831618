/*
 * Tests the Blowfish block functions, the buffer functions built for whole 8-byte blocks, and the
 * TBLOWFIS class that handles other lengths. Expected results come from published vectors and from
 * OpenSSL, both of which store each 4-byte half big-endian, while the buffers here store it
 * little-endian; SwapWords therefore goes over the input and the output of every such comparison.
 * Where key handling is tested, two contexts are compared byte for byte, which shows equal key
 * schedules without encrypting anything.
 */
#include "security/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "security/tblowfis.h"
#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::FromHex;
using sectest::SwapWords;
using sectest::ToHex;

// One row of hex text; the plain and cipher texts must pass through SwapWords before they meet the
// buffer functions.
struct Vector {
    const char* key;
    const char* plain;   // published form: halves big-endian
    const char* cipher;  // published form
};

// Published Blowfish test vectors (B. Schneier).
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
};

// Returns a context ready for use, with the full key length passed on as an int; the key bytes
// need not outlive the call.
BlowfishContext Keyed(const Bytes& key) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, key.data(), static_cast<int>(key.size()));
    return ctx;
}

// The system's blocks hold the halves little-endian: the published bytes
// appear with each 4-byte half reversed.
TEST(Blowfish, PublishedVectorsWithLittleEndianHalves) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.key);
        BlowfishContext ctx = Keyed(FromHex(v.key));
        // For the first row the published 4EF99745 6198DD78 must appear in the buffer as 4597F94E
        // 78DD9861. Encryption and decryption both work in place, so the same block returns to the
        // plain text.
        Bytes block = SwapWords(FromHex(v.plain));
        ASSERT_TRUE(BlowfishEncryptBuffer(&ctx, block.data(), 8));
        EXPECT_EQ(ToHex(block), ToHex(SwapWords(FromHex(v.cipher))));
        ASSERT_TRUE(BlowfishDecryptBuffer(&ctx, block.data(), 8));
        EXPECT_EQ(ToHex(block), ToHex(SwapWords(FromHex(v.plain))));
    }
}

TEST(Blowfish, BlockWordsMatchPublishedWords) {
    BlowfishContext ctx = Keyed(FromHex("0000000000000000"));
    std::uint32_t left = 0, right = 0;
    // Whole words have no byte order, so the halves compare with the published numbers directly.
    // If this passes while the vector test fails, the fault lies in how buffers are loaded and
    // stored, not in the rounds.
    BlowfishEncryptBlock(&ctx, &left, &right);
    EXPECT_EQ(left, 0x4EF99745u);
    EXPECT_EQ(right, 0x6198DD78u);
    BlowfishDecryptBlock(&ctx, &left, &right);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(right, 0u);
}

TEST(Blowfish, MatchesOpenSslWithSwappedHalvesOnRandomInput) {
    std::mt19937 rng(61);
    for (int round = 0; round < 60; ++round) {
        // Keys run from 1 to 56 bytes, and the text from 1 to 16 blocks, so keys that do not fill
        // whole words are covered too.
        const Bytes key = sectest::RandomBytes(rng, 1 + rng() % 56);
        const Bytes plain = sectest::RandomBytes(rng, 8 * (1 + rng() % 16));
        Bytes ours = plain;
        BlowfishContext ctx = Keyed(key);
        ASSERT_TRUE(
            BlowfishEncryptBuffer(&ctx, ours.data(), static_cast<std::uint32_t>(ours.size())));
        // ECB treats each block on its own, so agreement over several blocks also shows that the
        // buffer function does no chaining.
        const Bytes ref = sectest::OpenSslEcb("BF-ECB", key, SwapWords(plain), true);
        // Without reference output there is nothing to compare, so the test stops here.
        ASSERT_FALSE(ref.empty());
        EXPECT_EQ(ToHex(ours), ToHex(SwapWords(ref))) << "key " << ToHex(key);
    }
}

TEST(Blowfish, KeyBeyond72BytesAndLengthCutTo16Bits) {
    // Long enough for the largest length passed below, 65536 + 8, to stay within the array even if
    // it were not shortened.
    Bytes key(65536 + 80);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    BlowfishContext a, b, c;
    // The key is mixed into 18 subkeys of 4 bytes, 72 bytes in all, so bytes 73 to 80 have no
    // effect.
    BlowfishInit(&a, key.data(), 80);
    BlowfishInit(&b, key.data(), 72);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // 65544 cut to 16 bits is 8, so just the first eight bytes count. A caller with a very long
    // key gets a much shorter one and no error.
    BlowfishInit(&a, key.data(), 65536 + 8);
    BlowfishInit(&c, key.data(), 8);
    EXPECT_EQ(std::memcmp(&a, &c, sizeof a), 0);
    // Guards the two equalities above: contexts made from different key lengths do differ.
    EXPECT_NE(std::memcmp(&b, &c, sizeof b), 0);
}

TEST(Blowfish, BufferRefusesUnkeyedContextAndPartialBlocks) {
    BlowfishContext ctx;
    BlowfishReset(&ctx);
    EXPECT_EQ(ctx.keyed, 0);
    unsigned char data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    unsigned char copy[16];
    std::memcpy(copy, data, sizeof data);
    // A context that was reset but given no key is refused in both directions.
    EXPECT_FALSE(BlowfishEncryptBuffer(&ctx, data, 8));
    EXPECT_FALSE(BlowfishDecryptBuffer(&ctx, data, 8));
    ctx = Keyed(sectest::Text("key"));
    // Twelve bytes hold one whole block and a half. The call must refuse before it encrypts the
    // first block, so the data stays untouched; length 0 is a success that changes nothing.
    EXPECT_FALSE(BlowfishEncryptBuffer(&ctx, data, 12));
    EXPECT_EQ(std::memcmp(data, copy, sizeof data), 0);
    EXPECT_TRUE(BlowfishEncryptBuffer(&ctx, data, 0));
    EXPECT_EQ(std::memcmp(data, copy, sizeof data), 0);
}

TEST(Blowfish, SecondKeyReplacesTheFirst) {
    BlowfishContext twice = Keyed(sectest::Text("first key"));
    const Bytes second = sectest::Text("second");
    // Setting a key must restart from the initial tables. If it mixed into the current ones, the
    // first key would still influence the schedule and the contexts would differ.
    BlowfishSetKey(&twice, second.data(), static_cast<std::int16_t>(second.size()));
    BlowfishContext once = Keyed(second);
    EXPECT_EQ(std::memcmp(&twice, &once, sizeof once), 0);
}

TEST(Blowfish, EmptyKeyIsUsableAndDiffersFromAKey) {
    BlowfishContext empty;
    // A null pointer is accepted with length 0, and the context still counts as keyed, so keyed
    // says that a schedule was built, not that a secret went into it.
    BlowfishInit(&empty, nullptr, 0);
    EXPECT_EQ(empty.keyed, 1);
    BlowfishContext keyed = Keyed(sectest::Text("k"));
    std::uint32_t l1 = 0, r1 = 0, l2 = 0, r2 = 0;
    BlowfishEncryptBlock(&empty, &l1, &r1);
    BlowfishEncryptBlock(&keyed, &l2, &r2);
    // One differing half is enough to tell the two results apart.
    EXPECT_TRUE(l1 != l2 || r1 != r2);
}

TEST(TBLOWFIS, ThirteenBytesGiveTwoBlocksAndTheLength) {
    const Bytes key = sectest::Text("session key");
    TBLOWFIS cipher(key.data(), static_cast<int>(key.size()));
    const Bytes plain = sectest::Text("Hello, world!");
    ASSERT_EQ(plain.size(), 13u);
    Bytes in = plain;
    Bytes out(32, 0xEE);
    // Thirteen bytes are padded to 16 and followed by a 4-byte length, which makes 20. The output
    // needs room for both, and the input buffer is not altered.
    ASSERT_EQ(cipher.EncryptBuffer(in.data(), 13, out.data(), 32), 20);
    EXPECT_EQ(in, plain);
    // The length follows the blocks unencrypted and little-endian: 13 is 0D 00 00 00. The 0xEE
    // after it shows that nothing is written beyond byte 20.
    EXPECT_EQ(ToHex(out.data() + 16, 4), "0D000000");
    EXPECT_EQ(out[20], 0xEE);

    Bytes expected(plain.begin(), plain.end());
    // Rebuilds the expected blocks by hand: zero padding up to 16 bytes, then the plain buffer
    // function with the same key.
    expected.resize(16, 0);
    BlowfishContext ctx = Keyed(key);
    ASSERT_TRUE(BlowfishEncryptBuffer(&ctx, expected.data(), 16));
    EXPECT_EQ(ToHex(out.data(), 16), ToHex(expected));

    Bytes back(16);
    // Takes all 20 bytes, trailer included, and returns the original 13 rather than the padded 16.
    ASSERT_EQ(cipher.DecryptBuffer(out.data(), 20, back.data(), 16), 13);
    EXPECT_EQ(std::memcmp(back.data(), plain.data(), 13), 0);
    EXPECT_EQ(back[13], 0);
}

}  // namespace
