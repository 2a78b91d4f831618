// How a TC job ends on the answers it may receive: a table of answer
// packets and the (type, code, text) each leaves, and the generation check
// that refuses answers of an earlier connect round.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "loopback/tcloopback.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "tc_model_support.h"

namespace {

using tctest::ModelTest;

// A job of the 5.x shape, bound to a client and a connection, whose
// dictionary the test gives.
class AnswerJob : public CTcJob {
public:
    AnswerJob(WORD func, CTcClient* client, CTcPeer* peer) : CTcJob(0, func, 0, 0, 0) {
        SetClientAndPeer(client, peer);
        SetJobKind(TCJK_FUNC_CALL);
        m_nGeneration = client->GetGeneration();
    }
    void UseDict(CTcDict* dict) { TcReplaceDict(&m_pDict, dict->AddRef()); }
};

void Put32(std::vector<BYTE>& b, std::size_t at, DWORD v) {
    if (b.size() < at + 4) b.resize(at + 4);
    TcPutDword(&b[at], v);
}

// An IX answer record of structure 203 with one field 146.
std::vector<BYTE> Record(int returnNo, const char* message, int rows) {
    tctest::Answer answer(203, {146});
    for (int i = 0; i < rows; ++i) answer.Row({std::to_string(i + 1)});
    CIXCommon* read = answer.Finish(returnNo, message, rows);
    if (read == nullptr) return {};
    return std::vector<BYTE>(read->GetBuffer(), read->GetBuffer() + read->GetBufferUsedSize());
}

// A function-call answer: return code at 16 + b, length, record.
std::vector<BYTE> FunctionAnswer(int returnCode, const std::vector<BYTE>& record, DWORD block = 0,
                                 DWORD length = 0xFFFFFFFF) {
    std::vector<BYTE> a(16 + block, 0);
    if (block) {
        a[16] = 0;
        a[17] = static_cast<BYTE>(block);
    }
    Put32(a, 16 + block, static_cast<DWORD>(returnCode));
    Put32(a, 20 + block, length == 0xFFFFFFFF ? static_cast<DWORD>(record.size()) : length);
    a.insert(a.end(), record.begin(), record.end());
    return a;
}

class AnswerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        client = model->CreateClient(0);
        peer = model->CreatePeer(2);
        client->BindPeer(peer, client->GetLock());
        CTcLoopbackServer server;
        dict = new CTcDict;
        const std::vector<BYTE>& bytes = server.GetDictionary();
        ASSERT_TRUE(dict->Import(bytes.data(), static_cast<DWORD>(bytes.size()), 936, 936));
    }
    void TearDown() override {
        dict->Release();
        client->BindPeer(nullptr, client->GetLock());
        peer->DelRef();
        model->DestroyClient(client);
        ModelTest::TearDown();
    }

    // A transaction sent with the wire number whose answer carries the
    // function number and body.
    CSkepTransaction* Answered(WORD wire, WORD answerFunc, const std::vector<BYTE>& packet) {
        CSkepTransaction* trans = peer->NewTransaction(SKEP_CLASS_LARGE, wire, 4096, 0, 0);
        EXPECT_NE(trans, nullptr);
        EXPECT_TRUE(
            model->HoldMsgBuffer(trans->m_pAnsMsg, static_cast<DWORD>(packet.size() + 16), TRUE));
        std::memcpy(trans->m_pAnsMsg->m_pBuf, packet.data(), packet.size());
        BYTE* head = reinterpret_cast<BYTE*>(trans->m_pAnsMsg->m_pBuf);
        TcPutWord(head + 10, answerFunc);
        TcPutWord(head + 12, static_cast<WORD>(packet.size() - 16));
        TcPutWord(head + 14, static_cast<WORD>(packet.size() - 16));
        trans->m_pAnsMsg->m_dwTotalLength = static_cast<DWORD>(packet.size());
        return trans;
    }

    CTcClient* client = nullptr;
    CTcPeer* peer = nullptr;
    CTcDict* dict = nullptr;
};

TEST_F(AnswerTest, EveryAnswerEndsTheJobWithItsTypeCodeAndText) {
    std::vector<BYTE> notice(16, 0);
    Put32(notice, 32, 345);
    const char text[] = "资金不足";
    notice.insert(notice.end(), {0, 0});
    notice.insert(notice.end(), text, text + sizeof text);
    const struct Row {
        const char* name;
        WORD wire;
        WORD answerFunc;
        std::vector<BYTE> packet;
        int type;
        int code;
        std::string text;
    } rows[] = {
        {"accepted", 4000, 4000, FunctionAnswer(0, Record(0, "委托已提交", 1)), 0, 0, "委托已提交"},
        {"server error notice", 4000, 4200, notice, 4, 345, "资金不足"},
        {"unexpected function number", 4000, 4001, FunctionAnswer(0, Record(0, "", 1)), 7, 10012,
         "请求发生错误，但是错误通知协议因客户端版本过低而不能识别。"},
        {"record length 0", 4000, 4000, FunctionAnswer(0, {}, 0, 0), 7, 10010,
         "应答返回的数据缓冲区长度非法。"},
        {"length is checked before the return code", 4000, 4000, FunctionAnswer(-5, {}, 0, 0), 7,
         10010, "应答返回的数据缓冲区长度非法。"},
        {"record longer than the answer", 4000, 4000, FunctionAnswer(0, Record(0, "", 1), 0, 5000),
         7, 10010, "应答返回的数据缓冲区长度非法。"},
        {"negative return code", 4000, 4000, FunctionAnswer(-5, Record(0, "", 1)), 5, -5,
         "应答返回的接口处理异常:-5。"},
        {"negative return number", 4000, 4000, FunctionAnswer(0, Record(-11, "账号或密码错误", 0)),
         6, -11, "账号或密码错误"},
        {"3021 with a 14-byte block", 3021, 3021, FunctionAnswer(0, Record(3, "块", 2), 14), 0, 3,
         "块"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnswerJob* job = new AnswerJob(202, client, peer);
        job->UseDict(dict);
        CSkepTransaction* trans = Answered(row.wire, row.answerFunc, row.packet);
        job->OnFunctionAnswer(peer, trans);
        EXPECT_TRUE(job->IsCompleted());
        EXPECT_EQ(job->m_nErrType, row.type);
        EXPECT_EQ(job->m_nErrCode, row.code);
        EXPECT_EQ(std::string(job->m_szErrText), row.text);
        model->ReleaseTransaction(trans, "test");
        job->DelRef();
    }
}

TEST_F(AnswerTest, AnAnswerThatCannotBeUnpackedFails) {
    AnswerJob* job = new AnswerJob(202, client, peer);
    job->UseDict(dict);
    CSkepTransaction* trans = Answered(4000, 4000, FunctionAnswer(0, Record(0, "", 1)));
    reinterpret_cast<BYTE*>(trans->m_pAnsMsg->m_pBuf)[4] = 0x80;  // bit 7 must be 0
    job->OnFunctionAnswer(peer, trans);
    EXPECT_EQ(job->m_nErrType, 7);
    EXPECT_EQ(job->m_nErrCode, 10006);
    EXPECT_STREQ(job->m_szErrText, "数据解包失败。");
    model->ReleaseTransaction(trans, "test");
    job->DelRef();
}

TEST_F(AnswerTest, TheFourteenByteBlockMovesReturnCodeAndRecord) {
    const std::vector<BYTE> packet = FunctionAnswer(0, Record(0, "ok", 1), 14);
    EXPECT_EQ(TcGetDword(&packet[30]), 0u);
    EXPECT_EQ(TcGetDword(&packet[34]), packet.size() - 38) << "length at 34, record at 38";
    AnswerJob* job = new AnswerJob(202, client, peer);
    job->UseDict(dict);
    CSkepTransaction* trans = Answered(3021, 3021, packet);
    int type = 0;
    int code = 0;
    char text[260] = {};
    ASSERT_TRUE(job->CheckAnswer(trans, peer, &type, &code, text, sizeof text));
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_EQ(job->ParseFunctionAnswer(trans, &ds, TRUE), TC_ANSWER_DONE);
    char value[16] = {};
    ds.MoveToLine(1);
    EXPECT_STREQ(ds.GetItemValueFromID(146, value, sizeof value), "1");
    model->ReleaseTransaction(trans, "test");
    job->DelRef();
}

TEST_F(AnswerTest, TransportFailuresKeepTheirTypeAndCode) {
    AnswerJob* job = new AnswerJob(202, client, peer);
    CSkepTransaction* trans = peer->NewTransaction(SKEP_CLASS_LARGE, 4000, 4096, 0, 0);
    trans->m_bFailed = 1;
    trans->m_nErrType = SKEP_ERR_TRANSPORT;
    trans->m_nErrCode = 17001;
    job->OnFunctionAnswer(peer, trans);
    EXPECT_EQ(job->m_nErrType, 1);
    EXPECT_EQ(job->m_nErrCode, 17001);
    EXPECT_STREQ(job->m_szErrText, "通讯错误或者客户机错误(17001)。");
    model->ReleaseTransaction(trans, "test");
    job->DelRef();
}

TEST_F(AnswerTest, AnAnswerOnAnotherConnectionIsRefused) {
    CTcPeer* other = model->CreatePeer(2);
    AnswerJob* job = new AnswerJob(202, client, other);
    job->UseDict(dict);
    CSkepTransaction* trans = Answered(4000, 4000, FunctionAnswer(0, Record(0, "", 1)));
    job->OnFunctionAnswer(other, trans);
    EXPECT_EQ(job->m_nErrType, 7);
    EXPECT_EQ(job->m_nErrCode, 10000);
    EXPECT_STREQ(job->m_szErrText, "通讯故障,功能提交失败。");
    model->ReleaseTransaction(trans, "test");
    job->DelRef();
    other->DelRef();
}

TEST_F(AnswerTest, ARecordTheDictionaryCannotReadFails) {
    AnswerJob* job = new AnswerJob(202, client, peer);
    job->UseDict(dict);
    const std::string garbage = "this is no record";
    CSkepTransaction* trans = Answered(
        4000, 4000, FunctionAnswer(0, std::vector<BYTE>(garbage.begin(), garbage.end() + 1)));
    job->OnFunctionAnswer(peer, trans);
    EXPECT_EQ(job->m_nErrType, 7);
    EXPECT_EQ(job->m_nErrCode, 10009);
    EXPECT_STREQ(job->m_szErrText, "创建数据字典实例(0-203)失败，当前功能不被支持。");
    model->ReleaseTransaction(trans, "test");
    job->DelRef();
}

TEST_F(AnswerTest, AnAnswerOfAnEarlierRoundLeavesTheClientAlone) {
    client->SetState(TC_STATE_LOGGEDIN);
    AnswerJob* job = new AnswerJob(202, client, peer);
    job->UseDict(dict);
    client->NextGeneration();  // the client reconnected meanwhile
    CSkepTransaction* trans = Answered(4000, 4000, FunctionAnswer(0, Record(0, "", 1)));
    job->OnEvent(peer, trans);  // releases the transaction
    EXPECT_EQ(job->m_nErrType, 7);
    EXPECT_EQ(job->m_nErrCode, 10014);
    EXPECT_STREQ(job->m_szErrText, "客户机状态脏。");
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDIN);
    job->DelRef();
}

}  // namespace
