/*
 * Loads the same two Chinese characters as GBK, UTF-8 and UTF-16 into a CJson and compares values,
 * saved bytes and files with bytes spelled out by hand. Text enters through JsonDocLoad, which
 * passes a source and a target code page to LoadFromBuffer; ValueOf reads a member of the
 * resulting root, and Save writes the document out through SaveToBuffer. Several tests load
 * repeatedly into one CJson, so a later load must also replace what the earlier one left. The last
 * tests check the root's reference count and that the pool counts return to their start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_support.h"
#include "litejson/json.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using jsontest::Compact;
using jsontest::Handle;

// "中文" in three encodings.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kUtf16Le("\x2D\x4E\x87\x65", 4);

// Widens by a zero byte per character, so it holds for ASCII only: "{" gives 7B 00, or 00 7B when
// bigEndian. Chinese text has to be spliced in as ready-made bytes.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

std::string ValueOf(CJson& document, const char* name) {
    Handle member(JsonVariantGetByName(document.m_hRoot, name, FALSE));
    return JsonVariantGetText(member, TRUE);
}

// The byte count goes along with the pointer because UTF-16 text is full of zero bytes and could
// not be measured as a terminated string.
bool JsonDocLoad(CJson& document, const std::string& bytes, UINT source, UINT target) {
    return document.LoadFromBuffer(bytes.data(), static_cast<int>(bytes.size()), source, target) !=
           FALSE;
}

TEST(JsonDocument, ByteOrderMarksOverrideTheSourceCodePage) {
    CJson document;
    // The mark contradicts the stated source 65001 and has to win. The lone "x" is half a UTF-16
    // unit behind the closing brace; the load must still succeed.
    std::string le = "\xFF\xFE" + Utf16("{\"a\":\"", false) + kUtf16Le + Utf16("\"}", false) + "x";
    ASSERT_TRUE(JsonDocLoad(document, le, 65001, 936));
    EXPECT_EQ(ValueOf(document, "a"), kGbk);

    std::string be =
        "\xFE\xFF" + Utf16("{\"a\":\"", true) + "\x4E\x2D\x65\x87" + Utf16("\"}", true);
    ASSERT_TRUE(JsonDocLoad(document, be, 936, 936));
    EXPECT_EQ(ValueOf(document, "a"), kGbk);

    std::string utf8 = "\xEF\xBB\xBF{\"a\":\"" + kUtf8 + "\"}";
    ASSERT_TRUE(JsonDocLoad(document, utf8, 936, 936));
    EXPECT_EQ(ValueOf(document, "a"), kGbk);
}

TEST(JsonDocument, UnmarkedTextFollowsTheSourceCodePage) {
    CJson document;
    ASSERT_TRUE(JsonDocLoad(document, "{\"a\":\"" + kUtf8 + "\"}", 65001, 936));
    EXPECT_EQ(ValueOf(document, "a"), kGbk);
    ASSERT_TRUE(JsonDocLoad(document, Utf16("{\"a\":\"", false) + kUtf16Le + Utf16("\"}", false),
                            1200, 936));
    EXPECT_EQ(ValueOf(document, "a"), kGbk);
    // Unmarked GBK text stays GBK although the target is 65001: the value expected below is kGbk,
    // not kUtf8.
    ASSERT_TRUE(JsonDocLoad(document, "{\"a\":\"" + kGbk + "\"}", 936, 65001));
    EXPECT_EQ(ValueOf(document, "a"), kGbk);
}

TEST(JsonDocument, UnicodeTargetsKeepEveryCharacter) {
    CJson document;
    // Unlike the unmarked GBK text above, marked text does follow the target 65001, so the value
    // comes back as UTF-8.
    ASSERT_TRUE(JsonDocLoad(document, "\xEF\xBB\xBF{\"a\":\"" + kUtf8 + kUtf8 + "\"}", 936, 65001));
    EXPECT_EQ(ValueOf(document, "a"), kUtf8 + kUtf8);
    ASSERT_TRUE(JsonDocLoad(
        document, "\xFF\xFE" + Utf16("[\"", false) + kUtf16Le + Utf16("\"]", false), 936, 65001));
    Handle first(JsonVariantGetAt(document.m_hRoot, 0, FALSE));
    EXPECT_EQ(std::string(JsonVariantGetText(first, FALSE)), kUtf8);
}

// Characters past the basic plane in UTF-8 text: a GBK document holds the
// code page's default character in their place, a UTF-8 one the character,
// and the text around them stays.
TEST(JsonDocument, CharactersPastTheBasicPlane) {
    // Each four-byte UTF-8 character becomes a single "?" in the gbk column. The literals are
    // split before "b" and "d" because these are hex digits and would otherwise be read as part of
    // the escape.
    struct Case {
        std::string utf8;
        std::string gbk;
        const char* note;
    } cases[] = {
        {"a\xF0\xA4\xB8\x80"
         "b",
         "a?b", "CJK extension B"},
        {"c\xF0\xA0\x80\x80"
         "d",
         "c?d", "U+20000, whose low 16 bits are zero"},
        {"\xF0\x9F\x98\x80" + kUtf8, "?" + kGbk, "an emoji before Chinese"},
    };
    for (const Case& c : cases) {
        CJson document;
        // The second member shows that parsing goes on at the right place after the replaced
        // character.
        const std::string text = "{\"a\":\"" + c.utf8 + "\",\"b\":1}";
        ASSERT_TRUE(JsonDocLoad(document, text, 65001, 936)) << c.note;
        EXPECT_EQ(ValueOf(document, "a"), c.gbk) << c.note;
        EXPECT_EQ(ValueOf(document, "b"), "1") << c.note;
        ASSERT_TRUE(JsonDocLoad(document, text, 65001, 65001)) << c.note;
        EXPECT_EQ(ValueOf(document, "a"), c.utf8) << c.note;
        ASSERT_TRUE(JsonDocLoad(document, "\xEF\xBB\xBF" + text, 936, 65001)) << c.note;
        EXPECT_EQ(ValueOf(document, "a"), c.utf8) << c.note;
    }
}

TEST(JsonDocument, FailedLoadsLeaveTheDocumentEmpty) {
    CJson document;
    ASSERT_TRUE(JsonDocLoad(document, "[1]", 936, 936));
    // The good load before this one matters: the failure must also drop the old root, not just
    // report FALSE.
    EXPECT_FALSE(JsonDocLoad(document, "\xEF\xBB\xBF[1]", 936, 950));
    EXPECT_EQ(document.m_hRoot, nullptr);
    ASSERT_TRUE(JsonDocLoad(document, "[1]", 936, 936));
    EXPECT_FALSE(document.LoadFromBuffer(nullptr, 0, 936, 936));
    EXPECT_EQ(document.m_hRoot, nullptr);
    // After the mark comes one byte, less than a whole UTF-16 unit; the next case has a mark and
    // no text at all.
    EXPECT_FALSE(JsonDocLoad(document,
                             "\xFF\xFE"
                             "a",
                             936, 936));
    EXPECT_FALSE(JsonDocLoad(document, "\xEF\xBB\xBF", 936, 936));
}

TEST(JsonDocument, SizeAskedForDependsOnTheTargetCodePage) {
    CJson document(JT_OBJECT);
    Handle value(JsonVariantCreateString("abc"));
    JsonVariantSetByName(document.m_hRoot, "k", value);
    int bound = 0;
    JsonVariantWrite(document.m_hRoot, 0, TRUE, nullptr, 0, &bound);
    ASSERT_GT(bound, 0);
    // The sizes are bounds worked out from the GBK bound, not exact lengths: a bound of 20 would
    // give 61 for 65001 and 42 for 1200. Asking works even for 65000, although a save into a
    // buffer with that target fails in a later test.
    const std::pair<UINT, int> rows[] = {
        {936, bound},          {65001, 3 * bound + 1}, {65000, 3 * bound + 1},
        {1200, 2 * bound + 2}, {1201, 2 * bound + 2},
    };
    for (const auto& [codePage, expected] : rows) {
        int size = -1;
        EXPECT_TRUE(document.SaveToBuffer(TRUE, nullptr, 0, &size, codePage, 936)) << codePage;
        EXPECT_EQ(size, expected) << codePage;
    }
}

// Asks for the size first, then saves into a buffer of that size, or of room bytes when room is
// positive. A failed save returns an empty string, so callers must look at ok.
std::string Save(CJson& document, UINT target, bool* ok, int room = 0) {
    int size = 0;
    document.SaveToBuffer(TRUE, nullptr, 0, &size, target, 936);
    // Filled with "#" so that a zero byte found behind the text must have been written by the
    // save.
    std::vector<char> buffer(static_cast<std::size_t>(room > 0 ? room : size), '#');
    int length = -1;
    *ok = document.SaveToBuffer(TRUE, buffer.data(), static_cast<int>(buffer.size()), &length,
                                target, 936);
    if (!*ok) return std::string();
    EXPECT_TRUE(length >= 0 && length <= static_cast<int>(buffer.size()));
    // A text that fills the buffer exactly has no terminator; one is required only where a byte is
    // left over.
    if (length < static_cast<int>(buffer.size())) {
        EXPECT_EQ(buffer[static_cast<std::size_t>(length)], '\0');
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

TEST(JsonDocument, SavedTextIsConvertedToTheTargetCodePage) {
    CJson document;
    ASSERT_TRUE(JsonDocLoad(document, "{\"a\":\"" + kGbk + "\"}", 936, 936));
    bool ok = false;
    EXPECT_EQ(Save(document, 936, &ok), "{\"a\": \"" + kGbk + "\"}");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Save(document, 65001, &ok), "{\"a\": \"" + kUtf8 + "\"}");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Save(document, 1201, &ok),
              Utf16("{\"a\": \"", true) + "\x4E\x2D\x65\x87" + Utf16("\"}", true));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Save(document, 1200, &ok),
              Utf16("{\"a\": \"", false) + kUtf16Le + Utf16("\"}", false));
    EXPECT_TRUE(ok);
}

TEST(JsonDocument, SavesThatCannotBeDoneFail) {
    CJson document;
    ASSERT_TRUE(JsonDocLoad(document, "{\"a\":\"" + kGbk + "\"}", 936, 936));
    bool ok = true;
    Save(document, 950, &ok);
    EXPECT_FALSE(ok);
    Save(document, 65000, &ok);
    EXPECT_FALSE(ok);
    const std::string gbkText = "{\"a\": \"" + kGbk + "\"}";
    // The GBK text is 13 bytes: 7 up to the opening quote of the value, 4 for the characters, 2 to
    // close. So 12 bytes of room fail and 13 succeed without a terminator, while the UTF-8 form
    // needs 15.
    Save(document, 936, &ok, static_cast<int>(gbkText.size()) - 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Save(document, 936, &ok, static_cast<int>(gbkText.size())), gbkText);
    EXPECT_TRUE(ok);
    // The UTF-8 text is longer than the GBK text that fits the buffer.
    Save(document, 65001, &ok, static_cast<int>(gbkText.size()));
    EXPECT_FALSE(ok);
}

TEST(JsonDocument, EmptyDocumentIsSavedAsNull) {
    CJson document;
    bool ok = false;
    EXPECT_EQ(Save(document, 936, &ok), "null");
    EXPECT_TRUE(ok);
}

TEST(JsonDocument, FilesRoundTrip) {
    kivtest::TempDir dir;
    std::string path = dir.file("doc.json");
    CJson document(JT_ARRAY);
    Handle text(JsonVariantCreateString(kGbk.c_str()));
    JsonVariantAddChild(document.m_hRoot, text);
    // FALSE asks for the indented form with CRLF line ends and two spaces; the TRUE used elsewhere
    // gives one line.
    ASSERT_TRUE(document.SaveToFile(path.c_str(), FALSE, 65001, 936));
    EXPECT_EQ(kivtest::readFile(path), "[\r\n  \"" + kUtf8 + "\"\r\n]");

    CJson loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path.c_str(), 65001, 936));
    EXPECT_EQ(Compact(loaded.m_hRoot), "[\"" + kGbk + "\"]");

    // The refused target 950 must be noticed before the existing file is touched. The same content
    // then serves as text that is not JSON, whose load must clear the earlier root.
    kivtest::writeFile(path, "kept!");
    EXPECT_FALSE(document.SaveToFile(path.c_str(), TRUE, 950, 936));
    EXPECT_EQ(kivtest::readFile(path), "kept!");
    EXPECT_FALSE(loaded.LoadFromFile(path.c_str(), 936, 936));
    EXPECT_EQ(loaded.m_hRoot, nullptr);
    EXPECT_FALSE(loaded.LoadFromFile(dir.file("missing.json").c_str(), 936, 936));
    EXPECT_FALSE(document.SaveToFile(dir.file("no/such/dir.json").c_str(), TRUE, 936, 936));
    kivtest::writeFile(path, "");
    EXPECT_FALSE(loaded.LoadFromFile(path.c_str(), 936, 936));
}

// A save writes a new file and renames it over the old one, so the old
// content is never half overwritten: a second name of the old file still
// reads it whole afterwards.
TEST(JsonDocument, SaveReplacesTheFileInsteadOfWritingIntoIt) {
    kivtest::TempDir dir;
    const std::string path = dir.file("doc.json");
    const std::string other = dir.file("old.json");
    kivtest::writeFile(path, "[\"old\"]");
    // A hard link shares the file's data, so writing in place would change what old.json reads; a
    // copy would prove nothing.
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    CJson document(JT_ARRAY);
    ASSERT_TRUE(document.SaveToFile(path.c_str(), TRUE, 936, 936));
    EXPECT_EQ(kivtest::readFile(path), "[]");
    EXPECT_EQ(kivtest::readFile(other), "[\"old\"]");
}

TEST(JsonDocument, ParseFunctionsHandBackTheRoot) {
    JsonVariant* root = JsonParseText("{'a': 1}", 936, 936);
    ASSERT_NE(root, nullptr);
    // The root arrives with exactly one reference, which belongs to the caller and is given back
    // by the release below.
    EXPECT_EQ(root->m_nRefs, 1);
    EXPECT_EQ(Compact(root), "{\"a\": 1}");
    JsonVariantReleaseAndClear(&root);
    const char buffer[] = "[1,2]xyz";
    // The length 5 ends the text right behind "]", so "xyz" is never parsed.
    Handle counted(JsonParseBuffer(buffer, 5, 936, 936));
    EXPECT_EQ(Compact(counted), "[1,2]");
    EXPECT_EQ(JsonParseText("{", 936, 936), nullptr);
    EXPECT_EQ(JsonParseText(nullptr, 936, 936), nullptr);
}

TEST(JsonDocument, ConstructedRoots) {
    CJson array(JT_ARRAY);
    EXPECT_EQ(JsonVariantGetType(array.m_hRoot), JT_ARRAY);
    EXPECT_EQ(Compact(array.m_hRoot), "[]");
    CJson odd(JT_STRING);
    EXPECT_EQ(JsonVariantGetType(odd.m_hRoot), JT_STRING);
    EXPECT_EQ(odd.m_hRoot->m_pContainer, nullptr);
    CJson empty;
    EXPECT_EQ(empty.m_hRoot, nullptr);
    empty.EnsureRoot();
    EXPECT_EQ(JsonVariantGetType(empty.m_hRoot), JT_OBJECT);
    // A second EnsureRoot must keep the existing root, hence the comparison of pointers.
    JsonVariant* kept = empty.m_hRoot;
    empty.EnsureRoot();
    EXPECT_EQ(empty.m_hRoot, kept);
}

TEST(JsonDocument, ReleasingADocumentGivesItsNodesBack) {
    // Counts are compared as differences, since nodes from elsewhere may already be in the pools.
    const JsonPoolCounts before = JsonPoolGetCounts();
    {
        CJson document;
        ASSERT_TRUE(JsonDocLoad(document, "{'a': [1, {'b': [true, null]}, 'x'], 'c': {}, 'd': 'e'}",
                                936, 936));
        JsonPoolCounts during = JsonPoolGetCounts();
        // The ten are the root, the array 'a', 1, the object in it, the array 'b', true, null,
        // 'x', the empty object 'c' and 'e'. Keys are not counted, but the empty object does count
        // as one of the three object lists.
        EXPECT_EQ(during.nVariants - before.nVariants, 10);
        EXPECT_EQ(during.nObjectLists - before.nObjectLists, 3);
        EXPECT_EQ(during.nArrays - before.nArrays, 2);
        TClibStr text;
        JsonVariantToString(document.m_hRoot, FALSE, text);
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

}  // namespace
