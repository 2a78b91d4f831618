// The value coding of MIX request lines: the exact text of each value, and
// every byte value back through the decoder.
#include <gtest/gtest.h>

#include <string>

#include "feature/ixmixvalue.h"

namespace {

TEST(IXMixValue, OnlyThePercentTheAmpersandAndTheLineEndsAreCoded) {
    const struct {
        std::string value;
        std::string text;
    } cases[] = {
        {"111111", "111111"},
        {"p&ss1", "p%26ss1"},
        {"50%off", "50%25off"},
        {"a=b12", "a=b12"},
        {"\r\n", "%0D%0A"},
        {" a b ", " a b "},
        {"\xc3\xdc\xc2\xeb", "\xc3\xdc\xc2\xeb"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IXMixEncodeValue(c.value), c.text) << c.value;
        EXPECT_EQ(IXMixDecodeValue(c.text), c.value) << c.text;
    }
}

TEST(IXMixValue, EveryByteOfATextComesBackAndLooseCodesStay) {
    std::string all;
    for (int n = 1; n < 256; ++n) all += static_cast<char>(n);
    EXPECT_EQ(IXMixDecodeValue(IXMixEncodeValue(all)), all);
    EXPECT_EQ(IXMixDecodeValue(IXMixEncodeValue(all + all)), all + all);
    const struct {
        const char* text;
        const char* value;
    } loose[] = {{"%", "%"}, {"%2", "%2"}, {"%2g", "%2g"}, {"50%off", "50%off"}, {"%41%4a%6B", "AJk"}, {"a%00b", "a"}};
    for (const auto& c : loose) EXPECT_EQ(IXMixDecodeValue(c.text), c.value) << c.text;
}

}  // namespace
