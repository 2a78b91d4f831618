// TC50 jobs end to end: the TC API writes the request, the 5X client's link
// carries it to the loopback server, and the answer (or its failure) ends
// the engine job once with the TC job's result.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

constexpr WORD kRawFunc = 700;

std::vector<BYTE> RawAnswer(int code, const std::string& data) {
    std::vector<BYTE> body(8 + data.size());
    TcPutDword(body.data(), static_cast<DWORD>(code));
    TcPutDword(body.data() + 4, static_cast<DWORD>(data.size()));
    std::memcpy(body.data() + 8, data.data(), data.size());
    return body;
}

std::string BodyText(IJob* job) {
    const char* body = nullptr;
    int length = 0;
    job->Get("Body", &body, &length);
    return std::string(body ? body : "", static_cast<size_t>(length));
}

// What the server does with the next raw call.
enum Mode { kAnswer, kServerError, kSilent, kDropMidAnswer, kOtherFunction };

class TA5XRawCalls : public ::testing::TestWithParam<int> {};

TEST_P(TA5XRawCalls, EndAsTheServerAnswers) {
    const int cipher = GetParam();
    FamilyRig rig(cipher);
    ASSERT_TRUE(rig.started);
    std::atomic<int> mode{kAnswer};
    std::mutex seenLock;  // the server's thread writes what it saw
    std::vector<BYTE> seen;
    rig.server.SetHandler(kRawFunc, [&](const CTAFrame& request) {
        {
            std::lock_guard<std::mutex> guard(seenLock);
            seen = request.m_body;
        }
        CTALoopbackReply reply;
        switch (mode.load()) {
            case kServerError:
                reply.m_kind = CTALoopbackReply::kError;
                reply.m_nErrCode = -42;
                reply.m_strErrText = "rejected";
                break;
            case kSilent: reply.m_kind = CTALoopbackReply::kNone; break;
            case kDropMidAnswer:
                reply.m_kind = CTALoopbackReply::kClose;
                reply.m_body = {0, 0, 0, 0, 0x4E, 1, 0};
                break;
            case kOtherFunction: {
                // A plain answer (the link has no cipher) of the request's id that names function
                // 701.
                const std::vector<BYTE> body = RawAnswer(0, "x");
                reply.m_kind = CTALoopbackReply::kRaw;
                reply.m_body.assign(16, 0);
                reply.m_body[4] = TA_FAMILY_14;
                TcPutDword(reply.m_body.data() + 5, request.m_dwTransId);
                TcPutWord(reply.m_body.data() + 10, kRawFunc + 1);
                TcPutWord(reply.m_body.data() + 12, static_cast<WORD>(body.size()));
                TcPutWord(reply.m_body.data() + 14, static_cast<WORD>(body.size()));
                reply.m_body.insert(reply.m_body.end(), body.begin(), body.end());
                break;
            }
            default: reply.m_body = RawAnswer(0, "world"); break;
        }
        return reply;
    });

    struct Step {
        Mode mode;
        int errType;
        int errCode;
        std::string info;  // part of ErrInfo, or the body on success
    };
    const Step steps[] = {
        {kAnswer, 0, 0, "world"},
        {kServerError, TAERR_TYPE_SERVER, -42, "rejected"},
        {kOtherFunction, TAERR_TYPE_LOCAL, TC_ERR_UNKNOWN_ANSWER,
         Gbk("请求发生错误，但是错误通知协议因客户端版本过低而不能识别。")},
        {kSilent, TAERR_TYPE_LOCAL, TAERR_TIMEOUT, ""},
        {kDropMidAnswer, TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED,
         Gbk("通讯错误或者客户机错误(7:10004)。")},
    };
    for (const Step& step : steps) {
        // A hand-made answer can only be plain.
        if (step.mode == kOtherFunction && cipher != TA_CIPHER_NONE) continue;
        SCOPED_TRACE("mode " + std::to_string(step.mode));
        IClient* client = rig.OpenClient("CT_5X");
        ASSERT_NE(client, nullptr);
        mode = step.mode;
        {
            std::lock_guard<std::mutex> guard(seenLock);
            seen.clear();
        }
        IJob* job = rig.Run(
            client, "CTAJob_TC50_RawCall",
            [](IJob* j) {
                EXPECT_TRUE(j->Set("FuncID", kRawFunc));
                EXPECT_TRUE(j->Set("ParamRaw", "hello", 5));
            },
            step.mode == kSilent ? 300 : 0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrType"), step.errType) << TextOf(job, "ErrInfo");
        EXPECT_EQ(IntOf(job, "ErrCode"), step.errCode);
        if (step.errType == 0) {
            EXPECT_EQ(BodyText(job), step.info);
        } else if (!step.info.empty()) {
            EXPECT_EQ(TextOf(job, "ErrInfo"), step.info);
        }
        // The request: the raw part's length, then the part.
        {
            std::lock_guard<std::mutex> guard(seenLock);
            EXPECT_EQ(seen, (std::vector<BYTE>{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}));
        }
        job->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, TA5XRawCalls,
                         ::testing::Values(TA_CIPHER_NONE, TA_CIPHER_BLOWFISH, TA_CIPHER_SESSION));

TEST(TA5XJobs, JobsWithoutLinkOrDictionaryEndAtOnce) {
    FamilyRig rig;
    ASSERT_TRUE(rig.started);
    // No link yet: nothing is sent, which the connection-failed code tells.
    IClient* idle = rig.fixture->Client(100, "CT_5X");
    IJob* job = rig.Run(idle, "CTAJob_TC50_SimpCall");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrCode"), TAERR_CONNECT_FAILED);
    job->Release();
    // Not a 5X client.
    IClient* inet = rig.OpenClient("CT_INET");
    ASSERT_NE(inet, nullptr);
    job = rig.Run(inet, "CTAJob_TC50_FuncCall");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(IntOf(job, "ErrCode"), TAERR_NOT_CONNECTED);
    job->Release();
    // A function call before any login has no dictionary: the TC job fails
    // it locally and nothing is sent.
    IClient* client = rig.OpenClient("CT_5X");
    ASSERT_NE(client, nullptr);
    for (const char* cls :
         {"CTAJob_TC50_FuncCall", "CTAJob_TC50_DODAD", "CTAJob_TC50_MultiPageCall"}) {
        SCOPED_TRACE(cls);
        job = rig.Run(client, cls, [](IJob* j) {
            j->Set("FuncID", 1122);
            j->Set("ParamString", 120, "12345", 0);
        });
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrType"), TAERR_TYPE_LOCAL) << TextOf(job, "ErrInfo");
        EXPECT_NE(IntOf(job, "ErrCode"), 0);
        CIXCommon* result = reinterpret_cast<CIXCommon*>(1);
        EXPECT_TRUE(job->Get("ResultSet", &result));
        EXPECT_EQ(result, nullptr);
        job->Release();
    }
}

TEST(TA5XJobs, KeysAreKeptForTheRun) {
    EngineFixture f(EngineXml("", ""));
    IClient* client = f.Client(100, "CT_5X");
    IJob* job = f.Job(client, "CTAJob_TC50_Login", 2);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->Set("FuncID", 100));
    EXPECT_TRUE(job->Set("FuncType", 3));
    EXPECT_TRUE(job->Set("JobLong", 77));
    EXPECT_TRUE(job->Set("TransRang", 0, 2));
    EXPECT_TRUE(job->Set("ParamString", 134, "secret", 1));
    EXPECT_TRUE(job->Set("ParamInt", 125, 1));
    EXPECT_TRUE(job->Set("ParamBinary", 500, "ab", 2, 0));
    EXPECT_FALSE(job->Set("ParamBinary", 500, "ab", -1, 0));
    EXPECT_FALSE(job->Set("ParamAttach", "ab", -1));
    EXPECT_EQ(IntOf(job, "FuncID"), 100);
    EXPECT_EQ(IntOf(job, "FuncType"), 3);
    EXPECT_EQ(IntOf(job, "JobLong"), 77);
    // Keys of every job pass through.
    EXPECT_TRUE(job->Set("JobTimeOut", 1234));
    EXPECT_EQ(IntOf(job, "JobTimeOut"), 1234);
    EXPECT_FALSE(job->Set("NoSuchKey", 1));
    job->Release();
}

}  // namespace
