/*
 * Runs the real program against a market in the same process and drives it through its own
 * widgets, from login to the trading page. SetUp starts the market and installs the recording
 * clock and alerts; Launch, which needs both, then starts the program and waits until its first
 * queries are answered. After that the helpers select tabs, cut the trading link and answer
 * alerts. Waiting is done with QTest::qWaitFor, which keeps the event loop running, since program
 * and market share this process.
 */
#include "TradePageRig.h"

#include <algorithm>
#include <cstdlib>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/appcore/ISession.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "app/MainFrameWindow.h"
#include "market/Calendar.h"
#include "market/TradeDesk.h"
#include "support/bundle_version.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/controllers/KivCancelController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace tradepagetest {

void TradePageRig::SetUp() {
    std::string error;
    market::MarketOptions options = marketrig::DemoFirmOptions({}, &error);
    ASSERT_TRUE(error.empty()) << error;
    // The demo account with its Hong Kong connect codes, which the login
    // reads after the account is in.
    market::DemoAccount account = market::CMarket::DefaultAccount();
    account.m_strHkHolder = "H000000001";
    // Replaces the whole account list, so the demo account is the only one unless Customise adds
    // more.
    options.m_accounts = {account};
    // A weekday morning in the session, whatever the hour of the run.
    const std::int64_t morning = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
    // The time is given in seconds since midnight: 10 * 3600 + 30 * 60 = 37800, half past ten. The
    // closure returns the same instant on each call, so market time stands still during a test.
    options.m_clock = [morning] { return morning; };
    // Has to come after the accounts are set, or they would overwrite what an override added, and
    // before the market is built from these options.
    Customise(options);
    m = std::make_unique<market::CMarket>(options);
    ASSERT_TRUE(m->Start(&error)) << error;
    clock.setMarket(m.get());
    kiv::platform::Clock::install(&clock);
    kiv::platform::AlertPresenter::install(&alerts);
    alerts.holdResponses(true);
    KivJyCoreV2::ResetSharedInstanceForTesting();
}

// Goes from the program down to the market: held alerts are answered, clients quit while the
// delegate still exists, then windows, sessions and the shared core go, and the market stops last.
// The checks on delegate and m cover tests that never launched or whose SetUp ended early.
void TradePageRig::TearDown() {
    while (alerts.respond(kiv::platform::kAlertFirstButtonReturn)) {
    }
    KivJyCoreV2::sharedInstance().QuitAllClient();
    if (delegate) {
        if (shown) delegate->appMainWindowController()->window()->close();
        if (delegate->hasLoginWindow()) delegate->GetTradeLoginWindow()->hide();
        delegate.reset();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    alerts.clear();
    // The presenter and the clock are members of this fixture, so the global pointers to them must
    // be cleared before it is destroyed.
    kiv::platform::AlertPresenter::install(nullptr);
    kiv::platform::Clock::install(nullptr);
    if (m) m->Stop();
}

// A failed ASSERT leaves only this function, not the test; the caller has to check HasFatalFailure
// before going on.
void TradePageRig::Launch(bool tradingPage) {
    delegate = std::make_unique<marketrig::TradingDelegate>(m->QuotePort(), m->TradePort());
    delegate->setBundleVersion(kivtest::FreshBundleVersion());
    delegate->setJobTimeOutMs(kJobTimeOutMs);
    // Connected before the program starts, so the signal cannot be missed. TearDown also reads the
    // flag to decide whether there is a main window to close.
    QObject::connect(delegate.get(), &KivAppDelegate::mainWindowShown, [this] { shown = true; });
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return delegate->hasLoginWindow() && delegate->GetTradeLoginWindow()->isVisible(); }, kWaitMs));
    ASSERT_TRUE(delegate->tradeError().isEmpty()) << delegate->tradeError().toStdString();
    KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
    ASSERT_NE(login, nullptr);
    login->account_Combobox->setEditText(QString::fromLatin1(kAccount));
    login->password_Text->setText(QStringLiteral("111111"));
    login->m_loginbutton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
    // The streamed text is evaluated only on failure, when there is at least one record, so index
    // 0 exists.
    ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();
    // The login's last query (the Hong Kong connect codes) answered: from
    // here on only the test's requests go to the market.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto client = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
            return client && !client->othergdinfo().empty();
        },
        kWaitMs))
        << "the Hong Kong connect codes";
    if (!tradingPage) return;
    delegate->appMainWindowController()->SwitchJy();
    ASSERT_NE(dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen()), nullptr);
    // The page opens on its buy screen, whose lists load at once: their
    // answers are in before the test goes on.
    auto* combo = dynamic_cast<KivComboBuyController*>(PageTab(0));
    ASSERT_NE(combo, nullptr);
    // Hides the member flag of the same name from here on. Gives the selected screen of a tab set,
    // or null when the pointer is null or of another class.
    const auto shown = [](KivMacBaseViewController* tabs) {
        auto* set = dynamic_cast<KivTabViewController*>(tabs);
        return set ? set->curVC() : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each poll, because the screens and their views may not exist at
            // first; the null checks come before the busy checks for the same reason.
            auto* orders = dynamic_cast<KivCancelController*>(shown(combo->m_uptab()));
            auto* holdings = dynamic_cast<KivQueryController*>(shown(combo->m_downtab()));
            return orders && orders->cancelView() && holdings && holdings->queryView() &&
                   !orders->cancelView()->model().isBusy() && !holdings->queryView()->model().isBusy();
        },
        kWaitMs))
        << "the buy screen's lists";
}

market::DemoAccount TradePageRig::CreditAccount() {
    market::DemoAccount credit =
        marketrig::DemoAccountOf(kCreditAccount, "200000001", "王五", market::DemoAccount::kCredit);
    credit.m_dCash = 500000;
    credit.m_dCreditLine = 300000;
    return credit;
}

// Asks the desk directly, without going through the program, so a test can compare the screen with
// the market's own figure. The lambda supplies the request's fields by number and gives an empty
// string for those it doesn't list.
long long TradePageRig::DeskMost(const std::string& account, const std::string& code, const char* flag,
                                 const QString& price) const {
    CTcLoopbackResult r;
    m->Desk()->Call(
        market::CTradeDesk::kMaxQuantity, account,
        [&](WORD id) {
            switch (id) {
                case 140: return code;
                case 949: return price.toStdString();
                case 130: return std::string(flag);
                case 166: return std::string("0");
                default: return std::string();
            }
        },
        &r);
    // Field numbers and row cells run in parallel: with fields {140, 201} the match is at i = 1
    // and the second cell of the first row is read. The row check in the condition keeps an empty
    // answer from being indexed.
    for (std::size_t i = 0; i < r.m_fields.size() && !r.m_rows.empty(); ++i)
        if (r.m_fields[i] == 201) return std::atoll(r.m_rows[0][i].c_str());
    return -1;
}

// Needs a finished Launch. Reports failure by its return value, so the caller has to assert on it.
bool TradePageRig::LogInCreditAccount() {
    delegate->menuClick(7100);
    KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
    if (!login || !delegate->GetTradeLoginWindow()->isVisible()) return false;
    const int branch = login->yyb_Combobox->findText(QStringLiteral("演示证券融资融券部"));
    if (branch < 0) return false;
    login->yyb_Combobox->setCurrentIndex(branch);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    emit login->yyb_Combobox->activated(branch);
    login->account_Combobox->setEditText(QString::fromLatin1(kCreditAccount));
    login->password_Text->setText(QStringLiteral("111111"));
    login->m_loginbutton->click();
    return QTest::qWaitFor(
        [&] {
            // The demo account holds index 0, so the second login appears at index 1.
            return !delegate->GetTradeLoginWindow()->isVisible() &&
                   KivJyCoreV2::sharedInstance().GetActiveClientInfo(1);
        },
        kWaitMs);
}

KivMacBaseViewController* TradePageRig::SetTab(KivMacBaseViewController* tabs, int index) {
    auto* set = dynamic_cast<KivTabViewController*>(tabs);
    if (!set) return nullptr;
    set->SelectIndex(index);
    return set->curVC();
}

// Works only while the trading page is the current screen, and gives null otherwise. Asking for a
// tab also switches to it.
KivMacBaseViewController* TradePageRig::PageTab(int index) {
    auto* page = dynamic_cast<KivJyComboController*>(delegate->appMainWindowController()->currentScreen());
    return page ? SetTab(page->m_tabvc(), index) : nullptr;
}

const market::Security* TradableShanghaiShare(const market::CMarket& m) {
    // rfind with position 0 is a prefix test: "600001" matches, "160001" does not.
    for (const market::Security& s : m.Universe().All())
        if (s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH && s.m_strCode.rfind("60", 0) == 0 &&
            !s.IsSuspended())
            return &s;
    return nullptr;
}

int TradePageRig::SessionId() const {
    const auto client = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
    return client ? client->sessionid() : 0;
}

// New connections are refused before the existing ones are dropped; the other way round, a quick
// reconnect could slip in between.
void TradePageRig::BreakTradeLinks() {
    m->SetCloseAtAccept(true);
    m->DropTradeLinks();
    const int session = SessionId();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            kiv::mobile::ISession* s = SessionMgr::Instance().FindSession(session);
            return s && s->GetState() == kiv::mobile::SS_ReConWait;
        },
        kWaitMs))
        << "the trading session did not give up reconnecting";
}

// Only lets connections in again and does not wait for one, so callers poll for the result they
// need.
void TradePageRig::AllowTradeLinks() { m->SetCloseAtAccept(false); }

namespace {

// "错误信息:10004,通讯错误或者客户机错误(7:10004)。": a query whose answer
// the engine lost, a grid's or the bank list's ("查询银行信息失败，错误信息:...").
bool IsLostQueryAlert(const kiv::platform::AlertRequest& request) {
    // Both marks are required. A refusal such as "转帐请求失败,证券系统返回的原因:\r银行密码错误" has neither, so
    // AlertAt counts it as the test's own.
    return request.informativeText.contains(QStringLiteral("错误信息:")) &&
           request.informativeText.contains(QStringLiteral("(7:"));
}

}  // namespace

void TradePageRig::AnswerLostQueryAlerts() {
    for (;;) {
        const auto& records = alerts.records();
        const auto held = std::find_if(records.begin(), records.end(),
                                       [](const auto& r) { return !r.response && !r.dismissed && !r.joined; });
        // Stops at the first held alert that belongs to the test. respond answers the oldest one,
        // so going further would answer that alert in place of a later lost query.
        if (held == records.end() || !IsLostQueryAlert(held->request)) return;
        if (!alerts.respond(kiv::platform::kAlertFirstButtonReturn)) return;
    }
}

// The index counts from the start of the test and includes alerts already answered, so after
// AlertAt(0) and Confirm the next message is AlertAt(1). With records lost query, A, B, index 1
// skips the first, passes A at n = 0 and returns B.
const kiv::platform::RecordingAlertPresenter::Record* TradePageRig::AlertAt(std::size_t index) {
    const kiv::platform::RecordingAlertPresenter::Record* found = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            AnswerLostQueryAlerts();
            std::size_t n = 0;
            for (const auto& record : alerts.records()) {
                if (IsLostQueryAlert(record.request)) continue;
                if (n++ == index) {
                    found = &record;
                    return true;
                }
            }
            return false;
        },
        kWaitMs));
    return found;
}

// Lost-query alerts are cleared first, so that the button press reaches the alert the test is
// waiting on.
void TradePageRig::Confirm() {
    AnswerLostQueryAlerts();
    ASSERT_TRUE(alerts.respond(kiv::platform::kAlertFirstButtonReturn));
}

// Makes no distinction between lost queries and the test's own alerts; it ends when respond finds
// nothing left to answer.
void TradePageRig::ConfirmAll() {
    while (alerts.respond(kiv::platform::kAlertFirstButtonReturn)) {
    }
}

}  // namespace tradepagetest
