// The program against the local market in this process, logged in to the
// demo account 10001 (with its Hong Kong connect codes) from its login
// window and showing the ordinary trading page, for the end-to-end tests of what a trading request's
// outcome shows. The market's clock stands on a weekday morning in the
// session; the engine gives up on an unanswered request after kJobTimeOutMs.
// Alerts are recorded and held until the test answers them.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>

#include "market/Market.h"
#include "marketrig/TradingDelegate.h"
#include "support/ui/MarketDayClock.h"
#include "ui/platform/widgets/AlertPresenter.h"

class KivMacBaseViewController;
class KivTabViewController;

namespace tradepagetest {

// Whether the trading link stays up for a request or is down when it is made.
enum class Link { Up, Breaks };

// The first Shanghai main-board share of the market that trades.
const market::Security* TradableShanghaiShare(const market::CMarket& m);

// The row of the grid that shows the text in one of its columns; -1 for none.
template <class Grid>
int GridRowShowing(const Grid& grid, const QString& text) {
    for (int row = 0; row < grid.numberOfRows(); ++row)
        for (int column = 0; column < 40; ++column)
            if (grid.cellText(row, column) == text) return row;
    return -1;
}

class TradePageRig : public ::testing::Test {
public:
    static constexpr int kWaitMs = 40000;
    static constexpr int kJobTimeOutMs = 10000;
    static constexpr char kAccount[] = "10001";
    static constexpr char kCreditAccount[] = "20001";

protected:
    // The market's options before it starts (its accounts).
    virtual void Customise(market::MarketOptions&) {}
    // The demo firm's credit account kCreditAccount (王五) with 500,000 of
    // cash of its own and a financing line of 300,000, for Customise to add.
    static market::DemoAccount CreditAccount();
    void SetUp() override;
    void TearDown() override;

    // Starts the program on a home of its own (a bundle version no other
    // start of the process had) and logs the demo account in; the main
    // window shows the trading page, unless tradingPage is false (it then
    // stays on the quote page, and the trading page is not made yet).
    void Launch(bool tradingPage = true);
    // Logs the credit account in beside the demo account, from the login
    // window the menu opens, at the credit branch, as the user does; whether
    // it is in (the login window gone, the credit account active).
    bool LogInCreditAccount();
    // The desk's answer (field 201, the most that may be traded) to a
    // maximum-quantity request of the account in that direction (flag, "0"
    // a buy) at that price; -1 without one.
    long long DeskMost(const std::string& account, const std::string& code, const char* flag,
                       const QString& price) const;
    // The screen of the trading page's tab at index (the tab selected), or
    // of a tab set's tab; null when it is of another class.
    KivMacBaseViewController* PageTab(int index);
    static KivMacBaseViewController* SetTab(KivMacBaseViewController* tabs, int index);
    template <class Screen>
    Screen* PageTabAs(int index) {
        return dynamic_cast<Screen*>(PageTab(index));
    }

    // The trading link drops and cannot come back until AllowTradeLinks:
    // returns once the account's session has given up reconnecting, so a
    // request made now is refused before it leaves.
    void BreakTradeLinks();
    void AllowTradeLinks();
    // The account's trading session id.
    int SessionId() const;

    // The alert at index, once shown; null when none came in time.
    // Alerts of the page's queries that a dropped link ended (the grids show
    // the engine's reason) are answered as they come and not counted.
    const kiv::platform::RecordingAlertPresenter::Record* AlertAt(std::size_t index);
    // Answers the oldest held alert with its first button.
    void Confirm();
    // Every held alert answered with its first button.
    void ConfirmAll();
    // Answers the held alerts of queries a dropped link ended, oldest first.
    void AnswerLostQueryAlerts();

    std::unique_ptr<market::CMarket> m;
    // The program's dates are the market's.
    kivtest::MarketDayClock clock{kiv::platform::Clock::current()};
    kiv::platform::RecordingAlertPresenter alerts;
    std::unique_ptr<marketrig::TradingDelegate> delegate;
    bool shown = false;
};

}  // namespace tradepagetest
