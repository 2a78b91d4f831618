/*
 * Feeds minutes and a quote to a chart model and checks what it sends to a fake formula engine,
 * what it makes of the engine's output and how it answers the engine's requests for data. In the
 * pane tests data runs from feed() through showMinute() into engine runs, whose outputs come back
 * as one record per minute in each calculated pane's array. The synthetic buffer tests skip the
 * engine and hand planes straight to ProcessCalc. The callback tests need a calculation context in
 * force during the call, because the callback takes the quote from that context and refuses
 * without one.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "charts/common/FxtCalcContext.h"
#include "charts/timeshare/ZstCalcData.h"
#include "charts/timeshare/ZstTestSupport.h"
#include "formula/calc_data.h"

namespace {

using kiv::charts::ZstCalcDataCallback;
using kiv::charts::ZstModel;
using zsttest::Fixture;

// The packed bar's fields, aligned.
struct Bar {
    std::int64_t date, seconds;
    float open, close, amount, volume, extra;
};

// The bar is packed, so its fields may lie at addresses unfit for their type, and the EXPECT
// macros bind their arguments by reference. Copying by value first, with memcpy for the raw bytes
// of extra, gives the macros aligned fields to refer to.
Bar plain(const CallerBar& b) {
    Bar out{b.date, b.seconds, b.open, b.close, b.amount, b.volume, 0};
    std::memcpy(&out.extra, b.extra, sizeof out.extra);
    return out;
}

// Pins the date that goes into the bars, so that the expected 20261218 doesn't depend on the day
// the tests run.
class FixedDay : public kiv::charts::ZstModelHost {
public:
    int todayDate() const override { return 20261218; }
};

// A model over the fake engine with today's minutes, in the vertical page
// with all six panes.
struct CalcFixture : Fixture {
    // Host and page mode are set before any minutes arrive, since feed() already calculates. Tests
    // that want another mode change it between construction and feed().
    CalcFixture() : Fixture([](CustomSetting& s) { s.setNftnum_zst(5); }) {
        model.setHost(&day);
        model.m_bkivvertmode = true;
    }
    // The volume is a parameter because it counts among the inputs that decide whether a pane is
    // calculated again: the same minutes with 2000 instead of 1000 run the formulas anew. The
    // quote is a local whose address goes to showMinute(), so a later calIt() has to work without
    // that pointer.
    void feed(const std::vector<Minute_Unit>& ms, float volume = 1000) {
        EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
        q.volume = volume;
        model.showMinute(ms, &q);
    }
    FixedDay day;
};

TEST(ZstModelCalc, PanesWithOneFormulaShareOneRunAndUnchangedDataRunsNothing) {
    CalcFixture f;
    const int macd = *f.engine.FindFormula("MACD");
    f.model.m_nbotzbindex = f.model.m_nf3zbindex = macd;
    f.feed(zsttest::minutes({10, 10.1f, 10.2f}));
    // Six panes, five formulas (bottom and third share MACD).
    EXPECT_EQ(f.model.calcRuns(), 5);
    // One deletion for each of the five runs: a calculation shared by two panes must be released
    // once, not once per pane.
    EXPECT_EQ(f.engine.deleted, 5);
    EXPECT_EQ(f.engine.leakedBuffers, 0);
    ASSERT_EQ(f.model.m_ZbData.size(), 3u);
    ASSERT_EQ(f.model.m_ZbDataf3.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(f.model.m_ZbData[i].GetValue(1), f.model.m_ZbDataf3[i].GetValue(1));
        // The second output line of the fake is the price plus 1, so this also proves that lines
        // and minutes weren't mixed up on the way back.
        EXPECT_FLOAT_EQ(f.model.m_ZbData[i].GetValue(2), f.model.m_MinuteData[i].now + 1);
    }

    // The same minutes, volume, mode and formulas: nothing to calculate.
    f.model.calIt();
    EXPECT_EQ(f.model.calcRuns(), 5);
    EXPECT_EQ(f.model.m_ZbData.size(), 3u);
    // One pane's formula changed: that pane alone.
    f.model.m_nf4zbindex = *f.engine.FindFormula("KDJ");
    // The fourth pane leaves its old formula for one that no other pane has calculated, so the
    // count goes from 5 to 6.
    f.model.calIt();
    EXPECT_EQ(f.model.calcRuns(), 6);
    EXPECT_EQ(f.engine.runs.back().formula, f.model.m_nf4zbindex);
    // A new day's volume: every shown pane again.
    f.feed(zsttest::minutes({10, 10.1f, 10.2f}), 2000);
    // 6 runs so far plus 5: the bottom and third panes still share MACD, so six panes again cost
    // five runs.
    EXPECT_EQ(f.model.calcRuns(), 11);
}

// Checks the bars field by field as the engine receives them, first for a share and then for a
// breed whose amount slot holds something else.
TEST(ZstModelCalc, BarRecordsCarryTheMinutesForTheEngine) {
    CalcFixture f;
    std::vector<Minute_Unit> ms = zsttest::minutes({10, 10.5f});
    ms[0].average = 9.9f;
    // 1441 minutes become 86460 seconds, more than a day has. The value isn't wrapped at midnight,
    // which keeps the seconds rising through a night session.
    ms[1].minute = 1441;  // after midnight of a night session
    ms[1].volinstock = 777;
    f.feed(ms);
    ASSERT_FALSE(f.engine.runs.empty());
    const zsttest::Run& run = f.engine.runs.front();
    EXPECT_EQ(run.code, "600000");
    EXPECT_EQ(run.setcode, 1);
    EXPECT_EQ(run.period, 7);
    ASSERT_EQ(run.count, 2);
    // The record has a fixed layout, so padding or a new field would shift what the engine reads.
    // This stops the build instead.
    static_assert(sizeof(CallerBar) == 44);
    const Bar a = plain(run.bars[0]);
    EXPECT_EQ(a.date, 20261218);
    EXPECT_EQ(a.seconds, 570 * 60);
    EXPECT_FLOAT_EQ(a.open, 10);
    EXPECT_FLOAT_EQ(a.close, 10);
    EXPECT_FLOAT_EQ(a.volume, 100);
    // The turnover is price times volume, never negated.
    EXPECT_FLOAT_EQ(a.amount, 10 * 100);
    EXPECT_FLOAT_EQ(a.extra, 9.9f);
    EXPECT_EQ(plain(run.bars[1]).seconds, 1441 * 60);
    // The second minute's volume is 200, so its turnover is 10.5 * 200 = 2100.
    EXPECT_FLOAT_EQ(plain(run.bars[1]).amount, 10.5f * 200);

    // Breeds whose amount slot carries open interest.
    CalcFixture futures;
    // The same minutes go in again with only the group changed, so the amount moving from 2100 to
    // the 777 of volinstock can come from nothing else.
    futures.model.m_gglb = "QHZS";
    futures.feed(ms);
    ASSERT_FALSE(futures.engine.runs.empty());
    EXPECT_FLOAT_EQ(plain(futures.engine.runs.front().bars[1]).amount, 777);
    EXPECT_TRUE(ZstModel::IsVolInStock("QQGG"));
    EXPECT_FALSE(ZstModel::IsVolInStock("AGG"));
}

// Five minutes go in and three bars go out, so output 0 belongs to minute 1, output 1 to minute 3
// and output 2 to minute 4. Copied index by index, the 10.1 of minute 1 would land on minute 0 and
// every later value would sit too early on the time axis.
TEST(ZstModelCalc, DroppedMinutesKeepEachOutputOnItsMinute) {
    CalcFixture f;
    // Under the limit scale the minutes are not corrected, so a minute
    // without a price stays without one.
    f.custom.setM_nzst_cordsys(1);
    std::vector<Minute_Unit> ms = zsttest::minutes({10, 10.1f, 10.2f, 10.3f, 10.4f});
    // This minute keeps its price of 10 and is dropped all the same, because it is the first one
    // and has no volume.
    ms[0].nowvol = 0;  // a first minute without volume
    ms[2].nowvol = 0;  // a later one without volume and price
    ms[2].now = 0;
    f.feed(ms);
    ASSERT_FALSE(f.engine.runs.empty());
    EXPECT_EQ(f.engine.runs.front().count, 3);
    ASSERT_EQ(f.model.m_ZbData.size(), 5u);
    // Type -1 marks a record that nothing was written to. The dropped minutes keep such a record
    // instead of being removed, so the array stays as long as the minutes.
    EXPECT_EQ(f.model.m_ZbData[0].GetZbType(1), -1);
    EXPECT_EQ(f.model.m_ZbData[2].GetZbType(1), -1);
    EXPECT_FLOAT_EQ(f.model.m_ZbData[1].GetValue(1), 10.1f);
    EXPECT_FLOAT_EQ(f.model.m_ZbData[3].GetValue(1), 10.3f);
    EXPECT_FLOAT_EQ(f.model.m_ZbData[4].GetValue(1), 10.4f);
}

TEST(ZstModelCalc, SkippedFormulasAndSecurities) {
    {
        // A pane whose formula is skipped still gets one empty record per minute, and its maximum
        // stays 0, so code that indexes the pane by minute finds a valid element.
        CalcFixture f;
        f.model.m_nbotzbindex = *f.engine.FindFormula("SAR");
        f.feed(zsttest::minutes({10, 10.1f}));
        for (const zsttest::Run& run : f.engine.runs) EXPECT_NE(run.formula, f.model.m_nbotzbindex);
        ASSERT_EQ(f.model.m_ZbData.size(), 2u);
        EXPECT_EQ(f.model.m_ZbData[0].GetZbType(1), -1);
        EXPECT_FLOAT_EQ(f.model.m_MaxZb, 0);
    }
    {
        // A halted share: no pane touched outside five days.
        CalcFixture f;
        f.model.m_ZbData.resize(7);
        EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
        // With this flag on the quote no formula runs and calZBFromTcalc() returns false. The
        // five-day mode lifts that: the same model and quote then calculate.
        q.zqflag = 0x1000;
        f.model.showMinute(zsttest::minutes({10, 10.1f}), &q);
        EXPECT_EQ(f.model.calcRuns(), 0);
        EXPECT_FALSE(f.model.calZBFromTcalc());
        f.model.m_bduorzst = true;
        EXPECT_TRUE(f.model.calZBFromTcalc());
        EXPECT_GT(f.model.calcRuns(), 0);
    }
    {
        // A formula number without a record: its pane holds empty records.
        CalcFixture f;
        f.model.m_nf5zbindex = 999;
        f.feed(zsttest::minutes({10, 10.1f}));
        ASSERT_EQ(f.model.m_ZbDataf5.size(), 2u);
        EXPECT_EQ(f.model.m_ZbDataf5[1].GetZbType(1), -1);
        EXPECT_FLOAT_EQ(f.model.m_MaxZb_f5, 0);
    }
}

// The numbers in the calculated lists are positions in the arrays list below: 0 top, 1 middle, 2
// bottom, then 3 to 5 for f3 to f5. The top pane is in each list. A maximised sub pane leaves only
// itself beside the top one, while hiding the middle pane takes away just number 1.
TEST(ZstModelCalc, PageModeLimitsTheCalculatedPanes) {
    struct Case {
        const char* name;
        std::function<void(ZstModel&, CustomSetting&)> mode;
        std::vector<int> calculated;  // panes whose arrays were filled
    };
    const std::vector<Case> cases = {
        {"not vertical", [](ZstModel& m, CustomSetting&) { m.m_bkivvertmode = false; }, {0, 1, 2}},
        {"two sub panes", [](ZstModel&, CustomSetting& s) { s.setNftnum_zst(2); }, {0, 1, 2}},
        {"one sub pane", [](ZstModel&, CustomSetting& s) { s.setNftnum_zst(1); }, {0, 1}},
        {"third maximised",
         [](ZstModel& m, CustomSetting&) {
             m.m_bftmaxflag = 1;
             m.m_nftmaxindex = 3;
         },
         {0, 3}},
        {"hidden volume pane", [](ZstModel& m, CustomSetting&) { m.m_bshowmidzbflag = false; }, {0, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        CalcFixture f;
        // Distinct formulas, so no pane shares another's run.
        f.model.m_ntopzbindex = 0;
        f.model.m_nmidzbindex = 1;
        f.model.m_nbotzbindex = 2;
        f.model.m_nf3zbindex = 3;
        f.model.m_nf4zbindex = 4;
        f.model.m_nf5zbindex = 5;
        // Runs after the fixture has set the vertical page with five sub panes, so that it can
        // override either, and before feed(), which does the calculation.
        c.mode(f.model, f.custom);
        f.feed(zsttest::minutes({10, 10.1f}));
        const std::vector<std::vector<zb_Unit>*> arrays = {&f.model.m_ZbDataTop, &f.model.m_ZbDataMid,
                                                           &f.model.m_ZbData,    &f.model.m_ZbDataf3,
                                                           &f.model.m_ZbDataf4,  &f.model.m_ZbDataf5};
        std::vector<int> filled;
        for (int p = 0; p < 6; ++p) {
            if (!arrays[static_cast<std::size_t>(p)]->empty()) filled.push_back(p);
        }
        EXPECT_EQ(filled, c.calculated) << c.name;
        // Filled arrays alone wouldn't show a run whose result is thrown away. With distinct
        // formulas the number of runs has to equal the number of filled panes.
        EXPECT_EQ(f.model.calcRuns(), static_cast<int>(c.calculated.size())) << c.name;
    }
}

TEST(ZstModelCalc, ParametersAreInjectedFromTheCatalogueOrTheDefaults) {
    CalcFixture f;
    const int withParams = f.engine.add("PARA", 1, 3);
    f.model.m_nbotzbindex = withParams;
    f.feed(zsttest::minutes({10, 10.1f}));
    const auto run = std::find_if(f.engine.runs.begin(), f.engine.runs.end(),
                                  [&](const zsttest::Run& r) { return r.formula == withParams; });
    // An assertion and not an expectation, because the next line dereferences the iterator.
    ASSERT_NE(run, f.engine.runs.end());
    EXPECT_EQ(run->params, (std::vector<float>{10, 11, 12}));

    // The user's values, with the missing ones read as 0.
    f.engine.params[withParams] = {5, 7};
    // Clearing the index last calculated for the bottom pane makes calIt() take it as changed.
    // Minutes, volume and formula are the same as before, so this is what brings the new
    // parameters to the engine.
    f.model.m_nlastbotindex = -1;
    f.model.calIt();
    EXPECT_EQ(f.engine.runs.back().formula, withParams);
    EXPECT_EQ(f.engine.runs.back().params, (std::vector<float>{5, 7, 0}));
}

// ---- Output records by draw kind ----

// An output buffer of n minutes: plane k, minute j holds 100k + j; the kind
// is at 6n.
std::vector<float> buffer(int n, float kind) {
    // Six planes of n values and two more floats at the end, the first of which is the kind. For n
    // = 3 that makes 20 floats: plane 2, minute 1 is at index 7 and holds 201, and the kind is at
    // index 18. Any value read back thus tells which plane and minute it came from.
    std::vector<float> b(6 * static_cast<std::size_t>(n) + 2);
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < n; ++j) b[static_cast<std::size_t>(k * n + j)] = static_cast<float>(100 * k + j);
    }
    b[6 * static_cast<std::size_t>(n)] = kind;
    return b;
}

// Each case gives the buffer a draw kind and the formula line a style, then checks which planes
// end up in which field of the record. The kind is a float and gets rounded: 2.9999 counts as 3.
// An unknown kind such as 9 leaves the record at type -1.
TEST(ZstModelCalc, DrawKindTableOverSyntheticBuffers) {
    Fixture f;
    const int n = 3;
    struct Case {
        float kind;
        int style;
        std::function<void(const std::vector<zb_Unit>&)> check;
    };
    const std::vector<Case> cases = {
        {0, 0, [](const std::vector<zb_Unit>& r) { EXPECT_FLOAT_EQ(r[2].GetValue(1), 2); }},
        {2.9999f, 0,
         [](const std::vector<zb_Unit>& r) {
             // Kind 3, icons: the type read past the buffer falls back to
             // the last value of plane 2 (202 % 42).
             EXPECT_EQ(r[1].GetZbType(1), 3);
             EXPECT_EQ(r[1].GetIconValue_type(1), 202 % 42);
             EXPECT_FLOAT_EQ(r[1].GetIconValue(1), 101);
         }},
        {1, 0,
         [](const std::vector<zb_Unit>& r) {
             EXPECT_FLOAT_EQ(r[1].GetKValue_high(1), 1);
             // High comes from plane 0 and close from plane 3, both at the record's own minute: 1
             // and 301.
             EXPECT_FLOAT_EQ(r[1].GetKValue_close(1), 301);
         }},
        {2, 255, [](const std::vector<zb_Unit>& r) { EXPECT_EQ(r[0].GetZbType(1), 255); }},
        {2, 0,
         [](const std::vector<zb_Unit>& r) {
             EXPECT_EQ(r[0].GetZbType(1), 2);
             // The width of the stick at minute 0 is the one plane 3 holds at the last minute,
             // 302, and not the 300 at its own minute.
             EXPECT_FLOAT_EQ(r[0].GetStickValue_width(1), 302);
         }},
        {5, 0,
         [](const std::vector<zb_Unit>& r) {
             // A band's first minute takes its own values as the previous.
             EXPECT_FLOAT_EQ(r[0].GetBandValue(1, 2), 0);
             EXPECT_FLOAT_EQ(r[0].GetBandValue(1, 3), 200);
             // After the first minute the previous values are those of the minute before: minute 2
             // takes plane 0 at minute 1, which is 1.
             EXPECT_FLOAT_EQ(r[2].GetBandValue(1, 2), 1);
         }},
        {9, 0, [](const std::vector<zb_Unit>& r) { EXPECT_EQ(r[0].GetZbType(1), -1); }},
        {14, 0, [](const std::vector<zb_Unit>& r) { EXPECT_EQ(r[1].GetBuySellType(1), 14); }},
        {4, 0, [](const std::vector<zb_Unit>& r) { EXPECT_EQ(r[0].GetTextString(1), "T201"); }},
    };
    tag_INDEXINFO formula{};
    formula.nLineNum = 1;
    f.model.m_DrawNum = 50;  // past the 3 minutes
    for (const Case& c : cases) {
        std::vector<float> b = buffer(n, c.kind);
        formula.aLine[0].nLineType = c.style;
        // The braces make the other slots null, which is what ends the walk over the lines.
        std::array<float*, kMaxFormulaLines> table{};
        table[0] = b.data();
        std::vector<zb_Unit> records(n);
        f.model.ProcessCalc(formula, table.data(), n, records);
        c.check(records);
    }

    // No lines: nothing; a null slot ends the walk; fewer records than
    // minutes: only those.
    std::vector<float> b = buffer(n, 0);
    std::array<float*, kMaxFormulaLines> table{};
    table[0] = b.data();
    table[2] = b.data();
    // Two records against three minutes: a writer that trusted n would run past the end of the
    // vector.
    std::vector<zb_Unit> records(2);
    formula.aLine[0].nLineType = 0;
    formula.nLineNum = 0;
    f.model.ProcessCalc(formula, table.data(), n, records);
    EXPECT_EQ(records[0].GetZbType(1), -1);
    formula.nLineNum = 3;
    f.model.ProcessCalc(formula, table.data(), n, records);
    EXPECT_EQ(records[1].GetZbType(1), 0);
    EXPECT_EQ(records[1].GetZbType(3), -1);
}

// The text appears only where the condition equals 1 within a small tolerance: 1.000001 passes, 0
// and 2 don't. A colour of 5 empties the text even when the condition is 1. In each case the
// record still takes kind 10 and reports the condition and the colour as they came.
TEST(ZstModelCalc, GbkTextOnlyWhenTheConditionIsOne) {
    Fixture f;
    const int n = 2;
    struct Case {
        float condition;
        float colour;
        const char* text;
    };
    const std::vector<Case> cases = {{0, 0, ""}, {1, 0, "T7"}, {1.000001f, 0, "T7"}, {2, 0, ""}, {1, 5, ""}};
    tag_INDEXINFO formula{};
    formula.nLineNum = 1;
    for (const Case& c : cases) {
        // Plane 0: the condition; plane 1 at minute 0: colour 1; plane 4:
        // text number 6, shown as the engine's text 7.
        std::vector<float> b(6 * n + 2, 0.0f);
        for (int j = 0; j < n; ++j) {
            b[static_cast<std::size_t>(j)] = c.condition;
            b[static_cast<std::size_t>(4 * n + j)] = 6;
        }
        // Index n is plane 1 at minute 0, while the checks read the record of minute 1, so the one
        // colour has to hold beyond the minute it is stored at.
        b[static_cast<std::size_t>(n)] = c.colour;
        b[6 * n] = 10;
        std::array<float*, kMaxFormulaLines> table{};
        table[0] = b.data();
        std::vector<zb_Unit> records(n);
        f.model.ProcessCalc(formula, table.data(), n, records);
        EXPECT_EQ(records[1].GetZbType(1), 10) << c.condition;
        EXPECT_EQ(records[1].GetGBK_Text(1), c.text) << c.condition << " colour " << c.colour;
        EXPECT_FLOAT_EQ(records[1].GetGBK_HasText(1), c.condition);
        EXPECT_EQ(records[1].GetGBK_Color1(1), static_cast<std::uint32_t>(c.colour));
    }
}

TEST(ZstModelCalc, CaptionLinesAndVolumeTexts) {
    EXPECT_TRUE(ZstModel::IsNoLineType(1, "DIF"));
    EXPECT_TRUE(ZstModel::IsNoLineType(19, "DIF"));
    EXPECT_FALSE(ZstModel::IsNoLineType(0, "DIF"));
    // Seven characters still count as a line name and eight don't, as the next check shows. An
    // empty name is refused as well.
    EXPECT_FALSE(ZstModel::IsNoLineType(20, "ABCDEFG"));
    EXPECT_TRUE(ZstModel::IsNoLineType(0, "ABCDEFGH"));
    EXPECT_TRUE(ZstModel::IsNoLineType(0, ""));

    Fixture f;
    tag_INDEXINFO formula{};
    formula.nLineNum = 3;
    std::strcpy(formula.aLine[0].acLineName, "STICK");
    std::strcpy(formula.aLine[1].acLineName, "DEA");
    std::strcpy(formula.aLine[2].acLineName, "DIF");
    zb_Unit unit;
    unit.SetStickValue(1, 1, 0, 1, 0, 1);
    unit.SetFloatValue(2, 1);
    unit.SetFloatValue(3, 2);
    EXPECT_EQ(f.model.GetFirstLineIndex(&formula, 0, &unit), 1);
    EXPECT_EQ(f.model.GetFirstLineIndex(&formula, 2, &unit), 2);
    EXPECT_EQ(f.model.GetFirstLineIndex(&formula, 4, &unit), 4);
    // Without a record there is nothing to find, and the answer is 4, an index past the three
    // lines. Callers have to compare the result with the line count before they use it.
    EXPECT_EQ(f.model.GetFirstLineIndex(&formula, 0, nullptr), 4);

    f.model.m_zqdm.clear();
    f.model.currInfo = zsttest::quote("00700", 22, 300);  // class 101
    // From 10000 on the text is in units of 万 (10^4) and from 10^8 in 亿, with one decimal:
    // 123456789 / 10^8 is 1.23 and 56789 / 10^4 is 5.68. Below that the number stays whole.
    EXPECT_EQ(f.model.formatVol(123456789.0f), QStringLiteral("1.2亿"));
    EXPECT_EQ(f.model.formatVol(56789), QStringLiteral("5.7万"));
    EXPECT_EQ(f.model.formatVol(9999), QStringLiteral("9999"));
}

TEST(ZstModelCalc, LineColoursOwnOrFromThePalette) {
    Fixture f;
    tagEKIVCLRCFG cfg{};
    // Six palette entries whose red is ten times their index, so the red of a result names the
    // entry it came from.
    for (int i = 0; i < 6; ++i) cfg.HQ_ZBCOLOR[i] = _EKIVCOLORREF{10 * i, 0, 0, 1.0f};
    f.model.colorcfg = &cfg;
    tag_INDEXINFO formula{};
    formula.nLineNum = 9;
    for (int x = 0; x < 9; ++x) {
        formula.aLine[x].nColor = 0xFFFFFFFFu;  // the default colour
        formula.aLine[x].nLineWidth = 1;
    }
    formula.aLine[1].nColor = 0x0000FF;  // red, in 0xBBGGRR
    // -1 can't be a colour component, so a missing colour fails the comparison instead of passing
    // for black.
    const auto red = [](const std::optional<KivRgba>& c) { return c ? c->red : -1.0; };
    EXPECT_DOUBLE_EQ(red(f.model.GetLineColor(&formula, 0)), 0);
    EXPECT_DOUBLE_EQ(red(f.model.GetLineColor(&formula, 1)), 1);
    EXPECT_DOUBLE_EQ(red(f.model.GetLineColor(&formula, 2)), 10 / 255.0);  // second line without its own
    EXPECT_DOUBLE_EQ(red(f.model.GetLineColor(&formula, 7)), 0);           // the palette starts again
    formula.aLine[1].nLineWidth = 0;                                       // switched off: the palette
    EXPECT_DOUBLE_EQ(red(f.model.GetLineColor(&formula, 1)), 10 / 255.0);
    EXPECT_FALSE(f.model.GetLineColor(&formula, 9).has_value());
    // A null formula gives a transparent colour, whereas an index past the last line gives no
    // colour at all.
    const auto clear = f.model.GetLineColor(nullptr, 0);
    ASSERT_TRUE(clear.has_value());
    EXPECT_DOUBLE_EQ(clear->alpha, 0);
}

// ---- The data callback ----

template <typename T>
T at(const std::vector<unsigned char>& b, int offset) {
    // Many record offsets, 61 and 149 among them, aren't multiples of 4, so reading through a cast
    // pointer would be a misaligned access.
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// Holds one quote whose fields mostly differ in value, so that a field written to the wrong offset
// shows up. It has two buy levels and a single sell level, which leaves the remaining levels of a
// record to be filled with 0.
struct CallbackFixture {
    CallbackFixture() {
        q = zsttest::quote("600000", 1, 10);
        q.openP = 10.1f;
        q.maxP = 10.6f;
        q.minP = 9.9f;
        q.nowP = 10.4f;
        q.volume = 123456.7f;
        q.nowVol = 321;
        q.amount = 5e6f;
        q.buyP = {10.39f, 10.38f};
        q.buyV = {11u, 12u};
        q.sellP = {10.41f};
        q.sellV = {21u};
        q.fjj = 1.5f;
        q.lead = 3.5f;
        q.J_zgb = 2;
        q.ActiveCapital = 1.5f;
        q.hycode = "T01027";
        q.hyname = "银行";
        q.fztj = 11;
        q.fdtj = 9;
    }
    std::int32_t ask(std::int16_t kind, std::vector<unsigned char>& out, std::int16_t count = 1, std::int64_t last = 0,
                     const char* code = "600000", std::int16_t setcode = 1) {
        const kiv::charts::FxtCalcContext context{&q, nullptr, nullptr};
        // The scope puts the context in force for as long as it lives. It needs a name: an unnamed
        // temporary would be gone before the callback runs.
        const kiv::charts::FxtCalcScope scope(context);
        return ZstCalcDataCallback(code, setcode, kind, out.data(), count, 0, 0, 0, last);
    }
    EKivSinHqInfo q;
};

TEST(ZstModelCalc, CallbackQuoteLayouts) {
    CallbackFixture c;
    // The 0xAB filling tells bytes the callback cleared from bytes it never touched. The buffer is
    // longer than the record so that a write past the end would be seen.
    std::vector<unsigned char> b(400, 0xAB);
    ASSERT_EQ(c.ask(kCalcDataQuote5, b), 1);
    EXPECT_EQ(b[0], 0);  // cleared
    EXPECT_FLOAT_EQ(at<float>(b, 4), 10);
    EXPECT_FLOAT_EQ(at<float>(b, 20), 10.4f);
    // The record holds the volume as an integer, and the fraction of 123456.7 is cut off.
    EXPECT_EQ(at<std::int32_t>(b, 28), 123456);
    EXPECT_EQ(at<std::uint32_t>(b, 32), 321u);
    EXPECT_FLOAT_EQ(at<float>(b, 61), 10.39f);
    EXPECT_FLOAT_EQ(at<float>(b, 65), 10.38f);
    EXPECT_FLOAT_EQ(at<float>(b, 69), 0);  // no third level
    // Prices and volumes stand in blocks of five levels, 20 bytes each: buy prices from 61, buy
    // volumes from 81, sell prices from 101, sell volumes from 121. The second buy volume is thus
    // at 81 + 4.
    EXPECT_EQ(at<std::uint32_t>(b, 85), 12u);
    EXPECT_FLOAT_EQ(at<float>(b, 101), 10.41f);
    EXPECT_EQ(at<std::uint32_t>(b, 121), 21u);
    EXPECT_FLOAT_EQ(at<float>(b, 149), 1.5f);
    EXPECT_EQ(at<std::int16_t>(b, 153), 2);
    EXPECT_EQ(b[161], 0xAB);  // nothing past the record

    // For an index the same record has other contents from offset 61 on: lead takes the place of
    // the first buy price, and the first buy and sell volumes move to 69 and 73.
    c.q.zsflag = 1;
    std::vector<unsigned char> idx(161, 0xAB);
    ASSERT_EQ(c.ask(kCalcDataQuote5, idx), 1);
    EXPECT_FLOAT_EQ(at<float>(idx, 61), 3.5f);
    EXPECT_EQ(at<std::uint32_t>(idx, 69), 11u);
    EXPECT_EQ(at<std::uint32_t>(idx, 73), 21u);
    EXPECT_EQ(at<std::uint32_t>(idx, 81), 0u);

    c.q.zsflag = 0;
    std::vector<unsigned char> s(103, 0xAB);
    ASSERT_EQ(c.ask(kCalcDataQuote3, s), 1);
    EXPECT_FLOAT_EQ(at<float>(s, 2), 10);
    EXPECT_EQ(at<std::int32_t>(s, 22), 123456);
    EXPECT_FLOAT_EQ(at<float>(s, 47), 10.39f);
    // In this record the first sell price follows the first buy price directly, unlike the
    // separate blocks of the other layout, so the offsets can't be carried over.
    EXPECT_FLOAT_EQ(at<float>(s, 51), 10.41f);
    EXPECT_FLOAT_EQ(at<float>(s, 59), 10.38f);
    EXPECT_EQ(at<std::uint32_t>(s, 67), 11u);
    EXPECT_EQ(at<std::uint32_t>(s, 91), 21u);
}

TEST(ZstModelCalc, CallbackFinanceCapitalAndLimitLayouts) {
    CallbackFixture c;
    std::vector<unsigned char> fin(201, 0xAB);
    ASSERT_EQ(c.ask(kCalcDataSecurityInfo, fin), 1);
    EXPECT_EQ(fin[7], 0);  // "样本" is 4 bytes of GB 18030, then zeros
    // The quote gives share capital in units of 10000, the record in single units: 1.5 becomes
    // 15000 and 2 becomes 20000.
    EXPECT_FLOAT_EQ(at<float>(fin, 49), 15000);
    EXPECT_FLOAT_EQ(at<float>(fin, 61), 20000);

    std::vector<unsigned char> co(200, 0xAB);
    ASSERT_EQ(c.ask(kCalcDataCompany, co), 1);
    EXPECT_EQ(at<std::int16_t>(co, 29), 1);
    EXPECT_EQ(co[33], 0);
    EXPECT_FLOAT_EQ(at<float>(co, 68), 20000);
    // Capital times the current price: 1.5 * 10.4 * 10000 = 156000.
    EXPECT_FLOAT_EQ(at<float>(co, 147), 1.5f * 10.4f * 10000);
    EXPECT_EQ(at<std::int32_t>(co, 151), 27);

    std::vector<unsigned char> cap(24, 0xAB);
    std::vector<std::int32_t> dates = {20261216, 20261217, 20261218};
    // The address of the date list travels in the last integer argument. The answer is 8 bytes per
    // date, total capital first and active capital second, so the third date's pair is at 16 and
    // 20.
    ASSERT_EQ(c.ask(kCalcDataCapital, cap, 3, reinterpret_cast<std::int64_t>(dates.data())), 1);
    EXPECT_FLOAT_EQ(at<float>(cap, 16), 20000);
    EXPECT_FLOAT_EQ(at<float>(cap, 20), 15000);
    std::vector<unsigned char> none(8, 0xAB);
    // No dates is a valid request here: the answer is 1 and nothing is written. The quote request
    // refuses a count of 0.
    EXPECT_EQ(c.ask(kCalcDataCapital, none, 0, reinterpret_cast<std::int64_t>(dates.data())), 1);
    EXPECT_EQ(none[0], 0xAB);

    std::vector<unsigned char> lim(12, 0xAB);
    ASSERT_EQ(c.ask(kCalcDataLimitPrices, lim), 1);
    EXPECT_EQ(lim[0], 0xAB);  // not cleared
    EXPECT_FLOAT_EQ(at<float>(lim, 4), 11);
    EXPECT_FLOAT_EQ(at<float>(lim, 8), 9);
}

// A refusal returns 0 and leaves the buffer as it was, which the engine's side can rely on. Code
// and market number both have to match the quote in the context; one of them isn't enough.
TEST(ZstModelCalc, CallbackRefusesOtherSecuritiesUnknownRequestsAndSmallBuffers) {
    CallbackFixture c;
    std::vector<unsigned char> b(201, 0xAB);
    EXPECT_EQ(c.ask(kCalcDataQuote5, b, 1, 0, "600001", 1), 0);
    EXPECT_EQ(c.ask(kCalcDataQuote5, b, 1, 0, "600000", 0), 0);
    EXPECT_EQ(c.ask(kCalcDataMarketStatus, b), 0);
    EXPECT_EQ(c.ask(kCalcDataQuote5, b, 0), 0);
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(ZstCalcDataCallback("600000", 1, kCalcDataQuote5, b.data(), 1, 0, 0, 0, 0), 0);  // no calculation
    EXPECT_EQ(c.ask(kCalcDataQuote5, b, 1, 0, nullptr), 0);
    EXPECT_EQ(b[0], 0xAB);
}

TEST(ZstModelCalc, TwoViewsCalculatingInTurnEachGetTheirOwnSecurity) {
    // Declared before the fixtures, so it is destroyed after the models that hold its address.
    kiv::charts::ZstSharedQuote shared;
    CalcFixture a;
    CalcFixture b;
    for (CalcFixture* f : {&a, &b}) {
        f->model.setSharedQuote(&shared);
        // The formula asks the engine's host for the current quote and
        // writes its previous close.
        f->engine.fill = [f](const zsttest::FakeCalc& calc, int, float** outputs) {
            // Calls back while the calculation is still running, as a real formula would. The
            // previous close is at offset 4 of the record; a refused request leaves -1 in the
            // output, which no expected value matches.
            std::vector<unsigned char> record(kQuote5RecordSize);
            const int answered =
                f->engine.callback(calc.run().code.c_str(), static_cast<std::int16_t>(calc.run().setcode),
                                   kCalcDataQuote5, record.data(), 1, 0, 0, 0, 0);
            float close = -1;
            if (answered == 1) std::memcpy(&close, record.data() + 4, sizeof close);
            for (int j = 0; j < calc.run().count; ++j) outputs[0][j] = close;
        };
    }
    EKivSinHqInfo qa = zsttest::quote("600000", 1, 10);
    EKivSinHqInfo qb = zsttest::quote("000001", 0, 20);
    a.model.showMinute(zsttest::minutes({10, 10.1f}), &qa);
    b.model.showMinute(zsttest::minutes({20, 20.1f}), &qb);
    // The shared quote is the last intake's (b); a recalculates on its own.
    ASSERT_EQ(shared.quote->gpcode, QStringLiteral("000001"));
    // Only a calculates now, while the shared quote still names b's security. If the callback
    // answered from the shared quote, the request for 600000 would be refused and the record would
    // hold -1 instead of 10.
    a.model.m_nlastbotindex = -1;
    a.model.calIt();
    EXPECT_FLOAT_EQ(a.model.m_ZbData[1].GetValue(1), 10);
    EXPECT_FLOAT_EQ(b.model.m_ZbData[1].GetValue(1), 20);
    b.model.m_nlastbotindex = -1;
    b.model.calIt();
    EXPECT_FLOAT_EQ(b.model.m_ZbData[0].GetValue(1), 20);
    // Outside a calculation nothing answers.
    EXPECT_EQ(kiv::charts::FxtCalcContext::current(), nullptr);
}

}  // namespace
