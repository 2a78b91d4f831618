// The login controller's road to the quote host over recording doors and
// local listeners: the fastest host becomes current and, when it is not
// the default, the cluster's default host; the base data is asked after
// the pick, also when no host answered; one search at a time; and the
// extended market's balancing rules deciding between a search and its
// base data at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QtEndian>
#include <QtTest/QTest>

#include "trade/core/HqSiteFinder.h"
#include "trade/core/LoginFixture.h"
#include "trade/core/ProbeHosts.h"

namespace tradetest {
namespace {

using namespace std::chrono_literals;

// Builds one host entry as the cluster settings carry it, with the port as text. The address is
// the loopback one for each host, so hosts differ by ID and port.
QVariantMap Host(const char* id, int port) {
    return {
        {"ID", id}, {"Name", QStringLiteral("主站%1").arg(id)}, {"Addr", "127.0.0.1"}, {"Port", QString::number(port)}};
}

// The host list sits under a key equal to the cluster's own id: for cluster 101 the hosts are
// found at key "101", beside "ID" and "Balance". An empty list is still stored under that key.
QVariantMap Cluster(const QString& id, const char* defHost, const char* balance, const QVariantList& hosts) {
    return {{"ID", id}, {"Name", "行情"}, {"DefHost", defHost}, {"Balance", balance}, {id, hosts}};
}

// Takes the function number from the first two bytes of a request, low byte first: 4200 is 0x1068
// and so travels as 68 10. The body must hold at least these two bytes.
int Function(const QByteArray& body) { return qFromLittleEndian<quint16>(body.constData()); }

// The doors handed to the finder write down what is sent and report success, so a test reads the
// order of events from the recordings. The bridge and app are declared before the finder and
// therefore outlive it.
class HqHostSearchFinder : public ::testing::Test {
protected:
    // May be called several times in one test: each call replaces the finder but leaves the
    // recordings as they are, so a test that loops clears them itself. Without extendedClient the
    // extended door stays unset.
    void Make(const QVariantMap& clusters, bool extendedClient = true) {
        HqSiteFinder::Params params;
        params.clusters = clusters;
        params.standard = [this](const QByteArray& body, int) {
            standard.push_back(Function(body));
            return true;
        };
        if (extendedClient) {
            params.extended = [this](const QByteArray& body, int reqIndex) {
                extended.push_back(Function(body));
                extendedBodies.push_back({body, reqIndex});
                return true;
            };
        }
        params.programVersion = QStringLiteral("1.0");
        params.qsid = [] { return std::uint64_t{7100}; };
        HqBaseDataChain::Hooks hooks;
        hooks.status = [this](const QString& text) { statuses << text; };
        hooks.sendFailed = [this] { ++buttonResets; };
        finder = std::make_unique<HqSiteFinder>(bridge, app, params, hooks);
        // The two spans add up to 6 s, so the waits of 10 s in the tests outlast both.
        finder->setTiming({3000ms, 3000ms});
    }
    // Returns the recorded policy calls in the order sent, each as cluster, a number and host ID:
    // "100,1,C" names host C of cluster 100.
    QStringList Policies() const {
        QStringList out;
        for (const auto& call : bridge.Of(QStringLiteral("SetSessionPolicy"))) out << call.name;
        return out;
    }

    ScriptedLoginBridge bridge;
    RecordingLoginApp app;
    std::unique_ptr<HqSiteFinder> finder;
    std::vector<int> standard, extended;
    std::vector<std::pair<QByteArray, int>> extendedBodies;
    QStringList statuses;
    int buttonResets = 0;
};

TEST_F(HqHostSearchFinder, TheFastestHostBecomesCurrentAndDefaultOnlyWhenItIsNotAlready) {
    kivtest::LoopbackServer slow(Answering(500ms));
    kivtest::LoopbackServer fast(Answering(0ms));
    // The order fixes the indices expected below: A is 0, B is 1 and C is 2. C answers at once, A
    // after half a second and B refuses, so index 2 wins whichever host is the default.
    const QVariantList hosts{Host("A", slow.Port()), Host("B", ClosedPort()), Host("C", fast.Port())};
    struct Row {
        const char* defHost;
        QStringList policies;
    };
    for (const Row& row : {Row{"A", {"100,1,C"}}, Row{"C", {}}}) {
        SCOPED_TRACE(row.defHost);
        bridge.calls.clear();
        app.log.clear();
        standard.clear();
        Make({{"100", Cluster("100", row.defHost, "YES", hosts)}});
        finder->FindFastedHqSite();
        EXPECT_TRUE(finder->bfindbesthq());
        // Waiting runs the event loop, without which the search could not go on. The base data
        // request is the signal to wait for because it follows the pick; once it is recorded, the
        // result and any policy call are in place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !standard.empty(); }, 10000));
        EXPECT_FALSE(finder->bfindbesthq());
        EXPECT_EQ(app.log, QStringList{"m_ncurhqsite 2"});
        EXPECT_EQ(Policies(), row.policies);
        EXPECT_EQ(standard, std::vector<int>{4200}) << "the chosen host's base data";
        EXPECT_EQ(statuses.back(), QStringLiteral("正在获取服务器信息......"));
        const auto& sites = finder->m_tradesites();
        // One entry is kept for each configured host, in the configured order and including those
        // that failed. A negative time marks a host without a connection, and a time of 0 is valid
        // for a quick local one.
        ASSERT_EQ(sites.size(), 3u);
        EXPECT_EQ(sites[2].ip(), "127.0.0.1");
        EXPECT_EQ(sites[2].nport(), fast.Port());
        EXPECT_TRUE(sites[2].bfindbest());
        EXPECT_GE(sites[2].ntime(), 0);
        EXPECT_LT(sites[1].ntime(), 0) << "the closed port never connected";
    }
}

TEST_F(HqHostSearchFinder, WithoutAnAnsweringHostTheBaseDataStillComes) {
    const QVariantList hosts{Host("A", ClosedPort()), Host("B", ClosedPort())};
    Make({{"100", Cluster("100", "A", "YES", hosts)}});
    finder->FindFastedHqSite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !standard.empty(); }, 10000));
    EXPECT_EQ(app.log, QStringList{"m_ncurhqsite -1"});
    EXPECT_TRUE(Policies().isEmpty());
    EXPECT_EQ(standard, std::vector<int>{4200});
}

TEST_F(HqHostSearchFinder, OneSearchAtATime) {
    // Both entries lead to the same listener, so either index may win. The 300 ms delay keeps the
    // first search open while the next two calls arrive.
    kivtest::LoopbackServer host(Answering(300ms));
    Make({{"100", Cluster("100", "A", "YES", {Host("A", host.Port()), Host("B", host.Port())})}});
    finder->FindFastedHqSite();
    finder->FindFastedHqSite();
    finder->FindFastedsfHqSite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !standard.empty(); }, 10000));
    // A second search would need about 300 ms to deliver its result, so half a second more is
    // enough to expose one.
    QTest::qWait(500);
    EXPECT_EQ(standard, std::vector<int>{4200});
    ASSERT_EQ(app.log.size(), 1) << "one result";
    EXPECT_TRUE(app.log.front() == "m_ncurhqsite 0" || app.log.front() == "m_ncurhqsite 1")
        << app.log.front().toStdString();
    EXPECT_TRUE(extended.empty()) << "the extended search was dropped";
}

TEST_F(HqHostSearchFinder, TheExtendedClusterSearchesOnlyWhenItBalancesOverSeveralHosts) {
    kivtest::LoopbackServer slow(Answering(500ms));
    kivtest::LoopbackServer fast(Answering(0ms));
    // The saved settings are looked up by cluster id below "HostSet". An entry for 101 overrides
    // the cluster's own "Balance" in both directions, while an entry for 100 alone leaves 101 with
    // its own value.
    const QVariantMap balanceOn{{"HostSet", QVariantMap{{"101", QVariantMap{{"DefHost", ""}, {"Balance", 1}}}}}};
    const QVariantMap balanceOff{{"HostSet", QVariantMap{{"101", QVariantMap{{"DefHost", ""}, {"Balance", 0}}}}}};
    const QVariantMap otherCluster{{"HostSet", QVariantMap{{"100", QVariantMap{{"Balance", 1}}}}}};
    struct Row {
        const char* note;
        const char* balance;
        QVariant serverConfig;
        int hosts;
        bool searches;
    };
    const Row rows[] = {
        {"balanced over two hosts", "YES", {}, 2, true},
        {"not balanced", "NO", {}, 2, false},
        {"the saved settings balance it", "NO", balanceOn, 2, true},
        {"the saved settings do not", "YES", balanceOff, 2, false},
        {"another cluster's settings do not count", "NO", otherCluster, 2, false},
        {"one host only", "YES", {}, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        app.log.clear();
        bridge.calls.clear();
        statuses.clear();
        extended.clear();
        extendedBodies.clear();
        QVariantList hosts{Host("1", slow.Port()), Host("2", fast.Port())};
        // With one host the list keeps the slow one alone, and there is nothing to choose between
        // even when balancing is on.
        hosts = hosts.mid(0, row.hosts);
        bridge.serverConfig = row.serverConfig;
        Make({{"100", Cluster("100", "1", "YES", {})}, {"101", Cluster("101", "1", row.balance, hosts)}});
        // ExtendedBalance answers for the settings alone, so the number of hosts is checked beside
        // it. In the last row it is true, yet one host means no search.
        EXPECT_EQ(HqSiteFinder::ExtendedBalance({{"101", Cluster("101", "1", row.balance, hosts)}}, row.serverConfig) &&
                      row.hosts > 1,
                  row.searches);
        finder->OnConSfHq();
        if (row.searches) {
            EXPECT_EQ(statuses.front(), QStringLiteral("正在查找最快扩展市场行情主站......"));
            EXPECT_TRUE(extended.empty()) << "the search comes first";
            ASSERT_TRUE(QTest::qWaitFor([&] { return !extended.empty(); }, 10000));
            // The flag is recorded before the result. Index 1 is the fast host, whose ID "2"
            // differs from the default "1", hence the policy "101,1,2".
            EXPECT_EQ(app.log, (QStringList{"m_bfindbestflag 1", "m_ncursfhqsite 1"}));
            EXPECT_EQ(Policies(), QStringList{"101,1,2"});
        } else {
            EXPECT_EQ(app.log, QStringList{"m_bfindbestflag 0"});
            EXPECT_TRUE(Policies().isEmpty());
        }
        // In the rows without a search nothing has been waited for, so this also shows that the
        // base data went out within OnConSfHq itself.
        EXPECT_EQ(extended, std::vector<int>{4623});
        ASSERT_EQ(extendedBodies.size(), 1u);
        EXPECT_EQ(extendedBodies[0].second, 2) << "the extended base data's request index";
        // The length is given because the text's closing zero byte belongs to the comparison: the
        // firm number fills bytes 4 to 7 and the zero is byte 8.
        EXPECT_EQ(extendedBodies[0].first.mid(4, 5), QByteArray("7100\0", 5)) << "the firm picked";
        EXPECT_EQ(statuses.back(), QStringLiteral("正在获取扩展市场行情主站服务器信息......"));
    }
}

TEST_F(HqHostSearchFinder, WithoutAnExtendedClientTheExtendedRoadEndsAtOnce) {
    // Balancing is off and there is one host, so OnConSfHq goes straight to the base data. Each of
    // the two calls fails to send and resets the button once, which makes 2.
    Make({{"101", Cluster("101", "1", "NO", {Host("1", ClosedPort())})}}, false);
    EXPECT_FALSE(finder->getsfBaseInfo());
    finder->OnConSfHq();
    EXPECT_EQ(statuses.back(), QStringLiteral("连接扩展市场行情主站失败......"));
    EXPECT_EQ(buttonResets, 2);
}

}  // namespace
}  // namespace tradetest
