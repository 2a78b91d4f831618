// The grid as it is drawn: the sort arrow in its own colour beside the
// title, the selected row's colour by tag, cell texts at the right edge of
// their cells in the row's colour, the tip strip of the priority list, the
// function bar over the grid, and reloads that tell the table only the rows
// that came, went or changed.
#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include "QueryGridRig.h"
#include "support/ui/ModelChanges.h"
#include "support/ui/RenderProbe.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/query/ETradeFuncBarView.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include <QLabel>

namespace {

using kivtest::boundsOfColor;
using kivtest::colorNear;
using kivtest::pixelAt;

// The tests search the rendered image for these colours, so they have to agree with the colour set
// that the fixture writes. They lie far enough apart to be told from one another within the
// tolerances used below.
const QColor kSelected(0, 0, 200), kContractSelected(0, 200, 0), kArrow(255, 0, 0), kTitle(200, 200, 200);

// Each test makes a grid for one list, hands it an answer by hand instead of waiting for a server,
// and then looks at the rendered picture or at the table's model. The skin list is global state,
// so the fixture sets it up and clears it again around each test.
class QueryGridView : public ::testing::Test {
protected:
    // The colour file is written before the skin list is set, because colours are loaded from that
    // list and a skin without its file gives white. The temporary home is a member and so already
    // exists when this body runs.
    QueryGridView() {
        home.write("skin/white/color_set.xml", querytest::kGridColours);
        KivUtil::SetSkinCfg({KivColorCfg{"white", "white", {}, 0}});
        KivUtil::SetSkinScheme(0);
    }
    // The list is emptied so that no colour of this skin reaches a later test. The body runs
    // before the members are destroyed, so the temporary home is still there at this point.
    ~QueryGridView() override { KivUtil::SetSkinCfg({}); }

    // The grid keeps a callback that captures the fixture and a pointer to its trade link, so it
    // must not outlive the test. The tests hold it in a local unique_ptr, which is released before
    // the fixture is destroyed.
    std::unique_ptr<ETradeUserInfoView> Grid(int tag2) {
        auto grid = std::make_unique<ETradeUserInfoView>(2, tag2, 0, nullptr, nullptr, [this](int) { return client; });
        grid->setLinks(&trade, nullptr);
        grid->setToolbarShowFlag(true);
        return grid;
    }
    // Feeds an answer straight into the model as if it had come over the link. The request
    // parameter travels as decimal text, and the tests pass the number the grid was made with,
    // such as "58" for Grid(58).
    void Answer(ETradeUserInfoView& grid, const std::string& text, int param) {
        grid.model().OnAnswer(webtest::Answer(text), QString::number(param));
    }
    // The rectangle of a cell in the rendered grid.
    static QRectF CellRect(ETradeUserInfoView& grid, int row, int column) {
        QTableView* table = grid.table();
        // visualRect() counts from the viewport's corner, which lies below the header and the bar.
        // Mapping that corner into the grid gives coordinates that fit the rendered image of the
        // whole grid.
        const QRect cell = table->visualRect(table->model()->index(row, column));
        return QRectF(cell.translated(table->viewport()->mapTo(&grid, QPoint(0, 0))));
    }

    kivtest::TempHome home;
    std::shared_ptr<KivTC50ClientInfo> client = querytest::Customer(false);
    ordertest::RecordingTradeLink trade;
};

// The prices are in no order, neither rising nor falling, and the last argument equals the number
// of rows given.
const std::string kOrders = querytest::AnswerText({{145, "委托价格"}, {140, "证券代码"}},
                                                  {{"10.50", "600001"}, {"9.80", "600003"}, {"12.00", "600002"}}, 3);

TEST_F(QueryGridView, TheArrowTakesItsOwnColourBesideTheTitle) {
    auto grid = Grid(58);
    grid->resize(500, 200);
    Answer(*grid, kOrders, 58);
    grid->model().didClickTableColumn(0);
    const QImage image = kivtest::renderWidget(*grid, {500, 200});
    const QRectF header(grid->table()->geometry().x(), grid->table()->geometry().y(), 500,
                        grid->table()->horizontalHeader()->height());
    // The section's width comes from the model's first column and its height from the real header,
    // so the search covers the first title and leaves out the cells below and the titles beside
    // it.
    const QRectF section(header.x(), header.y(), grid->model().columns()[0].width, header.height());
    const QRectF arrow = boundsOfColor(image, kArrow, 40, section);
    const QRectF title = boundsOfColor(image, kTitle, 40, section);
    ASSERT_FALSE(arrow.isEmpty()) << "the arrow of the sorted column";
    ASSERT_FALSE(title.isEmpty());
    // One pixel of overlap is allowed, because both bounds come from smoothed glyph edges: a title
    // ending at 60 accepts an arrow from 59 on.
    EXPECT_GE(arrow.left(), title.right() - 1) << "the arrow ends the title";
    // QRectF::right() is x plus width, so the neighbouring section starts exactly where the first
    // one ends. With a QRect it would start one pixel too early.
    const QRectF other(section.right(), header.y(), grid->model().columns()[1].width, header.height());
    EXPECT_TRUE(boundsOfColor(image, kArrow, 40, other).isEmpty()) << "an unsorted title has none";
    EXPECT_FALSE(boundsOfColor(image, kTitle, 40, other).isEmpty());
}

TEST_F(QueryGridView, SelectedRowsAndRightAlignedCells) {
    auto grid = Grid(58);
    grid->resize(500, 200);
    Answer(*grid, kOrders, 58);
    // Nothing has been clicked yet: the first answer itself selects row 0. The later tests choose
    // another row, so that a lost choice cannot be mistaken for this default.
    ASSERT_EQ(grid->selectedRows(), std::vector<int>({0})) << "no empty selection";
    const QImage image = kivtest::renderWidget(*grid, {500, 200});
    const QRectF first = CellRect(*grid, 0, 0), second = CellRect(*grid, 1, 0);
    // Three pixels in from the corner lies on the cell's ground, clear of the text at the right
    // end and of the dividing line at the edge.
    EXPECT_TRUE(colorNear(pixelAt(image, first.topLeft() + QPointF(3, 3)), kSelected, 2));
    EXPECT_FALSE(colorNear(pixelAt(image, second.topLeft() + QPointF(3, 3)), kSelected, 2));
    // The text sits at the right end of its cell, in the row's colour (a
    // buy's red).
    const QRectF text = boundsOfColor(image, QColor(255, 0, 0), 60, second);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(text.left(), second.center().x()) << "right-aligned";
    // Starting past the middle could still leave a gap at the end, so the text must also reach to
    // within 8 pixels of the cell's right edge.
    EXPECT_GT(text.right(), second.right() - 8);

    // The contract list selects in its own colour; a refresh selects
    // nothing.
    auto contracts = Grid(164);
    contracts->resize(500, 200);
    const std::string rows = querytest::AnswerText({{759, "合约编号"}}, {{"1000000001"}, {"1000000002"}}, 2);
    Answer(*contracts, rows, 164);
    // Row 1 is selected explicitly, and the render that follows lays the grid out again, so the
    // check after it also shows that a layout does not drop the selection.
    contracts->table()->selectRow(1);
    const QImage picked = kivtest::renderWidget(*contracts, {500, 200});
    EXPECT_TRUE(colorNear(pixelAt(picked, CellRect(*contracts, 1, 0).topLeft() + QPointF(3, 3)), kContractSelected, 2));
    EXPECT_EQ(contracts->selectedRows(), std::vector<int>({1})) << "a relayout keeps the row chosen";
    // The same rows come back here, so an empty selection afterwards is the list's own rule and
    // not the result of a row that went missing. The order list keeps its choice in the same
    // situation.
    contracts->model().refreshpage1();
    Answer(*contracts, rows, 164);
    EXPECT_TRUE(contracts->selectedRows().empty()) << "the contract list's refresh chooses none";
}

TEST_F(QueryGridView, AReloadWithOneChangedRowNamesThatRowAloneAndKeepsTheChoice) {
    auto grid = Grid(58);
    grid->resize(500, 200);
    // Only the price in the middle row depends on the argument, so two answers made here differ in
    // one cell of row 1.
    const auto orders = [](const char* secondPrice) {
        return querytest::AnswerText({{145, "委托价格"}, {140, "证券代码"}},
                                     {{"10.50", "600001"}, {secondPrice, "600003"}, {"12.00", "600002"}}, 3);
    };
    Answer(*grid, orders("9.80"), 58);
    grid->table()->selectRow(2);
    ASSERT_EQ(grid->selectedRows(), std::vector<int>{2});
    // The recorder is attached after the first answer, so it counts what the reload reports and
    // not the first filling of the table.
    kivtest::ModelChanges changes(*grid->table()->model());
    grid->model().refreshpage1();
    Answer(*grid, orders("9.90"), 58);
    // A model reset makes the view drop its selection and lay everything out anew, so an update by
    // reset would defeat the point even if the cells came out right.
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{1});
    EXPECT_EQ(grid->selectedRows(), std::vector<int>{2});
    // Reads the value back through the table's model, since a change signal alone would not prove
    // that the new price arrived.
    EXPECT_EQ(grid->table()->model()->data(grid->table()->model()->index(1, 0)).toString(), "9.90");
}

// Each list lines its rows up by what names them in it: an order or a deal
// by its number, a holding by its security and shareholder codes, a funds
// line by its currency, a transfer by its serial number. A row gone from
// the middle is one row removed, a new one one row inserted, a changed one
// one row changed, and the row chosen stays chosen where it now stands. A
// list whose rows name nothing (the transfers without serial numbers) is
// lined up by position.
TEST_F(QueryGridView, AReloadLinesTheRowsUpByWhatNamesThem) {
    using Rows = std::vector<std::vector<std::string>>;
    using Runs = std::vector<std::pair<int, int>>;
    // One reload with what the table must be told about it. Runs are pairs of first and last row,
    // both included, so {1, 1} is a single row. The chosen row is given by its place before and
    // after the reload, and changed rows are counted in the new list: in the funds case the row
    // changed is 2, though it stood at 1 before the new one came in above it.
    struct Case {
        const char* what;
        int tag2;
        std::vector<querytest::Column> columns;
        Rows before;
        Rows after;
        int chosenBefore;
        Runs removed;
        Runs inserted;
        std::vector<int> changed;
        int chosenAfter;
    };
    // The dates come first and are equal in the order case, so lining up by the leading column
    // would not tell one order from another.
    const std::vector<querytest::Column> orders = {
        {142, "委托日期"}, {146, "合同编号"}, {140, "证券代码"}, {145, "委托价格"}};
    // Several deals share the order number "5" in the case below, which leaves the deal number as
    // the one column that separates them.
    const std::vector<querytest::Column> deals = {
        {150, "成交编号"}, {146, "合同编号"}, {140, "证券代码"}, {152, "成交数量"}};
    // The security 600001 is held under two shareholder codes, so the security code alone would
    // match the wrong holding.
    const std::vector<querytest::Column> holdings = {
        {140, "证券代码"}, {141, "证券名称"}, {200, "股份余额"}, {123, "股东代码"}};
    const std::vector<querytest::Column> funds = {
        {121, "资金帐号"}, {132, "币种"}, {300, "资金余额"}, {301, "可用资金"}};
    const std::vector<querytest::Column> transfers = {
        {142, "转账日期"}, {1106, "流水号"}, {323, "业务名称"}, {316, "转账金额"}};
    const std::vector<querytest::Column> bareTransfers = {{142, "转账日期"}, {323, "业务名称"}, {316, "转账金额"}};
    // In the holdings case old row 0 (A000000001) has no partner and is removed; old row 1
    // (A000000002) moves up to 0 and goes from 200 to 250, so row 0 is changed and the choice
    // moves from 1 to 0. In the last case nothing names the rows: new rows 0 and 1 differ from the
    // old ones in their places and count as changed, the third is inserted at the end, and the
    // selection goes to row 0 instead of following the old text.
    const Case cases[] = {
        {"an order gone from the middle",
         57,
         orders,
         {{"20240517", "5", "600001", "10.50"},
          {"20240517", "6", "600002", "9.80"},
          {"20240517", "7", "600003", "12.00"},
          {"20240517", "8", "600001", "10.40"}},
         {{"20240517", "5", "600001", "10.50"},
          {"20240517", "7", "600003", "12.00"},
          {"20240517", "8", "600001", "10.40"}},
         2,
         {{1, 1}},
         {},
         {},
         1},
        {"a new deal of the same order on top",
         58,
         deals,
         {{"D2", "5", "600001", "100"}, {"D1", "5", "600001", "100"}, {"D0", "4", "600002", "300"}},
         {{"D3", "5", "600001", "200"},
          {"D2", "5", "600001", "100"},
          {"D1", "5", "600001", "100"},
          {"D0", "4", "600002", "300"}},
         1,
         {},
         {{0, 0}},
         {},
         2},
        {"a holding sold out above the chosen one, another changed",
         146,
         holdings,
         {{"600001", "浦发银行", "100", "A000000001"},
          {"600001", "浦发银行", "200", "A000000002"},
          {"600002", "邯郸钢铁", "300", "A000000001"}},
         {{"600001", "浦发银行", "250", "A000000002"}, {"600002", "邯郸钢铁", "300", "A000000001"}},
         1,
         {{0, 0}},
         {},
         {0},
         0},
        {"a currency's funds come between",
         10,
         funds,
         {{"1000001", "0", "1000.00", "900.00"}, {"1000001", "2", "50.00", "50.00"}},
         {{"1000001", "0", "1000.00", "900.00"},
          {"1000001", "1", "20.00", "20.00"},
          {"1000001", "2", "50.00", "40.00"}},
         1,
         {},
         {{1, 1}},
         {2},
         2},
        {"a new transfer on top",
         143,
         transfers,
         {{"20240516", "S1", "银行转证券", "100.00"}, {"20240515", "S0", "银行转证券", "100.00"}},
         {{"20240517", "S2", "证券转银行", "100.00"},
          {"20240516", "S1", "银行转证券", "100.00"},
          {"20240515", "S0", "银行转证券", "100.00"}},
         1,
         {},
         {{0, 0}},
         {},
         2},
        {"transfers without serial numbers: by position",
         143,
         bareTransfers,
         {{"20240516", "银行转证券", "100.00"}, {"20240515", "银行转证券", "200.00"}},
         {{"20240517", "证券转银行", "100.00"},
          {"20240516", "银行转证券", "100.00"},
          {"20240515", "银行转证券", "200.00"}},
         1,
         {},
         {{2, 2}},
         {0, 1},
         0},
    };
    // Each case makes its own grid, so no selection or row is carried from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = Grid(c.tag2);
        // The holdings' funds summary waits for a funds answer of its own.
        if (c.tag2 == QueryGridModel::kHoldingsQuery) grid->setToolbarShowFlag(false);
        grid->resize(500, 200);
        Answer(*grid, querytest::AnswerText(c.columns, c.before, int(c.before.size())), c.tag2);
        QTableView* table = grid->table();
        ASSERT_EQ(table->model()->rowCount(), int(c.before.size()));
        table->selectRow(c.chosenBefore);
        ASSERT_EQ(grid->selectedRows(), std::vector<int>{c.chosenBefore});
        // Collects the display text of a whole row, to compare the chosen row by what the user
        // reads and not by its index.
        const auto shown = [&](int row) {
            QStringList cells;
            for (int column = 0; column < table->model()->columnCount(); ++column)
                cells << table->model()->index(row, column).data().toString();
            return cells;
        };
        const QStringList chosen = shown(c.chosenBefore);
        // Made after the selection and before the refresh, so that just the reload's signals are
        // recorded.
        kivtest::ModelChanges changes(*table->model());
        grid->model().refreshpage1();
        Answer(*grid, querytest::AnswerText(c.columns, c.after, int(c.after.size())), c.tag2);
        EXPECT_EQ(changes.resets(), 0);
        EXPECT_EQ(changes.removed(), c.removed);
        EXPECT_EQ(changes.inserted(), c.inserted);
        EXPECT_EQ(changes.changedRows(), c.changed);
        // Stops the case here on a wrong row count, because the text comparison below reads a row
        // by its expected index.
        ASSERT_EQ(table->model()->rowCount(), int(c.after.size()));
        EXPECT_EQ(grid->selectedRows(), std::vector<int>{c.chosenAfter});
        // The text is compared only where the chosen row is not itself among the changed ones. In
        // the funds case row 2 goes from 40.00 less than expected by the old text, so equality
        // would be wrong there.
        if (std::find(c.changed.begin(), c.changed.end(), c.chosenAfter) == c.changed.end())
            EXPECT_EQ(shown(c.chosenAfter), chosen) << "the row chosen shows what it showed";
    }
}

TEST_F(QueryGridView, AReloadOfALongGridKeepsItsRowsScrollAndChoiceUntilTheAnswer) {
    auto grid = Grid(58);
    grid->resize(500, 200);
    grid->show();
    // Forty rows cannot fit into a grid 200 pixels high. The argument changes row 0 alone, while
    // the codes run from 600100 to 600139.
    const auto orders = [](const char* firstPrice) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 40; ++i) rows.push_back({i == 0 ? firstPrice : "10.50", std::to_string(600100 + i)});
        return querytest::AnswerText({{145, "委托价格"}, {140, "证券代码"}}, rows, 40);
    };
    Answer(*grid, orders("9.80"), 58);
    // Item views put off their layout to the event loop, so the scroll bar has a usable range only
    // after the events have run.
    QCoreApplication::processEvents();
    QTableView* table = grid->table();
    QScrollBar* bar = table->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The middle is taken so that a jump to the top and a jump to the end would both show.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // A row in the middle of the viewport is already in view, so selecting it does not move the
    // scroll position noted just before.
    const int chosen = table->rowAt(table->viewport()->height() / 2);
    table->selectRow(chosen);
    ASSERT_EQ(grid->selectedRows(), std::vector<int>{chosen});
    kivtest::ModelChanges changes(*table->model());
    grid->model().refreshpage1();
    // Runs pending events between the request and the answer, which is when rows cleared too early
    // would disappear and pull the scroll bar to zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(table->model()->rowCount(), 40) << "the rows shown stay while the answer is out";
    EXPECT_EQ(bar->value(), scrolled);
    Answer(*grid, orders("9.90"), 58);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.resets(), 0);
    // The changed row lies above the visible part, so the update must not bring it into view
    // either.
    EXPECT_EQ(changes.changedRows(), std::vector<int>{0});
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(grid->selectedRows(), std::vector<int>{chosen});
}

TEST_F(QueryGridView, TheTipStripAndTheBar) {
    auto priority = Grid(151);
    kivtest::renderWidget(*priority, {600, 300});
    // isVisibleTo() asks whether the strip would show once its grid is shown, which works without
    // the grid being on screen; isVisible() depends on that.
    EXPECT_TRUE(priority->tipStrip()->isVisibleTo(priority.get()));
    EXPECT_EQ(priority->tipStrip()->geometry(), QRect(0, 225, 600, 75)) << "75 high along the bottom";
    EXPECT_EQ(priority->table()->geometry(), QRect(0, 25, 600, 200)) << "the grid above it, under the bar";
    EXPECT_TRUE(priority->tipStrip()->text().startsWith("温馨提示:\n请在偿还优先级中输入优先级别"));
    auto orders = Grid(58);
    kivtest::renderWidget(*orders, {600, 300});
    EXPECT_FALSE(orders->tipStrip()->isVisibleTo(orders.get()));
    // Without the strip the table takes its 75 pixels as well: 300 less the bar's 25 leaves 275.
    EXPECT_EQ(orders->table()->geometry(), QRect(0, 25, 600, 275));
    EXPECT_EQ(orders->barView()->geometry(), QRect(0, 0, 600, 25));
    // Trade types 2 and 3 keep no bar.
    auto margin = Grid(2);
    kivtest::renderWidget(*margin, {600, 300});
    EXPECT_FALSE(margin->barView()->isVisibleTo(margin.get()));
    // Grid() asks for the bar here too, yet the table fills all 300 pixels, so a hidden bar must
    // leave no gap.
    EXPECT_EQ(margin->table()->geometry(), QRect(0, 0, 600, 300));
}

// A grid of more rows and columns than it shows, on the dark skin's
// background: both scroll bars and the corner between them are drawn on
// that background, not the toolkit's light grey, and each bar's knob
// stands out from its track.
TEST_F(QueryGridView, ScrollBarsFollowTheGridBackground) {
    auto grid = Grid(58);
    std::vector<querytest::Column> columns;
    // Sixteen columns with ids from 140 to 155 overflow the 400 pixels of width, as the forty rows
    // overflow the height, so both bars are needed.
    for (int c = 0; c < 16; ++c) columns.push_back({140 + c, "列" + std::to_string(c)});
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 40; ++r) rows.push_back(std::vector<std::string>(16, "600001"));
    Answer(*grid, querytest::AnswerText(columns, rows, 40), 58);
    const QImage shown = kivtest::renderWidget(*grid, {400, 240});
    QTableView* table = grid->table();
    const QColor back(10, 10, 10);
    for (QScrollBar* bar : {table->horizontalScrollBar(), table->verticalScrollBar()}) {
        ASSERT_TRUE(bar->isVisibleTo(grid.get()));
        ASSERT_GT(bar->maximum(), 0) << "the grid scrolls";
        // Bar position in the coordinates of the rendered grid. QRect's right() and bottom() are
        // the last pixels inside it, hence the inclusive loops below.
        const QRect at(bar->mapTo(grid.get(), QPoint()), bar->size());
        int track = 0, knob = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) {
                const QColor p = shown.pixelColor(x, y);
                EXPECT_LT(p.lightness(), 140) << "a light pixel of the bar at " << x << "," << y;
                // The ground has lightness 10, so a pixel counts as knob above 40. Shades between
                // the two, such as smoothed edges, count as neither.
                if (colorNear(p, back, 6)) ++track;
                else if (p.lightness() > back.lightness() + 30) ++knob;
            }
        // A quarter of the bar's area is enough for the track, since the knob takes a share that
        // depends on how much of the grid is in view.
        EXPECT_GT(track, at.width() * at.height() / 4) << "the track is the grid's background";
        EXPECT_GT(knob, 24) << "the knob shows on it";
    }
    // A square of 4 by 4 pixels that starts 6 in from the table's lower right corner, which keeps
    // it off the outermost edge and inside the space between the bars.
    const QRect corner(table->mapTo(grid.get(), QPoint(table->width() - 6, table->height() - 6)), QSize(4, 4));
    EXPECT_TRUE(colorNear(pixelAt(shown, corner.center()), back, 6)) << "the corner";
}

}  // namespace
