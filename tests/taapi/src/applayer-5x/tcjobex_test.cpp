// The pieces between the TC API and the engine's link: a TC request written
// into a transaction becomes the frame the link sends, an answer frame
// becomes the decoded TC answer the TC job reads, and the job hook ends a
// login job's stage at the step its range stops before.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-5x/tcapi/TcEngineHook.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcjobex.h"
#include "taapi/src/applayer-5x/tcpeerex.h"

namespace {

struct Model : tatest::TcModelHome {
    Model() { peer = new CTcPeerEx(model.get()); }
    ~Model() { peer->DelRef(); }
    CTcPeerEx* peer = nullptr;
};

class Carrier : public ITcJobCarrier {
public:
    BOOL SendTalk(CTcJobEx*, CSkepTransaction* pTrans, BOOL) override {
        ++sent;
        peer->FreeTransaction(pTrans);
        return TRUE;
    }
    void OnTcJobEnded(CTcJobEx* pJob) override {
        ++ended;
        errType = pJob->m_nErrType;
    }
    CTcPeer* peer = nullptr;
    int sent = 0;
    int ended = 0;
    int errType = -1;
};

TEST(TA5XFrames, ARequestBecomesItsFrame) {
    Model m;
    CSkepTransaction* trans = m.peer->NewTransaction(SKEP_CLASS_TINY, 4000, 256, 3, 0);
    ASSERT_NE(trans, nullptr);
    BYTE* p = reinterpret_cast<BYTE*>(trans->m_pReqMsg->m_pBuf);
    EXPECT_EQ(p[0] & 0x0F, TC_HEADER_VERSION);
    EXPECT_EQ(TcGetDword(p + 1), trans->m_dwTransID);
    std::memcpy(p + 12, "opt", 3);
    std::memcpy(p + 15, "body!", 5);
    trans->m_pReqMsg->m_dwBodyLength = 5;
    trans->m_dwFlags |= TCTF_FORCE_COMPRESS | TCTF_NO_CIPHER;
    CTAFrame frame;
    ASSERT_TRUE(TA5XFrameOfRequest(trans, frame));
    EXPECT_EQ(frame.m_wFuncNo, 4000);
    EXPECT_EQ(std::string(frame.m_option.begin(), frame.m_option.end()), "opt");
    EXPECT_EQ(std::string(frame.m_body.begin(), frame.m_body.end()), "body!");
    EXPECT_EQ(frame.m_dwFlags, static_cast<DWORD>(TA_FRAMEF_FORCE_COMPRESS | TA_FRAMEF_NO_CIPHER));

    // Lengths that reach past the buffer are refused.
    trans->m_pReqMsg->m_dwBodyLength = trans->m_pReqMsg->m_dwCapacity;
    EXPECT_FALSE(TA5XFrameOfRequest(trans, frame));
    EXPECT_FALSE(TA5XFrameOfRequest(nullptr, frame));
    m.peer->FreeTransaction(trans);
}

TEST(TA5XFrames, AnAnswerBecomesADecodedTcAnswer) {
    Model m;
    CSkepTransaction* trans = m.peer->NewTransaction(SKEP_CLASS_TINY, 3013, 256, 0, 0);
    ASSERT_NE(trans, nullptr);
    const std::vector<BYTE> body = {'a', 'n', 's', 0, 'w'};
    ASSERT_TRUE(m.peer->PutAnswer(trans, 3013, body));
    const CSkepMsg* msg = trans->m_pAnsMsg;
    const BYTE* p = reinterpret_cast<const BYTE*>(msg->m_pBuf);
    EXPECT_EQ(msg->m_dwTotalLength, TC_ANS_HEADER_SIZE + 5);
    EXPECT_EQ(msg->m_dwBodyLength, 5u);
    EXPECT_EQ(msg->m_wFuncID, 3013);
    EXPECT_EQ(p[4], TC_HEADER_VERSION);
    EXPECT_EQ(TcGetDword(p + 5), trans->m_dwTransID);
    EXPECT_EQ(TcGetWord(p + 10), 3013);
    EXPECT_EQ(TcGetWord(p + 12), 5);
    EXPECT_EQ(TcGetWord(p + 14), 5);
    EXPECT_EQ(std::vector<BYTE>(p + 16, p + 21), body);
    // A TC answer states at most 65,535 bytes.
    EXPECT_FALSE(m.peer->PutAnswer(trans, 3013, std::vector<BYTE>(0x10000, 1)));
    EXPECT_TRUE(m.peer->PutAnswer(trans, 3013, std::vector<BYTE>()));
    EXPECT_EQ(trans->m_pAnsMsg->m_dwTotalLength, TC_ANS_HEADER_SIZE);
    m.peer->FreeTransaction(trans);
}

TEST(TA5XJobHook, EndsALoginStageBeforeTheStepItStopsAt) {
    Model m;
    EXPECT_EQ(m.model->m_bGateCode56, 1);
    struct Case {
        int kind;
        WORD last;
        int code;
        bool ends;
    };
    const Case cases[] = {
        {TCJK_LOGIN, 2, TCJOB_LOGIN_STEP3, true},   // the first stage ends before step 3
        {TCJK_LOGIN, 0, TCJOB_LOGIN_STEP3, false},  // no bound: it goes on
        {TCJK_LOGIN, 0, TCJOB_LOGIN_STEP12, false},
        {TCJK_LOGIN, 11, TCJOB_LOGIN_STEP12, true},
        {TCJK_LOGIN, 12, TCJOB_LOGIN_STEP12, false},
        {TCJK_FUNC_CALL, 2, TCJOB_LOGIN_STEP3, false},  // not a login
        {TCJK_LOGIN, 2, TCJOB_STEP_TEXT, false},        // other codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.last) + "/" +
                     std::to_string(c.code));
        Carrier carrier;
        carrier.peer = m.peer;
        auto* job = new CTcJobEx(0, 100, 0, &carrier);
        job->SetJobKind(c.kind);
        job->SetStepRange(0, c.last);
        job->SetStepText("step");
        EXPECT_EQ(TcEngineJobHook(m.model.get(), static_cast<CTcJob*>(job), c.code, 0, 0, 0, 0), 0);
        EXPECT_EQ(job->IsCompleted() != 0, c.ends);
        EXPECT_EQ(carrier.ended, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(carrier.errType, 0);
            EXPECT_STREQ(job->GetStepText(), "");
        }
        job->DetachCarrier();
        job->DelRef();
    }
}

TEST(TA5XJobHook, ALoginStageEndedAtTheHookRunsNoLaterStep) {
    Model m;
    CTcClient* client = m.model->CreateClient(0);
    client->BindPeer(m.peer, client->GetLock());
    client->SetState(TC_STATE_CONNECTING);
    Carrier carrier;
    carrier.peer = m.peer;
    auto* job = new CTcJobEx(0, 100, 0, &carrier);
    job->SetClientAndPeer(client, m.peer);
    job->SetJobKind(TCJK_LOGIN);
    job->SetStepRange(0, 2);
    // Steps 1 and 2 answered: the sequence goes on at the step 3 hook.
    job->SetStepNumber(2);
    {
        CAutoLock lock(client->GetLock());
        job->RunLoginSteps();
    }
    EXPECT_TRUE(job->IsCompleted());
    EXPECT_EQ(carrier.ended, 1);
    EXPECT_EQ(carrier.errType, 0);
    // The client check (step 5) is the next job's: it neither set its step
    // text nor went to the carrier.
    EXPECT_STREQ(job->GetStepText(), "");
    EXPECT_EQ(carrier.sent, 0);
    job->DetachCarrier();
    job->DelRef();
    client->BindPeer(nullptr, client->GetLock());
    m.model->DestroyClient(client);
}

TEST(TA5XJobEx, WithoutCarrierARequestFailsTheJob) {
    Model m;
    CTcClient* client = m.model->CreateClient(0);
    Carrier carrier;
    carrier.peer = m.peer;
    auto* job = new CTcJobEx(255, 0, 0, &carrier);
    job->SetClientAndPeer(client, m.peer);
    job->SetJobKind(TCJK_HEARTBEAT);
    EXPECT_TRUE(job->SendHeartbeat());
    EXPECT_EQ(carrier.sent, 1);
    job->DetachCarrier();
    EXPECT_FALSE(job->SendHeartbeat());
    EXPECT_EQ(carrier.sent, 1);
    EXPECT_TRUE(job->IsCompleted());
    EXPECT_EQ(job->m_nErrType, 7);
    job->DelRef();
    m.model->DestroyClient(client);
}

}  // namespace
