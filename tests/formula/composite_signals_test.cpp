// The composite signal indicators are fixed formulas: each routine must
// give what the interpreter gives for the same formula text, line by line,
// drawings included. The texts below follow the indicators' definitions
// step by step.
#include "bar_call_support.h"
#include "formula/formula_lists.h"

#include <cmath>

namespace formulatest {
namespace {

// The common start of the longer texts: the close smoothed twice, then its change from the bar
// before in thousandths. If X1 goes from 10 to 10.02, X2 is 2; X3 is the rate of the bar before.
// It ends in a semicolon so that more statements can follow.
const std::string kRate = "X1:=EMA(EMA(CLOSE,13),13);R1:=REF(X1,1);X2:=(X1-R1)/R1*1000;X3:=REF(X2,1);";

// Sorts bars by the sign of the rate and whether it rises: XA and XB cover the negative rates, XC
// and XD the positive ones, and XD gives way to XC. O0 to O3 show the rate only on bars of their
// state. BACKSET with 2 also marks the bar before, which lets O4 to O7 join neighbouring pieces.
// The outputs run in the order XB, XC, XD, XA, because lines are compared by number.
const std::string kXlpl = kRate +
                          "WW:=100*WINNER(CLOSE*0.95);"
                          "XA:=(X2<0) AND (X2<=X3);XB:=(X2<0) AND (X2>X3);"
                          "XC:=((X2>X3) OR ((WW>50) AND (COST(85)<CLOSE))) AND (X2>0);"
                          "XD:=((X2<X3) AND (X2>0)) AND NOT(XC);"
                          "O0:IF(XB,X2,DRAWNULL);O1:IF(XC,X2,DRAWNULL);O2:IF(XD,X2,DRAWNULL);O3:IF(XA,X2,DRAWNULL);"
                          "O4:IF(BACKSET(XB,2),X2,DRAWNULL);O5:IF(BACKSET(XC,2),X2,DRAWNULL);"
                          "O6:IF(BACKSET(XD,2),X2,DRAWNULL);O7:IF(BACKSET(XA,2),X2,DRAWNULL);";

// KK and DD use a single colon and are therefore the two lines compared; the := names are helpers.
// RSV is the place of the close in the 38-bar range, from 0 to 100, and divides by zero when that
// range is empty.
const std::string kBhhqs =
    "LLX:=LLV(LOW,38);HHX:=HHV(HIGH,38);RSV:=(CLOSE-LLX)*100/(HHX-LLX);"
    "KK:SMA(RSV,5,1);DD:SMA(KK,10,1);";

// Draws each state first as a stick between the rate times 2000 and 0, then as a line. The sticks
// come in the order XA, XB, XC, XD but the lines in the order XA, XC, XD, XB, so neither half can
// be reordered to match the other.
const std::string kBhhzd = kRate +
                           "HT:=X2*2000;XA:=(X2<0) AND (X2<=X3);XB:=(X2<0) AND (X2>X3);"
                           "O0:STICKLINE(XA,HT,0,2,0);O1:STICKLINE(XB,HT,0,2,0);"
                           "WW:=100*WINNER(CLOSE*0.95);"
                           "XC:=((X2>0) AND ((WW>50) AND (COST(85)<CLOSE))) OR ((X2>X3) AND (X2>0));"
                           "O2:STICKLINE(XC,HT,0,2,0);XD:=((X2<X3) AND (X2>0)) AND NOT(XC);"
                           "O3:STICKLINE(XD,HT,0,2,0);"
                           "O4:IF(XA,X2,DRAWNULL);O5:IF(XC,X2,DRAWNULL);O6:IF(XD,X2,DRAWNULL);O7:IF(XB,X2,DRAWNULL);";

// The buy and sell conditions of BHHZT before the conflict rule (B6, S5).
const std::string kBhhztSignals =
    "M5:=MA(CLOSE,5);M10:=MA(CLOSE,10);M20:=MA(CLOSE,20);M60:=MA(CLOSE,60);"
    "RSV:=(CLOSE-LLV(LOW,38))*100/(HHV(HIGH,38)-LLV(LOW,38));KK:=SMA(RSV,5,1);DD:=SMA(KK,10,1);" +
    kRate +
    "X4:=REF(X2,2);PP:=X2>0;"
    "TT:=((((PP AND (X3<X4)) AND (X2>X3)) AND (KK>DD)) AND (CLOSE<OPEN));FF:=IF(TT,1,0);"
    "S1:=PP AND (X2<X3);S2:=S1 OR ((PP AND (CLOSE<OPEN)) AND FF);"
    "B1:=CROSS(KK,DD);B2:=B1 OR ((((PP AND (X3<X4)) AND (X2>X3)) AND (KK>DD)) AND (FF=0));"
    "B3:=B2 OR ((KK>DD) AND (X3<0));B4:=B3 OR (PP AND (X2>X3));"
    "S3:=S2 OR CROSS(DD,KK);"
    "B5:=B4 OR (((X2<0) AND (X3<X4)) AND (X2>X3));B6:=B5 OR ((X2<0) AND (X2>X3));"
    "S4:=S3 OR ((REF(KK,2)<REF(KK,1)) AND (KK<REF(KK,1)));S5:=S4 OR (((X2<0) AND (X3>X4)) AND (X2<=X3));";

// On a bar with both signals the sell wins, then each signal is dropped if it also held on the bar
// before. With B6 = 1,1,1 and S5 = 0,1,0, B7 and B8 are 1,0,1 and S6 is 0,1,0. B8 looks back at B7
// and not at B6, so a buy can return right after a conflict.
const std::string kBhhzt = kBhhztSignals +
                           "B7:=IF(B6=1 AND S5=1,0,B6);B8:=IF(REF(B7,1),0,B7);S6:=IF(REF(S5,1),0,S5);"
                           "O0:DRAWICON(B8,LOW,1);O1:DRAWICON(S6,HIGH,2);O2:M5;O3:M10;O4:M20;O5:M60;";

// 200 bars that swing up and down around a slow rise, with some noise;
// the first `flat` bars, and those from `flatFrom` on, do not move.
std::vector<CallerBar> SwingingBars(int flat = 0, int flatFrom = 200) {
    std::vector<Ohlcv> rows;
    float previous = 10;
    // A fixed start value gives the same bars on every run.
    uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        // Steps on flat bars too, so the noise of a given bar does not depend on how many bars
        // before it were flat. The unsigned product wraps round by definition.
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, as the low bits of such a generator repeat quickly. The result lies
        // between -0.5 and 0.499.
        const double noise = ((seed >> 16) % 1000) / 1000.0 - 0.5;
        const float close =
            i < flat
                ? 10.0f
                : static_cast<float>(10 + 2 * std::sin(i / 6.0) + 0.5 * std::sin(i / 2.3) + 0.6 * noise + i * 0.01);
        // A moving bar opens at the close before it. High and low go 0.2 beyond both prices, so
        // its range is not empty.
        const float open = i < flat ? 10.0f : previous;
        const float high = i < flat ? 10.0f : std::fmax(open, close) + 0.2f;
        const float low = i < flat ? 10.0f : std::fmin(open, close) - 0.2f;
        // Repeats the last close in all four prices. The continue skips the update of `previous`,
        // so the price stays put to the end.
        if (i >= flatFrom) {
            rows.push_back({previous, previous, previous, previous, 1000});
            continue;
        }
        rows.push_back({open, high, low, close, 1000.0f + 100 * (i % 7)});
        previous = close;
    }
    return DailyBars(rows);
}

// Computes each indicator twice, once by its built-in routine and once from a text run by the
// interpreter, over the same bars.
class CompositeTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Set after the base class has prepared the host. It answers requests for capital data
        // only, with the same pair of floats for each bar, and returns 0 for other kinds or a null
        // buffer.
        host_.handler = [](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                           int64_t) -> int32_t {
            if (kind != kCalcDataCapital || !buffer) return 0;
            auto* out = static_cast<float*>(buffer);
            for (int k = 0; k < count; ++k) out[2 * k] = 2e6f, out[2 * k + 1] = 1e5f;
            return count;
        };
    }

    // Adds a record with a name and a number of lines but no text, so a result computed for it
    // cannot come from compiled rows. Returns its index for Compute.
    int AppendRecord(const char* name, int lines) {
        auto* r = new tag_INDEXINFO;
        std::memset(static_cast<void*>(r), 0, sizeof *r);
        // Copies at most one byte less than the field holds; the memset above has already put the
        // closing zero there.
        std::strncpy(r->acCode, name, sizeof r->acCode - 1);
        r->nDelStatus = kFormulaUser;
        r->nLineNum = static_cast<uint8_t>(lines);
        CFormulaLists& lists = CFormulaLists::Instance();
        // Read before Append, when the count is still the position the new record will take.
        r->nIndexNo = static_cast<int16_t>(lists.Count(0));
        EXPECT_TRUE(lists.Append(r));
        return r->nIndexNo;
    }

    // Runs the routine and the text and compares every line.
    void ExpectSameAsText(const char* name, const std::string& text, int lines, const std::vector<CallerBar>& bars) {
        const CalcResult routine = Compute(AppendRecord(name, lines), bars);
        const int index = AddText(text);
        ASSERT_GE(index, 0) << text;
        const CalcResult formula = Compute(index, bars);
        ASSERT_EQ(routine.status, 0);
        ASSERT_EQ(formula.status, 0);
        // `lines` is given by hand, so this catches a text whose outputs do not match the number
        // the routine was given.
        ASSERT_EQ(static_cast<int>(formula.buffers.size()), lines);
        for (int line = 0; line < lines; ++line) {
            EXPECT_EQ(routine.DrawKind(line), formula.DrawKind(line)) << name << " line " << line;
            const int series = static_cast<int>(formula.SeriesCount(line));
            EXPECT_EQ(routine.SeriesCount(line), series) << name << " line " << line;
            int valid = 0;
            for (int s = 0; s < series; ++s) {
                for (int i = 0; i < routine.n; ++i) {
                    const float a = routine.At(line, i, s);
                    const float b = formula.At(line, i, s);
                    // Both must be empty on the same bars. This check stops the helper, because an
                    // empty value has no number to compare below.
                    ASSERT_EQ(IsValidValue(a), IsValidValue(b))
                        << name << " line " << line << " series " << s << " bar " << i;
                    if (!IsValidValue(a)) continue;
                    ++valid;
                    // The margin grows with the value but does not shrink to nothing near zero:
                    // about 0.00001 at 0 and 0.00101 at 100.
                    EXPECT_NEAR(a, b, 1e-5 * (1 + std::fabs(b))) << name << " line " << line << " bar " << i;
                }
            }
            // Two lines that are empty throughout would agree on everything, so each must have at
            // least one value.
            EXPECT_GT(valid, 0) << name << " line " << line;
        }
    }
};

TEST_F(CompositeTest, XlplIsItsFormula) { ExpectSameAsText("XLPL", kXlpl, 8, SwingingBars()); }

TEST_F(CompositeTest, BhhqsIsItsFormula) {
    ExpectSameAsText("BHHQS", kBhhqs, 2, SwingingBars());
    // 45 flat bars: the 38-bar range is empty there.
    ExpectSameAsText("BHHQS", kBhhqs, 2, SwingingBars(45));
    // Flat from bar 120: once the range is empty, RSV repeats its last
    // value and K and D settle on it.
    const std::vector<CallerBar> bars = SwingingBars(0, 120);
    ExpectSameAsText("BHHQS", kBhhqs, 2, bars);
    const std::vector<float> rsv = Line("LLX:=LLV(LOW,38);HHX:=HHV(HIGH,38);Y:(CLOSE-LLX)*100/(HHX-LLX);", bars);
    // Bar 157 is the first whose 38-bar window, bars 120 to 157, lies wholly in the flat part. The
    // value it repeats must be a real one, or the loop below would compare empty values.
    ASSERT_TRUE(IsValidValue(rsv[157]));
    for (int i = 158; i < 200; ++i) EXPECT_EQ(rsv[i], rsv[157]) << "bar " << i;
}

TEST_F(CompositeTest, BhhzdIsItsFormula) { ExpectSameAsText("BHHZD", kBhhzd, 8, SwingingBars()); }

TEST_F(CompositeTest, BhhztIsItsFormula) { ExpectSameAsText("BHHZT", kBhhzt, 6, SwingingBars()); }

// The first bar has no earlier one to change from, so the rate is 0. All four states need a rate
// strictly above or below 0, which leaves the first four lines of XLPL empty there.
TEST_F(CompositeTest, TheRateIsZeroOnTheFirstBar) {
    const std::vector<CallerBar> bars = SwingingBars();
    EXPECT_EQ(Line(kRate + "Y:X2;", bars)[0], 0);
    const CalcResult r = Compute(AppendRecord("XLPL", 8), bars);
    for (int line = 0; line < 4; ++line) EXPECT_TRUE(r.Empty(line, 0)) << "line " << line;
}

TEST_F(CompositeTest, BhhztNeverBuysAndSellsOnOneBarAndBuysOncePerRun) {
    const std::vector<CallerBar> bars = SwingingBars();
    // The raw conditions do meet on some bar, and buys do run over
    // consecutive bars, so the rules below have something to do.
    const CalcResult raw = Run(kBhhztSignals + "Q0:B6;Q1:S5;", bars);
    ASSERT_EQ(raw.status, 0);
    int both = 0, runs = 0;
    for (int i = 1; i < raw.n; ++i) {
        // Adds 1 when both comparisons hold, as a bool counts as 0 or 1.
        both += raw.At(0, i) == 1 && raw.At(1, i) == 1;
        runs += raw.At(0, i) == 1 && raw.At(0, i - 1) == 1;
    }
    ASSERT_GT(both, 0);
    ASSERT_GT(runs, 0);
    const CalcResult r = Compute(AppendRecord("BHHZT", 6), bars);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.DrawKind(0), kDrawKindIcon);
    for (int i = 0; i < r.n; ++i) {
        const bool buy = IsTrueValue(r.At(0, i));
        const bool sell = IsTrueValue(r.At(1, i));
        EXPECT_FALSE(buy && sell) << "bar " << i;
        if (i > 0) {
            // A buy on the bar before means B7 was set there, and that blocks B8 here.
            EXPECT_FALSE(buy && IsTrueValue(r.At(0, i - 1))) << "bar " << i;
        }
        // The other direction, without which a routine that gave no buys at all would pass. A raw
        // buy with no raw buy before it and no sell on the same bar must appear.
        if (i > 0 && raw.At(0, i) == 1 && raw.At(0, i - 1) != 1 && raw.At(1, i) != 1) {
            EXPECT_TRUE(buy) << "first bar of a run, bar " << i;
        }
    }
}

}  // namespace
}  // namespace formulatest
