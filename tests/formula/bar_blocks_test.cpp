// Rows computed bar by bar in blocks: every formula of a table gives, bit
// for bit in every series and trailer of every line, what it gives with
// every row run over all bars before the next, over bounded prices, prices
// below 0.001 and prices above 1e6, at lengths just below, at and above
// one block and over many blocks; and with a value the moving windows do
// not take appearing first in a later block.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "runtime_test_support.h"

#include <cstring>
#include <limits>
#include <random>

namespace formulatest {
namespace {

// A walk of moves up to 3% reflected into [low, high], with highs and lows
// around it; the same for every call.
std::vector<CallerBar> BandBars(int n, double low, double high) {
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> move(-0.03, 0.03);
    std::uniform_real_distribution<double> spread(0, 0.02);
    std::vector<CallerBar> bars;
    double price = (low + high) / 2;
    for (int i = 0; i < n; ++i) {
        const double open = price;
        price *= 1 + move(random);
        if (price > high) price = high * high / price;
        if (price < low) price = low * low / price;
        const auto o = static_cast<float>(open);
        const auto c = static_cast<float>(price);
        const auto h = static_cast<float>(std::max(open, price) * (1 + spread(random)));
        const auto l = static_cast<float>(std::min(open, price) * (1 - spread(random)));
        const auto v = static_cast<float>(1000 + 100000 * spread(random));
        bars.push_back(MakeBar(20240101 + i, 0, o, h, l, c, c * v, v));
    }
    return bars;
}

struct Prices {
    const char* name;
    double low, high;
};

const Prices kPrices[] = {
    {"bounded", 5, 80},
    {"below 0.001", 0.00002, 0.0009},
    {"above 1e6", 2e6, 9e7},
};

// Operators between series and numbers, comparisons and AND, names read
// by later rows, series with gaps, intermediate results read only by
// operators and then followed by functions that take fresh buffers, a
// variable that a function changes in place, branches, a formula that
// references another, and numbers and window lengths whose rows go back to
// the pool (and to rows after them) while the steps are put off.
const char* const kFormulas[] = {
    "UB:MA(C,5)+2*STD(C,5);LB:MA(C,5)-2*STD(C,5);MID:(UB+LB)/2;",
    "A:(C-O)*(H-L)+C;B:A-1.5;D:A>B AND C>=O;E:A<=B;F:3*C<H+L+O;G:H>=L*1.01;",
    "X:C*2;Y:X+X*3-C;Z:Y<=X;W:2-X*0.5;",
    "G:IF(C>REF(C,1),C,DRAWNULL);K:G*2+G-C;M:G>C-0.5*G;",
    "B:(C*2)+1;D:HHV(H,3);E:REF(C,2);F:B-D+E;P:(B-1)*(D+1);",
    "X:=C+1;W:WMA(X,3);Z:X*2-W;",
    "N:=C-O;S:SUM(N*VOL,4);R:IFC(C>O,N*2,N*3);T:R+S*0.001;",
    "MA5:MA(CLOSE,5);DIFF:CLOSE-MA5;UP:DIFF>0;MULT:DIFF*UP+MA5;",
    "A:MA(C,3)*2+STD(C,4)*3;B:A-2*C+3;D:MA(B,2)+4*B-5;E:VAR(D,3)*6+7-A;",
};

constexpr int kSmallBlock = 64;

class BarBlocksTest : public RuntimeTest {
protected:
    // Every line's whole buffer, computed with `block` bars per block (0:
    // row after row).
    CalcResult ComputeInBlocks(int index, const std::vector<CallerBar>& bars, int block) {
        CIndexCalc* calc = calc_.NewIndexCalc(1);
        calc->Context().SetBarBlock(block);
        CalcResult result = ComputeWith(calc, index, bars);
        calc_.DeleteIndexCalc(&calc);
        return result;
    }
};

void ExpectSameBits(const CalcResult& blocked, const CalcResult& whole, const std::string& what) {
    ASSERT_EQ(blocked.status, 0) << what;
    ASSERT_EQ(whole.status, 0) << what;
    ASSERT_EQ(blocked.buffers.size(), whole.buffers.size()) << what;
    for (size_t line = 0; line < whole.buffers.size(); ++line) {
        const std::vector<float>& a = blocked.buffers[line];
        const std::vector<float>& b = whole.buffers[line];
        ASSERT_EQ(a.size(), b.size()) << what;
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = a.size(); i-- > 0;) {
            if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) ++differing, first = i;
        }
        EXPECT_EQ(differing, 0u) << what << " line " << line << ": first at float " << first << " of " << a.size()
                                 << " (" << a[first] << " for " << b[first] << ")";
    }
}

TEST_F(BarBlocksTest, BlocksGiveTheBitsOfRowAfterRow) {
    std::vector<int> formulas = {IndexOf("BOLL")};
    ASSERT_GE(formulas[0], 0);
    for (const char* text : kFormulas) {
        formulas.push_back(AddText(text));
        ASSERT_GE(formulas.back(), 0) << text;
    }
    // A formula reading another one's line: the other runs in a context of
    // its own, whose blocks must be done before the line is read.
    formulas.push_back(AddText("R:BOLL.UB*2-BOLL.LB;Q:R+C;"));
    ASSERT_GE(formulas.back(), 0);

    const int blocks[] = {kSmallBlock, CCalcContext::kDefaultBarBlock};
    for (const int block : blocks) {
        for (const int n : {block - 1, block, block + 1, 5 * block + 3}) {
            for (const Prices& prices : kPrices) {
                const std::vector<CallerBar> bars = BandBars(n, prices.low, prices.high);
                for (const int index : formulas) {
                    const std::string what = std::string(calc_.GetFormula(0, index)->acCode) + " over " +
                                             std::to_string(n) + " bars " + prices.name + ", blocks of " +
                                             std::to_string(block);
                    const CalcResult whole = ComputeInBlocks(index, bars, 0);
                    const CalcResult blocked = ComputeInBlocks(index, bars, block);
                    ExpectSameBits(blocked, whole, what);
                }
            }
        }
    }
}

// A close without value, NaN or an infinity in the first window, just
// after it, at the edges of a block or only in a late block: the windows
// check the values as they slide, and what such a value decides (other
// sums, runs between gaps) is what the rows run whole decide. The HHV
// makes the steps before it run in the middle of the formula.
TEST_F(BarBlocksTest, AValueTheWindowsDoNotTakeDecidesAsOverTheWholeSeries) {
    const int formulas[] = {
        IndexOf("BOLL"),
        AddText("VA:VAR(C,7);VP:VARP(C,7);SP:STDP(C,7);MS:MA(C,7)*2-STD(C,7);"),
        AddText("MM:MA(C,5);HM:HHV(MM,3)+MA(C,9);DM:C-MM;"),
    };
    for (const int index : formulas) ASSERT_GE(index, 0);
    const float infinity = std::numeric_limits<float>::infinity();
    const float values[] = {kNoValue, std::numeric_limits<float>::quiet_NaN(), infinity, -infinity};
    for (const int block : {kSmallBlock, CCalcContext::kDefaultBarBlock}) {
        const int n = 5 * block + 3;
        const std::vector<CallerBar> clean = BandBars(n, 5, 80);
        for (const int bar : {2, 6, 7, 19, 20, block - 1, block, block + 1, 3 * block + 7, n - 1}) {
            for (const float value : values) {
                std::vector<CallerBar> bars = clean;
                bars[static_cast<size_t>(bar)].close = value;
                for (const int index : formulas) {
                    const std::string what = std::string(calc_.GetFormula(0, index)->acCode) + " with " +
                                             std::to_string(value) + " at bar " + std::to_string(bar) + ", blocks of " +
                                             std::to_string(block);
                    ExpectSameBits(ComputeInBlocks(index, bars, block), ComputeInBlocks(index, bars, 0), what);
                }
            }
        }
    }
}

// Lines long enough to be written with streaming stores: a mean that is
// an output line writes it as it slides (its window at a bar of four and
// not), one line copied twice, and a late value the window does not take.
TEST_F(BarBlocksTest, LongLinesWrittenAsTheWindowsSlideGiveTheSameBits) {
    const int formulas[] = {
        IndexOf("BOLL"),
        AddText("MM:MA(C,5);DM:C-MM;"),
        AddText("MA7:MA(C,7);SAME:MA7;"),
    };
    for (const int index : formulas) ASSERT_GE(index, 0);
    const int n = static_cast<int>(kStreamedFloats) + 2 * CCalcContext::kDefaultBarBlock + 5;
    const std::vector<CallerBar> clean = BandBars(n, 5, 80);
    const float late[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<CallerBar> bars = clean;
        if (variant > 0) bars[static_cast<size_t>(n) - 3000].close = late[variant - 1];
        for (const int index : formulas) {
            const std::string what =
                std::string(calc_.GetFormula(0, index)->acCode) + " variant " + std::to_string(variant);
            ExpectSameBits(ComputeInBlocks(index, bars, CCalcContext::kDefaultBarBlock),
                           ComputeInBlocks(index, bars, 0), what);
        }
    }
}

// A long chain of operators over many blocks: each link's buffer goes back
// soon after its last reader, not only once the whole chain has run.
TEST_F(BarBlocksTest, ALongChainHoldsFewBuffers) {
    std::string sum = "C";
    for (int g = 0; g < 10; ++g) {
        sum = "(" + sum;
        for (int i = 0; i < 30; ++i) sum += "+1";
        sum += ")";
    }
    const int index = AddText("X:" + sum + ";Y:X-300;");
    ASSERT_GE(index, 0);
    const int n = 3 * kSmallBlock + 5;
    const std::vector<CallerBar> bars = BandBars(n, 5, 80);
    CIndexCalc* calc = calc_.NewIndexCalc(1);
    calc->Context().SetBarBlock(kSmallBlock);
    calc->SetData("600000", 1, kPeriodDay, bars.data(), n, 0);
    float* outputs[100] = {calc->AllocOutput(n), calc->AllocOutput(n)};
    ASSERT_EQ(calc->CalcByIndex(0, index, outputs, 0), 0);
    for (const int bar : {0, kSmallBlock, n - 1}) {
        EXPECT_NEAR(outputs[0][bar], bars[static_cast<size_t>(bar)].close + 300, 1e-3) << bar;
        EXPECT_NEAR(outputs[1][bar], bars[static_cast<size_t>(bar)].close, 1e-3) << bar;
    }
    EXPECT_LT(calc->Context().pool.Nodes(), 12u);
    calc->FreeOutput(outputs[0]);
    calc->FreeOutput(outputs[1]);
    calc_.DeleteIndexCalc(&calc);
}

}  // namespace
}  // namespace formulatest
