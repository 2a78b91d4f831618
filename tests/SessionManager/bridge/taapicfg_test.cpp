// The engine configuration through the bridge: the host lists of a
// GB2312-declared taapi.xml, the connected host, the configuration text
// replaced, the core's settings, and the file digest.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QCryptographicHash>
#include <QFile>

#include "SessionManager/bridge/TaapiHosts.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"

namespace bridgetest {
namespace {

const char kTaapiXml[] = R"(<?xml version="1.0" encoding="gb2312"?>
<TAEngine>
  <ClusterGroup>
    <Cluster ID="100" Name="行情主站">
      <Host ID="1" Name="上海电信" Address="10.0.0.1" Port="7709"/>
      <Host ID="2" Name="深圳联通" Addr="10.0.0.2" Port="7709"/>
      <Host ID="3" Name="无端口" Address="10.0.0.3"/>
      <Host Name="无编号" Address="10.0.0.4" Port="7711"/>
      <Host ID="5" Address="10.0.0.5" Port="7709"/>
    </Cluster>
    <Cluster ID="202" Name="交易">
      <Host ID="1" Name="" Address="10.1.0.1" Port="7708"/>
      <Host ID="1" Name="交易一" Address="10.1.0.2" Port="7708"/>
    </Cluster>
    <Group>
      <Cluster ID="202" Name="交易备份">
        <Host ID="5" Name="嵌套五" Address="10.2.0.5" Port="7708"/>
      </Cluster>
    </Group>
    <Cluster ID="0">
      <Host ID="0" Name="零号" Address="10.9.9.9" Port="1"/>
    </Cluster>
  </ClusterGroup>
</TAEngine>
)";

QVariantMap HostRecord(const char* pszIp, const char* pszPort, const char* pszName, const char* pszId) {
    return {{"ip", QString::fromUtf8(pszIp)},
            {"port", QString::fromUtf8(pszPort)},
            {"name", QString::fromUtf8(pszName)},
            {"id", QString::fromUtf8(pszId)}};
}

class BridgeTaapiCfg : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        home.write("syscfg/taapi.xml", UTF8ToGBK(QByteArray(kTaapiXml)).toStdString());
        ASSERT_TRUE(bridge.Init("1.02"));
    }
};

TEST_F(BridgeTaapiCfg, Gb2312DeclaredHostListsParseWithChineseNames) {
    EXPECT_TRUE(bridge.GetTaapiXML().contains(QStringLiteral("上海电信")));
    const auto ids = bridge.GetAllClusterID();
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (QVariantList{100, 202, 202, 0})) << "duplicates stay";

    const auto hosts = bridge.GetCfgAddr("100");
    ASSERT_TRUE(hosts);
    EXPECT_EQ(*hosts, (QVariantList{HostRecord("10.0.0.1", "7709", "上海电信", "1"),
                                    HostRecord("10.0.0.2", "7709", "深圳联通", "2"),
                                    HostRecord("10.0.0.4", "7711", "无编号", "")}))
        << "hosts without port or name are left out; Address and Addr are both read";
    const auto trading = bridge.GetCfgAddr("202");
    ASSERT_TRUE(trading);
    EXPECT_EQ(*trading, (QVariantList{HostRecord("10.1.0.2", "7708", "交易一", "1")})) << "the first cluster only";
    EXPECT_FALSE(bridge.GetCfgAddr("999"));
    EXPECT_EQ(bridge.GetCfgAddr("abc"), QVariantList{HostRecord("10.9.9.9", "1", "零号", "0")})
        << "an id that is no number reads as 0";
}

TEST_F(BridgeTaapiCfg, ConnectedHostOfATypeWithoutSessionIsClusterZeroHostZero) {
    EXPECT_EQ(bridge.GetCurentConnectAddr(5), HostRecord("10.9.9.9", "1", "零号", "0"));
}

TEST(BridgeTaapiCfgHosts, ConnectAddrPassesOverIncompleteHostsAndEarlierClusters) {
    const auto doc = TaapiHostDoc::Parse(QByteArray(kTaapiXml));
    ASSERT_TRUE(doc);
    const struct {
        int nCluster, nHost;
        std::optional<QVariantMap> expected;
    } rows[] = {
        {202, 1, HostRecord("10.1.0.2", "7708", "交易一", "1")},
        {202, 5, HostRecord("10.2.0.5", "7708", "嵌套五", "5")},
        {100, 5, std::nullopt},
        {100, 3, std::nullopt},
        {100, 2, HostRecord("10.0.0.2", "7709", "深圳联通", "2")},
        {7, 1, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(doc->ConnectAddr(row.nCluster, row.nHost), row.expected) << row.nCluster << "/" << row.nHost;
    EXPECT_FALSE(TaapiHostDoc::Parse(""));
    EXPECT_FALSE(TaapiHostDoc::Parse("<unclosed"));
    const auto noClusters = TaapiHostDoc::Parse("<a><b/></a>");
    ASSERT_TRUE(noClusters);
    EXPECT_TRUE(noClusters->AllClusterIDs().isEmpty());
}

TEST_F(BridgeTaapiCfg, ReplacedConfigurationIsReadAgain) {
    ASSERT_TRUE(bridge.GetCfgAddr("100"));
    const QString replaced = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<TAEngine><ClusterGroup><Cluster ID=\"100\">"
        "<Host ID=\"9\" Name=\"新主机\" Address=\"10.7.7.7\" Port=\"8000\"/></Cluster></ClusterGroup></TAEngine>");
    bridge.SetTaapiXML2(replaced);
    EXPECT_EQ(bridge.GetCfgAddr("100"), (QVariantList{HostRecord("10.7.7.7", "8000", "新主机", "9")}));
    EXPECT_EQ(bridge.GetAllClusterID(), QVariantList{100});
    EXPECT_NE(home.read("syscfg/taapi.xml").find(UTF8ToGBK(QStringLiteral("新主机")).toStdString()), std::string::npos)
        << "saved in the file's code page";
}

TEST_F(BridgeTaapiCfg, SystemConfigurationValues) {
    EXPECT_EQ(bridge.GetSystemCfg("Public", "LogLevel"), QStringLiteral("4"));
    EXPECT_EQ(bridge.GetSystemCfg("Public", ""), std::nullopt);
    EXPECT_EQ(bridge.GetSystemCfg("", "LogLevel"), std::nullopt);
    EXPECT_EQ(bridge.GetSystemCfg("Public", "NoSuchKey"), std::nullopt);
}

TEST_F(BridgeTaapiCfg, TaapiSetOfTheCoresStateFile) {
    EXPECT_FALSE(bridge.GetTaapiSetJson().isValid());
    home.write("tmp/datacache.json",
               UTF8ToGBK(QByteArray(R"({"TaapiSet":{"100":{"Host":"2","名":"主站"}}})")).toStdString());
    const QVariantMap set = bridge.GetTaapiSetJson().toMap();
    EXPECT_EQ(set.value("100").toMap().value("Host"), "2");
    EXPECT_EQ(set.value("100").toMap().value(QStringLiteral("名")), QStringLiteral("主站"));
    home.write("tmp/datacache.json", "{\"Other\":1}");
    EXPECT_FALSE(bridge.GetTaapiSetJson().isValid());
    home.write("tmp/datacache.json", "{broken");
    EXPECT_FALSE(bridge.GetTaapiSetJson().isValid());
}

TEST_F(BridgeTaapiCfg, NetworkStatusTable) {
    const struct {
        int nStatus;
        int nType;
        const char* pszName;
    } rows[] = {{0, 0, "Unknow"}, {2, 6, "ReachableViaWWAN"}, {7, 7, "Unknow"}};
    for (const auto& row : rows) {
        bridge.KIVSetNetworkStatus(row.nStatus);
        EXPECT_EQ(SessionMgr::Instance().AppCore()->GetNetStatus(), row.nType);
        const std::string line = "SetNetworkStatus NetType=" + std::to_string(row.nType) + ", NetName=" + row.pszName;
        EXPECT_NE(home.read("log/DataModule.log").find(line), std::string::npos) << line;
    }
    bridge.KIVSetNetworkStatus(1);
    EXPECT_EQ(SessionMgr::Instance().AppCore()->GetNetStatus(), 1);
}

TEST_F(BridgeTaapiCfg, OemDataSetsTheOldUpdateFlagOnce) {
    EXPECT_EQ(SessionMgr::Instance().UseOldUpdateFlag(), 0);
    bridge.SetOEMData({{"OEM_KEY_USE_OLD_UPDATE_FLAG", 0}, {"A", "b"}});
    EXPECT_EQ(SessionMgr::Instance().UseOldUpdateFlag(), 0);
    bridge.SetOEMData({{"OEM_KEY_USE_OLD_UPDATE_FLAG", "2"}});
    EXPECT_EQ(SessionMgr::Instance().UseOldUpdateFlag(), 1);
    bridge.SetOEMData({{"OEM_KEY_USE_OLD_UPDATE_FLAG", 0}});
    EXPECT_EQ(SessionMgr::Instance().UseOldUpdateFlag(), 1) << "never cleared";
    EXPECT_EQ(bridge.OEMData(), (QVariantMap{{"OEM_KEY_USE_OLD_UPDATE_FLAG", 0}}));
    SessionMgr::Instance().Shutdown();
    EXPECT_EQ(SessionMgr::Instance().UseOldUpdateFlag(), 0) << "a later start reads its own OEM data";
}

TEST_F(BridgeTaapiCfg, Md5OfFiles) {
    const struct {
        const char* pszText;
        const char* pszDigest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    const std::string path = home.home() + "digest.bin";
    for (const auto& row : vectors) {
        home.write("digest.bin", row.pszText);
        EXPECT_EQ(bridge.GetMd5Str(QString::fromStdString(path)), row.pszDigest) << row.pszText;
    }
    for (int nSize : {4095, 4096, 4097, 3 * 4096 + 17}) {
        std::string bytes(static_cast<std::size_t>(nSize), '\0');
        for (int i = 0; i < nSize; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 131 + 7) & 0xFF);
        home.write("digest.bin", bytes);
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex());
        EXPECT_EQ(bridge.GetMd5Str(QString::fromStdString(path)), expected) << nSize;
    }
    EXPECT_EQ(bridge.GetMd5Str(QString::fromStdString(home.home() + "missing.bin")), "");
    EXPECT_EQ(bridge.GetMd5Str(QString::fromStdString(home.home())), "") << "a folder is no file";
}

}  // namespace
}  // namespace bridgetest

// The host-list fuzz target's seeds, replayed through its entry point
// (renamed here: the tick-2 target's entry point lives in this program too).
#define LLVMFuzzerTestOneInput BridgeHostListFuzzInput
#include "fuzz/SessionManager/bridge/bridge_hostlist_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace bridgetest {
namespace {

TEST(BridgeTaapiCfgSeeds, EverySeedPassesTheFuzzChecks) {
    const std::filesystem::path corpus =
        std::filesystem::path(KIV_SOURCE_DIR) / "tests/fuzz/SessionManager/bridge/corpus/bridge_hostlist_fuzz";
    int nSeeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(BridgeHostListFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++nSeeds;
    }
    EXPECT_GT(nSeeds, 0);
}

}  // namespace
}  // namespace bridgetest
