// An application core for the quote-service tests: fake session manager,
// the recording test services for the names the core creates at start, a
// client "HQSession" and its fake session, and a syscfg.json of the test's
// choosing written before Init.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/fakes.h"
#include "SessionManager/test_services.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kivtest {

class QuoteCore {
public:
    // syscfg.json holds the text (none when empty).
    explicit QuoteCore(const std::string& sysCfgJson = "") : host(dir.path()) {
        managerState() = {};
        serviceLog() = {};
        if (!sysCfgJson.empty()) writeFile(host.home + "syscfg.json", sysCfgJson);
        core = std::make_unique<CAppCore>(&CreateFakeSessionManager, &RegisterTestServices);
        EXPECT_EQ(core->Init(&host), 0);
        client = core->CreateClient(0, "HQSession");
        session = managerState().manager->session("HQSession");
        session->holdExecuted = true;
    }

    ~QuoteCore() {
        for (FakeJob* job : sent) job->Release();
    }

    // A redirect job of the function handed to the session like a screen's
    // request; the core keeps one reference until it goes.
    FakeJob* send(int nFuncID, const std::string& body, int nTarget, const char* pszJobData = nullptr) {
        auto* job = new FakeJob("CTAJob_Redirect", 0, 5);
        job->reqNo = nFuncID;
        job->body = body;
        job->target = nTarget;
        if (pszJobData) job->Set("JobDataString", pszJobData);
        sent.push_back(job);
        session->Execute(job);
        return job;
    }
    // True when the session sent the job on (no hook took it).
    bool wasExecuted(kiv::taapi::IJob* job) const {
        for (kiv::taapi::IJob* j : session->executed) {
            if (j == job) return true;
        }
        return false;
    }

    // The jobs the session was asked to send, as fake jobs.
    FakeJob* executed(std::size_t i) const {
        return i < session->executed.size() ? static_cast<FakeJob*>(session->executed[i]) : nullptr;
    }

    TempDir dir;
    FakeAppInfo host;
    std::unique_ptr<CAppCore> core;
    kiv::mobile::IMBClient* client = nullptr;
    FakeSession* session = nullptr;
    std::vector<FakeJob*> sent;
};

}  // namespace kivtest
