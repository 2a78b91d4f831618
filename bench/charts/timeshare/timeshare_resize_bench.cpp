// The time-share chart's full relayout at 1600 × 1000 in the vertical panel
// layout with the call-auction zone shown and five lower panes: geometry,
// child views, the time axis, six caption rows and every label, with the
// text measurements already remembered. It runs on every resize and mode
// change; the aim is well under 1 ms.
#include <benchmark/benchmark.h>

#include "charts/timeshare/ZstLayout.h"
#include "ui/config/CustomSetting.h"

namespace {

void BM_ZstResize(benchmark::State& state) {
    CustomSetting custom;
    custom.setNftnum_zst(5);
    kiv::charts::ZstModel model;
    kiv::charts::ZstConstruction args;
    args.width = 1600;
    args.height = 1000;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    model.construct(custom, args);
    model.m_rect = {0, 0, 1600, 1000};
    model.m_bkivvertmode = true;
    model.m_bhavemmpflag = true;
    model.m_mmpwidth = 480;
    for (int i = 0; i < 240; ++i) {
        Minute_Unit m;
        m.minute = static_cast<int16_t>(i < 120 ? 570 + i : 660 + i);
        m.now = m.average = 10;
        m.nowvol = 100;
        model.m_MinuteData.push_back(m);
    }
    kiv::charts::ZstMemoMeasurer measurer;
    kiv::charts::ZstLayout layout(model, measurer);
    layout.setAuctionSwitch([] { return true; });
    layout.makeLabels(QSizeF(9, 6));
    for (int pane = 0; pane < 6; ++pane) {
        layout.labels().title(pane)->text = QStringLiteral("MACD(12,26,9)");
        for (int k = 1; k <= 3; ++k) layout.labels().caption(pane, k)->text = QStringLiteral("DIF:0.123");
    }
    layout.OnReSize();  // warms the measurements
    for (auto _ : state) {
        layout.OnReSize();
        benchmark::DoNotOptimize(model.perSecHeight);
    }
    if (!model.IsJhjjFlag()) state.SkipWithError("the auction zone is not shown");
}
BENCHMARK(BM_ZstResize)->Unit(benchmark::kMicrosecond);

}  // namespace
