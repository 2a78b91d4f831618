// Local listeners that play quote hosts for the quote-host search: one
// that answers the probe after a delay, one that never answers, and a port
// nothing listens on.
#pragma once

#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

#include "support/loopback_server.h"

namespace tradetest {

// Reads the probe's frame, then answers a whole probe answer after delay.
inline kivtest::LoopbackServer::Handler Answering(std::chrono::milliseconds delay) {
    return [delay](int fd) {
        char frame[128];
        if (::recv(fd, frame, sizeof frame, 0) <= 0) return;
        std::this_thread::sleep_for(delay);
        QByteArray answer(14, '\0');
        answer[12] = 4;
        answer.append(QByteArray(6, 'x'));  // 20 = 4 + 16
        ::send(fd, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
    };
}

// Reads the probe's frame and then keeps the link open without a word.
inline void Silent(int fd) {
    char frame[128];
    if (::recv(fd, frame, sizeof frame, 0) <= 0) return;
    ::recv(fd, frame, sizeof frame, 0);
}

inline int ClosedPort() {
    std::uint16_t port = 0;
    const int fd = kivtest::ListenOnLoopback(1, &port);
    ::close(fd);
    return port;
}

}  // namespace tradetest
