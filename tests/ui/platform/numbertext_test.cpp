// The leading numbers and truth values of configuration texts.
#include <gtest/gtest.h>

#include <clocale>

#include <QString>

#include "ui/platform/NumberText.h"

namespace {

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
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TextInt64Value(QString::fromLatin1(text)), value);
    }
    EXPECT_EQ(TextIntValue(u"4294967296"), INT32_MAX);
    EXPECT_EQ(TextIntValue(u"-4294967296"), INT32_MIN);
}

TEST(NumberText, DoublesIgnoreTheLocale) {
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // decimal comma, where installed
    const std::pair<const char*, double> rows[] = {
        {"1.2", 1.2}, {" 0.5", 0.5}, {"-3", -3}, {".5", 0.5}, {"2.", 2}, {"1e2", 100},
        {"1e", 1},    {"12px", 12},  {"abc", 0}, {"", 0},     {".", 0},  {"-", 0},
    };
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(TextDoubleValue(QString::fromLatin1(text)), value);
    }
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, TruthValues) {
    for (const char* text : {"YES", "yes", "Y", "true", "T", "1", "9", " 01", "+1"}) {
        EXPECT_TRUE(TextBoolValue(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"NO", "no", "0", "", "false", "00", "x", "-0"}) {
        EXPECT_FALSE(TextBoolValue(QString::fromLatin1(text))) << text;
    }
}

}  // namespace
