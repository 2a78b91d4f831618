// A started TC model and client against TC loopback servers: one server
// group with a site per server, the loopback's certificate installed, and
// waits for jobs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loopback/tcloopback.h"
#include "support/files.h"
#include "tc_model_support.h"

namespace tctest {

constexpr int kGroup = 7;

// Fixed bytes of a request packet.
struct Bytes {
    std::size_t at;
    std::vector<BYTE> bytes;
};

inline std::vector<BYTE> Le16(WORD v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
inline std::vector<BYTE> Le32(DWORD v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
}
inline std::vector<BYTE> Zeros(std::size_t n) { return std::vector<BYTE>(n, 0); }

// The last packet of a function as the server got it, checked for its
// length, its function number and its fixed bytes.
inline void CheckRequest(const CTcLoopbackServer& server, const char* name, WORD func,
                         std::size_t size, const std::vector<Bytes>& fixed) {
    SCOPED_TRACE(name);
    const std::vector<BYTE> packet = server.GetLastRequest(func);
    ASSERT_EQ(packet.size(), size);
    EXPECT_EQ(TcGetWord(&packet[10]), func);
    for (const Bytes& b : fixed) {
        ASSERT_LE(b.at + b.bytes.size(), packet.size());
        EXPECT_EQ(std::vector<BYTE>(packet.begin() + b.at, packet.begin() + b.at + b.bytes.size()),
                  b.bytes)
            << "at " << b.at;
    }
}
constexpr int kWaitMs = 30000;

class SessionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        model->m_dwDefaultSiteNo = 0;
    }
    void TearDown() override {
        if (client) model->DestroyClient(client);
        client = nullptr;
        ModelTest::TearDown();
        servers.clear();
    }

    // Starts a server per option set, adds a site for each to the group,
    // installs the certificate and starts the model.
    void StartServers(const std::vector<CTcLoopbackOptions>& options) {
        ASSERT_TRUE(model->AddServerGroup(kGroup, "交易", 0));
        const std::string folder = home + "Certificate/";
        std::filesystem::create_directories(folder);
        int site = 1;
        for (CTcLoopbackOptions o : options) {
            // Each server signs its key with its own pair, named by its tag.
            o.m_strFirmTag = "LOOPSEC" + std::to_string(site);
            servers.push_back(std::make_unique<CTcLoopbackServer>(o));
            const std::vector<BYTE> cert = servers.back()->MakeCertificate();
            kivtest::writeFile(folder + o.m_strFirmTag + ".pfx",
                               std::string(cert.begin(), cert.end()));
            ASSERT_TRUE(servers.back()->Start());
            const std::string name = "site" + std::to_string(site);
            ASSERT_TRUE(model->AddGroupSite(kGroup, site, name.c_str(), "127.0.0.1",
                                            servers.back()->GetPort(), 0, 0, 0));
            ++site;
        }
        char error[256] = {};
        ASSERT_TRUE(model->Initialize(error, sizeof error)) << error;
        client = model->CreateClient(0);
        client->SetServerGroup(kGroup);
        client->SetAccount(0, "10001", "111111", "222222");
    }
    void StartServer(const CTcLoopbackOptions& options = CTcLoopbackOptions()) {
        StartServers({options});
    }

    // Runs a login job to its end; the job, which the caller releases.
    CTcJob* Login() {
        CTcJob* job = client->CreateLoginJob(nullptr, 0, 0);
        EXPECT_TRUE(job->Wait(kWaitMs)) << "the login ends";
        return job;
    }

    // A function call of type 0 with the parameters, run to its end.
    CTcJob* Call(WORD func, const CTcParameterSet* params) {
        CTcJob* job = client->CreateFuncJob(0, 0, func, SKEP_JOB_WAITABLE, params, 0, 0);
        EXPECT_TRUE(job->Wait(kWaitMs)) << "the call ends";
        return job;
    }

    // A text field of the first row of a job's answer.
    static std::string Field(CTcJob* job, WORD id, DWORD row = 1) {
        CTcResultSet* result = job->GetResultSet();
        if (result == nullptr || result->GetDataSet() == nullptr) return "<none>";
        CIXCommon* ds = result->GetDataSet();
        if (!ds->MoveToLine(row)) return "<no row>";
        char value[512] = {};
        return ds->GetItemValueFromID(id, value, sizeof value) ? value : "<absent>";
    }

    std::vector<std::unique_ptr<CTcLoopbackServer>> servers;
    CTcClient* client = nullptr;
};

}  // namespace tctest
