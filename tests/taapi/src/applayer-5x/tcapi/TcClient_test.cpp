#include "taapi/src/applayer-5x/tcapi/TcClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tc_model_support.h"
#include "vezeveza/datetime.h"
#include "vezeveza/netaddr.h"

namespace {

using tctest::ClosingPeer;

class ClientTest : public tctest::ClientModelTest {
protected:
    // A connection bound to the client, with the client's reference.
    ClosingPeer* BindNewPeer() {
        auto* peer = new ClosingPeer(model.get());
        client->BindPeer(peer, client->GetLock());
        peer->DelRef();
        return peer;
    }
};

TEST_F(ClientTest, NewClientTakesTheModelsIdentity) {
    EXPECT_EQ(client->GetClientType(), 14);
    EXPECT_EQ(client->GetClientVersion(), 0x050C);
    EXPECT_EQ(client->GetClientBuild(), 0);
    EXPECT_EQ(client->GetCliType(), 12);
    EXPECT_EQ(client->GetExtFlag(), 0);
    EXPECT_EQ(client->GetState(), TC_STATE_NEW);
    EXPECT_EQ(client->GetAccountType(), 8);
    EXPECT_STREQ(client->GetEditionName(), "\xB1\xEA\xD7\xBC\xB0\xE6");
}

TEST_F(ClientTest, OwnClientTypeBringsOwnVersion) {
    client->SetClientType(3, "6.20.1");
    EXPECT_EQ(client->GetClientType(), 3);
    EXPECT_EQ(client->GetClientVersion(), 0x0614);
    EXPECT_EQ(client->GetClientBuild(), 1);
    client->SetClientType(0, "6.20.1");
    EXPECT_EQ(client->GetClientType(), 14);
    EXPECT_EQ(client->GetClientVersion(), 0x050C);
    EXPECT_EQ(client->GetClientBuild(), 0);
}

TEST_F(ClientTest, ExtensionFlagAndTerminalKindFallBackToTheModel) {
    client->SetExtFlag(0);
    EXPECT_EQ(client->GetExtFlag(), 0);
    model->m_bDefaultExtFlag = 7;
    client->SetExtFlag(255);
    EXPECT_EQ(client->GetExtFlag(), 7);
    client->SetCliType(4);
    EXPECT_EQ(client->GetCliType(), 4);
    client->SetCliType(0);
    EXPECT_EQ(client->GetCliType(), 12);
}

TEST_F(ClientTest, ClientInformationItems) {
    EXPECT_TRUE(
        client->SetClientInfo(TC_INFO_PRODUCT, reinterpret_cast<std::uintptr_t>("product")));
    EXPECT_TRUE(client->SetClientInfo(
        TC_INFO_TOKEN, reinterpret_cast<std::uintptr_t>(std::string(80, 't').c_str())));
    EXPECT_FALSE(client->SetClientInfo(5, 1));
    EXPECT_STREQ(reinterpret_cast<const char*>(client->GetClientInfo(TC_INFO_PRODUCT)), "product");
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(client->GetClientInfo(TC_INFO_TOKEN))),
              63u);
    EXPECT_EQ(client->GetClientInfo(9), 0u);
    EXPECT_TRUE(client->SetClientInfo(TC_INFO_VALUE, 0x28));
    EXPECT_EQ(client->GetClientInfo(TC_INFO_VALUE), 0x28u);
}

TEST_F(ClientTest, PasswordsAreKeptOutOfTheClientsPlainMemory) {
    const std::string password = "Tr4de-Passw0rd!";
    client->SetAccount(8, "123456789", password.c_str(), "comm-secret-77");
    char buffer[64];
    EXPECT_STREQ(client->GetTradePassword(buffer, sizeof buffer), password.c_str());
    EXPECT_STREQ(client->GetCommPassword(buffer, sizeof buffer), "comm-secret-77");
    EXPECT_STREQ(client->GetAccount(), "123456789");
    const char* begin = reinterpret_cast<const char*>(client);
    const char* end = begin + sizeof(CTcClient);
    EXPECT_EQ(std::search(begin, end, password.begin(), password.end()), end);
    const std::string comm = "comm-secret-77";
    EXPECT_EQ(std::search(begin, end, comm.begin(), comm.end()), end);
}

TEST_F(ClientTest, ResealingMovesTheSecretsAndKeepsThem) {
    client->SetAccount(8, "acct", "trade", "comm");
    client->SetExtraSecret(3, "extra");
    client->SetSSLSecret("ssl");
    std::vector<char> before(reinterpret_cast<const char*>(client),
                             reinterpret_cast<const char*>(client) + sizeof(CTcClient));
    client->ResealSecrets();
    const char* after = reinterpret_cast<const char*>(client);
    EXPECT_FALSE(std::equal(before.begin(), before.end(), after));
    char buffer[64];
    EXPECT_STREQ(client->GetTradePassword(buffer, sizeof buffer), "trade");
    EXPECT_STREQ(client->GetCommPassword(buffer, sizeof buffer), "comm");
    EXPECT_STREQ(client->GetExtraSecret(buffer, sizeof buffer), "extra");
    EXPECT_STREQ(client->GetSSLSecret(buffer, sizeof buffer), "ssl");
    EXPECT_EQ(client->GetExtraSecretKind(), 3);
}

TEST_F(ClientTest, TradePasswordCheck) {
    client->SetAccount(8, "acct", "right", "comm");
    EXPECT_TRUE(client->CheckTradePassword("right", FALSE));
    EXPECT_FALSE(client->CheckTradePassword("wrong", FALSE));
    client->SetClientInfo(TC_INFO_VALUE, TC_CLIENT_NO_TRADE_CHECK);
    EXPECT_FALSE(client->CheckTradePassword("right", FALSE));
    EXPECT_FALSE(client->CheckTradePassword("wrong", FALSE));
}

TEST_F(ClientTest, AccountAndSecretsGoAlongTheChainAndAreReadFromItsEnd) {
    CTcClient* child = model->CreateSubClient(0, client);
    child->SetAccount(5, "child-acct", "t-pass", "c-pass");
    EXPECT_STREQ(client->GetAccount(), "child-acct");
    EXPECT_EQ(client->GetAccountType(), 5);
    char buffer[32];
    EXPECT_STREQ(client->GetTradePassword(buffer, sizeof buffer), "t-pass");
    child->SetTradePassword("only-child");
    EXPECT_STREQ(child->GetTradePassword(buffer, sizeof buffer), "t-pass")
        << "read from the last client";
    client->SetQSID(88, "tag");
    EXPECT_EQ(child->GetQSID(), 88);
    client->SetClientType(3, "6.20.1");
    EXPECT_EQ(child->GetClientVersion(), 0x0614);
    model->DestroyClient(child);
}

TEST(TcClientRules, SecureConnectionFlags) {
    const struct {
        DWORD mask, value, expected;
    } rows[] = {
        {0x0, 0xF, 0xF},    // no rule applies
        {0x2, 0xC, 0x1},    // bits 2 and 3 go, nothing left: bit 0
        {0x8, 0xE, 0x2},    // bit 1 stays
        {0x4, 0x2, 0x1},    // bit 1 goes, nothing left: bit 0
        {0x4, 0x6, 0x4},    // bit 2 stays
        {0x6, 0xE, 0x1},    // both rules: 0xE -> 0x2 -> 0x0 -> 0x1
        {0x2, 0x30, 0x31},  // high bits are kept
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TcAdjustSSLFlags(row.mask, row.value), row.expected)
            << "mask " << row.mask << " value " << row.value;
    }
}

TEST_F(ClientTest, SecureConnectionFlagsAreStoredAdjusted) {
    client->SetSSLFlags(0x2, 0xC);
    OptIntPair flags;
    clibInitOptIntPair(&flags);
    client->GetSSLFlags(&flags);
    const int first = flags.m_nFirst;
    const int second = flags.m_nSecond;
    EXPECT_EQ(first, 0x2);
    EXPECT_EQ(second, 0x1);
}

TEST_F(ClientTest, StateChangesAreReportedAndCountFailures) {
    client->SetState(TC_STATE_NEW);
    EXPECT_EQ(recorder.count(TCEV_STATE_CHANGED), 0);
    client->SetState(TC_STATE_RELOGINFAILED);
    client->SetState(TC_STATE_RELOGINFAILED);
    EXPECT_EQ(client->GetFailureCount(), 1);
    client->SetState(TC_STATE_BROKEN);
    client->SetState(TC_STATE_RELOGINFAILED);
    EXPECT_EQ(client->GetFailureCount(), 2);
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].a1, TC_STATE_NEW);
    EXPECT_EQ(events[0].a2, TC_STATE_RELOGINFAILED);
    EXPECT_EQ(events[0].sender, client);
    client->SetState(TC_STATE_LOGGEDIN);
    EXPECT_EQ(client->GetFailureCount(), 0);
}

TEST_F(ClientTest, ReconnectionDecisions) {
    const time_t now = 100000;
    struct Row {
        int reason;
        int state;
        bool mark;
        time_t retryAgo;
        int failures;
        BYTE reason0, reason2, mode;
        bool expected;
    };
    const Row rows[] = {
        {0, TC_STATE_BROKEN, false, 0, 0, 1, 0, 0, true},
        {0, TC_STATE_BROKEN, false, 0, 0, 0, 0, 0, false},
        {0, TC_STATE_LOGGEDIN, false, 0, 0, 1, 0, 0, false},
        {1, TC_STATE_BROKEN, false, 5, 0, 0, 0, 0, true},
        {1, TC_STATE_BROKEN, false, 4, 0, 0, 0, 0, false},
        {1, TC_STATE_CLOSED, false, 60, 0, 0, 0, 0, false},
        {1, TC_STATE_RELOGINFAILED, false, 60, 2, 0, 0, 0, true},
        {1, TC_STATE_RELOGINFAILED, false, 60, 3, 0, 0, 0, false},
        {2, TC_STATE_CLOSED, false, 0, 0, 0, 1, 0, true},
        {2, TC_STATE_CLOSED, false, 0, 0, 0, 0, 0, false},
        {2, TC_STATE_RECONNECTING, false, 0, 0, 0, 1, 0, false},
        {2, TC_STATE_RECONNECTING, false, 0, 0, 0, 1, 1, true},
        {3, TC_STATE_RELOGINFAILED, false, 0, 0, 0, 0, 0, true},
        {3, TC_STATE_LOGGINGOUT, false, 0, 0, 0, 0, 0, false},
        {4, TC_STATE_BROKEN, true, 0, 0, 0, 0, 0, true},
        {4, TC_STATE_BROKEN, false, 0, 0, 0, 0, 0, false},
        {5, TC_STATE_LOGGEDIN, true, 0, 0, 0, 0, 0, false},
        {6, TC_STATE_BROKEN, true, 0, 0, 1, 1, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("reason " + std::to_string(row.reason) + " state " +
                     std::to_string(row.state));
        CTcClient* c = model->CreateClient(0);
        const int loops = row.failures - (row.state == TC_STATE_RELOGINFAILED ? 1 : 0);
        for (int i = 0; i < loops; ++i) {
            c->SetState(TC_STATE_RELOGINFAILED);
            c->SetState(TC_STATE_BROKEN);
        }
        c->SetState(row.state);
        c->ResetReconnect(now - row.retryAgo);
        if (row.mark) c->MarkReconnect();
        model->m_bReason0Allowed = row.reason0;
        model->m_bReason2Allowed = row.reason2;
        model->m_bReconnectMode = row.mode;
        EXPECT_EQ(c->CanReconnect(row.reason, now) != FALSE, row.expected);
        if (row.reason >= 4 && row.reason <= 5) {
            EXPECT_FALSE(c->IsReconnectMarked());
        }
        c->SetReconnectAllowed(FALSE);
        EXPECT_FALSE(c->CanReconnect(row.reason, now));
        model->DestroyClient(c);
    }
}

TEST_F(ClientTest, ReloginJobsOnlyForAClosedClientWithoutConnection) {
    client->SetState(TC_STATE_CONNECTING);
    EXPECT_EQ(client->CreateReloginJob(nullptr, 0, TCJF_SUSPENDED), nullptr);
    client->SetState(TC_STATE_BROKEN);
    CTcJob* job = client->CreateReloginJob(nullptr, 9, TCJF_SUSPENDED);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_nJobType, TCJK_RELOGIN);
    EXPECT_EQ(job->GetJobFlags(), TCJF_SUSPENDED | TCJF_BY_CLIENT);
    EXPECT_EQ(job->m_dwGenericFlags, static_cast<DWORD>(SKEP_JOB_WAITABLE));
    EXPECT_EQ(job->GetClient(), client);
    EXPECT_NE(job->GetJobSerial(), 0u);
    job->DelRef();
    BindNewPeer();
    EXPECT_EQ(client->CreateReloginJob(nullptr, 0, TCJF_SUSPENDED), nullptr);
    client->BindPeer(nullptr, client->GetLock());
}

TEST_F(ClientTest, JobFactoriesSetKindsAndFlags) {
    CTcParameterSet params;
    params.SetString(120, "acct");
    CTcJob* login = client->CreateLoginJob(&params, 0, TCJF_SUSPENDED);
    EXPECT_EQ(login->m_nJobType, TCJK_LOGIN);
    char text[16];
    EXPECT_STREQ(login->GetParamSet()->GetString(120, text, sizeof text, ""), "acct");
    CTcJob* call = client->CreateFuncJob(5, 0, 1122, 0, &params, 0, TCJF_SUSPENDED | TCJF_SIMPLE);
    EXPECT_EQ(call->m_nJobType, TCJK_SIMPLE_CALL);
    EXPECT_EQ(call->GetFuncID(), 1122);
    EXPECT_EQ(call->GetCallerNo(), 5u);
    CTcJob* raw =
        client->CreateFuncJob(0, 0, 7, 0, nullptr, 0, TCJF_SUSPENDED | TCJF_RAW | TCJF_SIMPLE);
    EXPECT_EQ(raw->m_nJobType, TCJK_RAW_CALL);
    CTcJob* func = client->CreateFuncJob(0, 2, 202, 0, nullptr, 0, TCJF_SUSPENDED);
    EXPECT_EQ(func->m_nJobType, TCJK_FUNC_CALL);
    EXPECT_LT(login->GetJobSerial(), call->GetJobSerial());
    for (CTcJob* job : {login, call, raw, func}) job->DelRef();
}

TEST_F(ClientTest, TerminalRecordFromTheConnectionAndTheModel) {
    char buffer[2048];
    client->GetTerminalInfo(nullptr, buffer, sizeof buffer);
    std::string text = buffer;
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 22);
    EXPECT_EQ(text[0], ';') << "no connection: no local address";

    CTcPeer* peer = BindNewPeer();
    peer->SetLocalAddress(clibStrToIPAddr("192.168.1.20"), 0);
    peer->SetInetAddress(clibStrToIPAddr("1.2.3.4"));
    std::strcpy(peer->m_szAddrPair, "192.168.1.20,5000-10.0.0.9,7708");
    model->SetProxy(2, "proxy.example", 1080, 0, "user", "secret", nullptr, 0, nullptr);
    client->GetTerminalInfo(nullptr, buffer, sizeof buffer);
    text = buffer;
    const std::string facts = model->GetTerminalFacts().m_szComputerName;
    EXPECT_EQ(text.substr(0, 13 + facts.size()), "192.168.1.20;" + facts);
    EXPECT_NE(text.find(";1.2.3.4;"), std::string::npos);
    const std::string tail = ";;;;proxy.example;192.168.1.20,5000-10.0.0.9,7708";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "fields 19 to 21 empty";
    EXPECT_EQ(text.find("secret"), std::string::npos);

    // The relay wins over the proxy; a relay's address stands in for the
    // server's report.
    model->SetRelay(1, "relay-7", 0);
    peer->SetInetAddress(CIPAddr{});
    peer->m_relayAddr = clibStrToIPAddr("5.6.7.8");
    client->GetTerminalInfo(nullptr, buffer, sizeof buffer);
    text = buffer;
    EXPECT_NE(text.find(";5.6.7.8;"), std::string::npos);
    EXPECT_NE(text.find(";relay-7;"), std::string::npos);

    client->SetClientInfo(TC_INFO_TEXT, reinterpret_cast<std::uintptr_t>("given by the host"));
    client->GetTerminalInfo(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "given by the host");
    client->BindPeer(nullptr, client->GetLock());
}

TEST_F(ClientTest, ClosingTheConnectionClosesOnRequest) {
    ClosingPeer* peer = BindNewPeer();
    client->MarkReconnect();
    client->CloseConnection();
    ASSERT_EQ(peer->closes.size(), 1u);
    EXPECT_EQ(peer->closes[0], std::make_pair(6, 2));
    EXPECT_FALSE(client->IsReconnectMarked());
    EXPECT_GE(client->GetRetryTime(), time(nullptr) - 1);
    client->BindPeer(nullptr, client->GetLock());
}

TEST_F(ClientTest, HeartbeatGoesOutOnceAndASilentConnectionIsClosed) {
    ClosingPeer* peer = BindNewPeer();
    client->SetState(TC_STATE_LOGGEDIN);
    peer->m_nLastSentMs = 0;
    peer->m_nLastRecvMs = clibGetTimeMs();
    recorder.clear();
    client->OnHeartBeat();
    EXPECT_EQ(recorder.countJobs(TCJOB_STARTING), 1) << "one heartbeat job";
    // The connection is not connected: the heartbeat failed at once and its
    // answer took it off the count.
    EXPECT_EQ(peer->m_nHeartBeats.load(), 0);
    peer->m_nHeartBeats = 1;  // one still on its way
    client->OnHeartBeat();
    EXPECT_EQ(peer->m_nHeartBeats.load(), 1);
    EXPECT_EQ(recorder.countJobs(TCJOB_STARTING), 1) << "one heartbeat at a time";
    EXPECT_TRUE(peer->closes.empty());

    model->m_bSilenceCheckOff = 1;
    peer->m_nLastRecvMs = clibGetTimeMs() - 41000;
    client->OnHeartBeat();
    EXPECT_TRUE(peer->closes.empty());
    model->m_bSilenceCheckOff = 0;
    peer->m_nLastRecvMs = clibGetTimeMs() - 40000;
    client->OnHeartBeat();
    EXPECT_TRUE(peer->closes.empty()) << "40 s of silence are within the limit";
    peer->m_nLastRecvMs = clibGetTimeMs() - 41000;
    client->OnHeartBeat();
    ASSERT_EQ(peer->closes.size(), 1u);
    EXPECT_EQ(peer->closes[0], std::make_pair(21, 2));
    client->BindPeer(nullptr, client->GetLock());
}

TEST_F(ClientTest, NoHeartbeatBeforeTheInterval) {
    CTcPeer* peer = BindNewPeer();
    client->SetState(TC_STATE_LOGGEDIN);
    peer->m_nLastSentMs = clibGetTimeMs();
    peer->m_nLastRecvMs = clibGetTimeMs();
    client->OnHeartBeat();
    EXPECT_EQ(peer->m_nHeartBeats.load(), 0);
    client->SetState(TC_STATE_NEW);
    peer->m_nLastSentMs = 0;
    client->OnHeartBeat();
    EXPECT_EQ(peer->m_nHeartBeats.load(), 0) << "a client that is not connected sends none";
    client->BindPeer(nullptr, client->GetLock());
}

TEST_F(ClientTest, ReconnectNeedsAClosedClientWithoutConnection) {
    client->SetState(TC_STATE_LOGGEDIN);
    EXPECT_FALSE(client->Reconnect(nullptr));
    client->SetState(TC_STATE_BROKEN);
    CTcParameterSet params;
    params.SetString(120, "new");
    EXPECT_TRUE(client->Reconnect(&params));
    char text[16];
    EXPECT_STREQ(client->GetLoginParams()->GetString(120, text, sizeof text, ""), "new");
    BindNewPeer();
    EXPECT_FALSE(client->Reconnect(nullptr));
    client->BindPeer(nullptr, client->GetLock());
}

}  // namespace
