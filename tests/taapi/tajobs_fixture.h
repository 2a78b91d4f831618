// The job families against the loopback peer: a server with the job frames'
// handlers, an engine with one cluster on it, an opened client, and helpers
// that run a job and wait for it.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "loopback/taloopback.h"
#include "loopback/tajobpeer.h"
#include "taapi_fixture.h"

namespace tatest {

inline std::string BytesOf(kiv::IObject* object, const char* key) {
    const char* data = nullptr;
    int length = 0;
    object->Get(key, &data, &length);
    return std::string(data ? data : "", static_cast<size_t>(length > 0 ? length : 0));
}

// n bytes of noise (no compression shrinks them), the same for a seed.
inline std::string Noise(size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

class JobsServer {
public:
    explicit JobsServer(const CTALoopbackOptions& options = CTALoopbackOptions(),
                        const std::string& engineAttrs = "")
        : server_(options), jobs_(server_) {
        EXPECT_TRUE(server_.Start());
        f_ = std::make_unique<EngineFixture>(
            EngineXml(engineAttrs, ClusterXml(100, {Host(1, server_.GetPort())})));
        client_ = f_->Client(100);
    }
    // The engine goes first, then the server's thread, before the handlers
    // that thread calls are destroyed.
    ~JobsServer() {
        f_.reset();
        server_.Stop();
    }

    CTALoopbackServer& server() { return server_; }
    CTALoopbackJobs& jobs() { return jobs_; }
    EngineFixture& f() { return *f_; }
    kiv::taapi::IClient* client() { return client_; }

    // Opens the client's link; false when it did not open.
    bool Open() {
        kiv::taapi::IJob* open = f_->Open(client_);
        const bool ok = open && IntOf(open, "ErrType") == 0;
        if (open) open->Release();
        return ok;
    }
    kiv::taapi::IJob* Make(const char* cls) { return f_->Job(client_, cls, 5); }
    // Executes the job, gives the creator's reference back and waits for it
    // to finish.
    kiv::taapi::IJob* Run(kiv::taapi::IJob* job, int waitMs = 10000) {
        const std::string cls = ClassOf(job);
        EXPECT_TRUE(job->Execute());
        job->Release();
        return f_->NextOf(cls, waitMs);
    }

private:
    CTALoopbackServer server_;
    CTALoopbackJobs jobs_;
    std::unique_ptr<EngineFixture> f_;
    kiv::taapi::IClient* client_ = nullptr;
};

}  // namespace tatest
