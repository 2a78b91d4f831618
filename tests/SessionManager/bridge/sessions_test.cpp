// Session types and connection: what the bridge sets on a session of each
// type, in order, and how the connect calls keep their callbacks.
#include <algorithm>

#include "SessionManager/bridge/SessionTypes.h"
#include "bridge_fixture.h"
#include "vezeveza/profile.h"

namespace bridgetest {
namespace {

const std::string kTagHex = "e1b0d6dbcde5";  // "岚舟湾" in GBK

struct TypeRow {
    const char* note;
    int nType;
    const char* cluster;     // null: the connect call's default cluster
    std::string qscfg;       // the broker settings file
    std::string publicJson;  // section Public of syscfg.json
    std::string session;
    std::vector<std::string> options;  // everything between the options and Connect
    bool bStore;
};

std::vector<std::string> Expected(const TypeRow& row) {
    std::vector<std::string> lines = row.options;
    lines.push_back("client KivPName=KORP");
    lines.push_back("client QSID=999," + kTagHex);
    lines.push_back("Connect");
    return lines;
}

class BridgeSessionsTable : public BridgeFixture, public ::testing::WithParamInterface<TypeRow> {};

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

const std::vector<std::string> kCommon{"SetOpt LazyTimeOut=30", "SetOpt UseJobCache=0", "SetOpt PushQueueTag=1"};

std::vector<std::string> Plain(const char* openJob, const char* classLine, const char* init) {
    std::vector<std::string> lines = Lines(
        {{std::string("SetOpt OpenJobName=") + openJob}, kCommon, {"SetOpt ClientInfo=iMac,iMac,39,1.02,0,KIV,,,2"}});
    if (classLine) lines.push_back(classLine);
    lines.push_back(init);
    lines.push_back("SetOpt UseBGBalance=1");
    return lines;
}

std::vector<std::string> Quote(const char* timeOut, const char* maxTimes, const char* init,
                               const char* bgBalance = "SetOpt UseBGBalance=1") {
    return Lines({{"SetOpt OpenJobName=CTAJob_OpenEx"},
                  kCommon,
                  {std::string("SetOpt JobTimeOut=") + timeOut, std::string("SetOpt MaxTimeOutTimes=") + maxTimes,
                   "SetOpt ClientInfo=iMac,iMac,39,1.02,0,HQ,,,0", init, bgBalance}});
}

std::vector<std::string> SecondService(const char* init) {
    return Lines(
        {{"SetOpt OpenJobName=CTAJob_OpenEx"},
         kCommon,
         {"SetOpt ClientInfo=iMac,iMac,39,1.02,0,KIV,,,2", "SetOpt UseJobCache=1", init, "SetOpt UseBGBalance=1"}});
}

TEST_P(BridgeSessionsTable, EachTypeGetsItsOptionsInOrder) {
    const TypeRow& row = GetParam();
    if (!row.qscfg.empty()) home.write("syscfg/qscfg.ini", row.qscfg);
    home.write("syscfg.json", "{\"Public\":{\"LogLevel\":4" + row.publicJson + "}}");
    ASSERT_TRUE(bridge.Init("1.02"));
    if (row.cluster) {
        ASSERT_TRUE(SessionMgr::Instance().OpenSession(&bridge, &SessionMgrBridge::OnHQNotify, row.nType, row.cluster));
    } else {
        ASSERT_TRUE(bridge.ConnectSession(row.nType, connectRecorder.Record()));
    }
    EXPECT_EQ(LogOf(row.session), Expected(row));
    EXPECT_EQ(SessionMgr::Instance().GetWtCache(row.nType) != nullptr, row.bStore);
}

INSTANTIATE_TEST_SUITE_P(
    BridgeSessions, BridgeSessionsTable,
    ::testing::Values(TypeRow{"quotes without time-out keys", 0, nullptr, "", "", "HQSession",
                              Quote("8000", "1", "Init 16,100"), false},
                      TypeRow{"quotes with time-out keys and no background balancing", 0, nullptr, "",
                              ",\"HQJobTimeOut\":5000,\"HQMaxTimeOutTimes\":3,\"NoUseBGBalance\":1", "HQSession",
                              Quote("5000", "3", "Init 16,100", "SetOpt UseBGBalance=0"), false},
                      TypeRow{"TQ", 2, nullptr, "", "", "TQSession", Plain("CTAJob_OpenEx", nullptr, "Init 16,101"),
                              false},
                      TypeRow{"5X trading", 3, nullptr, "", "", "JY5xHSession",
                              Plain("CTAJob_Open", "SetOpt ClassName=CT_5X", "Init 16,102"), false},
                      TypeRow{"5X credit", 4, nullptr, "", "", "XY5xHSession",
                              Plain("CTAJob_Open", "SetOpt ClassName=CT_5X", "Init 16,103"), false},
                      TypeRow{"platform trading", 5, nullptr, "", "", "TPJYSession",
                              Plain("CTAJob_OpenEx", nullptr, "Init 16,202"), true},
                      TypeRow{"second service, long link missing", 7, "301", "", "", "TPSer2Session",
                              SecondService("Init 64,301"), false},
                      TypeRow{"second service, long link on", 7, "301", "[Frame]\r\nTPSer2LongCon=1\r\n", "",
                              "TPSer2Session", SecondService("Init 16,301"), false},
                      TypeRow{"CTP", 8, nullptr, "", "", "CTPSession",
                              Plain("CTAJob_Open", "SetOpt ClassName=CT_CTP", "Init 16,203"), false},
                      TypeRow{"ZX", 9, nullptr, "", "", "ZXSession", Quote("8000", "1", "Init 16,500"), false},
                      TypeRow{"multi platform trading", 1002, "202", "", "", "TPMultiJYSession2",
                              Plain("CTAJob_OpenEx", nullptr, "Init 16,202"), true},
                      TypeRow{"multi 5X trading", 2003, "102", "", "", "TCMultiJYSession3",
                              Plain("CTAJob_Open", "SetOpt ClassName=CT_5X", "Init 16,102"), false},
                      TypeRow{"multi second service", 3001, "301", "", "", "TPSer2MultiSession1",
                              SecondService("Init 64,301"), false},
                      TypeRow{"multi service", 4000, "300", "", "", "TPSerMultiSession0",
                              Plain("CTAJob_OpenEx", nullptr, "Init 16,300"), false},
                      TypeRow{"generic multi", 5000, "600", "", "", "KivMultiSession0",
                              Plain("CTAJob_OpenEx", nullptr, "Init 16,600"), false}),
    [](const ::testing::TestParamInfo<TypeRow>& info) {
        std::string name = std::to_string(info.param.nType) + "_" + info.param.note;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

class BridgeSessions : public BridgeFixture {};

TEST_F(BridgeSessions, TheBrokerIdentityGoesToTheEngineClient) {
    home.write("syscfg/qscfg.ini", "[Frame]\r\nKivPName=KIVX\r\nQSID=37\r\nQSTag=\xD6\xD0\r\n");
    ASSERT_TRUE(bridge.Init("1.02"));
    ConnectQuotes();
    const std::vector<std::string> log = LogOf("HQSession");
    EXPECT_NE(std::find(log.begin(), log.end(), "client KivPName=KIVX"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "client QSID=37,d6d0"), log.end());
}

TEST_F(BridgeSessions, NumbersThatAreNotTypesAreRefused) {
    ASSERT_TRUE(bridge.Init("1.02"));
    for (int nType : {-1, 1, 10, 999}) {
        SCOPED_TRACE(nType);
        EXPECT_FALSE(SessionMgr::Instance().OpenSession(&bridge, &SessionMgrBridge::OnHQNotify, nType, "100"));
        EXPECT_FALSE(bridge.ConnectSession(nType, connectRecorder.Record()));
        EXPECT_FALSE(bridge.HasConnectRecord(nType));
    }
    EXPECT_FALSE(bridge.ConnectSession(6, connectRecorder.Record())) << "opened by its login only";
    EXPECT_TRUE(world().log.empty());
}

TEST_F(BridgeSessions, BuildNamesFollowTheClusterAndTheBrokerFile) {
    struct Row {
        std::string qscfg;
        QByteArray cluster;
        QByteArray buildName;
    };
    const Row rows[] = {
        {"[Public]\r\nBuildName_IOS=X\r\n", "400", "iMacX#L2"},
        {"", "400", "iMac#L2"},
        {"[Public]\r\nBuildName_IOS=X\r\n", "100", "iMacX"},
        {"[Public]\r\nBuildName=Y\r\n", "100", "iMacY"},
        {"[Public]\r\nBuildName_IOS=X\r\nBuildName=Y\r\n", "100", "iMacX"},
        {"[Public]\r\nBuildName_IOS=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n", "400", "iMacABCDEFGHIJKLMNOPQRSTUVWX#L2"},
    };
    const std::string path = home.home() + "syscfg/qscfg.ini";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.buildName.constData());
        home.write("syscfg/qscfg.ini", row.qscfg);
        // The INI cache would keep a file rewritten within the same second.
        WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
        EXPECT_EQ(MakeBuildName(row.cluster), row.buildName);
    }
}

TEST_F(BridgeSessions, AClusterOf400GivesTheLevel2BuildNameToTheQuoteSession) {
    home.write("syscfg/qscfg.ini", "[Public]\r\nBuildName_IOS=X\r\n");
    ASSERT_TRUE(bridge.Init("1.02"));
    ASSERT_TRUE(bridge.ConnectSession(0, connectRecorder.Record(), "400"));
    const std::vector<std::string> log = LogOf("HQSession");
    EXPECT_NE(std::find(log.begin(), log.end(), "SetOpt ClientInfo=iMac,iMacX#L2,39,1.02,0,HQ,,,0"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Init 16,400"), log.end());
}

TEST_F(BridgeSessions, ASecondConnectKeepsTheFirstCallbackAndOpensNothing) {
    ASSERT_TRUE(bridge.Init("1.02"));
    Recorder second;
    ASSERT_TRUE(bridge.ConnectSession(0, connectRecorder.Record()));
    EXPECT_TRUE(bridge.ConnectSession(0, second.Record()));
    const std::vector<std::string> log = LogOf("HQSession");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Connect"), 1);
    auto* pOpen = new RecordingJob("CTAJob_OpenEx", 0, 2);
    Session("HQSession")->Deliver(kiv::mobile::E_Connected, pOpen);
    pOpen->Release();
    RunPosted();
    EXPECT_EQ(connectRecorder.calls.size(), 1u);
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(BridgeSessions, AConnectThatCannotOpenKeepsNoCallbackSoARetryOpens) {
    EXPECT_FALSE(bridge.ConnectSession(0, connectRecorder.Record())) << "not started yet";
    EXPECT_FALSE(bridge.HasConnectRecord(0));
    ASSERT_TRUE(bridge.Init("1.02"));
    EXPECT_TRUE(bridge.ConnectSession(0, connectRecorder.Record()));
    EXPECT_TRUE(bridge.HasConnectRecord(0));
    EXPECT_NE(Session("HQSession"), nullptr);
}

TEST_F(BridgeSessions, ConnectionIdsDisconnectsAndActivations) {
    ASSERT_TRUE(bridge.Init("1.02"));
    EXPECT_EQ(bridge.GetCurentConnectID(0), -1);
    bridge.DisConnectSession(0);
    bridge.ActivationSession(0);
    EXPECT_TRUE(world().log.empty()) << "nothing happens for an unopened type";

    RecordingSession* pSession = ConnectQuotes();
    pSession->client.hostID = 3;
    EXPECT_EQ(bridge.GetCurentConnectID(0), 3);
    world().connected = false;
    world().log.clear();
    bridge.DisConnectSession(0);
    bridge.ActivationSession(0);
    EXPECT_EQ(LogOf("HQSession"),
              (std::vector<std::string>{"CreateJob CTAJob_CloseEx,0,5", "Execute CTAJob_CloseEx", "ReConnect"}))
        << "the close job goes out at once, without a connect first";
}

}  // namespace
}  // namespace bridgetest
