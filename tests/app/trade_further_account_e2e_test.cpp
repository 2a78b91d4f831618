// End to end: with the demo account logged in and the ordinary trading page
// shown, a second ordinary account logs in from the application menu's
// login window beside it. The page's account list holds both, and the
// holdings tab shows the funds the firm keeps for whichever is picked.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace {

using tradepagetest::TradePageRig;

constexpr char kFurtherAccount[] = "10002";
constexpr double kFurtherCash = 200000;

class FurtherAccount : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount second = market::CMarket::DefaultAccount();
        second.m_strAccount = kFurtherAccount;
        second.m_strName = "李四";
        second.m_dCash = kFurtherCash;
        second.m_strShHolder = "A000000002";
        second.m_strSzHolder = "0000000002";
        second.m_holdings.clear();
        options.m_accounts.push_back(second);
    }

    KivJyComboController* Page() {
        return dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    }

    // The application menu's item of that title.
    QAction* AppMenuItem(const QString& title) {
        QMenu* app = delegate->menuBar()->actions().value(0) ? delegate->menuBar()->actions().at(0)->menu() : nullptr;
        if (!app) return nullptr;
        for (QAction* item : app->actions())
            if (item->text() == title) return item;
        return nullptr;
    }

    // The balance the holdings grid shows once its funds answer is in.
    static double ShownBalance(const QueryGridModel& grid) { return grid.isBusy() ? -1 : grid.stzjgf.ye[0]; }
};

TEST_F(FurtherAccount, LogsInFromTheMenuBesideTheFirstAndThePickShowsItsFunds) {
    Launch();
    if (HasFatalFailure()) return;
    // Watched by whether it still exists: a page made anew may take the
    // address of the one it replaces.
    const QPointer<KivJyComboController> page = Page();
    ASSERT_FALSE(page.isNull());
    CustonComboBox* switcher = page->m_loginzhCombo();
    ASSERT_EQ(switcher->count(), 1);
    const QString first = switcher->itemText(0);
    EXPECT_EQ(first, QStringLiteral("张三  10001 (普通)"));
    const double firstCash = m->Options().m_accounts[0].m_dCash;
    auto* holdings = PageTabAs<KivQueryController>(4);
    ASSERT_TRUE(holdings && holdings->queryView());
    const QueryGridModel& grid = holdings->queryView()->model();
    const auto shownBalance = [&] { return ShownBalance(grid); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBalance() == firstCash; }, kWaitMs)) << shownBalance();

    QAction* login = AppMenuItem(QStringLiteral("登录交易账户"));
    ASSERT_NE(login, nullptr);
    login->trigger();
    ASSERT_TRUE(delegate->GetTradeLoginWindow()->isVisible()) << "the login window opens beside a logged-in account";
    KivTradeLoginControllerV2* form = KivTradeLoginWindowController::existingInstance()->m_loginVC();
    form->account_Combobox->setEditText(QString::fromLatin1(kFurtherAccount));
    form->password_Text->setText(QStringLiteral("111111"));
    form->m_loginbutton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return switcher->count() == 2 || !alerts.records().empty(); }, kWaitMs));
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    EXPECT_FALSE(delegate->GetTradeLoginWindow()->isVisible());
    ASSERT_FALSE(page.isNull()) << "the ordinary page takes the second ordinary account";
    ASSERT_EQ(Page(), page.data());
    EXPECT_EQ(switcher->itemText(0), first);
    EXPECT_EQ(switcher->itemText(1), QStringLiteral("李四  10002 (普通)"));
    EXPECT_EQ(switcher->currentIndex(), 1) << "the account just logged in is shown";
    EXPECT_EQ(KivJyCoreV2::sharedInstance().GetAllClientInfo().size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBalance() == kFurtherCash; }, kWaitMs)) << shownBalance();

    // Picking the first account in the list turns the page back to its funds.
    switcher->setCurrentIndex(0);
    emit switcher->activated(0);
    const auto active = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
    ASSERT_TRUE(active && active->mainzjzh());
    EXPECT_EQ(active->mainzjzh()->account(), QString::fromLatin1(kAccount));
    EXPECT_EQ(switcher->currentText(), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBalance() == firstCash; }, kWaitMs)) << shownBalance();

    switcher->setCurrentIndex(1);
    emit switcher->activated(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBalance() == kFurtherCash; }, kWaitMs)) << shownBalance();
}

}  // namespace
