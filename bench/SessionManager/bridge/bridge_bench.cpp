// The bridge's hand-over from engine threads to the main thread, and its
// dispatch of finished jobs, over the scripted session layer.
//
//   BM_BridgeWakeToHandler/idle|busy   from OnMsgNotify on an engine thread
//       to the handler's first look at the session on the main thread;
//       p50 and p99 over 10,000 wake-ups, with the main thread idle or
//       busy 5 ms per turn of its loop
//   BM_BridgeAnswerDispatch   main-thread time per finished redirect job
//       with a 1 KB answer, from its pop to the return of its callback
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "bridge_fakes.h"
#include "support/temp_dir.h"
#include "ui/platform/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// The quote session of the scripted layer, with the bridge started in a
// temporary home folder.
class Rig {
public:
    Rig() {
        bridgetest::ResetWorld();
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(m_dir.path()));
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&bridgetest::CreateRecordingSessionManager, nullptr, nullptr});
        m_bridge.Init("1.02");
        SessionCallParam record;
        record.CallBackObj = &m_bridge;
        record.Sel = [](const QVariant&, const QVariant&) {};
        // The recording session manager opens every type.
        static_cast<void>(m_bridge.ConnectSession(0, record));
        m_pSession = bridgetest::world().sessions["HQSession"];
    }
    ~Rig() {
        SessionMgr::Instance().Shutdown();
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {});
    }
    SessionMgrBridge& Bridge() { return m_bridge; }
    bridgetest::RecordingSession* Session() { return m_pSession; }

private:
    kivtest::TempDir m_dir;
    SessionMgrBridge m_bridge;
    bridgetest::RecordingSession* m_pSession = nullptr;
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

void WakeToHandler(benchmark::State& state, int nBusyMs) {
    constexpr int kWakeUps = 10000;
    Rig rig;
    kiv::mobile::IMsgNotify* pNotify = rig.Session()->notify;
    std::vector<double> latenciesUs;
    latenciesUs.reserve(kWakeUps);
    for (auto _ : state) {
        std::atomic<int> nHandled{0};
        std::atomic<std::int64_t> nPostedNs{0};
        // The handler's first look at the session is its pop.
        rig.Session()->onPop = [&] {
            const std::int64_t nNow = Clock::now().time_since_epoch().count();
            latenciesUs.push_back((nNow - nPostedNs.load()) / 1000.0);
            ++nHandled;
        };
        QTimer busy;
        if (nBusyMs > 0) {
            QObject::connect(&busy, &QTimer::timeout, [nBusyMs] {
                const auto end = Clock::now() + std::chrono::milliseconds(nBusyMs);
                while (Clock::now() < end) {
                }
            });
            busy.start(0);
        }
        std::thread engine([&] {
            for (int i = 0; i < kWakeUps; ++i) {
                nPostedNs = Clock::now().time_since_epoch().count();
                pNotify->OnMsgNotify();
                while (nHandled.load() <= i) std::this_thread::yield();
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        });
        QCoreApplication::exec();
        engine.join();
        rig.Session()->onPop = nullptr;
    }
    state.counters["p50_us"] = Percentile(latenciesUs, 0.50);
    state.counters["p99_us"] = Percentile(latenciesUs, 0.99);
}

void BM_BridgeWakeToHandler_idle(benchmark::State& state) { WakeToHandler(state, 0); }
void BM_BridgeWakeToHandler_busy(benchmark::State& state) { WakeToHandler(state, 5); }
BENCHMARK(BM_BridgeWakeToHandler_idle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeWakeToHandler_busy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BridgeAnswerDispatch(benchmark::State& state) {
    constexpr int kJobs = 1000;
    Rig rig;
    const QByteArray answer(1024, 'a');
    int nCalled = 0;
    SessionCallParam record;
    record.CallBackObj = &rig.Bridge();
    record.Sel = [&](const QVariant& dictionary, const QVariant&) {
        benchmark::DoNotOptimize(dictionary.toMap().value("KEY_DATA").toByteArray().size());
        ++nCalled;
    };
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kJobs; ++i) {
            if (rig.Bridge().CallRedirectJob(4654, 0, 0, "x", 0, record) == 0) {
                state.SkipWithError("the request was not submitted");
                return;
            }
            auto* pJob = new bridgetest::RecordingJob("CTAJob_Redirect", rig.Bridge().JobCurIndex(), 5);
            pJob->body = answer;
            rig.Session()->events.push_back(kiv::mobile::SessionEvent{kiv::mobile::E_JobComplete, rig.Session(), pJob});
        }
        for (bridgetest::RecordingJob* pJob : rig.Session()->executed) pJob->Release();
        rig.Session()->executed.clear();
        state.ResumeTiming();
        rig.Bridge().OnHQNotify(0);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["per_job"] = benchmark::Counter(static_cast<double>(state.iterations() * kJobs),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (nCalled != state.iterations() * kJobs) state.SkipWithError("an answer did not reach its callback");
}
BENCHMARK(BM_BridgeAnswerDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
