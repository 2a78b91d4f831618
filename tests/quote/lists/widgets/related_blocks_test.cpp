// The related blocks of a security: the 4632 request, its answer, and the
// screen that follows the host's security.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "quote/lists/ListRecords.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/lists/widgets/KivStockConnectViewController.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "ui/common/widgets/NSKivHeaderView.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "support/ui/ModelChanges.h"
#include "support/ui/TempHome.h"

using liststest::RecordingListBridge;
using namespace kiv::lists;

namespace {

// Builds an answer: a fixed head, then the JSON as GBK text. The head has the name at byte 2, a
// 16-bit 3 at byte 21 and the 32-bit text length at byte 23. lengthDelta makes the stated length
// differ from the real one, for the malformed cases.
QByteArray Answer(const QString& json, qint64 lengthDelta = 0) {
    const QByteArray text = UTF8ToGBK(json);
    LEWriter head(kRelatedBlocksHeadSize);
    head.Text(2, "Stock_GLHQ", 19);
    head.I16(21, 3);
    // The length counts GBK bytes, not characters: 银行 is two characters but four bytes. A negative
    // sum wraps round to a very large unsigned value.
    head.U32(23, quint32(text.size() + lengthDelta));
    return head.Take() + text;
}

TEST(RelatedBlocks, RequestBytes) {
    const QByteArray request = RelatedBlocksRequest(1, "600000");
    // 4 bytes of function and set code, 22 of code, 2 zero bytes, 20 of name and 1 closing zero
    // byte make 49.
    ASSERT_EQ(request.size(), 49);
    // Little-endian: 18 12 is 0x1218, which is 4632, and 01 00 is the set code 1.
    EXPECT_EQ(request.left(4), QByteArray::fromHex("18120100"));
    EXPECT_EQ(request.mid(4, 22), QByteArray("600000") + QByteArray(16, '\0'));
    EXPECT_EQ(request.mid(26, 2), QByteArray(2, '\0'));
    EXPECT_EQ(request.mid(28, 20), QByteArray("Stock_GLHQ") + QByteArray(10, '\0'));
    EXPECT_EQ(request.at(48), '\0');
    // 22 bytes fill the field with no terminator; 25 are cut to 22.
    const QString code22(22, QLatin1Char('7')), code25(25, QLatin1Char('8'));
    EXPECT_EQ(RelatedBlocksRequest(0, code22).mid(4, 22), code22.toLatin1());
    // Reads 24 bytes, two more than the field, to show that the cut code does not spill into the
    // zero bytes behind it.
    EXPECT_EQ(RelatedBlocksRequest(0, code25).mid(4, 24), QByteArray(22, '8') + QByteArray(2, '\0'));
}

TEST(RelatedBlocks, AnswerRowsAndColours) {
    // The first element of a row is its sort key, and the rows arrive as 3, 1, 2. Row 2 gives its
    // set code and price as strings, which is accepted. Row 4 has five elements instead of six and
    // row 5 has an object for a name, so rows 1, 2, 3 and 6 remain.
    const std::optional<std::vector<QVariantMap>> rows = ParseRelatedBlocks(Answer(QStringLiteral(
        R"([[3,1,"880003","区域",10.5,10],[1,1,"880001","银行",12.34,0],[2,"1","880002","券商","10.0001",10],)"
        R"([4,1,"880004","x",1],[5,1,"880005",{"a":1},1,1],[6,1,"880006","增速",10.000101,10]])")));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u) << "a short row and an object name are skipped";
    EXPECT_EQ((*rows)[0].value("ZQNAME"), QVariant(QStringLiteral("银行")));
    EXPECT_EQ((*rows)[1].value("ZQNAME"), QVariant(QStringLiteral("券商")));
    EXPECT_EQ((*rows)[2].value("ZQNAME"), QVariant(QStringLiteral("区域")));
    EXPECT_EQ((*rows)[0].value("NOW"), QVariant("12.34")) << "a number shows as its JSON text";
    // The colour follows the change as a ratio, not the rounded text. 10.0001 against 10 is a
    // ratio of 0.00001 and counts as level; 10.000101 gives 0.0000101 and counts as up, though
    // both show 0.00%. A close of 0 cannot be divided by and is shown as level.
    const struct {
        int row;
        const char* now;
        const char* change;
        const char* group;
        const char* colour;
    } cells[] = {
        {0, "12.34", "0.00%", "SCGrid", "VolumeColor"},    // CLOSE 0
        {1, "10.0001", "0.00%", "SCGrid", "VolumeColor"},  // +0.00001: level
        {2, "10.5", "5.00%", "Default", "Up"},
        {3, "10.000101", "0.00%", "Default", "Up"},  // +0.0000101: up
    };
    for (const auto& c : cells) {
        const ListCell price = KivStockConnectViewController::CellOf((*rows)[c.row], 1);
        const ListCell change = KivStockConnectViewController::CellOf((*rows)[c.row], 2);
        EXPECT_EQ(price.Text, c.now) << c.row;
        EXPECT_EQ(change.Text, c.change) << c.row;
        EXPECT_EQ(change.colorGroup, c.group) << c.row;
        EXPECT_EQ(change.colorName, c.colour) << c.row;
        // The name column keeps its colour whichever way the price went.
        EXPECT_EQ(KivStockConnectViewController::CellOf((*rows)[c.row], 0).colorName, "NameColor");
    }
}

TEST(RelatedBlocks, BadAnswersGiveNothing) {
    const QString json = QStringLiteral(R"([[1,1,"880001","银行",1,1]])");
    const QByteArray good = Answer(json);
    ASSERT_TRUE(ParseRelatedBlocks(good));
    // The length field takes bytes 23 to 26, so 26 bytes cut off its last one.
    EXPECT_FALSE(ParseRelatedBlocks(good.left(26)));
    EXPECT_FALSE(ParseRelatedBlocks(Answer(json, 1))) << "L past the end";
    // The GBK text is two bytes longer than json.size(), because of the two Chinese characters.
    // The stated length is therefore 2 - 0x80000000, stored as 0x80000002: negative if read as a
    // signed 32-bit number, far past the end if read as unsigned.
    EXPECT_FALSE(ParseRelatedBlocks(Answer(json, -qint64(json.size()) - 0x7fffffffLL - 1))) << "a huge L";
    // Taking off the full GBK size leaves a length of 0, which is refused although the text is
    // there.
    EXPECT_FALSE(ParseRelatedBlocks(Answer(json, -UTF8ToGBK(json).size()))) << "L 0";
    EXPECT_FALSE(ParseRelatedBlocks(Answer("[[1,2,3")));
    EXPECT_FALSE(ParseRelatedBlocks(Answer("{\"a\":1}")));
    EXPECT_FALSE(ParseRelatedBlocks(Answer("[1,2]"))) << "not an array of arrays";
    for (qsizetype n = 0; n < good.size(); ++n) {
        // Copies exactly n bytes into a buffer of their own, so that a read past the end does not
        // land in the rest of the good answer.
        const QByteArray prefix(good.constData(), n);
        EXPECT_FALSE(ParseRelatedBlocks(prefix)) << n;
    }
}

class RelatedBlocksScreen : public ::testing::Test {
protected:
    // The screen is a member and so is built before this body; the column file is written before
    // rightView() is first asked for, which is when the columns matter.
    RelatedBlocksScreen() {
        home.write("config/domaincol2.xml",
                   R"(<Nodes><NodesCol ID="KivCfgZS"><Node Name="名称" ColID="1"/></NodesCol></Nodes>)");
        screen.setListBridge(&bridge);
        screen.rightView().setRefreshSeconds(5);
    }
    kivtest::TempHome home;
    RecordingListBridge bridge;
    // Declared last and so destroyed first, while the bridge and the home folder it works with
    // still exist.
    KivStockConnectViewController screen{nullptr, nullptr, std::nullopt};
};

TEST_F(RelatedBlocksScreen, FollowsTheHostAndFillsTheMembers) {
    screen.view()->resize(700, 400);
    screen.view()->show();
    // The set code comes as a string here and as a number in the second message below; both must
    // work.
    screen.OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", "1"}}}});
    ASSERT_FALSE(bridge.calls.empty());
    EXPECT_EQ(bridge.calls.back().func, kRelatedBlocksFunc);
    EXPECT_EQ(bridge.calls.back().target, 0u);
    EXPECT_EQ(bridge.calls.back().data, RelatedBlocksRequest(1, "600000"));
    // Answers the recorded request in place, with no session behind it. The screen then picks the
    // first block by itself and asks for its members, which becomes the newest call.
    RecordingListBridge::Answer(bridge.calls.back(),
                                {{"KEY_DATA", Answer(QStringLiteral(R"([[1,1,"880123","银行",10.5,10]])"))}});
    ASSERT_EQ(screen.m_array().size(), 1);
    // The first block's members.
    ASSERT_TRUE(screen.rightView().m_cellData());
    // The domain is the block code less 860000: 880123 gives 20123, and 880003 in the refresh test
    // gives 20003.
    EXPECT_EQ(screen.rightView().m_cellData()->domain, "20123");
    EXPECT_EQ(screen.rightView().m_cellData()->name, "KivCfgZS");
    EXPECT_EQ(bridge.calls.back().request.value("SetDomain"), QVariant(20123));

    // Another security empties the rows at once.
    screen.OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}}}});
    // The new request has not been answered yet; rows left standing would show the old security's
    // blocks under the new code.
    EXPECT_TRUE(screen.m_array().isEmpty());
    EXPECT_EQ(screen.curcode(), "000001");
    // Other messages are ignored.
    const std::size_t calls = bridge.calls.size();
    // This message carries a code as well, so it is the MSGTYPE that keeps it from sending a
    // request.
    screen.OnPushVC({{"MSGTYPE", "GOTOGGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "1"}}}});
    EXPECT_EQ(bridge.calls.size(), calls);
}

TEST_F(RelatedBlocksScreen, ARefreshNamesOnlyTheChangedBlockAndKeepsTheChosenOne) {
    screen.view()->resize(700, 400);
    screen.view()->show();
    screen.OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", "1"}}}});
    // Answers the newest related-blocks request with a given price for the first block. It
    // searches from the back because requests for the members of a block are recorded in the same
    // list.
    const auto answer = [&](const char* bankNow) {
        for (auto it = bridge.calls.rbegin(); it != bridge.calls.rend(); ++it) {
            if (it->func != kRelatedBlocksFunc) continue;
            RecordingListBridge::Answer(
                *it, {{"KEY_DATA", Answer(QStringLiteral(R"([[1,1,"880001","银行",%1,10],[2,1,"880002","券商",11,10],)"
                                                         R"([3,1,"880003","区域",12,10]])")
                                              .arg(QLatin1String(bankNow)))}});
            return;
        }
        ADD_FAILURE() << "no related-blocks request";
    };
    answer("10.5");
    NSRightClickSelTableView* table = screen.tableView();
    // A point 20 pixels in and 3 below the top of the third row, in viewport coordinates, as the
    // mouse event needs them.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, table->rowViewportPosition(2) + 3));
    ASSERT_EQ(screen.rightView().m_cellData()->domain, "20003");
    // Watches from here on, so the first filling of the table is not counted.
    kivtest::ModelChanges changes(*table->model());
    // Called directly instead of waiting for the timer.
    screen.OnTime();
    EXPECT_EQ(screen.m_array().size(), 3) << "the rows stay while the answer is out";
    answer("10.6");
    EXPECT_EQ(changes.resets(), 0);
    // Just the bank's price differs, 10.5 against 10.6, so one row may be announced. A model reset
    // would drop the selection and the scroll position.
    EXPECT_EQ(changes.changedRows(), std::vector<int>{0});
    // value(0) yields an invalid index with row -1 when nothing is selected, so a lost selection
    // fails here instead of reading past the list.
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_EQ(screen.rightView().m_cellData()->domain, "20003") << "the chosen block's members stay";
}

TEST_F(RelatedBlocksScreen, ARefreshOfALongListKeepsItsRowsAndScroll) {
    screen.view()->resize(700, 300);
    screen.view()->show();
    screen.OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", "1"}}}});
    // Forty blocks, 880100 to 880139, all at 10.5 except the one at index risen, which stands at
    // 10.6. With -1 none has risen.
    const auto answer = [&](int risen) {
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows.append(QStringLiteral(R"([%1,1,"%2","板块%1",%3,10])")
                            .arg(i)
                            .arg(880100 + i)
                            .arg(i == risen ? QStringLiteral("10.6") : QStringLiteral("10.5")));
        for (auto it = bridge.calls.rbegin(); it != bridge.calls.rend(); ++it) {
            if (it->func != kRelatedBlocksFunc) continue;
            RecordingListBridge::Answer(*it,
                                        {{"KEY_DATA", Answer(QLatin1Char('[') + rows.join(',') + QLatin1Char(']'))}});
            return;
        }
        ADD_FAILURE() << "no related-blocks request";
    };
    answer(-1);
    QCoreApplication::processEvents();
    NSRightClickSelTableView* table = screen.tableView();
    QScrollBar* bar = table->verticalScrollBar();
    // The list has to be longer than the window, or the scroll checks below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // A row from the middle of the window is fully visible, so selecting it gives the view no
    // reason to scroll.
    const int chosen = table->rowAt(table->viewport()->height() / 2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, table->rowViewportPosition(chosen) + 3));
    ASSERT_EQ(table->selectionModel()->selectedRows().value(0).row(), chosen);
    kivtest::ModelChanges changes(*table->model());
    screen.OnTime();
    // Layout work that a view puts off runs here, so a jump of the scroll bar would show before
    // its value is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled) << "while the answer is out";
    // The risen block is the neighbour above the chosen row, which keeps the changed row and the
    // selected row apart.
    answer(chosen - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{chosen - 1});
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), chosen);
}

TEST_F(RelatedBlocksScreen, ColumnNamesCarryTheSortMarkInTheArrowColour) {
    const QColor title = SkinColour("ZXGridHead", "CtrlTxtColor");
    const QColor arrow = SkinColour("ZXGridHead", "ArrowColor");
    const QAbstractItemModel* model = screen.tableView()->model();
    // The cases run in order on one screen, so each also shows that the mark of the one before is
    // gone. 1 is the down arrow and 2 the up arrow; 0 and the unknown 7 give the bare title. The
    // last case for column 1 leaves it bare, which the final check relies on.
    const struct {
        int column;
        qint64 sortType;
        const char* title;
    } cases[] = {
        {2, 1, "涨幅↓"}, {2, 2, "涨幅↑"}, {2, 1, "涨幅↓"},     {2, 0, "涨幅"},
        {1, 2, "现价↑"}, {1, 7, "现价"},  {0, 1, "板块名称↓"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(screen.setColumnName(c.column, c.sortType), QString::fromUtf8(c.title));
        EXPECT_EQ(model->headerData(c.column, Qt::Horizontal, Qt::DisplayRole), QVariant(QString::fromUtf8(c.title)));
        EXPECT_EQ(model->headerData(c.column, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), title);
        // The arrow colour travels in a role of its own, apart from the title's foreground.
        // Without an arrow the role has to be an invalid value, not some default colour.
        const QVariant mark = model->headerData(c.column, Qt::Horizontal, NSKivHeaderView::kArrowColorRole);
        if (c.sortType == 1 || c.sortType == 2) {
            EXPECT_EQ(mark.value<QColor>(), arrow);
        } else {
            EXPECT_FALSE(mark.isValid());
        }
        EXPECT_EQ(model->headerData(c.column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignRight | Qt::AlignVCenter));
    }
    // No such column: nothing changes.
    EXPECT_TRUE(screen.setColumnName(3, 1).isEmpty());
    EXPECT_TRUE(screen.setColumnName(-1, 1).isEmpty());
    // Calls for columns 3 and -1, just outside 0 to 2, have left the existing titles alone.
    EXPECT_EQ(screen.headerTitle(1), QStringLiteral("现价"));
}

TEST_F(RelatedBlocksScreen, TheTimerRunsOnlyWhileShown) {
    screen.view()->show();
    ASSERT_NE(screen.refreshTimer(), nullptr);
    EXPECT_EQ(screen.refreshTimer()->interval(), 5000);
    screen.view()->hide();
    // Hiding removes the timer altogether instead of stopping it, so the pointer must be fetched
    // again after each show or hide.
    EXPECT_EQ(screen.refreshTimer(), nullptr);
}

}  // namespace
