#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LayoutFixture.h"
#include "formula/calc_series.h"

using namespace kiv::charts;
using kivtest::LayoutChart;
using kivtest::LayoutModes;

namespace {

// Bars rising from 10 by 0.1 a day, from 2 January on.
void feed(LayoutChart& chart, int decimals = 2, bool index = false, int count = 40) {
    FxtModel& m = chart.model;
    m.m_AnalyseData.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = m.m_AnalyseData[static_cast<std::size_t>(i)];
        b.date = 20240102 + i;
        b.lowp = 10 + 0.1f * i;
        b.highp = b.lowp + 0.5f;
    }
    EKivSinHqInfo q;
    q.setcode = 1;
    q.zsflag = index ? 1 : 0;
    q.dataPreMac = decimals;
    m.currInfo = q;
    m.m_LeftNum = 0;
    m.m_DrawNum = count;
    m.m_MaxPrice = 14.5f;
    m.m_MinPrice = 10;
    m.m_MaxVol = 2e6f;
}

}  // namespace

// The volume pane's scale reads trading units as every volume text does
// (万, 亿): the volume formula's range where the pane shows it, else the
// largest bar over the security's volume unit.
TEST(KlineLayoutAxes, VolumeScalesReadTradingUnits) {
    struct Case {
        int pane;
        float range;      // the volume formula's range in that pane (hands)
        float maxVolume;  // the largest visible bar (shares)
        double fraction;
        const char* text;
    } cases[] = {
        {2, 823456, 0, 1, "82.3万"},   {2, 823456, 0, 0.5, "41.2万"},
        {2, 99999, 0, 1, "99999"},     {2, 2.5e8f, 0, 1, "2.5亿"},
        {1, 3483169, 0, 1, "348.3万"}, {3, 120000, 0, 1, "12.0万"},
        {2, 0, 5e7f, 1, "50.0万"},     {2, 0, 0, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pane << " " << c.range << " " << c.maxVolume << " " << c.fraction);
        LayoutChart chart;
        feed(chart);
        FxtModel& m = chart.model;
        m.m_fvolunit = 100;  // shares and hands of a share
        m.m_nbotzbindex = m.m_nmidzbindex = m.m_nf3zbindex = c.range > 0 ? m.m_nvolzbindex : 4;
        m.m_MaxZb = m.m_MaxZb_mid = m.m_MaxZb_f3 = c.range;
        m.m_MaxVol = c.maxVolume;
        EXPECT_EQ(chart.layout.GetVolAxis(c.pane, c.fraction), QString::fromUtf8(c.text));
    }
    // No bars, or the main pane maximised: no text.
    LayoutChart chart;
    feed(chart);
    chart.model.m_bftmaxflag = true;
    chart.model.m_nftmaxindex = 0;
    EXPECT_EQ(chart.layout.GetVolAxis(2, 1), QString());
    LayoutChart empty;
    EXPECT_EQ(empty.layout.GetVolAxis(2, 1), QString());
}

TEST(KlineLayoutAxes, IndicatorFormsByFormulaName) {
    struct Case {
        int formula;  // 1 MACD, 2 OBV, 3 AMO, 4 other
        int decimals;
        float high, low;
        const char* top;
        const char* middle;
        const char* bottom;
    } cases[] = {
        {1, 2, 0.56f, -0.53f, "0.56", "0", "-0.53"},
        {1, 3, 1.5f, -2.25f, "1.500", "0", "-2.250"},
        {2, 2, 4e8f, -2e8f, "400百万", "10000.00万", "-200000000.00"},
        {2, 3, 4e8f, 0, "400.00百万", "200.00百万", "0.000"},
        {2, 1, 3e6f, 0, "300.0万", "150.0万", "0.0"},
        {2, 0, 3e6f, 0, "300万", "150万", "0"},
        {2, 5, 3e6f, 0, "300.000万", "150.000万", "0.000"},
        {2, 2, 5e5f, -2e8f, "500000.00", "-99750000.00", "-200000000.00"},
        {3, 2, 900, 100, "900", "500", ""},
        {4, 2, 80, 20, "80.00", "50.00", "20.00"},
        {4, 4, 80, 20, "80.000", "50.000", "20.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.formula << " " << c.decimals);
        LayoutChart chart;
        feed(chart, c.decimals);
        chart.model.m_nbotzbindex = c.formula;
        chart.model.m_MaxZb = c.high;
        chart.model.m_MinZb = c.low;
        EXPECT_EQ(chart.layout.GetZbAxis(2, 0), QString::fromUtf8(c.top));
        EXPECT_EQ(chart.layout.GetZbAxis(2, 1), QString::fromUtf8(c.middle));
        EXPECT_EQ(chart.layout.GetZbAxis(2, 2), QString::fromUtf8(c.bottom));
    }
    // An unset range end gives no text; the panes pick their own ranges.
    LayoutChart chart;
    feed(chart);
    chart.model.m_MaxZb = kNoValue;
    EXPECT_EQ(chart.layout.GetZbAxis(2, 0), QString());
    chart.model.m_nf3zbindex = 4;
    chart.model.m_MaxZb_f3 = 3;
    chart.model.m_MinZb_f3 = 1;
    EXPECT_EQ(chart.layout.GetZbAxis(3, 1), QStringLiteral("2.00"));
    EXPECT_EQ(chart.layout.GetFtZbIndex(7), chart.model.m_nbotzbindex);
}

TEST(KlineLayoutAxes, PriceTextsDecimalsAndDates) {
    struct Case {
        int decimals;
        bool index;
        float top;
        const char* text;
    } cases[] = {
        {6, false, 14.5f, "14.5000"},                                 // at most four decimals
        {2, false, 14.5f, "14.50"},   {2, true, 3012.75f, "3013"},    // an index above 1000: none
        {2, true, 999.5f, "999.50"},  {99, false, 14.5f, "14.5000"},  // a corrupt record is held to the format's range
        {-3, false, 14.5f, "14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        LayoutChart chart;
        feed(chart, c.decimals, c.index);
        chart.model.m_MaxPrice = c.top;
        EXPECT_EQ(chart.layout.GetAxisPrice(0), QString::fromUtf8(c.text));
    }
    LayoutChart chart;
    feed(chart);
    EXPECT_EQ(chart.layout.GetMainAxis(2, std::nanf("")), QString());
    EXPECT_EQ(chart.layout.GetMainAxis(2, kNoValue), QString());
    // Month and day of the window's ends, four digits with the zero kept.
    chart.model.m_LeftNum = 3;  // 5 January
    chart.model.m_DrawNum = 100;
    chart.layout.drawAxis();
    EXPECT_EQ(chart.label("minDate").text, QStringLiteral("0105"));
    EXPECT_EQ(chart.label("maxDate").text, QStringLiteral("0141"));  // the last bar, 20240141
    chart.model.m_LeftNum = 40;
    chart.layout.drawAxis();
    EXPECT_EQ(chart.label("minDate").text, QString());
}

TEST(KlineLayoutAxes, AxisLabelsOfEachLayout) {
    // Standard layout: each price label reads the price of its own grid line.
    LayoutChart chart;
    feed(chart);
    FxtModel& m = chart.model;
    m.m_PricePerUnit = 6 * m.m_fPerUnitHeight / (m.m_MaxPrice - m.m_MinPrice);
    m.m_MaxZb_mid = 200000;  // the volume pane's range: 20 万 hands
    chart.layout.drawAxis();
    for (std::size_t i = 0; i < 5; ++i) {
        const double y = m.kLineRect.y + (i + 1) * m.m_fPerUnitHeight;
        const double price = m.m_MinPrice + (m.kLineRect.bottom() - y) / m.m_PricePerUnit;
        EXPECT_EQ(chart.axis(i).text, QString::number(price, 'f', 2)) << i;
    }
    // The volume pane's top and middle in hands, as volumes read; the texts
    // carry their unit.
    EXPECT_EQ(chart.axis(5).text, QStringLiteral("20.0万"));
    EXPECT_EQ(chart.axis(6).text, QStringLiteral("10.0万"));
    EXPECT_EQ(chart.axis(7).text, QString());
    // The day chart of a stock hides the fifth price label.
    EXPECT_EQ(chart.axis(4).opacity, 0);
    feed(chart, 2, true);
    chart.layout.drawAxis();
    EXPECT_EQ(chart.axis(4).opacity, 1);

    // Two-pane: seven price labels in eighths of the range, label 7 empty.
    LayoutChart two({.twomode = true});
    feed(two);
    two.layout.drawAxis();
    EXPECT_EQ(two.axis(0).text, QStringLiteral("13.94"));  // 14.5 - 4.5 / 8
    EXPECT_EQ(two.axis(6).text, QStringLiteral("10.56"));
    EXPECT_EQ(two.axis(7).text, QString());

    // Vertical: the price labels on grid levels 0, 2, 4, 6, 8, the volume
    // pane's top value in units of one, the bottom pane's pair on its pane.
    LayoutChart vertical({.height = 600, .vertical = true, .dyna = true, .nftnum = 3});
    feed(vertical);
    FxtModel& v = vertical.model;
    v.m_MaxZb_mid = 2000000;
    v.m_nbotzbindex = 4;
    v.m_MaxZb = 80;
    v.m_MinZb = 20;
    vertical.layout.drawAxis();
    EXPECT_EQ(vertical.axis(0).text, QStringLiteral("14.50"));
    EXPECT_EQ(vertical.axis(0).frame.y, v.kLineRect.y - 4);
    EXPECT_EQ(vertical.axis(6).text, QStringLiteral("10.00"));
    EXPECT_EQ(vertical.axis(6).frame.y, static_cast<float>(v.kLineRect.y + 8 * v.m_fPerUnitHeight - 16));
    EXPECT_NEAR(vertical.axis(2).frame.y, v.kLineRect.y + 2 * v.m_fPerUnitHeight - 7, 0.01);
    EXPECT_EQ(vertical.axis(7).text, QString());
    EXPECT_EQ(vertical.axis(8).text, QStringLiteral("200.0万"));
    // In the value column right of the panes.
    const double kRight = v.kLineRect.x + v.kLineRect.width;
    EXPECT_EQ(vertical.axis(8).frame, (FxtRect{kRight + 2, v.volRect.y - 4, v.m_faxiscolumn - 3, 20}));
    EXPECT_EQ(vertical.axis(11).text, QStringLiteral("80.00"));
    EXPECT_EQ(vertical.axis(11).frame.y, v.zbRect.y - 4);
    EXPECT_EQ(vertical.axis(12).text, QStringLiteral("20.00"));
    EXPECT_NEAR(vertical.axis(12).frame.y, v.zbRect.y + v.m_zbrectHeight - 16, 0.01);
    // Fonts are fitted to the label: a long text falls back to size 8.
    EXPECT_EQ(vertical.axis(11).fontSize, 11);
    v.m_MaxZb = 1e30f;
    vertical.layout.drawAxis();
    EXPECT_EQ(vertical.axis(11).fontSize, 8);
}

TEST(KlineLayoutAxes, HighestAndLowestPriceMarks) {
    LayoutChart chart;
    feed(chart);
    FxtModel& m = chart.model;
    m.m_PricePerUnit = 6 * m.m_fPerUnitHeight / (m.m_MaxPrice - m.m_MinPrice);
    m.dPer = 20;
    m.m_dWidth = 6;  // half of it, 3, is already a multiple of 0.5
    const FxtRect& k = m.kLineRect;
    struct Case {
        int maxIndex, minIndex;
        double maxX, minX;
    } cases[] = {
        {39, 0, k.x + k.width - 81, k.x + 1},  // held inside the pane at both ends
        {20, 5, k.x + 3 + 400 - 15, k.x + 3 + 100 - 15},
    };
    FxtLabelBoard& board = chart.layout.board();
    FxtLabel& high = board.at(board.viewWithTag(23));
    FxtLabel& low = board.at(board.viewWithTag(24));
    for (const Case& c : cases) {
        m.m_MaxIndex = c.maxIndex;
        m.m_MinIndex = c.minIndex;
        chart.layout.drawMaxMinPrice();
        EXPECT_NEAR(high.frame.x, c.maxX, 0.01) << c.maxIndex;
        EXPECT_NEAR(low.frame.x, c.minX, 0.01) << c.minIndex;
        EXPECT_EQ(high.frame.width, 80);
        EXPECT_EQ(high.text, QString::number(m.m_AnalyseData[static_cast<std::size_t>(c.maxIndex)].highp, 'f', 2));
        EXPECT_GE(high.frame.y, k.y);
        EXPECT_LE(low.frame.y, k.bottom() - m.dateHeight);
    }
    // An index past the bars leaves its mark as it was.
    const FxtRect before = high.frame;
    m.m_MaxIndex = 400;
    chart.layout.drawMaxMinPrice();
    EXPECT_EQ(high.frame, before);
    // A main-pane formula that replaces the candles: no marks.
    m.m_MaxIndex = 10;
    m.m_ntopzbindex = 6;
    chart.layout.drawMaxMinPrice();
    EXPECT_EQ(high.frame, before);
}

TEST(KlineLayoutAxes, LineColoursAndSmallQueries) {
    LayoutChart chart;
    const FxtLabelColours& c = chart.layout.colours;
    const FxtLineColour plain{};
    const FxtLineColour own{true, 0x00FF0000u, 1};
    // The third line has its own colour; default lines take the palette in
    // turn, and past the sixth entry it wraps round.
    const std::vector<FxtLineColour> lines{plain, plain, own, plain, plain, plain, plain, plain, plain};
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 0, 0), c.zb(0));
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 1, 0), c.zb(1));
    EXPECT_NE(chart.layout.GetLineColor(&lines, 2, 0), c.zb(2));
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 3, 0), c.zb(2));
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 8, 0), c.zb(1));  // the eighth default line: entry 7 wraps to 1
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 8, 3), c.zb(8));
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 1, 9), std::nullopt);
    EXPECT_EQ(chart.layout.GetLineColor(&lines, 12, 0), std::nullopt);
    EXPECT_EQ(chart.layout.GetLineColor(nullptr, 0, 0), QColor(Qt::transparent));
    // A colour word whose flag is not positive does not count.
    const std::vector<FxtLineColour> unflagged{{true, 0x00FF0000u, 0}};
    EXPECT_EQ(chart.layout.GetLineColor(&unflagged, 0, 0), c.zb(0));

    EXPECT_TRUE(FxtLayout::IsPtInRect(10, 20, {10, 20, 5, 5}));
    EXPECT_TRUE(FxtLayout::IsPtInRect(15, 25, {10, 20, 5, 5}));
    EXPECT_FALSE(FxtLayout::IsPtInRect(15.1, 25, {10, 20, 5, 5}));
    EXPECT_FALSE(FxtLayout::IsPtInRect(10, 20, {10, 20, 0.00005, 5}));

    // The chip panel's axis: label 0 is 20 high and the sample 14.
    const float PU = chart.model.m_fPerUnitHeight;
    EXPECT_FLOAT_EQ(chart.layout.GetAxisTop(0), 3 - 4);
    EXPECT_FLOAT_EQ(chart.layout.GetAxisTop(3), 3 + 3 * PU - 7);
    EXPECT_FLOAT_EQ(chart.layout.GetAxisTop(8), 3 + 8 * PU - 16);
    EXPECT_NEAR(chart.layout.GetZbBot(), chart.model.zbRect.bottom(), 0.01);
}

// The vertical and landscape compact layouts keep their value labels in a
// column right of the panes: no value stands over a candle or over another
// value, and every pane has its scale.
TEST(KlineLayoutAxes, CompactLayoutsKeepTheirValuesInAColumnRightOfThePanes) {
    struct Case {
        const char* what;
        LayoutModes modes;
        std::size_t labels;  // value labels with a text
    } cases[] = {
        // Five prices, the volume pane's top, two values each other pane.
        {"vertical, five panes", {.height = 700, .vertical = true, .dyna = true, .nftnum = 5}, 5 + 1 + 2 * 4},
        {"vertical, two panes", {.height = 500, .vertical = true, .dyna = true, .nftnum = 2}, 5 + 1 + 2},
        {"landscape", {.height = 500, .dyna = true, .heri = true}, 5 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        feed(chart);
        FxtModel& m = chart.model;
        m.m_MaxZb_mid = m.m_MaxZb = m.m_MaxZb_f3 = m.m_MaxZb_f4 = m.m_MaxZb_f5 = 80;
        m.m_MinZb_mid = m.m_MinZb = m.m_MinZb_f3 = m.m_MinZb_f4 = m.m_MinZb_f5 = 20;
        chart.layout.setFrame({0, 0, c.modes.width, c.modes.height});
        chart.layout.drawAxis();
        const double kRight = m.kLineRect.x + m.kLineRect.width;
        EXPECT_GE(m.m_faxiscolumn, 60);
        EXPECT_NEAR(kRight + m.m_faxiscolumn, c.modes.width - 1, 0.01) << "the column closes the view";
        std::vector<FxtRect> shown;
        for (std::size_t i = 0; i < chart.layout.axisArray.size(); ++i) {
            const FxtLabel& l = chart.axis(i);
            if (l.text.isEmpty() || l.frame.width <= 0 || l.frame.height <= 0) continue;
            SCOPED_TRACE(testing::Message() << i << " " << l.text.toStdString());
            EXPECT_GE(l.frame.x, kRight) << "right of the panes";
            EXPECT_LE(l.frame.x + l.frame.width, c.modes.width);
            EXPECT_GE(l.frame.y, 0);
            EXPECT_LE(l.frame.bottom(), c.modes.height) << "on the chart";
            for (const FxtRect& other : shown) {
                const bool apart = l.frame.bottom() <= other.y || other.bottom() <= l.frame.y ||
                                   l.frame.x + l.frame.width <= other.x || other.x + other.width <= l.frame.x;
                EXPECT_TRUE(apart);
            }
            shown.push_back(l.frame);
        }
        EXPECT_EQ(shown.size(), c.labels);
    }
}
