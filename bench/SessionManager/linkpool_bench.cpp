// BM_LinkPoolDispatch: 10,000 K-line redirects (4654) through "HQSession"
// against the local market in this process, one at a time and in bursts, with
// the short-link pool's window on ("UseReqLimit" 1, SendPendingNumMax 5)
// and off, in the same run. Counters: requests per second and the median
// latency of a request (from Execute to its answer taken from the session).
//
// BM_LinkPoolBookkeeping: the pool's own work per request (taken by the
// send-before hook, queued, sent, its answer passing the after-receive
// hook), against a fake engine that answers at once, beside the same road
// with the pool off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_Util/MoreLinkSvc.h"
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
using Clock = std::chrono::steady_clock;

// Each burst size registered below (1, 5 and 20) divides this number, so an iteration gives
// exactly 10,000 latencies. A size that does not divide it would overshoot: bursts of 3 would send
// 10,002.
constexpr int kJobs = 10000;

// Turns the session's wake-ups into something the benchmark thread can wait on. Both counters are
// guarded by the lock, so a wake-up that comes before Wait is called is not lost: count already
// differs from seen and Wait returns at once.
class Notifier : public IMsgNotify {
public:
    void OnMsgNotify() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++count;
        }
        // Signalled after the lock is released, so the woken thread does not run straight into a
        // lock that is still held.
        ready.notify_one();
    }
    // Waits for a wake-up after the last one seen -> false after 5 s.
    bool Wait() {
        std::unique_lock<std::mutex> guard(lock);
        if (!ready.wait_for(guard, std::chrono::seconds(5), [&] { return count != seen; })) return false;
        // Takes all outstanding wake-ups together: with count 7 and seen 4, one Wait returns and
        // the next blocks until count is 8. The caller must therefore empty the session's list
        // before it waits again, as Burst does.
        seen = count;
        return true;
    }
    std::mutex lock;
    std::condition_variable ready;
    long count = 0, seen = 0;
};

// Handed to CAppCore as a callback in both benchmarks, with the pool on or off; only "UseReqLimit"
// in syscfg.json differs between the runs.
void RegisterPool(IAppCore* pCore) { pCore->GetDataModel()->RegisterService(CMoreLinkSvc::ClassInfo()); }

// Starts the market, then the core, then the session, each needing the one before. The constructor
// returns at the first failure and leaves ready false, so callers must check ready before they use
// session or request.
class Rig {
public:
    explicit Rig(bool bPool) : m_root(kivbench::TempHome()), m_info(m_root) {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bTrading = false;
        options.m_bPushThread = false;
        m_market = std::make_unique<market::CMarket>(options);
        if (!m_market->Start()) return;
        // The port is known only once the market has started, so this text cannot be built
        // earlier.
        m_info.taapiXml =
            "<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\"><ClusterGroup><Cluster ID=\"100\">"
            "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
            std::to_string(m_market->QuotePort()) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
        // Written before the core is created and initialised, so the setting is in place from its
        // start. Bursts of 1 and 5 fit into the window of 5; a burst of 20 exceeds it.
        kivtest::writeFile(m_info.home + "syscfg.json",
                           std::string("{\"Public\":{\"LogLevel\":0},\"HQ\":{\"UseReqLimit\":") + (bPool ? "1" : "0") +
                               ",\"ShortLink\":{\"SendPendingNumMax\":5}}}");
        m_core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &RegisterPool);
        if (m_core->Init(&m_info) != 0) return;
        session = m_core->GetSessionManager()->CreateSession("HQSession");
        session->SetOpt("PushQueueTag", 1);
        if (!session->Init(&notifier, 0, "100")) return;
        session->Connect();
        // Connecting goes on in the background, so this polls every 5 ms for at most 10 s. Running
        // out of time is not reported here; ready depends on the session's state after the login
        // is committed.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (!session->IsConnected() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Empties the list of what connecting left there, so the first burst starts with its own
        // records. Whoever pops a record must release the job it carries.
        SessionEvent e{};
        while (session->PopEvent(&e))
            if (e.pJob) e.pJob->Release();
        session->CommitLoginSuccess();
        ready = session->GetState() == SS_LoginOK;
        request = kivbench::KLineRequest(*m_market, 10);
    }
    // The core goes first, while the market it is connected to still runs and the notifier still
    // exists. The null checks cover a constructor that returned early, and the error code keeps
    // remove_all from throwing in a destructor.
    ~Rig() {
        if (m_core) m_core->Exit();
        m_core.reset();
        if (m_market) m_market->Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // Sends a burst and takes its answers -> false when one did not come.
    bool Burst(int nFirst, int nBurst, std::vector<double>* pLatencies) {
        // Start times keyed by job number, so answers may come in any order. With nFirst 40 and
        // nBurst 20 the keys are 40 to 59.
        std::map<std::int64_t, Clock::time_point> sent;
        for (int i = 0; i < nBurst; ++i) {
            IJob* pJob = session->CreateJob("CTAJob_Redirect", nFirst + i, 5);
            pJob->Set("ReqNo", 4654);
            pJob->Set("Body", request.data(), static_cast<int>(request.size()));
            // Taken before Execute, because the answer can arrive on another thread before Execute
            // returns.
            sent[nFirst + i] = Clock::now();
            session->Execute(pJob);
            pJob->Release();
        }
        while (!sent.empty()) {
            SessionEvent e{};
            // Pops until the list is empty and only then waits, which makes merged wake-ups
            // harmless. A wake-up left over from records already taken costs just one more empty
            // pop.
            if (!session->PopEvent(&e)) {
                if (!notifier.Wait()) return false;
                continue;
            }
            if (e.pJob) {
                // Job numbers start at 0, so -1 matches no entry if the job has no such value.
                std::int64_t nData = -1;
                e.pJob->Get("JobData", &nData);
                auto it = sent.find(nData);
                // Other events and unknown jobs are released without being counted. Erasing the
                // entry means a second completion of the same job adds no second latency.
                if (e.nEvent == E_JobComplete && it != sent.end()) {
                    pLatencies->push_back(std::chrono::duration<double, std::micro>(Clock::now() - it->second).count());
                    sent.erase(it);
                }
                e.pJob->Release();
            }
        }
        return true;
    }

    ISession* session = nullptr;
    Notifier notifier;
    bool ready = false;
    std::string request;

private:
    // Must stay declared before m_info, which is constructed from it.
    std::string m_root;
    kivtest::FakeAppInfo m_info;
    std::unique_ptr<market::CMarket> m_market;
    std::unique_ptr<CAppCore> m_core;
};

// Arguments: the pool's window on (1) or off (0), requests sent at once.
void BM_LinkPoolDispatch(benchmark::State& state) {
    Rig rig(state.range(0) == 1);
    const int nBurst = static_cast<int>(state.range(1));
    if (!rig.ready) {
        state.SkipWithError("the market or the session did not start");
        return;
    }
    std::vector<double> latencies;
    latencies.reserve(kJobs);
    for (auto _ : state) {
        // Keeps the reserved capacity, so storing latencies does not allocate during the measured
        // run.
        latencies.clear();
        const Clock::time_point start = Clock::now();
        // A burst is answered completely before the next one is sent, so at most nBurst requests
        // are open at a time.
        for (int i = 0; i < kJobs; i += nBurst) {
            if (!rig.Burst(i, nBurst, &latencies)) {
                state.SkipWithError("an answer did not come");
                return;
            }
        }
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::sort(latencies.begin(), latencies.end());
        state.counters["jobs_per_s"] = static_cast<double>(latencies.size()) / dSeconds;
        // With 10,000 sorted values this is index 5000, the upper of the two middle ones.
        state.counters["median_us"] = latencies[latencies.size() / 2];
        state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
    }
}

// One iteration is enough, since it already sends 10,000 requests.
BENCHMARK(BM_LinkPoolDispatch)
    ->ArgNames({"pool", "burst"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- The pool's bookkeeping against a fake engine ---------------------------------

// Execute answers at once: the job goes back to its session as finished.
class InstantJob : public kivtest::FakeJob {
public:
    InstantJob(ISession* pSession) : FakeJob("CTAJob_Redirect", 0, 5), session(pSession) {}
    BOOL Execute() override {
        SessionEvent e{E_JobComplete, session, this};
        // Runs on the caller's thread before Execute returns, so sending and answering form one
        // call stack without a thread switch. The event lives on this stack and is valid only
        // during the call.
        session->OnRecvAfter(&e, FALSE);
        return TRUE;
    }
    ISession* session;
};

// A connected, logged-in session that runs its hooks and drops the answers.
class BenchSession : public kivtest::NeutralSession {
public:
    int SetOpt(const char*, ...) override { return 0; }
    int GetOpt(const char*, ...) override { return 0; }
    // References are not counted: the session is a member of BenchManager and lives as long as it
    // does.
    LONG AddRef() override { return 2; }
    LONG Release() override { return 1; }
    int Execute(IJob* pJob) override {
        SessionEvent e{SESSION_EVENT_SEND_BEFORE, this, pJob};
        for (IEventHook* h : hooks)
            if (h->OnSendBefore(this, &e) == 1) return 0;
        return pJob->Execute() ? 0 : 1;
    }
    IJob* CreateJob(const char*, std::int64_t, int) override { return nullptr; }
    int AddEventHook(IEventHook* h) override {
        hooks.push_back(h);
        return 0;
    }
    int RemoveEventHook(IEventHook* h) override {
        hooks.erase(std::remove(hooks.begin(), hooks.end(), h), hooks.end());
        return 0;
    }
    int OnRecvAfter(SessionEvent* e, BOOL) override {
        // Answers pass the hooks in reverse order of registration: hooks A and B see a request as
        // A, B and its answer as B, A. A hook returning 1 ends the walk.
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
            if ((*it)->OnRecvAfter(this, e) == 1) break;
        return 0;
    }
    const char* GetSessionName() override { return "HQSession"; }
    BOOL IsLogin() override { return TRUE; }
    BOOL IsConnected() override { return TRUE; }
    int GetState() override { return SS_LoginOK; }
    int GetLocalAnsJobType(JsonVariant*, const char*, const char*, int, const char*, bool) override { return 5; }
    std::vector<IEventHook*> hooks;
};

// Holds a single session, which CreateSession returns for whatever name is asked. Hooks added to
// the manager land in that session's own list, so both kinds share one order.
class BenchManager : public kivtest::NeutralSessionManager {
public:
    int SetOpt(const char*, ...) override { return 0; }
    int GetOpt(const char*, ...) override { return 0; }
    int Init(const char*) override { return 0; }
    int Exit() override { return 0; }
    ISession* CreateSession(const char*) override { return &session; }
    void DestroySession(const char*) override {}
    ISession* FindSession(const char* pszName) override {
        return std::string(pszName) == "HQSession" ? &session : nullptr;
    }
    kiv::taapi::IEngine* GetEngine() override { return nullptr; }
    int AddEventHook(IEventHook* h) override { return session.AddEventHook(h); }
    int RemoveEventHook(IEventHook* h) override { return session.RemoveEventHook(h); }
    BenchSession session;
};

ISessionManager* CreateBenchManager(IAppCore*) { return new BenchManager(); }

// Argument: the pool's window on (1) or off (0, the same road without the
// pool: the difference is the pool's own work).
void BM_LinkPoolBookkeeping(benchmark::State& state) {
    const std::string root = kivbench::TempHome();
    kivtest::FakeAppInfo info(root);
    kivtest::writeFile(info.home + "syscfg.json", std::string("{\"Public\":{\"LogLevel\":0},\"HQ\":{\"UseReqLimit\":") +
                                                      (state.range(0) == 1 ? "1" : "0") + "}}");
    CAppCore core(&CreateBenchManager, &RegisterPool);
    if (core.Init(&info) != 0) {
        state.SkipWithError("the core did not start");
        return;
    }
    ISession* pSession = core.GetSessionManager()->FindSession("HQSession");
    // Has the length of a real request but only zero bytes; InstantJob answers without reading it.
    const std::string body(48, '\0');
    std::int64_t nRequests = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Creating and releasing the job is timed too, but equally with the pool on and off, so it
        // drops out of the difference.
        auto* pJob = new InstantJob(pSession);
        pJob->reqNo = 4654;
        pJob->body = body;
        pSession->Execute(pJob);
        pJob->Release();
        ++nRequests;
    }
    state.counters["us_per_request"] =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(nRequests);
    state.SetItemsProcessed(nRequests);
    // Ends the core before its home folder is deleted; pSession must not be used after this.
    core.Exit();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// No fixed iteration count here: an iteration is a single request, so the library chooses how many
// to run.
BENCHMARK(BM_LinkPoolBookkeeping)->ArgName("pool")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
