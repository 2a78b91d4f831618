// The leading numbers and truth values of configuration texts.
#include <gtest/gtest.h>

#include <clocale>

#include <QString>

#include "ui/platform/NumberText.h"

namespace {

// Leading blanks and one sign are accepted, then digits up to the first other character. No digits
// give 0, as in "- 4", and values out of range stop at the nearest limit.
TEST(NumberText, IntegersTakeTheLeadingNumber) {
    const std::pair<const char*, std::int64_t> rows[] = {
        {"12abc", 12},
        {"  -7", -7},
        {"+5", 5},
        {"x1", 0},
        {"", 0},
        {"3.9", 3},
        {"- 4", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775806", INT64_MAX - 1},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775807", INT64_MIN + 1},
        {"-9223372036854775809", INT64_MIN},
        {"-922337203685477580", -922337203685477580},
        {"-922337203685477579x", -922337203685477579},
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
        {"0", 0},
        {"0930", 930},
        {"007", 7},
        {"999999999999999999", 999999999999999999},
        {"1000000000000000000", 1000000000000000000},
        {"12 ", 12},
        {" 12", 12},
        {"1\xC2\xB2", 1},
    };
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text);
        // Latin-1 turns each byte into one character, so the last row ends in a superscript two,
        // which must not count as a digit.
        EXPECT_EQ(TextInt64Value(QString::fromLatin1(text)), value);
    }
    // 4294967296 is 2^32, whose low 32 bits are zero: truncation would give 0, where the limit is
    // expected.
    EXPECT_EQ(TextIntValue(u"4294967296"), INT32_MAX);
    EXPECT_EQ(TextIntValue(u"-4294967296"), INT32_MIN);
}

// The bytes read as their text does, or not at all when a character beyond
// ASCII comes before the number.
TEST(NumberText, AsciiIntegersReadAsTheirText) {
    // bRead tells whether the byte reader answers at all. Characters beyond ASCII matter only
    // before the number, so a 7 followed by one is still read. Some literals are split because a
    // hex escape would swallow the digit after it.
    const struct {
        const char* utf8;
        bool bRead;
    } kCases[] = {
        {"12", true},
        {" -7x", true},
        {"\t\n\v\f\r+3", true},
        {"", true},
        {"abc", true},
        {"+", true},
        {"-0", true},
        {"2147483647", true},
        {"2147483648", true},
        {"-2147483648", true},
        {"-2147483649", true},
        {"99999999999999999999999", true},
        {"-99999999999999999999999", true},
        {"0", true},
        {"0930", true},
        {"999999999", true},
        {"1000000000", true},
        {"4294967296", true},
        {"9999999999", true},
        {"12 ", true},
        {"12\x7F", true},
        {"7\xE4\xB8\xAD", true},
        {"&9", true},
        {"\x1C"
         "5",
         true},
        {"\xC2\xA0"
         "5",
         false},
        {"\xE3\x80\x80"
         "7",
         false},
        {"  \xC2\x85"
         "4",
         false},
        {"\xE4\xB8\xAD"
         "1",
         false},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.utf8);
        const std::optional<std::int32_t> read = AsciiTextIntValue(row.utf8);
        ASSERT_EQ(read.has_value(), row.bRead);
        if (read) {
            // The text reader supplies the expected number, so the two readers cannot drift apart,
            // limits included.
            EXPECT_EQ(*read, TextIntValue(QString::fromUtf8(row.utf8)));
        }
    }
    // The texts it leaves to the text of the bytes do start with a number.
    EXPECT_EQ(TextIntValue(QString::fromUtf8("\xC2\xA0"
                                             "5")),
              5);
}

TEST(NumberText, DoublesIgnoreTheLocale) {
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // decimal comma, where installed
    // With a decimal comma in force, a reader that follows the locale would stop "1.2" at the
    // point and give 1. An exponent without digits is left out, so "1e" is 1.
    const std::pair<const char*, double> rows[] = {
        {"1.2", 1.2}, {" 0.5", 0.5}, {"-3", -3}, {".5", 0.5}, {"2.", 2}, {"1e2", 100},
        {"1e", 1},    {"12px", 12},  {"abc", 0}, {"", 0},     {".", 0},  {"-", 0},
    };
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(TextDoubleValue(QString::fromLatin1(text)), value);
    }
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, TruthValues) {
    // Case does not matter and the first letter is enough. In numbers, a leading blank, plus sign
    // or zero is passed over, so " 01" is true.
    for (const char* text : {"YES", "yes", "Y", "true", "T", "1", "9", " 01", "+1"}) {
        EXPECT_TRUE(TextBoolValue(QString::fromLatin1(text))) << text;
    }
    // Zeros alone stay false, however many and whatever the sign, and so does empty text.
    for (const char* text : {"NO", "no", "0", "", "false", "00", "x", "-0"}) {
        EXPECT_FALSE(TextBoolValue(QString::fromLatin1(text))) << text;
    }
}

}  // namespace
