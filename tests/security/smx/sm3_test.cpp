/*
 * Pins down an SM3 variant that writes the low 32 bits of the bit length into both length words of
 * its last block. Fixed digests and split input exercise the context calls, which run in the order
 * init, update, final. HashWithPadding bypasses update and final, driving the bare compression
 * from a fresh context: with standard padding it is compared with OpenSSL, which vouches for the
 * compression alone, and with the variant padding it is compared with the context calls. What
 * remains between the two results is the padding rule.
 */
#include "security/smx/sm3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "../testutil.h"

namespace {

using sectest::Bytes;
using sectest::ToHex;

std::string Sm3Hex(const Bytes& data) {
    SM3Context ctx;
    SM3Init(&ctx);
    SM3Update(&ctx, data.data(), static_cast<std::uint32_t>(data.size()));
    std::uint8_t out[32];
    SM3FinalBytes(&ctx, out);
    return ToHex(out, 32);
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

struct Sm3Vector {
    std::string message;
    const char* digest;
};

// The system's SM3: the empty message agrees with GB/T 32905; for other
// messages the last block carries the low length word twice.
TEST(SM3, VariantDigests) {
    // Digests are upper case because ToHex writes upper case. The empty message has a zero length
    // in either padding, so it can't tell the two apart. The third message is 64 bytes, exactly
    // one block, which pushes the padding into a block of its own.
    const Sm3Vector vectors[] = {
        {"", "1AB21D8355CFA17F8E61194831E81A8F22BEC8C728FEFB747ED035EB5082AA2B"},
        {"abc", "5977D56A53356FE04F752F654F96539808FE47B5B8D0FD20E707B03CB851CFC9"},
        {Repeat("abcd", 16), "F955E7ABA2FF1B12A81082F2E769C40539ED7C215B4BC28BA3E16EF2A660D286"},
    };
    for (const Sm3Vector& v : vectors) {
        SCOPED_TRACE(v.message);
        EXPECT_EQ(Sm3Hex(sectest::Text(v.message)), v.digest);
    }
}

TEST(SM3, WordFormAndOneShotHoldTheSameDigest) {
    std::uint32_t words[8];
    SM3Digest("abc", 3, words);
    // Words hold the digest most significant byte first: 5977D56A opens the hex digest of "abc" in
    // the table above and B851CFC9 closes it.
    EXPECT_EQ(words[0], 0x5977D56Au);
    EXPECT_EQ(words[7], 0xB851CFC9u);
    SM3Context ctx;
    SM3Init(&ctx);
    SM3Update(&ctx, "abc", 3);
    std::uint32_t again[8];
    SM3Final(&ctx, again);
    EXPECT_EQ(std::memcmp(words, again, sizeof words), 0);
}

// Hashes the bytes with the system's compression and a final block whose last
// 8 bytes are given, standing in for a padding rule of the test's choice.
Bytes HashWithPadding(const Bytes& message, bool standard) {
    SM3Context ctx;
    SM3Init(&ctx);
    Bytes padded = message;
    // The marker byte comes before the zero fill, so 56 message bytes become 57 and are filled up
    // to 120, giving two blocks once the length is added.
    padded.push_back(0x80);
    while (padded.size() % 64 != 56) padded.push_back(0);
    const std::uint64_t bits = std::uint64_t(message.size()) * 8;
    // For "abc", 24 bits, the last eight bytes are 00000000 00000018 in the standard form and
    // 00000018 00000018 in the variant.
    const std::uint32_t high =
        standard ? static_cast<std::uint32_t>(bits >> 32) : static_cast<std::uint32_t>(bits);
    for (int i = 3; i >= 0; --i) padded.push_back(static_cast<std::uint8_t>(high >> (8 * i)));
    for (int i = 3; i >= 0; --i) padded.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    std::uint32_t v[8];
    // SM3Init leaves the starting chain value in ctx.V. It is copied out so that the loop can
    // carry the chain itself, with each block's output as the next block's input.
    std::memcpy(v, ctx.V, sizeof v);
    for (std::size_t pos = 0; pos < padded.size(); pos += 64) {
        std::uint32_t out[8];
        SM3Compress(ctx.T, v, padded.data() + pos, out);
        std::memcpy(v, out, sizeof v);
    }
    Bytes digest(32);
    for (int i = 0; i < 8; ++i) {
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<std::uint8_t>(v[i] >> (24 - 8 * b));
    }
    return digest;
}

// Lengths run from 0 to 299, so padded messages take one to five blocks. The fixed seed repeats
// the same messages on each run.
TEST(SM3, CompressionWithStandardPaddingMatchesOpenSsl) {
    std::mt19937 rng(4662);
    for (int i = 0; i < 60; ++i) {
        const Bytes m = sectest::RandomBytes(rng, rng() % 300);
        EXPECT_EQ(ToHex(HashWithPadding(m, true)), ToHex(sectest::OpenSslDigest("SM3", m)))
            << m.size();
    }
    // This is a different value from the "abc" digest in VariantDigests, which shows that the
    // reference really follows the other padding.
    EXPECT_EQ(ToHex(sectest::OpenSslDigest("SM3", sectest::Text("abc"))),
              "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0");
}

// OpenSSL hashing the variant-padded message continues from the variant
// digest with one standard padding block.
TEST(SM3, VariantDigestIsTheChainOverTheVariantPaddedMessage) {
    std::mt19937 rng(4663);
    for (int i = 0; i < 60; ++i) {
        const Bytes m = sectest::RandomBytes(rng, rng() % 300);
        Bytes padded = m;
        padded.push_back(0x80);
        while (padded.size() % 64 != 56) padded.push_back(0);
        // Only the low word is kept, and the loop below appends it twice, big-endian.
        const auto bits = static_cast<std::uint32_t>(m.size() * 8);
        for (int twice = 0; twice < 2; ++twice) {
            for (int k = 3; k >= 0; --k)
                padded.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
        }
        SM3Context ctx;
        SM3Init(&ctx);
        SM3Update(&ctx, m.data(), static_cast<std::uint32_t>(m.size()));
        std::uint32_t v[8];
        SM3FinalWords(&ctx, v);
        // The padded message is a whole number of blocks, so OpenSSL's own padding is exactly one
        // more block: 0x80, zeros and a 64-bit length. A 3-byte message pads to 64 bytes, 512 bits
        // or 0x200, which puts 0x02 in last[62].
        std::uint8_t last[64] = {0x80};
        const std::uint64_t paddedBits = std::uint64_t(padded.size()) * 8;
        for (int k = 0; k < 8; ++k)
            last[56 + k] = static_cast<std::uint8_t>(paddedBits >> (56 - 8 * k));
        // The chain now lives in v, so the context can start over; just ctx.T is taken from it.
        SM3Init(&ctx);
        std::uint32_t out[8];
        SM3Compress(ctx.T, v, last, out);
        Bytes continued(32);
        for (int w = 0; w < 8; ++w) {
            for (int b = 0; b < 4; ++b)
                continued[4 * w + b] = static_cast<std::uint8_t>(out[w] >> (24 - 8 * b));
        }
        EXPECT_EQ(ToHex(continued), ToHex(sectest::OpenSslDigest("SM3", padded))) << m.size();
        EXPECT_EQ(Sm3Hex(m), ToHex(HashWithPadding(m, false)));
    }
}

TEST(SM3, PiecesGiveTheDigestOfTheWhole) {
    std::mt19937 rng(4664);
    const Bytes m = sectest::RandomBytes(rng, 1 + 63 + 64 + 65);
    SM3Context ctx;
    SM3Init(&ctx);
    std::size_t pos = 0;
    // The pieces leave a partial block, complete it exactly, add a whole block, then add a block
    // and one byte over: 193 bytes in all.
    for (std::size_t piece : {1u, 63u, 64u, 65u}) {
        SM3Update(&ctx, m.data() + pos, static_cast<std::uint32_t>(piece));
        pos += piece;
    }
    // An empty update with a null pointer must leave the digest unchanged.
    SM3Update(&ctx, nullptr, 0);
    std::uint8_t out[32];
    SM3FinalBytes(&ctx, out);
    EXPECT_EQ(ToHex(out, 32), Sm3Hex(m));
}

// After 56 bytes and the marker, 7 bytes of the block remain, too few for the 8 length bytes, so
// these move to a second block.
TEST(SM3, FiftySixBytesNeedTwoFinalBlocks) {
    const Bytes m = sectest::Text(Repeat("0123456", 8));
    ASSERT_EQ(m.size(), 56u);
    SM3Context ctx;
    SM3Init(&ctx);
    SM3Update(&ctx, m.data(), 56);
    std::uint32_t before[8];
    // Taken before SM3FinalBytes, because the compressions by hand have to start from the chain as
    // it stood ahead of the padding.
    std::memcpy(before, ctx.V, sizeof before);
    std::uint8_t out[32];
    SM3FinalBytes(&ctx, out);
    // The same digest from two compressions done by hand.
    std::uint8_t first[64] = {};
    std::memcpy(first, m.data(), 56);
    first[56] = 0x80;
    std::uint8_t second[64] = {};
    // Bytes 56 to 59 are the high length word and 60 to 63 the low one; the variant puts the same
    // value in both.
    second[59] = second[63] = 0xC0;  // 448 bits = 0x1C0
    second[58] = second[62] = 0x01;
    std::uint32_t v1[8], v2[8];
    SM3Compress(ctx.T, before, first, v1);
    SM3Compress(ctx.T, v1, second, v2);
    Bytes expect(32);
    for (int w = 0; w < 8; ++w) {
        for (int b = 0; b < 4; ++b)
            expect[4 * w + b] = static_cast<std::uint8_t>(v2[w] >> (24 - 8 * b));
    }
    EXPECT_EQ(ToHex(out, 32), ToHex(expect));
}

}  // namespace
