#include "litexml/xmlprofile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "xmltest.h"

namespace {

using xmltest::Doc;
using xmltest::Load;
using xmltest::Node;

TEST(XmlProfile, FlagsTable) {
    struct Row {
        DWORD dwFlags;
        bool bMarkIsMissing;    // reading "[DEFAULT]" gives the caller's default
        const char* pszStored;  // storing a value equal to its default
        bool bStoreResult;
    } rows[] = {
        {0, false, "5", true},        {1, true, "[default]", true}, {2, true, nullptr, true},
        {3, true, "[default]", true}, {0x100, false, "5", true},    {0x102, true, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dwFlags);
        CXMLPro xml(nullptr);
        ASSERT_TRUE(Load(xml, "<R v='[DEFAULT]' n='[default]' keep='1'/>"));
        CXMLProfile loading(&xml, TRUE, row.dwFlags);
        EXPECT_EQ(loading.HasDefaultMarks() != 0, (row.dwFlags & 3) != 0);
        EXPECT_EQ(loading.GetFlags(), row.dwFlags);
        CXMLProfileSection root(&loading);
        char szValue[32];
        EXPECT_EQ(root.ReadString("v", szValue, sizeof szValue, "dflt") != 0, !row.bMarkIsMissing);
        EXPECT_STREQ(szValue, row.bMarkIsMissing ? "dflt" : "[DEFAULT]");
        int n = -1;
        EXPECT_EQ(root.ReadInt("n", &n, 9) != 0, !row.bMarkIsMissing);
        EXPECT_EQ(n, row.bMarkIsMissing ? 9 : 0) << "the mark read as a number is 0";

        CXMLProfile storing(&xml, FALSE, row.dwFlags);
        CXMLProfileSection section(&storing);
        int value = 5;
        EXPECT_EQ(section.ExchangeInt("keep", &value, 5) != 0, row.bStoreResult);
        const char* pszStored = xml.GetAttribute(xml.GetRootElement(), "keep");
        if (row.pszStored) {
            ASSERT_NE(pszStored, nullptr);
            EXPECT_STREQ(pszStored, row.pszStored);
        } else {
            EXPECT_EQ(pszStored, nullptr) << "removed";
        }
        int other = 6;
        section.ExchangeInt("other", &other, 5);
        EXPECT_STREQ(xml.GetAttribute(xml.GetRootElement(), "other"), "6");
        EXPECT_EQ(section.WriteDefault("w") != 0, (row.dwFlags & 3) != 0);
    }
}

TEST(XmlProfile, FlagOperations) {
    CXMLProfile profile("Cfg", 936, TRUE, 0x10);
    EXPECT_TRUE(profile.IsLoading());
    EXPECT_FALSE(profile.IsStoring());
    profile.SetLoading(FALSE);
    EXPECT_TRUE(profile.IsStoring());
    EXPECT_EQ(profile.SetFlags(0x21), 0x10u);
    EXPECT_EQ(profile.ModifyFlags(0x01, 0x06), 0x21u);
    EXPECT_EQ(profile.GetFlags(), 0x26u);
    EXPECT_TRUE(profile.HasDefaultMarks());
    CXMLProfileSection section(&profile);
    EXPECT_EQ(section.ModifyFlags(0x02, 0), 0x26u);
    EXPECT_EQ(section.GetFlags(), 0x24u);
    EXPECT_FALSE(section.HasDefaultMarks());
    EXPECT_STREQ(section.GetName(), "Cfg");
}

TEST(XmlProfile, DefaultsDocument) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><Engine own='1' mark='[default]'/></Cfg>"));
    CXMLPro defaults(nullptr);
    ASSERT_TRUE(Load(defaults,
                     "<D><Other/><Engine own='10' only='20' mark='30' dmark='[DEFAULT]'>"
                     "<Sub x='7'/></Engine></D>"));
    CXMLProfile profile(&xml, TRUE, 1);
    ASSERT_TRUE(profile.SetDefaults(&defaults, nullptr));
    EXPECT_EQ(profile.GetDefaultsRoot(), defaults.FindNodeByPath("//Other"));
    ASSERT_TRUE(profile.SetDefaults(&defaults, ""));
    ASSERT_TRUE(profile.SetDefaults(&defaults, nullptr));
    CXMLProfileSection root(&profile);
    CXMLProfileSection wrong(root, "Engine", 2);
    EXPECT_EQ(wrong.GetDefaultsNode(), nullptr) << "Other has no child Engine";

    CXMLProfile whole(&xml, TRUE, 1);
    ASSERT_TRUE(whole.SetDefaults(&defaults, "Engine"));
    CXMLProfileSection engineDefaults(&whole);
    EXPECT_EQ(engineDefaults.GetDefaultsNode(), defaults.FindNodeByPath("//Engine"));

    CXMLPro top(nullptr);
    ASSERT_TRUE(Load(top, "<Top><Engine own='1' mark='[default]'/></Top>"));
    CXMLPro topDefaults(nullptr);
    ASSERT_TRUE(Load(topDefaults,
                     "<D><S><Engine own='10' only='20' mark='30' dmark='[DEFAULT]'/></S></D>"));
    CXMLProfile p(&top, TRUE, 1);
    ASSERT_TRUE(p.SetDefaults(&topDefaults, "S"));
    CXMLProfileSection engine(&p, "Engine", 2);
    ASSERT_TRUE(engine.IsValid());
    ASSERT_EQ(engine.GetDefaultsNode(), topDefaults.FindNodeByPath("//S/Engine"));
    int n = 0;
    EXPECT_TRUE(engine.ReadInt("own", &n, -1));
    EXPECT_EQ(n, 1) << "the document first";
    EXPECT_TRUE(engine.ReadInt("only", &n, -1));
    EXPECT_EQ(n, 20) << "then the defaults document";
    EXPECT_TRUE(engine.ReadInt("mark", &n, -1));
    EXPECT_EQ(n, 30) << "a mark in the document falls through to the defaults";
    EXPECT_FALSE(engine.ReadInt("dmark", &n, -1));
    EXPECT_EQ(n, -1) << "a mark in the defaults counts as missing too";
    EXPECT_EQ(engine.GetDefaultInt("own", -1), 10);
    EXPECT_EQ(engine.GetDefaultInt("none", -1), -1);
    EXPECT_STREQ(engine.GetDefaultString("dmark", "f"), "[DEFAULT]") << "no mark test";

    CXMLProfile noDefaults(&top, TRUE, 1);
    CXMLProfileSection plain(&noDefaults, "Engine", 2);
    EXPECT_EQ(plain.GetDefaultInt("own", -1), -1) << "without a defaults document, the fallback";
    EXPECT_FALSE(p.SetDefaults(nullptr, "S"));
}

TEST(XmlProfile, ReadStringCopies) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<R name='value'/>"));
    CXMLProfile profile(&xml, TRUE, 0);
    CXMLProfileSection root(&profile);
    char szOne[1] = {'x'};
    EXPECT_TRUE(root.ReadString("name", szOne, 1, "d"));
    EXPECT_EQ(szOne[0], '\0');
    char szThree[3];
    EXPECT_TRUE(root.ReadString("name", szThree, 3, "d"));
    EXPECT_STREQ(szThree, "va");
    EXPECT_FALSE(root.ReadString("none", szThree, 3, nullptr));
    EXPECT_STREQ(szThree, "");
    EXPECT_TRUE(root.ReadString("name", nullptr, 0, "d")) << "nothing copied, same result";
    const char* pszDefault = "default";
    char szBuffer[16];
    EXPECT_EQ(root.ReadStringPtr("none", szBuffer, sizeof szBuffer, pszDefault), pszDefault);
    EXPECT_STREQ(szBuffer, "default");
    EXPECT_EQ(root.ReadStringPtr("name", szBuffer, sizeof szBuffer, pszDefault), szBuffer);
}

TEST(XmlProfile, OpeningSections) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><Net a='1'><In/></Net></Cfg>"));
    CXMLProfile loading(&xml, TRUE, 0);
    CXMLProfileSection missing(&loading, "Proxy", 2);
    EXPECT_FALSE(missing.IsValid());
    int n = 0;
    EXPECT_FALSE(missing.ReadInt("x", &n, 4));
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(missing.WriteInt("x", 1));
    EXPECT_FALSE(missing.Clear());
    EXPECT_EQ(Doc(xml), "Cfg:2[Net:2{a=1}[In:1]]");
    CXMLProfileSection created(&loading, "Proxy", 3);
    EXPECT_TRUE(created.IsValid());
    EXPECT_EQ(Doc(xml), "Cfg:2[Net:2{a=1}[In:1] Proxy:2]");

    CXMLProfile storing(&xml, FALSE, 0);
    HXMLNODE hNet = xml.FindNodeByPath("//Net");
    EXPECT_EQ(CXMLProfileSection(&storing, "Net", 2).GetNode(), hNet);
    CXMLProfileSection second(&storing, "Net", 11);
    EXPECT_NE(second.GetNode(), hNet);
    EXPECT_EQ(CXMLProfileSection(&storing, "net", 19).GetNode(), hNet);
    EXPECT_EQ(Node(xml, hNet), "Net:2");

    CXMLProfileSection path(&storing, XMLPATH, "A/B", 2);
    EXPECT_EQ(path.GetNode(), xml.FindNodeByPath("//A/B"));
    CXMLProfileSection pathLoading(&loading, XMLPATH, "A/C", 2);
    EXPECT_FALSE(pathLoading.IsValid());
    CXMLProfileSection child(path, "Leaf", 2);
    EXPECT_EQ(child.GetNode(), xml.FindNodeByPath("//A/B/Leaf"));
    CXMLProfileSection none(missing, "Leaf", 3);
    EXPECT_FALSE(none.IsValid()) << "a parent without an element has no children";
    CXMLProfileSection raw(&loading, hNet, nullptr);
    EXPECT_EQ(raw.GetNode(), hNet);
}

TEST(XmlProfile, SectionStructure) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><S a='1'><x/><y/></S></Cfg>"));
    CXMLProfile profile(&xml, FALSE, 0);
    CXMLProfileSection s(&profile, "S", 2);
    EXPECT_TRUE(s.DeleteChildren());
    EXPECT_EQ(Node(xml, s.GetNode()), "S:2{a=1}");
    s.WriteString("b", "2");
    EXPECT_TRUE(s.Clear());
    EXPECT_EQ(Node(xml, s.GetNode()), "S:2");
    EXPECT_EQ(Doc(xml), "Cfg:2[S:2]");
}

TEST(XmlProfile, OwnedAndAttachedDocuments) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Keep><Me/></Keep>"));
    {
        CXMLProfile attached(&xml, FALSE, 0);
        CXMLProfileSection(&attached, "New", 2).WriteInt("v", 1);
    }
    EXPECT_EQ(Doc(xml), "Keep:2[Me:1 New:2{v=1}]");
    auto* pOwned = new CXMLProfile("ClientConfig", 936, FALSE, 0);
    EXPECT_EQ(Doc(*pOwned->GetXML()), "ClientConfig:2");
    EXPECT_EQ(pOwned->GetXML()->GetWorkCodePage(), 936u);
    delete pOwned;  // the sanitizer run shows the document went with it
}

TEST(XmlProfile, LoadingReportsTheParse) {
    CXMLProfile profile("Cfg", 936, TRUE, 0);
    const std::string good = "<Config><Net/></Config>";
    EXPECT_TRUE(profile.LoadFromBuffer(good.data(), static_cast<int>(good.size()), 936));
    EXPECT_STREQ(profile.GetXML()->GetNodeName(profile.GetRoot()), "Config");
    const std::string bad = "<Broken><x></Broken>";
    EXPECT_FALSE(profile.LoadFromBuffer(bad.data(), static_cast<int>(bad.size()), 936));
    EXPECT_NE(profile.GetRoot(), nullptr);
    EXPECT_EQ(Doc(*profile.GetXML()), "Broken:2") << "a cleared document with its fresh root";

    kivtest::TempDir dir;
    std::string path = dir.file("p.xml");
    kivtest::writeFile(path, good);
    EXPECT_TRUE(profile.LoadFromFile(path.c_str(), 936));
    ASSERT_TRUE(profile.SaveToFile(path.c_str(), 936, 936));
    EXPECT_EQ(
        kivtest::readFile(path),
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>\r\n\t<Net/>\r\n</Config>\r\n");
    EXPECT_FALSE(profile.LoadFromFile(dir.file("none.xml").c_str(), 936));
    EXPECT_NE(profile.GetRoot(), nullptr);
}

TEST(XmlProfile, SectionsWithoutAProfileReportAndAnswerEmpty) {
    CXMLProfileSection orphan(static_cast<CXMLProfile*>(nullptr));
    char szValue[8] = "x";
    EXPECT_FALSE(orphan.ReadString("a", szValue, sizeof szValue, "d"));
    EXPECT_STREQ(szValue, "d");
    EXPECT_FALSE(orphan.WriteString("a", "b"));
    EXPECT_FALSE(orphan.IsLoading());
    EXPECT_EQ(orphan.GetXML(), nullptr);
}

// ---- Enumerators ----

TEST(XmlProfileEnumerator, LoadingWalksMatchingChildrenInOrder) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml,
                     "<R><ITEM n='1'/><!--ITEM--><ITEM n='2'/><Other/><ITEM n='3'/><ITEMS n='4'/>"
                     "</R>"));
    CXMLProfile profile(&xml, TRUE, 0);
    CXMLProfileSection root(&profile);
    CXMLProfileEnumerator items = root.Enumerate("item", 99);
    EXPECT_EQ(items.GetCount(), 3);
    std::string seen;
    for (HXMLNODE hPos = items.GetFirstPosition(); hPos;) {
        CXMLProfileSection item(items, hPos);
        seen += std::to_string(item.GetInt("n", 0));
        EXPECT_EQ(item.GetDefaultsNode(), nullptr);
    }
    EXPECT_EQ(seen, "123");

    CXMLProfileEnumerator pattern = root.Enumerate("IT*", -1);
    EXPECT_EQ(pattern.GetCount(), 4) << "never the comment";
    seen.clear();
    for (HXMLNODE hPos = pattern.GetFirstPosition(); hPos;) {
        seen += std::to_string(CXMLProfileSection(pattern, hPos).GetInt("n", 0));
    }
    EXPECT_EQ(seen, "1234");

    CXMLProfileEnumerator all(&profile, "", -1);
    EXPECT_EQ(all.GetCount(), 5);
    int nWalked = 0;
    for (HXMLNODE hPos = all.GetFirstPosition(); hPos; ++nWalked) {
        CXMLProfileSection item(all, hPos);
    }
    EXPECT_EQ(nWalked, 5) << "an empty name counts and walks the same children";

    HXMLNODE hNone = nullptr;
    CXMLProfileSection empty(all, hNone);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(hNone, nullptr);
}

TEST(XmlProfileEnumerator, StoringRebuildsTheRun) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<R><ITEM n='1'/><Other/><item n='2'/><ITEM n='3'/></R>"));
    CXMLProfile profile(&xml, FALSE, 0);
    CXMLProfileSection root(&profile);
    CXMLProfileEnumerator items = root.Enumerate("ITEM", 2);
    EXPECT_EQ(items.GetCount(), 2);
    int n = 10;
    for (HXMLNODE hPos = items.GetFirstPosition(); hPos;) {
        CXMLProfileSection(items, hPos).WriteInt("n", n++);
    }
    EXPECT_EQ(Doc(xml), "R:2[Other:1 ITEM:2{n=10} ITEM:2{n=11}]");

    CXMLProfileEnumerator keep = root.Enumerate("ITEM", -1);
    EXPECT_EQ(keep.GetCount(), 2);
    EXPECT_EQ(Doc(xml), "R:2[Other:1 ITEM:2{n=10} ITEM:2{n=11}]");
    CXMLProfileEnumerator none = root.Enumerate("ITEM", 0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetFirstPosition(), nullptr);
    EXPECT_EQ(Doc(xml), "R:2[Other:1]");

    CXMLProfileEnumerator pattern = root.Enumerate("O*", 1);
    EXPECT_EQ(pattern.GetCount(), 1) << "a storing pattern is a plain name";
    EXPECT_EQ(Doc(xml), "R:2[Other:1 O*:2]");

    CXMLProfileSection absent(&profile, nullptr, nullptr);
    CXMLProfileEnumerator nothing = absent.Enumerate("ITEM", 3);
    EXPECT_EQ(nothing.GetCount(), 0);
    EXPECT_EQ(nothing.GetFirstPosition(), nullptr);
    EXPECT_EQ(Doc(xml), "R:2[Other:1 O*:2]");
}

// ---- Imports ----

TEST(XmlProfileImport, SectionsImportUnderTheirElement) {
    CXMLProfile profile("ClientConfig", 936, FALSE, 0);
    CXMLProfileSection configs(&profile, "Configs", 19);
    const std::string ini = "[Sys]\nTimeout=30\n";
    ASSERT_TRUE(configs.ImportIniText(ini.data(), static_cast<int>(ini.size()), 936));
    const std::string xmlText = "<Src a='1'><Item/></Src>";
    CXMLProfileSection copy(&profile, "Copy", 2);
    ASSERT_TRUE(copy.ImportFromBuffer(xmlText.data(), static_cast<int>(xmlText.size()), 936,
                                      nullptr, FALSE));
    CXMLProfileSection rooted(&profile, "Rooted", 2);
    ASSERT_TRUE(rooted.ImportFromBuffer(xmlText.data(), static_cast<int>(xmlText.size()), 936,
                                        nullptr, TRUE));
    CXMLPro source(nullptr);
    ASSERT_TRUE(Load(source, "<S><Pick p='1'/></S>"));
    CXMLProfileSection picked(&profile, "Picked", 2);
    ASSERT_TRUE(picked.ImportNode(&source, "//Pick", FALSE));
    EXPECT_EQ(Doc(*profile.GetXML()),
              "ClientConfig:2[Configs:2[Sys:2[Timeout:1{Val=30}]] Copy:2{a=1}[Item:1] "
              "Rooted:2[Src:2{a=1}[Item:1]] Picked:2{p=1}]");

    kivtest::TempDir dir;
    std::string iniPath = dir.file("a.ini");
    kivtest::writeFile(iniPath, "[F]\nk=v\n");
    ASSERT_TRUE(configs.ImportIniFile(iniPath.c_str(), 936));
    EXPECT_EQ(Node(*profile.GetXML(), configs.GetNode()),
              "Configs:2[Sys:2[Timeout:1{Val=30}] F:2[k:1{Val=v}]]");
    std::string xmlPath = dir.file("a.xml");
    kivtest::writeFile(xmlPath, "<X y='2'/>");
    ASSERT_TRUE(picked.ImportFile(xmlPath.c_str(), nullptr, 936, nullptr, FALSE));
    EXPECT_EQ(Node(*profile.GetXML(), picked.GetNode()), "Picked:2{y=2}");
    EXPECT_FALSE(picked.ImportFile(dir.file("none.xml").c_str(), nullptr, 936, nullptr, FALSE));

    CXMLProfile loading(profile.GetXML(), TRUE, 0);
    CXMLProfileSection absent(&loading, "Absent", 0);
    EXPECT_FALSE(absent.ImportIniText(ini.data(), static_cast<int>(ini.size()), 936));
    EXPECT_FALSE(absent.ImportNode(&source, nullptr, FALSE)) << "never into the root instead";
}

}  // namespace
