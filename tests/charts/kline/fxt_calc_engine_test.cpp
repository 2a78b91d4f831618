/*
 * Runs the real formula engine through FxtModel and checks the indicator values against averages
 * worked out here. A fixture loads 300 generated bars and a quote into a model, the test picks
 * formulas by index for the panes, and calZBFromTcalc fills the output arrays that are then read.
 * The second test lets two models take turns on one engine to show that each gets the share
 * capital of its own quote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QTemporaryDir>

#include "charts/kline/FxtModel.h"
#include "formula/formula_test_support.h"

using namespace kiv::charts;

namespace {

// 300 daily bars: a slow trend with two waves on it, volumes that swing.
std::vector<Analyse_Unit> fixtureBars() {
    std::vector<Analyse_Unit> bars(300);
    for (int i = 0; i < 300; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        // Just rising numbers, not calendar days: bar 31 is 20230132.
        b.date = 20230101 + i;
        const double close = 20 + 0.01 * i + 1.5 * std::sin(i / 9.0) + 0.4 * std::cos(i / 2.3);
        b.closep = static_cast<float>(close);
        b.openp = static_cast<float>(close - 0.1 * std::sin(i / 1.7));
        // Built from the larger and smaller of open and close, so that each bar keeps its low
        // below and its high above both.
        b.highp = std::max(b.openp, b.closep) + 0.15f;
        b.lowp = std::min(b.openp, b.closep) - 0.15f;
        b.volumn = static_cast<float>(100000 + 35000 * std::sin(i / 4.0) + 500 * (i % 7));
        b.amount = b.volumn * b.closep;
    }
    return bars;
}

// Averages the last n bars, for n = 5 the indexes 295 to 299. n must lie between 1 and the number
// of bars, or the unsigned start index wraps around.
double mean(const std::vector<Analyse_Unit>& bars, int n, float Analyse_Unit::*field) {
    double sum = 0;
    for (std::size_t i = bars.size() - static_cast<std::size_t>(n); i < bars.size(); ++i) sum += bars[i].*field;
    return sum / n;
}

// Starts from the first value, then weights the new one by 2 / (n + 1); for n = 12 that is 2/13
// new and 11/13 old. The input must not be empty.
std::vector<double> ema(const std::vector<double>& x, int n) {
    std::vector<double> out(x.size());
    out[0] = x[0];
    for (std::size_t i = 1; i < x.size(); ++i) out[i] = (2 * x[i] + (n - 1) * out[i - 1]) / (n + 1);
    return out;
}

// A chart model over the real engine and its system formulas.
struct FxtCalcEngineChart {
    explicit FxtCalcEngineChart(FxtCalcEngine& engine, const char* code, float circulating) {
        model.setCalcEngine(&engine);
        model.m_AnalyseData = fixtureBars();
        model.m_ReadNum = 300;
        model.m_DrawNum = 80;
        // 220 bars to the left plus 80 drawn make 300, so the shown window ends at the last bar.
        model.m_LeftNum = 220;
        model.m_nsetcode = 1;
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QString::fromLatin1(code);
        q.ActiveCapital = circulating;
        q.J_zgb = circulating * 2;
        model.currInfo = q;
        model.calcQuote = q;
    }
    FxtModel model;
};

// Relative tolerance with a floor: 1000 allows 0.02, and values below 5 allow 1e-4.
float near(float expected) { return std::max(1e-4f, std::fabs(expected) * 2e-5f); }

}  // namespace

TEST(KlineModelCalc, RealEngineOnThreeHundredBars) {
    QTemporaryDir dir;
    CMainCalcInterface calc;
    // The folder is new and empty, so no saved user formulas take part, and loading must still
    // succeed.
    ASSERT_TRUE(calc.LoadUserFormulas(dir.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()));
    FxtFormulaEngine engine(&calc);
    const std::optional<int> ma = engine.find(QStringLiteral("MA"));
    const std::optional<int> vol = engine.find(QStringLiteral("VOL"));
    const std::optional<int> macd = engine.find(QStringLiteral("MACD"));
    ASSERT_TRUE(ma && vol && macd);

    FxtCalcEngineChart chart(engine, "600000", 1000);
    FxtModel& m = chart.model;
    m.m_ntopzbindex = *ma;
    m.m_nmidzbindex = *vol;
    m.m_nbotzbindex = *macd;
    ASSERT_EQ(m.calZBFromTcalc(), 1);
    const std::vector<Analyse_Unit>& bars = m.m_AnalyseData;
    ASSERT_EQ(m.m_ZbDataTop.size(), 300u);

    const zb_Unit& top = m.m_ZbDataTop.back();
    const int windows[] = {5, 10, 20, 60};
    for (int k = 0; k < 4; ++k) {
        // Output lines count from 1, so k = 0 reads the 5-bar average as value 1.
        const auto expected = static_cast<float>(mean(bars, windows[k], &Analyse_Unit::closep));
        EXPECT_NEAR(top.GetValue(k + 1), expected, near(expected)) << "MA" << windows[k];
    }

    // Shanghai A-share volumes count in lots of 100 shares.
    const zb_Unit& volume = m.m_ZbDataMid.back();
    EXPECT_FLOAT_EQ(volume.GetValue(1), bars.back().volumn / 100);
    const auto mavol1 = static_cast<float>(mean(bars, 5, &Analyse_Unit::volumn) / 100);
    const auto mavol2 = static_cast<float>(mean(bars, 10, &Analyse_Unit::volumn) / 100);
    EXPECT_NEAR(volume.GetValue(2), mavol1, near(mavol1));
    EXPECT_NEAR(volume.GetValue(3), mavol2, near(mavol2));

    std::vector<double> close;
    for (const Analyse_Unit& b : bars) close.push_back(b.closep);
    const std::vector<double> fast = ema(close, 12), slow = ema(close, 26);
    std::vector<double> dif(close.size());
    for (std::size_t i = 0; i < close.size(); ++i) dif[i] = fast[i] - slow[i];
    const std::vector<double> dea = ema(dif, 9);
    const zb_Unit& macdOut = m.m_ZbData.back();
    EXPECT_NEAR(macdOut.GetValue(1), dif.back(), 1e-4);
    EXPECT_NEAR(macdOut.GetValue(2), dea.back(), 1e-4);
    // The histogram doubles the difference, which also doubles its error, hence the wider
    // tolerance.
    EXPECT_NEAR(macdOut.GetValue(3), 2 * (dif.back() - dea.back()), 2e-4);

    // The ranges of the shown window come from these outputs.
    EXPECT_GE(m.m_MaxZb, macdOut.GetValue(1));
    // The last bar is inside the shown window, so its value must lie between the two limits.
    EXPECT_LE(m.m_MinZb, macdOut.GetValue(1));
}

TEST(KlineModelCalc, TwoViewsCalculatingInTurnReadTheirOwnFinanceData) {
    QTemporaryDir dir;
    CMainCalcInterface calc;
    ASSERT_TRUE(calc.LoadUserFormulas(dir.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()));
    // A formula with a single output line that returns the capital the engine obtained; it must be
    // added before find can return its index.
    formulatest::Record record = formulatest::MakeRecord("CAPSHOW", "SHARES:CAPITAL;");
    ASSERT_EQ(calc.AddFormula(record.get()), 1);
    FxtFormulaEngine engine(&calc);
    const std::optional<int> capital = engine.find(QStringLiteral("CAPSHOW"));
    ASSERT_TRUE(capital);

    FxtCalcEngineChart a(engine, "600000", 1000), b(engine, "600036", 2500);
    for (FxtCalcEngineChart* c : {&a, &b}) c->model.m_nbotzbindex = *capital;
    // In the second round each model calculates after the other has used the engine, so finance
    // data left over from the other would show.
    for (int round = 0; round < 2; ++round) {
        for (FxtCalcEngineChart* c : {&a, &b}) {
            c->model.m_nlastfqflag = -1;
            ASSERT_EQ(c->model.calZBFromTcalc(), 1);
        }
        // CAPITAL is the circulating shares in hundreds.
        EXPECT_FLOAT_EQ(a.model.m_ZbData.back().GetValue(1), 1000 * 10000 / 100.0f);
        // Read after both models have calculated: 2500 units of ten thousand shares, in hundreds,
        // make 250000, against 100000 for the first.
        EXPECT_FLOAT_EQ(b.model.m_ZbData.back().GetValue(1), 2500 * 10000 / 100.0f);
    }
}
