// A live update of the last bar must cost the same at 500 and at 50,000
// held bars: the merge touches the last bar only. The redraw steps are inert
// here, so the figures hold the merge, the pitch and the main-pane range of
// the shown window (80 bars) and nothing of the indicator recalculation.
#include <benchmark/benchmark.h>

#include <vector>

#include "charts/kline/FxtModel.h"

namespace {

std::vector<Analyse_Unit> series(int count) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 19000101 + i;
        b.openp = 10 + (i % 50) * 0.01f;
        b.highp = b.openp + 0.2f;
        b.lowp = b.openp - 0.2f;
        b.closep = b.openp;
        b.volumn = 1000;
    }
    return bars;
}

void prepare(kiv::charts::FxtModel& model, int count) {
    model.kLineRect = {0, 0, 600, 300};
    model.m_fPerUnitHeight = 40;
    model.drawNumArray = {80};
    model.showAnalyse(series(count), EKivSinHqInfo{});
}

void BM_KlineLiveMerge_OneBar(benchmark::State& state) {
    kiv::charts::FxtModel model;
    prepare(model, static_cast<int>(state.range(0)));
    Analyse_Unit last = model.m_AnalyseData.back();
    EKivSinHqInfo quote;
    for (auto _ : state) {
        last.closep += 0.001f;
        model.showAnalyse({last}, quote);
        benchmark::DoNotOptimize(model.m_AnalyseData.back().closep);
    }
}
BENCHMARK(BM_KlineLiveMerge_OneBar)->Arg(500)->Arg(50000);

void BM_KlineLiveMerge_Refresh(benchmark::State& state) {
    kiv::charts::FxtModel model;
    prepare(model, static_cast<int>(state.range(0)));
    const int date = model.m_AnalyseData.back().date;
    EKivSinHqInfo quote;
    quote.setcode = 1;
    quote.maxP = 11;
    quote.minP = 9;
    for (auto _ : state) {
        quote.nowP = quote.nowP > 10.5f ? 9.5f : quote.nowP + 0.001f;
        benchmark::DoNotOptimize(model.refreshAnalyse(quote, date, 10, 0));
    }
}
BENCHMARK(BM_KlineLiveMerge_Refresh)->Arg(500)->Arg(50000);

}  // namespace
