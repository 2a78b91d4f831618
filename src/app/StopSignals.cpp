/*
 * Carries a signal from the handler to a callback through a non-blocking pipe. The handler writes
 * one byte, the notifier wakes the event loop, and drain() calls back once for each byte read. The
 * write end is shared with the handler through a global, which also marks that an instance is
 * installed.
 */
#include "app/StopSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QSocketNotifier>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe's write end for the handler; -1 when no instance is installed.
volatile std::sig_atomic_t g_writeEnd = -1;
struct sigaction g_previous[std::size(kSignals)];

// Runs in signal context, so it keeps to write(), which is allowed there. errno is put back
// because the interrupted code may be about to read it.
extern "C" void WriteSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_writeEnd >= 0) {
        // A full pipe already holds a stop request: a lost byte loses nothing.
        const ssize_t written = ::write(g_writeEnd, &byte, 1);
        static_cast<void>(written);
    }
    errno = savedErrno;
}

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

void StopSignals::Hold() {
    const sigset_t set = StopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    if (g_writeEnd >= 0 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    // Set before the handlers are installed, so that the first signal already finds the pipe.
    g_writeEnd = m_pipe[1];
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
    // Unblocked last: a signal held since Hold() is delivered here and must meet the new handler.
    const sigset_t set = StopSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

StopSignals::~StopSignals() {
    if (m_installed) {
        // The old handlers return before the pipe closes; otherwise a late signal could write to a
        // closed or reused descriptor.
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_writeEnd = -1;
    }
    m_notifier.reset();
    for (int fd : m_pipe) {
        if (fd >= 0) ::close(fd);
    }
}

void StopSignals::drain() {
    unsigned char bytes[16];
    ssize_t count = 0;
    // The read end does not block, so the loop ends once the pipe is empty.
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (m_onSignal) m_onSignal(bytes[i]);
        }
    }
}
