// The after-hours trades chart: minute slots, the value axis, the
// first-trade rule, the drawing and the refresh timer.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

#include <QTimer>

#include "bytes.h"
#include "panel_fixture.h"
#include "quote/panels/KivKcbPhZst.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace paneltest;

namespace {

// Feeds hand-made trades to the after-hours chart and checks both the numbers it keeps and the
// pixels it draws. Times start from this base, 15:00 in seconds of the day, so slot 5 stands for
// 15:05. ShowPhzst fills the slots, renderWidget then paints the chart at 550 by 330, and colour
// counts over narrow strips tell whether a bar or a label is there. The fixture gives the chart
// market 1 and code 688001, because an answer for another code is dropped. The timer test drives
// the appear, hide and disappear calls instead.
constexpr int k1500 = 15 * 3600;

// Trade(5, 10, 300) lies at 54000 + 300 + 10 = 54310 seconds. The minute is not limited, so 30 and
// 31 give trades at or past the end of the session.
TickInfo Trade(int minute, int second, std::uint32_t volume, float price = 20.5f) {
    TickInfo t;
    t.second = k1500 + minute * 60 + second;
    t.nowVol = volume;
    t.nowPrice = price;
    return t;
}

class QuotePanelAfterHours : public ::testing::Test {
protected:
    QuotePanelAfterHours() : chart(QRect(0, 0, 550, 330), nullptr, &core) {
        chart.m_setcode = 1;
        chart.m_zqdm = QStringLiteral("688001");
    }

    int Yellow(const QImage& image, const QRectF& within = {}) {
        return kivtest::countWhere(
            image, [](const QColor& c) { return kivtest::colorNear(c, Qt::yellow, 10); }, within);
    }
    // Pure yellow has a blue part of 0, so the bound on blue keeps the bars out of the text count.
    int Text(const QImage& image, const QRectF& within) {
        return kivtest::countWhere(
            image, [](const QColor& c) { return c.lightness() > 150 && c.blue() > 100; }, within);
    }

    // Declared before the chart, which is given its address: members are destroyed in reverse
    // order, so the core outlives the chart.
    FakePanelCore core;
    KivKcbPhZst chart;
};

TEST_F(QuotePanelAfterHours, OneTradeFillsItsMinuteAndDrawsOneBarAtOneMinute) {
    chart.ShowPhzst({Trade(5, 10, 300)});
    EXPECT_EQ(chart.m_nphvol()[5], 300);
    // One past the slot of the last trade: slot 5 gives 6.
    EXPECT_EQ(chart.m_nlastminute(), 6);
    EXPECT_EQ(chart.m_nmaxvol(), 300);
    EXPECT_EQ(chart.m_ntickcount(), 1);
    EXPECT_FLOAT_EQ(chart.m_flastprice(), 20.5f);
    const QImage image = kivtest::renderWidget(chart, QSize(550, 330));
    // G = 1: one minute is (550 - 60) / 3 wide; the bar stands at L + u.
    const double x = 50 + 490 / 3.0;
    // The full width of the plot, while the bar stands a third of it in: 50 + 163.33 = 213.33.
    EXPECT_FLOAT_EQ(chart.perSecWidth(), 490.0f);
    EXPECT_GT(Yellow(image, QRectF(x - 1.5, 35, 3, 270)), 100);
    // Equal counts mean that no yellow lies outside the strip around the bar.
    EXPECT_EQ(Yellow(image), Yellow(image, QRectF(x - 1.5, 35, 3, 270)));
    EXPECT_GT(Text(image, QRectF(0, 0, 550, 35)), 0) << "the title row";
}

// The contrast ratio of two colours by their relative luminance (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB gamma curve, since luminance is a sum of linear channel values.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Larger over smaller, so the order of the arguments does not matter. White on black gives
    // 1.05 / 0.05 = 21; the added 0.05 keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(QuotePanelAfterHoursSkin, BarsTakeTheSkinsVolumeColourAndReadOnItsBackground) {
    FakePanelCore core;
    for (const char* skin : {"white", "black"}) {
        EKivGetData store = EKivGetData::initWithScheme(QString::fromLatin1(skin), KIV_SOURCE_DIR "/home");
        // The expected colour comes from the same store that the chart is given, so a changed skin
        // value moves both together.
        const QColor bars = toQColor(EKivGetData::GetNSColor(store.colorcfg().HQ_VOLCOLOR));
        KivKcbPhZst chart(QRect(0, 0, 550, 330), &store, &core);
        chart.m_setcode = 1;
        chart.m_zqdm = QStringLiteral("688001");
        chart.ShowPhzst({Trade(5, 10, 300)});
        const QImage image = kivtest::renderWidget(chart, QSize(550, 330));
        const QRectF column(50 + 490 / 3.0 - 1.5, 40, 3, 260);
        EXPECT_GT(kivtest::countWhere(
                      image, [&](const QColor& c) { return kivtest::colorNear(c, bars, 10); }, column),
                  100)
            << skin;
        // x = 400 is well to the right of the single bar at 213, so this pixel shows what the bar
        // is seen against.
        const QColor back = kivtest::pixelAt(image, QPointF(400, 100));
        EXPECT_GE(Contrast(bars, back), 3.0) << skin;
    }
}

// A first trade at second 0 moves back one slot when the next trade shares its minute: 15:05:00
// goes to slot 4 and 15:05:30 keeps slot 5.
TEST_F(QuotePanelAfterHours, OpeningTradeGetsAMinuteOfItsOwnWhenTheNextFallsInTheSameMinute) {
    chart.ShowPhzst({Trade(5, 0, 100), Trade(5, 30, 50)});
    EXPECT_EQ(chart.m_nphvol()[4], 100);
    EXPECT_EQ(chart.m_nphvol()[5], 50);
    EXPECT_EQ(chart.m_nlastminute(), 6);
    EXPECT_EQ(chart.m_nmaxvol(), 100);
    const QImage image = kivtest::renderWidget(chart, QSize(550, 330));
    // Slot 4 lies on the left edge and moves 5 points in.
    EXPECT_GT(Yellow(image, QRectF(54, 35, 2, 270)), 0);
    EXPECT_GT(Yellow(image, QRectF(50 + 490 / 3.0 - 1.5, 35, 3, 270)), 0);

    // The next trade is now in minute 6, so the first one stays in slot 5. Slot 4 reads 0 again
    // because a new list replaces the old slots.
    chart.ShowPhzst({Trade(5, 0, 100), Trade(6, 10, 50)});
    EXPECT_EQ(chart.m_nphvol()[4], 0);
    EXPECT_EQ(chart.m_nphvol()[5], 100);
    EXPECT_EQ(chart.m_nphvol()[6], 50);
}

TEST_F(QuotePanelAfterHours, AxisTopRoundsUp) {
    // Up to 10 the top is a multiple of 5, above that a multiple of 10: 7 gives 10, 11 gives 20. A
    // volume already on a step keeps it.
    const std::pair<std::uint32_t, std::int64_t> cases[] = {{3, 5},   {4, 5},   {5, 5},    {7, 10},
                                                            {10, 10}, {11, 20}, {95, 100}, {100, 100}};
    for (const auto& [volume, top] : cases) {
        chart.ShowPhzst({Trade(10, 0, volume)});
        EXPECT_EQ(chart.m_nmaxvol(), top) << volume;
    }
}

TEST_F(QuotePanelAfterHours, TradesAfterTheSessionEndTheWalk) {
    // 15:30:20 still counts as a tick and raises the axis, but its slot is not filled, so no bar
    // appears.
    chart.ShowPhzst({Trade(30, 20, 40)});
    EXPECT_EQ(chart.m_ntickcount(), 1);
    EXPECT_EQ(chart.m_nlastminute(), 31);
    EXPECT_EQ(chart.m_nmaxvol(), 40);
    EXPECT_EQ(chart.m_nphvol()[30], 0) << "15:30 is not kept";
    const QImage image = kivtest::renderWidget(chart, QSize(550, 330));
    EXPECT_EQ(Yellow(image), 0);

    // The trade at 15:31 ends the walk at once. The one at 15:10 behind it is not read, which
    // leaves the count and the axis at 0.
    chart.ShowPhzst({Trade(31, 0, 40), Trade(10, 0, 10)});
    EXPECT_EQ(chart.m_ntickcount(), 0);
    EXPECT_EQ(chart.m_nlastminute(), 1);
    EXPECT_EQ(chart.m_nmaxvol(), 0);
}

TEST_F(QuotePanelAfterHours, NoTradesDrawsFrameAndGridButNoBarsAndNoTitle) {
    chart.ShowPhzst({});
    // 1 means an empty answer has come; before any answer the value is 0.
    EXPECT_EQ(chart.m_nlastminute(), 1);
    const QImage image = kivtest::renderWidget(chart, QSize(550, 330));
    EXPECT_EQ(Yellow(image), 0);
    EXPECT_EQ(Text(image, QRectF(60, 0, 490, 30)), 0);
    EXPECT_GT(Text(image, QRectF(0, 305, 120, 25)), 0) << "15:04 alone";
    EXPECT_EQ(Text(image, QRectF(150, 307, 400, 18)), 0) << "no other minute label";
}

TEST_F(QuotePanelAfterHours, BeforeTheFirstAnswerTheChartDrawsWithoutGroups) {
    EXPECT_EQ(chart.m_nlastminute(), 0);
    const QImage image = kivtest::renderWidget(chart, QSize(550, 330));
    EXPECT_EQ(Yellow(image), 0);
    // Read after the drawing: with a last minute of 0 the paint leaves the width at 0.
    EXPECT_EQ(chart.perSecWidth(), 0.0f);
    EXPECT_GT(Text(image, QRectF(0, 305, 120, 25)), 0);
}

TEST_F(QuotePanelAfterHours, AnswersForAnotherCodeOrWithAnErrorChangeNothing) {
    chart.ShowPhzst({Trade(5, 10, 300)});
    Bytes other;
    // Market, code in 22 bytes, 12 zero bytes and a final 16-bit zero. The request argument stays
    // empty below, so the match rests on the code inside the data.
    other.u16(1).text("688002", 22).zeros(12).i16(0);
    chart.OnPhZstReceive({{"ERR_CODE", 0}, {"KEY_DATA", other.get()}}, {});
    EXPECT_EQ(chart.m_ntickcount(), 1);
    Bytes mine;
    mine.u16(1).text("688001", 22).zeros(12).i16(0);
    chart.OnPhZstReceive({{"ERR_CODE", 3}, {"KEY_DATA", mine.get()}}, {});
    EXPECT_EQ(chart.m_ntickcount(), 1);
    // Applied at last: an accepted empty answer clears the tick, which is how the two dropped ones
    // above can be told apart.
    chart.OnPhZstReceive({{"ERR_CODE", 0}, {"KEY_DATA", mine.get()}}, {});
    EXPECT_EQ(chart.m_ntickcount(), 0);
    EXPECT_EQ(chart.m_nlastminute(), 1);
}

TEST_F(QuotePanelAfterHours, TimerStopsAtAlphaZeroWhenHiddenAndOnDisappear) {
    // A refresh time of 0 must still give a running timer.
    core.custom.setNHQReflushTime(0);
    chart.viewWilAppear();
    EXPECT_TRUE(chart.timerActive());
    EXPECT_EQ(chart.findChildren<QTimer*>().size(), 1) << "the one-shot first request is not a child timer";
    kiv::platform::setAlphaValue(&chart, 0);
    // The alpha value is looked at when the timer fires, so the tick itself has to be run to stop
    // it.
    chart.OnTime();
    EXPECT_FALSE(chart.timerActive());

    kiv::platform::setAlphaValue(&chart, 1);
    // Appearing twice must reuse or replace the timer, not add a second one.
    chart.viewWilAppear();
    chart.viewWilAppear();
    EXPECT_EQ(chart.findChildren<QTimer*>().size(), 1);
    chart.show();
    chart.hide();
    EXPECT_FALSE(chart.timerActive());
    // Shown again (moved into its window) before it disappears: it resumes.
    chart.show();
    EXPECT_TRUE(chart.timerActive());
    chart.hide();

    // Unlike hide(), this call also takes away the right to resume on the next show().
    chart.viewWilAppear();
    chart.viewWilDisAppear();
    EXPECT_FALSE(chart.timerActive());
    chart.show();
    EXPECT_FALSE(chart.timerActive()) << "after viewWilDisAppear showing starts nothing";
}

}  // namespace
