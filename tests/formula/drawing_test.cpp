// Drawing functions: the series they fill, the draw kind and series count
// the interpreter stamps on them, and RGB and SGN.
#include "formula/string_pool.h"
#include "runtime_test_support.h"

namespace formulatest {
namespace {

using DrawingTest = RuntimeTest;

// Bar 2 lacks just its open, yet all four series are expected empty there, since a candle cannot
// be drawn from three prices. Bars 1 and 3 keep their values. The indexes of At and Empty are
// output, bar, then series within the output.
TEST_F(DrawingTest, CandlesNeedAllFourPrices) {
    std::vector<CallerBar> bars = BarsWithCloses({5, 6, 7, 8});
    bars[2].open = kNoValue;
    CalcResult r = Run("DRAWKLINE(H,O,L,C);\r\nX:O;", bars);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.DrawKind(0), 1.0f);
    EXPECT_EQ(r.SeriesCount(0), 4.0f);
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(r.Empty(0, 2, s)) << s;
    EXPECT_EQ(r.At(0, 3, 0), 8.0f);
    EXPECT_EQ(r.At(0, 1, 1), 6.0f);
    // The OPEN argument itself is untouched.
    EXPECT_TRUE(r.Empty(1, 2));
    EXPECT_EQ(r.At(1, 1), 6.0f);
}

// The handle counts from 1 while the third series holds handle - 1, so the reader adds 1 again
// before GetDrawText. With closes 5 and 6 the condition C>5 is false at bar 0 and true at bar 1.
TEST_F(DrawingTest, TextsKeepTheirZeroBasedSlot) {
    CalcResult r = Run("DRAWTEXT(C>5,C,'UP');", BarsWithCloses({5, 6}));
    ASSERT_EQ(r.status, 0);
    // Interning the same text again must give the handle the run used, so the expected slot needs
    // no fixed number.
    const int handle = InternText("UP");
    ASSERT_GE(handle, 1);
    EXPECT_EQ(r.DrawKind(0), 4.0f);
    EXPECT_EQ(r.SeriesCount(0), 3.0f);
    EXPECT_EQ(r.At(0, 1, 2), static_cast<float>(handle - 1));
    EXPECT_EQ(r.At(0, 1, 0), 1.0f);
    EXPECT_EQ(r.At(0, 0, 0), 0.0f) << "condition false: the condition series is copied";
    char text[FormulaStringPool::kSlotSize];
    ASSERT_EQ(calc_.GetDrawText(text, static_cast<int>(r.At(0, 1, 2)) + 1), 1);
    EXPECT_STREQ(text, "UP");
}

TEST_F(DrawingTest, CopyingFunctionsAndTheirDrawKinds) {
    struct Case {
        const char* text;
        float kind;
        float series;
    } cases[] = {
        {"STICKLINE(C>5,C,0,0.8,1);", 2, 5},
        {"DRAWICON(C>5,C,3);", 3, 3},
        {"DRAWNUMBER(C>5,C,C*2);", 6, 3},
        {"DRAWTEXT_FIX(C>5,0.1,0.2,0,'A');", 7, 5},
        {"DRAWNUMBER_FIX(C>5,0.1,0.2,1,C);", 8, 5},
        {"DRAWBAND(C,255,5,65280);", 5, 4},
        {"DRAWBMP(C>5,C,'B');", 9, 3},
        {"DRAWGBK(C>5,255,0,1,'G',0);", 10, 6},
        {"DRAWRECTREL(0,0,500,500,255);", 11, 5},
        {"DRAWSL(C>5,C,1,10,0);", 20, 5},
    };
    // In each row the series count equals the number of arguments, for example 5 for STICKLINE and
    // 6 for DRAWGBK. Kinds 1 and 4 are covered by the tests above.
    for (const Case& c : cases) {
        CalcResult r = Run(c.text, BarsWithCloses({5, 6}));
        ASSERT_EQ(r.status, 0) << c.text;
        EXPECT_EQ(r.DrawKind(0), c.kind) << c.text;
        EXPECT_EQ(r.SeriesCount(0), c.series) << c.text;
    }
    CalcResult stick = Run("STICKLINE(C>5,C,0,0.8,1);", BarsWithCloses({5, 6}));
    EXPECT_EQ(stick.At(0, 1, 1), 6.0f);
    EXPECT_NEAR(stick.At(0, 1, 3), 0.8f, 1e-6);
    EXPECT_EQ(stick.At(0, 1, 4), 1.0f);
    CalcResult band = Run("DRAWBAND(C,255,5,65280);", BarsWithCloses({5, 6}));
    EXPECT_EQ(band.At(0, 1, 1), 255.0f);
    EXPECT_EQ(band.At(0, 1, 3), 65280.0f);
    // The closes 5, 6, 4 make C>5 true at bar 1 alone. DRAWSL leaves the other bars empty, where
    // DRAWTEXT stores a 0, and its first series holds the price 6 at bar 1.
    CalcResult slope = Run("DRAWSL(C>5,C,1,10,2);", BarsWithCloses({5, 6, 4}));
    EXPECT_TRUE(slope.Empty(0, 0, 0));
    EXPECT_EQ(slope.At(0, 1, 0), 6.0f);
    EXPECT_EQ(slope.At(0, 1, 3), 2.0f);
    EXPECT_TRUE(slope.Empty(0, 2, 0));
}

// Both closes are above 5, so the condition is true on both bars. The missing high at bar 1 turns
// the stored condition into 0, while bar 0 keeps its 1.
TEST_F(DrawingTest, InvalidInputsZeroTheCondition) {
    std::vector<CallerBar> bars = BarsWithCloses({6, 7});
    bars[1].high = kNoValue;
    CalcResult r = Run("DRAWICON(C>5,H,1);", bars);
    EXPECT_EQ(r.At(0, 0, 0), 1.0f);
    EXPECT_EQ(r.At(0, 1, 0), 0.0f);
}

TEST_F(DrawingTest, OverlappingLinesStopOneBarShort) {
    // Bars 0-7 are dated 01-01 to 01-05, 01-08 to 01-10. Pairs (1 -> 2) and
    // (4 -> 6), both extended to the last bar: the later pair is drawn first;
    // the earlier one runs until it meets it and leaves the bar before empty.
    CalcResult r =
        Run("S:=DATE=1240102 OR DATE=1240105;\r\nE:=DATE=1240103 OR DATE=1240109;\r\n"
            "X:DRAWLINE(S,C,E,C+DAY,1);",
            BarsWithCloses(std::vector<float>(8, 10)));
    // The later pair rises (19 - 10) / 2 = 4.5 a bar, hence 14.5 at bar 5 and 23.5 at bar 7.
    ASSERT_EQ(r.status, 0);
    // Later pair: 10 at bar 4 to 10 + 9 at bar 6, on to bar 7. Earlier
    // pair: 10 at bar 1 to 10 + 3 at bar 2, on until bar 4.
    ExpectSeries(std::vector<float>(r.buffers[0].begin(), r.buffers[0].begin() + r.n),
                 {N, 10, 13, N, 10, 14.5, 19, 23.5}, 1e-5, "DRAWLINE");
    // With a last argument of 0 the line ends at its end bar: 10 at bar 1, 20 at bar 3, 15
    // halfway, and nothing from bar 4 on.
    CalcResult segment = Run("S:=DATE=1240102;\r\nE:=DATE=1240104;\r\nX:DRAWLINE(S,C,E,C*2,0);",
                             BarsWithCloses(std::vector<float>(8, 10)));
    ExpectSeries(std::vector<float>(segment.buffers[0].begin(), segment.buffers[0].begin() + segment.n),
                 {N, 10, 15, 20, N, N, N, N}, 1e-5, "DRAWLINE segment");
}

// The vertices are bar 10 at 20 and bar 20 at 40, a slope of 2 a bar. Bars before the first vertex
// stay empty, and the line runs on past the last one at the same slope, up to 58 at bar 29.
TEST_F(DrawingTest, PolylineThroughVertices) {
    std::vector<float> closes(30);
    for (int i = 0; i < 30; ++i) closes[i] = static_cast<float>(i);
    CalcResult r = Run("X:PLOYLINE(C=10 OR C=20,C*2);", BarsWithCloses(closes));
    ASSERT_EQ(r.status, 0);
    std::vector<double> expected(30, N);
    for (int i = 10; i < 30; ++i) expected[i] = 2.0 * i;
    ExpectSeries(std::vector<float>(r.buffers[0].begin(), r.buffers[0].begin() + 30), expected, 1e-4, "PLOYLINE");
}

// Red is the lowest byte and blue the third, so full blue is 255 * 65536 = 16711680. Parts above
// 255 wrap: 258 becomes 2 and 300 becomes 44. Both colours lie below 2^24, which a float holds
// exactly, so the tolerance can be 0.
TEST_F(DrawingTest, RgbAndSgn) {
    ExpectSeries(Line("X:RGB(0,0,255);", BarsWithCloses({1})), {16711680}, 0, "RGB(0,0,255)");
    ExpectSeries(Line("X:RGB(C,300,1);", BarsWithCloses({258})), {2 + 256 * 44 + 65536}, 0, "RGB wraps");
    // A value as close to zero as -0.000001 counts as 0. The empty marker gives -1 and NaN gives
    // 0; neither leaves the bar empty.
    ExpectSeries(Line("X:SGN(C);", BarsWithCloses({3, -0.000001f, -2, kNoValue, NAN})), {1, 0, -1, -1, 0}, 0, "SGN");
}

}  // namespace
}  // namespace formulatest
