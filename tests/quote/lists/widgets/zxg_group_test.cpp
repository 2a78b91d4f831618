// The watch-list group bar and screen offscreen, over the real watch-list
// service in a temporary home folder.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivZXGGroupView.h"
#include "quote/lists/widgets/KivZXGSegmentControl.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "quote/lists/widgets/KivZXGViewController.h"
#include "quote/lists/widgets/list_host.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/PlainFaceButton.h"
#include "ui/platform/widgets/AlertPresenter.h"

using namespace kiv::mobile;
using kiv::platform::kAlertFirstButtonReturn;
using kiv::platform::kAlertSecondButtonReturn;

namespace {

// Two columns are enough here, because these tests look at groups, pages and buttons and not at
// cells. SortColID repeats the ColID of the second node.
const char kZxgGroupColumns[] = R"(<Nodes>
  <NodesCol ID="ZXG" SortColID="14"><Node Name="名称" Width="60" ColID="1"/><Node Name="涨幅" Width="60" ColID="14"/></NodesCol>
</Nodes>)";

// Members are destroyed in reverse order, so home outlives the service, and the service outlives
// the delegate that holds its address. Views are locals of each test and are gone before TearDown
// shuts the session down.
class ZXGGroup : public ::testing::Test {
protected:
    void SetUp() override {
        home.write("config/domaincol2.xml", kZxgGroupColumns);
        // SessionMgr is one shared instance that outlives the fixture, so the factory goes in
        // before Init and TearDown puts the default one back.
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(service.Init("1.02"));
        kiv::platform::AlertPresenter::install(&alerts);
        // With answers held, an alert stays open until a test responds. That leaves time to read
        // the request and to type into its field.
        alerts.holdResponses(true);
    }
    void TearDown() override {
        // A test may end with an alert still unanswered, as the one about the eight-group limit
        // does. The recorder is emptied and then uninstalled, since it is a member and the
        // installed pointer would dangle after the fixture.
        alerts.clear();
        kiv::platform::AlertPresenter::install(nullptr);
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // The default group is not in this list, so entry 0 here belongs to page 1 of the view.
    QVariantList Groups() { return service.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList(); }
    // MakeGroups(3) gives GroupA, GroupB and GroupC. Without the cast to char, 'A' + i is an int
    // and would be written as 65, 66 and so on. A failed assertion leaves just this helper, and
    // the test goes on.
    void MakeGroups(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(
                service.OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", QString("Group%1").arg(char('A' + i))}})
                    .toBool());
    }
    // The width of 900 set here is what the later checks on the segment control's width rest on.
    std::unique_ptr<KivZXGGroupView> View() {
        auto view = std::make_unique<KivZXGGroupView>(&delegate, nullptr, false, &quotes);
        view->resize(900, 400);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    // Types the name into the open sheet and answers it.
    void Answer(const QString& name, int response = kAlertFirstButtonReturn) {
        ASSERT_FALSE(alerts.records().empty());
        const auto& record = alerts.records().back();
        // The cast gives null for an alert that carries no field, so a plain message fails here
        // instead of being answered by mistake.
        auto* field = qobject_cast<QLineEdit*>(record.request.accessory.data());
        ASSERT_NE(field, nullptr);
        field->setText(name);
        ASSERT_TRUE(alerts.respond(response));
    }
    // Records stay after they are answered, so this may be the text of an alert that is already
    // closed.
    QString LastMessage() const {
        return alerts.records().empty() ? QString() : alerts.records().back().request.messageText;
    }

    kivtest::TempHome home;
    SessionMgrBridge service;
    liststest::ListHost delegate{&service};
    liststest::RecordingListBridge quotes;
    kiv::platform::RecordingAlertPresenter alerts;
};

TEST_F(ZXGGroup, TheDefaultGroupComesFirst) {
    MakeGroups(2);
    auto view = View();
    EXPECT_EQ(view->segmentControl()->titles(), (QStringList{"自选股", "GroupA", "GroupB"}));
    ASSERT_EQ(view->vcArray().size(), 3u);
    // The default group goes by the key "zxg" in the service, while its button shows the title
    // 自选股.
    EXPECT_EQ(view->vcArray()[0]->groupName(), "zxg");
    EXPECT_EQ(view->tabView()->count(), 3);
    EXPECT_EQ(view->tabView()->currentIndex(), 0);
    // Three segments take 300, which is 100 each, and the add button starts 20 past their end.
    EXPECT_EQ(view->segmentControl()->width(), 300);
    EXPECT_EQ(view->buttonAddZXG()->x(), 320);
    view->segmentControl()->buttons()[2]->click();
    EXPECT_EQ(view->tabView()->currentIndex(), 2);
    EXPECT_EQ(view->segmentControl()->selectedIndex(), 2);
}

// Each page shows its own group's table, made when the page is first
// chosen and kept when it is chosen again, also after a group before it
// is deleted.
TEST_F(ZXGGroup, EachPageShowsItsOwnGroupsTable) {
    MakeGroups(3);
    auto view = View();
    KivZXGSegmentControl* segment = view->segmentControl();
    const auto shown = [&] { return view->tabView()->currentWidget(); };
    EXPECT_EQ(shown(), view->vcArray()[0]->view());
    segment->buttons()[3]->click();
    EXPECT_EQ(shown(), view->vcArray()[3]->view());
    segment->buttons()[1]->click();
    EXPECT_EQ(shown(), view->vcArray()[1]->view());
    // A page made again could take the address of the one it replaces.
    const QPointer<QWidget> third = view->vcArray()[3]->view();
    segment->buttons()[3]->click();
    // A QPointer turns null when its widget is destroyed, so this shows that the page lived
    // through the switch to page 1 and back.
    ASSERT_FALSE(third.isNull()) << "made once";
    EXPECT_EQ(shown(), third.data());
    // The count is the default group plus three, so a page has its tab before it is ever chosen;
    // page 2 has not been clicked yet.
    EXPECT_EQ(view->tabView()->count(), 4);

    // A page never chosen goes, then one that was.
    const auto remove = [&](int index) {
        // The right-click stores the button's index, and deleteClick works from that index, so the
        // order matters. The menu is hidden because the test calls the action itself.
        segment->btnRightClick(segment->buttons()[index], QPoint(5, 5));
        segment->popMenu()->hide();
        segment->deleteClick();
        ASSERT_TRUE(alerts.respond(kAlertFirstButtonReturn));
    };
    // The pages are the default, GroupA, GroupB and GroupC. Removing index 2 takes GroupB, so
    // GroupC moves from 3 to 2 with its widget kept, and the view goes back to page 0.
    remove(2);
    ASSERT_EQ(view->vcArray().size(), 3u);
    EXPECT_EQ(view->tabView()->count(), 3);
    EXPECT_EQ(shown(), view->vcArray()[0]->view());
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(view->tabView()->widget(2), third.data());
    // This takes GroupA, which has been shown, and GroupC moves on from 2 to 1.
    remove(1);
    ASSERT_EQ(view->vcArray().size(), 2u);
    EXPECT_EQ(view->tabView()->count(), 2);
    segment->buttons()[1]->click();
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(shown(), third.data());
    EXPECT_EQ(view->vcArray()[1]->groupName(), Groups()[0].toMap().value("GroupName").toString());
}

TEST_F(ZXGGroup, EightGroupsAreTheLimit) {
    // The limit counts created groups alone; with the default one the view already has nine pages.
    MakeGroups(8);
    auto view = View();
    view->buttonAddZXG()->click();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(LastMessage(), QStringLiteral("目前只支持8组自定义分组与手机同步!"));
    // No accessory means that the limit is just reported and no name can be typed.
    EXPECT_EQ(alerts.records()[0].request.accessory, nullptr);
}

TEST_F(ZXGGroup, SevenGroupsAskForANameAndCreateIt) {
    // Seven is the highest count that still admits a new group, which becomes the eighth.
    MakeGroups(7);
    auto view = View();
    view->buttonAddZXG()->click();
    ASSERT_EQ(LastMessage(), QStringLiteral("请输入分组名称"));
    auto* field = qobject_cast<QLineEdit*>(alerts.records().back().request.accessory.data());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->size(), QSize(200, 24));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("请输入中文或者英文"));
    EXPECT_EQ(alerts.records().back().request.buttons, (QStringList{"确定", "取消"}));
    // The spaces around the name are kept in the store and in the title. A name made of spaces
    // alone is refused, as the next test shows.
    Answer(QStringLiteral(" 科技 "));
    ASSERT_EQ(Groups().size(), 8);
    EXPECT_EQ(Groups().last().toMap().value("Name").toString(), QStringLiteral(" 科技 "));
    EXPECT_EQ(view->segmentControl()->titles().last(), QStringLiteral(" 科技 "));
    // The new group is chosen at once: the default has index 0, so the eighth group has index 8.
    EXPECT_EQ(view->tabView()->currentIndex(), 8);
    EXPECT_EQ(view->segmentControl()->selectedIndex(), 8);
    EXPECT_EQ(view->vcArray().back()->groupName(), Groups().last().toMap().value("GroupName").toString());
    // Nine segments of 100 fill the view's whole width of 900.
    EXPECT_EQ(view->segmentControl()->width(), 900);
}

TEST_F(ZXGGroup, RefusalsAndTheirTexts) {
    ASSERT_TRUE(service.OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", QStringLiteral("科技")}}).toBool());
    auto view = View();
    struct Case {
        QString name;
        int response;
        QString message;
    };
    // A refused name opens a second alert, whose text is expected here. After a cancel no alert
    // follows, so the last text is still the request for a name. "../x" gets the same text as a
    // duplicate.
    const Case cases[] = {
        {"   ", kAlertFirstButtonReturn, "输入不合规范，添加分组失败!"},
        {"", kAlertFirstButtonReturn, "输入不合规范，添加分组失败!"},
        // Same initials (KJ) as 科技.
        {QStringLiteral("空间"), kAlertFirstButtonReturn, "添加失败，已有相同组名或拼音首字母相同!"},
        {"../x", kAlertFirstButtonReturn, "添加失败，已有相同组名或拼音首字母相同!"},
        {"Fine", kAlertSecondButtonReturn, "请输入分组名称"},
    };
    for (const Case& c : cases) {
        view->buttonAddZXG()->click();
        Answer(c.name, c.response);
        EXPECT_EQ(LastMessage(), c.message) << c.name.toStdString();
        // The one group is 科技 from the start of the test, so no case has added anything.
        EXPECT_EQ(Groups().size(), 1) << c.name.toStdString();
        // The refusal is answered too; the cancelled sheet left nothing open.
        if (c.response == kAlertFirstButtonReturn) {
            EXPECT_TRUE(alerts.respond(kAlertFirstButtonReturn));
        }
        EXPECT_EQ(alerts.heldCount(), 0);
    }
    EXPECT_EQ(view->segmentControl()->titles().size(), 2);
}

TEST_F(ZXGGroup, DeletingAGroupRenumbersTheButtons) {
    MakeGroups(3);
    auto view = View();
    KivZXGSegmentControl* segment = view->segmentControl();
    // The default group has no menu.
    segment->btnRightClick(segment->buttons()[0], QPoint(5, 5));
    // An index of -1 stands for no button chosen.
    EXPECT_EQ(segment->popMenuIndex(), -1);
    EXPECT_FALSE(segment->popMenu()->isVisible());

    segment->btnRightClick(segment->buttons()[1], QPoint(5, 5));
    EXPECT_EQ(segment->popMenuIndex(), 1);
    segment->popMenu()->hide();
    segment->deleteClick();
    ASSERT_EQ(LastMessage(), QStringLiteral("确定删除该分组?"));
    // Cancelling keeps the index stored by the right-click; the next deleteClick uses it without
    // another one.
    ASSERT_TRUE(alerts.respond(kAlertSecondButtonReturn));
    EXPECT_EQ(Groups().size(), 3);

    segment->deleteClick();
    ASSERT_TRUE(alerts.respond(kAlertFirstButtonReturn));
    ASSERT_EQ(Groups().size(), 2);
    EXPECT_EQ(segment->titles(), (QStringList{"自选股", "GroupB", "GroupC"}));
    for (int i = 0; i < segment->buttons().size(); ++i) {
        // GroupB moves from index 2 to 1, so its tag has to change from 2 to 1 along with its
        // title.
        EXPECT_EQ(segment->buttons()[i]->property("tag").toInt(), i);
        EXPECT_EQ(segment->buttons()[i]->title(), segment->titles()[i]);
    }
    EXPECT_EQ(view->tabView()->count(), 3);
    EXPECT_EQ(view->vcArray()[1]->groupName(), Groups()[0].toMap().value("GroupName").toString());
    EXPECT_EQ(view->tabView()->currentIndex(), 0);
    EXPECT_EQ(segment->selectedIndex(), 0);
    EXPECT_EQ(segment->width(), 300);

    // The last one.
    segment->btnRightClick(segment->buttons()[2], QPoint(5, 5));
    // GroupC is now last at index 2, so this time no button follows that would need a new number.
    segment->popMenu()->hide();
    segment->deleteClick();
    ASSERT_TRUE(alerts.respond(kAlertFirstButtonReturn));
    EXPECT_EQ(segment->titles(), (QStringList{"自选股", "GroupB"}));
    EXPECT_EQ(segment->selectedIndex(), 0);
}

TEST_F(ZXGGroup, ASegmentControlWithoutTitles) {
    // The control is built without a view, so nothing else supplies a default title.
    KivZXGSegmentControl bare(QSize(100, 25), {});
    EXPECT_TRUE(bare.buttons().isEmpty());
    // An empty title adds no button, and removing from an empty control does nothing; a real title
    // afterwards still works.
    bare.addItem("");
    EXPECT_TRUE(bare.buttons().isEmpty());
    bare.removeItemAtIndex(0);
    bare.addItem("A");
    ASSERT_EQ(bare.buttons().size(), 1);
    EXPECT_EQ(bare.buttons()[0]->title(), "A");
}

TEST_F(ZXGGroup, ASchemeChangeWhileHiddenRecoloursEverything) {
    MakeGroups(1);
    KivZXGViewController screen(&delegate, nullptr, std::nullopt);
    screen.setListBridge(&quotes);
    screen.view()->resize(800, 400);
    screen.view()->show();
    QCoreApplication::processEvents();
    screen.view()->hide();
    // Paint everything wrong, then ask for the scheme again.
    const QColor wrong(1, 2, 3);
    // Both roles are spoiled because the checks read Window on the screen and the group view but
    // Base on the tables.
    auto spoil = [&](QWidget* widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, wrong);
        palette.setColor(QPalette::Base, wrong);
        widget->setPalette(palette);
    };
    KivZXGGroupView* group = screen.groupView();
    spoil(screen.view());
    spoil(group);
    // This includes the table of GroupA, whose page was never chosen.
    for (const auto& table : group->vcArray()) spoil(table->tableView());
    // The buttons keep their background in a property of their own, so changing the palette would
    // not spoil it.
    for (PlainFaceButton* button : group->segmentControl()->buttons()) button->setBackgroundNormalColor(wrong);
    screen.changeScheme();
    EXPECT_NE(screen.view()->palette().color(QPalette::Window), wrong);
    EXPECT_NE(group->palette().color(QPalette::Window), wrong);
    for (const auto& table : group->vcArray()) EXPECT_NE(table->tableView()->palette().color(QPalette::Base), wrong);
    for (PlainFaceButton* button : group->segmentControl()->buttons())
        EXPECT_NE(button->backgroundNormalColor(), wrong);
}

}  // namespace
