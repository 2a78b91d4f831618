// Scripts run in a page of the engine by the web page tests: a script's
// value, and waiting on the event loop until a condition holds.
#pragma once

#include <functional>
#include <optional>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

namespace webpagetest {

// The script's value; none when the page did not answer in 5 seconds.
inline std::optional<QVariant> Evaluate(QWebEnginePage& page, const QString& script) {
    std::optional<QVariant> result;
    QEventLoop loop;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!result) loop.exec();
    return result;
}

inline bool WaitFor(const std::function<bool()>& condition, int nMilliseconds = 30000) {
    QDeadlineTimer deadline(nMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Until the script's value is true.
inline bool WaitForScript(QWebEnginePage& page, const QString& script, int nMilliseconds = 30000) {
    return WaitFor(
        [&] {
            const std::optional<QVariant> value = Evaluate(page, script);
            return value && value->toBool();
        },
        nMilliseconds);
}

}  // namespace webpagetest
