// End to end: what the password tab of the ordinary trading page shows for
// each outcome of a trade password change, in the program against the
// local market. The firm refuses the new password, changes it and loses
// the link before its answer, changes it and stays silent, or the link is
// down so that nothing leaves. The message says which; after a lost answer
// the trading core takes either password until the next login, and the
// login the session makes once its link is back settles on the one the
// firm holds, so the account stays logged in with the password that works.
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "market/TradeDesk.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/account/ETradePasswordView.h"
#include "trade/screens/controllers/KivPasswordController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using market::TradeFault;
using tradepagetest::TradePageRig;

using tradepagetest::Link;

struct PasswordCase {
    const char* name;
    TradeFault fault;
    Link link;
    const char* fresh;
    const char* text;  // what the message begins with
    bool changed;      // the firm holds the new password
};

const PasswordCase kCases[] = {
    {"refused", TradeFault::kNone, Link::Up, "12345678901234567", "错误信息:-40新密码应为1到16个字符", false},
    {"lostAfterTheFirmTookIt", TradeFault::kTakeThenDrop, Link::Up, "222333",
     "密码修改结果未知,请退出后用能登录的密码重新登录", true},
    {"firmSilent", TradeFault::kTakeSilently, Link::Up, "222333", "密码修改结果未知,请退出后用能登录的密码重新登录",
     true},
    {"notSent", TradeFault::kNone, Link::Breaks, "222333", "交易连接已断开,密码修改未发送", false},
};

constexpr char kOld[] = "111111";
constexpr int kReloginWaitMs = 100000;

class PasswordOutcomes : public TradePageRig, public ::testing::WithParamInterface<PasswordCase> {
protected:
    bool FirmOpens(const char* password) {
        ITcLoopbackDesk::Account account;
        return m->Desk()->CheckLogin(kAccount, password, "", &account);
    }
    // The alerts that tell a password change's outcome; a query of the page
    // that the dropped link ended may show an alert of its own besides.
    std::vector<QString> OutcomeAlerts() const {
        std::vector<QString> texts;
        for (const auto& record : alerts.records()) {
            const QString& text = record.request.informativeText;
            for (const PasswordCase& c : kCases)
                if (text.startsWith(QString::fromUtf8(c.text))) {
                    texts.push_back(text);
                    break;
                }
        }
        return texts;
    }
    std::string AllAlerts() const {
        std::string all;
        for (const auto& record : alerts.records()) all += record.request.informativeText.toStdString() + " | ";
        return all;
    }
    static bool CoreTakes(const char* password) {
        const auto client = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
        return client && KivJyCoreV2::IsLoginPassword(*client, QString::fromLatin1(password));
    }
};

TEST_P(PasswordOutcomes, TheMessageTellsTheOutcomeAndTheNextLoginSettlesThePassword) {
    const PasswordCase& c = GetParam();
    Launch();
    if (HasFatalFailure()) return;
    int relogins = 0;
    QObject observer;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kiv::notifications::MSG_JY_RELOGIN), [&](const auto&) { ++relogins; });
    auto* controller = PageTabAs<KivPasswordController>(7);
    ASSERT_TRUE(controller && controller->passwordView());
    ETradePasswordView& screen = *controller->passwordView();
    screen.field(1)->setText(QString::fromLatin1(kOld));
    screen.field(2)->setText(QString::fromLatin1(c.fresh));
    screen.field(3)->setText(QString::fromLatin1(c.fresh));

    m->SetTradeFault(market::CTradeDesk::kTradePassword, c.fault);
    if (c.link == Link::Breaks) BreakTradeLinks();
    screen.doneButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !OutcomeAlerts().empty(); }, kWaitMs)) << "no message: " << AllAlerts();
    EXPECT_TRUE(OutcomeAlerts().front().startsWith(QString::fromUtf8(c.text))) << AllAlerts();
    ConfirmAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.model().isBusy(); }, kWaitMs)) << "left busy";
    EXPECT_EQ(FirmOpens(c.fresh), c.changed);
    EXPECT_EQ(FirmOpens(kOld), !c.changed);

    const bool unknown = c.fault == TradeFault::kTakeSilently || c.fault == TradeFault::kTakeThenDrop;
    if (c.fault == TradeFault::kTakeSilently) {
        // Until a login tells, either password is the account's.
        EXPECT_TRUE(CoreTakes(kOld));
        EXPECT_TRUE(CoreTakes(c.fresh));
        m->DropTradeLinks();
    }
    if (c.link == Link::Breaks) AllowTradeLinks();
    if (unknown) {
        // The session's login after the drop tells which one the firm holds.
        // The refused login with the old password ends that link; the
        // session's next connection may wait for its timed reconnect.
        ASSERT_TRUE(QTest::qWaitFor([&] { return relogins > 0; }, kReloginWaitMs))
            << "the session did not log in again";
        EXPECT_TRUE(CoreTakes(c.fresh));
        EXPECT_FALSE(CoreTakes(kOld));
    } else {
        EXPECT_TRUE(CoreTakes(kOld));
        EXPECT_FALSE(CoreTakes(c.fresh));
    }
    ASSERT_NE(KivJyCoreV2::sharedInstance().GetActiveClientInfo(0), nullptr) << "the account is still logged in";
    EXPECT_EQ(OutcomeAlerts().size(), 1u) << "no further message: " << AllAlerts();
}

INSTANTIATE_TEST_SUITE_P(TradeOutcomes, PasswordOutcomes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
