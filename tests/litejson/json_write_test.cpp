#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_support.h"
#include "litejson/json_variant.h"

namespace {

using jsontest::Compact;
using jsontest::Handle;
using jsontest::Pretty;

// {"a": 1, "b": [true]} built node by node.
JsonVariant* SampleObject() {
    JsonVariant* root = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    Handle one(JsonVariantCreateInt(1));
    JsonVariantSetByName(root, "a", one);
    Handle b(JsonVariantCreateChild(root, "b", JT_ARRAY));
    Handle yes(JsonVariantCreateBool(1));
    JsonVariantAddChild(b, yes);
    return root;
}

TEST(JsonWrite, CompactTextHasABlankAfterColonsOnly) {
    Handle root(SampleObject());
    std::string text = Compact(root);
    EXPECT_EQ(text, "{\"a\": 1,\"b\": [true]}");
    EXPECT_EQ(text.size(), 20u);
}

TEST(JsonWrite, PrettyTextIndentsTwoBlanksPerLevelWithCrLf) {
    Handle root(SampleObject());
    EXPECT_EQ(Pretty(root), "{\r\n  \"a\": 1,\r\n  \"b\": [\r\n    true\r\n  ]\r\n}");
}

TEST(JsonWrite, EmptyAndNestedEmptyContainers) {
    Handle object(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    Handle array(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    EXPECT_EQ(Compact(object), "{}");
    EXPECT_EQ(Pretty(object), "{\r\n}");
    EXPECT_EQ(Compact(array), "[]");
    EXPECT_EQ(Pretty(array), "[\r\n]");
    Handle inner(JsonVariantCreateChild(object, "a", JT_OBJECT));
    EXPECT_EQ(Pretty(object), "{\r\n  \"a\": {\r\n  }\r\n}");
    Handle nested(JsonVariantCreateChild(array, nullptr, JT_ARRAY));
    Handle text(JsonVariantCreateString("x"));
    JsonVariantAddChild(nested, text);
    EXPECT_EQ(Pretty(array), "[\r\n  [\r\n    \"x\"\r\n  ]\r\n]");
}

TEST(JsonWrite, ScalarsNullsAndEscapes) {
    Handle root(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    Handle slash(JsonVariantCreateString("a/b"));
    JsonVariantSetByName(root, "s", slash);
    Handle special(JsonVariantCreateString("q\"\\\b\f\n\r\t"));
    JsonVariantSetByName(root, "k\"ey", special);
    Handle null(JsonVariantCreateChild(root, "n", JT_NULL));
    Handle empty(JsonVariantCreateChild(root, "e", JT_NUMBER));
    EXPECT_EQ(Compact(root),
              "{\"s\": \"a\\/b\",\"k\\\"ey\": \"q\\\"\\\\\\b\\f\\n\\r\\t\",\"n\": null,\"e\": }");
    EXPECT_EQ(Compact(nullptr), "null");
    EXPECT_EQ(Compact(slash), "\"a\\/b\"");
}

TEST(JsonWrite, MeasuredSizeIsEnoughAndShortBuffersFail) {
    Handle root(SampleObject());
    for (BOOL compact : {TRUE, FALSE}) {
        int bound = 0;
        EXPECT_TRUE(JsonVariantWrite(root, 0, compact, nullptr, 0, &bound));
        std::string expected = compact ? Compact(root) : Pretty(root);
        EXPECT_GE(bound, static_cast<int>(expected.size()));

        std::vector<char> buffer(static_cast<std::size_t>(bound));
        int position = 0;
        EXPECT_TRUE(JsonVariantWrite(root, 0, compact, buffer.data(), bound, &position));
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(position)), expected);

        const int exact = static_cast<int>(expected.size());
        position = 0;
        EXPECT_TRUE(JsonVariantWrite(root, 0, compact, buffer.data(), exact, &position));
        EXPECT_EQ(position, exact);
        position = 0;
        EXPECT_FALSE(JsonVariantWrite(root, 0, compact, buffer.data(), exact - 1, &position));
        EXPECT_LT(position, exact);
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(position)),
                  expected.substr(0, static_cast<std::size_t>(position)));
    }
}

TEST(JsonWrite, MeasureCountsFourPerTextByte) {
    int position = 10;
    EXPECT_TRUE(JsonVariantWriteText("abc", 3, TRUE, nullptr, 0, &position));
    EXPECT_EQ(position, 22);
    Handle null(JsonVariantCreateChild(nullptr, nullptr, JT_NULL));
    position = 0;
    JsonVariantWrite(null, 0, TRUE, nullptr, 0, &position);
    EXPECT_EQ(position, 16);
    Handle text(JsonVariantCreateString("abcd"));
    position = 0;
    JsonVariantWrite(text, 0, TRUE, nullptr, 0, &position);
    EXPECT_EQ(position, 18);

    char buffer[8];
    position = 0;
    EXPECT_TRUE(JsonVariantWriteText("a/b", 3, TRUE, buffer, sizeof(buffer), &position));
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(position)), "a\\/b");
    EXPECT_TRUE(JsonVariantWriteText("a/b", 3, FALSE, buffer, sizeof(buffer), &position));
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(position)), "a\\/ba/b");
    EXPECT_FALSE(JsonVariantWriteText("xy", 2, FALSE, buffer, sizeof(buffer), &position));
}

TEST(JsonWrite, TextOfAContainerIsKeptInTheNode) {
    Handle root(SampleObject());
    const char* text = JsonVariantGetText(root, FALSE);
    EXPECT_STREQ(text, "{\"a\": 1,\"b\": [true]}");
    EXPECT_EQ(text, root->m_strValue.Str());
    Handle extra(JsonVariantCreateString("x"));
    JsonVariantSetByName(root, "c", extra);
    EXPECT_STREQ(JsonVariantGetText(root, TRUE), "{\"a\": 1,\"b\": [true],\"c\": \"x\"}");
}

}  // namespace
