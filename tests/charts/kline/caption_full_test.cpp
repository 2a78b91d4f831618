/*
 * Checks the wide, full-screen form of the chart header: its texts, colours and places, and which
 * parts stay visible. A test starts from a FullChart of two bars, alters the model, settings or
 * board, then calls drawCaption, which writes its results into the chart's labels. The
 * expectations read those labels back by title number, name or tag, so every input has to be in
 * place before the draw. Expected widths rest on a fixed measure of 6 per character, not on real
 * fonts.
 */
#include <gtest/gtest.h>

#include "CaptionFixture.h"

using namespace kiv::charts;
using kivtest::CaptionChart;
using kivtest::LayoutModes;

namespace {

// A full-screen header over closes 10, 11 with the crosshair on the last bar.
struct FullChart : CaptionChart {
    explicit FullChart(const LayoutModes& modes = {.dyna = true}) : CaptionChart(modes) {
        bars({10, 11});
        layout.cross.showFlag = true;
        // The right-hand columns are placed from viewWidth, not from the wider candle rectangle:
        // 800 - 89 puts their right edge at 711.
        model.viewWidth = 800;
        model.kLineRect.width = 1000;
    }
};

}  // namespace

TEST(KlineCaptionFull, HeaderTextsColoursAndPlaces) {
    FullChart chart;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.title(8).text, QStringLiteral("浦发银行"));
    EXPECT_EQ(chart.title(9).text, QStringLiteral("600000"));
    EXPECT_EQ(chart.title(8).textColor, chart.caption.colours.FULLFXT_NAMECOLOR);
    // The code is wider than the name: both take its width.
    EXPECT_DOUBLE_EQ(chart.title(9).frame.width, 41);
    EXPECT_DOUBLE_EQ(chart.title(8).frame.width, 41);
    EXPECT_EQ(chart.title(10).text, QStringLiteral("11.00"));
    EXPECT_EQ(chart.title(10).textColor, chart.caption.colours.priceUp);
    EXPECT_DOUBLE_EQ(chart.title(10).frame.x, 5 + 41 + 16);
    EXPECT_EQ(chart.title(14).text, QStringLiteral("+1.00"));
    EXPECT_EQ(chart.title(15).text, QStringLiteral("+10.00%"));
    EXPECT_EQ(chart.title(15).textColor, chart.caption.colours.priceUp);
    EXPECT_EQ(chart.title(11).text, QStringLiteral("24/01/03/三"));
    EXPECT_EQ(chart.title(18).text, QStringLiteral("1.23亿"));
    EXPECT_EQ(chart.title(5).text, QStringLiteral("1000")) << "100,000 shares: 1,000 hands";
    EXPECT_EQ(chart.title(4).text, QStringLiteral("成交量"));
    // In this header lClose carries the close of the bar before the crosshair, 10, while title 10
    // carries the crosshair bar's own price, 11. Reading them as the same value would break the
    // change of +1.00 checked above.
    EXPECT_EQ(chart.label("lClose").text, QStringLiteral("10.00"));
    EXPECT_EQ(chart.label("lClose").textColor, chart.caption.colours.FULLFXT_LABELNUMCOLOR);
    EXPECT_EQ(chart.label("lDate").alpha, 0);
    EXPECT_EQ(chart.label("maxDate").opacity, 0);
    // Columns are right-aligned against the right edge, 89 from the view's.
    const FxtLabel& amount = chart.title(18);
    EXPECT_DOUBLE_EQ(amount.frame.x + amount.frame.width, 800 - 89);
    EXPECT_EQ(amount.alignment, 1);
}

TEST(KlineCaptionFull, ColumnsHideWholeFromTheLeftAsTheViewNarrows) {
    // Left block ends at 149; the columns' lower titles stand at R-48,
    // with R = width - 89.
    struct Case {
        // At width 300 R is 211, so the first column's lower titles stand at 163, clear of 149; at
        // 250 they would stand at 113 and the column goes. The pair 390 and 389 pins the third
        // column's limit to a single point.
        double width;
        bool first, second, third;
    } cases[] = {{400, true, true, true},    {350, true, true, false}, {300, true, false, false},
                 {250, false, false, false}, {390, true, true, true},  {389, true, true, false}};
    for (const Case& c : cases) {
        FullChart chart;
        chart.model.viewWidth = static_cast<float>(c.width);
        chart.caption.drawCaption();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(chart.title(18).alpha, c.first ? 1 : 0);
        EXPECT_EQ(chart.title(4).alpha, c.first ? 1 : 0);
        EXPECT_EQ(chart.label("lHigh").opacity, c.second ? 1 : 0);
        EXPECT_EQ(chart.title(2).opacity, c.second ? 1 : 0);
        EXPECT_EQ(chart.label("lOpen").opacity, c.third ? 1 : 0);
        EXPECT_EQ(chart.title(0).opacity, c.third ? 1 : 0);
    }
}

TEST(KlineCaptionFull, TurnoverByCapitalAndBreed) {
    // A capital of 500 counts as 5,000,000 shares, so 100,000 traded shares make 2.00%. A settle
    // of -100 gives 10.00%, the same shares over 1,000,000: its magnitude stands in for the
    // capital. With bvolTQ set the settle of 100 is ignored and 500 counts again. Zero capital
    // must print 0.00% rather than divide, and an index or an HKGG security shows the volume in
    // hands even with the turnover setting on.
    struct Case {
        const char* breed;
        bool index;
        bool tq;
        float settle;
        float active;
        const char* title;
        const char* value;
    } cases[] = {
        {"KCB", false, false, 0, 500, "换手率", "2.00%"},  // 100,000 of 5,000,000 shares
        {"KCB", false, false, -100, 500, "换手率", "10.00%"}, {"KCB", false, true, 100, 500, "换手率", "2.00%"},
        {"KCB", false, false, 0, 0, "换手率", "0.00%"},       {"KCB", true, false, 100, 500, "成交量", "1000"},
        {"HKGG", false, false, 100, 500, "成交量", "1000"}};
    for (const Case& c : cases) {
        FullChart chart;
        chart.caption.settings.m_bfxhs_hslflag = true;
        chart.caption.settings.bvolTQ = c.tq;
        chart.model.m_gglb = QString::fromLatin1(c.breed);
        chart.model.currInfo->zsflag = c.index ? 1 : 0;
        chart.model.currInfo->ActiveCapital = c.active;
        chart.model.m_AnalyseData.back().fSettle = c.settle;
        chart.caption.drawCaption();
        EXPECT_EQ(chart.title(4).text, QString::fromUtf8(c.title)) << c.breed << c.settle;
        EXPECT_EQ(chart.title(5).text, QString::fromUtf8(c.value)) << c.breed << c.settle;
    }
}

TEST(KlineCaptionFull, ChangeSignsAndFirstBar) {
    // The third row puts the cursor on bar 0, which has no predecessor and is compared with
    // itself, hence a level 0.00. In the last row the earlier close is 0: no percentage can be
    // formed, so both texts stay empty, yet 11 against 0 still takes the rise colour.
    struct Case {
        std::vector<float> closes;
        int cursor;
        const char* change;
        const char* percent;
        int flag;  // 0 rise, 3 fall, 2 level
    } cases[] = {{{10, 11}, 1, "+1.00", "+10.00%", 0},
                 {{10, 9}, 1, "-1.00", "-10.00%", 3},
                 {{10, 11}, 0, "0.00", "0.00%", 2},
                 {{0, 11}, 1, "", "", 0}};
    for (const Case& c : cases) {
        FullChart chart;
        chart.bars(c.closes);
        chart.model.cursor = c.cursor;
        chart.caption.drawCaption();
        EXPECT_EQ(chart.title(14).text, QString::fromLatin1(c.change)) << c.cursor;
        EXPECT_EQ(chart.title(15).text, QString::fromLatin1(c.percent));
        const auto& k = chart.caption.colours;
        EXPECT_EQ(chart.title(10).textColor, c.flag == 0 ? k.priceUp : c.flag == 3 ? k.priceDown : k.priceLevel);
        // The spare label sits one point higher on a fall.
        EXPECT_DOUBLE_EQ(chart.title(16).frame.y, chart.model.titleHeight + 7.0 - (c.flag == 3 ? 1 : 0));
    }
}

TEST(KlineCaptionFull, NameAndCodeShrinkToFitDownToEight) {
    FullChart chart;
    chart.model.currInfo->gpname = QStringLiteral("名");
    chart.model.currInfo->gpcode = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    chart.caption.drawCaption();
    // 26 characters at 6 points do not fit 100 - 2 at any size: 8.
    EXPECT_DOUBLE_EQ(chart.title(9).frame.width, 100);
    EXPECT_EQ(chart.title(9).fontSize, 8);
    // The second draw works on the same labels: a code that fits must return to size 16, so the
    // size left by the earlier shrink may not be the starting point.
    chart.model.currInfo->gpcode = QStringLiteral("AB");
    chart.caption.drawCaption();
    EXPECT_EQ(chart.title(9).fontSize, 16);
}

TEST(KlineCaptionFull, BadgesStackInTheEditionsLandscapeForm) {
    FullChart chart({.dyna = true, .heri = true, .tirb = true});
    // The six badges enter hidden, so an opacity of 1 below can only come from the draw. Those
    // that are lit form a column beside the name, 13 apart: 9, 22, 35. Hidden ones take up no row,
    // and tag order does not decide the stacking, since 740 ends up lowest.
    for (int i = 0; i < 6; ++i) {
        FxtLabel badge;
        badge.kind = FxtViewKind::Image;
        badge.tag = 740 + i;
        badge.frame = {0, 9, 10, 8};
        badge.opacity = 0;
        chart.layout.board().add(badge);
    }
    chart.model.m_gglb = QStringLiteral("HKGG");
    chart.model.currInfo->zqflag = 0x2 | 0x800 | 0x100;
    chart.caption.drawCaption();
    const FxtLabel& name = chart.title(8);
    EXPECT_EQ(chart.tagged(742).opacity, 1);
    EXPECT_DOUBLE_EQ(chart.tagged(742).frame.y, 9);
    EXPECT_DOUBLE_EQ(chart.tagged(742).frame.x, name.frame.x + name.frame.width + 4.5);
    EXPECT_EQ(chart.tagged(745).opacity, 1);
    EXPECT_DOUBLE_EQ(chart.tagged(745).frame.y, 22);
    EXPECT_EQ(chart.tagged(744).opacity, 0);
    EXPECT_EQ(chart.tagged(740).opacity, 1);
    EXPECT_DOUBLE_EQ(chart.tagged(740).frame.y, 35);
    EXPECT_EQ(chart.tagged(743).opacity, 0);
    EXPECT_EQ(chart.tagged(741).opacity, 0);
}
