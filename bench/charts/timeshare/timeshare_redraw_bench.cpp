// A full paint of the time-share chart into its picture: 1,440 minutes of a
// 24-hour market, the frame, the time grid and every series, at 1200 × 600
// and at 1920 × 1080. The aim is the K-line chart's: under 2 ms.
#include <cmath>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "charts/timeshare/ZstLayout.h"
#include "charts/timeshare/ZstPaint.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivColorCfg.h"

namespace {

class AllDay : public kiv::charts::ZstSessionSource {
public:
    int getValidTimeWithMarketID(std::uint8_t, QStringList& timeArray, const QString&) override {
        timeArray = {"0", "1440"};
        return 1;
    }
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return 1440; }
};

void BM_ZstRedraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    CustomSetting custom;
    custom.setNftnum_zst(5);
    kiv::charts::ZstModel model;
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
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&picture);
        kiv::charts::ZstPainterCanvas canvas(painter);
        kiv::charts::ZstPainter(model, canvas, sessions, style).paint();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ZstRedraw)->Args({1200, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
