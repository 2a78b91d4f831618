/*
 * Pins the chart model's mapping between values and screen positions, and the rectangles and
 * offsets those mappings rest on. The model tests set fields on a new Fixture directly, its model
 * and its custom settings, then query the model with no drawing involved. Pane layout comes first,
 * since a value's y depends on its pane's rectangle, then on the price range or indicator bounds
 * in force. The getZBYPos2 results are heights measured up from a pane's bottom, while getZBYPos
 * and getYFromValue give y positions that grow downward.
 */
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "charts/timeshare/ZstTestSupport.h"

namespace {

using kiv::charts::FxtRect;
using kiv::charts::ZstModel;
using zsttest::Fixture;

// A 200-point price pane under a 20-point title, without the panel layout:
// r = 50, the pane runs from y 20 (title 20 + offset 0) to 220.
void priceLayout(ZstModel& m, float close, float high, float low) {
    // With this flag off the offset above the price pane is 0, so the pane starts right at the
    // title's lower edge. The pane is four of the 50-point units high, which gives the 200 points
    // the tables rely on.
    m.m_btirbmode = false;
    m.titleHeight = 20;
    m.perSecHeight = 50;
    m.currInfo = zsttest::quote("600000", 1, close);
    m.m_dMaxPrice = high;
    m.m_dMinPrice = low;
}

// Checks two scale shapes. When the range above the close is the larger, the close is fixed at the
// middle and each half has its own scale: for 9.8 to 10.6, price 10.3 is half of the upper 0.6, so
// y is 120 - 96 * 0.5 = 72, and 9.9 is half of the lower 0.2, so y is 168. When the range below is
// larger, one scale spans all 192 points: for 9.4 to 10.2, price 10 gives 24 + 192 * 0.2 / 0.8 =
// 72.
TEST(ZstModelGeometry, PriceToYTable) {
    struct Case {
        float close, high, low, price, y;
    };
    // The scale's ends stand 4 points inside the 200-point pane, clear of
    // its frame: it runs from y 24 to 216.
    const std::vector<Case> cases = {
        {10, 10.5f, 9.5f, 10.5f, 24},                                // the top end
        {10, 10.5f, 9.5f, 10, 120},   {10, 10.5f, 9.5f, 9.5f, 216},  // the bottom end
        {10, 10.6f, 9.8f, 10.3f, 72},                                // upper part larger: split scale
        {10, 10.6f, 9.8f, 9.9f, 168}, {10, 10.6f, 9.8f, 10, 120},
        {10, 10.2f, 9.4f, 10, 72},  // lower part larger: linear
        {10, 10, 10, 10, 120},      // empty range: the middle
    };
    for (const Case& c : cases) {
        Fixture f;
        priceLayout(f.model, c.close, c.high, c.low);
        // The y values in the table hold only for a 200-point pane, so a different height stops
        // the test here instead of failing row after row.
        ASSERT_FLOAT_EQ(f.model.GetZtZbHeight(), 200);
        EXPECT_NEAR(f.model.getYFromValue(c.price, 1), c.y, 1e-2) << c.price << " in " << c.low << "-" << c.high;
        // An indicator of the price pane on the plain scale follows the
        // price's split scale, up from the pane's bottom at 220 (unclamped).
        EXPECT_NEAR(f.model.getZBYPos2(c.price, 2, 0), 220 - c.y, 1.01) << c.price;
        // Both calls give the same unclamped height, so an indicator line and a price line in this
        // pane coincide.
        EXPECT_FLOAT_EQ(f.model.getZBYPos2(c.price, 2, 0), f.model.getYFromValue9(c.price, 1)) << c.price;
    }
    Fixture f;
    priceLayout(f.model, 10, 10.5f, 9.5f);
    // A gap in the data has to stay NaN; clamping it to an edge would turn it into a plausible
    // position.
    EXPECT_TRUE(std::isnan(f.model.getYFromValue(NAN, 1)));
    EXPECT_TRUE(std::isnan(f.model.getCCLYFromValue(NAN)));
}

// The argument here counts from the pane's top, not from the top of the chart, so each y of the
// table above appears less 20: price 10.3 sits at 72 there and at 52 here.
TEST(ZstModelGeometry, YToPriceInvertsTheScale) {
    Fixture f;
    priceLayout(f.model, 10, 10.6f, 9.8f);
    EXPECT_NEAR(f.model.getYPriceFromValue(52), 10.3f, 1e-5);
    EXPECT_NEAR(f.model.getYPriceFromValue(100), 10, 1e-5);
    EXPECT_NEAR(f.model.getYPriceFromValue(148), 9.9f, 1e-5);
    EXPECT_NEAR(f.model.getYPriceFromValue(4), 10.6f, 1e-5);
    EXPECT_NEAR(f.model.getYPriceFromValue(196), 9.8f, 1e-5);
    // With the larger part now below the close, the scale is linear: 10.2 - 0.8 * (52 - 4) / 192 =
    // 10.
    f.model.m_dMinPrice = 9.4f;
    f.model.m_dMaxPrice = 10.2f;
    EXPECT_NEAR(f.model.getYPriceFromValue(52), 10, 1e-5);
    f.model.m_dMaxPrice = 10.6f;
    f.model.m_dMinPrice = 9.8f;
    // This variant's result fits one straight scale over the full 200 points, with no 4-point
    // margins and no split at the close: 10.6 - 0.8 * 50 / 200 = 10.4.
    EXPECT_NEAR(f.model.getYPriceFromValue1(50, 0), 10.4f, 1e-5);
    // With both bounds 0 there is no range to invert, and the answer is 0 for an ordinary y as
    // well as for NaN.
    f.model.m_dMaxPrice = f.model.m_dMinPrice = 0;
    EXPECT_FLOAT_EQ(f.model.getYPriceFromValue(30), 0);
    EXPECT_FLOAT_EQ(f.model.getYPriceFromValue(NAN), 0);
}

TEST(ZstModelGeometry, PaneRectanglesInEachMode) {
    struct Case {
        const char* name;
        // Applied to a fresh model and settings before the rectangles are read, so no mode leaks
        // into the next case.
        std::function<void(ZstModel&, CustomSetting&)> mode;
        std::vector<FxtRect> panes;  // 0 to 5
    };
    // 600 wide, margins 3 and 35; title 15; r = 59.5; panel layout:
    // offsets 5 (g1) and 5 (g2 outside the vertical layout).
    const float x = 3;
    const float w = 600 - 3 - 35;
    const float r = 59.5f;
    const float top = 15 + 5;
    // In numbers, the price pane runs from 20 to 258, and the first lower pane starts at 263, or
    // at 289 in the vertical layout. Vertical sub panes then repeat every 2 * r + 19 = 138 points,
    // the 19 being the gap between them.
    const float u = top + 4 * r + 5;
    const float uv = top + 4 * r + 31;  // vertical layout: g2 31
    const std::vector<Case> cases = {
        {"plain", [](ZstModel&, CustomSetting&) {}, {{x, top, w, 4 * r}, {x, u, w, 2 * r}, {}, {}, {}, {}}},
        {"vertical, two sub panes",
         [](ZstModel& m, CustomSetting& s) {
             m.m_bkivvertmode = true;
             s.setNftnum_zst(2);
         },
         {{x, top, w, 4 * r}, {x, uv, w, 2 * r}, {x, uv + 2 * r + 19, w, 2 * r}, {}, {}, {}}},
        {"vertical, pane 2 maximised",
         [](ZstModel& m, CustomSetting& s) {
             m.m_bkivvertmode = true;
             s.setNftnum_zst(2);
             m.m_bftmaxflag = 1;
             // The maximised pane takes the place of both sub panes and the gap between them, 119
             // + 19 + 119 = 257 points, and the other sub pane becomes empty.
             m.m_nftmaxindex = 2;
         },
         {{x, top, w, 4 * r}, {}, {x, uv, w, 19 + 4 * r}, {}, {}, {}}},
        {"vertical, five sub panes",
         [](ZstModel& m, CustomSetting& s) {
             m.m_bkivvertmode = true;
             s.setNftnum_zst(5);
         },
         {{x, top, w, 4 * r},
          {x, uv, w, 2 * r},
          {x, uv + (2 * r + 19), w, 2 * r},
          {x, uv + 2 * (2 * r + 19), w, 2 * r},
          {x, uv + 3 * (2 * r + 19), w, 2 * r},
          {x, uv + 4 * (2 * r + 19), w, 2 * r}}},
        {"lower panes hidden",
         [](ZstModel& m, CustomSetting&) { m.m_bhideftflag = 1; },
         {{x, 15 + 5, w, 4 * r}, {}, {}, {}, {}, {}}},
        {"auction zone",
         [](ZstModel& m, CustomSetting&) {
             m.m_babjhjjzst = m.m_bshowabjhjj = true;
             // The section widths are recomputed after both flags are set, so that they take in
             // the zone. Of 562 points the zone gets 2 / 8, or 140.5, and the panes start at 143.5
             // with 421.5 left.
             m.UpdateSectionWidths();
         },
         // The default rate 4: eight sections, two of them the zone.
         {{x + 2 * w / 8, top, w - 2 * w / 8, 4 * r}, {x + 2 * w / 8, u, w - 2 * w / 8, 2 * r}, {}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.mode(f.model, f.custom);
        for (int p = 0; p < 6; ++p) {
            const FxtRect got = f.model.GetZbRect(p);
            const FxtRect& want = c.panes[static_cast<std::size_t>(p)];
            EXPECT_NEAR(got.x, want.x, 1e-3) << c.name << " pane " << p;
            EXPECT_NEAR(got.y, want.y, 1e-3) << c.name << " pane " << p;
            EXPECT_NEAR(got.width, want.width, 1e-3) << c.name << " pane " << p;
            EXPECT_NEAR(got.height, want.height, 1e-3) << c.name << " pane " << p;
        }
        // A pane number past the last one yields a rectangle without height.
        EXPECT_EQ(f.model.GetZbRect(6).height, 0) << c.name;
    }
}

// Feeds values far outside the scales as well as on them, because clamping is what keeps a line or
// bar from spilling into a neighbouring pane. Price and volume keep one point from the edges,
// indicators half a point.
TEST(ZstModelGeometry, EveryMappedYStaysInsideItsPane) {
    Fixture f;
    f.model.m_bkivvertmode = true;
    f.custom.setNftnum_zst(5);
    f.model.currInfo = zsttest::quote("600000", 1, 10);
    f.model.m_dMaxPrice = 10.6f;
    f.model.m_dMinPrice = 9.8f;
    f.model.m_dMaxVol = 1000;
    f.model.m_dMaxCCL = 500;
    f.model.m_dMinCCL = 100;
    f.model.m_MaxZb = f.model.m_MaxZb_f3 = f.model.m_MaxZb_f4 = f.model.m_MaxZb_f5 = 100;
    f.model.m_MinZb = f.model.m_MinZb_f3 = f.model.m_MinZb_f4 = f.model.m_MinZb_f5 = -100;
    const FxtRect price = f.model.GetZbRect(0);
    const FxtRect volume = f.model.GetZbRect(1);
    for (float v : {-1e6f, -5.0f, 0.0f, 9.8f, 9.9f, 10.0f, 10.6f, 11.0f, 1e6f}) {
        const float y = f.model.getYFromValue(v, 1);
        EXPECT_GE(y, price.y + 1) << v;
        EXPECT_LE(y, price.bottom() - 1) << v;
        const float y5 = f.model.getYFromValue1(v, 1, 0);
        EXPECT_GE(y5, price.y + 1) << v;
        EXPECT_LE(y5, price.bottom() - 1) << v;
    }
    for (float v : {-10.0f, 0.0f, 500.0f, 1000.0f, 5000.0f}) {
        const float y = f.model.getYFromValue(v, 0);
        EXPECT_GE(y, volume.y + 1) << v;
        EXPECT_LE(y, volume.bottom() - 1) << v;
        // Uses its own range, here 100 to 500, but shares the volume pane, so it is held to the
        // same edges.
        const float c = f.model.getCCLYFromValue(v);
        EXPECT_GE(c, volume.y + 1) << v;
        EXPECT_LE(c, volume.bottom() - 1) << v;
    }
    for (int p = 2; p <= 5; ++p) {
        const FxtRect rect = f.model.GetZbRect(p);
        for (int mode = 1; mode <= 3; ++mode) {
            for (float v : {-1e5f, -100.0f, 0.0f, 50.0f, 100.0f, 1e5f}) {
                const float y = f.model.getZBYPos(v, mode, p);
                EXPECT_GE(y, rect.y + 0.5) << p << " " << mode << " " << v;
                EXPECT_LE(y, rect.bottom() - 0.5) << p << " " << mode << " " << v;
            }
        }
    }
    // Auction bars stay within the height they are given.
    f.model.m_dmaxJhjjVol = 100;
    // The negative second argument carries the bar height, here 40, and results stay between 1 and
    // 39. A value of 1000 against a maximum of 100 would be 400 points high and is cut to 39; -50
    // counts by its size, 40 * 50 / 100 = 20.
    EXPECT_FLOAT_EQ(f.model.getYFromValue(1000, -40), 39);
    EXPECT_FLOAT_EQ(f.model.getYFromValue(0, -40), 1);
    EXPECT_FLOAT_EQ(f.model.getYFromValue11(-50, -40), 20);
    // A maximum of 0 must not lead to a division by zero; the bar falls back to its least height.
    f.model.m_dmaxJhjjVol = 0;
    EXPECT_FLOAT_EQ(f.model.getYFromValue11(50, -40), 1);
}

TEST(ZstModelGeometry, IndicatorScalesAndTheirEdges) {
    Fixture f;
    f.model.perSecHeight = 50;  // indicator panes 100 high
    const float h = 100;
    f.model.m_MaxZb_Mid = 10;
    f.model.m_MinZb_Mid = -10;
    // A missing value gets the middle height here, whether it is the marker or NaN.
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(kNoValue, 2, 1), h / 2);
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(NAN, 1, 1), h / 2);
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(0, 1, 1), h / 2);
    // Mode 1 is centred on the middle: 50 + 92 * 5 / 20 = 73. Mode 2 runs from the lower bound at
    // 0 to the upper at 92, leaving 8 points free at the top. Mode 3 gives a size, 48 * 5 / 10 =
    // 24, and the unknown mode 9 gives 0.
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(5, 1, 1), h / 2 + (h - 8) * 5 / 20);
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(-10, 2, 1), 0);
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(10, 2, 1), h - 8);
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(5, 3, 1), (h / 2 - 2) * 5 / 10);
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(5, 9, 1), 0);
    // The magnitude scale with both bounds 0 answers the reference height.
    f.model.m_MaxZb_Mid = f.model.m_MinZb_Mid = 0;
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(5, 3, 1), h / 2);
    EXPECT_FALSE(std::isnan(f.model.getZBYPos(5, 3, 1)));
    // Equal bounds on the plain scale: 8 points below the pane's top.
    EXPECT_FLOAT_EQ(f.model.getZBYPos(3, 2, 1), static_cast<float>(f.model.GetZbRect(1).y) + 8);
    // A pane number outside 0-5 reads the bottom pane.
    f.model.m_bkivvertmode = true;
    f.model.m_MaxZb = 4;
    f.model.m_MinZb = 0;
    // Both calls must read the same bounds, 0 to 4, where 2 lies halfway up the 92 usable points,
    // at 46.
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(2, 2, 9), f.model.getZBYPos2(2, 2, 2));
    EXPECT_FLOAT_EQ(f.model.getZBYPos2(2, 2, 2), (h - 8) / 2);
}

// A whole line mapped at once lands where each of its values lands alone,
// on every scale, with equal bounds, and for gaps, the no-value marker,
// infinities and values off the scale; the price pane's split scale with
// the range even about the close, wider above it, wider below it and shut.
TEST(ZstModelGeometry, LineMappingLandsWhereEachValueDoes) {
    Fixture f;
    f.model.perSecHeight = 50;
    f.model.currInfo = zsttest::quote("600000", 1, 10);
    const std::vector<float> values = {NAN, kNoValue, -INFINITY, INFINITY, -1e9f,  -10,   -3.5f, 0,   0.25f,
                                       7,   9.7f,     9.95f,     10,       10.05f, 10.8f, 12,    1e9f};
    struct Row {
        int pane;
        float maxv, minv;
        bool keptOut;
    };
    for (const auto& [maxPrice, minPrice] :
         {std::pair(10.5f, 9.5f), std::pair(10.8f, 9.7f), std::pair(10.2f, 9.1f), std::pair(10.0f, 10.0f)}) {
        f.model.m_dMaxPrice = maxPrice;
        f.model.m_dMinPrice = minPrice;
        // Equal bounds appear both as 4 and as 0, since the magnitude scale treats two zero bounds
        // specially. The last two rows differ only in whether off-scale values are kept out.
        for (const Row& r : {Row{1, 10, -10, false}, Row{1, 4, 4, false}, Row{1, 0, 0, false}, Row{2, 8, -2, false},
                             Row{0, 10.4f, 9.6f, false}, Row{0, 10.4f, 9.6f, true}}) {
            // Setting all three pairs together lets one row serve whichever pane it names.
            f.model.m_MaxZb_Mid = f.model.m_MaxZb = f.model.m_MaxZb_Top = r.maxv;
            f.model.m_MinZb_Mid = f.model.m_MinZb = f.model.m_MinZb_Top = r.minv;
            f.custom.setBnoyxztzb(r.keptOut ? 1 : 0);
            for (int mode : {1, 2, 3, 7}) {
                // Built once per line, after range, bounds and setting are in place, because the
                // single-value calls below read that same state.
                const kiv::charts::ZstZbMapping map = f.model.zbMapping(mode, r.pane);
                std::vector<float> ys(values.size());
                map.y(values.data(), ys.data(), values.size());
                for (std::size_t i = 0; i < values.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << r.pane << " " << mode << " " << values[i] << " in " << minPrice
                                                    << ".." << maxPrice);
                    const float one = f.model.getZBYPos(values[i], mode, r.pane);
                    // NaN never equals itself, so gaps need their own check. Other results are
                    // compared exactly, which requires both paths to round alike.
                    if (std::isnan(one)) {
                        EXPECT_TRUE(std::isnan(ys[i]));
                    } else {
                        EXPECT_EQ(ys[i], one);
                    }
                }
            }
        }
    }
}

// A value of -20 lies far below the 9.5 to 10.5 range. With the setting on it yields the no-value
// marker; with it off it is clamped half a point above the pane's bottom.
TEST(ZstModelGeometry, PricePaneIndicatorOffTheScaleIsNotDrawnWhenKeptOut) {
    Fixture f;
    priceLayout(f.model, 10, 10.5f, 9.5f);
    f.custom.setBnoyxztzb(1);
    EXPECT_EQ(f.model.getZBYPos(-20, 2, 0), kNoValue);
    f.custom.setBnoyxztzb(0);
    const FxtRect rect = f.model.GetZbRect(0);
    EXPECT_FLOAT_EQ(f.model.getZBYPos(-20, 2, 0), static_cast<float>(rect.bottom()) - 0.5f);
}

// Rectangles count as crossing even when slightly apart: a gap of 4 points still crosses and one
// of 5 does not, on either axis.
TEST(ZstModelGeometry, RectanglesCrossWithinFourAndAHalfPoints) {
    const FxtRect a{0, 0, 10, 10};
    EXPECT_TRUE(ZstModel::IsRectCross(a, {14, 0, 10, 10}));
    EXPECT_FALSE(ZstModel::IsRectCross(a, {15, 0, 10, 10}));
    EXPECT_TRUE(ZstModel::IsRectCross(a, {0, 14, 10, 10}));
    EXPECT_FALSE(ZstModel::IsRectCross(a, {0, 15, 10, 10}));
    EXPECT_TRUE(ZstModel::IsRectCross(a, {5, 5, 10, 10}));
}

// The steps build on one another, each changing the model left by the one before, so their order
// matters.
TEST(ZstModelGeometry, OffsetsFollowTheLayout) {
    Fixture f;
    EXPECT_FLOAT_EQ(f.model.GetNoffset1(), 5);
    EXPECT_FLOAT_EQ(f.model.GetNoffset2(), 5);
    f.model.m_bheriflag = true;
    // Landscape keeps room for the auction and overlay labels unless the
    // edition shows neither.
    EXPECT_FLOAT_EQ(f.model.GetNoffset1(), 67 - 15);
    // The 67 is measured from the top of the chart, so the 15-point title is taken off to get the
    // offset, 52.
    EXPECT_FLOAT_EQ(f.model.GetNoffset2(), 19);
    f.custom.setBtirbflag(1);
    EXPECT_FLOAT_EQ(f.model.GetNoffset1(), 5);  // neither auction nor overlay
    f.model.m_babjhjjzst = f.model.m_bshowabjhjj = true;
    // Showing the auction zone brings the label room back even with the edition flag set.
    EXPECT_FLOAT_EQ(f.model.GetNoffset1(), 67 - 15);
    f.custom.setBtirbflag(0);
    f.model.m_bkivvertmode = true;
    f.custom.setBtirbflag(1);
    // The vertical layout drops the label room although the zone is still on, while the landscape
    // gap of 19 stays in place of the usual 31.
    EXPECT_FLOAT_EQ(f.model.GetNoffset1(), 5);
    EXPECT_FLOAT_EQ(f.model.GetNoffset2(), 19);
    // Hiding the lower panes brings the second offset back to 5, overriding landscape and vertical
    // alike.
    f.model.m_bhideftflag = 1;
    EXPECT_FLOAT_EQ(f.model.GetNoffset2(), 5);
}

}  // namespace
