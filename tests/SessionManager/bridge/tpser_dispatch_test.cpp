// The dispatchers of the trade-platform service sessions: pushes to the
// service registrations, local notifications, and the background notice
// after a login.
#include <functional>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"
#include "market/Tql.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

QByteArray LoginAnswer() {
    return QByteArray::fromStdString(market::TqlAnswer("ACL.checkuser", {"KIVID", "YYB", "QSID", "Token", "OID"},
                                                       {{"K100", "Y1", "33", "TK1", "OID1"}}, 0, "成功"));
}

class BridgeTPSerDispatch : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
        caller.CallBackObj = &target;
        caller.Sel = [this](const QVariant& answer, const QVariant&) { callbacks.push_back(answer.toMap()); };
        bridge.SetTPSerNotify(PushRecord(&servicePushes));
        bridge.SetTPSer2Notify(PushRecord(&service2Pushes));
    }
    PushNotifyParam PushRecord(std::vector<QVariantMap>* pPushes) {
        PushNotifyParam record;
        record.notify = &target;
        record.OnPushNotify = [pPushes](const QVariantMap& push, const QVariant&) { pPushes->push_back(push); };
        return record;
    }
    void Deliver(RecordingSession* pSession, int nEvent, RecordingJob* pJob) {
        ASSERT_NE(pSession, nullptr);
        pSession->Deliver(nEvent, pJob);
        pJob->Release();
        RunPosted();
    }
    RecordingJob* Push(int nPushType, const QByteArray& text, int nJobType = 5) {
        auto* pJob = new RecordingJob("CTAJob_PushingX7ByRoute", 0, nJobType);
        pJob->pushType = nPushType;
        pJob->pushTQL = text;
        return pJob;
    }
    // A session of each service family, opened by its login call.
    struct Family {
        const char* pszName;
        std::function<qint64()> open;
        const char* pszSession;
        qint64 nType;
        std::vector<QVariantMap>* pPushes;
    };
    std::vector<Family> Families() {
        return {
            {"service", [this] { return bridge.TPSerLogin("ACL.checkuser", "x", caller, "200"); }, "TPSerSession", 6,
             &servicePushes},
            {"second service", [this] { return bridge.TPSer2Login("x", caller, "200"); }, "TPSer2Session", 7,
             &service2Pushes},
            {"service multi", [this] { return bridge.TPSerMultiLogin("ACL.checkuser", "x", caller, "200"); },
             "TPSerMultiSession0", 4000, &servicePushes},
            {"second service multi", [this] { return bridge.TPSer2MultiLogin("x", caller, "200"); },
             "TPSer2MultiSession0", 3000, &service2Pushes},
        };
    }
    // Connects a session and answers its login job with the market's
    // accepting answer.
    void LogIn(RecordingSession* pSession) {
        ASSERT_NE(pSession, nullptr);
        Deliver(pSession, E_Connected, new RecordingJob("CTAJob_Open", 0, 2));
        ASSERT_FALSE(pSession->executed.empty());
        auto* pAnswer = new RecordingJob("CTAJob_InetTQL", pSession->executed.back()->jobData, 2);
        pAnswer->body = LoginAnswer();
        Deliver(pSession, E_JobComplete, pAnswer);
        ASSERT_EQ(pSession->logins, 1);
    }
    // The user-state notices the service session (type 6) was sent.
    static std::vector<std::string> UserStates() {
        std::vector<std::string> states;
        RecordingSession* pService = Session("TPSerSession");
        if (!pService) return states;
        for (RecordingJob* pJob : pService->executed) {
            if (pJob->name != "NsSvc:ChangeUserState") continue;
            IXCommon body;
            if (!body.ReadInitIXStr("NsSvc:ChangeUserState", pJob->body.toStdString()) || !body.MoveToLine(1)) {
                states.push_back("<unreadable>");
                continue;
            }
            states.push_back(body.GetItemValue_st("State", false, kIXEncodingUTF8).value_or("<none>"));
        }
        return states;
    }

    QObject target;
    SessionCallParam caller;
    std::vector<QVariantMap> callbacks, servicePushes, service2Pushes;
};

TEST_F(BridgeTPSerDispatch, PushesGoAsTextToTheirFamilysRegistrationWithTheSessionType) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.pszName);
        ASSERT_EQ(family.open(), family.nType);
        const std::size_t nService = servicePushes.size(), nService2 = service2Pushes.size();
        // Any job type, the text cut at its first zero byte.
        Deliver(Session(family.pszSession), E_Push, Push(105, QByteArray("{\"a\":1}\0rest", 12), 2));
        ASSERT_EQ(servicePushes.size() + service2Pushes.size(), nService + nService2 + 1) << "one registration";
        ASSERT_EQ(family.pPushes->size(), (family.pPushes == &servicePushes ? nService : nService2) + 1);
        EXPECT_EQ(family.pPushes->back(), (QVariantMap{{"PUSH_DATA", QStringLiteral("{\"a\":1}")},
                                                       {"PUSH_TYPE", 105},
                                                       {"KEY_SESSIONID", family.nType}}));
        EXPECT_EQ(family.pPushes->back().value("KEY_SESSIONID").typeId(), QMetaType::Int);
    }
}

TEST_F(BridgeTPSerDispatch, AnEmptyPushIsEmptyTextAndAPushWithoutATargetIsDropped) {
    ASSERT_EQ(bridge.TPSerLogin("ACL.checkuser", "x", caller, "200"), 6);
    RecordingSession* pSession = Session("TPSerSession");
    Deliver(pSession, E_Push, Push(7, QByteArray()));
    ASSERT_EQ(servicePushes.size(), 1u);
    EXPECT_EQ(servicePushes[0].value("PUSH_DATA").typeId(), QMetaType::QString);
    EXPECT_EQ(servicePushes[0].value("PUSH_DATA").toString(), QString());

    bridge.RemoveTPSerNotify();
    Deliver(pSession, E_Push, Push(7, "x"));
    {
        QObject gone;
        PushNotifyParam record = PushRecord(&servicePushes);
        record.notify = &gone;
        bridge.SetTPSerNotify(record);
    }
    Deliver(pSession, E_Push, Push(7, "x"));
    EXPECT_EQ(servicePushes.size(), 1u);
    EXPECT_TRUE(service2Pushes.empty()) << "never the other family's registration";
    EXPECT_TRUE(callbacks.empty());
}

TEST_F(BridgeTPSerDispatch, TheFiveLocalNamesReachTheUpdateAndWatchListRecordsOthersAreAnswers) {
    std::vector<std::pair<std::string, QVariantMap>> updates;
    UpdateNotifyParam update;
    update.notify = &target;
    update.OnStart = [&](const QVariant& a, const QVariant&) { updates.push_back({"start", a.toMap()}); };
    update.OnProcess = [&](const QVariant& a, const QVariant&) { updates.push_back({"progress", a.toMap()}); };
    update.OnUpdateDone = [&](const QVariant& a, const QVariant&) { updates.push_back({"done", a.toMap()}); };
    bridge.SetUpdateCallback(update);
    std::vector<QVariantMap> watchLists;
    SelfStockNotifyParam selfStock;
    selfStock.notify = &target;
    selfStock.OnSelfStockDone = [&](const QVariant& a, const QVariant&) { watchLists.push_back(a.toMap()); };
    bridge.SetSelfStockCallback(selfStock);
    QObject observer;
    int nSyncNotes = 0;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("MSG_ZXG_SYNC_RESULT"), [&](const kiv::platform::Notification&) { ++nSyncNotes; });

    ASSERT_EQ(bridge.TPSerMultiLogin("ACL.checkuser", "x", caller, "200"), 4000);
    RecordingSession* pSession = Session("TPSerMultiSession0");
    struct Row {
        const char* pszName;
        const char* pszUpdate;  // the update selector called, or none
        int nWatchLists;
    };
    const Row rows[] = {
        {"Local:UPDS_Start", "start", 0},    {"Local:UPDS_progress", "progress", 0}, {"Local:UPDS_Done", "done", 0},
        {"Local:UpgradeService", "done", 0}, {"Local:SelfStockDS", nullptr, 1},      {"Local:CacheNotify", nullptr, 0},
        {"Local:ConnectOk", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        const std::size_t nUpdates = updates.size(), nWatch = watchLists.size();
        auto* pJob = new RecordingJob("CTAJob_InetTQL", 0, 5);
        pJob->name = row.pszName;
        pJob->body = "0|0|\r\n";
        Deliver(pSession, E_JobComplete, pJob);
        ASSERT_EQ(updates.size(), nUpdates + (row.pszUpdate ? 1 : 0));
        if (row.pszUpdate) {
            EXPECT_EQ(updates.back().first, row.pszUpdate);
            EXPECT_EQ(updates.back().second.value("KEY_SESSIONID").toInt(), 4000);
        }
        ASSERT_EQ(watchLists.size(), nWatch + static_cast<std::size_t>(row.nWatchLists));
        if (row.nWatchLists) {
            EXPECT_EQ(watchLists.back().value("KEY_SESSIONID").toInt(), 4000);
        }
    }
    EXPECT_EQ(nSyncNotes, 1);

    // Another local name is the answer of the request whose record it names.
    const qint64 nSent = bridge.CallTQL("Local:CacheNotify", "q", 4000, caller);
    ASSERT_GT(nSent, 0);
    RecordingJob* pSent = pSession->executed.back();
    auto* pJob = new RecordingJob("CTAJob_InetTQL", pSent->jobData, 5);
    pJob->name = "Local:CacheNotify";
    pJob->body = "answer";
    Deliver(pSession, E_JobComplete, pJob);
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].value(kKeyData).toString(), "answer");
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(BridgeTPSerDispatch, ALoginInTheBackgroundSendsTheBackgroundNoticeAgain) {
    struct Row {
        const char* pszName;
        bool bBackground;
        std::vector<std::string> states;  // the notices type 6 got once logged in
    };
    // Each row logs in afresh on a new bridge state: the service first,
    // then, with it still logged in, the multi and second-service logins.
    const Row rows[] = {
        {"foreground", false, {}},
        {"background", true, {"0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        if (row.bBackground) bridge.EnterBackground();
        else bridge.EnterForeground();
        ASSERT_EQ(bridge.TPSerLogin("ACL.checkuser", "x", caller, "200"), 6);
        ASSERT_NO_FATAL_FAILURE(LogIn(Session("TPSerSession")));
        EXPECT_EQ(UserStates(), row.states) << "after the service's login";

        // A multi login of the service sends it too, to type 6.
        ASSERT_EQ(bridge.TPSerMultiLogin("ACL.checkuser", "x", caller, "200"), 4000);
        ASSERT_NO_FATAL_FAILURE(LogIn(Session("TPSerMultiSession0")));
        std::vector<std::string> twice = row.states;
        twice.insert(twice.end(), row.states.begin(), row.states.end());
        EXPECT_EQ(UserStates(), twice) << "after the multi login";

        // The second service's login does not.
        ASSERT_EQ(bridge.TPSer2Login("x", caller, "200"), 7);
        RecordingSession* pSecond = Session("TPSer2Session");
        ASSERT_NO_FATAL_FAILURE(LogIn(pSecond));
        EXPECT_EQ(UserStates(), twice) << "after the second service's login";
        for (RecordingJob* pJob : pSecond->executed) EXPECT_NE(pJob->name, "NsSvc:ChangeUserState");

        bridge.TPSerMultiQuit(4000);
        bridge.TPSer2Quit();
        bridge.TPSerQuit();
    }
}

}  // namespace
}  // namespace bridgetest
