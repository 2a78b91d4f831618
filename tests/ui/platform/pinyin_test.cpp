#include "ui/platform/Pinyin.h"

#include <gtest/gtest.h>

namespace kiv::platform {
namespace {

// Readings are ICU's "Han-Latin" data, checked by hand against a
// dictionary; where ICU takes one reading of a polyphonic character
// without context, the row says so.
TEST(Pinyin, InitialsTable) {
    const std::pair<const char*, const char*> rows[] = {
        {"中国平安", "ZGPA"}, {"重庆啤酒", "CQPJ"},  // 重 read chóng before 庆
        {"重", "Z"},                                 // zhòng alone
        {"朝阳", "CY"},       {"厦门", "SM"},        // ICU reads 厦 shà without context
        {"银行", "YX"},                              // ICU reads 行 xíng without context
        {"曾国藩", "CGF"},  // ICU joins 曾国 into one word: each character still gives its own initial
        {"𪚥", "Z"},        // a supplementary-plane character, zhé
        {"龘", "D"},          {"燊", "S"},          {"垚", "Y"}, {"〇", "L"},
        {"万科Ａ", "WKA"},  // full-width letters are folded
        {"*ST华仪", "STHY"},  {"ab中1", "ABZ1"},    {"", ""},    {"ㄅ!?", ""},
    };
    for (const auto& [text, initials] : rows) EXPECT_EQ(pinyinInitials(QString::fromUtf8(text)), initials) << text;
}

TEST(Pinyin, TransformsKeepTheirOwnParts) {
    EXPECT_EQ(transformMandarinLatin(QString::fromUtf8("中国")), QString::fromUtf8("zhōng guó"));
    EXPECT_EQ(transformMandarinLatin(QString::fromUtf8("中国"), true), QString::fromUtf8("中国"));
    EXPECT_EQ(stripCombiningMarks(QString::fromUtf8("zhōng lǜ Crème")), QString::fromUtf8("zhong lu Creme"));
    EXPECT_EQ(tonelessPinyin(QString::fromUtf8("平安银行 000001")), QString::fromUtf8("ping an yin xing 000001"));
}

}  // namespace
}  // namespace kiv::platform
