// TC50 logins run in stages end to end: a login split over two jobs on the
// same link ("TransRang"), and the simple call a caller runs between the
// key negotiation and the client check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "taapi/src/applayer-5x/ta5x_tclogin_support.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

// The GBK bytes of "账号或密码错误".
const std::string kTa5xstagesWrongPasswordGbk =
    "\xD5\xCB\xBA\xC5\xBB\xF2\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3";

// The identity check a simple call runs: answered as the login is.
constexpr WORD kIdentityCheck = 100;

// The request numbers of a connection: simple call, client check and
// function call, by the capability flags the server states.
struct CallNumbers {
    DWORD capabilities;
    WORD simple;
    WORD check;
    WORD function;
};

const CallNumbers kCallNumbers[] = {
    {0, 3013, 3006, 4000},
    {3, 3013, 3017, 3018},
    {4, 3019, 3020, 3021},
    {7, 3019, 3020, 3021},
};

class TA5XStagedLogin : public TA5XLogin, public ::testing::WithParamInterface<CallNumbers> {
protected:
    CTcLoopbackOptions TcOptions() const override {
        CTcLoopbackOptions options;
        options.m_dwCapabilities = GetParam().capabilities;
        return options;
    }

    // Every login step's request came once.
    void ExpectEachStepOnce() {
        for (WORD func : {WORD{3002}, WORD{3005}, GetParam().check, WORD{3007}}) {
            EXPECT_EQ(tc().GetRequestCount(func), 1) << "login step of " << func;
        }
        EXPECT_EQ(tc().GetRequestCount(GetParam().function), 3)
            << "session, shareholder and bank lists";
    }

    // The logged-in client's shareholder codes.
    void ExpectLoggedIn() {
        IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall",
                            [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
        EXPECT_EQ(Field(job, 123, 1), "A000000001");
        job->Release();
    }
};

TEST_P(TA5XStagedLogin, ASimpleCallBetweenTheStagesOfALogin) {
    // Stage one: server information and key negotiation only.
    IJob* login = Login("111111", "CTAJob_TC50_Login", 0, 2);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();
    EXPECT_EQ(tc().GetRequestCount(3005), 1);
    EXPECT_EQ(tc().GetRequestCount(GetParam().check), 0) << "the first stage ends before the check";

    // The identity check as a simple call, with the login's dictionary and
    // account: its result set is the server's answer.
    IJob* job = rig.Run(client, "CTAJob_TC50_SimpCall",
                        [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", kIdentityCheck)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    EXPECT_EQ(Field(job, 120, 1), "10001");
    EXPECT_EQ(Field(job, 1248, 1), "SESSION-10001");
    EXPECT_EQ(Field(job, 110, 1), "X1");
    job->Release();
    EXPECT_EQ(tc().GetRequestCount(GetParam().simple), 1);

    // The same as DODAD text.
    job = rig.Run(client, "CTAJob_TC50_SimpCall_DODAD",
                  [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", kIdentityCheck)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    const std::string text = Body(job);
    for (const char* value : {"SESSION-10001", "X1"}) {
        EXPECT_NE(text.find(value), std::string::npos) << value << " in " << text;
    }
    job->Release();
    EXPECT_EQ(tc().GetRequestCount(GetParam().simple), 2);

    // Stage two: the rest of the login.
    login = Login("111111", "CTAJob_TC50_Login", 3, 0);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();
    ExpectEachStepOnce();
    ExpectLoggedIn();
}

INSTANTIATE_TEST_SUITE_P(ByCapabilities, TA5XStagedLogin, ::testing::ValuesIn(kCallNumbers),
                         [](const ::testing::TestParamInfo<CallNumbers>& info) {
                             return "Capabilities" + std::to_string(info.param.capabilities);
                         });

TEST_F(TA5XLogin, ASimpleCallTheServerRefusesFailsWithItsReturnNumber) {
    // The first stage takes any password: the server sees none yet.
    IJob* login = Login("999999", "CTAJob_TC50_Login", 0, 2);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();

    for (const char* cls : {"CTAJob_TC50_SimpCall", "CTAJob_TC50_SimpCall_DODAD"}) {
        SCOPED_TRACE(cls);
        IJob* job =
            rig.Run(client, cls, [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", kIdentityCheck)); });
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrType"), TC_ERRTYPE_RETURN_NO);
        EXPECT_EQ(IntOf(job, "ErrCode"), -11);
        EXPECT_EQ(TextOf(job, "ErrInfo"), kTa5xstagesWrongPasswordGbk);
        CIXCommon* result = reinterpret_cast<CIXCommon*>(1);
        EXPECT_TRUE(job->Get("ResultSet", &result));
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(Body(job), "");
        job->Release();
    }
    EXPECT_EQ(tc().GetRequestCount(3013), 2);
}

// A whole login split over two jobs on the same link: where the first ends
// and the second begins, and what the server saw of the first.
struct Split {
    int last;
    int first;
    int checksAfterFirst;
    int callsAfterFirst;
};

const Split kSplits[] = {
    {2, 3, 0, 0},    // before the client check
    {11, 12, 1, 3},  // after the lists, before the last hook
};

class TA5XSplitLogin : public TA5XLogin, public ::testing::WithParamInterface<Split> {};

TEST_P(TA5XSplitLogin, RunsEachStepOnceAndEndsLoggedIn) {
    const Split& split = GetParam();
    IJob* login = Login("111111", "CTAJob_TC50_Login", 0, split.last);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();
    EXPECT_EQ(tc().GetRequestCount(3005), 1);
    EXPECT_EQ(tc().GetRequestCount(3006), split.checksAfterFirst);
    EXPECT_EQ(tc().GetRequestCount(4000), split.callsAfterFirst);

    login = Login("111111", "CTAJob_TC50_Login", split.first, 0);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(IntOf(login, "ErrType"), 0) << TextOf(login, "ErrInfo");
    login->Release();
    for (WORD func : {3002, 3005, 3006, 3007}) {
        EXPECT_EQ(tc().GetRequestCount(func), 1) << "login step of " << func;
    }
    EXPECT_EQ(tc().GetRequestCount(4000), 3);

    IJob* job = rig.Run(client, "CTAJob_TC50_FuncCall",
                        [](IJob* j) { EXPECT_TRUE(j->Set("FuncID", 1122)); });
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrType"), 0) << TextOf(job, "ErrInfo");
    job->Release();
}

INSTANTIATE_TEST_SUITE_P(AtTheHooks, TA5XSplitLogin, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<Split>& info) {
                             return "Last" + std::to_string(info.param.last);
                         });

}  // namespace
