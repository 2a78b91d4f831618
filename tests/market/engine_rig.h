// A TA engine in a home folder of its own whose quote cluster (100) and
// trading cluster (102) are the market's ports, with helpers that run jobs
// and wait for them.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "market_fixture.h"
#include "taapi/taapi_fixture.h"

namespace markettest {

using kiv::taapi::IClient;
using kiv::taapi::IJob;

inline std::string BytesOf(kiv::IObject* object, const char* key) {
    const char* data = nullptr;
    int length = 0;
    object->Get(key, &data, &length);
    return std::string(data ? data : "", static_cast<std::size_t>(length > 0 ? length : 0));
}

inline int IntOf(kiv::IObject* object, const char* key) { return tatest::IntOf(object, key); }

class EngineRig {
public:
    // attrs: more attributes of the engine element (time-outs).
    EngineRig(market::CMarket& m, const std::string& attrs = "") {
        std::string clusters = tatest::ClusterXml(100, {tatest::Host(1, m.QuotePort())});
        if (m.TradePort()) clusters += tatest::ClusterXml(102, {tatest::Host(1, m.TradePort())}, "Family=\"14\"");
        f = std::make_unique<tatest::EngineFixture>(tatest::EngineXml(attrs, clusters), false);
        // The certificate that verifies the demo firm's key, where the TC
        // model reads it when its first 5X client is made.
        if (m.Firm()) {
            const std::filesystem::path folder = std::filesystem::path(f->home().path()) / "Certificate";
            std::filesystem::create_directories(folder);
            const std::vector<BYTE> cert = m.Firm()->MakeCertificate();
            std::ofstream out(folder / (m.Options().m_strFirmTag + ".pfx"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(cert.data()), static_cast<std::streamsize>(cert.size()));
        }
        char error[128] = {};
        started = f->engine()->StartupEx(error, sizeof error);
        EXPECT_TRUE(started) << error;
    }

    IClient* Quotes() { return quotes ? quotes : quotes = f->Client(100); }
    // Opens a client's link -> the finished open job's error type (-1: none came).
    int Open(IClient* client) {
        IJob* open = f->Open(client);
        const int n = open ? IntOf(open, "ErrType") : -1;
        if (open) open->Release();
        return n;
    }
    // Runs a job made by the setter and returns it finished (owned by the caller).
    template <class F>
    IJob* Run(IClient* client, const char* cls, F set, int waitMs = 10000) {
        IJob* job = f->Job(client, cls, 5);
        if (!job) return nullptr;
        set(job);
        EXPECT_TRUE(job->Execute());
        job->Release();
        return f->NextOf(cls, waitMs);
    }
    IJob* Redirect(int nReqNo, const std::string& body, int waitMs = 10000) {
        return Run(
            Quotes(), "CTAJob_Redirect",
            [&](IJob* j) {
                j->Set("ReqNo", nReqNo);
                j->Set("Body", body.data(), static_cast<int>(body.size()));
            },
            waitMs);
    }
    IJob* Tql(const char* name, const std::string& body, int waitMs = 10000) {
        return Run(
            Quotes(), "CTAJob_InetTQL",
            [&](IJob* j) {
                j->Set("Name", name);
                j->Set("Body", body.data(), static_cast<int>(body.size()));
            },
            waitMs);
    }

    std::unique_ptr<tatest::EngineFixture> f;
    IClient* quotes = nullptr;
    bool started = false;
};

}  // namespace markettest
