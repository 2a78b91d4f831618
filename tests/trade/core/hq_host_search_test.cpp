// The quote-host search over local listeners: a fast host, a slow one and
// a closed port; the pick of the smallest round trip, the waiter's limit
// with hosts that never answer, the host made default only when it is not
// the default already, and a result dropped for a caller that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtTest/QTest>

#include "support/loopback_server.h"
#include "trade/core/HqBaseDataCodec.h"
#include "trade/core/HqHostSearch.h"

namespace {

using namespace std::chrono_literals;

// Reads the probe's frame, then answers a whole probe answer after delay.
kivtest::LoopbackServer::Handler Answering(std::chrono::milliseconds delay) {
    return [delay](int fd) {
        char frame[64];
        if (::recv(fd, frame, sizeof frame, 0) <= 0) return;
        std::this_thread::sleep_for(delay);
        QByteArray answer(14, '\0');
        answer[12] = 4;
        answer.append(QByteArray(6, 'x'));  // 20 = 4 + 16
        ::send(fd, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL);
    };
}

int ClosedPort() {
    std::uint16_t port = 0;
    const int fd = kivtest::ListenOnLoopback(1, &port);
    ::close(fd);
    return port;
}

HqProbeSite Site(int port) { return HqProbeSite{QStringLiteral("127.0.0.1"), port}; }

struct Result {
    int best = -2;
    std::vector<HqProbeSite> sites;
};

Result Search(HqHostSearch& search, std::vector<HqProbeSite> sites, HqHostSearch::Timing timing = {}) {
    QObject guard;
    Result result;
    EXPECT_TRUE(search.Start(std::move(sites), HqBaseDataCodec::Probe4600(), &guard,
                             [&](int best, const std::vector<HqProbeSite>& measured) {
                                 result.best = best;
                                 result.sites = measured;
                             },
                             timing));
    EXPECT_FALSE(search.Start({}, {}, &guard, {})) << "one search at a time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.best != -2; }, 15000));
    return result;
}

TEST(HqHostSearch, PicksTheFastHostOverASlowOneAndAClosedPort) {
    kivtest::LoopbackServer slow(Answering(1500ms));
    kivtest::LoopbackServer fast(Answering(0ms));
    HqHostSearch search;
    const Result result = Search(search, {Site(slow.Port()), Site(ClosedPort()), Site(fast.Port())});
    EXPECT_EQ(result.best, 2);
    ASSERT_EQ(result.sites.size(), 3u);
    EXPECT_TRUE(result.sites[1].bfindbest);
    EXPECT_LT(result.sites[1].ntime, 0) << "the closed port never connected";
    EXPECT_GE(result.sites[2].stime, 0);
    EXPECT_LT(result.sites[2].stime, 1.0);
    EXPECT_FALSE(search.running());
}

TEST(HqHostSearch, TheWaiterStopsAtItsLimitWhenNoHostAnswers) {
    kivtest::LoopbackServer silent1([](int fd) { char b[64]; ::recv(fd, b, sizeof b, 0); std::this_thread::sleep_for(800ms); });
    kivtest::LoopbackServer silent2([](int fd) { char b[64]; ::recv(fd, b, sizeof b, 0); std::this_thread::sleep_for(800ms); });
    HqHostSearch search;
    const auto start = std::chrono::steady_clock::now();
    const Result result = Search(search, {Site(silent1.Port()), Site(silent2.Port())}, {300ms, 500ms});
    EXPECT_EQ(result.best, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 800ms) << "the result does not wait for the hosts";
}

TEST(HqHostSearch, PickRules) {
    const auto site = [](bool measured, double ntime, double stime) {
        HqProbeSite s;
        s.bfindbest = measured;
        s.ntime = ntime;
        s.stime = stime;
        return s;
    };
    EXPECT_EQ(HqHostSearch::PickBest({}), -1);
    EXPECT_EQ(HqHostSearch::PickBest({site(false, 0.1, 0.1), site(true, 0.1, 0.3)}), 1);
    EXPECT_EQ(HqHostSearch::PickBest({site(true, -1, 0.1), site(true, 0.1, 0.3)}), 1);
    EXPECT_EQ(HqHostSearch::PickBest({site(true, 0.1, HqHostSearch::kFailedTime), site(true, 0.1, 0.3)}), 1);
    EXPECT_EQ(HqHostSearch::PickBest({site(true, 0.1, 0.2), site(true, 0.1, 0.2)}), 0) << "the first of equal times";
    EXPECT_EQ(HqHostSearch::PickBest({site(true, 0.1, 10000)}), -1);
}

TEST(HqHostSearch, TheBestHostBecomesTheDefaultOnlyWhenItIsNotAlready) {
    const QVariantMap cluster{{"ID", "100"}, {"DefHost", "A"}};
    const QVariantList hosts{QVariantMap{{"ID", "A"}, {"Addr", "10.0.0.1"}, {"Port", "7709"}},
                             QVariantMap{{"ID", "B"}, {"Addr", "10.0.0.2"}, {"Port", "7709"}}};
    EXPECT_EQ(HqHostSearch::BalanceHostId(cluster, hosts, HqProbeSite{"10.0.0.2", 7709}), QStringLiteral("B"));
    EXPECT_EQ(HqHostSearch::BalanceHostId(cluster, hosts, HqProbeSite{"10.0.0.1", 7709}), std::nullopt);
    EXPECT_EQ(HqHostSearch::BalanceHostId(cluster, hosts, HqProbeSite{"10.0.0.2", 7710}), std::nullopt);
}

TEST(HqHostSearch, AResultForACallerThatIsGoneIsDropped) {
    kivtest::LoopbackServer fast(Answering(0ms));
    HqHostSearch search;
    bool called = false;
    {
        QObject guard;
        ASSERT_TRUE(search.Start({Site(fast.Port())}, HqBaseDataCodec::Probe4600(), &guard,
                                 [&](int, const std::vector<HqProbeSite>&) { called = true; }));
        // Waits without running the event loop, so the result is still
        // queued when the caller goes.
        for (int i = 0; i < 1500 && search.running(); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(search.running());
        std::this_thread::sleep_for(50ms);
    }
    QTest::qWait(100);
    EXPECT_FALSE(called);
}

}  // namespace
