// End to end: the account screens on the program's links (the trading core
// with its session) against the local market. Money moves from the demo
// bank to the securities account and back and the bank's balance follows;
// a balance query answers, also when the bank answers later; the trade
// password changes, the next login needs the new one and a second change
// works; the fund password changes; the collateral entry hands the
// ordinary account's codes to the credit account's order form.
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/account/DBPHZLockScreen.h"
#include "trade/screens/account/ETradeBankView.h"
#include "trade/screens/account/ETradePasswordView.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_form/OrderFormMarketRig.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds. It has to stay
// well above the 2 s a balance poll takes.
constexpr int kWaitMs = 20000;

// The lookup runs at each call, so a screen sees the account that is active at that moment and not
// the one from when it was built.
FuncBarModel::ActiveClient Accounts() {
    return [](int host) { return KivJyCoreV2::sharedInstance().GetActiveClientInfo(host); };
}

class AccountMarket : public ::testing::Test {
protected:
    // Read from SetUp and not from a constructor, so that an override in a derived fixture takes
    // effect.
    virtual bool Credit() const { return false; }
    void SetUp() override {
        kiv::platform::AlertPresenter::install(&alerts);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test gets to
        // use m while it is still null.
        ASSERT_EQ(rig.Start(Credit()), "");
        m = &rig.Market();
    }
    // Runs before the fixture's members are destroyed, so the presenter is taken out while alerts
    // still exists.
    void TearDown() override { kiv::platform::AlertPresenter::install(nullptr); }
    // The text of the alert after `before`, once it has come.
    QString AlertAfter(std::size_t before) {
        // The count taken before an action is also the index of the first alert after it; before +
        // 1 waits for the second. On a timeout the marker text makes the comparison fail instead
        // of reading past the end.
        if (!QTest::qWaitFor([&] { return alerts.records().size() > before; }, kWaitMs)) return "<none>";
        return alerts.records()[before].request.informativeText;
    }
    // Mode 10 is a transfer in, 11 a transfer out and 13 a balance query. The screen is returned
    // only after waiting for both banks, since the entries depend on the chosen bank.
    std::unique_ptr<ETradeBankView> Bank(int mode) {
        auto bank = std::make_unique<ETradeBankView>(Credit() ? 1 : 0, nullptr, Accounts());
        bank->connectToProgram(KivJyCoreV2::sharedInstance());
        bank->setTag(mode);
        bank->resize(900, 400);
        // Called by hand because the screen is never shown here; the wait for the banks comes
        // after it.
        bank->viewDidAppear();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bank->model().banks().size() == 2; }, kWaitMs)) << "the bank links";
        return bank;
    }
    static void Type(ETradeBankView& bank, BankControl field, const char* text) {
        auto* edit = static_cast<QLineEdit*>(bank.control(field));
        // keyClicks adds to what is there, and a test may fill the same field twice, so the old
        // text has to go first.
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    ordertest::OrderFormMarketRig rig;
    kiv::platform::RecordingAlertPresenter alerts;
    // Points into rig, which owns the market; set once the start has succeeded.
    market::CMarket* m = nullptr;
};

using BankTransferMarket = AccountMarket;

TEST_F(BankTransferMarket, MoneyMovesInAndOutAndTheBalanceFollows) {
    auto in = Bank(10);
    EXPECT_EQ(in->model().bankTitle(), "1001  模拟银行");
    // The renminbi bank asks for its own password on a transfer in.
    EXPECT_FALSE(in->control(BankControl::yhmmText)->isHidden());
    EXPECT_TRUE(in->control(BankControl::zjmmText)->isHidden());
    Type(*in, BankControl::yhmmText, "123456");
    Type(*in, BankControl::zzjeText, "1000.50");
    EXPECT_EQ(in->model().capitalText(), "(壹仟元伍角)");
    // One click gives two alerts: the confirmation with the amount at this index, then the firm's
    // answer at the next. The test does nothing between the two.
    std::size_t before = alerts.records().size();
    in->doneButtonClick();
    EXPECT_TRUE(AlertAfter(before).endsWith("转入金额:   1000.50 元"));
    EXPECT_TRUE(AlertAfter(before + 1).startsWith("转帐请求已提交,请在转帐查询中查看转帐结果!流水号:YZ"))
        << AlertAfter(before + 1).toStdString();
    // The cash starts at 1000000 and the bank at 500000. Moving 1000.50 gives 1001000.50 and
    // 498999.50; the tolerance is half a cent.
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1001000.50, 0.005);
    EXPECT_NEAR(m->Desk()->BankBalance("10001", "1001"), 498999.50, 0.005);
    EXPECT_EQ(static_cast<QLineEdit*>(in->control(BankControl::yhmmText))->text(), "") << "the password is emptied";

    // Out again, with the fund password the transfer out asks for.
    auto out = Bank(11);
    Type(*out, BankControl::zjmmText, "111111");
    Type(*out, BankControl::zzjeText, "500");
    before = alerts.records().size();
    out->doneButtonClick();
    EXPECT_TRUE(AlertAfter(before).endsWith("转出金额:   500 元"));
    EXPECT_TRUE(AlertAfter(before + 1).startsWith("转帐请求已提交"));
    // 1001000.50 - 500 = 1000500.50 in cash, and 498999.50 + 500 = 499499.50 at the bank.
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1000500.50, 0.005);
    EXPECT_NEAR(m->Desk()->BankBalance("10001", "1001"), 499499.50, 0.005);

    // More than the bank holds is refused.
    Type(*out, BankControl::zjmmText, "111111");
    // This is still the transfer out, so the limit is the securities account's cash: 2000000
    // against 1000500.50. The reason given names the withdrawable funds.
    Type(*out, BankControl::zzjeText, "2000000");
    before = alerts.records().size();
    out->doneButtonClick();
    EXPECT_EQ(AlertAfter(before + 1), "转帐请求失败,证券系统返回的原因:\r可取资金不足");
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1000500.50, 0.005);

    // Both transfers show in the firm's transfer list.
    CTcLoopbackResult moves;
    // Asks the desk directly, past the screens, with empty text for every input field.
    m->Desk()->Call(
        902, "10001", [](WORD) { return std::string(); }, &moves);
    // The refused transfer must leave no row, so the count is two and not three.
    ASSERT_EQ(moves.m_rows.size(), 2u) << "today's two transfers (the first cash came long ago)";
    EXPECT_EQ(moves.m_rows[0][4], "银行转证券");
    EXPECT_EQ(moves.m_rows[1][4], "证券转银行");

    // The balance, both passwords asked.
    auto balance = Bank(13);
    Type(*balance, BankControl::zjmmText, "111111");
    Type(*balance, BankControl::yhmmText, "123456");
    balance->doneButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !balance->model().balanceText().isEmpty(); }, kWaitMs));
    EXPECT_EQ(balance->model().balanceText(), "499499.50");
    EXPECT_FALSE(balance->model().isBusy());
}

TEST_F(BankTransferMarket, AWrongBankPasswordIsRefused) {
    auto in = Bank(10);
    Type(*in, BankControl::yhmmText, "000000");
    Type(*in, BankControl::zzjeText, "10");
    const std::size_t before = alerts.records().size();
    in->doneButtonClick();
    // The refusal is the second alert, so the wrong password is found only after the confirmation,
    // by the firm and not by the screen.
    EXPECT_EQ(AlertAfter(before + 1), "转帐请求失败,证券系统返回的原因:\r银行密码错误");
    EXPECT_NEAR(m->Desk()->Cash("10001"), 1000000.0, 0.005);
}

TEST_F(BankTransferMarket, ABankThatAnswersLaterIsPolled) {
    // One pending answer: the poll 2 s after it brings the balance.
    m->Desk()->SetBankBalancePolls(1);
    // Bank() passes no setting, so this test builds its screen itself. The setting is declared
    // before the screen and therefore outlives it.
    CustomSetting volq;
    volq.setM_qsjc("VOLQ");
    ETradeBankView bank(0, &volq, Accounts());
    bank.connectToProgram(KivJyCoreV2::sharedInstance());
    bank.setTag(13);
    bank.resize(900, 400);
    bank.viewDidAppear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.model().banks().size() == 2; }, kWaitMs));
    Type(bank, BankControl::zjmmText, "111111");
    Type(bank, BankControl::yhmmText, "123456");
    bank.doneButtonClick();
    // While the bank's answer is pending the model holds a value here, and it stays busy until the
    // poll has brought the balance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.model().stryhlsh.has_value(); }, kWaitMs)) << "pending";
    EXPECT_TRUE(bank.model().isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bank.model().balanceText().isEmpty(); }, kWaitMs))
        << "the poll after 2 s brings the balance";
    EXPECT_EQ(bank.model().balanceText(), "500000.00");
    // An optional without a value would not equal QString(), so after the balance it still holds a
    // value, now an empty one.
    EXPECT_EQ(bank.model().stryhlsh, QString());
    EXPECT_FALSE(bank.model().isBusy());
}

using PasswordChangeMarket = AccountMarket;

TEST_F(PasswordChangeMarket, TheTradePasswordChangesTheNextLoginNeedsItAndASecondChangeWorks) {
    ETradePasswordView screen(0, nullptr, Accounts());
    screen.connectToProgram(KivJyCoreV2::sharedInstance());
    // Field 1 takes the current password, 2 and 3 the new one and its repetition. Both get the
    // same text, so a mismatch is never what is tested.
    const auto change = [&](const char* current, const char* fresh) {
        screen.field(1)->setText(QString::fromLatin1(current));
        screen.field(2)->setText(QString::fromLatin1(fresh));
        screen.field(3)->setText(QString::fromLatin1(fresh));
        const std::size_t before = alerts.records().size();
        screen.doneButtonClick();
        const QString text = AlertAfter(before);
        // Waits until the model is idle, so the next change does not start while this one is still
        // running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.model().isBusy(); }, kWaitMs));
        return text;
    };
    EXPECT_EQ(change("111111", "123456"), "交易密码已经更改,请记住新交易密码!");
    ITcLoopbackDesk::Account account;
    // CheckLogin needs somewhere to put the account; only its result matters here.
    EXPECT_FALSE(m->Desk()->CheckLogin("100000001", "111111", "", &account)) << "the old password no longer opens";
    EXPECT_TRUE(m->Desk()->CheckLogin("100000001", "123456", "", &account)) << "the next login needs the new one";
    // The account's requests now carry the new password: a second change
    // passes the local check and the firm's.
    EXPECT_EQ(change("123456", "654321"), "交易密码已经更改,请记住新交易密码!");
    EXPECT_TRUE(m->Desk()->CheckLogin("100000001", "654321", "", &account));
    // After two changes 654321 is current, so 123456 is out of date. The text lacks the "错误信息"
    // prefix that the firm's refusals carry in the next test.
    EXPECT_EQ(change("123456", "111111"), "当前交易密码输入错误,请重新输入!");
}

TEST_F(PasswordChangeMarket, TheFundPasswordIsCheckedByTheFirm) {
    ETradePasswordView screen(0, nullptr, Accounts());
    screen.connectToProgram(KivJyCoreV2::sharedInstance());
    // Entry 1 of the box is the fund password. It is chosen before any field is filled, and the
    // same three fields then serve for it.
    screen.model().comboBoxSelectionDidChange(1);
    const auto change = [&](const char* current, const char* fresh) {
        screen.field(1)->setText(QString::fromLatin1(current));
        screen.field(2)->setText(QString::fromLatin1(fresh));
        screen.field(3)->setText(QString::fromLatin1(fresh));
        const std::size_t before = alerts.records().size();
        screen.doneButtonClick();
        return AlertAfter(before);
    };
    EXPECT_EQ(change("000000", "222222"), "错误信息:-41当前资金密码错误");
    // The lambda returns as soon as the alert is there, so the wait for the model to become idle
    // stands between the calls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.model().isBusy(); }, kWaitMs));
    EXPECT_EQ(change("111111", "222222"), "资金密码已经更改,请记住新资金密码!");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.model().isBusy(); }, kWaitMs));
    EXPECT_EQ(change("111111", "333333"), "错误信息:-41当前资金密码错误") << "the old fund password is gone";
}

class CollateralEntryMarket : public AccountMarket {
protected:
    // Makes SetUp start the rig with a credit account; everything else is inherited.
    bool Credit() const override { return true; }
};

// The order-entry controller's part: the records go to the order form.
class FormUnlock : public DbpTradeDelegate {
public:
    explicit FormUnlock(ETradeWTView& form) : m_form(form) {}
    void tradeDBPHZunlockscreen(const QVariantList& records, const QString& ptzh, const QString& ptmm) override {
        // The form gets the records before the count goes up, so a test that has seen calls reach
        // 1 can read the form at once.
        m_form.getDBPHZGDDMData(records, ptzh, ptmm);
        ++calls;
    }
    int calls = 0;

private:
    // Only a reference, so the form has to outlive this object; the test declares the form first.
    ETradeWTView& m_form;
};

TEST_F(CollateralEntryMarket, TheEntryUnlocksTheCreditAccountsForm) {
    ETradeWTView form(8, 8, 1, nullptr, nullptr, 32);
    form.resize(320, 260);
    form.connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
    FormUnlock unlock(form);
    DBPHZLockScreen entry(nullptr, Accounts());
    entry.connectToProgram(KivJyCoreV2::sharedInstance());
    // The delegate is declared before the entry screen and is destroyed after it, so the pointer
    // stays valid for the screen's whole life.
    entry.setTradeDelegate(&unlock);
    entry.resize(600, 400);

    QTest::keyClicks(entry.accountField(), "20002");
    QTest::keyClicks(entry.passwordField(), "000000");
    std::size_t before = alerts.records().size();
    entry.doneButtonClick();
    // Unlike a transfer there is no confirmation first, so the refusal is the first alert after
    // the click.
    EXPECT_EQ(AlertAfter(before), "普通账户密码错误");
    EXPECT_EQ(unlock.calls, 0) << "the screen stays";

    // Without this the new keys would be added to any text left in the field. The account typed
    // for the first try is kept and used again.
    entry.passwordField()->clear();
    QTest::keyClicks(entry.passwordField(), "111111");
    entry.doneButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlock.calls == 1; }, kWaitMs));
    EXPECT_EQ(entry.passwordField()->text(), "");
    EXPECT_EQ(form.model().saveDate.DBPHZ_dfkhh(), "20002");
    // The form puts the market in front of each code, and the order is that of the rows.
    EXPECT_EQ(form.model().DBPHZGDDMArray, (QStringList{"沪A A000000003", "深A 0000000003"}))
        << "the ordinary account's two codes";
    // Index 1 is the second entry, "深A 0000000003". What gets stored is the bare code without the
    // market in front.
    form.model().selectPtGddm(1);
    EXPECT_EQ(form.model().saveDate.DBPHZ_ptgddm(), "0000000003");
}

}  // namespace
