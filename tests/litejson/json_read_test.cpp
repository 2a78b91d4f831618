#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "json_support.h"
#include "litejson/json.h"

namespace {

using jsontest::Compact;
using jsontest::Handle;

struct ParseCase {
    const char* text;
    bool ok;
    const char* compact;
};

// Loads the text into a document: its compact form, or an empty document.
void ExpectRead(const ParseCase& c) {
    CJson document;
    BOOL ok = document.LoadFromBuffer(c.text, static_cast<int>(std::strlen(c.text)), 936, 936);
    EXPECT_EQ(ok != FALSE, c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(Compact(document.m_hRoot), c.compact) << c.text;
    } else {
        EXPECT_EQ(document.m_hRoot, nullptr) << c.text;
    }
}

TEST(JsonRead, AcceptedAndRefusedTexts) {
    const ParseCase cases[] = {
        {"{'a' : 'x' , b: [1, 'y', true, NULL]}", true,
         "{\"a\": \"x\",\"b\": [1,\"y\",true,null]}"},
        {"{'a':1 'b':2}", true, "{\"a\": 1,\"b\": 2}"},
        {"{'a':1,}", false, ""},
        {"[1,2,]", false, ""},
        {"[,1]", true, "[null,1]"},
        {"{'a' , 'b': 2}", true, "{\"a\": null,\"b\": 2}"},
        {"{' k ': ' v '}", true, "{\"k\": \" v \"}"},
        {"[' v ']", true, "[\"v\"]"},
        {"['  x ']", true, "[\"x\"]"},
        {"[1e+5]", false, ""},
        {"[1e5]", true, "[1e5]"},
        {"[+1]", false, ""},
        {"'str'", true, "\"str\""},
        {"\"two words\"", true, "\"two words\""},
        {"42", true, "42"},
        {"true", true, "true"},
        {"42 43", false, ""},
        {"42,", false, ""},
        {"", false, ""},
        {" \t\r\n ", false, ""},
        {"{'a':1}}", false, ""},
        {"{} x", false, ""},
        {"{}\r\n\t ", true, "{}"},
        {"{'a':1", false, ""},
        {"[1", false, ""},
        {"{'a':1]", false, ""},
        {"[1}", false, ""},
        {"[", false, ""},
        {"{a-b.c: x1}", true, "{\"a-b.c\": x1}"},
        {"{:1}", true, "{\"\": 1}"},
        {"{a:1,b:2,a:3}", true, "{\"a\": 3,\"b\": 2}"},
        {"[TRUE, False, abc]", true, "[TRUE,False,abc]"},
        {"[\"it's\"]", true, "[\"it's\"]"},
        {"{'o':{'p':[]}, q: {}}", true, "{\"o\": {\"p\": []},\"q\": {}}"},
        {"[[1],[2] [3]]", true, "[[1],[2],[3]]"},
        {"['abc", false, ""},
        {"['abc\\", false, ""},
        {"['ab\\   ", false, ""},
        {"[\f1]", false, ""},
        {"[1 , , 2]", true, "[1,null,2]"},
        {"{a}", true, "{\"a\": null}"},
        {"{\"s\":\"a\\\"b\\u4e2d\\/\"}", true, "{\"s\": \"a\\\"b\xD6\xD0\\/\"}"},
    };
    for (const auto& c : cases) ExpectRead(c);
}

TEST(JsonRead, TypesOfBareWordsKeepTheirText) {
    Handle root(JsonParseText("[NULL, True, abc, 'q']", 936, 936));
    ASSERT_NE(root.get(), nullptr);
    const int types[] = {JT_NULL, JT_BOOLEAN, JT_NUMBER, JT_STRING};
    const char* texts[] = {"NULL", "True", "abc", "q"};
    for (int i = 0; i < 4; ++i) {
        Handle e(JsonVariantGetAt(root, i, FALSE));
        EXPECT_EQ(JsonVariantGetType(e), types[i]) << i;
        EXPECT_STREQ(e->m_strValue.Str(), texts[i]) << i;
    }
}

// Bare words written alike share one text; each keeps the text it was
// written with, in any case and order, and a node changed, retyped or
// kept past its document leaves the others as they were.
TEST(JsonRead, BareWordsWrittenAlikeShareTheirTextAndKeepIt) {
    const char* const texts[] = {"true", "null",  "TRUE", "true", "false", "False",
                                 "null", "false", "Null", "true", "False", "NULL"};
    std::string document = "{\"list\": [";
    for (std::size_t i = 0; i < std::size(texts); ++i)
        document += (i ? "," : "") + std::string(texts[i]);
    document += "], \"a\": true, \"b\": null, \"c\": false}";
    JsonVariant* hKept = nullptr;
    {
        Handle root(JsonParseText(document.c_str(), 936, 936));
        ASSERT_NE(root.get(), nullptr);
        Handle list(JsonVariantGetByName(root, "list", FALSE));
        ASSERT_EQ(JsonVariantGetCount(list), static_cast<int>(std::size(texts)));
        std::vector<Handle*> elements;
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            elements.push_back(new Handle(JsonVariantGetAt(list, static_cast<int>(i), FALSE)));
            EXPECT_STREQ((*elements.back())->m_strValue.Str(), texts[i]) << i;
        }
        // A word shares the text of the same word written last before it.
        EXPECT_EQ((*elements[3])->m_strValue.Str(), (*elements[9])->m_strValue.Str());
        EXPECT_EQ((*elements[1])->m_strValue.Str(), (*elements[6])->m_strValue.Str());
        EXPECT_NE((*elements[0])->m_strValue.Str(), (*elements[3])->m_strValue.Str());
        JsonVariantSetString(*elements[3], "changed");
        JsonVariantInit(*elements[1], nullptr, JT_STRING, 0);
        EXPECT_STREQ(JsonVariantGetText(*elements[9], FALSE), "true");
        EXPECT_STREQ(JsonVariantGetText(*elements[1], FALSE), "null");
        EXPECT_STREQ(JsonVariantGetText(*elements[3], FALSE), "changed");
        EXPECT_EQ(JsonVariantGetType(*elements[6]), JT_NULL);
        EXPECT_STREQ((*elements[6])->m_strValue.Str(), "null");
        EXPECT_EQ(Compact(list),
                  "[true,\"null\",TRUE,changed,false,False,null,false,null,true,False,null]");
        hKept = JsonVariantGetByName(root, "a", FALSE);
        for (Handle* pElement : elements) delete pElement;
    }
    Handle kept(hKept);
    EXPECT_STREQ(JsonVariantGetText(kept, FALSE), "true");
    EXPECT_TRUE(JsonVariantGetBool(kept));
}

TEST(JsonRead, EscapedQuotesDoNotEndAString) {
    Handle root(JsonParseText("['a\\'b', \"c\\\" d\"]", 936, 936));
    ASSERT_NE(root.get(), nullptr);
    EXPECT_EQ(JsonVariantGetCount(root), 2);
    Handle second(JsonVariantGetAt(root, 1, FALSE));
    EXPECT_STREQ(JsonVariantGetText(second, FALSE), "c\" d");
}

// Every element of an array is kept, in order, with or without commas
// between; the first of two elements without a comma was once taken for a
// key and dropped, with success reported. A colon has no place in an array.
TEST(JsonRead, ArrayElementsWithoutCommasAreAllKept) {
    const ParseCase cases[] = {
        {"[1 2 3]", true, "[1,2,3]"},
        {"[1 true]", true, "[1,true]"},
        {"[3[4]]", true, "[3,[4]]"},
        {"['a' 'b'{c:1}]", true, "[\"a\",\"b\",{\"c\": 1}]"},
        {"[x {} [] null]", true, "[x,{},[],null]"},
        {"{'k': [1 2], 'm': 3}", true, "{\"k\": [1,2],\"m\": 3}"},
        {"[1,2 3 ,4]", true, "[1,2,3,4]"},
        {"['k': 1, 2]", false, ""},
        {"[1 :2]", false, ""},
        {"[:1]", false, ""},
        {"[[1]:2]", false, ""},
    };
    for (const auto& c : cases) ExpectRead(c);
}

// A \u escape of a character GBK has not is the default character, and a
// surrogate pair is one character.
TEST(JsonRead, UnitEscapesWithoutAGbkCodeKeepTheirPlace) {
    Handle root(JsonParseText("['\\u00E9\\u00E5x', 'a\\uD83D\\uDE00b', '\\u0E01']", 936, 936));
    ASSERT_NE(root.get(), nullptr);
    EXPECT_EQ(Compact(root), "[\"\xA8\xA6?x\",\"a?b\",\"?\"]");
    // The same characters written straight in UTF-8 behind a mark.
    const std::string utf8 = "\xEF\xBB\xBF{\"n\":\"Barth\xC3\xA9lemy\",\"s\":\"\xC2\xB7\"}";
    CJson document;
    ASSERT_TRUE(document.LoadFromBuffer(utf8.data(), static_cast<int>(utf8.size()), 936, 936));
    EXPECT_EQ(Compact(document.m_hRoot), "{\"n\": \"Barth\xA8\xA6lemy\",\"s\": \"\xA1\xA4\"}");
}

TEST(JsonRead, MembersOfOneKeyShareItsTextUntilOneIsRenamed) {
    Handle root(JsonParseText("[{'code': 1, 'name': 'a'}, {'code': 2, 'name': 'b'}]", 936, 936));
    ASSERT_NE(root.get(), nullptr);
    Handle first(JsonVariantGetAt(root, 0, FALSE));
    Handle second(JsonVariantGetAt(root, 1, FALSE));
    Handle firstCode(JsonVariantGetByName(first, "code", FALSE));
    Handle secondCode(JsonVariantGetByName(second, "code", FALSE));
    ASSERT_NE(firstCode.get(), nullptr);
    ASSERT_NE(secondCode.get(), nullptr);
    EXPECT_EQ(firstCode->m_strKey.Str(), secondCode->m_strKey.Str());
    JsonVariantSetName(firstCode, "id");
    EXPECT_STREQ(JsonVariantGetName(firstCode), "id");
    EXPECT_STREQ(JsonVariantGetName(secondCode), "code");
    EXPECT_EQ(Compact(root), "[{\"id\": 1,\"name\": \"a\"},{\"code\": 2,\"name\": \"b\"}]");
}

// A key reads the same however it is written (quotes, escapes, blanks to
// trim), and keys of objects read one after the other may differ at the
// same position, by their end only or by a quote inside.
TEST(JsonRead, KeysReadTheSameHoweverTheyAreWritten) {
    const ParseCase cases[] = {
        {"[{'code':1,'name':'a'},{\"code\":2,\"name\":\"b\"},{'co\\u0064e':3,' name ':'c'}]", true,
         "[{\"code\": 1,\"name\": \"a\"},{\"code\": 2,\"name\": \"b\"},"
         "{\"code\": 3,\"name\": \"c\"}]"},
        {"[{'ab':1},{'a':2},{'abc':3},{ab:4},{'ab ':5}]", true,
         "[{\"ab\": 1},{\"a\": 2},{\"abc\": 3},{\"ab\": 4},{\"ab\": 5}]"},
        {"[{'a\"b':1},{\"a\\\"b\":2},{\"a\":3}]", true,
         "[{\"a\\\"b\": 1},{\"a\\\"b\": 2},{\"a\": 3}]"},
        // A repeated key replaces the member in its place, also when it is
        // written otherwise.
        {"{'a':1,'b':2,\"\\u0061\":3,' b':4}", true, "{\"a\": 3,\"b\": 4}"},
    };
    for (const auto& c : cases) ExpectRead(c);
    Handle root(JsonParseText("[{'code':1},{\"co\\u0064e\":2},{' code ':3}]", 936, 936));
    ASSERT_NE(root.get(), nullptr);
    const char* first = nullptr;
    for (int i = 0; i < 3; ++i) {
        Handle member(JsonVariantGetAt(Handle(JsonVariantGetAt(root, i, FALSE)), 0, FALSE));
        ASSERT_STREQ(JsonVariantGetName(member), "code") << i;
        if (!first) first = member->m_strKey.Str();
        EXPECT_EQ(member->m_strKey.Str(), first) << i;
    }
}

// In an object too large to search member by member a repeated key still
// replaces the earlier member in its place.
TEST(JsonRead, RepeatedKeysOfLargeObjectsReplaceInPlace) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "'k" + std::to_string(i) + "':" + std::to_string(i) + ",";
    text += "'k5':'again','k39':'last'}";
    Handle root(JsonParseText(text.c_str(), 936, 936));
    ASSERT_NE(root.get(), nullptr);
    EXPECT_EQ(JsonVariantGetCount(root), 40);
    Handle fifth(JsonVariantGetAt(root, 5, FALSE));
    EXPECT_STREQ(JsonVariantGetName(fifth), "k5");
    EXPECT_STREQ(JsonVariantGetText(fifth, FALSE), "again");
    Handle last(JsonVariantGetAt(root, 39, FALSE));
    EXPECT_STREQ(JsonVariantGetText(last, FALSE), "last");
    Handle sixth(JsonVariantGetAt(root, 6, FALSE));
    EXPECT_STREQ(JsonVariantGetText(sixth, FALSE), "6");
}

// Keys of many names, as a dictionary of securities has them: objects whose
// keys differ from their neighbours', a name met again long after its first
// use (after the reader has made room for thousands of others) and repeated
// inside one object, a name used by a nested object before its parent
// repeats it. Every repeat replaces the member in its place.
TEST(JsonRead, KeysOfManyNamesReadAndRepeatInPlace) {
    std::string text = "{";
    std::string expected = "{";
    constexpr int kNames = 3000;
    for (int i = 0; i < kNames; ++i) {
        const std::string code = "SZ" + std::to_string(100000 + i);
        const std::string a = "f" + std::to_string((i * 7919) % kNames);
        const std::string b = "f" + std::to_string((i * 104729 + 1) % kNames);
        const std::string inner =
            a == b ? "{'" + a + "':2}" : "{'" + a + "':1,'" + b + "':2,'" + a + "':3}";
        const std::string innerExpected =
            a == b ? "{\"" + a + "\": 2}" : "{\"" + a + "\": 3,\"" + b + "\": 2}";
        text += std::string(i ? "," : "") + "'" + code + "':" + inner;
        expected += std::string(i ? "," : "") + "\"" + code + "\": " + innerExpected;
    }
    // The first code again, after a nested object used its name.
    text += ",'x':{'SZ100000':0},'SZ100000':'again'}";
    expected += ",\"x\": {\"SZ100000\": 0}}";
    expected.replace(expected.find("{\"f0\": 3,\"f1\": 2}"), std::strlen("{\"f0\": 3,\"f1\": 2}"),
                     "\"again\"");
    Handle root(JsonParseText(text.c_str(), 936, 936));
    ASSERT_NE(root.get(), nullptr);
    EXPECT_EQ(JsonVariantGetCount(root), kNames + 1);
    EXPECT_EQ(Compact(root), expected);
    for (int i = 0; i < kNames; ++i) {
        Handle member(JsonVariantGetAt(root, i, FALSE));
        for (int k = 0; k < JsonVariantGetCount(member); ++k) {
            Handle field(JsonVariantGetAt(member, k, FALSE));
            Handle found(JsonVariantGetByName(member, JsonVariantGetName(field), FALSE));
            EXPECT_EQ(found.get(), field.get()) << JsonVariantGetName(field);
        }
    }
    Handle nested(
        JsonVariantGetByName(Handle(JsonVariantGetByName(root, "x", FALSE)), "SZ100000", FALSE));
    ASSERT_NE(nested.get(), nullptr);
    EXPECT_STREQ(JsonVariantGetText(nested, FALSE), "0");
}

// Repeated keys at every place of objects of every size: before and after
// the object is large enough for a table of its keys, past the places whose
// keys the reader keeps from one object to the next, keys of eight bytes
// and more that differ in their last byte only, an empty key and members
// without one. Each repeat replaces the first member of its key in its
// place, as a map filled in order would hold them.
TEST(JsonRead, RepeatedKeysReplaceInPlaceInObjectsOfEverySize) {
    for (int nMembers : {1, 2, 15, 16, 17, 40, 100}) {
        for (int nRepeatOf = 0; nRepeatOf < nMembers; nRepeatOf += 1 + nMembers / 7) {
            std::vector<std::string> keys;
            for (int i = 0; i < nMembers; ++i)
                keys.push_back(i % 5 == 4 ? ""
                                          : "fieldname" + std::to_string(i % 10) + "_" +
                                                std::to_string(i / 10));
            std::vector<std::pair<std::string, std::string>> held;
            std::string text = "[{'fieldname0_0':0},{";
            auto put = [&](const std::string& key, const std::string& value) {
                text += (text.back() == '{' ? "'" : ",'") + key + "':" + value;
                for (auto& [k, v] : held)
                    if (k == key) {
                        v = value;
                        return;
                    }
                held.emplace_back(key, value);
            };
            for (int i = 0; i < nMembers; ++i) put(keys[i], std::to_string(i));
            put(keys[nRepeatOf], "'again'");
            put(keys[nMembers - 1], "'last'");
            text += "}]";
            std::string expected = "[{\"fieldname0_0\": 0},{";
            for (const auto& [k, v] : held) {
                const std::string shown =
                    v[0] == '\'' ? "\"" + v.substr(1, v.size() - 2) + "\"" : v;
                expected += (expected.back() == '{' ? "\"" : ",\"") + k + "\": " + shown;
            }
            expected += "}]";
            Handle root(JsonParseText(text.c_str(), 936, 936));
            ASSERT_NE(root.get(), nullptr) << text;
            EXPECT_EQ(Compact(root), expected) << nMembers << " " << nRepeatOf;
        }
    }
}

// A member past the places kept whose key has a buffer of its own and whose
// value is no JSON (a string without its end): the reading fails and gives
// the buffer back. The key is long enough for a heap block, whose leak the
// address sanitizer reports.
TEST(JsonRead, FailingPastTheKeptPlacesLosesNoKeyText) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "'k" + std::to_string(i) + "':" + std::to_string(i) + ",";
    text += "'" + std::string(600, 'k') + "':'open";
    EXPECT_EQ(JsonParseText(text.c_str(), 936, 936), nullptr);
}

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonRead, NestingIsLimitedTo512Levels) {
    std::string deep = Nested(512);
    Handle ok(JsonParseText(deep.c_str(), 936, 936));
    EXPECT_NE(ok.get(), nullptr);
    std::string tooDeep = Nested(513);
    EXPECT_EQ(JsonParseText(tooDeep.c_str(), 936, 936), nullptr);
    std::string hostile = Nested(200000);
    EXPECT_EQ(JsonParseText(hostile.c_str(), 936, 936), nullptr);
}

TEST(JsonRead, ParseRefusesADocumentThatHasARoot) {
    CJson document;
    char first[] = "[1]";
    EXPECT_TRUE(document.Parse(first));
    char second[] = "[2]";
    EXPECT_FALSE(document.Parse(second));
    EXPECT_EQ(Compact(document.m_hRoot), "[1]");
}

TEST(JsonRead, FailedLoadLeavesNothingBehind) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    {
        CJson document;
        const char text[] = "{'a': [1, 2, {'b': 3}], 'c': 'x' 'd'";
        EXPECT_FALSE(document.LoadFromBuffer(text, static_cast<int>(std::strlen(text)), 936, 936));
        EXPECT_EQ(document.m_hRoot, nullptr);
        document.EnsureRoot();
        EXPECT_EQ(Compact(document.m_hRoot), "{}");
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

}  // namespace
