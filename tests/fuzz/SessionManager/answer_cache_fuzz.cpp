// Fuzz target of the answer cache (CDataCache): a quote request goes out
// through the cache, the server's answer comes back and is stored (a
// multi-security quote answer split into rows per security), and the same
// request sent again is answered from the stored row. The first byte picks
// the request's function and whether the job carries the caller's job data;
// the next two give the lengths of the job data text and of the request; the
// answer follows them.
//
// Besides "no crash, no sanitizer report" it checks that the stored row is
// handed back byte for byte as the answer, marked as coming from the cache
// in job data that is a JSON object (the caller's object, or a new one when
// the caller gave none or no JSON), and that the first answer reaches the
// caller unchanged.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataCache.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_Util/CfgService.h"
#include "SessionManager/fakes.h"
#include "litejson/json.h"

namespace {

const int kFunctions[] = {4650, 4651, 4652, 4653, 4655, 4669};

// A core with the cache switched on, in a temporary folder removed at exit.
class CCacheHome : public kivtest::FakeAppInfo {
public:
    CCacheHome() : FakeAppInfo(Root()) {
        std::ofstream(home + "syscfg.json") << R"({"Public":{"LogLevel":0,"UserNewCache":1}})";
        core = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &Register);
        if (core->Init(this) != 0) std::abort();
        cache = static_cast<CDataCache*>(core->GetDataService(nullptr, "DataCache"));
        if (!cache) std::abort();
        session->AddRef();
    }
    ~CCacheHome() override {
        session->Release();
        core->Exit();
        core.reset();
        std::error_code ec;
        std::filesystem::remove_all(Root(), ec);
    }
    // Forgets the jobs and the stored rows of the last input.
    void Reset() {
        cache->SetOpt("ClearCache");
        for (kiv::taapi::IJob* job : session->held) job->Release();
        session->held.clear();
        session->executed.clear();
        session->delivered.clear();
    }

    std::unique_ptr<CAppCore> core;
    CDataCache* cache = nullptr;
    // A quote session of no client: the session manager hands its jobs to
    // the cache first (Send, Answer), and what the cache lets through
    // reaches the caller (delivered).
    kivtest::FakeSession* session = new kivtest::FakeSession("HQSession");

    // The request goes out unless the cache answers or holds it.
    void Send(kivtest::FakeJob* job) {
        session->Hold(job);
        kiv::mobile::SessionEvent event{kiv::mobile::SESSION_EVENT_SEND_BEFORE, session, job};
        if (cache->OnSendBefore(session, &event) != 1) session->executed.push_back(job);
    }
    // The server's answer to a request that went out.
    void Answer(kivtest::FakeJob* job, const std::string& body) {
        job->body = body;
        kiv::mobile::SessionEvent event{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, session, job};
        if (cache->OnRecvAfter(session, &event) != 1) session->OnRecvAfter(&event, FALSE);
    }

private:
    static std::string Root() {
        return (std::filesystem::temp_directory_path() / ("kiv-fuzz-cache-" + std::to_string(getpid()))).string();
    }
    static void Register(kiv::mobile::IAppCore* pCore) {
        pCore->GetDataModel()->RegisterService(CCfgService::ClassInfo());
        pCore->GetDataModel()->RegisterService(CDataCache::ClassInfo());
        RegisterFWServices(pCore);
    }
};

CCacheHome& Home() {
    static CCacheHome home;
    return home;
}

kivtest::FakeJob* Request(int nFunction, const std::string& body, const std::string* pJobData) {
    auto* job = new kivtest::FakeJob("CTAJob_Redirect", 0, 5);
    job->reqNo = nFunction;
    job->target = 1;
    job->body = body;
    if (pJobData) job->Set("JobDataString", pJobData->c_str());
    return job;
}

// True when the text reads as JSON but not as an object: the cache keeps
// such job data of its caller as it is.
bool IsOtherJson(const std::string& text) {
    JsonVariant* root = text.empty() ? nullptr : JsonParseText(text.c_str(), 936, 936);
    const bool other = root && JsonVariantGetType(root) != JT_NULL && JsonVariantGetType(root) != JT_OBJECT;
    JsonVariantRelease(root);
    return other;
}

// The job data a cached answer carries: an object with the cache's flag.
void CheckCacheFlag(const kivtest::FakeJob& job) {
    JsonVariant* root = JsonParseText(job.jobDataString.c_str(), 936, 936);
    if (!root || JsonVariantGetType(root) != JT_OBJECT) std::abort();
    JsonVariant* flag = JsonVariantGetByName(root, "CacheFlag", FALSE);
    if (!flag || JsonVariantGetInt(flag) != 1) std::abort();
    JsonVariantRelease(flag);
    JsonVariantRelease(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    CCacheHome& home = Home();
    home.Reset();
    const std::uint8_t selector = data[0];
    const char* p = reinterpret_cast<const char*>(data) + 3;
    std::size_t left = size - 3;
    const std::size_t dataLength = std::min<std::size_t>(data[1], left);
    const std::string jobData(p, strnlen(p, dataLength));
    p += dataLength;
    left -= dataLength;
    const std::size_t requestLength = std::min<std::size_t>(data[2], left);
    const std::string request(p, requestLength);
    const std::string answer(p + requestLength, left - requestLength);
    const int function = kFunctions[(selector >> 1) % 6];
    const std::string* pJobData = (selector & 1) ? &jobData : nullptr;

    kivtest::FakeJob* first = Request(function, request, pJobData);
    home.Send(first);
    first->Release();
    if (home.session->executed.size() != 1) std::abort();
    home.Answer(first, answer);
    if (home.session->delivered.size() != 1 || home.session->delivered[0].body != answer) std::abort();

    kivtest::FakeJob* second = Request(function, request, pJobData);
    home.Send(second);
    second->Release();
    // An empty answer is not kept: the request goes to the server again.
    if (answer.empty()) {
        if (home.session->executed.size() != 2) std::abort();
        home.Answer(second, answer);
    } else {
        if (home.session->executed.size() != 1 || home.session->delivered.size() != 2 ||
            home.session->delivered[1].body != answer) {
            std::abort();
        }
        if (!pJobData || !IsOtherJson(*pJobData)) CheckCacheFlag(*second);
    }
    home.Reset();
    return 0;
}
