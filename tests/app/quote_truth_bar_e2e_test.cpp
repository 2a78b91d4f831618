// End to end: the four indexes of the main window's bottom bar, as the
// program shows them against the local market, follow the market's clock:
// at each moment the bar's price, change, percentage and turnover of each
// index are the market's, and each index has moved between the moments;
// so they do after the quotes-only road is followed by a trading login,
// against a market that pushes as the program's own market does.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "app/QuoteTruthRig.h"
#include "marketrig/QuotesOnly.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

using truthtest::kWaitMs;

namespace truth_bar {

TEST(QuoteTruthMarket, TheBottomBarsIndexesAreTheMarketsAtEveryMoment) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    auto* bar = dynamic_cast<IndexQuoteBarView*>(program.Delegate().appMainWindowController()->window()->bottomBar());
    ASSERT_NE(bar, nullptr);
    truthtest::Table table;
    table.SetScreen("bottom bar");
    std::map<QString, double> first;
    // Seconds since midnight: 09:45, 10:02, 10:03 and 14:10. The middle two are one minute apart,
    // so the bar has to follow a small step as well as a long one.
    const int kMoments[] = {9 * 3600 + 45 * 60, 10 * 3600 + 2 * 60, 10 * 3600 + 3 * 60, 14 * 3600 + 10 * 60};
    for (const int nMoment : kMoments) {
        program.SetTime(nMoment);
        // For 10:02 the value is 36120: divided by 3600 it gives 10, and 602 minutes modulo 60
        // give 2.
        table.SetKind(QString::asprintf("%02d:%02d", nMoment / 3600, nMoment / 60 % 60).toStdString());
        // An entry holds both market and code. One the market does not list gives no quote, which
        // the wait counts as not yet shown and the checks below as a failure.
        const auto quoteOf = [&](const QString& entry) {
            const market::Security* s = program.Market().Universe().Find(
                IndexQuoteBarModel::EntryMarket(entry), IndexQuoteBarModel::EntryCode(entry).toStdString());
            return s ? std::optional<market::Quote>(program.QuoteOf(*s)) : std::nullopt;
        };
        // The bar asks every two seconds: until it shows this moment.
        const bool bShown = QTest::qWaitFor(
            [&] {
                // All entries have to match in the same pass; one index still at the old moment
                // keeps the wait going.
                for (const QString& entry : IndexQuoteBarModel::DefaultIndices()) {
                    const std::optional<QVariantMap> shown = bar->model().Quote(entry);
                    const std::optional<market::Quote> q = quoteOf(entry);
                    if (!shown || !q) return false;
                    // A price rounded to two decimals is up to 0.005 off the market's own, so the
                    // limit lies just above that.
                    if (std::fabs(shown->value("NOW").toString().toDouble() - q->Price()) > 0.006) return false;
                }
                return true;
            },
            kWaitMs);
        // A timeout does not end the test here, so the table below still records which values
        // differ.
        EXPECT_TRUE(bShown) << "the bar did not come to the market's moment";
        for (const QString& entry : IndexQuoteBarModel::DefaultIndices()) {
            const std::optional<market::Quote> q = quoteOf(entry);
            ASSERT_TRUE(q) << entry.toStdString();
            const std::optional<QVariantMap> shown = bar->model().Quote(entry);
            // An index the bar has no quote for is turned into texts from an empty map, so it
            // lands in the table instead of ending the run on an empty optional.
            const IndexQuoteTexts texts = IndexQuoteBarModel::Texts(shown.value_or(QVariantMap()));
            const std::string name = entry.toStdString();
            const int d = q->m_pSecurity->m_nDecimals;
            table.Number(name + " price", texts.price, q->Price(), d);
            // Without a last price the change is 0; subtracting would give the whole previous
            // close as a fall.
            table.Number(name + " change", texts.change, q->m_fLast > 0 ? q->m_fLast - q->m_fPrevClose : 0, d);
            table.Number(name + " percent", texts.percent, q->ChangePercent());
            table.Number(name + " turnover", texts.turnover, q->m_dAmount);
            if (!first.count(entry)) {
                first[entry] = q->Price();
            } else if (nMoment == kMoments[std::size(kMoments) - 1]) {
                // Hours later every index stands elsewhere.
                table.Flag(name + " moved", texts.price.toDouble() != first[entry], 1);
            }
        }
    }
    std::cout << table.Report();
    EXPECT_TRUE(table.AllAgree()) << table.Report();
}

// The menu's trading login after the quotes-only road; then, a quarter of
// an hour apart through the day, every index of the bar stands where the
// market's stands, each one having moved as the market's has.
TEST(QuoteTruthMarket, TheBottomBarsIndexesMoveOnAfterATradingLogin) {
    // Alerts are recorded here, so the login below can read the text of a refusal.
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    constexpr int kDay = bridgetest::MarketRig::kDay;
    // The clock starts at 09:40, before the first moment checked. It is atomic because the market
    // may read it from its own threads while the test moves it, and shared because the market's
    // options keep a copy of the pointer.
    auto now =
        std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, 9 * 3600 + 40 * 60}));
    std::string error;
    market::MarketOptions options = marketrig::DemoFirmOptions({}, &error);
    ASSERT_TRUE(error.empty()) << error;
    options.m_clock = [now] { return now->load(); };
    options.m_bPushThread = true;
    market::CMarket m(options);
    ASSERT_TRUE(m.Start(&error)) << error;
    std::vector<QVariantMap> logins;
    QObject observer;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kiv::notifications::MSG_LOGIN_OK,
        [&](const kiv::platform::Notification& note) { logins.push_back(note.userInfo); });
    // The trading core is one instance for the whole process, so the test starts by resetting what
    // an earlier one may have left in it.
    KivJyCoreV2::ResetSharedInstanceForTesting();
    {
        // The delegate lives in an inner scope: it is destroyed before the session manager is shut
        // down and the market stopped.
        marketrig::TradingDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        // Connected before the launch, so that the signal cannot come before there is someone to
        // hear it.
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
        ASSERT_TRUE(delegate.tradeError().isEmpty()) << delegate.tradeError().toStdString();
        auto* bar = dynamic_cast<IndexQuoteBarView*>(delegate.appMainWindowController()->window()->bottomBar());
        ASSERT_NE(bar, nullptr);

        delegate.menuClick(7100);
        // The window is asked for only once the delegate says it has one; until then the first
        // condition ends the check.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); }, kWaitMs));
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        login->account_Combobox->setEditText(QStringLiteral("10001"));
        login->password_Text->setText(QStringLiteral("111111"));
        login->m_loginbutton->click();
        // Either outcome ends the wait, so a refused login fails at once with the alert's text,
        // not after the full waiting time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !logins.empty() || !alerts.records().empty(); }, kWaitMs));
        ASSERT_TRUE(alerts.records().empty()) << alerts.records()[0].request.informativeText.toStdString();

        truthtest::Table table;
        table.SetScreen("bottom bar after a trading login");
        std::map<QString, std::pair<double, double>> before;  // shown and market prices
        // Every quarter of an hour of both sessions.
        std::vector<int> moments;
        // The two loops give seven moments each, 09:45 to 11:15 and 13:15 to 14:45. Across the
        // midday break the step is two hours.
        for (int t = 9 * 3600 + 45 * 60; t <= 11 * 3600 + 15 * 60; t += 15 * 60) moments.push_back(t);
        for (int t = 13 * 3600 + 15 * 60; t <= 14 * 3600 + 45 * 60; t += 15 * 60) moments.push_back(t);
        for (const int nMoment : moments) {
            // Storing the time is all that moves the market. The bar is not told, so it has to get
            // the new prices over its own connection.
            now->store(market::EpochMsOf(market::MarketTime{kDay, nMoment}));
            table.SetKind(QString::asprintf("%02d:%02d", nMoment / 3600, nMoment / 60 % 60).toStdString());
            const auto quoteOf = [&](const QString& entry) {
                const market::Security* s = m.Universe().Find(IndexQuoteBarModel::EntryMarket(entry),
                                                              IndexQuoteBarModel::EntryCode(entry).toStdString());
                return s ? std::optional<market::Quote>(m.Data().QuoteAt(*s, m.Answers().Now(), 5)) : std::nullopt;
            };
            // No quote at all is kept apart from a price of 0, so an index that was never shown
            // cannot pass for one at zero.
            const auto shownPrice = [&](const QString& entry) {
                const std::optional<QVariantMap> shown = bar->model().Quote(entry);
                return shown ? std::optional<double>(shown->value("NOW").toString().toDouble()) : std::nullopt;
            };
            const bool bAtMoment = QTest::qWaitFor(
                [&] {
                    for (const QString& entry : IndexQuoteBarModel::DefaultIndices()) {
                        const std::optional<double> shown = shownPrice(entry);
                        const std::optional<market::Quote> q = quoteOf(entry);
                        if (!shown || !q || std::fabs(*shown - q->Price()) > 0.006) return false;
                    }
                    return true;
                },
                kWaitMs);
            EXPECT_TRUE(bAtMoment) << "the bar did not come to the market's moment";
            for (const QString& entry : IndexQuoteBarModel::DefaultIndices()) {
                // The quote is taken again because those of the wait lived only inside its lambda;
                // the clock stands still until the next moment is stored.
                const std::optional<market::Quote> q = quoteOf(entry);
                ASSERT_TRUE(q) << entry.toStdString();
                const std::string name = entry.toStdString();
                const QString price =
                    IndexQuoteBarModel::Texts(bar->model().Quote(entry).value_or(QVariantMap())).price;
                table.Number(name + " price", price, q->Price(), q->m_pSecurity->m_nDecimals);
                const auto last = before.find(entry);
                // The first moment has nothing before it to compare with, so movement is checked
                // from the second one on.
                if (last != before.end()) {
                    // Whether the shown price moved is compared with whether the market's did: a
                    // bar that stays put while the market moves gives 0 against 1.
                    table.Flag(name + " moved", price.toDouble() != last->second.first,
                               q->Price() != last->second.second);
                    // If both stood still the flags above would agree at 0 against 0, so the
                    // market's own movement is required separately.
                    EXPECT_NE(q->Price(), last->second.second) << name << ": the market's index stood still";
                }
                // Replaced at every moment, after the comparison, so each step is measured from
                // the one before it and not from the morning.
                before[entry] = {price.toDouble(), q->Price()};
            }
        }
        std::cout << table.Report();
        EXPECT_TRUE(table.AllAgree()) << table.Report();
        // The clients quit and the window closes while the delegate and the market are both still
        // there to serve them.
        KivJyCoreV2::sharedInstance().QuitAllClient();
        delegate.appMainWindowController()->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    // The observer's callback writes to logins, a local of this test, so it is removed before that
    // goes out of scope.
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    // The recording presenter is a local too, so the installed pointer is cleared while it still
    // exists.
    kiv::platform::AlertPresenter::install(nullptr);
    // The market stops last, after the sessions that were connected to it have been shut down.
    m.Stop();
}

}  // namespace truth_bar
