// How a stored settings value reads as each kind.
#include <gtest/gtest.h>

#include <limits>

#include "ui/config/SettingValue.h"

namespace {

// All 64 bits set, which is also what -1 becomes when it is converted to this type.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(CustomSettingValue, EveryKindReadsEveryStoredForm) {
    // An empty optional means that the stored value has no reading as that kind, which is
    // different from a reading of 0 or false. A text without a number reads as 0, while a list
    // gives nullopt.
    struct Row {
        const char* what;
        QVariant stored;
        std::optional<std::int32_t> integer;
        std::optional<std::int8_t> flag;
        std::optional<std::uint64_t> unsigned64;
        std::optional<bool> truth;
        std::optional<double> real;
    };
    // The unsigned column follows the 32-bit integer and not the stored value: 4294967297 is 2^32
    // + 1 and reads as 1 in both. A huge real stops at 2147483647, whose low byte is all ones,
    // hence the flag of -1. Truth is judged apart from the flag, as 256 shows: its low byte is 0
    // but the value is not.
    const Row rows[] = {
        {"an integer", qlonglong(7), 7, 7, 7, true, 7.0},
        {"257 keeps its low byte as a flag", qlonglong(257), 257, 1, 257, true, 257.0},
        {"256 is an unset flag but a true value", qlonglong(256), 256, 0, 256, true, 256.0},
        {"-1 is the largest unsigned value", qlonglong(-1), -1, -1, kMax, true, -1.0},
        {"a 64-bit integer keeps its low 32 bits", qlonglong(4294967297), 1, 1, 1, true, 4294967297.0},
        {"a real is cut toward zero", 7.9, 7, 7, 7, true, 7.9},
        {"a negative real", -2.5, -2, -2, std::uint64_t(-2), true, -2.5},
        {"a huge real holds at the 32-bit limit", 1e12, std::numeric_limits<std::int32_t>::max(), -1,
         std::uint64_t(std::numeric_limits<std::int32_t>::max()), true, 1e12},
        {"true", true, 1, 1, 1, true, 1.0},
        {"false", false, 0, 0, 0, false, 0.0},
        {"a text's leading number", QString("12abc"), 12, 12, 12, true, 12.0},
        {"a text with blanks and a sign", QString("  -3"), -3, -3, std::uint64_t(-3), true, -3.0},
        {"a text with no number", QString("abc"), 0, 0, 0, false, 0.0},
        {"Y is true, and no number", QString("Yes"), 0, 0, 0, true, 0.0},
        {"t is true", QString("t"), 0, 0, 0, true, 0.0},
        {"leading zeros before a digit", QString("0009"), 9, 9, 9, true, 9.0},
        {"zero", QString("0"), 0, 0, 0, false, 0.0},
        {"N is false", QString("No"), 0, 0, 0, false, 0.0},
        {"a decimal text", QString("0.25"), 0, 0, 0, false, 0.25},
        {"a list has no reading", QVariantList{1}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"a dictionary has no reading", QVariantMap{{"a", 1}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"data has no reading", QByteArray("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Comparing optionals keeps nullopt apart from 0, so a list that suddenly read as 0 would
        // fail.
        EXPECT_EQ(SettingIntValue(row.stored), row.integer);
        EXPECT_EQ(SettingFlagValue(row.stored), row.flag);
        EXPECT_EQ(SettingUInt64Value(row.stored), row.unsigned64);
        EXPECT_EQ(SettingBoolValue(row.stored), row.truth);
        EXPECT_EQ(SettingDoubleValue(row.stored), row.real);
    }
}

TEST(CustomSettingValue, TextsAndTheWrittenUnsignedForm) {
    // An optional compared with a plain text is unequal when it is empty, so these checks also
    // require that there is a reading.
    EXPECT_EQ(SettingTextValue(QString("abc")), "abc");
    EXPECT_EQ(SettingTextValue(qlonglong(600000)), "600000");
    EXPECT_EQ(SettingTextValue(true), "1");
    EXPECT_FALSE(SettingTextValue(QVariantList{}).has_value());
    // The low 32 bits of the maximum are all ones, which is -1 as a signed number; 0x100000005
    // loses its bit 32 and leaves 5.
    EXPECT_EQ(SettingLow32(kMax), -1);
    EXPECT_EQ(SettingLow32(5), 5);
    EXPECT_EQ(SettingLow32(0x100000005ULL), 5);
}

}  // namespace
