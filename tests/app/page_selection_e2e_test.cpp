// End to end: one selection drives a page's list, the title strip and the
// security panel, in the program started against the local market in this
// process. Back on the quote page after the market has moved, the list
// chooses the security the panel and title show on the row it has moved
// to; back on the watch-list page, its panel shows the market's figures at
// once, not the ones it was left with.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/FrameTitleBarView.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "support/bundle_version.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kSelectionWaitMs = 30000;

NSRightClickSelTableView* ListOf(QWidget* page) {
    for (auto* table : page->findChildren<NSRightClickSelTableView*>()) {
        QAbstractItemModel* model = table->model();
        if (table->isVisible() && model && model->rowCount() > 10 && model->columnCount() > 3 &&
            model->headerData(0, Qt::Horizontal).toString() == "名称" &&
            model->headerData(1, Qt::Horizontal).toString() == "代码")
            return table;
    }
    return nullptr;
}

EKivBaseInfoView* PanelOf(QWidget* page) {
    for (auto* panel : page->findChildren<EKivBaseInfoView*>())
        if (panel->isVisible()) return panel;
    return nullptr;
}

// The security the panel shows and its price; none before its first quote.
QString CodeShown(const EKivBaseInfoView* panel) { return panel->m_info() ? panel->m_info()->gpcode : QString(); }
float PriceShown(const EKivBaseInfoView* panel) { return panel->m_info() ? panel->m_info()->nowP : 0; }

int RowOf(QAbstractItemModel* model, const QString& code) {
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 1).data().toString() == code) return r;
    return -1;
}

class PageSelectionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::AlertPresenter::install(&alerts);
        delegate = std::make_unique<marketrig::MarketDelegate>(rig->QuotePort());
        // A version of each test's own: the shipped home is unpacked afresh
        // for each start-up in this process.
        delegate->setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(delegate.get(), &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate->applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(*delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kSelectionWaitMs));
        main = delegate->appMainWindowController();
        main->window()->resize(1600, 900);
    }
    void TearDown() override {
        if (main) main->window()->close();
        delegate.reset();
        SessionMgr::Instance().Shutdown();
        kiv::platform::AlertPresenter::install(nullptr);
    }

    // The place in the quote page's list (the A-shares of both exchanges,
    // by change, the largest first) the market gives a security at a moment.
    int RankAt(const market::Security& chosen, int nSeconds) {
        rig.SetTime(nSeconds);
        const market::MarketTime now = rig->Answers().Now();
        std::vector<std::pair<double, const market::Security*>> shares;
        for (const market::Security& s : rig->Universe().All())
            if (s.m_kind == market::Kind::kStock && s.IsAShareMarket())
                shares.push_back({rig->Data().QuoteAt(s, now, 1).ChangePercent(), &s});
        std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < shares.size(); ++i)
            if (shares[i].second == &chosen) return static_cast<int>(i);
        return -1;
    }

    kiv::platform::RecordingAlertPresenter alerts;
    bridgetest::MarketRig rig;
    std::unique_ptr<marketrig::MarketDelegate> delegate;
    KivAppMainWindowController* main = nullptr;
};

TEST_F(PageSelectionEndToEnd, BackOnTheQuotePageTheListChoosesWhatThePanelAndTitleShow) {
    main->SwitchHq();
    QWidget* page = main->currentScreen()->view();
    NSRightClickSelTableView* table = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (table = ListOf(page)) != nullptr; }, kSelectionWaitMs));
    QAbstractItemModel* rows = table->model();
    const int picked = 4;
    const QString code = rows->index(picked, 1).data().toString();
    const market::Security* chosen = nullptr;
    for (const market::Security& s : rig->Universe().All())
        if (s.m_strCode == code.toStdString() && s.IsAShareMarket()) chosen = &s;
    ASSERT_NE(chosen, nullptr) << code.toStdString();
    ASSERT_EQ(RankAt(*chosen, bridgetest::MarketRig::kMorning), picked);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(rows->index(picked, 0)).center());
    FrameTitleBarView* title = main->window()->titleBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->strtitle().contains(code); }, kSelectionWaitMs));

    main->SWitchZxg();
    // Later in the day the security stands elsewhere in the list.
    int later = bridgetest::MarketRig::kMorning, rank = picked;
    while (rank == picked && later < 14 * 3600) rank = RankAt(*chosen, later += 300);
    ASSERT_NE(rank, picked) << "the security keeps its place all day";
    ASSERT_LT(rank, 30) << "and leaves the rows shown";
    main->SwitchHq();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(rows, code) == rank; }, kSelectionWaitMs))
        << "the list is not refreshed";
    QTest::qWait(100);
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(rows->index(selected[0].row(), 1).data().toString(), code)
        << "highlighted: " << rows->index(selected[0].row(), 0).data().toString().toStdString();
    EXPECT_TRUE(title->strtitle().contains(code)) << title->strtitle().toStdString();
    EKivBaseInfoView* panel = PanelOf(page);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CodeShown(panel), code);
}

TEST_F(PageSelectionEndToEnd, BackOnTheWatchListPageThePanelShowsTheMarketAtOnce) {
    main->SWitchZxg();
    QWidget* page = main->currentScreen()->view();
    EKivBaseInfoView* panel = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (panel = PanelOf(page)) && !CodeShown(panel).isEmpty(); }, kSelectionWaitMs));
    const QString code = CodeShown(panel);
    const market::Security* shown = nullptr;
    for (const market::Security& s : rig->Universe().All())
        if (s.m_strCode == code.toStdString() && s.m_nSetcode == panel->m_info()->setcode) shown = &s;
    ASSERT_NE(shown, nullptr) << code.toStdString();
    const auto marketPrice = [&] { return rig->Data().QuoteAt(*shown, rig->Answers().Now(), 0).Price(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(PriceShown(panel) - marketPrice()) < 1e-3; }, kSelectionWaitMs));

    main->SwitchHq();
    // An hour on, the price is another.
    const float before = marketPrice();
    rig.SetTime(bridgetest::MarketRig::kMorning + 3600);
    ASSERT_GT(std::abs(marketPrice() - before), 1e-3);
    main->SWitchZxg();
    // Well within the panel's refresh period (5 s).
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(PriceShown(panel) - marketPrice()) < 1e-3; }, 1500))
        << "shown " << PriceShown(panel) << ", the market " << marketPrice();
    EXPECT_EQ(CodeShown(panel), code);
}

}  // namespace
