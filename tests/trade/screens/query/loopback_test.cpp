// End to end: the account query grid on the program's links (the trading
// core with its session, the quote core for a row's quote) against the
// local market. The demo account's holdings with the funds summary, today's
// orders after an order of the order form, a history list over a date
// range in pages, the shareholder list, the credit account's contracts and
// their extension, and a double click that fills the order form.
#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "market/TradeDeskAnswers.h"
#include "quote/core/core_fixture.h"
#include "support/ui/MarketDayClock.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_form/OrderFormMarketRig.h"
#include "trade/screens/query/ETradeFuncBarView.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// An upper limit for each wait, not a pause: qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 20000;

using kivtest::MarketDayClock;

class QueryGridLoopback : public ::testing::Test {
protected:
    // SetUp and Grid ask this, so a derived fixture switches both the rig and the grids to the
    // credit account by overriding it alone.
    virtual bool Credit() const { return false; }
    void SetUp() override {
        // Installed before the rig starts, so that alerts raised during the start are recorded
        // too.
        kiv::platform::AlertPresenter::install(&alerts);
        const std::string failed = rig.Start(Credit());
        // A fatal failure here ends SetUp and the test body is skipped, so the bodies can use m
        // without a null check. TearDown still runs, and resetting the empty quotes pointer does
        // no harm.
        ASSERT_EQ(failed, "");
        m = &rig.Market();
        clock.setMarket(m);
        kiv::platform::Clock::install(&clock);
        // The bridge has to be in the host before Create is handed that host.
        host.bridge = &rig.bridge;
        quotes = KivCore::Create(&host);
    }
    void TearDown() override {
        // The quote core goes first, while its host, the rig and the installed clock still exist.
        quotes.reset();
        kiv::platform::Clock::install(nullptr);
        kiv::platform::AlertPresenter::install(nullptr);
    }
    // A grid of the program for a tag, shown at a usual size.
    std::unique_ptr<ETradeUserInfoView> Grid(int tag, int tag2) {
        KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
        // The lambda refers to the shared core instance and not to a local object, so the grid may
        // call it long after this function has returned.
        auto grid = std::make_unique<ETradeUserInfoView>(tag, tag2, Credit() ? 1 : 0, nullptr, nullptr,
                                                         [&core](int host) { return core.GetActiveClientInfo(host); });
        grid->connectToProgram(core, quotes.get());
        grid->setToolbarShowFlag(true);
        grid->resize(900, 400);
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions that
        // return void.
        EXPECT_NE(grid->model().m_pclient, nullptr);
        return grid;
    }
    // Shows the grid and waits for its answers.
    bool Load(ETradeUserInfoView& grid) {
        grid.viewDidAppear();
        // Columns must have arrived as well, since a grid that is merely idle may have no answer
        // yet. A list with columns but no rows counts as loaded.
        return QTest::qWaitFor([&] { return !grid.model().isBusy() && !grid.model().columns().empty(); }, kWaitMs);
    }

    // The desk's answer to a buy of 100 of the rig's bought share at the
    // price, for the demo account.
    CTcLoopbackResult PlaceBuyOfBought(const std::string& price) {
        // The desk asks for the order's fields by number through the callback; a number not listed
        // gets an empty text. The result is returned unchecked, so callers test m_nReturn, where 0
        // is success.
        CTcLoopbackResult r;
        m->Desk()->Call(
            202, "10001",
            [&](WORD id) -> std::string {
                if (id == 130) return "0";
                if (id == 140) return rig.bought->m_strCode;
                if (id == 144) return "100";
                if (id == 145) return price;
                return {};
            },
            &r);
        return r;
    }

    // Timers keep their clock: it outlives everything that starts them.
    MarketDayClock clock{kiv::platform::Clock::current()};
    ordertest::OrderFormMarketRig rig;
    coretest::RecordingHost host;
    // Declared after the host it was created with, and so destroyed before it even if TearDown has
    // not reset it.
    std::unique_ptr<KivCore> quotes;
    kiv::platform::RecordingAlertPresenter alerts;
    // Points into the rig and is not owned; SetUp fills it once the rig has started.
    market::CMarket* m = nullptr;
};

TEST_F(QueryGridLoopback, TheHoldingsWithTheFundsSummary) {
    auto grid = Grid(2, 146);
    ASSERT_TRUE(Load(*grid));
    // Load waits for the list alone. The funds figures may come later, so the total is awaited
    // separately before it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model().stzjgf.zzc[0] > 0; }, kWaitMs)) << "the funds answer";
    const QueryGridModel& model = grid->model();
    ASSERT_EQ(model.numberOfRows(), 1);
    EXPECT_EQ(model.cellText(0, 0), QString::fromStdString(rig.held->m_strCode));
    EXPECT_EQ(model.cellText(0, 2), "1000");
    EXPECT_DOUBLE_EQ(model.stzjgf.keyong[0], 1000000.0);
    // The holding's value follows the market price and has no fixed figure. It is taken from the
    // model and checked by its part in the sum: 1000000 in cash plus the value must give the total
    // within 0.01.
    const double value = model.stzjgf.zsz[0];
    EXPECT_GT(value, 0);
    EXPECT_NEAR(model.stzjgf.zzc[0], 1000000.0 + value, 0.01);
    EXPECT_TRUE(model.barView().text(FbControl::rmbInfoLabel).startsWith("人民币: 余额:1000000.00  可用:1000000.00"))
        << model.barView().text(FbControl::rmbInfoLabel).toStdString();
    EXPECT_EQ(model.barView().text(FbControl::pageInfoLabel), "共1条");
    EXPECT_EQ(grid->table()->model()->rowCount(), 1) << "the table shows the rows";
}

TEST_F(QueryGridLoopback, TodaysOrdersAfterAnOrderOfTheForm) {
    ETradeWTView form(0, 0, 0, nullptr, nullptr, 32);
    form.resize(320, 260);
    form.connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
    QTest::keyClicks(form.control(OfControl::CodeField), QString::fromStdString(rig.bought->m_strCode));
    // A filled maximum shows that the typed code has been answered; the quantity is entered after
    // that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.model().text(OfControl::MaxField).isEmpty(); }, kWaitMs));
    QTest::keyClicks(form.control(OfControl::QtyField), "100");
    static_cast<QPushButton*>(form.control(OfControl::DoneButton))->click();
    // The order must have run its course before the grid is made, or today's list could be fetched
    // without it. Two recorded alerts mark that point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.records().size() >= 2; }, kWaitMs));

    auto grid = Grid(2, 57);
    ASSERT_TRUE(Load(*grid));
    const QueryGridModel& model = grid->model();
    ASSERT_EQ(model.numberOfRows(), 1);
    EXPECT_EQ(model.cellText(0, 3), QString::fromStdString(rig.bought->m_strCode));
    EXPECT_EQ(model.cellText(0, 5), "买入");
    EXPECT_EQ(model.cellText(0, 7), "100");
    // Ties place 5, read above as the buy side, to its column title, so a shifted column does not
    // pass unnoticed.
    EXPECT_EQ(model.columns()[5].title, "买卖标志");
}

// The firm's dates (yyyyMMdd) and times (HHmmss) as a reader writes them;
// another text as it came.
QString ReadableDate(const QString& firm) {
    // For example 20240517 becomes 2024-05-17, while 20241301 has no month 13, does not parse and
    // is returned unchanged.
    const QDate date = QDate::fromString(firm, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : firm;
}
QString ReadableTime(const QString& firm) {
    // Zeros are added on the left because a morning time may lack its first digit: 93000 becomes
    // 093000 and reads 09:30:00. If the parse fails, the text is returned without the padding.
    const QTime time = QTime::fromString(firm.rightJustified(6, QLatin1Char('0')), QStringLiteral("HHmmss"));
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : firm;
}

struct DatedList {
    int tag2;   // the grid's query tag
    WORD func;  // the firm's function of the list
    WORD date;  // its date field
    WORD time;  // and its time field
    const char* dateTitle;
    const char* timeTitle;
};

class QueryGridDates : public QueryGridLoopback, public ::testing::WithParamInterface<DatedList> {};

TEST_P(QueryGridDates, DatesAndTimesReadAsADateAndATimeOfTheFirmsOwn) {
    const DatedList& list = GetParam();
    // A buy at the best ask: an order and its deal.
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    // Guards the call of front() below, which is undefined on an empty list.
    ASSERT_FALSE(q.m_levels.empty());
    const std::string ask = market::Decimal(q.m_levels.front().m_fSellPrice, rig.bought->m_nDecimals);
    const CTcLoopbackResult placed = PlaceBuyOfBought(ask);
    ASSERT_EQ(placed.m_nReturn, 0) << placed.m_strMessage;
    CTcLoopbackResult firm;
    // The same list is fetched straight from the desk with each field left empty. This gives the
    // raw date and time against which the grid's cells are checked.
    ASSERT_TRUE(m->Desk()->Call(
        list.func, "10001", [](WORD) { return std::string(); }, &firm));
    ASSERT_EQ(firm.m_rows.size(), 1u);
    // A field's position in m_fields is also the position of its value in the row, so the number
    // is looked up first and the value read at the same index.
    const auto firmField = [&](WORD id) {
        for (std::size_t i = 0; i < firm.m_fields.size(); ++i)
            if (firm.m_fields[i] == id) return QString::fromStdString(firm.m_rows[0][i]);
        return QStringLiteral("<none>");
    };
    const QString date = firmField(list.date), time = firmField(list.time);
    ASSERT_EQ(date, "20240517");
    ASSERT_EQ(time.size(), 6) << time.toStdString();

    auto grid = Grid(2, list.tag2);
    ASSERT_TRUE(Load(*grid));
    // The deals' history ends the day before: the range is made to hold
    // today.
    grid->model().barView().eDateChange(QDate(2024, 5, 17));
    // Changing the date is followed by button 5, which runs the query again over the new range.
    grid->model().getButtonClick(5);
    QueryGridModel& model = grid->model();
    // The row count belongs to the condition because Load left the model idle, possibly with a
    // list that has no row yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isBusy() && model.numberOfRows() == 1; }, kWaitMs))
        << model.numberOfRows() << " rows";
    // Columns are found by title so that one test body serves both lists. The -1 marks a title not
    // found, and the three checks after the loop stop the test before it could be used as an
    // index.
    int dateColumn = -1, timeColumn = -1, codeColumn = -1;
    for (int c = 0; c < int(model.columns().size()); ++c) {
        const QString& title = model.columns()[std::size_t(c)].title;
        if (title == QString::fromUtf8(list.dateTitle)) dateColumn = c;
        if (title == QString::fromUtf8(list.timeTitle)) timeColumn = c;
        if (title == QStringLiteral("证券代码")) codeColumn = c;
    }
    ASSERT_GE(dateColumn, 0);
    ASSERT_GE(timeColumn, 0);
    ASSERT_GE(codeColumn, 0);
    const QAbstractItemModel* shown = grid->table()->model();
    EXPECT_EQ(shown->data(shown->index(0, dateColumn)).toString(), ReadableDate(date));
    EXPECT_EQ(shown->data(shown->index(0, timeColumn)).toString(), ReadableTime(time));
    // A written-out date, independent of ReadableDate, so a mistake in that helper cannot hide one
    // in the grid.
    EXPECT_EQ(model.cellText(0, dateColumn), "2024-05-17");
    // The time of the order is not fixed, so the length is checked: HH:mm:ss has 8 characters
    // against the firm's 6.
    EXPECT_EQ(model.cellText(0, timeColumn).size(), 8);
    EXPECT_EQ(model.cellText(0, codeColumn), QString::fromStdString(rig.bought->m_strCode))
        << "other columns as they came";
}

INSTANTIATE_TEST_SUITE_P(OrdersAndDeals, QueryGridDates,
                         ::testing::Values(DatedList{57, 1104, 142, 143, "委托日期", "委托时间"},
                                           DatedList{58, 1110, 142, 154, "成交日期", "成交时间"}),
                         [](const ::testing::TestParamInfo<DatedList>& info) {
                             // Case names must be unique within the suite. A third list would also
                             // be called Deals here and needs a name of its own.
                             return info.param.tag2 == 57 ? std::string("Orders") : std::string("Deals");
                         });

TEST_F(QueryGridLoopback, AHistoryListOverADateRangeInPages) {
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    // At a hundred rows a page, 230 orders need pages of 100, 100 and 30, so the load has to go on
    // past a full page twice and end on a partly filled one.
    for (int i = 0; i < 230; ++i) {
        const CTcLoopbackResult r = PlaceBuyOfBought(market::Decimal(q.m_fDownLimit, rig.bought->m_nDecimals));
        ASSERT_EQ(r.m_nReturn, 0) << r.m_strMessage;
    }
    auto grid = Grid(2, 57);
    // The bar's range ends today; a range before today holds nothing.
    EXPECT_EQ(grid->model().barView().saveDate.nEndDate(), 20240517);
    ASSERT_TRUE(Load(*grid));
    EXPECT_EQ(grid->model().numberOfRows(), 230) << "three pages of the firm's hundred";
    EXPECT_EQ(grid->model().barView().text(FbControl::pageInfoLabel), "共230条");
    grid->model().barView().sDateChange(QDate(2024, 5, 1));
    // The range now ends on 16 May, one day before the orders were placed.
    grid->model().barView().eDateChange(QDate(2024, 5, 16));
    grid->model().getButtonClick(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->model().isBusy(); }, kWaitMs));
    // Zero rows also shows that the new answer replaced the 230 rows held before and was not added
    // to them.
    EXPECT_EQ(grid->model().numberOfRows(), 0);
}

TEST_F(QueryGridLoopback, TheShareholderList) {
    auto grid = Grid(2, 2);
    ASSERT_TRUE(Load(*grid));
    ASSERT_EQ(grid->model().numberOfRows(), 2);
    EXPECT_EQ(grid->model().cellText(0, 0), "A000000001");
    EXPECT_EQ(grid->model().cellText(0, 2), "沪A股东");
    // The same account number that the direct calls to the desk use.
    EXPECT_EQ(grid->model().cellText(1, 3), "10001");
}

TEST_F(QueryGridLoopback, ADoubleClickFillsTheOrderForm) {
    auto grid = Grid(2, 146);
    ASSERT_TRUE(Load(*grid));
    ETradeWTView form(1, 1, 0, nullptr, nullptr, 32);
    form.resize(320, 260);
    form.connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
    // The form is given the address of the grid's model. The grid is declared first and so
    // outlives the form.
    form.setM_queryDelegate(&grid->model());
    // The order screens take the grid's hand-over into their form.
    QObject screens;
    // The observer holds a reference to the form, so it is removed by the same screens object at
    // the end of the test, before the form goes.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &screens, QString::fromLatin1(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE),
        [&](const kiv::platform::Notification& n) { form.SetZqInfo(n.object.toMap()); });
    grid->show();
    // The cell's rectangle and the mouse events need a laid-out window, so the test waits until it
    // is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the table.
    const QRect cell = grid->table()->visualRect(grid->table()->model()->index(0, 0));
    // A double click is a click and a second press.
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->table()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.model().text(OfControl::MaxField).isEmpty(); }, kWaitMs));
    // Nothing was typed into this form, so the code can only have come through the grid's
    // hand-over.
    EXPECT_EQ(form.model().text(OfControl::CodeField), QString::fromStdString(rig.held->m_strCode));
    EXPECT_EQ(form.model().text(OfControl::MaxField), "1000") << "the holding's sellable quantity";
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(&screens);
}

class QueryGridLoopbackCredit : public QueryGridLoopback {
protected:
    bool Credit() const override { return true; }
};

TEST_F(QueryGridLoopbackCredit, TheContractsAndTheirExtension) {
    auto grid = Grid(2, 29);
    ASSERT_TRUE(Load(*grid));
    QueryGridModel& model = grid->model();
    EXPECT_TRUE(model.allowsMultipleSelection());
    ASSERT_EQ(model.numberOfRows(), 1);
    EXPECT_EQ(model.cellText(0, 0), "1000000001");
    // The rig's contract was therefore opened on 2024-01-02, as 180 days from there lead to
    // 2024-06-30 in a leap year.
    EXPECT_EQ(model.cellText(0, 9), "2024-06-30") << "due 180 days after the opening";
    // The extension is asked for with one row selected, and the count is checked before the
    // request goes out.
    grid->table()->selectRow(0);
    EXPECT_EQ(model.GetSelectRowCount(), 1);
    // Thirty days from 2024-06-30 give the 2024-07-30 awaited at the end.
    model.OnHyzq(30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.records().empty(); }, kWaitMs));
    // The wait above ensures that there is a record, so back() is valid and gives the latest
    // alert.
    EXPECT_EQ(alerts.records().back().request.informativeText, "合约展期申请已提交");
    // The grid shows the new due day after its refresh.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.numberOfRows() == 1 && model.cellText(0, 9) == "2024-07-30"; }, kWaitMs))
        << model.cellText(0, 9).toStdString();
}

TEST_F(QueryGridLoopbackCredit, TheCollateralList) {
    auto grid = Grid(2, 8);
    // Set before Load, so that the first query already goes out with it.
    grid->model().SetHzfx(0);
    ASSERT_TRUE(Load(*grid));
    ASSERT_EQ(grid->model().numberOfRows(), 1);
    EXPECT_EQ(grid->model().cellText(0, 0), QString::fromStdString(rig.held->m_strCode));
    EXPECT_EQ(grid->model().cellText(0, 3), "3000") << "what the ordinary account may move in";
}

}  // namespace
