// The drawing surface's geometry and mappings from a model filled by hand:
// bar slots, the half width, price and indicator mappings, the line
// palette, the gap finder and its labels, own-trade placement and date
// texts.
#include <gtest/gtest.h>

#include "charts/kline/SurfaceFixture.h"

using namespace kivtest;

TEST(KlineSurfaceMap, SlotRangesWithTheDragOffsetAndTheZoomFlag) {
    struct Case {
        float offset;
        int left;
        bool zoom;
        int first, end;
    } const cases[] = {
        {0, 5, false, 0, 5},  {3, 5, false, -1, 6}, {3, 0, false, 0, 5},  {3, 5, true, -1, 5},
        {-3, 5, false, 0, 6}, {-3, 5, true, 0, 5},  {-3, 0, false, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.left << " " << c.zoom);
        SurfaceChart s;
        s.model.m_fklineoffset = c.offset;
        s.model.m_LeftNum = c.left;
        s.model.m_bzoomflag = c.zoom;
        const DataFxtDrawViewEx::SlotRange r = s.surface.slotRange();
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.end, c.end);
    }
    // Slot centres: the offset, the pitch, the pane's left edge, the half
    // width and 2.
    SurfaceChart s;
    EXPECT_FLOAT_EQ(s.surface.slotX(0, 0), 12);
    EXPECT_FLOAT_EQ(s.surface.slotX(3, 0), 132);
    s.model.m_fklineoffset = 7.5f;
    EXPECT_FLOAT_EQ(s.surface.slotX(-1, 10), 7.5f - 40 + 10 + 10 + 2);
}

TEST(KlineSurfaceMap, HalfWidthRounding) {
    const struct {
        float x, half;
    } cases[] = {{2.26f, 2.5f}, {2.0f, 2.0f}, {0.57f, 0.5f}, {0.62f, 1.0f}, {0.3f, 0.5f}, {0.09f, 0}, {0.1f, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(DataFxtDrawViewEx::Get5Rate(c.x), c.half) << c.x;
}

TEST(KlineSurfaceMap, PriceMapping) {
    SurfaceChart s;
    EXPECT_FLOAT_EQ(s.surface.getYPos(0, 1), 100);  // the minimum on the pane's bottom edge
    EXPECT_FLOAT_EQ(s.surface.getYPos(7.5f, 1), 25);
    EXPECT_TRUE(std::isnan(s.surface.getYPos(kNoValue, 1)));
    EXPECT_TRUE(std::isnan(s.surface.getYPos(NAN, 1)));
    // Volume lengths, and none without a largest volume.
    EXPECT_FLOAT_EQ(s.surface.getYPos(500, 0), 50);
    s.model.m_MaxVol = 0;
    EXPECT_FLOAT_EQ(s.surface.getYPos(500, 0), 0);
    EXPECT_FLOAT_EQ(s.surface.getYPos4(50, 0, 80, 100), 40);
    EXPECT_FLOAT_EQ(s.surface.getYPos4(50, 0, 80, 0.0001f), 0);
    EXPECT_TRUE(std::isnan(s.surface.getYPos4(kNoValue, 0, 80, 100)));
    // The zero-based axis.
    s.surface.settings.bnoyxztzb = true;
    EXPECT_FLOAT_EQ(s.surface.getYPos4(5, 1, 0, 0), 50);
    // A flat price range has no scale: nothing is placed.
    s.model.m_PricePerUnit = 0;
    EXPECT_TRUE(std::isnan(s.surface.getYPos(5, 1)));
}

TEST(KlineSurfaceMap, IndicatorMappingBySecNum) {
    SurfaceChart s;
    FxtModel& m = s.model;
    const int bottom = 2;
    // The bottom pane is 100 high.
    m.m_MaxZb = m.m_MinZb = 3;
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(3, 1, 1, bottom), 2);   // max = min = v
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(4, 1, 1, bottom), 50);  // secNum 1: H/2
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(4, 2, 1, bottom), 92);  // secNum 2: H - 8
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(kNoValue, 2, 1, bottom), 50);
    m.m_MaxZb = 10;
    m.m_MinZb = -10;
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(10, 1, 1, bottom), 96);  // max at H - 4
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(-10, 1, 1, bottom), 4);  // min at 4
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(0, 2, 1, bottom), 46);
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(5, 3, 1, bottom), 24);   // L = 48, A = 10
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(50, 3, 1, bottom), 48);  // clamped to L
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(5, 9, 1, bottom), 0);
    EXPECT_FLOAT_EQ(s.surface.getZBYPos(10, 1, 1, bottom), 220 - 96);
    // Outside the pane: clamped half a point inside.
    EXPECT_FLOAT_EQ(s.surface.getZBYPos(1000, 2, 1, bottom), 120.5f);
    EXPECT_FLOAT_EQ(s.surface.getZBYPos(-1000, 2, 1, bottom), 219.5f);
    // A flat scale in secNum 3 still stays within +-L.
    m.m_MaxZb = m.m_MinZb = 0;
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(5, 3, 1, bottom), 48);
}

TEST(KlineSurfaceMap, MainPaneIndicatorClampOrMarker) {
    SurfaceChart s;
    FxtModel& m = s.model;
    m.m_ntopzbindex = 5;
    FxtSurfaceFormula shared;
    shared.name = "MA";
    shared.mainMode = 1;
    shared.lines.push_back({});
    s.formulas[5] = shared;
    // Sharing the price axis: the price mapping.
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(7.5f, 2, 5, 0), 75);
    EXPECT_FLOAT_EQ(s.surface.getZBYPos(20, 2, 5, 0), 0.5f);  // above the pane: half a point inside
    s.surface.settings.bnoyxztzb = true;
    EXPECT_EQ(s.surface.getZBYPos(20, 2, 5, 0), kNoValue);  // not drawn
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(5, 2, 5, 0), 50);  // H (v - min) / (max - min)
    m.m_MaxPrice = m.m_MinPrice = 0;
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(5, 2, 5, 0), 50);  // a flat range is never divided by
    // Another axis mode maps as secNum 1 with the pane's range.
    s.formulas[5].mainMode = 0;
    s.surface.seriesChanged();  // a formula changes with a new calculation
    s.surface.settings.bnoyxztzb = false;
    m.m_MaxZb_top = 10;
    m.m_MinZb_top = 0;
    EXPECT_FLOAT_EQ(s.surface.getZBYPos2(10, 2, 5, 0), 96);
}

TEST(KlineSurfaceMap, LinePalette) {
    SurfaceChart s;
    const QColor own(10, 20, 30);
    const std::uint32_t packed = 10 | 20 << 8 | 30 << 16;
    FxtSurfaceFormula f;
    f.lines = {{0, 0xFFFFFFFFu, 1}, {0, 0xFFFFFFFFu, 1}, {0, packed, 1}, {0, packed, 0}};
    EXPECT_EQ(*s.surface.GetLineColor(&f, 1, 0), s.surface.colours.HQ_ZBCOLOR[1]);
    EXPECT_EQ(*s.surface.GetLineColor(&f, 2, 0), own);
    // A width of 0 gives no colour of its own.
    EXPECT_EQ(*s.surface.GetLineColor(&f, 3, 0), s.surface.colours.HQ_ZBCOLOR[2]);
    // From line 1 on (the volume pane): the palette starts at 1.
    EXPECT_EQ(*s.surface.GetLineColor(&f, 1, 1), s.surface.colours.HQ_ZBCOLOR[1]);
    EXPECT_EQ(*s.surface.GetLineColor(&f, 3, 1), s.surface.colours.HQ_ZBCOLOR[2]);
    EXPECT_FALSE(s.surface.GetLineColor(&f, 0, 4));
    EXPECT_FALSE(s.surface.GetLineColor(&f, 9, 0));
    EXPECT_EQ(*s.surface.GetLineColor(nullptr, 0, 0), QColor(Qt::transparent));
    // More than six uncoloured lines go round the six colours again.
    FxtSurfaceFormula eight;
    eight.lines.assign(8, {0, 0xFFFFFFFFu, 1});
    EXPECT_EQ(*s.surface.GetLineColor(&eight, 6, 0), s.surface.colours.HQ_ZBCOLOR[0]);
    EXPECT_EQ(*s.surface.GetLineColor(&eight, 7, 0), s.surface.colours.HQ_ZBCOLOR[1]);
}

TEST(KlineSurfaceMap, NetValueMarkets) {
    SurfaceChart s;
    for (const int setcode : {33, 34, 38, 56, 57, 58}) EXPECT_TRUE(s.surface.IsDotLine(setcode)) << setcode;
    for (const int setcode : {0, 1, 31, 47}) EXPECT_FALSE(s.surface.IsDotLine(setcode)) << setcode;
    s.surface.state.bjzflag = true;
    EXPECT_TRUE(s.surface.IsDotLine(1));
}

TEST(KlineSurfaceMap, PriceGaps) {
    SurfaceChart s;
    s.surface.state.showQk = true;
    s.surface.settings.nmaxqknum = 5;
    // Touching fills: the third bar's low equals the second's high.
    s.bars({{{1, 2, 1, 2, 0}}, {{3, 4, 3, 4, 0}}, {{4, 5, 4, 5, 0}}});
    std::vector<DataFxtDrawViewEx::Gap> gaps = s.surface.findGaps();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].slot, 0);
    EXPECT_TRUE(gaps[0].up);
    EXPECT_FLOAT_EQ(gaps[0].bottom, 2);
    EXPECT_FLOAT_EQ(gaps[0].top, 3);
    // The newest bar is never an origin, even above an open gap.
    s.bars({{{1, 2, 1, 2, 0}}, {{1, 2, 1, 2, 0}}, {{5, 6, 5, 6, 0}}});
    EXPECT_TRUE(s.surface.findGaps().empty() == false);
    EXPECT_EQ(s.surface.findGaps().front().slot, 1);
    EXPECT_EQ(s.surface.findGaps().size(), 1u);
    // Five open gaps, three banded: the newest origins.
    s.model.m_DrawNum = 6;
    s.bars({{{1, 1.5f, 1, 1.5f, 0}},
            {{2, 2.5f, 2, 2.5f, 0}},
            {{3, 3.5f, 3, 3.5f, 0}},
            {{4, 4.5f, 4, 4.5f, 0}},
            {{5, 5.5f, 5, 5.5f, 0}},
            {{6, 6.5f, 6, 6.5f, 0}}});
    EXPECT_EQ(s.surface.findGaps().size(), 5u);
    s.surface.settings.nmaxqknum = 3;
    gaps = s.surface.findGaps();
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_EQ(gaps[0].slot, 4);
    EXPECT_EQ(gaps[1].slot, 3);
    EXPECT_EQ(gaps[2].slot, 2);
    // Switched off, or no band allowed.
    s.surface.settings.nmaxqknum = 0;
    EXPECT_TRUE(s.surface.findGaps().empty());
    s.surface.settings.nmaxqknum = 3;
    s.surface.state.showQk = false;
    EXPECT_TRUE(s.surface.findGaps().empty());
    // A down gap.
    s.surface.state.showQk = true;
    s.model.m_DrawNum = 3;
    s.bars({{{10, 10.5f, 10, 10, 0}}, {{9.5f, 9.8f, 9.4f, 9.6f, 0}}, {{9.5f, 9.7f, 9.3f, 9.4f, 0}}});
    gaps = s.surface.findGaps();
    ASSERT_FALSE(gaps.empty());
    const DataFxtDrawViewEx::Gap& down = gaps.back();
    EXPECT_FALSE(down.up);
    EXPECT_FLOAT_EQ(down.top, 10);
    EXPECT_FLOAT_EQ(down.bottom, 9.8f);
    EXPECT_EQ(s.surface.gapLabel(down), QStringLiteral("10.00-9.80"));
    EXPECT_EQ(s.surface.gapLabel({0, true, 10.2f, 10.5f}), QStringLiteral("10.50-10.20"));
}

// A gap's label starts just right of its band, below an up gap and above a
// down gap; the newest gaps start near the pane's right edge, and their
// labels end inside the pane instead of running over the price axis.
TEST(KlineSurfaceMap, GapLabelsStayInsideThePricePane) {
    SurfaceChart s;
    const double h = s.surface.halfWidth();
    const QSizeF label(60, 14);
    const struct {
        DataFxtDrawViewEx::Gap gap;
        double x, y;
    } cases[] = {
        {{0, true, 2, 3}, 12 + h + 2, 80},                          // below the band's lower edge
        {{1, false, 4, 5}, 52 + h + 2, 50 - 14},                    // above the band's upper edge
        {{4, true, 2, 3}, 200 - 2 - 60, 80},                        // would end at 236, past the edge at 200
        {{3, false, 4, 5}, std::min(132 + h + 2, 138.0), 50 - 14},  // ends 2 px inside at most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap.slot << (c.gap.up ? " up" : " down"));
        const QPointF at = s.surface.gapLabelAt(c.gap, label);
        EXPECT_DOUBLE_EQ(at.x(), c.x);
        EXPECT_DOUBLE_EQ(at.y(), c.y);
        EXPECT_LE(at.x() + label.width(), 200 - 2);
    }
}

TEST(KlineSurfaceMap, OwnTradePlacementAndDateTexts) {
    SurfaceChart s;
    s.surface.state.ownTrades = QVariantMap{
        {QStringLiteral("cccbj"), QStringLiteral("5.5")},
        {QStringLiteral("date"), QVariantList{20240312, QStringLiteral("20240313")}},
        {QStringLiteral("20240312"),
         QVariantList{
             QVariantMap{{QStringLiteral("mmfx"), 0}, {QStringLiteral("cjjg"), 5.0}, {QStringLiteral("cjsl"), 100}},
             QVariantMap{{QStringLiteral("mmfx"), 1}, {QStringLiteral("cjjg"), 6.0}, {QStringLiteral("cjsl"), 100}},
             QVariantMap{{QStringLiteral("mmfx"), 7}, {QStringLiteral("cjjg"), 9.0}, {QStringLiteral("cjsl"), 1}}}},
        {QStringLiteral("20240313"),
         QVariantList{
             QVariantMap{{QStringLiteral("mmfx"), 0}, {QStringLiteral("cjjg"), 5.0}, {QStringLiteral("cjsl"), 200}}}},
    };
    const DataFxtDrawViewEx::OwnTrade both = s.surface.ownTradeOf(20240312);
    EXPECT_TRUE(both.buy && both.sell);
    EXPECT_DOUBLE_EQ(both.buyAmount / both.buyQty, 5);
    EXPECT_DOUBLE_EQ(both.sellAmount / both.sellQty, 6);
    const DataFxtDrawViewEx::OwnTrade buys = s.surface.ownTradeOf(20240313);
    EXPECT_TRUE(buys.buy && !buys.sell);
    EXPECT_FALSE(s.surface.ownTradeOf(20240314).buy);

    Analyse_Unit bar, prev;
    bar.closep = 5;
    prev.closep = 4;
    const float yH = 40, yL = 60, m = 10;
    // Both sides, average buy below average sell: below the candle.
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(both, bar, prev, yH, yL, m), 80);
    DataFxtDrawViewEx::OwnTrade highBuy = both;
    highBuy.buyAmount = 700;
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(highBuy, bar, prev, yH, yL, m), 10);
    // Buys only at the close: above when the close did not fall.
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(buys, bar, prev, yH, yL, m), 10);
    prev.closep = 6;
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(buys, bar, prev, yH, yL, m), 80);
    // Buys below the close: below.
    bar.closep = 5.5f;
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(buys, bar, prev, yH, yL, m), 80);
    // Clamped: 2 below the top, and ending 2 above the bottom.
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(highBuy, bar, prev, 15, 60, m), 2);
    EXPECT_FLOAT_EQ(s.surface.ownTradeY(buys, bar, prev, 40, 85, m), 88);

    struct Date {
        int period;
        bool tirb, vert;
        const char* text;
    } const dates[] = {
        {0, false, false, "24/03/15"}, {0, false, true, "03/15"},      {7, true, false, "2024/03/15"},
        {4, false, true, "24/03/15"},  {4, true, false, "2024/03/15"}, {5, false, false, "24/03"},
        {11, false, true, "24/03"},    {6, true, true, "2024/03/15"},  {9, false, false, ""},
    };
    for (const Date& d : dates) {
        SCOPED_TRACE(testing::Message() << d.period << d.tirb << d.vert);
        s.model.periodIndex = d.period;
        s.model.m_bkivvertmode = d.vert;
        s.surface.settings.btirbflag = d.tirb;
        EXPECT_EQ(s.surface.dateLabel(20240315), QString::fromLatin1(d.text));
    }
}

TEST(KlineSurfaceMap, RangeCheck) {
    SurfaceChart s;
    FxtModel& m = s.model;
    s.bars({{{2, 3, 1, 3, 100}}, {{2, 3, 1, 3, 100}}});
    m.m_MaxZb_mid = m.m_MaxZb_f3 = 50;
    EXPECT_FALSE(s.surface.barsOutOfRange());
    m.m_AnalyseData[1].highp = 11;
    EXPECT_TRUE(s.surface.barsOutOfRange());
    m.m_AnalyseData[1].highp = 3;
    m.m_AnalyseData[1].lowp = -1;
    EXPECT_TRUE(s.surface.barsOutOfRange());
    m.m_AnalyseData[1].lowp = 1;
    m.m_AnalyseData[1].volumn = 1001;
    EXPECT_TRUE(s.surface.barsOutOfRange());
    // The volume formula's pane: its largest value times the unit.
    m.m_AnalyseData[1].volumn = 100;
    m.m_nmidzbindex = m.m_nvolzbindex;
    m.m_bshowmidzbflag = true;
    EXPECT_TRUE(s.surface.barsOutOfRange());
    s.surface.state.volUnit = 2;
    EXPECT_FALSE(s.surface.barsOutOfRange());
    // In the third extra pane it does not count.
    s.surface.state.volUnit = 1;
    m.m_bshowmidzbflag = false;
    m.m_nf3zbindex = m.m_nvolzbindex;
    m.m_bshowf3zbflag = true;
    EXPECT_FALSE(s.surface.barsOutOfRange());
}

TEST(KlineSurfaceMap, VolumeUnitOfTheVolumeFormula) {
    SurfaceChart s;
    FxtModel& m = s.model;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 5000}}});
    EXPECT_FLOAT_EQ(DataFxtDrawViewEx::volumeUnit(m), 1);  // no volume pane
    m.m_nmidzbindex = m.m_nvolzbindex;
    m.m_ZbDataMid.assign(2, zb_Unit{});
    m.m_ZbDataMid[0].SetFloatValue(1, 10);
    m.m_ZbDataMid[1].SetFloatValue(1, 50);  // the formula counts hundreds
    EXPECT_FLOAT_EQ(DataFxtDrawViewEx::volumeUnit(m), 100);
}

namespace {

class FakeChip : public FxtChipPanel {
public:
    double alpha() const override { return shownAlpha; }
    void ShowChipInfo(int slot) override { now << slot; }
    void ShowChipInfo2(int slot) override { queued << slot; }
    void bringToFront() override { ++fronts; }
    double shownAlpha = 1;
    QList<int> now, queued;
    int fronts = 0;
};

}  // namespace

TEST(KlineSurfaceMap, StripsAndChipPanel) {
    SurfaceChart s;
    FxtModel& m = s.model;
    m.kLineRect = {40, 30, 700.2, 300};
    m.zbRect = {40, 350, 700.2, 100};
    m.titleHeight = 13;
    // Hidden: only the strips.
    FxtChipLayout l = s.surface.chipLayout(1000, false, 20);
    EXPECT_FALSE(l.shown);
    EXPECT_DOUBLE_EQ(l.right.x, 740.7f);
    EXPECT_DOUBLE_EQ(l.right.width, 1000 - static_cast<double>(740.7f));
    EXPECT_DOUBLE_EQ(l.right.height, 450);  // the lowest pane's bottom
    EXPECT_EQ(l.panel, FxtRect{});
    EXPECT_EQ(l.left, FxtRect{});
    m.m_bdynaMode = true;
    l = s.surface.chipLayout(1000, true, 20);
    EXPECT_EQ(l.left, (FxtRect{0, 0, 37, 450}));
    ASSERT_TRUE(l.shown);
    // Below the title strip: 30 - 13 + 0.5, down to the lowest bottom.
    EXPECT_DOUBLE_EQ(l.back.y, 17.5);
    EXPECT_DOUBLE_EQ(l.back.height, 433);
    EXPECT_DOUBLE_EQ(l.panel.x, 5);
    EXPECT_DOUBLE_EQ(l.panel.width, l.right.width - 10);
    s.surface.settings.btirbflag = true;
    EXPECT_DOUBLE_EQ(s.surface.chipLayout(1000, true, 20).back.y, 10.5);

    FakeChip chip;
    s.surface.chip = &chip;
    m.m_LeftNum = 30;
    s.surface.drawChip(42);
    s.surface.ShowChipInfo(7);
    EXPECT_EQ(chip.now, QList<int>{12});
    EXPECT_EQ(chip.queued, QList<int>{7});
    EXPECT_EQ(chip.fronts, 1);
    chip.shownAlpha = 0.5;  // not shown: nothing follows
    s.surface.drawChip(43);
    s.surface.ShowChipInfo(8);
    EXPECT_EQ(chip.now.size(), 1);
    EXPECT_EQ(chip.queued.size(), 1);
}
