// BM_CloudTimerScan: one tick of the cloud service's auto-sync timer over a
// "datacache.json" of 1,000 status entries, 10 of them changed (too recently
// to be sent, so every tick scans them all again): the state file's text
// parsed and every entry weighed. The reference, BM_CloudStateParse, is the
// JSON library alone parsing the same text.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "SessionManager/appcore/AppClock.h"
#include "cloud_home.h"
#include "litejson/json.h"

namespace {

constexpr int kEntries = 1000;
constexpr int kChanged = 10;

std::atomic<std::int64_t> g_nowMs{1'700'000'000'000};
std::int64_t BenchClock() { return g_nowMs.load(); }

void BM_CloudTimerScan(benchmark::State& state) {
    kiv::mobile::PFN_APPCLOCKMS previous = kiv::mobile::AppClockSetSource(&BenchClock);
    {
        kivbench::CloudHome home(kivbench::StatusEntries(kEntries, kChanged));
        kiv::mobile::IMBClient* client = home.Core().CreateClient(0, "TPSerSession");
        client->SetUserInfo("10001", "user", "0", 0);
        kivtest::managerState().manager->session("TPSerSession")->login = TRUE;
        CCloudSvc* cloud = home.Cloud();
        cloud->SetOpt("SetCurClient", client);
        cloud->SetOpt("AnonyClient", 0);
        cloud->SetOpt("AutoSyncPriData", 1);
        for (auto _ : state) {
            g_nowMs += 3000;  // the timer runs every 2 seconds
            home.Core().OnTimer();
        }
        int nLocalChange = 0;
        cloud->GetOpt("LocalChange", &nLocalChange);
        state.SetLabel(std::to_string(kEntries) + " entries, " + std::to_string(kChanged) +
                       (nLocalChange ? " changed, still pending" : " changed, NOT SCANNED"));
    }
    kiv::mobile::AppClockSetSource(previous);
}
BENCHMARK(BM_CloudTimerScan)->Unit(benchmark::kMicrosecond);

void BM_CloudStateParse(benchmark::State& state) {
    const std::string text = kivbench::StatusEntries(kEntries, kChanged);
    for (auto _ : state) {
        CJson json;
        benchmark::DoNotOptimize(json.LoadFromBuffer(text.c_str(), static_cast<int>(text.size()), 936, 936));
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_CloudStateParse)->Unit(benchmark::kMicrosecond);

}  // namespace
