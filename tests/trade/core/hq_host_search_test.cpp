// The quote-host search over local listeners: a fast host, a slow one and
// a closed port; the pick of the smallest round trip, the waiter's limit
// with hosts that never answer, the host made default only when it is not
// the default already, a result dropped for a caller that is gone, the
// connect routes by the proper address (IPv6, IPv4, NAT64 then IPv4), and
// a search that goes or starts anew not waiting for a silent host.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtTest/QTest>

#include "trade/core/HqBaseDataCodec.h"
#include "trade/core/HqHostSearch.h"
#include "trade/core/ProbeHosts.h"

void PrintTo(const HqProbeRoute& route, std::ostream* os) {
    *os << (route.family == AF_INET6 ? "IPv6 " : "IPv4 ") << route.address.toStdString();
}

namespace {

using namespace std::chrono_literals;
using tradetest::Answering;
using tradetest::ClosedPort;
using tradetest::Silent;

HqProbeSite Site(int port) { return HqProbeSite{QStringLiteral("127.0.0.1"), port}; }

bool CanUseIPv6() {
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

struct Result {
    int best = -2;
    std::vector<HqProbeSite> sites;
};

Result Search(HqHostSearch& search, std::vector<HqProbeSite> sites, HqHostSearch::Timing timing = {}) {
    QObject guard;
    Result result;
    EXPECT_TRUE(search.Start(
        std::move(sites), HqBaseDataCodec::Probe4600(), &guard,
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
    kivtest::LoopbackServer silent1([](int fd) {
        char b[64];
        ::recv(fd, b, sizeof b, 0);
        std::this_thread::sleep_for(800ms);
    });
    kivtest::LoopbackServer silent2([](int fd) {
        char b[64];
        ::recv(fd, b, sizeof b, 0);
        std::this_thread::sleep_for(800ms);
    });
    HqHostSearch search;
    const auto start = std::chrono::steady_clock::now();
    const Result result = Search(search, {Site(silent1.Port()), Site(silent2.Port())}, {300ms, 500ms});
    EXPECT_EQ(result.best, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 800ms) << "the result does not wait for the hosts";
}

TEST(HqHostSearch, RoutesByTheProperAddress) {
    struct Row {
        const char* address;
        const char* proper;
        std::vector<HqProbeRoute> routes;
    };
    const Row rows[] = {
        {"10.1.2.3", "", {{AF_INET6, "64:ff9b::0a01:0203"}, {AF_INET, "10.1.2.3"}}},  // lookup failed
        {"10.1.2.3", "10.1.2.3", {{AF_INET, "10.1.2.3"}}},                            // no IPv6 address
        {"10.1.2.3", "2001:db8::5", {{AF_INET6, "2001:db8::5"}}},
        {"quote.example.cn", "", {{AF_INET6, ""}}},  // a name that does not resolve: no NAT64
        {"quote.example.cn", "quote.example.cn", {{AF_INET, "quote.example.cn"}}},
        {"1.2.3", "", {{AF_INET6, ""}}},  // two dots are no IPv4 text
    };
    for (const Row& row : rows)
        EXPECT_EQ(HqHostSearch::Routes(QString::fromLatin1(row.address), QString::fromLatin1(row.proper)), row.routes)
            << row.address << " / " << row.proper;
}

TEST(HqHostSearch, TheProbeConnectsByTheRouteOfItsProperAddress) {
    kivtest::LoopbackServer host(Answering(0ms));
    struct Row {
        const char* name;
        const char* proper;  // what the lookup answers for 127.0.0.1
        bool ipv6;
        bool connects;
    };
    const Row rows[] = {
        {"the address itself: over IPv4", "127.0.0.1", false, true},
        // Reaches the IPv4 listener only over IPv6.
        {"an IPv6 address: over IPv6", "::ffff:127.0.0.1", true, true},
        // Nothing listens there over IPv6: the IPv4 address is not tried.
        {"an IPv6 address that does not answer", "::1", true, false},
        // The NAT64 prefix leads nowhere here; IPv4 follows.
        {"a failed lookup: NAT64, then IPv4", "", false, true},
    };
    for (const Row& row : rows) {
        if (row.ipv6 && !CanUseIPv6()) continue;
        HqProbeSite site = Site(host.Port());
        HqHostSearch::ProbeSite(site, HqBaseDataCodec::Probe4600(), 500ms,
                                [&](const QString&, int) { return QString::fromLatin1(row.proper); });
        EXPECT_TRUE(site.bfindbest) << row.name;
        EXPECT_EQ(site.ntime >= 0, row.connects) << row.name;
        if (row.connects) {
            EXPECT_LT(site.stime, 1.0) << row.name;
        }
    }
}

TEST(HqHostSearch, ASearchThatGoesOrStartsAnewDoesNotWaitForASilentHost) {
    kivtest::LoopbackServer silent(Silent);
    kivtest::LoopbackServer fast(Answering(0ms));
    const HqHostSearch::Timing slowHosts{200ms, 20s};
    QObject guard;
    auto search = std::make_unique<HqHostSearch>();
    ASSERT_TRUE(
        search->Start({Site(silent.Port()), Site(silent.Port())}, HqBaseDataCodec::Probe4600(), &guard, {}, slowHosts));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search->running(); }, 5000)) << "the result is out at the limit";
    // Both probers still wait for their answers; the next search does not
    // wait for them.
    auto start = std::chrono::steady_clock::now();
    int best = -2;
    ASSERT_TRUE(search->Start(
        {Site(fast.Port()), Site(fast.Port())}, HqBaseDataCodec::Probe4600(), &guard,
        [&](int index, const std::vector<HqProbeSite>&) { best = index; }, slowHosts));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return best != -2; }, 10000));
    EXPECT_GE(best, 0);

    // Gone while a prober waits: its thread is joined long before the 20 s
    // answer limit.
    ASSERT_TRUE(search->Start({Site(silent.Port())}, HqBaseDataCodec::Probe4600(), &guard, {}, slowHosts));
    QTest::qWait(100);
    start = std::chrono::steady_clock::now();
    search.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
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
