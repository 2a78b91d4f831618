// End to end: the trading login window opened from the main window, in the
// program against the local market, as a trader meets it. It is a trading
// login only, centred on the main window, and Escape leaves it; the first
// click on the password field after an account typed from the list takes
// every key typed next; its tips line reads in either skin; and the credit
// page without a credit account asks for the credit login, through which
// the credit account comes in.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/controllers/KivJyComboController.h"

namespace {

using tradepagetest::TradePageRig;

constexpr char kLoginCreditAccount[] = "20001";

class LoginWindowInApp : public TradePageRig {
protected:
    void Customise(market::MarketOptions& options) override {
        options.m_accounts.push_back(
            marketrig::DemoAccountOf(kLoginCreditAccount, "200000001", "王五", market::DemoAccount::kCredit));
    }

    KivTradeLoginControllerV2* Form() { return KivTradeLoginWindowController::existingInstance()->m_loginVC(); }

    // The login window, shown and holding the keyboard as a window the
    // user works in does.
    QWidget* ActiveLoginWindow() {
        QWidget* window = delegate->GetTradeLoginWindow();
        if (!window || !window->isVisible()) return nullptr;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }

    // The name of the firm's first branch of that host type.
    static QString BranchOf(int hostType) {
        const auto firm = KivJyCoreV2::sharedInstance().GetCurrentQSInfo();
        if (!firm) return {};
        for (const auto& branch : firm->jsqsbranchs())
            if (branch && static_cast<int>(branch->hosttype()) == hostType) return branch->name();
        return {};
    }
};

TEST_F(LoginWindowInApp, IsATradingLoginOnlyCentredOnTheMainWindow) {
    Launch();
    if (HasFatalFailure()) return;
    delegate->menuClick(7100);
    QWidget* window = ActiveLoginWindow();
    ASSERT_NE(window, nullptr);
    KivTradeLoginControllerV2* form = Form();
    for (QWidget* startOnly :
         std::initializer_list<QWidget*>{form->tradeBox, form->hqButton, form->txSetButton, form->cancelButton})
        EXPECT_FALSE(startOnly->isVisible()) << startOnly->metaObject()->className();
    EXPECT_FALSE(form->showTipsLabel->text().contains(QStringLiteral("独立行情")))
        << form->showTipsLabel->text().toStdString();
    EXPECT_TRUE(form->m_loginbutton->isVisible());
    EXPECT_TRUE(form->password_Text->isVisible());
    // Nothing of the window lies outside it: it is no taller than its form.
    EXPECT_LE(form->m_loginbutton->mapTo(window, QPoint(0, form->m_loginbutton->height())).y(), window->height());
    EXPECT_LT(window->height(), KivTradeLoginControllerV2::kBaseHeight + form->tradeForm->height());

    const QRect main = delegate->appMainWindowController()->window()->frameGeometry();
    const QPoint centre = window->frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - main.center().x()), 1)
        << "main window " << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
    EXPECT_LE(std::abs(centre.y() - main.center().y()), 1);

    // Escape leaves it, and the program goes on.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(delegate->appMainWindowController()->window()->isVisible());
}

// The tips line under the form reads in either skin: its text stands out
// from the window's colour there, whichever skin the main window's menu
// chose before the login opened.
TEST_F(LoginWindowInApp, TheTipsLineReadsInEitherSkin) {
    Launch();
    if (HasFatalFailure()) return;
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white ? "white" : "black");
        if (white) delegate->OnSysSet_Whiteface();
        else delegate->OnSysSet_Blackface();
        delegate->menuClick(7100);
        QWidget* window = ActiveLoginWindow();
        ASSERT_NE(window, nullptr);
        KivTradeLoginControllerV2* form = Form();
        QTest::mouseClick(form->password_Text, Qt::LeftButton);
        QLabel* tips = form->showTipsLabel;
        ASSERT_EQ(tips->text(), QStringLiteral("请输入交易密码"));
        // The line as the window paints it; its colour at the right end,
        // past the text, is the window's there.
        const QImage shot = window->grab().toImage();
        const QRect line(tips->mapTo(window, QPoint(0, 0)), tips->size());
        const int ground = shot.pixelColor(line.right() - 2, line.center().y()).lightness();
        int contrast = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x < line.left() + line.width() / 2; ++x)
                contrast = std::max(contrast, std::abs(shot.pixelColor(x, y).lightness() - ground));
        EXPECT_GT(contrast, 120) << "the text's lightness lies within " << contrast << " of the window's " << ground;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
        ASSERT_FALSE(window->isVisible());
    }
}

TEST_F(LoginWindowInApp, TheFirstClickOnThePasswordTakesEveryKeyTypedNext) {
    Launch();
    if (HasFatalFailure()) return;
    delegate->menuClick(7100);
    QWidget* window = ActiveLoginWindow();
    ASSERT_NE(window, nullptr);
    KivTradeLoginControllerV2* form = Form();
    // The account logged in at the start is in the remembered list.
    ASSERT_GE(form->account_Combobox->findText(QString::fromLatin1(kAccount)), 0);

    QLineEdit* account = form->account_Combobox->lineEdit();
    QTest::mouseClick(account, Qt::LeftButton);
    ASSERT_TRUE(account->hasFocus()) << (QApplication::focusWidget()
                                             ? QApplication::focusWidget()->metaObject()->className()
                                             : "no widget")
                                     << " has the focus";
    account->selectAll();
    QTest::keyClick(account, Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(kAccount));
    EXPECT_EQ(account->text(), QString::fromLatin1(kAccount));

    QTest::mouseClick(form->password_Text, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form->password_Text)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no widget")
        << " has the focus";
    QWidget* typedInto = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClicks(typedInto, QStringLiteral("111111"));
    EXPECT_EQ(form->password_Text->text(), QStringLiteral("111111"));
    EXPECT_EQ(account->text(), QString::fromLatin1(kAccount)) << "the account is as typed";
}

TEST_F(LoginWindowInApp, TheCreditPageWithoutACreditAccountAsksForTheCreditLogin) {
    Launch();
    if (HasFatalFailure()) return;
    const QString creditBranch = BranchOf(1);
    ASSERT_FALSE(creditBranch.isEmpty());
    delegate->appMainWindowController()->SwitchXyJy();
    auto* page = dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_nhosttype(), 1);
    EXPECT_EQ(page->m_loginzhCombo()->count(), 0) << "the ordinary account is on no credit list";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->GetTradeLoginWindow()->isVisible(); }, kWaitMs))
        << "the credit page offers its login";
    KivTradeLoginControllerV2* form = Form();
    EXPECT_EQ(form->yyb_Combobox->currentText(), creditBranch) << "the login asks for a credit account";
    EXPECT_EQ(form->account_Combobox->currentText(), QString())
        << "no credit account is remembered: the ordinary one logged in is not offered";

    form->account_Combobox->setEditText(QString::fromLatin1(kLoginCreditAccount));
    form->password_Text->setText(QStringLiteral("111111"));
    form->m_loginbutton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->GetTradeLoginWindow()->isVisible(); }, kWaitMs));
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    page = dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_nhosttype(), 1);
    const market::DemoAccount& credit = m->Options().m_accounts.back();
    EXPECT_EQ(page->m_loginzhCombo()->currentText(),
              QStringLiteral("%1  %2 (信用)").arg(QString::fromStdString(credit.m_strName), kLoginCreditAccount));

    // Each page now has an account of its kind: neither asks again.
    delegate->appMainWindowController()->SwitchJy();
    QTest::qWait(700);
    EXPECT_FALSE(delegate->GetTradeLoginWindow()->isVisible());
}

}  // namespace
