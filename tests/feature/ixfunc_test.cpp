/*
 * Checks the free helper functions that the field encoding and its neighbours rest on: cipher,
 * escape coding, code pages, digit scrambling, hex, text splitting and dates. They work on buffers
 * owned by the caller, and a refusal shows as FALSE, -1 or 0 depending on the function. The cipher
 * key is state shared by the whole process, so a test that changes it has to set the pinned key
 * again before it ends, or later cipher tests would compare against the wrong key.
 */
#include "feature/ixfunc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "feature/ixsettings.h"
#include "security/testutil.h"

namespace {

using sectest::Bytes;

// ---- Field cipher ---------------------------------------------------------------

// The field-cipher key is shared with the servers: these tests fail when it
// changes.
constexpr char kPinnedKey[] = "kiv.ix.field.01";

TEST(IXFieldCipher, DefaultKeyIsPinned) {
    EXPECT_STREQ(IX_FIELD_CIPHER_DEFAULT_KEY, kPinnedKey);
    // Fifteen characters and their zero byte make the 16 key bytes used below.
    EXPECT_EQ(std::strlen(kPinnedKey), 15u);
    for (char c : std::string(kPinnedKey)) EXPECT_TRUE(c > 0x20 && c < 0x7F) << c;
}

TEST(IXFieldCipher, MatchesBlowfishWithTheKeyAndItsTerminator) {
    // The key is the 15 characters and their zero byte; the cipher's blocks
    // hold little-endian halves, OpenSSL's big-endian ones.
    Bytes key(kPinnedKey, kPinnedKey + 16);
    Bytes plain = sectest::Text("IX field cipher!");
    Bytes expected = sectest::SwapWords(sectest::OpenSslEcb("BF-ECB", key, sectest::SwapWords(plain), true));
    ASSERT_EQ(expected.size(), 16u);
    Bytes data = plain;
    ASSERT_TRUE(IXFieldEncrypt(data.data(), 16));
    EXPECT_EQ(sectest::ToHex(data), sectest::ToHex(expected));
    // Golden value, so that the key cannot drift together with a reference.
    EXPECT_EQ(sectest::ToHex(data), "3119D447D23BDBF32725EC3F4A258AFE");
    ASSERT_TRUE(IXFieldDecrypt(data.data(), 16));
    EXPECT_EQ(data, plain);
}

TEST(IXFieldCipher, RefusesPartialBlocks) {
    // Twelve bytes are one block and a half. The unchanged data shows that a wrong length is
    // refused before even the first whole block is enciphered.
    Bytes data(12, 0x55);
    EXPECT_FALSE(IXFieldEncrypt(data.data(), 12));
    EXPECT_EQ(data, Bytes(12, 0x55));
    EXPECT_FALSE(IXFieldDecrypt(data.data(), 12));
}

TEST(IXFieldCipher, KeyCanBeSetAtStartUp) {
    Bytes plain(8, 0x11);
    Bytes before = plain;
    ASSERT_TRUE(IXFieldEncrypt(before.data(), 8));
    ASSERT_TRUE(IXSetFieldCipherKey("another.key.xyz"));
    Bytes after = plain;
    IXFieldEncrypt(after.data(), 8);
    EXPECT_NE(after, before);
    EXPECT_FALSE(IXSetFieldCipherKey(""));
    // Puts the shared key back for the tests that follow. The same plain text must then give the
    // first result again, so nothing of the other key may stay behind in the schedule.
    ASSERT_TRUE(IXSetFieldCipherKey(kPinnedKey));
    Bytes again = plain;
    IXFieldEncrypt(again.data(), 8);
    EXPECT_EQ(again, before);
}

// Re-keying while other threads encipher: every block comes out under one
// whole key, never under a schedule half of each.
TEST(IXFieldCipher, ReKeyingWhileEncipheringGivesOneKeyOrTheOther) {
    const Bytes plain(8, 0x5A);
    // Both possible results are worked out before the second thread starts, and each block from
    // the loop must equal one of them. This leaves the other key in force when the loop begins.
    Bytes underPinned = plain, underOther = plain;
    ASSERT_TRUE(IXFieldEncrypt(underPinned.data(), 8));
    ASSERT_TRUE(IXSetFieldCipherKey("another.key.xyz"));
    ASSERT_TRUE(IXFieldEncrypt(underOther.data(), 8));
    std::atomic<bool> done{false};
    std::thread rekey([&] {
        // Even rounds set the other key and odd rounds the pinned one, so from the second call on
        // each call changes the key.
        for (int i = 0; i < 2000; ++i) IXSetFieldCipherKey(i % 2 ? kPinnedKey : "another.key.xyz");
        done = true;
    });
    int torn = 0, blocks = 0;
    while (!done) {
        Bytes data = plain;
        IXFieldEncrypt(data.data(), 8);
        torn += data != underPinned && data != underOther;
        ++blocks;
    }
    rekey.join();
    ASSERT_TRUE(IXSetFieldCipherKey(kPinnedKey));
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(torn, 0);
}

TEST(IXLineEnds, TextsAndLengths) {
    EXPECT_STREQ(IXGetLineEnd(IX_LINEEND_LF), "\n");
    EXPECT_STREQ(IXGetLineEnd(IX_LINEEND_CR), "\r");
    EXPECT_STREQ(IXGetLineEnd(IX_LINEEND_CRLF), "\r\n");
    EXPECT_EQ(IXGetLineEndLength(IX_LINEEND_LF), 1);
    EXPECT_EQ(IXGetLineEndLength(IX_LINEEND_CR), 1);
    EXPECT_EQ(IXGetLineEndLength(IX_LINEEND_CRLF), 2);
}

// ---- Escape coding --------------------------------------------------------------

TEST(IXEscapeCoding, EveryByteOfTheTable) {
    const char* escaped[256] = {};
    // The index is the byte value, and the letters do not all follow C: \b stands for 11 and \f
    // for 15, where C has 8 and 12. Bytes 9, 10 and 13 are \t, \n and \r as in C.
    const char* letters[] = {"\\0", "\\1", "\\2", "\\3", "\\4", "\\5", "\\6", "\\7",
                             "\\8", "\\t", "\\n", "\\b", "\\c", "\\r", "\\e", "\\f"};
    for (int i = 0; i < 16; ++i) escaped[i] = letters[i];
    escaped[static_cast<unsigned char>('\\')] = "\\\\";
    escaped[static_cast<unsigned char>('|')] = "\\s";
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        std::string expected = escaped[b] ? escaped[b] : std::string(1, in);
        char out[4];
        int n = IXEscape(&in, 1, out, sizeof(out));
        ASSERT_EQ(n, static_cast<int>(expected.size())) << "byte " << b;
        EXPECT_EQ(std::string(out, n), expected) << "byte " << b;
        EXPECT_EQ(out[n], 0);
        char back[2];
        ASSERT_EQ(IXUnescape(out, n, back, sizeof(back)), 1) << "byte " << b;
        EXPECT_EQ(back[0], in) << "byte " << b;
    }
}

TEST(IXEscapeCoding, OutputSizeIsExact) {
    const char in[] = {'a', '|', '\n', '\\'};
    char out[8];
    // 1 + 2 + 2 + 2 = 7 characters plus the terminator need all 8 bytes. The comparison of 8
    // characters takes in that zero, and a buffer one byte shorter fails.
    ASSERT_EQ(IXEscape(in, 4, out, 8), 7);
    EXPECT_EQ(std::string(out, 8), std::string("a\\s\\n\\\\\0", 8));
    EXPECT_EQ(IXEscape(in, 4, out, 7), -1);
}

TEST(IXEscapeCoding, UnescapeRejectsUnknownLetters) {
    char out[4];
    EXPECT_EQ(IXUnescape("\\q", 2, out, sizeof(out)), -1);
    ASSERT_EQ(IXUnescape("\\s", 2, out, sizeof(out)), 1);
    EXPECT_EQ(out[0], '|');
    EXPECT_EQ(IXUnescape("\\", 1, out, sizeof(out)), -1) << "a backslash at the end";
    EXPECT_EQ(IXUnescape("abc", 0, out, sizeof(out)), 0);
    EXPECT_EQ(IXUnescape("abc", 3, out, 2), -1) << "output full before the input ends";
    EXPECT_EQ(IXUnescapeString("x\\ty", out, sizeof(out)), 3);
    EXPECT_EQ(std::string(out, 3), "x\ty");
}

// ---- Code pages -----------------------------------------------------------------

TEST(IXCodePages, CopiesKeepTheBytes) {
    char out[8];
    // A length of -1 means up to the terminator. Despite the function's name, the bytes come out
    // as they went in.
    EXPECT_EQ(IXGbkToBig5("\xd6\xd0\xce\xc4", -1, out, sizeof(out)), 4);
    EXPECT_STREQ(out, "\xd6\xd0\xce\xc4");
    EXPECT_EQ(IXBig5ToGbk("abc", 3, out, 3), 0) << "length not below the size";
    EXPECT_EQ(IXBig5ToGbk(nullptr, 3, out, sizeof(out)), 0);
    char text[8] = "inplace";
    EXPECT_EQ(IXGbkToBig5(text, 7, text, sizeof(text)), 7);
    EXPECT_STREQ(text, "inplace");
}

TEST(IXCodePages, UnterminatedFieldBecomesEmptyOnlyBetween936And950) {
    char field[4] = {'a', 'b', 'c', 'd'};
    IXConvertCodePage(field, sizeof(field), 936, 936, 0);
    EXPECT_EQ(std::string(field, 4), "abcd");
    // Between these two pages the field is handled as a C string. There is no zero within its 4
    // bytes, so the call makes it empty by clearing the first one; with equal pages, above, it was
    // left alone.
    IXConvertCodePage(field, sizeof(field), 936, 950, 0);
    EXPECT_EQ(field[0], 0);
    char name[6] = "name";
    IXConvertCodePage(name, sizeof(name), 950, 936, 1);
    EXPECT_STREQ(name, "name");
}

// ---- Digit scrambling -------------------------------------------------------------

TEST(IXScrambling, ConstantsArePinned) {
    // Each byte is written as three decimal digits. The hundreds digit is added to the base
    // letter; the tens and units digits stay digits after 3 and 7 are added modulo 10. For 255, 2
    // gives M, 5 + 3 gives 8, and 5 + 7 = 12 gives 2, so M82. With other constants, text scrambled
    // earlier would no longer decode.
    EXPECT_EQ(IX_SCRAMBLE_BASE_CHAR, 'K');
    EXPECT_EQ(IX_SCRAMBLE_TENS_ROTATION, 3);
    EXPECT_EQ(IX_SCRAMBLE_UNITS_ROTATION, 7);
}

TEST(IXScrambling, ThreeCharactersPerByte) {
    struct Case {
        const char* text;
        const char* scrambled;
    } cases[] = {
        // 'A' = 65: hundreds 0 -> K, tens 6 -> 9, units 5 -> 2.
        {"A", "K92"},
        // '1' = 49: tens 4 -> 7, units 9 -> 6; '9' = 57: tens 5 -> 8, units 7 -> 4.
        {"19", "K76K84"},
        // 200 -> M37, 255 -> M82, 100 -> L37.
        {"\xc8\xff\x64", "M37M82L37"},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_STREQ(IXScrambleDigits(c.text, out, sizeof(out)), c.scrambled) << c.text;
        char back[16];
        EXPECT_STREQ(IXUnscrambleDigits(c.scrambled, back, sizeof(back)), c.text) << c.text;
    }
}

TEST(IXScrambling, CutsAndSmallOutputs) {
    char out[8];
    // Five bytes hold four characters and the terminator, so the full K92K93 loses its last two.
    EXPECT_STREQ(IXScrambleDigits("AB", out, 5), "K92K") << "a cut may fall inside a group";
    std::memset(out, 'x', sizeof(out));
    EXPECT_STREQ(IXScrambleDigits("A", out, 1), "");
    char back[2];
    EXPECT_STREQ(IXUnscrambleDigits("K92K93", back, sizeof(back)), "A");
    EXPECT_STREQ(IXUnscrambleDigits("K9", back, sizeof(back)), "") << "only whole groups";
}

// ---- Hex --------------------------------------------------------------------------

TEST(IXHex, BothDirections) {
    const unsigned char data[] = {0x00, 0x7F, 0xAB, 0xFF};
    char text[9] = {};
    IXBinToHex(data, 4, text);
    EXPECT_STREQ(text, "007FABFF");
    unsigned char back[4];
    // The length counts hex digits, not bytes: 8 digits fill the 4 bytes, and both letter cases
    // are accepted.
    IXHexToBin("007fabFF", 8, back);
    EXPECT_EQ(std::memcmp(back, data, 4), 0);
    unsigned char loose;
    IXHexToBin("G1", 2, &loose);
    EXPECT_EQ(loose, 16 * 16 + 1 - 256) << "letters past F count on, taken mod 256";
}

// ---- Text tools ---------------------------------------------------------------------

TEST(IXTextTools, NextTokenYieldsEmptyTokensAsNull) {
    const char text[] = {'a', ',', ',', 'b'};
    const char* pos = text;
    int left = 4;
    const char* token = nullptr;
    int length = -1;
    ASSERT_TRUE(IXNextToken(&pos, &left, ',', &token, &length));
    EXPECT_EQ(std::string(token, length), "a");
    ASSERT_TRUE(IXNextToken(&pos, &left, ',', &token, &length));
    EXPECT_EQ(token, nullptr);
    EXPECT_EQ(length, 0);
    ASSERT_TRUE(IXNextToken(&pos, &left, ',', &token, &length));
    EXPECT_EQ(std::string(token, length), "b");
    // Taking the last token sets the position to null and the count to 0, and the next call then
    // returns FALSE.
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(IXNextToken(&pos, &left, ',', &token, &length));
}

TEST(IXTextTools, NextTokenAfterTrailingSeparator) {
    const char text[] = "x,";
    const char* pos = text;
    int left = 2;
    const char* token = nullptr;
    int length = 0;
    ASSERT_TRUE(IXNextToken(&pos, &left, ',', &token, &length));
    EXPECT_EQ(length, 1);
    // The text ended with its separator, yet no empty token is left to fetch, unlike the gap
    // between two commas in the test above.
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(left, 0);
}

TEST(IXTextTools, SplitFieldsWithAndWithoutBrackets) {
    char bracketed[] = "a, [b,c] ,d";
    char* fields[8];
    // Brackets keep the comma inside them from splitting and are then removed, as are the blanks
    // around a field.
    ASSERT_EQ(IXSplitFields(bracketed, ',', TRUE, fields, 8), 3);
    EXPECT_STREQ(fields[0], "a");
    EXPECT_STREQ(fields[1], "b,c");
    EXPECT_STREQ(fields[2], "d");
    // A fresh copy, since the split above may have written into the first one. With bracket
    // handling off, the inner comma splits as well and gives four fields.
    char plain[] = "a, [b,c] ,d";
    EXPECT_EQ(IXSplitFields(plain, ',', FALSE, fields, 8), 4);
    char empty[] = "";
    EXPECT_EQ(IXSplitFields(empty, ',', FALSE, fields, 8), 1);
    char many[] = "1,2,3";
    EXPECT_EQ(IXSplitFields(many, ',', FALSE, fields, 2), -1);
    char open[] = "[a,b";
    EXPECT_EQ(IXSplitFields(open, ',', TRUE, fields, 8), -1);
}

TEST(IXTextTools, TrimAndSearch) {
    char text[] = " \t ab c\t ";
    EXPECT_STREQ(IXTrim(text), "ab c");
    const char data[] = "xx|yy\r\nzz";
    EXPECT_EQ(IXMemChr(data, 9, '|'), data + 2);
    EXPECT_EQ(IXMemChr(data, 2, '|'), nullptr);
    EXPECT_EQ(IXMemFind(data, 9, "\r\n"), data + 5);
    // CR is at index 5 and LF at index 6, so a length of 6 holds only half of the match.
    EXPECT_EQ(IXMemFind(data, 6, "\r\n"), nullptr) << "the match must lie within the length";
    EXPECT_EQ(IXMemFind(data, 9, ""), data);
    EXPECT_EQ(IXMemFind(nullptr, 9, "a"), nullptr);
    EXPECT_EQ(IXMemFind(data, 1, "xx"), nullptr);
}

// ---- Dates ------------------------------------------------------------------------------

TEST(IXDates, BuildDateAndTime) {
    DWORD value = 0;
    EXPECT_EQ(IXParseBuildDate("Mar 14 2024", &value), 20240314u);
    EXPECT_EQ(value, 20240314u);
    // An unknown month name counts as 13: 2024 * 10000 + 13 * 100 + 1.
    EXPECT_EQ(IXParseBuildDate("Foo 1 2024", nullptr), 20241301u);
    EXPECT_EQ(IXParseBuildDate("Mar", nullptr), 0u);
    // With no year after it the day is not counted either, which leaves 12 * 100.
    EXPECT_EQ(IXParseBuildDate("Dec 31", nullptr), 1200u);
    EXPECT_EQ(IXParseBuildTime("12:34:56", nullptr), 123456u);
    // A blank after the colon is accepted and missing seconds count as 0: 7 * 10000 + 5 * 100.
    EXPECT_EQ(IXParseBuildTime("7: 05", nullptr), 70500u);
    EXPECT_EQ(IXParseBuildTime("1234", nullptr), 0u);
}

TEST(IXDates, DateTimeNeedsTheWholeShape) {
    struct tm local = {};
    // struct tm counts years from 1900 and months from 0, so month 2 is March.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 9;
    local.tm_min = 30;
    local.tm_sec = 5;
    local.tm_isdst = 0;
    // mktime reads the fields in the machine's own time zone, so the expected value is computed
    // here and not written as a fixed number.
    EXPECT_EQ(IXParseDateTime("2024-03-14 09:30:05"), std::mktime(&local));
    EXPECT_EQ(IXParseDateTime("2024-03-14"), 0);
    EXPECT_EQ(IXParseDateTime("2024-03 09:30:05"), 0);
    EXPECT_EQ(IXParseDateTime("2024-03-14 09:30"), 0);
    EXPECT_EQ(IXParseDateTime("2024-03-14 09:30:05 x"), 0);
    EXPECT_EQ(IXParseDateTime(nullptr), 0);
}

}  // namespace
