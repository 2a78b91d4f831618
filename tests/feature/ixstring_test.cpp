// Texts of the wrapper: decoding in the toolkit's encodings (GB 18030's
// two- and four-byte forms among them), UTF-8 to GBK
// as the session bridge converts, and replacing every occurrence.
#include "feature/ixstring.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(IXString, DecodeUtf8OnlyWhenValid) {
    struct Row {
        std::string bytes;
        bool valid;
    } rows[] = {
        {"", true},
        {"ascii", true},
        {"\xE4\xB8\xAD", true},
        {std::string("a\0b", 3), true},
        {"\xF0\x9F\x98\x80", true},
        {"\xE4\xB8", false},          // cut short
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xD6\xD0", false},          // GBK
        {"\x80", false},
    };
    for (const Row& row : rows) {
        const auto expected = row.valid ? std::optional<std::string>(row.bytes) : std::nullopt;
        EXPECT_EQ(IXDecodeString(row.bytes.data(), row.bytes.size(), kIXEncodingUTF8), expected)
            << testing::PrintToString(row.bytes);
    }
}

TEST(IXString, DecodeGbkOneAndTwoByteForms) {
    struct Row {
        std::string bytes;
        std::optional<std::string> utf8;  // none: does not decode
    } rows[] = {
        {"", ""},
        {"abc", "abc"},
        {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {std::string("\xD6\xD0\0", 3), std::string("\xE4\xB8\xAD\0", 4)},  // a zero byte is text
        {"\xD6", std::nullopt},                                            // lead byte alone
        {"\x80", std::nullopt},
        {"\xFF\xA1", std::nullopt},
        {"\xD6\x30", std::nullopt},  // a four-byte form's second byte
        {"\x81\x7F", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IXDecodeString(row.bytes.data(), row.bytes.size(), kIXEncodingGB18030), row.utf8)
            << testing::PrintToString(row.bytes);
    }
    EXPECT_FALSE(IXDecodeString("abc", 3, 1)) << "an encoding the wrapper does not know";
}

TEST(IXString, DecodeGb18030FourByteForms) {
    // Each form checked against ICU's GB 18030 encoder: U+0080, U+00A5,
    // U+3400, U+FFFF, U+20000, U+10FFFF; 0x84 0x31 0xA5 0x30 and
    // 0xE3 0x32 0x9A 0x36 lie just past the mapped ranges.
    struct Row {
        std::string bytes;
        std::optional<std::string> utf8;  // none: does not decode
    } rows[] = {
        {"\x81\x30\x81\x30", "\xC2\x80"},
        {"\x81\x30\x84\x36", "\xC2\xA5"},
        {"\x81\x39\xEE\x39", "\xE3\x90\x80"},
        {"\x84\x31\xA4\x39", "\xEF\xBF\xBF"},
        {"\x95\x32\x82\x36", "\xF0\xA0\x80\x80"},
        {"\xE3\x32\x9A\x35", "\xF4\x8F\xBF\xBF"},
        // Mixed with ASCII and two-byte forms, and two four-byte forms in a row.
        {"A\xD6\xD0\x95\x32\x82\x36\xCE\xC4"
         "b\x81\x39\xEE\x39",
         "A\xE4\xB8\xAD\xF0\xA0\x80\x80\xE6\x96\x87"
         "b\xE3\x90\x80"},
        {"\x95\x32\x82\x36\x81\x39\xEE\x39", "\xF0\xA0\x80\x80\xE3\x90\x80"},
        {std::string("\x81\x39\xEE\x39\0", 5), std::string("\xE3\x90\x80\0", 4)},
        // Cut short, at the end or before a following character.
        {"\x95\x32\x82", std::nullopt},
        {"a\x95\x32", std::nullopt},
        {"\x95\x32\x82\x36\x95", std::nullopt},
        {"\x95\x32\x82"
         "a",
         std::nullopt},
        // A third byte that is no lead byte, a fourth that is no digit.
        {"\x95\x32\x30\x36", std::nullopt},
        {"\x95\x32\xFF\x36", std::nullopt},
        {"\x95\x32\x82\x41", std::nullopt},
        // Well formed but outside the ranges GB 18030 maps.
        {"\x84\x31\xA5\x30", std::nullopt},
        {"\x8F\x39\xFE\x39", std::nullopt},
        {"\xE3\x32\x9A\x36", std::nullopt},
        {"\xFE\x39\xFE\x39", std::nullopt},
        {"\xD6\xD0\x84\x31\xA5\x30", std::nullopt},  // never the good part alone
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IXDecodeString(row.bytes.data(), row.bytes.size(), kIXEncodingGB18030), row.utf8)
            << testing::PrintToString(row.bytes);
    }
}

TEST(IXString, Utf8ToGbkStopsAtTheFirstForeignCharacter) {
    EXPECT_EQ(IXUtf8ToGbk("a\xE4\xB8\xAD"
                          "b"),
              "a\xD6\xD0"
              "b");
    EXPECT_EQ(IXUtf8ToGbk("x\xE4\xB8\xAD\xF0\x9F\x98\x80\xE4\xB8\xAD"), "x\xD6\xD0") << "the emoji ends it";
    EXPECT_EQ(IXUtf8ToGbk("ok\xC0\xAFrest"), "ok") << "invalid UTF-8 ends it";
    EXPECT_EQ(IXUtf8ToGbk(std::string("ab\0cd", 5)), "ab") << "the text ends at its zero byte";
    EXPECT_EQ(IXUtf8ToGbk(""), "");
    bool whole = false;
    IXUtf8ToGbk("a\xE4\xB8\xAD", &whole);
    EXPECT_TRUE(whole);
    IXUtf8ToGbk("a\xF0\x9F\x98\x80", &whole);
    EXPECT_FALSE(whole);
    IXUtf8ToGbk(std::string("ab\0\xF0\x9F\x98\x80", 7), &whole);
    EXPECT_TRUE(whole) << "the text ends at its zero byte";
}

TEST(IXString, Utf8ToGb18030WritesFourByteFormsForWhatGbkLacks) {
    struct Row {
        std::string utf8;
        std::string bytes;
        bool whole;
    } rows[] = {
        // What GBK holds is written as IXUtf8ToGbk writes it.
        {"a\xE4\xB8\xAD"
         "b",
         "a\xD6\xD0"
         "b",
         true},
        // U+20000, U+3400, U+1F600, U+0080, U+00A5, U+10FFFF beside GBK's forms.
        {"\xF0\xA0\x80\x80\xE4\xB8\xAD\xE3\x90\x80", "\x95\x32\x82\x36\xD6\xD0\x81\x39\xEE\x39", true},
        {"x\xF0\x9F\x98\x80y", "x\x94\x39\xFC\x36y", true},
        {"\xC2\x80\xC2\xA5\xF4\x8F\xBF\xBF", "\x81\x30\x81\x30\x81\x30\x84\x36\xE3\x32\x9A\x35", true},
        // Invalid UTF-8 ends it; so does the text's zero byte.
        {"ok\xF0\xA0\x80\x80\xC0\xAFrest", "ok\x95\x32\x82\x36", false},
        {std::string("ab\0\xF0\x9F\x98\x80", 7), "ab", true},
        {"", "", true},
    };
    for (const Row& row : rows) {
        bool whole = !row.whole;
        const std::string bytes = IXUtf8ToGb18030(row.utf8, &whole);
        EXPECT_EQ(bytes, row.bytes) << testing::PrintToString(row.utf8);
        EXPECT_EQ(whole, row.whole) << testing::PrintToString(row.utf8);
        if (row.whole) {
            const std::string text = row.utf8.substr(0, std::char_traits<char>::length(row.utf8.c_str()));
            EXPECT_EQ(IXDecodeString(bytes.data(), bytes.size(), kIXEncodingGB18030), text) << "read back";
        }
    }
}

TEST(IXString, ReplaceAllSearchesFromTheStartAgain) {
    std::string bars = "a|b||c";
    EXPECT_EQ(IXReplaceAll(bars, "|", "\\s"), "a\\sb\\s\\sc");
    EXPECT_EQ(bars, "a\\sb\\s\\sc") << "in place";
    std::string joined = "aabb";
    EXPECT_EQ(IXReplaceAll(joined, "ab", "a"), "aa") << "a new occurrence is replaced too";
    std::string growing = "ab";
    EXPECT_EQ(IXReplaceAll(growing, "a", "aa"), "aab") << "a replacement holding the text ends";
    std::string none = "abc";
    EXPECT_EQ(IXReplaceAll(none, "", "x"), "abc");
}

}  // namespace
