// The XML attribute readers never fail.
#include <gtest/gtest.h>

#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace {

TEST(XmlAttributes, ReadsOfPresentAbsentAndEmptyAttributes) {
    auto doc = kiv::platform::XmlDocument::parse(
        "<a n='12abc' e='' s=' -7' t='x' big='99999999999' y='YES' yl='yes' one='1' tr='true' two='2'/>");
    ASSERT_TRUE(doc);
    const kiv::platform::XmlNode node = doc.value().root();
    EXPECT_EQ(GetAttributeStringValue(node, "n"), "12abc");
    EXPECT_EQ(GetAttrbuteIntValue(node, "n"), 12);
    EXPECT_EQ(GetAttrbuteIntValue(node, "s"), -7);
    EXPECT_EQ(GetAttrbuteIntValue(node, "t"), 0);
    EXPECT_EQ(GetAttrbuteIntValue(node, "big"), 2147483647) << "clamped to 32 bits";
    EXPECT_EQ(GetAttributeStringValue(node, "e"), "");
    EXPECT_TRUE(IsAttriExit(node, "e")) << "present with an empty value";
    EXPECT_EQ(GetAttributeStringValue(node, "missing"), "");
    EXPECT_EQ(GetAttrbuteIntValue(node, "missing"), 0);
    EXPECT_FALSE(GetAttrbuteBoolValue(node, "missing"));
    EXPECT_FALSE(IsAttriExit(node, "missing"));
    for (const char* name : {"y", "yl", "one"}) EXPECT_TRUE(GetAttrbuteBoolValue(node, name)) << name;
    for (const char* name : {"tr", "two", "e", "n"}) EXPECT_FALSE(GetAttrbuteBoolValue(node, name)) << name;
    const kiv::platform::XmlNode null;
    EXPECT_EQ(GetAttributeStringValue(null, "n"), "");
    EXPECT_FALSE(IsAttriExit(null, "n"));
}

TEST(XmlAttributes, SettingChangesOnlyAttributesThatExist) {
    auto doc = kiv::platform::XmlDocument::parse("<a n='1'/>");
    ASSERT_TRUE(doc);
    kiv::platform::XmlNode node = doc.value().root();
    const QByteArray before = doc.value().toBytes("UTF-8", false);
    SetAttributeStringValue(node, "missing", "x");
    EXPECT_EQ(doc.value().toBytes("UTF-8", false), before);
    EXPECT_FALSE(IsAttriExit(node, "missing"));
    SetAttributeStringValue(node, "n", "2");
    EXPECT_EQ(GetAttributeStringValue(node, "n"), "2");
}

}  // namespace
