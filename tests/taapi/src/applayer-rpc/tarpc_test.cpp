// The RPC client family: its frames byte for byte and against broken
// input, and invoke jobs end to end against the loopback server.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-rpc/tarpcframes.h"
#include "taapi/src/applayer/tajobframes.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

std::vector<BYTE> Bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

TEST(TARPCFrames, InvokeRequestsAreNameAndArguments) {
    std::vector<BYTE> body;
    ASSERT_TRUE(TAMakeRPCInvokeSequence("Svc.Get", std::string("a\0b", 3), body));
    EXPECT_EQ(body, Bytes(std::string("Svc.Get\0\x03\x00"
                                      "a\0b",
                                      13)));
    std::string name;
    std::string args;
    ASSERT_TRUE(TAParseRPCInvoke(body, name, args));
    EXPECT_EQ(name, "Svc.Get");
    EXPECT_EQ(args, std::string("a\0b", 3));

    EXPECT_TRUE(TAMakeRPCInvokeSequence("m", std::string(65535, 'x'), body));
    EXPECT_EQ(body.size(), 2u + 2 + 65535);
    std::vector<BYTE> kept = body;
    EXPECT_FALSE(TAMakeRPCInvokeSequence("m", std::string(65536, 'x'), body));
    EXPECT_FALSE(TAMakeRPCInvokeSequence("", "", body));
    EXPECT_FALSE(TAMakeRPCInvokeSequence(std::string(256, 'n'), "", body));
    EXPECT_FALSE(TAMakeRPCInvokeSequence(std::string("a\0b", 3), "", body));
    EXPECT_EQ(body, kept);

    // Cut anywhere, an invoke does not read.
    ASSERT_TRUE(TAMakeRPCInvokeSequence("Svc.Get", "args", body));
    for (size_t n = 0; n < body.size(); ++n) {
        std::vector<BYTE> cut(body.begin(), body.begin() + static_cast<long>(n));
        EXPECT_FALSE(TAParseRPCInvoke(cut, name, args)) << n;
    }
}

TEST(TARPCFrames, ResultsCarryCodeMessageAndData) {
    CTARPCResult result;
    result.m_nCode = -7;
    result.m_strMessage = "no";
    result.m_strResult = "data";
    const std::vector<BYTE> body = TABuildRPCResult(result);
    EXPECT_EQ(body, Bytes(std::string("\xF9\xFF\xFF\xFFno\0\x04\x00"
                                      "data",
                                      13)));
    CTARPCResult read;
    ASSERT_TRUE(TAParseRPCResult(body, read));
    EXPECT_EQ(read.m_nCode, -7);
    EXPECT_EQ(read.m_strMessage, "no");
    EXPECT_EQ(read.m_strResult, "data");
    for (size_t n = 0; n < body.size(); ++n) {
        CTARPCResult cut;
        cut.m_nCode = 99;
        EXPECT_FALSE(TAParseRPCResult(
            std::vector<BYTE>(body.begin(), body.begin() + static_cast<long>(n)), cut));
        EXPECT_EQ(cut.m_nCode, 99);
    }
}

TEST(TARPCFrames, X7PushesAreCheckedBeforeUse) {
    CTAX7Push push;
    push.m_bMode = TAX7_BY_ROAM;
    push.m_nPushType = 105;
    push.m_strAddress = "user1";
    push.m_strBody = "{\"recv_type\":1}";
    const std::vector<BYTE> body = TABuildX7Push(push);
    // Head block: 11 bytes (mode, type, "user1\0"), then the body's count.
    EXPECT_EQ(body.size(), 2u + 11 + 2 + push.m_strBody.size());
    EXPECT_EQ(body[0], 11);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[2], TAX7_BY_ROAM);
    CTAX7Push read;
    ASSERT_TRUE(TAParseX7Push(body, read));
    EXPECT_EQ(read.m_bMode, TAX7_BY_ROAM);
    EXPECT_EQ(read.m_nPushType, 105);
    EXPECT_EQ(read.m_strAddress, "user1");
    EXPECT_EQ(read.m_strBody, push.m_strBody);
    EXPECT_STREQ(TAX7PushClass(TAX7_BY_ROUTE), "CTAJob_PushingX7ByRoute");
    EXPECT_STREQ(TAX7PushClass(TAX7_BY_ROAM), "CTAJob_PushingX7ByRoam");
    EXPECT_STREQ(TAX7PushClass(TAX7_BY_CHAIN), "CTAJob_PushingX7ByChain");
    EXPECT_EQ(TAX7PushClass(4), nullptr);

    struct Broken {
        const char* name;
        std::vector<BYTE> body;
    };
    std::vector<BYTE> unknownMode = body;
    unknownMode[2] = 9;
    std::vector<BYTE> headTooLong = body;
    headTooLong[0] = 0xFF;
    std::vector<BYTE> bodyTooLong = body;
    bodyTooLong[13] = 0xFF;
    std::vector<BYTE> unterminated = body;
    unterminated[12] = 'x';  // the address's zero byte
    const Broken cases[] = {
        {"unknown mode", unknownMode},
        {"head past the end", headTooLong},
        {"body past the end", bodyTooLong},
        {"address without its end", unterminated},
        {"no body count", std::vector<BYTE>(body.begin(), body.begin() + 13)},
        {"empty", {}},
    };
    for (const Broken& c : cases) {
        CTAX7Push kept;
        kept.m_nPushType = -1;
        EXPECT_FALSE(TAParseX7Push(c.body, kept)) << c.name;
        EXPECT_EQ(kept.m_nPushType, -1) << c.name;
    }
}

TEST(TARPCInvoke, CallsEndAsTheServerAnswers) {
    FamilyRig rig;
    ASSERT_TRUE(rig.started);
    rig.server.SetHandler(TARPC_FUNC_INVOKE, [](const CTAFrame& request) {
        CTALoopbackReply reply;
        std::string name;
        std::string args;
        if (!TAParseRPCInvoke(request.m_body, name, args)) {
            reply.m_kind = CTALoopbackReply::kError;
            reply.m_nErrCode = 1;
            reply.m_strErrText = "bad invoke";
            return reply;
        }
        CTARPCResult result;
        if (name == "echo") {
            result.m_strResult = args;
        } else if (name == "fail") {
            result.m_nCode = -5;
            result.m_strMessage = "failed";
        } else if (name == "error") {
            reply.m_kind = CTALoopbackReply::kError;
            reply.m_nErrCode = -9;
            reply.m_strErrText = "no such method";
            return reply;
        } else if (name == "garbage") {
            reply.m_body = {1, 2, 3};
            return reply;
        } else if (name == "silent") {
            reply.m_kind = CTALoopbackReply::kNone;
            return reply;
        } else if (name == "drop") {
            reply.m_kind = CTALoopbackReply::kClose;
            reply.m_body = {0x0B, 2, 1, 0};
            return reply;
        }
        reply.m_body = TABuildRPCResult(result);
        return reply;
    });
    struct Case {
        std::string name;
        std::string args;
        int errType;
        int errCode;
        std::string body;
    };
    const Case cases[] = {
        {"echo", std::string("\0\1\2", 3), 0, 0, std::string("\0\1\2", 3)},
        {"echo", std::string(65535, 'z'), 0, 0, std::string(65535, 'z')},
        {"fail", "", 5, -5, ""},
        {"error", "", TAERR_TYPE_SERVER, -9, ""},
        {"garbage", "", TAERR_TYPE_LOCAL, TAERR_UNPACK, ""},
        {"silent", "", TAERR_TYPE_LOCAL, TAERR_TIMEOUT, ""},
        {std::string(300, 'n'), "", TAERR_TYPE_LOCAL, TAERR_REQUEST, ""},
        {"echo", std::string(65536, 'z'), TAERR_TYPE_LOCAL, TAERR_REQUEST, ""},
        {"drop", "", TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED, ""},
    };
    IClient* client = rig.OpenClient("CT_RPC");
    ASSERT_NE(client, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        IJob* job = rig.Run(
            client, "CTAJob_RPCInvoke",
            [&](IJob* j) {
                j->Set("Name", c.name.c_str());
                j->Set("Body", c.args.data(), static_cast<int>(c.args.size()));
            },
            c.name == "silent" ? 300 : 0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(IntOf(job, "ErrType"), c.errType) << TextOf(job, "ErrInfo");
        EXPECT_EQ(IntOf(job, "ErrCode"), c.errCode);
        if (c.errType == 0) {
            const char* body = nullptr;
            int length = 0;
            job->Get("Body", &body, &length);
            EXPECT_EQ(std::string(body, static_cast<size_t>(length)), c.body);
        }
        if (c.errType == 5) {
            EXPECT_EQ(TextOf(job, "ErrInfo"), "failed");
        }
        if (c.errCode == TAERR_REQUEST) {
            EXPECT_NE(TextOf(job, "ErrInfo").find("MakeRPCInvokeSequence Failed"),
                      std::string::npos);
        }
        job->Release();
    }
}

std::vector<BYTE> X7(BYTE mode, int type, const std::string& body) {
    CTAX7Push push;
    push.m_bMode = mode;
    push.m_nPushType = type;
    push.m_strAddress = "route-1";
    push.m_strBody = body;
    return TABuildX7Push(push);
}

struct Pushed {
    std::string cls;
    int type;
    std::string body;
};

Pushed Take(EngineFixture& f) {
    IJob* job = f.Next(10000);
    if (!job) return {"(none)", 0, ""};
    const char* body = nullptr;
    int length = 0;
    job->Get("PushBody", &body, &length);
    Pushed pushed{ClassOf(job), IntOf(job, "PushType"),
                  std::string(body ? body : "", static_cast<size_t>(length))};
    job->Release();
    return pushed;
}

TEST(TARPCPush, X7MessagesBecomePushJobsInOrder) {
    FamilyRig rig;
    ASSERT_TRUE(rig.started);
    IClient* client = rig.OpenClient("CT_RPC");
    ASSERT_NE(client, nullptr);
    std::vector<BYTE> broken = X7(TAX7_BY_ROUTE, 1, "cut");
    broken.pop_back();
    CTAPushMessage engineForm;
    engineForm.m_nPushType = 7;
    engineForm.m_strBody = "engine";
    rig.server.Push(TARPC_FUNC_PUSH, X7(TAX7_BY_ROUTE, 1, "first"));
    rig.server.Push(TARPC_FUNC_PUSH, X7(TAX7_BY_ROAM, 105, "{\"recv_type\":1}"));
    rig.server.Push(TARPC_FUNC_PUSH, broken);
    rig.server.Push(TARPC_FUNC_PUSH, X7(TAX7_BY_CHAIN, 102, ""));
    rig.server.Push(TA_FUNC_PUSH_ROUTE, TABuildPush(engineForm));
    const Pushed expected[] = {
        {"CTAJob_PushingX7ByRoute", 1, "first"},
        {"CTAJob_PushingX7ByRoam", 105, "{\"recv_type\":1}"},
        {"CTAJob_PushingX7ByChain", 102, ""},
        {"CTAJob_PushingX7ByRoute", 7, "engine"},
    };
    for (const Pushed& e : expected) {
        const Pushed got = Take(*rig.fixture);
        EXPECT_EQ(got.cls, e.cls);
        EXPECT_EQ(got.type, e.type);
        EXPECT_EQ(got.body, e.body);
    }

    // A burst arrives whole and in order; the broken message left the link up.
    constexpr int kBurst = 2000;
    for (int i = 0; i < kBurst; ++i) {
        rig.server.Push(TARPC_FUNC_PUSH, X7(TAX7_BY_ROAM, i, std::to_string(i)));
    }
    for (int i = 0; i < kBurst; ++i) {
        const Pushed got = Take(*rig.fixture);
        ASSERT_EQ(got.type, i);
        ASSERT_EQ(got.body, std::to_string(i));
    }
}

}  // namespace
