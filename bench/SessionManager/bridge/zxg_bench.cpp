// The watch-list membership question the quote lists ask for every row.
//
//   BM_BridgeExistZXG   80 "ExistZXG" lookups on a 700-item group right
//       after a cache reset, against the recording watch-list service of
//       the tests: the first lookup (which fills the cache from the
//       service's JSON) and the mean of the other 79, in microseconds
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "service_fakes.h"
#include "support/temp_dir.h"
#include "ui/platform/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_BridgeExistZXG(benchmark::State& state) {
    bridgetest::ResetWorld();
    kivtest::TempDir dir;
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(dir.path()));
    SessionMgr::Instance().SetCoreFactory(
        CoreFactory{&bridgetest::CreateRecordingSessionManager, nullptr, &bridgetest::RegisterFakeServices});
    {
        SessionMgrBridge bridge;
        bridge.Init("1.02");
        std::string items = "[";
        for (int i = 0; i < 700; ++i) items += (i ? ",[\"1\",\"" : "[\"1\",\"") + std::to_string(600000 + i) + "\"]";
        bridgetest::fakes().items["zxg"] = items + "]";
        double fFirst = 0, fRest = 0;
        std::int64_t nRuns = 0;
        for (auto _ : state) {
            bridge.ResetZXGCache();
            for (int i = 0; i < 80; ++i) {
                const QVariantMap request{{"MSGTYPE", "ExistZXG"},
                                          {"GroupName", "zxg"},
                                          {"ZQCODE", QString::number(600000 + i * 8)},
                                          {"ZQSETCODE", 1}};
                const Clock::time_point start = Clock::now();
                benchmark::DoNotOptimize(bridge.OperateZXG(request));
                const double fUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                (i == 0 ? fFirst : fRest) += fUs;
            }
            ++nRuns;
        }
        state.counters["first_us"] = fFirst / static_cast<double>(nRuns);
        state.counters["rest_mean_us"] = fRest / static_cast<double>(nRuns * 79);
        SessionMgr::Instance().Shutdown();
    }
    SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {});
}
BENCHMARK(BM_BridgeExistZXG)->Unit(benchmark::kMicrosecond);

}  // namespace
