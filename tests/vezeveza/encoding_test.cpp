#include "vezeveza/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A heap buffer of exactly n bytes filled with '~', so that AddressSanitizer
// flags any byte written or read past it.
std::unique_ptr<char[]> exactBytes(int n) {
    std::unique_ptr<char[]> buffer(new char[n]);
    std::memset(buffer.get(), '~', n);
    return buffer;
}

std::string encodingBytes(const char* p, int n) { return std::string(p, n); }

// ---- Hexadecimal --------------------------------------------------------

TEST(ClibBinToHex, WritesUpperCaseDigitsAndReturnsTheBuffer) {
    const unsigned char data[] = {0x0A, 0xFF};
    auto buf = exactBytes(5);
    EXPECT_EQ(clibBinToHex(data, 2, buf.get(), 5), buf.get());
    EXPECT_STREQ(buf.get(), "0AFF");
}

TEST(ClibBinToHex, ShortBufferIsEmptiedAndTheSharedEmptyTextReturned) {
    const unsigned char data[] = {0x0A, 0xFF};
    auto buf = exactBytes(4);
    const char* result = clibBinToHex(data, 2, buf.get(), 4);
    EXPECT_NE(result, buf.get());
    EXPECT_STREQ(result, "");
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '~');
}

TEST(ClibBinToHex, SizeZeroLeavesTheBufferAlone) {
    const unsigned char data[] = {0x01};
    char buf[2] = {'x', '\0'};
    EXPECT_STREQ(clibBinToHex(data, 1, buf, 0), "");
    EXPECT_EQ(buf[0], 'x');
}

TEST(ClibBinToHex, EveryByteValue) {
    std::vector<unsigned char> data(256);
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        data[i] = static_cast<unsigned char>(i);
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", i);
        expected += pair;
    }
    auto buf = exactBytes(513);
    EXPECT_EQ(std::string(clibBinToHex(data.data(), 256, buf.get(), 513)), expected);
    EXPECT_STREQ(clibBinToHex(data.data(), 0, buf.get(), 1), "");
}

TEST(ClibHexToBin, EitherCaseWithoutTerminator) {
    unsigned char out[3] = {0, 0, 0x5A};
    EXPECT_EQ(clibHexToBin("0aff", out, 2), 2);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0x5A);
    EXPECT_EQ(clibHexToBin("aBcD", out, 3), 2);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0xCD);
}

TEST(ClibHexToBin, RejectsOddEmptyNullAndTooLong) {
    unsigned char out[4] = {0x11, 0x11, 0x11, 0x11};
    EXPECT_EQ(clibHexToBin("abc", out, 4), 0);
    EXPECT_EQ(clibHexToBin("", out, 4), 0);
    EXPECT_EQ(clibHexToBin(nullptr, out, 4), 0);
    EXPECT_EQ(clibHexToBin("0aff", out, 1), 0);
    EXPECT_EQ(out[0], 0x11);
}

TEST(ClibHexToBinN, ReadsOnlyTheGivenLength) {
    const char text[] = {'1', '2', '3', '4', '5', '6'};  // not terminated
    unsigned char out[2];
    EXPECT_EQ(clibHexToBinN(text, 4, out, 2), 2);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(clibHexToBinN(text, 3, out, 2), 0);
    EXPECT_EQ(clibHexToBinN(text, 6, out, 2), 0);
}

TEST(ClibHexToUInt, Values) {
    struct Case {
        const char* text;
        int n;
        DWORD value;
    } cases[] = {
        {"ABC", 3, 0xABC}, {"0aFf", 4, 0x0AFF},         {"12345678", 8, 0x12345678},  {"7", 1, 7},
        {"ffXX", 2, 0xFF}, {"DEADBEEF", 8, 0xDEADBEEF}, {"1DEADBEEF", 9, 0xDEADBEEF}, {"123", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clibHexToUInt(c.text, c.n), c.value) << c.text << " n=" << c.n;
    EXPECT_EQ(clibHexToUInt(nullptr, 4), 0u);
}

TEST(ClibHash16, RoundTripsThirtyTwoDigits) {
    const char text[] = "00112233445566778899AABBCCDDEEFF";
    CHash16 value = clibHexToHash16(text);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(value.m_abValue[i], 0x11 * i) << i;
    auto buf = exactBytes(33);
    EXPECT_EQ(clibHash16ToHex(value, buf.get(), 33), buf.get());
    EXPECT_STREQ(buf.get(), text);
    EXPECT_EQ(clibHexToHash16("00112233445566778899aabbccddeeff"), value);
}

TEST(ClibHash16, OtherLengthsGiveZeros) {
    const CHash16 zero{};
    EXPECT_EQ(clibHexToHash16("00112233445566778899AABBCCDDEEF"), zero);
    EXPECT_EQ(clibHexToHash16("00112233445566778899AABBCCDDEEFF0"), zero);
    EXPECT_EQ(clibHexToHash16(""), zero);
    EXPECT_EQ(clibHexToHash16(nullptr), zero);
}

TEST(ClibHash16ToHex, ShortBufferIsLeftAlone) {
    CHash16 value = clibHexToHash16("00112233445566778899AABBCCDDEEFF");
    auto buf = exactBytes(32);
    const char* result = clibHash16ToHex(value, buf.get(), 32);
    EXPECT_NE(result, buf.get());
    EXPECT_STREQ(result, "");
    EXPECT_EQ(buf[0], '~');
}

// ---- Base64 -------------------------------------------------------------

struct Base64Case {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10, and the short texts of the runtime's own callers.
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"abc", "YWJj"},
    {"ab", "YWI="},
    {"a", "YQ=="},
};

TEST(ClibBase64Encode, StandardVectorsIntoExactBuffers) {
    for (const Base64Case& c : kBase64Cases) {
        int need = static_cast<int>(std::strlen(c.encoded)) + 1;
        auto buf = exactBytes(need);
        int n = static_cast<int>(std::strlen(c.plain));
        EXPECT_EQ(clibBase64Encode(c.plain, n, buf.get(), need), need - 1) << c.plain;
        EXPECT_STREQ(buf.get(), c.encoded) << c.plain;
        EXPECT_EQ(clibBase64Encode(c.plain, -1, buf.get(), need), need - 1) << c.plain;
        EXPECT_STREQ(buf.get(), c.encoded) << c.plain;
        if (need > 1) {
            auto small = exactBytes(need - 1);
            EXPECT_EQ(clibBase64Encode(c.plain, n, small.get(), need - 1), -1) << c.plain;
        }
    }
}

TEST(ClibBase64Encode, ZeroesTheWholeBufferFirst) {
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(clibBase64Encode("a", 1, buf, sizeof buf), 4);
    EXPECT_EQ(encodingBytes(buf, 16), std::string("YQ==") + std::string(12, '\0'));
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(clibBase64Encode(nullptr, 3, buf, sizeof buf), 0);
    EXPECT_EQ(encodingBytes(buf, 16), std::string(16, '\0'));
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(clibBase64Encode("abcdefghijklmnop", 16, buf, sizeof buf), -1);
    EXPECT_EQ(encodingBytes(buf, 16), std::string(16, '\0'));
}

TEST(ClibBase64Encode, SizesAndEmptyInput) {
    char buf[8] = "keep";
    EXPECT_EQ(clibBase64Encode("abc", 3, buf, -1), -1);
    EXPECT_EQ(clibBase64Encode("abc", 3, buf, 0), 0);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(clibBase64Encode("abc", 0, buf, 8), 0);
    EXPECT_STREQ(buf, "");
}

TEST(ClibBase64Decode, StandardVectorsAndTheTerminator) {
    for (const Base64Case& c : kBase64Cases) {
        int n = static_cast<int>(std::strlen(c.plain));
        auto buf = exactBytes(n + 1);
        EXPECT_EQ(clibBase64Decode(c.encoded, buf.get(), n + 1), n) << c.encoded;
        EXPECT_EQ(encodingBytes(buf.get(), n + 1), std::string(c.plain, n + 1)) << c.encoded;
        auto str = exactBytes(n + 1);
        EXPECT_EQ(clibBase64DecodeStr(c.encoded, str.get(), n + 1), n) << c.encoded;
        EXPECT_STREQ(str.get(), c.plain);
        if (n > 0) {
            // Exactly as large as the bytes: no room for the terminator.
            auto tight = exactBytes(n);
            EXPECT_EQ(clibBase64Decode(c.encoded, tight.get(), n), -1) << c.encoded;
            EXPECT_EQ(clibBase64DecodeStr(c.encoded, tight.get(), n), -1) << c.encoded;
        }
    }
}

TEST(ClibBase64Decode, SkipsLineBreaksAndPaddingAnywhere) {
    for (const char* plain : {"abc", "ab", "a", "foobar"}) {
        char encoded[16];
        int len = clibBase64Encode(plain, -1, encoded, sizeof encoded);
        ASSERT_GT(len, 0);
        for (const char* noise : {"\r\n", "=", "==", "\n", " ", "\xC3\xA9"}) {
            for (int at = 0; at <= len; ++at) {
                std::string text = std::string(encoded, at) + noise + std::string(encoded + at);
                char out[16];
                ASSERT_EQ(clibBase64Decode(text.c_str(), out, sizeof out),
                          static_cast<int>(std::strlen(plain)))
                    << text;
                EXPECT_STREQ(out, plain) << text;
            }
        }
    }
}

TEST(ClibBase64Decode, LeftoverBitsAreDropped) {
    char out[4];
    EXPECT_EQ(clibBase64Decode("YQ", out, sizeof out), 1);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(clibBase64Decode("Y", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST(ClibBase64Decode, SizesAndEmptyInput) {
    char out[4] = "xyz";
    EXPECT_EQ(clibBase64Decode("YWJj", out, -1), -1);
    EXPECT_EQ(clibBase64Decode("YWJj", out, 0), 0);
    EXPECT_STREQ(out, "xyz");
    EXPECT_EQ(clibBase64Decode(nullptr, out, 4), 0);
    EXPECT_EQ(clibBase64Decode("", out, 4), 0);
    EXPECT_STREQ(out, "");
}

TEST(ClibBase64, EveryByteValueRoundTrips) {
    std::vector<unsigned char> data(256);
    for (int i = 0; i < 256; ++i) data[i] = static_cast<unsigned char>(255 - i);
    char text[345 + 1];
    ASSERT_EQ(clibBase64Encode(data.data(), 256, text, sizeof text), 344);
    unsigned char back[257];
    ASSERT_EQ(clibBase64Decode(text, back, sizeof back), 256);
    EXPECT_EQ(std::memcmp(back, data.data(), 256), 0);
}

// ---- URL ----------------------------------------------------------------

TEST(ClibUrlEncode, KeepsUnreservedAndEscapesTheRest) {
    char out[32];
    EXPECT_EQ(clibUrlEncode("a b.c", out, sizeof out), 9);
    EXPECT_STREQ(out, "a%20b%2Ec");
    EXPECT_EQ(clibUrlEncode("Az09-_~\xD6\xD0", out, sizeof out), 15);
    EXPECT_STREQ(out, "Az09-_%7E%D6%D0");
}

TEST(ClibUrlEncode, EveryByteValue) {
    std::string text, expected;
    for (int c = 1; c < 256; ++c) {
        text += static_cast<char>(c);
        bool kept = c == '-' || c == '_' || std::isalnum(c);
        if (kept) {
            expected += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            expected += escape;
        }
    }
    std::vector<char> out(expected.size() + 1);
    EXPECT_EQ(clibUrlEncode(text.c_str(), out.data(), static_cast<int>(out.size())),
              static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(out.data()), expected);
}

TEST(ClibUrlEncode, EveryShortSizeFailsInsideTheBuffer) {
    const char* text = "a b.c";  // "a%20b%2Ec", 9 characters
    for (int size = 0; size <= 10; ++size) {
        auto buf = exactBytes(size);
        int n = clibUrlEncode(text, buf.get(), size);
        if (size == 10) {
            EXPECT_EQ(n, 9);
            EXPECT_STREQ(buf.get(), "a%20b%2Ec");
        } else {
            EXPECT_EQ(n, -1) << "size " << size;
            if (size > 0) {
                EXPECT_LT(std::strlen(buf.get()), static_cast<size_t>(size));
            }
        }
    }
}

TEST(ClibUrlDecode, PairsPlusAndInvalidEscapes) {
    struct Case {
        const char* text;
        std::string decoded;
    } cases[] = {
        {"a+b%2ec%zz", "a b.c%zz"},
        {"%41%42", "AB"},
        {"%4", "%4"},
        {"%", "%"},
        {"50%", "50%"},
        {"%4G%41", "%4GA"},
        {"%00x", std::string("\0x", 2)},
        {"%D6%d0", "\xD6\xD0"},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_EQ(clibUrlDecode(c.text, out, sizeof out), static_cast<int>(c.decoded.size()))
            << c.text;
        EXPECT_EQ(encodingBytes(out, static_cast<int>(c.decoded.size()) + 1), c.decoded + '\0')
            << c.text;
    }
}

TEST(ClibUrlDecode, EveryShortSizeFailsInsideTheBuffer) {
    const char* text = "a+b%2ec%zz";  // "a b.c%zz", 8 characters
    for (int size = 0; size <= 9; ++size) {
        auto buf = exactBytes(size);
        int n = clibUrlDecode(text, buf.get(), size);
        if (size == 9) {
            EXPECT_EQ(n, 8);
            EXPECT_STREQ(buf.get(), "a b.c%zz");
        } else {
            EXPECT_EQ(n, -1) << "size " << size;
        }
    }
}

// ---- JSON ---------------------------------------------------------------

TEST(ClibJsonEscape, QuoteAndSlashWithoutTerminator) {
    auto buf = exactBytes(4);  // a terminator would land past the buffer
    EXPECT_EQ(clibJsonEscape("\"/", buf.get(), 4), 4);
    EXPECT_EQ(encodingBytes(buf.get(), 4), "\\\"\\/");
    EXPECT_EQ(clibJsonEscape("\"/", buf.get(), 3), -1);
}

TEST(ClibJsonEscape, EscapesAndCopies) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a\\b", "a\\\\b"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {"\x01\x1F", "\x01\x1F"},
        {"\xD6\xD0'", "\xD6\xD0'"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[32];
        int n = clibJsonEscape(c.text, out, sizeof out);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.escaped))) << c.escaped;
        EXPECT_EQ(encodingBytes(out, n), c.escaped);
    }
}

TEST(ClibJsonEscape, EveryShortSizeFails) {
    const char* text = "a\"b";  // a\"b, 4 characters
    for (int size = 0; size < 4; ++size) {
        auto buf = exactBytes(size);
        EXPECT_EQ(clibJsonEscape(text, buf.get(), size), -1) << size;
    }
}

// The escaping written out byte by byte, as the rule reads: the prefix that
// fits and -1 when the whole does not.
int EscapedByTheRule(const std::string& text, char* out, int size) {
    int n = 0;
    for (char c : text) {
        if (!c) break;
        const char* escaped = std::strchr("\"\\/\b\t\n\f\r", c);
        if (escaped) {
            if (size - n < 2) return -1;
            out[n++] = '\\';
            out[n++] = "\"\\/btnfr"[escaped - "\"\\/\b\t\n\f\r"];
        } else {
            if (size - n < 1) return -1;
            out[n++] = c;
        }
    }
    return n;
}

// Long texts with every escaped byte, and bytes that look like one to a
// test of eight bytes at once (other controls, bytes above 0x7F), at every
// place of such a word, written into buffers of every size.
TEST(ClibJsonEscape, LongTextsIntoBuffersOfEverySize) {
    const std::string specials = std::string("\"\\/\b\t\n\f\r\x01\x0B\x0E\x7F\x80\xD6", 14);
    for (size_t at = 0; at < 17; ++at) {
        for (char special : specials) {
            std::string text(40, 'x');
            text[at] = special;
            text[at + 20] = special;
            char expected[128];
            const int full = EscapedByTheRule(text, expected, sizeof expected);
            ASSERT_GT(full, 0);
            for (int size = 0; size <= full + 1; ++size) {
                auto buf = exactBytes(size);
                auto rule = exactBytes(size);
                const int n = clibJsonEscape(text.c_str(), buf.get(), size);
                EXPECT_EQ(n, EscapedByTheRule(text, rule.get(), size))
                    << at << " " << int(special) << " " << size;
                // What was written before the end is the rule's prefix.
                const int written = n >= 0 ? n : size;
                EXPECT_EQ(encodingBytes(buf.get(), written), encodingBytes(rule.get(), written))
                    << at << " " << int(special) << " " << size;
            }
        }
    }
}

TEST(ClibJsonEscape, CountedTextsEndAtTheirLengthOrAZero) {
    char out[64];
    EXPECT_EQ(clibJsonEscapeN("abcdef\"gh", 4, out, sizeof out), 4);
    EXPECT_EQ(encodingBytes(out, 4), "abcd");
    EXPECT_EQ(clibJsonEscapeN("a\"b", 2, out, sizeof out), 3);
    EXPECT_EQ(encodingBytes(out, 3), "a\\\"");
    const char withZero[] = "ab\0\"cdefghijklmn";
    EXPECT_EQ(clibJsonEscapeN(withZero, static_cast<int>(sizeof withZero) - 1, out, sizeof out), 2);
    EXPECT_EQ(clibJsonEscapeN("abc", 0, out, sizeof out), 0);
    EXPECT_EQ(clibJsonEscapeN(nullptr, 3, out, sizeof out), 0);
}

// Runs between escapes of every length, cut by buffers of every size: the
// bytes that fit, as the escapes one by one would give them.
TEST(ClibJsonUnescape, LongRunsIntoBuffersOfEverySize) {
    for (size_t at = 0; at < 17; ++at) {
        std::string text(30, 'y');
        text.insert(at, "\\n");
        text.insert(at + 12, "\\\"");
        std::string whole;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\') {
                whole += text[i];
                continue;
            }
            whole += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        }
        for (int size = 1; size <= static_cast<int>(whole.size()) + 2; ++size) {
            auto buf = exactBytes(size);
            clibJsonUnescape(text.c_str(), buf.get(), size);
            const size_t fits = std::min(whole.size(), static_cast<size_t>(size) - 1);
            EXPECT_EQ(std::string(buf.get()), whole.substr(0, fits)) << at << " size " << size;
        }
    }
}

TEST(ClibJsonUnescape, Escapes) {
    struct Case {
        const char* text;
        const char* unescaped;
    } cases[] = {
        {"\\u4E2D", "\xD6\xD0"},
        {"\\u4e2d\\u6587", "\xD6\xD0\xCE\xC4"},
        {"\\x", "?"},
        {"\\u00E9", "\xA8\xA6"},
        {"\\u00e5", "?"},  // a character GBK has not: the default character
        {"\\u0041b", "Ab"},
        {"a\\uD800b", "a?b"},         // a lone surrogate
        {"a\\uD83D\\uDE00b", "a?b"},  // a pair is one character
        {"a\\uD83D\\u0041", "a?A"},   // a high surrogate before no low one
        {"\\u0E01", "?"},
        {"\\\"\\/\\\\\\b\\f\\n\\r\\t", "\"/\\\b\f\n\r\t"},
        {"a\\u12", "a"},
        {"a\\u123", "a"},
        {"ab\\", "ab?"},
        {"\xD6\xD0x", "\xD6\xD0x"},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_EQ(clibJsonUnescape(c.text, out, sizeof out), out);
        EXPECT_STREQ(out, c.unescaped) << c.text;
    }
}

TEST(ClibJsonUnescape, StopsWhereTheNextPieceDoesNotFit) {
    struct Case {
        const char* text;
        int size;
        const char* unescaped;
    } cases[] = {
        {"abcdef", 4, "abc"},  {"\\u4E2D", 2, ""},  {"\\u4E2D", 3, "\xD6\xD0"},
        {"a\\u4E2Db", 3, "a"}, {"\\n\\t", 2, "\n"}, {"x", 1, ""},
    };
    for (const Case& c : cases) {
        auto buf = exactBytes(c.size);
        clibJsonUnescape(c.text, buf.get(), c.size);
        EXPECT_STREQ(buf.get(), c.unescaped) << c.text << " size " << c.size;
    }
    char keep[2] = {'k', '\0'};
    EXPECT_EQ(clibJsonUnescape("abc", keep, 0), keep);
    EXPECT_EQ(keep[0], 'k');
}

TEST(ClibJsonUnescapeInPlace, ReplacesUnitEscapesAndKeepsEverythingElse) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"x\\u4E2Dy", "x\xD6\xD0y"},
        {"\xD6\xD0\\u0041",
         "\xD6\xD0"
         "A"},
        {"a\\n\\u12", "a\\n\\u12"},
        {"\\uD800", "?"},
        {"\\uD83D\\uDE00!", "?!"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        clibJsonUnescapeInPlace(text.data());
        EXPECT_STREQ(text.c_str(), c.result) << c.text;
    }
}

TEST(ClibJsonUnescapeInPlace, LongTextStaysWhole) {
    std::string text(3000, 'q');
    text += "\\u4E2D";
    clibJsonUnescapeInPlace(text.data());
    EXPECT_EQ(std::string(text.c_str()), std::string(3000, 'q') + "\xD6\xD0");
}

}  // namespace
