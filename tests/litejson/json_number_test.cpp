// Numbers read from text and made by calls: whatever a node keeps of a
// number, its reads give what the C library's conversions give its text, its
// text stays as it was written, and a change of the text or the type leaves
// nothing of the old value behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "json_support.h"
#include "litejson/json.h"
#include "litejson/json_number.h"

namespace {

using jsontest::Compact;
using jsontest::Handle;

// Texts of numbers as servers and files write them, and odd ones: plain
// decimals on both sides of every limit, exponents, huge and tiny values,
// words that only start like numbers.
const char* const kNumberTexts[] = {
    "0",
    "-0",
    "-0.0",
    "007",
    "1",
    "-1",
    "12.34",
    "-12.34",
    "0.1",
    "0.05",
    ".5",
    "-.5",
    "5.",
    "123456789012345",
    "1234567890123456",
    "999999999999999.9",
    "99999999999.99999",
    "2.9999999999999999999",
    "2.99999999999999",
    "0.0000000000000000000001",
    "0.00000000000000000000001",
    "1.5000000000000000000000",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "99999999999",
    "4294967296",
    "9007199254740993",
    "18446744073709551615",
    "123456789012345678901234567890",
    "1e5",
    "1E-3",
    "1e400",
    "-1e-400",
    "4.9e-324",
    "1.7976931348623157e308",
    "1.2.3",
    "1-2",
    "1.5-",
    "-",
    ".",
    "-.",
    "0x1A",
    "nan",
    "inf",
    "abc",
    "12abc",
    "3.75",
    "-3.75",
    "1e3",
    "10",
    "120",
    "100.00",
    "1.10",
    "-0.050",
    "0.0",
    "0.000000000000000000001",
    "900000000000000",
};

std::string Bits(double d) {
    unsigned char bytes[sizeof d];
    std::memcpy(bytes, &d, sizeof d);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The node's reads against the conversions of its text.
void ExpectReadsOfText(JsonVariant* h, const std::string& text) {
    EXPECT_STREQ(JsonVariantGetText(h, FALSE), text.c_str());
    EXPECT_EQ(Bits(JsonVariantGetDouble(h)), Bits(std::atof(text.c_str()))) << text;
    EXPECT_EQ(JsonVariantGetInt(h), std::atoi(text.c_str())) << text;
    const bool bTrue =
        text[0] >= '0' && text[0] <= '9' ? std::atol(text.c_str()) != 0 : text == "true";
    EXPECT_EQ(JsonVariantGetBool(h) != FALSE, bTrue) << text;
}

TEST(JsonNumber, ReadNumbersReadAsTheirTexts) {
    for (const char* pszText : kNumberTexts) {
        const std::string text = pszText;
        // {document, its compact text}: the number is written back as it
        // was read.
        const std::pair<std::string, std::string> documents[] = {
            {"[" + text + "]", "[" + text + "]"},
            {"{\"v\":" + text + "}", "{\"v\": " + text + "}"},
            {text, text},
        };
        for (const auto& [document, compact] : documents) {
            Handle root(JsonParseText(document.c_str(), 936, 936));
            ASSERT_NE(root.get(), nullptr) << document;
            JsonVariant* hValue = root.get();
            if (JsonVariantGetType(root) == JT_NUMBER) JsonVariantAddRef(hValue);
            else hValue = JsonVariantGetAt(root, 0, FALSE);
            Handle value(hValue);
            ASSERT_EQ(JsonVariantGetType(value), JT_NUMBER) << document;
            ExpectReadsOfText(value, text);
            EXPECT_EQ(Compact(root), compact);
        }
    }
}

// The steps a caller may take first on a number read from a text: each
// leaves the node reading as that text afterwards.
struct FirstStep {
    const char* name;
    void (*take)(JsonVariant* hRoot, JsonVariant* hValue);
};

const FirstStep kFirstSteps[] = {
    {"written", [](JsonVariant* hRoot, JsonVariant*) { (void)Compact(hRoot); }},
    {"read as a double", [](JsonVariant*, JsonVariant* h) { (void)JsonVariantGetDouble(h); }},
    {"read as an int", [](JsonVariant*, JsonVariant* h) { (void)JsonVariantGetInt(h); }},
    {"read as a bool", [](JsonVariant*, JsonVariant* h) { (void)JsonVariantGetBool(h); }},
    {"formatted",
     [](JsonVariant*, JsonVariant* h) {
         TClibStr out;
         JsonVariantFormatValue(out, h);
     }},
};

// Whatever is asked first, the number's reads, its writing and its copies
// give its text as it was written: the text the node keeps, or the one it
// makes from its digits.
TEST(JsonNumber, ReadsInAnyOrderGiveTheText) {
    for (const char* pszText : kNumberTexts) {
        const std::string text = pszText;
        const std::string document = "{\"v\":" + text + "}";
        for (const FirstStep& step : kFirstSteps) {
            Handle root(JsonParseText(document.c_str(), 936, 936));
            ASSERT_NE(root.get(), nullptr) << document;
            Handle value(JsonVariantGetByName(root, "v", FALSE));
            ASSERT_EQ(JsonVariantGetType(value), JT_NUMBER) << text;
            step.take(root, value);
            EXPECT_EQ(Compact(root), "{\"v\": " + text + "}") << text << ", " << step.name;
            TClibStr formatted;
            EXPECT_STREQ(JsonVariantFormatValue(formatted, value).Str(), text.c_str()) << step.name;
            Handle clone(JsonVariantClone(value));
            ExpectReadsOfText(clone, text);
            ExpectReadsOfText(value, text);
        }
        // Values read before the text, and the text after.
        Handle root(JsonParseText(document.c_str(), 936, 936));
        Handle value(JsonVariantGetByName(root, "v", FALSE));
        EXPECT_EQ(Bits(JsonVariantGetDouble(value)), Bits(std::atof(pszText))) << text;
        EXPECT_EQ(JsonVariantGetInt(value), std::atoi(pszText)) << text;
        const bool bTrue = text[0] >= '0' && text[0] <= '9' && std::atol(pszText) != 0;
        EXPECT_EQ(JsonVariantGetBool(value) != FALSE, bTrue) << text;
        EXPECT_STREQ(JsonVariantGetText(value, FALSE), pszText);
    }
}

// A number node turned into another type or copied before its text was
// asked for keeps the text as a string, or passes it to the copy.
TEST(JsonNumber, RetypedOrCopiedBeforeTheTextKeepIt) {
    for (const char* pszText : {"12.50", "-0.05", "7", "0"}) {
        const std::string document = std::string("[") + pszText + "]";
        Handle root(JsonParseText(document.c_str(), 936, 936));
        Handle value(JsonVariantGetAt(root, 0, FALSE));
        JsonVariantInit(value, nullptr, JT_STRING, 0);
        EXPECT_EQ(JsonVariantGetType(value), JT_STRING);
        EXPECT_STREQ(JsonVariantGetText(value, FALSE), pszText);
        EXPECT_EQ(Compact(root), std::string("[\"") + pszText + "\"]");

        Handle again(JsonParseText(document.c_str(), 936, 936));
        Handle number(JsonVariantGetAt(again, 0, FALSE));
        Handle target(JsonVariantCreateInt(99));
        JsonVariantCopyFrom(target, number, TRUE);
        ExpectReadsOfText(target, pszText);
        Handle assigned(JsonVariantCreateInt(98));
        ASSERT_TRUE(JsonVariantAssign(assigned, number));
        ExpectReadsOfText(assigned, pszText);
        ExpectReadsOfText(number, pszText);
    }
}

// A number read among others of one array: each keeps its own value.
TEST(JsonNumber, NeighboursKeepTheirOwnValues) {
    std::string text = "[";
    for (const char* pszText : kNumberTexts) text += std::string(pszText) + ",";
    text.back() = ']';
    Handle root(JsonParseText(text.c_str(), 936, 936));
    ASSERT_NE(root.get(), nullptr);
    ASSERT_EQ(JsonVariantGetCount(root), static_cast<int>(std::size(kNumberTexts)));
    for (int i = 0; i < JsonVariantGetCount(root); ++i) {
        Handle value(JsonVariantGetAt(root, i, FALSE));
        ExpectReadsOfText(value, kNumberTexts[i]);
    }
}

// The length of a number's text counted from its digits is the length of
// the text written from them, at every count of digits and decimals.
TEST(JsonNumber, TextLengthIsTheLengthWritten) {
    const std::uint64_t digits[] = {0, 5, 9, 10, 99, 100, 12345, 999999999999999};
    for (std::uint64_t nDigits : digits) {
        for (int nDecimals = 0; nDecimals <= 22; ++nDecimals) {
            for (std::uint8_t bySign : {std::uint8_t{0}, kJsonNumberNegative}) {
                const auto byNumber =
                    static_cast<std::uint8_t>(kJsonNumberKept | bySign | nDecimals);
                char text[kJsonNumberTextBytes];
                EXPECT_EQ(JsonNumberTextLength(byNumber, nDigits),
                          JsonNumberWrite(byNumber, nDigits, text))
                    << nDigits << " " << nDecimals << " " << int{bySign};
            }
        }
    }
}

// A number read as its digits is measured as four bytes per byte of its
// text and written as that text, whether the buffer has room to spare or
// only just enough.
TEST(JsonNumber, NumbersWithoutTextAreMeasuredAndWrittenAsTheirText) {
    for (const char* pszText : {"0", "-0.05", "12.34", "100", "-7", "0.000000000000000000001"}) {
        Handle root(JsonParseText(pszText, 936, 936));
        ASSERT_EQ(JsonVariantGetType(root), JT_NUMBER) << pszText;
        const int nText = static_cast<int>(std::strlen(pszText));
        int nBound = 0;
        EXPECT_TRUE(JsonVariantWrite(root, 0, TRUE, nullptr, 0, &nBound));
        EXPECT_EQ(nBound, 4 * nText) << pszText;
        for (int nRoom : {kJsonNumberTextBytes + 8, nText}) {
            std::vector<char> buffer(static_cast<std::size_t>(nRoom));
            int nPosition = 0;
            EXPECT_TRUE(JsonVariantWrite(root, 0, TRUE, buffer.data(), nRoom, &nPosition));
            EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(nPosition)), pszText);
        }
        int nPosition = 0;
        std::vector<char> tight(static_cast<std::size_t>(nText));
        EXPECT_FALSE(JsonVariantWrite(root, 0, TRUE, tight.data(), nText - 1, &nPosition));
    }
}

TEST(JsonNumber, MadeNumbersReadAsTheirTexts) {
    const std::vector<JsonVariant*> made = {
        JsonVariantCreateInt(-42),
        JsonVariantCreateInt(2147483647),
        JsonVariantCreateUInt(4294967295u),
        JsonVariantCreateInt64(-1),
        JsonVariantCreateInt64(123456789012345LL),
        JsonVariantCreateUInt64(9007199254740993ull),
        JsonVariantCreateDouble(2, 3.14159),
        JsonVariantCreateDouble(0, 2.5),
        JsonVariantCreateDouble(3, -0.5),
        JsonVariantCreateDouble(10, 1.0 / 3),
        JsonVariantCreateDouble(2, 1e20),
        JsonVariantCreateDouble(30, 0.1),
    };
    for (JsonVariant* h : made) {
        Handle value(h);
        ASSERT_NE(value.get(), nullptr);
        ExpectReadsOfText(value, JsonVariantGetText(value, FALSE));
    }
}

// A value a node keeps goes with its text: replaced, retyped, copied.
TEST(JsonNumber, ChangedNodesReadAsTheirNewTexts) {
    Handle root(JsonParseText("{\"a\":12.5,\"b\":\"7.25\",\"c\":3}", 936, 936));
    ASSERT_NE(root.get(), nullptr);
    Handle a(JsonVariantGetByName(root, "a", FALSE));
    JsonVariantSetString(a, "1e2");
    ExpectReadsOfText(a, "1e2");
    JsonVariantSetString(a, "abc");
    ExpectReadsOfText(a, "abc");

    Handle c(JsonVariantGetByName(root, "c", FALSE));
    Handle copy(JsonVariantClone(c));
    ExpectReadsOfText(copy, "3");
    // A number copied over another takes the source's value, a string over
    // a string keeps reading its text.
    Handle target(JsonVariantCreateDouble(1, 8.5));
    JsonVariantCopyFrom(target, c, TRUE);
    ExpectReadsOfText(target, "3");
    Handle b(JsonVariantGetByName(root, "b", FALSE));
    ExpectReadsOfText(b, "7.25");
    // A number whose text is read where it is read, copied over one that
    // keeps a value.
    Handle exponent(JsonParseText("1e5", 936, 936));
    Handle kept(JsonVariantCreateInt(2));
    JsonVariantCopyFrom(kept, exponent, TRUE);
    ExpectReadsOfText(kept, "1e5");

    // Retyped, the number keeps nothing.
    JsonVariantSetType(c, JT_STRING);
    EXPECT_EQ(JsonVariantGetDouble(c), 0.0);
    EXPECT_EQ(JsonVariantGetInt(c), 0);
    JsonVariantSetType(c, JT_OBJECT);
    EXPECT_EQ(JsonVariantGetCount(c), 0);
    EXPECT_EQ(Compact(c), "{}");

    // An assignment over a number with a container and back.
    Handle d(JsonVariantCreateInt(5));
    Handle object(JsonParseText("{\"x\":1}", 936, 936));
    ASSERT_TRUE(JsonVariantAssign(d, object));
    EXPECT_EQ(JsonVariantGetCount(d), 1);
    EXPECT_EQ(Compact(d), "{\"x\": 1}");
    Handle five(JsonVariantCreateInt(5));
    ASSERT_TRUE(JsonVariantAssign(d, five));
    ExpectReadsOfText(d, "5");
    JsonVariantInit(d, nullptr, JT_STRING, 0);
    ExpectReadsOfText(d, "5");
}

}  // namespace
