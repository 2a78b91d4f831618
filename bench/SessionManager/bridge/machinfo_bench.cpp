// The machine information and the file digest of the bridge.
//
//   BM_BridgeMachineInfo   one flag-2 text with the real probes of this
//       machine (it is made on the main thread at each login)
//   BM_BridgeMd5           GetMd5Str of a 100 MB file, in MB/s
#include <algorithm>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "support/temp_dir.h"

namespace {

void BM_BridgeMachineInfo(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SessionMgrBridge::GetMachineInfo(
            {}, {}, {}, QStringLiteral("QS"), QStringLiteral("1.0"), QStringLiteral("2026-01-01"), 2));
    }
}
BENCHMARK(BM_BridgeMachineInfo)->Unit(benchmark::kMicrosecond);

void BM_BridgeMd5(benchmark::State& state) {
    constexpr std::size_t kSize = 100u * 1000u * 1000u;
    kivtest::TempDir dir;
    const std::string path = dir.path() + "/digest.bin";
    {
        std::ofstream out(path, std::ios::binary);
        std::string block(1u << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        for (std::size_t nDone = 0; nDone < kSize; nDone += block.size())
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), kSize - nDone)));
    }
    SessionMgrBridge bridge;
    const QString file = QString::fromStdString(path);
    for (auto _ : state) benchmark::DoNotOptimize(bridge.GetMd5Str(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_BridgeMd5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
