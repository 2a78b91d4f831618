/*
 * Drives the field encoding of CIXCommon in both directions, mostly through the Encode and Decode
 * helpers. A value may be enciphered and turned into Base64 on its way out; without Base64 the
 * result is escaped, because a field must not hold the characters that separate fields and rows.
 * Decoding undoes the steps in reverse order. Results are checked by round trip, by size and
 * against OpenSSL, and failures through the captured trace or the error code.
 */
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/ixfunc.h"
#include "ixtest_support.h"
#include "security/testutil.h"

namespace {

std::string Encode(CIXCommon& ds, const std::string& value, BOOL cipher, BOOL base64, BOOL codePage = FALSE) {
    char out[4096];
    DWORD length = 0;
    DWORD needed = 0;
    int error = 0;
    // This helper returns a value, so a fatal ASSERT_ cannot be used in it; a failed encode is
    // recorded and the test goes on. The size passes through a WORD, so values must stay below
    // 65536 bytes.
    EXPECT_TRUE(ds.IXTryEncode(value.data(), static_cast<WORD>(value.size()), cipher, base64, codePage, out,
                               sizeof(out), &length, &needed, &error));
    EXPECT_EQ(out[length], 0);
    return std::string(out, length);
}

bool Decode(CIXCommon& ds, const std::string& field, BOOL cipher, BOOL base64, std::string* value,
            BOOL codePage = FALSE) {
    char out[4096];
    WORD length = 0;
    if (!ds.IXDecode(field.data(), static_cast<DWORD>(field.size()), cipher, base64, codePage, out, sizeof(out),
                     &length)) {
        return false;
    }
    value->assign(out, length);
    return true;
}

TEST(IXFieldEncoding, RoundTripOverTheFlags) {
    CIXDict dict;
    dict.SetCodePages(950, 936);
    CIXCommon ds(&dict, static_cast<CWtCache*>(nullptr));
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string values[] = {"", "|", "a|b\r\nc\\", all, "\xd6\xd0\xce\xc4 GBK", std::string(700, 'x')};
    for (int flags = 0; flags < 8; ++flags) {
        const BOOL cipher = flags & 1, base64 = (flags >> 1) & 1, codePage = (flags >> 2) & 1;
        for (const std::string& value : values) {
            std::string field = Encode(ds, value, cipher, base64, codePage);
            // The explicit length 4 keeps the zero byte in the search set. A raw separator would
            // end the field or the row early.
            EXPECT_EQ(field.find_first_of(std::string("|\r\n\0", 4)), std::string::npos) << "flags " << flags;
            std::string back;
            ASSERT_TRUE(Decode(ds, field, cipher, base64, &back, codePage)) << "flags " << flags;
            EXPECT_EQ(back, value) << "flags " << flags << " value of " << value.size() << " bytes";
        }
    }
}

TEST(IXFieldEncoding, EncodedFieldIsByteExact) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    // "secret": its length 6 as 16-bit little-endian, then the bytes, one
    // 8-byte block enciphered with the field cipher (OpenSSL as reference,
    // halves swapped), then standard Base64 of the 8 bytes.
    sectest::Bytes block = {6, 0, 's', 'e', 'c', 'r', 'e', 't'};
    // Length 16 takes in the literal's terminating zero, which is part of the key.
    sectest::Bytes key = sectest::Text(std::string("kiv.ix.field.01", 16));
    sectest::Bytes enciphered = sectest::SwapWords(sectest::OpenSslEcb("BF-ECB", key, sectest::SwapWords(block), true));
    ASSERT_EQ(enciphered.size(), 8u);
    unsigned char base64[16] = {};
    ASSERT_EQ(EVP_EncodeBlock(base64, enciphered.data(), 8), 12);
    const std::string field = Encode(ds, "secret", TRUE, TRUE);
    EXPECT_EQ(field, std::string(reinterpret_cast<char*>(base64)));
    EXPECT_EQ(field, "LOKbD5TNkn0=");
}

TEST(IXFieldEncoding, SizesOfTheCipherStep) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_EQ(Encode(ds, "", TRUE, TRUE).size(), 12u) << "an empty value still gives one block";
    EXPECT_EQ(Encode(ds, "", FALSE, TRUE), "");
    // Without Base64 the cipher bytes are escaped, so they are unescaped before counting. The
    // two-byte length prefix is enciphered too: 2 + 6 fills one block of 8, while 2 + 7 = 9 needs
    // two.
    auto cipherBytes = [&](const std::string& value) {
        std::string field = Encode(ds, value, TRUE, FALSE);
        char raw[64];
        return IXUnescape(field.data(), static_cast<int>(field.size()), raw, sizeof(raw));
    };
    EXPECT_EQ(cipherBytes("123456"), 8);
    EXPECT_EQ(cipherBytes("1234567"), 16);
}

TEST(IXFieldEncoding, BackslashHexForm) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    std::vector<char> buffer(64);
    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 64, IXMODE_WRITE | IXMODE_HEXVALUES, 0x912));
    EXPECT_EQ(Encode(ds, "A\\0DB", FALSE, FALSE), "A\\rB");
    std::string back;
    // Escapes are undone first and the raw bytes are then written as hex: \r becomes 0x0D and then
    // \0D, the doubled backslash becomes 0x5C and then \5C.
    ASSERT_TRUE(Decode(ds, "A\\rB\\\\", FALSE, FALSE, &back));
    EXPECT_EQ(back, "A\\0DB\\5C") << "control bytes and backslashes come back as hex";
    ASSERT_TRUE(Decode(ds, "\xd6\\s", FALSE, FALSE, &back));
    EXPECT_EQ(back, "\xd6|") << "a lead byte takes the next byte whole";
}

TEST(IXFieldEncoding, DecodingFailures) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ixtest::CapturedTrace trace;
    std::string back;
    // An enciphered field holds at least one 8-byte block, so an empty one cannot be valid.
    EXPECT_FALSE(Decode(ds, "", TRUE, FALSE, &back));
    EXPECT_TRUE(trace.Has("CIXCommon::IXDecode:长度不正确,解密失败"));
    // A block whose length prefix (300) passes the 6 bytes after it.
    unsigned char block[8] = {0x2C, 0x01, 'a', 'b', 'c', 'd', 'e', 'f'};
    ASSERT_TRUE(IXFieldEncrypt(block, 8));
    char field[32];
    // Decoding unescapes before it deciphers, so the block has to be escaped first. Eight bytes
    // take at most 16 characters and a terminator, which fit in 32.
    int n = IXEscape(block, 8, field, sizeof(field));
    EXPECT_FALSE(Decode(ds, std::string(field, n), TRUE, FALSE, &back));
    EXPECT_TRUE(trace.Has("CIXCommon::IXDecode:解密长度异常"));
    EXPECT_FALSE(Decode(ds, "a\\q", FALSE, FALSE, &back));
    EXPECT_TRUE(trace.Has("CIXCommon::IXDecode:转义解码失败"));
    // A single Base64 character carries 6 bits, less than one byte.
    EXPECT_FALSE(Decode(ds, "Y===", FALSE, TRUE, &back));
    EXPECT_TRUE(trace.Has("CIXCommon::IXDecode:BASE64解码失败"));
}

TEST(IXFieldEncoding, OutputIsCutToItsSize) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    char out[8] = "-------";
    WORD length = 0;
    ASSERT_TRUE(ds.IXDecode("123456789", 9, FALSE, FALSE, FALSE, out, 5, &length));
    EXPECT_EQ(length, 5);
    // The cut still counts as success, and a value that fills the output gets no terminator:
    // out[5] keeps its dash.
    EXPECT_EQ(std::string(out, 7), "12345--");
}

TEST(IXFieldEncoding, EscapeThatDoesNotFitReportsTheRoomNeeded) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    char out[4];
    // length starts at 9 to show that a failure resets it to 0. Each bar becomes two characters,
    // so 8 are needed, not counting the terminator.
    DWORD length = 9, needed = 0;
    int error = 0;
    EXPECT_FALSE(ds.IXTryEncode("||||", 4, FALSE, FALSE, FALSE, out, sizeof(out), &length, &needed, &error));
    EXPECT_EQ(error, IXERR_ESCAPE);
    EXPECT_EQ(needed, 8u);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(ds.IXEncode("||||", 4, FALSE, FALSE, FALSE, out, sizeof(out), &length));
    EXPECT_EQ(ds.HasFatalError(), IXERR_ESCAPE) << "IXEncode makes it fatal";
}

}  // namespace
