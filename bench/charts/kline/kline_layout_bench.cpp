// A frame change of the K-line chart in the compact vertical layout with
// five sub panes: the pane rectangles, the axis and side labels, the caption
// rows of six panes and the stacking order, measured with the screens' font
// through a warm measurement cache. The aim is well under a millisecond.
#include <benchmark/benchmark.h>

#include "VerticalChart.h"

namespace {

using namespace kiv::charts;

void BM_KlineLayout(benchmark::State& state) {
    const double width = static_cast<double>(state.range(0)), height = static_cast<double>(state.range(1));
    FxtModel model;
    FxtLayout layout(model);
    kivbench::verticalChart(model, layout, width, height);
    // Captions with texts, as a redraw leaves them.
    for (const char* prefix : {"vol", "zb", "mainzb", "zbf3_", "zbf4_", "zbf5_"})
        for (int k = 1; k <= 4; ++k)
            layout.board().get(QString::fromLatin1(prefix) + QString::number(k))->text =
                QStringLiteral("MA%1:12.34").arg(k);
    layout.setFrame({0, 0, width, height});  // warms the cache
    for (auto _ : state) {
        layout.setFrame({0, 0, width, height});
        benchmark::DoNotOptimize(model.zbf5Rect);
    }
}
BENCHMARK(BM_KlineLayout)->Args({1200, 600})->Args({1600, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
