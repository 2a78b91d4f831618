// The string instances of the list, map and array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vezeveza/collection/coll.h"
#include "vezeveza/collection/coll_array.h"
#include "vezeveza/collection/coll_map.h"

namespace {

using TextList = std::vector<std::string>;

// Copies the texts into std::string so that comparisons go by content, not by buffer address. An
// empty item must still give a non-null Str(), because std::string cannot be built from null.
TextList Items(const TList<TClibStr>& list) {
    TextList items;
    for (POSITION pos = list.GetHeadPosition(); pos;) items.emplace_back(list.GetNext(pos).Str());
    return items;
}

TextList Items(const TArray<TClibStr>& array) {
    TextList items;
    // Reads the storage directly and stops at m_nSize, so spare capacity beyond the size is not
    // looked at.
    for (int i = 0; i < array.m_nSize; ++i) items.emplace_back(array.m_pData[i].Str());
    return items;
}

// Checks the bucket as (hash >> (shift mod 32)) % buckets. The expected hashes agree with hash *
// 33 + char starting from 0: for "abc", 97, then 97 * 33 + 98 = 3299, then 3299 * 33 + 99 =
// 108966, and 108966 % 17 = 13.
TEST(TMapStrings, BucketsOfStringKeys) {
    struct Case {
        const char* note;
        const char* key;
        UINT shift;
        UINT buckets;
        UINT expected;
    };
    const Case cases[] = {
        {"abc hashes to 108966", "abc", 0, 17, 13},
        {"bytes B0 A1 count as signed: 4294964561", "\xB0\xA1", 0, 17, 3},
        {"empty text hashes to 0", "", 0, 17, 0},
        {"null is the empty text", nullptr, 0, 17, 0},
        {"abc shifted by 8: 425", "abc", 8, 17, 425 % 17},
        {"shift 40 is shift 8", "abc", 40, 17, 425 % 17},
        {"abc in 1024 buckets", "abc", 0, 1024, 108966 % 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TMap<TClibStr, DWORD> map(1, c.shift);
        map.InitHashTable(c.buckets, false);
        // 999 is none of the expected buckets, so a match proves that GetAssocAt wrote the number
        // although the key was not found.
        UINT bucket = 999;
        EXPECT_EQ(map.GetAssocAt(c.key, bucket), nullptr);
        EXPECT_EQ(bucket, c.expected);
        map.SetAt(c.key, 1);
        // The lookup and the store must agree on the bucket, or a stored key could not be found
        // again.
        EXPECT_NE(map.m_pHashTable[c.expected], nullptr);
    }
}

TEST(TMapStrings, KeysAreExactAndNullIsEmpty) {
    TMap<TClibStr, void*> map(10, 0);
    int a = 0;
    int b = 0;
    int c = 0;
    EXPECT_FALSE(map.SetAt("Key", &a));
    EXPECT_FALSE(map.SetAt("key", &b));
    EXPECT_EQ(map.m_nCount, 2);
    EXPECT_EQ(map.LookupValue("Key"), &a);
    EXPECT_EQ(map.LookupValue("key"), &b);
    EXPECT_EQ(map.LookupValue("KEY"), nullptr);
    // Null is a new key here, and the "" that follows replaces its value instead of adding an
    // entry, so the count goes from 2 to 3 and stays there.
    EXPECT_FALSE(map.SetAt(nullptr, &c));
    EXPECT_TRUE(map.SetAt("", &a));
    EXPECT_EQ(map.m_nCount, 3);
    EXPECT_EQ(map.LookupValue(nullptr), &a);
    EXPECT_TRUE(map.RemoveKey(nullptr));
    // The entry already went with the null key.
    EXPECT_FALSE(map.RemoveKey(""));
}

TEST(TMapStrings, KeysAreCopiedIntoTheEntry) {
    TMap<TClibStr, DWORD> map(10, 0);
    char key[] = "alpha";
    map.SetAt(key, 1);
    // Changes the caller's buffer after the store. Had the entry kept the pointer, its key would
    // now read "Alpha" while sitting in the bucket chosen for "alpha".
    key[0] = 'A';
    DWORD value = 0;
    EXPECT_TRUE(map.Lookup("alpha", value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(map.Lookup(key, value));
}

TEST(TMapStrings, StringValues) {
    TMap<TClibStr, TClibStr> map(10, 0);
    EXPECT_EQ(map.LookupValue("a"), nullptr);
    map.SetAt("a", "first");
    map.SetAt("b", nullptr);
    EXPECT_STREQ(map.LookupValue("a"), "first");
    // A stored null reads back as "", which keeps it distinct from the null pointer returned for a
    // missing key.
    EXPECT_STREQ(map.LookupValue("b"), "");
    EXPECT_TRUE(map.SetAt("a", "second"));
    TClibStr out("untouched");
    // A failed lookup leaves the out string as it was and adds no entry; GetOrAdd below does add
    // one, giving the three entries a, b and new.
    EXPECT_FALSE(map.Lookup("c", out));
    EXPECT_STREQ(out.Str(), "untouched");
    EXPECT_TRUE(map.Lookup("a", out));
    EXPECT_STREQ(out.Str(), "second");
    // Copied out by assignment: the out string shares the entry's buffer.
    EXPECT_EQ(out.Str(), map.LookupValue("a"));
    EXPECT_STREQ(map.GetOrAdd("new").Str(), "");
    EXPECT_EQ(map.m_nCount, 3);
}

TEST(TMapStrings, WalkCopiesKeysAndValuesOut) {
    TMap<TClibStr, TClibStr> map(2, 0);
    const char* keys[] = {"one", "two", "three", "four", "five"};
    // The temporary std::string dies at the end of the statement, so the map has to hold its own
    // copy of the text.
    for (const char* key : keys) map.SetAt(key, (std::string(key) + "!").c_str());
    int seen = 0;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        TClibStr key;
        TClibStr value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(std::string(key.Str()) + "!", value.Str());
        // The key and value were copied out and pos has moved on, so removing the entry disturbs
        // neither the strings nor the walk.
        EXPECT_TRUE(map.RemoveKey(key.Str()));
        ++seen;
    }
    EXPECT_EQ(seen, 5);
    // Removing the fifth key emptied the map, which released its table and blocks.
    EXPECT_EQ(map.m_pHashTable, nullptr);
    EXPECT_EQ(map.m_pBlocks, nullptr);
}

TEST(TListStrings, ValueAndReferenceForms) {
    TList<TClibStr> list(10);
    list.AddTail("b");
    list.AddHead("a");
    TClibStr c("c");
    POSITION pos = list.AddTail(c);
    EXPECT_EQ(list.GetAt(pos).Str(), c.Str());  // the reference form shares
    // The cast picks the text form, as AddTail also accepts a pointer to another list.
    list.AddTail(static_cast<const char*>(nullptr));
    // Index 1 is "b" at this point, so "b2" goes between "b" and "c".
    list.InsertAfter(list.FindIndex(1), "b2");
    list.InsertBefore(list.GetHeadPosition(), "0");
    EXPECT_EQ(Items(list), (TextList{"0", "a", "b", "b2", "c", ""}));
}

TEST(TListStrings, RemoveHeadReturnsTheTextAndFindIsExact) {
    TList<TClibStr> list(10);
    for (const char* text : {"Alpha", "alpha", "beta"}) list.AddTail(text);
    EXPECT_EQ(list.Find("alpha"), list.FindIndex(1));
    EXPECT_EQ(list.Find("ALPHA"), nullptr);
    EXPECT_TRUE(list.Remove("beta"));
    EXPECT_FALSE(list.Remove("Beta"));
    TClibStr head = list.RemoveHead();
    EXPECT_STREQ(head.Str(), "Alpha");
    TClibStr tail = list.RemoveTail();
    // Taking the last item has released the blocks, so the returned string must keep its text
    // alive by itself.
    EXPECT_STREQ(tail.Str(), "alpha");
    EXPECT_EQ(list.m_nCount, 0);
    EXPECT_EQ(list.m_pBlocks, nullptr);
}

TEST(TListStrings, AddingAnotherList) {
    TList<TClibStr> abc(10);
    for (const char* text : {"a", "b", "c"}) abc.AddTail(text);
    TList<TClibStr> list(10);
    list.AddTail("x");
    list.AddHead(&abc);
    // Adding abc a second time gives the same three items, so the first call did not empty it.
    list.AddTail(&abc);
    EXPECT_EQ(Items(list), (TextList{"a", "b", "c", "x", "a", "b", "c"}));
}

TEST(TArrayStrings, SetAtGrowFindAndNull) {
    TArray<TClibStr> array(0);
    // Storing at index 2 of an empty array makes its size 3 and leaves empty strings at 0 and 1.
    array.SetAtGrow(2, "Text");
    array.SetAtGrow(0, nullptr);
    EXPECT_EQ(Items(array), (TextList{"", "", "Text"}));
    // The search begins after the given index, so -1 covers the whole array and 0 skips the first
    // empty string. A result of -1 means no match.
    EXPECT_EQ(array.Find("Text", -1), 2);
    EXPECT_EQ(array.Find("text", -1), -1);
    EXPECT_EQ(array.Find("", -1), 0);
    EXPECT_EQ(array.Find("", 0), 1);
}

TEST(TArrayStrings, GrowInsertRemoveKeepEveryString) {
    TArray<TClibStr> array(0);
    std::vector<std::string> reference;
    for (int i = 0; i < 200; ++i) {
        std::string text = "item " + std::to_string(i);
        array.SetAtGrow(array.m_nSize, text.c_str());
        reference.push_back(text);
    }
    array.InsertAt(5, "ins", 3);
    reference.insert(reference.begin() + 5, 3, "ins");
    array.RemoveAt(100, 50);
    reference.erase(reference.begin() + 100, reference.begin() + 150);
    // The size is 200 + 3 - 50 = 153 here, so inserting at 160 first fills 153 to 159 with empty
    // strings and ends at 162. The resize of the reference mirrors that gap.
    array.InsertAt(160, "far", 2);
    reference.resize(160);
    reference.insert(reference.end(), 2, "far");
    EXPECT_EQ(Items(array), reference);
    array.FreeExtra();
    EXPECT_EQ(array.m_nMaxSize, array.m_nSize);
    EXPECT_EQ(Items(array), reference);
}

TEST(TArrayStrings, ShrinkAndRegrowGivesEmptyStrings) {
    TArray<TClibStr> array(8);
    for (const char* text : {"a", "b", "c", "d"}) array.SetAtGrow(array.m_nSize, text);
    array.SetSize(1);
    // The slots given up by shrinking must come back as fresh empty strings, not as the old "b",
    // "c" and "d".
    array.SetSize(4);
    EXPECT_EQ(Items(array), (TextList{"a", "", "", ""}));
}

TEST(TArrayStrings, CopyAndAppendShareTheBuffers) {
    TArray<TClibStr> source(0);
    source.SetAtGrow(0, "shared text");
    source.SetAtGrow(1, "more");
    TArray<TClibStr> copy(0);
    copy.Copy(source);
    // Equal addresses show that copying an array shares the string buffers and does not duplicate
    // the text.
    EXPECT_EQ(copy.m_pData[0].Str(), source.m_pData[0].Str());
    EXPECT_EQ(copy.Append(source), 2);
    EXPECT_EQ(Items(copy), (TextList{"shared text", "more", "shared text", "more"}));
    TArray<TClibStr> inserted(0);
    inserted.SetAtGrow(0, "x");
    inserted.InsertAt(0, &source);
    EXPECT_EQ(Items(inserted), (TextList{"shared text", "more", "x"}));
    // Changing one holder leaves the others alone.
    copy.m_pData[0].SetAt(0, 'S');
    // The write had to give copy's first string a buffer of its own, since the source was still
    // using the shared one.
    EXPECT_STREQ(source.m_pData[0].Str(), "shared text");
    EXPECT_STREQ(copy.m_pData[0].Str(), "Shared text");
}

}  // namespace
