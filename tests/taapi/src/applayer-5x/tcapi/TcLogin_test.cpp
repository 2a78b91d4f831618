// The connect and login sequence of TC jobs driven against the TC loopback
// server: every step, the weighing of several sites, a wrong password, a
// dictionary in pieces and one whose pieces disagree, a link dropped
// mid-login, and business calls (order, cancel, shareholder codes) of the
// logged-in client.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "security/md5.h"
#include "tc_login_support.h"

namespace {

using tctest::kGroup;
using tctest::SessionTest;

// Records the step texts of every job in order.
struct StepTexts {
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<int> hooks;
    static std::intptr_t OnJob(CTcCliModel*, void* job, int code, std::uintptr_t user,
                               std::intptr_t, std::intptr_t, std::intptr_t) {
        auto* self = reinterpret_cast<StepTexts*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (code == TCJOB_STEP_TEXT)
            self->texts.push_back(static_cast<CTcJob*>(job)->GetStepText());
        if (code == TCJOB_LOGIN_STEP3 || code == TCJOB_LOGIN_STEP12) self->hooks.push_back(code);
        return 0;
    }
};

TEST_F(SessionTest, LoginRunsEveryStepInOrder) {
    StepTexts steps;
    model->SetJobCallback(&StepTexts::OnJob, reinterpret_cast<std::uintptr_t>(&steps));
    model->m_bGateCode56 = 1;
    StartServer();
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDIN);
    EXPECT_NE(client->GetTcPeer(), nullptr);
    EXPECT_EQ(job->GetJobLong(0), 1u) << "the winning site";
    const std::vector<std::string> expected = {
        "正在连接主站(site1)...", "获取主站负载", "获取服务器信息",
        "和主站协商密钥",         "校验客户身份", "读取数据字典信息",
        "交换会话信息(缓存信息)", "查询股东列表", "查询银行列表"};
    {
        std::lock_guard<std::mutex> lock(steps.mutex);
        std::vector<std::string> texts = steps.texts;
        texts.erase(texts.begin());  // "正在连接主站..." before the site is known
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(steps.hooks, (std::vector<int>{TCJOB_LOGIN_STEP3, TCJOB_LOGIN_STEP12}));
    }
    CTcLoopbackServer& server = *servers[0];
    for (WORD func : {3000, 3002, 3005, 3006, 3007})
        EXPECT_EQ(server.GetRequestCount(func), 1) << func;
    EXPECT_EQ(server.GetRequestCount(3014), 0) << "no download asked";
    EXPECT_EQ(server.GetRequestCount(4000), 3) << "112, 1122 and 908";
    // What the login told the client.
    EXPECT_STREQ(client->GetLoginUID(), "10001");
    EXPECT_STREQ(client->GetName(), "张三");
    EXPECT_EQ(client->GetBranch(), 8u);
    EXPECT_EQ(client->GetServerEntry(), 8) << "branch code assigned at step 1";
    EXPECT_STREQ(client->GetSessionText(), "SESSION-10001");
    EXPECT_STREQ(client->GetBranchName(), "测试营业部");
    EXPECT_EQ(client->GetServerNumberA(), 7u);
    EXPECT_STREQ(client->GetServerText(0), "公告一");
    EXPECT_EQ(client->GetServerStartTime(), 1700000000u);
    DWORD codes[5] = {};
    client->GetServerCodes(codes);
    EXPECT_EQ(std::vector<DWORD>(codes, codes + 5),
              (std::vector<DWORD>{1031, 1046, 1032, 1045, 1047}));
    // The dictionaries of the login and of the functions.
    BYTE digest[16];
    const std::vector<BYTE>& dict = server.GetDictionary();
    MD5OfBuffer(dict.data(), static_cast<DWORD>(dict.size()), digest);
    EXPECT_EQ(std::memcmp(client->GetEntryDictDigest(0), digest, 16), 0);
    EXPECT_EQ(std::memcmp(client->GetFuncDictDigest(0), digest, 16), 0);
    // Shareholder codes and banks went into the profile.
    char xml[16384] = {};
    client->SaveConfigXml(xml, sizeof xml);
    EXPECT_NE(std::string(xml).find("A000000001"), std::string::npos);
    EXPECT_NE(std::string(xml).find("测试银行"), std::string::npos);
    job->DelRef();
}

TEST_F(SessionTest, WrongPasswordFailsTheLoginAndDropsTheConnection) {
    StartServer();
    client->SetAccount(0, "10001", "999999", "222222");
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, TC_ERRTYPE_RETURN_NO);
    EXPECT_EQ(job->m_nErrCode, -11);
    EXPECT_STREQ(job->m_szErrText, "账号或密码错误");
    EXPECT_EQ(client->GetState(), TC_STATE_LOGINFAILED);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    EXPECT_EQ(servers[0]->GetRequestCount(3007), 0) << "the sequence stops at the client check";
    job->DelRef();
}

TEST_F(SessionTest, DictionaryComesInPieces) {
    CTcLoopbackOptions options;
    options.m_bDownloadDicts = TRUE;
    options.m_dwPieceSize = 300;
    StartServer(options);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    const std::vector<BYTE>& dict = servers[0]->GetDictionary();
    const int pieces = static_cast<int>((dict.size() + 299) / 300);
    ASSERT_GT(pieces, 1);
    EXPECT_EQ(servers[0]->GetRequestCount(3014), pieces + 2)
        << "index 0 in pieces, 1 and 2 current";
    EXPECT_EQ(client->GetFuncDictSize(0), dict.size());
    BYTE digest[16];
    MD5OfBuffer(dict.data(), static_cast<DWORD>(dict.size()), digest);
    EXPECT_EQ(std::memcmp(client->GetFuncDictDigest(0), digest, 16), 0);
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDIN);
    // The last piece request asked for index 2 with nothing received.
    tctest::CheckRequest(
        *servers[0], "dictionary piece", 3014, 41,
        {{12, tctest::Le32(8)}, {16, {2}}, {33, tctest::Le32(0)}, {37, tctest::Le32(0)}});
    job->DelRef();
}

TEST_F(SessionTest, APieceWithAnotherDigestFailsTheLogin) {
    CTcLoopbackOptions options;
    options.m_bDownloadDicts = TRUE;
    options.m_dwPieceSize = 300;
    options.m_bCorruptPieceDigest = TRUE;
    StartServer(options);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
    EXPECT_EQ(job->m_nErrCode, TC_ERR_DICT_CHECK);
    EXPECT_STREQ(job->m_szErrText, "字典校验错误");
    EXPECT_EQ(servers[0]->GetRequestCount(3014), 2) << "the second piece is refused";
    EXPECT_EQ(client->GetState(), TC_STATE_LOGINFAILED);
    EXPECT_EQ(client->GetFuncDictSize(0), 0u) << "nothing of the refused dictionary is kept";
    job->DelRef();
}

TEST_F(SessionTest, ALinkDroppedMidLoginFailsTheLogin) {
    CTcLoopbackOptions options;
    options.m_wDropOn = 3006;
    StartServer(options);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_TRANSPORT);
    EXPECT_EQ(std::string(job->m_szErrText),
              "通讯错误或者客户机错误(" + std::to_string(job->m_nErrCode) + ")。");
    EXPECT_EQ(client->GetState(), TC_STATE_LOGINFAILED);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    job->DelRef();
}

TEST_F(SessionTest, LoginByFunction98SkipsTheSessionAndListSteps) {
    StartServer();
    client->SetCheckFuncID(98);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(servers[0]->GetRequestCount(4000), 0);
    // The answer's nested record 101 is the login information.
    EXPECT_STREQ(client->GetLoginUID(), "10001");
    EXPECT_STREQ(client->GetSessionText(), "SESSION-10001");
    const std::vector<BYTE> check = servers[0]->GetLastRequest(3006);
    ASSERT_GE(check.size(), 21u);
    EXPECT_EQ(TcGetWord(&check[19]), 98);
    job->DelRef();
}

TEST_F(SessionTest, AHookThatSuspendsTheJobIsNotifiedOnceAndTheLoginGoesOn) {
    struct Holder {
        std::mutex mutex;
        std::condition_variable reached;
        CTcJob* suspended = nullptr;
        int calls = 0;
    } holder;
    model->m_bGateCode56 = 1;
    model->SetJobCallback(
        [](CTcCliModel*, void* job, int code, std::uintptr_t user, std::intptr_t, std::intptr_t,
           std::intptr_t) -> std::intptr_t {
            auto* h = reinterpret_cast<Holder*>(user);
            if (code != TCJOB_LOGIN_STEP3) return 0;
            static_cast<CTcJob*>(job)->Suspend();
            std::lock_guard<std::mutex> lock(h->mutex);
            ++h->calls;
            h->suspended = static_cast<CTcJob*>(job);
            h->reached.notify_all();
            return 0;
        },
        reinterpret_cast<std::uintptr_t>(&holder));
    StartServer();
    CTcJob* job = client->CreateLoginJob(nullptr, 0, 0);
    {
        std::unique_lock<std::mutex> lock(holder.mutex);
        ASSERT_TRUE(holder.reached.wait_for(lock, std::chrono::milliseconds(tctest::kWaitMs),
                                            [&] { return holder.suspended != nullptr; }));
    }
    EXPECT_EQ(holder.suspended, job);
    // The job waits for its hook: nothing after step 2 went out.
    {
        CAutoLock lock(client->GetLock());  // the hook's step has ended
        EXPECT_FALSE(job->IsCompleted());
        EXPECT_EQ(servers[0]->GetRequestCount(3006), 0);
    }
    job->Resume();
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(holder.calls, 1);
    EXPECT_EQ(servers[0]->GetRequestCount(3006), 1);
    job->DelRef();
}

// ---- Sites -----------------------------------------------------------------------------------

TEST_F(SessionTest, TheLeastLoadedOfThreeSitesWins) {
    std::vector<CTcLoopbackOptions> options(3);
    options[0].m_dwCurLoad = 95;
    options[1].m_dwCurLoad = 5;
    options[2].m_dwCurLoad = 85;
    StartServers(options);
    ASSERT_TRUE(model->SetGroupConnect(kGroup, 0, TRUE, 0));
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(job->GetJobLong(0), 2u) << "the least loaded site";
    for (const auto& server : servers) EXPECT_EQ(server->GetRequestCount(3000), 1);
    EXPECT_EQ(servers[1]->GetRequestCount(3002), 1);
    EXPECT_EQ(servers[0]->GetRequestCount(3002) + servers[2]->GetRequestCount(3002), 0);
    job->DelRef();
}

TEST_F(SessionTest, AConnectOnlyJobClosesEveryConnection) {
    std::vector<CTcLoopbackOptions> options(2);
    StartServers(options);
    CTcJob* job = client->CreateConnectJob(0, 0);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_NE(job->GetJobLong(0), 0u);
    EXPECT_EQ(client->GetState(), TC_STATE_NEW);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    EXPECT_TRUE(job->GetAttempts().empty());
    job->DelRef();
}

TEST_F(SessionTest, ARefusedConnectionFailsWithTheTransportError) {
    StartServer();
    ASSERT_TRUE(model->RemoveGroupSite(kGroup, 1));
    // A port that was just free: nothing listens there.
    const WORD port = servers[0]->GetPort();
    servers[0]->Stop();
    ASSERT_TRUE(model->AddGroupSite(kGroup, 9, "gone", "127.0.0.1", port, 0, 0, 0));
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_TRANSPORT);
    EXPECT_EQ(std::string(job->m_szErrText),
              "通讯错误或者客户机错误(" + std::to_string(job->m_nErrCode) + ")。");
    EXPECT_EQ(client->GetState(), TC_STATE_LOGINFAILED);
    job->DelRef();
}

TEST_F(SessionTest, ABranchLoadOfAllOnesIsRefused) {
    CTcLoopbackOptions options;
    options.m_dwBackEndDelay = 0xFFFFFFFF;
    StartServer(options);
    model->m_bBranchLoad = 1;
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
    EXPECT_EQ(job->m_nErrCode, TC_ERR_REFUSED);
    EXPECT_STREQ(job->m_szErrText, "网络通讯繁忙,服务被拒绝。");
    EXPECT_EQ(servers[0]->GetRequestCount(3010), 1);
    EXPECT_EQ(servers[0]->GetRequestCount(3002), 0);
    job->DelRef();
}

TEST_F(SessionTest, GroupFailures) {
    StartServer();
    client->SetServerGroup(99);
    CTcJob* job = Login();
    EXPECT_EQ(job->m_nErrCode, TC_ERR_NO_GROUP);
    EXPECT_STREQ(job->m_szErrText, "服务器分组未配置。");
    job->DelRef();
    ASSERT_TRUE(model->AddServerGroup(98, "空", 0));
    client->SetServerGroup(98);
    job = Login();
    EXPECT_EQ(job->m_nErrCode, TC_ERR_NO_SITES);
    EXPECT_STREQ(job->m_szErrText, "服务器分组中未配置服务器。");
    job->DelRef();
}

// ---- Business calls --------------------------------------------------------------------------

TEST_F(SessionTest, OrderAndCancelOnTheLoggedInAccount) {
    StartServer();
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();

    CTcParameterSet order;
    order.SetString(130, "0");
    order.SetString(140, "600000");
    order.SetString(145, "10.50");
    order.SetString(144, "200");
    CTcJob* job = Call(202, &order);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_STREQ(job->m_szErrText, "委托已提交");
    EXPECT_EQ(Field(job, 146), "1");
    job->DelRef();
    const std::vector<CTcLoopbackOrder> orders = servers[0]->GetOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].m_strCode, "600000");
    EXPECT_EQ(orders[0].m_strPrice, "10.50");
    EXPECT_EQ(orders[0].m_strQuantity, "200");

    CTcParameterSet cancel;
    cancel.SetString(146, "1");
    cancel.SetString(140, "600000");
    job = Call(200, &cancel);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_TRUE(servers[0]->GetOrders()[0].m_bCancelled);
    job->DelRef();
    // The same order again: the server's negative return number.
    job = Call(200, &cancel);
    EXPECT_EQ(job->m_nErrType, TC_ERRTYPE_RETURN_NO);
    EXPECT_EQ(job->m_nErrCode, -30);
    EXPECT_STREQ(job->m_szErrText, "委托不存在或已撤销");
    EXPECT_EQ(job->GetResultSet(), nullptr);
    job->DelRef();

    job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(Field(job, 123, 1), "A000000001");
    EXPECT_EQ(Field(job, 123, 2), "0000000002");
    job->DelRef();
}

TEST_F(SessionTest, PagesAreAskedUntilAPageBringsNoRows) {
    CTcLoopbackOptions options;
    options.m_holders = {{1, "A1"}, {2, "B2"}, {1, "A3"}};
    options.m_nHolderPageSize = 2;
    options.m_nHolderTotalExtra = 2;  // the total says 5
    StartServer(options);
    model->m_bInitQueryOn = 0;
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    const int before = servers[0]->GetRequestCount(4000);
    CTcJob* job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    EXPECT_EQ(servers[0]->GetRequestCount(4000) - before, 3) << "pages of 2, 1 and 0 rows";
    ASSERT_NE(job->GetResultSet(), nullptr);
    EXPECT_EQ(job->GetResultSet()->GetRowsReceived(), 3);
    EXPECT_EQ(Field(job, 123, 1), "A1");
    EXPECT_EQ(Field(job, 123, 3), "A3");
    job->DelRef();
}

TEST_F(SessionTest, FunctionCallsNeedALoggedInClient) {
    StartServer();
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0);
    login->DelRef();
    const struct {
        int state;
        const char* text;
    } rows[] = {
        {1, "未能连接到服务器,当前请求提交失败。"},
        {2, "连接已经断开(2),当前请求提交失败,请检查网络状态或退出客户端后重新登录。"},
        {3, "连接已经断开(1),当前请求提交失败,请检查网络状态或退出客户端后重新登录。"},
        {4, "系统连接中,可能存在通讯故障,必要时请退出客户端后重新登录(1)。"},
        {5, "系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(2)。"},
        {6, "用户注销操作尚未完成,当前请求提交失败。"},
        {7, "系统重新连接失败,可能存在通讯故障,必要时请退出客户端后重新登录(1)。"},
        {8, "系统重新连接失败,可能存在通讯故障,必要时请退出客户端后重新登录(2)。"},
        {9, "用户已经注销了连接,当前请求提交失败。"},
        {10, "系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(3)。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        client->SetState(row.state);
        CTcJob* job = Call(1122, nullptr);
        EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
        EXPECT_EQ(job->m_nErrCode, TC_ERR_CLIENT_STATE);
        EXPECT_STREQ(job->m_szErrText, row.text);
        job->DelRef();
    }
    EXPECT_EQ(servers[0]->GetRequestCount(4000), 3) << "none of them went out";
    // Without the check the call goes out in any state.
    client->SetState(TC_STATE_LOGGEDOUT);
    CTcJob* job =
        client->CreateFuncJob(0, 0, 1122, SKEP_JOB_WAITABLE, nullptr, 0, TCJF_NO_STATE_CHECK);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    job->DelRef();
}

}  // namespace
