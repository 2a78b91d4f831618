// The collateral-transfer entry screen: edition TIRB's two checks, the
// other editions' empty entries, the 1122 request with its secure
// password, the shareholder records handed to the delegate in row order,
// failures and answers without rows, the password dropped after use, the
// confirmation without entries and the layout.
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "AccountRig.h"
#include "trade/screens/account/DBPHZLockScreen.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using accounttest::Fields;
using accounttest::Rig;

// Takes the place of an order form at the receiving end. An empty list proves that nothing was
// unlocked, and a size of one proves a single handover.
class RecordingDelegate : public DbpTradeDelegate {
public:
    void tradeDBPHZunlockscreen(const QVariantList& records, const QString& ptzh, const QString& ptmm) override {
        // The arguments come as references, so they are copied into the Call. The tests read them
        // after the model has dropped its own password.
        calls.push_back({records, ptzh, ptmm});
    }
    struct Call {
        QVariantList records;
        QString account, password;
    };
    std::vector<Call> calls;
};

// Counts the calls instead of touching widgets, so the model can be tested without a screen.
class FakeInputs : public DbpInputs {
public:
    void clearPassword() override { ++cleared; }
    void focusPassword() override { ++focused; }
    int cleared = 0;
    int focused = 0;
};

// The base Rig is built first, since the model's constructor already uses what it provides. The
// model is declared last and so destroyed first, while the delegate and the inputs it was given
// still exist.
struct EntryRig : Rig {
    explicit EntryRig(const char* edition = "KIV") : Rig(edition, true), model(&custom, home.colors(), accounts()) {
        model.setTradeLink(&trade);
        model.setAlertSink(&alerts);
        model.setTradeDelegate(&delegate);
        model.setInputs(&inputs);
    }
    RecordingDelegate delegate;
    FakeInputs inputs;
    CollateralEntryModel model;
};

// Each row follows the order of the column numbers, and the last argument equals the number of
// rows, as in the smaller answers below. The rows differ in code, kind and seat but share one fund
// account, so a mixed-up order would show.
const std::string kCodes =
    accounttest::AnswerText({{123, "股东代码"}, {121, "资金帐号"}, {125, "帐号类别"}, {173, "席位"}},
                            {{"A000000003", "20002", "1", "18001"},
                             {"0000000003", "20002", "0", "28001"},
                             {"B000000003", "20002", "3", "18002"}},
                            3);

TEST(CollateralEntry, EditionTirbAsksForBothEntries) {
    EntryRig r("TIRB");
    EXPECT_EQ(r.model.accountCaption(), "普通账户卡号: ") << "the account card names no brand";
    // With both entries empty the alert names the account, so that check comes first. The password
    // check is reached only by the next click, which has an account.
    EXPECT_FALSE(r.model.doneButtonClick("", ""));
    EXPECT_EQ(r.alerts.shown.back().text, "请输入普通账户卡号!");
    EXPECT_EQ(r.alerts.shown.back().tag, 4);
    EXPECT_FALSE(r.model.doneButtonClick("20002", ""));
    EXPECT_EQ(r.alerts.shown.back().text, "请输入普通账号密码!");
    EXPECT_TRUE(r.trade.sent.empty());
    EXPECT_TRUE(r.model.doneButtonClick("20002", "111111"));
    // The whole list is compared, which also shows that the two refused clicks queued nothing for
    // later.
    EXPECT_EQ(r.sent(), QStringList{"1122/125"});
}

TEST(CollateralEntry, OtherEditionsSendWhatWasTyped) {
    EntryRig r;
    EXPECT_EQ(r.model.accountCaption(), "普通资金账号: ");
    EXPECT_TRUE(r.model.doneButtonClick("", ""));
    ASSERT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.trade.sent[0].function, 1122);
    // Field 298 carries the account and 158 the password. The star marks the field that goes under
    // the cipher, so a password sent in the clear would fail here even with the right text.
    EXPECT_EQ(Fields(r.trade.sent[0]), QStringList({"125=9", "113=1", "110=7", "298=", "158*="}))
        << "the password field goes under the cipher, empty or not";
    EXPECT_TRUE(r.alerts.shown.empty());
    EntryRig typed;
    typed.model.doneButtonClick("20002", "111111");
    EXPECT_EQ(Fields(typed.trade.sent[0]), QStringList({"125=9", "113=1", "110=7", "298=20002", "158*=111111"}));
}

TEST(CollateralEntry, TheRecordsGoToTheDelegateInRowOrder) {
    EntryRig r;
    r.model.doneButtonClick("20002", "111111");
    // The click has to come first: the answer holds only the rows, while the account and password
    // handed over are the ones typed for the request. The "125" matches the second part of the
    // sent "1122/125".
    r.model.OnReceiveData(Rig::Answer(kCodes), "125");
    ASSERT_EQ(r.delegate.calls.size(), 1u);
    const RecordingDelegate::Call& call = r.delegate.calls[0];
    EXPECT_EQ(call.account, "20002");
    EXPECT_EQ(call.password, "111111");
    ASSERT_EQ(call.records.size(), 3);
    // Column 123 becomes gddm, 121 zjzh, 125 zhlb and 173 xw, whatever the captions say.
    EXPECT_EQ(call.records[0].toMap(),
              (QVariantMap{{"gddm", "A000000003"}, {"zjzh", "20002"}, {"zhlb", "1"}, {"xw", "18001"}}));
    EXPECT_EQ(call.records[1].toMap().value("gddm"), "0000000003");
    EXPECT_EQ(call.records[2].toMap().value("zhlb"), "3");
    // The delegate received 111111 although nothing is left here, so clearing must not come before
    // the password is taken for the handover.
    EXPECT_EQ(r.model.saveDate.DBPHZ_dfmm(), "") << "the screen keeps no copy of the password";
    EXPECT_EQ(r.model.saveDate.DBPHZ_dfkhh(), "20002");
    EXPECT_EQ(r.inputs.cleared, 1) << "the field is emptied";
    // Missing fields give empty texts.
    EntryRig few;
    few.model.doneButtonClick("", "");
    few.model.OnReceiveData(Rig::Answer(accounttest::AnswerText({{123, "股东代码"}}, {{"A1"}}, 1)), "125");
    ASSERT_EQ(few.delegate.calls.size(), 1u);
    // The whole map is compared, so the three keys without a column must be present with empty
    // text, not left out.
    EXPECT_EQ(few.delegate.calls[0].records[0].toMap(),
              (QVariantMap{{"gddm", "A1"}, {"zjzh", ""}, {"zhlb", ""}, {"xw", ""}}));
}

TEST(CollateralEntry, AFailureAlertsAndTheScreenStays) {
    EntryRig r;
    r.model.doneButtonClick("20002", "000000");
    r.model.OnReceiveData(Rig::Refusal("普通账户密码错误"), "125");
    EXPECT_TRUE(r.delegate.calls.empty());
    ASSERT_EQ(r.alerts.shown.size(), 1u);
    EXPECT_EQ(r.alerts.shown[0].title, "提示");
    EXPECT_EQ(r.alerts.shown[0].text, "普通账户密码错误");
    EXPECT_EQ(r.alerts.shown[0].tag, 4);
    EXPECT_EQ(r.model.saveDate.DBPHZ_dfmm(), "") << "a failed answer drops the password too";
    // The alert is answered with the tag it was shown with. Tag 4 leaves the focus count at 0,
    // while tag 1 below raises it to 1.
    r.model.handleResult(1000, 4);
    r.run(100);
    EXPECT_EQ(r.inputs.focused, 0) << "tag 4 moves no focus";
    r.model.dealErrorFocus(1);
    EXPECT_EQ(r.inputs.focused, 1);

    EntryRig rowless;
    rowless.model.doneButtonClick("20002", "111111");
    rowless.model.OnReceiveData(Rig::Answer(accounttest::AnswerText({{123, "股东代码"}}, {}, 0)), "125");
    EXPECT_TRUE(rowless.delegate.calls.empty());
    EXPECT_TRUE(rowless.alerts.shown.empty()) << "a success without codes does nothing";
}

TEST(CollateralEntry, ConfirmingWithoutEntriesTakesTheActiveCreditAccount) {
    EntryRig r("VOLQ");
    // Cleared by hand, so the next check passes only if the confirmation itself looks the account
    // up again.
    r.model.m_pclient = nullptr;
    r.model.doneButtonClick2();
    EXPECT_EQ(r.model.m_pclient, r.client) << "the active credit account again";
    ASSERT_EQ(r.trade.sent.size(), 1u);
    EXPECT_EQ(r.trade.sent[0].value(298), "");
    EXPECT_EQ(r.trade.sent[0].value(158), "");
    // Without a credit account nothing is sent.
    EntryRig none;
    // The account is taken away after the model was built. That nothing is sent shows the lookup
    // happens at the click, not only at construction.
    none.active = nullptr;
    none.model.doneButtonClick2();
    EXPECT_TRUE(none.trade.sent.empty());
    // Another active account: nothing either, and the password is dropped.
    EntryRig other;
    other.active = querytest::Customer(true);
    other.model.doneButtonClick("20002", "111111");
    EXPECT_TRUE(other.trade.sent.empty());
    EXPECT_EQ(other.model.saveDate.DBPHZ_dfmm(), "");
}

TEST(CollateralEntry, TheLayoutAtTwoSizes) {
    for (const auto& [size, tirb] : std::vector<std::pair<QSizeF, bool>>{{{600, 400}, false}, {{1000, 500}, true}}) {
        const double w = size.width(), h = size.height();
        // For 600 by 400 the first row's lower edge is at 400 - 240 = 160. The label is 25 high
        // and starts at 135, the field is 30 high and starts at 130, so both end on the same line.
        // The button's top is 160 + 80 - 30 = 210. QRectF compares with a tolerance, so rounding
        // in 0.6 * h does no harm.
        const std::map<DbpControl, QRectF> f = LayOutCollateralEntry(size, tirb);
        // From the bottom edge: the first row at 0.6 h, the second 40 lower,
        // the button 80 lower; turned top-down.
        EXPECT_EQ(f.at(DbpControl::nameLabel1), QRectF(w / 2 - 120, h - 0.6 * h - 25, 120, 25));
        EXPECT_EQ(f.at(DbpControl::ptGDDMText), QRectF(w / 2, h - 0.6 * h - 30, 130, 30));
        EXPECT_EQ(f.at(DbpControl::nameLabel2), QRectF(w / 2 - 120, h - 0.6 * h + 40 - 25, 120, 25));
        EXPECT_EQ(f.at(DbpControl::passwordText), QRectF(w / 2, h - 0.6 * h + 40 - 30, 130, 30));
        EXPECT_EQ(f.at(DbpControl::doneButton), QRectF(w / 2 + 25, h - 0.6 * h + 80 - 30, 80, 30));
        // For TIRB the hint is absent from the map altogether, so callers must not look it up with
        // at() there.
        EXPECT_EQ(f.count(DbpControl::tf_info), tirb ? 0u : 1u);
    }
    EXPECT_EQ(LayOutCollateralEntry({600, 400}, false).at(DbpControl::tf_info), QRectF(180, 280, 240, 60));
}

TEST(CollateralEntry, TheScreenConfirmsWithReturnInThePassword) {
    kiv::platform::RecordingAlertPresenter presenter;
    // The presenter is a local object, so the last line of the test takes it out again before it
    // goes out of scope.
    kiv::platform::AlertPresenter::install(&presenter);
    webtest::ParserHome home;
    CustomSetting custom;
    auto client = querytest::Customer(true);
    ordertest::RecordingTradeLink trade;
    DBPHZLockScreen screen(&custom, [&](int) { return client; });
    screen.setLinks(&trade);
    screen.resize(600, 400);
    screen.show();
    EXPECT_EQ(static_cast<QLabel*>(screen.control(DbpControl::nameLabel1))->text(), "普通资金账号: ");
    EXPECT_EQ(static_cast<QLabel*>(screen.control(DbpControl::tf_info))->text(),
              "可以无需输入账号和密码，直接点击确定进入下一步操作");
    EXPECT_EQ(screen.passwordField()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(screen.accountField(), "20002");
    QTest::keyClicks(screen.passwordField(), "111111");
    // Return alone has to send the request; the test never calls the button's handler.
    QTest::keyClick(screen.passwordField(), Qt::Key_Return);
    ASSERT_EQ(trade.sent.size(), 1u);
    EXPECT_EQ(trade.sent[0].value(298), "20002");
    // The answer goes straight to the model, so the emptied field below proves that the screen
    // passes the model's clearing on to the real widget.
    screen.model().OnReceiveData(Rig::Answer(kCodes), "125");
    EXPECT_EQ(screen.passwordField()->text(), "") << "emptied after the answer";
    EXPECT_TRUE(presenter.records().empty());
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace
