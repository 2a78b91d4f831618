// Runs the event loop of a benchmark until its condition holds, looking at
// it every millisecond (where QTest::qWaitFor sleeps 10 ms between looks),
// so the wait adds little to the time measured.
#pragma once

#include <functional>

#include <QEventLoop>
#include <QTimer>

namespace kivbench {

// True when the predicate held before timeoutMs passed.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start(1);
    loop.exec();
    return done();
}

}  // namespace kivbench
