// The quote-side handlers' rows, pushes, local notifications, registrations,
// the application core's messages and the subscriptions.
#include <QJsonDocument>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "bridge_fixture.h"
#include "feature/ixcommon.h"
#include "ui/platform/NotificationCenter.h"

namespace bridgetest {
namespace {

using kiv::mobile::E_Connected;
using kiv::mobile::E_JobComplete;
using kiv::mobile::E_PKickout;
using kiv::mobile::E_Push;

// The IX text of a local notification: row 1 "Content" holding the JSON.
QByteArray LocalText(const char* pszName, const QByteArray& json, int nReturn = 0) {
    std::vector<char> request(256, '\0');
    CIXCommon req(nullptr, nullptr);
    req.CreateStructToNodeWrite(pszName, request.data(), 256);
    req.ModifyPkgOpt(512, 0);
    req.InitBuffer();
    req.SetItemValue("Req", "");
    req.AddEOL();
    req.SetEOR();
    std::vector<char> buffer(2048, '\0');
    CIXCommon answer(nullptr, nullptr);
    answer.CreateStructToHostWrite(pszName, buffer.data(), 2048, req.GetPkgOpt(), FALSE);
    answer.ModifyModeFlags(16, 0);
    answer.ModifyPkgOpt(0, 1024);
    answer.AddField("Content");
    answer.AddField("ContentType");
    answer.AddItemValue(json.constData());
    answer.AddItemValue("0");
    answer.AddEOL();
    answer.SetReturn2(nReturn, "", 1);
    return QByteArray(answer.GetBuffer(), static_cast<int>(answer.GetBufferUsedSize()));
}

struct Notified {
    std::vector<std::string> calls;
    QObject target;
};

class QuoteNotify : public QuoteSessionFixture {
protected:
    void DeliverTo(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
    RecordingJob* Local(const char* pszName, const QByteArray& json, int nJobType = 5) {
        auto* pJob = new RecordingJob("CTAJob_InetTQL", 0, nJobType);
        pJob->name = pszName;
        pJob->body = LocalText(pszName, json);
        return pJob;
    }
    PushNotifyParam PushRecord(std::vector<QVariantMap>* pPushes) {
        PushNotifyParam record;
        record.notify = &n.target;
        record.Param = QString("P");
        record.OnPushNotify = [pPushes](const QVariantMap& push, const QVariant&) { pPushes->push_back(push); };
        return record;
    }
    Notified n;
};

TEST_F(QuoteNotify, QuotePushesByType) {
    std::vector<QVariantMap> stream, quotes2;
    bridge.SetHQStreamNotify(PushRecord(&stream));
    bridge.SetHQNotify(PushRecord(&quotes2));

    auto* p113 = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 5);
    p113->pushType = 113;
    p113->pushTQL = QByteArray(
        "\x0a\x00"
        "abcdefgh",
        10);
    DeliverTo(quotes, E_Push, p113);
    ASSERT_EQ(stream.size(), 1u);
    EXPECT_EQ(stream[0].value("PUSH_DATA").toByteArray(), QByteArray("abcdefgh"));
    EXPECT_EQ(stream[0].value("PUSH_TYPE").toInt(), 113);
    EXPECT_EQ(stream[0].value("KEY_SESSIONID").toInt(), 0);
    EXPECT_FALSE(stream[0].contains("PUSH_VIEWID"));

    auto* p111 = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 5);
    p111->pushType = 111;
    p111->body = QByteArray("\x03\x00xyz", 5);
    p111->jobDataString = "12";
    DeliverTo(quotes, E_Push, p111);
    ASSERT_EQ(quotes2.size(), 1u);
    EXPECT_EQ(quotes2[0].value("PUSH_DATA").toByteArray(), QByteArray("xyz"));
    EXPECT_EQ(quotes2[0].value("PUSH_VIEWID").toString(), "12");

    auto* pText = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 5);
    pText->pushType = 5;
    pText->pushTQL = QByteArray("before\0after", 12);
    DeliverTo(quotes, E_Push, pText);
    ASSERT_EQ(quotes2.size(), 2u);
    EXPECT_EQ(quotes2[1].value("PUSH_DATA").toString(), "before");

    // Too short, and pushes of another job type, reach nobody.
    auto* pShort = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 5);
    pShort->pushType = 113;
    pShort->pushTQL = QByteArray("\x01\x00", 2);
    DeliverTo(quotes, E_Push, pShort);
    auto* pLogin = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 2);
    pLogin->pushType = 5;
    pLogin->pushTQL = QByteArray("x");
    DeliverTo(quotes, E_Push, pLogin);
    EXPECT_EQ(stream.size(), 1u);
    EXPECT_EQ(quotes2.size(), 2u);

    // A registration whose target is gone is not called.
    {
        QObject gone;
        PushNotifyParam record = PushRecord(&quotes2);
        record.notify = &gone;
        bridge.SetHQNotify(record);
    }
    auto* pAgain = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 5);
    pAgain->pushType = 5;
    pAgain->pushTQL = QByteArray("x");
    DeliverTo(quotes, E_Push, pAgain);
    EXPECT_EQ(quotes2.size(), 2u);
}

TEST_F(QuoteNotify, CacheRefreshesGoToTheRegisteredPageOnly) {
    std::vector<HQCacheReqParam> refreshes;
    std::vector<std::pair<QString, int>> infoUpdates;
    HQCacheNotifyParam record;
    record.notify = &n.target;
    record.pageID = 4;
    record.OnHQViewRefresh = [&](const HQCacheReqParam& req, const QVariant&) { refreshes.push_back(req); };
    record.OnHQInfoUpdate = [&](const QString& code, int nSetcode, const QVariant&) {
        infoUpdates.emplace_back(code, nSetcode);
    };
    bridge.RegHQCacheNotify(record);
    DeliverTo(quotes, E_JobComplete,
              Local("Local:CacheNotify", R"({"OperType":"ViewRefresh","PageID":3,"ViewID":"9","BatchID":2})"));
    EXPECT_TRUE(refreshes.empty());
    DeliverTo(quotes, E_JobComplete,
              Local("Local:CacheNotify", R"({"OperType":"ViewRefresh","PageID":"4","ViewID":"9","BatchID":2})"));
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].pageID, 4u);
    EXPECT_EQ(refreshes[0].viewID, 9u);
    EXPECT_EQ(refreshes[0].batchID, 2u);

    DeliverTo(quotes, E_JobComplete,
              Local("Local:HQDataNotify", R"({"OperType":"HQINFOUpdate","Code":"600000","SetCode":"1"})"));
    ASSERT_EQ(infoUpdates.size(), 1u);
    EXPECT_EQ(infoUpdates[0], std::make_pair(QString("600000"), 1));
    DeliverTo(quotes, E_JobComplete, Local("Local:HQDataNotify", "not json"));
    EXPECT_EQ(infoUpdates.size(), 1u);
}

TEST_F(QuoteNotify, TheWatchListResultIsPostedWithoutARegistration) {
    QObject observer;
    std::vector<QVariantMap> posted;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, "MSG_ZXG_SYNC_RESULT",
        [&](const kiv::platform::Notification& note) { posted.push_back(note.userInfo); });
    DeliverTo(quotes, E_JobComplete, Local("Local:SelfStockDS", "{}"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value("KEY_SESSIONID").toInt(), 0);
    EXPECT_TRUE(posted[0].contains(kKeyData));
}

// The rows of the quote-side handlers, one behaviour per line.
TEST_F(QuoteNotify, TheHandlerRows) {
    ASSERT_TRUE(bridge.ConnectSession(9, connectRecorder.Record()));
    ASSERT_TRUE(bridge.ConnectSession(8, connectRecorder.Record()));
    RecordingSession* zx = Session("ZXSession");
    RecordingSession* ctp = Session("CTPSession");
    std::vector<QVariantMap> ctpPushes;
    bridge.SetCTPNotify(PushRecord(&ctpPushes));

    struct Row {
        const char* pszName;
        std::function<void()> act;
        std::size_t nConnects;
        std::size_t nAnswers;
    };
    std::size_t nConnects = connectRecorder.calls.size();
    std::size_t nAnswers = answers.calls.size();
    auto tqlOn = [&](RecordingSession* pSession, int nType, int nJobType, void (SessionMgrBridge::*handler)(int)) {
        ASSERT_TRUE(bridge.CallTQL("N.x", "b", nType, answers.Record()));
        RecordingJob* pLast = pSession->executed.back();
        auto* pJob = new RecordingJob("CTAJob_InetTQL", pLast->jobData, nJobType);
        pJob->body = "text";
        pJob->jobDataString = kINetDataJob;
        pSession->events.push_back(kiv::mobile::SessionEvent{E_JobComplete, pSession, pJob});
        (bridge.*handler)(nType);
    };
    const Row rows[] = {
        {"kick-out on the quote session calls the record",
         [&] { DeliverTo(quotes, E_PKickout, new RecordingJob("CTAJob_Closed", 0, 2)); }, 1, 0},
        {"kick-out on ZX calls the record", [&] { DeliverTo(zx, E_PKickout, new RecordingJob("CTAJob_Closed", 0, 2)); },
         1, 0},
        {"kick-out on CTP calls nothing", [&] { DeliverTo(ctp, E_PKickout, new RecordingJob("CTAJob_Closed", 0, 2)); },
         0, 0},
        {"a ZX answer of job type 2 is delivered", [&] { tqlOn(zx, 9, 2, &SessionMgrBridge::OnZXNotify); }, 0, 1},
        {"the same on the quote session is not", [&] { tqlOn(quotes, 0, 2, &SessionMgrBridge::OnHQNotify); }, 0, 0},
        {"OnHQ2Notify: an answer of job type 5 is delivered",
         [&] { tqlOn(quotes, 0, 5, &SessionMgrBridge::OnHQ2Notify); }, 0, 1},
        {"CTP connects call the record", [&] { DeliverTo(ctp, E_Connected, new RecordingJob("CTAJob_Open", 0, 2)); }, 1,
         0},
    };
    for (const Row& row : rows) {
        row.act();
        EXPECT_EQ(connectRecorder.calls.size() - nConnects, row.nConnects) << row.pszName;
        EXPECT_EQ(answers.calls.size() - nAnswers, row.nAnswers) << row.pszName;
        nConnects = connectRecorder.calls.size();
        nAnswers = answers.calls.size();
    }
    // ZX and HQ2 answers are text even for a "CallINetDataJob".
    EXPECT_EQ(answers.calls[0].first.toMap().value(kKeyData).typeId(), QMetaType::QString);
    EXPECT_EQ(answers.calls[1].first.toMap().value(kKeyData).typeId(), QMetaType::QString);

    // A CTP push of type 113 arrives as text, without a session id.
    auto* pPush = new RecordingJob("CTAJob_PushingX7ByRoute", 0, 2);
    pPush->pushType = 113;
    pPush->pushTQL = QByteArray(
        "\x0a\x00"
        "abc",
        5);
    DeliverTo(ctp, E_Push, pPush);
    ASSERT_EQ(ctpPushes.size(), 1u);
    EXPECT_EQ(ctpPushes[0].value("PUSH_DATA").typeId(), QMetaType::QString);
    EXPECT_EQ(ctpPushes[0].value("PUSH_DATA").toString(), QString::fromLatin1("\x0a"));
    EXPECT_FALSE(ctpPushes[0].contains("KEY_SESSIONID"));
}

TEST_F(QuoteNotify, ApplicationMessagesReachTheDelegate) {
    bridge.ZXGCache()["zxg"] = 1;
    bridge.OnIOCtrlNotify({100, "changed"});
    EXPECT_TRUE(bridge.ZXGCache().isEmpty()) << "emptied without a delegate";

    std::vector<std::string> calls;
    auto pDelegate = std::make_shared<IOCtrlNotifyProtocol>();
    pDelegate->target = &n.target;
    pDelegate->OnIOCtrlNotify = [&](int nCode, const QString& text, const QVariant&) {
        calls.push_back(std::to_string(nCode) + ":" + text.toStdString());
    };
    pDelegate->OnShowToast = [&](const QString& text, const QVariant&) {
        calls.push_back("toast:" + text.toStdString());
    };
    bridge.SetIOCtrlNotify(pDelegate);
    SessionMgr::Instance().AppInfo().PostAppMessage(101, "hello");
    SessionMgr::Instance().AppInfo().PostAppMessage(102, "no");
    RunPosted();
    bridge.OnIOCtrlNotify({100});
    bridge.OnIOCtrlNotify({100, "x"});
    EXPECT_EQ(calls, (std::vector<std::string>{"toast:hello", "100:x"}));
}

TEST_F(QuoteNotify, SmallServicesAnswerTheirDefaultsWithoutAService) {
    EXPECT_EQ(bridge.GetHK2RMBRate().size(), 6);
    EXPECT_TRUE(bridge.GetHK2RMBRate().contains('.'));
}

TEST_F(QuoteNotify, SubscriptionsWithTheLevel2Delegate) {
    std::vector<std::string> calls;
    auto pDelegate = std::make_shared<KivSZCloudeSDKProtocol>();
    pDelegate->target = &n.target;
    pDelegate->DelegateHQStreamSubscribeStock = [&](const QString& code, qint64 nSetcode, quint64 nTarget, int nType,
                                                    const SessionCallParam&) {
        calls.push_back("sub " + code.toStdString() + "," + std::to_string(nSetcode) + "," + std::to_string(nTarget) +
                        "," + std::to_string(nType));
        return true;
    };
    pDelegate->DelegateHQStreamUnSubscribeStock = [&](const QString& code, qint64 nSetcode, quint64, int,
                                                      const SessionCallParam&) {
        calls.push_back("unsub '" + code.toStdString() + "'," + std::to_string(nSetcode));
        return true;
    };
    bridge.SetSZCloudeSDKNotify(pDelegate);
    bridge.HQDataMaintainSubscribeStockEx("600000", 1, 0, std::nullopt);
    bridge.HQDataMaintainSubscribeStockEx("", 1, 0, QVariantMap());
    bridge.HQDataMaintainSubscribeStockEx("000001", 0, 0, QVariantMap());
    bridge.HQDataMaintainUnSubscribeStock("", 1);
    bridge.HQDataMaintainUnSubscribeStock("000001", 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"sub 600000,1,4,0", "unsub '',1"}));
    EXPECT_EQ(bridge.LastSubscribeStockCode(), "000001");
    EXPECT_EQ(bridge.LastSubscribeStockSetcode(), 0);
    EXPECT_TRUE(bridge.HQStreamSubscribeStock("1", 1, 4, 0, SessionCallParam()));
    bridge.SetSZCloudeSDKNotify(nullptr);
    EXPECT_FALSE(bridge.HQStreamSubscribeStock("1", 1, 4, 0, SessionCallParam()));
}

}  // namespace
}  // namespace bridgetest
