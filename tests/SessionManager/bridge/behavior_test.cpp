// Behaviour records: the notification for the screens, the session whose
// client gets the record, and the texts the behaviour service receives.
#include <cstdarg>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

// What the behaviour service was told, in order.
std::vector<std::string>& ServiceLog() {
    static std::vector<std::string> log;
    return log;
}

const ServiceClassInfo* RecordingBehaviorInfo();

// A behaviour service recording its options: the client's session name, and
// the texts (bytes as given) and integers of the two records.
class RecordingBehavior : public CDataServiceBase {
public:
    RecordingBehavior(IMBClient* pClient, IAppCore* pCore) : CDataServiceBase(pClient, pCore, "BehaviorAnalysisSvc") {}
    const ServiceClassInfo* GetClassInfo() override { return RecordingBehaviorInfo(); }
    int SetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        if (key == "SetCurClient") {
            auto* pClient = va_arg(args, IMBClient*);
            ISession* pSession = pClient ? pClient->GetSession() : nullptr;
            ServiceLog().push_back("SetCurClient " + std::string(pSession ? pSession->GetSessionName() : "none"));
        } else if (key == "ClientOperInfo") {
            std::string line = key;
            for (int i = 0; i < 6; ++i) line += std::string("|") + va_arg(args, const char*);
            line += "|" + std::to_string(va_arg(args, int));
            line += "|" + std::to_string(va_arg(args, int));
            line += std::string("|") + va_arg(args, const char*);
            line += "|" + std::to_string(va_arg(args, int));
            ServiceLog().push_back(line);
        } else if (key == "ClientLoginInfo") {
            std::string line = key;
            for (int i = 0; i < 3; ++i) line += std::string("|") + va_arg(args, const char*);
            ServiceLog().push_back(line);
        }
        return 0;
    }
};

IDataService* CreateRecordingBehavior(IMBClient* pClient, IAppCore* pCore) {
    return new RecordingBehavior(pClient, pCore);
}

const ServiceClassInfo* RecordingBehaviorInfo() {
    static const ServiceClassInfo s_info{"CBehaviorAnalysisSvc", "BehaviorAnalysisSvc", sizeof(RecordingBehavior), 0,
                                         &CreateRecordingBehavior};
    return &s_info;
}

void RegisterRecordingBehavior(IAppCore* pCore) { pCore->GetDataModel()->RegisterService(RecordingBehaviorInfo()); }

std::string Gbk(const char* pszUtf8) { return UTF8ToGBK(QByteArray(pszUtf8)).toStdString(); }

class BridgeBehavior : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ServiceLog().clear();
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateRecordingSessionManager, nullptr, &RegisterRecordingBehavior});
        ASSERT_TRUE(bridge.Init("1.02"));
        for (const char* pszName : {"MSG_BEHAVIOR_ANALYSIS", "MSG_BEHAVIOR_LOGIN"}) {
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, QString::fromLatin1(pszName),
                [this](const kiv::platform::Notification& note) { posted.push_back(note); });
        }
    }
    void OpenSecondService() {
        ASSERT_TRUE(SessionMgr::Instance().OpenSession(&bridge, &SessionMgrBridge::OnHQNotify, 7, ""));
    }

    QObject observer;
    std::vector<kiv::platform::Notification> posted;
};

TEST_F(BridgeBehavior, ANilArgumentPostsNothingAndRecordsNothing) {
    OpenSecondService();
    const QString text = QStringLiteral("x");
    for (int nNil = 0; nNil < 7; ++nNil) {
        std::optional<QString> args[7] = {text, text, text, text, text, text, text};
        args[nNil].reset();
        bridge.SetBehaviorAnalysisData(args[0], args[1], args[2], args[3], args[4], args[5], args[6]);
    }
    for (int nNil = 0; nNil < 3; ++nNil) {
        std::optional<QString> args[3] = {text, text, text};
        args[nNil].reset();
        bridge.SetBehaviorLogininfo(args[0], args[1], args[2]);
    }
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(ServiceLog().empty());
}

TEST_F(BridgeBehavior, RecordGoesInGbkWithTheOperationInUtf8) {
    OpenSecondService();
    bridge.SetBehaviorAnalysisData(QStringLiteral("页1"), QStringLiteral("行情"), QStringLiteral("F2"),
                                   QStringLiteral("买入"), QStringLiteral("点击"), QStringLiteral("参数"),
                                   QStringLiteral("其他"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "MSG_BEHAVIOR_ANALYSIS");
    EXPECT_FALSE(posted[0].object.isValid());
    EXPECT_EQ(posted[0].userInfo, (QVariantMap{{"PageID", QStringLiteral("页1")},
                                               {"PageName", QStringLiteral("行情")},
                                               {"FuncID", "F2"},
                                               {"FuncName", QStringLiteral("买入")},
                                               {"Oper", QStringLiteral("点击")},
                                               {"Param", QStringLiteral("参数")},
                                               {"OtherParam", QStringLiteral("其他")}}));
    const std::string expected = "ClientOperInfo|" + Gbk("页1") + "|" + Gbk("行情") + "|F2|" + Gbk("买入") + "|" +
                                 "点击" + "|" + Gbk("参数") + "|0|0|" + Gbk("其他") + "|0";
    EXPECT_EQ(ServiceLog(), (std::vector<std::string>{"SetCurClient TPSer2Session", expected}));

    ServiceLog().clear();
    bridge.SetBehaviorLogininfo(QStringLiteral("1"), QStringLiteral("登录"), QStringLiteral(""));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].userInfo, (QVariantMap{{"FuncID", "1"}, {"FuncName", QStringLiteral("登录")}, {"Param", ""}}));
    EXPECT_EQ(ServiceLog(),
              (std::vector<std::string>{"SetCurClient TPSer2Session", "ClientLoginInfo|1|" + Gbk("登录") + "|"}));
}

TEST_F(BridgeBehavior, TheServiceLoginChoosesItsSession) {
    OpenSecondService();
    SessionCallParam none;
    ASSERT_EQ(bridge.TPSerLogin("ACL.checkuser", "x", none, "200"), 6);
    bridge.SetBehaviorLogininfo(QStringLiteral("1"), QString(""), QString(""));
    ASSERT_FALSE(ServiceLog().empty());
    EXPECT_EQ(ServiceLog().front(), "SetCurClient TPSerSession");
}

TEST_F(BridgeBehavior, WithoutTheChosenClientOnlyTheNotificationGoes) {
    bridge.SetBehaviorLogininfo(QStringLiteral("1"), QString(""), QString(""));
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(ServiceLog().empty());
}

}  // namespace
}  // namespace bridgetest
