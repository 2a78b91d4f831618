// The trading login of the program against the local market, offscreen:
//
// - BM_LoginToLoginOK: from "登 录" pressed with the demo account typed in
//   to the login notice (MSG_LOGIN_OK): the trading link's connection,
//   function 100, the shareholder codes (1122) and the risk-account check
//   when the firm asks for it. Each iteration logs out first (untimed).
// - BM_QuotesOnlyToMainWindow: from "独立行情" to the main window shown, on
//   a launch into a fresh home whose session layer is new (the quote link
//   connects, the guest check and version query run).
// - BM_LoggedInCallsFloor: as many 5X calls as a login makes (counted on
//   the market's trading port during the first login), one after another,
//   on the session already logged in.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/TradingDelegate.h"
#include "support/WaitUntil.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/common/widgets/CustomSecureTextField.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using kivbench::WaitUntil;

namespace paths = kiv::platform::paths;

constexpr std::uint32_t kShareholderCodes = 1122;

// The 5X requests of the trading port: login checks and function calls.
int TradingRequests(market::CMarket& m) {
    int count = 0;
    for (const WORD function : {3006, 3017, 3020, 3013, 3018, 3019, 3021, 4000})
        count += m.TradeServer()->GetRequestCount(function);
    return count;
}

// A market, a home folder and the program launched to its login window,
// the alerts recorded; everything undone at the end.
class Run {
public:
    Run() : m_market(Options()) {
        kiv::platform::AlertPresenter::install(&m_alerts);
        std::string error;
        m_ok = m_error.empty() && m_market.Start(&error);
        if (!m_ok && m_error.empty()) m_error = error;
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &m_observer, kiv::notifications::MSG_LOGIN_OK, [this](const kiv::platform::Notification&) { ++m_loginOK; });
    }
    ~Run() {
        Close();
        kiv::platform::NotificationCenter::defaultCenter().removeObserver(&m_observer);
        kiv::platform::AlertPresenter::install(nullptr);
        m_market.Stop();
    }

    // The program started up to its login window on a fresh home; null
    // when it did not come.
    KivTradeLoginControllerV2* Launch() {
        m_shown = false;
        m_caches = std::make_unique<QTemporaryDir>();
        paths::setFolder(paths::Folder::Caches, m_caches->path());
        m_delegate = std::make_unique<marketrig::TradingDelegate>(m_market.QuotePort(), m_market.TradePort());
        m_delegate->setBundleVersion(QStringLiteral("bench-login"));
        QObject::connect(m_delegate.get(), &KivAppDelegate::mainWindowShown, [this] { m_shown = true; });
        m_delegate->applicationDidFinishLaunching();
        if (!WaitUntil([&] { return m_delegate->hasLoginWindow() && m_delegate->GetTradeLoginWindow()->isVisible(); }))
            return nullptr;
        return KivTradeLoginWindowController::existingInstance()->m_loginVC();
    }
    // The program closed and the session layer shut down.
    void Close() {
        if (!m_delegate) return;
        KivJyCoreV2::sharedInstance().QuitAllClient();
        if (m_shown) m_delegate->appMainWindowController()->window()->close();
        if (m_delegate->hasLoginWindow()) m_delegate->GetTradeLoginWindow()->hide();
        m_delegate.reset();
        SessionMgr::Instance().Shutdown();
    }

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    market::CMarket& market() { return m_market; }
    marketrig::TradingDelegate& delegate() { return *m_delegate; }
    int loginOK() const { return m_loginOK; }
    bool shown() const { return m_shown; }
    bool alerted() const { return !m_alerts.records().empty(); }

private:
    market::MarketOptions Options() { return marketrig::DemoFirmOptions({}, &m_error); }

    std::string m_error;
    market::CMarket m_market;
    std::unique_ptr<QTemporaryDir> m_caches;
    kiv::platform::RecordingAlertPresenter m_alerts;
    QObject m_observer;
    std::unique_ptr<marketrig::TradingDelegate> m_delegate;
    int m_loginOK = 0;
    bool m_shown = false;
    bool m_ok = false;
};

// Types the demo account and presses "登 录"; true once the notice came.
bool LogIn(Run& run, KivTradeLoginControllerV2& login) {
    const int before = run.loginOK();
    login.account_Combobox->setEditText(QStringLiteral("10001"));
    login.password_Text->setText(QStringLiteral("111111"));
    login.doneButtonClick();
    return WaitUntil([&] { return run.loginOK() > before || run.alerted(); }) && run.loginOK() > before;
}

void BM_LoginToLoginOK(benchmark::State& state) {
    Run run;
    KivTradeLoginControllerV2* login = run.ok() ? run.Launch() : nullptr;
    if (!login) {
        state.SkipWithError(run.ok() ? "the login window did not come" : run.error().c_str());
        return;
    }
    for (auto _ : state) {
        KivJyCoreV2::sharedInstance().QuitAllClient();
        QElapsedTimer clock;
        clock.start();
        if (!LogIn(run, *login)) {
            state.SkipWithError("the demo account did not log in");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_LoginToLoginOK)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_QuotesOnlyToMainWindow(benchmark::State& state) {
    Run run;
    if (!run.ok()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    for (auto _ : state) {
        KivTradeLoginControllerV2* login = run.Launch();
        if (!login) {
            state.SkipWithError("the login window did not come");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        login->hqButton->click();
        if (!WaitUntil([&] { return run.shown(); })) {
            state.SkipWithError("the main window did not come");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        run.Close();
    }
}
BENCHMARK(BM_QuotesOnlyToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoggedInCallsFloor(benchmark::State& state) {
    Run run;
    KivTradeLoginControllerV2* login = run.ok() ? run.Launch() : nullptr;
    if (!login) {
        state.SkipWithError(run.ok() ? "the login window did not come" : run.error().c_str());
        return;
    }
    const int before = TradingRequests(run.market());
    if (!LogIn(run, *login)) {
        state.SkipWithError("the demo account did not log in");
        return;
    }
    // The login's own requests, without the link's open and key exchange.
    const int calls = TradingRequests(run.market()) - before;
    const auto client = KivJyCoreV2::sharedInstance().GetMainClientInfo();
    SessionMgrBridge* bridge = run.delegate().GetSessionMgr();
    if (!client || !bridge || calls <= 0) {
        state.SkipWithError("no session logged in");
        return;
    }
    const QString request = login->sequence().GDDMRequestText(*client, false);
    QObject receiver;
    int answered = 0;
    SessionCallParam callBack;
    callBack.CallBackObj = &receiver;
    callBack.Sel = [&](const QVariant&, const QVariant&) { ++answered; };
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < calls; ++i) {
            const int want = answered + 1;
            if (!bridge->TCJYCall5xHJob(kShareholderCodes, request, client->sessionid(), callBack) ||
                !WaitUntil([&] { return answered >= want; })) {
                state.SkipWithError("a call was not answered");
                return;
            }
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["calls"] = calls;
}
BENCHMARK(BM_LoggedInCallsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
