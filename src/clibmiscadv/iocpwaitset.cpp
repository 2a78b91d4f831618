#include "clibmiscadv/iocpwaitset.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>

namespace {

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

CIocpWaitSet::CIocpWaitSet()
    : m_hEpoll(epoll_create1(EPOLL_CLOEXEC)),
      m_hBell(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_nId(NextId()) {
    if (!IsValid()) return;
    epoll_event bell{};
    bell.events = EPOLLIN;
    bell.data.u64 = kBellKey;
    if (epoll_ctl(m_hEpoll, EPOLL_CTL_ADD, m_hBell, &bell) != 0) {
        close(m_hBell);
        m_hBell = -1;
    }
}

CIocpWaitSet::~CIocpWaitSet() {
    if (m_hBell >= 0) close(m_hBell);
    if (m_hEpoll >= 0) close(m_hEpoll);
}

// Only the ring that finds the bell silent writes, and only the silence
// that finds it rung reads: a serving that nobody rang costs no read.
void CIocpWaitSet::Ring() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_hBell < 0 || m_bRung) return;
    m_bRung = true;
    const std::uint64_t one = 1;
    const ssize_t n = write(m_hBell, &one, sizeof(one));
    (void)n;
}

void CIocpWaitSet::Silence() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_hBell < 0 || !m_bRung) return;
    m_bRung = false;
    std::uint64_t value = 0;
    const ssize_t n = read(m_hBell, &value, sizeof(value));
    (void)n;
}
