// Fuzz target of the HTTP answer reader of the web requests (CWebSocket::Get
// with a session): the input is the whole answer a server on 127.0.0.1
// sends before it closes the connection: head, then a body by length,
// chunked or until the close, and the cookies the session keeps.
//
// Besides "no crash, no sanitizer report" it checks that an answer taken
// gives a status code of three digits at most and a body no longer than
// what was sent, and that a failed request gives a negative code.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "plexsock/plexsockmodel.h"
#include "plexsock/websession.h"
#include "plexsock/websocket.h"
#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

// One connection at a time: reads the request head, sends the answer of
// the current input and closes.
class AnswerServer {
public:
    AnswerServer() {
        std::uint16_t port = 0;
        listen_ = kivtest::ListenOnLoopback(4, &port);
        if (listen_ < 0) std::abort();
        server_ = "http://127.0.0.1:" + std::to_string(port);
        std::thread([this] { Serve(); }).detach();
    }
    const std::string& Server() const { return server_; }
    void SetAnswer(std::string answer) {
        std::lock_guard<std::mutex> guard(lock_);
        answer_ = std::move(answer);
    }

private:
    void Serve() {
        for (;;) {
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string head;
            if (kivtest::ReadHttpHead(fd, head)) {
                std::string answer;
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    answer = answer_;
                }
                kivtest::WriteAll(fd, answer);
            }
            close(fd);
        }
    }

    int listen_ = -1;
    std::string server_;
    std::mutex lock_;
    std::string answer_;
};

struct Fixture {
    CSysRSManager rs;
    CPlexSockModel model{&rs, 1};
    AnswerServer server;
    Fixture() {
        if (!model.Startup()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* fixture = new Fixture;
    fixture->server.SetAnswer(std::string(reinterpret_cast<const char*>(data), size));
    CWebSession session;
    CWebSocket web(&fixture->model, 2, 2, 2);
    TClibStr answer;
    const int result = web.Get(&session, fixture->server.Server().c_str(), "/fuzz", nullptr, answer);
    if (result > 999) std::abort();
    if (result >= 0 && static_cast<std::size_t>(answer.GetLength()) > size) std::abort();
    return 0;
}
