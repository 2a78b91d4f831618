#include "feature/wtcookies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WtCookies, PairsAreJoinedWithAmpersands) {
    CWtCookies cookies;
    EXPECT_EQ(cookies.GetLength(), 0);
    ASSERT_TRUE(cookies.AddItem(1, "a"));
    ASSERT_TRUE(cookies.AddItem(2, "b"));
    EXPECT_STREQ(cookies.GetText(), "1=a&2=b");
    EXPECT_EQ(cookies.GetLength(), 7);
}

TEST(WtCookies, PairEndingAtTheLastByteIsRefused) {
    CWtCookies cookies;
    // "1=" plus 2,040 bytes: 2,042 characters.
    ASSERT_TRUE(cookies.AddItem(1, std::string(2040, 'x').c_str()));
    ASSERT_EQ(cookies.GetLength(), 2042);
    // "&2=abc" is 6 more: 2,048 characters would leave no byte for the
    // terminator.
    EXPECT_FALSE(cookies.AddItem(2, "abc"));
    EXPECT_EQ(cookies.GetLength(), 2042);
    EXPECT_EQ(std::string(cookies.GetText()), "1=" + std::string(2040, 'x'));
    // One byte shorter fits exactly, terminator included.
    EXPECT_TRUE(cookies.AddItem(2, "ab"));
    EXPECT_EQ(cookies.GetLength(), 2047);
    EXPECT_FALSE(cookies.AddItem(3, "")) << "a text past 2,046 characters takes no more pairs";
}

}  // namespace
