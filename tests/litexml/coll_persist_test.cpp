#include "litexml/coll_persist.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "litexml/xml.h"
#include "xmltest.h"

namespace {

// The children of an element as "name{attr=value,...}", types left out.
std::string Children(const CXMLCore& xml, HXMLNODE hParent) {
    std::string out;
    for (HXMLNODE p = xml.GetFirstChild(hParent); p; p = xml.GetNextSibling(p)) {
        if (!out.empty()) out += ' ';
        out += xml.GetNodeName(p);
        std::string attrs;
        for (HXMLATTRIB a = xml.GetFirstAttr(p); a; a = xml.GetNextAttr(a)) {
            if (!attrs.empty()) attrs += ',';
            attrs += std::string(xml.GetAttrName(a)) + "=" + xml.GetAttrValue(a);
        }
        if (!attrs.empty()) out += "{" + attrs + "}";
    }
    return out;
}

// A document with one section "List"; the profile starts storing.
struct Profile {
    CXMLProfile profile{"Cfg", 936, FALSE, 0};
    CXML& xml() { return *profile.GetXML(); }
    CXMLProfileSection Section() { return CXMLProfileSection(&profile, "List", 2); }
    std::string Saved() { return Children(xml(), Section().GetNode()); }
    void Load(const std::string& text) {
        profile.SetLoading(TRUE);
        ASSERT_TRUE(profile.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936));
    }
};

template <class Map, class K, class V>
std::vector<std::pair<K, V>> Entries(const Map& map) {
    std::vector<std::pair<K, V>> out;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        K key{};
        V value{};
        map.GetNextAssoc(pos, key, value);
        out.emplace_back(key, value);
    }
    return out;
}

TEST(CollPersist, StringMapSavedAndLoadedBack) {
    TMap<TClibStr, TClibStr> map(4, 0);
    map.SetAt("alpha", "1");
    map.SetAt("beta", "\xd6\xd0\xce\xc4");
    map.SetAt("", "empty key");
    map.SetAt("gamma", "");
    Profile p;
    auto section = p.Section();
    EXPECT_TRUE(map.Exchange(section));
    auto saved = Entries<TMap<TClibStr, TClibStr>, TClibStr, TClibStr>(map);
    std::string want;
    for (const auto& [k, v] : saved) {
        if (!want.empty()) want += ' ';
        want += "ITEM{KEY=" + std::string(k.Str()) + ",VALUE=" + v.Str() + "}";
    }
    EXPECT_EQ(p.Saved(), want);

    p.profile.SetLoading(TRUE);
    TMap<TClibStr, TClibStr> loaded(4, 0);
    loaded.SetAt("stale", "x");
    auto loading = p.Section();
    EXPECT_TRUE(loaded.Exchange(loading));
    auto got = Entries<TMap<TClibStr, TClibStr>, TClibStr, TClibStr>(loaded);
    EXPECT_EQ(std::set(got.begin(), got.end()), std::set(saved.begin(), saved.end()));
    EXPECT_EQ(loaded.m_nCount, 4);
}

TEST(CollPersist, MapBucketsComeBackReversed) {
    // Keys 1, 18, 35 share bucket 1 of 17; 2 is alone in bucket 2.
    TMap<DWORD, DWORD> map(4, 0);
    for (DWORD key : {1u, 18u, 35u, 2u}) map.SetAt(key, key + 100);
    Profile p;
    auto section = p.Section();
    map.Exchange(section);
    EXPECT_EQ(
        p.Saved(),
        "ITEM{KEY=35,VALUE=135} ITEM{KEY=18,VALUE=118} ITEM{KEY=1,VALUE=101} ITEM{KEY=2,VALUE=102}");
    p.profile.SetLoading(TRUE);
    TMap<DWORD, DWORD> loaded(4, 0);
    auto loading = p.Section();
    loaded.Exchange(loading);
    EXPECT_EQ((Entries<TMap<DWORD, DWORD>, DWORD, DWORD>(loaded)),
              (std::vector<std::pair<DWORD, DWORD>>{{1, 101}, {18, 118}, {35, 135}, {2, 102}}));
}

TEST(CollPersist, UnsignedValuesTravelAsSignedTexts) {
    TMap<DWORD, DWORD> map(4, 0);
    map.SetAt(4294967295u, 0);
    TMap<std::uint64_t, DWORD> wide(4, 0);
    wide.SetAt(18446744073709551615ull, 7);
    Profile p;
    auto section = p.Section();
    map.Exchange(section);
    EXPECT_EQ(p.Saved(), "ITEM{KEY=-1,VALUE=0}");
    p.profile.SetLoading(TRUE);
    TMap<DWORD, DWORD> loaded(4, 0);
    auto loading = p.Section();
    loaded.Exchange(loading);
    DWORD value = 9;
    EXPECT_TRUE(loaded.Lookup(4294967295u, value));
    EXPECT_EQ(value, 0u);

    Profile q;
    auto wideSection = q.Section();
    wide.Exchange(wideSection);
    q.profile.SetLoading(TRUE);
    TMap<std::uint64_t, DWORD> wideLoaded(4, 0);
    auto wideLoading = q.Section();
    wideLoaded.Exchange(wideLoading);
    EXPECT_TRUE(wideLoaded.Lookup(18446744073709551615ull, value));
    EXPECT_EQ(value, 7u);
}

TEST(CollPersist, SavingEmptyRemovesOnlyTheItems) {
    Profile p;
    p.Load("<Cfg><List a='1'><ITEM KEY='1'/><Other/><item KEY='2'/></List></Cfg>");
    p.profile.SetLoading(FALSE);
    TList<DWORD> empty(4);
    auto section = p.Section();
    EXPECT_TRUE(empty.Exchange(section));
    EXPECT_EQ(p.Saved(), "Other");
    EXPECT_STREQ(p.xml().GetAttribute(p.Section().GetNode(), "a"), "1");
}

TEST(CollPersist, LoadingReplacesTheWholeContent) {
    Profile p;
    p.Load("<Cfg><List><Other KEY='5' VALUE='6'/></List></Cfg>");
    auto section = p.Section();
    TMap<WORD, DWORD> map(4, 0);
    map.SetAt(1, 1);
    EXPECT_TRUE(map.Exchange(section));
    EXPECT_EQ(map.m_nCount, 0);
    EXPECT_EQ(map.m_pHashTable, nullptr);
    TArray<TClibStr> array(0);
    array.SetAtGrow(2, "x");
    EXPECT_TRUE(array.Exchange(section));
    EXPECT_EQ(array.m_nSize, 0);
    EXPECT_EQ(array.m_nMaxSize, 0);
    EXPECT_EQ(array.m_pData, nullptr);
    TMultiMap multi(4, 0, 0);
    multi.SetAt(1, 2);
    EXPECT_TRUE(multi.Exchange(section));
    EXPECT_EQ(multi.m_nCount, 0);
}

TEST(CollPersist, MissingAttributesLoadAsZeroOrEmpty) {
    Profile p;
    p.Load("<Cfg><List><ITEM VALUE='8'/><ITEM KEY='3'/><ITEM/></List></Cfg>");
    auto section = p.Section();
    TMap<TClibStr, DWORD> byName(4, 0);
    byName.Exchange(section);
    DWORD value = 99;
    EXPECT_EQ(byName.m_nCount, 2);
    EXPECT_TRUE(byName.Lookup("", value));
    EXPECT_EQ(value, 0u);  // the later ITEM without attributes replaced 8
    EXPECT_TRUE(byName.Lookup("3", value));
    EXPECT_EQ(value, 0u);

    TMap<WORD, DWORD> byWord(4, 0);
    byWord.Exchange(section);
    EXPECT_EQ(byWord.m_nCount, 2);
    EXPECT_TRUE(byWord.Lookup(0, value));
    EXPECT_EQ(value, 0u);

    TList<TClibStr> list(4);
    list.Exchange(section);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(list.FindIndex(0)), "8");
    EXPECT_STREQ(list.GetAt(list.FindIndex(1)), "");
    EXPECT_STREQ(list.GetAt(list.FindIndex(2)), "");
}

TEST(CollPersist, LaterDuplicateKeyWins) {
    Profile p;
    p.Load(
        "<Cfg><List><ITEM KEY='4' VALUE='1'/><ITEM KEY='4' VALUE='2'/><ITEM KEY='5' VALUE='2'/></List></Cfg>");
    auto section = p.Section();
    TMap<DWORD, DWORD> map(4, 0);
    map.Exchange(section);
    DWORD value = 0;
    EXPECT_EQ(map.m_nCount, 2);
    EXPECT_TRUE(map.Lookup(4, value));
    EXPECT_EQ(value, 2u);

    TMultiMap multi(4, 0, 0);
    multi.Exchange(section);
    EXPECT_EQ(multi.m_nCount, 2);
    EXPECT_EQ(multi.FindValue(1), nullptr);
    std::set<DWORD> keys;
    for (POSITION pos = multi.FindValue(2); pos;) {
        DWORD key;
        multi.GetNextKey(pos, key);
        keys.insert(key);
    }
    EXPECT_EQ(keys, (std::set<DWORD>{4, 5}));

    THashList<WORD> set(4, 0);
    set.Exchange(section);
    EXPECT_EQ(set.m_nCount, 2);
    EXPECT_TRUE(set.Lookup(4));
    EXPECT_TRUE(set.Lookup(5));
}

TEST(CollPersist, ListsAndArraysKeepTheirOrder) {
    TList<WORD> words(3);
    for (WORD w : {7, 65535, 0, 7}) words.AddTail(w);
    TArray<BYTE> bytes(0);
    for (BYTE b : {255, 0, 1}) bytes.SetAtGrow(bytes.m_nSize, b);
    TArray<DWORD> dwords(2);
    for (DWORD d : {3u, 2u, 1u}) dwords.SetAtGrow(dwords.m_nSize, d);
    TList<TClibStr> texts(2);
    for (const char* t : {"z", "a", "m"}) texts.AddTail(t);
    TArray<TClibStr> textArray(0);
    for (const char* t : {"first", "", "third"}) textArray.SetAtGrow(textArray.m_nSize, t);

    Profile p;
    struct Saved {
        const char* name;
        std::string items;
    } saved[5];
    const char* names[] = {"Words", "Bytes", "Dwords", "Texts", "TextArray"};
    for (int i = 0; i < 5; ++i) {
        CXMLProfileSection section(&p.profile, names[i], 2);
        if (i == 0) words.Exchange(section);
        if (i == 1) bytes.Exchange(section);
        if (i == 2) dwords.Exchange(section);
        if (i == 3) texts.Exchange(section);
        if (i == 4) textArray.Exchange(section);
        saved[i] = {names[i], Children(p.xml(), section.GetNode())};
    }
    EXPECT_EQ(saved[0].items, "ITEM{VALUE=7} ITEM{VALUE=65535} ITEM{VALUE=0} ITEM{VALUE=7}");
    EXPECT_EQ(saved[1].items, "ITEM{VALUE=255} ITEM{VALUE=0} ITEM{VALUE=1}");
    EXPECT_EQ(saved[2].items, "ITEM{VALUE=3} ITEM{VALUE=2} ITEM{VALUE=1}");
    EXPECT_EQ(saved[3].items, "ITEM{VALUE=z} ITEM{VALUE=a} ITEM{VALUE=m}");
    EXPECT_EQ(saved[4].items, "ITEM{VALUE=first} ITEM{VALUE=} ITEM{VALUE=third}");

    p.profile.SetLoading(TRUE);
    TList<WORD> words2(3);
    TArray<BYTE> bytes2(0);
    TArray<DWORD> dwords2(2);
    TList<TClibStr> texts2(2);
    TArray<TClibStr> textArray2(0);
    CXMLProfileSection s0(&p.profile, "Words", 2), s1(&p.profile, "Bytes", 2),
        s2(&p.profile, "Dwords", 2), s3(&p.profile, "Texts", 2), s4(&p.profile, "TextArray", 2);
    words2.Exchange(s0);
    bytes2.Exchange(s1);
    dwords2.Exchange(s2);
    texts2.Exchange(s3);
    textArray2.Exchange(s4);
    std::vector<WORD> w;
    for (POSITION pos = words2.GetHeadPosition(); pos;) w.push_back(words2.GetNext(pos));
    EXPECT_EQ(w, (std::vector<WORD>{7, 65535, 0, 7}));
    ASSERT_EQ(bytes2.m_nSize, 3);
    EXPECT_EQ(std::vector<BYTE>(bytes2.m_pData, bytes2.m_pData + 3),
              (std::vector<BYTE>{255, 0, 1}));
    ASSERT_EQ(dwords2.m_nSize, 3);
    EXPECT_EQ(std::vector<DWORD>(dwords2.m_pData, dwords2.m_pData + 3),
              (std::vector<DWORD>{3, 2, 1}));
    std::vector<std::string> t;
    for (POSITION pos = texts2.GetHeadPosition(); pos;) t.push_back(texts2.GetNext(pos).Str());
    EXPECT_EQ(t, (std::vector<std::string>{"z", "a", "m"}));
    ASSERT_EQ(textArray2.m_nSize, 3);
    EXPECT_STREQ(textArray2.m_pData[1], "");
    EXPECT_STREQ(textArray2.m_pData[2], "third");
    EXPECT_EQ(dwords2.m_nGrowBy, 2);
}

TEST(CollPersist, LongTextsAreCutTo4095Bytes) {
    TArray<TClibStr> array(0);
    std::string text(5000, 'q');
    text[4094] = 'e';
    array.SetAtGrow(0, text.c_str());
    Profile p;
    auto section = p.Section();
    array.Exchange(section);
    p.profile.SetLoading(TRUE);
    TArray<TClibStr> loaded(0);
    auto loading = p.Section();
    loaded.Exchange(loading);
    ASSERT_EQ(loaded.m_nSize, 1);
    EXPECT_EQ(loaded.m_pData[0].GetLength(), 4095);
    EXPECT_EQ(std::string(loaded.m_pData[0].Str()), text.substr(0, 4095));
}

TEST(CollPersist, PointersLoadBackAsZero) {
    int a = 0, b = 0;
    TMap<void*, void*> map(4, 0);
    map.SetAt(&a, &b);
    map.SetAt(&b, &a);
    THashList<void*> set(4, 0);
    set.Add(&a);
    set.Add(&b);
    TList<void*> list(4);
    list.AddTail(&a);
    list.AddTail(static_cast<void*>(nullptr));
    TMap<DWORD, void*> values(4, 0);
    values.SetAt(1, &a);

    Profile p;
    CXMLProfileSection s0(&p.profile, "Map", 2), s1(&p.profile, "Set", 2),
        s2(&p.profile, "List", 2), s3(&p.profile, "Values", 2);
    map.Exchange(s0);
    set.Exchange(s1);
    list.Exchange(s2);
    values.Exchange(s3);
    char want[64];
    std::snprintf(want, sizeof(want), "ITEM{KEY=1,VALUE=%p}", static_cast<void*>(&a));
    EXPECT_EQ(Children(p.xml(), s3.GetNode()), want);

    p.profile.SetLoading(TRUE);
    TMap<void*, void*> map2(4, 0);
    THashList<void*> set2(4, 0);
    TList<void*> list2(4);
    TMap<DWORD, void*> values2(4, 0);
    map2.Exchange(s0);
    set2.Exchange(s1);
    list2.Exchange(s2);
    values2.Exchange(s3);
    EXPECT_EQ(map2.m_nCount, 1);
    void* value = &a;
    EXPECT_TRUE(map2.Lookup(nullptr, value));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(set2.m_nCount, 1);
    EXPECT_TRUE(set2.Lookup(nullptr));
    ASSERT_EQ(list2.GetCount(), 2);
    EXPECT_EQ(list2.GetAt(list2.GetHeadPosition()), nullptr);
    EXPECT_TRUE(values2.Lookup(1, value));
    EXPECT_EQ(value, nullptr);
}

TEST(CollPersist, TreeItemListIsNotSaved) {
    TList<TTREEITEM> items(4);
    items.AddTail(TTREEITEM{nullptr, nullptr, nullptr, nullptr, 5, 6});
    Profile p;
    auto section = p.Section();
    items.Exchange(section);
    EXPECT_EQ(p.Saved(), "ITEM{VALUE=NotSupport}");
    p.profile.SetLoading(TRUE);
    TList<TTREEITEM> loaded(4);
    auto loading = p.Section();
    loaded.Exchange(loading);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(loaded.GetHeadPosition()), (TTREEITEM{}));
}

// The element steps of the types no container uses, through one section.
TEST(CollPersist, ElementStepsOfEveryType) {
    Profile p;
    auto section = p.Section();
    signed char c = -1;
    short s = -300;
    int i = -5;
    std::int64_t i64 = -9000000000;
    long long ll = -42;
    unsigned long long ull = 18446744073709551615ull;
    BYTE byte = 255;
    clibExchangeElement(c, section, "c");
    clibExchangeElement(s, section, "s");
    clibExchangeElement(i, section, "i");
    clibExchangeElement(i64, section, "i64");
    clibExchangeElement(ll, section, "ll");
    clibExchangeElement(ull, section, "ull");
    clibExchangeElement(byte, section, nullptr);
    CXML& xml = p.xml();
    HXMLNODE node = section.GetNode();
    EXPECT_STREQ(xml.GetAttribute(node, "c"), "-1");
    EXPECT_STREQ(xml.GetAttribute(node, "s"), "-300");
    EXPECT_STREQ(xml.GetAttribute(node, "i"), "-5");
    EXPECT_STREQ(xml.GetAttribute(node, "i64"), "-9000000000");
    EXPECT_STREQ(xml.GetAttribute(node, "ll"), "-42");
    EXPECT_STREQ(xml.GetAttribute(node, "VALUE"), "255");
    // Storing leaves the elements as they were.
    EXPECT_EQ(c, -1);
    EXPECT_EQ(ll, -42);

    p.profile.SetLoading(TRUE);
    signed char c2 = 0;
    short s2 = 0;
    int i2 = 0;
    std::int64_t i642 = 0;
    long long ll2 = 0;
    unsigned long long ull2 = 0;
    clibExchangeElement(c2, section, "c");
    clibExchangeElement(s2, section, "s");
    clibExchangeElement(i2, section, "i");
    clibExchangeElement(i642, section, "i64");
    clibExchangeElement(ll2, section, "ll");
    clibExchangeElement(ull2, section, "ull");
    EXPECT_EQ(c2, -1);
    EXPECT_EQ(s2, -300);
    EXPECT_EQ(i2, -5);
    EXPECT_EQ(i642, -9000000000);
    EXPECT_EQ(ll2, -42);
    EXPECT_EQ(ull2, ull);
    // Missing: 0.
    int missing = 77;
    clibExchangeElement(missing, section, "nothing");
    EXPECT_EQ(missing, 0);
}

TEST(CollPersist, ByteElementsKeepTheLowBits) {
    Profile p;
    p.Load("<Cfg><List><ITEM VALUE='300'/><ITEM VALUE='-1'/></List></Cfg>");
    auto section = p.Section();
    TArray<BYTE> bytes(0);
    bytes.Exchange(section);
    ASSERT_EQ(bytes.m_nSize, 2);
    EXPECT_EQ(bytes.m_pData[0], 44);
    EXPECT_EQ(bytes.m_pData[1], 255);
}

}  // namespace
