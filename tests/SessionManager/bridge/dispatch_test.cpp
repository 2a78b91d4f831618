// Event dispatch: the quote session's handler drains its events in order
// and turns them into answer dictionaries and connect callbacks.
#include <QEvent>

#include "bridge_fixture.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

// Counts the calls posted to the main thread that ran.
class PostedCallCounter : public QObject {
public:
    // A filter on the application object also sees events meant for other objects of the main
    // thread, so eventFilter counts a MetaCall only when the application itself is the receiver.
    PostedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PostedCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pObject == QCoreApplication::instance() && pEvent->type() == QEvent::MetaCall) ++count;
        // False passes the event on. True would swallow the posted call, and the handler under
        // test would not run.
        return false;
    }
    int count = 0;
};

class BridgeDispatch : public QuoteSessionFixture {
protected:
    // A finished job of a class answering the request with that index.
    static RecordingJob* Finished(const char* pszClass, std::int64_t nIndex, int nJobType = 5) {
        // The caller owns the one reference of the new job and has to release it; Deliver does
        // this for the jobs passed to it.
        return new RecordingJob(pszClass, nIndex, nJobType);
    }
    // Delivers the event of the job (released here) and runs the wake-up.
    void Deliver(int nEvent, RecordingJob* pJob) {
        quotes->Deliver(nEvent, pJob);
        // The reference goes before the wake-up runs, so the queued event must hold one of its
        // own. A handler that relied on the test's reference would read a deleted job.
        pJob->Release();
        RunPosted();
    }
    // The answer dictionary of the only call the recorder got.
    QVariantMap OnlyAnswer() const {
        // ASSERT cannot be used in a function that returns a value. The check is therefore
        // followed by a fallback to an empty map, so that back() is not called on an empty list.
        EXPECT_EQ(answers.calls.size(), 1u);
        return answers.calls.empty() ? QVariantMap() : answers.calls.back().first.toMap();
    }
};

TEST_F(BridgeDispatch, AnswerDictionariesByJobClass) {
    struct Row {
        const char* note;
        const char* cls;
        QByteArray body;
        std::optional<std::string> jobDataString;
        std::string serverPath;
        QVariant keyData;  // invalid: no KEY_DATA
    };
    // The length 3 is given because the body contains a zero byte, where a plain literal would
    // end. The rows show that the class decides the form: redirect and raw jobs give bytes, a TQL
    // job gives decoded text unless its data string is CallINetDataJob, and file jobs give the
    // server path. An empty or undecodable source gives no KEY_DATA.
    const Row rows[] = {
        {"redirect bytes", "CTAJob_Redirect", QByteArray("\x01\x00\x02", 3), std::nullopt, "",
         QByteArray("\x01\x00\x02", 3)},
        {"redirect without body", "CTAJob_Redirect", "", std::nullopt, "", QVariant()},
        {"raw bytes", "CTAJob_RAW", "\x7F", std::nullopt, "", QByteArray("\x7F")},
        {"TQL text", "CTAJob_InetTQL", "\xD6\xD0\xCE\xC4", std::nullopt, "", QStringLiteral("中文")},
        {"TQL that does not decode", "CTAJob_InetTQL", "\xD6", std::nullopt, "", QVariant()},
        {"TQL data", "CTAJob_InetTQL", "\xD6", "CallINetDataJob", "", QByteArray("\xD6")},
        {"download path", "CTAJob_TFSDownLoadEx", "", std::nullopt, "/srv/\xCE\xC4", QStringLiteral("/srv/文")},
        {"upload without path", "CTAJob_TFSUpLoadEx", "", std::nullopt, "", QVariant()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        answers.calls.clear();
        ASSERT_EQ(bridge.CallTQL("F", "x", 0, answers.Record(QStringLiteral("param"))), 1);
        // Each row makes a fresh request, and the job must carry the index just handed out, or the
        // answer finds no record.
        RecordingJob* pJob = Finished(row.cls, bridge.JobCurIndex());
        pJob->body = row.body;
        pJob->jobDataString = row.jobDataString;
        pJob->serverPath = row.serverPath;
        pJob->errCode = 3;
        // Error type 4 does not suppress the body: rows with data still expect KEY_DATA next to
        // the error values.
        pJob->errType = 4;
        pJob->errInfo = "x";
        Deliver(E_JobComplete, pJob);
        const QVariantMap answer = OnlyAnswer();
        EXPECT_EQ(answer.value("ERR_CODE"), QVariant(3));
        EXPECT_EQ(answer.value("ERR_CODE").typeId(), QMetaType::Int);
        EXPECT_EQ(answer.value("ERR_TYPE"), QVariant(4));
        EXPECT_EQ(answer.value("ERR_TYPE").typeId(), QMetaType::Int);
        EXPECT_EQ(answer.contains("KEY_DATA"), row.keyData.isValid());
        if (row.keyData.isValid()) {
            EXPECT_EQ(answer.value("KEY_DATA"), row.keyData);
            // Bytes and text can compare equal after QVariant's conversion, so the stored type is
            // checked as well.
            EXPECT_EQ(answer.value("KEY_DATA").typeId(), row.keyData.typeId());
        }
        EXPECT_EQ(answers.calls.back().second, QVariant(QStringLiteral("param")));
    }
    EXPECT_TRUE(bridge.JobRecordKeys().isEmpty());
}

TEST_F(BridgeDispatch, TheErrorTextRule) {
    struct Row {
        int nErrType;
        std::string errInfo;
        QVariant text;  // invalid: no ERR_INFO
    };
    // A text that decodes is passed on even with error type 0. Without one, type 0 gives no
    // ERR_INFO, and other types give the fixed unknown-error text, as types 7 and 4 show here.
    const Row rows[] = {
        {0, "", QVariant()},
        {7, "", QStringLiteral("未知错误")},
        {4, "\xFF\xFF", QStringLiteral("未知错误")},
        {4, "\xCE\xC4\xB1\xBE", QStringLiteral("文本")},
        {0, "\xCE\xC4", QStringLiteral("文")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.errInfo);
        answers.calls.clear();
        ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 1);
        RecordingJob* pJob = Finished("CTAJob_Redirect", bridge.JobCurIndex());
        pJob->errType = row.nErrType;
        pJob->errInfo = row.errInfo;
        Deliver(E_JobComplete, pJob);
        const QVariantMap answer = OnlyAnswer();
        EXPECT_EQ(answer.contains("ERR_INFO"), row.text.isValid());
        EXPECT_EQ(answer.value("ERR_INFO"), row.text);
    }
}

TEST_F(BridgeDispatch, AJobTheServerDidNotAnswerGivesNoKeyDataEvenWithRequestBytes) {
    struct Row {
        int nErrType;
        int nErrCode;
        std::string errInfo;
        QString text;
    };
    // With types 7 and 100 the body left in the job is the request itself, not an answer, so it
    // must not appear as KEY_DATA. The error code and text are still passed on.
    const Row rows[] = {
        {7, 10001, "\xD7\xF7\xD2\xB5\xB3\xAC\xCA\xB1", QStringLiteral("作业超时")},
        {100, 20000, "", QStringLiteral("未知错误")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nErrType);
        answers.calls.clear();
        ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "request", 0, answers.Record()), 1);
        // The extra reference balances the Release in Deliver, so the session's list of executed
        // jobs keeps its own.
        RecordingJob* pJob = quotes->executed.back()->AddRef();  // the job itself, body and all
        pJob->errType = row.nErrType;
        pJob->errCode = row.nErrCode;
        pJob->errInfo = row.errInfo;
        Deliver(E_JobComplete, pJob);
        const QVariantMap answer = OnlyAnswer();
        EXPECT_FALSE(answer.contains("KEY_DATA"));
        EXPECT_EQ(answer.value("ERR_CODE"), QVariant(row.nErrCode));
        EXPECT_EQ(answer.value("ERR_INFO"), QVariant(row.text));
    }
}

TEST_F(BridgeDispatch, TheSecondAnswerOfAnIndexIsDropped) {
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 1);
    // A fresh bridge numbers its first request 1. The first answer consumes that record, so the
    // second with the same index has nobody to call.
    Deliver(E_JobComplete, Finished("CTAJob_Redirect", 1));
    Deliver(E_JobComplete, Finished("CTAJob_Redirect", 1));
    EXPECT_EQ(answers.calls.size(), 1u);
}

TEST_F(BridgeDispatch, AKickoutKeepsTheConnectRecordForTheReconnection) {
    auto* pPush = Finished("CTAJob_PushingX7ByRoute", 0);
    pPush->pushType = 102;
    Deliver(E_PKickout, pPush);
    ASSERT_EQ(connectRecorder.calls.size(), 1u);
    EXPECT_EQ(connectRecorder.calls[0].first, QVariant(QStringLiteral("E_PKickout")));
    EXPECT_TRUE(bridge.HasConnectRecord(0));
    // No new record is set here: the second call can only come from the one that survived the
    // kickout.
    Deliver(E_ReConnected, Finished("CTAJob_OpenEx", 0, 2));
    ASSERT_EQ(connectRecorder.calls.size(), 2u);
    EXPECT_FALSE(connectRecorder.calls[1].first.isValid()) << "nil once connected";
    auto* pClosed = Finished("CTAJob_Closed", 0);
    pClosed->errInfo = "\xC1\xAC\xBD\xD3\xD2\xD1\xB6\xCF\xBF\xAA";  // 连接已断开
    Deliver(E_DisCon, pClosed);
    ASSERT_EQ(connectRecorder.calls.size(), 3u);
    EXPECT_EQ(connectRecorder.calls[2].first, QVariant(QStringLiteral("连接已断开")));
    EXPECT_TRUE(bridge.HasConnectRecord(0));
}

TEST_F(BridgeDispatch, EveryConnectionCommitsAGuestLogin) {
    for (int nEvent : {E_Connected, E_ReConnected}) {
        SCOPED_TRACE(nEvent);
        // The session is the same in both rounds, so the baseline is taken anew each time and each
        // event must add exactly one login.
        const int nLogins = quotes->logins;
        Deliver(nEvent, Finished("CTAJob_OpenEx", 0, 2));
        EXPECT_EQ(quotes->logins, nLogins + 1);
    }
    EXPECT_EQ(connectRecorder.calls.size(), 2u);
    IMBClient* pClient = SessionMgr::Instance().AppCore()->FindClientBySession(quotes);
    ASSERT_NE(pClient, nullptr);
    EXPECT_STREQ(pClient->GetUserID(), "guest");
    EXPECT_STREQ(pClient->GetName(), "guest");
    EXPECT_STREQ(pClient->GetUserType(), "Branch");
}

TEST_F(BridgeDispatch, TheGuestLoginIsCommittedBeforeTheConnectRecordRuns) {
    std::vector<std::string> logAtCall;
    // The fixture's quote session has to go first, so that the other bridge opens a session of its
    // own under the same name.
    SessionMgr::Instance().QuitSession(0);
    SessionCallParam record;
    // The recorder serves only as the live target that a record needs; the function in Sel
    // replaces its recording.
    record.CallBackObj = &connectRecorder;
    // The log is copied at the moment of the call. Read after RunPosted, it could not show which
    // of the two came first.
    record.Sel = [&](const QVariant&, const QVariant&) { logAtCall = LogOf("HQSession"); };
    // The test's record closes over the log; a fresh bridge takes it.
    SessionMgrBridge other;
    ASSERT_TRUE(other.ConnectSession(0, record));
    RecordingSession* pSession = Session("HQSession");
    RecordingJob* pOpen = Finished("CTAJob_OpenEx", 0, 2);
    pSession->Deliver(E_Connected, pOpen);
    pOpen->Release();
    RunPosted();
    ASSERT_FALSE(logAtCall.empty());
    EXPECT_EQ(logAtCall.back(), "CommitLoginSuccess");
}

TEST_F(BridgeDispatch, ALoginJobOnTheQuoteSessionIsIgnoredAndItsRecordStays) {
    ASSERT_EQ(bridge.LoginTQL("ACL.checkuser", "x", 0, answers.Record()), 1);
    // The job carries the index of the waiting request, but its job type is 2 and not the default
    // 5, which marks it as a login job. The quote handler skips it without using up the record.
    Deliver(E_JobComplete, Finished("CTAJob_InetTQL", 1, 2));
    EXPECT_TRUE(answers.calls.empty());
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{"1"});
}

TEST_F(BridgeDispatch, LocalNotificationsNeverReachRequestRecords) {
    ASSERT_EQ(bridge.CallTQL("F", "x", 0, answers.Record()), 1);
    for (const char* pszName : kQuoteLocalNames) {
        // Index 1 matches the waiting request on purpose: only the job's name can keep the
        // notification away from that record.
        RecordingJob* pJob = Finished("CTAJob_InetTQL", 1);
        pJob->name = pszName;
        Deliver(E_JobComplete, pJob);
    }
    EXPECT_TRUE(answers.calls.empty());
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{"1"});
}

TEST_F(BridgeDispatch, WakeUpsAreNotMergedAndLateOnesFindNothing) {
    DispatchPolicy anyType = kHQNotifyPolicy;
    // With -1 the policy fixes no session type, so Drain works on the type passed as its argument.
    anyType.nFixedType = -1;
    bridge.Drain(anyType, 7);  // a type without an entry: nothing to do
    EXPECT_TRUE(connectRecorder.calls.empty());
    // Created only now, so that it counts just the wake-ups of the two deliveries below.
    PostedCallCounter counter;
    for (int i = 1; i <= 2; ++i) ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 1);
    RecordingJob* pFirst = Finished("CTAJob_Redirect", 1);
    RecordingJob* pSecond = Finished("CTAJob_Redirect", 2);
    quotes->Deliver(E_JobComplete, pFirst);
    quotes->Deliver(E_JobComplete, pSecond);
    pFirst->Release();
    pSecond->Release();
    // Both events are queued before the loop runs. The first wake-up drains both, and the second
    // finds an empty queue and must return without calling anyone twice.
    RunPosted();
    EXPECT_EQ(counter.count, 2) << "two wake-ups, two runs";
    EXPECT_EQ(answers.calls.size(), 2u) << "the first run took both events";
}

TEST_F(BridgeDispatch, AGoneTargetIsNotCalledAndItsRecordGoes) {
    auto pGone = std::make_unique<Recorder>();
    int nCalls = 0;
    SessionCallParam record = pGone->Record();
    // The counter is a local and not part of the recorder, so a wrong call after the target's end
    // would be counted without touching the deleted object.
    record.Sel = [&](const QVariant&, const QVariant&) { ++nCalls; };
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, record), 1);
    pGone.reset();
    // The record is removed although nobody is called; otherwise requests of destroyed targets
    // would pile up.
    Deliver(E_JobComplete, Finished("CTAJob_Redirect", 1));
    EXPECT_EQ(nCalls, 0);
    EXPECT_TRUE(bridge.JobRecordKeys().isEmpty());
}

TEST_F(BridgeDispatch, ACallbackMayRequestAgainWithAHigherIndex) {
    SessionCallParam record;
    record.CallBackObj = &answers;
    qint64 nResult = 0;
    record.Sel = [&](const QVariant&, const QVariant&) {
        // The request is made while the drain is still running, so the record list changes under
        // it. The new record must survive the removal of the answered one.
        nResult = bridge.CallRedirectJob(4654, 0, 0, "again", 0, answers.Record());
    };
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, record), 1);
    Deliver(E_JobComplete, Finished("CTAJob_Redirect", 1));
    // The 1 is the result of a successful call and not an index; the new request has index 2, as
    // the two checks below show.
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{"2"});
    EXPECT_EQ(quotes->executed.back()->jobData, 2);
}

TEST_F(BridgeDispatch, QuittingASessionDropsItsRequestRecords) {
    ASSERT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 1);
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{"1"});
    EXPECT_TRUE(SessionMgr::Instance().QuitSession(0));
    EXPECT_TRUE(bridge.JobRecordKeys().isEmpty());
    // The waiting request is dropped silently: its callback gets no error answer when the session
    // quits.
    EXPECT_TRUE(answers.calls.empty());
    // A second quit of the same type finds no session and answers false.
    EXPECT_FALSE(SessionMgr::Instance().QuitSession(0));
}

}  // namespace
}  // namespace bridgetest
