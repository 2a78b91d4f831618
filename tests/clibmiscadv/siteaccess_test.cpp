#include "clibmiscadv/siteaccess.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "clibmiscadv/httpheaders.h"
#include "support/loopback_server.h"

namespace {

using kivtest::LoopbackServer;

// Answers every request of a connection with the body given, and records
// the requests with their bodies.
class Site {
public:
    explicit Site(std::string body, bool close = false)
        : server_([this, body, close](int fd) {
              for (;;) {
                  std::string head;
                  if (!kivtest::ReadHttpHead(fd, head)) return;
                  std::string content;
                  size_t at = head.find("Content-Length: ");
                  if (at != std::string::npos) {
                      size_t n = std::stoul(head.substr(at + 16));
                      if (!kivtest::ReadExact(fd, content, n)) return;
                  }
                  {
                      std::lock_guard<std::mutex> guard(lock_);
                      requests_.push_back(head + content);
                  }
                  std::string answer =
                      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                      (close ? "Connection: close\r\n" : "") + "\r\n" + body;
                  if (!kivtest::WriteAll(fd, answer) || close) return;
              }
          }) {}
    std::uint16_t Port() const { return server_.Port(); }
    int Accepted() const { return server_.Accepted(); }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> requests_;
    LoopbackServer server_;
};

TEST(WebSiteAccess, ExchangeSendsTheRequestLinesAndReadsTheAnswer) {
    Site site("{\"ok\":1}");
    CWebSiteAccess access;
    access.Init(nullptr, "127.0.0.1", site.Port(), 0, "/api", "POST", "X-Sign: abc\r\n");
    access.SetHostHeader("trade.example:443");
    std::string head, body;
    ASSERT_TRUE(access.Exchange("a=1", 3, 1024, &head, &body)) << access.GetErrorText();
    EXPECT_EQ(body, "{\"ok\":1}");
    CHTTPHeaders headers;
    ASSERT_TRUE(headers.Parse(head.data(), static_cast<int>(head.size())));
    EXPECT_EQ(headers.GetStatusCode(), 200);
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_EQ(site.Requests()[0],
              "POST /api HTTP/1.1\r\nHost: trade.example:443\r\nX-Sign: abc\r\n"
              "Content-Length: 3\r\n\r\na=1");
    EXPECT_FALSE(access.IsSocketOpen()) << "without keep-alive the socket closes";
}

TEST(WebSiteAccess, KeepAliveServesTwoExchangesOnOneConnection) {
    Site site("pong");
    CWebSiteAccess access;
    access.Init(nullptr, "127.0.0.1", site.Port(), SITEACCESS_KEEPALIVE);
    std::string body;
    ASSERT_TRUE(access.Exchange(nullptr, 0, 100, nullptr, &body));
    EXPECT_TRUE(access.IsSocketOpen());
    ASSERT_TRUE(access.Exchange(nullptr, 0, 100, nullptr, &body));
    EXPECT_EQ(body, "pong");
    EXPECT_EQ(site.Accepted(), 1);
    auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1],
              "GET / HTTP/1.1\r\nConnection: keep-alive\r\nAccept: */*\r\n"
              "Accept-Language: zh-CN\r\nUser-Agent: Mozilla/5.0 (compatible)\r\n\r\n");
    access.SetKeepAlive(FALSE);
    EXPECT_FALSE(access.IsSocketOpen());
}

TEST(WebSiteAccess, BodyIsBoundedByTheLimitPlusSlack) {
    Site site(std::string(5000, 'x'));
    CWebSiteAccess access;
    access.Init(nullptr, "127.0.0.1", site.Port(), SITEACCESS_KEEPALIVE);
    std::string body;
    ASSERT_TRUE(access.Exchange(nullptr, 0, 1000, nullptr, &body));
    EXPECT_EQ(body.size(), 1000u + CWebSiteAccess::kBodySlack);
    EXPECT_FALSE(access.IsSocketOpen()) << "a cut body leaves nothing reusable";
}

TEST(WebSiteAccess, FailuresLeaveAnErrorText) {
    CWebSiteAccess access;
    access.Init(nullptr, "127.0.0.1", kivtest::ClosedPort(), 0);
    EXPECT_FALSE(access.Exchange(nullptr, 0, 100, nullptr, nullptr));
    EXPECT_NE(std::string(access.GetErrorText()).find("connection refused"), std::string::npos)
        << access.GetErrorText();

    LoopbackServer shortBody([](int fd) {
        std::string head;
        kivtest::ReadHttpHead(fd, head);
        kivtest::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nonly ten..");
    });
    access.Init(nullptr, "127.0.0.1", shortBody.Port(), 0);
    EXPECT_FALSE(access.Exchange(nullptr, 0, 100, nullptr, nullptr));
    EXPECT_NE(std::string(access.GetErrorText()).find("cut short"), std::string::npos);

    LoopbackServer silent([](int fd) {
        std::string head;
        kivtest::ReadHttpHead(fd, head);
    });
    access.Init(nullptr, "127.0.0.1", silent.Port(), 0);
    EXPECT_FALSE(access.Exchange(nullptr, 0, 100, nullptr, nullptr));
    EXPECT_NE(std::string(access.GetErrorText()).find("receive head"), std::string::npos);
}

}  // namespace
