// End to end: the list screens ask the local market through the real
// session bridge; the answers come back on the main thread and fill the
// rows.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QThread>

#include "quote/lists/KivListBridge.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockBlockViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/lists/widgets/KivStockConnectViewController.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "support/quote/MarketCoreTest.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/KivItemInfo.h"

using namespace kiv::mobile;

namespace {

// Upper bound for one wait, not a fixed delay: qWaitFor returns as soon as its condition holds,
// and handles events meanwhile, which is what lets answers reach the main thread.
constexpr int kWaitMs = 20000;

// Adds the shipped list configuration and a list bridge to the market fixture. A test builds a
// screen, waits until rows arrive, then compares them with the market data read directly through
// rig.
class ListsE2E : public coretest::MarketCoreTest {
protected:
    ListsE2E() : MarketCoreTest(3000) {}
    void SetUp() override {
        // Both files go into home before the base SetUp runs, so whatever it starts can already
        // find them there.
        for (const char* file : {"config/domaincol2.xml", "config/hqzoneinfo2.xml"})
            home.write(file, ReadShipped(file));
        MarketCoreTest::SetUp();
    }
    // Reads in binary, so the bytes arrive unchanged. A file that can't be opened gives an empty
    // string, not an error.
    static std::string ReadShipped(const std::string& relative) {
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Builds a grid for a single zone and hands it to the caller to own. The bridge is set before
    // the view is shown, so it is in place by the time the screen appears. The grid gets a plain
    // pointer to the fixture's lists; as a local of the test body it is gone before the fixture
    // is.
    std::unique_ptr<KivMGViewController> Grid(const QString& zone) {
        auto item = std::make_shared<KivItemInfo>();
        item->setZones(QStringList{zone});
        auto grid = std::make_unique<KivMGViewController>(nullptr, item, std::nullopt);
        grid->setListBridge(&lists);
        grid->view()->resize(1000, 600);
        grid->view()->show();
        return grid;
    }

    // Built on the inherited bridge: base members are constructed before this one and destroyed
    // after it, so the pointer stays valid for its whole life.
    SessionListBridge lists{&bridge};
};

// The codes of the market's securities that pass the test.
template <typename Test>
QSet<QString> ListsE2EMarketCodes(const market::CMarket& m, Test test) {
    // A set folds equal codes into one, so comparing its size with a row count needs a test under
    // which codes don't repeat, for instance across exchanges.
    QSet<QString> codes;
    for (const market::Security& s : m.Universe().All())
        if (test(s)) codes.insert(QString::fromStdString(s.m_strCode));
    return codes;
}

// Looks the column up by its title, so the tests don't depend on the column order. The match is
// exact: a title with a sort arrow, such as 涨幅↓, would not be found by its bare name. Gives -1
// when no title matches.
int ListsE2ECodeColumn(KivMultiStockViewController& screen) {
    for (int c = 0; c < screen.tableView()->model()->columnCount(); ++c)
        if (screen.headerTitle(c) == QStringLiteral("代码")) return c;
    return -1;
}

// Asks the table's model for the display text instead of the data source, so it checks what the
// user would read. Empty text is taken to mean that the row has not been filled yet.
QString ListsE2EShownText(KivMultiStockViewController& screen, int row, int column) {
    QAbstractItemModel* model = screen.tableView()->model();
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// The rows on screen, top and bottom.
std::pair<int, int> ListsE2ERowsOnScreen(NSRightClickSelTableView& table) {
    // rowAt gives -1 where there is no row; the top then counts as 0.
    const int top = std::max(0, table.rowAt(0));
    const int bottom = table.rowAt(table.viewport()->height() - 1);
    // When the rows end above the viewport's lower edge, rowAt gives -1 and the last row is used:
    // 5 rows in a taller view give {0, 4}. An empty table gives {0, -1}.
    return {top, bottom < 0 ? table.model()->rowCount() - 1 : bottom};
}

// True once every row on screen has a code. With an empty table the loop does not run and the
// answer is true, so callers first wait for rows to exist.
bool ListsE2ERowsShown(KivMultiStockViewController& screen, int codeColumn) {
    const auto [top, bottom] = ListsE2ERowsOnScreen(*screen.tableView());
    for (int row = top; row <= bottom; ++row)
        if (ListsE2EShownText(screen, row, codeColumn).isEmpty()) return false;
    return true;
}

TEST_F(ListsE2E, AMarketZoneHasARowForEachSecurityAndPagesToItsLast) {
    auto grid = Grid("SHAG");
    auto* screen = dynamic_cast<KivMultiStockViewController*>(grid->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    KivMultiStockDataSource& items = screen->multiStockItems();
    NSRightClickSelTableView* table = screen->tableView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->numberOfRowsInTableView() > 0; }, kWaitMs));
    // Sorted by change, descending.
    for (int i = 1; i < items.array().size(); ++i)
        EXPECT_GE(items.array()[i - 1].toMap().value("ZDF").toDouble() + 1e-6,
                  items.array()[i].toMap().value("ZDF").toDouble());
    EXPECT_EQ(screen->headerTitle(3), QStringLiteral("涨幅↓"));
    const QSet<QString> shanghai = ListsE2EMarketCodes(*rig, [](const market::Security& s) {
        return s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH;
    });
    // Guards the paging check below: if everything fitted on one page, reaching the last row would
    // prove nothing about later pages.
    ASSERT_GT(shanghai.size(), items.GetPageSie()) << "more securities than one page";
    ASSERT_EQ(table->model()->rowCount(), shanghai.size()) << "a row for each of the market's Shanghai A-shares";
    const int code = ListsE2ECodeColumn(*screen);
    ASSERT_GE(code, 0);

    // Page Down on the focused table until its last row shows; each screen's
    // rows fill from the market.
    table->setFocus();
    // The key presses go to the application's focus widget, which can be null or another widget
    // until the window system has handed over the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(table); }, kWaitMs));
    QSet<QString> seen;
    // The bound keeps a table that stops scrolling from looping forever; the comparison after the
    // loop then fails on the missing codes.
    for (int step = 0; step < 1000; ++step) {
        // Waiting comes before collecting, otherwise the empty text of unfilled rows would end up
        // in seen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ListsE2ERowsShown(*screen, code); }, kWaitMs)) << "screen " << step;
        const auto [top, bottom] = ListsE2ERowsOnScreen(*table);
        for (int row = top; row <= bottom; ++row) seen.insert(ListsE2EShownText(*screen, row, code));
        if (bottom == table->model()->rowCount() - 1) break;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    }
    // Set equality checks both directions, a skipped row and a foreign code alike. Rows that two
    // successive screens share are counted once.
    EXPECT_EQ(seen, shanghai) << "every row reached, each a security of the market";
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_GT(selected.first().row(), items.GetPageSie()) << "the selection went along";

    // Home goes back to the first row, which shows the top gainer again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
    // Rows at the top may have to be filled again after the jump, so their text is read after
    // another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ListsE2ERowsShown(*screen, code); }, kWaitMs));
    EXPECT_EQ(ListsE2ERowsOnScreen(*table).first, 0);
    EXPECT_EQ(ListsE2EShownText(*screen, 0, code), items.array().value(0).toMap().value("ZQCODE").toString());
}

// Each zone lists all that its domain names, of both exchanges where it
// names both.
TEST_F(ListsE2E, EachZoneListsTheSecuritiesOfItsDomain) {
    using market::Kind;
    using market::Security;
    // Pairs a zone with the condition its securities meet in the market data, so the expected
    // codes come from the market and not from the screen.
    const struct {
        const char* zone;
        std::function<bool(const Security&)> test;
    } cases[] = {
        {"HSAG", [](const Security& s) { return s.m_kind == Kind::kStock && s.IsAShareMarket(); }},
        {"HSJJ", [](const Security& s) { return s.m_kind == Kind::kFund; }},
        {"HSZQ", [](const Security& s) { return s.m_kind == Kind::kBond && s.IsAShareMarket(); }},
        {"GZXT", [](const Security& s) { return s.m_nSetcode == market::kShareTransfer; }},
    };
    for (const auto& c : cases) {
        auto grid = Grid(QString::fromLatin1(c.zone));
        auto* screen = dynamic_cast<KivMultiStockViewController*>(grid->m_multiStockView());
        ASSERT_NE(screen, nullptr) << c.zone;
        const QSet<QString> codes = ListsE2EMarketCodes(*rig, c.test);
        ASSERT_FALSE(codes.isEmpty()) << c.zone;
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->numberOfRowsInTableView() > 0; }, kWaitMs)) << c.zone;
        EXPECT_EQ(screen->tableView()->model()->rowCount(), codes.size()) << c.zone;
        // The total was compared above; here the rows held by the data source are checked for
        // membership, which catches a right count made up of wrong securities.
        for (const QVariant& row : screen->multiStockItems().array())
            EXPECT_TRUE(codes.contains(row.toMap().value("ZQCODE").toString())) << c.zone;
    }
}

TEST_F(ListsE2E, ABlockZoneFillsTheMembersOfItsFirstBlock) {
    auto grid = Grid("BK_HY");
    auto* screen = dynamic_cast<KivMultiStockBlockViewController*>(grid->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->numberOfRowsInTableView() > 0; }, kWaitMs));
    const QVariantMap first = screen->multiStockItems().array().first().toMap();
    EXPECT_TRUE(first.value("ZQCODE").toString().startsWith("8803"));
    EXPECT_FALSE(first.value("LINGZHANGGU").toString().isEmpty());
    KivMultiStockViewController& members = screen->rightView();
    ASSERT_TRUE(members.m_cellData());
    // The block's code determines the domain of its member list: characters 3 to 5 are added to
    // 20000. A block 880301 gives "301" and so domain 20301.
    EXPECT_EQ(members.m_cellData()->domain.toInt(), 20000 + first.value("ZQCODE").toString().mid(3, 3).toInt());
    ASSERT_TRUE(QTest::qWaitFor([&] { return members.numberOfRowsInTableView() > 0; }, kWaitMs));
}

TEST_F(ListsE2E, TheNewIssueListFills) {
    auto grid = Grid("XGSG");
    auto* screen = dynamic_cast<KivMultiStockViewController*>(grid->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->numberOfRowsInTableView() > 0; }, kWaitMs));
    // Rows of this list are plain string lists read by position, not maps with field names as in
    // the other zones. The size is asserted first so that index 2 is valid.
    const QStringList row = screen->multiStockItems().array().first().toStringList();
    ASSERT_EQ(row.size(), 11);
    EXPECT_FALSE(row[2].isEmpty()) << "a name";
}

TEST_F(ListsE2E, TheRecentlyViewedListShowsWhatWasOpened) {
    FrameConfigInfo& config = FrameConfigInfo::sharedInstance();
    const QVariant saved = config.getTabPersistents(FrameConfigInfo::kHistoryStockKey);
    const market::Security& stock = rig.ShanghaiStock();
    // Starts from an empty history, so that the three entries added below are exactly the rows to
    // expect.
    config.setTabPersistents(FrameConfigInfo::kHistoryStockKey, {});
    QString shenzhen;
    // The isEmpty test keeps the first match; later Shenzhen stocks don't replace it.
    for (const market::Security& s : rig->Universe().All())
        if (shenzhen.isEmpty() && s.m_kind == market::Kind::kStock && s.m_nSetcode == 0)
            shenzhen = QString::fromStdString(s.m_strCode);
    ASSERT_FALSE(shenzhen.isEmpty());
    // The order matters: the latest entry is listed first, so 999999, added last, is expected in
    // row 0.
    config.AddHistoryStock("0", shenzhen);
    config.AddHistoryStock("1", QString::fromStdString(stock.m_strCode));
    config.AddHistoryStock("1", "999999");
    auto grid = Grid("bk_history");
    auto* screen = dynamic_cast<KivMultiStockViewController*>(grid->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->m_bzjllflag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->numberOfRowsInTableView() == 3; }, kWaitMs));
    // Having three rows is not enough to go on: the rows are copied only after m_nhisnum has
    // dropped to 0 as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->multiStockItems().m_nhisnum == 0; }, kWaitMs));
    const QVariantList rows = screen->multiStockItems().array();
    EXPECT_EQ(rows[0].toMap().value("ZQCODE"), QVariant("999999"));
    // The expected speed is computed for the rig's fixed day and time, so it is comparable with
    // the screen as long as the rows were quoted at that same moment.
    const market::MarketTime now{bridgetest::MarketRig::kDay, bridgetest::MarketRig::kMorning};
    for (const QVariant& entry : rows) {
        const QVariantMap row = entry.toMap();
        const std::string code = row.value("ZQCODE").toString().toStdString();
        EXPECT_GT(row.value("NOW").toDouble(), 0) << code;
        // The rise speed, as the market lists give it.
        const market::Security* security = rig->Universe().Find(row.value("ZQSETCODE").toInt(), code);
        ASSERT_NE(security, nullptr) << code;
        const float speed = rig->Data().QuoteAt(*security, now, 1).m_fRiseSpeed;
        // A missing ZHANGSU field would read as 0, so a zero expectation could match by accident.
        // The row's double is narrowed to float below because the market's value is a float.
        EXPECT_NE(speed, 0.0f) << code;
        EXPECT_FLOAT_EQ(float(row.value("ZHANGSU").toDouble()), speed) << code;
    }
    config.setTabPersistents(FrameConfigInfo::kHistoryStockKey, saved.toList());
}

TEST_F(ListsE2E, TheRelatedBlocksOfASecurityAndTheirMembers) {
    home.write("config/domaincol2.xml", ReadShipped("config/domaincol2.xml"));
    KivStockConnectViewController screen(nullptr, nullptr, std::nullopt);
    screen.setListBridge(&lists);
    screen.view()->resize(900, 400);
    screen.view()->show();
    const market::Security& stock = rig.ShanghaiStock();
    // The security is handed over as a message, with its code and exchange in PARAM0. The related
    // blocks compared below are those the market data holds for this same stock.
    screen.OnPushVC({{"MSGTYPE", "GGVIEW"},
                     {"PARAM0", QVariantMap{{"ZQCODE", QString::fromStdString(stock.m_strCode)}, {"ZQSETCODE", 1}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.m_array().isEmpty(); }, kWaitMs));
    EXPECT_EQ(screen.m_array().size(), qsizetype(stock.m_blocks.size()));
    EXPECT_TRUE(screen.m_array().first().toMap().value("ZQCODE").toString().startsWith("880"));
    // No block is clicked here: the members on the right are expected to load by themselves once
    // the blocks are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.rightView().numberOfRowsInTableView() > 0; }, kWaitMs));
}

}  // namespace
