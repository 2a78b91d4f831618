// The password change screen: the checks in order for both kinds, the
// trading core's constant-time comparison with the login password, the
// requests with their secure fields, the answers and the order in which
// the fields are emptied, the focus after each alert, the keys, the
// edition's chooser and length, and a second change after a first.
#include <QApplication>
#include <QComboBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "AccountRig.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/account/ETradePasswordView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using accounttest::Fields;
using accounttest::Rig;

// Runs the password change form twice over, once as a bare PasswordChangeModel on fakes and once
// as the real ETradePasswordView with key events. In the model tests type() fills the three
// inputs, doneButtonClick() runs the local checks, and what follows is either a tagged alert or a
// recorded request, which OnReceiveData() then answers. The tag of the latest alert decides where
// dismiss() leads, so an alert has to be shown before dismiss() is called. Inputs and alerts write
// to one event list, and that makes the order of emptying, alert and focus testable.
struct PasswordRig : Rig {
    explicit PasswordRig(const char* edition = "KIV")
        : Rig(edition), alerts(inputs.events), model(0, &custom, home.colors(), accounts()) {
        // The input record is copied, changed and set back on the client. 111111 becomes the login
        // password against which the trade kind's current password is checked.
        JYInputSave input = *client->inputsave();
        input.setPassword("111111");
        client->setInputsave(input);
        model.setTradeLink(&trade);
        model.setAlertSink(&alerts);
        model.setInputs(&inputs);
    }
    // The keys 1, 2 and 3 are the field numbers that also appear in the events, so "clear2" speaks
    // of the new password. Writing the map directly adds no event.
    void type(const char* current, const char* fresh, const char* confirm) {
        inputs.texts = {{1, current}, {2, fresh}, {3, confirm}};
    }
    QString lastAlert() const { return alerts.shown.empty() ? QString() : alerts.shown.back().text; }
    // -99 stands for no alert; the tags these tests expect run from 0 to 6, so it cannot pass for
    // one of them.
    int lastTag() const { return alerts.shown.empty() ? -99 : alerts.shown.back().tag; }
    // The alert answered with "确定", and its 0.1 s.
    void dismiss() {
        // The model moves the focus on a timer, so the answer alone changes nothing yet; the
        // manual clock has to pass 100 ms before the fields are looked at.
        model.handleResult(1000, lastTag());
        run(100);
    }

    // The declaration order matters: alerts is built on inputs.events, and model keeps pointers to
    // both, so it comes last and is destroyed first.
    accounttest::FakePasswordInputs inputs;
    accounttest::EventAlerts alerts;
    PasswordChangeModel model;
};

// Each row gets past the checks before its own and fails there. The first row leaves all three
// fields empty and still gets the alert for the current password, which shows that this check
// comes first.
TEST(PasswordChange, TheChecksInOrder) {
    const struct {
        // 0 is the trading password, 1 the fund password. 999999 passes as the current fund
        // password although the login password is 111111, because that kind is compared with
        // nothing locally.
        int kind;
        // 11111 and 1111111 are the right password one digit short and one digit long; both must
        // fail, so a matching beginning is not enough.
        const char* current;
        const char* fresh;
        const char* confirm;
        const char* text;
        // The tag is handed back with the alert's answer and selects the focus move, see
        // TheFocusAfterEachAlert. An empty and a wrong current password share tag 0.
        int tag;
    } cases[] = {
        {0, "", "", "", "请输入当前交易密码", 0},
        {0, "222222", "123456", "123456", "当前交易密码输入错误,请重新输入!", 0},
        {0, "11111", "123456", "123456", "当前交易密码输入错误,请重新输入!", 0},
        {0, "1111111", "123456", "123456", "当前交易密码输入错误,请重新输入!", 0},
        {0, "111111", "", "", "请输入新交易密码", 1},
        {0, "111111", "123456", "", "请确认新交易密码", 2},
        {0, "111111", "123456", "123457", "两次输入的交易密码不一致，请重新输入!", 3},
        {1, "", "", "", "请输入当前资金密码", 0},
        {1, "999999", "", "", "请输入新资金密码", 1},
        {1, "999999", "123456", "", "请确认新资金密码", 2},
        {1, "999999", "123456", "123450", "两次输入的资金密码不一致，请重新输入!", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.fresh + "/" + c.confirm + " kind " + std::to_string(c.kind));
        PasswordRig r;
        r.model.comboBoxSelectionDidChange(c.kind);
        r.type(c.current, c.fresh, c.confirm);
        r.model.doneButtonClick();
        EXPECT_EQ(r.lastAlert(), c.text);
        EXPECT_EQ(r.lastTag(), c.tag);
        EXPECT_EQ(r.alerts.shown.size(), 1u) << "one alert per failed check";
        EXPECT_TRUE(r.trade.sent.empty());
        // No answer was given to the alert, so the model still counts it as open.
        EXPECT_TRUE(r.model.alertShown());
    }
}

TEST(PasswordChange, WithoutALoggedInAccount) {
    PasswordRig r;
    // The account goes away after the model was built, so the click itself has to notice. The
    // three texts would pass the checks, which leaves the missing account as the reason for the
    // alert.
    r.active = nullptr;
    r.type("111111", "123456", "123456");
    r.model.doneButtonClick();
    EXPECT_EQ(r.lastAlert(), "请登录交易系统!");
    EXPECT_EQ(r.model.m_pclient, nullptr);
    EXPECT_TRUE(r.trade.sent.empty());
}

// Tag 0 by itself just moves the focus, as TheFocusAfterEachAlert shows. The emptying comes from
// the failed comparison, so this test goes through a real click instead of calling
// dealErrorFocus().
TEST(PasswordChange, AWrongCurrentPasswordIsEmptiedAfterItsAlert) {
    PasswordRig r;
    r.type("222222", "123456", "123456");
    r.model.doneButtonClick();
    EXPECT_EQ(r.inputs.text(1), "222222") << "while the alert shows";
    r.dismiss();
    EXPECT_EQ(r.inputs.text(1), "");
    EXPECT_EQ(r.inputs.focused, std::vector<int>{1});
    EXPECT_FALSE(r.model.alertShown());
}

TEST(PasswordChange, TheTradingCoreComparesInConstantTimeWithoutAPlainCopy) {
    auto client = querytest::Customer(false);
    JYInputSave input;
    input.setPassword("111111");
    client->setInputsave(input);
    // Since the stored form differs from what was typed, a typed password cannot be compared with
    // storedPassword() directly; IsLoginPassword() is the way to ask.
    EXPECT_NE(client->inputsave()->storedPassword(), "111111") << "the kept password is enciphered";
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*client, "111111"));
    // The wrong ones are empty, one digit short, one digit long, different in the last digit and
    // different in the first, so a comparison that skips either end or the length would be caught.
    for (const char* other : {"", "11111", "1111111", "111112", "211111"})
        EXPECT_FALSE(KivJyCoreV2::IsLoginPassword(*client, other)) << other;
    // Keeping a password replaces the former one: afterwards 654321 matches and 111111 does not.
    KivJyCoreV2::KeepLoginPassword(*client, "654321");
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*client, "654321"));
    EXPECT_FALSE(KivJyCoreV2::IsLoginPassword(*client, "111111"));
}

TEST(PasswordChange, TheRequestsOfBothKinds) {
    PasswordRig trade;
    trade.type("111111", "123456", "123456");
    trade.model.doneButtonClick();
    // An entry reads function/parameter. The parameter comes back with the answer, so 13 here is
    // the "13" given to OnReceiveData() in the next test.
    ASSERT_EQ(trade.sent(), QStringList{"106/13"});
    // The starred ids are password fields: 136 carries the new trading password. The current one
    // is absent from the request's own list.
    EXPECT_EQ(Fields(trade.trade.sent[0]), QStringList({"125=9", "120=200000001", "110=0", "136*=123456"}))
        << "the current trade password goes in the common fields only";
    EXPECT_TRUE(trade.model.isBusy());

    PasswordRig fund;
    fund.model.comboBoxSelectionDidChange(1);
    fund.type("999999", "654321", "654321");
    fund.model.doneButtonClick();
    ASSERT_EQ(fund.sent(), QStringList{"108/127"}) << "the fund password is left to the firm";
    // Here both passwords travel as fields, 135 the current and 137 the new one, because the firm
    // has to judge the current fund password itself.
    EXPECT_EQ(Fields(fund.trade.sent[0]),
              QStringList({"125=9", "120=200000001", "110=0", "135*=999999", "137*=654321"}));
}

TEST(PasswordChange, AnswersAndTheOrderOfEmptying) {
    PasswordRig trade;
    trade.type("111111", "123456", "123456");
    trade.model.doneButtonClick();
    // The list is emptied after the click, so what it holds next comes from the answer alone.
    trade.inputs.events.clear();
    trade.model.OnReceiveData(Rig::Answer(accounttest::AnswerText({{120, "账号"}}, {{"200000001"}}, 1)), "13");
    EXPECT_EQ(trade.lastAlert(), "交易密码已经更改,请记住新交易密码!");
    EXPECT_EQ(trade.inputs.events, (std::vector<std::string>{"clear1", "clear2", "clear3", "alert4"}))
        << "the trade password's form is emptied before its alert";
    trade.inputs.events.clear();
    // Success has tag 4, whose handling empties the three fields again and then focuses the first.
    // For the trading password this second emptying finds them empty already.
    trade.dismiss();
    EXPECT_EQ(trade.inputs.events, (std::vector<std::string>{"clear1", "clear2", "clear3", "focus1"}))
        << "and after it";
    EXPECT_FALSE(trade.model.isBusy());

    PasswordRig fund;
    fund.model.comboBoxSelectionDidChange(1);
    fund.type("999999", "654321", "654321");
    fund.model.doneButtonClick();
    fund.inputs.events.clear();
    // With 127 the same answer text is taken as the fund kind's. Its fields stay filled behind the
    // alert, and the form stays locked until dismiss() has run.
    fund.model.OnReceiveData(Rig::Answer(accounttest::AnswerText({{120, "账号"}}, {{"200000001"}}, 1)), "127");
    EXPECT_EQ(fund.lastAlert(), "资金密码已经更改,请记住新资金密码!");
    EXPECT_EQ(fund.inputs.events, std::vector<std::string>{"alert4"}) << "the fund password's only after it";
    EXPECT_TRUE(fund.model.isBusy()) << "until the alert is answered";
    fund.dismiss();
    EXPECT_EQ(fund.inputs.text(2), "");
    EXPECT_FALSE(fund.model.isBusy());

    // After a refusal, tag 5 moves the focus and clears nothing, so the user can correct the new
    // password without typing all three again. The number -51 stands directly before the firm's
    // text in the alert.
    PasswordRig refused;
    refused.type("111111", "123456", "123456");
    refused.model.doneButtonClick();
    refused.model.OnReceiveData(Rig::Refusal("新密码不能与旧密码相同"), "13");
    EXPECT_EQ(refused.lastAlert(), "错误信息:-51新密码不能与旧密码相同");
    EXPECT_EQ(refused.lastTag(), 5);
    refused.dismiss();
    EXPECT_FALSE(refused.model.isBusy());
    EXPECT_EQ(refused.inputs.text(2), "123456") << "the fields keep their text";
    EXPECT_EQ(refused.inputs.focused.back(), 1);

    PasswordRig other;
    // The answer is a success in form; its parameter 14 belongs to neither 13 nor 127, so it must
    // leave the form untouched.
    other.model.OnReceiveData(Rig::Answer(accounttest::AnswerText({{120, "账号"}}, {{"1"}}, 1)), "14");
    EXPECT_TRUE(other.alerts.shown.empty()) << "another parameter is no answer of this screen";
}

TEST(PasswordChange, TheFocusAfterEachAlert) {
    // Tag 3, two new entries that differ, empties both and returns to field 2, since neither can
    // be trusted to be the intended one. Tag 4 empties all three, and tag 6 does nothing.
    const struct {
        int tag;
        std::vector<std::string> events;
    } cases[] = {
        {0, {"focus1"}},
        {1, {"focus2"}},
        {2, {"focus3"}},
        {3, {"clear2", "clear3", "focus2"}},
        {4, {"clear1", "clear2", "clear3", "focus1"}},
        {5, {"focus1"}},
        {6, {}},
    };
    for (const auto& c : cases) {
        PasswordRig r;
        r.type("1", "2", "3");
        // Called directly, dealErrorFocus() acts at once; the delay belongs to handleResult(),
        // which the last part of this test covers.
        r.model.dealErrorFocus(c.tag);
        EXPECT_EQ(r.inputs.events, c.events) << c.tag;
    }
    // Nothing moves until 0.1 s after the alert, and only after "确定".
    PasswordRig r;
    r.model.handleResult(1000, 2);
    EXPECT_TRUE(r.inputs.focused.empty());
    r.run(100);
    EXPECT_EQ(r.inputs.focused, std::vector<int>{3});
}

TEST(PasswordChange, ARequestThatCannotGoOutLeavesTheFieldsUsable) {
    PasswordRig r;
    r.trade.refuse = true;
    r.type("111111", "123456", "123456");
    r.model.doneButtonClick();
    EXPECT_EQ(r.trade.refused, 1);
    // No answer will ever come for a refused request, so a form left busy here would stay locked.
    EXPECT_FALSE(r.model.isBusy());
    // The account the form holds is no longer the active one.
    PasswordRig moved;
    // Another customer object takes the place of the one the model was built with. The form must
    // notice this before sending, or the change would go out under the wrong account.
    moved.active = querytest::Customer(false);
    moved.type("111111", "123456", "123456");
    moved.model.doneButtonClick();
    EXPECT_TRUE(moved.trade.sent.empty());
    EXPECT_FALSE(moved.model.isBusy());
}

TEST(PasswordChange, ASecondChangeChecksAgainstTheNewPassword) {
    PasswordRig r;
    r.type("111111", "123456", "123456");
    r.model.doneButtonClick();
    // The success answer is what stores the new password on the client; sending the request does
    // not.
    r.model.OnReceiveData(Rig::Answer(accounttest::AnswerText({{120, "账号"}}, {{"200000001"}}, 1)), "13");
    r.dismiss();
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*r.client, "123456")) << "the account keeps the new password";
    r.type("123456", "654321", "654321");
    r.model.doneButtonClick();
    ASSERT_EQ(r.sent(), (QStringList{"106/13", "106/13"})) << "the new password passes the local check";
    // The second request is still unanswered, so the kept password is 123456 and the 111111 typed
    // now fails against it.
    r.type("111111", "222222", "222222");
    r.model.doneButtonClick();
    EXPECT_EQ(r.lastAlert(), "当前交易密码输入错误,请重新输入!") << "the old one no longer does";
}

TEST(PasswordChange, TheScreensFieldsKeysAndChooser) {
    kiv::platform::RecordingAlertPresenter presenter;
    // The presenter is installed globally and is a local object, so it has to be taken out again
    // before the test ends.
    kiv::platform::AlertPresenter::install(&presenter);
    webtest::ParserHome home;
    CustomSetting custom;
    auto client = querytest::Customer(false);
    JYInputSave input = *client->inputsave();
    input.setPassword("111111");
    client->setInputsave(input);
    ordertest::RecordingTradeLink trade;
    ETradePasswordView screen(0, &custom, [&](int) { return client; });
    screen.setLinks(&trade);
    screen.resize(600, 400);
    screen.show();
    // Digits only, at most six.
    QTest::keyClicks(screen.field(1), "12a3456789");
    // Of 12a3456789 the letter is dropped, 1 to 6 are kept, and 7, 8 and 9 no longer fit.
    EXPECT_EQ(screen.field(1)->text(), "123456");
    EXPECT_TRUE(screen.field(1)->echoMode() == QLineEdit::Password);
    // The typed digits give way to the login password, because Return in the third field will run
    // the local check.
    screen.field(1)->setText("111111");
    QTest::keyClick(screen.field(1), Qt::Key_Return);
    EXPECT_EQ(screen.focusWidget(), screen.field(2));
    QTest::keyClicks(screen.field(2), "123456");
    // The keypad's Enter is a different key code from Return and must move the focus just the
    // same.
    QTest::keyClick(screen.field(2), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(screen.focusWidget(), screen.field(3));
    QTest::keyClicks(screen.field(3), "123456");
    QTest::keyClick(screen.field(3), Qt::Key_Return);
    EXPECT_EQ(screen.focusWidget(), screen.control(PwControl::doneButton));
    EXPECT_EQ(trade.sent.size(), 1u) << "Return in the confirmation confirms";
    EXPECT_FALSE(screen.field(1)->isEnabled()) << "busy until the answer";

    // The chooser names both kinds, except in edition VOLQ; GALF takes 8.
    auto* chooser = static_cast<QComboBox*>(screen.control(PwControl::xgmmxlComboBox));
    EXPECT_TRUE(chooser->isEnabled());
    EXPECT_EQ(chooser->currentText(), "交易密码");
    // The edition code is set before each further screen is built. All three screens share this
    // one settings object, so the first is not checked again after this line.
    custom.setM_qsjc("VOLQ");
    ETradePasswordView volq(0, &custom, [&](int) { return client; });
    auto* fixed = static_cast<QComboBox*>(volq.control(PwControl::xgmmxlComboBox));
    EXPECT_FALSE(fixed->isEnabled());
    EXPECT_EQ(fixed->currentText(), "交易密码");
    custom.setM_qsjc("GALF");
    ETradePasswordView galf(0, &custom, [&](int) { return client; });
    galf.show();
    QTest::keyClicks(galf.field(2), "123456789");
    EXPECT_EQ(galf.field(2)->text(), "12345678");
    EXPECT_EQ(galf.model().tipText(), "您最多可以设置8位新密码,建议使用6位新密码，只允许输入0－9");
    // Nothing was recorded, so the confirmation by Return passed the checks without an alert.
    EXPECT_TRUE(presenter.records().empty());
    // This test has no ASSERT that could return early, so the line is reached even after a failed
    // check, and later tests do not inherit a pointer to a dead presenter.
    kiv::platform::AlertPresenter::install(nullptr);
}

TEST(PasswordChange, TheLayoutFromTheTop) {
    // The rows are 25 high and 35 apart, at 80, 115, 150 and 185; the button sits 50 below the
    // last. Labels start at 30 and are 120 wide, so the inputs begin at 150.
    const std::map<PwControl, QRectF> frames = LayOutPasswordScreen(400);
    EXPECT_EQ(frames.at(PwControl::showTipsLabel), QRectF(30, 15, 500, 50)) << "its bottom 65 below the top";
    EXPECT_EQ(frames.at(PwControl::xzmmlxLabel), QRectF(30, 80, 120, 25));
    EXPECT_EQ(frames.at(PwControl::xgmmxlComboBox), QRectF(150, 80, 120, 25));
    EXPECT_EQ(frames.at(PwControl::oldPasswordText), QRectF(150, 115, 120, 25));
    EXPECT_EQ(frames.at(PwControl::newPasswordText), QRectF(150, 150, 120, 25));
    EXPECT_EQ(frames.at(PwControl::newPasswordConfirmLabel), QRectF(30, 185, 120, 25));
    EXPECT_EQ(frames.at(PwControl::doneButton), QRectF(150, 235, 120, 25));
}

}  // namespace
