// HTTP requests of CWebSocket against a small HTTP server started here.
#include "plexsock/websocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "clibmiscadv/sockerr.h"
#include "plexsock/plexsockmodel.h"
#include "plexsock/websession.h"
#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

using kivtest::LoopbackServer;
using kivtest::WriteAll;

// GBK bytes of "接收数据为空!" and "未知错误!".
const std::string kNothingReceived = "\xbd\xd3\xca\xd5\xca\xfd\xbe\xdd\xce\xaa\xbf\xd5!";
const std::string kUnknownError = "\xce\xb4\xd6\xaa\xb4\xed\xce\xf3!";

// A server that reads one request head, remembers it and answers with the
// pieces given, pausing between them.
class HttpServer {
public:
    explicit HttpServer(std::vector<std::string> pieces, int pauseMs = 0)
        : server_([this, pieces, pauseMs](int fd) {
              std::string head;
              if (!kivtest::ReadHttpHead(fd, head)) return;
              {
                  std::lock_guard<std::mutex> guard(lock_);
                  heads_.push_back(head);
              }
              for (const std::string& piece : pieces) {
                  if (!WriteAll(fd, piece)) return;
                  if (pauseMs > 0) kivtest::SleepMs(pauseMs);
              }
          }) {}
    std::string Server() const { return "http://127.0.0.1:" + std::to_string(server_.Port()); }
    std::string Head(size_t i) {
        std::lock_guard<std::mutex> guard(lock_);
        return i < heads_.size() ? heads_[i] : std::string();
    }

private:
    std::mutex lock_;
    std::vector<std::string> heads_;
    LoopbackServer server_;
};

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(model_.Startup()); }

    CSysRSManager rs_;
    CPlexSockModel model_{&rs_, 1};
};

struct AnswerRow {
    const char* name;
    std::vector<std::string> pieces;
    int pauseMs;
    int result;
    std::string answer;
};

TEST_F(WebSocketTest, AnswerForms) {
    const AnswerRow rows[] = {
        {"content length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world"},
         0,
         200,
         "hello world"},
        {"content length with more bytes behind",
         {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello world"},
         0,
         200,
         "hello"},
        {"chunked with extension and trailer",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n"
          "6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n"},
         0,
         200,
         "hello world"},
        {"chunks across reads",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1", "0\r\n0123456789",
          "abcdef\r\n0\r\n\r\n"},
         15,
         200,
         "0123456789abcdef"},
        {"no length, connection close",
         {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nall of it", " until the end"},
         10,
         200,
         "all of it until the end"},
        {"head split across reads",
         {"HTTP/1.1 20", "0 OK\r\nContent-Le", "ngth: 4\r", "\n\r", "\nbody"},
         15,
         200,
         "body"},
        {"not found",
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here."},
         0,
         404,
         "not here."},
        {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, 0, 204, ""},
        {"server closes without a word", {}, 0, -SOCKERR_PEER_CLOSED, kNothingReceived},
        {"body cut short",
         {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"},
         0,
         -SOCKERR_PEER_CLOSED,
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"},
        {"bad chunk size",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
         0,
         -SOCKERR_PROTOCOL,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
        {"declared length above the limit",
         {"HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\nx"},
         0,
         -SOCKERR_OVERFLOW,
         "HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\nx"},
        {"chunk above the limit",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFF\r\n"},
         0,
         -SOCKERR_OVERFLOW,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFF\r\n"},
        {"status line garbage",
         {"SSH-2.0-server\r\n\r\n"},
         0,
         -SOCKERR_PROTOCOL,
         "SSH-2.0-server\r\n\r\n"},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.name);
        HttpServer server(row.pieces, row.pauseMs);
        CWebSocket web(&model_, 2, 2, 2);
        TClibStr answer;
        EXPECT_EQ(web.Get(nullptr, server.Server().c_str(), "/data", nullptr, answer), row.result);
        EXPECT_EQ(std::string(answer.Str(), answer.GetLength()), row.answer);
    }
}

TEST_F(WebSocketTest, RequestCarriesItsHeaderLines) {
    HttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    CWebSocket web(&model_, 2, 2, 2);
    TClibStr answer;
    ASSERT_EQ(
        web.Get(nullptr, server.Server().c_str(), "/ip?format=json", "http://ref.example/", answer),
        200);
    std::string head = server.Head(0);
    EXPECT_EQ(head.rfind("GET /ip?format=json HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nHost: " + server.Server().substr(7) + "\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nRefer: http://ref.example/\r\n"), std::string::npos);
    EXPECT_EQ(head.find("Cookie:"), std::string::npos);
}

TEST_F(WebSocketTest, SessionSendsBackTheCookiesOfTheSameServer) {
    HttpServer server(
        {"HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; Path=/\r\n"
         "Set-Cookie: lang=zh\r\nContent-Length: 2\r\n\r\nok"});
    CWebSession session;
    CWebSocket web(&model_, 2, 2, 2);
    TClibStr answer;
    ASSERT_EQ(web.Get(&session, server.Server().c_str(), "/login", nullptr, answer), 200);
    ASSERT_EQ(web.Get(&session, server.Server().c_str(), "/next", nullptr, answer), 200);
    EXPECT_EQ(server.Head(0).find("Cookie:"), std::string::npos);
    EXPECT_NE(server.Head(1).find("\r\nCookie: lang=zh; sid=abc\r\n"), std::string::npos)
        << server.Head(1);
    EXPECT_STREQ(session.GetCookieHeader("other.example").Str(), "");
}

TEST_F(WebSocketTest, OnlyHttpServersAreServed) {
    CWebSocket web(&model_, 1, 1, 1);
    TClibStr answer;
    const char* servers[] = {"https://127.0.0.1", "ftp://x", "127.0.0.1", "http://", nullptr};
    for (const char* server : servers) {
        SCOPED_TRACE(server ? server : "null");
        EXPECT_EQ(web.Get(nullptr, server, "/", nullptr, answer), -SOCKERR_BAD_ARG);
        EXPECT_EQ(std::string(answer.Str()), kUnknownError);
    }
}

TEST_F(WebSocketTest, UnreachableServerGivesTheUnknownErrorText) {
    CWebSocket web(&model_, 1, 1, 1);
    TClibStr answer;
    std::string server = "http://127.0.0.1:" + std::to_string(kivtest::ClosedPort());
    EXPECT_EQ(web.Get(nullptr, server.c_str(), "/", nullptr, answer), -SOCKERR_REFUSED);
    EXPECT_EQ(std::string(answer.Str()), kUnknownError);
}

TEST(WebSession, CookiesAreReplacedRemovedAndBounded) {
    CWebSession session;
    session.StoreCookie("h:1", "a=1");
    session.StoreCookie("h:1", " a = 2 ; HttpOnly");
    session.StoreCookie("H:1", "b=3");
    EXPECT_STREQ(session.GetCookieHeader("h:1").Str(), "a=2; b=3");
    session.StoreCookie("h:1", "a=; Max-Age=0");
    EXPECT_STREQ(session.GetCookieHeader("h:1").Str(), "b=3");
    session.StoreCookie("h:1", "novalue");
    session.StoreCookie("h:1", "=x");
    EXPECT_STREQ(session.GetCookieHeader("h:1").Str(), "b=3");
    for (int i = 0; i < 100; ++i)
        session.StoreCookie("many", ("c" + std::to_string(i) + "=v").c_str());
    std::string all = session.GetCookieHeader("many").Str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '='), CWebSession::kMaxCookies);
    session.ClearCookies();
    EXPECT_STREQ(session.GetCookieHeader("h:1").Str(), "");
}

}  // namespace
