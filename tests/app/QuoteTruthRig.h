// The program started against the local market for the end-to-end checks
// of what the quote screens show: the shipped home and screen layout, the
// quotes-only road to the main window, the market's clock under the
// test's hand, one security of every kind, and a table of shown values
// beside the market's own that reports every row that disagrees.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "SessionManager/bridge/market_rig.h"
#include "market/MarketData.h"
#include "marketrig/MarketDelegate.h"
#include "ui/platform/widgets/AlertPresenter.h"

class KivMacBaseViewController;

namespace truthtest {

inline constexpr int kWaitMs = 30000;

// The kinds of security the checks go through, and the one of each the
// market lists.
struct Pick {
    const char* kind;
    const market::Security* security = nullptr;
};
std::vector<Pick> EveryKind(const market::CMarket& m);
const market::Security* FindKind(const market::CMarket& m, const char* kind);

// The day's limits of a security by its board, from the previous close
// (the exchanges' rule: the step rounded to the price unit, then the
// price); none for a security without limits.
std::optional<std::pair<double, double>> BoardLimits(const market::Security& s, double dPrevClose);

// MACD's three lines (DIF, DEA, MACD) at the last of the closes, by the
// indicator's definition: exponential averages seeded with the first close.
std::array<double, 3> Macd(const std::vector<double>& closes, int shortN, int longN, int midN);

// A shown number: its value with its unit (万, 亿, 万亿, %, BP) taken out,
// and the step of its last digit in the same unit; none for a text that is
// no number ("--", empty).
struct Shown {
    double value = 0;
    double step = 1;
    int decimals = 0;
};
std::optional<Shown> ParseShown(const QString& text);

// One row of a check: what it is, what the screen shows, what the market
// says, and whether they agree.
struct Row {
    std::string kind;
    std::string screen;
    std::string field;
    std::string shown;
    std::string expected;
    bool agrees = false;
};

// The rows of a check; Report gives them as a table, the disagreeing ones
// marked.
class Table {
public:
    // The kind of security and the screen of the rows that follow.
    void SetKind(const std::string& kind) { m_kind = kind; }
    void SetScreen(const std::string& screen) { m_screen = screen; }
    // A number shown against the market's value: equal within half a step
    // of its last digit; a price also with the security's decimals
    // (decimals >= 0). A value of none expects no number ("--" or empty).
    void Number(const std::string& field, const QString& shown, std::optional<double> expected, int decimals = -1);
    // A text shown against the text expected.
    void Text(const std::string& field, const QString& shown, const QString& expected);
    // A flag (colour, presence) against the one expected.
    void Flag(const std::string& field, int shown, int expected);

    bool AllAgree() const;
    std::string Report() const;
    std::size_t size() const { return m_rows.size(); }

private:
    void Add(const std::string& field, const std::string& shown, const std::string& expected, bool agrees);

    std::string m_kind;
    std::string m_screen;
    std::vector<Row> m_rows;
};

// The program on the local market: made by Start, closed by the
// destructor (with the session layer shut down and the chart settings the
// run wrote removed when there were none before).
class Program {
public:
    Program();
    ~Program();

    // Starts the program on a home of its own (a bundle version no other
    // start of the process had) and waits for its main window; false (with
    // a test failure) when it does not come.
    bool Start();

    market::CMarket& Market() { return *m_rig; }
    bridgetest::MarketRig& Rig() { return m_rig; }
    marketrig::MarketDelegate& Delegate() { return *m_delegate; }
    // The market's moment, and a security's quote at it with five levels
    // (and, for a STAR share, the day's after-hours shares), as the market
    // answers it.
    market::MarketTime Now() { return m_rig->Answers().Now(); }
    market::Quote QuoteOf(const market::Security& s);
    // Moves the market's clock to a moment of its trading day.
    void SetTime(int nSeconds) { m_rig.SetTime(nSeconds); }

    // The screen the main window shows.
    KivMacBaseViewController* Current() const;
    template <class Screen>
    Screen* Current() const {
        return dynamic_cast<Screen*>(Current());
    }

private:
    kiv::platform::RecordingAlertPresenter m_alerts;
    bridgetest::MarketRig m_rig;
    std::unique_ptr<marketrig::MarketDelegate> m_delegate;
    QString m_settings;
    bool m_hadSettings = false;
    bool m_shown = false;
};

}  // namespace truthtest
