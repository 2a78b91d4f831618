// Turns SIGTERM and SIGINT into a call on the main thread. The handler only
// writes the signal's number to a pipe; a notifier on the main thread reads
// it and runs the stop there, so the program stops the way it does when its
// window is closed. One instance at a time; create it after the application
// object, destroy it on the main thread. Hold() at the start of main keeps
// the stop signals waiting until the instance is there to answer them.
#pragma once

#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
public:
    explicit StopSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks the stop signals in this thread and the threads it starts
    // from now on; the first instance unblocks them in its thread.
    static void Hold();

    // False when the pipe or the handlers could not be set up.
    bool installed() const { return m_installed; }

private:
    void drain();

    std::function<void(int)> m_onSignal;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};
