// The engine configuration: taapi.xml, connect.cfg and system.uid.
#include "taapi/src/taconfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "security/blowfish.h"
#include "support/temp_dir.h"
#include "taapi/src/tauid.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TAConfig, ReadsEveryPartOfTheXml) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<XMLPro>\n"
        " <taengine WorkThreads=\"3\" IoThreads=\"4\" JobTimeOut=\"8000\" ConnectTimeOut=\"1500\"\n"
        "   BalanceTimeout=\"2500\" HeartbeatInterval=\"7000\" DeadTime=\"21000\" MaxBody=\"65536\"\n"
        "   CompressMode=\"2\" CompressMin=\"64\" CipherMode=\"1\" SessionCipherType=\"9\" UidKey=\"k\">\n"
        "  <Log Path=\"/var/log/taapi.log\" On=\"1\" Level=\"4\" Flush=\"YES\"/>\n"
        "  <ClusterGroup>\n"
        "   <Cluster ID=\"100\" Name=\"行情主站\" Family=\"14000\" CipherMode=\"3\">\n"
        "    <Host ID=\"1\" Name=\"上海\" Address=\"10.0.0.1\" Port=\"7709\" Weight=\"50\" YYS=\"4\"\n"
        "          KeyMD5=\"ABCDEF\"/>\n"
        "    <Host ID=\"2\" Address=\"10.0.0.2\" Port=\"7711\"/>\n"
        "    <Comment/>\n"
        "   </Cluster>\n"
        "   <Cluster ID=\"200\"/>\n"
        "  </ClusterGroup>\n"
        " </taengine>\n"
        " <TCAPI Enable=\"0\" Uorg=\"org\" UID=\"u\" LocaleCodePage=\"950\"/>\n"
        "</XMLPro>\n";
    CTAConfig config;
    std::string error;
    ASSERT_TRUE(config.LoadXml(xml.c_str(), static_cast<int>(xml.size()), "/home/x/", &error))
        << error;
    const CTAEngineSettings& e = config.m_engine;
    EXPECT_EQ(e.m_nWorkThreads, 3);
    EXPECT_EQ(e.m_nIoThreads, 4);
    EXPECT_EQ(e.m_nJobTimeOutMs, 8000);
    EXPECT_EQ(e.m_nConnectTimeOutMs, 1500);
    EXPECT_EQ(e.m_nBalanceTimeOutMs, 2500);
    EXPECT_EQ(e.m_nHeartbeatMs, 7000);
    EXPECT_EQ(e.m_nDeadTimeMs, 21000);
    EXPECT_EQ(e.m_dwMaxBody, 65536u);
    EXPECT_EQ(e.m_nCompressMode, 2);
    EXPECT_EQ(e.m_dwCompressMin, 64u);
    EXPECT_EQ(e.m_nCipherMode, 1);
    EXPECT_EQ(e.m_nSessionCipherType, 9);
    EXPECT_EQ(e.m_strUidKey, "k");
    EXPECT_EQ(config.m_log.m_strPath, "/var/log/taapi.log");
    EXPECT_TRUE(config.m_log.m_bOn);
    EXPECT_EQ(config.m_log.m_nLevel, 4);
    EXPECT_TRUE(config.m_log.m_bFlush);
    ASSERT_EQ(config.m_clusters.size(), 2u);
    const CTAClusterConfig* c100 = config.FindCluster(100);
    ASSERT_NE(c100, nullptr);
    EXPECT_EQ(c100->m_nFamily, 14000);
    EXPECT_EQ(c100->m_nCipherMode, 3);
    ASSERT_EQ(c100->m_hosts.size(), 2u);
    const CTAHostConfig& h1 = c100->m_hosts[0];
    EXPECT_EQ(h1.m_nID, 1);
    EXPECT_EQ(h1.m_strAddress, "10.0.0.1");
    EXPECT_EQ(h1.m_wPort, 7709);
    EXPECT_EQ(h1.m_nWeight, 50);
    EXPECT_EQ(h1.m_nYYS, 4);
    EXPECT_EQ(h1.m_strKeyMD5, "abcdef");
    EXPECT_EQ(c100->m_hosts[1].m_nWeight, 100);
    EXPECT_EQ(c100->FindHost(2)->m_wPort, 7711);
    EXPECT_EQ(c100->FindHost(3), nullptr);
    EXPECT_EQ(config.FindCluster(200)->m_nCipherMode, -1);
    EXPECT_EQ(config.FindCluster(300), nullptr);
    EXPECT_FALSE(config.m_tcapi.m_bEnable);
    EXPECT_EQ(config.m_tcapi.m_strHomePath, "/home/x/");
    EXPECT_EQ(config.m_tcapi.m_strWorkPath, "/home/x/");
    EXPECT_EQ(config.m_tcapi.m_strUorg, "org");
    EXPECT_EQ(config.m_tcapi.m_nLocaleCodePage, 950);
}

TEST(TAConfig, DefaultsAndBrokenText) {
    CTAConfig config;
    ASSERT_TRUE(config.LoadXml("", 0, "/h/", nullptr));
    const CTAEngineSettings defaults;
    EXPECT_EQ(config.m_engine.m_nWorkThreads, defaults.m_nWorkThreads);
    EXPECT_EQ(config.m_engine.m_nJobTimeOutMs, 30000);
    EXPECT_TRUE(config.m_tcapi.m_bEnable);
    EXPECT_EQ(config.m_tcapi.m_nLocaleCodePage, 936);
    EXPECT_TRUE(config.m_clusters.empty());

    const std::string good =
        "<R><TAEngine><ClusterGroup><Cluster ID=\"1\"/></ClusterGroup>"
        "</TAEngine></R>";
    ASSERT_TRUE(config.LoadXml(good.c_str(), static_cast<int>(good.size()), "/h/", nullptr));
    const std::string broken = "<R><TAEngine>";
    std::string error;
    EXPECT_FALSE(config.LoadXml(broken.c_str(), static_cast<int>(broken.size()), "/h/", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(config.FindCluster(1), nullptr) << "a failed load kept nothing of the old";
}

TEST(TAConfig, ConnectCfgAddsAndReplacesHosts) {
    kivtest::TempDir dir;
    WriteFile(dir.file("connect.cfg"),
              "[100]\r\nHost1=2,192.168.1.9,7000,30,备用\r\nHost2=3,10.9.9.9,7001\r\n"
              "Host3=bad line\r\nHost4=0,1.1.1.1,1\r\nOther=4,1.1.1.1,1\r\n"
              "[300]\r\nHost1=1,172.16.0.1,9000\r\n[abc]\r\nHost1=1,1.1.1.1,1\r\n");
    const std::string xml =
        "<R><TAEngine><ClusterGroup><Cluster ID=\"100\">"
        "<Host ID=\"1\" Address=\"a\" Port=\"1\"/><Host ID=\"2\" Address=\"b\" "
        "Port=\"2\"/></Cluster></ClusterGroup></TAEngine></R>";
    CTAConfig config;
    ASSERT_TRUE(config.LoadXml(xml.c_str(), static_cast<int>(xml.size()), "", nullptr));
    config.MergeConnectCfg(dir.file("connect.cfg").c_str());
    const CTAClusterConfig* c100 = config.FindCluster(100);
    ASSERT_NE(c100, nullptr);
    ASSERT_EQ(c100->m_hosts.size(), 3u);
    EXPECT_EQ(c100->FindHost(1)->m_strAddress, "a");
    EXPECT_EQ(c100->FindHost(2)->m_strAddress, "192.168.1.9");
    EXPECT_EQ(c100->FindHost(2)->m_nWeight, 30);
    EXPECT_EQ(c100->FindHost(2)->m_strName, "备用");
    EXPECT_EQ(c100->FindHost(3)->m_wPort, 7001);
    const CTAClusterConfig* c300 = config.FindCluster(300);
    ASSERT_NE(c300, nullptr);
    ASSERT_EQ(c300->m_hosts.size(), 1u);
    EXPECT_EQ(c300->m_hosts[0].m_strAddress, "172.16.0.1");
    EXPECT_EQ(config.m_clusters.size(), 2u);
    config.MergeConnectCfg(dir.file("missing.cfg").c_str());
    EXPECT_EQ(config.m_clusters.size(), 2u);
}

TEST(TAMachineUid, KeptEncipheredAndMadeAnewWhenUnreadable) {
    kivtest::TempDir dir;
    const std::string uid = TALoadMachineUid(dir.path().c_str(), "key-1");
    ASSERT_EQ(uid.size(), 32u);
    EXPECT_EQ(uid.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string stored = ReadFile(dir.file("system.uid"));
    EXPECT_EQ(stored.find(uid), std::string::npos) << "kept in clear";
    char plain[128] = {};
    ASSERT_TRUE(BlowfishDecryptTextWithKey(stored.c_str(), plain, sizeof(plain), "key-1"));
    EXPECT_EQ(uid, plain);
    EXPECT_EQ(TALoadMachineUid((dir.path() + "/").c_str(), "key-1"), uid);

    WriteFile(dir.file("system.uid"), "not hex at all");
    const std::string fresh = TALoadMachineUid(dir.path().c_str(), "key-1");
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, uid);
    EXPECT_EQ(TALoadMachineUid(dir.path().c_str(), "key-1"), fresh);
    EXPECT_NE(TALoadMachineUid(dir.path().c_str(), "key-2"), fresh);
}

}  // namespace
