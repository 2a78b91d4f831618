/*
 * Checks the MD5 functions against the RFC vectors and against OpenSSL, through both the one-shot
 * calls and the Init, Update, Final sequence on a context. The remaining tests pin down what
 * happens without usable input, where the raw and the hex functions differ: the raw ones fill the
 * digest with zeros, the hex one leaves an empty text. Hex written by the library is lower case
 * while ToHex gives upper case, so expected strings differ in case from test to test.
 */
#include "security/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::ToHex;

// The digest is lower-case hex, as the MD5Hex functions write it, so it can be compared directly
// with their output.
struct Md5Vector {
    const char* message;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Md5Vector kMd5Vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, Rfc1321Vectors) {
    for (const Md5Vector& v : kMd5Vectors) {
        SCOPED_TRACE(v.message);
        // Room for 32 digits and the terminator.
        char hex[33];
        MD5HexOfString(v.message, hex);
        EXPECT_STREQ(hex, v.digest);
        MD5HexOfBuffer(v.message, static_cast<int>(std::strlen(v.message)), hex);
        EXPECT_STREQ(hex, v.digest);
        std::uint8_t raw[16];
        MD5OfString(v.message, raw);
        // Going through FromHex and ToHex brings the lower-case vector to the upper case that
        // ToHex gives for the raw digest.
        EXPECT_EQ(ToHex(raw, 16), ToHex(sectest::FromHex(v.digest)));
    }
}

TEST(MD5, PiecesGiveTheDigestOfTheWhole) {
    MD5Context ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, "a", 1);
    MD5Update(&ctx, "bc", 2);
    std::uint8_t digest[16];
    MD5Final(digest, &ctx);
    EXPECT_EQ(ToHex(digest, 16), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(MD5, MatchesOpenSslOnRandomMessagesFedInPieces) {
    std::mt19937 rng(4606);
    for (int i = 0; i < 100; ++i) {
        const Bytes data = sectest::RandomBytes(rng, rng() % 1000);
        MD5Context ctx;
        MD5Init(&ctx);
        std::size_t pos = 0;
        while (pos < data.size()) {
            // Pieces run from 0 to 129 bytes, so some are empty and others cross one or more
            // 64-byte block boundaries. An empty piece leaves pos unchanged and the loop simply
            // draws again.
            const std::size_t piece = std::min<std::size_t>(data.size() - pos, rng() % 130);
            MD5Update(&ctx, data.data() + pos, static_cast<std::uint32_t>(piece));
            pos += piece;
        }
        std::uint8_t digest[16];
        MD5Final(digest, &ctx);
        EXPECT_EQ(ToHex(digest, 16), ToHex(sectest::OpenSslDigest("MD5", data))) << data.size();
    }
}

TEST(MD5, EmptyBufferGivesZerosButEmptyTextGivesTheDigest) {
    std::uint8_t out[16];
    std::memset(out, 0xAA, 16);
    // A length of zero counts as no input for the raw buffer function, even with a valid pointer,
    // and gives zeros instead of the digest of an empty message.
    MD5OfBuffer("abc", 0, out);
    EXPECT_EQ(ToHex(out, 16), std::string(32, '0'));
    MD5OfBuffer(nullptr, 3, out);
    EXPECT_EQ(ToHex(out, 16), std::string(32, '0'));
    MD5OfString("", out);
    EXPECT_EQ(ToHex(out, 16), "D41D8CD98F00B204E9800998ECF8427E");
    std::memset(out, 0xAA, 16);
    MD5OfString(nullptr, out);
    EXPECT_EQ(ToHex(out, 16), std::string(32, '0'));
    MD5OfBuffer("abc", 3, out);
    EXPECT_EQ(ToHex(out, 16), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(MD5, HexOfBufferWithoutADigestLeavesAnEmptyText) {
    char hex[33] = "unchanged";
    MD5HexOfBuffer("abc", -1, hex);
    EXPECT_STREQ(hex, "");
    std::strcpy(hex, "unchanged");
    MD5HexOfBuffer(nullptr, 5, hex);
    EXPECT_STREQ(hex, "");
    // Length zero is valid for the hex function, even with a null buffer, and gives the digest of
    // the empty message. Only a negative length, or a null buffer with a positive length, leaves
    // the text empty.
    MD5HexOfBuffer(nullptr, 0, hex);
    EXPECT_STREQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
    // A null output must be tolerated; there is no result to check.
    MD5HexOfBuffer("abc", 3, nullptr);
}

TEST(MD5, DigestEqual) {
    const std::uint8_t zeros[16] = {};
    std::uint8_t other[16] = {};
    EXPECT_FALSE(MD5DigestEqual(zeros, nullptr));
    EXPECT_FALSE(MD5DigestEqual(nullptr, zeros));
    EXPECT_TRUE(MD5DigestEqual(zeros, other));
    // The difference sits in the last byte, so a comparison that stopped early would miss it.
    other[15] = 1;
    EXPECT_FALSE(MD5DigestEqual(zeros, other));
}

}  // namespace
