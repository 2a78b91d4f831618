// The chart's formula engine keeps its calculator, the bars handed to it
// and its output buffers from one calculation to the next. Whatever ran
// before (another formula with more lines or series, other bars, another
// security), a calculation must give the bits a fresh engine gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "charts/kline/FxtCalcEngine.h"
#include "formula/main_calc_interface.h"

using namespace kiv::charts;

namespace {

std::vector<CallerBar> waveBars(int count, double phase) {
    std::vector<CallerBar> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CallerBar& b = bars[static_cast<std::size_t>(i)];
        b.date = 20240101 + i;
        const double close = 30 + 0.02 * i + 2 * std::sin(i / 8.0 + phase) + 0.5 * std::cos(i / 2.1);
        b.close = static_cast<float>(close);
        b.open = static_cast<float>(close - 0.2 * std::sin(i / 1.3 + phase));
        b.high = std::max(b.open, b.close) + 0.25f;
        b.low = std::min(b.open, b.close) - 0.25f;
        b.volume = static_cast<float>(200000 + 60000 * std::sin(i / 5.0 + phase));
        b.amount = b.volume * b.close;
    }
    return bars;
}

// The lines of one calculation, copied out before the run goes.
using Lines = std::vector<std::vector<float>>;

Lines calculate(FxtCalcEngine& engine, int formula, const FxtCalcInput& input) {
    const std::unique_ptr<FxtCalcRun> run = engine.calculate(formula, input);
    Lines lines;
    if (!run) return lines;
    for (const FxtOutputLine& line : run->lines) lines.emplace_back(line.buffer, line.buffer + line.size);
    return lines;
}

void expectSameBits(const Lines& got, const Lines& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].size(), want[k].size()) << what << " line " << k;
        for (std::size_t j = 0; j < got[k].size(); ++j)
            ASSERT_EQ(std::memcmp(&got[k][j], &want[k][j], sizeof(float)), 0)
                << what << " line " << k << " float " << j << ": " << got[k][j] << " against " << want[k][j];
    }
}

class KlineHeldEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()));
    }

    QTemporaryDir folder;
    CMainCalcInterface calc;
};

}  // namespace

TEST_F(KlineHeldEngine, EveryFormulaAfterAnotherOnOtherBarsEqualsAFreshEngine) {
    const std::vector<CallerBar> ours = waveBars(260, 0), theirs = waveBars(260, 1.7), longer = waveBars(300, 0.4);
    const FxtCalcInput input{"600000", 1, 4, &ours, newBarsVersion()};
    FxtFormulaEngine warm(&calc);
    const int count = calc.GetFormulaCount(0);
    ASSERT_GT(count, 50);

    std::vector<FxtCalcInput> before = {
        {"600000", 1, 4, &theirs, newBarsVersion()},  // other bars, as many
        {"600036", 1, 4, &ours, input.version},       // another security under our version
        {"600000", 1, 4, &longer, newBarsVersion()},  // more bars
        {"600000", 1, 4, &ours, 0},                   // no version
    };
    for (int formula = 0; formula < count; ++formula) {
        const std::optional<FxtFormulaTraits> t = warm.traits(formula);
        ASSERT_TRUE(t);
        FxtFormulaEngine fresh(&calc);
        const Lines want = calculate(fresh, formula, input);

        // The formula before it: the next one of the list (MA before VOL,
        // a drawing before a line, ...) or the one itself, each on bars
        // other than ours.
        const int previous[] = {(formula + 1) % count, (formula + count - 1) % count, formula};
        const FxtCalcInput& other = before[static_cast<std::size_t>(formula) % before.size()];
        for (const int p : previous) {
            calculate(warm, p, other);
            expectSameBits(calculate(warm, formula, input), want, t->name + " after " + std::to_string(p));
            if (HasFatalFailure()) return;
        }
        // Again on the same bars and version: nothing is handed over again.
        expectSameBits(calculate(warm, formula, input), want, t->name + " again");
        if (HasFatalFailure()) return;
    }
}

TEST_F(KlineHeldEngine, ACalculationWhileAnotherRunIsHeldLeavesThatRunAlone) {
    const std::vector<CallerBar> bars = waveBars(120, 0);
    FxtFormulaEngine engine(&calc), fresh(&calc);
    const std::optional<int> ma = engine.find(QStringLiteral("MA"));
    const std::optional<int> vol = engine.find(QStringLiteral("VOL"));
    ASSERT_TRUE(ma && vol);
    const FxtCalcInput input{"600000", 1, 4, &bars, newBarsVersion()};
    const std::unique_ptr<FxtCalcRun> held = engine.calculate(*ma, input);
    ASSERT_TRUE(held);
    Lines kept;
    for (const FxtOutputLine& line : held->lines) kept.emplace_back(line.buffer, line.buffer + line.size);
    expectSameBits(calculate(engine, *vol, input), calculate(fresh, *vol, input), "VOL beside a held MA");
    Lines now;
    for (const FxtOutputLine& line : held->lines) now.emplace_back(line.buffer, line.buffer + line.size);
    expectSameBits(now, kept, "the held MA");
}

// Another formula store made and gone frees every output buffer of the
// process: the engine takes new ones rather than writing into freed memory.
TEST_F(KlineHeldEngine, AFormulaStoreMadeAndGoneMeanwhileLeavesTheEngineWorking) {
    const std::vector<CallerBar> bars = waveBars(400, 0);
    FxtFormulaEngine engine(&calc);
    std::optional<int> macd = engine.find(QStringLiteral("MACD"));
    ASSERT_TRUE(macd);
    const FxtCalcInput input{"600000", 1, 4, &bars, newBarsVersion()};
    const Lines before = calculate(engine, *macd, input);
    ASSERT_EQ(before.size(), 3u);
    { CMainCalcInterface other; }
    ASSERT_TRUE(calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()));
    macd = engine.find(QStringLiteral("MACD"));
    ASSERT_TRUE(macd);
    expectSameBits(calculate(engine, *macd, input), before, "MACD after another store");
}
