// A chart that recalculates after a pushed quote rebuilds only the records
// of the bars whose outputs moved; its panes must hold what a chart that
// calculates the same bars afresh holds, for every formula of the chart's
// list, on the local market's daily and minute bars.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "charts/kline/FxtModel.h"
#include "formula/main_calc_interface.h"
#include "market/Market.h"
#include "support/quote/MarketCoreTest.h"

using namespace kiv::charts;

namespace {

// The formula store of a fresh user folder and the local market's bars of
// its Shanghai stock.
class KlinePushCalc : public coretest::MarketCoreTest {
protected:
    void SetUp() override {
        coretest::MarketCoreTest::SetUp();
        ASSERT_TRUE(calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()));
        loaded.emplace(&calc);
    }
    std::vector<Analyse_Unit> marketBars(int period);

    QTemporaryDir folder;
    CMainCalcInterface calc;
    std::optional<FxtFormulaEngine> loaded;
    FxtFormulaEngine& engine() { return *loaded; }
};

std::vector<Analyse_Unit> pushCalcBars(const std::vector<market::KBar>& bars) {
    std::vector<Analyse_Unit> out;
    for (const market::KBar& k : bars) {
        Analyse_Unit a;
        a.date = k.m_nDate;
        a.time = k.m_nTime;
        a.openp = k.m_fOpen;
        a.highp = k.m_fHigh;
        a.lowp = k.m_fLow;
        a.closep = k.m_fClose;
        a.volumn = static_cast<float>(k.m_dVolume * 100);
        a.amount = static_cast<float>(k.m_dAmount);
        a.fSettle = k.m_fSettle;
        out.push_back(a);
    }
    return out;
}

std::vector<Analyse_Unit> KlinePushCalc::marketBars(int period) {
    int total = 0;
    return pushCalcBars(
        rig->Data().KLines(rig.ShanghaiStock(), rig->Clock().Now(), period, 1, market::kAdjustNone, 0, 400, &total));
}

// A chart of the main pane, the volume pane and one pane below them.
struct PushCalcChart {
    PushCalcChart(FxtCalcEngine& engine, const std::vector<Analyse_Unit>& bars, int period, int formula) {
        model.setCalcEngine(&engine);
        model.m_AnalyseData = bars;
        model.m_ReadNum = static_cast<int>(bars.size());
        model.m_DrawNum = 120;
        model.m_LeftNum = model.m_ReadNum - 120;
        model.m_nsetcode = 1;
        model.periodIndex = period;
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.volume = 1000;
        model.currInfo = q;
        model.calcQuote = q;
        model.m_ntopzbindex = engine.find(QStringLiteral("MA")).value_or(-1);
        model.m_nmidzbindex = engine.find(QStringLiteral("VOL")).value_or(-1);
        model.m_nbotzbindex = formula;
    }
    FxtModel model;
};

// Every entry of every line of every record, bit for bit.
void expectSameRecords(const std::vector<zb_Unit>& got, const std::vector<zb_Unit>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t j = 0; j < got.size(); ++j) {
        const auto& a = got[j].zbarr();
        const auto& b = want[j].zbarr();
        ASSERT_EQ(a.size(), b.size()) << what << " bar " << j;
        for (std::size_t k = 0; k < a.size(); ++k) {
            ASSERT_EQ(a[k].size(), b[k].size()) << what << " bar " << j << " line " << k;
            for (std::size_t e = 0; e < a[k].size(); ++e) {
                ASSERT_EQ(a[k][e].type, b[k][e].type) << what << " bar " << j << " line " << k;
                ASSERT_EQ(std::memcmp(&a[k][e].d, &b[k][e].d, sizeof a[k][e].d), 0)
                    << what << " bar " << j << " line " << k << " value " << a[k][e].AsFloat() << " against "
                    << b[k][e].AsFloat();
                ASSERT_EQ(a[k][e].text, b[k][e].text) << what << " bar " << j << " line " << k;
            }
        }
    }
}

// A quote moving the last bar: a new high, a new close and more volume.
void pushQuote(FxtModel& m, float close) {
    Analyse_Unit& last = m.m_AnalyseData.back();
    last.closep = close;
    last.highp = std::max(last.highp, close);
    last.lowp = std::min(last.lowp, close);
    last.volumn += 12300;
    last.amount += 12300 * close;
    m.currInfo->volume += 123;
}

void expectLikeAFreshChart(FxtCalcEngine& engine, PushCalcChart& live, int period, int formula,
                           const std::string& what) {
    PushCalcChart fresh(engine, live.model.m_AnalyseData, period, formula);
    fresh.model.currInfo = live.model.currInfo;
    fresh.model.calZBFromTcalc();
    expectSameRecords(live.model.m_ZbDataTop, fresh.model.m_ZbDataTop, what + " main pane");
    expectSameRecords(live.model.m_ZbDataMid, fresh.model.m_ZbDataMid, what + " volume pane");
    expectSameRecords(live.model.m_ZbData, fresh.model.m_ZbData, what + " lower pane");
}

TEST_F(KlinePushCalc, EveryFormulaAfterPushesNewBarsAndRefreshesEqualsAFreshCalculation) {
    const std::vector<Analyse_Unit> days = marketBars(market::kDay);
    const std::vector<Analyse_Unit> minutes = marketBars(market::kMin1);
    ASSERT_GT(days.size(), 300u);
    ASSERT_GT(minutes.size(), 200u);

    const int count = calc.GetFormulaCount(0);
    ASSERT_GT(count, 50);
    for (const auto& [period, bars] : {std::pair{4, days}, std::pair{7, minutes}}) {
        for (int formula = 0; formula < count; ++formula) {
            const std::optional<FxtFormulaTraits> t = engine().traits(formula);
            ASSERT_TRUE(t);
            const std::string what = t->name + (period == 4 ? " daily" : " 1-minute");
            PushCalcChart live(engine(), std::vector<Analyse_Unit>(bars.begin(), bars.end() - 1), period, formula);
            live.model.calZBFromTcalc();

            // Pushes into today's bar, the close up and down again.
            const float close = live.model.m_AnalyseData.back().closep;
            for (const float step : {0.03f, 0.11f, -0.2f}) {
                pushQuote(live.model, close + step);
                live.model.calZBFromTcalc();
                expectLikeAFreshChart(engine(), live, period, formula, what + " push");
                if (HasFatalFailure()) return;
            }
            // A new bar opens.
            live.model.m_AnalyseData.push_back(bars.back());
            live.model.m_ReadNum += 1;
            live.model.currInfo->volume += 1;
            live.model.calZBFromTcalc();
            expectLikeAFreshChart(engine(), live, period, formula, what + " new bar");
            // A refresh that mends a bar in the middle of the series.
            Analyse_Unit& middle = live.model.m_AnalyseData[live.model.m_AnalyseData.size() / 2];
            middle.closep = middle.highp;
            middle.volumn *= 1.5f;
            live.model.currInfo->volume += 1;
            live.model.calZBFromTcalc();
            expectLikeAFreshChart(engine(), live, period, formula, what + " mended bar");
            if (HasFatalFailure()) return;
        }
    }
}

// A refresh answer that moves the last bar while the quote stands still
// (the chart's quote carries the same volume as before) is calculated
// again: the panes equal a chart that calculates the merged bars afresh.
TEST_F(KlinePushCalc, ARefreshThatMovesTheLastBarIsCalculatedAgainWhileTheQuoteStandsStill) {
    const std::vector<Analyse_Unit> days = marketBars(market::kDay);
    ASSERT_GT(days.size(), 300u);
    const int macd = engine().find(QStringLiteral("MACD")).value_or(-1);
    ASSERT_GE(macd, 0);

    FxtModelHost host;
    PushCalcChart live(engine(), {}, 4, macd);
    live.model.setHost(&host);
    live.model.drawNumArray = {40, 60, 80};
    live.model.kLineRect = {3, 20, 600, 300};
    live.model.m_bdynaMode = true;
    const EKivSinHqInfo quote = *live.model.currInfo;
    // Each intake is drawn, which calculates the panes, as the chart's
    // redraw does.
    live.model.showAnalyse(days, quote);
    live.model.calZBFromTcalc();
    ASSERT_EQ(live.model.m_ReadNum, static_cast<int>(days.size()));

    // The refresh: the newest 150 bars, the last one's close and volume moved.
    std::vector<Analyse_Unit> answer(days.end() - 150, days.end());
    answer.back().closep = answer.back().highp;
    answer.back().volumn *= 1.25f;
    live.model.showAnalyse(answer, quote);
    live.model.calZBFromTcalc();
    ASSERT_EQ(live.model.m_ReadNum, static_cast<int>(days.size())) << "merged into the held bars";
    ASSERT_EQ(live.model.m_AnalyseData.back().closep, answer.back().closep);
    expectLikeAFreshChart(engine(), live, 4, macd, "refreshed");
}

}  // namespace
