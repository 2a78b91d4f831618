// The time-share chart under the user's hand, on its widget: one mouse move
// with the crosshair shown over six panes of six lines and 1,440 minutes at
// 1200 × 600 (the minute under the pointer, the data box, six captions,
// the labels applied and what the move asked to repaint painted over the
// kept picture; the aim is under 0.5 ms), and a fresh quote record with 240 and with 1,440
// minutes held, which must take the same time at both sizes.
#include <cmath>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>

#include "TimeshareBench.h"
#include "charts/timeshare/EKivZstView.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace {

using zstbench::AllDay;
using zstbench::kLines;
using zstbench::SixLines;

// A shown vertical chart of a 24-hour market holding `minutes` minutes,
// with six panes of six lines each.
struct Chart {
    explicit Chart(int minutes) : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        kiv::charts::ZstConstruction args;
        args.width = 1200;
        args.height = 600;
        args.zqdm = QStringLiteral("XAUUSD");
        args.setcode = 12;
        args.gglb = QStringLiteral("WH");
        view = std::make_unique<kiv::charts::EKivZstView>(args, &data, nullptr, &engine, &shared);
        view->setDelegate(&sessions);
        kiv::charts::ZstModel& m = view->model();
        m.m_custom->setNftnum_zst(5);
        m.m_bkivvertmode = true;
        m.m_bwpflag = true;
        EKivSinHqInfo q;
        q.gpcode = args.zqdm;
        q.setcode = 12;
        q.closeP = q.openP = 10;
        std::vector<Minute_Unit> day;
        for (int i = 0; i < minutes; ++i) {
            Minute_Unit u;
            u.minute = static_cast<int16_t>(i);
            u.now = 10 + 0.3f * std::sin(static_cast<float>(i) / 60);
            u.average = 10 + 0.1f * std::sin(static_cast<float>(i) / 200);
            u.nowvol = static_cast<uint32_t>(1000 + (i * 37) % 900);
            day.push_back(u);
        }
        view->showMinute(day, &q);
        std::vector<zb_Unit> panes(static_cast<std::size_t>(minutes));
        for (int i = 0; i < minutes; ++i) {
            for (int j = 1; j <= kLines; ++j) {
                panes[static_cast<std::size_t>(i)].SetFloatValue(j, std::sin(static_cast<float>(i * j) / 90));
            }
        }
        m.m_ZbDataTop = m.m_ZbDataMid = m.m_ZbData = m.m_ZbDataf3 = m.m_ZbDataf4 = m.m_ZbDataf5 = panes;
        m.m_ntopzbindex = m.m_nmidzbindex = m.m_nbotzbindex = m.m_nf3zbindex = m.m_nf4zbindex = m.m_nf5zbindex = 0;
        m.m_nvolzbindex = -1;
        for (float* v : {&m.m_MaxZb, &m.m_MaxZb_Top, &m.m_MaxZb_Mid, &m.m_MaxZb_f3, &m.m_MaxZb_f4, &m.m_MaxZb_f5}) {
            *v = 1;
        }
        for (float* v : {&m.m_MinZb, &m.m_MinZb_Top, &m.m_MinZb_Mid, &m.m_MinZb_f3, &m.m_MinZb_f4, &m.m_MinZb_f5}) {
            *v = -1;
        }
        view->setFrame(QRect(0, 0, 1200, 600));
        view->show();
        // Painting starts once the window is exposed.
        for (int turn = 0; turn < 1000 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++turn) {
            QCoreApplication::processEvents();
        }
        view->repaint();
    }
    kiv::charts::FxtPoint inPrice(double x) const {
        const kiv::charts::FxtRect p = view->model().GetZbRect(0);
        return {x, p.y + p.height / 2};
    }

    EKivGetData data;
    SixLines engine;
    kiv::charts::ZstSharedQuote shared;
    AllDay sessions;
    std::unique_ptr<kiv::charts::EKivZstView> view;
};

void BM_ZstCrosshairMove(benchmark::State& state) {
    Chart c(1440);
    kiv::charts::ZstInput& in = c.view->input();
    const kiv::charts::FxtRect p0 = c.view->model().GetZbRect(0);
    const kiv::charts::FxtPoint first = c.inPrice(p0.x + 100);
    in.mouseDown(first, 1);
    in.mouseUp(first, 1);
    if (!in.cross.showFlag) state.SkipWithError("the crosshair did not show");
    int step = 0;
    for (auto _ : state) {
        // Back and forth over the pane, a minute or more at a time.
        const double x = p0.x + 20 + (step++ % 900);
        in.mouseMoved(c.inPrice(x));
        // The repaints the move asked for, as the event loop runs them.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(in.cross.xPos);
    }
    // The chart's picture is kept: drawn for the first paint only.
    state.counters["pictures"] = c.view->pictureBuilds();
}
BENCHMARK(BM_ZstCrosshairMove)->Unit(benchmark::kMicrosecond);

void BM_ZstQuoteTick(benchmark::State& state) {
    Chart c(static_cast<int>(state.range(0)));
    kiv::charts::EKivZstView& view = *c.view;
    EKivSinHqInfo q = *view.model().currInfo;
    int tick = 0;
    for (auto _ : state) {
        q.nowP = 10 + 0.001f * static_cast<float>(tick++ % 100);
        view.UpdateHqInfo(q);
        benchmark::DoNotOptimize(view.model().currInfo->nowP);
    }
    state.counters["minutes"] = static_cast<double>(view.model().m_MinuteData.size());
}
BENCHMARK(BM_ZstQuoteTick)->Arg(240)->Arg(1440)->Unit(benchmark::kMicrosecond);

}  // namespace
