// Helpers of the client-family tests: a loopback server and an engine with
// one cluster on it, and jobs run to their end.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "taapi/src/applayer-5x/tcapi/TcEngineHook.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/taapi_fixture.h"
#include "loopback/taloopback.h"

namespace tatest {

// A TC model as the engine builds it, in a temporary home and work folder.
struct TcModelHome {
    TcModelHome()
        : model(TcCreateEngineModel(home.path().c_str(), home.path().c_str(), "", "", "", 936)) {}
    kivtest::TempDir home;
    std::unique_ptr<CTcCliModel> model;
};

// A loopback server granting the cipher mode and an engine whose cluster
// 100 has it as its only host; engine attributes and cluster attributes as
// given.
struct FamilyRig {
    explicit FamilyRig(int cipher = 0, const std::string& engineAttrs = "",
                       const std::string& clusterAttrs = "")
        : server(Options(cipher)) {
        started = server.Start();
        const std::string attrs = clusterAttrs + " CipherMode=\"" + std::to_string(cipher) + "\"";
        fixture = std::make_unique<EngineFixture>(
            EngineXml(engineAttrs, ClusterXml(100, {Host(1, server.GetPort())}, attrs)));
    }

    static CTALoopbackOptions Options(int cipher) {
        CTALoopbackOptions options;
        options.m_nCipherMode = cipher;
        return options;
    }

    // A client of the class with its link open (null when the open failed).
    IClient* OpenClient(const char* cls) {
        IClient* client = fixture->Client(100, cls);
        IJob* open = fixture->Open(client);
        if (!open) return nullptr;
        const int errType = IntOf(open, "ErrType");
        EXPECT_EQ(errType, 0) << TextOf(open, "ErrInfo");
        open->Release();
        return errType == 0 ? client : nullptr;
    }

    // Runs a job of the class, with its time-out when given, and returns it
    // finished (null when it did not finish in time).
    template <class Setup>
    IJob* Run(IClient* client, const char* cls, Setup setup, int timeoutMs = 0) {
        IJob* job = fixture->Job(client, cls, 5);
        if (!job) return nullptr;
        if (timeoutMs) job->Set("JobTimeOut", timeoutMs);
        setup(job);
        EXPECT_TRUE(job->Execute());
        job->Release();
        return fixture->NextOf(cls, 10000);
    }
    IJob* Run(IClient* client, const char* cls, int timeoutMs = 0) {
        return Run(
            client, cls, [](IJob*) {}, timeoutMs);
    }

    CTALoopbackServer server;
    bool started = false;
    std::unique_ptr<EngineFixture> fixture;
};

}  // namespace tatest
