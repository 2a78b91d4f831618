/*
 * Checks conversions between text and numbers, and the arithmetic, version, colour and sorting
 * helpers beside them, mostly through tables of input and expected result. The formatters write
 * into a caller's buffer of a given size and return the text, so a call can be compared directly
 * or nested in the parser that reads it back. The tests share no state and can run in any order.
 * Only the last one touches a file, in a temporary directory of its own.
 */
#include "vezeveza/number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "vezeveza/profile.h"

namespace {

TEST(ClibNumber, TextToUnsigned32) {
    struct Row {
        const char* text;
        DWORD expected;
    };
    // "-1" wraps around to 4294967295, and "0x100000001" keeps just its low 32 bits, which leaves
    // 1. A prefix without digits counts as 0, and decimal reading stops at the first letter, so
    // "12abc" gives 12.
    const Row rows[] = {
        {" 0x1f ", 31},      {"0X1F", 31},       {"12abc", 12},
        {"-1", 4294967295u}, {"0x", 0},          {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"  42  ", 42},      {"0x100000001", 1}, {"", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(clibStrToUInt(row.text), row.expected) << row.text;
    EXPECT_EQ(clibStrToUInt(nullptr), 0u);
}

TEST(ClibNumber, TextToSigned64) {
    struct Row {
        const char* text;
        std::int64_t expected;
    };
    // A minus flips the sign wherever it stands: two of them cancel in "--12", and the one inside
    // "1-2" makes the digits 12 negative.
    const Row rows[] = {
        {"-12", -12},
        {"--12", 12},
        {"1-2", -12},
        {" +7 ", 7},
        {"0x10", 16},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775807", -INT64_MAX},
        {"", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(clibStrToInt64(row.text), row.expected) << row.text;
    EXPECT_EQ(clibStrToInt64(nullptr), 0);
    EXPECT_EQ(clibStrToUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(clibStrToUInt64(" 0xffffffffffffffff "), UINT64_MAX);
    EXPECT_EQ(clibStrToUInt64("123"), 123u);
    EXPECT_EQ(clibStrToUInt64(nullptr), 0u);
}

TEST(ClibNumber, AtolAndBool) {
    EXPECT_EQ(clibAtol(nullptr), 0);
    EXPECT_EQ(clibAtol(" -17x"), -17);
    EXPECT_EQ(clibAtolUnchecked("99"), 99);
    for (const char* yes : {"YES", "yes", "True", "TRUE", "1"})
        EXPECT_TRUE(clibStrToBool(yes)) << yes;
    // The whole text has to match, so "1 " with its trailing blank and "yes!" are false although
    // they begin like accepted words.
    for (const char* no : {"NO", "0", "", "1 ", "yes!", "T"}) EXPECT_FALSE(clibStrToBool(no)) << no;
    EXPECT_FALSE(clibStrToBool(nullptr));
}

TEST(ClibNumber, NumbersToText) {
    char b[64];
    EXPECT_STREQ(clibByteToStr(255, b, sizeof b), "255");
    EXPECT_STREQ(clibUIntToStr(4294967295u, b, sizeof b), "4294967295");
    EXPECT_STREQ(clibULongToStr(123, b, sizeof b), "123");
    EXPECT_STREQ(clibIntToStr(-5, b, sizeof b), "-5");
    // The TRUE flag puts a plus before zero and positive numbers; negative ones carry their own
    // sign already.
    EXPECT_STREQ(clibIntToStr(5, b, sizeof b, TRUE), "+5");
    EXPECT_STREQ(clibIntToStr(0, b, sizeof b, TRUE), "+0");
    EXPECT_STREQ(clibIntToStr(-5, b, sizeof b, TRUE), "-5") << "never +-5";
    EXPECT_STREQ(clibInt64ToStr(-5, b, sizeof b), "-5") << "a negative value stays negative";
    EXPECT_STREQ(clibInt64ToStr(INT64_MIN, b, sizeof b), "-9223372036854775808");
    EXPECT_STREQ(clibInt64ToStr(7, b, sizeof b, TRUE), "+7");
    EXPECT_STREQ(clibInt64ToStr(-7, b, sizeof b, TRUE), "-7");
    EXPECT_STREQ(clibUInt64ToStr(UINT64_MAX, b, sizeof b), "18446744073709551615");
    EXPECT_STREQ(clibUInt64ToStr(5, b, sizeof b, TRUE), "+5");
    EXPECT_STREQ(clibDoubleToStr(1.5, b, sizeof b, 2, TRUE), "+1.50");
    EXPECT_STREQ(clibDoubleToStr(-1.5, b, sizeof b, 2, TRUE), "-1.50");
    EXPECT_STREQ(clibDoubleToStr(2.0 / 3, b, sizeof b, 3), "0.667");
    // Exact ties go to the even digit when formatting: 2.5 gives "2" and 0.25 gives "0.2".
    // clibRoundDecimals differs, as it turns 2.5 into 3.
    EXPECT_STREQ(clibDoubleToStr(2.5, b, sizeof b, 0), "2");
    EXPECT_STREQ(clibFloatToStr(0.25f, b, sizeof b, 1), "0.2");
    EXPECT_STREQ(clibUIntToHexStr(255, b, sizeof b), "0XFF");
    EXPECT_STREQ(clibBoolToStr(TRUE, b, sizeof b), "YES");
    EXPECT_STREQ(clibBoolToStr(FALSE, b, sizeof b), "NO");
    EXPECT_STREQ(clibUIntToStr(123456, b, 4), "123") << "cut to the buffer";
}

TEST(ClibNumber, Versions) {
    // The build sits in the upper 16 bits, the major in bits 8 to 15 and the minor in the low 8. A
    // minor of one digit counts tens, so "7.5.3" has minor 50 (0x32) and packs to 0x30732, while
    // "7.05.3" has minor 5.
    EXPECT_EQ(clibStrToVersion("7.5.3"), 0x30732u);
    EXPECT_EQ(clibStrToVersion("7.05.3"), 0x30705u);
    EXPECT_EQ(clibStrToVersion("7.25"), 0x0719u);
    EXPECT_EQ(clibStrToVersion("8"), 0x0800u);
    EXPECT_EQ(clibStrToVersion("1.2.3.4"), 0u);
    EXPECT_EQ(clibStrToVersion(nullptr), 0u);
    EXPECT_EQ(clibStrToVersion("258.1.0"), 0x020Au) << "major cut to 8 bits, minor 1 counts 10";
    // Starting at 99 shows that the call stores a build, including the 0 for a text with four
    // parts.
    WORD build = 99;
    EXPECT_EQ(clibParseVersionStr("7.25.1", &build), 0x0719);
    EXPECT_EQ(build, 1);
    EXPECT_EQ(clibParseVersionStr("1.2.3.4", &build), 0);
    EXPECT_EQ(build, 0);
    EXPECT_EQ(clibParseVersionStr("3.10", nullptr), 0x030A);

    // Found by fuzzing: a part beyond the range of long (as a server's
    // version text may hold) overflowed the signed sum. The sum keeps its
    // low 16 bits, as for any other part.
    const struct {
        const char* text;
        WORD version;
    } huge[] = {
        {"4.21111111111111111111",
         static_cast<WORD>(4 * 256 + static_cast<unsigned long>(LONG_MAX))},
        {"-3.99999999999999999999", static_cast<WORD>(static_cast<unsigned long>(-3L) * 256 +
                                                      static_cast<unsigned long>(LONG_MAX))},
        {"99999999999999999999.2", static_cast<WORD>((LONG_MAX % 256) * 256 + 20)},
    };
    // An oversized part counts as LONG_MAX, whose low 16 bits are 0xFFFF. The first row is then
    // 0x0400 + 0xFFFF, cut to 0x03FF; the second is 0xFD00 + 0xFFFF, cut to 0xFCFF; the third
    // keeps 255 as its major and gives 0xFF14.
    for (const auto& row : huge) {
        EXPECT_EQ(clibParseVersionStr(row.text, nullptr), row.version) << row.text;
    }

    char b[32];
    // The minor is printed with two digits, so text does not come back as typed: "7.5.3" packs to
    // 0x30732 and prints as "7.50.3".
    EXPECT_STREQ(clibVersionDwordToStr(0x30732, b, sizeof b), "7.50.3");
    EXPECT_STREQ(clibVersionToStr(0x0719, 12, b, sizeof b), "7.25.12");
    EXPECT_STREQ(clibVersionToStr(0x0705, 0, b, sizeof b), "7.05.0");
    EXPECT_EQ(clibFloatToVersion(7.25), 0x0719);
    EXPECT_EQ(clibFloatToVersion(1.5), 0x0132);

    // Comparing the packed values as plain numbers would let the build decide first, since it
    // holds the upper bits. 0x00090718 is the larger number, yet it must sort below 0x00010719
    // because minor 24 is less than 25.
    EXPECT_LT(clibCompareVersion(0x00010719, 0x00020719), 0) << "builds decide at equal minors";
    EXPECT_GT(clibCompareVersion(0x00000800, 0x00090719), 0) << "majors first";
    EXPECT_LT(clibCompareVersion(0x00090718, 0x00010719), 0) << "minors before builds";
    EXPECT_EQ(clibCompareVersion(0x00030732, 0x00030732), 0);
}

TEST(ClibNumber, Colours) {
    struct Row {
        const char* text;
        DWORD expected;
    };
    // Text has red first, while the value has red in its lowest byte, so "0X123456" becomes
    // 0x563412. Eight digits keep their first pair as the top byte. In the RGB form each part is
    // cut to 8 bits, which turns 256 into 0.
    const Row rows[] = {
        {"FF0000", 0x0000FF},
        {"00ff00", 0x00FF00},
        {"0x0000FF", 0xFF0000},
        {"RGB(1,2,3)", 0x30201},
        {"rgb(255,0,256)", 0xFF},
        {"RGB(1,2)", 0},
        {"80FF0000", 0x800000FF},
        {"FFF", 0},
        {"", 0},
        {"0X123456", 0x563412},
    };
    for (const Row& row : rows) EXPECT_EQ(clibStrToColor(row.text), row.expected) << row.text;
    EXPECT_EQ(clibStrToColor(nullptr), 0u);
    char b[16];
    EXPECT_STREQ(clibColorToStr(0xFF, b, sizeof b), "FF0000");
    EXPECT_STREQ(clibColorToStr(0x800000FF, b, sizeof b), "80FF0000");
    // The four values cover both text lengths: six digits when the top byte is zero, eight when it
    // is set.
    for (DWORD colour : {0x00123456u, 0x7F00FF10u, 0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(clibStrToColor(clibColorToStr(colour, b, sizeof b)), colour) << colour;
    }
}

TEST(ClibNumber, RectanglesPointsSizes) {
    RECT r = clibStrToRect("1,-2,3,4");
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, -2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    // Parts that the text leaves out become zero; the same holds for "9" read as a size below.
    r = clibStrToRect("5,6");
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    r = clibStrToRect(nullptr);
    EXPECT_EQ(r.left, 0);
    char b[64];
    EXPECT_STREQ(clibRectToStr(RECT{1, -2, 3, 4}, b, sizeof b), "1,-2,3,4");
    POINT p = clibStrToPoint("7,8");
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    EXPECT_STREQ(clibPointToStr(POINT{-1, 2}, b, sizeof b), "-1,2");
    SIZE s = clibStrToSize("9");
    EXPECT_EQ(s.cx, 9);
    EXPECT_EQ(s.cy, 0);
    EXPECT_STREQ(clibSizeToStr(SIZE{10, 20}, b, sizeof b), "10,20");
}

TEST(ClibNumber, FixedPoint) {
    struct Row {
        int n;
        double value;
        std::int64_t expected;
    };
    // The value is multiplied by 10 to the power n and ties go away from zero: -2.25 with one
    // place scales to -22.5 and gives -23.
    const Row rows[] = {
        {2, 1.25, 125},   {1, -2.25, -23}, {0, 2.5, 3}, {0, -2.5, -3},
        {5, 1.5, 150000}, {3, 0.0005, 1},  {0, 0.0, 0}, {4, -0.00005, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(clibDoubleToFixed(row.n, row.value), row.expected) << row.n << " " << row.value;
    }
    EXPECT_EQ(clibFloatToFixed(2, 1.25f), 125);
    EXPECT_DOUBLE_EQ(clibFixedToDouble(12345, 2), 123.45);
    EXPECT_DOUBLE_EQ(clibFixedToDouble(-5, 0), -5.0);
    EXPECT_DOUBLE_EQ(clibFixedToDouble(7, 5), 0.00007);
    EXPECT_FLOAT_EQ(clibFixedToFloat(125, 2), 1.25f);
}

TEST(ClibNumber, Rounding) {
    EXPECT_DOUBLE_EQ(clibRoundHalfUp(2, 1.125), 1.13);
    // Ties go towards positive infinity here, so -2.5 becomes -2, where clibDoubleToFixed gives
    // -3.
    EXPECT_DOUBLE_EQ(clibRoundHalfUp(0, -2.5), -2.0);
    EXPECT_DOUBLE_EQ(clibRoundDecimals(2, -1.235), -1.23);
    EXPECT_DOUBLE_EQ(clibRoundDecimals(0, 2.5), 3.0);
    EXPECT_DOUBLE_EQ(clibRoundDecimals(0, -2.5), -2.0);
    EXPECT_DOUBLE_EQ(clibFloorDecimals(1, 1.29), 1.2);
    // Floor and ceiling follow the number line, not the magnitude: -1.21 goes down to -1.3, and
    // -1.29 goes up to -1.2.
    EXPECT_DOUBLE_EQ(clibFloorDecimals(1, -1.21), -1.3);
    EXPECT_DOUBLE_EQ(clibCeilDecimals(1, 1.21), 1.3);
    EXPECT_DOUBLE_EQ(clibCeilDecimals(1, -1.29), -1.2);
}

TEST(ClibNumber, ApplyRate) {
    // The share is rounded before it is added, not the total: 1.234 * 0.1 is 0.1234, cut to 0.123,
    // and the sum is 1.357. The tolerance allows for decimals that binary doubles cannot hold
    // exactly.
    EXPECT_NEAR(clibApplyRate(2, 10.05, 0.1), 11.06, 1e-9) << "1.005 rounds up to 1.01";
    EXPECT_NEAR(clibApplyRate(2, 10.05, -0.1), 9.05, 1e-9) << "-1.005 is cut to -1.00";
    EXPECT_NEAR(clibApplyRate(2, 20.00, 0.05), 21.00, 1e-9);
    EXPECT_NEAR(clibApplyRate(3, 1.234, 0.1), 1.357, 1e-9);
}

TEST(ClibNumber, GcdAndLcm) {
    EXPECT_EQ(clibGcd(12, 18), 6);
    EXPECT_EQ(clibGcd(18, 12), 6);
    EXPECT_EQ(clibGcd(7, 13), 1);
    EXPECT_EQ(clibGcd(1, 5), 1);
    // A zero operand gives 1, where the mathematical definition would give 5.
    EXPECT_EQ(clibGcd(0, 5), 1);
    EXPECT_EQ(clibLcm(4, 6), 12);
    EXPECT_EQ(clibLcm(21, 6), 42);
    const int a[] = {12, 18, 24};
    EXPECT_EQ(clibGcdArray(a, 3), 6);
    const int b[] = {12, 1, 24};
    EXPECT_EQ(clibGcdArray(b, 3), 1);
    const int c[] = {10, 21};
    EXPECT_EQ(clibGcdArray(c, 2), 1);
    // A count of zero or below gives 1 and reads no element; a single element is its own result.
    EXPECT_EQ(clibGcdArray(a, 0), 1);
    EXPECT_EQ(clibGcdArray(a, 1), 12);
    const int d[] = {4, 6, 10};
    EXPECT_EQ(clibLcmArray(d, 3), 60);
    EXPECT_EQ(clibLcmArray(d, -1), 1);
}

TEST(ClibNumber, SortByUnsignedKeys) {
    DWORD values[] = {10, 20, 30, 40};
    // Each value travels with the key at its index. Read as signed, 4294967295 would be -1 and
    // would bring 10 to the front; unsigned, it is the largest and 10 comes last.
    const DWORD keys[] = {4294967295u, 1, 7, 3};
    clibSortByKeys(values, keys, 4, TRUE);
    EXPECT_EQ(values[0], 20u) << "key 1 first: keys compare unsigned";
    EXPECT_EQ(values[1], 40u);
    EXPECT_EQ(values[2], 30u);
    EXPECT_EQ(values[3], 10u);
    EXPECT_EQ(keys[0], 4294967295u) << "the keys stay as they were";
    DWORD again[] = {10, 20, 30, 40};
    clibSortByKeys(again, keys, 4, FALSE);
    EXPECT_EQ(again[0], 10u);
    EXPECT_EQ(again[1], 30u);
    EXPECT_EQ(again[2], 40u);
    EXPECT_EQ(again[3], 20u);
}

TEST(ClibNumber, SortBySigned64BitKeys) {
    DWORD values[] = {1, 2, 3};
    // These keys are signed, so -1 comes first and brings value 2 with it.
    const std::int64_t keys[] = {5, -1, 0};
    clibSortByKeys64(values, keys, 3, TRUE);
    EXPECT_EQ(values[0], 2u);
    EXPECT_EQ(values[1], 3u);
    EXPECT_EQ(values[2], 1u);
    DWORD again[] = {1, 2, 3};
    clibSortByKeys64(again, keys, 3, FALSE);
    EXPECT_EQ(again[0], 1u);
    EXPECT_EQ(again[2], 2u);
}

}  // namespace

namespace {

TEST(ClibNumber, WritePrivateProfileIntStoresDecimalText) {
    kivtest::TempDir dir;
    const std::string file = dir.file("int.ini");
    EXPECT_TRUE(WritePrivateProfileInt("s", "k", -12, file.c_str()));
    EXPECT_EQ(kivtest::readFile(file), "[s]\r\nk=-12\r\n");
    // The reader returns an unsigned number, so a negative value needs the cast back to int.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("s", "k", 0, file.c_str())), -12);
    EXPECT_FALSE(WritePrivateProfileInt(nullptr, "k", 1, file.c_str()));
}

}  // namespace
