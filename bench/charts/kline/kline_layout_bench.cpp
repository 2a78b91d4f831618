// A frame change of the K-line chart in the compact vertical layout with
// five sub panes: the pane rectangles, the axis and side labels, the caption
// rows of six panes and the stacking order, measured with the screens' font
// through a warm measurement cache. The aim is well under a millisecond.
#include <benchmark/benchmark.h>

#include "charts/kline/FxtLabelWidgets.h"
#include "charts/kline/FxtLayout.h"

namespace {

using namespace kiv::charts;

void BM_KlineLayout(benchmark::State& state) {
    const double width = static_cast<double>(state.range(0)), height = static_cast<double>(state.range(1));
    FxtModel model;
    model.fqArray = {QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权")};
    model.m_nftnum = 5;
    FxtLayout layout(model);
    layout.setMeasure(fontMeasure());
    layout.settings.nftnum_fxt = 5;
    model.layoutPanes(width, height, 0);
    layout.addExternal(QStringLiteral("drawView"));
    layout.layoutLabel();
    layout.createFunctionLabels();
    // Captions with texts, as a redraw leaves them.
    for (const char* prefix : {"vol", "zb", "mainzb", "zbf3_", "zbf4_", "zbf5_"})
        for (int k = 1; k <= 4; ++k)
            layout.board().get(QString::fromLatin1(prefix) + QString::number(k))->text = QStringLiteral("MA%1:12.34").arg(k);
    model.m_bdynaMode = true;
    model.m_bkivvertmode = true;
    layout.setFrame({0, 0, width, height});  // warms the cache
    for (auto _ : state) {
        layout.setFrame({0, 0, width, height});
        benchmark::DoNotOptimize(model.zbf5Rect);
    }
}
BENCHMARK(BM_KlineLayout)->Args({1200, 600})->Args({1600, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
