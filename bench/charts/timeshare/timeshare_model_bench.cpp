// calIt with six shown panes over a 24-hour market (1,440 minutes) and
// over five days of 240 minutes, on the formula engine's own system
// formulas. Each iteration changes the day's volume so that every pane is
// calculated again, as after a fresh minute answer; it must stay well within
// one frame (16 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "charts/timeshare/ZstModel.h"
#include "formula/main_calc_interface.h"
#include "ui/config/CustomSetting.h"

namespace {

using kiv::charts::ZstModel;

std::vector<Minute_Unit> day(int count) {
    std::vector<Minute_Unit> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Minute_Unit& m = out[static_cast<std::size_t>(i)];
        m.minute = static_cast<int16_t>(i % 1440);
        m.now = 10 + 0.3f * std::sin(static_cast<float>(i) / 37);
        m.average = 10 + 0.1f * std::sin(static_cast<float>(i) / 90);
        m.nowvol = static_cast<uint32_t>(1000 + (i * 37) % 900);
    }
    return out;
}

void BM_ZstCalc(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const bool fiveDays = state.range(1) != 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zst_bench_PriGS.dat";
    CMainCalcInterface calc;
    calc.LoadUserFormulas(path.c_str());
    kiv::charts::MainCalcEngine engine(&calc, {});
    CustomSetting custom;
    custom.setNftnum_zst(5);
    ZstModel model;
    model.setEngine(&engine);
    kiv::charts::ZstConstruction args;
    args.width = 1200;
    args.height = 900;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    args.defaults = {QStringLiteral("BOLL"), QStringLiteral("VOL"), QStringLiteral("MACD"),
                     QStringLiteral("KDJ"),  QStringLiteral("RSI"), QStringLiteral("DMI")};
    model.construct(custom, args);
    model.m_bkivvertmode = true;
    model.m_bduorzst = fiveDays;
    EKivSinHqInfo q;
    q.gpcode = QStringLiteral("600000");
    q.setcode = 1;
    q.closeP = 10;
    q.nowP = 10.1f;
    q.maxP = 10.3f;
    q.minP = 9.7f;
    model.currInfo = q;
    model.calcInfo = q;
    model.m_MinuteData = day(minutes);
    model.m_AnalyseData.resize(static_cast<std::size_t>(minutes));
    model.m_DrawNum = minutes;
    float volume = 1;
    for (auto _ : state) {
        model.currInfo->volume = volume;
        volume += 1;
        model.calIt();
        benchmark::DoNotOptimize(model.m_ZbData.data());
    }
    state.counters["runs"] = model.calcRuns();
}

BENCHMARK(BM_ZstCalc)->Args({1440, 0})->Args({1200, 1})->Unit(benchmark::kMillisecond);

}  // namespace
