// Quote subscriptions and small quote-side services against recording
// services registered under the landed services' names.
#include <cstdarg>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/DataServiceBase.h"
#include "bridge_fixture.h"

namespace bridgetest {
namespace {

using kiv::mobile::ServiceClassInfo;

std::vector<std::vector<std::string>>& Calls() {
    static std::vector<std::vector<std::string>> s;
    return s;
}

// Records "SubscribeStock", "SubscribeStockEx", "UnSubscribeStock" and
// "MoreSubscribeStock" with their arguments; answers "GetBatchID" 77 and
// "GetHK2RMBRate" 0.5625.
class SubscriptionsRecordingService : public CDataServiceBase {
public:
    SubscriptionsRecordingService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore,
                                  const ServiceClassInfo* pInfo)
        : CDataServiceBase(pClient, pCore, pInfo->pszServiceName), m_pInfo(pInfo) {}
    const ServiceClassInfo* GetClassInfo() override { return m_pInfo; }
    int SetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        std::vector<std::string> call{key};
        auto text = [&] { call.emplace_back(va_arg(args, const char*)); };
        auto number = [&] { call.push_back(std::to_string(va_arg(args, int))); };
        if (key == "SubscribeStock") text(), number(), number();
        else if (key == "SubscribeStockEx") text(), number(), number(), text();
        else if (key == "UnSubscribeStock") text(), number();
        else if (key == "MoreSubscribeStock") text(), text();
        else return CDataServiceBase::SetOptV(pszKey, args);
        Calls().push_back(call);
        return 0;
    }
    int GetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        if (key == "GetBatchID") *va_arg(args, int*) = 77;
        else if (key == "GetHK2RMBRate") *va_arg(args, float*) = 0.5625f;
        else return CDataServiceBase::GetOptV(pszKey, args);
        return 0;
    }

private:
    const ServiceClassInfo* m_pInfo;
};

template <int N>
const ServiceClassInfo* Info();
template <int N>
kiv::mobile::IDataService* Create(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore) {
    return new SubscriptionsRecordingService(pClient, pCore, Info<N>());
}
template <int N>
const ServiceClassInfo* Info() {
    static const char* const kNames[] = {"HQDataMaintainSvr", "DataCache", "ExchangeRateSvc"};
    static const ServiceClassInfo s_info{"CRecordingService", kNames[N], sizeof(SubscriptionsRecordingService), 0,
                                         &Create<N>};
    return &s_info;
}

void RegisterRecording(kiv::mobile::IAppCore* pCore) {
    for (const ServiceClassInfo* pInfo : {Info<0>(), Info<1>(), Info<2>()})
        pCore->GetDataModel()->RegisterService(pInfo);
}

class BridgeSubscriptions : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        Calls().clear();
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateRecordingSessionManager, nullptr, &RegisterRecording});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    static QJsonDocument Json(const std::string& text) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text));
    }
};

TEST_F(BridgeSubscriptions, OptionsCarryTheirArgumentsAndJson) {
    bridge.HQDataMaintainSubscribeStock("600000", 1);
    bridge.HQDataMaintainSubscribeStock("", 1);
    bridge.HQDataMaintainUnSubscribeStock("000001", 0);
    bridge.HQDataMaintainSubscribeStockEx("600000", 1, 4, std::nullopt);
    bridge.HQDataMaintainSubscribeStockEx("600001", 1, 0, QVariantMap{{"Level", 2}, {"Code", "x"}});
    bridge.HQDataMaintainMoreSubscribeStock("view7", std::nullopt);
    bridge.HQDataMaintainMoreSubscribeStock("view8", QVariantList{QVariant(QVariantList{1, "600000"})});
    bridge.HQDataMaintainMoreSubscribeStock("", QVariantList{1});
    ASSERT_EQ(Calls().size(), 6u);
    EXPECT_EQ(Calls()[0], (std::vector<std::string>{"SubscribeStock", "600000", "1", "0"}));
    EXPECT_EQ(Calls()[1], (std::vector<std::string>{"UnSubscribeStock", "000001", "0"}));
    EXPECT_EQ(std::vector<std::string>(Calls()[2].begin(), Calls()[2].end() - 1),
              (std::vector<std::string>{"SubscribeStockEx", "600000", "1", "4"}));
    EXPECT_TRUE(Json(Calls()[2].back()).isObject());
    EXPECT_TRUE(Json(Calls()[2].back()).object().isEmpty()) << "nil sends {}";
    EXPECT_EQ(Json(Calls()[3].back()).object().toVariantMap(), (QVariantMap{{"Level", 2}, {"Code", "x"}}));
    EXPECT_NE(Calls()[3].back().find('\n'), std::string::npos) << "indented";
    EXPECT_EQ(Calls()[4][1], "view7");
    EXPECT_TRUE(Json(Calls()[4][2]).isArray());
    EXPECT_TRUE(Json(Calls()[4][2]).array().isEmpty());
    EXPECT_EQ(Json(Calls()[5][2]).array().toVariantList(), (QVariantList{QVariant(QVariantList{1, "600000"})}));
    EXPECT_EQ(bridge.LastSubscribeStockCode(), "600001");
}

TEST_F(BridgeSubscriptions, BatchIDsAndTheRate) {
    EXPECT_EQ(bridge.GenerateBatchID(), 77u);
    EXPECT_EQ(bridge.GetHK2RMBRate(), "0.5625");
}

TEST(BridgeSubscriptionsWithoutServices, DefaultsAnswer) {
    ResetWorld();
    kivtest::TempHome home;
    SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateRecordingSessionManager, nullptr, nullptr});
    {
        SessionMgrBridge bridge;
        EXPECT_EQ(bridge.GenerateBatchID(), 0u) << "no core yet";
        EXPECT_EQ(bridge.GetHK2RMBRate(), "0.0000");
    }
    SessionMgr::Instance().Shutdown();
    SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
}

}  // namespace
}  // namespace bridgetest
