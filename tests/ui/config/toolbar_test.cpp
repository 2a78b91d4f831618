// The groups of the time-share toolbar.
#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/CustomSetting.h"

namespace {

// The keys differ from the XML attributes: Jc arrives as "name" and Name as "zqName", as the ZS
// group below shows.
QVariantMap Entry(const char* code, const char* setCode, const char* name, const char* zqName) {
    return {{"code", code}, {"setCode", setCode}, {"name", name}, {"zqName", zqName}};
}

TEST(ToolBar, GroupsByIdentifierInDocumentOrder) {
    kivtest::TempHome home;
    home.write("config/zstoolbar.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Nodes>\n"
               "  <NodesLx ID=\"ZS\">\n"
               "    <Item Code=\"999999\" SetCode=\"1\" Jc=\"上证\" Name=\"上证指数\"/>\n"
               "    <Item Code=\"399001\"/>\n"
               "  </NodesLx>\n"
               "  <NodesLx ID=\"EMPTY\"/>\n"
               "  <NodesLx><Item Code=\"1\"/></NodesLx>\n"
               "  <NodesLx ID=\"DUP\"><Item Code=\"a\"/></NodesLx>\n"
               "  <NodesLx ID=\"DUP\"><Item Code=\"b\"/></NodesLx>\n"
               "</Nodes>\n");
    const CustomSetting settings;
    // The keys are expected sorted, although ZS comes first in the document; document order holds
    // for the items within a group. The group without an ID is filed under the empty key.
    EXPECT_EQ(settings.m_toolbar_dict().keys(), QStringList({"", "DUP", "EMPTY", "ZS"}));
    EXPECT_EQ(settings.GetToolBarInfoDict("ZS"),
              (QVariantList{Entry("999999", "1", "上证", "上证指数"), Entry("399001", "", "", "")}));
    // An item with only a code gives empty texts, never null ones.
    EXPECT_FALSE(settings.GetToolBarInfoDict("ZS")->at(1).toMap().value("zqName").isNull());
    EXPECT_EQ(settings.GetToolBarInfoDict("EMPTY"), QVariantList());
    EXPECT_EQ(settings.GetToolBarInfoDict(""), QVariantList{Entry("1", "", "", "")});
    // A repeated ID replaces the earlier group instead of extending it, so only "b" is left.
    EXPECT_EQ(settings.GetToolBarInfoDict("DUP"), QVariantList{Entry("b", "", "", "")});
    // An unknown group has no value, unlike EMPTY, which exists and gives an empty list.
    EXPECT_FALSE(settings.GetToolBarInfoDict("NONE").has_value());
}

TEST(ToolBar, AMissingOrBrokenFileGivesNoGroup) {
    // The null entry stands for no file at all. The list's type is spelled out because none can be
    // deduced from nullptr mixed with string literals.
    for (const char* text : std::initializer_list<const char*>{nullptr, "", "<Nodes><NodesLx ID=\"A\">", "<Other/>"}) {
        SCOPED_TRACE(text ? text : "no file");
        kivtest::TempHome home;
        if (text) home.write("config/zstoolbar.xml", text);
        const CustomSetting settings;
        EXPECT_TRUE(settings.m_toolbar_dict().isEmpty());
    }
}

}  // namespace
