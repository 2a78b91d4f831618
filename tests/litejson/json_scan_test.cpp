// The reader's fast paths: string bodies scanned a word at a time, keys
// matched a word at a time, repeated keys found through the object that last
// linked them. Loading a buffer takes the word paths; Parse of a terminated
// text reads byte by byte, so every text must read the same both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "json_support.h"
#include "litejson/json.h"

// Named: the tests of this folder compile as one source.
namespace jsonscan {
namespace {

using jsontest::Compact;
using jsontest::Handle;

struct Reading {
    bool ok = false;
    std::string compact;
};

Reading Load(const std::string& text) {
    CJson document;
    Reading r;
    r.ok = document.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936, 936) != FALSE;
    if (r.ok) r.compact = Compact(document.m_hRoot);
    return r;
}

// Parse works on the text up to its first zero byte, as a load does.
Reading ParseBytes(const std::string& text) {
    std::vector<char> copy(text.c_str(), text.c_str() + std::strlen(text.c_str()) + 1);
    CJson document;
    Reading r;
    r.ok = document.Parse(copy.data()) != FALSE;
    if (r.ok) r.compact = Compact(document.m_hRoot);
    return r;
}

// Loads the text and expects the outcome, and the same from the byte path.
void ExpectBothWays(const std::string& text, bool ok, const std::string& compact) {
    const Reading loaded = Load(text);
    EXPECT_EQ(loaded.ok, ok) << text;
    if (ok) {
        EXPECT_EQ(loaded.compact, compact) << text;
    }
    const Reading parsed = ParseBytes(text);
    EXPECT_EQ(parsed.ok, loaded.ok) << text;
    EXPECT_EQ(parsed.compact, loaded.compact) << text;
}

// A body with the piece after `lead` bytes, inside quotes, after `pad`
// blanks: every position of the piece against the words read.
struct BodyCase {
    const char* piece;     // as written in the text
    const char* expected;  // its text once read (GBK)
    bool ok;
};

TEST(JsonScan, StopBytesAtEveryPlaceOfTheWord) {
    const BodyCase cases[] = {
        {"\\\"", "\"", true},
        {"\\\\", "\\", true},
        {"\\/", "/", true},
        {"\\n", "\n", true},
        {"\\u4e2d", "\xD6\xD0", true},
        {"\\uD83D\\uDE00", "?", true},
        {"\\u00E9", "\xA8\xA6", true},
        {"'", "'", true},
        {"\xD6\xD0", "\xD6\xD0", true},
        {"\xA2\xDC\xFF", "\xA2\xDC\xFF", true},
        {"\x01\x1F", "\x01\x1F", true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        for (int pad = 0; pad < 8; ++pad) {
            for (int lead = 0; lead < 18; ++lead) {
                const std::string before(static_cast<std::size_t>(lead), 'a');
                const std::string body = before + c.piece + "z";
                const std::string text = std::string(static_cast<std::size_t>(pad), ' ') + "{\"" +
                                         body + "\":\"" + body + "\"}";
                const std::string read = before + c.expected + "z";
                // The writer escapes quotes and backslashes again.
                std::string written;
                for (char ch : read) {
                    if (ch == '"' || ch == '\\' || ch == '/') written += '\\';
                    written += ch == '\n' ? std::string("\\n") : std::string(1, ch);
                }
                ExpectBothWays(text, c.ok, "{\"" + written + "\": \"" + written + "\"}");
            }
        }
    }
}

// Texts cut short inside a string, an escape or a \u escape, each at every
// place of the word, are refused; the whole text reads.
TEST(JsonScan, TruncatedTextsAreRefusedWherever) {
    const std::string whole =
        "{\"k\\u0041y\":\"ab\\\"cdefgh\\\\ijklmnop\\uD83D\\uDE00qrs\",'x':'tu\\'v'}";
    ExpectBothWays(whole, true, "{\"kAy\": \"ab\\\"cdefgh\\\\ijklmnop?qrs\",\"x\": \"tu?v\"}");
    for (std::size_t n = 1; n < whole.size(); ++n) {
        const std::string part = whole.substr(0, n);
        const Reading loaded = Load(part);
        EXPECT_FALSE(loaded.ok) << part;
        EXPECT_FALSE(ParseBytes(part).ok) << part;
    }
}

// A zero byte ends the text, also inside a string and at any place of a
// word; bytes that a scan a word at a time might mistake for a stop do not
// end a string.
TEST(JsonScan, ZeroBytesEndTheText) {
    for (int lead = 0; lead < 18; ++lead) {
        const std::string before(static_cast<std::size_t>(lead), 'b');
        std::string inside = "[\"" + before;
        inside += '\0';
        inside += "\"]";
        EXPECT_FALSE(Load(inside).ok) << lead;
        std::string after = "[\"" + before + "\"]";
        const std::string expected = Compact(Handle(JsonParseText(after.c_str(), 936, 936)));
        after += '\0';
        after += "garbage\"]";
        const Reading loaded = Load(after);
        EXPECT_TRUE(loaded.ok) << lead;
        EXPECT_EQ(loaded.compact, expected) << lead;
    }
}

// Every byte but the stops reads as itself in either quote, next to the
// other quote and to bytes with the high bit set.
TEST(JsonScan, EveryOtherByteIsText) {
    for (int b = 1; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        for (const char quote : {'"', '\''}) {
            if (ch == quote || ch == '\\') continue;
            const char other = quote == '"' ? '\'' : '"';
            const std::string body = std::string("xy") + ch + "\x80\xA2" + ch + other + ch;
            const std::string text = std::string("{'k':") + quote + body + quote + "}";
            Handle root(JsonParseText(text.c_str(), 936, 936));
            ASSERT_NE(root.get(), nullptr) << b;
            Handle value(JsonVariantGetByName(root, "k", FALSE));
            EXPECT_EQ(std::string(JsonVariantGetText(value, FALSE)), body) << b;
            EXPECT_EQ(Load(text).compact, ParseBytes(text).compact) << b;
        }
    }
}

// Keys of one object after another are tried at their position first; one
// that matches the key before only by its first word, or by all its bytes
// but not its end, is read as itself.
TEST(JsonScan, KeysDifferingPastTheirFirstWord) {
    const char* cases[][2] = {
        {"[{'abcdefgh':1},{'abcdefghi':2},{'abcdefgh':3}]",
         "[{\"abcdefgh\": 1},{\"abcdefghi\": 2},{\"abcdefgh\": 3}]"},
        {"[{'abcdefghij':1},{'abcdefghik':2}]", "[{\"abcdefghij\": 1},{\"abcdefghik\": 2}]"},
        {"[{'code':1},{'codf':2},{'cod':3},{\"code\":4}]",
         "[{\"code\": 1},{\"codf\": 2},{\"cod\": 3},{\"code\": 4}]"},
        {"[{'a':1},{'a':2}]", "[{\"a\": 1},{\"a\": 2}]"},
    };
    for (const auto& c : cases) ExpectBothWays(c[0], true, c[1]);
}

// A repeated key replaces the member in its place whether the key was last
// linked by this object, an object nested in it or an object read before.
TEST(JsonScan, RepeatedKeysAcrossNestedObjects) {
    const char* cases[][2] = {
        {"{a:1,b:{a:2},a:3}", "{\"a\": 3,\"b\": {\"a\": 2}}"},
        {"{a:{a:{a:1},a:2},a:3}", "{\"a\": 3}"},
        {"{a:{b:1,b:2},b:3,a:4}", "{\"a\": 4,\"b\": 3}"},
        {"[{a:1,a:2},{a:3}]", "[{\"a\": 2},{\"a\": 3}]"},
        {"{x:[{a:1}],a:2,a:3}", "{\"x\": [{\"a\": 1}],\"a\": 3}"},
        {"{:1,:2}", "{\"\": 2}"},
        {"{,a:1,:2}", "{\"\": 2,\"a\": 1}"},
        {"{a:1,b:[{a:2,b:3}],b:4,a:5}", "{\"a\": 5,\"b\": 4}"},
    };
    for (const auto& c : cases) ExpectBothWays(c[0], true, c[1]);

    std::string big = "{";
    std::string expected = "{";
    for (int i = 0; i < 20; ++i) {
        big += "k" + std::to_string(i) + ":" + std::to_string(i) + ",";
        expected += "\"k" + std::to_string(i) +
                    "\": " + (i == 3 ? std::string("\"x\"") : std::to_string(i)) + ",";
    }
    big += "n:{k3:1},k3:'x'}";
    expected += "\"n\": {\"k3\": 1}}";
    ExpectBothWays(big, true, expected);
}

// Numbers keep their text as written, so their values are those atof gives
// it, at the end of the text as well as inside it.
TEST(JsonScan, NumbersKeepTheirText) {
    const char* numbers[] = {
        "0",
        "-0",
        "0.1",
        "1e5",
        "1E-5",
        "-.5",
        "00012",
        "9007199254740993",
        "123456789012345678901234567890",
        "1.7976931348623157e308",
        "2.2250738585072014e-308",
        "4.9406564584124654e-324",
        "1e309",
        "3.14159265358979323846264338327950288",
    };
    for (const char* number : numbers) {
        const double expected = std::strtod(number, nullptr);
        for (const std::string& text : {std::string(number), "[" + std::string(number) + "]",
                                        "{n:" + std::string(number) + "}"}) {
            Handle root(JsonParseBuffer(text.data(), static_cast<int>(text.size()), 936, 936));
            ASSERT_NE(root.get(), nullptr) << text;
            Handle element(JsonVariantGetAt(root, 0, FALSE));
            JsonVariant* value = text == number ? root.get() : element.get();
            EXPECT_EQ(JsonVariantGetType(value), JT_NUMBER) << text;
            EXPECT_STREQ(JsonVariantGetText(value, FALSE), number) << text;
            const double read = JsonVariantGetDouble(value);
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
        }
    }
}

// Releasing a long list of records gives every block back, and a record or
// member still held elsewhere outlives the list with its key and text.
TEST(JsonScan, ReleasingALongListKeepsWhatIsHeld) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    std::string text = "[";
    for (int i = 0; i < 200; ++i) {
        if (i) text += ',';
        text += "{\"code\":\"" + std::to_string(600000 + i) +
                "\",\"tags\":[\"a\",null],\"n\":" + std::to_string(i) + "}";
    }
    text += "]";
    {
        JsonVariant* hRecord = nullptr;
        JsonVariant* hMember = nullptr;
        {
            Handle root(JsonParseBuffer(text.data(), static_cast<int>(text.size()), 936, 936));
            ASSERT_NE(root.get(), nullptr);
            ASSERT_EQ(JsonVariantGetCount(root), 200);
            hRecord = JsonVariantGetAt(root, 0, FALSE);
            Handle last(JsonVariantGetAt(root, 199, FALSE));
            hMember = JsonVariantGetByName(last, "code", FALSE);
        }
        Handle record(hRecord);
        Handle member(hMember);
        EXPECT_EQ(Compact(record), "{\"code\": \"600000\",\"tags\": [\"a\",null],\"n\": 0}");
        EXPECT_STREQ(JsonVariantGetName(member), "code");
        EXPECT_STREQ(JsonVariantGetText(member, FALSE), "600199");
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

}  // namespace
}  // namespace jsonscan
