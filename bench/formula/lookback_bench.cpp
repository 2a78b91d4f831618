// Look-back functions over 100,000 bars with large windows: HHV(H,0) (the
// whole history), COUNT with the whole history and with 10,000 bars, SUM and
// MA with 10,000 bars. Each is measured twice: "Scan" computes every bar's
// window afresh, as the functions are defined (cost n times the window);
// "Library" calls the engine's function, which gives the same results in
// linear time. Bars per second are reported as items per second.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/function_library.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kBars = 100000;
constexpr int32_t kHhv = 1068, kCount = 1066, kSum = 1079, kMa = 1132;

struct Data {
    std::vector<float> high;
    std::vector<float> signal;  // 0 or 1

    Data() : high(CalcBufferFloats(kBars)), signal(CalcBufferFloats(kBars)) {
        std::mt19937 random(1);
        std::normal_distribution<float> step(0, 0.05f);
        std::bernoulli_distribution up(0.4);
        // A walk reflected into a band of 5 to 20, as prices of one
        // security stay over years.
        float price = 10;
        for (int i = 0; i < kBars; ++i) {
            price += step(random);
            if (price > 20) price = 40 - price;
            if (price < 5) price = 10 - price;
            high[i] = price;
            signal[i] = up(random) ? 1.0f : 0.0f;
        }
    }
};

const Data& Series() {
    static const Data* data = new Data();
    return *data;
}

// A whole buffer holding `v` on every bar.
std::vector<float> Constant(float v) {
    std::vector<float> b(CalcBufferFloats(kBars), v);
    SetTrailer(b.data(), kBars, kDrawKindLine, 1);
    return b;
}

void RunLibrary(benchmark::State& state, int32_t id, const std::vector<float>& x, float window) {
    CCalcContext ctx;
    ctx.SetData("600000", 1, kPeriodDay, nullptr, kBars, 0);
    std::vector<float> arg = x;
    std::vector<float> out(CalcBufferFloats(kBars));
    // HHV rewrites a window of 0 as i + 1 at bar i, which means the same.
    std::vector<float> n = Constant(window);
    for (auto _ : state) {
        CallCalcFunction(id, ctx, out.data(), {arg.data(), n.data()});
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(kBars) * state.iterations());
}

// The windows scanned bar by bar.
void ScanHhvWholeHistory(std::vector<float>& out, const std::vector<float>& x) {
    for (int i = 0; i < kBars; ++i) {
        int c = 0;
        for (int j = 1; j <= i; ++j) {
            if (x[c] < x[j] + kCalcEpsilon) c = j;
        }
        out[i] = x[c];
    }
}

void ScanCount(std::vector<float>& out, const std::vector<float>& x, int window) {
    for (int i = 0; i < kBars; ++i) {
        int count = 0;
        for (int k = std::max(0, i - window + 1); k <= i; ++k) count += std::fabs(x[k] - 1) < kCalcEpsilon;
        out[i] = static_cast<float>(count);
    }
}

void ScanSum(std::vector<float>& out, const std::vector<float>& x, int window, bool average) {
    for (int i = 0; i < kBars; ++i) {
        const int s = i - window + 1;
        if (s < 0) continue;
        float sum = 0;
        for (int k = s; k <= i; ++k) sum += x[k];
        out[i] = average ? sum / static_cast<float>(window) : sum;
    }
}

template <typename Scan>
void RunScan(benchmark::State& state, Scan scan) {
    std::vector<float> out(kBars);
    for (auto _ : state) {
        scan(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(kBars) * state.iterations());
}

void BM_HhvWholeHistory_Scan(benchmark::State& state) {
    RunScan(state, [](std::vector<float>& out) { ScanHhvWholeHistory(out, Series().high); });
}
void BM_HhvWholeHistory_Library(benchmark::State& state) { RunLibrary(state, kHhv, Series().high, 0); }

void BM_CountWholeHistory_Scan(benchmark::State& state) {
    RunScan(state, [](std::vector<float>& out) { ScanCount(out, Series().signal, kBars); });
}
void BM_CountWholeHistory_Library(benchmark::State& state) { RunLibrary(state, kCount, Series().signal, 0); }

void BM_Count10000_Scan(benchmark::State& state) {
    RunScan(state, [](std::vector<float>& out) { ScanCount(out, Series().signal, 10000); });
}
void BM_Count10000_Library(benchmark::State& state) { RunLibrary(state, kCount, Series().signal, 10000); }

void BM_Sum10000_Scan(benchmark::State& state) {
    RunScan(state, [](std::vector<float>& out) { ScanSum(out, Series().high, 10000, false); });
}
void BM_Sum10000_Library(benchmark::State& state) { RunLibrary(state, kSum, Series().high, 10000); }

void BM_Ma10000_Scan(benchmark::State& state) {
    RunScan(state, [](std::vector<float>& out) { ScanSum(out, Series().high, 10000, true); });
}
void BM_Ma10000_Library(benchmark::State& state) { RunLibrary(state, kMa, Series().high, 10000); }

BENCHMARK(BM_HhvWholeHistory_Scan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HhvWholeHistory_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWholeHistory_Scan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWholeHistory_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count10000_Scan)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count10000_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum10000_Scan)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum10000_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ma10000_Scan)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ma10000_Library)->Unit(benchmark::kMillisecond);

}  // namespace
