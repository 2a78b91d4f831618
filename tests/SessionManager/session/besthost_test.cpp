// The best-host table and the network probes.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

#include "SessionManager/SessionManager/NetProbe.h"
#include "session_fixture.h"

using namespace kiv::mobile;
using sessiontest::SessionHost;

namespace {

struct BesthostRecord {
    int cluster, status;
    std::string name;
    int host;
    int ageSeconds;  // before the test's now
};

std::string BestHostJson(const std::vector<BesthostRecord>& records, std::int64_t tNow) {
    std::string json = "{\"BestHost\":[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BesthostRecord& r = records[i];
        json += (i ? "," : "") + std::string("[") + std::to_string(r.cluster) + "," + std::to_string(r.status) + ",\"" +
                r.name + "\"," + std::to_string(r.host) + "," + std::to_string(tNow - r.ageSeconds) + "]";
    }
    return json + "]}";
}

struct ChoiceCase {
    const char* name;
    std::vector<BesthostRecord> records;
    int netType;
    const char* netName;
    bool alternative;
    int choice;
    int host;  // afterwards; starts at 77
    const char* line;
};

class KivSessionBestHostChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(KivSessionBestHostChoice, PicksTheRecordAndLogsIt) {
    const ChoiceCase& c = GetParam();
    SessionHost host("", true, BestHostJson(c.records, SessionHost::kStartMs / 1000));
    ASSERT_EQ(host.manager->GetBestHosts().size(), c.records.size());
    host.core->SetOpt("SetNetworkStatus", c.netType, c.netName);
    kivtest::FrameworkLogCapture log;
    int nHost = 77;
    EXPECT_EQ(host.manager->FindBestHost(100, &nHost, c.alternative), c.choice);
    EXPECT_EQ(nHost, c.host);
    EXPECT_TRUE(log.contains(c.line)) << log.text();
}

const int kFresh = 600;   // 10 minutes
const int kStale = 1860;  // 31 minutes

INSTANTIATE_TEST_SUITE_P(
    KivSessionBestHost, KivSessionBestHostChoice,
    ::testing::Values(
        ChoiceCase{"Fresh",
                   {{100, 1, "Home", 3, kFresh}},
                   1,
                   "Home",
                   false,
                   1,
                   3,
                   "[BestHost] 获取最优主站信息(ClusterID=100,NetStatus=1,NetName=Home,HostID=3,"},
        ChoiceCase{"FreshAndAlone", {{100, 1, "Home", 3, kFresh}}, 1, "Home", true, 1, 3, "获取最优主站信息"},
        ChoiceCase{"Stale",
                   {{100, 1, "Home", 3, kStale}},
                   1,
                   "Home",
                   false,
                   2,
                   3,
                   "[BestHost] 获取最优超时主站信息(ClusterID=100"},
        ChoiceCase{"StaleCountsAsNewest",
                   {{100, 1, "Home", 3, kStale}},
                   1,
                   "Home",
                   true,
                   5,
                   3,
                   "[BestHost] 获取最近链接主站信息(ClusterID=100"},
        ChoiceCase{"NewestBeatsFresh",
                   {{100, 1, "Home", 3, kFresh}, {100, 4, "ChinaUnicom", 9, 100}},
                   1,
                   "Home",
                   true,
                   5,
                   9,
                   "获取最近链接主站信息(ClusterID=100,NetStatus=4"},
        ChoiceCase{"SameTypeOtherName",
                   {{100, 1, "Office", 4, 50}, {100, 1, "Cafe", 5, 20}, {100, 4, "x", 6, 1}},
                   1,
                   "Home",
                   false,
                   3,
                   5,
                   "[BestHost] 获取同类型网络最优主站信息(ClusterID=100"},
        ChoiceCase{"OtherTypeNewest",
                   {{100, 4, "ChinaUnicom", 6, 90}, {100, 5, "ChinaTelecom", 7, 30}},
                   1,
                   "Home",
                   false,
                   4,
                   7,
                   "[BestHost] 获取通跨络最优主站信息(ClusterID=100"},
        ChoiceCase{"OtherTypeTieKeepsTheEarlier",
                   {{100, 4, "ChinaUnicom", 6, 30}, {100, 5, "ChinaTelecom", 7, 30}},
                   1,
                   "Home",
                   false,
                   4,
                   6,
                   "HostID=6"},
        ChoiceCase{"OtherClustersIgnored",
                   {{200, 1, "Home", 8, kFresh}},
                   1,
                   "Home",
                   false,
                   0,
                   77,
                   "[BestHost] 没有获取最优站点(ClusterID=100,HostID=77,Post=-1)"},
        ChoiceCase{"EmptyTable", {}, 1, "Home", true, 0, 77, "Post=-1"},
        // No network reads as Wi-Fi named "Default"; records of type 0 are
        // another network type.
        ChoiceCase{"NoNetworkReadsAsType1",
                   {{100, 0, "Default", 2, 10}, {100, 1, "Default", 3, 20}},
                   0,
                   "",
                   false,
                   1,
                   3,
                   "NetworkStatus NetType=1, NetName=Default"},
        ChoiceCase{
            "TypeZeroRecordIsAnotherType", {{100, 0, "Default", 2, 10}}, 0, "", false, 4, 2, "获取通跨络最优主站信息"},
        ChoiceCase{
            "CaseSensitiveNames", {{100, 1, "home", 3, kFresh}}, 1, "Home", false, 3, 3, "获取同类型网络最优主站信息"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(KivSessionBestHost, RecordingTwiceUpdatesOneRecord) {
    SessionHost host;
    host.core->SetOpt("SetNetworkStatus", 0, "");
    kivtest::FrameworkLogCapture log;
    host.manager->RecordBestHost(100, 3);
    const std::int64_t tFirst = SessionHost::NowSeconds();
    host.Advance(100);
    host.manager->RecordBestHost(100, 4);
    auto hosts = host.manager->GetBestHosts();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].ClusterID, 100);
    EXPECT_EQ(hosts[0].NetStatus, 0) << "stored as read";
    EXPECT_STREQ(hosts[0].NetName, "Default");
    EXPECT_EQ(hosts[0].HostID, 4);
    EXPECT_EQ(hosts[0].FindTime, tFirst + 100);
    EXPECT_EQ(log.count("[BestHost] 添加最优主站信息(ClusterID=100,NetStatus=0,NetName=Default,HostID=3,"), 1);
    EXPECT_EQ(log.count("[BestHost] 修改最优主站信息(ClusterID=100,NetStatus=0,NetName=Default,HostID=4,"), 1);
    const std::string file = kivtest::readFile(host.info.tmp + "datacache.json");
    EXPECT_NE(file.find("[[100,0,\"Default\",4," + std::to_string(tFirst + 100) + "]]"), std::string::npos) << file;
}

TEST(KivSessionBestHost, TableSurvivesANewManagerWithItsTimeIn32Bits) {
    SessionHost host;
    const std::int64_t tLate = 2'200'000'000;  // beyond 2^31 seconds
    host.clock.set(tLate * 1000);
    host.core->SetOpt("SetNetworkStatus", 4, "");
    host.manager->RecordBestHost(100, 3);
    host.core->SetOpt("SetNetworkStatus", 1, "Home");
    host.manager->RecordBestHost(200, 5);
    const std::vector<BestHostInfo> written = host.manager->GetBestHosts();
    const std::int64_t tStored = static_cast<std::int32_t>(static_cast<std::uint32_t>(tLate));
    EXPECT_LT(tStored, 0) << "the file keeps 32 bits, read back with their sign";
    const std::string file = kivtest::readFile(host.info.tmp + "datacache.json");
    EXPECT_NE(file.find("[100,4,\"ChinaUnicom\",3," + std::to_string(tStored) + "]"), std::string::npos) << file;

    CKIVSSManager second(host.core.get(), &sessiontest::CreateFakeEngine);
    sessiontest::FakeTAEngine engine;
    sessiontest::currentEngine() = &engine;
    ASSERT_EQ(second.Init("<TAAPI/>"), 0);
    const std::vector<BestHostInfo> read = second.GetBestHosts();
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].ClusterID, written[i].ClusterID);
        EXPECT_EQ(read[i].NetStatus, written[i].NetStatus);
        EXPECT_STREQ(read[i].NetName, written[i].NetName);
        EXPECT_EQ(read[i].HostID, written[i].HostID);
        EXPECT_EQ(read[i].FindTime, tStored);
    }
    second.Exit();
    sessiontest::currentEngine() = &host.engine;
}

TEST(KivSessionBestHost, UnreadableFileKeepsTheTableInMemory) {
    SessionHost host("", false);
    // A folder where the file should be: it cannot be written as a file.
    host.core->CloseCfg("datacache.json", host.info.tmp.c_str());
    std::filesystem::remove(host.info.tmp + "datacache.json");
    std::filesystem::create_directories(host.info.tmp + "datacache.json");
    ASSERT_EQ(host.manager->Init("<TAAPI/>"), 0);
    host.manager->RecordBestHost(100, 3);
    int nHost = 0;
    EXPECT_EQ(host.manager->FindBestHost(100, &nHost, false), 1);
    EXPECT_EQ(nHost, 3);
}

// ---- Probes --------------------------------------------------------------------------

struct GlobalCase {
    const char* name;
    std::vector<NetAddress> addresses;
    bool listable;
    bool global;
};

class KivSessionBestHostGlobal : public ::testing::TestWithParam<GlobalCase> {};

TEST_P(KivSessionBestHostGlobal, GlobalIPv6AddressOfAnUpInterface) {
    const GlobalCase& c = GetParam();
    sessiontest::FakeNetSource source;
    source.addresses = c.addresses;
    source.listable = c.listable;
    CNetProbe probe(&source);
    EXPECT_EQ(probe.HasGlobalIPv6Address(), c.global);
}

INSTANTIATE_TEST_SUITE_P(
    KivSessionBestHost, KivSessionBestHostGlobal,
    ::testing::Values(GlobalCase{"Global", {{"wlp2s0", true, false, AF_INET6, "2409:8a00::12"}}, true, true},
                      GlobalCase{"LinkLocalOnly", {{"eth0", true, false, AF_INET6, "fe80::1"}}, true, false},
                      GlobalCase{"Loopback", {{"lo", true, true, AF_INET6, "::1"}}, true, false},
                      GlobalCase{"Down", {{"eth0", false, false, AF_INET6, "2001:db8::5"}}, true, false},
                      GlobalCase{"Unconverted", {{"eth0", true, false, AF_INET6, ""}}, true, false},
                      GlobalCase{"IPv4Only", {{"eth0", true, false, AF_INET, "192.168.1.9"}}, true, false},
                      GlobalCase{"AmongOthers",
                                 {{"eth0", true, false, AF_INET, "192.168.1.9"},
                                  {"eth0", true, false, AF_INET6, "fe80::2"},
                                  {"tun0", true, false, AF_INET6, "2001:db8::7"}},
                                 true,
                                 true},
                      GlobalCase{"ListingFails", {{"eth0", true, false, AF_INET6, "2001:db8::5"}}, false, false}),
    [](const ::testing::TestParamInfo<GlobalCase>& info) { return std::string(info.param.name); });

TEST(KivSessionBestHost, IPv6OnlyNeedsAnIPv6DnsServerAndAGlobalAddress) {
    struct CountingSource : sessiontest::FakeNetSource {
        bool ListAddresses(std::vector<NetAddress>* p) override {
            ++listed;
            return FakeNetSource::ListAddresses(p);
        }
        int listed = 0;
    } source;
    kivtest::FrameworkLogCapture log;
    CNetProbe probe(&source);
    source.addresses = {{"eth0", true, false, AF_INET6, "2001:db8::5"}};
    source.dns = {"192.168.1.1", "not-an-address"};
    EXPECT_FALSE(probe.IsIPv6OnlyNetwork());
    EXPECT_EQ(source.listed, 0) << "the interfaces are not listed";
    EXPECT_TRUE(log.contains("Local DNS Setting is 192.168.1.1\n"));
    source.dns = {"2001:db8::53"};
    EXPECT_TRUE(probe.IsIPv6OnlyNetwork());
    source.addresses = {{"eth0", true, false, AF_INET6, "fe80::5"}};
    EXPECT_FALSE(probe.IsIPv6OnlyNetwork());
    EXPECT_TRUE(log.contains("interface:eth0 ipv6:fe80::5"));
}

TEST(KivSessionBestHost, ResolveGivesTheFirstAddressOrNothing) {
    sessiontest::FakeNetSource source;
    kivtest::FrameworkLogCapture log;
    CNetProbe probe(&source);
    source.answer = "64:ff9b::c000:aa";
    EXPECT_EQ(probe.ResolveHostAddress("192.0.0.170"), "64:ff9b::c000:aa");
    EXPECT_TRUE(log.contains("getaddrinfo ok 64:ff9b::c000:aa"));
    source.resolveError = -2;
    EXPECT_EQ(probe.ResolveHostAddress("nowhere.invalid"), "");
    EXPECT_TRUE(log.contains("getaddrinfo failed -2"));
    EXPECT_EQ(probe.ResolveHostAddress(nullptr), "");
}

TEST(KivSessionBestHost, SystemSourceReadsTheResolverState) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("resolv.conf"),
                       "# generated\nsearch lan\nnameserver 192.168.1.1\n"
                       "nameserver fe80::1%eth0\n  nameserver   2001:db8::53\noptions edns0\n");
    CSystemNetProbeSource source(dir.file("resolv.conf").c_str());
    std::vector<std::string> servers;
    ASSERT_TRUE(source.ListDnsServers(&servers));
    EXPECT_EQ(servers, (std::vector<std::string>{"192.168.1.1", "fe80::1", "2001:db8::53"}));
    CSystemNetProbeSource missing(dir.file("absent").c_str());
    EXPECT_FALSE(missing.ListDnsServers(&servers));
}

}  // namespace
