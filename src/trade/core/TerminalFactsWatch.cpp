#include "trade/core/TerminalFactsWatch.h"

#include <cerrno>
#include <cstdint>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The user records ("passwd" and the name service's files) live here; they
// are replaced by renaming, so the folder is watched, not the file.
constexpr const char* kUserRecordsFolder = "/etc";
constexpr std::uint32_t kFolderChanges =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

bool AddToSet(int epoll, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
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

}  // namespace

LinuxTerminalFactsWatch::LinuxTerminalFactsWatch() {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_routes = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    m_files = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    const bool ready = m_epoll >= 0 && m_routes >= 0 && m_files >= 0 &&
                       ::bind(m_routes, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::inotify_add_watch(m_files, kUserRecordsFolder, kFolderChanges) >= 0 &&
                       AddToSet(m_epoll, m_routes) && AddToSet(m_epoll, m_files);
    if (!ready) Close();
}

LinuxTerminalFactsWatch::~LinuxTerminalFactsWatch() { Close(); }

void LinuxTerminalFactsWatch::Close() {
    for (int* fd : {&m_epoll, &m_routes, &m_files}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool LinuxTerminalFactsWatch::DrainNotices() {
    epoll_event events[2];
    int n = 0;
    do {
        n = ::epoll_wait(m_epoll, events, 2, 0);
    } while (n < 0 && errno == EINTR);
    if (n == 0) return false;
    // A notice or an error: read everything that waits so that the next
    // call sees only what comes after this one. A socket that lost notices
    // (ENOBUFS) is drained as well.
    DrainDescriptor(m_routes);
    DrainDescriptor(m_files);
    return true;
}

bool LinuxTerminalFactsWatch::Changed() {
    if (m_epoll < 0) return true;
    // The notices are read before the host name is compared and before the
    // caller reads the facts: a change made meanwhile leaves a notice for
    // the next call.
    bool changed = DrainNotices() || m_first;
    m_first = false;
    utsname names{};
    const std::string hostName = ::uname(&names) == 0 ? names.nodename : "";
    if (hostName != m_hostName) {
        m_hostName = hostName;
        changed = true;
    }
    return changed;
}
