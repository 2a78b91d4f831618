#include "ui/platform/Timer.h"

#include <QCoreApplication>
#include <QThread>

namespace kiv::platform {

void Timer::start(Clock::Duration interval, std::function<void()> callback) {
    startOn(interval, true, std::move(callback));
}

void Timer::startOnce(Clock::Duration delay, std::function<void()> callback) {
    startOn(delay, false, std::move(callback));
}

void Timer::startOn(Clock::Duration interval, bool repeat, std::function<void()> callback) {
    stop();
    m_clock = &Clock::current();
    if (repeat) {
        m_id = m_clock->startTimer(interval, true, std::move(callback));
        return;
    }
    // The holder may be destroyed inside the callback: the timer is marked
    // finished before the call, through this, which is still alive then.
    m_id = m_clock->startTimer(interval, false, [this, callback = std::move(callback)] {
        m_id = 0;
        callback();
    });
}

void Timer::stop() {
    if (m_id != 0) m_clock->cancelTimer(m_id);
    m_id = 0;
}

void runAfter(const QObject* target, Clock::Duration delay, std::function<void()> callback) {
    if (!target) {
        Clock::current().startTimer(delay, false, std::move(callback));
        return;
    }
    QPointer<const QObject> guard(target);
    Clock::current().startTimer(delay, false, [guard, callback = std::move(callback)] {
        if (guard) callback();
    });
}

bool isMainThread() {
    if (auto* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
    static QThread* first = QThread::currentThread();
    return QThread::currentThread() == first;
}

bool postToMain(std::function<void()> callback) {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    return QMetaObject::invokeMethod(app, std::move(callback), Qt::QueuedConnection);
}

bool postToMain(QPointer<QObject> guard, std::function<void()> callback) {
    return postToMain([guard = std::move(guard), callback = std::move(callback)] {
        if (guard) callback();
    });
}

}  // namespace kiv::platform
