// The cancel screen as it is drawn and clicked: the selected rows in the
// selection colour, several rows chosen with Ctrl and Shift, the sort arrow
// in its own colour after the title, the bar over the grid and the empty
// strip below it, and reloads that tell the table only the orders that
// came, went or changed.
#include <functional>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "CancelRig.h"
#include "support/ui/ModelChanges.h"
#include "support/ui/RenderProbe.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/query/ETradeFuncBarView.h"

namespace {

using kivtest::boundsOfColor;
using kivtest::colorNear;
using kivtest::pixelAt;

const QColor kSelected(0, 200, 0), kArrow(255, 0, 0), kTitle(200, 200, 200), kBack(10, 10, 10);

class CancelScreenView : public ::testing::Test {
protected:
    CancelScreenView() {
        home.write("skin/white/color_set.xml", querytest::kGridColours);
        KivUtil::SetSkinCfg({KivColorCfg{"white", "white", {}, 0}});
        KivUtil::SetSkinScheme(0);
        // Made once the skin is in place: it takes its colours when built.
        screen = std::make_unique<ETradeWTCancelView>(0, 0, nullptr, nullptr, [this](int) { return client; });
        screen->setLinks(&trade);
        screen->setToolbarShowFlag(true);
    }
    ~CancelScreenView() override { KivUtil::SetSkinCfg({}); }

    void Load(int rows) {
        std::vector<std::vector<std::string>> all;
        for (int i = 0; i < rows; ++i)
            all.push_back(canceltest::Order(std::to_string(5 + i), "60000" + std::to_string(i)));
        screen->model().refreshpage1();
        screen->model().OnReceiveData(webtest::Answer(canceltest::Orders(all)), "7");
    }
    QRectF CellRect(int row, int column) {
        QTableView* table = screen->table();
        const QRect cell = table->visualRect(table->model()->index(row, column));
        return QRectF(cell.translated(table->viewport()->mapTo(screen.get(), QPoint(0, 0))));
    }
    QPoint CellCentre(int row) {
        QTableView* table = screen->table();
        return table->visualRect(table->model()->index(row, 1)).center();
    }

    kivtest::TempHome home;
    std::shared_ptr<KivTC50ClientInfo> client = querytest::Customer(false);
    ordertest::RecordingTradeLink trade;
    std::unique_ptr<ETradeWTCancelView> screen;
};

TEST_F(CancelScreenView, RowsAreChosenWithCtrlAndShiftAndDrawnInTheSelectionColour) {
    kivtest::renderWidget(*screen, {700, 300});
    Load(4);
    ASSERT_EQ(screen->selectedRows(), std::vector<int>{0}) << "no empty selection";
    QWidget* viewport = screen->table()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, CellCentre(3));
    EXPECT_EQ(screen->selectedRows(), (std::vector<int>{1, 3})) << "Ctrl adds a row";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, CellCentre(0));
    EXPECT_EQ(screen->selectedRows(), (std::vector<int>{0, 1, 2, 3})) << "Shift takes the rows between";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, CellCentre(2));
    const QImage image = kivtest::renderWidget(*screen, {700, 300});
    EXPECT_TRUE(colorNear(pixelAt(image, CellRect(1, 0).topLeft() + QPointF(3, 3)), kSelected, 2));
    EXPECT_FALSE(colorNear(pixelAt(image, CellRect(2, 0).topLeft() + QPointF(3, 3)), kSelected, 2));
    screen->model().myWtCancel();
    EXPECT_EQ(screen->model().runOrders().size(), 3u) << "the confirmation takes the three rows chosen";
}

TEST_F(CancelScreenView, AReloadWithOneChangedOrderNamesThatRowAloneAndKeepsTheChoice) {
    kivtest::renderWidget(*screen, {700, 300});
    std::vector<std::vector<std::string>> orders;
    for (int i = 0; i < 5; ++i) orders.push_back(canceltest::Order(std::to_string(5 + i), "60000" + std::to_string(i)));
    const auto answer = [&] {
        screen->model().refreshpage1();
        screen->model().OnReceiveData(webtest::Answer(canceltest::Orders(orders)), "7");
    };
    answer();
    QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3));
    ASSERT_EQ(screen->selectedRows(), std::vector<int>{3});
    kivtest::ModelChanges changes(*screen->table()->model());
    orders[1][4] = "10.60";
    answer();
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{1});
    EXPECT_EQ(screen->selectedRows(), std::vector<int>{3});
    // One order fewer: its row goes as a row.
    changes.clear();
    orders.pop_back();
    answer();
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.removed(), (std::vector<std::pair<int, int>>{{4, 4}}));
    EXPECT_TRUE(changes.changedRows().empty());
}

// The orders line up by their contract numbers from reload to reload: an
// order gone from the middle (cancelled or filled) is one row removed, a
// new one one row inserted, a changed order one row changed, and the order
// chosen stays chosen wherever its row now stands.
TEST_F(CancelScreenView, AReloadLinesTheOrdersUpByTheirContractNumbers) {
    using Orders = std::vector<std::vector<std::string>>;
    using Runs = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        std::function<void(Orders&)> edit;
        Runs removed;
        Runs inserted;
        std::vector<int> changed;
        // Where the chosen order (contract 8, row 3 before) stands after.
        int chosen;
    };
    const auto order = [](const char* contract) { return canceltest::Order(contract, "600009"); };
    const Case cases[] = {
        {"one gone from the middle", [](Orders& o) { o.erase(o.begin() + 1); }, {{1, 1}}, {}, {}, 2},
        {"one new on top", [&](Orders& o) { o.insert(o.begin(), order("10")); }, {}, {{0, 0}}, {}, 4},
        {"one new between", [&](Orders& o) { o.insert(o.begin() + 2, order("10")); }, {}, {{2, 2}}, {}, 4},
        {"the chosen order changed", [](Orders& o) { o[3][5] = "50"; }, {}, {}, {3}, 3},
        {"two gone and one new",
         [&](Orders& o) {
             o.erase(o.begin() + 2);
             o.erase(o.begin());
             o.push_back(order("10"));
         },
         {{2, 2}, {0, 0}},
         {{3, 3}},
         {},
         1},
    };
    kivtest::renderWidget(*screen, {700, 300});
    QTableView* table = screen->table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Orders orders;
        for (int i = 0; i < 5; ++i) orders.push_back(canceltest::Order(std::to_string(5 + i)));
        const auto answer = [&] {
            screen->model().refreshpage1();
            screen->model().OnReceiveData(webtest::Answer(canceltest::Orders(orders)), "7");
        };
        answer();
        table->selectRow(3);
        ASSERT_EQ(screen->selectedRows(), std::vector<int>{3});
        kivtest::ModelChanges changes(*table->model());
        c.edit(orders);
        answer();
        EXPECT_EQ(changes.resets(), 0);
        EXPECT_EQ(changes.removed(), c.removed);
        EXPECT_EQ(changes.inserted(), c.inserted);
        EXPECT_EQ(changes.changedRows(), c.changed);
        ASSERT_EQ(table->model()->rowCount(), int(orders.size()));
        EXPECT_EQ(screen->selectedRows(), std::vector<int>{c.chosen});
        EXPECT_EQ(screen->model().cellText(c.chosen, 0).toStdString(), "8") << "the chosen order";
        for (int row = 0; row < int(orders.size()); ++row)
            EXPECT_EQ(screen->model().cellText(row, 0).toStdString(), orders[std::size_t(row)][0]) << row;
    }
}

TEST_F(CancelScreenView, AReloadOfALongListKeepsItsRowsScrollAndChoiceUntilTheAnswer) {
    screen->resize(700, 300);
    screen->show();
    std::vector<std::vector<std::string>> orders;
    for (int i = 0; i < 40; ++i) orders.push_back(canceltest::Order(std::to_string(5 + i), std::to_string(600100 + i)));
    screen->model().refreshpage1();
    screen->model().OnReceiveData(webtest::Answer(canceltest::Orders(orders)), "7");
    QCoreApplication::processEvents();
    QTableView* table = screen->table();
    QScrollBar* bar = table->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    const int chosen = table->rowAt(table->viewport()->height() / 2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(chosen));
    ASSERT_EQ(screen->selectedRows(), std::vector<int>{chosen});
    kivtest::ModelChanges changes(*table->model());
    screen->model().refreshpage1();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->model()->rowCount(), 40) << "the rows shown stay while the answer is out";
    EXPECT_EQ(bar->value(), scrolled);
    orders[0][4] = "10.60";
    screen->model().OnReceiveData(webtest::Answer(canceltest::Orders(orders)), "7");
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{0});
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(screen->selectedRows(), std::vector<int>{chosen});
}

TEST_F(CancelScreenView, TodaysOrdersAreChosenOneAtATime) {
    screen->setM_bdrwtcx(true);
    kivtest::renderWidget(*screen, {700, 300});
    screen->model().refreshpage1();
    screen->model().OnReceiveData(webtest::Answer(canceltest::Orders({canceltest::Order("5"), canceltest::Order("6")})),
                                  "12");
    QWidget* viewport = screen->table()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, CellCentre(1));
    EXPECT_EQ(screen->selectedRows().size(), 1u);
}

TEST_F(CancelScreenView, TheSortArrowAfterTheTitleInItsOwnColour) {
    kivtest::renderWidget(*screen, {700, 300});
    Load(3);
    screen->model().didClickTableColumn(1);
    const QImage image = kivtest::renderWidget(*screen, {700, 300});
    QTableView* table = screen->table();
    const QRectF header(table->geometry().x(), table->geometry().y(), 700, table->horizontalHeader()->height());
    const int x = table->horizontalHeader()->sectionPosition(1);
    const QRectF section(header.x() + x, header.y(), screen->model().columns()[1].width, header.height());
    const QRectF arrow = boundsOfColor(image, kArrow, 40, section);
    const QRectF title = boundsOfColor(image, kTitle, 40, section);
    ASSERT_FALSE(arrow.isEmpty());
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GE(arrow.left(), title.right() - 1) << "the arrow ends the title";
    const QRectF first(header.x(), header.y(), screen->model().columns()[0].width, header.height());
    EXPECT_TRUE(boundsOfColor(image, kArrow, 40, first).isEmpty());
}

TEST_F(CancelScreenView, TheBarAboveTheGridAndTheEmptyStripBelow) {
    const QImage image = kivtest::renderWidget(*screen, {700, 300});
    EXPECT_EQ(screen->barView()->geometry(), QRect(0, 0, 700, 25));
    EXPECT_EQ(screen->table()->geometry(), QRect(0, 25, 700, 235));
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(350, 290)), kBack, 2)) << "the strip shows the background";
}

}  // namespace
