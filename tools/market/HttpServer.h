// CHttpServer: a small HTTP/1.1 server on 127.0.0.1 for the market's plain
// downloads (upgrade packages by URL) and web services (IP location). GET
// requests only; each connection has a thread of its own and stays open
// between requests (keep-alive) until the client closes it, asks for
// "Connection: close", or the answer says so. Request heads above 16 KiB
// and bodies are refused with 400 and the connection is closed.
//
// Thread-safety: Start and Stop on one thread; the handler runs on the
// connections' threads, several at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace market {

struct HttpRequest {
    std::string m_strMethod;
    std::string m_strTarget;                       // as sent: path and query
    std::string m_strPath;                         // before "?"
    std::string m_strQuery;                        // after "?", without it
    std::map<std::string, std::string> m_headers;  // names in lower case

    // The header's value, or empty.
    std::string Header(const std::string& strLowerName) const;
    // The value of a query parameter (not decoded), or empty.
    std::string Param(const std::string& strName) const;
};

struct HttpAnswer {
    int m_nStatus = 200;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::string m_strBody;
    // The body sent may be shorter than "Content-Length" says (a fault of
    // the tests): the connection is closed after it.
    long long m_nDeclaredLength = -1;
    bool m_bClose = false;
};

class CHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest& request)>;

    explicit CHttpServer(Handler handler);
    ~CHttpServer();
    CHttpServer(const CHttpServer&) = delete;
    CHttpServer& operator=(const CHttpServer&) = delete;

    // Listens on the port (0: a free one); false when it cannot.
    bool Start(std::uint16_t wPort);
    // Closes the listener and every connection and joins their threads.
    void Stop();
    std::uint16_t Port() const { return m_wPort; }
    // Requests answered so far.
    int Requests() const { return m_nRequests.load(); }

private:
    struct Connection {
        int fd;  // -1 once closed; under m_lock
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void AcceptLoop();
    void Serve(Connection* pConnection);
    // Joins the threads of connections that have ended.
    void Reap();

    Handler m_handler;
    int m_listen = -1;
    std::uint16_t m_wPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRequests{0};
    std::thread m_accepter;
    std::mutex m_lock;  // the connections
    std::list<std::unique_ptr<Connection>> m_connections;
};

}  // namespace market
