// The quote session's pushes and the combined-quote parser.
//
//   BM_BridgePushDispatch   main-thread time per type-111 push of 200 bytes,
//       drained and dispatched to the registered quote target, 10,000 a run
//   BM_BridgeCombHQParse    parses per second of an 80-security answer with
//       all 45 columns
#include <benchmark/benchmark.h>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"
#include "bridge_fakes.h"
#include "support/temp_dir.h"
#include "ui/platform/Paths.h"

namespace {

// Queues pushes on the recording session with the clock stopped, then times the single OnHQNotify
// call that has to hand them all to the target's callback.
void BM_BridgePushDispatch(benchmark::State& state) {
    constexpr int kPushes = 10000;
    kivtest::TempDir dir;
    bridgetest::ResetWorld();
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(dir.path()));
    // The factory has to be in place before the bridge starts, so that its session comes from the
    // recording manager and can be looked up by name below.
    SessionMgr::Instance().SetCoreFactory(CoreFactory{&bridgetest::CreateRecordingSessionManager, nullptr, nullptr});
    {
        // This scope destroys the bridge, the target and the callback record before the caches
        // folder is set back at the end.
        SessionMgrBridge bridge;
        bridge.Init("1.02");
        SessionCallParam connect;
        connect.CallBackObj = &bridge;
        connect.Sel = [](const QVariant&, const QVariant&) {};
        // The recording session manager opens every type.
        static_cast<void>(bridge.ConnectSession(0, connect));
        bridgetest::RecordingSession* pSession = bridgetest::world().sessions["HQSession"];
        // Declared in the same scope as the record that points to it, and it stays alive until
        // after Shutdown, so a push cannot meet a destroyed target.
        QObject target;
        int nCalled = 0;
        PushNotifyParam record;
        record.notify = &target;
        // Reads the payload as a real receiver would, so the cost of taking it out of the map is
        // part of the figure. The captures are by reference; nCalled must outlive the
        // registration.
        record.OnPushNotify = [&](const QVariantMap& push, const QVariant&) {
            benchmark::DoNotOptimize(push.value("PUSH_DATA").toByteArray().size());
            ++nCalled;
        };
        bridge.SetHQNotify(record);
        const QByteArray body(200, 'p');
        for (auto _ : state) {
            state.PauseTiming();
            // The queue is filled afresh for every iteration, because the timed call empties it.
            // Creating 10,000 jobs would otherwise be counted as dispatch time.
            for (int i = 0; i < kPushes; ++i) {
                auto* pJob = new bridgetest::RecordingJob("CTAJob_PushingX7ByRoute", 0, 5);
                pJob->pushType = 111;
                pJob->body = body;
                pSession->events.push_back(kiv::mobile::SessionEvent{kiv::mobile::E_Push, pSession, pJob});
            }
            state.ResumeTiming();
            bridge.OnHQNotify(0);
        }
        // The rate flag divides by the elapsed time and the invert flag turns the result over,
        // giving seconds per push: 20,000 pushes in 0.1 s show as 5 microseconds.
        state.counters["per_push"] = benchmark::Counter(static_cast<double>(state.iterations() * kPushes),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Guards the figure: if a single OnHQNotify call left pushes undelivered, the time per
        // push would look too good, so the run is marked as failed instead.
        if (nCalled != state.iterations() * kPushes) state.SkipWithError("a push did not reach its target");
        SessionMgr::Instance().Shutdown();
    }
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {});
}
BENCHMARK(BM_BridgePushDispatch)->Unit(benchmark::kMillisecond);

// Builds one answer by hand, outside the timed loop, and parses that same answer in every
// iteration.
void BM_BridgeCombHQParse(benchmark::State& state) {
    constexpr int kRows = 80;
    // Thirteen bits are set here; with the 32 bits of the full first mask that makes the 45
    // columns. The row size below depends on this value, so both change together.
    const quint32 nMask2 = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 8) |
                           (1u << 11) | (1u << 24) | (1u << 27) | (1u << 28) | (1u << 30) | (1u << 31);
    const int nRowSize = CombHQRowSize(0xFFFFFFFF, nMask2);
    LEWriter w(kCombHQHeadSize + kRows * nRowSize);
    w.U32(0, 0xFFFFFFFF);
    w.U32(4, nMask2);
    w.I16(24, kRows);
    for (int i = 0; i < kRows; ++i) {
        const int at = kCombHQHeadSize + i * nRowSize;
        w.I16(at, 1);
        w.Text(at + 2, QByteArray::number(600000 + i), 22);
        w.Text(at + 24, "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0", 44);
        // Here v counts from the start of the row, so the value differs from column to column but
        // repeats in every row: the column at v = 100 holds 110.5.
        for (int v = kCombHQRowHead; v < nRowSize; v += 4) w.F32(at + v, 10.5f + v);
    }
    const QByteArray answer = w.Take();
    for (auto _ : state) {
        const CombHQAnswer decoded = ParseCombHQ(answer);
        // Using the row count keeps the parse from being optimised away. The decoded answer is
        // destroyed inside the loop, so freeing it is timed too.
        benchmark::DoNotOptimize(decoded.rows.size());
    }
    // Without the invert flag this is a plain rate, iterations divided by elapsed time.
    state.counters["parses_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BridgeCombHQParse)->Unit(benchmark::kMicrosecond);

}  // namespace
