// Running formulas through the calculation object: output buffers and
// trailers, the system indicators on the 30-bar fixture with values worked
// out from their definitions, and the calculation object's failure answers.
#include "runtime_test_support.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace formulatest {
namespace {

// Expected values worked out from the definitions on the fixture's closes
// (10.2, 10.5, 11.0, 10.8, 11.2, ...), e.g. MA5 at bar 4 = (10.2 + 10.5 +
// 11.0 + 10.8 + 11.2) / 5 = 10.74; EMA12 at bar 1 = (2 * 10.5 + 11 * 10.2) /
// 13 = 10.246154; SMA(C,3,1) at bar 2 = (11.0 + 2 * 10.3) / 3 = 10.533333.
const std::vector<double> kMa5 = {N,     N,     N,     N,     10.74, 11.0,  11.16, 11.32, 11.56, 11.64,
                                  11.72, 11.94, 12.0,  12.12, 12.4,  12.56, 12.54, 12.68, 12.8,  12.9,
                                  12.98, 13.24, 13.48, 13.6,  13.58, 13.74, 13.88, 13.9,  14.06, 14.38};
// Each value weighs the new close by 2/13 and the previous average by 11/13, and the series starts
// from the first close itself: bar 2 = (2 * 11.0 + 11 * 10.246154) / 13 = 10.362130.
const std::vector<double> kEma12 = {
    10.2,      10.246154, 10.362130, 10.429495, 10.548034, 10.694490, 10.787646, 10.943392, 11.105947, 11.181956,
    11.292424, 11.462820, 11.560848, 11.720717, 11.917530, 12.037910, 12.078232, 12.189273, 12.344769, 12.522497,
    12.611344, 12.763445, 12.953684, 13.083886, 13.132519, 13.250593, 13.412040, 13.517880, 13.684360, 13.886766};
// Weights 1/3 for the new close and 2/3 for the previous value, seeded with the first close: bar 3
// = (10.8 + 2 * 10.533333) / 3 = 10.622222.
const std::vector<double> kSma31 = {
    10.2,      10.3,      10.533333, 10.622222, 10.814815, 11.043210, 11.128807, 11.352538, 11.568358, 11.578906,
    11.685937, 11.923958, 11.982639, 12.188426, 12.458951, 12.539300, 12.459534, 12.573022, 12.782015, 13.021343,
    13.047562, 13.231708, 13.487805, 13.591870, 13.527914, 13.651942, 13.867962, 13.945308, 14.163538, 14.442359};
// EMA12 minus EMA26 of the closes. At bar 1 EMA26 = (2 * 10.5 + 25 * 10.2) / 27 = 10.222222, so
// the difference is 10.246154 - 10.222222 = 0.023932.
const std::vector<double> kDif = {0.0,      0.023932, 0.082295, 0.111129, 0.164362, 0.228127, 0.259532, 0.321065,
                                  0.381570, 0.392717, 0.420907, 0.478082, 0.493498, 0.539838, 0.601901, 0.619735,
                                  0.594736, 0.608258, 0.643830, 0.688294, 0.683378, 0.711624, 0.757554, 0.768951,
                                  0.737209, 0.743825, 0.772440, 0.770102, 0.799380, 0.845118};
// Nine-bar EMA of kDif, so it must change whenever kDif does: bar 2 = (2 * 0.082295 + 8 *
// 0.004786) / 10 = 0.020288.
const std::vector<double> kDea = {0.0,      0.004786, 0.020288, 0.038456, 0.063637, 0.096535, 0.129134, 0.167521,
                                  0.210330, 0.246808, 0.281627, 0.320918, 0.355434, 0.392315, 0.434232, 0.471333,
                                  0.496013, 0.518462, 0.543536, 0.572487, 0.594666, 0.618057, 0.645957, 0.670556,
                                  0.683886, 0.695874, 0.711187, 0.722970, 0.738252, 0.759625};
// Twice the gap between kDif and kDea, e.g. bar 2 = 2 * (0.082295 - 0.020288) = 0.124014. The
// doubling also doubles the rounding error, hence the wider tolerance where it is compared.
const std::vector<double> kMacd = {0.0,      0.038291, 0.124014, 0.145345, 0.201449, 0.263184, 0.260794, 0.307088,
                                   0.342479, 0.291819, 0.278558, 0.314327, 0.276127, 0.295045, 0.335337, 0.296804,
                                   0.197445, 0.179592, 0.200588, 0.231613, 0.177425, 0.187134, 0.223195, 0.196792,
                                   0.106645, 0.095901, 0.122505, 0.094264, 0.122256, 0.170986};

// A result buffer holds several series and a trailer behind the first n floats; only those n are
// cut out here, so that the length matches the expected tables.
std::vector<float> SeriesOf(const CalcResult& r, int line) {
    return std::vector<float>(r.buffers[line].begin(), r.buffers[line].begin() + r.n);
}

// Adds one shared scenario to the runtime fixture: two formulas run on the same calculation object
// and the same bars, so that whatever the object keeps from one run is there for the next.
class InterpreterTest : public RuntimeTest {
protected:
    // Runs `read`, then `rewriter` (a function that rewrites its argument
    // rows in place), then `read` again over the thirty bars, twice; `check`
    // sees the output of each last read of `read` and the round.
    void ReadAroundAFunctionThatRewritesItsArguments(const std::string& rewriter, const std::string& read,
                                                     const std::function<void(const float*, int)>& check) {
        // Both formulas are added before the calculation object exists. A negative index means the
        // text was not accepted, and the ASSERTs then leave this helper only, not the test that
        // called it.
        const int rewriting = AddText(rewriter);
        const int reading = AddText(read);
        ASSERT_GE(rewriting, 0);
        ASSERT_GE(reading, 0);
        const std::vector<CallerBar> bars = ThirtyBars();
        CIndexCalc* calc = calc_.NewIndexCalc(1);
        calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
        float* out = calc->AllocOutput(30);
        // The remaining 99 entries are null. Both formulas write to the same buffer, so the last
        // read has to replace what the rewriting run left there before `check` looks at it.
        float* outputs[100] = {out};
        // In the second round the first read comes after a complete read-rewrite-read sequence,
        // which shows that rows kept from the earlier round are still right.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(calc->CalcByIndex(0, reading, outputs, 0), 0);
            EXPECT_EQ(calc->CalcByIndex(0, rewriting, outputs, 0), 0);
            EXPECT_EQ(calc->CalcByIndex(0, reading, outputs, 0), 0);
            check(out, round);
        }
        calc->FreeOutput(out);
        calc_.DeleteIndexCalc(&calc);
    }
};

TEST_F(InterpreterTest, NumberAloneFillsEveryBarWithOrdinaryLineTrailer) {
    CalcResult r = Run("X:3;", ThirtyBars());
    ASSERT_EQ(r.status, 0);
    for (int i = 0; i < r.n; ++i) EXPECT_EQ(r.At(0, i), 3.0f) << i;
    // Series 0 carries the line; series 1 to 5 of the same buffer are sampled at bar 7 and must
    // hold no value.
    for (int s = 1; s < 6; ++s) EXPECT_TRUE(r.Empty(0, 7, s)) << "series " << s;
    EXPECT_EQ(r.DrawKind(0), 0.0f);
    EXPECT_EQ(r.SeriesCount(0), 1.0f);
}

TEST_F(InterpreterTest, SystemMaFormulaGivesTheFiveBarAverage) {
    CalcResult r = Compute(IndexOf("MA"), ThirtyBars());
    ASSERT_EQ(r.status, 0);
    ExpectSeries(SeriesOf(r, 0), kMa5, 1e-4, "MA1");
    // M5 is 0 by default: no value anywhere.
    for (int i = 0; i < r.n; ++i) EXPECT_TRUE(r.Empty(4, i)) << i;
}

TEST_F(InterpreterTest, SystemMacdFormulaGivesDifDeaAndHistogram) {
    CalcResult r = Compute(IndexOf("MACD"), ThirtyBars());
    ASSERT_EQ(r.status, 0);
    // Stops the test here if the count differs, because the lines below index buffers 0 to 2.
    ASSERT_EQ(r.buffers.size(), 3u);
    ExpectSeries(SeriesOf(r, 0), kDif, 2e-5, "DIF");
    ExpectSeries(SeriesOf(r, 1), kDea, 2e-5, "DEA");
    ExpectSeries(SeriesOf(r, 2), kMacd, 4e-5, "MACD");
}

TEST_F(InterpreterTest, ExponentialAndRecursiveAverages) {
    ExpectSeries(Line("E:EMA(CLOSE,12);", ThirtyBars()), kEma12, 1e-4, "EMA12");
    // The period comes from a parameter that happens to be called N, and C stands for CLOSE, so
    // the expected series is the one of the line above.
    ExpectSeries(Line("E:EXPMA(C,N);", ThirtyBars(), "N 12"), kEma12, 1e-4, "EXPMA12");
    ExpectSeries(Line("S:SMA(CLOSE,3,1);", ThirtyBars()), kSma31, 1e-4, "SMA(C,3,1)");
}

TEST_F(InterpreterTest, VariablesAndParametersFeedLaterStatements) {
    CalcResult r = Run("A:=C-O;\r\nB:A*2;\r\nD:A+P;", ThirtyBars(), "P 100");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.buffers.size(), 2u);
    EXPECT_NEAR(r.At(0, 0), (10.2 - 10.0) * 2, 1e-5);
    // At bar 3 the close lies below the open: 10.8 - 11.0 + 100 = 99.8, which also shows that A
    // keeps its sign.
    EXPECT_NEAR(r.At(1, 3), 10.8 - 11.0 + 100, 1e-4);
}

TEST_F(InterpreterTest, ParameterValueIsTheOneOfTheCalculationsPeriod) {
    const int index = AddText("X:P;", "P 7");
    tag_INDEXINFO* record = calc_.GetFormula(0, index);
    // One record holds a value per period. With both slots filled, the two calculations below
    // differ in nothing but their period argument.
    record->aPara[0].afValue[kPeriodDay] = 7;
    record->aPara[0].afValue[kPeriodWeek] = 42;
    CalcResult day = Compute(index, ThirtyBars(), kPeriodDay, "600000", 1, -1, true);
    CalcResult week = Compute(index, ThirtyBars(), kPeriodWeek, "600000", 1, -1, true);
    ASSERT_EQ(day.status, 0);
    ASSERT_EQ(week.status, 0);
    EXPECT_EQ(day.At(0, 0), 7.0f);
    EXPECT_EQ(week.At(0, 0), 42.0f);
}

// Each pair holds a formula with named intermediate results and the same formula with those names
// replaced by their expressions. The names are read several times, so a row that was changed or
// given back too early would show up as a difference.
TEST_F(InterpreterTest, VariablesGiveWhatTheExpressionsWrittenOutGive) {
    const char* const pairs[][2] = {
        {"A:=C*2;\r\nB:=A+O;\r\nX:A*B-A;", "X:(C*2)*((C*2)+O)-(C*2);"},
        {"M:=MA(C,3);\r\nX:M+M*M;", "X:MA(C,3)+MA(C,3)*MA(C,3);"},
        {"E:=EMA(C,5);\r\nD:=E-EMA(E,3);\r\nX:D/E;", "X:(EMA(C,5)-EMA(EMA(C,5),3))/EMA(C,5);"},
        {"A:=C;\r\nX:IFC(A>1,A*A,A);", "X:IFC(C>1,C*C,C);"},
        {"A:C;\r\nB:A+1;\r\nX:A+B;", "X:C+C+1;"},
    };
    for (const auto& pair : pairs) {
        CalcResult with = Run(pair[0], ThirtyBars());
        CalcResult without = Run(pair[1], ThirtyBars());
        ASSERT_EQ(with.status, 0) << pair[0];
        ASSERT_EQ(without.status, 0) << pair[1];
        const size_t last = with.buffers.size() - 1;
        for (int i = 0; i < with.n; ++i) {
            EXPECT_NEAR(with.At(static_cast<int>(last), i), without.At(0, i), 1e-4) << pair[0] << " bar " << i;
        }
    }
}

TEST_F(InterpreterTest, ALongFormulaReusesItsBuffers) {
    // 300 additions in ten bracketed groups (a group takes at most 30
    // operators of one kind).
    std::string sum = "C";
    // Each round wraps the text so far and appends thirty additions, giving ((C+1...)+1...) nested
    // ten deep and worth C + 10 * 30.
    for (int g = 0; g < 10; ++g) {
        sum = "(" + sum;
        for (int i = 0; i < 30; ++i) sum += "+1";
        sum += ")";
    }
    // The second line reads the first one back, so X must still be intact after its three hundred
    // steps, and Y must come out as the close again.
    const std::string text = "X:" + sum + ";\r\nY:X-300;";
    const int index = AddText(text);
    ASSERT_GE(index, 0);
    const std::vector<CallerBar> bars = ThirtyBars();
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
    float* outputs[100] = {calc->AllocOutput(30), calc->AllocOutput(30)};
    ASSERT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0);
    // The last close is 15.0, so X is 315 there; the tolerance leaves room for float rounding at
    // that size.
    EXPECT_NEAR(outputs[0][29], 15.0 + 300, 1e-3);
    EXPECT_NEAR(outputs[1][29], 15.0, 1e-3);
    // Some 600 rows, yet a handful of buffers: each goes back once its
    // last reader has run.
    EXPECT_LT(calc->Context().pool.Nodes(), 8u);
    calc->FreeOutput(outputs[0]);
    calc->FreeOutput(outputs[1]);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, NoBarsFailsBeforeAnyDataRequest) {
    const int index = AddText("X:BUYVOL;");
    CalcResult r = Compute(index, {});
    EXPECT_EQ(r.status, -1);
    // The empty log is what settles the order: a status of -1 alone would also fit a run that
    // asked the host first and failed afterwards.
    EXPECT_TRUE(host_.log.empty());
}

TEST_F(InterpreterTest, MoreOutputLinesThanBuffersWritesOnlyThoseGiven) {
    const int index = AddText("A:1;\r\nB:2;\r\nC3:3;");
    // The last argument limits the run to one output buffer for three lines. The run still counts
    // as a success, and the buffer given receives the first line.
    CalcResult r = Compute(index, ThirtyBars(), kPeriodDay, "600000", 1, 1);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.buffers.size(), 1u);
    EXPECT_EQ(r.At(0, 29), 1.0f);
}

// Walks one object through its states. Missing or unusable bars answer -1, whereas an unknown
// formula answers 0 and is reported through NotFound(); a caller that looks at the return value
// alone cannot tell the latter from success.
TEST_F(InterpreterTest, CalculationObjectAnswers) {
    const std::vector<CallerBar> bars = ThirtyBars();
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->Period(), -1);
    float* out = calc->AllocOutput(30);
    float* outputs[100] = {out};
    // A marker value: as long as it is still there, the calls below have not written to the
    // buffer.
    out[0] = 123;

    // Never given data.
    EXPECT_EQ(calc->CalcByIndex(0, IndexOf("MA"), outputs, 0), -1);
    EXPECT_EQ(out[0], 123.0f);

    // The answer is the number of bars taken, here 30. From now on failures can only come from the
    // formula asked for, no longer from missing data.
    EXPECT_EQ(calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0x1FF), 30);
    EXPECT_EQ(calc->CalcByIndex(0, -1, outputs, 0), 0);
    EXPECT_EQ(calc->NotFound(), 1u);
    EXPECT_EQ(out[0], 123.0f);

    // The formula is stored as MACD, so the lower-case name finds nothing: names are matched with
    // their case.
    EXPECT_EQ(calc->CalcByName(G("macd").c_str(), outputs, 0), 0);
    // Still 1 after a second miss in a row, so this tells about the latest call and is no running
    // total.
    EXPECT_EQ(calc->NotFound(), 1u);
    EXPECT_EQ(out[0], 123.0f);
    // A null name and an empty one are accepted as names that match nothing, with the same answer
    // 0.
    EXPECT_EQ(calc->CalcByName(nullptr, outputs, 0), 0);
    EXPECT_EQ(calc->CalcByName("", outputs, 0), 0);

    DefaultParams(calc_.FindFormula(0, "MA"), kPeriodDay);
    EXPECT_EQ(calc->CalcByName("MA", outputs, 0), 0);
    // A successful run sets it back to 0, so the misses before it leave no trace.
    EXPECT_EQ(calc->NotFound(), 0u);
    EXPECT_NEAR(out[4], 10.74, 1e-4);

    // An unknown period keeps no data.
    calc->SetData("600000", 1, 50, bars.data(), 30, 0);
    EXPECT_EQ(calc->GetData(), nullptr);
    // Data refused for its period takes the object back to the state before the first SetData,
    // although good bars had been set earlier.
    EXPECT_EQ(calc->CalcByIndex(0, IndexOf("MA"), outputs, 0), -1);

    // Count 0: the run refuses n <= 0.
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 0, 0);
    EXPECT_EQ(calc->CalcByIndex(0, IndexOf("MA"), outputs, 0), -1);

    // Buffers go back to the object that handed them out, so this has to come before the object is
    // deleted.
    calc->FreeOutput(out);
    calc_.DeleteIndexCalc(&calc);
    // Deletion takes the address of the caller's pointer and clears it. That is why the same
    // variable can be passed again below, and a null address is accepted as well.
    EXPECT_EQ(calc, nullptr);
    calc_.DeleteIndexCalc(&calc);
    calc_.DeleteIndexCalc(nullptr);
}

// Guards what may be kept between runs: results derived from the bars have to follow both writes
// into the object's own bars and a new SetData.
TEST_F(InterpreterTest, BarsChangedThroughTheDataBufferAreReadAgain) {
    // CLOSE is read twice per run, HIGH once.
    const int index = AddText("X:MA(C,3);\r\nY:C+H;");
    ASSERT_GE(index, 0);
    std::vector<CallerBar> bars = ThirtyBars();
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
    float* outputs[100] = {calc->AllocOutput(30), calc->AllocOutput(30)};
    // Checks the last bar only, from the close and high passed in. Bars 27 and 28 come from the
    // caller's vector, which works because they are never changed in this test.
    auto expectLastBar = [&](float close, float high, const char* what) {
        // Summed in double and narrowed once, so that the expectation adds no rounding of its own
        // to the float comparison.
        const float mean = static_cast<float>((static_cast<double>(bars[27].close) + bars[28].close + close) / 3);
        // The second run finds whatever the first one kept, so each state of the bars is checked
        // both freshly read and repeated.
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0) << what;
            EXPECT_NEAR(outputs[0][29], mean, 1e-5) << what << ", run " << run;
            EXPECT_FLOAT_EQ(outputs[1][29], close + high) << what << ", run " << run;
        }
    };
    expectLastBar(bars[29].close, bars[29].high, "as given");

    // The caller writes into the engine's copy of the bars between runs.
    auto* packed = static_cast<PackedBar*>(calc->GetData());
    ASSERT_NE(packed, nullptr);
    // Only bar 29 changes, with no call that tells the object about it. Y must turn into 50 + 60 =
    // 110, and the mean must take 50 as its third close.
    packed[29].close = 50;
    packed[29].high = 60;
    expectLastBar(50, 60, "changed in place");
    // A second write after two more runs: noticing a change once is not enough. The high stays 60,
    // so Y becomes 100.
    packed[29].close = 40;
    expectLastBar(40, 60, "changed again");

    // New bars replace the old ones, and runs over them are kept apart.
    bars[29].close = 30;
    bars[29].high = 31;
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
    expectLastBar(30, 31, "new bars");
    // Only the close differs from the previous set, at the same count, code and period, so nothing
    // but the bar contents tells the two sets apart; Y goes from 61 to 51.
    bars[29].close = 20;
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
    expectLastBar(20, 31, "newer bars");

    calc->FreeOutput(outputs[0]);
    calc->FreeOutput(outputs[1]);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, UnusedSeriesOfAnOutputHoldNoValueAfterEveryRun) {
    const int index = AddText("X:C;");
    ASSERT_GE(index, 0);
    const std::vector<CallerBar> bars = ThirtyBars();
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
    float* out = calc->AllocOutput(30);
    float* outputs[100] = {out};
    // The series without the trailer behind them, 180 floats for thirty bars. The trailer has to
    // stay out of the check below because it does hold values.
    const size_t series = 30 * kSeriesPerBuffer;
    // Run 0 starts from the buffer as allocated, run 1 from a single changed element just behind
    // series 0, and run 2 from series 1 to 5 overwritten completely.
    for (int run = 0; run < 3; ++run) {
        // The caller scribbles over the buffer between runs.
        if (run == 1) out[30] = 1.0f;
        if (run == 2) std::fill(out + 30, out + series, 2.0f);
        ASSERT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0);
        EXPECT_EQ(out[29], bars[29].close);
        for (size_t i = 30; i < series; ++i) {
            // Compared as bits, so that only the exact marker pattern passes.
            ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), kNoValueBits) << "run " << run << " element " << i;
        }
    }
    calc->FreeOutput(out);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, UnusedSeriesOfALongOutputHoldNoValueWhateverWroteThem) {
    // Enough bars for each series to span several pages. The first formula
    // carries four series, the second one: its run leaves the three the
    // first wrote, and whatever the caller wrote, without value.
    constexpr int kBars = 5000;
    const int kline = AddText("X:DRAWKLINE(H,O,L,C);");
    const int line = AddText("X:C;");
    ASSERT_GE(kline, 0);
    ASSERT_GE(line, 0);
    std::vector<float> closes(kBars);
    // Steps of 1/8 between 10 and 22 are exact in float, which lets the closes be compared with
    // EXPECT_EQ further down; bar 4999 gives 10 + 52 / 8 = 16.5.
    for (int i = 0; i < kBars; ++i) closes[i] = 10.0f + static_cast<float>(i % 97) / 8;
    const std::vector<CallerBar> bars = BarsWithCloses(closes);
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->SetData("600000", 1, kPeriodDay, bars.data(), kBars, 0);
    float* out = calc->AllocOutput(kBars);
    float* outputs[100] = {out};
    const size_t series = static_cast<size_t>(kBars) * kSeriesPerBuffer;
    // True when nothing but the marker's bits stand between `from` and the end of the last series;
    // the trailer behind it is not looked at.
    auto holdsNoValueFrom = [&](size_t from) {
        return std::all_of(out + from, out + series,
                           [](float v) { return std::bit_cast<uint32_t>(v) == kNoValueBits; });
    };
    ASSERT_EQ(calc->CalcByIndex(0, kline, outputs, 0), 0);
    // The four arguments fill series 0 to 3 in their order H, O, L, C, so the last close is at 3 *
    // 5000 + 4999 and the unused part starts at 20000.
    EXPECT_EQ(out[3 * kBars + kBars - 1], closes[kBars - 1]);
    EXPECT_TRUE(holdsNoValueFrom(4 * kBars));
    ASSERT_EQ(calc->CalcByIndex(0, line, outputs, 0), 0);
    EXPECT_EQ(out[kBars - 1], closes[kBars - 1]);
    // Now the unused part starts at 5000: series 1 to 3, written by the run before, must have been
    // cleared although this formula never touches them itself.
    EXPECT_TRUE(holdsNoValueFrom(kBars));
    std::fill(out + kBars, out + series, 2.0f);
    ASSERT_EQ(calc->CalcByIndex(0, line, outputs, 0), 0);
    EXPECT_TRUE(holdsNoValueFrom(kBars));
    calc->FreeOutput(out);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, ANumberKeepsItsValueInTheRunAfterAFunctionRewroteItsRow) {
    // HHV rewrites the window of its first bars in place (1, 2, 3, 4); a
    // later run that takes 5 again must read 5 on every bar.
    ReadAroundAFunctionThatRewritesItsArguments("X:HHV(HIGH,5);", "X:MA(CLOSE,5);", [](const float* out, int) {
        ExpectSeries(std::vector<float>(out, out + 30), kMa5, 1e-4, "MA5 after HHV");
    });
}

TEST_F(InterpreterTest, AVariableKeepsItsValueWhereAFunctionRewritesWhatItReads) {
    // HHV rewrites its window argument on the first bars (1, 2, 3, 4): the
    // statements after it still read W as 5 on every bar.
    CalcResult r = Run("W:=C*0+5;\r\nX:HHV(HIGH,W);\r\nY:W;\r\nZ:W+1;", ThirtyBars());
    ASSERT_EQ(r.status, 0);
    // W is a variable without an output line, so X, Y and Z are buffers 0 to 2, and the loop below
    // reads Y and Z.
    ASSERT_EQ(r.buffers.size(), 3u);
    for (int i = 0; i < r.n; ++i) {
        EXPECT_EQ(r.At(1, i), 5.0f) << i;
        EXPECT_EQ(r.At(2, i), 6.0f) << i;
    }
    // HIGH at bars 0-4: 10.4, 10.6, 11.2, 11.1, 11.3 (bar 4: their maximum).
    EXPECT_FLOAT_EQ(r.At(0, 4), 11.3f);
}

TEST_F(InterpreterTest, PricesReadInPlaceStayThoseOfTheBarsAfterAFunctionRewroteItsCopy) {
    // HHV(HIGH,C) rewrites its window argument (the closes, all above the
    // bar count at first); the runs after it over the same bars read the
    // closes unchanged.
    const std::vector<CallerBar> bars = ThirtyBars();
    // Adding 0 leaves a float close unchanged, so the output can be compared exactly with the
    // test's own bars, which no run can reach.
    ReadAroundAFunctionThatRewritesItsArguments("X:HHV(HIGH,C);", "X:C+0;", [&](const float* out, int round) {
        for (int i = 0; i < 30; ++i) EXPECT_EQ(out[i], bars[i].close) << "round " << round << " bar " << i;
    });
}

TEST_F(InterpreterTest, SetDataPacksCallerBars) {
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    // 9 * 3600 + 35 * 60 = 34500 seconds after midnight must come apart into 9:35:00 below. The
    // last argument, 200, is the volume, and the 300 before it must not end up there.
    CallerBar bar = MakeBar(20240301, 9 * 3600 + 35 * 60, 1, 2, 0.5f, 1.5f, 300, 200);
    bar.extra[0] = 7;
    bar.extra[2] = 9;
    calc->SetData("600000", 1, kPeriodMin5, &bar, 1, 0);
    PackedBar packed;
    std::memcpy(&packed, calc->GetData(), sizeof packed);
    // Fields wider than a byte are copied to locals first: EXPECT_EQ takes its arguments by
    // reference, which a field in a packed layout need not allow.
    const int year = packed.year;
    const float high = packed.high;
    const float volume = packed.volume;
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(packed.month, 3);
    EXPECT_EQ(packed.day, 1);
    EXPECT_EQ(packed.hour, 9);
    EXPECT_EQ(packed.minute, 35);
    EXPECT_EQ(packed.second, 0);
    EXPECT_EQ(high, 2.0f);
    EXPECT_EQ(volume, 200.0f);
    EXPECT_EQ(packed.extra[0], 7);
    EXPECT_EQ(packed.extra[2], 9);
    EXPECT_EQ(BarDateTimeKey(packed), MakeDateTimeKey(2024, 3, 1, 9, 35, 0));
    // The key is the first seven bytes of the bar read as one number. `raw` starts at 0 because
    // only seven of its eight bytes are copied, and the last one must not hold leftovers.
    uint64_t raw = 0;
    std::memcpy(&raw, &packed, 7);
    EXPECT_EQ(raw, BarDateTimeKey(packed));

    // Records are copied as they are; capital pairs keep a spare record.
    const float capital[4] = {1, 2, 3, 4};
    // Two records of two floats each, so the comparison below covers all four numbers handed in.
    calc->SetData("600000", 1, kCalcDataCapital, capital, 2, 0);
    ASSERT_NE(calc->GetData(), nullptr);
    EXPECT_EQ(std::memcmp(calc->GetData(), capital, sizeof capital), 0);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, RecordsHandedInPlaceOfBarsAreNeverReadAsBars) {
    const int index = AddText("X:C+O;");
    // Zeros read as prices would give C+O = 0 on both bars. The run has to succeed and leave both
    // without a value instead.
    uint8_t records[2][kSecurityInfoRecordSize] = {};
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->SetData("600000", 1, kCalcDataSecurityInfo, records, 2, 0);
    float* outputs[100] = {calc->AllocOutput(2)};
    EXPECT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0);
    EXPECT_FALSE(IsValidValue(outputs[0][0]));
    EXPECT_FALSE(IsValidValue(outputs[0][1]));
    calc->FreeOutput(outputs[0]);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, OutputPoolReusesFreedBuffersZeroFilled) {
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    float* a = calc->AllocOutput(10);
    float* b = calc->AllocOutput(10);
    ASSERT_NE(a, b);
    // Leaves a trace in the buffer, so that the zero read back after its reuse shows that it was
    // cleared.
    a[3] = 5;
    calc->FreeOutput(a);
    calc->FreeOutput(nullptr);
    float stranger = 0;
    // Neither null nor an address the pool never handed out may disturb its list: the next
    // allocation still gets the buffer freed before them.
    calc->FreeOutput(&stranger);
    float* c = calc->AllocOutput(10);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c[3], 0.0f);
    // A free node that is too small grows rather than being skipped.
    calc->FreeOutput(c);
    float* big = calc->AllocOutput(1000);
    // Writes up to the last float that a buffer for 1000 bars must have, trailer included, so a
    // node that had not really grown would be overrun here.
    for (size_t i = 0; i < CalcBufferFloats(1000); ++i) big[i] = 1;
    calc->FreeOutput(big);
    calc->FreeOutput(b);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, OutputFromThePoolTooSmallForTheBarsIsLeftAlone) {
    const int index = AddText("X:C;");
    const std::vector<CallerBar> bars = ThirtyBars();
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
    // Room for 5 bars, while the data has 30. The run answers 0 all the same, so a caller learns
    // of the skipped output only from its untouched zeros.
    float* small = calc->AllocOutput(5);
    float* outputs[100] = {small};
    EXPECT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0);
    for (size_t i = 0; i < CalcBufferFloats(5); ++i) EXPECT_EQ(small[i], 0.0f) << i;
    calc->FreeOutput(small);
    calc_.DeleteIndexCalc(&calc);
}

TEST_F(InterpreterTest, RunsAgainOverTheSameBarsGiveTheFirstRunsBitsWhateverTheConstantsBuffers) {
    // Constants whose last readers run early, more of them than the pool
    // keeps filled between runs, one window rewritten in place by HHV and
    // a close without value: every run gives back what a fresh object's
    // first run gives, bit for bit.
    const struct {
        const char* name;
        const char* text;
    } formulas[] = {
        {"bands", "MID:MA(CLOSE,3);\r\nUPPER:MID+2*STD(CLOSE,4);\r\nLOWER:MID-2*STD(CLOSE,4);"},
        {"many constants",
         "AA:MA(CLOSE,3)+2*STD(CLOSE,4);\r\nBB:AA-EMA(CLOSE,5)*3;\r\n"
         "DD:HHV(HIGH,6)-LLV(LOW,7)+8;\r\nEE:DD/9+AA*10-BB;"},
    };
    std::vector<CallerBar> bars = ThirtyBars();
    // Gives the averages, deviations and extremes a gap in the middle of the series, so that their
    // handling of missing values must repeat exactly too.
    bars[12].close = kNoValue;
    for (const auto& formula : formulas) {
        const int index = AddText(formula.text);
        ASSERT_GE(index, 0) << formula.name;
        // The reference: its buffers and its line count are the measure for the three runs on one
        // shared object below.
        const CalcResult fresh = Compute(index, bars);
        ASSERT_EQ(fresh.status, 0) << formula.name;
        CIndexCalc* calc = calc_.NewIndexCalc(1);
        calc->SetData("600000", 1, kPeriodDay, bars.data(), 30, 0);
        float* outputs[100] = {};
        const size_t lines = fresh.buffers.size();
        for (size_t k = 0; k < lines; ++k) outputs[k] = calc->AllocOutput(30);
        for (int run = 0; run < 3; ++run) {
            ASSERT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0) << formula.name;
            for (size_t k = 0; k < lines; ++k) {
                // Compares the whole buffer, unused series and trailer included. Comparing bytes
                // makes bars without value count as equal when they carry the same bits.
                EXPECT_EQ(std::memcmp(outputs[k], fresh.buffers[k].data(), sizeof(float) * CalcBufferFloats(30)), 0)
                    << formula.name << " run " << run << " line " << k;
            }
        }
        for (size_t k = 0; k < lines; ++k) calc->FreeOutput(outputs[k]);
        calc_.DeleteIndexCalc(&calc);
    }
}

}  // namespace
}  // namespace formulatest
