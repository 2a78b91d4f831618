#include "ui/platform/XmlDocument.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kiv::platform {
namespace {

const QByteArray kTaapi =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Optional><TAEngine>\n"
    "  <ClusterGroup><Cluster ID=\"100\" Name=\"quotes\" Balance=\"1\">\n"
    "    <Host ID=\"1\" Name=\"local\" Addr=\"127.0.0.1\" Port=\"7709\"/>\n"
    "    <Host ID=\"2\" Name=\"spare\" Addr=\"127.0.0.1\" Port=\"\"/>\n"
    "  </Cluster></ClusterGroup>\n"
    "</TAEngine></Optional>\n";

TEST(XmlDocument, SelectsNodesAndReadsAttributes) {
    Outcome<XmlDocument> doc = XmlDocument::parse(kTaapi);
    ASSERT_TRUE(doc) << doc.error().toStdString();
    std::vector<XmlNode> clusters = doc.value().select("/Optional/TAEngine/ClusterGroup/Cluster");
    ASSERT_EQ(clusters.size(), 1u);
    std::vector<XmlNode> hosts = clusters[0].select("./Host");
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].attribute("Addr"), "127.0.0.1");
    EXPECT_TRUE(hosts[1].hasAttribute("Port"));
    EXPECT_TRUE(hosts[1].attribute("Port").isEmpty());
    EXPECT_FALSE(hosts[1].hasAttribute("Missing"));
    XmlNode port = hosts[0].selectFirst("./@Port");
    EXPECT_TRUE(port.isAttribute());
    EXPECT_EQ(port.text(), "7709");
    EXPECT_TRUE(hosts[0].select("./@Missing").empty());
    EXPECT_TRUE(doc.value().select("///bad[").empty());
    EXPECT_EQ(clusters[0].childElements("Host").size(), 2u);
    EXPECT_EQ(doc.value().root().name(), "Optional");
}

// The configuration files declare gb2312 and hold characters outside it.
TEST(XmlDocument, ReadsGbkTextDeclaredAsGb2312) {
    QByteArray gbk = "<?xml version=\"1.0\" encoding=\"gb2312\"?><root name=\"";
    gbk += QByteArray::fromHex("d6d0");  // 中, in GB 2312
    gbk += QByteArray::fromHex("e946");  // 镕, in GBK only
    gbk += "\"/>";
    Outcome<XmlDocument> doc = XmlDocument::parse(gbk);
    ASSERT_TRUE(doc) << doc.error().toStdString();
    EXPECT_EQ(doc.value().root().attribute("name"), QString::fromUtf8("中镕"));
}

// Attribute values as the document gives them: references resolved, the
// empty value told from a missing attribute, names beyond ASCII, values
// the DTD supplies.
TEST(XmlDocument, ReadsAttributeValuesAsWritten) {
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE root [<!ATTLIST item fixed CDATA \"from the DTD\">]>\n"
        "<root><item plain=\"abc\" empty=\"\" refs=\"a &amp; b &lt;c&gt; &#x4E2D;&#25991;\" "
        "spaced=\" x \" \xE5\x90\x8D=\"\xE5\x80\xBC\" long=\"" +
        QByteArray(300, 'v') + "\"/></root>";
    Outcome<XmlDocument> doc = XmlDocument::parse(text);
    ASSERT_TRUE(doc) << doc.error().toStdString();
    const XmlNode item = doc.value().root().firstChildElement("item");
    ASSERT_FALSE(item.isNull());
    struct Case {
        const char* name;
        QString value;
        bool bPresent;
    };
    const Case cases[] = {
        {"plain", "abc", true},
        {"empty", "", true},
        {"refs", QString::fromUtf8("a & b <c> 中文"), true},
        {"spaced", " x ", true},
        {"\xE5\x90\x8D", QString::fromUtf8("值"), true},
        {"long", QString(300, u'v'), true},
        {"fixed", "from the DTD", true},
        {"missing", "", false},
        {"Plain", "", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(item.attribute(name), c.value);
        EXPECT_EQ(item.hasAttribute(name), c.bPresent);
    }
    EXPECT_TRUE(doc.value().root().attribute("plain").isEmpty()) << "only the element's own attributes";
    EXPECT_TRUE(XmlNode().attribute("plain").isEmpty());
    EXPECT_TRUE(item.selectFirst("./@plain").attribute("plain").isEmpty()) << "an attribute node has none";
}

TEST(XmlDocument, FindsChildElementsByName) {
    Outcome<XmlDocument> doc =
        XmlDocument::parse("<r><!-- c --><a n=\"1\"/>text<b/><a n=\"2\"/><\xE5\x90\x8D n=\"3\"/><A n=\"4\"/></r>");
    ASSERT_TRUE(doc) << doc.error().toStdString();
    const XmlNode root = doc.value().root();
    EXPECT_EQ(root.childElements().size(), 5u);
    const std::vector<XmlNode> as = root.childElements("a");
    ASSERT_EQ(as.size(), 2u);
    EXPECT_EQ(as[1].attribute("n"), "2");
    EXPECT_EQ(root.firstChildElement("a").attribute("n"), "1");
    EXPECT_EQ(root.firstChildElement().name(), "a");
    EXPECT_EQ(root.firstChildElement(QString::fromUtf8("名")).attribute("n"), "3");
    EXPECT_EQ(root.firstChildElement("A").attribute("n"), "4");
    EXPECT_TRUE(root.firstChildElement("c").isNull());
    EXPECT_TRUE(XmlNode().firstChildElement("a").isNull());
}

// Every spelling of the GB 2312 names is read as GB 18030 (GB 2312 cannot
// hold 镕), and the GBK names with it; other declarations are left to the
// parser.
TEST(XmlDocument, ReadsEverySpellingOfTheGbNamesAsGb18030) {
    const char* const names[] = {"gb2312", "GB2312", "Gb2312", "gB2312", "gb_2312-80", "GB_2312-80", "Gb_2312-80",
                                 "GBK",    "gbk",    "x-gbk",  "cp936",  "CP936",      "Cp936"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QByteArray gbk = QByteArray("<?xml version=\"1.0\" encoding='") + name + "'?><root name=\"";
        gbk += QByteArray::fromHex("d6d0e946");  // 中镕
        gbk += "\"/>";
        Outcome<XmlDocument> doc = XmlDocument::parse(gbk);
        ASSERT_TRUE(doc) << doc.error().toStdString();
        EXPECT_EQ(doc.value().root().attribute("name"), QString::fromUtf8("中镕"));
    }
    Outcome<XmlDocument> latin =
        XmlDocument::parse(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><root name=\"") +
                           QByteArray::fromHex("e9") + "\"/>");
    ASSERT_TRUE(latin) << latin.error().toStdString();
    EXPECT_EQ(latin.value().root().attribute("name"), QString::fromUtf8("é"));
    // A GB name after the declaration is no declaration of it.
    Outcome<XmlDocument> utf8 = XmlDocument::parse(
        QByteArray("<?xml version=\"1.0\"?><root encoding=\"gb2312\" name=\"") + "\xC3\xA9" + "\"/>");
    ASSERT_TRUE(utf8) << utf8.error().toStdString();
    EXPECT_EQ(utf8.value().root().attribute("name"), QString::fromUtf8("é"));
}

// A parsed document keeps its small texts inside their nodes: changing
// them, the elements that hold them and their attributes must leave a
// sound tree.
TEST(XmlDocument, EditsAParsedDocument) {
    Outcome<XmlDocument> doc =
        XmlDocument::parse("<r>\n  <a k=\"v\">short</a>\n  <b>a text longer than a node holds in place</b>\n</r>");
    ASSERT_TRUE(doc) << doc.error().toStdString();
    XmlNode a = doc.value().selectFirst("/r/a");
    XmlNode shortText = doc.value().selectFirst("/r/a/text()");
    ASSERT_FALSE(shortText.isNull());
    shortText.setText("replaced");
    EXPECT_EQ(a.text(), "replaced");
    a.setText("x");
    a.setAttribute("k", "w");
    a.setAttribute("n", "new");
    doc.value().selectFirst("/r/b").setText("");
    doc.value().root().appendChildElement("c").setText("tail");
    Outcome<XmlDocument> back = XmlDocument::parse(doc.value().toBytes());
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(back.value().selectFirst("/r/a").text(), "x");
    EXPECT_EQ(back.value().selectFirst("/r/a").attribute("k"), "w");
    EXPECT_EQ(back.value().selectFirst("/r/a").attribute("n"), "new");
    EXPECT_EQ(back.value().selectFirst("/r/b").text(), "");
    EXPECT_EQ(back.value().selectFirst("/r/c").text(), "tail");
}

TEST(XmlDocument, MalformedDocumentsNameTheirLine) {
    Outcome<XmlDocument> doc = XmlDocument::parse("<a>\n<b>\n</a>");
    ASSERT_FALSE(doc);
    EXPECT_TRUE(doc.error().startsWith("line 3")) << doc.error().toStdString();
    EXPECT_FALSE(XmlDocument::parse(""));
    EXPECT_FALSE(XmlDocument::parse("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>"));
}

TEST(XmlDocument, EditsAndSavesInTheAskedEncoding) {
    kivtest::TempDir dir;
    XmlDocument doc("Config");
    XmlNode item = doc.root().appendChildElement("Item");
    item.setAttribute("Name", QString::fromUtf8("自选 & <股>"));
    item.setText("a&b");
    ASSERT_TRUE(doc.save(QString::fromStdString(dir.file("c.xml")), "GB18030"));
    Outcome<XmlDocument> read = XmlDocument::parseFile(QString::fromStdString(dir.file("c.xml")));
    ASSERT_TRUE(read) << read.error().toStdString();
    XmlNode back = read.value().selectFirst("/Config/Item");
    EXPECT_EQ(back.attribute("Name"), QString::fromUtf8("自选 & <股>"));
    EXPECT_EQ(back.text(), "a&b");
    EXPECT_TRUE(doc.toBytes("GB18030").contains(QByteArray::fromHex("d7d4d1a1"))) << "自选 in GB 18030";
    EXPECT_TRUE(doc.toBytes("no-such-encoding").isEmpty());
}

}  // namespace
}  // namespace kiv::platform
