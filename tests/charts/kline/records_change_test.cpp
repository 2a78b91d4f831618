// What is found in a pane's records is kept across redraws and looked for
// again only where a calculation rewrote them: the drawing surface's draw
// kind of a line and the model's value range of the pane's window must
// always be those of the records as they stand.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "charts/kline/DataFxtDrawViewEx.h"
#include "formula/calc_series.h"

using namespace kiv::charts;

namespace {

constexpr int kBars = 40;
constexpr float kNone = kNoValue;

// One formula of one output line whose values and draw kind the test sets.
class ScriptedEngine : public FxtCalcEngine {
public:
    std::optional<FxtFormulaTraits> traits(int index) const override {
        if (index != 1) return std::nullopt;
        return FxtFormulaTraits{"LINE", 1, 0, {0}};
    }
    std::optional<int> find(const QString&) const override { return 1; }
    std::unique_ptr<FxtCalcRun> calculate(int index, const FxtCalcInput& input) override {
        if (index != 1) return nullptr;
        const std::size_t n = input.bars->size();
        auto run = std::make_unique<Run>();
        run->buffer.assign(6 * n + 2, kNone);
        for (std::size_t j = 0; j < n && j < values.size(); ++j) run->buffer[j] = values[j];
        run->buffer[6 * n] = static_cast<float>(kind);
        run->buffer[6 * n + 1] = 1;
        run->lines.push_back({run->buffer.data(), run->buffer.size(), 0, 1});
        return run;
    }
    std::string drawText(int) const override { return {}; }

    std::vector<float> values = std::vector<float>(kBars, kNone);
    int kind = 0;

private:
    struct Run : FxtCalcRun {
        std::vector<float> buffer;
    };
};

// The bottom pane of a model over the scripted engine.
struct KindChart {
    KindChart() : surface(model) {
        model.setCalcEngine(&engine);
        model.m_AnalyseData.resize(kBars);
        for (int i = 0; i < kBars; ++i) model.m_AnalyseData[static_cast<std::size_t>(i)].date = 20240101 + i;
        model.m_ReadNum = kBars;
        model.m_DrawNum = 20;
        model.m_LeftNum = kBars - 20;
        model.m_bshowtopzbflag = model.m_bshowmidzbflag = false;
        model.m_bshowbotzbflag = true;
        model.m_nbotzbindex = 1;
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        model.currInfo = q;
        model.calcQuote = q;
    }
    // A pushed quote: the pane is calculated again.
    void calculate() {
        model.currInfo->volume += 1;
        ASSERT_EQ(model.calZBFromTcalc(), 1);
    }
    int kind() const { return surface.lineKind(model.m_ZbData, 1); }
    // What a surface that never saw these records finds.
    int freshKind() const { return DataFxtDrawViewEx(model).lineKind(model.m_ZbData, 1); }

    ScriptedEngine engine;
    FxtModel model;
    DataFxtDrawViewEx surface;
};

}  // namespace

TEST(KlineSurfaceKindCache, FollowsEveryChangeOfThePanesRecords) {
    // Each step sets bars to values (or clears them), optionally the draw
    // kind, and calculates `calculations` times before asking again.
    struct Step {
        const char* what;
        std::map<int, float> values;
        int kind;
        int calculations;
        int expected;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"an empty line gains a value at the last bar",
         {{"empty", {}, 0, 1, -1},
          {"last bar", {{kBars - 1, 5}}, 0, 1, 0},
          {"gone again", {{kBars - 1, kNone}}, 0, 1, -1}}},
        {"the bar the kind was found at loses its value",
         {{"two values", {{10, 5}, {30, 6}}, 0, 1, 0},
          {"first cleared", {{10, kNone}}, 0, 1, 0},
          {"second cleared", {{30, kNone}}, 0, 1, -1}}},
        {"two calculations between redraws",
         {{"empty", {}, 0, 1, -1}, {"middle bar", {{5, 1}}, 0, 1, 0}, {"cleared twice over", {{5, kNone}}, 0, 2, -1}}},
        {"the draw kind changes",
         {{"a line", {{kBars - 1, 5}}, 0, 1, 0}, {"candles", {}, 1, 1, 1}, {"a line again", {}, 0, 1, 0}}},
        {"the records are kept without a change",
         {{"a value", {{kBars - 2, 5}}, 0, 1, 0}, {"same outputs", {}, 0, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KindChart chart;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            for (const auto& [bar, value] : step.values) chart.engine.values[static_cast<std::size_t>(bar)] = value;
            chart.engine.kind = step.kind;
            for (int i = 0; i < step.calculations; ++i) chart.calculate();
            ASSERT_EQ(chart.freshKind(), step.expected);
            EXPECT_EQ(chart.kind(), step.expected);
            chart.surface.beforeRedraw();
            EXPECT_EQ(chart.kind(), step.expected);
        }
    }
}

TEST(KlineSurfaceKindCache, RecordsEmptiedOrRefilledAreLookedAtAgain) {
    KindChart chart;
    chart.engine.values[3] = 2;
    chart.calculate();
    ASSERT_EQ(chart.kind(), 0);
    // A period switch empties the records outside any calculation.
    chart.model.m_ZbData.clear();
    chart.surface.beforeRedraw();
    EXPECT_EQ(chart.kind(), -1);
    chart.calculate();
    EXPECT_EQ(chart.kind(), 0);
    // Records rewritten in place by hand are found afresh once the surface
    // is told the series changed.
    for (zb_Unit& u : chart.model.m_ZbData) u = zb_Unit{};
    chart.surface.seriesChanged();
    EXPECT_EQ(chart.kind(), -1);
}

TEST(KlineModelRangeCache, ThePanesRangeFollowsEveryRecalculation) {
    // The window shows bars 20 to 39.
    struct Step {
        const char* what;
        std::map<int, float> values;
        int calculations;
        float max, min;
    };
    const Step steps[] = {
        {"two values in the window", {{30, 2}, {39, 5}}, 1, 5, 2},
        {"the last bar falls", {{39, 1}}, 1, 2, 1},
        {"a value left of the window", {{10, -50}}, 1, 2, 1},
        {"two calculations between ranges", {{35, 9}, {39, 3}}, 2, 9, 2},
        {"the lowest goes", {{30, kNone}, {25, 4}}, 1, 9, 3},
        {"unchanged outputs", {}, 1, 9, 3},
    };
    KindChart chart;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& [bar, value] : step.values) chart.engine.values[static_cast<std::size_t>(bar)] = value;
        for (int i = 0; i < step.calculations; ++i) chart.calculate();
        EXPECT_FLOAT_EQ(chart.model.m_MaxZb, step.max);
        EXPECT_FLOAT_EQ(chart.model.m_MinZb, step.min);
        // The same records outside the pane are searched whole.
        const std::vector<zb_Unit> copy = chart.model.m_ZbData;
        float max = 0, min = 0;
        chart.model.CalcMaxMin_unit(1, copy, true, &max, &min);
        EXPECT_EQ(max, chart.model.m_MaxZb);
        EXPECT_EQ(min, chart.model.m_MinZb);
    }
}

TEST(KlineModelLineValues, TheKeptValuesFollowEveryRecalculation) {
    struct Step {
        const char* what;
        std::map<int, float> values;
        int calculations;
    };
    const Step steps[] = {
        {"no values", {}, 1},
        {"values in and left of the window", {{5, -3}, {30, 2}, {39, 5}}, 1},
        {"the last bar moves", {{39, 1}}, 1},
        {"two calculations between ranges", {{12, 9}, {39, 3}}, 2},
        {"values cleared", {{5, kNone}, {30, kNone}}, 1},
        {"unchanged outputs", {}, 1},
    };
    KindChart chart;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& [bar, value] : step.values) chart.engine.values[static_cast<std::size_t>(bar)] = value;
        for (int i = 0; i < step.calculations; ++i) chart.calculate();
        const std::vector<zb_Unit>& records = chart.model.m_ZbData;
        const FxtModel::LineValues* kept = chart.model.lineValues(records, 1);
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->size, records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            const float expected = chart.engine.values[i];
            EXPECT_EQ(kept->line(0)[i], expected);
            EXPECT_EQ(kept->line(0)[i], records[i].GetValue(1));
        }
    }
}

TEST(KlineModelLineValues, NoneAreAnsweredForRecordsTheyWereNotTakenOf) {
    KindChart chart;
    chart.engine.values[3] = 2;
    chart.calculate();
    ASSERT_NE(chart.model.lineValues(chart.model.m_ZbData, 1), nullptr);
    // More lines than the formula has, and records that are no pane's.
    EXPECT_EQ(chart.model.lineValues(chart.model.m_ZbData, 2), nullptr);
    const std::vector<zb_Unit> copy = chart.model.m_ZbData;
    EXPECT_EQ(chart.model.lineValues(copy, 1), nullptr);
    // Records emptied outside a calculation, then calculated again.
    chart.model.m_ZbData.clear();
    EXPECT_EQ(chart.model.lineValues(chart.model.m_ZbData, 1), nullptr);
    chart.engine.values[3] = 7;
    chart.calculate();
    const FxtModel::LineValues* kept = chart.model.lineValues(chart.model.m_ZbData, 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->line(0)[3], 7);
    EXPECT_EQ(kept->line(0)[4], kNone);
}
