// A full paint of the time-share chart into its picture: 1,440 minutes of a
// 24-hour market, the frame, the time grid, every series and six panes of
// six lines each, with the captions of all six panes, at 1200 × 600 and at
// 1920 × 1080. The aim is the K-line chart's: under 2 ms. The picture is
// the view's, an image whose value lines the chart rasterises itself,
// painted as the view paints it (panes side by side); beside it the same
// paint by one painter into the image, and into a pixmap, where QPainter
// strokes the lines.
#include <cmath>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "TimeshareBench.h"
#include "charts/timeshare/ZstLayout.h"
#include "charts/timeshare/ZstPaint.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivColorCfg.h"

namespace {

using zstbench::AllDay;
using zstbench::kLines;
using zstbench::SixLines;

void BM_ZstRedraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    CustomSetting custom;
    custom.setNftnum_zst(5);
    SixLines engine;
    kiv::charts::ZstModel model;
    model.setEngine(&engine);
    kiv::charts::ZstConstruction args;
    args.width = width;
    args.height = height;
    args.zqdm = QStringLiteral("XAUUSD");
    args.setcode = 12;
    args.gglb = QStringLiteral("WH");
    model.construct(custom, args);
    model.m_bwpflag = true;
    model.m_rect = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    EKivSinHqInfo q;
    q.gpcode = args.zqdm;
    q.setcode = 12;
    q.closeP = q.openP = 10;
    model.currInfo = q;
    for (int i = 0; i < 1440; ++i) {
        Minute_Unit m;
        m.minute = static_cast<int16_t>(i);
        m.now = 10 + 0.3f * std::sin(static_cast<float>(i) / 60);
        m.average = 10 + 0.1f * std::sin(static_cast<float>(i) / 200);
        m.nowvol = static_cast<uint32_t>(1000 + (i * 37) % 900);
        model.m_MinuteData.push_back(m);
    }
    model.m_dMaxPrice = 10.3f;
    model.m_dMinPrice = 9.7f;
    model.m_dMaxVol = 2000;
    model.dataFlag = true;
    model.m_bkivvertmode = true;
    model.m_LeftNum = 0;
    model.m_DrawNum = 1440;
    std::vector<zb_Unit> panes(1440);
    for (int i = 0; i < 1440; ++i) {
        for (int j = 1; j <= kLines; ++j) {
            panes[static_cast<std::size_t>(i)].SetFloatValue(j, std::sin(static_cast<float>(i * j) / 90));
        }
    }
    model.m_ZbDataTop = model.m_ZbDataMid = model.m_ZbData = model.m_ZbDataf3 = model.m_ZbDataf4 = model.m_ZbDataf5 =
        panes;
    model.m_ntopzbindex = model.m_nmidzbindex = model.m_nbotzbindex = model.m_nf3zbindex = model.m_nf4zbindex =
        model.m_nf5zbindex = 0;
    model.m_nvolzbindex = -1;
    for (float* v : {&model.m_MaxZb, &model.m_MaxZb_Top, &model.m_MaxZb_Mid, &model.m_MaxZb_f3, &model.m_MaxZb_f4,
                     &model.m_MaxZb_f5}) {
        *v = 1;
    }
    for (float* v : {&model.m_MinZb, &model.m_MinZb_Top, &model.m_MinZb_Mid, &model.m_MinZb_f3, &model.m_MinZb_f4,
                     &model.m_MinZb_f5}) {
        *v = -1;
    }
    kiv::charts::ZstMemoMeasurer measurer;
    kiv::charts::ZstLayout layout(model, measurer);
    AllDay sessions;
    layout.setSessions(&sessions);
    layout.makeLabels(QSizeF(9, 6));
    layout.OnReSize();
    tagEKIVCLRCFG colours{};
    colours.HQ_BACKCOLOR = {255, 255, 255, 1};
    colours.HQ_NOWLINECOLOR = {20, 60, 200, 1};
    colours.HQ_JUNXIANCOLOR = {230, 160, 0, 1};
    kiv::charts::ZstPaintStyle style;
    style.colours = &colours;
    // 0: the view's picture; 1: one painter, own lines; 2: a pixmap.
    const int mode = static_cast<int>(state.range(2));
    QImage image(width, height, QImage::Format_RGB32);
    QPixmap picture(width, height);
    int panesShown = 0;
    for (int p = 0; p < 6; ++p) panesShown += model.GetZbRect(p).height > 0.0001 ? 1 : 0;
    int sideBySide = 0;
    for (auto _ : state) {
        if (mode == 0) {
            sideBySide +=
                kiv::charts::zstPaintPicture(image, model, sessions, style) == kiv::charts::ZstPictureRun::SideBySide;
        } else {
            QPainter painter(mode == 2 ? static_cast<QPaintDevice*>(&picture) : &image);
            kiv::charts::ZstPainterCanvas canvas(painter);
            kiv::charts::ZstPainter(model, canvas, sessions, style).paint();
        }
        layout.showLastCaptions();
        benchmark::DoNotOptimize(mode == 2 ? picture.cacheKey() : image.cacheKey());
    }
    state.counters["panes"] = panesShown;
    if (mode == 0) state.counters["sideBySide"] = benchmark::Counter(sideBySide, benchmark::Counter::kAvgIterations);
    state.SetLabel(mode == 0 ? "the view's picture" : mode == 1 ? "image, one painter" : "pixmap, QPainter lines");
}
BENCHMARK(BM_ZstRedraw)
    ->ArgNames({"w", "h", "mode"})
    ->Args({1200, 600, 0})
    ->Args({1200, 600, 1})
    ->Args({1200, 600, 2})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
