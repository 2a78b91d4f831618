// The trade-platform trading session (type 5): its field caches, its
// handler's rows, and the guest check sent on the quote session.
#include "bridge_fixture.h"
#include "feature/ixmixdata.h"
#include "feature/ixwrapper.h"
#include "feature/wtcache.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

class BridgeTPJY : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    RecordingSession* ConnectTrading() {
        EXPECT_TRUE(bridge.ConnectSession(5, connectRecorder.Record()));
        return Session("TPJYSession");
    }
    void Deliver(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
};

TEST_F(BridgeTPJY, CacheOfATypeNeverConnectedOrQuitIsNone) {
    EXPECT_EQ(bridge.GetTPJYCData(5, qint64{0}), 0);
    EXPECT_EQ(bridge.GetTPJYCData(1003, qint64{0}), 0);
    ASSERT_NE(ConnectTrading(), nullptr);
    EXPECT_NE(bridge.GetTPJYCData(5, qint64{0}), 0);
    EXPECT_EQ(bridge.GetTPJYCData(5, qint64{0}), reinterpret_cast<qint64>(bridge.GetTPJYCData(5, 0)));
    EXPECT_EQ(bridge.GetTPJYCData(0, qint64{0}), 0) << "the quote session keeps no trading cache";
    bridge.TPJYQuit();
    EXPECT_EQ(bridge.GetTPJYCData(5, qint64{0}), 0);
    EXPECT_FALSE(bridge.HasConnectRecord(5));
    EXPECT_EQ(Session("TPJYSession"), nullptr);
}

TEST_F(BridgeTPJY, ResetCreatesNoCacheForATypeWithoutOne) {
    bridge.ResetTPJYCData(5);
    bridge.ResetTPJYCData(1000);
    EXPECT_EQ(bridge.GetTPJYCData(5, qint64{0}), 0);
    EXPECT_EQ(bridge.GetTPJYCData(1000, qint64{0}), 0);
}

TEST_F(BridgeTPJY, AnAnswerReadThroughABoundDataSetFillsTheSessionsCache) {
    ASSERT_NE(ConnectTrading(), nullptr);
    ixtest::AnswerSpec spec;
    spec.fields = {{ixtest::Info(120, "Code", 1, 0, 6, 0, 0), "Code"},
                   {ixtest::Info(121, "Qty", 3, 0, 8, 0, 1), "Qty"}};
    spec.rows = {{"600000", "77"}};
    spec.total = 1;
    IXCommon answer(&bridge, 5);
    ASSERT_TRUE(answer.ReadInitIXStr("9", ixtest::AnswerText(spec)));
    CWtCache* pCache = bridge.GetTPJYCData(5, 0);
    ASSERT_NE(pCache, nullptr);
    char value[16] = {};
    int nLength = 0;
    ASSERT_TRUE(pCache->GetItem(121, sizeof value, value, &nLength));
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(nLength)), "77");
    EXPECT_EQ(pCache->FindSlot(120), -1) << "only cache fields are kept";

    bridge.ResetTPJYCData(5);
    CWtCache* pReset = bridge.GetTPJYCData(5, 0);
    ASSERT_NE(pReset, nullptr);
    EXPECT_EQ(pReset->GetCount(), 0);
}

TEST_F(BridgeTPJY, HandlerRows) {
    RecordingSession* pTrading = ConnectTrading();
    ASSERT_NE(pTrading, nullptr);

    Deliver(pTrading, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
    ASSERT_EQ(connectRecorder.calls.size(), 1u);
    EXPECT_FALSE(connectRecorder.calls[0].first.isValid()) << "connected: a nil argument";
    EXPECT_EQ(pTrading->logins, 0) << "no guest login on the trading session";

    Deliver(pTrading, E_PKickout, new RecordingJob("CTAJob_Open", 0, 2));
    EXPECT_EQ(connectRecorder.calls.size(), 1u) << "a kick-out reaches nobody";

    auto* pFailed = new RecordingJob("CTAJob_Open", 0, 2);
    pFailed->errInfo = "\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC";  // 连接失败 in GBK
    Deliver(pTrading, E_DisCon, pFailed);
    ASSERT_EQ(connectRecorder.calls.size(), 2u);
    EXPECT_EQ(connectRecorder.calls[1].first, QStringLiteral("连接失败"));

    ASSERT_EQ(bridge.CallTQL("F", "x", 5, answers.Record()), 1);
    const qint64 nRaw = bridge.JobCurIndex();
    Deliver(pTrading, E_JobComplete, new RecordingJob("CTAJob_RAW", nRaw, 5));
    EXPECT_TRUE(answers.calls.empty()) << "only TQL jobs are answered";
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{QString::number(nRaw)}) << "the record stays";

    auto* pLogin = new RecordingJob("CTAJob_InetTQL", nRaw, 2);
    pLogin->errType = 4;
    pLogin->errCode = -1;
    pLogin->body = "\xD6\xD0";  // 中
    Deliver(pTrading, E_JobComplete, pLogin);
    ASSERT_EQ(answers.calls.size(), 1u) << "a failed login job is answered, not aborted";
    EXPECT_EQ(answers.calls[0].first.toMap().value("KEY_DATA"), QStringLiteral("中"));
    EXPECT_EQ(answers.calls[0].first.toMap().value("ERR_TYPE"), 4);
    for (const std::string& line : LogOf("TPJYSession")) EXPECT_EQ(line.find("AbortLogin"), std::string::npos) << line;

    auto* pPush = new RecordingJob("CTAJob_InetTQL", 0, 5);
    pPush->body = "push";
    Deliver(pTrading, E_Push, pPush);
    EXPECT_EQ(answers.calls.size(), 1u) << "pushes reach nobody";

    ASSERT_EQ(bridge.CallTQL("F", "x", 5, answers.Record()), 1);
    auto* pLocal = new RecordingJob("CTAJob_InetTQL", bridge.JobCurIndex(), 5);
    pLocal->name = "Local:SelfStockDS";
    Deliver(pTrading, E_JobComplete, pLocal);
    EXPECT_EQ(answers.calls.size(), 1u) << "a local name is no request answer";
    auto* pOtherLocal = new RecordingJob("CTAJob_InetTQL", bridge.JobCurIndex(), 5);
    pOtherLocal->name = "Local:CacheNotify";
    Deliver(pTrading, E_JobComplete, pOtherLocal);
    EXPECT_EQ(answers.calls.size(), 2u) << "other local names answer their request";
}

TEST_F(BridgeTPJY, TradingLoginAndCommit) {
    RecordingSession* pTrading = ConnectTrading();
    ASSERT_NE(pTrading, nullptr);
    ASSERT_EQ(bridge.TPJYLogin("TC.login", QStringLiteral("账号"), answers.Record()), 1);
    ASSERT_FALSE(pTrading->executed.empty());
    const RecordingJob* pJob = pTrading->executed.back();
    EXPECT_EQ(pJob->jobType, 2);
    EXPECT_EQ(pJob->name, "TC.login");
    EXPECT_EQ(pJob->body, QByteArray("\xD5\xCB\xBA\xC5")) << "the body in GBK";
    bridge.TPJYSerLoginSuccess("K1", "U1", "B1", 77);
    EXPECT_EQ(pTrading->logins, 1);
}

TEST_F(BridgeTPJY, GuestCheckFieldByFieldAndNoRecordKept) {
    RecordingSession* pQuotes = ConnectQuotes();
    ASSERT_NE(pQuotes, nullptr);
    EXPECT_EQ(bridge.TPHqLogin(answers.Record()), 1);
    ASSERT_FALSE(pQuotes->executed.empty());
    const RecordingJob* pJob = pQuotes->executed.back();
    EXPECT_EQ(pJob->jobType, 2) << "a login job";
    EXPECT_EQ(pJob->name, "ACL.checkuser");
    IXCommon request;
    ASSERT_TRUE(request.ReadInitIXStr("ACL.checkuser", pJob->body.toStdString()));
    ASSERT_TRUE(request.MoveToFirst());
    const struct {
        const char* pszField;
        const char* pszValue;
    } fields[] = {{"InputZH", "guest"}, {"LoginType", "99"}, {"SSOMode", "2"}, {"CHANNEL", "2"}};
    for (const auto& field : fields)
        EXPECT_EQ(request.GetItemValue(field.pszField, false, kIXEncodingUTF8, 1024), field.pszValue) << field.pszField;
    EXPECT_EQ(request.GetFieldNum(), 4);
    EXPECT_TRUE(bridge.JobRecordKeys().isEmpty()) << "no record waits for an answer that never comes";

    world().refuseJobs = true;
    EXPECT_EQ(bridge.TPHqLogin(answers.Record()), 0);
    EXPECT_TRUE(bridge.JobRecordKeys().isEmpty());
}

}  // namespace
}  // namespace bridgetest
