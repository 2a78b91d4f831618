// TC50 logins and calls after them end to end: the 5X client's engine link
// carries the TC requests to a TA loopback server, which hands each one to
// a TC loopback server's account and answers with what it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "loopback/tcloopback.h"
#include "support/files.h"
#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

// A function the TC server does not serve: it answers with an error notice.
constexpr WORD kUnservedFunction = 700;

// The TC functions a login and the calls after it use, and the unserved one.
constexpr WORD kTcFunctions[] = {3001, 3002, 3005, 3006, 3007, 3014, 3017, 3020, 4000,
                                 kUnservedFunction};

// The GBK bytes of "账号或密码错误" and "委托已提交".
const std::string kWrongPasswordGbk = "\xD5\xCB\xBA\xC5\xBB\xF2\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3";
const std::string kOrderTakenGbk = "\xCE\xAF\xCD\xD0\xD2\xD1\xCC\xE1\xBD\xBB";

class TA5XLogin : public ::testing::Test {
protected:
    // The TC account's server settings.
    virtual CTcLoopbackOptions TcOptions() const { return CTcLoopbackOptions(); }

    void SetUp() override {
        ASSERT_TRUE(rig.started);
        tcServer = std::make_unique<CTcLoopbackServer>(TcOptions());
        for (WORD func : kTcFunctions) {
            rig.server.SetHandler(func, [this](const CTAFrame& request) { return Bridge(request); });
        }
        // The certificate that verifies the server's key, where the engine's
        // TC model reads it when its first 5X client is made.
        const std::filesystem::path folder =
            std::filesystem::path(rig.fixture->home().path()) / "Certificate";
        std::filesystem::create_directories(folder);
        const std::vector<BYTE> cert = tcServer->MakeCertificate();
        kivtest::writeFile((folder / "LOOPSEC.pfx").string(), std::string(cert.begin(), cert.end()));
        client = rig.OpenClient("CT_5X");
        ASSERT_NE(client, nullptr);
    }

    // The frame as the TC server's packet (plain, header, option area, body),
    // answered by the TC server.
    CTALoopbackReply Bridge(const CTAFrame& request) {
        std::vector<BYTE> packet(TC_REQ_HEADER_SIZE, 0);
        TcPutDword(&packet[1], request.m_dwTransId);
        packet[5] = static_cast<BYTE>(request.m_option.size());
        TcPutWord(&packet[6], static_cast<WORD>(request.m_body.size()));
        TcPutWord(&packet[8], static_cast<WORD>(request.m_body.size()));
        TcPutWord(&packet[10], request.m_wFuncNo);
        packet.insert(packet.end(), request.m_option.begin(), request.m_option.end());
        packet.insert(packet.end(), request.m_body.begin(), request.m_body.end());
        CTALoopbackReply reply;
        std::vector<BYTE> answer;
        if (!tcServer->AnswerPacket(packet, &answer)) {
            reply.m_kind = CTALoopbackReply::kClose;
            return reply;
        }
        // The answer's own function: the request's, or an error notice.
        reply.m_wFuncNo = TcGetWord(&answer[10]);
        reply.m_body.assign(answer.begin() + TC_ANS_HEADER_SIZE, answer.end());
        return reply;
    }

    IJob* Login(const char* tradePassword) {
        return rig.Run(client, "CTAJob_TC50_Login", [&](IJob* j) {
            EXPECT_TRUE(j->Set("ParamString", 120, "10001", 0));
            EXPECT_TRUE(j->Set("ParamString", 134, tradePassword, 1));
            EXPECT_TRUE(j->Set("ParamString", 138, "222222", 1));
        });
    }

    // A text field of a row of a finished job's result set.
    static std::string Field(IJob* job, WORD id, DWORD row) {
        CIXCommon* result = nullptr;
        if (!job->Get("ResultSet", &result) || result == nullptr) return "<none>";
        if (!result->MoveToLine(row)) return "<no row>";
        char value[256] = {};
        return result->GetItemValueFromID(id, value, sizeof value) ? value : "<absent>";
    }

    FamilyRig rig;
    std::unique_ptr<CTcLoopbackServer> tcServer;
    CTcLoopbackServer& tc() { return *tcServer; }
    IClient* client = nullptr;
};

TEST_F(TA5XLogin, ALoginThenCallsOnTheAccount) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();
    for (WORD func : {3002, 3006, 3007}) {
        EXPECT_EQ(tc().GetRequestCount(func), 1) << "login step of " << func;
    }
    EXPECT_EQ(tc().GetRequestCount(4000), 3) << "session, shareholder and bank lists";

    // Shareholder codes: every row of the account.
    IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall", [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    EXPECT_EQ(Field(job, 123, 1), "A000000001");
    EXPECT_EQ(Field(job, 123, 2), "0000000002");
    EXPECT_EQ(Field(job, 123, 3), "<no row>");
    job->Release();

    // An order: the server's text reaches the caller in GBK.
    job = rig.Run(client, "CTAJob_TC50_FuncCall", [](IJob* j) {
        EXPECT_TRUE(j->Set("FuncID", 202));
        EXPECT_TRUE(j->Set("ParamString", 130, "0", 0));
        EXPECT_TRUE(j->Set("ParamString", 140, "600000", 0));
        EXPECT_TRUE(j->Set("ParamString", 145, "10.50", 0));
        EXPECT_TRUE(j->Set("ParamString", 144, "200", 0));
    });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    EXPECT_EQ(TextOf(job, "ErrInfo"), kOrderTakenGbk);
    EXPECT_EQ(Field(job, 146, 1), "1");
    job->Release();
    const std::vector<CTcLoopbackOrder> orders = tc().GetOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].m_strCode, "600000");
    EXPECT_EQ(orders[0].m_strPrice, "10.50");
    EXPECT_EQ(orders[0].m_strQuantity, "200");
}

TEST_F(TA5XLogin, AWrongPasswordFailsWithTheServersTextInGbk) {
    IJob* login = Login("999999");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(IntOf(login, "ErrType"), TC_ERRTYPE_RETURN_NO);
    EXPECT_EQ(IntOf(login, "ErrCode"), -11);
    EXPECT_EQ(TextOf(login, "ErrInfo"), kWrongPasswordGbk);
    CIXCommon* result = reinterpret_cast<CIXCommon*>(1);
    EXPECT_TRUE(login->Get("ResultSet", &result));
    EXPECT_EQ(result, nullptr);
    login->Release();
    EXPECT_EQ(tc().GetRequestCount(3007), 0) << "the login stops at the client check";

    // The same link logs in with the right password afterwards.
    login = Login("111111");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();
}

TEST_F(TA5XLogin, AnErrorNoticeEndsACallWithTheServersCodeAndText) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();

    IJob* job = rig.Run(client, "CTAJob_TC50_RawCall", [](IJob* j) {
        EXPECT_TRUE(j->Set("FuncID", kUnservedFunction));
        EXPECT_TRUE(j->Set("ParamRaw", "x", 1));
    });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), TC_ERRTYPE_SERVER);
    EXPECT_EQ(IntOf(job, "ErrCode"), 9999);
    EXPECT_EQ(TextOf(job, "ErrInfo"), Gbk("不支持的功能"));
    job->Release();
}

TEST_F(TA5XLogin, ALocalTextOfTheTcApiArrivesInGbk) {
    // A function call before any login fails in the TC API with its own text.
    IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall", [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(TextOf(job, "ErrInfo"), Gbk("系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(2)。"));
    job->Release();
}

// Three shareholder codes two to a page, the answers' total claiming five.
class TA5XPagedLogin : public TA5XLogin {
protected:
    CTcLoopbackOptions TcOptions() const override {
        CTcLoopbackOptions options;
        options.m_holders = {{1, "A1"}, {2, "B2"}, {1, "A3"}};
        options.m_nHolderPageSize = 2;
        options.m_nHolderTotalExtra = 2;
        return options;
    }
};

TEST_F(TA5XPagedLogin, AMultiPageCallGathersEveryPage) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();

    int before = tc().GetRequestCount(4000);
    IJob* job = rig.Run(client, "CTAJob_TC50_MultiPageCall", [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    EXPECT_EQ(tc().GetRequestCount(4000) - before, 3) << "pages of 2, 1 and 0 rows";
    EXPECT_EQ(Field(job, 123, 1), "A1");
    EXPECT_EQ(Field(job, 123, 2), "B2");
    EXPECT_EQ(Field(job, 123, 3), "A3");
    EXPECT_EQ(Field(job, 123, 4), "<no row>");
    job->Release();

    // The same as DODAD text: every code in the body.
    before = tc().GetRequestCount(4000);
    job = rig.Run(client, "CTAJob_TC50_MultiPageCall_DODAD", [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    EXPECT_EQ(tc().GetRequestCount(4000) - before, 3);
    const char* body = nullptr;
    int length = 0;
    job->Get("Body", &body, &length);
    const std::string text(body ? body : "", static_cast<size_t>(length > 0 ? length : 0));
    for (const char* code : {"A1", "B2", "A3"}) EXPECT_NE(text.find(code), std::string::npos) << text;
    job->Release();
}

}  // namespace
