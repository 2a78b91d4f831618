// The secure-channel jobs of the HTTP-carried 5X family against the
// loopback server: the shake and the touch over family 14000 and 14, with
// and without a cipher, server errors, time-outs and links dropped while
// the answer is on its way.
#include <gtest/gtest.h>

#include <atomic>

#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-5xh/ta5xhjobs.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

struct ShakeCase {
    const char* cls;
    int cipher;
    int errType;
    int errCode;
};

class TA5XHJobs : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(TA5XHJobs, ShakeNeedsAnEncipheredLinkAndTouchDoesNot) {
    const ShakeCase& c = GetParam();
    FamilyRig rig(c.cipher);
    ASSERT_TRUE(rig.started);
    IClient* client = rig.OpenClient(c.cls);
    ASSERT_NE(client, nullptr);

    IJob* shake = rig.Run(client, "CTAJob_5xhSSLShake");
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(IntOf(shake, "ErrType"), c.errType) << TextOf(shake, "ErrInfo");
    EXPECT_EQ(IntOf(shake, "ErrCode"), c.errCode);
    shake->Release();
    EXPECT_EQ(rig.server.GetRequestCount(TA5XH_FUNC_SHAKE), 1);

    IJob* touch = rig.Run(client, "CTAJob_5xhSSLTouch");
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(IntOf(touch, "ErrType"), 0) << TextOf(touch, "ErrInfo");
    touch->Release();
    EXPECT_EQ(rig.server.GetRequestCount(TA5XH_FUNC_TOUCH), 1);
}

INSTANTIATE_TEST_SUITE_P(
    FamiliesAndCiphers, TA5XHJobs,
    ::testing::Values(ShakeCase{"CT_5XH", TA_CIPHER_SESSION, 0, 0},
                      ShakeCase{"CT_5XH", TA_CIPHER_BLOWFISH, 0, 0},
                      ShakeCase{"CT_5X", TA_CIPHER_3DES, 0, 0},
                      ShakeCase{"CT_5XH", TA_CIPHER_NONE, TAERR_TYPE_LOCAL, TA5XH_ERR_NOT_SECURE},
                      ShakeCase{"CT_5X", TA_CIPHER_NONE, TAERR_TYPE_LOCAL, TA5XH_ERR_NOT_SECURE}));

// What the server does with the next request of either job.
enum ShakeMode { kEcho, kError, kShakeSilent, kShakeDropMidAnswer, kOtherNonce };

TEST(TA5XHJobFailures, ErrorsTimeOutsDropsAndWrongNonces) {
    FamilyRig rig(TA_CIPHER_BLOWFISH);
    ASSERT_TRUE(rig.started);
    std::atomic<int> mode{kEcho};
    auto handler = [&mode](const CTAFrame& request) {
        CTALoopbackReply reply;
        reply.m_body = request.m_body;
        switch (mode.load()) {
            case kError:
                reply.m_kind = CTALoopbackReply::kError;
                reply.m_nErrCode = -17;
                reply.m_strErrText = "shake refused";
                break;
            case kShakeSilent: reply.m_kind = CTALoopbackReply::kNone; break;
            case kShakeDropMidAnswer:
                // The first bytes of an answer header, then the end of the link.
                reply.m_kind = CTALoopbackReply::kClose;
                reply.m_body = {0, 0, 0, 0, 0x4E, 1};
                break;
            case kOtherNonce:
                for (BYTE& b : reply.m_body) b ^= 0x5A;
                break;
            default: break;
        }
        return reply;
    };
    rig.server.SetHandler(TA5XH_FUNC_SHAKE, handler);
    rig.server.SetHandler(TA5XH_FUNC_TOUCH, handler);

    struct Step {
        const char* cls;
        ShakeMode mode;
        int errType;
        int errCode;
    };
    const Step steps[] = {
        {"CTAJob_5xhSSLShake", kError, TAERR_TYPE_SERVER, -17},
        {"CTAJob_5xhSSLTouch", kError, TAERR_TYPE_SERVER, -17},
        {"CTAJob_5xhSSLShake", kOtherNonce, TAERR_TYPE_LOCAL, TAERR_UNPACK},
        {"CTAJob_5xhSSLShake", kShakeSilent, TAERR_TYPE_LOCAL, TAERR_TIMEOUT},
        {"CTAJob_5xhSSLTouch", kShakeSilent, TAERR_TYPE_LOCAL, TAERR_TIMEOUT},
        {"CTAJob_5xhSSLShake", kShakeDropMidAnswer, TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED},
        {"CTAJob_5xhSSLTouch", kShakeDropMidAnswer, TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.cls) + " mode " + std::to_string(step.mode));
        IClient* client = rig.OpenClient("CT_5XH");
        ASSERT_NE(client, nullptr);
        mode = step.mode;
        IJob* job = rig.Run(client, step.cls, step.mode == kShakeSilent ? 300 : 0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrType"), step.errType) << TextOf(job, "ErrInfo");
        EXPECT_EQ(IntOf(job, "ErrCode"), step.errCode);
        if (step.errType == TAERR_TYPE_SERVER) {
            EXPECT_EQ(TextOf(job, "ErrInfo"), "shake refused");
        }
        job->Release();
        if (step.mode == kShakeDropMidAnswer) {
            IJob* closed = rig.fixture->NextOf("CTAJob_Closed");
            ASSERT_NE(closed, nullptr) << "the dropped link is reported";
            EXPECT_EQ(IntOf(closed, "ErrCode"), TAERR_NOT_CONNECTED);
            closed->Release();
        }
    }

    // Without a link both end at once, nothing sent.
    IClient* idle = rig.fixture->Client(100, "CT_5XH");
    for (const char* cls : {"CTAJob_5xhSSLShake", "CTAJob_5xhSSLTouch"}) {
        IJob* job = rig.Run(idle, cls);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrCode"), TAERR_CONNECT_FAILED);
        job->Release();
    }
}

}  // namespace
