/*
 * Checks the strip form of the header: the open-to-close pairs, the date that travels with the
 * crosshair, the moving-average row and the detail panel. Tests prepare bars, a cursor and layout
 * flags on a CaptionChart, call drawCaption and compare the labels it wrote. Some labels are
 * filled with old text first, which tells a label that was cleared from one that was left
 * untouched. Places are derived from one another, since the rows are packed from left to right by
 * text width.
 */
#include <gtest/gtest.h>

#include "CaptionFixture.h"

using namespace kiv::charts;
using kivtest::CaptionChart;
using kivtest::LayoutModes;

namespace {

// Every label's record, to tell that a pass changed nothing.
std::vector<FxtLabel> snapshot(const FxtLayout& layout) {
    // The labels are copied by value, so a later draw on the same board cannot change the snapshot
    // it is compared with.
    std::vector<FxtLabel> all;
    for (int i = 0; i < layout.board().size(); ++i) all.push_back(layout.board().at(i));
    return all;
}

}  // namespace

TEST(KlineCaptionHeader, StripHeaderFollowsCursorCrosshairAndPeriod) {
    // Closes 10, 11, 9, 9: bar 1 rises, bar 2 falls, bar 3 is level and bar
    // 0 is compared with itself.
    struct Case {
        int cursor;
        bool shown;
        int period;
        bool vertical;
        float xPos;
        const char* close;
        const char* change;
        const char* date;
        char colour;  // u rise, d fall, l level
    } cases[] = {
        {1, true, 4, false, 200, "11.00", "10.00%", "20240103 ", 'u'},
        {2, true, 4, false, 10, "9.00", "-18.18%", "20240104 ", 'd'},
        {3, false, 4, false, 5000, "9.00", "0.00%", "20240105 ", 'l'},
        {0, true, 1, false, 200, "10.00", "0.00%", "01/02 14:30 ", 'l'},
        {1, true, 7, false, 200, "11.00", "10.00%", "20240103 ", 'u'},
        {1, true, 4, true, 200, "", "10.00%", "20240103 ", 'u'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor * 100 + c.period);
        CaptionChart chart({.vertical = c.vertical, .nftnum = 3});
        chart.bars({10, 11, 9, 9}, c.period);
        FxtModel& m = chart.model;
        m.cursor = c.cursor;
        m.m_LeftNum = 0;
        m.dPer = 300;
        m.m_dWidth = 10;
        chart.layout.leftDetailRect = {1, 1, 1, 1};
        chart.layout.rightDetailRect = {2, 2, 2, 2};
        chart.layout.cross.showFlag = c.shown;
        chart.layout.cross.xPos = c.xPos;
        chart.caption.drawCaption();

        const FxtLabel& close = chart.label("lClose");
        EXPECT_EQ(close.text, QString::fromLatin1(c.close));
        // Rise and fall colours come from the caption's own scheme, but the level colour comes
        // from the layout's. A test that changes one scheme does not move the other.
        const std::optional<QColor> colour = c.colour == 'u'   ? chart.caption.colours.HQ_KPCOLOR
                                             : c.colour == 'd' ? chart.caption.colours.HQ_KNCOLOR
                                                               : chart.layout.colours.HQ_LEVELCOLOR;
        EXPECT_EQ(close.textColor, colour);
        EXPECT_EQ(chart.label("lZaf").textColor, colour);
        EXPECT_EQ(chart.label("lZaf").text, QString::fromLatin1(c.change));
        EXPECT_EQ(chart.label("lDate").text, QString::fromLatin1(c.date));
        EXPECT_EQ(chart.title(3).text, QStringLiteral(" 收 "));
        EXPECT_EQ(chart.title(0).text, c.vertical ? QString() : QStringLiteral("开 "));
        EXPECT_EQ(chart.label("lOpen").text.isEmpty(), c.vertical);

        // The date label is held 47.5 from each edge; the change follows it.
        const double X = std::clamp<double>(c.xPos, 47.5, m.drawWidth - 47.5);
        const FxtLabel& date = chart.label("lDate");
        EXPECT_DOUBLE_EQ(date.frame.x, m.kLineRect.x + X - 47.5);
        EXPECT_DOUBLE_EQ(date.frame.width, 6.0 * date.text.size());
        // The width includes the date's trailing blank: "20240103 " has nine characters and takes
        // 54. The change overlaps that by 1 and so starts 53 right of the date.
        EXPECT_DOUBLE_EQ(chart.label("lZaf").frame.x, date.frame.x + date.frame.width - 1);
        EXPECT_DOUBLE_EQ(date.frame.y, m.zbRect.bottom() + 1);
        EXPECT_EQ(date.alpha, c.shown ? 1 : 0);
        EXPECT_EQ(chart.label("maxDate").opacity, c.shown ? 0 : 1);
        EXPECT_EQ(chart.tagged(22).opacity, c.shown ? 1 : 0);
        EXPECT_DOUBLE_EQ(chart.tagged(22).frame.x, date.frame.x + 2);

        // The detail panel stands away from the crosshair.
        EXPECT_EQ(chart.caption.detail.shown, c.shown);
        if (c.shown) {
            // With no bars scrolled off, a spacing of 300 and a bar width of 10, bar centres lie
            // at 5, 305, 605 and 905. A centre in the right half sends the panel to the left
            // rectangle, and otherwise to the right one.
            const bool right = (c.cursor * 300 + 5) > m.drawWidth / 2;
            EXPECT_EQ(chart.caption.detail.frame, right ? chart.layout.leftDetailRect : chart.layout.rightDetailRect);
            EXPECT_EQ(chart.caption.detail.bar.closep, m.m_AnalyseData[static_cast<std::size_t>(c.cursor)].closep);
        }
        const char* periodName = c.period == 4 ? "日线" : c.period == 1 ? "15分钟" : "";
        if (!c.vertical) {
            EXPECT_EQ(chart.label("preMa5").text, QString::fromUtf8(periodName));
        }
    }
}

TEST(KlineCaptionHeader, CursorOutOfRangeAndNoTitleModeLeaveLabelsAlone) {
    // Four bars allow cursors 0 to 3, so 4 is the first one past the end. Such a pass has to leave
    // the whole board as it was, not just the price labels.
    for (int cursor : {-1, 4, 100}) {
        CaptionChart chart;
        chart.bars({10, 11, 9, 9});
        chart.layout.cross.showFlag = true;
        chart.model.cursor = cursor;
        const auto before = snapshot(chart.layout);
        chart.caption.drawCaption();
        EXPECT_EQ(snapshot(chart.layout), before) << cursor;
    }
    CaptionChart chart;
    chart.bars({10, 11});
    chart.label("pMA5").text = QStringLiteral("x");
    chart.label("lClose").text = QStringLiteral("keep");
    chart.layout.m_bnotitleflag = true;
    chart.caption.drawCaption();
    // No-title mode still empties the average row but does not touch the price labels, so they
    // keep whatever they held.
    EXPECT_EQ(chart.label("pMA5").text, QString());
    EXPECT_EQ(chart.label("lClose").text, QStringLiteral("keep"));
}

TEST(KlineCaptionHeader, MovingAverageRowAndPacking) {
    CaptionChart chart;
    chart.bars({10, 11});
    chart.layout.cross.showFlag = true;
    chart.model.m_ZbDataTop.back() = kivtest::unitOf({12.34f, 12.5f, kivtest::kNoValueMarker, 13});
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("pMA5").text, QStringLiteral("MA5 12.34"));
    EXPECT_EQ(chart.label("pMA10").text, QStringLiteral("MA10 12.50"));
    // A missing average keeps its name without a made-up zero.
    EXPECT_EQ(chart.label("pMA20").text, QStringLiteral("MA20"));
    EXPECT_EQ(chart.label("pMA60").text, QStringLiteral("MA60 13.00"));

    // The expected start is rounded through float first, because EXPECT_DOUBLE_EQ would reject a
    // difference as large as float rounding.
    const double x0 = static_cast<float>(chart.model.kLineRect.x);
    const FxtLabel& pre = chart.label("preMa5");
    EXPECT_DOUBLE_EQ(pre.frame.x, x0);
    EXPECT_DOUBLE_EQ(pre.frame.width, 12);
    EXPECT_DOUBLE_EQ(chart.label("pMA5").frame.x, x0 + 12 + 10);
    // "MA5 12.34" has nine characters and takes 54, so the next average starts 12 + 10 + 54 + 10 =
    // 86 right of x0. A longer value pushes everything after it.
    EXPECT_DOUBLE_EQ(chart.label("pMA10").frame.x, x0 + 12 + 10 + 54 + 10);
    // Header pairs: each value touches its title, pairs 10 apart.
    const FxtLabel& t0 = chart.title(0);
    const FxtLabel& open = chart.label("lOpen");
    EXPECT_DOUBLE_EQ(t0.frame.x, x0);
    EXPECT_DOUBLE_EQ(open.frame.x, x0 + t0.frame.width);
    EXPECT_DOUBLE_EQ(chart.title(1).frame.x, open.frame.x + open.frame.width + 10);
    EXPECT_EQ(open.fontSize, 10);

    // With a show style the rows start at 2; a period without a name packs
    // the first average 10 right of the start.
    CaptionChart styled;
    styled.bars({10, 11}, 9);
    styled.layout.cross.showFlag = true;
    styled.layout.m_nShowStyle = 1;
    styled.caption.drawCaption();
    EXPECT_EQ(styled.label("preMa5").text, QString());
    EXPECT_DOUBLE_EQ(styled.label("pMA5").frame.x, 12);
    EXPECT_DOUBLE_EQ(styled.title(0).frame.x, 2);
}

TEST(KlineCaptionHeader, FundNetValueAndNoBarsTitle) {
    CaptionChart chart;
    chart.bars({10, 11});
    chart.layout.cross.showFlag = true;
    // This flag replaces the period's name at the head of the average row with the net value
    // title.
    chart.caption.m_bjzflag = true;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("preMa5").text, QStringLiteral("净值"));

    // Before the first bar the bottom title is written, and no value
    // stays of bars shown before (another security's).
    CaptionChart empty({.vertical = true, .nftnum = 1});
    empty.model.m_ReadNum = 0;
    for (const char* name : {"zb1", "vol2", "mainzb1", "pMA5", "lOpen", "lClose"})
        empty.label(name).text = QStringLiteral("old");
    empty.caption.drawCaption();
    EXPECT_EQ(empty.label("prezb").text, QStringLiteral("MACD(12,26,9)"));
    for (const char* name : {"zb1", "vol2", "mainzb1", "pMA5", "lOpen", "lClose"})
        EXPECT_EQ(empty.label(name).text, QString()) << name;
}

TEST(KlineCaptionHeader, CloseTitleByBarAndPeriod) {
    // The title depends on the bar's place as well as the period. Bar 0 has no earlier close and
    // shows its own; the last of the three bars reads as today against yesterday, but only in
    // period 4. The same bar in period 5 gets the wording of a middle bar.
    struct Case {
        int cursor;
        int period;
        const char* title;
        const char* open;
    } cases[] = {{0, 4, "收盘", "开盘"},
                 {2, 4, "昨收", "今开"},
                 {1, 4, "前收", "开盘"},
                 {2, 5, "前收", "开盘"},
                 {0, 5, "收盘", "开盘"}};
    for (const Case& c : cases) {
        CaptionChart chart({.dyna = true});
        chart.bars({10, 11, 12}, c.period);
        chart.model.cursor = c.cursor;
        chart.layout.cross.showFlag = true;
        chart.caption.drawCaption();
        EXPECT_EQ(chart.title(3).text, QString::fromUtf8(c.title)) << c.cursor << " " << c.period;
        EXPECT_EQ(chart.title(0).text, QString::fromUtf8(c.open));
        EXPECT_EQ(chart.title(3).textColor, chart.layout.colours.FULLFXT_LABELNAMECOLOR);
    }
}
