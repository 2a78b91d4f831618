// End to end: the transfer list of the ordinary trading page on a computer
// whose clock is set to another time zone (America/New_York, where the
// firm's morning is still the evening before), in the program against the
// local market. A transfer made from the bank tab today, as the firm dates
// it by Beijing time, is in the list, whose end date is the firm's trading
// day.
#include <QLineEdit>
#include <QtTest/QTest>

#include <cstdlib>
#include <ctime>

#include "TradePageRig.h"
#include "market/Calendar.h"
#include "market/TradeDesk.h"
#include "trade/screens/account/ETradeBankView.h"
#include "trade/screens/controllers/KivBankController.h"
#include "trade/screens/controllers/KivQueryController.h"
#include "trade/screens/query/ETradeFuncBarView.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace {

using tradepagetest::TradePageRig;

constexpr char kTransferBank[] = "1001";
constexpr char kZone[] = "America/New_York";

// The computer's clock: the moment the market is at, as the computer's own
// local time (the process's zone), with the system's timers.
class ZonedClock : public kiv::platform::Clock {
public:
    ZonedClock(const market::CMarket& m, Clock& system) : m_market(m), m_system(system) {}
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_market.Clock().NowEpochMs()); }
    Duration elapsed() const override { return m_system.elapsed(); }
    TimerId startTimer(Duration interval, bool repeat, std::function<void()> callback) override {
        return m_system.startTimer(interval, repeat, std::move(callback));
    }
    void cancelTimer(TimerId id) override { m_system.cancelTimer(id); }

private:
    const market::CMarket& m_market;
    Clock& m_system;
};

class TransferListInAnotherZone : public TradePageRig {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (zone) m_zone = zone;
        ::setenv("TZ", kZone, 1);
        ::tzset();
        TradePageRig::SetUp();
        if (HasFatalFailure()) return;
        kiv::platform::Clock::install(nullptr);
        m_zoned = std::make_unique<ZonedClock>(*m, kiv::platform::Clock::current());
        kiv::platform::Clock::install(m_zoned.get());
    }
    void TearDown() override {
        TradePageRig::TearDown();
        if (m_hadZone) ::setenv("TZ", m_zone.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

    std::unique_ptr<ZonedClock> m_zoned;
    std::string m_zone;
    bool m_hadZone = false;
};

TEST_F(TransferListInAnotherZone, TodaysTransferIsListedUpToTheFirmsTradingDay) {
    // The premise: the computer's date is the day before the firm's.
    const int firmDay = m->Clock().Now().m_nDate;
    const QDate computerDay = kiv::platform::Clock::current().now().date();
    ASSERT_EQ(computerDay.toString(QStringLiteral("yyyyMMdd")).toInt(),
              market::DateOfDay(market::DayNumber(firmDay) - 1))
        << "the computer's clock is not in another zone";

    Launch();
    if (HasFatalFailure()) return;
    KivMacBaseViewController* bankTabs = PageTab(6);
    auto* controller = dynamic_cast<KivBankController*>(SetTab(bankTabs, 0));
    ASSERT_TRUE(controller && controller->bankView());
    ETradeBankView& bank = *controller->bankView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.model().banks().size() == 2; }, kWaitMs)) << "the bank links";
    for (const auto& [field, text] :
         {std::pair{BankControl::yhmmText, "123456"}, std::pair{BankControl::zzjeText, "1000"}}) {
        auto* edit = static_cast<QLineEdit*>(bank.control(field));
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    bank.doneButtonClick();
    ASSERT_NE(AlertAt(0), nullptr) << "no confirmation";
    Confirm();
    const auto* message = AlertAt(1);
    ASSERT_NE(message, nullptr) << "no message";
    Confirm();
    CTcLoopbackResult moves;
    m->Desk()->Call(
        market::CTradeDesk::kBankTransfers, kAccount,
        [firmDay](WORD id) {
            if (id == 1101) return std::string(kTransferBank);
            return id == 126 || id == 127 ? std::to_string(firmDay) : std::string();
        },
        &moves);
    ASSERT_EQ(moves.m_rows.size(), 1u) << "the firm dates the transfer on its own day";

    auto* list = dynamic_cast<KivQueryController*>(SetTab(bankTabs, 3));
    ASSERT_TRUE(list && list->queryView()) << "the transfer list";
    ETradeUserInfoView& grid = *list->queryView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.model().isBusy() && grid.model().numberOfRows() > 0; }, kWaitMs))
        << "the list shows " << grid.model().numberOfRows() << " transfers, ending on "
        << grid.barView()->model().saveDate.nEndDate();
    EXPECT_EQ(grid.barView()->model().saveDate.nEndDate(), firmDay);
    // The grids write the firm's dates as 2024-05-17.
    const QString shownDay =
        QDate::fromString(QString::number(firmDay), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_GE(tradepagetest::GridRowShowing(grid.model(), shownDay), 0) << "today's transfer is among the rows";
}

}  // namespace
