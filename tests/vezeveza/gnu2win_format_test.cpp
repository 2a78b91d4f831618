#include "vezeveza/gnu2win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Formats with _snprintf into a 64-byte buffer and returns the text; the
// count is checked against the text's length.
template <typename... Args>
std::string fmt(const char* format, Args... args) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    int n = _snprintf(buf, sizeof buf, format, args...);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf))) << format;
    return buf;
}

TEST(Gnu2WinFormat, NumbersGoToTheCLibrary) {
    EXPECT_EQ(fmt("%d", 42), "42");
    EXPECT_EQ(fmt("[%5d]", 42), "[   42]");
    EXPECT_EQ(fmt("[%-5d]", 42), "[42   ]");
    EXPECT_EQ(fmt("%05d", -42), "-0042");
    EXPECT_EQ(fmt("%+d %i", 7, -7), "+7 -7");
    EXPECT_EQ(fmt("% d", 7), " 7");
    EXPECT_EQ(fmt("%ld", 1234567890123L), "1234567890123");
    EXPECT_EQ(fmt("%lu", 18446744073709551615UL), "18446744073709551615");
    EXPECT_EQ(fmt("%x %X %#o", 255u, 255u, 8u), "ff FF 010");
    EXPECT_EQ(fmt("%08.3f", 3.14159), "0003.142");
    EXPECT_EQ(fmt("%.2e|%g", 12345.678, 0.5), "1.23e+04|0.5");
    EXPECT_EQ(fmt("%hd", 70000), "4464");
    EXPECT_EQ(fmt("%Fd %Nd", 1, 2), "1 2");
    EXPECT_EQ(fmt("%p", static_cast<void*>(nullptr)), "(nil)");
}

TEST(Gnu2WinFormat, TextsAndCharacters) {
    EXPECT_EQ(fmt("%s|%s", "ab", static_cast<const char*>(nullptr)), "ab|<null>");
    EXPECT_EQ(fmt("[%5s]", "ab"), "[   ab]");
    EXPECT_EQ(fmt("[%05s]", "ab"), "[000ab]");
    EXPECT_EQ(fmt("[%-5s]", "ab"), "[ab   ]");
    EXPECT_EQ(fmt("[%1s]", "abc"), "[abc]");
    EXPECT_EQ(fmt("%.1s", "abc"), "abc");
    EXPECT_EQ(fmt("%S %Fs %ls", "w", "far", "long"), "w far long");
    EXPECT_EQ(fmt("%c%C", 'x', 'Y'), "xY");
    EXPECT_EQ(fmt("100%% sure"), "100% sure");
}

TEST(Gnu2WinFormat, UnknownConversionsStandAsWritten) {
    EXPECT_EQ(fmt("%y and %d", 5), "%y and 5");
    EXPECT_EQ(fmt("100%"), "100%");
    EXPECT_EQ(fmt("%-5"), "%-5");
}

TEST(Gnu2WinFormat, LimitGivesMinusOne) {
    char buf[8];
    const struct {
        const char* format;
        const char* arg;
        int result;
        const char* text;
    } cases[] = {
        {"abc", nullptr, 3, "abc"}, {"abcd", nullptr, -1, "abc"}, {"%s", "abcde", -1, "abc"},
        {"%s", "abc", 3, "abc"},    {"x%5s", "a", -1, "x  "},     {"%-6s", "a", -1, "a  "},
    };
    for (const auto& c : cases) {
        std::memset(buf, '#', sizeof buf);
        int n = c.arg ? _snprintf(buf, 4, c.format, c.arg) : _snprintf(buf, 4, c.format);
        EXPECT_EQ(n, c.result) << c.format;
        EXPECT_STREQ(buf, c.text) << c.format;
        EXPECT_EQ(buf[4], '#') << c.format;
    }
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(_snprintf(buf, 4, "%d", 12345), -1);
    EXPECT_STREQ(buf, "123");
    EXPECT_EQ(_snprintf(buf, 1, ""), 0);
    EXPECT_STREQ(buf, "");
    buf[0] = '#';
    EXPECT_EQ(_snprintf(buf, 0, "x"), -1);
    EXPECT_EQ(buf[0], '#');
}

int viaV(char* buf, std::size_t limit, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(buf, limit, format, args);
    va_end(args);
    return n;
}

int viaFormatV(char* buf, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = clibFormatStringV(buf, format, args);
    va_end(args);
    return n;
}

TEST(Gnu2WinFormat, AllEntryPointsShareTheFormatter) {
    char buf[64];
    EXPECT_EQ(clibFormatString(buf, "%s=%04d", "key", 7), 8);
    EXPECT_STREQ(buf, "key=0007");
    EXPECT_EQ(viaFormatV(buf, "%-4s|%c", "ab", 'z'), 6);
    EXPECT_STREQ(buf, "ab  |z");
    EXPECT_EQ(viaV(buf, 5, "%s", "abcdef"), -1);
    EXPECT_STREQ(buf, "abcd");
    testing::internal::CaptureStdout();
    int n = clibPrintf("%s %05s %d%%", static_cast<const char*>(nullptr), "x", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "<null> 0000x 3%");
    EXPECT_EQ(n, 15);
}

}  // namespace
