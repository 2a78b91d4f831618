// Fuzz target of the chunked body reader of the web requests
// (CWebSocket::ReadChunkedBody, reached through CWebSocket::Get): the input
// is what a server on 127.0.0.1 sends after a fixed head of a chunked 200
// answer, then it closes the connection: chunk sizes in hex with extensions,
// chunk data, the final chunk and trailers, or anything short of them.
//
// Besides "no crash, no sanitizer report" it checks the body against a
// plain reading of the chunked form: a request the reader takes gives
// status 200 and exactly the chunks' data, and input the plain reading
// refuses (a size larger than what follows, a missing final chunk or blank
// line, a size of more than eight digits) is never taken.
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "plexsock/plexsockmodel.h"
#include "plexsock/websocket.h"
#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

const char kHead[] = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// The chunked form read plainly; none when it is not whole.
std::optional<std::string> PlainReading(const std::string& text) {
    std::string body;
    std::size_t at = 0;
    const auto line = [&](std::string& out) {
        const std::size_t eol = text.find("\r\n", at);
        if (eol == std::string::npos) return false;
        out = text.substr(at, eol - at);
        at = eol + 2;
        return true;
    };
    std::string sizeLine;
    for (;;) {
        if (!line(sizeLine)) return std::nullopt;
        std::size_t digits = 0;
        std::uint64_t size = 0;
        while (digits < sizeLine.size() && std::isxdigit(static_cast<unsigned char>(sizeLine[digits]))) {
            if (digits == 8) return std::nullopt;
            const char c = sizeLine[digits++];
            size = size * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (digits == 0 || (digits < sizeLine.size() && sizeLine[digits] != ';' && sizeLine[digits] != ' '))
            return std::nullopt;
        if (size == 0) break;
        if (body.size() + size > static_cast<std::uint64_t>(CWebSocket::kMaxBody)) return std::nullopt;
        if (text.size() - at < size + 2 || text.compare(at + size, 2, "\r\n") != 0) return std::nullopt;
        body.append(text, at, size);
        at += size + 2;
    }
    std::string trailer;
    do {
        if (!line(trailer)) return std::nullopt;
    } while (!trailer.empty());
    return body;
}

// One connection at a time: reads the request head, sends the head and the
// current input, and closes.
class ChunkServer {
public:
    ChunkServer() {
        std::uint16_t port = 0;
        listen_ = kivtest::ListenOnLoopback(4, &port);
        if (listen_ < 0) std::abort();
        server_ = "http://127.0.0.1:" + std::to_string(port);
        std::thread([this] { Serve(); }).detach();
    }
    const std::string& Server() const { return server_; }
    void SetBody(std::string body) {
        std::lock_guard<std::mutex> guard(lock_);
        body_ = std::move(body);
    }

private:
    void Serve() {
        for (;;) {
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string head;
            if (kivtest::ReadHttpHead(fd, head)) {
                std::string answer = kHead;
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    answer += body_;
                }
                kivtest::WriteAll(fd, answer);
            }
            close(fd);
        }
    }

    int listen_ = -1;
    std::string server_;
    std::mutex lock_;
    std::string body_;
};

struct Fixture {
    CSysRSManager rs;
    CPlexSockModel model{&rs, 1};
    ChunkServer server;
    Fixture() {
        if (!model.Startup()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* fixture = new Fixture;
    const std::string input(reinterpret_cast<const char*>(data), size);
    fixture->server.SetBody(input);
    CWebSocket web(&fixture->model, 2, 2, 2);
    TClibStr answer;
    const int result = web.Get(nullptr, fixture->server.Server().c_str(), "/chunks", nullptr, answer);
    const std::optional<std::string> plain = PlainReading(input);
    if (result >= 0) {
        if (result != 200 || !plain) std::abort();
        if (std::string(answer.Str(), static_cast<std::size_t>(answer.GetLength())) != *plain) std::abort();
    }
    return 0;
}
