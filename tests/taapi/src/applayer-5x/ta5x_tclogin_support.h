// The rig of the end-to-end TC50 tests: a 5X client whose engine link goes
// to a TA loopback server that hands each TC request to a TC loopback
// server's account and answers with what it says.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "loopback/tcloopback.h"
#include "support/files.h"
#include "taapi/src/applayer-5x/ta5x_support.h"

namespace tatest {

// A function the TC server does not serve: it answers with an error notice.
constexpr WORD kUnservedFunction = 700;

// The TC functions a login and the calls after it use, and the unserved one.
constexpr WORD kTcFunctions[] = {3001, 3002, 3005, 3006, 3007, 3013, 3014,
                                 3017, 3018, 3019, 3020, 3021, 4000, kUnservedFunction};

class TA5XLogin : public ::testing::Test {
protected:
    // The TC account's server settings.
    virtual CTcLoopbackOptions TcOptions() const { return CTcLoopbackOptions(); }

    void SetUp() override {
        ASSERT_TRUE(rig.started);
        tcServer = std::make_unique<CTcLoopbackServer>(TcOptions());
        for (WORD func : kTcFunctions) {
            rig.server.SetHandler(func,
                                  [this](const CTAFrame& request) { return Bridge(request); });
        }
        // The certificate that verifies the server's key, where the engine's
        // TC model reads it when its first 5X client is made.
        const std::filesystem::path folder =
            std::filesystem::path(rig.fixture->home().path()) / "Certificate";
        std::filesystem::create_directories(folder);
        const std::vector<BYTE> cert = tcServer->MakeCertificate();
        kivtest::writeFile((folder / "LOOPSEC.pfx").string(),
                           std::string(cert.begin(), cert.end()));
        client = rig.OpenClient("CT_5X");
        ASSERT_NE(client, nullptr);
    }

    // The frame answered by the TC server: its own function (the
    // request's, or an error notice) and body.
    CTALoopbackReply Bridge(const CTAFrame& request) {
        CTALoopbackReply reply;
        if (!tcServer->AnswerFrame(request.m_wFuncNo, request.m_dwTransId, request.m_option,
                                   request.m_body, &reply.m_wFuncNo, &reply.m_body)) {
            reply.m_kind = CTALoopbackReply::kClose;
        }
        return reply;
    }

    // A login job of the class on the account, with the trading password
    // and, when first or last is not 0, the login steps it covers.
    IJob* Login(const char* tradePassword, const char* cls = "CTAJob_TC50_Login", int first = 0,
                int last = 0) {
        return rig.Run(client, cls, [&](IJob* j) {
            EXPECT_TRUE(j->Set("ParamString", 120, "10001", 0));
            EXPECT_TRUE(j->Set("ParamString", 134, tradePassword, 1));
            EXPECT_TRUE(j->Set("ParamString", 138, "222222", 1));
            if (first != 0 || last != 0) {
                EXPECT_TRUE(j->Set("TransRang", first, last));
            }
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

    // The "Body" of a finished job.
    static std::string Body(IJob* job) {
        const char* body = nullptr;
        int length = 0;
        job->Get("Body", &body, &length);
        return std::string(body ? body : "", static_cast<size_t>(length > 0 ? length : 0));
    }

    FamilyRig rig;
    std::unique_ptr<CTcLoopbackServer> tcServer;
    CTcLoopbackServer& tc() { return *tcServer; }
    IClient* client = nullptr;
};

}  // namespace tatest
