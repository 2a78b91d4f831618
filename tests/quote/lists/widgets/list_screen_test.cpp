// The multi-security list screen, offscreen, over a recording bridge:
// sorting by header presses, paging, the selection rule, the messages to
// its host, the recently viewed list and the observation form.
#include <gtest/gtest.h>

#include <limits>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "list_host.h"
#include "quote/lists/recording_list_bridge.h"
#include "support/ui/ModelChanges.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

using liststest::RecordingListBridge;

namespace {

// Exercises the multi-security list by showing it offscreen, answering its requests by hand and
// comparing what it then shows, asks and reports. Quote rows are generated so that a code tells
// its place in the whole list, which lets a test shift the list and predict where a security
// lands. Showing a screen sends a request, and its answer fills the rows and may select one, which
// can send a message to the host and, for a user's own choice, add to the stored history. Most
// steps therefore need a show and an answer first, and tests clear messages or note counts before
// the step they check.
const char kListScreenColumns[] = R"(<Nodes>
  <NodesCol ID="SHAG"><Node Name="名称" Width="60" ColID="1"/><Node Name="代码" Width="60" ColID="9999"/>
    <Node Name="现价" Width="60" ColID="6"/><Node Name="涨幅" Width="60" ColID="14"/></NodesCol>
  <NodesCol ID="KIV_XGSG_STOCK"><Node Name="申购日" Width="60" ColID="0"/><Node Name="代码" Width="60" ColID="0"/>
    <Node Name="名称" Width="60" ColID="0"/></NodesCol>
  <NodesCol ID="KIV_HISTORY_STOCK"><Node Name="名称" Width="60" ColID="1"/><Node Name="涨幅" Width="60" ColID="14"/></NodesCol>
</Nodes>)";

// Keeps the messages in order, so a test can tell whether a security was handed on once, twice or
// not at all.
class ListScreenHost : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.append(msg); }
    QList<QVariantMap> messages;
};

// Opens sorted downwards by column 14, so in the SHAG set the fourth column, 涨幅, carries the ↓ at
// first. The page asked for is 30 rows.
KivStockSectionCell Section(const QString& name) {
    KivStockSectionCell cell;
    cell.name = name;
    cell.domain = "6";
    cell.sortColID = "14";
    cell.sortType = "1";
    cell.showNum = "30";
    return cell;
}

// The first entry names the fields and the rows follow it, so zero rows still give a list of one.
// Codes count from first, but prices go by position: row 0 costs 10.0 whichever security stands
// there. QuoteRows(5, 2) thus starts with 600002 at 10.0.
QVariantList QuoteRows(int n, int first = 0) {
    QVariantList data{QVariant(QVariantList{"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE", "NOW", "XSFLAG"})};
    for (int i = 0; i < n; ++i)
        data.append(QVariant(QVariantList{1, QString::asprintf("6%05d", first + i),
                                          QStringLiteral("股%1").arg(first + i), 10.0, 10.0 + i * 0.1, 2}));
    return data;
}

// The rows of QuoteRows with the price of one raised by a cent.
QVariantList QuoteRowsWithOneChanged(int n, int changed, int first = 0) {
    QVariantList data = QuoteRows(n, first);
    QVariantList row = data[changed + 1].toList();
    // Index 4 is the NOW field, and changed + 1 steps over the field names. Row 6 goes from 10.60
    // to 10.61, and no other row differs.
    row[4] = row[4].toDouble() + 0.01;
    data[changed + 1] = row;
    return data;
}

// Goes through the shared notification center, so a screen has to decide for itself whether a
// paging message concerns it.
void Post(const char* name) { kiv::platform::NotificationCenter::defaultCenter().postNotification(name); }

// Offers screens of any section over one bridge, one host and one config. Since these are shared,
// screens made in the same test add to the same list of calls and the same history.
class MultiStockView : public ::testing::Test {
protected:
    MultiStockView() { home.write("config/domaincol2.xml", kListScreenColumns); }
    std::unique_ptr<KivMultiStockViewController> Screen(const QString& name) {
        // The caller owns the screen. As a local of the test body it is gone before the fixture
        // members it points to are destroyed.
        auto screen = std::make_unique<KivMultiStockViewController>(&delegate, Section(name), &bridge);
        screen->setFrameConfig(&config);
        screen->setRefreshSeconds(5);
        screen->setVcdelegate(&host);
        // Reads the fixture's history when the list asks for it, so a test sets that history
        // before the list is shown.
        screen->multiStockItems().setHistorySource([this] { return history; });
        return screen;
    }
    void Show(KivMultiStockViewController& screen) {
        screen.view()->resize(600, 400);
        screen.view()->show();
        QCoreApplication::processEvents();
    }
    // Answers the latest request with n rows from row first.
    void AnswerList(int n, int first = 0) {
        // Ends just this helper and not the calling test, though the failure is still recorded.
        ASSERT_FALSE(bridge.calls.empty());
        RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", 0}, {"KEY_DATA", QuoteRows(n, first)}});
    }
    QVariantList Stored() const { return config.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList(); }

    kivtest::TempHome home;
    RecordingListBridge bridge;
    liststest::ListHost delegate;
    ListScreenHost host;
    FrameConfigInfo config;
    QVariantList history;
};

TEST_F(MultiStockView, HeaderPressesCycleDownUpNone) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(3);
    // The section's own sort is marked before any press, so the first press on another column also
    // has to take this mark away.
    ASSERT_EQ(screen->headerTitle(3), QStringLiteral("涨幅↓"));
    const struct {
        int column;
        QString titles[4];
        int sortType;
    } steps[] = {
        {2, {"名称", "代码", "现价↓", "涨幅"}, 1}, {2, {"名称", "代码", "现价↑", "涨幅"}, 2},
        {2, {"名称", "代码", "现价", "涨幅"}, 0},  {2, {"名称", "代码", "现价↓", "涨幅"}, 1},
        {3, {"名称", "代码", "现价", "涨幅↓"}, 1},
    };
    // The sort types are 1 for down, 2 for up and 0 for none. The third press on 现价 leaves no mark
    // at all; the opening sort by 涨幅 does not come back.
    for (const auto& step : steps) {
        const std::size_t before = bridge.calls.size();
        QTest::mouseClick(screen->headerView()->viewport(), Qt::LeftButton, {},
                          QPoint(screen->headerView()->sectionViewportPosition(step.column) + 5, 5));
        ASSERT_EQ(bridge.calls.size(), before + 1);
        EXPECT_EQ(bridge.calls.back().request.value("SortType"), QVariant(step.sortType));
        // A new order starts again from the first row, since the old page position means nothing
        // in it.
        EXPECT_EQ(bridge.calls.back().request.value("Startxh").toLongLong(), 0);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(screen->headerTitle(c), step.titles[c]) << c;
        // Answered within the loop so that each press meets a list at rest.
        AnswerList(3);
    }
    EXPECT_EQ(bridge.calls.back().request.value("ColType"), QVariant(14));
}

TEST_F(MultiStockView, RecentlyViewedAndNewIssueListsIgnoreHeaderPresses) {
    for (const char* name : {"KIV_HISTORY_STOCK", "KIV_XGSG_STOCK"}) {
        auto screen = Screen(name);
        // These two lists are not shown here, so no request of their own can blur the count.
        const std::size_t before = bridge.calls.size();
        const QString title = screen->headerTitle(1);
        screen->mouseDownInHeaderOfTableColumn(1);
        EXPECT_EQ(bridge.calls.size(), before) << name;
        EXPECT_EQ(screen->headerTitle(1), title) << name;
    }
}

TEST_F(MultiStockView, PagingKeepsTheLastPageAtTheTail) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(30);
    auto& items = screen->multiStockItems();
    Post(kiv::notifications::MSG_HQ_PAGEDOWN);
    // The next page starts after the 30 rows held, at 0 + 30.
    EXPECT_EQ(bridge.calls.back().request.value("Startxh").toLongLong(), 30);
    // Past the end: the header only.
    RecordingListBridge::Answer(bridge.calls.back(),
                                {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList{QVariant(QuoteRows(0))}}});
    // An empty page is not shown. The start goes back to 0, the 30 old rows stay and the tail flag
    // is set, which stops further paging down.
    EXPECT_EQ(items.startIndex(), 0);
    EXPECT_EQ(items.array().size(), 30);
    EXPECT_EQ(items.m_btailflag, 1);
    const std::size_t calls = bridge.calls.size();
    Post(kiv::notifications::MSG_HQ_PAGEDOWN);
    EXPECT_EQ(bridge.calls.size(), calls) << "at the tail";
    Post(kiv::notifications::MSG_HQ_PAGEUP);
    EXPECT_EQ(bridge.calls.size(), calls) << "from 0";

    items.m_btailflag = 0;
    // A page up from 10 would start at -20, so it is held at 0. The tail flag is cleared first to
    // take the list out of its end state.
    items.setStartIndex(10);
    Post(kiv::notifications::MSG_HQ_PAGEUP);
    ASSERT_EQ(bridge.calls.size(), calls + 1);
    EXPECT_EQ(bridge.calls.back().request.value("Startxh").toLongLong(), 0);
    AnswerList(30);

    // In flight, hidden or embedded: ignored.
    items.setStartIndex(40);
    // Leaves a request unanswered from row 40, a place with room to page up, so it is the
    // outstanding request that makes both messages go unheeded.
    screen->fetchInfo();
    const std::size_t inFlight = bridge.calls.size();
    Post(kiv::notifications::MSG_HQ_PAGEUP);
    Post(kiv::notifications::MSG_HQ_PAGEDOWN);
    EXPECT_EQ(bridge.calls.size(), inFlight);
    AnswerList(30);
    screen->view()->hide();
    Post(kiv::notifications::MSG_HQ_PAGEUP);
    EXPECT_EQ(bridge.calls.size(), inFlight);
    auto embedded = Screen("SHAG");
    embedded->disableScroll();
    Show(*embedded);
    AnswerList(30);
    // From row 30 a page up would normally be possible, so the missing request is due to the
    // disabled scrolling alone.
    embedded->multiStockItems().setStartIndex(30);
    const std::size_t shown = bridge.calls.size();
    Post(kiv::notifications::MSG_HQ_PAGEUP);
    EXPECT_EQ(bridge.calls.size(), shown);
}

TEST_F(MultiStockView, TheSelectionRule) {
    // The remembered row is the one chosen last, or -1 for none. A move without the mouse passes
    // if nothing is remembered or the row is the same, and then only in an active zone. A click
    // passes for any existing row.
    const struct {
        bool mouse;
        bool autosel;
        qint64 remembered;
        int row;
        bool taken;
    } cases[] = {
        {false, true, -1, 2, true},                                // the first selection
        {false, true, 3, 4, false},                                // a keyboard move away from the remembered row
        {false, true, 3, 3, true},  {false, false, -1, 2, false},  // an inactive zone
        {true, false, 3, 4, true},                                 // a click always counts, and wakes the zone
        {true, true, 3, 9, false},                                 // past the rows
    };
    for (const auto& c : cases) {
        auto screen = Screen("SHAG");
        Show(*screen);
        AnswerList(5);
        // Set after the answer, because arriving rows choose row 0 and would overwrite both
        // values.
        screen->selectRow = c.remembered;
        screen->m_bautoselflag = c.autosel;
        screen->OnMouseDown(c.mouse);
        EXPECT_EQ(screen->shouldSelectRow(c.row), c.taken) << c.mouse << c.autosel << c.remembered << c.row;
        if (c.taken) {
            EXPECT_EQ(screen->selectRow, c.row);
            EXPECT_TRUE(screen->m_bautoselflag);
        }
    }
}

TEST_F(MultiStockView, TheArrowKeysMoveTheSelectionAsTheUsersMove) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(5);
    ASSERT_EQ(screen->selectRow, 0);
    // Drops the message sent for the automatic choice of row 0, so the count below covers the key
    // presses alone.
    host.messages.clear();
    screen->tableView()->setFocus();
    const auto selected = [&] {
        const QModelIndexList rows = screen->tableView()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    // Sent to the widget that really holds the focus, as a user's key would be. A move made this
    // way is accepted although the remembered row is another, unlike the direct call at the end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(selected(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(selected(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(selected(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(selected(), 4);
    // Down, down, up and end give one message each, the last for row 4, which is 600004.
    ASSERT_EQ(host.messages.size(), 4);
    EXPECT_EQ(host.messages.back().value("PARAM0").toMap().value("ZQCODE"), QVariant("600004"));
    EXPECT_EQ(Stored().value(0).toMap().value("ZQCODE"), QVariant("600004")) << "the user looked at it";
    // A move the user did not make stays refused away from the row.
    EXPECT_FALSE(screen->shouldSelectRow(0));
}

TEST_F(MultiStockView, ARefreshKeepsTheSelectionAndTheScrollAndShowsTheNewValues) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(40);
    NSRightClickSelTableView* table = screen->tableView();
    table->setFocus();
    // Choosing the last of 40 rows also scrolls the table, which gives the refresh a position it
    // could lose.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    ASSERT_EQ(table->selectionModel()->selectedRows().value(0).row(), 39);
    const int scrolled = table->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // The spies start here, after the first fill, so they see the refresh alone.
    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
    const std::size_t asked = bridge.calls.size();
    screen->OnTime();
    ASSERT_GT(bridge.calls.size(), asked);
    // The new rows are 600100 to 600139, so the chosen 600039 is no longer among them. The choice
    // then stays with row 39, which now shows 600139.
    AnswerList(40, 100);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 39);
    EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(table->model()->data(table->model()->index(39, 1)).toString(), "600139") << "the new rows' values";
    // Fewer rows: the rows past the new end go, the others stay.
    screen->OnTime();
    AnswerList(10, 100);
    EXPECT_EQ(resets.count(), 0);
    // Going from 40 rows to 10 removes the surplus without resetting the model.
    EXPECT_EQ(table->model()->rowCount(), 10);
}

TEST_F(MultiStockView, ARefreshNamesOnlyTheRowsThatChangedEvenWhenTheChosenSecurityMoves) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(10);
    NSRightClickSelTableView* table = screen->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, table->rowViewportPosition(2) + 3));
    ASSERT_EQ(table->selectionModel()->selectedRows().value(0).row(), 2);
    kivtest::ModelChanges changes(*table->model());
    screen->OnTime();
    RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", 0}, {"KEY_DATA", QuoteRowsWithOneChanged(10, 6)}});
    EXPECT_EQ(changes.resets(), 0);
    // The other nine rows were sent again with equal values and must not be reported, or the table
    // would repaint them for nothing.
    EXPECT_EQ(changes.changedRows(), std::vector<int>{6});
    EXPECT_EQ(table->model()->data(table->model()->index(6, 2)).toString(), "10.61");
    // The chosen security one row up: chosen there, no row laid out anew.
    changes.clear();
    screen->OnTime();
    // Starting from 600001 moves the chosen 600002 from row 2 to row 1. Each row now holds another
    // code, so all ten are named as changed, yet the model is not reset.
    AnswerList(10, 1);
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "each row shows another";
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 1);
    // The current index has to move with the selection, since the arrow keys continue from it.
    EXPECT_EQ(table->currentIndex().row(), 1);
}

TEST_F(MultiStockView, AListThatGivesItsSizeHasARowForEachAndAsksThePageOnScreen) {
    auto screen = Screen("SHAG");
    Show(*screen);
    const auto answer = [&](int n, int first) {
        ASSERT_FALSE(bridge.calls.empty());
        RecordingListBridge::Answer(bridge.calls.back(),
                                    {{"ERR_CODE", 0}, {"KEY_DATA", QuoteRows(n, first)}, {kListSizeKey, 200}});
    };
    answer(40, 0);
    NSRightClickSelTableView* table = screen->tableView();
    QAbstractItemModel* model = table->model();
    // The answer holds 40 rows but gives a size of 200, so the table makes room for all 200 and
    // leaves those not held empty.
    ASSERT_EQ(model->rowCount(), 200);
    EXPECT_EQ(model->data(model->index(39, 1)).toString(), "600039");
    EXPECT_TRUE(model->data(model->index(150, 1)).toString().isEmpty()) << "not asked yet";
    const std::size_t asked = bridge.calls.size();
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    ASSERT_GT(bridge.calls.size(), asked) << "the rows on screen are asked";
    const qint64 start = screen->multiStockItems().startIndex();
    EXPECT_GT(start, 40);
    // The page may start above the top visible row but not below it, or the first rows on screen
    // would stay empty.
    EXPECT_LE(start, table->rowAt(0)) << "the page covers the top row on screen";
    // The answer is cut at the end of the list. With a start of 180, for example, no more than 20
    // rows are left whatever the page size.
    answer(int(std::min<qint64>(200 - start, screen->multiStockItems().GetPageSie())), int(start));
    EXPECT_EQ(model->data(model->index(199, 1)).toString(), QString::asprintf("6%05d", 199));
    // One page is held at a time, so the rows at the top lose their values once the page at the
    // bottom has arrived.
    EXPECT_TRUE(model->data(model->index(0, 1)).toString().isEmpty()) << "the page held moved on";
}

TEST_F(MultiStockView, RowsArrivingSelectRowZeroThroughTheRule) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(4);
    ASSERT_EQ(screen->tableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(screen->tableView()->selectionModel()->selectedRows().first().row(), 0);
    // The automatic choice is reported to the host like a click, but it leaves no trace in the
    // history.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].value("MSGTYPE"), QVariant("GGVIEW"));
    EXPECT_TRUE(Stored().isEmpty()) << "the table's own pick is no security the user looked at";
    // An inactive zone takes no automatic selection.
    auto quiet = Screen("SHAG");
    // Switched off before the screen is shown, since the choice is made as soon as rows arrive.
    quiet->m_bautoselflag = false;
    Show(*quiet);
    AnswerList(4);
    EXPECT_FALSE(quiet->tableView()->selectionModel()->hasSelection());
}

// A refresh that moves the chosen security to another row (a list sorted
// by a moving column) keeps it chosen there and hands the page no other;
// a refresh without it keeps the row chosen in place.
TEST_F(MultiStockView, ARefreshKeepsTheChosenSecurityWhereverItsRowGoes) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(5);
    const QPoint row2(20, screen->tableView()->rowViewportPosition(2) + 3);
    QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {}, row2);
    // One message for the automatic choice of row 0 and one for the click. The count has to stay
    // at two through the refreshes below.
    ASSERT_EQ(host.messages.size(), 2);
    ASSERT_EQ(host.messages.back().value("PARAM0").toMap().value("ZQCODE"), QVariant("600002"));
    const struct {
        const char* what;
        int first;
        int row;  // -1: none chosen
    } refreshes[] = {
        {"up a row", 1, 1},
        {"to the top", 2, 0},
        {"gone from the rows: the row stays", 10, 0},
    };
    // The cases build on each other. 600002 goes from row 2 to 1 and then to 0. The last answer
    // starts at 600010 and lacks it, so the selection rests on row 0 without handing on the
    // security now shown there.
    for (const auto& r : refreshes) {
        SCOPED_TRACE(r.what);
        screen->fetchInfo();
        AnswerList(5, r.first);
        const QModelIndexList selected = screen->tableView()->selectionModel()->selectedRows();
        if (r.row < 0) {
            EXPECT_TRUE(selected.isEmpty());
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().row(), r.row);
        }
        EXPECT_EQ(host.messages.size(), 2) << "the page keeps its security";
    }
    // Fewer rows than the chosen row's place: none of them is handed on.
    screen->fetchInfo();
    AnswerList(5, 0);
    const QPoint row4(20, screen->tableView()->rowViewportPosition(4) + 3);
    QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {}, row4);
    ASSERT_EQ(host.messages.size(), 3);
    screen->fetchInfo();
    // The rows are 600005 to 600007, so neither the chosen 600004 nor a row 4 exists any more. The
    // selection is dropped instead of falling to another row.
    AnswerList(3, 5);
    EXPECT_EQ(host.messages.size(), 3) << "the page keeps its security";
    EXPECT_FALSE(screen->tableView()->selectionModel()->hasSelection());
}

// On a security's page the list opens on that security's row, or on none,
// and does not switch the page to its first row.
TEST_F(MultiStockView, OnASecuritysPageTheListOpensOnTheSecurityShown) {
    // Without a page above it the list would pick row 0. Here a security missing from the rows, or
    // not known yet, leaves nothing selected.
    const struct {
        const char* what;
        const char* shown;
        int row;  // -1: none
    } cases[] = {{"among the rows", "600003", 3}, {"not among them", "600999", -1}, {"not known yet", "", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        // The page holds the security; the list's own container is the
        // one that knows it is on a security's page.
        KivMacBaseViewController page(&delegate, nullptr, std::nullopt);
        // Code and market are both set, as a security is named by the pair. The rows carry market
        // 1 too.
        page.setCurcode(QString::fromLatin1(c.shown));
        page.setCursetcode(1);
        KivMacBaseViewController container(&delegate, nullptr, std::nullopt);
        container.m_bgggnflag = true;
        // The list has to go up two levels: its direct parent carries the flag, and the parent of
        // that one carries the security.
        container.setParentvc(&page);
        auto screen = Screen("SHAG");
        screen->setParentvc(&container);
        // The screen is made after its two parents and so is destroyed before them, while its
        // parent pointer still holds.
        Show(*screen);
        AnswerList(5);
        const QModelIndexList selected = screen->tableView()->selectionModel()->selectedRows();
        if (c.row < 0) {
            EXPECT_TRUE(selected.isEmpty());
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().row(), c.row);
        }
        EXPECT_TRUE(host.messages.isEmpty()) << "the page keeps its security";
    }
}

// Back on a security's page, the list chooses the security the page shows
// when its rows come, which a switch to a security may have changed since
// the page was shown, and never takes the page back to its own last row.
TEST_F(MultiStockView, BackOnASecuritysPageTheListChoosesWhatThePageShowsNow) {
    const struct {
        const char* what;
        const char* shownNow;
        int row;  // -1: not among the rows (the row chosen before stays)
    } cases[] = {{"the same security", "600001", 1},
                 {"another security among the rows", "600003", 3},
                 {"another security not among them", "600999", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KivMacBaseViewController page(&delegate, nullptr, std::nullopt);
        page.setCurcode(QStringLiteral("600001"));
        page.setCursetcode(1);
        KivMacBaseViewController container(&delegate, nullptr, std::nullopt);
        container.m_bgggnflag = true;
        container.setParentvc(&page);
        auto screen = Screen("SHAG");
        screen->setParentvc(&container);
        Show(*screen);
        AnswerList(5);
        // The page starts on 600001, so the list opens on row 1. This is the row it must not hand
        // back to the page later.
        ASSERT_EQ(screen->tableView()->selectionModel()->selectedRows().value(0).row(), 1);
        screen->view()->hide();

        host.messages.clear();
        Show(*screen);
        // Changed after the list is shown again but before its rows arrive. The right choice is
        // thus possible only if the page is asked at the moment of the answer and not when the
        // list appears.
        page.setCurcode(QString::fromLatin1(c.shownNow));
        AnswerList(5);
        // For a security not among the rows the selection itself is not checked here, just that
        // nothing is handed to the page.
        if (c.row >= 0) {
            const QModelIndexList selected = screen->tableView()->selectionModel()->selectedRows();
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first().row(), c.row);
        }
        EXPECT_TRUE(host.messages.isEmpty())
            << "the page was handed "
            << host.messages.value(0).value("PARAM0").toMap().value("ZQCODE").toString().toStdString();
    }
}

TEST_F(MultiStockView, GgviewOnceAndAgainAfterHideAndShow) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(4);
    // Forgets the message for the automatic choice of row 0.
    host.messages.clear();
    auto click = [&](int row) {
        const QPoint at(20, screen->tableView()->rowViewportPosition(row) + 3);
        QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {}, at);
    };
    click(2);
    click(2);
    // The second click on the same row names the security already handed on and is not repeated.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].value("PARAM0").toMap().value("ZQCODE"), QVariant("600002"));
    screen->view()->hide();
    Show(*screen);
    AnswerList(4);
    click(2);
    // Hiding and showing the list makes the same security count as new, because the page may have
    // moved elsewhere meanwhile.
    EXPECT_EQ(host.messages.size(), 2);
}

TEST_F(MultiStockView, TheRecentlyViewedList) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(45);
    for (int row = 0; row < 45; ++row) {
        // The mouse mark lasts for one selection, so it is set anew for each row. Without it the
        // rule would refuse a move away from the row before.
        screen->OnMouseDown(true);
        ASSERT_TRUE(screen->shouldSelectRow(row));
    }
    QVariantList stored = Stored();
    // The list keeps 40 entries, newest first. Of 45 rows viewed, 600044 leads and the five
    // oldest, 600000 to 600004, have dropped out.
    ASSERT_EQ(stored.size(), 40);
    EXPECT_EQ(stored.first().toMap().value("ZQCODE"), QVariant("600044"));
    // Markets are stored as text; one security is one entry whatever form
    // its market took.
    EXPECT_EQ(stored.first().toMap().value("ZQSETCODE"), QVariant("1"));
    // Seeds one entry with a number as its market and one with a text, to check that both forms
    // match the same security.
    config.setTabPersistents(
        FrameConfigInfo::kHistoryStockKey,
        {QVariantMap{{"ZQCODE", "600010"}, {"ZQSETCODE", 1}}, QVariantMap{{"ZQCODE", "600011"}, {"ZQSETCODE", "1"}}});
    screen->OnMouseDown(true);
    screen->shouldSelectRow(11);
    stored = Stored();
    // Looking at 600011 again moves its entry to the front, so the size stays at two.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toMap().value("ZQCODE"), QVariant("600011"));
    EXPECT_EQ(stored[1].toMap().value("ZQCODE"), QVariant("600010"));
    screen->OnMouseDown(true);
    screen->shouldSelectRow(10);
    stored = Stored();
    ASSERT_EQ(stored.size(), 2) << "a number market and a text market are one security";
    EXPECT_EQ(stored[0].toMap().value("ZQCODE"), QVariant("600010"));

    // Inside the recently viewed list nothing reorders; a double click in
    // recently-viewed mode neither reorders nor opens a page.
    history = stored;
    auto recent = Screen("KIV_HISTORY_STOCK");
    recent->m_bzjllflag = true;
    Show(*recent);
    // This list asks by a set of securities, a different operation from the GetMultiHQ of a
    // section's list.
    ASSERT_EQ(bridge.calls.back().op, "GetCombHQ");
    RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", 0}, {"KEY_DATA", QuoteRows(2, 10)}});
    ASSERT_EQ(recent->numberOfRowsInTableView(), 2);
    recent->OnMouseDown(true);
    recent->shouldSelectRow(1);
    recent->doubleClickRow(1);
    // Choosing and double clicking row 1 would have moved 600011 to the front anywhere else. Here
    // the order stays, or the list would shift under the user's pointer.
    EXPECT_EQ(Stored(), stored);
    EXPECT_TRUE(delegate.switched.isEmpty());
    // The host is still told of the double click, although no page is switched to.
    EXPECT_EQ(host.messages.last().value("MSGTYPE"), QVariant("GOTOGGVIEW"));

    // Elsewhere a double click opens the security's page.
    screen->doubleClickRow(3);
    ASSERT_EQ(delegate.switched.size(), 1);
    // Outside that mode the double click goes to the delegate with code and market, and the
    // security also takes the front of the history.
    EXPECT_EQ(delegate.switched[0], (std::pair<QString, int>{"600003", 1}));
    EXPECT_EQ(Stored().first().toMap().value("ZQCODE"), QVariant("600003"));
}

TEST_F(MultiStockView, CellsAndTitlesTakeTheFontsOfTheSizes) {
    // Sizes in points; a bold value counts by its integer part; a missing
    // size is the usual 13 points.
    const struct {
        float cell, cellBold, head, headBold;
        int cellPixels;
        bool cellBolded;
        int headPixels;
        bool headBolded;
    } cases[] = {
        {17, 0, 15, 1, 17, false, 15, true},
        {11, 1.7f, 14, 0.9f, 11, true, 14, false},
        {0, 0, 0, 0, 13, false, 13, false},
    };
    for (const auto& c : cases) {
        liststest::PositionsCore core;
        core.positions.setSCGrid_Font(c.cell);
        core.positions.setSCGrid_FontBold(c.cellBold);
        core.positions.setSCGridHead_Font(c.head);
        core.positions.setSCGridHead_FontBold(c.headBold);
        // Set before the screen is made, since the delegate is where the screen finds its sizes.
        delegate.core = &core;
        auto screen = Screen("SHAG");
        Show(*screen);
        AnswerList(3);
        const QAbstractItemModel* model = screen->tableView()->model();
        for (int column = 0; column < 4; ++column) {
            const QFont cell = model->data(model->index(1, column), Qt::FontRole).value<QFont>();
            EXPECT_EQ(cell.pixelSize(), c.cellPixels) << c.cell << " column " << column;
            EXPECT_EQ(cell.bold(), c.cellBolded) << c.cellBold;
            const QFont head = model->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>();
            EXPECT_EQ(head.pixelSize(), c.headPixels) << c.head << " column " << column;
            EXPECT_EQ(head.bold(), c.headBolded) << c.headBold;
        }
        // The core is a local of the loop body, so the pointer to it is taken back before it goes
        // out of scope.
        delegate.core = nullptr;
    }
}

TEST_F(MultiStockView, ColumnsAreMeasuredInTheCellFont) {
    const auto nameWidth = [this](float points) {
        liststest::PositionsCore core;
        core.positions.setSCGrid_Font(points);
        core.positions.setSCGridHead_Font(points);
        delegate.core = &core;
        auto screen = Screen("SHAG");
        Show(*screen);
        AnswerList(3);
        // Detached before the width is read, so the measure has to come from the fonts the screen
        // already took, not from a core asked at that moment.
        delegate.core = nullptr;
        return screen->GetColMaxWidth(0);
    };
    // Small names keep the configured 60; large ones need more.
    EXPECT_FLOAT_EQ(nameWidth(11), 60.0f);
    // The configured width is a lower bound and not a fixed one, so at 40 points the name column
    // grows well past its 60.
    EXPECT_GT(nameWidth(40), 80.0f);
}

TEST_F(MultiStockView, WithoutAQuoteCoreTheFontsComeFromTheHomeSizes) {
    // The delegate has no core here, so the sizes have to be read from this file in the home
    // folder. It is written before the screen is made.
    home.write("syscfg/size_set.xml", R"(<Root><Nodes>
  <SCGrid><Node name="Font" Ivalue="16" Bold="1"/></SCGrid>
  <SCGridHead><Node name="Font" Ivalue="18" Bold="0"/></SCGridHead>
</Nodes></Root>)");
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(3);
    const QAbstractItemModel* model = screen->tableView()->model();
    const QFont cell = model->data(model->index(0, 2), Qt::FontRole).value<QFont>();
    EXPECT_EQ(cell.pixelSize(), 16);
    EXPECT_TRUE(cell.bold());
    const QFont head = model->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>();
    EXPECT_EQ(head.pixelSize(), 18);
    EXPECT_FALSE(head.bold());
}

TEST_F(MultiStockView, ObservationModeWidthsAndAlignments) {
    auto screen = Screen("SHAG");
    // The three settings go in before the first show, so the table is laid out in this form from
    // the start.
    screen->m_bobservflag = true;
    screen->disableScroll();
    screen->hideHeader();
    Show(*screen);
    AnswerList(3);
    // The widths are fixed in this mode, 130 for the first column and 80 for the others, and take
    // no account of the configured 60 or of the texts.
    const int widths[] = {130, 80, 80, 80};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(screen->tableView()->columnWidth(c), widths[c]) << c;
        EXPECT_EQ(screen->alignmentOf(c), aligns[c]) << c;
        // The section still sorts by 涨幅, but its title must not show the mark in this mode.
        EXPECT_FALSE(screen->headerTitle(c).contains(QStringLiteral("↓"))) << c;
    }
    // Outside it the widths follow the texts, at least the configured ones.
    auto plain = Screen("SHAG");
    Show(*plain);
    AnswerList(3);
    EXPECT_GE(plain->tableView()->columnWidth(0), 60);
    EXPECT_EQ(plain->alignmentOf(0), Qt::AlignLeft);
    EXPECT_EQ(plain->alignmentOf(2), Qt::AlignRight);
}

TEST_F(MultiStockView, NewIssueRowsReportTheirCodeMarketAndTarget) {
    auto screen = Screen("KIV_XGSG_STOCK");
    Show(*screen);
    screen->multiStockItems().array() = {QStringList{"20261218", "787001", QStringLiteral("甲"), "1"},
                                         QStringList{"20261218", "301001", QStringLiteral("乙"), "2"},
                                         QStringList{"only"}};
    // Needed because the rows were set directly: the table learns of them here and not through an
    // answer.
    screen->RefreshView();
    const struct {
        int row;
        QVariantMap record;
    } cases[] = {
        {0, {{"ZQCODE", "787001"}, {"ZQSETCODE", "1"}, {"TARGET", "0"}}},
        {1, {{"ZQCODE", "301001"}, {"ZQSETCODE", "2"}, {"TARGET", "1"}}},
        {2, {{"ZQCODE", ""}, {"ZQSETCODE", "only"}, {"TARGET", "0"}}},
    };
    for (const auto& c : cases) {
        host.messages.clear();
        // Makes the security last handed on differ from each row's code, so the message is not
        // held back as a repeat. This matters for row 0, which was already chosen when the rows
        // appeared.
        screen->selzqdm = "none";
        screen->OnMouseDown(true);
        ASSERT_TRUE(screen->shouldSelectRow(c.row));
        ASSERT_EQ(host.messages.size(), 1) << c.row;
        EXPECT_EQ(host.messages.last().value("PARAM0").toMap(), c.record) << c.row;
    }
    // A subscription code names no security with a quote: the recently
    // viewed list does not take it, by selection or by a double click.
    screen->doubleClickRow(0);
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(MultiStockView, ExpandAndFold) {
    auto screen = Screen("SHAG");
    screen->disableScroll();
    Show(*screen);
    AnswerList(30);
    screen->ExpandIt();
    // Expanding raises the number asked for from the section's 30 to 50.
    EXPECT_EQ(bridge.calls.back().request.value("WantNum"), QVariant(50));
    // More rows than asked for are sent on purpose; the list still shows 50.
    AnswerList(60);
    EXPECT_EQ(screen->numberOfRowsInTableView(), 50);
    screen->FolderIt();
    EXPECT_EQ(bridge.calls.back().request.value("WantNum"), QVariant(30));
    AnswerList(30);
    EXPECT_EQ(screen->numberOfRowsInTableView(), 30);
}

TEST_F(MultiStockView, TheInFlightMarkIsAlwaysCleared) {
    auto screen = Screen("SHAG");
    Show(*screen);
    // Showing the screen sent a request that has not been answered, so the mark is set.
    ASSERT_TRUE(screen->m_bfetchflag);
    // A header press replaces the refresh's completion; its own clears the
    // mark.
    screen->mouseDownInHeaderOfTableColumn(2);
    AnswerList(3);
    EXPECT_FALSE(screen->m_bfetchflag);
    // A refused request completes at once.
    bridge.answer = 0;
    screen->fetchInfo();
    EXPECT_FALSE(screen->m_bfetchflag);
    // An error answer (the session layer's time-out) clears it too.
    bridge.answer = 1;
    screen->fetchInfo();
    ASSERT_TRUE(screen->m_bfetchflag);
    RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", -1}, {"ERR_INFO", "time-out"}});
    EXPECT_FALSE(screen->m_bfetchflag);
    // The failed refresh leaves the three rows of the last good answer in place.
    EXPECT_EQ(screen->numberOfRowsInTableView(), 3);
}

TEST_F(MultiStockView, NoRequestWhileFadedOutOrWithoutASection) {
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(3);
    const std::size_t before = bridge.calls.size();
    // The view stays shown but is fully transparent, so visibility alone does not decide whether
    // the list asks.
    kiv::platform::setAlphaValue(screen->view(), 0.0);
    screen->fetchInfo();
    EXPECT_EQ(bridge.calls.size(), before);
    kiv::platform::setAlphaValue(screen->view(), 1.0);
    screen->fetchInfo();
    EXPECT_EQ(bridge.calls.size(), before + 1);

    // Has no section, so there is nothing to ask for even when the screen is shown.
    KivMultiStockViewController none(&delegate, std::nullopt, &bridge);
    none.setRefreshSeconds(5);
    none.view()->show();
    EXPECT_EQ(bridge.calls.size(), before + 1);
}

TEST_F(MultiStockView, TheRefreshTimerRunsOnlyWhileShown) {
    const struct {
        quint64 seconds;
        int interval;
    } cases[] = {{5, 5000}, {0, 1000}, {std::numeric_limits<quint64>::max(), -1}};
    for (const auto& c : cases) {
        auto screen = Screen("SHAG");
        screen->setRefreshSeconds(c.seconds);
        Show(*screen);
        if (c.interval < 0) {
            EXPECT_EQ(screen->refreshTimer(), nullptr);
            // With no timer made there is neither an interval to compare nor a timer to see go
            // away on hiding.
            continue;
        }
        ASSERT_NE(screen->refreshTimer(), nullptr);
        EXPECT_EQ(screen->refreshTimer()->interval(), c.interval);
        screen->view()->hide();
        // The timer is gone once the view is hidden, so a list out of sight stops asking.
        EXPECT_EQ(screen->refreshTimer(), nullptr);
    }
}

}  // namespace

// Two skins whose name and code colours differ: a skin set after the rows
// were shown, by the program's skin change or by nothing but the skin's
// index, gives the shown rows its own colours at the next read.
TEST_F(MultiStockView, ShownRowsTakeTheColoursOfTheSkinSetSince) {
    home.write("skin/dark/color_set.xml", R"(<Nodes><SCGrid><Node name="NameColor" R="230" G="196" B="92"/>
        <Node name="CodeColor" R="200" G="160" B="60"/></SCGrid></Nodes>)");
    home.write("skin/light/color_set.xml", R"(<Nodes><SCGrid><Node name="NameColor" R="33" G="33" B="33"/>
        <Node name="CodeColor" R="26" G="92" B="178"/></SCGrid></Nodes>)");
    // The skin list belongs to the program and not to this screen, so it is kept here and put back
    // at the end for the tests that run later.
    const QList<KivColorCfg> before = KivUtil::GetAllSkinCfg().value_or(QList<KivColorCfg>{});
    KivUtil::SetSkinCfg({KivColorCfg{"dark", "dark", {}, 0}, KivColorCfg{"light", "light", {}, 0}});
    // The index picks from the list set just before: 0 is dark and 1 is light.
    KivUtil::SetSkinScheme(0);
    auto screen = Screen("SHAG");
    Show(*screen);
    AnswerList(3);
    const QAbstractItemModel* model = screen->tableView()->model();
    // Asks the model anew on each call. The rows are filled once and never answered again, so a
    // changed colour cannot come from new data.
    const auto colour = [&](int column) {
        return model->data(model->index(1, column), Qt::ForegroundRole).value<QColor>();
    };
    const struct {
        int column;
        QColor dark, light;
    } cells[] = {{0, QColor(230, 196, 92), QColor(33, 33, 33)}, {1, QColor(200, 160, 60), QColor(26, 92, 178)}};
    for (const auto& cell : cells) EXPECT_EQ(colour(cell.column), cell.dark) << "column " << cell.column;

    // Only the index changes and the screen is not told. Colours kept from the first read would
    // still be the dark ones.
    KivUtil::SetSkinScheme(1);
    for (const auto& cell : cells) EXPECT_EQ(colour(cell.column), cell.light) << "index only, column " << cell.column;
    KivUtil::SetSkinScheme(0);
    // The other way round, back to dark through the program's own skin change, where the screen is
    // told.
    screen->changeScheme();
    for (const auto& cell : cells) EXPECT_EQ(colour(cell.column), cell.dark) << "skin change, column " << cell.column;

    KivUtil::SetSkinCfg(before);
}
