// The Base64 codecs of the user-interface layers: RFC 4648 vectors and the
// decoders' own rules for padding, odd lengths and foreign characters.
#include "feature/base64ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
constexpr Vector kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

const BYTE* BytesOf(const char* text) { return reinterpret_cast<const BYTE*>(text); }

TEST(Base64UI, EncodersFollowRfc4648) {
    for (const Vector& v : kRfc4648) {
        SCOPED_TRACE(v.plain);
        const auto length = static_cast<DWORD>(std::strlen(v.plain));
        std::unique_ptr<char[]> text(Base64EncodeToNew(BytesOf(v.plain), length));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text.get(), v.encoded);

        char into[16];
        std::memset(into, 'X', sizeof into);
        EXPECT_EQ(Base64EncodeInto(BytesOf(v.plain), static_cast<int>(length), into),
                  static_cast<int>(std::strlen(v.encoded)));
        EXPECT_STREQ(into, v.encoded);
    }
    EXPECT_EQ(Base64EncodeToNew(nullptr, 3), nullptr);
}

TEST(Base64UI, TwentyFourBytesGiveThirtyTwoCharactersWithoutPadding) {
    std::vector<BYTE> unit(24);
    for (int i = 0; i < 24; ++i) unit[static_cast<std::size_t>(i)] = static_cast<BYTE>(0xF0 + i);
    std::unique_ptr<char[]> text(Base64EncodeToNew(unit.data(), 24));
    ASSERT_EQ(std::strlen(text.get()), 32u);
    EXPECT_EQ(std::strchr(text.get(), '='), nullptr);
    DWORD length = 0;
    std::unique_ptr<BYTE[]> back(Base64DecodeToNew(text.get(), &length, FALSE));
    ASSERT_EQ(length, 24u);
    EXPECT_EQ(std::vector<BYTE>(back.get(), back.get() + 24), unit);
}

TEST(Base64UI, DecodeToNewGivesThreeBytesPerGroup) {
    for (const Vector& v : kRfc4648) {
        SCOPED_TRACE(v.encoded);
        DWORD length = 99;
        std::unique_ptr<BYTE[]> bytes(Base64DecodeToNew(v.encoded, &length, FALSE));
        const std::size_t plain = std::strlen(v.plain);
        const std::size_t groups = std::strlen(v.encoded) / 4;
        ASSERT_EQ(length, groups * 3) << "padding decodes as zero bytes";
        std::string expected(v.plain);
        expected.resize(groups * 3, '\0');
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), length), expected);
        EXPECT_LE(plain, static_cast<std::size_t>(length));
    }
}

TEST(Base64UI, DecodeToNewIgnoresAnIncompleteLastGroupAndCountsForeignCharactersAsZero) {
    DWORD length = 0;
    std::unique_ptr<BYTE[]> six(Base64DecodeToNew("Zm9vYm", &length, TRUE));
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(six.get()), 3), "foo");

    std::unique_ptr<BYTE[]> foreign(Base64DecodeToNew("Z*9v", &length, FALSE));
    ASSERT_EQ(length, 3u);
    // Z=25, '*'=0, 9=61, v=47.
    EXPECT_EQ(foreign[0], 25 << 2);
    EXPECT_EQ(foreign[1], 61 >> 2);
    EXPECT_EQ(foreign[2], static_cast<BYTE>((61 & 3) << 6 | 47));

    EXPECT_EQ(Base64DecodeToNew(nullptr, &length, FALSE), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(Base64UI, CharacterTests) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        EXPECT_TRUE(IsBase64Char(alphabet[i])) << alphabet[i];
        EXPECT_EQ(Base64CharValue(alphabet[i]), static_cast<int>(i)) << alphabet[i];
    }
    EXPECT_TRUE(IsBase64Char('='));
    for (char ch : std::string(" -_*\n\r.")) EXPECT_FALSE(IsBase64Char(ch)) << int(ch);
    EXPECT_EQ(Base64CharValue('='), 63);
    EXPECT_EQ(Base64CharValue('-'), 63);
}

TEST(Base64UI, DecodeIntoCleansTheTextAndSkipsPaddingBytes) {
    for (const Vector& v : kRfc4648) {
        SCOPED_TRACE(v.encoded);
        std::string text = v.encoded;
        BYTE out[16];
        std::memset(out, 0xAA, sizeof out);
        const int n = Base64DecodeInto(text.data(), static_cast<int>(text.size()), out);
        ASSERT_EQ(n, static_cast<int>(std::strlen(v.plain)));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n)), v.plain);
        EXPECT_EQ(out[n], 0xAA) << "no byte written for a padding position";
    }
    std::string dirty = "Zm9v\r\nYm*Fy -";
    BYTE out[16] = {};
    EXPECT_EQ(Base64DecodeInto(dirty.data(), static_cast<int>(dirty.size()), out), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "foobar");
    EXPECT_EQ(std::string(dirty.c_str()), "Zm9vYmFy") << "cleaned in place";
}

TEST(Base64UI, TextHelpers) {
    std::unique_ptr<char[]> copy(DuplicateText("abc"));
    EXPECT_STREQ(copy.get(), "abc");
    EXPECT_EQ(DuplicateText(nullptr), nullptr);
    std::unique_ptr<char[]> room(AllocTextSized("abcd"));
    ASSERT_NE(room, nullptr);
    std::memcpy(room.get(), "wxyz", 5);  // five bytes: ASan checks the size
    EXPECT_STREQ(room.get(), "wxyz");
    EXPECT_EQ(AllocTextSized(nullptr), nullptr);
}

}  // namespace
