// End to end: the cancel screen on the program's links (the trading core
// with its session) against the local market, the demo account logged in.
// An order placed on the order form below the market shows in the
// cancellable list, is cancelled after the confirmation and is gone from
// the list that reloads; a filled order of today's orders is refused with
// the firm's reason; two orders go in one run; an order cancelled from
// another screen leaves the trader's list as one row, the order chosen
// still chosen.
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "market/TradeDeskAnswers.h"
#include "support/ui/ModelChanges.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_form/OrderFormMarketRig.h"
#include "trade/screens/query/ETradeFuncBarView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// The upper limit of a wait in milliseconds. A wait ends as soon as its condition holds, so only a
// failing test spends it all.
constexpr int kWaitMs = 20000;

// Each test gets its own market rig and its own alert record. The screens reach the market through
// the shared trading core, while `m` lets a test place orders at the firm's desk and read its
// books directly, without going through a screen.
class CancelScreenMarket : public ::testing::Test {
protected:
    void SetUp() override {
        // The presenter goes in before the rig starts, so alerts raised during the start are
        // recorded too. Tests therefore count from a `before` value, not from zero.
        kiv::platform::AlertPresenter::install(&alerts);
        ASSERT_EQ(rig.Start(), "");
        // Set only after a good start. When the assertion above fails, SetUp ends there and gtest
        // does not run the test body, so no test uses a null market.
        m = &rig.Market();
    }
    // The installed presenter is a member of this fixture, so it has to be taken out before the
    // fixture is destroyed, or the program would keep a dangling pointer.
    void TearDown() override { kiv::platform::AlertPresenter::install(nullptr); }

    std::unique_ptr<ETradeWTCancelView> Screen(bool today = false) {
        KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
        // The screen gets a function instead of a fixed client, so the account is looked up when
        // the function is called. It captures the shared core, which outlives this call.
        auto screen = std::make_unique<ETradeWTCancelView>(
            0, 0, nullptr, nullptr, [&core](int host) { return core.GetActiveClientInfo(host); });
        screen->connectToProgram(core);
        // The list kind and the bar are set before the caller's viewDidAppear() starts the first
        // load. `today` chooses today's orders in place of the cancellable ones.
        screen->setM_bdrwtcx(today);
        screen->setToolbarShowFlag(true);
        screen->resize(900, 400);
        return screen;
    }
    bool Loaded(ETradeWTCancelView& screen) {
        // Tells only that the grid is idle, not that rows came, so callers check the rows
        // themselves. It has to follow something that starts a load; on an idle grid it returns
        // true at once.
        return QTest::qWaitFor([&] { return !screen.model().isBusy(); }, kWaitMs);
    }
    // An alert that came after `before`, once it has come.
    QString AlertAfter(std::size_t before) {
        if (!QTest::qWaitFor([&] { return alerts.records().size() > before; }, kWaitMs)) return "<none>";
        return alerts.records()[before].request.informativeText;
    }
    int RowOf(const ETradeWTCancelView& screen, const QString& contract) {
        // The accessor is not const; the cast is there for reading only, and nothing is changed
        // through it.
        const CancelGridModel& model = const_cast<ETradeWTCancelView&>(screen).model();
        for (int row = 0; row < model.numberOfRows(); ++row)
            if (model.cellText(row, 2) == contract) return row;
        // No row is negative, so -1 marks a contract number that is not in the list.
        return -1;
    }
    // The number of an order the desk takes for the demo account.
    std::string Place(const market::Security& s, const char* side, double price, long long quantity) {
        CTcLoopbackResult r;
        const std::string text = market::Decimal(price, s.m_nDecimals);
        // The order goes straight to the desk, without form, screen or alerts. The desk asks for
        // its input by field id: 130 is the side ("0" buys), 140 the code, 144 the quantity and
        // 145 the price. Other ids get an empty text.
        m->Desk()->Call(
            202, "10001",
            [&](WORD id) -> std::string {
                if (id == 130) return side;
                if (id == 140) return s.m_strCode;
                if (id == 144) return std::to_string(quantity);
                if (id == 145) return text;
                return {};
            },
            &r);
        // The contract number is the first cell of the first row. A refused order, or an answer
        // without rows, gives an empty string, which the callers assert against before they go on.
        return r.m_nReturn == 0 && !r.m_rows.empty() ? r.m_rows[0][0] : std::string();
    }

    ordertest::OrderFormMarketRig rig;
    kiv::platform::RecordingAlertPresenter alerts;
    market::CMarket* m = nullptr;
};

TEST_F(CancelScreenMarket, AnOrderOfTheFormIsCancelledAndGoneAfterTheReload) {
    // A buy below the market stays open.
    ETradeWTView form(0, 0, 0, nullptr, nullptr, 32);
    form.resize(320, 260);
    form.connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
    QTest::keyClicks(form.control(OfControl::CodeField), QString::fromStdString(rig.bought->m_strCode));
    // Typing the code starts a lookup through the market. The maximum quantity appears once that
    // is answered, so the price and quantity are typed only afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.model().text(OfControl::MaxField).isEmpty(); }, kWaitMs));
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    auto* price = static_cast<QLineEdit*>(form.control(OfControl::PriceField));
    // keyClicks adds to what the field already holds, so a price filled in by the form has to go
    // first.
    price->clear();
    // The lower price limit of the day is far enough below the sellers that the buy is not filled
    // and can be cancelled.
    QTest::keyClicks(price, QString::fromStdString(market::Decimal(q.m_fDownLimit, rig.bought->m_nDecimals)));
    QTest::keyClicks(form.control(OfControl::QtyField), "100");
    static_cast<QPushButton*>(form.control(OfControl::DoneButton))->click();
    // Two alerts belong to one order: the confirmation, and then the result with the contract
    // number at index 1. The test presses no button in either; the recording presenter lets the
    // run go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.records().size() >= 2; }, kWaitMs));
    ASSERT_EQ(alerts.records()[1].request.informativeText, "委托已提交,合同号是1");
    const double frozen = m->Desk()->FrozenCash("10001");
    ASSERT_GT(frozen, 0) << "the open buy holds its cash";

    auto screen = Screen();
    screen->viewDidAppear();
    ASSERT_TRUE(Loaded(*screen));
    const CancelGridModel& model = screen->model();
    ASSERT_EQ(model.numberOfRows(), 1);
    // The column positions the other tests rely on: contract number in 2, code in 3, side in 5 and
    // order state in 13.
    EXPECT_EQ(model.columns()[2].title, "合同编号");
    EXPECT_EQ(model.cellText(0, 3), QString::fromStdString(rig.bought->m_strCode));
    EXPECT_EQ(model.cellText(0, 5), "买入");
    EXPECT_EQ(model.cellText(0, 13), "未成交");

    const std::size_t before = alerts.records().size();
    screen->model().myWtCancel();
    // Only the first eight characters, the heading with its colon, are compared; the details after
    // it are left open.
    EXPECT_EQ(AlertAfter(before).left(8), "请确认以下信息:");
    EXPECT_EQ(AlertAfter(before + 1), "撤单已提交!");
    // Both conditions are needed: the grid can be idle with its old row before the reload begins,
    // and no row count is final while it is busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isBusy() && model.numberOfRows() == 0; }, kWaitMs))
        << "the reloaded list no longer holds it";
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0) << "its cash is free again";
    // The balance is a double, so half a cent of tolerance is allowed around the opening 1000000.
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1000000.0, 0.005);
}

TEST_F(CancelScreenMarket, AFilledOrderIsRefusedWithTheFirmsReason) {
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    // A buy at the first level's sell price meets a seller at once, so the order is already filled
    // when the screen opens.
    const std::string filled = Place(*rig.bought, "0", q.m_levels.front().m_fSellPrice, 100);
    ASSERT_FALSE(filled.empty());
    ASSERT_EQ(m->Desk()->Quantity("10001", market::kSH, rig.bought->m_strCode), 100) << "filled at once";
    // Today's orders are shown here because they include filled ones, which gives the cancel
    // something the firm will refuse.
    auto screen = Screen(true);
    screen->viewDidAppear();
    ASSERT_TRUE(Loaded(*screen));
    const int row = RowOf(*screen, QString::fromStdString(filled));
    ASSERT_GE(row, 0);
    EXPECT_EQ(screen->model().cellText(row, 13), "已成交");
    screen->table()->selectRow(row);
    const std::size_t before = alerts.records().size();
    screen->model().myWtCancel();
    // The first new alert is the confirmation, the second the result. The firm's own reason is the
    // last line, after the program's text.
    EXPECT_EQ(AlertAfter(before + 1), "撤单失败!\r\r证券系统返回的原因:\r委托已成交,不能撤单");
    ASSERT_TRUE(Loaded(*screen)) << "the list reloads after the run";
    // The row is looked up again by its contract number, as the list was loaded anew and positions
    // from before need not hold.
    EXPECT_EQ(screen->model().cellText(RowOf(*screen, QString::fromStdString(filled)), 13), "已成交");
}

TEST_F(CancelScreenMarket, TwoOrdersInOneRun) {
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    const std::string first = Place(*rig.bought, "0", q.m_fDownLimit, 100);
    const std::string second = Place(*rig.bought, "0", q.m_fDownLimit, 200);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    auto screen = Screen();
    screen->viewDidAppear();
    ASSERT_TRUE(Loaded(*screen));
    ASSERT_EQ(screen->model().numberOfRows(), 2);
    // Both rows go into one run, so there is one question that names the count and one result, not
    // a pair of alerts for each order.
    screen->table()->selectAll();
    const std::size_t before = alerts.records().size();
    screen->model().myWtCancel();
    EXPECT_EQ(AlertAfter(before), "共有2笔委托需要撤单,请确认");
    EXPECT_EQ(AlertAfter(before + 1), "撤单已提交!");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !screen->model().isBusy() && screen->model().numberOfRows() == 0; }, kWaitMs));
    // Zero means the cash of both buys is free; cancelling just one would leave the other's amount
    // frozen.
    EXPECT_EQ(m->Desk()->FrozenCash("10001"), 0);
}

// Three open orders, the last one chosen on the trader's screen; the
// middle one is cancelled from a second cancel screen. The trader's
// refresh takes the middle row out as one row, tells no other row changed,
// and the last order stays chosen.
TEST_F(CancelScreenMarket, AnOrderCancelledInTheMiddleGoesAsOneRowAndTheChosenOrderStays) {
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    std::vector<QString> numbers;
    for (const long long quantity : {100, 200, 300}) {
        numbers.push_back(QString::fromStdString(Place(*rig.bought, "0", q.m_fDownLimit, quantity)));
        ASSERT_FALSE(numbers.back().isEmpty());
    }
    auto screen = Screen();
    // This screen is shown because its refresh comes from a real mouse click on the bar.
    screen->show();
    screen->viewDidAppear();
    ASSERT_TRUE(Loaded(*screen));
    ASSERT_EQ(screen->model().numberOfRows(), 3);
    // The removal expected below names row 1, so the middle order has to be there from the start.
    ASSERT_EQ(RowOf(*screen, numbers[1]), 1) << "the orders in the order they were placed";
    screen->table()->selectRow(RowOf(*screen, numbers[2]));

    // The second screen has a grid of its own. Its cancel and reload leave the first screen with
    // three rows until that one is refreshed.
    auto other = Screen();
    other->viewDidAppear();
    ASSERT_TRUE(Loaded(*other));
    other->table()->selectRow(RowOf(*other, numbers[1]));
    const std::size_t before = alerts.records().size();
    other->model().myWtCancel();
    ASSERT_EQ(AlertAfter(before + 1), "撤单已提交!");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !other->model().isBusy() && other->model().numberOfRows() == 2; }, kWaitMs));

    // Attached after the first load, so it records only what the refresh does to the table's
    // model.
    kivtest::ModelChanges changes(*screen->table()->model());
    QTest::mouseClick(screen->barView()->control(FbControl::refreshButton), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !screen->model().isBusy() && screen->model().numberOfRows() == 2; }, kWaitMs));
    // A reset would clear the selection in a Qt view and redraw every row, so the reload has to be
    // applied as a difference.
    EXPECT_EQ(changes.resets(), 0);
    // The pair is the first and last row removed: {1, 1} is the middle row alone.
    EXPECT_EQ(changes.removed(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(changes.inserted().empty());
    EXPECT_TRUE(changes.changedRows().empty());
    const std::vector<int> chosen = screen->selectedRows();
    ASSERT_EQ(chosen.size(), 1u);
    // The chosen order has moved up from row 2 to row 1, so it is recognised by its contract
    // number and not by its row.
    EXPECT_EQ(screen->model().cellText(chosen[0], 2).toStdString(), numbers[2].toStdString())
        << "the chosen order stays chosen";
    EXPECT_EQ(screen->model().cellText(0, 2).toStdString(), numbers[0].toStdString());
}

// The cancellable list shows the firm's order date and time as a reader
// writes them, and the cancel still goes out with the firm's own order
// number. The boxes of the run, shown by the program's presenter, carry the
// program's name as their title with room for the title bar to show it.
TEST_F(CancelScreenMarket, DatesAndTimesReadWellAndTheBoxesShowTheirTitle) {
    const market::Quote q = m->Data().QuoteAt(*rig.bought, m->Clock().Now(), 1);
    const std::string number = Place(*rig.bought, "0", q.m_fDownLimit, 100);
    ASSERT_FALSE(number.empty());
    // Asks the desk with function 1100, the one the cancellable list uses, to get the firm's raw
    // values to compare the shown ones with.
    CTcLoopbackResult firm;
    ASSERT_TRUE(m->Desk()->Call(
        1100, "10001", [](WORD) { return std::string(); }, &firm));
    ASSERT_EQ(firm.m_rows.size(), 1u);
    const auto firmField = [&](WORD id) {
        for (std::size_t i = 0; i < firm.m_fields.size(); ++i)
            if (firm.m_fields[i] == id) return QString::fromStdString(firm.m_rows[0][i]);
        return QStringLiteral("<none>");
    };
    const QString date = firmField(142), time = firmField(143);
    ASSERT_EQ(date, "20240517");
    // The expected text is cut from six digits, two at a time: 093105 would read 09:31:05. Another
    // length would make the cuts overlap or skip digits.
    ASSERT_EQ(time.size(), 6) << time.toStdString();

    auto screen = Screen();
    screen->viewDidAppear();
    ASSERT_TRUE(Loaded(*screen));
    const CancelGridModel& model = screen->model();
    ASSERT_EQ(model.numberOfRows(), 1);
    ASSERT_GE(model.columns().size(), 2u);
    EXPECT_EQ(model.columns()[0].title, "委托日期");
    EXPECT_EQ(model.columns()[1].title, "委托时间");
    const QAbstractItemModel* shown = screen->table()->model();
    // Read from the table's model, since that is the text the view displays.
    EXPECT_EQ(shown->data(shown->index(0, 0)).toString(), "2024-05-17");
    EXPECT_EQ(shown->data(shown->index(0, 1)).toString(), time.left(2) + ":" + time.mid(2, 2) + ":" + time.right(2));
    EXPECT_EQ(model.cellText(0, 2), QString::fromStdString(number));

    const std::size_t before = alerts.records().size();
    screen->model().myWtCancel();
    EXPECT_EQ(AlertAfter(before + 1), "撤单已提交!");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isBusy() && model.numberOfRows() == 0; }, kWaitMs));
    EXPECT_EQ(m->Desk()->OpenOrderCount("10001"), 0) << "the firm cancelled the order the list showed";

    // The display name belongs to the whole application, so the old one is kept here and put back
    // at the end.
    const QString name = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("岚舟湾"));
    kiv::platform::MessageBoxAlertPresenter boxes;
    // The recorded confirmation and result are presented again as real message boxes, because the
    // recording presenter draws none.
    for (const std::size_t index : {before, before + 1}) {
        const kiv::platform::AlertRequest request = alerts.records()[index].request;
        SCOPED_TRACE(request.informativeText.toStdString());
        boxes.present(request, {});
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The presenter does not hand out its box, so the visible one is searched for
                // among the top-level windows, again on each poll until it has come up.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
                return box != nullptr;
            },
            kWaitMs));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("岚舟湾"));
        // The title bar's icon and its three buttons beside the whole name.
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        // One icon and three buttons at 32 pixels each make 128 on top of the width of the name.
        EXPECT_GE(box->width(), metrics.horizontalAdvance(box->windowTitle()) + 4 * 32)
            << "the title bar cuts the name";
        box->done(QDialog::Accepted);
        // The first box has to be gone before the next request is shown, or the search could find
        // the old box again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.openCount() == 0; }, kWaitMs));
    }
    QGuiApplication::setApplicationDisplayName(name);
}

}  // namespace
