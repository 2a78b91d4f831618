/*
 * Pins the exact results of the Base64 functions declared in tinyxml.h, including where they part
 * from the standard. Fixed vectors cover each direction, the size tests probe the smallest buffer
 * that fits and the one just below it, and a round trip over lengths 0 to 64 ties encoder and
 * decoder together. The functions return the number of characters or bytes produced, or -1 when
 * they refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "litexml/tinyxml.h"

namespace {

struct EncodeCase {
    std::string data;
    const char* text;
};

// Lengths 3k and 3k + 2 are standard Base64 (RFC 4648 section 10 vectors);
// for 3k + 1 the missing bytes count as '=' (0x3D), which changes the second
// character of the last group: 'f' = 0x66 gives 011001|10 0011|... -> Z, j.
TEST(FieldBase64, EncodeVectors) {
    // The data is held as std::string so that zero bytes survive. The case with four of them needs
    // the explicit length, because construction from a plain literal would stop at the first zero.
    const EncodeCase cases[] = {
        {"", ""},
        {"a", "YT=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZD=="},
        {"f", "Zj=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYj=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string(1, '\0'), "AD=="},
        {std::string(1, '\xff'), "/z=="},
        {std::string("\x00\x00\x00\x00", 4), "AAAAAD=="},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const EncodeCase& c : cases) {
        char buffer[64];
        int n =
            Base64Encode(c.data.data(), static_cast<int>(c.data.size()), buffer, sizeof(buffer));
        EXPECT_EQ(n, static_cast<int>(std::string(c.text).size())) << c.text;
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(FieldBase64, EncodeNeedsRoomForTheTerminator) {
    char buffer[16];
    EXPECT_EQ(Base64Encode("a", 1, buffer, 4), -1);
    // Four characters plus the terminator need 5 bytes, yet the result is 4: the terminator must
    // fit but isn't counted.
    EXPECT_EQ(Base64Encode("a", 1, buffer, 5), 4);
    EXPECT_STREQ(buffer, "YT==");
    EXPECT_EQ(Base64Encode("abcd", 4, buffer, 7), -1);  // second group does not fit
    EXPECT_EQ(Base64Encode("abcd", 4, buffer, 8), -1);  // terminator does not fit
    EXPECT_EQ(Base64Encode("abcd", 4, buffer, 9), 8);
    EXPECT_EQ(Base64Encode("", 0, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Base64Encode("", 0, buffer, 0), -1);
    EXPECT_EQ(Base64Encode(nullptr, 3, buffer, sizeof(buffer)), -1);
}

struct DecodeCase {
    const char* note;
    std::string text;
    // Kept apart from the length of the text so that a case can end early: 4 of the 8 characters
    // of "YWJjZA==" decode to "abc".
    int count;  // characters handed in
    std::string bytes;
    int result;
};

TEST(FieldBase64, DecodeVectors) {
    const DecodeCase cases[] = {
        {"standard one byte", "YQ==", 4, "a", 1},
        {"field form one byte", "YT==", 4, "a", 1},
        {"two bytes", "YWI=", 4, "ab", 2},
        {"three bytes", "YWJj", 4, "abc", 3},
        {"field form four bytes", "YWJjZD==", 8, "abcd", 4},
        {"standard four bytes", "YWJjZA==", 8, "abcd", 4},
        {"missing pads count as =", "YWJjZA", 6, "abcd", 4},
        {"count cuts the text", "YWJjZA==", 4, "abc", 3},
        {"zero byte field form", "AD==", 4, std::string(1, '\0'), 1},
        {"pad inside the text shortens its group", "YQ==YWJj", 8, "aabc", 4},
        {"three pads stop the decoding", "YWJj===A", 8, "", -1},
        {"nothing", "", 0, "", 0},
        {"RFC vector", "Zm9vYmFy", 8, "foobar", 6},
    };
    // A group gives three bytes less one for each pad, wherever it stands: "YQ==YWJj" yields 1 + 3
    // = 4 bytes. Three pads in a group make the whole call fail.
    for (const DecodeCase& c : cases) {
        unsigned char buffer[32] = {};
        int n = Base64Decode(c.text.data(), c.count, buffer, sizeof(buffer));
        EXPECT_EQ(n, c.result) << c.note;
        // A refused case returns -1, which would turn into a huge length in the cast below.
        if (c.result >= 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n)),
                      c.bytes)
                << c.note;
        }
    }
}

TEST(FieldBase64, DecodeTakesCharactersUnchecked) {
    // '*' is no Base64 character: its table value 64 is shifted in as it is.
    unsigned char buffer[4] = {};
    EXPECT_EQ(Base64Decode("A*==", 4, buffer, sizeof(buffer)), 1);
    // 'A' contributes 0, so the first byte is (0 << 2) | (64 >> 4) = 4.
    EXPECT_EQ(buffer[0], 64 >> 4);
}

TEST(FieldBase64, DecodeStopsWhenAGroupDoesNotFit) {
    unsigned char buffer[8] = {};
    // The first group fills the 3 bytes and the second needs one more, so the whole call fails
    // instead of returning a partial count.
    EXPECT_EQ(Base64Decode("YWJjZA==", 8, buffer, 3), -1);
    EXPECT_EQ(Base64Decode("YWJjZA==", 8, buffer, 4), 4);
    EXPECT_EQ(Base64Decode("YWJj", 4, buffer, 2), -1);
    // Room is measured in the bytes really produced: this padded group needs 2, not 3.
    EXPECT_EQ(Base64Decode("YWI=", 4, buffer, 2), 2);
}

TEST(FieldBase64, DecodeTextRunsToTheTerminator) {
    unsigned char buffer[16] = {};
    EXPECT_EQ(Base64DecodeText("YWJjZD==", buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
    EXPECT_EQ(Base64DecodeText("", buffer, sizeof(buffer)), 0);
    // Without a count, missing pads are not filled in: these six characters are refused here,
    // although Base64Decode accepts them with a count of 6.
    EXPECT_EQ(Base64DecodeText("YWJjZA", buffer, sizeof(buffer)), -1);
    EXPECT_EQ(Base64DecodeText("Y===", buffer, sizeof(buffer)), -1);
    EXPECT_EQ(Base64DecodeText("YWJjZA==", buffer, 3), -1);
    EXPECT_EQ(Base64DecodeText(nullptr, buffer, sizeof(buffer)), -1);
}

TEST(FieldBase64, EveryLengthComesBack) {
    std::string data;
    // The factor 37 is odd, so the 64 values stay distinct after wrapping to a byte, and many have
    // the top bit set.
    for (int i = 0; i < 64; ++i) data += static_cast<char>(i * 37 + 11);
    for (int len = 0; len <= 64; ++len) {
        char text[128];
        int n = Base64Encode(data.data(), len, text, sizeof(text));
        // Each started group of three bytes takes four characters: length 4 gives (4 + 2) / 3 * 4
        // = 8.
        ASSERT_EQ(n, (len + 2) / 3 * 4) << len;
        unsigned char bytes[64];
        ASSERT_EQ(Base64Decode(text, n, bytes, sizeof(bytes)), len) << len;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(len)),
                  data.substr(0, static_cast<std::size_t>(len)))
            << len;
        ASSERT_EQ(Base64DecodeText(text, bytes, sizeof(bytes)), len) << len;
    }
}

TEST(FieldBase64, InitDecodeTableKeepsDecoding) {
    // The other tests decode without this call, so it is no precondition; making it must leave the
    // results unchanged.
    Base64InitDecodeTable();
    unsigned char buffer[4] = {};
    EXPECT_EQ(Base64Decode("YWJj", 4, buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
}

}  // namespace
