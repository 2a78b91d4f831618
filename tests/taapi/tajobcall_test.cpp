// TQL calls, redirect requests, raw commands and the version query against
// the loopback peer: the request as the server reads it, the answer as the
// caller reads it, server errors, time-outs and links dropped mid-answer.
#include <gtest/gtest.h>

#include <functional>

#include "tajobs_fixture.h"
#include "taapi/src/applayer/tajobframes.h"

namespace {

using namespace tatest;
using namespace kiv::taapi;

using Reply = std::function<CTALoopbackReply(const std::string& requestBody)>;

// One call job kind: how a test sets it up and how the peer's handler for
// it is installed.
struct CallKind {
    const char* cls;
    std::function<void(IJob*)> setUp;
    std::function<void(CTALoopbackJobs&, Reply)> serve;
};

const std::string kRequest = std::string("req\0with\0zeros", 14);

std::vector<CallKind> Kinds() {
    return {
        {"CTAJob_InetTQL",
         [](IJob* job) {
             job->Set("Name", "ACL.checkuser");
             job->Set("Body", kRequest.data(), static_cast<int>(kRequest.size()));
         },
         [](CTALoopbackJobs& jobs, Reply reply) {
             jobs.OnTql("ACL.checkuser", [reply](const CTATqlRequest& r) {
                 return reply(r.m_strName + ":" + r.m_strBody);
             });
         }},
        {"CTAJob_Redirect",
         [](IJob* job) {
             job->Set("ReqNo", 4650);
             job->Set("Target", 3);
             job->Set("UseBridge", 1);
             job->Set("Body", kRequest.data(), static_cast<int>(kRequest.size()));
         },
         [](CTALoopbackJobs& jobs, Reply reply) {
             jobs.OnRedirect(4650, [reply](const CTARedirectRequest& r) {
                 return reply(std::to_string(r.m_nTarget) + "/" + std::to_string(r.m_nUseBridge) +
                              ":" + r.m_strBody);
             });
         }},
        {"CTAJob_RAW",
         [](IJob* job) {
             job->Set("CmdNo", 9911);
             std::string option(51, '\0');
             option.replace(3, 5, "entry");
             job->Set("Option", option.data(), 51);
             job->Set("Body", kRequest.data(), static_cast<int>(kRequest.size()));
         },
         [](CTALoopbackJobs& jobs, Reply reply) {
             jobs.OnRaw(9911, [reply](const CTARawRequest& r) {
                 return reply(std::to_string(r.m_strOption.size()) + r.m_strOption.substr(3, 5) +
                              ":" + r.m_strBody);
             });
         }},
    };
}

// What each kind's handler makes of kRequest.
std::string Seen(const std::string& cls) {
    if (cls == "CTAJob_InetTQL") return "ACL.checkuser:" + kRequest;
    if (cls == "CTAJob_Redirect") return "3/1:" + kRequest;
    return "51entry:" + kRequest;
}

CTALoopbackReply Of(CTALoopbackReply::Kind kind, const std::string& body = std::string()) {
    CTALoopbackReply reply;
    reply.m_kind = kind;
    reply.m_body.assign(body.begin(), body.end());
    return reply;
}

// One way the server meets a call, and what the caller must see.
struct Outcome {
    const char* what;
    Reply reply;
    int timeoutMs;
    std::function<void(IJob* done, const std::string& cls)> check;
    bool dropsTheLink = false;
};

std::vector<Outcome> Outcomes() {
    return {
        {"an answer of 200 KiB, the request as the server read it over and over",
         [](const std::string& seen) {
             std::string big;
             while (big.size() < 200 * 1024) big += seen;
             return Of(CTALoopbackReply::kAnswer, big);
         },
         0,
         [](IJob* done, const std::string& cls) {
             EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
             EXPECT_EQ(IntOf(done, "ErrCode"), 0);
             const std::string body = BytesOf(done, "Body");
             const std::string seen = Seen(cls);
             ASSERT_GE(body.size(), 200u * 1024);
             EXPECT_TRUE(body.substr(0, seen.size()) == seen);
             EXPECT_EQ(body.size() % seen.size(), 0u);
         }},
        {"a server error",
         [](const std::string&) {
             CTALoopbackReply reply = Of(CTALoopbackReply::kError);
             reply.m_nErrCode = 3021;
             reply.m_strErrText = Gbk("权限不足");
             return reply;
         },
         0,
         [](IJob* done, const std::string&) {
             EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_SERVER);
             EXPECT_EQ(IntOf(done, "ErrCode"), 3021);
             EXPECT_EQ(TextOf(done, "ErrInfo"), Gbk("权限不足"));
             EXPECT_EQ(BytesOf(done, "Body"), "") << "a failed job holds no answer";
         }},
        {"silence", [](const std::string&) { return Of(CTALoopbackReply::kNone); }, 300,
         [](IJob* done, const std::string&) {
             EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
             EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_TIMEOUT);
             EXPECT_EQ(IntOf(done, "JobEvent"), TAJOB_EVENT_TIMEDOUT);
             EXPECT_EQ(BytesOf(done, "Body"), "") << "nor its request";
         }},
        {"a link dropped after 100 bytes of a 5,000-byte answer",
         [](const std::string&) {
             CTALoopbackReply reply = Of(CTALoopbackReply::kCut, Noise(5000));
             reply.m_nCutAt = 100;
             return reply;
         },
         0,
         [](IJob* done, const std::string&) {
             EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
             EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_NOT_CONNECTED);
             EXPECT_EQ(BytesOf(done, "Body"), "") << "neither its request nor the cut answer";
         },
         true},
    };
}

TEST(TAJobCall, EachKindFinishesOnceForEachWayTheServerAnswers) {
    for (const CallKind& kind : Kinds()) {
        for (const Outcome& outcome : Outcomes()) {
            SCOPED_TRACE(std::string(kind.cls) + ": " + outcome.what);
            JobsServer s;
            kind.serve(s.jobs(), outcome.reply);
            ASSERT_TRUE(s.Open());
            IJob* job = s.Make(kind.cls);
            kind.setUp(job);
            if (outcome.timeoutMs) job->Set("JobTimeOut", outcome.timeoutMs);
            IJob* done = s.Run(job);
            ASSERT_NE(done, nullptr);
            outcome.check(done, kind.cls);
            done->Release();
            // Nothing else finishes for the job.
            IJob* again = s.f().NextOf(kind.cls, 200);
            EXPECT_EQ(again, nullptr);
            if (again) again->Release();
            if (outcome.dropsTheLink) {
                IJob* closed = s.f().NextOf("CTAJob_Closed");
                ASSERT_NE(closed, nullptr) << "the dropped link is reported";
                closed->Release();
            }
        }
    }
}

TEST(TAJobCall, RequestsTheJobCannotBuildAreNotSent) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    IJob* tql = s.Make("CTAJob_InetTQL");
    tql->Set("Body", "x", 1);
    IJob* done = s.Run(tql);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_REQUEST);
    done->Release();

    IJob* raw = s.Make("CTAJob_RAW");
    const std::string option(256, 'o');
    raw->Set("Option", option.data(), 256);
    done = s.Run(raw);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_REQUEST);
    done->Release();
    EXPECT_EQ(s.server().GetRequestCount(TA_FUNC_TQL), 0);
    EXPECT_EQ(s.server().GetRequestCount(TA_FUNC_RAW), 0);
}

TEST(TAJobCall, EmptyBodiesTravelAndEchoByDefault) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    IJob* redirect = s.Make("CTAJob_Redirect");
    redirect->Set("ReqNo", 4629);
    IJob* done = s.Run(redirect);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    EXPECT_EQ(BytesOf(done, "Body"), "");
    EXPECT_EQ(IntOf(done, "ReqNo"), 4629);
    done->Release();

    IJob* tql = s.Make("CTAJob_InetTQL");
    tql->Set("Name", "ZXG:QueryVer");
    tql->Set("Body", "0", 1);
    done = s.Run(tql);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(BytesOf(done, "Body"), "0");
    EXPECT_EQ(TextOf(done, "Name"), "ZXG:QueryVer");
    done->Release();
}

TEST(TAJobCall, AnswersAreReadEveryFamilyAndCipher) {
    struct Row {
        int family;
        int cipher;
    };
    const Row rows[] = {{11, 0}, {11, 1}, {14, 2}, {14000, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.family << "/" << row.cipher);
        CTALoopbackOptions options;
        options.m_nCipherMode = row.cipher;
        const std::string attrs = "Family=\"" + std::to_string(row.family) + "\" CipherMode=\"" +
                                  std::to_string(row.cipher) + "\"";
        CTALoopbackServer server(options);
        CTALoopbackJobs jobs(server);
        ASSERT_TRUE(server.Start());
        EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())}, attrs)));
        IClient* client = f.Client(100);
        IJob* open = f.Open(client);
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
        open->Release();
        const std::string body = Noise(20000);
        IJob* job = f.Job(client, "CTAJob_InetTQL", 5);
        job->Set("Name", "CMS.1040");
        job->Set("Body", body.data(), static_cast<int>(body.size()));
        EXPECT_TRUE(job->Execute());
        job->Release();
        IJob* done = f.NextOf("CTAJob_InetTQL");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
        EXPECT_EQ(BytesOf(done, "Body"), body);
        done->Release();
    }
}

TEST(TAJobCall, VersionQueryTellsTheServersVersion) {
    JobsServer s;
    s.jobs().SetVersion("quote-7", "3.12.5");
    ASSERT_TRUE(s.Open());
    IJob* done = s.Run(s.Make("CTAJob_Version"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    EXPECT_EQ(BytesOf(done, "Body"), "3.12.5");
    EXPECT_EQ(IntOf(done, "ServerVer"), 1);
    EXPECT_EQ(TextOf(done, "ServerName"), "quote-7");
    done->Release();

    // A version answer that is no record fails the job, however it came.
    s.server().SetHandler(TA_FUNC_VERSION, [](const CTAFrame&) {
        CTALoopbackReply reply;
        reply.m_body = {1, 2, 3};
        return reply;
    });
    done = s.Run(s.Make("CTAJob_Version"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_UNPACK);
    EXPECT_EQ(IntOf(done, "ServerVer"), 0);
    done->Release();
}

TEST(TAJobCall, WithoutALinkEachKindFailsAtOnce) {
    JobsServer s;
    for (const CallKind& kind : Kinds()) {
        SCOPED_TRACE(kind.cls);
        IJob* job = s.Make(kind.cls);
        kind.setUp(job);
        IJob* done = s.Run(job);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
        // Nothing was sent: not the code of a link lost under a request.
        EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_CONNECT_FAILED);
        done->Release();
    }
}

}  // namespace
