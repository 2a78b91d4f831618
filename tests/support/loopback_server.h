// A TCP server on 127.0.0.1 for socket tests: it listens on a free port and
// runs a handler for every accepted connection on a thread of its own. The
// handler owns nothing: the server closes the connection after it returns.
// Destroying the server shuts every open connection down (so that handlers
// blocked in reads see the end) and joins every thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivtest {

// A socket listening on 127.0.0.1 at a free port, the port in *pPort; -1
// when none could be made.
inline int ListenOnLoopback(int nBacklog, std::uint16_t* pPort) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, nBacklog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    *pPort = ntohs(addr.sin_port);
    return fd;
}

class LoopbackServer {
public:
    using Handler = std::function<void(int fd)>;

    // nBacklog is the listen queue; the accept thread runs unless bAccept
    // is false (a listener that never accepts).
    explicit LoopbackServer(Handler handler, int nBacklog = 16, bool bAccept = true) : handler_(std::move(handler)) {
        listen_ = ListenOnLoopback(nBacklog, &port_);
        if (bAccept) accepter_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackServer() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        if (accepter_.joinable()) accepter_.join();
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int fd : open_) shutdown(fd, SHUT_RDWR);
        }
        for (auto& worker : workers_) worker.join();
        close(listen_);
    }

    std::uint16_t Port() const { return port_; }
    int Accepted() const { return accepted_.load(); }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++accepted_;
            std::lock_guard<std::mutex> guard(lock_);
            open_.push_back(fd);
            workers_.emplace_back([this, fd] {
                handler_(fd);
                {
                    std::lock_guard<std::mutex> inner(lock_);
                    std::erase(open_, fd);
                }
                close(fd);
            });
        }
    }

    Handler handler_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread accepter_;
    std::mutex lock_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
};

// Blocking helpers for handlers.
inline bool WriteAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly n bytes; false when the connection ends first.
inline bool ReadExact(int fd, std::string& out, size_t n) {
    out.assign(n, '\0');
    size_t got = 0;
    while (got < n) {
        ssize_t r = recv(fd, out.data() + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// Reads up to and including the first "\r\n\r\n" (byte by byte, so nothing
// after it is taken); false when the connection ends first.
inline bool ReadHttpHead(int fd, std::string& head) {
    head.clear();
    char c;
    while (head.size() < 65536) {
        if (recv(fd, &c, 1, 0) != 1) return false;
        head.push_back(c);
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) return true;
    }
    return false;
}

// Waits until the peer closes (or the server shuts the connection down).
inline void DrainUntilClosed(int fd) {
    char buffer[4096];
    while (recv(fd, buffer, sizeof(buffer), 0) > 0) {
    }
}

// A loopback port with nothing listening on it.
inline std::uint16_t ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace kivtest
