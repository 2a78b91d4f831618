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
