#include "market/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace market {

namespace {

constexpr std::size_t kMaxHead = 16 * 1024;

const char* StatusText(int nStatus) {
    switch (nStatus) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 416: return "Range Not Satisfiable";
        default: return "Error";
    }
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to the blank line after the head; the bytes after it stay in
// pending. False when the connection ends or the head is too long.
bool ReadHead(int fd, std::string* pPending, std::string* pHead) {
    for (;;) {
        const std::size_t end = pPending->find("\r\n\r\n");
        if (end != std::string::npos) {
            *pHead = pPending->substr(0, end + 4);
            pPending->erase(0, end + 4);
            return true;
        }
        if (pPending->size() > kMaxHead) return false;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        pPending->append(buffer, static_cast<std::size_t>(n));
    }
}

bool ParseHead(const std::string& head, HttpRequest* pRequest) {
    std::istringstream in(head);
    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream first(line);
    std::string version;
    if (!(first >> pRequest->m_strMethod >> pRequest->m_strTarget >> version)) return false;
    const std::size_t q = pRequest->m_strTarget.find('?');
    pRequest->m_strPath = pRequest->m_strTarget.substr(0, q);
    pRequest->m_strQuery = q == std::string::npos ? std::string() : pRequest->m_strTarget.substr(q + 1);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return false;
        pRequest->m_headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return true;
}

}  // namespace

std::string HttpRequest::Header(const std::string& strLowerName) const {
    const auto it = m_headers.find(strLowerName);
    return it == m_headers.end() ? std::string() : it->second;
}

std::string HttpRequest::Param(const std::string& strName) const {
    std::istringstream in(m_strQuery);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == strName) return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    }
    return std::string();
}

CHttpServer::CHttpServer(Handler handler) : m_handler(std::move(handler)) {}

CHttpServer::~CHttpServer() { Stop(); }

bool CHttpServer::Start(std::uint16_t wPort) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    socklen_t len = sizeof addr;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(m_listen);
        m_listen = -1;
        return false;
    }
    m_wPort = ntohs(addr.sin_port);
    m_bStop = false;
    m_accepter = std::thread([this] { AcceptLoop(); });
    return true;
}

void CHttpServer::Stop() {
    if (m_listen < 0) return;
    m_bStop = true;
    shutdown(m_listen, SHUT_RDWR);
    if (m_accepter.joinable()) m_accepter.join();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& c : m_connections) {
            if (c->fd >= 0) shutdown(c->fd, SHUT_RDWR);
        }
        connections.swap(m_connections);
    }
    for (auto& c : connections) c->thread.join();
    close(m_listen);
    m_listen = -1;
}

void CHttpServer::AcceptLoop() {
    while (!m_bStop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) {
            Reap();
            continue;
        }
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> guard(m_lock);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection* pConnection = connection.get();
        m_connections.push_back(std::move(connection));
        pConnection->thread = std::thread([this, pConnection] { Serve(pConnection); });
    }
}

void CHttpServer::Reap() {
    std::list<std::unique_ptr<Connection>> ended;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->done) {
                ended.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : ended) c->thread.join();
}

void CHttpServer::Serve(Connection* pConnection) {
    const int fd = pConnection->fd;
    std::string pending, head;
    while (!m_bStop && ReadHead(fd, &pending, &head)) {
        HttpRequest request;
        HttpAnswer answer;
        if (!ParseHead(head, &request) || request.m_strMethod != "GET" || !request.Header("content-length").empty() ||
            !request.Header("transfer-encoding").empty()) {
            answer.m_nStatus = 400;
            answer.m_bClose = true;
        } else {
            answer = m_handler(request);
        }
        ++m_nRequests;
        const bool bClose = answer.m_bClose || Lower(request.Header("connection")) == "close" ||
                            (answer.m_nDeclaredLength >= 0 &&
                             answer.m_nDeclaredLength != static_cast<long long>(answer.m_strBody.size()));
        std::ostringstream out;
        out << "HTTP/1.1 " << answer.m_nStatus << ' ' << StatusText(answer.m_nStatus) << "\r\n";
        for (const auto& [name, value] : answer.m_headers) out << name << ": " << value << "\r\n";
        out << "Content-Length: "
            << (answer.m_nDeclaredLength >= 0 ? answer.m_nDeclaredLength
                                              : static_cast<long long>(answer.m_strBody.size()))
            << "\r\n";
        out << "Connection: " << (bClose ? "close" : "keep-alive") << "\r\n\r\n";
        // Head and body in one send: a head sent alone waits for the peer's
        // delayed acknowledgement before the body may follow.
        std::string message = out.str();
        message += answer.m_strBody;
        if (!SendAll(fd, message) || bClose) break;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        shutdown(fd, SHUT_RDWR);
        close(fd);
        pConnection->fd = -1;
    }
    pConnection->done = true;
}

}  // namespace market
