#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "litexml/xml.h"
#include "security/blowfish.h"
#include "security/md5.h"
#include "xmltest.h"

namespace {

using xmltest::Doc;
using xmltest::Load;
using xmltest::Node;

TEST(XmlPath, CreatePathFindsOrAlwaysAdds) {
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    HXMLNODE hRow1 = xml.CreatePath(hRoot, "Rows/Row", 2, XML_ADD_ALWAYS);
    HXMLNODE hRow2 = xml.CreatePath(hRoot, "Rows/Row", 2, XML_ADD_ALWAYS);
    EXPECT_NE(hRow1, hRow2);
    EXPECT_EQ(Node(xml, hRoot), "ROOT:2[Rows:2[Row:2] Rows:2[Row:2]]");
    HXMLNODE hSame = xml.CreatePath(hRoot, " /Rows// Row /", 2, 2);
    EXPECT_EQ(hSame, hRow1);
    EXPECT_EQ(xml.CreatePath(hRoot, "", 2, 2), hRoot);
    EXPECT_EQ(xml.CreatePath(hRoot, "//", 2, 2), hRoot);
}

TEST(XmlPath, FindOrCreatePath) {
    CXMLPro xml(nullptr);
    HXMLNODE hNode = xml.AddNode(xml.GetRootElement(), "node", 1, 2);
    EXPECT_EQ(xml.FindOrCreatePath(hNode, "a/b", FALSE), nullptr);
    EXPECT_EQ(Node(xml, hNode), "node:1");
    HXMLNODE hB = xml.FindOrCreatePath(hNode, "a/b", TRUE);
    ASSERT_NE(hB, nullptr);
    EXPECT_EQ(Node(xml, hNode), "node:2[a:2[b:2]]");
    EXPECT_EQ(xml.FindPath(hNode, "A/B"), hB);
    EXPECT_EQ(xml.FindOrCreatePath(hNode, "a/b", TRUE), hB);
}

TEST(XmlPath, GetChildByIndexInsertsAfterTheLastMatch) {
    CXMLPro xml(nullptr);
    HXMLNODE hNode = xml.AddNode(xml.GetRootElement(), "node", 2, 2);
    xml.AddNode(hNode, "Other", 1, 2);
    HXMLNODE hThird = xml.GetChildByIndex(hNode, "ITEM", 2, TRUE);
    ASSERT_NE(hThird, nullptr);
    EXPECT_EQ(Node(xml, hNode), "node:2[ITEM:2 ITEM:2 ITEM:2 Other:1]");
    EXPECT_EQ(xml.GetChildByIndex(hNode, "item", 2, FALSE), hThird);
    HXMLNODE hSecond = xml.GetChildByIndex(hNode, "ITEM", 1, TRUE);
    EXPECT_EQ(xml.GetNextSibling(hSecond), hThird);
    EXPECT_EQ(Node(xml, hNode), "node:2[ITEM:2 ITEM:2 ITEM:2 Other:1]");
    HXMLNODE hFifth = xml.GetChildByIndex(hNode, "ITEM", 4, TRUE);
    EXPECT_EQ(xml.GetChildByIndex(hNode, "ITEM", 4, FALSE), hFifth);
    EXPECT_EQ(Node(xml, hNode), "node:2[ITEM:2 ITEM:2 ITEM:2 ITEM:2 ITEM:2 Other:1]");
    EXPECT_EQ(xml.GetChildByIndex(hNode, nullptr, 5, FALSE), xml.FindChild(hNode, "Other"));
    EXPECT_EQ(xml.GetChildByIndex(hNode, "", 9, TRUE), nullptr) << "creating needs a name";
}

TEST(XmlPath, FindChildByAttrAndChildTexts) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<r><s id='A'/><s id='b'>t<!--c--><![CDATA[d]]></s><x id='b'/></r>"));
    HXMLNODE hRoot = xml.GetRootElement();
    HXMLNODE hB = xml.FindChildByAttr(hRoot, "S", "ID", "B");
    ASSERT_NE(hB, nullptr);
    EXPECT_STREQ(xml.GetChildText(hB), "t");
    EXPECT_STREQ(xml.GetChildComment(hB), "c");
    EXPECT_STREQ(xml.GetChildCData(hB), "d");
    EXPECT_EQ(xml.GetChildText(nullptr), nullptr);
    EXPECT_EQ(xml.FindChildByAttr(hRoot, "s", "id", "z"), nullptr);
    EXPECT_TRUE(xml.SetChildCData(hB, "e"));
    EXPECT_STREQ(xml.GetChildCData(hB), "e");
    HXMLNODE hFirst = xml.GetFirstChild(hRoot);
    EXPECT_TRUE(xml.SetChildComment(hRoot, "new"));
    EXPECT_EQ(xml.GetNextSibling(xml.GetFirstChild(hRoot)), hFirst)
        << "inserted before the element";
    EXPECT_EQ(xml.GetNodeType(xml.GetFirstChild(hRoot)), XML_NODE_COMMENT);
    EXPECT_FALSE(xml.SetChildText(nullptr, "x"));
}

TEST(XmlPath, ClearingKeepsWhatItShould) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<r a='1'><x b='2'><y/></x><z/></r>"));
    HXMLNODE hRoot = xml.GetRootElement();
    HXMLNODE hX = xml.GetFirstChild(hRoot);
    EXPECT_TRUE(xml.DeleteAllChildren(hX));
    EXPECT_EQ(Node(xml, hX), "x:2{b=2}");
    EXPECT_TRUE(xml.ClearNode(hX));
    EXPECT_EQ(Node(xml, hX), "x:2");
    xml.ClearRoot();
    EXPECT_EQ(Doc(xml), "r:2{a=1}");
    EXPECT_FALSE(xml.ClearNode(nullptr)) << "a missing node empties nothing";
    EXPECT_FALSE(xml.DeleteAllChildren(nullptr));
    EXPECT_EQ(Doc(xml), "r:2{a=1}");
}

TEST(XmlPath, ValueShortForms) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<r><n>42abc</n><e></e><d DATA='7' other='x'/></r>"));
    EXPECT_EQ(xml.GetIntByPath("//n", 1), 42);
    EXPECT_EQ(xml.GetIntByPath("//missing", 5), 5);
    EXPECT_EQ(xml.GetIntByPath("//e", 5), 5) << "no text";
    EXPECT_STREQ(xml.GetTextByPath("//n"), "42abc");
    EXPECT_EQ(xml.GetTextByPath("//missing"), nullptr);
    EXPECT_STREQ(xml.GetTextByPath("//missing", "dflt"), "dflt");

    char szBuffer[8];
    EXPECT_EQ(xml.GetTextByPath("//n", "dflt", szBuffer, sizeof szBuffer), 5);
    EXPECT_STREQ(szBuffer, "42abc");
    EXPECT_EQ(xml.GetTextByPath("//missing", "default text", szBuffer, sizeof szBuffer), 7);
    EXPECT_STREQ(szBuffer, "default");
    EXPECT_EQ(xml.GetTextByPath("//missing", nullptr, szBuffer, sizeof szBuffer), 0);
    EXPECT_STREQ(szBuffer, "");
    EXPECT_TRUE(xml.SetTextByPath("//e", ""));
    EXPECT_EQ(xml.GetTextByPath("//e", "dflt", szBuffer, sizeof szBuffer), 0);
    EXPECT_STREQ(szBuffer, "") << "an empty text is not missing";
    EXPECT_EQ(xml.GetTextByPath("//n", "d", nullptr, 8), 0);

    EXPECT_EQ(xml.GetDataInt("//d", nullptr, 1), 7);
    EXPECT_EQ(xml.GetDataInt("//nothing", nullptr, 7), 7);
    EXPECT_EQ(xml.GetDataInt("//d", "absent", 3), 3);
    std::strcpy(szBuffer, "keep");
    EXPECT_EQ(xml.GetDataText("//d", "absent", "dflt", szBuffer, sizeof szBuffer), 0);
    EXPECT_STREQ(szBuffer, "keep");
    EXPECT_EQ(xml.GetDataText("//d", "other", "dflt", szBuffer, sizeof szBuffer), 1);
    EXPECT_STREQ(szBuffer, "x");
    EXPECT_STREQ(xml.GetDataText("//d", "absent", "dflt"), "dflt");
    EXPECT_STREQ(xml.GetAttributeByPath("//d", "other"), "x");
    EXPECT_EQ(xml.GetAttributeByPath("//d", nullptr), nullptr);

    EXPECT_TRUE(xml.SetIntByPath("//new/value", -12));
    EXPECT_TRUE(xml.SetDataInt("//new/value", nullptr, 3));
    EXPECT_TRUE(xml.SetDataText("//new/value", "t", "text"));
    EXPECT_TRUE(xml.SetAttributeByPath("//new", "k", "v"));
    EXPECT_FALSE(xml.SetAttributeByPath("//new", nullptr, "v"));
    EXPECT_EQ(Node(xml, xml.FindNodeByPath("//new")), "new:2{k=v}[value:2{DATA=3,t=text}[-12:3]]");
}

TEST(XmlPath, TimeValuesAreLocalDateTimes) {
    CXMLPro xml(nullptr);
    std::tm local = {};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 31;
    local.tm_hour = 9;
    local.tm_min = 30;
    local.tm_sec = 5;
    local.tm_isdst = 0;
    time_t t = std::mktime(&local);
    ASSERT_TRUE(xml.SetTimeByPath("//when", t));
    EXPECT_STREQ(xml.GetTextByPath("//when"), "2024-01-31 09:30:05");
    EXPECT_EQ(xml.GetTimeByPath("//when"), t);
    ASSERT_TRUE(xml.SetDataTime("//when", "at", t));
    EXPECT_STREQ(xml.GetAttributeByPath("//when", "at"), "2024-01-31 09:30:05");
    EXPECT_EQ(xml.GetDataTime("//when", "at"), t);
    EXPECT_EQ(xml.GetTimeByPath("//none"), 0);
    xml.SetTextByPath("//bad", "yesterday");
    EXPECT_EQ(xml.GetTimeByPath("//bad"), 0);
}

// The digest computed here from its definition: the dump lines, Blowfish
// over the whole 8-byte blocks under the key text, MD5 in lower-case hex.
std::string ReferenceDigest(std::string dump, const char* pszKey) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, pszKey, static_cast<int>(std::strlen(pszKey)));
    BlowfishEncryptBuffer(&ctx, dump.data(), static_cast<std::uint32_t>(dump.size() / 8 * 8));
    char szHex[33] = {};
    MD5HexOfBuffer(dump.data(), static_cast<int>(dump.size()), szHex);
    return szHex;
}

TEST(XmlPath, NodeDigest) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<r><Item k='v'>text<Sub/></Item></r>"));
    char szDigest[33];
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szDigest, sizeof szDigest, FALSE));
    EXPECT_EQ(std::string(szDigest),
              ReferenceDigest("<Item:text>\r\n<Sub:>\r\n", CXML::GetDigestKeyText()));
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szDigest, sizeof szDigest, TRUE));
    EXPECT_EQ(std::string(szDigest),
              ReferenceDigest("<Item:text>\r\n<k:v>\r\n<Sub:>\r\n", CXML::GetDigestKeyText()));
    EXPECT_EQ(std::strlen(CXML::GetDigestKeyText()), 20u);

    // The same node in another document gives the same digest; an added
    // attribute counts only when attributes are included.
    CXMLPro other(nullptr);
    ASSERT_TRUE(Load(other, "<x><Item k='v' extra='1'>text<Sub/></Item></x>"));
    char szWithout[33];
    char szPlain[33];
    ASSERT_TRUE(other.GetNodeDigest("//Item", szWithout, sizeof szWithout, FALSE));
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szPlain, sizeof szPlain, FALSE));
    EXPECT_STREQ(szWithout, szPlain);
    char szWith[33];
    ASSERT_TRUE(other.GetNodeDigest("//Item", szWith, sizeof szWith, TRUE));
    EXPECT_STRNE(szWith, szDigest);

    char szShort[5];
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szShort, sizeof szShort, FALSE));
    EXPECT_EQ(std::string(szShort), std::string(szPlain).substr(0, 4));
    EXPECT_FALSE(xml.GetNodeDigest("//None", szShort, sizeof szShort, FALSE));
    EXPECT_STREQ(szShort, "");

    // A long attribute is digested whole.
    std::string longValue(20000, 'a');
    xml.SetAttributeByPath("//Item", "k", longValue.c_str());
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szDigest, sizeof szDigest, TRUE));
    EXPECT_EQ(std::string(szDigest),
              ReferenceDigest("<Item:text>\r\n<k:" + longValue + ">\r\n<Sub:>\r\n",
                              CXML::GetDigestKeyText()));

    CXML::SetDigestKeyText("another key of twenty");
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szWith, sizeof szWith, TRUE));
    EXPECT_STRNE(szWith, szDigest);
    CXML::SetDigestKeyText(nullptr);
    ASSERT_TRUE(xml.GetNodeDigest("//Item", szWith, sizeof szWith, TRUE));
    EXPECT_STREQ(szWith, szDigest);
}

TEST(XmlPath, ProDocumentsWorkInGbk) {
    CXMLPro xml("Cfg");
    EXPECT_EQ(xml.GetWorkCodePage(), 936u);
    EXPECT_EQ(xml.GetTextCodePage(), 936u);
    EXPECT_EQ(xml.GetFileCodePage(), 65001u);
    EXPECT_FLOAT_EQ(xml.GetVersion(), 1.0f);
    EXPECT_EQ(Doc(xml), "Cfg:2");
}

}  // namespace
