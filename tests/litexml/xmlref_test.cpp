#include "litexml/xmlref.h"

#include <gtest/gtest.h>

#include <string>

#include "xmltest.h"

namespace {

using xmltest::Doc;
using xmltest::Load;
using xmltest::Node;

TEST(XmlItemRef, RootStepsBindToChildrenOfTheRootElement) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><Net Host='h' Port='80'/></Cfg>"));
    CXMLItemRef net(&xml, CXMLPathItem("//Net", FALSE));
    ASSERT_TRUE(net.IsValid());
    EXPECT_EQ(net.GetNode(), xml.FindNodeByPath("//Net"));
    EXPECT_EQ(CXMLAttrRef(net, "port").GetInt(), 80);

    CXMLItemRef missing(&xml, CXMLPathItem("//Proxy", FALSE));
    EXPECT_FALSE(missing.IsValid());
    CXMLAttrRef attr(missing, "Host");
    EXPECT_EQ(std::string(attr.GetText()), "");
    EXPECT_EQ(attr.GetInt(), 0);
    EXPECT_FALSE(attr.GetBool());
    attr.SetText("ignored");
    CXMLItemRef below(missing, CXMLPathItem("Deeper", TRUE));
    EXPECT_FALSE(below.IsValid()) << "everything built on an unbound handle is unbound";
    EXPECT_EQ(missing.GetChildCount(nullptr), 0);
    EXPECT_EQ(std::string(missing.GetXml()), "");
    EXPECT_EQ(Doc(xml), "Cfg:2[Net:1{Host=h,Port=80}]");
}

TEST(XmlItemRef, IndexedStepsCreateMissingSiblings) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><Servers><Server n='0'/><Other/></Servers></Cfg>"));
    CXMLItemRef servers(&xml, CXMLPathItem("Servers", FALSE));
    CXMLItemRef third(servers, CXMLPathItem("Server", 2, TRUE));
    ASSERT_TRUE(third.IsValid());
    EXPECT_EQ(Node(xml, servers.GetNode()), "Servers:2[Server:1{n=0} Server:2 Server:2 Other:1]");
    EXPECT_EQ(xml.GetNextSibling(third.GetNode()), xml.FindChild(servers.GetNode(), "Other"));
    EXPECT_EQ(servers.GetChildCount("server"), 3);
    EXPECT_EQ(servers.GetChildCount(nullptr), 4);
    CXMLItemRef first(servers, CXMLPathItem("Server", 0, FALSE));
    EXPECT_EQ(CXMLAttrRef(first, "n").GetInt(), 0);
    CXMLItemRef fifth(servers, CXMLPathItem("Server", 4, FALSE));
    EXPECT_FALSE(fifth.IsValid());
}

TEST(XmlItemRef, EmptyStepNames) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><!--c--><A/><B/></Cfg>"));
    HXMLNODE hRoot = xml.GetRootElement();
    CXMLItemRef self(&xml, CXMLPathItem("", TRUE));
    EXPECT_EQ(self.GetNode(), hRoot) << "a path without components is the parent itself";
    CXMLItemRef second(&xml, CXMLPathItem("", 1, FALSE));
    EXPECT_STREQ(xml.GetNodeName(second.GetNode()), "B")
        << "an index counts every element-like child";
    CXMLItemRef viaPath(&xml, hRoot, "A", FALSE);
    EXPECT_STREQ(xml.GetNodeName(viaPath.GetNode()), "A");
    CXMLItemRef made(&xml, hRoot, "New/Deep", TRUE);
    EXPECT_EQ(made.GetNode(), xml.FindNodeByPath("//New/Deep"));
    CXMLItemRef named(&xml, "Made");
    EXPECT_EQ(named.GetNode(), xml.FindNodeByPath("//Made"));
    CXMLItemRef root(&xml);
    EXPECT_EQ(root.GetNode(), hRoot);
    CXMLItemRef given(&xml, xml.FindNodeByPath("//A"));
    EXPECT_STREQ(xml.GetNodeName(given.GetNode()), "A");
    EXPECT_TRUE(root.HasChildElements());
    EXPECT_FALSE(given.HasChildElements());
}

TEST(XmlAttrRef, TypedReadsAndWrites) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><Item empty='' num='42x' flag='2' real='2.5'/></Cfg>"));
    CXMLItemRef item(&xml, CXMLPathItem("Item", FALSE));
    CXMLAttrRef empty(item, "empty");
    CXMLAttrRef missing(item, "missing");
    EXPECT_EQ(std::string(empty.GetText()), "");
    EXPECT_EQ(std::string(missing.GetText()), "");
    EXPECT_EQ(empty.GetInt(), 0);
    EXPECT_EQ(missing.GetInt(), 0);
    EXPECT_EQ(CXMLAttrRef(item, "num").GetInt(), 42);
    EXPECT_TRUE(CXMLAttrRef(item, "flag").GetBool());
    EXPECT_DOUBLE_EQ(CXMLAttrRef(item, "real").GetDouble(), 2.5);
    EXPECT_DOUBLE_EQ(missing.GetDouble(), 0.0);

    CXMLAttrRef(item, "seven").SetInt(7);
    CXMLAttrRef(item, "half").SetDouble(1.5);
    CXMLAttrRef(item, "yes").SetBool(1);
    CXMLAttrRef(item, "text").SetText("t");
    CXMLAttrRef(item, "num").SetInt(-3);
    EXPECT_EQ(Node(xml, item.GetNode()),
              "Item:1{empty=,num=-3,flag=2,real=2.5,seven=7,half=1.500000,yes=1,text=t}");
    CXMLAttrRef copy(missing);
    missing.SetText("now");
    EXPECT_EQ(std::string(copy.GetText()), "") << "the copy was made while it was missing";
    CXMLAttrRef later(missing);
    EXPECT_EQ(std::string(later.GetText()), "now");
    CXMLAttrRef noName(item, "");
    noName.SetText("x");
    EXPECT_EQ(xml.FindAttr(item.GetNode(), ""), nullptr);
}

TEST(XmlItemRef, XmlTextsAndTheCache) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><A x='\xD6\xD0'/><B/></Cfg>"));
    CXMLItemRef a(&xml, CXMLPathItem("A", FALSE));
    TClibStr text;
    ASSERT_TRUE(a.GetXmlText(text, 936));
    EXPECT_EQ(std::string(text), "<A x=\"\xD6\xD0\"/>\r\n<B/>\r\n")
        << "the element and its following siblings";
    std::string first(a.GetXml());
    EXPECT_EQ(first, "<A x=\"\xE4\xB8\xAD\"/>\r\n<B/>\r\n");
    xml.SetAttribute(a.GetNode(), "y", "1");
    EXPECT_EQ(std::string(a.GetXml()), first) << "the cache is not refreshed";
    EXPECT_EQ(std::string(a.GetCachedXml()), first);
    CXMLItemRef copied(a);
    EXPECT_EQ(std::string(copied.GetCachedXml()), "");
    CXMLItemRef assigned(&xml);
    assigned = a;
    EXPECT_EQ(std::string(assigned.GetCachedXml()), first);

    CXMLItemRef root(&xml);
    ASSERT_TRUE(root.GetXmlText(text, 936));
    EXPECT_EQ(std::string(text).substr(0, 5), "<?xml");

    std::string big(XML_ITEM_TEXT_MAX, 'b');
    xml.SetNodeText(xml.FindNodeByPath("//B"), big.c_str());
    EXPECT_FALSE(a.GetXmlText(text, 936)) << "longer than the limit";
    EXPECT_EQ(std::string(text), "");
}

TEST(XmlItemRef, SetXmlReplacesTheElement) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<Cfg><Old a='1'><x/></Old><Keep/></Cfg>"));
    CXMLItemRef old(&xml, CXMLPathItem("Old", FALSE));
    old.SetXml("<New b='2'><y/></New>");
    EXPECT_EQ(Doc(xml), "Cfg:2[New:2{b=2}[y:1] Keep:1]");
}

}  // namespace
