// UserInputWatch: tells its owner of every key, click and scroll the user
// makes in any of the program's windows (an event filter on the
// application). The trading core's idle time moves on these alone: the
// screens' refreshes and the requests their timers send are no activity.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QObject>

class UserInputWatch : public QObject {
public:
    // Watches the application's events until destroyed; onInput runs on
    // each user input, before the event reaches its widget.
    explicit UserInputWatch(std::function<void()> onInput, QObject* parent = nullptr);
    ~UserInputWatch() override;

    // True for the event types that are the user's own input.
    static bool IsUserInput(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onInput;
};
