// End to end: the trading page shows the active account on every tab, in
// the program against the local market. Its account page (资金账户, a web
// page of the trading web application) shows the customer and fund account
// of the account active now, and the funds the firm keeps for it, at once
// after a second account logs in from the menu and after a switch in the
// account list, whatever tab was shown between. A trading page made after
// two logins lists both accounts.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <memory>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "market/TradeDeskAnswers.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "web/page/KivWebViewController.h"

namespace {

using tradepagetest::TradePageRig;

constexpr char kSecondAccount[] = "10002";
// The account page among the ordinary page's tabs.
constexpr int kAccountPageTab = 8;

class ActiveAccount : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount second =
            marketrig::DemoAccountOf(kSecondAccount, "100000002", "李四", market::DemoAccount::kOrdinary);
        second.m_dCash = 200000;
        second.m_holdings.clear();
        options.m_accounts.push_back(second);
    }

    const market::DemoAccount& Account(const char* account) const {
        for (const market::DemoAccount& a : m->Options().m_accounts)
            if (a.m_strAccount == account) return a;
        return m->Options().m_accounts.front();
    }

    KivJyComboController* Page() {
        return dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    }

    // Logs the second account in from the application menu's login window.
    void LogInSecondFromTheMenu() {
        delegate->menuClick(7100);
        ASSERT_TRUE(delegate->GetTradeLoginWindow()->isVisible());
        KivTradeLoginControllerV2* form = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        form->account_Combobox->setEditText(QString::fromLatin1(kSecondAccount));
        form->password_Text->setText(QStringLiteral("111111"));
        form->m_loginbutton->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (!delegate->GetTradeLoginWindow()->isVisible() &&
                        KivJyCoreV2::sharedInstance().GetAllClientInfo().size() == 2) ||
                       !alerts.records().empty();
            },
            kWaitMs));
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    }

    // The text of the page's element of that id, as the page shows it now;
    // empty until the page answers.
    static QString PageText(KivWebViewController& web, const char* id) {
        auto answer = std::make_shared<std::optional<QString>>();
        web.m_webView()->page()->runJavaScript(
            QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(QLatin1String(id)),
            [answer](const QVariant& value) { *answer = value.toString(); });
        static_cast<void>(QTest::qWaitFor([&] { return answer->has_value(); }, 5000));
        return answer->value_or(QString());
    }

    // Whether the account page shows that account: its customer and fund
    // account numbers, and the firm's balance of its renminbi.
    bool ShowsAccount(KivWebViewController& web, const char* account) {
        const market::DemoAccount& a = Account(account);
        const QString line = PageText(web, "account");
        const QString funds = PageText(web, "funds");
        return line.contains(QStringLiteral("客户号：%1").arg(QString::fromStdString(a.m_strCustomer))) &&
               line.contains(QStringLiteral("资金账号：%1").arg(QLatin1String(account))) &&
               funds.contains(QString::fromStdString(market::Decimal(a.m_dCash, 2)));
    }

    // The account list's label of the account.
    QString Label(const char* account) const {
        return QStringLiteral("%1  %2 (普通)").arg(QString::fromStdString(Account(account).m_strName), account);
    }

    std::string Shown(KivWebViewController& web) {
        return (PageText(web, "account") + QStringLiteral(" | ") + PageText(web, "funds")).toStdString();
    }
};

TEST_F(ActiveAccount, TheAccountPageFollowsALoginAndASwitch) {
    Launch();
    if (HasFatalFailure()) return;
    auto* web = PageTabAs<KivWebViewController>(kAccountPageTab);
    ASSERT_NE(web, nullptr) << "the account page is a web page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsAccount(*web, kAccount); }, kWaitMs)) << Shown(*web);

    LogInSecondFromTheMenu();
    if (HasFatalFailure()) return;
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsAccount(*web, kSecondAccount); }, kWaitMs))
        << "after the login: " << Shown(*web);

    // The buy tab shown meanwhile, then the account page again.
    PageTab(0);
    CustonComboBox* switcher = Page()->m_loginzhCombo();
    const int first = switcher->findText(Label(kAccount));
    ASSERT_GE(first, 0);
    switcher->setCurrentIndex(first);
    emit switcher->activated(first);
    ASSERT_EQ(PageTabAs<KivWebViewController>(kAccountPageTab), web);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsAccount(*web, kAccount); }, kWaitMs))
        << "after the switch: " << Shown(*web);
}

TEST_F(ActiveAccount, APageMadeAfterTwoLoginsListsBothAndShowsTheActiveOne) {
    Launch(false);
    if (HasFatalFailure()) return;
    // The login from the menu turns the main window to the trading page,
    // which is made now.
    LogInSecondFromTheMenu();
    if (HasFatalFailure()) return;
    KivJyComboController* page = Page();
    ASSERT_NE(page, nullptr);
    CustonComboBox* switcher = page->m_loginzhCombo();
    QStringList labels;
    for (int i = 0; i < switcher->count(); ++i) labels << switcher->itemText(i);
    EXPECT_EQ(labels, (QStringList{Label(kAccount), Label(kSecondAccount)}));
    EXPECT_EQ(switcher->currentText(), Label(kSecondAccount)) << "the account active now";
}

}  // namespace
