// The platform check on quote-type sessions: the level-2 login on the quote
// session and the generic multi sessions, over the scripted session layer.
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"
#include "market/Tql.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

QByteArray CheckAnswer(int nReturn, const std::string& rights, const std::string& token = "TK9",
                       const std::string& kivID = "K100") {
    return QByteArray::fromStdString(
        market::TqlAnswer("ACL.checkuser", {"KIVID", "YYB", "QSID", "Token", "OID", "RightEx"},
                          {{kivID, "Y7", "33", token, "O9", rights}}, nReturn, nReturn == 0 ? "成功" : "拒绝"));
}

// The fields of a check request in order, key=value.
std::vector<std::string> CheckFields(const QByteArray& body, bool bGbk) {
    const std::string text = bGbk ? DecodeGB18030(body).value_or(QString()).toStdString() : body.toStdString();
    IXCommon request;
    std::vector<std::string> fields;
    if (!request.ReadInitIXStr("ACL.checkuser", text) || !request.MoveToLine(1)) return fields;
    for (int nColumn = 0; nColumn < request.GetFieldNum(); ++nColumn) {
        const std::string key = request.GetFieldKeyAt(nColumn, kIXEncodingUTF8).value_or(std::string());
        fields.push_back(key + "=" + request.GetItemValue(key, false, kIXEncodingUTF8, 1024).value_or(std::string()));
    }
    return fields;
}

const QVariantMap kOptions{{"TOKEN", "T0"},    {"OID", "O0"},    {"DEVICETOKEN", "D1"}, {"MMINFO", "mm"},
                           {"LOGINTYPE", "1"}, {"SSOMODE", "3"}, {"QSID", "33"}};

class CheckFixture : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
        caller.CallBackObj = &answers;
        caller.Param = QStringLiteral("P");
        caller.Sel = [this](const QVariant& answer, const QVariant& param) {
            sessionAtCallback.push_back(SessionMgr::Instance().FindSession(nWatched) != nullptr);
            answers.calls.push_back({answer, param});
        };
    }
    void Deliver(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
    void Connected(RecordingSession* pSession, int nEvent = E_Connected) {
        Deliver(pSession, nEvent, new RecordingJob("CTAJob_Open", 0, 2));
    }
    void Failed(RecordingSession* pSession, int nEvent, const char* pszText) {
        auto* pJob = new RecordingJob("CTAJob_Open", 0, 2);
        pJob->errInfo = pszText;
        Deliver(pSession, nEvent, pJob);
    }
    void Answer(RecordingSession* pSession, const QByteArray& text, int nJobType) {
        ASSERT_FALSE(pSession->executed.empty());
        auto* pJob = new RecordingJob("CTAJob_InetTQL", pSession->executed.back()->jobData, nJobType);
        pJob->body = text;
        Deliver(pSession, E_JobComplete, pJob);
    }
    QVariantMap Last() const { return answers.calls.empty() ? QVariantMap() : answers.calls.back().first.toMap(); }

    SessionCallParam caller;
    int nWatched = 0;
    std::vector<bool> sessionAtCallback;
};

// ---- Level 2 --------------------------------------------------------------------------

class BridgeL2Login : public CheckFixture {
protected:
    RecordingSession* Start(const QVariantMap& options = kOptions) {
        EXPECT_TRUE(bridge.HQL2Login(options, caller, "400"));
        return Session("HQSession");
    }
    RecordingSession* LoggedIn() {
        RecordingSession* pQuotes = Start();
        Connected(pQuotes);
        Answer(pQuotes, CheckAnswer(0, "K"), 5);
        EXPECT_EQ(Last().value("ERR_CODE"), 0);
        answers.calls.clear();
        return pQuotes;
    }
};

TEST_F(BridgeL2Login, RightsDecide) {
    struct Row {
        const char* loginType;
        const char* rights;
        bool bPasses;
    };
    const Row rows[] = {{"1", "ABK", true}, {"1", "ABC", false}, {"99", "", true}, {"1", "S", true}, {"1", "Z", true},
                        {"1", "K", true},   {"1", "O", true},    {"1", "G", true}, {"1", "", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.loginType) + " " + row.rights);
        answers.calls.clear();
        sessionAtCallback.clear();
        QVariantMap options = kOptions;
        options.insert("LOGINTYPE", row.loginType);
        RecordingSession* pQuotes = Start(options);
        ASSERT_NE(pQuotes, nullptr);
        Connected(pQuotes);
        ASSERT_EQ(pQuotes->executed.size(), 1u);
        EXPECT_EQ(pQuotes->executed[0]->name, "ACL.checkuser");
        EXPECT_EQ(pQuotes->executed[0]->jobType, 5) << "an ordinary request after the guest commit";
        Answer(pQuotes, CheckAnswer(0, row.rights), 5);
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].second, "P");
        if (row.bPasses) {
            EXPECT_EQ(Last().value("ERR_CODE"), 0);
            EXPECT_TRUE(bridge.HasHQL2Login());
            EXPECT_NE(Session("HQSession"), nullptr);
        } else {
            EXPECT_EQ(Last().value("ERR_CODE"), 400602);
            EXPECT_EQ(Last().value("ERR_TYPE"), 400602);
            EXPECT_EQ(Last().value("ERR_INFO"), QStringLiteral("没有权限"));
            EXPECT_EQ(sessionAtCallback, std::vector<bool>{true}) << "closed after the callback";
            EXPECT_FALSE(bridge.HasHQL2Login());
            EXPECT_EQ(Session("HQSession"), nullptr);
        }
        bridge.HQL2Quit();
    }
}

TEST_F(BridgeL2Login, TheRequestRecordFieldByField) {
    RecordingSession* pQuotes = Start();
    pQuotes->internetIp = "202.96.1.9";
    Connected(pQuotes);
    ASSERT_EQ(pQuotes->executed.size(), 1u);
    EXPECT_EQ(CheckFields(pQuotes->executed[0]->body, false),
              (std::vector<std::string>{"LoginType=1", "Token=T0", "MobileMachineInfo=mm", "SSOMode=3", "InputQSID=33",
                                        "OID=O0", "PTYPE=2", "PTOKEN=D1", "CHANNEL=2"}));
    Answer(pQuotes, CheckAnswer(0, "K"), 5);
    // A reconnection checks again with the kept token and OID.
    Connected(pQuotes, E_ReConnected);
    ASSERT_EQ(pQuotes->executed.size(), 2u);
    EXPECT_EQ(CheckFields(pQuotes->executed[1]->body, false),
              (std::vector<std::string>{"LoginType=2", "Token=TK9", "MobileMachineInfo=mm", "InputQSID=33", "OID=O9",
                                        "PTYPE=2", "PTOKEN=D1", "CHANNEL=2", "Reconnect=1", "NotUpdateDevice=1"}));
    bridge.HQL2Quit();

    QVariantMap bare = kOptions;
    bare.remove("DEVICETOKEN");
    bare.remove("SSOMODE");
    bare.remove("QSID");
    bare.insert("MMINFO", "ip ***wwipreplaceflag****");
    pQuotes = Start(bare);
    pQuotes->internetIp = "202.96.1.9";
    Connected(pQuotes);
    EXPECT_EQ(CheckFields(pQuotes->executed[0]->body, false),
              (std::vector<std::string>{"LoginType=1", "Token=T0", "MobileMachineInfo=ip 202.96.1.9", "OID=O0",
                                        "PTYPE=-1", "PTOKEN=", "CHANNEL=2"}));
}

TEST_F(BridgeL2Login, OneLoginAtATimeAndNoneOnAQuoteSessionAskedAlready) {
    EXPECT_FALSE(bridge.HQL2Login(std::nullopt, caller, "400"));
    Start();
    EXPECT_FALSE(bridge.HQL2Login(kOptions, caller, "400"));
    bridge.HQL2Quit();
    EXPECT_EQ(Session("HQSession"), nullptr);

    ASSERT_NE(ConnectQuotes(), nullptr);
    EXPECT_FALSE(bridge.HQL2Login(kOptions, caller, "400")) << "it would never hear from the session";
    EXPECT_FALSE(bridge.HasHQL2Login());
    EXPECT_NE(Session("HQSession"), nullptr) << "the screens' quote session is left alone";
}

TEST_F(BridgeL2Login, ConnectFailuresBeforeAndAfterACommit) {
    RecordingSession* pQuotes = Start();
    Failed(pQuotes, E_DisCon, "down");
    EXPECT_EQ(Last(), (QVariantMap{{"ERR_CODE", 400600}, {"ERR_TYPE", 400600}, {"ERR_INFO", "down"}, {"CON_ERR", 0}}));
    EXPECT_FALSE(bridge.HasHQL2Login());
    EXPECT_EQ(Session("HQSession"), nullptr);

    pQuotes = LoggedIn();
    Failed(pQuotes, E_DisCon, "down");
    EXPECT_EQ(Last(), (QVariantMap{{"ERR_CODE", 400603}, {"ERR_TYPE", 400603}, {"ERR_INFO", "down"}}));
    EXPECT_TRUE(bridge.HasHQL2Login());
    EXPECT_NE(Session("HQSession"), nullptr);
}

TEST_F(BridgeL2Login, AKickOutEndsTheLogin) {
    RecordingSession* pQuotes = LoggedIn();
    Deliver(pQuotes, E_PKickout, new RecordingJob("CTAJob_Open", 0, 2));
    EXPECT_EQ(Last(), (QVariantMap{{"ERR_CODE", 400601}, {"ERR_TYPE", 400601}, {"ERR_INFO", "E_PKickout"}}));
    EXPECT_FALSE(bridge.HasHQL2Login());
    EXPECT_EQ(Session("HQSession"), nullptr);
}

TEST_F(BridgeL2Login, ACheckThatCannotBeSentIsReported) {
    RecordingSession* pQuotes = Start();
    world().refuseJobs = true;
    Connected(pQuotes);
    EXPECT_EQ(Last(), (QVariantMap{{"ERR_CODE", 400600},
                                   {"ERR_TYPE", 400600},
                                   {"ERR_INFO", QStringLiteral("登录请求发送失败")},
                                   {"CON_ERR", 0}}));
    EXPECT_FALSE(bridge.HasHQL2Login());

    world().refuseJobs = false;
    pQuotes = LoggedIn();
    world().refuseJobs = true;
    Connected(pQuotes, E_ReConnected);
    EXPECT_EQ(Last().value("ERR_CODE"), 400603);
    EXPECT_EQ(Last().value("ERR_INFO"), QStringLiteral("登录请求发送失败"));
    EXPECT_TRUE(bridge.HasHQL2Login()) << "a logged-in login is kept";
}

TEST_F(BridgeL2Login, ARefusedCheckReachesTheCallerUnchangedAndEnds) {
    RecordingSession* pQuotes = Start();
    Connected(pQuotes);
    const QByteArray refused = CheckAnswer(-1, "K");
    Answer(pQuotes, refused, 5);
    EXPECT_EQ(Last().value("ERR_CODE"), 0);
    EXPECT_EQ(Last().value("KEY_DATA").toString(), DecodeGB18030(refused).value());
    EXPECT_FALSE(bridge.HasHQL2Login());
}

// ---- Generic multi sessions ---------------------------------------------------------------

class BridgeKivMulti : public CheckFixture {
protected:
    qint64 Start(const QVariantMap& options = kOptions) { return bridge.KivMultiSessionLogin(options, caller, "400"); }
};

TEST_F(BridgeKivMulti, IdsFrom5000OpenTheirSessions) {
    EXPECT_EQ(Start(), 5000);
    EXPECT_EQ(Start(), 5001);
    EXPECT_NE(Session("KivMultiSession0"), nullptr);
    EXPECT_NE(Session("KivMultiSession1"), nullptr);
    EXPECT_EQ(bridge.GetKivMultiSessionTyppe(), 5002);
}

TEST_F(BridgeKivMulti, AKickOutReportsTheIdAndFreesIt) {
    Start();
    ASSERT_EQ(Start(), 5001);
    nWatched = 5001;
    RecordingSession* pSession = Session("KivMultiSession1");
    Connected(pSession);
    Answer(pSession, CheckAnswer(0, "K"), 2);
    Deliver(pSession, E_PKickout, new RecordingJob("CTAJob_Open", 0, 2));
    EXPECT_EQ(
        Last(),
        (QVariantMap{{"ERR_CODE", 400601}, {"ERR_TYPE", 400601}, {"ERR_INFO", "E_PKickout"}, {"KEY_SESSIONID", 5001}}));
    EXPECT_FALSE(bridge.HasKivMultiLogin(5001));
    EXPECT_EQ(Session("KivMultiSession1"), nullptr);
    EXPECT_EQ(Start(), 5001);
}

TEST_F(BridgeKivMulti, ASuccessfulCheckCommitsTheKivIdAsBothIds) {
    ASSERT_EQ(Start(), 5000);
    RecordingSession* pSession = Session("KivMultiSession0");
    Connected(pSession);
    EXPECT_EQ(pSession->logins, 0) << "no guest commit on connect";
    ASSERT_EQ(pSession->executed.size(), 1u);
    EXPECT_EQ(pSession->executed[0]->jobType, 2) << "a login job on the session itself";
    EXPECT_EQ(CheckFields(pSession->executed[0]->body, true).front(), "LoginType=1");
    Answer(pSession, CheckAnswer(0, "G", "TK9", "K555"), 2);
    EXPECT_EQ(pSession->logins, 1);
    IMBClient* pClient = SessionMgr::Instance().AppCore()->FindClientBySessionName("KivMultiSession0");
    ASSERT_NE(pClient, nullptr);
    EXPECT_STREQ(pClient->GetUserID(), "K555");
    EXPECT_STREQ(pClient->GetName(), "K555");
    EXPECT_EQ(Last().value("ERR_CODE"), 0);
    EXPECT_EQ(Last().value("KEY_SESSIONID"), 5000);
    EXPECT_TRUE(bridge.HasKivMultiLogin(5000));
}

TEST_F(BridgeKivMulti, RightsAfterTheCommit) {
    QVariantMap exempt = kOptions;
    exempt.insert("LOGINTYPE", "99");
    ASSERT_EQ(Start(exempt), 5000);
    RecordingSession* pSession = Session("KivMultiSession0");
    Connected(pSession);
    Answer(pSession, CheckAnswer(0, ""), 2);
    EXPECT_EQ(pSession->logins, 1);
    EXPECT_EQ(Last().value("ERR_CODE"), 0);
    EXPECT_TRUE(bridge.HasKivMultiLogin(5000)) << "type 99 needs no right";

    ASSERT_EQ(Start(), 5001);
    pSession = Session("KivMultiSession1");
    Connected(pSession);
    Answer(pSession, CheckAnswer(0, "ABC"), 2);
    EXPECT_EQ(Last().value("ERR_CODE"), 400602);
    EXPECT_EQ(Last().value("KEY_SESSIONID"), 5001);
    EXPECT_FALSE(bridge.HasKivMultiLogin(5001)) << "committed, then quit";
    EXPECT_EQ(Session("KivMultiSession1"), nullptr);
}

TEST_F(BridgeKivMulti, AJobOfAnyTypeReachesItsRecord) {
    ASSERT_EQ(Start(), 5000);
    RecordingSession* pSession = Session("KivMultiSession0");
    Connected(pSession);
    Answer(pSession, CheckAnswer(0, "K"), 2);
    Recorder requests;
    for (int nJobType : {2, 5, 7}) {
        SCOPED_TRACE(nJobType);
        ASSERT_EQ(bridge.CallTQL("F.1", "x", 5000, requests.Record(nJobType)), 1);
        const std::size_t nBefore = requests.calls.size();
        Answer(pSession, QByteArray("a"), nJobType);
        ASSERT_EQ(requests.calls.size(), nBefore + 1);
        EXPECT_EQ(requests.calls.back().second, nJobType);
    }
}

TEST_F(BridgeKivMulti, ConnectFailureBeforeACommitQuitsAfterItKeeps) {
    ASSERT_EQ(Start(), 5000);
    Failed(Session("KivMultiSession0"), E_DisCon, "down");
    EXPECT_EQ(Last(), (QVariantMap{{"ERR_CODE", 400600},
                                   {"ERR_TYPE", 400600},
                                   {"ERR_INFO", "down"},
                                   {"CON_ERR", 0},
                                   {"KEY_SESSIONID", 5000}}));
    EXPECT_FALSE(bridge.HasKivMultiLogin(5000));

    ASSERT_EQ(Start(), 5000);
    RecordingSession* pSession = Session("KivMultiSession0");
    Connected(pSession);
    Answer(pSession, CheckAnswer(0, "K"), 2);
    Failed(pSession, E_DisCon, "down");
    EXPECT_EQ(Last().value("ERR_CODE"), 400603);
    EXPECT_TRUE(bridge.HasKivMultiLogin(5000));
    // The reconnection checks again with the token.
    Connected(pSession, E_ReConnected);
    ASSERT_EQ(pSession->executed.size(), 2u);
    EXPECT_EQ(CheckFields(pSession->executed[1]->body, true).back(), "NotUpdateDevice=1");
}

TEST_F(BridgeKivMulti, ACheckThatCannotBeSentIsReported) {
    ASSERT_EQ(Start(), 5000);
    world().refuseJobs = true;
    Connected(Session("KivMultiSession0"));
    EXPECT_EQ(Last(), (QVariantMap{{"ERR_CODE", 400600},
                                   {"ERR_TYPE", 400600},
                                   {"ERR_INFO", QStringLiteral("登录请求发送失败")},
                                   {"CON_ERR", 0},
                                   {"KEY_SESSIONID", 5000}}));
    EXPECT_FALSE(bridge.HasKivMultiLogin(5000));
    EXPECT_EQ(Session("KivMultiSession0"), nullptr);
}

}  // namespace
}  // namespace bridgetest
