// One answer of the full tick window from bytes to pixels: 1,000 ticks read
// into TickInfo records, the list reset and scrolled to its end, and the
// visible rows painted once offscreen at 320 × 800. The floor decodes the
// same records with a plain memcpy loop and nothing else.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <QImage>
#include <QPainter>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/PanelCore.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace {

// Times what the tick window does with one prepared answer, beside a bare decoding loop as its
// lower bound. Answer builds the bytes that both benchmarks read. BenchCore gives the controller
// fonts and colours but a null session manager, so the benchmark hands the answer over by calling
// the window's receive method itself. All setup stays outside the timed loops. kTicks sizes the
// buffer, is written at two places in the header and is the count checked at the end.
constexpr int kTicks = 1000;

class BenchCore final : public PanelCore {
public:
    BenchCore() {
        positions.setGGKPanKou_Font2(14);
        colours.setGGKPanKou_BackColor(KivRgba::fromRgb255(20, 20, 20));
        colours.setGGKPanKou_VolumeColor(KivRgba::fromRgb255(250, 250, 0));
        colours.setGGK_TimeColor(KivRgba::fromRgb255(0, 250, 250));
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    QString GetBreedTypeStr2(std::int16_t, const QString&) override { return QStringLiteral("AGG"); }
    int GetGgPzxxCount(const QString&) override { return 0; }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return nullptr; }

    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
};

// A Shanghai stock's answer of 1,000 ticks from 09:30, a few seconds apart.
QByteArray Answer() {
    // A 39-byte header and 18 bytes for each tick, 18,039 in all. Bytes 12 to 15 of a record are
    // not written here, though the floor copies them into volinstock_dif.
    LEWriter w(39 + 18 * kTicks);
    w.U16(0, 1);
    w.Text(2, "600000", 22);
    w.I16(29, kTicks);
    w.I32(35, kTicks);
    for (int i = 0; i < kTicks; ++i) {
        const qsizetype at = 39 + 18 * i;
        // 34200 is 09:30:00 in seconds of the day; the last record, 34200 + 7 * 999 = 41193, is
        // 11:26:33, still in the morning session.
        w.I32(at, 34200 + 7 * i);
        w.F32(at + 4, 10.0f + 0.01f * static_cast<float>(i % 13 - 6));
        w.U32(at + 8, static_cast<quint32>(50 + (i * 131) % 2000));
        w.I16(at + 16, static_cast<qint16>(i % 3));
    }
    return w.Take();
}

void BM_FullTickAnswer(benchmark::State& state) {
    // Declared before window so that it is destroyed after the controller that was given its
    // address.
    BenchCore core;
    EMFullTickController window(&core);
    QWidget* view = window.view();
    view->resize(320, 800);
    window.SetWindowFrame(QRect(0, 0, 320, 800));
    window.InitWithGGInfos(
        {QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", "浦发银行"}, {"XSFLAG", 2}, {"CLOSEP", 10.0}}});
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", Answer()}};
    QImage image(320, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.OnHQTickRecive(answer, QVariant());
        view->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // Without this check an unread answer would pass for a very fast one. It runs after the loop
    // and so costs no measured time.
    if (window.m_tickarr().size() != static_cast<std::size_t>(kTicks)) state.SkipWithError("the answer was not read");
}
BENCHMARK(BM_FullTickAnswer)->Unit(benchmark::kMillisecond);

// The floor: the same records copied field by field into TickInfo.
void BM_FullTickMemcpyFloor(benchmark::State& state) {
    const QByteArray data = Answer();
    std::vector<TickInfo> ticks;
    for (auto _ : state) {
        ticks.clear();
        // clear keeps the capacity, so memory is allocated in the first iteration only.
        ticks.reserve(kTicks);
        const char* p = data.constData() + 39;
        for (int i = 0; i < kTicks; ++i, p += 18) {
            std::int32_t second;
            std::uint32_t volume;
            std::int32_t change;
            std::int16_t flag;
            TickInfo& t = ticks.emplace_back();
            // The records start at the odd offset 39, so their fields are unaligned and must be
            // copied out rather than read through a cast pointer.
            std::memcpy(&second, p, 4);
            std::memcpy(&t.nowPrice, p + 4, 4);
            std::memcpy(&volume, p + 8, 4);
            std::memcpy(&change, p + 12, 4);
            std::memcpy(&flag, p + 16, 2);
            t.second = second;
            t.nowVol = volume;
            t.volinstock_dif = change;
            t.inOutFlag = flag;
        }
        benchmark::DoNotOptimize(ticks.data());
    }
}
BENCHMARK(BM_FullTickMemcpyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
