// The system clock runs its timers as QObject timers of one object that
// lives on the main thread, so no timer object is made or deleted per call.
#include "ui/platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

namespace kiv::platform {
namespace {

class SystemClock final : public QObject, public Clock {
public:
    SystemClock() {
        m_started.start();
        if (auto* app = QCoreApplication::instance()) moveToThread(app->thread());
    }

    QDateTime now() const override { return QDateTime::currentDateTime(); }
    Duration elapsed() const override { return Duration(m_started.elapsed()); }

    TimerId startTimer(Duration interval, bool repeat, std::function<void()> callback) override {
        Q_ASSERT(QThread::currentThread() == thread());
        int qtId = QObject::startTimer(std::max<qint64>(interval.count(), 0), Qt::PreciseTimer);
        if (qtId == 0) return 0;
        TimerId id = ++m_lastId;
        m_timers[qtId] = Entry{id, repeat, std::move(callback)};
        return id;
    }

    void cancelTimer(TimerId id) override {
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.id != id) continue;
            killTimer(it->first);
            m_timers.erase(it);
            return;
        }
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        auto it = m_timers.find(event->timerId());
        if (it == m_timers.end()) return;
        // The callback may cancel this timer or start others: call a copy,
        // with the table already in its final state for a one-shot timer.
        std::function<void()> callback = it->second.callback;
        if (!it->second.repeat) {
            killTimer(it->first);
            m_timers.erase(it);
        }
        if (callback) callback();
    }

private:
    struct Entry {
        TimerId id;
        bool repeat;
        std::function<void()> callback;
    };

    QElapsedTimer m_started;
    TimerId m_lastId = 0;
    std::map<int, Entry> m_timers;  // by Qt timer id
};

std::atomic<Clock*> g_installed{nullptr};

Clock& systemClock() {
    // Never destroyed: timers may still be cancelled by objects that static
    // destruction reaches after the application object is gone.
    static SystemClock* clock = new SystemClock;
    return *clock;
}

}  // namespace

Clock& Clock::current() {
    Clock* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : systemClock();
}

void Clock::install(Clock* clock) { g_installed.store(clock, std::memory_order_release); }

}  // namespace kiv::platform
