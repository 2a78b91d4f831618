// Runs over the newest bars: one calculation object that computes several
// formulas in turn (as a chart's panes do) over bars whose last bar moves
// with each quote, to which bars are appended, whose history is rewritten
// or whose last bar carries an infinity, gives after every step, in every
// series of every line, the bits a fresh object computing over all bars
// gives. Formulas of causal rows go on from their kept rows, the others
// (and any run after a change before the kept rows' points, over unchanged
// bars or over a series too long to keep rows for) run over all bars.
#include "runtime_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace formulatest {
namespace {

struct Formula {
    const char* name;  // a shipped formula, or null for the text
    const char* text;
    const char* params;
    bool resumes;  // goes on from kept rows after a change at the end
};

const Formula kFormulas[] = {
    {"MA", nullptr, nullptr, true},
    {"VOL", nullptr, nullptr, true},
    {"MACD", nullptr, nullptr, true},
    {"KDJ", nullptr, nullptr, true},
    {"RSI", nullptr, nullptr, true},
    {"BOLL", nullptr, nullptr, true},
    {nullptr, "X:HHV(HIGH,N)-LLV(LOW,7);Y:REF(CLOSE,3)/REF(CLOSE,N);", "N 12", true},
    {nullptr, "X:EMA(SMA(CLOSE,7,2),N);Y:EXPMA(X,5);Z:DMA(CLOSE,0.3);", "N 9", true},
    {nullptr, "X:COUNT(CLOSE>REF(CLOSE,1),10);Y:BARSLAST(CLOSE<REF(CLOSE,1));Z:MAX(X,0)+ABS(Y-3);", "", true},
    {nullptr, "X:MA(VOL,N);Y:(CLOSE-OPEN)/(HIGH-LOW)*100;Z:STD(CLOSE,N);", "N 20", true},
    // A constant of the last bar, a running sum and a series as a count:
    // not causal rows, so every run is over all bars.
    {nullptr, "X:CLOSE-CONST(CLOSE);", "", false},
    {nullptr, "X:SUM(VOL,5);", "", false},
    {nullptr, "X:MA(CLOSE,BARSLAST(CLOSE>OPEN)+1);", "", false},
};

class TailRunTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        for (const Formula& f : kFormulas) {
            const int index = f.name ? IndexOf(f.name) : AddText(f.text, f.params);
            ASSERT_GE(index, 0) << (f.name ? f.name : f.text);
            indexes_.push_back(index);
        }
        kept_ = calc_.NewIndexCalc(1);
        ASSERT_NE(kept_, nullptr);
    }
    void TearDown() override { calc_.DeleteIndexCalc(&kept_); }

    // Computes every formula over the bars with the kept object and with a
    // fresh one, and compares them; `resumable` says whether the bars
    // changed only from the kept rows' points on.
    void Step(const std::vector<CallerBar>& bars, bool resumable, const std::string& what) {
        const int n = static_cast<int>(bars.size());
        kept_->SetData("600000", 1, kPeriodDay, bars.data(), n, 0);
        for (size_t f = 0; f < std::size(kFormulas); ++f) {
            const std::string name = what + " " + (kFormulas[f].name ? kFormulas[f].name : kFormulas[f].text);
            tag_INDEXINFO* record = calc_.GetFormula(0, indexes_[f]);
            ASSERT_NE(record, nullptr) << name;
            DefaultParams(record, kPeriodDay);
            const int lines = record->nLineNum;
            std::vector<float*> outputs(100, nullptr);
            for (int k = 0; k < lines; ++k) outputs[k] = kept_->AllocOutput(n);
            ASSERT_EQ(kept_->CalcByIndex(0, indexes_[f], outputs.data(), 0), 0) << name;
            EXPECT_EQ(kept_->Context().LastRunResumed(), resumable && kFormulas[f].resumes) << name;
            const CalcResult fresh = Compute(indexes_[f], bars);
            ASSERT_EQ(fresh.status, 0) << name;
            for (int k = 0; k < lines; ++k) {
                const size_t floats = CalcBufferFloats(n);
                EXPECT_EQ(std::memcmp(outputs[k], fresh.buffers[k].data(), floats * sizeof(float)), 0)
                    << name << " line " << k << " first differing bar " << FirstDifference(outputs[k], fresh, k);
                kept_->FreeOutput(outputs[k]);
            }
        }
    }

    static int FirstDifference(const float* got, const CalcResult& fresh, int line) {
        for (size_t i = 0; i < fresh.buffers[line].size(); ++i)
            if (std::memcmp(&got[i], &fresh.buffers[line][i], sizeof(float)) != 0) return static_cast<int>(i);
        return -1;
    }

    // A quote moving the last bar.
    static void Push(std::vector<CallerBar>& bars, float close) {
        CallerBar& last = bars.back();
        last.close = close;
        last.high = std::max(last.high, close);
        last.low = std::min(last.low, close);
        last.volume += 300;
        last.amount += 300 * close;
    }

    // First run, pushes, new bars, and the same bars again.
    void PushesAndNewBars(std::vector<CallerBar> bars);

    std::vector<int> indexes_;
    CIndexCalc* kept_ = nullptr;
};

// Over a chart shorter and one longer than the blocks of bars a long run
// is computed in (a fresh object's run over all bars goes by blocks).
TEST_F(TailRunTest, PushesAndNewBarsGiveTheBitsOfAFullRun) {
    for (const int n : {700, 5000}) {
        SCOPED_TRACE(n);
        PushesAndNewBars(WalkingBars(n, 5));
    }
}

void TailRunTest::PushesAndNewBars(std::vector<CallerBar> bars) {
    Step(bars, false, "first run");
    const float base = bars.back().close;
    for (int push = 1; push <= 6; ++push) {
        Push(bars, base + 0.03f * static_cast<float>(push % 4) - 0.05f);
        Step(bars, true, "push " + std::to_string(push));
    }
    for (int day = 1; day <= 9; ++day) {
        CallerBar next = bars.back();
        next.date += 1;
        next.open = next.high = next.low = next.close;
        next.volume = 500;
        next.amount = 500 * next.close;
        bars.push_back(next);
        Step(bars, true, "new bar " + std::to_string(day));
        Push(bars, next.close + 0.11f);
        Step(bars, true, "push on new bar " + std::to_string(day));
    }
    // The same bars again: a run over all bars, which leaves the kept rows
    // for the next quote.
    Step(bars, false, "same bars");
    Push(bars, bars.back().close - 0.04f);
    Step(bars, true, "push after the same bars");
}

TEST_F(TailRunTest, AChangeBeforeTheKeptPointsRunsOverAllBars) {
    std::vector<CallerBar> bars = WalkingBars(400, 11);
    Step(bars, false, "first run");
    bars[200].close += 0.5f;
    bars[200].high += 0.5f;
    Step(bars, false, "history rewritten");
    Push(bars, bars.back().close + 0.02f);
    Step(bars, true, "push after the rewrite");
    bars.resize(bars.size() - 120);
    Step(bars, false, "shorter series");
    Push(bars, bars.back().close - 0.02f);
    Step(bars, true, "push on the shorter series");
}

TEST_F(TailRunTest, AnInfiniteLastBarAndItsRepairGiveTheBitsOfAFullRun) {
    std::vector<CallerBar> bars = WalkingBars(300, 23);
    Step(bars, false, "first run");
    const CallerBar last = bars.back();
    bars.back().volume = std::numeric_limits<float>::infinity();
    bars.back().close = std::numeric_limits<float>::infinity();
    Step(bars, true, "infinite last bar");
    bars.back() = last;
    Step(bars, true, "last bar repaired");
}

TEST_F(TailRunTest, ASeriesGrownFarBeyondTheKeptPointsRunsOverAllBarsOnce) {
    std::vector<CallerBar> bars = WalkingBars(200, 3);
    Step(bars, false, "first run");
    const std::vector<CallerBar> more = WalkingBars(1500, 4);
    bars.insert(bars.end(), more.begin(), more.end());
    for (size_t i = 200; i < bars.size(); ++i) bars[i].date = 20300101 + static_cast<int64_t>(i);
    Step(bars, false, "1500 bars appended");
    Push(bars, bars.back().close + 0.07f);
    Step(bars, true, "push after the growth");
}

TEST_F(TailRunTest, ASeriesLongerThanTheKeptRowsRunsOverAllBars) {
    std::vector<CallerBar> bars = WalkingBars(CCalcContext::kMaxKeptBars + 1, 29);
    Step(bars, false, "first run");
    Push(bars, bars.back().close + 0.05f);
    Step(bars, false, "push");
}

}  // namespace
}  // namespace formulatest
