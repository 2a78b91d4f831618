#include "ui/platform/AsciiTextCache.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using kiv::platform::AsciiTextCache;

TEST(AsciiTextCache, GivesTheTextOfAsciiBytes) {
    AsciiTextCache cache;
    for (const std::string& bytes : {std::string("a"), std::string("Ggbaseinfo_textColor_up"), std::string("034034034"),
                                     std::string(" \t&<x>\x7f"), std::string(64, 'z')}) {
        const std::optional<QString> text = cache.text(bytes);
        ASSERT_TRUE(text) << bytes;
        EXPECT_EQ(*text, QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    }
}

// What the caller must convert itself: no text, long texts and bytes beyond
// ASCII, also when an ASCII text of the same length and ends was cached.
TEST(AsciiTextCache, LeavesOtherBytesToTheCaller) {
    AsciiTextCache cache;
    ASSERT_TRUE(cache.text("abcdefghij"));
    for (const std::string& bytes : {std::string(), std::string(65, 'a'), std::string("\xC3\xA9"),
                                     std::string("abcd\xC3\xA9ghij"), std::string("abcdefghi\x80")}) {
        EXPECT_FALSE(cache.text(bytes)) << bytes;
    }
}

// A text met again is the one made before, shared; texts that take one
// slot replace each other and each still reads as itself.
TEST(AsciiTextCache, SharesATextMetAgainAndKeepsEveryTextRight) {
    AsciiTextCache cache;
    const QString first = *cache.text("Default_Up");
    EXPECT_EQ(cache.text("Default_Up")->constData(), first.constData());

    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i) texts.push_back("key" + std::to_string(i * 7919 % 100003));
    for (int round = 0; round < 2; ++round) {
        for (const std::string& bytes : texts) {
            const std::optional<QString> text = cache.text(bytes);
            ASSERT_TRUE(text);
            ASSERT_EQ(*text, QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
        }
    }
}

}  // namespace
