// Hex-text operations of Blowfish and the DES family.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "security/blowfish.h"
#include "security/des.h"
#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::ToHex;

// The key length comes from strlen, so the key ends at its first zero byte and the terminator is
// not part of it. The keyed context is handed back by value.
BlowfishContext BlowfishKeyed(const char* key) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, key, static_cast<int>(std::strlen(key)));
    return ctx;
}

// The terminating zero is part of the padded text, so eight characters need nine bytes, which fill
// two 8-byte blocks and give 32 digits. Seven characters plus the zero fit one block exactly, and
// an empty text still takes one block, giving 16 digits.
TEST(BlowfishHex, LengthsFollowThePaddedText) {
    const BlowfishContext ctx = BlowfishKeyed("hex key");
    char out[64];
    ASSERT_TRUE(BlowfishEncryptToHex("12345678", out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 32u);
    ASSERT_TRUE(BlowfishEncryptToHex("1234567", out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 16u);
    ASSERT_TRUE(BlowfishEncryptToHex("", out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 16u);
}

// OpenSSL's BF-ECB reads the two words of a block in a different byte order than this Blowfish.
// The words are therefore swapped both before the reference cipher runs and again on its result;
// leaving out either swap would break the match.
TEST(BlowfishHex, DigitsAreTheCipherOfTheZeroPaddedText) {
    const char* key = "published order";
    const BlowfishContext ctx = BlowfishKeyed(key);
    char out[64];
    ASSERT_TRUE(BlowfishEncryptToHex("password", out, sizeof out, &ctx));
    Bytes padded = sectest::Text("password");
    // The eight characters already fill a block, so the terminator forces a second one: 16 bytes,
    // the last eight of them zero.
    padded.resize(16, 0);
    const Bytes ref =
        sectest::OpenSslEcb("BF-ECB", sectest::Text(key), sectest::SwapWords(padded), true);
    EXPECT_EQ(std::string(out), ToHex(sectest::SwapWords(ref)));
}

TEST(BlowfishHex, CapacityMustHoldTheTerminator) {
    const BlowfishContext ctx = BlowfishKeyed("k");
    char out[40];
    // The fill makes the empty string seen after the refusal provably the work of the call.
    std::memset(out, 'X', sizeof out);
    // Three characters give one block and 16 digits, so 16 bytes leave no room for the terminator
    // and 17 are just enough.
    EXPECT_FALSE(BlowfishEncryptToHex("abc", out, 16, &ctx));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(BlowfishEncryptToHex("abc", out, 17, &ctx));
    EXPECT_EQ(std::strlen(out), 16u);
}

TEST(BlowfishHex, DecryptRoundTripsAndAcceptsLowerCase) {
    const BlowfishContext ctx = BlowfishKeyed("k2");
    char hex[128], text[64];
    ASSERT_TRUE(BlowfishEncryptToHex("round trip text", hex, sizeof hex, &ctx));
    ASSERT_TRUE(BlowfishDecryptFromHex(hex, text, sizeof text, &ctx));
    EXPECT_STREQ(text, "round trip text");
    // The encryptor writes upper-case digits, so the hex text is folded in place to try the other
    // case.
    for (char* p = hex; *p; ++p) *p = static_cast<char>(std::tolower(*p));
    ASSERT_TRUE(BlowfishDecryptFromHex(hex, text, sizeof text, &ctx));
    EXPECT_STREQ(text, "round trip text");
    // The text (15 characters) must be shorter than the capacity.
    std::strcpy(text, "unchanged");
    EXPECT_FALSE(BlowfishDecryptFromHex(hex, text, 15, &ctx));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(BlowfishDecryptFromHex(hex, text, 16, &ctx));
    // A capacity of zero is a failure here, whereas DESDecryptFromHex reports success for it.
    EXPECT_FALSE(BlowfishDecryptFromHex(hex, text, 0, &ctx));
}

TEST(BlowfishHex, RefusesPartialBlocksAndUnkeyedContexts) {
    const BlowfishContext ctx = BlowfishKeyed("k3");
    char text[64] = "unchanged";
    // These 24 digits are 12 bytes, one and a half blocks, and the refusal also empties the
    // output.
    EXPECT_FALSE(BlowfishDecryptFromHex("0123456789ABCDEF01234567", text, sizeof text, &ctx));
    EXPECT_STREQ(text, "");
    BlowfishContext unkeyed;
    // A context that has only been reset counts as unkeyed, and both directions must refuse it.
    BlowfishReset(&unkeyed);
    std::strcpy(text, "unchanged");
    EXPECT_FALSE(BlowfishEncryptToHex("abc", text, sizeof text, &unkeyed));
    EXPECT_STREQ(text, "");
    // Sixteen digits are one whole block, so only the missing key can cause this refusal.
    EXPECT_FALSE(BlowfishDecryptFromHex("0123456789ABCDEF", text, sizeof text, &unkeyed));
    EXPECT_FALSE(BlowfishEncryptToHex(nullptr, text, sizeof text, &ctx));
}

TEST(BlowfishHex, OneShotFormsUseTheKeyText) {
    char hex[64], direct[64], text[64];
    ASSERT_TRUE(BlowfishEncryptTextWithKey("saved password", hex, sizeof hex, "the key"));
    const BlowfishContext ctx = BlowfishKeyed("the key");
    ASSERT_TRUE(BlowfishEncryptToHex("saved password", direct, sizeof direct, &ctx));
    EXPECT_STREQ(hex, direct);
    ASSERT_TRUE(BlowfishDecryptTextWithKey(hex, text, sizeof text, "the key"));
    EXPECT_STREQ(text, "saved password");
    // Decrypting with a wrong key still returns true, since nothing in the hex text identifies the
    // key. Callers can't use the return value to tell whether the key was right.
    ASSERT_TRUE(BlowfishDecryptTextWithKey(hex, text, sizeof text, "other key"));
    EXPECT_STRNE(text, "saved password");
}

// The mode sets the unit to which text and terminator are padded: 8 bytes for mode 0 and 24 bytes
// for mode 3. In mode 3, seven characters fill one unit, or 48 digits, while 24 characters plus
// the zero need 25 bytes, so two units and 96 digits.
TEST(DESHex, LengthsFollowTheUnit) {
    DESContext ctx;
    DESInit(&ctx, "key", 0);
    char out[128];
    ASSERT_TRUE(DESEncryptToHex("12345678", out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 32u);
    ASSERT_TRUE(DESEncryptToHex("1234567", out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 16u);
    DESInit(&ctx, "key", 3);
    ASSERT_TRUE(DESEncryptToHex("1234567", out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 48u);
    ASSERT_TRUE(DESEncryptToHex(std::string(24, 'x').c_str(), out, sizeof out, &ctx));
    EXPECT_EQ(std::strlen(out), 96u);
}

TEST(DESHex, DigitsAreTheCipherOfTheZeroPaddedText) {
    DESContext ctx;
    DESInit(&ctx, "password cipher", 0);
    char out[64];
    ASSERT_TRUE(DESEncryptToHex("secret", out, sizeof out, &ctx));
    Bytes padded = sectest::Text("secret");
    padded.resize(8, 0);
    // The reference takes the key bytes from the context, so this test covers padding and cipher
    // but not how the key text becomes key1. No word swap is needed, unlike with Blowfish.
    const Bytes ref = sectest::OpenSslEcb("DES-ECB", Bytes(ctx.key1, ctx.key1 + 8), padded, true);
    EXPECT_EQ(std::string(out), ToHex(ref));
}

TEST(DESHex, CapacityMustHoldTheTerminator) {
    DESContext ctx;
    DESInit(&ctx, "key", 3);
    char out[64];
    std::memset(out, 'X', sizeof out);
    // One 24-byte unit gives 48 digits, so 49 is the smallest capacity that works.
    EXPECT_FALSE(DESEncryptToHex("abc", out, 48, &ctx));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(DESEncryptToHex("abc", out, 49, &ctx));
    EXPECT_EQ(std::strlen(out), 48u);
}

TEST(DESHex, DecryptRoundTripsAndAcceptsLowerCase) {
    for (std::uint32_t mode : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(mode);
        char hex[256], text[128];
        ASSERT_TRUE(DESEncryptTextWithKey("stored text", hex, sizeof hex, "file key", mode));
        ASSERT_TRUE(DESDecryptTextWithKey(hex, text, sizeof text, "file key", mode));
        EXPECT_STREQ(text, "stored text");
        for (char* p = hex; *p; ++p) *p = static_cast<char>(std::tolower(*p));
        ASSERT_TRUE(DESDecryptTextWithKey(hex, text, sizeof text, "file key", mode));
        EXPECT_STREQ(text, "stored text");
    }
}

TEST(DESHex, DecryptChecks) {
    DESContext ctx;
    DESInit(&ctx, "key", 3);
    char hex[128], text[64];
    // Eleven characters are padded to one 24-byte unit, which decrypts to a text that needs 12
    // bytes with its terminator.
    ASSERT_TRUE(DESEncryptToHex("eleven char", hex, sizeof hex, &ctx));
    std::strcpy(text, "unchanged");
    EXPECT_FALSE(DESDecryptFromHex("0123456789ABCDEF", text, sizeof text, &ctx));  // not a unit
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(DESDecryptFromHex(hex, text, 11, &ctx));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(DESDecryptFromHex(hex, text, 12, &ctx));
    EXPECT_STREQ(text, "eleven char");
    // Without a usable output nothing is copied, and that is no failure.
    EXPECT_TRUE(DESDecryptFromHex(hex, nullptr, 64, &ctx));
    std::strcpy(text, "unchanged");
    // With a capacity of zero not even a terminator may be written, so the old text must survive.
    EXPECT_TRUE(DESDecryptFromHex(hex, text, 0, &ctx));
    EXPECT_STREQ(text, "unchanged");
    // Empty hex is zero units, which is valid and yields an empty text.
    EXPECT_TRUE(DESDecryptFromHex("", text, 4, &ctx));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(DESEncryptToHex(nullptr, text, sizeof text, &ctx));
}

TEST(DESHex, OneShotFormsMatchAKeyedContext) {
    char a[128], b[128];
    // A null key is accepted and gives the same digits as the fixed key text used for the context
    // below.
    ASSERT_TRUE(DESEncryptTextWithKey("same", a, sizeof a, nullptr, 3));
    DESContext ctx;
    DESInit(&ctx, "nil-pad-dvq", 3);
    ASSERT_TRUE(DESEncryptToHex("same", b, sizeof b, &ctx));
    EXPECT_STREQ(a, b);
}

}  // namespace
