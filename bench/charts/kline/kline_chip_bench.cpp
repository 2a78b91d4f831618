// One chip calculation as the panel runs it for the cursor bar: the chart
// copies the chip window's bars and spreads every bar's remaining volume
// over its price levels (CalcChip), then the panel sums the levels into its
// map and derives the shares, the largest bucket, the average cost and the
// bands. Windows of 200 and 1,000 daily bars of a security with three
// decimals (about 700 levels a bar), at most 85 or 999 levels a bar.
#include <benchmark/benchmark.h>

#include "DailySeries.h"

#include <atomic>

#include "charts/indicators/ChipCalc.h"
#include "charts/kline/FxtModel.h"

namespace {

using namespace kiv::charts;

void BM_ChipCalc(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    FxtModel m;
    m.m_AnalyseData = kivbench::dailySeries(bars);
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    q.xsflag = 3;
    q.ActiveCapital = 5e7f;
    m.currInfo = q;
    m.m_bhideflag = false;
    m.m_DrawNum = bars;
    m.m_LeftNum = 0;
    m.chip.settings.nmaxchipnum = bars;
    m.chip.settings.nchip_maxfenb = static_cast<int>(state.range(1));
    m.chip.settings.nchip_cbmethod = 1;
    std::atomic<bool> cancel{false};
    std::size_t pairs = 0;
    for (auto _ : state) {
        m.chip.forgetCopies();
        m.chip.GetChipAnalyseData_queue(m, true, bars - 1, 0);
        m.chip.GetChipAnalyseData(true);
        m.chip.CalcChip(m, true, bars - 1, 0);
        ChipJob job;
        job.runnable = true;
        job.decimals = 3;
        job.chips = m.chip.m_ChipData;
        job.request.maxPrice = 25;
        job.request.minPrice = 15;
        job.request.closep = job.request.crossp = m.m_AnalyseData.back().closep;
        job.keys.m_nlastchipindex = m.m_AnalyseData.back().date;
        const std::shared_ptr<const ChipResult> r = ChipCalculate(job, cancel);
        benchmark::DoNotOptimize(r->m_middle_price_show);
        pairs = m.chip.m_ChipData->pairs.size();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_ChipCalc)
    ->Args({200, 85})
    ->Args({200, 999})
    ->Args({1000, 85})
    ->Args({1000, 999})
    ->Unit(benchmark::kMillisecond);

}  // namespace
