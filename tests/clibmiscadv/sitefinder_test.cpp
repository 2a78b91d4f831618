// Site finders over loopback listeners started here: closed sites, slow
// sites and sites that answer at once.
#include "clibmiscadv/sitefinder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "clibmiscadv/httpheaders.h"
#include "clibmiscadv/sockerr.h"
#include "clibmiscadv/websitefinder.h"
#include "support/loopback_server.h"

namespace {

using kivtest::LoopbackServer;

std::int64_t ElapsedMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// An HTTP site that answers its first request after a pause.
std::unique_ptr<LoopbackServer> HttpSite(int delayMs, int status = 200) {
    return std::make_unique<LoopbackServer>([delayMs, status](int fd) {
        std::string head;
        if (!kivtest::ReadHttpHead(fd, head)) return;
        // The pause ends early when the finder gives the probe up.
        for (int waited = 0; waited < delayMs; waited += 10) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) return;
        }
        kivtest::WriteAll(
            fd, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 2\r\n\r\nok");
        kivtest::DrainUntilClosed(fd);
    });
}

TEST(SiteFinder, PicksTheBestLiveSiteOfFiveWithTwoClosedAndOneSlow) {
    auto slow = HttpSite(300);
    auto medium = HttpSite(80);
    auto fast = HttpSite(0);
    std::uint16_t closedA = kivtest::ClosedPort();
    std::uint16_t closedB = kivtest::ClosedPort();
    CWebSiteFinder finder;
    finder.Init(nullptr, "/siteinfo", nullptr, nullptr);
    finder.SetFindTimeout(2000);
    ASSERT_TRUE(finder.AddSite("127.0.0.1", closedA, 0, 1));
    ASSERT_TRUE(finder.AddSite("127.0.0.1", slow->Port(), 0, 2));
    ASSERT_TRUE(finder.AddSite("127.0.0.1", medium->Port(), 0, 3));
    ASSERT_TRUE(finder.AddSite("127.0.0.1", fast->Port(), 0, 4));
    ASSERT_TRUE(finder.AddSite("127.0.0.1", closedB, 0, 5));
    TClibStr trace;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(finder.FindNearSite(&trace), 3);
    EXPECT_LT(ElapsedMs(start), 1500);
    for (int closed : {0, 4}) {
        SCOPED_TRACE(closed);
        CSiteProbe probe = finder.GetProbe(closed);
        EXPECT_TRUE(probe.m_bFinished);
        EXPECT_EQ(probe.m_nErrno, SOCKERR_REFUSED);
    }
    EXPECT_GE(finder.GetProbe(1).m_nDelay, 280);
    EXPECT_GE(finder.GetProbe(2).m_nDelay, 70);
    EXPECT_LT(finder.GetProbe(3).m_nMetric, finder.GetProbe(2).m_nMetric);
    EXPECT_LT(finder.GetProbe(2).m_nMetric, finder.GetProbe(1).m_nMetric);
    std::string text = trace.Str();
    EXPECT_EQ(text.rfind("\tT+", 0), 0u) << text;
    EXPECT_NE(text.find("errno=17004"), std::string::npos) << text;
    EXPECT_NE(text.find("wait ended: 5 of 5 finished, 3 answered"), std::string::npos) << text;
    finder.SafeClose();
}

TEST(SiteFinder, SiteSlowerThanTheTimeOutIsNotScoredAndIsCancelled) {
    auto slow = HttpSite(3000);
    auto fast = HttpSite(0);
    CWebSiteFinder finder;
    finder.Init(nullptr, "/", nullptr, nullptr);
    finder.SetFindTimeout(150);
    finder.AddSite("127.0.0.1", slow->Port(), 0, 1);
    finder.AddSite("127.0.0.1", fast->Port(), 0, 2);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(finder.FindNearSite(nullptr), 1);
    std::int64_t elapsed = ElapsedMs(start);
    // The time-out, then the 300 ms of late answers.
    EXPECT_GE(elapsed, 150 + 300 - 20);
    EXPECT_LT(elapsed, 1500);
    EXPECT_FALSE(finder.GetProbe(0).m_bFinished);
    start = std::chrono::steady_clock::now();
    finder.SafeClose();
    EXPECT_LT(ElapsedMs(start), 1000) << "the slow probe is cancelled, not waited out";
    EXPECT_TRUE(finder.GetProbe(0).m_bFinished);
    EXPECT_EQ(finder.GetProbe(0).m_nErrno, SOCKERR_CLOSED);
}

// A finder that is content with one answer and prefers sites by weight.
class OneAnswerFinder : public CWebSiteFinder {
public:
    ~OneAnswerFinder() override { SafeClose(); }

protected:
    int GetWantAckNum() override { return 1; }
    int GetMetric(const CSiteEntry& site, const CSiteProbe&) override {
        return static_cast<int>(site.m_dwWeights);
    }
};

TEST(SiteFinder, WantedCountEndsTheWaitAndTheMetricDecides) {
    auto quick = HttpSite(0);
    auto late = HttpSite(120);
    auto never = HttpSite(5000);
    OneAnswerFinder finder;
    finder.Init(nullptr, "/", nullptr, nullptr);
    finder.SetFindTimeout(4000);
    finder.AddSite("127.0.0.1", quick->Port(), 50, 1);
    finder.AddSite("127.0.0.1", late->Port(), 10, 2);
    finder.AddSite("127.0.0.1", never->Port(), 0, 3);
    auto start = std::chrono::steady_clock::now();
    // The first answer ends the wait; the late one still arrives within the
    // 300 ms that follow and wins by its metric.
    EXPECT_EQ(finder.FindNearSite(nullptr), 1);
    std::int64_t elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 280);
    EXPECT_LT(elapsed, 2000);
    EXPECT_EQ(finder.GetProbe(1).m_nMetric, 10);
}

TEST(SiteFinder, EqualMetricsGoToTheFirstSite) {
    auto a = HttpSite(0);
    auto b = HttpSite(0);
    OneAnswerFinder finder;
    finder.Init(nullptr, "/", nullptr, nullptr);
    finder.AddSite("127.0.0.1", b->Port(), 7, 1);
    finder.AddSite("127.0.0.1", a->Port(), 7, 2);
    kivtest::SleepMs(1);
    EXPECT_EQ(finder.FindNearSite(nullptr), 0);
}

TEST(SiteFinder, NonSuccessStatusOrNoSitesFindNothing) {
    auto refusing = HttpSite(0, 503);
    CWebSiteFinder finder;
    finder.Init(nullptr, "/", nullptr, nullptr);
    EXPECT_EQ(finder.FindNearSite(nullptr), -1);
    finder.AddSite("127.0.0.1", refusing->Port(), 0, 1);
    EXPECT_EQ(finder.FindNearSite(nullptr), -1);
    EXPECT_EQ(finder.GetProbe(0).m_nErrno, SOCKERR_PROTOCOL);
    EXPECT_STREQ(finder.GetProbe(0).m_szStatus, "HTTP 503");
}

TEST(SiteFinder, ProbeRequestCarriesPathHostAndExtraHeader) {
    std::string seen;
    std::mutex lock;
    LoopbackServer site([&](int fd) {
        std::string head;
        if (!kivtest::ReadHttpHead(fd, head)) return;
        {
            std::lock_guard<std::mutex> guard(lock);
            seen = head;
        }
        kivtest::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    CWebSiteFinder finder;
    finder.Init(nullptr, "/siteinfo", "trade.example:443", "X-Probe: 1\r\n");
    finder.AddSite("127.0.0.1", site.Port(), 0, 1);
    EXPECT_EQ(finder.FindNearSite(nullptr), 0);
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(seen,
                  "GET /siteinfo HTTP/1.1\r\nHost: trade.example:443\r\nX-Probe: 1\r\n"
                  "Connection: close\r\n\r\n");
    }
    // Without host header the site's own address is named; another method.
    CWebSiteFinder plain;
    plain.Init(nullptr, nullptr, nullptr, nullptr);
    plain.SetMethod("HEAD");
    plain.AddSite("127.0.0.1", site.Port(), 0, 1);
    EXPECT_EQ(plain.FindNearSite(nullptr), 0);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(seen, "HEAD / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(site.Port()) +
                        "\r\nAccept: */*\r\nUser-Agent: Mozilla/5.0 (compatible)\r\n"
                        "Connection: close\r\n\r\n");
}

TEST(SiteFinder, PlainFinderTakesAConnectionAsTheAnswer) {
    LoopbackServer open([](int fd) { kivtest::DrainUntilClosed(fd); });
    CSiteFinder finder;
    finder.AddSite("127.0.0.1", kivtest::ClosedPort(), 0, 1);
    finder.AddSite("127.0.0.1", open.Port(), 0, 2);
    EXPECT_EQ(finder.FindNearSite(nullptr), 1);
}

TEST(SiteFinder, SiteListIsBounded) {
    CSiteFinder finder;
    EXPECT_FALSE(finder.AddSite("", 1, 0, 0));
    EXPECT_FALSE(finder.AddSite(std::string(64, 'h').c_str(), 1, 0, 0));
    EXPECT_TRUE(finder.AddSite(std::string(63, 'h').c_str(), 1, 0, 0));
    for (int i = 1; i < CSiteFinder::kMaxSites; ++i) ASSERT_TRUE(finder.AddSite("h", 1, 0, 0));
    EXPECT_FALSE(finder.AddSite("h", 1, 0, 0));
    EXPECT_EQ(finder.GetSiteCount(), CSiteFinder::kMaxSites);
}

}  // namespace
