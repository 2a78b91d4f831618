// The TC job's hold count, its admission by client state, and the client
// state its hand-back leaves.
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tc_model_support.h"

namespace {

using tctest::ClosingPeer;

class JobTest : public tctest::ClientModelTest {
protected:
    CTcJob* Suspended(int kind) {
        return new CTcJob(client, 0, kind, 0, nullptr, 0, TCJF_SUSPENDED | TCJF_BY_CLIENT);
    }
};

TEST_F(JobTest, LoginIsRefusedWhileTheClientIsBusy) {
    struct Row {
        int kind;
        int state;
        const char* text;
    };
    const Row rows[] = {
        {TCJK_LOGIN, TC_STATE_LOGGEDIN, "尚未从服务器注销,当前请求提交失败。"},
        {TCJK_LOGIN, TC_STATE_CONNECTING, "正在登录到服务器,当前请求提交失败。"},
        {TCJK_RELOGIN, TC_STATE_RECONNECTING, "正在重连连接到服务器,当前请求提交失败。"},
        {TCJK_RELOGIN, TC_STATE_LOGGINGOUT, "正在从服务器注销,当前请求提交失败。"},
        {TCJK_LOGIN, TC_STATE_BROKEN_IN_JOB,
         "系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(4)。"},
        {TCJK_CONNECT, TC_STATE_LOGGEDIN, "连接必须为空连接。"},
        {TCJK_CONNECT, TC_STATE_BROKEN, "连接必须为空连接。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        client->SetState(row.state);
        const int generation = client->GetGeneration();
        CTcJob* job = Suspended(row.kind);
        job->Resume();
        EXPECT_TRUE(job->IsCompleted());
        EXPECT_EQ(job->m_nErrType, 7);
        EXPECT_EQ(job->m_nErrCode, TC_ERR_CLIENT_STATE);
        EXPECT_STREQ(job->m_szErrText, row.text);
        EXPECT_TRUE(job->IsStale()) << "a refused job leaves the client alone";
        EXPECT_EQ(client->GetState(), row.state);
        EXPECT_EQ(client->GetGeneration(), generation);
        EXPECT_EQ(job->GetHoldCount(), -1);
        job->DelRef();
    }
}

TEST_F(JobTest, AConnectJobStartsANewGeneration) {
    CTcJob* job = Suspended(TCJK_CONNECT);
    ASSERT_EQ(client->GetState(), TC_STATE_NEW);
    job->Resume();
    EXPECT_EQ(job->GetGeneration(), 1);
    EXPECT_EQ(client->GetGeneration(), 1);
    ASSERT_EQ(recorder.countJobs(TCJOB_STARTING), 1);
    EXPECT_EQ(recorder.jobs()[0].a1, 255) << "function type of a client job";
    // Handed back: a connect-only job leaves the client new.
    EXPECT_TRUE(job->IsCompleted());
    EXPECT_EQ(client->GetState(), TC_STATE_NEW);
    job->DelRef();
}

TEST_F(JobTest, GenerationsSkipZero) {
    for (int i = 0; i < 3; ++i) client->NextGeneration();
    EXPECT_EQ(client->GetGeneration(), 3);
}

TEST_F(JobTest, ResumeRunsOnlyWhenTheHoldCountReachesZero) {
    CTcJob* job = Suspended(TCJK_CONNECT);
    job->Suspend();
    EXPECT_EQ(job->GetHoldCount(), 2);
    job->Resume();
    EXPECT_EQ(recorder.countJobs(TCJOB_STARTING), 0);
    job->Resume();
    EXPECT_EQ(recorder.countJobs(TCJOB_STARTING), 1);
    job->Resume();
    job->Suspend();
    EXPECT_EQ(job->GetHoldCount(), -1) << "handed back: nothing restarts it";
    job->Resume();
    EXPECT_EQ(recorder.countJobs(TCJOB_STARTING), 1);
    job->DelRef();
}

TEST_F(JobTest, AHookThatFailsTheJobStopsIt) {
    model->SetJobCallback(
        [](CTcCliModel*, void* job, int code, std::uintptr_t, std::intptr_t, std::intptr_t,
           std::intptr_t) -> std::intptr_t {
            if (code == TCJOB_STARTING)
                static_cast<CSkepJob*>(job)->SetError(4, 99, "%s", "hook says no");
            return 0;
        },
        0);
    client->SetState(TC_STATE_LOGGEDIN);
    CTcJob* job = Suspended(TCJK_LOGOUT);
    job->Resume();
    EXPECT_TRUE(job->IsCompleted());
    EXPECT_EQ(job->m_nErrType, 4);
    EXPECT_STREQ(job->m_szErrText, "hook says no");
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDIN) << "the logout never ran";
    job->DelRef();
}

TEST_F(JobTest, AFailedReloginClosesTheConnectionAndCountsAFailure) {
    client->SetState(TC_STATE_BROKEN);
    CTcJob* job = client->CreateReloginJob(nullptr, 0, TCJF_SUSPENDED);
    ASSERT_NE(job, nullptr);
    auto* peer = new ClosingPeer(model.get());
    client->BindPeer(peer, client->GetLock());
    recorder.clear();
    job->Resume();
    ASSERT_TRUE(job->IsCompleted());
    EXPECT_NE(job->m_nErrType, 0);
    EXPECT_FALSE(job->IsStale());
    EXPECT_EQ(client->GetState(), TC_STATE_RELOGINFAILED);
    EXPECT_EQ(client->GetFailureCount(), 1);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    ASSERT_EQ(peer->closes.size(), 1u);
    EXPECT_EQ(peer->closes[0], std::make_pair(6, 2));
    ASSERT_EQ(recorder.count(TCEV_RELOGIN_FAILED), 1);
    for (const auto& e : recorder.events()) {
        if (e.event != TCEV_RELOGIN_FAILED) continue;
        EXPECT_EQ(e.a1, 1);
        EXPECT_EQ(e.a2, 0) << "the limit of 3 is not reached";
    }
    peer->DelRef();
    job->DelRef();
}

TEST_F(JobTest, AJobOfAnOlderGenerationLeavesTheStateAlone) {
    client->SetState(TC_STATE_BROKEN);
    CTcJob* job = client->CreateReloginJob(nullptr, 0, TCJF_SUSPENDED);
    // The job's own run moves the generation; a second round started by
    // the host before the job is handed back makes it stale.
    model->SetJobCallback(
        [](CTcCliModel*, void* job, int code, std::uintptr_t user, std::intptr_t, std::intptr_t,
           std::intptr_t) -> std::intptr_t {
            if (code == TCJOB_STARTING) {
                reinterpret_cast<CTcClient*>(user)->NextGeneration();
                static_cast<CSkepJob*>(job)->SetError(7, 10006, "%s", "unpack");
            }
            return 0;
        },
        reinterpret_cast<std::uintptr_t>(client));
    job->Resume();
    EXPECT_TRUE(job->IsStale());
    EXPECT_EQ(client->GetState(), TC_STATE_RECONNECTING);
    job->DelRef();
}

TEST_F(JobTest, LogoutOfAClientThatIsNotLoggedInClosesAtOnce) {
    auto* peer = new ClosingPeer(model.get());
    client->BindPeer(peer, client->GetLock());
    client->SetState(TC_STATE_LOGGEDIN);
    CTcJob* job = Suspended(TCJK_LOGOUT);
    job->Resume();
    EXPECT_TRUE(job->IsCompleted());
    EXPECT_EQ(job->m_nErrType, 0);
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDOUT);
    ASSERT_EQ(peer->closes.size(), 1u);
    EXPECT_EQ(peer->closes[0], std::make_pair(6, 2));
    client->BindPeer(nullptr, client->GetLock());
    peer->DelRef();
    job->DelRef();
}

TEST_F(JobTest, NoticesAreAskedOnlyWhileConnecting) {
    client->SetState(TC_STATE_LOGGEDIN);
    CTcJob* job = Suspended(TCJK_SYSTEM_NOTICE);
    job->Resume();
    EXPECT_EQ(job->m_nErrCode, TC_ERR_CLIENT_STATE);
    EXPECT_STREQ(job->m_szErrText, "客户机网络繁忙或通讯连接已断开。");
    EXPECT_STREQ(job->GetStepText(), "获取系统公告信息");
    EXPECT_EQ(recorder.countJobs(TCJOB_STEP_TEXT), 1);
    job->DelRef();
}

TEST_F(JobTest, AHeartbeatNeedsAConnection) {
    CTcJob* job = Suspended(TCJK_HEARTBEAT);
    job->Resume();
    EXPECT_EQ(job->m_nErrCode, TC_ERR_NO_CONNECTION);
    EXPECT_STREQ(job->m_szErrText, "通讯故障,功能提交失败。");
    EXPECT_STREQ(job->GetStepText(), "发送心跳");
    job->DelRef();
}

TEST_F(JobTest, ACallWithoutConnectionEndsWithTheLostConnectionText) {
    CTcJob* job = client->CreateFuncJob(0, 0, 1122, 0, nullptr, 0, TCJF_SUSPENDED);
    job->Resume();
    EXPECT_EQ(job->m_nErrCode, TC_ERR_CLIENT_STATE);
    EXPECT_STREQ(job->m_szErrText, "和服务器的连接已断开,请检查网络状态重新登录。");
    job->DelRef();
}

TEST_F(JobTest, PropertiesOfTheFamilysJobs) {
    CTcJob job(2, 202, 0, 7, TCJF_SIMPLE);
    EXPECT_EQ(job.m_nJobType, TCJK_SIMPLE_CALL);
    EXPECT_EQ(job.GetJobSerial(), 0u);
    EXPECT_EQ(job.GetHoldCount(), 1);
    EXPECT_TRUE(job.SetJobLong(0, 55));
    EXPECT_FALSE(job.SetJobLong(1, 55));
    EXPECT_EQ(job.GetJobLong(0), 55u);
    EXPECT_EQ(job.GetJobLong(1), 0u);
    CTcParameterSet params;
    params.SetString(120, "acct");
    EXPECT_TRUE(job.SetParamSet(&params));
    char text[8];
    EXPECT_STREQ(job.GetParamSet()->GetString(120, text, sizeof text, ""), "acct");
    EXPECT_TRUE(job.SetParamSet(nullptr));
    EXPECT_TRUE(job.GetParamSet()->IsEmpty());
    EXPECT_NE(job.GetResultSet(), nullptr);
    job.SetError(6, -1, "%s", "x");
    EXPECT_EQ(job.GetResultSet(), nullptr);
}

}  // namespace
