// Trading calls over the 5X family and the multi 5X trading sessions, over
// the scripted session layer.
#include "../../feature/ixmixdata.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/trade/ParamText.h"
#include "SessionManager/bridge/trade/Trade5XPolicy.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"
#include "ui/platform/NotificationCenter.h"

namespace bridgetest {
namespace {

using kiv::mobile::E_Connected;
using kiv::mobile::E_DisCon;
using kiv::mobile::E_JobComplete;

std::vector<std::string> Fields(const TradeFields& fields) {
    std::vector<std::string> out;
    for (const auto& [nField, value] : fields) out.push_back(std::to_string(nField) + "=" + value.toStdString());
    return out;
}

TEST(BridgeTrade5X, TheParameterTextGivesFieldsInOrder) {
    const struct {
        const char* pszText;
        std::vector<std::string> fields;
    } cases[] = {
        {"F120=12345&F125=1", {"120=12345", "125=1"}},
        {"120=12345", {"120=12345"}},
        {"F120=&F121=x", {"120=", "121=x"}},
        // The key ends at the first "=": the rest is the value, whatever
        // the field.
        {"F999=a=b", {"999=a=b"}},
        {"F134=a=b12", {"134=a=b12"}},
        {"F298=20002&F158=3G4hJaw0FB0=", {"298=20002", "158=3G4hJaw0FB0="}},
        {"F1104=k=v=w&F229==", {"1104=k=v=w", "229=="}},
        // The writer's codes of "%", "&", CR and LF are undone; a "%"
        // without two hexadecimal digits after it stays.
        {"F134=p%26ss1&F138=50%25off", {"134=p&ss1", "138=50%off"}},
        {"F134=%0d%0A%2a", {"134=\r\n*"}},
        {"F134=50%off&F135=%2&F136=%", {"134=50%off", "135=%2", "136=%"}},
        {"F134= a b ", {"134= a b "}},
        {"&&F121=x&", {"121=x"}},
        {"F120=1\r\nF121=2", {"120=1", "121=2"}},
        {"Fabc=1&F12x=2&F=3", {"0=1", "12=2", "0=3"}},
        {"F121", {}},
        {"F125=2&F120=1", {"125=2", "120=1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Fields(ParseParamText(c.pszText)), c.fields) << c.pszText;
}

// The record's mobile text, as the trading screens take it, read back by the
// bridge: every password reaches the job as the account holder typed it.
TEST(BridgeTrade5X, EveryValueTheWriterWritesIsReadBackAsItWas) {
    std::string printable;
    for (char ch = ' '; ch <= '~'; ++ch) printable += ch;
    const char* const values[] = {
        "111111", "p&ss1",  "a=b12",       "50%off",   "%26",      "%",       "&&==",
        " lead",  "trail ", "two  blanks", "\\|pipe|", "密码ｐ１", "中&文=%", printable.c_str(),
    };
    for (const char* pszValue : values) {
        IXCommon record;
        ASSERT_TRUE(record.WriteInit("0", 4096));
        ASSERT_TRUE(record.SetItemValue2(120, "10001", false));
        ASSERT_TRUE(record.SetItemValue2(134, pszValue, false));
        ASSERT_TRUE(record.SetItemValue2(138, pszValue, false));
        ASSERT_TRUE(record.AddEOL());
        ASSERT_TRUE(record.SetEOR());
        const std::optional<std::string> text = record.GetDodADStr();
        ASSERT_TRUE(text.has_value()) << pszValue;
        const QByteArray gbk = UTF8ToGBK(QString::fromStdString(*text));
        const QByteArray expected = UTF8ToGBK(QString::fromUtf8(pszValue));
        const TradeFields fields = ParseParamText(gbk);
        ASSERT_EQ(fields.size(), 3u) << pszValue << " in " << *text;
        EXPECT_EQ(fields[0], (std::pair<quint16, QByteArray>{120, "10001"})) << pszValue;
        EXPECT_EQ(fields[1], (std::pair<quint16, QByteArray>{134, expected})) << pszValue << " in " << *text;
        EXPECT_EQ(fields[2], (std::pair<quint16, QByteArray>{138, expected})) << pszValue << " in " << *text;
    }
}

class Trade5X : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    // Connects type 3 and answers its session.
    RecordingSession* Trading() {
        EXPECT_TRUE(bridge.ConnectSession(3, connectRecorder.Record()));
        return Session("JY5xHSession");
    }
    static RecordingJob* Last(RecordingSession* pSession) { return pSession->executed.back(); }
    // A finished job answering the last job of the session.
    RecordingJob* AnswerOf(RecordingSession* pSession, const std::string& cls = "") {
        RecordingJob* pLast = Last(pSession);
        return new RecordingJob(cls.empty() ? pLast->cls : cls, pLast->jobData, pLast->jobType);
    }
    void Deliver(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
};

TEST_F(Trade5X, EachStageMakesItsJob) {
    RecordingSession* pSession = Trading();
    ASSERT_NE(pSession, nullptr);
    const struct {
        int nStage;
        const char* pszClass;
        const char* pszRange;
    } stages[] = {{0, "CTAJob_TC50_Login", ""},
                  {1, "CTAJob_TC50_Login", "0,2"},
                  {2, "CTAJob_TC50_SimpCall", ""},
                  {3, "CTAJob_TC50_Login", "3,0"}};
    for (const auto& s : stages) {
        EXPECT_TRUE(bridge.Call5xHCheck(100, "F120=1&F134=pw", 3, answers.Record(), s.nStage)) << s.nStage;
        RecordingJob* pJob = Last(pSession);
        EXPECT_EQ(pJob->cls, s.pszClass) << s.nStage;
        EXPECT_EQ(pJob->jobType, 2);
        EXPECT_EQ(pJob->Value("TransRang"), s.pszRange) << s.nStage;
    }
    EXPECT_TRUE(bridge.Call5xHJob(202, "F140=600000&F135=a=b", 3, answers.Record()));
    RecordingJob* pJob = Last(pSession);
    EXPECT_EQ(pJob->cls, "CTAJob_TC50_FuncCall");
    EXPECT_EQ(pJob->jobType, 5);
    EXPECT_EQ(pJob->sets,
              (std::vector<std::string>{"FuncID=202", "ParamString=140,600000,0", "ParamString=135,a=b,0"}));
}

TEST_F(Trade5X, FieldsGoInTextOrderInGbkWithFlagZero) {
    RecordingSession* pSession = Trading();
    EXPECT_TRUE(bridge.Call5xHCheck(100, QStringLiteral("F134=密码&F120=10001&F999=x=y"), 3, answers.Record()));
    const std::vector<std::string> expected{"FuncID=100", "ParamString=134,\xc3\xdc\xc2\xeb,0",
                                            "ParamString=120,10001,0", "ParamString=999,x=y,0"};
    EXPECT_EQ(Last(pSession)->sets, expected);
}

TEST_F(Trade5X, JobIndexesAreTakenOnlyPastTheChecks) {
    RecordingSession* pSession = Trading();
    const quint32 nStart = bridge.JobCurIndex();
    EXPECT_FALSE(bridge.Call5xHJob(202, "", 3, answers.Record()));
    EXPECT_EQ(bridge.JobCurIndex(), nStart) << "an empty text takes no index";
    // A character without GBK form: refused, nothing sent, no index.
    const std::size_t nSent = pSession->executed.size();
    EXPECT_FALSE(bridge.Call5xHJob(202, QStringLiteral("F140=600000&F141=a\U0001F600b&F144=100"), 3, answers.Record()));
    EXPECT_EQ(bridge.JobCurIndex(), nStart);
    EXPECT_EQ(pSession->executed.size(), nSent);
    // A handshake on an unopened type takes one.
    EXPECT_FALSE(bridge.Call5xhSSLShake(4, answers.Record()));
    EXPECT_EQ(bridge.JobCurIndex(), nStart + 1);
    EXPECT_FALSE(bridge.Call5xHJob(202, "F1=1", 4, answers.Record()));
    EXPECT_EQ(bridge.JobCurIndex(), nStart + 2) << "a function call on an unopened type takes one too";
    EXPECT_TRUE(bridge.JobRecordKeys().isEmpty());
}

TEST_F(Trade5X, AnswersCarryTheIXTextAndAFailedLoginAbortsFirst) {
    RecordingSession* pSession = Trading();
    ixtest::AnswerSpec spec;
    spec.fields = {{ixtest::Info(146, "Order", 1, 0, 6, 0, 0), "order"}};
    spec.rows = {{"17"}};
    spec.total = 1;
    spec.message = "ok";
    const auto in = ixtest::OpenAnswer(ixtest::AnswerText(spec));

    ASSERT_TRUE(bridge.Call5xHJob(202, "F140=600000", 3, answers.Record(QString("order"))));
    RecordingJob* pAnswer = AnswerOf(pSession);
    pAnswer->resultSet = &in->ds;
    Deliver(pSession, E_JobComplete, pAnswer);
    ASSERT_EQ(answers.calls.size(), 1u);
    QVariantMap answer = answers.calls[0].first.toMap();
    EXPECT_EQ(answer.value(kKeyData).toString(), "0|1|ok\r\nF146|Order|0|\r\n17|\r\n");
    EXPECT_FALSE(answer.contains(kErrInfo));
    EXPECT_EQ(answers.calls[0].second.toString(), "order");

    // A login that failed: no data set, no KEY_DATA, the login aborted.
    ASSERT_TRUE(bridge.Call5xHCheck(100, "F120=1", 3, answers.Record()));
    pAnswer = AnswerOf(pSession);
    pAnswer->errType = 4;
    pAnswer->errCode = -11;
    pAnswer->errInfo = "\xc3\xdc\xc2\xeb\xb4\xed";  // 密码错 in GBK
    const std::size_t nLog = LogOf("JY5xHSession").size();
    Deliver(pSession, E_JobComplete, pAnswer);
    ASSERT_EQ(answers.calls.size(), 2u);
    answer = answers.calls[1].first.toMap();
    EXPECT_FALSE(answer.contains(kKeyData));
    EXPECT_EQ(answer.value(kErrInfo).toString(), QStringLiteral("密码错"));
    EXPECT_EQ(answer.value(kErrCode).toInt(), -11);
    EXPECT_EQ(LogOf("JY5xHSession").at(nLog), "AbortLoginOperator");

    // A handshake answer: no KEY_DATA; a text cut in half keeps its start.
    ASSERT_TRUE(bridge.Call5xhSSLTouch(3, answers.Record()));
    pAnswer = AnswerOf(pSession);
    pAnswer->errType = 7;
    pAnswer->errInfo = "\xc3\xdc\xc2";
    pAnswer->body = "ignored";
    Deliver(pSession, E_JobComplete, pAnswer);
    answer = answers.calls[2].first.toMap();
    EXPECT_EQ(answer.value(kErrInfo).toString(), QStringLiteral("密"));
    EXPECT_FALSE(answer.contains(kKeyData));

    // A DODAD answer: the body as text. An ignored class keeps its record.
    ASSERT_TRUE(bridge.Call5xHJob(104, "F1=1", 3, answers.Record()));
    pAnswer = AnswerOf(pSession, "CTAJob_TC50_DODAD");
    pAnswer->body = "F300=12.5";
    Deliver(pSession, E_JobComplete, pAnswer);
    EXPECT_EQ(answers.calls[3].first.toMap().value(kKeyData).toString(), "F300=12.5");
    ASSERT_TRUE(bridge.Call5xHJob(104, "F1=1", 3, answers.Record()));
    Deliver(pSession, E_JobComplete, AnswerOf(pSession, "CTAJob_Redirect"));
    EXPECT_EQ(answers.calls.size(), 4u);
    EXPECT_EQ(bridge.JobRecordKeys().size(), 1);
}

TEST_F(Trade5X, CommitBranchAndQuitActOnTheTradingTypesOnly) {
    RecordingSession* pSession = Trading();
    for (int nType : {2, 5, 9}) bridge.JYLoginSuccess(QString("k"), "u", "b", 1, nType);
    EXPECT_EQ(pSession->logins, 0);
    bridge.JYLoginSuccess(std::nullopt, "u", "b", 1, 3);
    EXPECT_EQ(pSession->logins, 1);
    bridge.JYSetBranchID(21, 3);
    bridge.JYSetBranchID(22, 5);
    const std::vector<std::string> log = LogOf("JY5xHSession");
    EXPECT_EQ(std::count(log.begin(), log.end(), "client BranchID=21"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "client BranchID=22"), 0);
    bridge.JYQuit(5);
    EXPECT_TRUE(bridge.HasConnectRecord(3));
    bridge.JYQuit(3);
    EXPECT_FALSE(bridge.HasConnectRecord(3));
    EXPECT_EQ(world().exits, std::vector<std::string>{"JY5xHSession"});
}

TEST_F(Trade5X, TheTQCheckAcceptsEmptyTextsAndTQPushesGoToTheirRegistration) {
    ASSERT_TRUE(bridge.ConnectSession(2, connectRecorder.Record()));
    RecordingSession* pSession = Session("TQSession");
    EXPECT_TRUE(bridge.CallTQCheck("ACL.x", "", answers.Record()));
    EXPECT_EQ(Last(pSession)->jobType, 2);
    EXPECT_EQ(Last(pSession)->Value("Body"), "30");

    std::vector<QVariantMap> pushes;
    PushNotifyParam record;
    record.notify = &answers;
    record.OnPushNotify = [&](const QVariantMap& push, const QVariant&) { pushes.push_back(push); };
    bridge.SetTQNotify(record);
    auto* pPush = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 2);
    pPush->pushType = 7;
    pPush->body = QByteArray("hi\0there", 8);
    Deliver(pSession, kiv::mobile::E_Push, pPush);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].value("PUSH_DATA").toString(), "hi");
    EXPECT_EQ(pushes[0].value("PUSH_TYPE").toInt(), 7);
    EXPECT_FALSE(pushes[0].contains("KEY_SESSIONID"));
}

class TCMulti : public Trade5X {};

TEST_F(TCMulti, IdsAreTheLowestFreeFrom2000) {
    EXPECT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
    EXPECT_NE(Session("TCMultiJYSession0"), nullptr);
    EXPECT_EQ(bridge.TCJYConnectSession(SessionCallParam(), "102"), 2001) << "a nil callback takes its id";
    EXPECT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2002);
    bridge.TCJYSessionQuit(2000);
    EXPECT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
    EXPECT_TRUE(bridge.IsTCMultiRegistered(2001));
}

TEST_F(TCMulti, AFullRangeAnswersZero) {
    for (int n = 2000; n <= 2999; ++n) ASSERT_EQ(bridge.TCJYConnectSession(SessionCallParam(), ""), n);
    const std::size_t nSessions = world().sessions.size();
    EXPECT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), ""), 0);
    EXPECT_EQ(world().sessions.size(), nSessions);
    EXPECT_FALSE(bridge.IsTCMultiRegistered(3000));
}

TEST_F(TCMulti, UnregisteredIdsDoNothing) {
    const quint32 nStart = bridge.JobCurIndex();
    EXPECT_FALSE(bridge.TCJYCall5xHJob(202, "F1=1", 2005, answers.Record()));
    EXPECT_FALSE(bridge.TCJYCall5xHCheck(100, "F1=1", 2005, answers.Record()));
    EXPECT_EQ(bridge.JobCurIndex(), nStart);
    bridge.TCJYSessionQuit(2005);
    EXPECT_TRUE(world().exits.empty());
}

TEST_F(TCMulti, ClientTypeAndBranchGoToTheEngineClient) {
    ASSERT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
    bridge.TCJYSetCliType("39", 2000);
    bridge.TCJYSetBranchID(7, 2000);
    bridge.TCJYSetCliType("40", 2001);
    std::vector<std::string> client;
    for (const std::string& line : LogOf("TCMultiJYSession0"))
        if (line.rfind("client ", 0) == 0 && line.find("QSID") == std::string::npos &&
            line.find("KivPName") == std::string::npos)
            client.push_back(line);
    EXPECT_EQ(client, (std::vector<std::string>{"client CliType=39", "client FuncID_KHJY=100", "client InitQueryOn=0",
                                                "client BranchID=7"}));
    bridge.TCJYLoginSuccess(QString("kiv"), "10001", "1", 9, 2000);
    EXPECT_EQ(Session("TCMultiJYSession0")->logins, 1);
}

TEST_F(TCMulti, ConnectEventsCarryTheIdAndAFailureKeepsItRegistered) {
    ASSERT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
    RecordingSession* pSession = Session("TCMultiJYSession0");
    Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    auto* pFail = new RecordingJob("CTAJob_Closed", 0, 2);
    pFail->errInfo = "\xc1\xac\xbd\xd3\xca\xa7\xb0\xdc";  // 连接失败
    Deliver(pSession, E_DisCon, pFail);
    ASSERT_EQ(connectRecorder.calls.size(), 2u);
    EXPECT_FALSE(connectRecorder.calls[0].first.isValid());
    EXPECT_EQ(connectRecorder.calls[0].second.toInt(), 2000);
    EXPECT_EQ(connectRecorder.calls[1].first.toString(), QStringLiteral("连接失败"));
    EXPECT_EQ(connectRecorder.calls[1].second.toInt(), 2000);
    EXPECT_TRUE(bridge.IsTCMultiRegistered(2000));
    EXPECT_NE(Session("TCMultiJYSession0"), nullptr);
}

TEST_F(TCMulti, TheKickoutNoticeFollowsTheCallbackOnlyWhenAsked) {
    ASSERT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
    RecordingSession* pSession = Session("TCMultiJYSession0");
    QObject observer;
    std::vector<std::string> order;
    std::vector<QVariantMap> notices;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(&observer, kTCKickoutNotice,
                                                                   [&](const kiv::platform::Notification& n) {
                                                                       order.push_back("notice");
                                                                       notices.push_back(n.userInfo);
                                                                   });
    SessionCallParam record = answers.Record();
    record.Sel = [&](const QVariant&, const QVariant&) { order.push_back("callback"); };
    const struct {
        bool bFlag;
        const char* pszClass;
        int nCode, nType;
        bool bNotice;
    } cases[] = {
        {true, "CTAJob_TC50_FuncCall", -5, 4, true}, {false, "CTAJob_TC50_FuncCall", -5, 4, false},
        {true, "CTAJob_5xhSSLTouch", -5, 4, false},  {true, "CTAJob_TC50_FuncCall", -5, 7, false},
        {true, "CTAJob_TC50_DODAD", -5, 4, true},    {true, "CTAJob_TC50_FuncCall", -4, 4, false},
    };
    for (const auto& c : cases) {
        order.clear();
        notices.clear();
        bridge.TCJYSetCheckAnsIXErrorType(c.bFlag);
        ASSERT_TRUE(bridge.TCJYCall5xHJob(202, "F1=1", 2000, record));
        RecordingJob* pAnswer = AnswerOf(pSession, c.pszClass);
        pAnswer->errCode = c.nCode;
        pAnswer->errType = c.nType;
        pAnswer->errInfo = "\xcc\xdf\xb3\xf6";  // 踢出
        Deliver(pSession, E_JobComplete, pAnswer);
        const std::vector<std::string> expected =
            c.bNotice ? std::vector<std::string>{"callback", "notice"} : std::vector<std::string>{"callback"};
        EXPECT_EQ(order, expected) << c.pszClass << " " << c.bFlag << " " << c.nType;
        if (c.bNotice) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].value(kTCKickoutSessionKey).toInt(), 2000);
            EXPECT_EQ(notices[0].value(kErrInfo).toString(), QStringLiteral("踢出"));
        }
    }
}

TEST_F(TCMulti, AQuitInsideACallbackWaitsForTheDrain) {
    ASSERT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
    RecordingSession* pSession = Session("TCMultiJYSession0");
    SessionCallParam record = answers.Record();
    std::vector<std::string> exitsSeen;
    record.Sel = [&](const QVariant&, const QVariant&) {
        answers.calls.push_back({});
        bridge.TCJYSessionQuit(2000);
        exitsSeen = world().exits;
    };
    ASSERT_TRUE(bridge.TCJYCall5xHJob(202, "F1=1", 2000, record));
    ASSERT_TRUE(bridge.TCJYCall5xHJob(202, "F1=2", 2000, record));
    RecordingJob* pFirst = new RecordingJob("CTAJob_TC50_FuncCall", pSession->executed[0]->jobData, 5);
    RecordingJob* pSecond = new RecordingJob("CTAJob_TC50_FuncCall", pSession->executed[1]->jobData, 5);
    pSession->Deliver(E_JobComplete, pFirst);
    pSession->Deliver(E_JobComplete, pSecond);
    pFirst->Release();
    pSecond->Release();
    RunPosted();
    EXPECT_EQ(answers.calls.size(), 1u) << "no event after the quit";
    EXPECT_TRUE(exitsSeen.empty()) << "the exit waits for the drain";
    EXPECT_EQ(world().exits, std::vector<std::string>{"TCMultiJYSession0"});
    EXPECT_EQ(bridge.TCJYConnectSession(connectRecorder.Record(), "102"), 2000);
}

}  // namespace
}  // namespace bridgetest
