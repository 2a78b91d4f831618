// Multi trade-platform trading sessions: their records and lookups, and
// the login handshake they run by themselves, over the scripted session
// layer.
#include "SessionManager/bridge/SessionMgr.h"
#include "feature/wtcache.h"
#include "multijy_fixture.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

// Field 120 is the account that is sent, L1, while the answers in these tests mostly name A1, so a
// test can tell which of the two was taken. Field 134 is the password that the log and record
// tests search for.
const QString kText = LoginText({{120, "L1"}, {134, "s3cr3t-pw"}, {1292, "term"}, {1210, "x1210"}});

using BridgeMultiJY = MultiJYFixture;

// Once "a" has quit, 1000 is free while "b" still holds 1001, so "c" gets 1000 and not 1002.
TEST_F(BridgeMultiJY, TypesAreTheLowestFreeAndReusedAfterAQuit) {
    EXPECT_EQ(Login("a", "ab", kText), 1000);
    EXPECT_EQ(Login("b", "ab", kText), 1001);
    EXPECT_NE(Session("TPMultiJYSession0"), nullptr);
    EXPECT_NE(Session("TPMultiJYSession1"), nullptr);
    bridge.TPJYQuit_M("a");
    EXPECT_EQ(Session("TPMultiJYSession0"), nullptr);
    EXPECT_EQ(bridge.GetSessionID_M("a"), -1);
    EXPECT_EQ(Login("c", "ab", kText), 1000);
    EXPECT_EQ(bridge.GetSessionID_M("c"), 1000);
    EXPECT_EQ(bridge.GetSessionID_M("b"), 1001);
}

TEST_F(BridgeMultiJY, ANameInUseOrAnEmptyNameIsRefusedAndChangesNothing) {
    ASSERT_EQ(Login("a", "ab", kText), 1000);
    RecordingSession* pSession = Session("TPMultiJYSession0");
    const std::size_t nLog = world().log.size();
    // The second login uses another prefix and another text, so overwriting the first record would
    // show as "cd" in LOGINPERFIX below.
    EXPECT_EQ(Login("a", "cd", LoginText({{120, "other"}})), 0);
    EXPECT_EQ(Login("", "cd", kText), 0);
    EXPECT_EQ(world().log.size(), nLog) << "no session was touched";
    EXPECT_EQ(Session("TPMultiJYSession0"), pSession);
    EXPECT_EQ(Session("TPMultiJYSession1"), nullptr);
    ASSERT_NE(bridge.TPMultiJYRecord(1000), nullptr);
    EXPECT_EQ(bridge.TPMultiJYRecord(1000)->value("LOGINPERFIX"), "ab");
}

TEST_F(BridgeMultiJY, AccountOfASessionConnectedButNotLoggedInIsNil) {
    ASSERT_EQ(Login("a", "ab", kText), 1000);
    // Connecting sends the login request, but no answer follows. The account L1 in the login text
    // must not be reported as the session's account at this stage.
    Connect(Session("TPMultiJYSession0"));
    EXPECT_EQ(bridge.GetZJZH_M("a"), std::nullopt);
    EXPECT_EQ(bridge.GetZJZH_M2(1000), std::nullopt);
    EXPECT_EQ(bridge.GetZJZH_M("nobody"), std::nullopt);
}

TEST_F(BridgeMultiJY, TqlCallsByNameReachOnlyAKnownSession) {
    ASSERT_EQ(Login("a", "ab", kText), 1000);
    RecordingSession* pSession = Session("TPMultiJYSession0");
    // The job index is taken before the calls for an unknown name. An unchanged index shows that
    // neither of them used up a job number, on this session or on another.
    const quint32 nIndex = bridge.JobCurIndex();
    EXPECT_EQ(bridge.CallTQL_M("f.1", "x", "nobody", answers.Record()), 0);
    EXPECT_EQ(bridge.CallTQLGBK_M("f.1", "x", "nobody", answers.Record()), 0);
    EXPECT_EQ(bridge.JobCurIndex(), nIndex) << "nothing was sent";
    EXPECT_TRUE(pSession->executed.empty());
    // The session was never connected, so no login request is in its list and this call becomes
    // the first entry. Its text is expected in the body converted to GBK.
    EXPECT_EQ(bridge.CallTQLGBK_M("f.2", "中", "a", answers.Record()), 1);
    ASSERT_EQ(pSession->executed.size(), 1u);
    EXPECT_EQ(pSession->executed[0]->name, "f.2");
    EXPECT_EQ(pSession->executed[0]->body, UTF8ToGBK(QStringLiteral("中")));
}

TEST_F(BridgeMultiJY, QuitBelowTheFamilyDoesNothing) {
    ASSERT_EQ(Login("a", "ab", kText), 1000);
    // 999 lies just below the first type, -1 is what GetSessionID_M returns for an unknown name,
    // and 5 is far below the family. A caller that passes on a failed lookup must therefore not
    // close anything.
    for (qint64 nType : {qint64{999}, qint64{-1}, qint64{5}}) bridge.TPJYQuit_M2(nType);
    bridge.TPJYQuit_M("nobody");
    EXPECT_NE(bridge.TPMultiJYRecord(1000), nullptr);
    EXPECT_NE(Session("TPMultiJYSession0"), nullptr);
}

TEST_F(BridgeMultiJY, OnlyAThousandSessionsOpen) {
    // The family spans the types 1000 to 1999, and this loop takes them in rising order, since
    // each login gets the lowest free one.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Login(QString::number(i), "ab", kText), 1000 + i);
    // With no type left the search gives 0, the same value a refused login returns.
    EXPECT_EQ(bridge.GetTPMultiSessionTyppe(), 0);
    EXPECT_EQ(Login("one more", "ab", kText), 0);
    EXPECT_EQ(bridge.GetSessionID_M("one more"), -1);
    EXPECT_EQ(SessionMgr::Instance().FindSession(2000), nullptr) << "nothing opens beyond the family";
    // Freeing a type in the middle shows that the gap itself is filled: 1500 is the one free type,
    // so the next login must get it.
    bridge.TPJYQuit_M2(1500);
    EXPECT_EQ(Login("one more", "ab", kText), 1500);
}

TEST_F(BridgeMultiJY, LogLinesAreWrittenAsTheyStand) {
    ASSERT_EQ(Login("a", "ab", kText), 1000);
    RecordingSession* pSession = Session("TPMultiJYSession0");
    Connect(pSession);
    Answer(pSession, TradingAnswer(0, {{120, "A1"}}));
    // The first answer completes the login and the second the cache fetch, which together produce
    // the lines from OnTPMultiJYLogin to the callback line.
    Answer(pSession, TradingAnswer(0, {{121, "x"}}));
    ASSERT_EQ(bridge.CallTQL_M("f.1", "x", "a", answers.Record()), 1);
    bridge.TPJYQuit_M2(1000);
    // The file is read after the quit, because the last expected line is written by TPJYQuit_M2.
    const std::string log = home.read("log/DataModule.log");
    // Each line is searched from the "]:" that ends its prefix to the line break, so extra text
    // before or after the message fails. The bytes C2 A0 are a no-break space in UTF-8, and a
    // plain space there would not match.
    for (const char* pszLine : {
             "SessionMgrBridge TPJYLogin_M SessionName=a\n",
             "SessionMgrBridge OnTPMultiJYConnected OK Sessionid=1000\n",
             "SessionMgrBridge _TPJYLogin_M logintJY Sessionid=1000\n",
             "SessionMgrBridge OnTPMultiJYLogin Sessionid=1000\n",
             "SessionMgrBridge OnTPMultiJYLogin fetchCache\xC2\xA0Sessionid=1000\n",
             "SessionMgrBridge OnTPMultiJYFetchCacheData Sessionid=1000\n",
             "SessionMgrBridge OnTPMultiJYFetchCacheData loginOK Sessionid=1000\n",
             "SessionMgrBridge OnTPMultiJYFetchCacheData callback Sessionid=1000\n",
             "SessionMgrBridge CallTQL_M name=f.1\n",
             "SessionMgrBridge TPJYQuit_M2 SessionName=1000\n",
         })
        EXPECT_NE(log.find(std::string("]:") + pszLine), std::string::npos) << pszLine;
    // By now the log covers a login that carried the password, the fetch, a call and the quit.
    EXPECT_EQ(log.find("s3cr3t-pw"), std::string::npos) << "no password is logged";
}

TEST_F(BridgeMultiJY, TheRefusalLineCarriesTheNoBreakSpace) {
    ASSERT_EQ(Login("a", "ab", kText), 1000);
    RecordingSession* pSession = Session("TPMultiJYSession0");
    Connect(pSession);
    // A return number of -1 takes the refusal path, which writes both lines below: the callback
    // line and then the line of the quit.
    Answer(pSession, TradingAnswer(-1, {{120, "A1"}}));
    const std::string log = home.read("log/DataModule.log");
    EXPECT_NE(log.find("]:SessionMgrBridge OnTPMultiJYLogin callback and quit\xC2\xA0Sessionid=1000\n"),
              std::string::npos);
    // This line has a plain space before Sessionid, unlike the one above, so the two must not be
    // brought to one form.
    EXPECT_NE(log.find("]:SessionMgrBridge OnTPMultiJYLogin TPJYQuit_M2 Sessionid=1000\n"), std::string::npos);
}

// ---- The handshake ---------------------------------------------------------------

class BridgeMultiJYHandshake : public MultiJYFixture {
protected:
    void SetUp() override {
        MultiJYFixture::SetUp();
        // Each callback notes whether the login was committed by then.
        caller.CallBackObj = &answers;
        caller.Param = QStringLiteral("P");
        // The handler samples the state at the moment of the callback. A failed login removes its
        // session and record right after calling back, so a test that looked afterwards could not
        // tell in which order things happened.
        caller.Sel = [this](const QVariant& answer, const QVariant& param) {
            const kiv::mobile::ISession* pSession = SessionMgr::Instance().FindSession(1000);
            committedAtCallback.push_back(pSession && const_cast<ISession*>(pSession)->HasLogined());
            const QVariantMap* pRecord = bridge.TPMultiJYRecord(1000);
            // The record is copied, since the quit that may follow deletes it; a missing record is
            // noted as an empty map.
            recordAtCallback.push_back(pRecord ? *pRecord : QVariantMap());
            // The local pSession hides the member of the same name, so the member is reached
            // through this.
            sentAtCallback.push_back(this->pSession ? SentNames(this->pSession) : std::vector<std::string>());
            answers.calls.push_back({answer, param});
        };
    }
    // Opens the session under the name "a" and keeps its pointer, which is why tests expect type
    // 1000. The pointer holds only while the session is open: after an expected quit, tests look
    // the session up again by name instead of using it.
    qint64 Start(const QString& perfix, const QString& text = kText,
                 const std::optional<QVariantMap>& extra = std::nullopt) {
        const qint64 nType = bridge.TPJYLogin_M(perfix, text, caller, "300", "a", extra);
        pSession = Session("TPMultiJYSession0");
        return nType;
    }
    // A whole trading login: login answer with account and token, fetch.
    void LoggedIn(const std::string& token = "TOK") {
        ASSERT_EQ(Start("ab"), 1000);
        Connect(pSession);
        // Field 120 sets the account and 1248 the token for a later reconnection; an empty token
        // prepares the case in which none is held.
        Answer(pSession, TradingAnswer(0, {{120, "A1"}, {1248, token}}));
        Answer(pSession, TradingAnswer(0, {{121, "x"}}));
        ASSERT_EQ(answers.calls.size(), 1u);
        ASSERT_EQ(pSession->logins, 1);
        // The callback of the login itself is dropped, so tests count what follows from one.
        // recordAtCallback and sentAtCallback are not cleared and still hold its entry at index 0.
        answers.calls.clear();
        committedAtCallback.clear();
    }

    SessionCallParam caller;
    RecordingSession* pSession = nullptr;
    std::vector<bool> committedAtCallback;
    std::vector<QVariantMap> recordAtCallback;
    std::vector<std::vector<std::string>> sentAtCallback;
};

TEST_F(BridgeMultiJYHandshake, RunsByFunctionName) {
    struct Row {
        const char* perfix;
        std::vector<std::string> names;
        bool bNo112;
    };
    // A bare prefix and one ending in ":100" both log in with ":100" and fetch with ":112". The
    // function ":200" goes out as it stands, without a fetch, and the record is then marked with
    // TPM_KEY_LOGINNO112.
    const Row rows[] = {
        {"ab", {"ab:100", "ab:112"}, false},
        {"ab:100", {"ab:100", "ab:112"}, false},
        {"ab:200", {"ab:200"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.perfix);
        answers.calls.clear();
        committedAtCallback.clear();
        // Each row expects type 1000 again, which works because the quit at the end of the loop
        // frees both the type and the name "a". Start also renews pSession, whose old value is
        // stale after that quit.
        ASSERT_EQ(Start(row.perfix), 1000);
        EXPECT_TRUE(pSession->executed.empty()) << "nothing goes out before the session connects";
        Connect(pSession);
        ASSERT_EQ(pSession->executed.size(), 1u);
        EXPECT_EQ(pSession->executed[0]->jobType, 2) << "a login job";
        EXPECT_EQ(pSession->executed[0]->body, UTF8ToGBK(kText));
        Answer(pSession, TradingAnswer(0, {{120, "A1"}, {1248, "TOK"}}));
        EXPECT_EQ(bridge.TPMultiJYRecord(1000)->contains("TPM_KEY_LOGINNO112"), row.bNo112);
        if (!row.bNo112) {
            EXPECT_TRUE(answers.calls.empty()) << "the fetch comes first";
            // Only the fetch's answer ends the login for the first two rows; until it arrives the
            // caller has heard nothing.
            Answer(pSession, TradingAnswer(0, {{121, "x"}}));
        }
        EXPECT_EQ(SentNames(pSession), row.names);
        ASSERT_EQ(answers.calls.size(), 1u);
        const QVariantMap result = answers.calls[0].first.toMap();
        EXPECT_EQ(result.value("ERR_CODE"), 0);
        EXPECT_EQ(result.value("KEY_SESSIONNAME"), "a");
        EXPECT_EQ(result.value("KEY_SESSIONID"), 1000);
        EXPECT_EQ(answers.calls[0].second, "P");
        EXPECT_EQ(committedAtCallback, std::vector<bool>{true}) << "committed before the callback";
        // The account is the A1 of the login answer, not the L1 that was sent.
        EXPECT_EQ(bridge.GetZJZH_M("a"), QStringLiteral("A1"));
        bridge.TPJYQuit_M("a");
    }
}

TEST_F(BridgeMultiJYHandshake, AnOptionsLoginSendsOneRequestAndTakesTheUserId) {
    // The text holds no field 120, only the keyed user_id, which must become the account even
    // though the answer below carries a 120 of its own.
    const QString text = LoginText({{134, "s3cr3t-pw"}}, {{"user_id", "U77"}});
    ASSERT_EQ(Start("option_x:login", text), 1000);
    Connect(pSession);
    ASSERT_EQ(SentNames(pSession), std::vector<std::string>{"option_x:login"});
    Answer(pSession, TradingAnswer(0, {{120, "ignored"}}));
    EXPECT_EQ(SentNames(pSession), std::vector<std::string>{"option_x:login"}) << "one request only";
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(committedAtCallback, std::vector<bool>{true});
    EXPECT_EQ(LastCallback().value("KEY_SESSIONID"), 1000);
    EXPECT_EQ(bridge.GetZJZH_M("a"), QStringLiteral("U77"));
}

TEST_F(BridgeMultiJYHandshake, AReturnNumberOtherThanZeroStoresTheAnswerThenCallsBackThenQuits) {
    ASSERT_EQ(Start("ab"), 1000);
    Connect(pSession);
    const QByteArray refused = TradingAnswer(-5, {{120, "A1"}});
    Answer(pSession, refused);
    ASSERT_EQ(answers.calls.size(), 1u);
    // The answer is checked in the copy taken during the callback, since the record no longer
    // exists here. Finding it there proves that it was stored before the caller was told.
    EXPECT_EQ(recordAtCallback[0].value("LOGINRESULT").toString(), DecodeGB18030(refused).value());
    // The requests are counted at the callback too, because pSession may not be used after the
    // quit.
    EXPECT_EQ(sentAtCallback[0], std::vector<std::string>{"ab:100"}) << "no fetch";
    EXPECT_EQ(Session("TPMultiJYSession0"), nullptr);
    EXPECT_EQ(bridge.TPMultiJYRecord(1000), nullptr);
}

TEST_F(BridgeMultiJYHandshake, AFetchSuccessHandsTheLoginAnswerAndFillsTheCache) {
    ASSERT_EQ(Start("ab"), 1000);
    Connect(pSession);
    const QByteArray login = TradingAnswer(0, {{120, "A1"}, {1248, "TOK"}});
    Answer(pSession, login);
    // The flag marks the last field, 130, as a cache field, and that is the one looked up below.
    Answer(pSession, TradingAnswer(0, {{121, "x"}, {130, "77"}}, true));
    ASSERT_EQ(answers.calls.size(), 1u);
    // The callback comes after the fetch, yet its KEY_DATA is the answer to the login, not to the
    // fetch.
    EXPECT_EQ(LastCallback().value("KEY_DATA").toString(), DecodeGB18030(login).value());
    CWtCache* pCache = bridge.GetTPJYCData2("a", 0);
    ASSERT_NE(pCache, nullptr);
    // The lookup by name and the lookup by type must reach the same cache object, not two copies.
    EXPECT_EQ(pCache, bridge.GetTPJYCData(1000, 0));
    char value[16] = {};
    int nLength = 0;
    ASSERT_TRUE(pCache->GetItem(130, sizeof value, value, &nLength));
    // The value is built from the returned length, 2 for "77", so it does not depend on a
    // terminating zero in the buffer.
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(nLength)), "77");
    EXPECT_EQ(bridge.GetTPJYCData2("nobody", 0), nullptr);
}

TEST_F(BridgeMultiJYHandshake, TheFetchRequestCarriesTheLoginFieldsAndTheExtraOnes) {
    const QVariantMap extra{{"1300", "v1"}, {"1301", "v2"}};
    ASSERT_EQ(
        Start("ab", LoginText({{120, "L1"}, {134, "pw"}, {1292, "t ***wwipreplaceflag****"}, {1210, "x1210"}}), extra),
        1000);
    // The address is set before anything is sent, because the fetch puts it in place of the marker
    // in field 1292.
    pSession->internetIp = "202.96.1.9";
    Connect(pSession);
    Answer(pSession, TradingAnswer(0, {{120, "A1"}}));
    ASSERT_EQ(pSession->executed.size(), 2u);
    const std::map<int, std::string> fetch =
        SentFields(pSession->executed[1]->body, {120, 125, 134, 1292, 1235, 1210, 1300, 1301});
    // The account is the answered A1 instead of L1, and 125 is added by the bridge as "9". The
    // marker in 1292 is replaced while the "t " before it stays. Fields 134 and 1210 come from the
    // login text, and 1300 and 1301 from the extra map, whose keys are the field ids.
    EXPECT_EQ(fetch, (std::map<int, std::string>{{120, "A1"},
                                                 {125, "9"},
                                                 {134, "pw"},
                                                 {1292, "t 202.96.1.9"},
                                                 {1235, ""},
                                                 {1210, "x1210"},
                                                 {1300, "v1"},
                                                 {1301, "v2"}}));
}

TEST_F(BridgeMultiJYHandshake, MachineInformationLayoutTwoSendsField1235) {
    // SetUp has already run Init with the fixture's configuration, so the session layer is shut
    // down, the file rewritten and Init run again to take up MachInfo 2.
    SessionMgr::Instance().Shutdown();
    home.write("syscfg.json", "{\"Public\":{\"LogLevel\":4,\"MachInfo\":2}}");
    ASSERT_TRUE(bridge.Init("1.02"));
    ASSERT_EQ(Start("ab", LoginText({{120, "L1"}, {134, "pw"}, {1235, "term2"}})), 1000);
    Connect(pSession);
    Answer(pSession, TradingAnswer(0, {{120, "A1"}}));
    ASSERT_EQ(pSession->executed.size(), 2u);
    const std::map<int, std::string> fetch = SentFields(pSession->executed[1]->body, {1235, 1292});
    EXPECT_EQ(fetch.at(1235), "term2");
    EXPECT_EQ(fetch.at(1292), "");
}

TEST_F(BridgeMultiJYHandshake, AReconnectionLogsInWithTheTokenAndThePreviousAccount) {
    LoggedIn();
    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    // The list keeps growing over the session's life: index 0 is the first login, 1 its fetch, 2
    // the login after the reconnection.
    ASSERT_EQ(pSession->executed.size(), 3u);
    EXPECT_EQ(pSession->executed[2]->name, "ab:100");
    const std::map<int, std::string> relogin = SentFields(pSession->executed[2]->body, {120, 134, 1214, 1248, 1292});
    // The new login names the account from the earlier answer, A1, and carries the token in 1248
    // with 1214 set to "1" in place of the password. Field 1292 is still taken from the first
    // login text.
    EXPECT_EQ(relogin,
              (std::map<int, std::string>{{120, "A1"}, {134, ""}, {1214, "1"}, {1248, "TOK"}, {1292, "term"}}));
    // A login answer without a token keeps the one held.
    Answer(pSession, TradingAnswer(0, {{120, "A1"}}));
    EXPECT_EQ(bridge.TPMultiJYRecord(1000)->value("RELOGINTOKEN"), "TOK");
    // Index 3 is the fetch that follows the second login. The password was removed at the first
    // commit, so field 134 has nothing to send.
    const std::map<int, std::string> fetch = SentFields(pSession->executed[3]->body, {134, 125});
    EXPECT_EQ(fetch, (std::map<int, std::string>{{134, ""}, {125, "9"}})) << "the fetch carries no password";
}

TEST_F(BridgeMultiJYHandshake, AFailureAfterAnEarlierSuccessAbortsInsteadOfQuitting) {
    LoggedIn();
    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    Answer(pSession, TradingAnswer(-1, {{120, "A1"}}));
    // LoggedIn cleared its own callback, so this one is the report of the failed second login.
    ASSERT_EQ(answers.calls.size(), 1u);
    const std::vector<std::string> log = LogOf("TPMultiJYSession0");
    // The failed login is aborted exactly once, and the session and its record stay, so the caller
    // still holds a session of type 1000. Before the first success the same answer would close it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "AbortLoginOperator"), 1);
    EXPECT_EQ(Session("TPMultiJYSession0"), pSession);
    EXPECT_NE(bridge.TPMultiJYRecord(1000), nullptr);
    // A line failure of a logged-in session reaches nobody.
    auto* pJob = new RecordingJob("CTAJob_Open", 0, 2);
    pJob->errInfo = "down";
    Deliver(pSession, E_DisCon, pJob);
    // The count is still the 1 from the failed login above, so the lost line added no callback.
    EXPECT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(Session("TPMultiJYSession0"), pSession);
}

TEST_F(BridgeMultiJYHandshake, AConnectFailureBeforeSuccessCallsBackAndQuits) {
    ASSERT_EQ(Start("ab"), 1000);
    auto* pJob = new RecordingJob("CTAJob_Open", 0, 2);
    // The error text travels in GBK bytes and must reach the caller decoded, as the map below
    // shows.
    pJob->errInfo = UTF8ToGBK(QStringLiteral("连接失败")).toStdString();
    Deliver(pSession, E_DisCon, pJob);
    ASSERT_EQ(answers.calls.size(), 1u);
    // The whole map is compared, so an additional key fails as much as a missing one; this kind of
    // failure has no ERR_CODE.
    EXPECT_EQ(LastCallback(), (QVariantMap{{"ERR_INFO", QStringLiteral("连接失败")},
                                           {"CON_ERR", 1000},
                                           {"KEY_SESSIONNAME", "a"},
                                           {"KEY_SESSIONID", 1000}}));
    EXPECT_EQ(Session("TPMultiJYSession0"), nullptr);
    EXPECT_EQ(bridge.GetSessionID_M("a"), -1);
}

TEST_F(BridgeMultiJYHandshake, AConnectFailureQuitsASessionWhoseRecordIsGone) {
    // Opening the session directly, without TPJYLogin_M, leaves type 1003 with no record, and so
    // with no caller to notify. The failure must still close it, or it would keep its type
    // occupied.
    ASSERT_TRUE(SessionMgr::Instance().OpenSession(&bridge, &SessionMgrBridge::OnTPMultiJYNotify, 1003, "300"));
    RecordingSession* pOrphan = Session("TPMultiJYSession3");
    ASSERT_NE(pOrphan, nullptr);
    auto* pJob = new RecordingJob("CTAJob_Open", 0, 2);
    pJob->errInfo = "down";
    Deliver(pOrphan, E_DisCon, pJob);
    EXPECT_TRUE(answers.calls.empty());
    EXPECT_EQ(Session("TPMultiJYSession3"), nullptr);
}

TEST_F(BridgeMultiJYHandshake, NoByteOfThePasswordStaysInTheRecordAfterTheCommit) {
    LoggedIn();
    const QVariantMap* pRecord = bridge.TPMultiJYRecord(1000);
    ASSERT_NE(pRecord, nullptr);
    // All values are searched, not just the login text, so a copy kept under another key is found
    // as well.
    for (auto it = pRecord->cbegin(); it != pRecord->cend(); ++it) {
        const QByteArray bytes = it.value().toString().toUtf8();
        EXPECT_FALSE(bytes.contains("s3cr3t-pw")) << it.key().toStdString();
    }
    // LOGINOPTION is kept as text while SentFields reads GBK bytes, hence the conversion. Field
    // 120 still holds the L1 that was sent, since the answered account does not replace it there.
    const std::map<int, std::string> kept =
        SentFields(UTF8ToGBK(pRecord->value("LOGINOPTION").toString()), {120, 134, 1292, 1210});
    EXPECT_EQ(kept, (std::map<int, std::string>{{120, "L1"}, {134, ""}, {1292, "term"}, {1210, "x1210"}}))
        << "the other fields stay";
}

TEST_F(BridgeMultiJYHandshake, AReLoginWithoutATokenFailsThroughTheFailurePath) {
    LoggedIn("");
    Deliver(pSession, E_ReConnected, new RecordingJob("CTAJob_Open", 0, 2));
    // The password went with the first commit and the answer brought no token, so there is nothing
    // to log in with. The two requests counted are the first login and its fetch.
    EXPECT_EQ(pSession->executed.size(), 2u) << "a login without password is not sent";
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(LastCallback().value("ERR_INFO"), QStringLiteral("登录请求发送失败"));
    EXPECT_EQ(LastCallback().value("KEY_SESSIONID"), 1000);
    const std::vector<std::string> log = LogOf("TPMultiJYSession0");
    EXPECT_EQ(std::count(log.begin(), log.end(), "AbortLoginOperator"), 1);
    EXPECT_EQ(Session("TPMultiJYSession0"), pSession) << "the logged-in session stays";
}

TEST_F(BridgeMultiJYHandshake, ALoginThatCannotBeSentIsReportedAndQuit) {
    ASSERT_EQ(Start("ab"), 1000);
    // Jobs are refused only after the session is open, because the login request is first sent
    // when it connects.
    world().refuseJobs = true;
    Connect(pSession);
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(LastCallback().value("ERR_INFO"), QStringLiteral("登录请求发送失败"));
    EXPECT_EQ(LastCallback().value("CON_ERR"), 1000);
    EXPECT_EQ(Session("TPMultiJYSession0"), nullptr);
}

}  // namespace
}  // namespace bridgetest
