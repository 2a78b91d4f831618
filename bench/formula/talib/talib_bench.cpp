// The formula engine beside TA-Lib on the same series: MA, EMA, MACD, BOLL
// and HHV over 1,000, 10,000, 100,000 and 1,000,000 bars. The engine side
// compiles the formula once and then runs the whole calculation a chart runs
// (the interpreter, the library functions and the copy into the output
// buffers); the TA-Lib side calls its native C function (SMA, EMA, MACD,
// BBANDS, MAX) on double series. "Direct" calls the library function itself
// on plain series, as the hard-coded indicators do, with the window passed as
// a series holding 20 on every bar. Each reports time per bar as "per_bar".
#include "../../../tests/support/temp_dir.h"
#include "formula/calc_bars.h"
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/function_library.h"
#include "formula/index_calc.h"
#include "formula/main_calc_interface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ta_libc.h"

namespace {

// A random walk of daily moves up to 3% reflected into a band of 5 to 80
// (a move past an edge comes back by as much in the ratio of prices), the
// same for every run: prices stay where a market has them however many bars
// there are, instead of drifting towards zero and into denormal floats.
struct Series {
    std::vector<CallerBar> bars;
    std::vector<double> high;
    std::vector<double> close;

    static constexpr float kLowest = 5, kHighest = 80;

    explicit Series(int n) {
        uint64_t state = 42;
        auto random01 = [&state]() {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        float price = 20;
        for (int i = 0; i < n; ++i) {
            const float open = price;
            const float moved = static_cast<float>(open * (1 + (random01() - 0.5) * 0.06));
            const float c = moved > kHighest  ? kHighest * kHighest / moved
                            : moved < kLowest ? kLowest * kLowest / moved
                                              : moved;
            const float h = std::fmax(open, c) * static_cast<float>(1 + random01() * 0.02);
            const float l = std::fmin(open, c) * static_cast<float>(1 - random01() * 0.02);
            CallerBar bar;
            std::memset(&bar, 0, sizeof bar);
            bar.date = 20000101 + i;
            bar.open = open;
            bar.high = h;
            bar.low = l;
            bar.close = c;
            bar.volume = static_cast<float>(1000 + random01() * 99000);
            bar.amount = bar.volume * c;
            bars.push_back(bar);
            high.push_back(h);
            close.push_back(c);
            price = c;
        }
    }
};

const Series& SeriesOf(int n) {
    static std::vector<std::unique_ptr<Series>> made;
    for (auto& s : made) {
        if (static_cast<int>(s->bars.size()) == n) return *s;
    }
    made.push_back(std::make_unique<Series>(n));
    return *made.back();
}

// The engine lives for the whole run and reads its user formula file from a
// fresh folder, so a file left by another run cannot change what it holds.
CMainCalcInterface& Engine() {
    static kivtest::TempDir folder;
    static CMainCalcInterface* engine = [] {
        auto* e = new CMainCalcInterface();
        e->LoadUserFormulas(folder.file("PriGS.dat").c_str());
        return e;
    }();
    return *engine;
}

// List-0 index of a system formula, or of a text added as a user formula.
int FormulaIndex(const char* name, const char* text) {
    CMainCalcInterface& engine = Engine();
    if (tag_INDEXINFO* r = engine.FindFormula(0, name)) return r->nIndexNo;
    tag_INDEXINFO record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::strncpy(record.acCode, name, sizeof record.acCode - 1);
    std::string copy = text;
    record.lpszDefTxt = copy.data();
    if (!engine.AddFormula(&record)) return -1;
    return engine.GetFormulaCount(0) - 1;
}

void PerBar(benchmark::State& state, int n) {
    state.counters["per_bar"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunEngine(benchmark::State& state, const char* name, const char* text) {
    const int n = static_cast<int>(state.range(0));
    const Series& series = SeriesOf(n);
    const int index = FormulaIndex(name, text);
    tag_INDEXINFO* record = Engine().GetFormula(0, index);
    if (!record) {
        state.SkipWithError("the formula does not compile");
        return;
    }
    for (int k = 0; k < record->nParaNum; ++k) record->aPara[k].afValue[kPeriodDay] = record->aPara[k].nDefault;
    CIndexCalc* calc = Engine().NewIndexCalc(1);
    calc->SetData("600000", 1, kPeriodDay, series.bars.data(), n, 0);
    std::vector<float*> outputs(100, nullptr);
    for (int k = 0; k < record->nLineNum; ++k) outputs[k] = calc->AllocOutput(n);
    if (calc->CalcByIndex(0, index, outputs.data(), 0) != 0) {
        state.SkipWithError("the calculation fails (a function it needs is not built)");
    } else {
        for (auto _ : state) {
            calc->CalcByIndex(0, index, outputs.data(), 0);
            benchmark::DoNotOptimize(outputs[0][n - 1]);
        }
        PerBar(state, n);
    }
    for (float* out : outputs) calc->FreeOutput(out);
    Engine().DeleteIndexCalc(&calc);
}

void BM_EngineMA(benchmark::State& state) { RunEngine(state, "BENCHMA", "MA1:MA(CLOSE,20);"); }
void BM_EngineEMA(benchmark::State& state) { RunEngine(state, "BENCHEMA", "E:EMA(CLOSE,20);"); }
void BM_EngineMACD(benchmark::State& state) { RunEngine(state, "MACD", nullptr); }
void BM_EngineBOLL(benchmark::State& state) { RunEngine(state, "BOLL", nullptr); }
void BM_EngineHHV(benchmark::State& state) { RunEngine(state, "BENCHHHV", "H1:HHV(HIGH,20);"); }

// The library function on the close (or high) and a window series of 20.
void RunDirect(benchmark::State& state, int32_t id, bool high) {
    const int n = static_cast<int>(state.range(0));
    const Series& series = SeriesOf(n);
    std::vector<float> x(CalcBufferFloats(n)), window(CalcBufferFloats(n), 20.0f), out(CalcBufferFloats(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(high ? series.high[i] : series.close[i]);
    CCalcContext ctx;
    ctx.SetData("600000", 1, kPeriodDay, nullptr, n, 0);
    for (auto _ : state) {
        // HHV rewrites its window series in place; 20 stays 20 after the 20th bar.
        if (CallCalcFunction(id, ctx, out.data(), {x.data(), window.data()}) < 0) {
            state.SkipWithError("the call failed");
            break;
        }
        benchmark::DoNotOptimize(out[static_cast<size_t>(n) - 1]);
    }
    PerBar(state, n);
}

constexpr int32_t kMa = 1132, kEma = 1134, kHhv = 1068;
void BM_DirectMA(benchmark::State& state) { RunDirect(state, kMa, false); }
void BM_DirectEMA(benchmark::State& state) { RunDirect(state, kEma, false); }
void BM_DirectHHV(benchmark::State& state) { RunDirect(state, kHhv, true); }

template <typename Call>
void RunTaLib(benchmark::State& state, Call call) {
    const int n = static_cast<int>(state.range(0));
    const Series& series = SeriesOf(n);
    std::vector<double> a(static_cast<size_t>(n)), b(static_cast<size_t>(n)), c(static_cast<size_t>(n));
    int begin = 0;
    int count = 0;
    for (auto _ : state) {
        call(series, n, &begin, &count, a.data(), b.data(), c.data());
        benchmark::DoNotOptimize(a[static_cast<size_t>(count) - 1]);
    }
    PerBar(state, n);
}

void BM_TaLibSMA(benchmark::State& state) {
    RunTaLib(state, [](const Series& s, int n, int* b, int* c, double* x, double*, double*) {
        TA_SMA(0, n - 1, s.close.data(), 20, b, c, x);
    });
}
void BM_TaLibEMA(benchmark::State& state) {
    RunTaLib(state, [](const Series& s, int n, int* b, int* c, double* x, double*, double*) {
        TA_EMA(0, n - 1, s.close.data(), 20, b, c, x);
    });
}
void BM_TaLibMACD(benchmark::State& state) {
    RunTaLib(state, [](const Series& s, int n, int* b, int* c, double* x, double* y, double* z) {
        TA_MACD(0, n - 1, s.close.data(), 12, 26, 9, b, c, x, y, z);
    });
}
void BM_TaLibBBANDS(benchmark::State& state) {
    RunTaLib(state, [](const Series& s, int n, int* b, int* c, double* x, double* y, double* z) {
        TA_BBANDS(0, n - 1, s.close.data(), 20, 2, 2, TA_MAType_SMA, b, c, x, y, z);
    });
}
void BM_TaLibMAX(benchmark::State& state) {
    RunTaLib(state, [](const Series& s, int n, int* b, int* c, double* x, double*, double*) {
        TA_MAX(0, n - 1, s.high.data(), 20, b, c, x);
    });
}

#define BARS ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)
BENCHMARK(BM_EngineMA) BARS;
BENCHMARK(BM_DirectMA) BARS;
BENCHMARK(BM_TaLibSMA) BARS;
BENCHMARK(BM_EngineEMA) BARS;
BENCHMARK(BM_DirectEMA) BARS;
BENCHMARK(BM_TaLibEMA) BARS;
BENCHMARK(BM_EngineMACD) BARS;
BENCHMARK(BM_TaLibMACD) BARS;
BENCHMARK(BM_EngineBOLL) BARS;
BENCHMARK(BM_TaLibBBANDS) BARS;
BENCHMARK(BM_EngineHHV) BARS;
BENCHMARK(BM_DirectHHV) BARS;
BENCHMARK(BM_TaLibMAX) BARS;
#undef BARS

}  // namespace
