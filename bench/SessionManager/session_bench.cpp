// BM_SessionDispatch: 10,000 K-line redirect jobs (4654, a 48-byte body)
// against the local market in this process, one at a time, by two roads in
// the same run:
// - through the session layer: Execute -> engine -> the manager's job pump ->
//   two after-receive hooks that do nothing -> the session's event list ->
//   PopEvent, with 1 and with 20 registered sessions (the pump finds a job's
//   session by a walk over them; the session used is the last registered);
// - the engine alone: the same jobs executed on the same engine client and
//   taken from the default completion queue, the pump switched off.
// Counters: jobs per second, the median and 90th-percentile latency of a
// job (from before it is executed to after its answer is taken), and the CPU
// time of the whole process per job, which the machine's load disturbs least.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/fakes.h"
#include "kline_request.h"
#include "market/Market.h"
#include "market/MarketData.h"
#include "support/files.h"
#include "taapi/taapi.h"

namespace {

using namespace kiv::mobile;
using kiv::taapi::IJob;

constexpr int kJobs = 10000;

class QuietHook : public IEventHook {
public:
    const char* GetHookName() override { return "quiet"; }
    int OnSessionLoginSuccess(ISession*) override { return 0; }
    int OnSessionLoginAbort(ISession*) override { return 0; }
    int OnSessionExit(ISession*) override { return 0; }
    int OnSendBefore(ISession*, SessionEvent*) override { return 0; }
    int OnRecvAfter(ISession*, SessionEvent*) override { return 0; }
};

class Notifier : public IMsgNotify {
public:
    void OnMsgNotify() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++count;
        }
        ready.notify_one();
    }
    // Waits for the next wake-up after the last one taken.
    bool Wait() {
        std::unique_lock<std::mutex> guard(lock);
        if (!ready.wait_for(guard, std::chrono::seconds(5), [&] { return count > taken; })) return false;
        ++taken;
        return true;
    }
    std::mutex lock;
    std::condition_variable ready;
    long count = 0, taken = 0;
};

// The market, a core with the real session manager and engine, and the
// sessions.
class Rig {
public:
    explicit Rig(int nSessions) : m_info(MakeHome()) {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bTrading = false;
        options.m_bPushThread = false;
        m_market = std::make_unique<market::CMarket>(options);
        if (!m_market->Start()) return;
        m_info.taapiXml =
            "<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\"><ClusterGroup><Cluster ID=\"100\">"
            "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
            std::to_string(m_market->QuotePort()) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
        kivtest::writeFile(m_info.home + "syscfg.json", "{\"Public\":{\"LogLevel\":0}}");
        m_core = std::make_unique<CAppCore>(&CreateKIVSessionManager);
        if (m_core->Init(&m_info) != 0) return;
        ISessionManager* pManager = m_core->GetSessionManager();
        for (int i = 1; i < nSessions; ++i) {
            ISession* pOther = pManager->CreateSession(("Other" + std::to_string(i)).c_str());
            pOther->Init(&m_otherNotifier, 0, "100");
        }
        session = pManager->CreateSession("HQSession");
        session->SetOpt("PushQueueTag", 1);
        session->AddEventHook(&m_hook1);
        session->AddEventHook(&m_hook2);
        if (!session->Init(&notifier, 0, "100")) return;
        session->Connect();
        if (!notifier.Wait() || !Drain()) return;
        session->CommitLoginSuccess();
        ready = session->GetState() == SS_LoginOK;
        request = kivbench::KLineRequest(*m_market, 10);
    }
    ~Rig() {
        if (m_core) m_core->Exit();
        m_core.reset();
        if (m_market) m_market->Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // Takes every record of the session -> true when one came.
    bool Drain() {
        bool bAny = false;
        SessionEvent e{};
        while (session->PopEvent(&e)) {
            if (e.pJob) e.pJob->Release();
            bAny = true;
        }
        return bAny;
    }
    IJob* NewRedirect(IJob* pJob) {
        pJob->Set("ReqNo", 4654);
        pJob->Set("Body", request.data(), static_cast<int>(request.size()));
        return pJob;
    }
    kiv::taapi::IEngine* Engine() { return m_core->GetSessionManager()->GetEngine(); }
    CKIVSSManager* Manager() { return dynamic_cast<CKIVSSManager*>(m_core->GetSessionManager()); }

    ISession* session = nullptr;
    Notifier notifier;
    bool ready = false;
    std::string request;

private:
    std::string MakeHome() {
        m_root = kivbench::TempHome();
        return m_root;
    }

    std::string m_root;
    kivtest::FakeAppInfo m_info;
    std::unique_ptr<market::CMarket> m_market;
    std::unique_ptr<CAppCore> m_core;
    QuietHook m_hook1, m_hook2;
    Notifier m_otherNotifier;
};

void Report(benchmark::State& state, std::vector<double>& latencies, double dSeconds, double dCpuSeconds) {
    std::sort(latencies.begin(), latencies.end());
    state.counters["jobs_per_s"] = static_cast<double>(latencies.size()) / dSeconds;
    state.counters["cpu_us_per_job"] = dCpuSeconds * 1e6 / static_cast<double>(latencies.size());
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p90_us"] = latencies[latencies.size() * 9 / 10];
    state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
}

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// CPU seconds of the whole process: the engine's, the market's and the
// session layer's threads together.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Arguments: road (0 the session layer, 1 the engine alone), registered
// sessions.
void BM_SessionDispatch(benchmark::State& state) {
    const bool bEngineAlone = state.range(0) == 1;
    Rig rig(static_cast<int>(state.range(1)));
    if (!rig.ready) {
        state.SkipWithError("the market or the session did not start");
        return;
    }
    kiv::taapi::IEngine* pEngine = rig.Engine();
    kiv::taapi::IJobQueue* pQueue = pEngine->QueryJobQueue(nullptr);
    if (bEngineAlone)
        pEngine->Set("JobNotify", static_cast<kiv::taapi::TAJOBNOTIFYPROC>(nullptr), static_cast<void*>(nullptr));
    std::vector<double> latencies;
    latencies.reserve(kJobs);
    for (auto _ : state) {
        latencies.clear();
        const Clock::time_point runStart = Clock::now();
        const double dCpuStart = ProcessCpuSeconds();
        for (int i = 0; i < kJobs; ++i) {
            const Clock::time_point start = Clock::now();
            if (bEngineAlone) {
                IJob* pJob =
                    rig.NewRedirect(pEngine->CreateJob(rig.session->GetClient(), "CTAJob_Redirect", 5, 0, i, nullptr));
                pJob->Execute();
                // The session timer's tick may come first: not ours.
                for (;;) {
                    IJob* pDone = pQueue->GetQueuedCompletionJob(5000, nullptr);
                    if (!pDone) break;
                    pDone->Release();
                    if (pDone == pJob) break;
                }
                pJob->Release();
            } else {
                IJob* pJob = rig.NewRedirect(rig.session->CreateJob("CTAJob_Redirect", i, 5));
                rig.session->Execute(pJob);
                pJob->Release();
                if (!rig.notifier.Wait()) {
                    state.SkipWithError("an answer did not come");
                    break;
                }
                rig.Drain();
            }
            latencies.push_back(MicrosSince(start));
        }
        const double dSeconds = MicrosSince(runStart) / 1e6;
        if (latencies.size() == kJobs) Report(state, latencies, dSeconds, ProcessCpuSeconds() - dCpuStart);
    }
    if (bEngineAlone) {
        pEngine->Set("JobNotify", static_cast<kiv::taapi::TAJOBNOTIFYPROC>(&CKIVSSManager::OnJobNotify),
                     static_cast<void*>(rig.Manager()));
    }
    pQueue->Release();
}

BENCHMARK(BM_SessionDispatch)
    ->ArgNames({"engine_alone", "sessions"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({0, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
