// BM_ZstHostRefresh: one refresh step of the time-share host: the request
// is answered at once with a prepared answer (241 minutes of a Shanghai
// stock with its quote block, or five days of 1,200 minutes), parsed,
// handed to the chart, which recalculates, and drawn offscreen at 1200 x
// 600, its indicator panes calculated by the formula engine on the system
// formulas. BM_ZstChartFloor: the chart's own showMinute / show5Minute with the
// same records built in memory and the same redraw.
#include <cmath>
#include <cstring>
#include <filesystem>

#include <benchmark/benchmark.h>

#include <QPixmap>

#include "formula/main_calc_interface.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivZstView.h"
#include "quote/screens/ZstHostCodec.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

namespace {

using namespace kiv::screens;

// Measures a refresh of the time-share host against the chart work alone. Rig wires a KivZstView
// to this core and to a request callback that answers from two prepared byte arrays, so OnTime
// runs the whole path without a network. The builder functions write those arrays through Bytes,
// field by field, and both kinds of answer end in the same quote block. The floor uses the same
// Rig for its chart but parses the answers before timing starts and passes the records straight
// in. Both benchmarks alternate between two lengths and report counters that show whether they did
// equal work.
class BenchCore : public PanelCore {
public:
    BenchCore() : data(EKivGetData::initWithScheme(QStringLiteral("black"))) {
        colours.FillColorSet("black");
        calc.LoadUserFormulas((std::filesystem::temp_directory_path() / "kiv_bench_host_PriGS.dat").c_str());
    }
    CMainCalcInterface* GetTCalc() override { return &calc; }
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    QString GetBreedTypeStr2(std::int16_t, const QString&) override { return QStringLiteral("AGG"); }
    int GetGgPzxxCount(const QString&) override { return 0; }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return &data; }

    EKivGetData data;
    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    CMainCalcInterface calc;
};

class Bytes {
public:
    // Appends the bytes of v as they lie in memory, so T must be trivially copyable and its size
    // fixes the field width. Callers name T for integers because a plain literal would be taken as
    // a four-byte int and shift every later field.
    template <typename T>
    Bytes& put(T v) {
        const auto at = out.size();
        out.resize(at + static_cast<qsizetype>(sizeof v));
        std::memcpy(out.data() + at, &v, sizeof v);
        return *this;
    }
    Bytes& zeros(int n) {
        out.append(n, '\0');
        return *this;
    }
    QByteArray out;
};

// The minute clock times of a mainland day.
int clockOf(int i) { return i < 120 ? 570 + i : 780 + (i - 120); }

void quoteBlock(Bytes& b, bool floatVolume) {
    b.zeros(44).put<std::int8_t>(2).put<std::int8_t>(0).zeros(10).put<std::uint32_t>(20240517).put<std::uint32_t>(
        145000);
    b.put(10.0f).put(10.1f).put(10.6f).put(9.8f).put(10.3f).put(0.0f);
    // The volume is a float in the day answer and an integer in the five-day one. Both take four
    // bytes, so the block is 120 bytes long either way and the later fields keep their offsets.
    if (floatVolume) {
        b.put(1.2e6f);
    } else {
        b.put<std::uint32_t>(1200000);
    }
    b.put(1.2e9f).put<std::uint32_t>(0).put<std::uint32_t>(0).put(0.0f).put(1.5f).put(10.2f).put<std::uint32_t>(3);
}

// Answers of n minutes; two of n and n - 1 handed over in turn make every
// step recalculate, as a new minute does.
QByteArray dayAnswer(int n) {
    Bytes b;
    // The header is 2 + 26 + 1 + 4 + 2 = 35 bytes, with the count last; records of 18 bytes
    // follow.
    b.put<std::int16_t>(1).zeros(26).put<std::uint8_t>(1).zeros(4).put<std::int16_t>(static_cast<std::int16_t>(n));
    for (int i = 0; i < n; ++i) {
        const float price = 10.0f + 0.3f * std::sin(static_cast<float>(i) / 30);
        // Minutes are stamped one later than clockOf gives: index 0 becomes 571 (09:31), index 119
        // becomes 690 (11:30) and index 120 becomes 781 (13:01).
        b.put<std::int16_t>(static_cast<std::int16_t>(clockOf(i % 240) + 1))
            .put(price)
            .put(price - 0.01f)
            .put<std::uint32_t>(static_cast<std::uint32_t>(2000 + (i * 37) % 900))
            .put(0.0f);
    }
    quoteBlock(b, true);
    return b.out;
}

QByteArray fiveDayAnswer(int n) {
    Bytes b;
    b.put<std::int16_t>(1).zeros(22);
    for (int d = 0; d < 5; ++d) b.put<std::int32_t>(20240517 - d);
    for (int d = 0; d < 5; ++d) b.put(10.0f);
    // These seven bytes complete a 71-byte header. The count goes out as 16 bits, so n may not
    // pass 32767. Records here are 14 bytes, without the last float of the day layout.
    b.put<std::int16_t>(5).put<std::uint8_t>(1).put<std::int16_t>(240).put<std::int16_t>(static_cast<std::int16_t>(n));
    for (int i = 0; i < n; ++i) {
        const float price = 10.0f + 0.3f * std::sin(static_cast<float>(i) / 30);
        // The index wraps every 240 records, so 1,200 records make five days, each starting again
        // at 570 (09:30).
        b.put<std::int16_t>(static_cast<std::int16_t>(clockOf(i % 240)))
            .put(price)
            .put(price - 0.01f)
            .put<std::int32_t>(2000 + (i * 37) % 900);
    }
    quoteBlock(b, false);
    return b.out;
}

const QVariantMap kSecu{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", QStringLiteral("浦发银行")}};

struct Rig {
    // The members are initialised in the order they are declared, not as listed here. core,
    // answers and turn stand before host because host takes the address of core and its callback
    // reads the other two.
    explicit Rig(bool fiveDays)
        : answers{fiveDays ? fiveDayAnswer(1200) : dayAnswer(241), fiveDays ? fiveDayAnswer(1199) : dayAnswer(240)},
          host(QRect(0, 0, 1200, 600), &core, nullptr, {}, [this](const kiv::panels::PanelRequest& r) {
              // Flipping first means the first request gets answers[1], the shorter one. The
              // callback runs before the request returns, so a refresh is complete when OnTime
              // comes back.
              turn = !turn;
              r.callBack.Sel(QVariantMap{{"ERR_CODE", 0}, {"KEY_DATA", answers[turn ? 1 : 0]}}, r.callBack.Param);
              return true;
          }) {
        host.ProcessTimer(false);
        host.show();
        // Both answers of a five-day rig have the five-day layout, so the mode is set before the
        // host is given its stock.
        if (fiveDays) host.SwitchZst(true);
        host.InitWithGGInfos({kSecu});
    }
    // The cast is to a reference, so a host holding another kind of chart throws std::bad_cast
    // instead of yielding null.
    kiv::charts::EKivZstView* chart() { return dynamic_cast<EKivZstViewChart&>(host.chart()).view(); }

    BenchCore core;
    QByteArray answers[2];
    bool turn = false;
    KivZstView host;
};

void BM_ZstHostRefresh(benchmark::State& state) {
    Rig rig(state.range(0) != 0);
    // Taken after the setup, so that calculations made while building the rig are not counted.
    const int runs = rig.chart()->model().calcRuns();
    for (auto _ : state) {
        rig.host.OnTime();
        // grab paints the widget at once, whereas a plain update would wait for an event loop that
        // does not run here.
        QPixmap shown = rig.chart()->grab();
        benchmark::DoNotOptimize(shown);
    }
    // What the chart held and how often it recalculated: the same work as
    // the floor's.
    state.counters["minutes"] = static_cast<double>(rig.chart()->model().m_MinuteData.size());
    state.counters["calcs"] =
        benchmark::Counter(rig.chart()->model().calcRuns() - runs, benchmark::Counter::kAvgIterations);
}

void BM_ZstChartFloor(benchmark::State& state) {
    const bool fiveDays = state.range(0) != 0;
    Rig rig(fiveDays);
    // All four answers are parsed before the loop, whichever mode is timed, and outlive it, so the
    // pointers to their quotes stay valid.
    const std::optional<ZstAnswer> day[2] = {ParseZstAnswer(dayAnswer(241), kSecu),
                                             ParseZstAnswer(dayAnswer(240), kSecu)};
    const std::optional<Zst5Answer> five[2] = {ParseZst5Answer(fiveDayAnswer(1200), kSecu),
                                               ParseZst5Answer(fiveDayAnswer(1199), kSecu)};
    const int runs = rig.chart()->model().calcRuns();
    bool turn = false;
    for (auto _ : state) {
        turn = !turn;
        const int k = turn ? 1 : 0;
        if (fiveDays) {
            rig.chart()->show5Minute(five[k]->minutes, five[k]->summary, &five[k]->quote);
        } else {
            rig.chart()->showMinute(day[k]->minutes, &day[k]->quote);
        }
        QPixmap shown = rig.chart()->grab();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["minutes"] = static_cast<double>(rig.chart()->model().m_MinuteData.size());
    state.counters["calcs"] =
        benchmark::Counter(rig.chart()->model().calcRuns() - runs, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Argument 0 selects the single day and 1 the five days; the pairs to compare are those with the
// same fivedays value.
BENCHMARK(BM_ZstHostRefresh)->Arg(0)->Arg(1)->ArgName("fivedays")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZstChartFloor)->Arg(0)->Arg(1)->ArgName("fivedays")->Unit(benchmark::kMillisecond);
