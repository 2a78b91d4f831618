// The request bodies of TC jobs as the TC loopback server receives them,
// one row per request kind: the whole packet's length and its fixed bytes
// (offsets from the start of the packet, the 12-byte header included).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "tc_login_support.h"

namespace {

using tctest::SessionTest;

using tctest::Le16;
using tctest::Le32;
using tctest::Zeros;
const std::vector<BYTE> kLoopbackAddress = {127, 0, 0, 1};

class RequestTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        model->m_bLogoutRequest = 1;
        StartServer();
    }
    void Check(const char* name, WORD func, std::size_t size,
               const std::vector<tctest::Bytes>& fixed) {
        tctest::CheckRequest(*servers[0], name, func, size, fixed);
    }
    // A job bound to the client, run by hand: the request goes out, the
    // answer (refused as of an earlier round) ends it.
    void SendOn(const std::function<void(CTcJob*)>& send) {
        CTcJob* job = new CTcJob(client, 0, TCJK_SYSTEM_NOTICE, SKEP_JOB_WAITABLE, nullptr, 0,
                                 TCJF_SUSPENDED | TCJF_BY_CLIENT);
        const int state = client->GetState();
        client->SetState(TC_STATE_CONNECTING);
        {
            CAutoLock lock(client->GetLock());
            send(job);
        }
        client->SetState(state);
        EXPECT_TRUE(job->Wait(tctest::kWaitMs));
        job->DelRef();
    }
};

TEST_F(RequestTest, EveryRequestKindByteForByte) {
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    const std::vector<BYTE> mac = [&] {
        std::uint64_t n = client->GetTcPeer()->GetLocalMac();
        const BYTE* p = reinterpret_cast<const BYTE*>(&n);
        return std::vector<BYTE>(p, p + 6);
    }();

    // Load request: 48 bytes of body, the connect mode (1) at 52.
    Check("server load", 3000, 60, {{12, Zeros(40)}, {52, Le32(1)}, {56, Zeros(4)}});

    // Login step 1: the option word, empty digests, the part list.
    const DWORD word = 27u | (14u << 5) | (1u << 21) | (1u << 24) | (3u << 26);
    const std::vector<BYTE> info = servers[0]->GetLastRequest(3002);
    ASSERT_GE(info.size(), 104u);
    const DWORD parts = TcGetDword(&info[100]);
    Check("server information", 3002, 104 + parts,
          {{1, Le32(TcGetDword(&info[1]))},
           {5, {0}},
           {12, Le32(word)},
           {16, Zeros(64)},
           {80, Le32(0)}});

    // Login step 2: plain prefix 2, 570 bytes of body without key exchange.
    Check("key negotiation", 3005, 584,
          {{5, {2}},
           {12, Le16(8)},
           {14, kLoopbackAddress},
           {18, mac},
           {24, Le16(14)},
           {26, Le16(0x050C)},
           {28, Le16(0)},
           {30, Le32(0)},
           {34, Le16(0)},
           {36, Zeros(532)}});

    // Login step 5: the client check of function 100 (3006: no block).
    const std::vector<BYTE> check = servers[0]->GetLastRequest(3006);
    ASSERT_GE(check.size(), 48u);
    Check("client check", 3006, 48 + TcGetDword(&check[44]),
          {{5, {32}},
           {12, Le32(0)},
           {16, Le16(8)},
           {18, {0}},
           {19, Le16(100)},
           {21, Le32(0)},
           {25, mac},
           {31, kLoopbackAddress},
           {39, Le16(1)},
           {41, Zeros(3)}});
    EXPECT_NE(TcGetDword(&check[35]), 0u) << "a request serial";

    // Login step 7: 120 bytes of body behind a prefix of 4.
    Check("dictionary status", 3007, 136,
          {{5, {4}}, {12, Le32(8)}, {16, Le32(5)}, {20, Le32(0)}, {40, Zeros(96)}});

    // A business call (function 1122) on the logged-in client.
    CTcJob* job = Call(1122, nullptr);
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    job->DelRef();
    const std::vector<BYTE> call = servers[0]->GetLastRequest(4000);
    ASSERT_GE(call.size(), 43u);
    const DWORD record = TcGetDword(&call[39]);
    Check("function call", 4000, 43 + record,
          {{5, {27}},
           {12, {0}},
           {13, {0}},
           {14, Le16(1122)},
           {16, Le32(8)},
           {20, mac},
           {26, kLoopbackAddress},
           {34, Le16(1)},
           {36, Zeros(3)}});
    {
        // The record carries the account of record and the first page mark.
        std::vector<char> text(call.begin() + 43, call.end());
        CTcDict* dict = client->GetFuncDict(0);
        CIXCommon ds(dict->GetDict(), static_cast<CWtCache*>(nullptr));
        ASSERT_TRUE(ds.CreateStructToHostRead(1122, text.data(), record));
        ds.MoveToLine(1);
        char value[64] = {};
        EXPECT_STREQ(ds.GetItemValueFromID(120, value, sizeof value), "10001");
        EXPECT_STREQ(ds.GetItemValueFromID(1207, value, sizeof value), "P");
        EXPECT_STREQ(ds.GetItemValueFromID(1251, value, sizeof value), "1");
        EXPECT_STREQ(ds.GetItemValueFromID(1203, value, sizeof value), "5.12.0");
        EXPECT_STREQ(ds.GetItemValueFromID(134, value, sizeof value, TRUE), "111111");
        EXPECT_STRNE(ds.GetItemValueFromID(134, value, sizeof value), "111111") << "enciphered";
        dict->Release();
    }

    // A raw call: the raw part behind its length; an empty one: 5 bytes.
    CTcParameterSet raw;
    raw.SetRawData("\x01\x02\x03", 3);
    job = client->CreateFuncJob(0, 255, 5555, SKEP_JOB_WAITABLE, &raw, 0, TCJF_RAW);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    EXPECT_EQ(job->m_nErrType, TC_ERRTYPE_SERVER) << "the loopback's error notice";
    EXPECT_EQ(job->m_nErrCode, 9999);
    EXPECT_STREQ(job->m_szErrText, "不支持的功能");
    job->DelRef();
    Check("raw call", 5555, 19, {{5, {0}}, {12, Le32(3)}, {16, {1, 2, 3}}});
    job = client->CreateFuncJob(0, 255, 5556, SKEP_JOB_WAITABLE, nullptr, 0, TCJF_RAW);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    job->DelRef();
    Check("empty raw call", 5556, 17, {{12, Le32(0)}, {16, {0}}});

    // A simple call goes out on 3013 with the branch code in front.
    job = client->CreateFuncJob(0, 0, 100, SKEP_JOB_WAITABLE, nullptr, 0,
                                TCJF_SIMPLE | TCJF_NO_STATE_CHECK);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    job->DelRef();
    const std::vector<BYTE> simple = servers[0]->GetLastRequest(3013);
    ASSERT_GE(simple.size(), 44u);
    Check("simple call", 3013, 44 + TcGetDword(&simple[40]),
          {{5, {28}},
           {12, Le16(8)},
           {14, {0}},
           {15, Le16(100)},
           {17, Le32(8)},
           {21, mac},
           {27, kLoopbackAddress},
           {35, Le16(1)},
           {37, Zeros(3)}});

    // Heartbeat: branch, first message value, cached server number.
    job = new CTcJob(client, 0, TCJK_HEARTBEAT, SKEP_JOB_WAITABLE, nullptr, 0, TCJF_BY_CLIENT);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    job->DelRef();
    Check("heartbeat", 3001, 29, {{12, Le32(8)}, {16, Le32(0)}, {20, Le32(9)}, {24, Zeros(4)}});

    SendOn([](CTcJob* j) { j->CheckLatestVersion(); });
    Check("version check", 3003, 22,
          {{12, Le16(14)}, {14, Le16(0x050C)}, {16, Le16(0)}, {18, Le32(7)}});
    SendOn([](CTcJob* j) { j->QueryClientLocation(); });
    Check("client location", 3004, 13, {});
    SendOn([](CTcJob* j) { j->QuerySystemNotice(); });
    Check("system notice", 3008, 13, {});
    SendOn([](CTcJob* j) { j->QueryBranchNotice(); });
    Check("branch notice", 3009, 16, {{12, Le32(8)}});

    // Logout with the model's logout request: function 116, then logged out.
    job = client->CreateLogoutJob(nullptr, 0, 0);
    ASSERT_TRUE(job->Wait(tctest::kWaitMs));
    EXPECT_EQ(job->m_nErrType, 0) << job->m_szErrText;
    job->DelRef();
    const std::vector<BYTE> logout = servers[0]->GetLastRequest(4000);
    ASSERT_GE(logout.size(), 16u);
    EXPECT_EQ(TcGetWord(&logout[14]), 116);
    EXPECT_EQ(client->GetState(), TC_STATE_LOGGEDOUT);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
}

TEST_F(RequestTest, AParameterTheRecordRefusesLeavesTheOthersInIt) {
    CTcJob* login = Login();
    ASSERT_EQ(login->m_nErrType, 0) << login->m_szErrText;
    login->DelRef();
    // Field 0 (a key that names no field) and 9999 are not in the
    // structure of an order (202); the code and quantity around them are.
    CTcParameterSet params;
    params.SetString(140, "600000");
    params.SetString(0, "202");
    params.SetString(9999, "x");
    params.SetString(144, "100");
    Call(202, &params)->DelRef();
    const std::vector<BYTE> call = servers[0]->GetLastRequest(4000);
    ASSERT_GE(call.size(), 43u);
    const DWORD record = TcGetDword(&call[39]);
    std::vector<char> text(call.begin() + 43, call.end());
    CTcDict* dict = client->GetFuncDict(0);
    CIXCommon ds(dict->GetDict(), static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToHostRead(202, text.data(), record));
    ds.MoveToLine(1);
    char value[64] = {};
    EXPECT_STREQ(ds.GetItemValueFromID(140, value, sizeof value), "600000");
    EXPECT_STREQ(ds.GetItemValueFromID(144, value, sizeof value), "100");
    EXPECT_STREQ(ds.GetItemValueFromID(120, value, sizeof value), "10001");
    dict->Release();
}

}  // namespace
