// Cloud synchronisation and protected files through the bridge, against
// recording stand-ins of the cloud and file services.
#include <cstdarg>
#include <cstring>

#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

std::vector<std::string>& CloudLog() {
    static std::vector<std::string> log;
    return log;
}

// The protected file the file service holds, and how often it was asked.
std::string& ProtectedFile() {
    static std::string file;
    return file;
}
int g_nFileAsks = 0;

template <int N>
const ServiceClassInfo* RecordingInfo();

// A cloud service (0) or file service (1) that records what it is told.
template <int N>
class RecordingService : public CDataServiceBase {
public:
    RecordingService(IMBClient* pClient, IAppCore* pCore)
        : CDataServiceBase(pClient, pCore, RecordingInfo<N>()->pszServiceName) {}
    const ServiceClassInfo* GetClassInfo() override { return RecordingInfo<N>(); }
    int SetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        std::string line = key;
        if (key == "SetCurClient") {
            auto* pClient = va_arg(args, IMBClient*);
            line += std::string(" ") + (pClient ? pClient->GetSession()->GetSessionName() : "none");
        } else if (key == "AnonyClient" || key == "AutoSyncPriData" || key == "ConnectExit") {
            line += " " + std::to_string(va_arg(args, int));
        } else if (key == "UserID" || key == "SetDataInfoMB" || key == "OID") {
            line += std::string(" ") + va_arg(args, const char*);
        } else if (key == "AddSyncTask") {
            line += std::string(" ") + va_arg(args, const char*);
            line += " " + std::to_string(va_arg(args, int));
        } else if (key == "SetPriInfo") {
            line += std::string(" ") + va_arg(args, const char*);
            line += " " + std::to_string(va_arg(args, int));
            line += " " + std::to_string(va_arg(args, int));
            line += std::string(" ") + va_arg(args, const char*);
        } else if (key == "UpAllData") {
            line += " " + std::to_string(va_arg(args, int));
            line += " " + std::to_string(va_arg(args, int));
        } else if (key == "DownAllData") {
            line += " " + std::to_string(va_arg(args, int));
            line += " " + std::to_string(va_arg(args, int));
            line += std::string(" \"") + va_arg(args, const char*) + "\"";
        }
        CloudLog().push_back(line);
        return 0;
    }
    int GetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        if (key == "LastSyncTime") {
            char* pBuffer = va_arg(args, char*);
            const int nSize = va_arg(args, int);
            std::snprintf(pBuffer, static_cast<std::size_t>(nSize), "%s", "2026-12-17 09:30:00");
            return 0;
        }
        if (key == "GetFile") {
            va_arg(args, const char*);
            char* pBuffer = va_arg(args, char*);
            const int nSize = va_arg(args, int);
            ++g_nFileAsks;
            const std::string& file = ProtectedFile();
            if (static_cast<std::size_t>(nSize) > file.size()) std::memcpy(pBuffer, file.data(), file.size());
            return static_cast<int>(file.size());
        }
        return 0;
    }
};

template <int N>
IDataService* CreateRecording(IMBClient* pClient, IAppCore* pCore) {
    return new RecordingService<N>(pClient, pCore);
}

template <int N>
const ServiceClassInfo* RecordingInfo() {
    static const char* const kNames[][2] = {{"CCloudSvc", "CloudSvc"}, {"CFileSecurityMagSvc", "FileSecurityMagSvc"}};
    static const ServiceClassInfo s_info{kNames[N][0], kNames[N][1], sizeof(RecordingService<N>), 0,
                                         &CreateRecording<N>};
    return &s_info;
}

void RegisterRecordingServices(IAppCore* pCore) {
    pCore->GetDataModel()->RegisterService(RecordingInfo<0>());
    pCore->GetDataModel()->RegisterService(RecordingInfo<1>());
}

class BridgeCloud : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        CloudLog().clear();
        g_nFileAsks = 0;
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateRecordingSessionManager, nullptr, &RegisterRecordingServices});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    // Opens the platform-service session, whose client the cloud uses.
    void OpenServiceClient() {
        ASSERT_EQ(bridge.TPSerLogin("ACL.checkuser", "x", SessionCallParam(), "200"), 6);
        CloudLog().clear();
    }
};

TEST_F(BridgeCloud, ClientModeBySyncType) {
    bridge.SetCloudSyncType(2);
    EXPECT_EQ(bridge.CloudSyncType(), 2);
    EXPECT_TRUE(CloudLog().empty()) << "no platform-service client: the type is only stored";

    OpenServiceClient();
    const struct {
        int nType;
        std::vector<std::string> expected;
    } rows[] = {
        {2, {"SetCurClient TPSerSession", "AnonyClient 0", "AutoSyncPriData 1"}},
        {1, {"SetCurClient TPSerSession", "AnonyClient 0", "AutoSyncPriData 0"}},
        {0, {"SetCurClient none", "AnonyClient 1", "ConnectExit 1"}},
        {3, {"SetCurClient none", "AnonyClient 1", "ConnectExit 1"}},
    };
    for (const auto& row : rows) {
        CloudLog().clear();
        bridge.SetCloudSyncType(row.nType);
        EXPECT_EQ(CloudLog(), row.expected) << row.nType;
    }
}

TEST_F(BridgeCloud, WholeUploadsAndDownloads) {
    bridge.DownCloudZXG(true);
    EXPECT_TRUE(CloudLog().empty()) << "nothing without the platform-service client";
    OpenServiceClient();
    const struct {
        bool bUp;
        int nSyncType, nFlag;
        const char* pszExpected;
    } rows[] = {
        {true, 1, 0, "UpAllData 1 1"},
        {false, 0, 0, "DownAllData 0 1 \"0,\""},
        {false, 1, 0, "DownAllData 1 0 \"2,3,\""},
        {false, 2, 1, "DownAllData 1 1 \"\""},
    };
    for (const auto& row : rows) {
        CloudLog().clear();
        bridge.UpDownAllCloud(row.bUp, row.nSyncType, row.nFlag);
        EXPECT_EQ(CloudLog(), (std::vector<std::string>{"SetCurClient TPSerSession", row.pszExpected}));
    }
    CloudLog().clear();
    bridge.DownCloudZXG(true);
    EXPECT_EQ(CloudLog(), (std::vector<std::string>{"SetCurClient TPSerSession", "DownAllData 1 1 \"2,3,\""}));
}

TEST_F(BridgeCloud, FormulaDeletionIsOneLineOfJsonInGbk) {
    OpenServiceClient();
    bridge.DelCloudUserGS("");
    EXPECT_TRUE(CloudLog().empty());
    bridge.DelCloudUserGS(QStringLiteral("我的\"公式"));
    ASSERT_EQ(CloudLog().size(), 2u);
    const std::string& line = CloudLog()[1];
    ASSERT_EQ(line.rfind("AddSyncTask ", 0), 0u);
    ASSERT_EQ(line.substr(line.size() - 2), " 3");
    const QByteArray gbk = QByteArray::fromStdString(line.substr(12, line.size() - 14));
    EXPECT_EQ(gbk.indexOf('\n'), -1);
    const QJsonObject record = QJsonDocument::fromJson(DecodeGB18030(gbk).value().toUtf8()).object();
    EXPECT_EQ(record.value("Title").toString(), QStringLiteral("我的\"公式"));
    EXPECT_EQ(record.value("DataType").toString(), "0");
    EXPECT_EQ(record.size(), 2);
}

TEST_F(BridgeCloud, WatchListChangeOption) {
    bridge.SetOption({{"MSGTYPE", "ZXGAUTOSYNC_CHANGE"}});
    EXPECT_TRUE(CloudLog().empty());
    OpenServiceClient();
    bridge.SetOption({{"MSGTYPE", "ZXGAUTOSYNC_CHANGE"}});
    EXPECT_EQ(CloudLog(), std::vector<std::string>{"SetPriInfo zxg 1 0 zxb.blk"}) << "no SetCurClient";
}

TEST_F(BridgeCloud, UserAndLastSyncTime) {
    EXPECT_EQ(bridge.GetCloudLastSyncTime(), "2026-12-17 09:30:00");
    bridge.SetCloudSyncUserID("u1");
    EXPECT_TRUE(CloudLog().empty());
    OpenServiceClient();
    bridge.SetCloudSyncUserID("");
    bridge.SetCloudSyncUserID("u1");
    EXPECT_EQ(CloudLog(), std::vector<std::string>{"UserID u1"});
}

TEST_F(BridgeCloud, ALargeProtectedFileIsAskedTwiceAndAnsweredWhole) {
    ProtectedFile() = std::string(200000, 'a');
    for (std::size_t i = 0; i < ProtectedFile().size(); i += 97) ProtectedFile()[i] = 'z';
    const std::optional<QString> text = bridge.GetFileFromDataService("big.txt");
    EXPECT_EQ(g_nFileAsks, 2);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), ProtectedFile());

    g_nFileAsks = 0;
    ProtectedFile() = "small";
    EXPECT_EQ(bridge.GetFileFromDataService("small.txt"), QStringLiteral("small"));
    EXPECT_EQ(g_nFileAsks, 1);
    ProtectedFile().clear();
    EXPECT_EQ(bridge.GetFileFromDataService("none.txt"), std::nullopt);
}

}  // namespace
}  // namespace bridgetest
