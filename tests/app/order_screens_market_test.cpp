// End to end: an order from the ordinary trading page's buy screen, in the
// program against the local market in this process. The demo account logs
// in from the login window; on the trading page the "ComboJY_Buy" tab
// shows the composite screen. A code typed into its order form moves the
// order book beside it; a price clicked in the book goes into the order; a
// limit buy is confirmed, sent and filled by the market; the order's
// MSG_WT_SEND refreshes both query tab sets: stand-ins for their screens
// record the refreshes, and the program's own screens (today's orders,
// holdings) then list the order and the bought share.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "app/MainFrameWindow.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "market/TradeDesk.h"
#include "marketrig/TradingDelegate.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivMmpViewController.h"
#include "support/bundle_version.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/controllers/KivCancelController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "trade/screens/order_screens/widgets/KivAStockScreenLinks.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kOrderScreensMarketWaitMs = 40000;

// A query screen of the tab sets: records its refreshes in the run's log.
class QueryStandIn : public KivMacBaseViewController {
public:
    QueryStandIn(QStringList& log, KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item)
        : KivMacBaseViewController(sdk, item, std::nullopt), m_log(log) {}
    void RefreshView() override { m_log.append(iteminfo()->itemID() + " RefreshView"); }

private:
    QStringList& m_log;
};

const market::Security* TradableShanghaiShare(const market::CMarket& m) {
    for (const market::Security& s : m.Universe().All())
        if (s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH && s.m_strCode.rfind("60", 0) == 0 &&
            !s.IsSuspended())
            return &s;
    return nullptr;
}

// The row of the grid that shows the code in one of its columns; -1 for none.
template <class Grid>
int RowOf(const Grid& grid, const QString& code) {
    for (int row = 0; row < grid.numberOfRows(); ++row)
        for (int column = 0; column < 40; ++column)
            if (grid.cellText(row, column) == code) return row;
    return -1;
}

// The query screen of a tab set of the composite, as its current tab.
template <class Screen>
Screen* TabScreen(KivMacBaseViewController* set) {
    auto* tabs = dynamic_cast<KivTabViewController*>(set);
    return tabs ? dynamic_cast<Screen*>(tabs->curVC()) : nullptr;
}

enum class QueryTabs { StandIns, Program };

void BuyFromTheTradingPage(QueryTabs queryTabs) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    alerts.holdResponses(true);
    std::string error;
    market::MarketOptions options = marketrig::DemoFirmOptions({}, &error);
    ASSERT_TRUE(error.empty()) << error;
    // A weekday morning in the session, whatever the hour of the run.
    const std::int64_t morning = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
    options.m_clock = [morning] { return morning; };
    market::CMarket m(options);
    ASSERT_TRUE(m.Start(&error)) << error;
    const market::Security* stock = TradableShanghaiShare(m);
    ASSERT_NE(stock, nullptr);
    const QString code = QString::fromStdString(stock->m_strCode);

    QStringList log;
    QObject observer;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(&observer, kiv::notifications::MSG_WT_SEND, [&](const auto&) { log.append("MSG_WT_SEND"); });
    KivJyCoreV2::ResetSharedInstanceForTesting();
    {
        marketrig::TradingDelegate delegate(m.QuotePort(), m.TradePort());
        // A version of each run's own: the home is unpacked afresh, with the
        // trading host the run points at the market.
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        // Registered before the program's own screens, so the stand-ins win.
        if (queryTabs == QueryTabs::StandIns) {
            for (const char* className : {"KivCancelController", "KivQueryController"}) {
                ASSERT_TRUE(delegate.viewFactory().RegisterViewClass(
                    className,
                    [&log](KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item, const std::optional<QVariantMap>&) {
                        return std::unique_ptr<KivMacBaseViewController>(
                            std::make_unique<QueryStandIn>(log, sdk, item));
                    }));
            }
        }
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                            kOrderScreensMarketWaitMs));
        ASSERT_TRUE(delegate.tradeError().isEmpty()) << delegate.tradeError().toStdString();
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        login->account_Combobox->setEditText(QStringLiteral("10001"));
        login->password_Text->setText(QStringLiteral("111111"));
        login->m_loginbutton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kOrderScreensMarketWaitMs));
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();

        // The trading page opens on its buy tab.
        delegate.appMainWindowController()->SwitchJy();
        auto* page = dynamic_cast<KivJyComboController*>(delegate.appMainWindowController()->currentScreen());
        ASSERT_NE(page, nullptr);
        auto* tabs = dynamic_cast<KivTabViewController*>(page->m_tabvc());
        ASSERT_NE(tabs, nullptr);
        auto* combo = dynamic_cast<KivComboBuyController*>(tabs->curVC());
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->iteminfo()->itemID(), "ComboJY_Buy");
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, kOrderScreensMarketWaitMs));
        EXPECT_TRUE(combo->m_buyvc()->m_bappearflag());
        auto* book = dynamic_cast<KivMmpViewController*>(combo->m_mmpvc());
        ASSERT_NE(book, nullptr);
        KivMRMCControlViewController* form = ProgramOrderForm(combo->m_buyvc()->kivMRMCControlViewController());
        ASSERT_NE(form, nullptr);
        auto* codeField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::CodeField));
        auto* priceField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::PriceField));
        auto* amountField = qobject_cast<QLineEdit*>(form->controlWidget(MrmcControl::BuyAmountField));
        ASSERT_TRUE(codeField && priceField && amountField);

        // The code typed into the order form moves the order book.
        QTest::keyClicks(codeField, code);
        ASSERT_TRUE(QTest::qWaitFor([&] { return book->m_zqdm() == code; }, kOrderScreensMarketWaitMs))
            << "the book did not follow";
        EXPECT_EQ(combo->m_ggdict().value("ZQCODE").toString(), code);
        EXPECT_EQ(book->m_setcode(), market::kSH);
        const market::Quote quote = m.Data().QuoteAt(*stock, m.Clock().Now(), 5);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& levels = book->component()->mmpData();
                return levels.size() >= 2 && levels[1].sellp > 0;
            },
            kOrderScreensMarketWaitMs));
        EXPECT_FLOAT_EQ(book->component()->mmpData()[0].sellp, quote.m_levels[0].m_fSellPrice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !priceField->text().isEmpty(); }, kOrderScreensMarketWaitMs));
        EXPECT_EQ(priceField->text(), QString::number(quote.m_levels[0].m_fSellPrice, 'f', 2));

        // The second ask, clicked in the book, is the order's price.
        const QString secondAsk = QString::number(quote.m_levels[1].m_fSellPrice, 'f', 2);
        book->component()->OnClickPk(1001);
        EXPECT_EQ(priceField->text(), secondAsk);

        // A buy of 100 at that price, confirmed: the market fills it.
        QTest::keyClicks(amountField, "100");
        const long long before = m.Desk()->Quantity("10001", market::kSH, stock->m_strCode);
        QTest::mouseClick(form->controlWidget(MrmcControl::BuyClickButton), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.records().empty(); }, kOrderScreensMarketWaitMs));
        EXPECT_EQ(alerts.records()[0].request.messageText, QStringLiteral("交易确认"));
        EXPECT_TRUE(alerts.records()[0].request.informativeText.contains(QStringLiteral("委托价格:   ") + secondAsk));
        log.clear();
        ASSERT_TRUE(alerts.respond(kiv::platform::kAlertFirstButtonReturn));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.records().size() > 1; }, kOrderScreensMarketWaitMs));
        EXPECT_EQ(alerts.records()[1].request.informativeText, QStringLiteral("委托成功"));
        EXPECT_EQ(m.Desk()->Quantity("10001", market::kSH, stock->m_strCode), before + 100);
        EXPECT_EQ(m.Desk()->OrderCount("10001"), 1);

        if (queryTabs == QueryTabs::StandIns) {
            // The order refreshes both query tab sets at once.
            const int sent = static_cast<int>(log.indexOf("MSG_WT_SEND"));
            ASSERT_GE(sent, 0) << log.join(", ").toStdString();
            EXPECT_EQ(log.mid(sent, 3),
                      (QStringList{"MSG_WT_SEND", "ComboJY_DRWT RefreshView", "ComboJY_Query RefreshView"}));
            EXPECT_EQ(log.count("MSG_WT_SEND"), 1);
        } else {
            // The refreshed tabs list the order and the share it bought.
            EXPECT_EQ(log, QStringList{"MSG_WT_SEND"});
            auto* orders = TabScreen<KivCancelController>(combo->m_uptab());
            auto* holdings = TabScreen<KivQueryController>(combo->m_downtab());
            ASSERT_TRUE(orders && orders->cancelView() && holdings && holdings->queryView());
            EXPECT_TRUE(orders->cancelView()->model().m_bdrwtcx) << "today's orders";
            ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(orders->cancelView()->model(), code) >= 0; },
                                        kOrderScreensMarketWaitMs))
                << "the order is not among today's orders";
            EXPECT_EQ(orders->cancelView()->model().numberOfRows(), 1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(holdings->queryView()->model(), code) >= 0; },
                                        kOrderScreensMarketWaitMs))
                << "the bought share is not among the holdings";
        }
        alerts.respond(kiv::platform::kAlertFirstButtonReturn);

        KivJyCoreV2::sharedInstance().QuitAllClient();
        delegate.appMainWindowController()->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    centre.removeObserver(&observer);
    alerts.clear();
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

TEST(OrderScreensMarketEndToEnd, ABuyFromTheTradingPageIsFilledAndRefreshesTheQueryTabs) {
    BuyFromTheTradingPage(QueryTabs::StandIns);
}

TEST(OrderScreensMarketEndToEnd, TheRefreshedQueryTabsListTheOrderAndTheBoughtShare) {
    BuyFromTheTradingPage(QueryTabs::Program);
}

}  // namespace
