// The indicator calculation of a K-line chart: six panes (MA, VOL, MACD,
// KDJ, RSI, BOLL) through the real formula engine, forced to recalculate
// on every pass, at 1,000 and 5,000 bars; and a page of 150 older bars
// arriving in front of 4,850 held ones, with the calculation it brings.
#include <benchmark/benchmark.h>

#include "DailySeries.h"

#include <cmath>
#include <vector>

#include <QTemporaryDir>

#include "charts/kline/FxtModel.h"
#include "formula/main_calc_interface.h"

namespace {

using kivbench::dailySeries;

// One engine with the system formulas for the whole run.
struct Engine {
    Engine() { calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()); }
    QTemporaryDir folder;
    CMainCalcInterface calc;
    kiv::charts::FxtFormulaEngine engine{&calc};
};

Engine& engine() {
    static Engine shared;
    return shared;
}

void prepare(kiv::charts::FxtModel& model, std::vector<Analyse_Unit> bars) {
    kiv::charts::FxtFormulaEngine& e = engine().engine;
    model.setCalcEngine(&e);
    model.m_ReadNum = static_cast<int>(bars.size());
    model.m_AnalyseData = std::move(bars);
    model.m_DrawNum = 80;
    model.m_LeftNum = model.m_ReadNum - 80;
    model.m_nsetcode = 1;
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    model.currInfo = q;
    model.calcQuote = q;
    // Vertical layout with five sub panes: all six panes are calculated.
    model.m_bkivvertmode = true;
    model.m_nftnum = 5;
    int* panes[] = {&model.m_ntopzbindex, &model.m_nmidzbindex, &model.m_nbotzbindex,
                    &model.m_nf3zbindex,  &model.m_nf4zbindex,  &model.m_nf5zbindex};
    const char* names[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};
    for (int i = 0; i < 6; ++i) *panes[i] = e.find(QString::fromLatin1(names[i])).value_or(-1);
}

void BM_KlineCalc_SixPanes(benchmark::State& state) {
    kiv::charts::FxtModel model;
    prepare(model, dailySeries(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        model.m_nlastfqflag = -1;  // nothing cached
        benchmark::DoNotOptimize(model.calZBFromTcalc());
    }
    state.counters["panes"] = static_cast<double>(model.m_ZbDataf5.size() == model.m_AnalyseData.size() ? 6 : 0);
}
BENCHMARK(BM_KlineCalc_SixPanes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_KlineCalc_HistoryPage(benchmark::State& state) {
    const std::vector<Analyse_Unit> held = dailySeries(4850, 150);
    const std::vector<Analyse_Unit> page = dailySeries(150);
    kiv::charts::FxtModel model;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(model, held);
        model.calZBFromTcalc();
        state.ResumeTiming();
        model.updateKLine2(page, model.m_ReadNum);
        benchmark::DoNotOptimize(model.calZBFromTcalc());
    }
}
BENCHMARK(BM_KlineCalc_HistoryPage)->Unit(benchmark::kMillisecond);

}  // namespace
