// The layout records: what a new record holds and what its setters keep.
#include <gtest/gtest.h>

#include "ui/config/FrameControllerInfo.h"
#include "ui/config/GrzxCellInfo.h"
#include "ui/config/KivItemInfo.h"

namespace {

// A new record tells "never set" apart from "set but empty", and the checks below hold it to that.
TEST(KivItemInfo, ANewItemHoldsNothing) {
    const KivItemInfo item;
    EXPECT_FALSE(item.ishide());
    // The check is isNull and not isEmpty: a default-made QString is null, while one assigned ""
    // is empty without being null and would fail here.
    for (const QString* text :
         {&item.templateName(), &item.itemID(), &item.image(), &item.title(), &item.subtitle(), &item.type(),
          &item.runTag(), &item.tool(), &item.tipInfo(), &item.preIf(), &item.preParam(), &item.colorDomain(),
          &item.sizeDomain(), &item.imageRight(), &item.strencode()}) {
        EXPECT_TRUE(text->isNull());
    }
    EXPECT_FALSE(item.zones().has_value());
    EXPECT_FALSE(item.childItems().has_value());
    EXPECT_FALSE(item.toolbarUnit().has_value());
    EXPECT_EQ(item.parentItem(), nullptr);
}

TEST(KivItemInfo, TextIsCopiedAndChildrenAreShared) {
    auto parent = std::make_shared<KivItemInfo>();
    QString id = QStringLiteral("HQ");
    parent->setItemID(id);
    // Appending after the set proves the copy: had the record kept a reference to the caller's
    // string, itemID would now read HQMG.
    id.append(QStringLiteral("MG"));
    EXPECT_EQ(parent->itemID(), QStringLiteral("HQ"));

    auto child = std::make_shared<KivItemInfo>();
    child->setParentItem(parent);
    // A new item has no child list at all, so this first append has to create it; front() below is
    // read only once that is asserted.
    parent->appendChildItem(child);
    ASSERT_TRUE(parent->childItems().has_value());
    EXPECT_EQ(parent->childItems()->front(), child);
    EXPECT_EQ(child->parentItem(), parent);
    // The parent link does not own: a child outliving its container
    // reports no parent rather than a dangling one.
    parent.reset();
    // The local variable was the last owner of the parent, while the child lives on through its
    // own pointer.
    EXPECT_EQ(child->parentItem(), nullptr);
}

TEST(KivItemInfo, TheOtherRecordsStartNull) {
    const FrameControllerInfo tab;
    EXPECT_TRUE(tab.itemID().isNull());
    EXPECT_TRUE(tab.runTag().isNull());
    EXPECT_FALSE(tab.toolDes().has_value());
    GrzxCellInfo cell;
    EXPECT_TRUE(cell.Tool().isNull());
    cell.setTool(QStringLiteral("a,b"));
    EXPECT_EQ(cell.Tool(), QStringLiteral("a,b"));
}

}  // namespace
