// The watch-list table offscreen, over the real watch-list service in a
// temporary home folder; quote requests recorded by a fake bridge.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "quote/lists/widgets/list_host.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "support/ui/ModelChanges.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::mobile;
using liststest::RecordingListBridge;

namespace {

// Tests address columns by position: 0 is the name, 1 the code, 2 the price, 3 the rise and 4 the
// turnover. The last is set to 300 and the others to 60, which the test on widths relies on.
const char kZxgTableColumns[] = R"(<Nodes>
  <NodesCol ID="ZXG" SortColID="14"><Node Name="名称" Width="60" ColID="1"/><Node Name="代码" Width="60" ColID="9999"/>
    <Node Name="现价" Width="60" ColID="6"/><Node Name="涨幅" Width="60" ColID="14"/>
    <Node Name="换手" Width="300" ColID="36"/></NodesCol>
</Nodes>)";

// Stands in for the screen that the table feeds and keeps each message, so tests can count how
// often a security was announced.
class ZxgTableHost : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.append(msg); }
    QList<QVariantMap> messages;
};

// Adds a record of two calls to the common list host, which itself records the switches made by a
// double click.
class TableHost : public liststest::ListHost {
public:
    using ListHost::ListHost;
    // The three arguments are stored as one list of strings, so a test can compare a whole call at
    // once.
    void PopKeyGuy(int flag, const QString& group, const QString& chars) override {
        popped.append({QString::number(flag), group, chars});
    }
    void SetKeyGuyGroup(const QString& group) override { announced.append(group); }
    QList<QStringList> popped;
    QStringList announced;
};

// The tests drive the table by hand: Store fills a group, Table shows it, AnswerAll plays the
// quote server, and then Members gives the stored order and Shown the order in the table. The
// delegate holds the service's address, so it is declared after it.
class ZXGTable : public ::testing::Test {
protected:
    void SetUp() override {
        home.write("config/domaincol2.xml", kZxgTableColumns);
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(service.Init("1.02"));
        kiv::platform::AlertPresenter::install(&alerts);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the installed pointer has to go before the
        // fixture does.
        kiv::platform::AlertPresenter::install(nullptr);
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // MSGTYPE is inserted last, so it wins over an entry of that name in the fields.
    QVariant Op(const char* type, const QVariantMap& fields = {}) {
        QVariantMap message = fields;
        message.insert("MSGTYPE", type);
        return service.OperateZXG(message);
    }
    // Codes run up from 600000 + first, so Store(700, full, 1000) writes 601000 to 601699. Each
    // pair is wrapped in a QVariant because appending a bare list would add its two elements
    // separately.
    void Store(int n, const QString& group = "zxg", int first = 0) {
        QVariantList secuarr;
        for (int i = 0; i < n; ++i) secuarr.append(QVariant(QVariantList{1, QString::number(600000 + first + i)}));
        Op("SetAllZXG", {{"GroupName", group}, {"SECUARR", secuarr}});
    }
    // This is the order in the service, read anew on each call. Each entry is a pair with the code
    // second.
    QStringList Members(const QString& group = "zxg") {
        QStringList codes;
        for (const QVariant& pair : Op("GetAllZXG", {{"GroupName", group}}).toList())
            codes.append(pair.toList().value(1).toString());
        return codes;
    }
    // The name goes in as GroupName but is listed as Name; the listed GroupName is the key that
    // other messages need. An empty string comes back if the group is not found.
    QString CreateGroup(const QString& name) {
        EXPECT_TRUE(Op("CreateGroup", {{"GroupName", name}}).toBool());
        for (const QVariant& group : Op("GetAllGroup").toList())
            if (group.toMap().value("Name").toString() == name) return group.toMap().value("GroupName").toString();
        return {};
    }
    // The compact flag and the settings are in place before view() is first called here. No test
    // waits for the five seconds to pass: each calls OnTime itself.
    std::unique_ptr<KivZXGTableViewController> Table(const QString& group = "zxg", bool compact = false) {
        auto table = std::make_unique<KivZXGTableViewController>(&delegate, group, &quotes);
        table->m_bgggnflag = compact;
        table->setFrameConfig(&config);
        table->setRefreshSeconds(5);
        table->setVcdelegate(&host);
        table->view()->resize(900, 400);
        table->view()->show();
        // The table has been shown and its events handled when this returns, but its first quote
        // request is still waiting in quotes.calls until AnswerAll.
        QCoreApplication::processEvents();
        return table;
    }
    // Answers every outstanding quote request with a price per security:
    // 10 + its number's last digits / 10, a cent more for the one risen.
    void AnswerAll(const QString& risen = {}) {
        for (const auto& call : quotes.calls) {
            // The first entry names the fields, and each row after it gives its values in the same
            // order.
            QVariantList data{QVariant(QVariantList{"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE", "NOW", "XSFLAG"})};
            for (const QVariant& secu : call.request.value("Secu").toList()) {
                const QString code = secu.toMap().value("ZQCODE").toString();
                // For 600030 the last two digits give 10 + 3.0 = 13.00, or 13.01 when it is the
                // one risen. With the close fixed at 10.0, a higher code has both a higher price
                // and a higher rise, which makes sorted orders easy to predict.
                const double now = 10.0 + code.right(2).toInt() * 0.1 + (code == risen ? 0.01 : 0.0);
                data.append(QVariant(QVariantList{1, code, QStringLiteral("股") + code.right(2), 10.0, now, 2}));
            }
            RecordingListBridge::Answer(call, {{"ERR_CODE", 0}, {"KEY_DATA", data}});
        }
        // Cleared so that a later look at quotes.calls sees just the requests made since.
        quotes.calls.clear();
    }
    void Click(KivZXGTableViewController& table, int row, int column = 0, Qt::MouseButton button = Qt::LeftButton) {
        // The position is relative to the viewport, and so is the click sent to it. A row scrolled
        // out of view would give a point outside, so the caller has to scroll to it first.
        const QPoint at(table.tableView()->columnViewportPosition(column) + 5,
                        table.tableView()->rowViewportPosition(row) + 3);
        QTest::mouseClick(table.tableView()->viewport(), button, {}, at);
    }
    // The "+" row is part of the model but not of these items, so the list is one shorter than the
    // model's row count.
    QStringList Shown(KivZXGTableViewController& table) {
        QStringList codes;
        for (const QVariant& row : table.zxgItems().array()) codes.append(row.toMap().value("ZQCODE").toString());
        return codes;
    }
    // As a click on the first row and command-clicks on the others.
    void SelectRows(KivZXGTableViewController& table, const QList<int>& rows) {
        auto* model = table.tableView()->model();
        for (int row : rows) {
            table.tableView()->OnMouseDown(true);
            // The first row replaces the old selection and the others extend it, so {1, 3} ends
            // with exactly those two rows selected.
            const auto how = row == rows.first() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select;
            table.tableView()->selectionModel()->select(model->index(row, 0), how | QItemSelectionModel::Rows);
        }
    }
    static QStringList Titles(QMenu* menu) {
        QStringList titles;
        for (QAction* action : menu->actions()) titles.append(action->text());
        return titles;
    }

    kivtest::TempHome home;
    SessionMgrBridge service;
    TableHost delegate{&service};
    RecordingListBridge quotes;
    ZxgTableHost host;
    FrameConfigInfo config;
    kiv::platform::RecordingAlertPresenter alerts;
};

TEST_F(ZXGTable, AnEmptyGroupHasOnlyItsPlusRow) {
    auto table = Table();
    // With no security in the group there is nothing to ask a quote for.
    EXPECT_TRUE(quotes.calls.empty());
    auto* model = table->tableView()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "+");
    // Just the first cell of the "+" row has text; the others give no data at all.
    EXPECT_FALSE(model->index(0, 1).data().isValid());
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
    Click(*table, 0, 0);
    EXPECT_FALSE(table->tableView()->selectionModel()->hasSelection());
    ASSERT_EQ(delegate.popped.size(), 1);
    // A click on "+" asks for the key input with the group to add to and no characters typed yet,
    // and selects no row.
    EXPECT_EQ(delegate.popped[0], (QStringList{"1", "zxg", ""}));
    // A click elsewhere in the "+" row does nothing, so the count stays at one.
    Click(*table, 0, 1);
    EXPECT_EQ(delegate.popped.size(), 1);
}

TEST_F(ZXGTable, HeaderPressesCycleWithTheArrowInItsColour) {
    Store(3);
    auto table = Table();
    AnswerAll();
    EXPECT_EQ(table->headerTitle(3), QStringLiteral("涨幅"));
    // Presses on one column go from 1 (down) to 2 (up) to 0 (unsorted) and back to 1. A press on
    // another column starts again at 1 and takes the arrow off the column before.
    const struct {
        int column;
        QString titles[4];
        quint64 sortType;
    } steps[] = {
        {2, {"名称", "代码", "现价↓", "涨幅"}, 1}, {2, {"名称", "代码", "现价↑", "涨幅"}, 2},
        {2, {"名称", "代码", "现价", "涨幅"}, 0},  {2, {"名称", "代码", "现价↓", "涨幅"}, 1},
        {3, {"名称", "代码", "现价", "涨幅↓"}, 1},
    };
    auto* header = table->headerView();
    for (const auto& step : steps) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(step.column) + 5, 5));
        EXPECT_EQ(table->zxgItems().getSortType(), step.sortType);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(table->headerTitle(c), step.titles[c]) << c;
            const QVariant arrow =
                table->tableView()->model()->headerData(c, Qt::Horizontal, NSKivHeaderView::kArrowColorRole);
            // The colour role has a value just where the title ends in an arrow, so a column that
            // loses its arrow has to lose its colour too.
            EXPECT_EQ(arrow.isValid(), step.titles[c].endsWith("↓") || step.titles[c].endsWith("↑")) << c;
        }
        // Whatever the press has asked for is answered before the next press.
        AnswerAll();
    }
    // The last press sorts by the rise, highest first: 600002 is at 10.2 against a close of 10.0,
    // 600001 at 10.1 and 600000 at 10.0.
    EXPECT_EQ(Shown(*table), (QStringList{"600002", "600001", "600000"}));
}

TEST_F(ZXGTable, DragsReorderTheStoredRowsOnlyWhileUnsorted) {
    Store(6);
    auto table = Table();
    AnswerAll();
    // The caller owns the data it gets. Null means that the row may not be dragged, and then there
    // is nothing to drop.
    auto drag = [&](int s, int d) {
        std::unique_ptr<QMimeData> data(table->writeRowsWithIndexes({s}));
        return data && table->acceptDrop(data.get(), d);
    };
    // The target is the gap before row 5, counted while the dragged row is still in place. Taking
    // out row 2 shifts the rows after it up by one, so 600002 ends at index 4, just before 600005.
    ASSERT_TRUE(drag(2, 5));
    EXPECT_EQ(Members(), (QStringList{"600000", "600001", "600003", "600004", "600002", "600005"}));
    // Going upwards shifts nothing ahead of the target, so 600005 lands exactly at index 0.
    ASSERT_TRUE(drag(5, 0));
    EXPECT_EQ(Members(), (QStringList{"600005", "600000", "600001", "600003", "600004", "600002"}));
    EXPECT_EQ(Shown(*table), Members());

    // The sort type is set directly, without a header press. While sorted, a row's place on screen
    // says nothing about its stored place, so no drag starts.
    table->zxgItems().setSortType(1);
    EXPECT_EQ(table->writeRowsWithIndexes({0}), nullptr);
    table->zxgItems().setSortType(0);
    // The "+" row does not drag.
    EXPECT_EQ(table->writeRowsWithIndexes({6}), nullptr);
}

TEST_F(ZXGTable, DropsFromElsewhereOrOutOfRangeMoveNothing) {
    Store(6);
    auto table = Table();
    AnswerAll();
    const QStringList before = Members();
    // Builds the same kind of payload as a drag of the table: a list of row numbers written
    // through QDataStream.
    auto indexes = [](const QList<int>& rows) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << rows;
        return bytes;
    };
    // Another widget's drag, with the right type and a valid index.
    QMimeData foreign;
    foreign.setData(KivZXGTableViewController::kDragType, indexes({1}));
    // The right type and a valid row are not enough: the data was not made by this table.
    EXPECT_FALSE(table->acceptDrop(&foreign, 3));
    // This table's drag with indexes outside the rows, or a drop beyond them.
    struct Case {
        QList<int> rows;
        int d;
    };
    // With six securities the rows are 0 to 5, so 6 is the "+" row and -1 is before the first. The
    // third case has a valid row but a target beyond the end, and the last names no row at all.
    for (const Case& c : {Case{{6}, 0}, Case{{-1}, 0}, Case{{1}, 7}, Case{{}, 0}}) {
        // The table makes the data itself and just the payload is replaced, so the refusal comes
        // from the row numbers and not from the data's origin.
        std::unique_ptr<QMimeData> data(table->writeRowsWithIndexes({0}));
        ASSERT_TRUE(data);
        data->setData(KivZXGTableViewController::kDragType, indexes(c.rows));
        EXPECT_FALSE(table->acceptDrop(data.get(), c.d)) << c.d;
    }
    std::unique_ptr<QMimeData> garbage(table->writeRowsWithIndexes({0}));
    // One byte is too short even for the length that starts a stored list, so reading it fails.
    garbage->setData(KivZXGTableViewController::kDragType, "\x01");
    EXPECT_FALSE(table->acceptDrop(garbage.get(), 2));
    // Both orders are checked, since a refused drop could change the rows on screen and leave the
    // store alone, or the other way round.
    EXPECT_EQ(Members(), before);
    EXPECT_EQ(Shown(*table), before);
}

TEST_F(ZXGTable, AnnouncesASelectionOnceAndKeepsTheHistory) {
    Store(4);
    auto table = Table();
    AnswerAll();
    // Showing the table names its group to the host once.
    EXPECT_EQ(delegate.announced, QStringList{"zxg"});
    // The first rows shown pick the first security for the screen fed.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].value("PARAM0").toMap().value("ZQCODE").toString(), "600000");
    EXPECT_EQ(table->selectRow, 0);
    Click(*table, 2);
    Click(*table, 2);
    // The second click on the row already chosen adds no message: one came from the first load and
    // one from the first click.
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_EQ(host.messages[1].value("MSGTYPE").toString(), "GGVIEW");
    EXPECT_EQ(host.messages[1].value("PARAM0").toMap().value("ZQCODE").toString(), "600002");
    // A refresh keeps the row picked, announcing nothing.
    table->OnTime();
    AnswerAll();
    EXPECT_EQ(host.messages.size(), 2);
    EXPECT_EQ(table->tableView()->selectionModel()->selectedRows().value(0).row(), 2);
    table->view()->hide();
    table->view()->show();
    QCoreApplication::processEvents();
    AnswerAll();
    EXPECT_EQ(host.messages.size(), 2);
    Click(*table, 2);
    // Being shown again announces nothing by itself, but afterwards a click on the same row counts
    // as a new choice.
    EXPECT_EQ(host.messages.size(), 3);
    const QVariantList history = config.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    // The history has the newest first and holds a security once, although 600002 was announced
    // twice.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].toMap().value("ZQCODE").toString(), "600002");
    EXPECT_EQ(history[1].toMap().value("ZQCODE").toString(), "600000");

    // Four securities fill rows 0 to 3, so row 4 is the "+" row and a double click there switches
    // nothing. The one switch recorded is from row 0.
    table->doubleClickRow(4);
    table->doubleClickRow(0);
    ASSERT_EQ(delegate.switched.size(), 1);
    EXPECT_EQ(delegate.switched[0], (std::pair<QString, int>{"600000", 1}));
    const QVariantList after = config.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    // The double click moves 600000 to the front instead of adding a third entry.
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].toMap().value("ZQCODE").toString(), "600000");
    EXPECT_EQ(after[1].toMap().value("ZQCODE").toString(), "600002");
}

TEST_F(ZXGTable, ARefreshUpdatesTheRowsInPlaceKeepingTheSelectionAndTheScroll) {
    Store(60);
    auto table = Table();
    AnswerAll();
    NSRightClickSelTableView* view = table->tableView();
    QScrollBar* bar = view->verticalScrollBar();
    // The scroll checks below would mean nothing if all the rows fitted into the height of 400.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // The last security's row, above the "+" row.
    const int bottom = view->model()->rowCount() - 2;
    // Sixty securities and the "+" row make 61 rows, so this row is 59, far below the first
    // screenful.
    ASSERT_GT(bottom, 40);
    Click(*table, bottom);
    ASSERT_EQ(view->selectionModel()->selectedRows().value(0).row(), bottom);
    const int scrolled = bar->value();
    // The spies are attached after the first load, so they count just what the refresh does. A
    // reset would drop the selection, which is why the model has to report changed rows instead.
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(view->model(), &QAbstractItemModel::dataChanged);
    table->OnTime();
    // A new price for one of the securities.
    AnswerAll("600030");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1) << "the rows' new values are shown";
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), bottom);
}

TEST_F(ZXGTable, ARefreshWithOneChangedPriceNamesThatRowAlone) {
    Store(10);
    auto table = Table();
    AnswerAll();
    const QStringList codes = Shown(*table);
    const int row = int(codes.indexOf("600004"));
    ASSERT_GE(row, 0);
    // Created after the first answers, so the changes of the initial load are not in it.
    kivtest::ModelChanges changes(*table->tableView()->model());
    table->OnTime();
    // All ten securities are answered, but one alone has a new value: 10.41 instead of 10.40. That
    // is still below 600005 at 10.50, so the order would hold even if sorted by price.
    AnswerAll("600004");
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(Shown(*table), codes) << "the order holds";
    EXPECT_EQ(changes.changedRows(), std::vector<int>{row});
}

// The group's content changed outside the table (a panel's add, another
// table's delete, an add to another group): the rows come and go as rows,
// and the security chosen stays chosen and in view.
TEST_F(ZXGTable, ASecurityAddedOrDroppedElsewhereComesAndGoesAsARow) {
    const QString other = CreateGroup(QStringLiteral("其他"));
    Store(60);
    auto table = Table();
    AnswerAll();
    NSRightClickSelTableView* view = table->tableView();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Of 61 rows this is row 58, the last security but one. One security has to follow it for the
    // deletion at the end of the test.
    const int chosen = view->model()->rowCount() - 3;
    Click(*table, chosen);
    const QString code = Shown(*table).value(chosen);
    ASSERT_EQ(view->selectionModel()->selectedRows().value(0).row(), chosen);
    const int scrolled = bar->value();
    const qsizetype announced = host.messages.size();
    kivtest::ModelChanges changes(*view->model());
    const auto changed = [](const char* type, const QString& group, const char* security) {
        QVariantMap message{{"MSGTYPE", type}, {"GroupName", group}, {"ZQCODE", security}, {"ZQSETCODE", 0}};
        return message;
    };
    // The change in the store and its notice are separate steps here. The table reloads from the
    // event loop, so the events have to run before anything is checked.
    const auto announce = [] {
        kiv::platform::NotificationCenter::defaultCenter().postNotification("Notification_ZXGChange");
        QCoreApplication::processEvents();
    };
    // The cases build on each other: the second removes what the first added, so the third starts
    // again with the chosen security in row 58. A pair gives the first and last row of one range,
    // so {0, 0} is the top row alone.
    const struct {
        const char* what;
        QVariantMap change;
        std::vector<std::pair<int, int>> inserted;
        std::vector<std::pair<int, int>> removed;
        int chosenNow;
    } cases[] = {
        {"added on top", changed("AddZXG", "zxg", "000001"), {{0, 0}}, {}, chosen + 1},
        {"dropped above the chosen row", changed("DelZXG", "zxg", "000001"), {}, {{0, 0}}, chosen},
        {"added to another group", changed("AddZXG", other, "000002"), {}, {}, chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changes.clear();
        service.OperateZXG(c.change);
        announce();
        EXPECT_EQ(changes.resets(), 0);
        EXPECT_EQ(changes.inserted(), c.inserted);
        EXPECT_EQ(changes.removed(), c.removed);
        EXPECT_TRUE(changes.changedRows().empty()) << "no other row shows another security";
        // The selection follows the security and not the row number: 58 becomes 59 when a row
        // comes on top and 58 again when it goes.
        EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), c.chosenNow);
        EXPECT_EQ(Shown(*table).value(c.chosenNow), code);
        EXPECT_EQ(bar->value(), scrolled);
        // Leaves no request open, so each case starts from the same state.
        AnswerAll();
    }
    EXPECT_EQ(host.messages.size(), announced) << "the page keeps its security";
    // Deleted where it stands now, after a security came on top: the one
    // that followed it takes its row.
    service.OperateZXG(changed("AddZXG", "zxg", "000003"));
    announce();
    // With 000003 on top the chosen security is in row 59, so the one after it, in row 60, is
    // 600059.
    const QString next = Shown(*table).value(chosen + 2);
    table->deleteSelectedZXG();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Shown(*table).contains(code));
    // Row 59 stays selected and now holds 600059, so deleting leaves the user at the same place in
    // the list.
    EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), chosen + 1);
    EXPECT_EQ(Shown(*table).value(chosen + 1), next);
}

TEST_F(ZXGTable, MenusPerGroup) {
    const QString mine = CreateGroup(QStringLiteral("我的"));
    // This group is needed just for its entry in the submenus, where it is the one that can be
    // chosen.
    const QString other = CreateGroup(QStringLiteral("其他"));
    auto inDefault = Table();
    // The default group has no entry for adding to 自选股, because its securities are there already.
    EXPECT_EQ(Titles(inDefault->menu()), (QStringList{"删除", "复制到", "移动到", "置顶"}));
    auto inMine = Table(mine);
    const QList<QAction*> items = inMine->menu()->actions();
    EXPECT_EQ(Titles(inMine->menu()), (QStringList{"删除", "添加到自选股", "复制到", "移动到", "置顶"}));
    // These are the copy and move entries. Both list the created groups and disable the table's
    // own, since a security cannot usefully go where it already is.
    for (QAction* sub : {items[2], items[3]}) {
        ASSERT_TRUE(sub->menu());
        const QList<QAction*> groups = sub->menu()->actions();
        ASSERT_EQ(groups.size(), 2);
        EXPECT_EQ(groups[0]->text(), QStringLiteral("我的"));
        EXPECT_FALSE(groups[0]->isEnabled());
        EXPECT_TRUE(groups[1]->isEnabled());
    }
    static_cast<void>(other);
}

TEST_F(ZXGTable, ToTopWhileSortedAlertsAndUnsortedKeepsTheOrder) {
    Store(5);
    auto table = Table();
    AnswerAll();
    // This marks the table as sorted without moving any row; the mark alone is enough for the
    // refusal.
    table->zxgItems().setSortType(2);
    SelectRows(*table, {3});
    table->moveToTop();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.messageText, QStringLiteral("排序模式下不支持置顶"));
    EXPECT_EQ(Members(), (QStringList{"600000", "600001", "600002", "600003", "600004"}));

    table->zxgItems().setSortType(0);
    // Brings the rows back to the stored order, so that the row numbers picked next match the
    // positions in the store.
    table->zxgItems().sortRows();
    SelectRows(*table, {1, 3});
    table->moveToTop();
    // Rows 1 and 3 come first and keep their order between them, and the other three close up
    // behind them.
    EXPECT_EQ(Members(), (QStringList{"600001", "600003", "600000", "600002", "600004"}));
    // The rows have moved, so the remembered row number would point at another security and is
    // reset.
    EXPECT_EQ(table->selectRow, -1);
    // Still the one alert from the sorted attempt, so the second move passed without a message.
    EXPECT_EQ(alerts.records().size(), 1u);
}

TEST_F(ZXGTable, AMoveIntoAFullGroupKeepsWhatWasNotAdded) {
    const QString full = CreateGroup(QStringLiteral("满"));
    // The codes start at 601000, so none of them is also in the default group filled next.
    Store(700, full, 1000);
    Store(3);
    // One of them is there already: it may leave.
    Op("DelZXG", {{"GroupName", full}, {"ZQCODE", "601000"}, {"ZQSETCODE", 1}});
    Op("AddZXG", {{"GroupName", full}, {"ZQCODE", "600001"}, {"ZQSETCODE", 1}});
    auto table = Table();
    AnswerAll();
    SelectRows(*table, {0, 1, 2});
    // The target is given by its displayed name, while the messages to the service use the key in
    // full.
    table->moveZXGToGroup(QStringLiteral("满"));
    // 600001 leaves, because the full group holds it already. The other two could not be added
    // there, so they stay instead of being lost from both groups.
    EXPECT_EQ(Members(), (QStringList{"600000", "600002"}));
    EXPECT_EQ(Members(full).size(), 700);
    EXPECT_EQ(Shown(*table), (QStringList{"600000", "600002"}));
}

TEST_F(ZXGTable, CompactColumnsAndConfiguredWidths) {
    Store(2);
    auto compact = Table("zxg", true);
    AnswerAll();
    // Compact mode uses widths of its own: the configured 60 and 300 show up nowhere.
    const int widths[] = {80, 130, 80, 80, 80};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(compact->tableView()->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(compact->alignmentOf(0), Qt::AlignLeft);
    EXPECT_EQ(compact->alignmentOf(1), Qt::AlignLeft);
    EXPECT_EQ(compact->alignmentOf(2), Qt::AlignRight);

    auto wide = Table();
    AnswerAll();
    EXPECT_EQ(wide->tableView()->columnWidth(4), 300);
    // The other columns may be wider than configured but not narrower, so this is a lower bound,
    // while the column set to 300 is checked exactly.
    EXPECT_GE(wide->tableView()->columnWidth(0), 60);
    EXPECT_EQ(wide->alignmentOf(1), Qt::AlignLeft);
    EXPECT_EQ(wide->alignmentOf(0), Qt::AlignLeft);
    // The name and the code stand left and figures stand right, in this mode as in the compact
    // one.
    EXPECT_EQ(wide->alignmentOf(2), Qt::AlignRight);
}

TEST_F(ZXGTable, HiddenOrTransparentTablesAskNothing) {
    Store(2);
    auto table = Table();
    AnswerAll();
    // The widget is still shown as far as Qt knows; being fully transparent is enough to stop the
    // requests.
    kiv::platform::setAlphaValue(table->view(), 0.0);
    table->OnTime();
    EXPECT_TRUE(quotes.calls.empty());
    kiv::platform::setAlphaValue(table->view(), 1.0);
    table->OnTime();
    // Opaque again, the table asks at its next refresh.
    EXPECT_EQ(quotes.calls.size(), 1u);
    AnswerAll();

    // A change reloads a shown table once, however often it is announced.
    Op("AddZXG", {{"GroupName", "zxg"}, {"ZQCODE", "000001"}, {"ZQSETCODE", 0}});
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.postNotification("Notification_ZXGChange");
    centre.postNotification("Notification_ZXGChange");
    QCoreApplication::processEvents();
    // Both notices arrive before the events run, so they end in a single reload with a single
    // request.
    EXPECT_EQ(quotes.calls.size(), 1u);
    // The new security is in the rows before its quote is answered, and it comes first in the
    // group.
    EXPECT_EQ(Shown(*table).first(), "000001");
    AnswerAll();

    table->view()->hide();
    QCoreApplication::processEvents();
    Op("AddZXG", {{"GroupName", "zxg"}, {"ZQCODE", "000002"}, {"ZQSETCODE", 0}});
    centre.postNotification("Notification_ZXGChange");
    QCoreApplication::processEvents();
    EXPECT_TRUE(quotes.calls.empty());
    // The store already has 000002 on top, but the hidden table has neither asked for quotes nor
    // reloaded its rows, so it still starts with 000001.
    EXPECT_EQ(Shown(*table).first(), "000001");
}

}  // namespace
