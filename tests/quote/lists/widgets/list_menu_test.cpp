// The list screen's context menu over the real session bridge and
// watch-list service: one item per group, names shown as plain text, and
// the selected rows added to the chosen group.
#include <gtest/gtest.h>

#include <QMenu>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "list_host.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/config/FrameConfigInfo.h"

using liststest::RecordingListBridge;
using namespace kiv::mobile;

namespace {

// Runs the list screen's menu against a real session bridge, while the quotes come from a separate
// recording bridge answered by hand. SetUp installs the core factory and starts the session,
// groups are then created through the watch-list service, and the screen builds its menu from
// them. Triggering an item sends the selected rows through the host's bridge to the service, and
// the tests read the group back to see what arrived. TearDown shuts the session down before it
// restores the default factory, because the session manager is shared by the whole process.
class ListMenu : public ::testing::Test {
protected:
    void SetUp() override {
        home.write(
            "config/domaincol2.xml",
            R"(<Nodes><NodesCol ID="SHAG"><Node Name="名称" Width="60" ColID="1"/></NodesCol>)"
            R"(<NodesCol ID="KIV_XGSG_STOCK"><Node Name="日期" ColID="0"/><Node Name="代码" ColID="0"/></NodesCol></Nodes>)");
        // The factory has to be in place before Init, which needs it to create the session core
        // and its services.
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    QString Group(const QString& name) {
        // The name passed in is the one shown to the user. The service keeps its own key for the
        // group, returned in the GroupName field of the list beside the shown Name, and that key
        // is what Members needs. An empty string means the group was not found.
        EXPECT_TRUE(bridge.OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", name}}).toBool());
        for (const QVariant& g : bridge.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList())
            if (g.toMap().value("Name").toString() == name) return g.toMap().value("GroupName").toString();
        return {};
    }
    // Each member comes back as a pair of texts, market then code, such as "1" and "600000".
    QVariantList Members(const QString& group) {
        return bridge.OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", group}}).toList();
    }

    kivtest::TempHome home;
    SessionMgrBridge bridge;
    // Points at the real bridge declared above it, which therefore outlives the host. The list
    // requests do not pass through it but through the recording bridge.
    liststest::ListHost host{&bridge};
    RecordingListBridge lists;
    FrameConfigInfo config;
};

TEST_F(ListMenu, OneItemPerGroupAndTheSelectionGoesToTheChosenGroup) {
    // Both groups exist before the screen is made, because the menu lists the groups known when it
    // is built.
    const QString plain = Group(QStringLiteral("银行")), amp = Group(QStringLiteral("A&B"));
    KivStockSectionCell cell;
    cell.name = "SHAG";
    cell.showNum = "30";
    KivMultiStockViewController screen(&host, cell, &lists);
    screen.setFrameConfig(&config);
    screen.setRefreshSeconds(5);
    screen.view()->resize(400, 300);
    screen.view()->show();
    RecordingListBridge::Answer(lists.calls.back(),
                                {{"ERR_CODE", 0},
                                 {"KEY_DATA", QVariantList{QVariantList{"ZQSETCODE", "ZQCODE", "ZQNAME"},
                                                           QVariantList{1, "600000", QStringLiteral("浦发银行")},
                                                           QVariantList{1, "600036", QStringLiteral("招商银行")}}}});
    // Nothing was clicked: the arriving rows select row 0 by themselves, so 600000 is what the
    // menu items add below.
    ASSERT_EQ(screen.tableView()->selectionModel()->selectedRows().size(), 1);

    QMenu* menu = screen.menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("添加到自选股"));
    QMenu* groups = menu->actions()[1]->menu();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("添加到分组"));
    ASSERT_EQ(groups->actions().size(), 2);
    EXPECT_EQ(groups->actions()[0]->text(), QStringLiteral("银行"));
    // In a Qt menu text a single ampersand marks the shortcut letter, so it is doubled to be shown
    // as itself. The item's data keeps the plain name.
    EXPECT_EQ(groups->actions()[1]->text(), QStringLiteral("A&&B")) << "shown with its ampersand";
    EXPECT_EQ(groups->actions()[1]->data(), QVariant(QStringLiteral("A&B")));

    groups->actions()[1]->trigger();
    EXPECT_EQ(Members(amp), (QVariantList{QVariant(QVariantList{"1", "600000"})}));
    EXPECT_TRUE(Members(plain).isEmpty());
    menu->actions()[0]->trigger();
    EXPECT_EQ(Members("zxg"), (QVariantList{QVariant(QVariantList{"1", "600000"})}));

    // A group made later is listed the next time the menu is built.
    Group(QStringLiteral("新组"));
    screen.RebuildMenu();
    // The menu is fetched again after the rebuild instead of using the earlier submenu pointer:
    // two groups at first, three now.
    EXPECT_EQ(screen.menu()->actions()[1]->menu()->actions().size(), 3);
}

TEST_F(ListMenu, NewIssueRowsAddTheirCodeMarketAndName) {
    KivStockSectionCell cell;
    cell.name = "KIV_XGSG_STOCK";
    KivMultiStockViewController screen(&host, cell, &lists);
    screen.setFrameConfig(&config);
    screen.setRefreshSeconds(5);
    screen.view()->resize(400, 300);
    screen.view()->show();
    // Put straight into the items, with no request answered. The code stands at index 1, the name
    // at 2 and the market at 3, which differs from the quote rows.
    screen.multiStockItems().array() = {QStringList{"20261218", "787001", QStringLiteral("甲"), "1"}};
    screen.RefreshView();
    ASSERT_EQ(screen.tableView()->selectionModel()->selectedRows().size(), 1);
    screen.addToZXG();
    EXPECT_EQ(Members("zxg"), (QVariantList{QVariant(QVariantList{"1", "787001"})}));
}

TEST_F(ListMenu, ARightClickOnTheRowsPopsTheMenuUpAtThePointer) {
    KivStockSectionCell cell;
    cell.name = "SHAG";
    cell.showNum = "30";
    KivMultiStockViewController screen(&host, cell, &lists);
    screen.setFrameConfig(&config);
    screen.view()->resize(400, 300);
    screen.view()->show();
    NSRightClickSelTableView* table = screen.tableView();
    ASSERT_EQ(table->contextMenuPolicy(), Qt::CustomContextMenu);
    QMenu* menu = screen.menu();
    ASSERT_FALSE(menu->isVisible());
    const QPoint at(30, 40);
    // The position is given in viewport coordinates, so the expected place is mapped from the
    // viewport and not from the table, whose header would shift it.
    emit table->customContextMenuRequested(at);
    // Reached while the menu is still open, so showing it must not block until an item is chosen.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), table->viewport()->mapToGlobal(at));
    menu->close();
}

}  // namespace
