// TC50 logins and calls after them end to end: the 5X client's engine link
// carries the TC requests to a TA loopback server, which hands each one to
// a TC loopback server's account and answers with what it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "taapi/src/applayer-5x/ta5x_tclogin_support.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

// The GBK bytes of "账号或密码错误" and "委托已提交".
const std::string kWrongPasswordGbk = "\xD5\xCB\xBA\xC5\xBB\xF2\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3";
const std::string kOrderTakenGbk = "\xCE\xAF\xCD\xD0\xD2\xD1\xCC\xE1\xBD\xBB";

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
    IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall",
                        [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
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

// The login answer was read with the entry dictionary of its key
// negotiation, which the login job itself gave up for the function
// dictionary of its later steps. The next negotiation replaces the
// client's entry dictionary while the finished login's answer is still
// to be read (as a caller reads it after the engine moved on).
TEST_F(TA5XLogin, ALoginsAnswerStaysReadableAfterTheClientNegotiatesAgain) {
    IJob* login = Login("111111");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    EXPECT_EQ(tc().GetRequestCount(4000), 3) << "the later steps built their records";

    IJob* again = Login("111111", "CTAJob_TC50_Login", 0, 2);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(IntOf(again, "ErrType"), 0) << TextOf(again, "ErrInfo");
    again->Release();
    EXPECT_EQ(tc().GetRequestCount(3005), 2) << "the key was negotiated again";

    CIXCommon* result = nullptr;
    ASSERT_TRUE(login->Get("ResultSet", &result));
    ASSERT_NE(result, nullptr);
    // The return line: the branch and the account the server names.
    char message[256] = {};
    ASSERT_TRUE(result->GetErrmsg(message, sizeof message));
    EXPECT_EQ(std::string(message).rfind("8,10001,", 0), 0u) << message;
    EXPECT_EQ(Field(login, 1248, 1), "SESSION-10001");
    EXPECT_EQ(Field(login, 110, 1), "X1");
    login->Release();
}

TEST_F(TA5XLogin, ADodadLoginHandsTheLoginAnswerAsText) {
    IJob* login = Login("111111", "CTAJob_TC50_Login_DODAD");
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    // The login answer's row: the session value and the account's second
    // text, as the server sent them.
    EXPECT_EQ(Field(login, 1248, 1), "SESSION-10001");
    const std::string text = Body(login);
    for (const char* value : {"SESSION-10001", "X1"}) {
        EXPECT_NE(text.find(value), std::string::npos) << value << " in " << text;
    }
    login->Release();
    EXPECT_EQ(tc().GetRequestCount(3006), 1);

    // The client is logged in: a call on the account goes through.
    IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall",
                        [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    job->Release();
}

TEST_F(TA5XLogin, AFailedDodadLoginHasNoBody) {
    IJob* login = Login("999999", "CTAJob_TC50_Login_DODAD");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(IntOf(login, "ErrType"), TC_ERRTYPE_RETURN_NO);
    EXPECT_EQ(IntOf(login, "ErrCode"), -11);
    EXPECT_EQ(Body(login), "");
    login->Release();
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
    IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall",
                        [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(TextOf(job, "ErrInfo"),
              Gbk("系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(2)。"));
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
    IJob* job = rig.Run(client, "CTAJob_TC50_MultiPageCall",
                        [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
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
    job = rig.Run(client, "CTAJob_TC50_MultiPageCall_DODAD",
                  [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    EXPECT_EQ(tc().GetRequestCount(4000) - before, 3);
    const std::string text = Body(job);
    for (const char* code : {"A1", "B2", "A3"})
        EXPECT_NE(text.find(code), std::string::npos) << text;
    job->Release();
}

}  // namespace
