// The block list screen, offscreen, over a recording bridge: the ↓/↑
// toggle, the member section of the chosen block, the recently viewed list
// on a double click, scroll refreshes and the fixed block area.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "quote/lists/ListRecords.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivMultiStockBlockViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "list_host.h"
#include "support/ui/ModelChanges.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/config/FrameConfigInfo.h"

using liststest::RecordingListBridge;

namespace {

// Drives one block list screen offscreen against a bridge that records requests and is answered by
// hand. The fixture writes the column file, joins the screen to its host and config, and answers
// block requests with records built byte by byte. A test shows the screen, answers, acts through
// presses, clicks or OnTime, then compares titles, requests, host messages and stored history.
// Answering blocks also leads the screen to ask for the chosen block's members on the same bridge,
// so block and member requests lie mixed in one list and have to be told apart.
const char kColumns[] = R"(<Nodes>
  <NodesCol ID="KivBKZS2"><Node Name="名称" Width="80" ColID="1"/><Node Name="涨幅" Width="70" ColID="14"/>
    <Node Name="涨速" Width="70" ColID="46"/><Node Name="领涨股" Width="80" ColID="1003"/><Node Name="代码" Width="60" ColID="9999"/></NodesCol>
  <NodesCol ID="KivCfgZS"><Node Name="名称" Width="80" ColID="1"/><Node Name="涨幅" Width="70" ColID="14"/></NodesCol>
</Nodes>)";

// Stands in for the page around the screen and keeps the messages in the order they came, so a
// test can check both their number and their content.
class Host : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.append(msg); }
    QList<QVariantMap> messages;
};

// Sorting by column 14 with type 1 makes the second column, 涨幅, open with the ↓ mark. The host
// type, sort and row count set here are the values the member section is later expected to carry.
KivStockSectionCell BlockSection() {
    KivStockSectionCell cell;
    cell.name = "KivBKZS2";
    cell.hostType = "1";
    cell.sortColID = "14";
    cell.sortType = "1";
    cell.showNum = "40";
    cell.blockType = "1";
    return cell;
}

// n blocks; the one numbered risen stands higher than the others.
QByteArray Blocks(int n, int risen = -1) {
    // The buffer is a 4 byte head, holding the record count at offset 2, followed by n records of
    // equal size. Block i starts at 4 + size * i, so block 0 starts at 4 and block 2 two records
    // later.
    LEWriter out(4 + kiv::lists::kBlockRecordSize * n);
    out.I16(0, 1);
    out.I16(2, qint16(n));
    for (int i = 0; i < n; ++i) {
        const qsizetype at = 4 + kiv::lists::kBlockRecordSize * i;
        out.I16(at, 1);
        out.Text(at + 2, QByteArray::number(880100 + i), 22);
        out.Text(at + 24, UTF8ToGBK(QStringLiteral("板块%1").arg(i)), 44);
        // The risen block gets 10.8 where the others get 10.5, and nothing else depends on risen.
        // Two answers of equal n that differ in risen alone therefore differ in that one record,
        // which the refresh tests rely on.
        out.F32(at + 68, i == risen ? 10.8f : 10.5f);
        out.F32(at + 76, 10);
        out.I16(at + 80, 1);
        out.Text(at + 82, "600000", 22);
        out.Text(at + 104, UTF8ToGBK(QStringLiteral("龙头")), 44);
    }
    return out.Take();
}

// Holds the screen with all it points to. Tests count requests before and after an action rather
// than from zero, because showing the screen and filling it already send some.
class BlockListScreen : public ::testing::Test {
protected:
    BlockListScreen() {
        // The screen member is already constructed when this body runs, so the column file is
        // missing during its construction and has to be written before the screen is given its
        // config and shown.
        home.write("config/domaincol2.xml", kColumns);
        screen.setFrameConfig(&config);
        screen.setVcdelegate(&host);
        screen.rightView().setRefreshSeconds(5);
    }
    void ShowWithBlocks(int n, int width = 900) {
        screen.view()->resize(width, 500);
        screen.view()->show();
        QCoreApplication::processEvents();
        AnswerBlocks(n);
        QCoreApplication::processEvents();
    }
    void AnswerBlocks(int n, int risen = -1) {
        // Searched from the newest call backwards, since the last call is often a member request.
        // The answer can make the screen send more requests, which grow the list, so the loop
        // returns without using the iterator again.
        for (auto it = bridge.calls.rbegin(); it != bridge.calls.rend(); ++it) {
            if (it->func == kiv::lists::kBlockListFunc) {
                RecordingListBridge::Answer(*it, {{"ERR_CODE", 0}, {"KEY_DATA", Blocks(n, risen)}});
                return;
            }
        }
        ADD_FAILURE() << "no block request";
    }
    // Counts over the whole life of the fixture, so a caller takes the number before a step and
    // compares the difference.
    std::size_t MemberRequests() const {
        return std::size_t(std::count_if(bridge.calls.begin(), bridge.calls.end(),
                                         [](const RecordingListBridge::Call& c) { return c.op == "GetMultiHQ"; }));
    }

    // Members are destroyed in reverse order, so the temporary home, declared first, and the
    // bridge, host and config outlive the screen that holds pointers to them.
    kivtest::TempHome home;
    RecordingListBridge bridge;
    Host host;
    FrameConfigInfo config;
    KivMultiStockBlockViewController screen{nullptr, BlockSection(), &bridge};
};

// Only header sizes are set on the core. The cells must still be 15 pixels and not bold, while the
// titles take 17 and bold from the core.
TEST_F(BlockListScreen, BlocksInFifteenPointsUnderTitlesInTheHeaderFont) {
    liststest::ListHost sdk;
    liststest::PositionsCore core;
    core.positions.setSCGridHead_Font(17);
    core.positions.setSCGridHead_FontBold(1);
    sdk.core = &core;
    KivMultiStockBlockViewController blocks(&sdk, BlockSection(), &bridge);
    blocks.setFrameConfig(&config);
    blocks.rightView().setRefreshSeconds(5);
    blocks.view()->resize(900, 500);
    blocks.view()->show();
    QCoreApplication::processEvents();
    // The fixture's own screen shares this bridge but is never shown here; the newest block
    // request is the one sent by the local screen.
    AnswerBlocks(2);
    const QAbstractItemModel* model = blocks.tableView()->model();
    ASSERT_EQ(model->rowCount(), 2);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QFont cell = model->data(model->index(0, column), Qt::FontRole).value<QFont>();
        EXPECT_EQ(cell.pixelSize(), 15) << column;
        EXPECT_FALSE(cell.bold()) << column;
        const QFont head = model->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>();
        EXPECT_EQ(head.pixelSize(), 17) << column;
        EXPECT_TRUE(head.bold()) << column;
    }
}

// The sort has two states here, unlike the three of the multi-security list. None of the requests
// sent by the presses is answered, so a press must send its request even while an earlier one is
// outstanding.
TEST_F(BlockListScreen, RepeatedPressesToggleAndNeverUnsort) {
    ShowWithBlocks(3);
    ASSERT_EQ(screen.headerTitle(1), QStringLiteral("涨幅↓"));
    const QString expected[] = {QStringLiteral("涨幅↑"), QStringLiteral("涨幅↓"), QStringLiteral("涨幅↑"),
                                QStringLiteral("涨幅↓")};
    for (const QString& title : expected) {
        screen.mouseDownInHeaderOfTableColumn(1);
        EXPECT_EQ(screen.headerTitle(1), title);
        // Element 5 of the request carries the direction, 1 for ↑ and 0 for ↓, and has to agree
        // with the title just shown.
        EXPECT_EQ(bridge.calls.back().data.at(5), title.endsWith(QStringLiteral("↑")) ? 1 : 0);
    }
    // Another sortable column starts at ↓ and takes the mark.
    screen.mouseDownInHeaderOfTableColumn(2);
    EXPECT_EQ(screen.headerTitle(2), QStringLiteral("涨速↓"));
    EXPECT_EQ(screen.headerTitle(1), QStringLiteral("涨幅"));
    EXPECT_EQ(bridge.calls.back().data.at(6), 1) << "sorted by rise speed";
    // Name, leader and code headers do nothing.
    const std::size_t before = bridge.calls.size();
    for (int column : {0, 3, 4}) screen.mouseDownInHeaderOfTableColumn(column);
    EXPECT_EQ(bridge.calls.size(), before);
    EXPECT_EQ(screen.headerTitle(2), QStringLiteral("涨速↓"));
}

TEST_F(BlockListScreen, ChoosingABlockGivesTheMembersTheirSection) {
    ShowWithBlocks(3);
    // The first block is offered to the rule when rows arrive.
    ASSERT_EQ(screen.selectRow, 0);
    const std::optional<KivStockSectionCell>& members = screen.rightView().m_cellData();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->name, "KivCfgZS");
    // The member domain follows from the block code: 880100 gives 20100, and 880102 gives 20102 in
    // the refresh test below.
    EXPECT_EQ(members->domain, "20100") << "block 880100";
    EXPECT_EQ(members->hostType, "1");
    EXPECT_EQ(members->sortColID, "14");
    EXPECT_EQ(members->sortType, "1");
    EXPECT_EQ(members->mask, "2147597567");
    EXPECT_EQ(members->showNum, "40");
    EXPECT_EQ(screen.rightView().headerTitle(1), QStringLiteral("涨幅↓"));
    EXPECT_EQ(bridge.calls.back().request.value("SetDomain"), QVariant(20100));
    EXPECT_TRUE(host.messages.isEmpty()) << "no message on selection";
    EXPECT_TRUE(config.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList().isEmpty());

    // A click on the same block builds the section again and asks again.
    RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList()}});
    const std::size_t asked = MemberRequests();
    // Marks the coming selection as made with the mouse. The selection that follows uses the mark
    // up, which is why the later calls for rows 2 and 3 count as moves without a click.
    screen.tableView()->OnMouseDown(true);
    EXPECT_TRUE(screen.shouldSelectRow(0));
    EXPECT_EQ(MemberRequests(), asked + 1);
    // A keyboard move away from the chosen block is refused.
    EXPECT_FALSE(screen.shouldSelectRow(2));
    EXPECT_FALSE(screen.shouldSelectRow(3)) << "past the rows";
}

TEST_F(BlockListScreen, ARefreshNamesOnlyTheChangedBlockAndKeepsTheChosenOne) {
    ShowWithBlocks(5);
    NSRightClickSelTableView* table = screen.tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, table->rowViewportPosition(2) + 3));
    ASSERT_EQ(screen.selectRow, 2);
    ASSERT_EQ(screen.rightView().m_cellData()->domain, "20102");
    const std::size_t asked = MemberRequests();
    // Attached after the click, so what the click itself changed is not counted with the refresh.
    kivtest::ModelChanges changes(*table->model());
    screen.OnTime();
    // Block 3 is now the single record that differs from the first answer, so row 3 alone may be
    // reported as changed while row 2 stays chosen.
    AnswerBlocks(5, 3);
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{3});
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_EQ(screen.rightView().m_cellData()->domain, "20102");
    EXPECT_EQ(MemberRequests(), asked) << "the members are not asked anew";
}

TEST_F(BlockListScreen, ARefreshOfALongListKeepsItsScrollAndTheChosenBlock) {
    ShowWithBlocks(60);
    NSRightClickSelTableView* table = screen.tableView();
    QScrollBar* bar = table->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // A row from the middle of the viewport is fully visible, so clicking it does not scroll the
    // table and disturb the position just noted.
    const int chosen = table->rowAt(table->viewport()->height() / 2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, table->rowViewportPosition(chosen) + 3));
    ASSERT_EQ(screen.selectRow, chosen);
    kivtest::ModelChanges changes(*table->model());
    screen.OnTime();
    // The changed block is the chosen one's neighbour, so a mix-up of the chosen and the changed
    // row would show.
    AnswerBlocks(60, chosen + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{chosen + 1});
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), chosen);
    EXPECT_EQ(table->currentIndex().row(), chosen);
}

TEST_F(BlockListScreen, ADoubleClickPutsTheBlockFirstOnceAndSwitchesNothing) {
    ShowWithBlocks(3);
    screen.doubleClickRow(1);
    screen.doubleClickRow(1);
    const QVariantList stored = config.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    // Two double clicks on one block leave a single history entry, but each sends its own message
    // to the host. Row 7 lies past the three rows and adds neither.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toMap().value("ZQCODE"), QVariant("880101"));
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_EQ(host.messages[0].value("MSGTYPE"), QVariant("GOTOGGVIEW"));
    screen.doubleClickRow(7);
    EXPECT_EQ(host.messages.size(), 2);
}

TEST_F(BlockListScreen, ScrollingToTheBottomRefreshesOnceMore) {
    ShowWithBlocks(60, 900);
    QStringList logged;
    // A message handler is a plain function pointer, so the lambda cannot capture the local list
    // and reaches it through this static pointer instead.
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (sink) sink->append(m);
        });
    const std::size_t before = bridge.calls.size();
    QScrollBar* bar = screen.tableView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(logged.contains("rowIndex:60"));
    // Reaching the bottom sends one request, which is left unanswered so that the next two scroll
    // moves meet a refresh in flight.
    ASSERT_EQ(bridge.calls.size(), before + 1);
    // More scrolling while that refresh is in flight marks one more.
    bar->setValue(bar->maximum() / 2);
    bar->setValue(bar->maximum() / 3);
    EXPECT_EQ(bridge.calls.size(), before + 1);
    AnswerBlocks(60);
    // The two moves made meanwhile collapse into one further request, sent when the first is
    // answered. Answering that one sends nothing more, so the chain ends.
    EXPECT_EQ(bridge.calls.size(), before + 2);
    AnswerBlocks(60);
    EXPECT_EQ(bridge.calls.size(), before + 2);
    // The old handler goes back before the local list goes out of scope, since the installed one
    // writes into it.
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_EQ(screen.lastContentOffset.y(), bar->maximum() / 3);
}

TEST_F(BlockListScreen, TheBlockAreaIs350WideAtAnyWidth) {
    for (int width : {600, 900, 1600}) {
        screen.view()->resize(width, 400);
        screen.view()->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.blockArea()->width(), 350) << width;
        // The member view takes exactly the rest: 600 leaves 250, 900 leaves 550 and 1600 leaves
        // 1250, with no gap between the two.
        EXPECT_EQ(screen.rightView().view()->width(), width - 350) << width;
    }
}

TEST_F(BlockListScreen, TheTimerRunsEveryFiveSecondsWhileShown) {
    ShowWithBlocks(1);
    ASSERT_NE(screen.refreshTimer(), nullptr);
    EXPECT_EQ(screen.refreshTimer()->interval(), 5000);
    screen.view()->hide();
    // Hiding drops the timer altogether, so the accessor gives null rather than a stopped timer.
    EXPECT_EQ(screen.refreshTimer(), nullptr);
}

}  // namespace
