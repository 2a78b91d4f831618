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

// Keys and string values of every length around the short texts copied
// inline, plain or holding a byte the escaping changes (at the start, the
// middle or the end), are written as the escaping routine writes them, into
// a buffer with room to spare, one just large enough and one a byte short.
TEST(JsonWrite, ShortAndLongTextsAreEscapedAlike) {
    const std::string specials[] = {"\"", "\\", "/", "\n", "\x01", "\x0D", std::string(1, '\0')};
    std::vector<std::string> texts;
    for (std::size_t n : {1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 40}) {
        std::string plain;
        for (std::size_t i = 0; i < n; ++i)
            plain += static_cast<char>(i % 2 ? 'a' + i % 26 : 0xB0 + i % 16);
        texts.push_back(plain);
        for (const std::string& special : specials)
            for (std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
                std::string text = plain;
                text.replace(at, 1, special);
                texts.push_back(text);
            }
    }
    for (const std::string& text : texts) {
        std::vector<char> escaped(4 * text.size() + 1);
        int nEscaped = 0;
        ASSERT_TRUE(JsonVariantWriteText(text.data(), static_cast<int>(text.size()), TRUE,
                                         escaped.data(), static_cast<int>(escaped.size()),
                                         &nEscaped));
        const std::string body(escaped.data(), static_cast<std::size_t>(nEscaped));
        Handle root(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        Handle value(JsonVariantCreateStringN(text.data(), static_cast<int>(text.size())));
        Handle member(JsonVariantCreateChild(root, text.c_str(), JT_STRING));
        JsonVariantSetString(member, value->m_strValue.Str());
        // The key stops at a zero byte as every lookup reads it.
        const std::string key = text.substr(0, text.find('\0'));
        std::vector<char> keyEscaped(4 * key.size() + 1);
        int nKey = 0;
        ASSERT_TRUE(JsonVariantWriteText(key.data(), static_cast<int>(key.size()), TRUE,
                                         keyEscaped.data(), static_cast<int>(keyEscaped.size()),
                                         &nKey));
        const std::string valueText = key;
        std::vector<char> valueEscaped(4 * valueText.size() + 1);
        int nValue = 0;
        ASSERT_TRUE(JsonVariantWriteText(valueText.data(), static_cast<int>(valueText.size()), TRUE,
                                         valueEscaped.data(), static_cast<int>(valueEscaped.size()),
                                         &nValue));
        const std::string expected =
            "{\"" + std::string(keyEscaped.data(), static_cast<std::size_t>(nKey)) + "\": \"" +
            std::string(valueEscaped.data(), static_cast<std::size_t>(nValue)) + "\"}";
        const int nExpected = static_cast<int>(expected.size());
        for (int nRoom : {nExpected + 64, nExpected, nExpected - 1}) {
            std::vector<char> buffer(static_cast<std::size_t>(nExpected + 64));
            int nPosition = 0;
            const BOOL ok = JsonVariantWrite(root, 0, TRUE, buffer.data(), nRoom, &nPosition);
            EXPECT_EQ(ok, nRoom >= nExpected ? TRUE : FALSE) << text;
            EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(nPosition)),
                      expected.substr(0, static_cast<std::size_t>(nPosition)))
                << text;
            if (ok) {
                EXPECT_EQ(nPosition, nExpected) << text;
            }
        }
        // The string node alone: its body is the escaped text.
        std::vector<char> buffer(body.size() + 2);
        int nPosition = 0;
        EXPECT_TRUE(JsonVariantWrite(value, 0, TRUE, buffer.data(), static_cast<int>(buffer.size()),
                                     &nPosition));
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(nPosition)),
                  "\"" + body + "\"")
            << text;
    }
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
