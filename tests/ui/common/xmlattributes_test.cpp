// The XML attribute readers never fail.
#include <gtest/gtest.h>

#include "ui/common/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace {

TEST(XmlAttributes, AbsentAttributesReadAsEmptyAndZero) {
    auto doc = kiv::platform::XmlDocument::parse("<a n='12abc' e='' s=' -7' t='x'/>");
    ASSERT_TRUE(doc);
    const kiv::platform::XmlNode node = doc.value().root();
    EXPECT_EQ(GetAttributeStringValue(node, "n"), "12abc");
    EXPECT_EQ(GetAttrbuteIntValue(node, "n"), 12);
    EXPECT_EQ(GetAttrbuteIntValue(node, "s"), -7);
    EXPECT_EQ(GetAttrbuteIntValue(node, "t"), 0);
    EXPECT_EQ(GetAttributeStringValue(node, "e"), "");
    EXPECT_EQ(GetAttributeStringValue(node, "missing"), "");
    EXPECT_EQ(GetAttrbuteIntValue(node, "missing"), 0);
    EXPECT_EQ(GetAttributeStringValue(kiv::platform::XmlNode(), "n"), "");
}

}  // namespace
