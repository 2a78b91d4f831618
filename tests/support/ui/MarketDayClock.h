// A clock for the program in a test against the local market: the market's
// date and time as the wall clock, so the screens' dates (today's lists, a
// week back) are the market's days, and the system's own monotonic time and
// timers.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "market/Market.h"
#include "ui/platform/Clock.h"

namespace kivtest {

class MarketDayClock : public kiv::platform::Clock {
public:
    explicit MarketDayClock(Clock& system) : m_system(system) {}
    void setMarket(const market::CMarket* m) { m_market = m; }
    QDateTime now() const override {
        if (!m_market) return m_system.now();
        const market::MarketTime t = m_market->Clock().Now();
        return QDateTime(QDate(t.m_nDate / 10000, t.m_nDate / 100 % 100, t.m_nDate % 100),
                         QTime(0, 0).addSecs(t.m_nSeconds));
    }
    Duration elapsed() const override { return m_system.elapsed(); }
    TimerId startTimer(Duration interval, bool repeat, std::function<void()> callback) override {
        return m_system.startTimer(interval, repeat, std::move(callback));
    }
    void cancelTimer(TimerId id) override { m_system.cancelTimer(id); }

private:
    const market::CMarket* m_market = nullptr;
    Clock& m_system;
};

}  // namespace kivtest
