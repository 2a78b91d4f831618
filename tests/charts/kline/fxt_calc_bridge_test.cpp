/*
 * Tests how the chart model gets indicator values from a calculation engine, with a fake engine
 * whose results can be predicted. Bridge ties the fake to a model of 30 bars and gives each of six
 * panes a formula. A call to calZBFromTcalc then sends the needed formulas to the engine, stores
 * their lines per bar in the pane's array and works out the value ranges of the shown bars. The
 * fake notes the formulas it was asked for in order, so a test can tell a fresh calculation from a
 * reused result by clearing that list first. The last test covers SetInitZb, which turns a formula
 * name into a pane's index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "charts/common/FxtCalcContext.h"
#include "charts/kline/FxtModel.h"
#include "formula/calc_series.h"

using namespace kiv::charts;

namespace {

// Buffers the fake engine writes: every line of formula f holds, for bar j,
// f * 1000 + line * 100 + j in block B0, draw kind 0.
class CraftedRun : public FxtCalcRun {
public:
    // Owns the floats that the run's lines point into, so the values stay readable as long as the
    // run itself lives.
    std::vector<std::vector<float>> buffers;
};

float crafted(int formula, int line, int bar) { return static_cast<float>(formula * 1000 + line * 100 + bar); }

// Stands in for the formula engine: it answers from a small table and keeps what the model handed
// over for the tests to inspect.
class FakeEngine : public FxtCalcEngine {
public:
    // The first number is the count of lines. The second is 1 for MA and BOLL, the formulas that
    // the SetInitZb test treats as belonging to the main pane, and 0 for the others.
    FakeEngine() {
        formulas[1] = {"MA", 2, 1, {}};
        formulas[2] = {"VOL", 3, 0, {}};
        formulas[3] = {"MACD", 3, 0, {}};
        formulas[4] = {"KDJ", 3, 0, {}};
        formulas[5] = {"RSI", 3, 0, {}};
        formulas[6] = {"BOLL", 3, 1, {}};
    }
    void registerCallback() override { ++registrations; }
    std::optional<FxtFormulaTraits> traits(int index) const override {
        auto it = formulas.find(index);
        if (it == formulas.end()) return std::nullopt;
        return it->second;
    }
    // The match is exact, so an empty or unknown name finds nothing and the model has to use its
    // fallback.
    std::optional<int> find(const QString& name) const override {
        for (const auto& [index, f] : formulas)
            if (QString::fromStdString(f.name) == name) return index;
        return std::nullopt;
    }
    std::unique_ptr<FxtCalcRun> calculate(int index, const FxtCalcInput& input) override {
        // The call is noted before the lookup, so a request for an unknown formula would show up
        // in the list too.
        calls.push_back(index);
        bars = *input.bars;
        code = input.code;
        // The context is read during the call because the model installs it just for the
        // calculation; a later look would find none.
        const FxtCalcContext* ctx = FxtCalcContext::current();
        contextCode = ctx && ctx->quote ? ctx->quote->gpcode : QString();
        auto it = formulas.find(index);
        if (it == formulas.end()) return nullptr;
        auto run = std::make_unique<CraftedRun>();
        const std::size_t n = input.bars->size();
        for (int line = 1; line <= it->second.lineCount; ++line) {
            // For 30 bars the buffer has 182 floats: the first 30 hold values, the last one is set
            // to 1 and those between stay 0.
            std::vector<float> buffer(6 * n + 2, 0);
            for (std::size_t j = 0; j < n; ++j) buffer[j] = crafted(index, line, static_cast<int>(j));
            buffer[6 * n + 1] = 1;
            run->buffers.push_back(std::move(buffer));
        }
        for (const auto& buffer : run->buffers) run->lines.push_back({buffer.data(), buffer.size(), 0});
        return run;
    }
    std::string drawText(int) const override { return {}; }

    std::map<int, FxtFormulaTraits> formulas;
    std::vector<int> calls;
    std::vector<CallerBar> bars;
    std::string code;
    // Stays empty when no context or no quote was installed during the last call.
    QString contextCode;
    int registrations = 0;
};

// The fields run on different scales, so a mix-up shows. fSettle is negative on purpose: bar 7
// holds -6.5, and the engine is expected to get 6.5. Up to 31 bars the dates are real days of
// January 2024.
std::vector<Analyse_Unit> fxtCalcBridgeSeries(int count) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 20240101 + i;
        b.openp = 10 + i * 0.1f;
        b.closep = b.openp + 0.05f;
        b.highp = b.openp + 0.2f;
        b.lowp = b.openp - 0.2f;
        b.volumn = 1000 + i;
        b.amount = 10000 + i;
        b.fVolInStock = 500 + i;
        b.fSettle = -(3 + i * 0.5f);
    }
    return bars;
}

// A model over the fake engine with 30 bars, 20 of them shown, and one
// formula per pane.
struct Bridge {
    // The shown window is bars 10 to 29. Pane n gets formula n + 1, so the indexes in the expected
    // call lists name the panes as well. Nothing is calculated here; a test has to call
    // calZBFromTcalc.
    Bridge() {
        model.setCalcEngine(&engine);
        model.m_AnalyseData = fxtCalcBridgeSeries(30);
        model.m_ReadNum = 30;
        model.m_DrawNum = 20;
        model.m_LeftNum = 10;
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.volume = 5000;
        model.currInfo = q;
        model.calcQuote = q;
        model.m_ntopzbindex = 1;
        model.m_nmidzbindex = 2;
        model.m_nbotzbindex = 3;
        model.m_nf3zbindex = 4;
        model.m_nf4zbindex = 5;
        model.m_nf5zbindex = 6;
    }
    // A copied model would still point to the engine of the Bridge it was copied from.
    Bridge(const Bridge&) = delete;

    // Declared before the model so that it is destroyed after it, since the model holds a pointer
    // to it.
    FakeEngine engine;
    FxtModel model;
};

}  // namespace

TEST(KlineModelCalc, EveryShownPaneGetsItsFormulasOutputs) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    EXPECT_EQ(model.calZBFromTcalc(), 1);
    // Bottom first, then main and volume; outside the vertical layout the
    // panes f3 to f5 are not calculated.
    EXPECT_EQ(engine.calls, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(engine.registrations, 1);
    EXPECT_EQ(engine.code, "600000");
    struct Case {
        const std::vector<zb_Unit>* data;
        int formula;
        int lines;
    } panes[] = {{&model.m_ZbDataTop, 1, 2}, {&model.m_ZbDataMid, 2, 3}, {&model.m_ZbData, 3, 3}};
    // The first and last bar together show that the outputs line up with the bars, including those
    // left of the shown window.
    for (const Case& c : panes) {
        ASSERT_EQ(c.data->size(), 30u);
        for (int line = 1; line <= c.lines; ++line) {
            EXPECT_FLOAT_EQ((*c.data)[29].GetValue(line), crafted(c.formula, line, 29));
            EXPECT_FLOAT_EQ((*c.data)[0].GetValue(line), crafted(c.formula, line, 0));
        }
    }
    EXPECT_TRUE(model.m_ZbDataf3.empty());
    // The ranges follow the visible bars 10-29 of the volume pane.
    EXPECT_FLOAT_EQ(model.m_MaxZb_mid, crafted(2, 3, 29));
    // The minimum proves the window: bar 10 gives 2110, while counting the hidden bars would give
    // 2100.
    EXPECT_FLOAT_EQ(model.m_MinZb_mid, crafted(2, 1, 10));
}

// A series that comes without bars (a code the market has none of) keeps
// no outputs of the bars before it, whose values the captions would show;
// bars that come again are calculated afresh.
TEST(KlineModelCalc, NoBarsLeaveNoOutputsOfTheBarsBefore) {
    Bridge fx;
    FxtModel& model = fx.model;
    ASSERT_EQ(model.calZBFromTcalc(), 1);
    ASSERT_EQ(model.m_ZbDataTop.size(), 30u);
    const std::vector<Analyse_Unit> bars = model.m_AnalyseData;
    model.m_AnalyseData.clear();
    model.m_ReadNum = 0;
    EXPECT_EQ(model.calZBFromTcalc(), 0);
    for (const std::vector<zb_Unit>* data : {&model.m_ZbDataTop, &model.m_ZbDataMid, &model.m_ZbData})
        EXPECT_TRUE(data->empty());

    // The very same bars return, so an unchanged code and bar count must not pass for a finished
    // calculation while the outputs are empty.
    fx.engine.calls.clear();
    model.m_AnalyseData = bars;
    model.m_ReadNum = static_cast<int>(bars.size());
    EXPECT_EQ(model.calZBFromTcalc(), 1);
    EXPECT_EQ(fx.engine.calls, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(model.m_ZbDataTop.size(), 30u);
}

TEST(KlineModelCalc, RepeatMakesNoCallButRecomputesTheRanges) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    ASSERT_EQ(model.calZBFromTcalc(), 1);
    engine.calls.clear();
    const float before = model.m_MaxZb;
    // Spoils the stored range, so that finding the earlier maximum again proves it was worked out
    // anew although the engine was not called.
    model.m_MaxZb = -1;
    const float firstValue = model.m_ZbData[0].GetValue(1);
    EXPECT_EQ(model.calZBFromTcalc(), 1);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_FLOAT_EQ(model.m_MaxZb, before);
    EXPECT_FLOAT_EQ(model.m_ZbData[0].GetValue(1), firstValue);

    // Each key alone brings the calculation back.
    struct Change {
        const char* what;
        std::function<void(FxtModel&)> apply;
        std::vector<int> calls;
    } changes[] = {
        {"adjustment", [](FxtModel& m) { m.fqFlag = 1; }, {3, 1, 2}},
        {"period", [](FxtModel& m) { m.periodIndex = 5; }, {3, 1, 2}},
        {"bar count", [](FxtModel& m) { m.m_AnalyseData.pop_back(); }, {3, 1, 2}},
        {"one pane's formula", [](FxtModel& m) { m.m_nbotzbindex = 5; }, {5}},
        {"forced by -1", [](FxtModel& m) { m.m_nlastmidindex = -1; }, {2}},
        {"emptied outputs", [](FxtModel& m) { m.m_ZbDataTop.clear(); }, {1}},
    };
    // The changes pile up on one model, and each calculation takes in the latest change. That is
    // why a later case lists just the panes its own change touches: setting m_nlastmidindex to -1
    // brings back formula 2 alone. Reordering the cases or adding one can alter the expected lists
    // after it.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(model);
        engine.calls.clear();
        model.calZBFromTcalc();
        EXPECT_EQ(engine.calls, c.calls);
    }
}

TEST(KlineModelCalc, LatestVolumeChangeRecalculatesUnlessPanning) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    for (bool panning : {false, true}) {
        SCOPED_TRACE(panning);
        // Makes the remembered adjustment differ from the current one, so each round starts from a
        // full calculation and the volume change is the sole difference left.
        model.m_nlastfqflag = -1;
        ASSERT_EQ(model.calZBFromTcalc(), 1);
        engine.calls.clear();
        model.m_bpaningflag = panning;
        model.currInfo->volume += 100;
        model.calZBFromTcalc();
        // The list is expected to be empty exactly when panning: the new volume is then passed
        // over and the held outputs stay in use.
        EXPECT_EQ(engine.calls.empty(), panning);
    }
}

TEST(KlineModelCalc, PanesSharingAFormulaAreCalculatedOnce) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    model.m_nmidzbindex = 3;
    ASSERT_EQ(model.calZBFromTcalc(), 1);
    // The bottom pane is calculated first, so the volume pane takes over its outputs and formula 3
    // appears once.
    EXPECT_EQ(engine.calls, (std::vector<int>{3, 1}));
    ASSERT_EQ(model.m_ZbDataMid.size(), model.m_ZbData.size());
    for (std::size_t j = 0; j < model.m_ZbData.size(); ++j) {
        for (int line = 1; line <= 3; ++line)
            EXPECT_FLOAT_EQ(model.m_ZbDataMid[j].GetValue(line), model.m_ZbData[j].GetValue(line));
    }
}

TEST(KlineModelCalc, LayoutChoosesThePanesCalculated) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    struct Case {
        const char* what;
        bool vertical;
        bool maximised;
        int maxIndex;
        int ftnum;
        std::vector<int> calls;
    } cases[] = {
        {"landscape or compact", false, false, 0, 5, {3, 1, 2}},
        {"vertical, f3 maximised", true, true, 3, 5, {1, 4}},
        {"vertical, maximised index out of range", true, true, 7, 5, {1}},
        {"vertical, one sub pane", true, false, 0, 1, {1, 2}},
        {"vertical, three sub panes", true, false, 0, 3, {3, 1, 2, 4}},
        {"vertical, five sub panes", true, false, 0, 5, {3, 1, 2, 4, 5, 6}},
    };
    // A maximised sub pane leaves just the main pane and itself: index 3 picks pane f3 with
    // formula 4, and index 7 matches no pane. Otherwise the vertical layout adds sub panes up to
    // m_nftnum, starting with the volume pane, so a count of one gives formulas 1 and 2. The other
    // layout ignores that count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, panes calculated for an earlier case would be reused and be absent from
        // the list.
        model.m_nlastfqflag = -1;
        model.m_bkivvertmode = c.vertical;
        model.m_bftmaxflag = c.maximised;
        model.m_nftmaxindex = c.maxIndex;
        model.m_nftnum = c.ftnum;
        engine.calls.clear();
        model.calZBFromTcalc();
        EXPECT_EQ(engine.calls, c.calls);
    }
}

TEST(KlineModelCalc, NothingHeldOrNoQuoteCalculatesNothing) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    model.m_ZbData.assign(3, zb_Unit());
    // Without bars the outputs held go too (they are of other bars);
    // without a quote they stay for the bars they were calculated from.
    struct Case {
        const char* what;
        std::function<void(FxtModel&)> apply;
        std::size_t kept;
    } cases[] = {
        {"no bars read", [](FxtModel& m) { m.m_ReadNum = 0; }, 0},
        {"no quote", [](FxtModel& m) { m.currInfo.reset(); }, 3},
        {"empty code", [](FxtModel& m) { m.currInfo->gpcode.clear(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FxtModel fresh;
        fresh.setCalcEngine(&engine);
        fresh.m_AnalyseData = model.m_AnalyseData;
        fresh.m_ReadNum = model.m_ReadNum;
        fresh.currInfo = model.currInfo;
        // Three placeholder records make it visible whether the call emptied the array or left it
        // alone.
        fresh.m_ZbData.assign(3, zb_Unit());
        c.apply(fresh);
        EXPECT_EQ(fresh.calZBFromTcalc(), 0);
        EXPECT_EQ(fresh.m_ZbData.size(), c.kept);
    }
    EXPECT_TRUE(engine.calls.empty());

    // Bars announced but none held: the arrays are refilled with empty
    // records and nothing reaches the engine.
    model.m_AnalyseData.clear();
    model.m_ReadNum = 4;
    EXPECT_EQ(model.calZBFromTcalc(), 0);
    EXPECT_TRUE(engine.calls.empty());
    // The size follows the announced count of 4, not the three records held before, and type -1
    // marks a record without output.
    ASSERT_EQ(model.m_ZbData.size(), 4u);
    EXPECT_EQ(model.m_ZbData[0].GetZbType(1), -1);
}

// The engine's table has no formula 99. The call still returns 1 and the other panes get their
// values, while the bottom pane holds one blank record per bar and kNoValue at both ends of its
// range, so a reader must test for that value before scaling.
TEST(KlineModelCalc, FormulaWithoutRecordLeavesThePaneEmpty) {
    Bridge fx;
    FxtModel& model = fx.model;
    model.m_nbotzbindex = 99;
    ASSERT_EQ(model.calZBFromTcalc(), 1);
    ASSERT_EQ(model.m_ZbData.size(), 30u);
    for (const zb_Unit& unit : model.m_ZbData) EXPECT_EQ(unit.GetZbType(1), -1);
    EXPECT_EQ(model.m_MaxZb, kNoValue);
    EXPECT_EQ(model.m_MinZb, kNoValue);
    EXPECT_FLOAT_EQ(model.m_ZbDataMid[5].GetValue(1), crafted(2, 1, 5));
}

TEST(KlineModelCalc, BarsHandedToTheEngineByMarketClass) {
    Bridge fx;
    FakeEngine& engine = fx.engine;
    FxtModel& model = fx.model;
    struct Case {
        const char* gglb;
        int setcode;
        bool openInterest;
        bool advancers;
    } cases[] = {
        {"AGG", 1, false, false},
        {"QHZS", 47, true, false},
        {"BKZS", 1, false, true},
        {"JYSZS", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gglb);
        model.m_gglb = QString::fromLatin1(c.gglb);
        model.m_nsetcode = c.setcode;
        // The first entry of buyV is the count of advancers and that of sellV the count of
        // decliners; the empty list has to arrive as 0.
        model.currInfo->buyV = {QVariant(1200u)};
        model.currInfo->sellV = {};
        // The bars are the same in each case, so the calculation is forced to have them handed
        // over again.
        model.m_nlastfqflag = -1;
        model.calZBFromTcalc();
        ASSERT_EQ(engine.bars.size(), 30u);
        // The bar records are packed: read them by copy.
        const CallerBar b = engine.bars[7];
        const Analyse_Unit& a = model.m_AnalyseData[7];
        // The comparison macros take references, which must not be bound to the fields of a packed
        // record, hence the local copies.
        const std::int64_t date = b.date;
        const float close = b.close, volume = b.volume, amount = b.amount;
        EXPECT_EQ(date, a.date);
        EXPECT_FLOAT_EQ(close, a.closep);
        EXPECT_FLOAT_EQ(volume, a.volumn);
        // For the futures case the amount slot carries the open interest from fVolInStock: for bar
        // 7 that is 507 instead of 10007.
        EXPECT_FLOAT_EQ(amount, c.openInterest ? a.fVolInStock : a.amount);
        if (c.advancers) {
            // The second count starts at 7, so a 0 afterwards must have come from the record. Both
            // are 16-bit values packed into the first four bytes of extra, where the other classes
            // keep one float.
            std::uint16_t up = 0, down = 7;
            std::memcpy(&up, b.extra, 2);
            std::memcpy(&down, b.extra + 2, 2);
            EXPECT_EQ(up, 1200);
            EXPECT_EQ(down, 0);
        } else {
            float settle = 0;
            std::memcpy(&settle, b.extra, 4);
            EXPECT_FLOAT_EQ(settle, std::fabs(a.fSettle));
        }
    }
    // The engine calculated with this chart's quote installed, and the
    // installation ended with the calculation.
    EXPECT_EQ(engine.contextCode, QStringLiteral("600000"));
    EXPECT_EQ(FxtCalcContext::current(), nullptr);
}

TEST(KlineModelCalc, NamedFormulaGoesToItsOwnKindOfPane) {
    Bridge fx;
    FxtModel& model = fx.model;
    model.m_btwomode = false;
    struct Case {
        const char* name;
        int pane;
        int index;
    } cases[] = {
        {"BOLL", 0, 6},                // a main-pane formula in the main pane
        {"KDJ", 0, 1},                 // a sub-pane formula falls back to MA
        {"BOLL", 3, 4},                // a main-pane formula falls back to the pane's KDJ
        {"RSI", 3, 5},    {"", 2, 3},  // no name: MACD
        {"NOSUCH", 5, 6},
    };
    // One model serves all cases and keeps its indexes, so a pane may already hold a value from an
    // earlier case: pane 0 goes to 6 for BOLL and must come back to 1 when KDJ is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(c.pane));
        model.SetInitZb(QString::fromLatin1(c.name), c.pane);
        // Listed in pane order, so the pane number picks its index.
        const int indexes[] = {model.m_ntopzbindex, model.m_nmidzbindex, model.m_nbotzbindex,
                               model.m_nf3zbindex,  model.m_nf4zbindex,  model.m_nf5zbindex};
        EXPECT_EQ(indexes[c.pane], c.index);
    }
    // Two-pane mode's bottom pane falls back to volume; a pane outside 0-5
    // changes nothing.
    model.m_btwomode = true;
    // MA belongs to the main pane and is refused here, which gives formula 2 where the other mode
    // would give MACD's 3.
    model.SetInitZb(QStringLiteral("MA"), 2);
    EXPECT_EQ(model.m_nbotzbindex, 2);
    model.SetInitZb(QStringLiteral("VOL"), 6);
    EXPECT_EQ(model.m_nbotzbindex, 2);
}
