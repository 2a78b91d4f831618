// One step of the user's drag, zoom or fling on the K-line chart widget with
// 5,000 bars held, at windows of 80, 1,000 and all 5,000 bars: the window
// change, the value ranges (calIt), the redraw with the indicator results
// cached, the axis texts, and the repaint of the chart picture.
#include <benchmark/benchmark.h>

#include "BenchCore.h"
#include "DailySeries.h"

#include <cmath>
#include <memory>
#include <vector>

#include <QPixmap>
#include <QTemporaryDir>

#include "charts/kline/EKivFxtView.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace {

using kivbench::BenchCore;

using kivbench::dailySeries;

void BM_KlineDragStep(benchmark::State& state) {
    const int window = static_cast<int>(state.range(0));
    constexpr int kHeld = 5000;
    BenchCore core;
    EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("white"));
    auto view = std::make_unique<EKivFxtView>(QRect(0, 0, 1024, 640), 13, 12, 30, 12, 12, true, &data, false, &core,
                                              QStringLiteral("600000"), 1, false, false);
    kiv::charts::FxtModel& m = view->model();
    m.m_bdynaMode = true;
    m.m_bzsmode = false;
    view->setFrame(QRect(0, 0, 1024, 640));
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    q.nowP = 20;
    view->showAnalyse(dailySeries(kHeld), q);
    m.m_DrawNum = window;
    m.m_LeftNum = kHeld - window;
    m.calData();
    view->display();
    QPixmap picture(view->size());
    kiv::charts::FxtInput& input = view->input();
    bool out = true;
    for (auto _ : state) {
        // Zoom one bar out and back in: the window stays at its size.
        if (out) input.OnSubView3(m.m_ratezoom, 0);
        else input.OnAddView3(m.m_ratezoom, 0);
        out = !out;
        view->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    state.counters["bars"] = m.m_DrawNum;
    state.counters["pictures"] = view->pictureBuilds();
}
BENCHMARK(BM_KlineDragStep)->Arg(80)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
