// The cursor data box: its texts and colours for a stock and an index, and
// what it draws with and without a minute.
#include <gtest/gtest.h>

#include "quote/screens/DataDetailComponent.h"
#include "support/ui/RenderProbe.h"
#include "ui/config/ColourInfo.h"

using namespace kiv::screens;

namespace {

Minute_Unit minute(int at, float now, float average, std::uint32_t volume) {
    Minute_Unit m;
    m.minute = static_cast<std::int16_t>(at);
    m.now = now;
    m.average = average;
    m.nowvol = volume;
    return m;
}

std::vector<QString> texts(const std::vector<DetailRow>& rows) {
    std::vector<QString> out;
    for (const DetailRow& r : rows) out.push_back(r.text);
    return out;
}

const QColor kZstDataBoxBack(30, 30, 40), kText(200, 200, 200), kUp(250, 0, 0), kDown(0, 220, 0), kLevel(0, 120, 250);

ColourInfo boxColours() {
    ColourInfo c;
    const auto rgba = [](const QColor& q) { return KivRgba::fromRgb255(q.red(), q.green(), q.blue()); };
    c.setGGHQ4_LabBackColor(rgba(kZstDataBoxBack));
    c.setGGHQ4_LabTxtColor(rgba(kText));
    c.setGGK_Up(rgba(kUp));
    c.setGGK_Down(rgba(kDown));
    c.setGGK_Level(rgba(kLevel));
    return c;
}

// The box's rectangle of a row table's y (measured from the bottom).
QRectF rowRect(double y) { return QRectF(5, 280 - y - 20, 70, 20); }

}  // namespace

TEST(ZstDataBox, TimesOfTheDay) {
    EXPECT_EQ(getTimeFromMinute(570), QStringLiteral("09:30"));
    EXPECT_EQ(getTimeFromMinute(605), QStringLiteral("10:05"));
    EXPECT_EQ(getTimeFromMinute(1500), QStringLiteral("25:00"));
    EXPECT_EQ(getTimeFromMinute(0), QStringLiteral("00:00"));
    EXPECT_EQ(getTimeFromMinute(600), QStringLiteral("10:00"));
}

TEST(ZstDataBox, StockRows) {
    const auto rows = DetailRows(minute(600, 10.5f, 10.4f, 1234), false, 2, 10.0f);
    EXPECT_EQ(texts(rows), (std::vector<QString>{"10:00", "10.50", "10.40", "0.50", "5.00%", "1234", "129.6万"}));
    EXPECT_EQ(rows[0].tone, DetailTone::Text);
    EXPECT_EQ(rows[1].tone, DetailTone::Up);
    EXPECT_EQ(rows[2].tone, DetailTone::Up);
    EXPECT_EQ(rows[3].tone, DetailTone::Up);
    EXPECT_EQ(rows[4].tone, DetailTone::Up);
    EXPECT_EQ(rows[5].tone, DetailTone::Yellow);
    EXPECT_EQ(rows[6].tone, DetailTone::Yellow);
    // Three decimals, a fall, a small amount.
    const auto down = DetailRows(minute(571, 2.345f, 2.5f, 10), false, 3, 2.5f);
    EXPECT_EQ(texts(down), (std::vector<QString>{"09:31", "2.345", "2.500", "-0.155", "-6.20%", "10", "2345.0"}));
    EXPECT_EQ(down[1].tone, DetailTone::Down);
    EXPECT_EQ(down[2].tone, DetailTone::Level);
    // No reference price: no division by it.
    EXPECT_EQ(DetailRows(minute(571, 2, 2, 10), false, 2, 0)[4].text, QStringLiteral("0.00%"));
}

// An index's minute volume is the hands its members traded: it reads as a
// volume, not as an amount in hundreds of yuan (123,456 hands once read
// "成交额 1234万").
TEST(ZstDataBox, IndexRows) {
    const auto rows = DetailRows(minute(870, 3050.5f, 3050.5f, 123456), true, 2, 3100.0f);
    EXPECT_EQ(texts(rows), (std::vector<QString>{"14:30", "3050.50", "3050.50", "-49.50", "-1.60%", "12.3万"}));
    EXPECT_EQ(texts(DetailRows(minute(870, 3050.5f, 3050.5f, 7804), true, 2, 3100.0f)).back(), QStringLiteral("7804"));
    EXPECT_EQ(DetailTitles(true), (QStringList{"时间", "价位", "均价", "涨跌", "涨幅", "成交量"}));
    EXPECT_EQ(DetailTitles(false), (QStringList{"时间", "价位", "均价", "涨跌", "涨幅", "成交量", "成交额"}));
}

TEST(ZstDataBox, DrawsTitlesAlwaysAndValuesWithAMinute) {
    const ColourInfo colours = boxColours();
    kiv::screens::DataDetailComponent box(QRect(0, 0, 80, 280), &colours);
    EXPECT_TRUE(box.titleArray().size() == 5);
    QImage empty = kivtest::renderWidget(box, QSize(80, 280));
    const auto near = [](const QColor& c) { return [c](const QColor& p) { return kivtest::colorNear(p, c, 40); }; };
    // The background, the first title's text, no value.
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(empty, QPointF(40, 150)), kZstDataBoxBack, 2));
    EXPECT_GT(kivtest::countWhere(empty, near(kText), rowRect(280 - 20)), 0);
    EXPECT_EQ(kivtest::countWhere(empty, near(kUp)), 0);
    EXPECT_EQ(kivtest::countWhere(empty, near(kText), rowRect(280 - 40)), 0);

    box.showDetail(minute(600, 10.5f, 10.4f, 1234), false, 2, 10.0f);
    QImage shown = kivtest::renderWidget(box, QSize(80, 280));
    EXPECT_GT(kivtest::countWhere(shown, near(kText), rowRect(280 - 40)), 0);        // the time
    EXPECT_GT(kivtest::countWhere(shown, near(kUp), rowRect(280 - 80)), 0);          // the price
    EXPECT_GT(kivtest::countWhere(shown, near(Qt::yellow), rowRect(280 - 280)), 0);  // the amount
    EXPECT_EQ(kivtest::countWhere(shown, near(kDown)), 0);

    // An index: six rows, the last value at H - 240, nothing below.
    box.showDetail(minute(600, 9.5f, 9.6f, 50000), true, 2, 10.0f);
    QImage index = kivtest::renderWidget(box, QSize(80, 280));
    EXPECT_GT(kivtest::countWhere(index, near(kDown), rowRect(280 - 80)), 0);
    EXPECT_GT(kivtest::countWhere(index, near(Qt::yellow), rowRect(280 - 240)), 0);
    EXPECT_EQ(kivtest::countWhere(index, near(Qt::yellow), rowRect(280 - 280)), 0);
}

TEST(ZstDataBox, YellowStaysReadableOnALightBackground) {
    EXPECT_EQ(VolumeYellow(QColor(30, 30, 40)), QColor(Qt::yellow));
    const QColor onWhite = VolumeYellow(QColor(250, 250, 250));
    EXPECT_LT(onWhite.lightness(), 120);
    EXPECT_GT(onWhite.red(), onWhite.blue() + 100);
}
