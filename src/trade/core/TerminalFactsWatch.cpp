#include "trade/core/TerminalFactsWatch.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kFolderChanges =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

bool AddToSet(int epoll, int fd, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

// Reads what waits on a non-blocking descriptor; false on an error other
// than "nothing more".
bool DrainDescriptor(int fd) {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

std::string CurrentHostName() {
    utsname names{};
    return ::uname(&names) == 0 ? names.nodename : "";
}

}  // namespace

LinuxTerminalFactsWatch::LinuxTerminalFactsWatch(const Sources& sources) {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_routes = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    m_files = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    const bool ready = m_epoll >= 0 && m_routes >= 0 && m_files >= 0 && m_stop >= 0 &&
                       ::bind(m_routes, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::inotify_add_watch(m_files, sources.userRecordsFolder.c_str(), kFolderChanges) >= 0 &&
                       AddToSet(m_epoll, m_routes, EPOLLIN) && AddToSet(m_epoll, m_files, EPOLLIN) &&
                       AddToSet(m_epoll, m_stop, EPOLLIN);
    if (!ready) {
        Close();
        return;
    }
    // The file reads as always ready; only the priority event tells of a
    // change, once for each. Elsewhere the name is compared at every call.
    m_hostNameNotices = ::open(sources.hostNameFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_hostNameNotices >= 0 && !AddToSet(m_epoll, m_hostNameNotices, EPOLLPRI)) {
        ::close(m_hostNameNotices);
        m_hostNameNotices = -1;
    }
    if (m_hostNameNotices < 0) m_hostName = CurrentHostName();
    try {
        m_thread = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        // No thread to wait with: every call answers true.
        Close();
    }
}

LinuxTerminalFactsWatch::~LinuxTerminalFactsWatch() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // A full counter still wakes the thread; nothing else can fail here.
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    Close();
}

void LinuxTerminalFactsWatch::Close() {
    for (int* fd : {&m_epoll, &m_routes, &m_files, &m_hostNameNotices, &m_stop}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void LinuxTerminalFactsWatch::Watch() {
    for (;;) {
        epoll_event events[4];
        const int n = ::epoll_wait(m_epoll, events, 4, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            m_blind.store(true, std::memory_order_release);
            return;
        }
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == m_stop) return;
        }
        // Everything that waits is read before the change is told, so that
        // a notice coming meanwhile wakes the thread again; a socket that
        // lost notices (ENOBUFS) is drained as well. The host name's notice
        // was taken by the wait itself.
        DrainDescriptor(m_routes);
        DrainDescriptor(m_files);
        m_changed.store(true, std::memory_order_release);
    }
}

bool LinuxTerminalFactsWatch::HostNameChanged() {
    if (m_hostNameNotices >= 0) return false;
    std::string hostName = CurrentHostName();
    if (hostName == m_hostName) return false;
    m_hostName = std::move(hostName);
    return true;
}

bool LinuxTerminalFactsWatch::Changed() {
    if (!m_thread.joinable() || m_blind.load(std::memory_order_acquire)) return true;
    // Taken before the caller reads the facts: a change made meanwhile
    // sets it again for the next call.
    const bool noticed = m_changed.exchange(false, std::memory_order_acq_rel);
    return HostNameChanged() || noticed;
}
