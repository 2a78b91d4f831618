// Session state: the login commit by session name, clusters, quits, the
// quote session's login values and the background state.
#include "../../feature/ixmixdata.h"
#include "SessionManager/appcore/IAppCore.h"
#include "bridge_fixture.h"
#include "feature/ixwrapper.h"

namespace bridgetest {
namespace {

// Runs login commits, cluster changes, quits and background switches against recording sessions
// and checks what each one leaves behind. SetUp starts the bridge before every test, because
// Client looks clients up in the core that Init creates. A test then acts through
// SessionMgr::Instance() or the bridge and reads the effect from the recorded session, its client
// or world().
class BridgeCommit : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    kiv::mobile::IMBClient* Client(const char* pszName) {
        return SessionMgr::Instance().AppCore()->FindClientBySessionName(pszName);
    }
};

TEST_F(BridgeCommit, LoginValuesAreCutAndOnlyStoredWithAKivID) {
    RecordingSession* quotes = ConnectQuotes();
    ASSERT_NE(quotes, nullptr);
    // Later counts are relative to this baseline, so logins made while connecting do not disturb
    // them.
    const int nLogins = quotes->logins;
    // Forty characters exceed each limit, so each cut shows at its own length: 31 for the ID, 27
    // for the name and 15 for the user type.
    const std::string kiv(40, 'k'), user(40, 'u'), branch(40, 'b');
    EXPECT_TRUE(SessionMgr::Instance().CommitLogin("HQSession", kiv.c_str(), user.c_str(), branch.c_str(), 77));
    EXPECT_EQ(quotes->logins, nLogins + 1);
    kiv::mobile::IMBClient* pClient = Client("HQSession");
    ASSERT_NE(pClient, nullptr);
    EXPECT_EQ(std::string(pClient->GetUserID()), std::string(31, 'k'));
    EXPECT_EQ(std::string(pClient->GetName()), std::string(27, 'u'));
    EXPECT_EQ(std::string(pClient->GetUserType()), std::string(15, 'b'));
    EXPECT_EQ(pClient->GetUserFlag(), 77);

    // A null ID still commits a login and answers true, yet "other" is not stored: the client
    // keeps the 27 characters from the first call.
    EXPECT_TRUE(SessionMgr::Instance().CommitLogin("HQSession", nullptr, "other", "x", 1));
    EXPECT_EQ(quotes->logins, nLogins + 2);
    EXPECT_EQ(std::string(pClient->GetName()), std::string(27, 'u')) << "no KIV id: no values";
    EXPECT_FALSE(SessionMgr::Instance().CommitLogin("NoSuchSession", "k", "u", "b", 1));
}

TEST_F(BridgeCommit, GroupIDs) {
    EXPECT_EQ(bridge.GetGroupID(3), -1) << "never connected";
    EXPECT_FALSE(bridge.SetGroupID(3, 400));
    RecordingSession* quotes = ConnectQuotes();
    EXPECT_EQ(bridge.GetGroupID(0), -1) << "the client does not know the key";
    quotes->client.clusterID = 100;
    EXPECT_EQ(bridge.GetGroupID(0), 100);
    EXPECT_TRUE(bridge.SetGroupID(0, 400));
    // The new cluster reaches the session as option text, which is why the log is checked and not
    // the client's field.
    EXPECT_EQ(LogOf("HQSession").back(), "SetOpt ClusterID=400");
}

TEST_F(BridgeCommit, QuittingTwiceDoesNothingTheSecondTime) {
    ConnectQuotes();
    bridge.HQQuit();
    // The quit removes the connect record together with the session, so the second quit has
    // nothing left to exit.
    EXPECT_FALSE(bridge.HasConnectRecord(0));
    EXPECT_EQ(world().exits.size(), 1u);
    bridge.HQQuit();
    EXPECT_EQ(world().exits.size(), 1u);
    // The next connect opens a new session.
    ASSERT_TRUE(bridge.ConnectSession(0, connectRecorder.Record()));
    EXPECT_NE(Session("HQSession"), nullptr);
}

TEST_F(BridgeCommit, TheQuoteLoginValuesKeepTheFolderWithoutAKivID) {
    RecordingSession* quotes = ConnectQuotes();
    SessionMgr::Instance().AppInfo().SetUserPath("alice");
    const std::string before = SessionMgr::Instance().AppInfo().GetUserPath();
    ASSERT_NE(before.find("user_alice"), std::string::npos);
    bridge.HQSetNeedInfo(QString(), "user", "branch", 5);
    EXPECT_EQ(std::string(SessionMgr::Instance().AppInfo().GetUserPath()), before);
    EXPECT_EQ(quotes->logins, 1);
    bridge.HQSetNeedInfo(QString("kiv"), "user", "branch", 5);
    // A set ID moves the folder from user_alice to user_guest, not to user_kiv; the ID itself goes
    // only to the client.
    EXPECT_NE(std::string(SessionMgr::Instance().AppInfo().GetUserPath()).find("user_guest"), std::string::npos);
    EXPECT_EQ(std::string(Client("HQSession")->GetUserID()), "kiv");
}

TEST_F(BridgeCommit, TheBackgroundStateGoesAsItsIXText) {
    ASSERT_TRUE(SessionMgr::Instance().OpenSession(&bridge, &SessionMgrBridge::OnHQNotify, 6, ""));
    RecordingSession* service = Session("TPSerSession");
    ASSERT_NE(service, nullptr);
    bridge.EnterBackground();
    EXPECT_TRUE(bridge.IsInBackground());
    bridge.EnterForeground();
    EXPECT_FALSE(bridge.IsInBackground());
    ASSERT_EQ(service->executed.size(), 2u);
    // Index 0 is the switch to the background, sent as State 0; index 1 is the return, sent as
    // State 1.
    for (int i = 0; i < 2; ++i) {
        IXCommon expected;
        ASSERT_TRUE(expected.WriteInit("NsSvc:ChangeUserState", 2048));
        expected.SetItemValue("State", i == 0 ? "0" : "1", false);
        expected.AddEOL();
        expected.SetEOR();
        std::string text = expected.GetIXStr(kIXEncodingUTF8).value();
        // The writer's text ends in a NUL that the sent body does not carry, so it is taken off
        // before the comparison.
        ASSERT_EQ(text.back(), '\0');
        text.pop_back();
        EXPECT_NE(text.find("State"), std::string::npos);
        EXPECT_EQ(service->executed[i]->name, "NsSvc:ChangeUserState");
        EXPECT_EQ(service->executed[i]->body.toStdString(), text);
    }
}

}  // namespace
}  // namespace bridgetest
