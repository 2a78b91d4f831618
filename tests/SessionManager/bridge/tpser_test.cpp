// The trade-platform service login (type 6) as a scripted table of session
// events: connect failures before and after a commit, success, a refused
// answer, an unsendable login, a reconnect's token login, and what the
// login keeps.
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"
#include "market/Tql.h"
#include "ui/platform/KivKeychain.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

// The first login body a caller builds.
QString FirstBody(const QString& machineInfo = QStringLiteral("5;10.0.0.2;host;")) {
    IXCommon request;
    request.WriteInit("ACL.checkuser", 2048);
    request.SetItemValue("InputZH", "13800138000", false);
    request.SetItemValue("MachineInfo", machineInfo.toStdString(), false);
    request.SetItemValue("SSOMode", "0", false);
    request.SetItemValue("LoginType", "99", false);
    request.SetItemValue("MobileMachineInfo", "mobile", false);
    request.SetItemValue("CHANNEL", "2", false);
    request.AddEOL();
    request.SetEOR();
    std::string text = request.GetIXStr(kIXEncodingUTF8).value();
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return QString::fromStdString(text);
}

// The market's answer to "ACL.checkuser" in GBK, as the session hands it.
QByteArray TpserLoginAnswer(int nReturn, const std::vector<std::string>& values = {"K100", "Y1", "33", "TK1", "OID1"}) {
    return QByteArray::fromStdString(
        market::TqlAnswer("ACL.checkuser", {"KIVID", "YYB", "QSID", "Token", "OID"}, {values}, nReturn, "成功"));
}

class BridgeTPSerLogin : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("MSG_TPSER_LOGIN_OK"),
            [this](const kiv::platform::Notification&) { steps.push_back("notification"); });
        caller.CallBackObj = &observer;
        caller.Param = QStringLiteral("P");
        caller.Sel = [this](const QVariant& answer, const QVariant& param) {
            steps.push_back("callback");
            calls.push_back({answer.toMap(), param});
        };
    }

    RecordingSession* Start(const QString& body = FirstBody()) {
        EXPECT_EQ(bridge.TPSerLogin("ACL.checkuser", body, caller, "200"), 6);
        return Session("TPSerSession");
    }
    void Deliver(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
    // The login job the session executed last, answered with that text.
    void Answer(RecordingSession* pSession, const QByteArray& text, int nErrType = 0, int nErrCode = 0) {
        ASSERT_FALSE(pSession->executed.empty());
        auto* pJob = new RecordingJob("CTAJob_InetTQL", pSession->executed.back()->jobData, 2);
        pJob->body = text;
        pJob->errType = nErrType;
        pJob->errCode = nErrCode;
        Deliver(pSession, E_JobComplete, pJob);
    }
    RecordingSession* LoggedIn() {
        RecordingSession* pSession = Start();
        pSession->internetIp = "202.96.1.9";
        Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
        Answer(pSession, TpserLoginAnswer(0));
        EXPECT_EQ(steps, (std::vector<std::string>{"callback", "notification"}));
        steps.clear();
        calls.clear();
        return pSession;
    }
    struct Call {
        QVariantMap answer;
        QVariant param;
    };

    QObject observer;
    SessionCallParam caller;
    std::vector<std::string> steps;
    std::vector<Call> calls;
};

TEST_F(BridgeTPSerLogin, ConnectFailureBeforeACommitCallsBackAndQuits) {
    RecordingSession* pSession = Start();
    ASSERT_NE(pSession, nullptr);
    EXPECT_EQ(bridge.TPSerLogin("ACL.checkuser", FirstBody(), caller, "200"), 0) << "one login at a time";
    auto* pJob = new RecordingJob("CTAJob_Open", 0, 2);
    pJob->errInfo = UTF8ToGBK(QStringLiteral("连接失败")).toStdString();
    Deliver(pSession, E_DisCon, pJob);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answer, (QVariantMap{{"ERR_INFO", QStringLiteral("连接失败")}, {"CON_ERR", 6}}));
    EXPECT_EQ(calls[0].param, QStringLiteral("P"));
    EXPECT_FALSE(bridge.HasTPSerLogin());
    EXPECT_EQ(Session("TPSerSession"), nullptr);
}

TEST_F(BridgeTPSerLogin, SuccessCommitsThenCallsBackThenNotifies) {
    RecordingSession* pSession = Start(FirstBody() + QStringLiteral("***wwipreplaceflag****"));
    pSession->internetIp = "202.96.1.9";
    EXPECT_TRUE(pSession->executed.empty()) << "nothing is sent before the session connects";
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    ASSERT_EQ(pSession->executed.size(), 1u);
    const RecordingJob* pLogin = pSession->executed.back();
    EXPECT_EQ(pLogin->jobType, 2);
    EXPECT_EQ(pLogin->name, "ACL.checkuser");
    EXPECT_EQ(pLogin->body, UTF8ToGBK(FirstBody() + QStringLiteral("202.96.1.9")));
    EXPECT_TRUE(calls.empty()) << "connected: the caller is not called";

    const QByteArray answer = TpserLoginAnswer(0);
    Answer(pSession, answer);
    EXPECT_EQ(steps, (std::vector<std::string>{"callback", "notification"}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answer.value("ERR_CODE"), 0);
    EXPECT_EQ(calls[0].param, QStringLiteral("P"));
    EXPECT_EQ(pSession->logins, 1) << "the login is committed";
    EXPECT_EQ(bridge.GetToken(6), QStringLiteral("TK1"));
    EXPECT_EQ(bridge.GetLoginRetData(6), DecodeGB18030(answer).value());
    EXPECT_EQ(bridge.GetToken(5), std::nullopt);
    EXPECT_EQ(bridge.GetLoginRetData(8), std::nullopt);
    EXPECT_TRUE(bridge.HasTPSerLogin());
}

TEST_F(BridgeTPSerLogin, APlatformIdThatMakesNoFolderCommitsWithoutUserValues) {
    const struct {
        const char* pszKivID;
        const char* pszStored;
    } rows[] = {{"..", ""}, {"KIV/../x", "KIV/../x"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pszKivID);
        RecordingSession* pSession = Start();
        Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
        Answer(pSession, TpserLoginAnswer(0, {row.pszKivID, "Y1", "33", "TK1", "OID1"}));
        EXPECT_EQ(pSession->logins, 1) << "committed either way";
        IMBClient* pClient = SessionMgr::Instance().AppCore()->FindClientBySessionName("TPSerSession");
        ASSERT_NE(pClient, nullptr);
        EXPECT_STREQ(pClient->GetUserID(), row.pszStored) << "the id is kept as the server gave it, or not at all";
        bridge.TPSerQuit();
    }
}

TEST_F(BridgeTPSerLogin, RefusedAnswersCallBackThenQuit) {
    struct Row {
        const char* note;
        QByteArray text;
        int nErrType, nErrCode;
    };
    const Row rows[] = {
        {"ERR_CODE 0, return number -1", TpserLoginAnswer(-1), 0, 0},
        {"error answer", QByteArray(), 4, 1003},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        steps.clear();
        calls.clear();
        RecordingSession* pSession = Start();
        Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
        Answer(pSession, row.text, row.nErrType, row.nErrCode);
        EXPECT_EQ(steps, std::vector<std::string>{"callback"}) << "no notification";
        const std::vector<std::string> log = LogOf("TPSerSession");
        EXPECT_EQ(std::count(log.begin(), log.end(), "CommitLoginSuccess"), 0);
        EXPECT_FALSE(bridge.HasTPSerLogin());
        EXPECT_EQ(Session("TPSerSession"), nullptr);
        EXPECT_EQ(bridge.GetToken(6), std::nullopt);
    }
}

TEST_F(BridgeTPSerLogin, AFailedLoginJobAbortsTheLoginBeforeItsAnswer) {
    caller.Sel = [](const QVariant&, const QVariant&) { world().log.push_back("TPSerSession callback"); };
    RecordingSession* pSession = Start();
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    Answer(pSession, QByteArray(), 2, -5);
    const std::vector<std::string> log = LogOf("TPSerSession");
    const auto abort = std::find(log.begin(), log.end(), "AbortLoginOperator");
    const auto callback = std::find(log.begin(), log.end(), "callback");
    ASSERT_NE(abort, log.end());
    ASSERT_NE(callback, log.end());
    EXPECT_LT(abort - log.begin(), callback - log.begin());
}

TEST_F(BridgeTPSerLogin, AnUnsendableLoginIsReportedAsAConnectFailure) {
    RecordingSession* pSession = Start();
    world().refuseJobs = true;
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answer, (QVariantMap{{"ERR_INFO", QStringLiteral("登录请求发送失败")}, {"CON_ERR", 6}}));
    EXPECT_FALSE(bridge.HasTPSerLogin());
}

TEST_F(BridgeTPSerLogin, AfterACommitConnectFailuresAndKickOutsChangeNothing) {
    RecordingSession* pSession = LoggedIn();
    auto* pFailed = new RecordingJob("CTAJob_Open", 0, 2);
    pFailed->errInfo = "x";
    Deliver(pSession, E_DisCon, pFailed);
    Deliver(pSession, E_PKickout, new RecordingJob("CTAJob_Open", 0, 2));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(bridge.HasTPSerLogin());
    EXPECT_EQ(bridge.GetToken(6), QStringLiteral("TK1"));

    world().refuseJobs = true;
    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    EXPECT_TRUE(calls.empty()) << "an unsendable token login after a commit is only logged";
    EXPECT_TRUE(bridge.HasTPSerLogin());
}

TEST_F(BridgeTPSerLogin, AReconnectSendsATokenLoginAndCallsBackAgain) {
    RecordingSession* pSession = LoggedIn();
    const std::size_t nSent = pSession->executed.size();
    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    ASSERT_EQ(pSession->executed.size(), nSent + 1);
    IXCommon body;
    ASSERT_TRUE(
        body.ReadInitIXStr("ACL.checkuser", DecodeGB18030(pSession->executed.back()->body).value().toStdString()));
    ASSERT_TRUE(body.MoveToFirst());
    const struct {
        const char* pszField;
        std::optional<std::string> value;
    } fields[] = {
        {"InputZH", "13800138000"},
        {"Token", "TK1"},
        {"InputZHLB", std::nullopt},
        {"MachineInfo", "5;10.0.0.2;host;"},
        {"SSOMode", "2"},
        {"LoginType", "2"},
        {"OID", "OID1"},
        {"MobileMachineInfo", "mobile"},
        {"PTYPE", "-1"},
        {"PTOKEN", std::nullopt},
        {"CHANNEL", "2"},
    };
    for (const auto& field : fields)
        EXPECT_EQ(body.GetItemValue(field.pszField, false, kIXEncodingUTF8, 1024), field.value) << field.pszField;
    EXPECT_EQ(body.GetFieldNum(), 10) << "InputZHLB is left out";

    Answer(pSession, TpserLoginAnswer(0, {"K100", "Y1", "33", "TK2", ""}));
    EXPECT_EQ(steps, (std::vector<std::string>{"callback", "notification"}));
    EXPECT_EQ(bridge.GetToken(6), QStringLiteral("TK2"));
}

TEST_F(BridgeTPSerLogin, PlaceholderReplacement) {
    const struct {
        const char* note;
        std::string address;
        const char* expected;
    } rows[] = {{"every occurrence", "1.2.3.4", "a1.2.3.4b1.2.3.4c"}, {"no address", "", "abc"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        RecordingSession* pSession = Start(QStringLiteral("a***wwipreplaceflag****b***wwipreplaceflag****c"));
        pSession->internetIp = row.address;
        Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
        ASSERT_FALSE(pSession->executed.empty());
        EXPECT_EQ(pSession->executed.back()->body, QByteArray(row.expected));
        bridge.TPSerQuit();
    }
}

TEST_F(BridgeTPSerLogin, WhatTheLoginKeepsAndTheLogoutBody) {
    EXPECT_EQ(bridge.GetTPLoginInfo(), QStringList(6));
    EXPECT_EQ(bridge.GetToken(6), std::nullopt);
    RecordingSession* pSession = Start();
    EXPECT_EQ(bridge.GetToken(6), std::nullopt) << "before the first successful answer";
    EXPECT_EQ(bridge.GetTPLoginInfo(), (QStringList{"13800138000", "", "5;10.0.0.2;host;", "0", "mobile", ""}));

    const QString token = QStringLiteral("to\"k\\en");
    bridge.TPSerLogoutWithDict({{"Token", token}, {"OID", "O\"1"}}, answers.Record());
    ASSERT_FALSE(pSession->executed.empty());
    EXPECT_EQ(pSession->executed.back()->name, "ACL.logout");
    const QJsonDocument logout = QJsonDocument::fromJson(pSession->executed.back()->body);
    ASSERT_TRUE(logout.isArray());
    ASSERT_EQ(logout.array().size(), 1);
    EXPECT_EQ(logout.array()[0].toObject().value("Token").toString(), token);
    EXPECT_EQ(logout.array()[0].toObject().value("OID").toString(), QStringLiteral("O\"1"));
    EXPECT_TRUE(bridge.HasTPSerLogin()) << "the logout leaves the login to TPSerQuit";
}

TEST_F(BridgeTPSerLogin, DictionaryLoginWithoutDeviceToken) {
    RecordingSession* pSession = nullptr;
    EXPECT_EQ(bridge.TPSerLoginWithDict({{"TOKEN", "T9"}, {"OID", "O9"}, {"MMINFO", "m"}}, caller, "200"), 6);
    pSession = Session("TPSerSession");
    ASSERT_NE(pSession, nullptr);
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    ASSERT_FALSE(pSession->executed.empty());
    IXCommon body;
    ASSERT_TRUE(body.ReadInitIXStr("ACL.checkuser", pSession->executed.back()->body.toStdString()));
    ASSERT_TRUE(body.MoveToFirst());
    EXPECT_EQ(body.GetItemValue("LoginType", false, kIXEncodingUTF8, 1024), "2");
    EXPECT_EQ(body.GetItemValue("Token", false, kIXEncodingUTF8, 1024), "T9");
    EXPECT_EQ(body.GetItemValue("PTYPE", false, kIXEncodingUTF8, 1024), "-1");
    EXPECT_EQ(body.GetItemValue("PTOKEN", false, kIXEncodingUTF8, 1024), std::nullopt);
    EXPECT_EQ(body.GetItemValue("InputZH", false, kIXEncodingUTF8, 1024), std::nullopt);
}

TEST_F(BridgeTPSerLogin, QuitDropsTheLoginAndTheSession) {
    LoggedIn();
    bridge.TPSerQuit();
    EXPECT_FALSE(bridge.HasTPSerLogin());
    EXPECT_EQ(bridge.GetToken(6), std::nullopt);
    EXPECT_EQ(Session("TPSerSession"), nullptr);
    EXPECT_EQ(bridge.TPSerLogin("ACL.checkuser", FirstBody(), caller, "200"), 6) << "a new login may start";
}

// The second service: the device id as account, every body built by the
// bridge from five fields of the caller's body.
class BridgeTPSer2Login : public BridgeTPSerLogin {
protected:
    void SetUp() override {
        BridgeTPSerLogin::SetUp();
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("MSG_TPSER2_LOGIN_OK"),
            [this](const kiv::platform::Notification&) { steps.push_back("notification2"); });
    }
    // A caller body of the given fields.
    static QString Body(const std::vector<std::pair<std::string, std::string>>& fields) {
        IXCommon request;
        request.WriteInit("ACL.checkuser", 2048);
        for (const auto& field : fields) request.SetItemValue(field.first, field.second, false);
        request.AddEOL();
        request.SetEOR();
        std::string text = request.GetIXStr(kIXEncodingUTF8).value();
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return QString::fromStdString(text);
    }
    RecordingSession* Start2(const QString& body) {
        EXPECT_EQ(bridge.TPSer2Login(body, caller, "200"), 7);
        RecordingSession* pSession = Session("TPSer2Session");
        EXPECT_NE(pSession, nullptr);
        return pSession;
    }
    // The fields of the login body the session executed last.
    static std::unique_ptr<IXCommon> SentBody(RecordingSession* pSession) {
        auto body = std::make_unique<IXCommon>();
        EXPECT_FALSE(pSession->executed.empty());
        if (pSession->executed.empty()) return body;
        EXPECT_TRUE(
            body->ReadInitIXStr("ACL.checkuser", DecodeGB18030(pSession->executed.back()->body).value().toStdString()));
        EXPECT_TRUE(body->MoveToFirst());
        return body;
    }
    static std::optional<std::string> Field(const IXCommon& body, const char* pszField) {
        return body.GetItemValue(pszField, false, kIXEncodingUTF8, 1024);
    }
};

TEST_F(BridgeTPSer2Login, FirstBodyFromTheDeviceIdAndTheCallersFields) {
    RecordingSession* pSession =
        Start2(Body({{"MobileMachineInfo", "mm"}, {"OID", "O-caller"}, {"InputZH", "ignored"}}));
    EXPECT_EQ(bridge.TPSer2Login("x", caller, "200"), 0) << "one login at a time";
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    const auto body = SentBody(pSession);
    EXPECT_EQ(Field(*body, "InputZH"), KivKeychain::getKivIDFV().toStdString());
    EXPECT_EQ(Field(*body, "InputZHLB"), "0");
    EXPECT_EQ(Field(*body, "MachineInfo"), "mm");
    EXPECT_EQ(Field(*body, "LoginType"), "99");
    EXPECT_EQ(Field(*body, "Token"), std::nullopt) << "no token yet";
    EXPECT_EQ(Field(*body, "PTYPE"), "-1");
    EXPECT_EQ(Field(*body, "CHANNEL"), "0") << "the caller's body has none";
    EXPECT_EQ(Field(*body, "OID"), "O-caller");
    EXPECT_EQ(Field(*body, "SSOMode"), std::nullopt);
}

TEST_F(BridgeTPSer2Login, SuccessWithoutKivIdCommitsTheDeviceIdAndReloginsWithTheKeptValues) {
    RecordingSession* pSession = Start2(Body({{"OID", "O-caller"}, {"CHANNEL", "5"}, {"SSOMode", "1"}}));
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    Answer(pSession, TpserLoginAnswer(0, {"", "Y2", "44", "TK7", "O-kept"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"callback", "notification2"}));
    EXPECT_EQ(pSession->logins, 1);
    IMBClient* pClient = SessionMgr::Instance().AppCore()->FindClientBySessionName("TPSer2Session");
    ASSERT_NE(pClient, nullptr);
    // The client keeps at most 31 bytes of a user id.
    EXPECT_EQ(QString::fromUtf8(pClient->GetUserID()), KivKeychain::getKivIDFV().left(31));
    EXPECT_EQ(bridge.GetToken(7), QStringLiteral("TK7"));
    EXPECT_EQ(bridge.GetToken(6), std::nullopt);

    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    const auto body = SentBody(pSession);
    EXPECT_EQ(Field(*body, "Token"), "TK7");
    EXPECT_EQ(Field(*body, "LoginType"), "2");
    EXPECT_EQ(Field(*body, "OID"), "O-kept") << "the kept OID wins over the caller's";
    EXPECT_EQ(Field(*body, "CHANNEL"), "5");
    EXPECT_EQ(Field(*body, "SSOMode"), "1");
}

TEST_F(BridgeTPSer2Login, ConnectFailureAndRefusedAnswerQuit) {
    RecordingSession* pSession = Start2(Body({{"CHANNEL", "2"}}));
    auto* pFailed = new RecordingJob("CTAJob_Open", 0, 2);
    pFailed->errInfo = "down";
    Deliver(pSession, E_DisCon, pFailed);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answer, (QVariantMap{{"ERR_INFO", "down"}, {"CON_ERR", 7}}));
    EXPECT_FALSE(bridge.HasTPSer2Login());

    calls.clear();
    steps.clear();
    pSession = Start2(Body({{"CHANNEL", "2"}}));
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    Answer(pSession, TpserLoginAnswer(-2));
    EXPECT_EQ(steps, std::vector<std::string>{"callback"});
    EXPECT_FALSE(bridge.HasTPSer2Login());
    EXPECT_EQ(Session("TPSer2Session"), nullptr);
}

// The multi-session logins: their types, their own records and sessions.
class BridgeTPSerMulti : public BridgeTPSer2Login {};

TEST_F(BridgeTPSerMulti, TypesRunFromTheirBaseLowestFreeFirst) {
    EXPECT_EQ(bridge.TPSerMultiLogin("ACL.checkuser", FirstBody(), caller, "200"), 4000);
    EXPECT_EQ(bridge.TPSerMultiLogin("ACL.checkuser", FirstBody(), caller, "200"), 4001);
    EXPECT_NE(Session("TPSerMultiSession0"), nullptr);
    EXPECT_NE(Session("TPSerMultiSession1"), nullptr);
    bridge.TPSerMultiQuit(4000);
    EXPECT_EQ(Session("TPSerMultiSession0"), nullptr);
    EXPECT_EQ(bridge.GetTPSerMultiSessionTyppe(), 4000);
    EXPECT_EQ(bridge.TPSerMultiLogin("ACL.checkuser", FirstBody(), caller, "200"), 4000) << "reused";
    EXPECT_EQ(bridge.TPSer2MultiLogin(FirstBody(), caller, "200"), 3000);
    EXPECT_EQ(bridge.GetTPSer2MultiSessionTyppe(), 3001);
    bridge.TPSer2MultiQuit(3999);
    EXPECT_TRUE(bridge.HasTPSer2MultiLogin(3000)) << "a quit of another type does nothing";
}

TEST_F(BridgeTPSerMulti, AFamilyStopsAtItsThousandthType) {
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(bridge.TPSer2MultiLogin("x", caller, "200"), 3000 + i);
    EXPECT_EQ(bridge.GetTPSer2MultiSessionTyppe(), 0);
    EXPECT_EQ(bridge.TPSer2MultiLogin("x", caller, "200"), 0);
    EXPECT_EQ(Session("TPSer2MultiSession1000"), nullptr) << "nothing spills into the next family";
    EXPECT_FALSE(bridge.HasTPSer2MultiLogin(4000));
    EXPECT_EQ(bridge.TPSerMultiLogin("ACL.checkuser", FirstBody(), caller, "200"), 4000);
}

TEST_F(BridgeTPSerMulti, FirstServiceLoginAnswersWithTheSessionIdAndNoNotification) {
    const qint64 nType = bridge.TPSerMultiLogin("ACL.checkuser", FirstBody(), caller, "200");
    ASSERT_EQ(nType, 4000);
    RecordingSession* pSession = Session("TPSerMultiSession0");
    ASSERT_NE(pSession, nullptr);
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    ASSERT_EQ(pSession->executed.size(), 1u);
    EXPECT_EQ(pSession->executed.back()->body, UTF8ToGBK(FirstBody()));
    Answer(pSession, TpserLoginAnswer(0));
    EXPECT_EQ(steps, std::vector<std::string>{"callback"}) << "no notification";
    EXPECT_EQ(calls[0].param, QStringLiteral("P")) << "the caller's Param";
    EXPECT_EQ(pSession->logins, 1);

    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    const auto body = SentBody(pSession);
    EXPECT_EQ(Field(*body, "Token"), "TK1");
    EXPECT_EQ(Field(*body, "OID"), "OID1");
    EXPECT_EQ(Field(*body, "InputZH"), "13800138000");
}

TEST_F(BridgeTPSerMulti, SecondServiceCallbackGetsTheSessionIdAndParam) {
    SessionCallParam nilParam = caller;
    nilParam.Param = QVariant();
    ASSERT_EQ(bridge.TPSer2MultiLogin(Body({{"CHANNEL", "2"}}), nilParam, "200"), 3000);
    RecordingSession* pSession = Session("TPSer2MultiSession0");
    ASSERT_NE(pSession, nullptr);
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    EXPECT_EQ(Field(*SentBody(pSession), "InputZH"), KivKeychain::getKivIDFV().toStdString());
    Answer(pSession, TpserLoginAnswer(0));
    ASSERT_EQ(calls.size(), 1u);
    const QVariantList second = calls[0].param.toList();
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0], QVariant(3000));
    EXPECT_FALSE(second[1].isValid()) << "nil Param";
    EXPECT_EQ(pSession->logins, 1);
    EXPECT_EQ(steps, std::vector<std::string>{"callback"});
}

TEST_F(BridgeTPSerMulti, ConnectFailureCarriesTheSessionIdAndFreesTheType) {
    ASSERT_EQ(bridge.TPSer2MultiLogin("x", caller, "200"), 3000);
    auto* pFailed = new RecordingJob("CTAJob_Open", 0, 2);
    pFailed->errInfo = "down";
    Deliver(Session("TPSer2MultiSession0"), E_DisCon, pFailed);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answer, (QVariantMap{{"ERR_INFO", "down"}, {"CON_ERR", 3000}}));
    EXPECT_EQ(calls[0].param, QStringLiteral("P"));
    EXPECT_FALSE(bridge.HasTPSer2MultiLogin(3000));
    EXPECT_EQ(bridge.GetTPSer2MutilLoginInfo(3000), (QStringList{"", "", "0", "", ""}));
    EXPECT_EQ(bridge.GetTPSerMultiLoginInfo(4000), QStringList(6));
}

}  // namespace
}  // namespace bridgetest
