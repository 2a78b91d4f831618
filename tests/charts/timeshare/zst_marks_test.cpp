// The marks over the price line: where the signal labels and the own-trade
// icons go, and what the painting draws of them.
#include <gtest/gtest.h>

#include <QImage>

#include "ZstPaintSupport.h"
#include "charts/timeshare/ZstMarks.h"
#include "ui/config/CustomSetting.h"

namespace {

using namespace zsttest;
using kiv::charts::ZstMarkPoint;

ZstMarkPoint point(double x, double y, double half = 1) {
    ZstMarkPoint p;
    p.x = x;
    p.y = y;
    p.half = half;
    return p;
}

// One of the user's trades: its minute, direction (0 buy, 1 sell), price
// and quantity.
QVariantMap trade(int time, int mmfx, float price, int qty) {
    return QVariantMap{{QStringLiteral("time"), time},
                       {QStringLiteral("mmfx"), mmfx},
                       {QStringLiteral("cjjg"), price},
                       {QStringLiteral("cjsl"), qty}};
}

void expectBox(const std::optional<FxtRect>& got, const FxtRect& want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    expectFrame(*got, want, what);
}

TEST(ZstMarksSignal, TwoSignalsAtOneMinuteTakeBothSides) {
    // One minute at y = 100 that carries signals (half-size 4), labels 16
    // high, room in the pane.
    const FxtRect pane{0, 20, 600, 200};
    const std::vector<ZstMarkPoint> line{point(300, 100, 4)};
    std::vector<FxtRect> placed;
    const auto first = kiv::charts::zstPlaceSignalBox(300, 100, 30, 16, true, pane, placed, line);
    expectBox(first, {300, 74, 30, 16}, "first");
    placed.push_back(*first);
    const auto second = kiv::charts::zstPlaceSignalBox(300, 100, 30, 16, false, pane, placed, line);
    expectBox(second, {300, 109, 30, 16}, "second");
    EXPECT_FALSE(kiv::charts::ZstModel::IsRectCross(*first, *second));
}

TEST(ZstMarksSignal, ACrowdedLabelTakesTheFourthTrial) {
    // No room above a point near the top; right of it a box fills the pane,
    // so only the left side below remains.
    const FxtRect pane{0, 0, 400, 100};
    const std::vector<ZstMarkPoint> line{point(200, 20, 4)};
    const std::vector<FxtRect> placed{{205, 0, 60, 100}};
    expectBox(kiv::charts::zstPlaceSignalBox(200, 20, 40, 16, true, pane, placed, line), {160, 29, 40, 16},
              "below, left");
    // With the left closed too, there is no room at all: the dot alone.
    const std::vector<FxtRect> both{{205, 0, 60, 100}, {120, 0, 40, 100}};
    EXPECT_FALSE(kiv::charts::zstPlaceSignalBox(200, 20, 40, 16, true, pane, both, line).has_value());
}

TEST(ZstMarksSignal, SidesEdgesAndTheLine) {
    const FxtRect pane{0, 0, 400, 200};
    // Near the right edge the label goes left of its dot.
    expectBox(kiv::charts::zstPlaceSignalBox(390, 100, 30, 16, true, pane, {}, {}), {360, 79, 30, 16}, "right edge");
    // Below, the box ends 5 under the point and may start over it.
    expectBox(kiv::charts::zstPlaceSignalBox(100, 190, 30, 16, false, pane, {}, {}), {100, 179, 30, 16}, "low");
    // Nearer the bottom the preferred side below has no room: above instead.
    expectBox(kiv::charts::zstPlaceSignalBox(100, 195, 30, 16, false, pane, {}, {}), {100, 174, 30, 16}, "bottom");
    // A price point under the box pushes it up clear of the point's square
    // (half-size 1 where no signal is).
    const std::vector<ZstMarkPoint> line{point(90, 100, 4), point(110, 88), point(140, 60)};
    expectBox(kiv::charts::zstPlaceSignalBox(90, 100, 30, 16, true, pane, {}, line), {90, 66, 30, 16}, "line");
    // Points without a price are passed over, an unusable one ends the scan.
    std::vector<ZstMarkPoint> gaps = line;
    gaps[1].priced = false;
    expectBox(kiv::charts::zstPlaceSignalBox(90, 100, 30, 16, true, pane, {}, gaps), {90, 74, 30, 16}, "gap");
    gaps[1].priced = true;
    gaps[1].usable = false;
    expectBox(kiv::charts::zstPlaceSignalBox(90, 100, 30, 16, true, pane, {}, gaps), {90, 74, 30, 16}, "unusable");
}

// Signals painted over a day: labels alternate, a signal without a minute
// draws nothing and keeps the side, down types take the down colour.
TEST(ZstMarksSignal, PaintedLabelsAlternateAndTakeTheirColours) {
    PaintFixture f;
    kiv::charts::ZstModel& m = f.model();
    m.currInfo = quote(QStringLiteral("600000"), 1, 10);
    m.m_dMaxPrice = 10.5f;
    m.m_dMinPrice = 9.5f;
    m.m_MinuteData = minutes(std::vector<float>(60, 10.0f));
    kiv::charts::ZstFixedMeasurer measurer(6, 14);
    f.style.measurer = &measurer;
    f.style.signalUp = QColor(200, 0, 0);
    f.style.signalDown = QColor(0, 150, 0);
    std::vector<Signal_Unit> list(4);
    list[0].SignalTime = 940;
    list[0].SignalType = 1;
    list[0].name = "up";
    list[1].SignalTime = 1530;  // no such minute
    list[2].SignalTime = 1000;
    list[2].SignalType = 3;
    list[2].name = "down";
    list[3].SignalTime = 1020;
    list[3].SignalType = 7;
    list[3].name = "late";
    m.showPzxh(list);
    f.painter().drawDpyd();
    std::vector<const ZstPrimitive*> texts;
    for (const ZstPrimitive& p : f.canvas.primitives()) {
        if (p.kind == ZstPrimitive::Text) texts.push_back(&p);
    }
    ASSERT_EQ(texts.size(), 3u);
    const float y = m.getYFromValue(10, 1);
    EXPECT_LT(texts[0]->rect.y(), y);
    EXPECT_GT(texts[1]->rect.y(), y);
    EXPECT_LT(texts[2]->rect.y(), y);
    EXPECT_EQ(texts[0]->text, QStringLiteral("up"));
    EXPECT_EQ(texts[1]->text, QStringLiteral("down"));
    // The boxes are filled in their signal's colour.
    int up = 0, down = 0;
    for (const ZstPrimitive& p : f.canvas.primitives()) {
        if (p.kind != ZstPrimitive::Fill) continue;
        up += p.state.fill == QColor(200, 0, 0) ? 1 : 0;
        down += p.state.fill == QColor(0, 150, 0) ? 1 : 0;
    }
    EXPECT_EQ(up, 2);    // the dot and the box
    EXPECT_EQ(down, 4);  // two dots and two boxes
    // Nothing at all without signals or without a price pane.
    f.canvas.clear();
    m.showPzxh({});
    f.painter().drawDpyd();
    EXPECT_TRUE(f.canvas.primitives().empty());
}

TEST(ZstMarksTrade, MinuteTradesByDirection) {
    const QVariantList day{trade(600, 0, 10.0f, 100), trade(600, 1, 10.2f, 100), trade(601, 2, 10.0f, 300),
                           trade(602, 0, 10.0f, 100), trade(602, 0, 10.3f, 200), trade(603, 1, 9.9f, 50)};
    struct Row {
        int minute;
        std::optional<kiv::charts::ZstTradeKind> kind;
        float now, previous;
        bool below;
    } rows[] = {
        {600, kiv::charts::ZstTradeKind::Both, 10.1f, 10.1f, true},  // sells dearer than buys: below
        {601, std::nullopt, 10, 10, false},                          // "mmfx" 2 only: no mark
        {602, kiv::charts::ZstTradeKind::Buy, 10.1f, 10.1f, false},  // average 10.2 above the price
        {602, kiv::charts::ZstTradeKind::Buy, 10.25f, 10.1f, true},  // price above the average
        {603, kiv::charts::ZstTradeKind::Sell, 9.9f, 9.8f, false},   // at the average after a rise
        {603, kiv::charts::ZstTradeKind::Sell, 9.9f, 10.0f, true},   // at the average after a fall
        {604, std::nullopt, 10, 10, false},
    };
    for (const Row& r : rows) {
        const kiv::charts::ZstMinuteTrades t = kiv::charts::zstTradesOfMinute(day, r.minute);
        EXPECT_EQ(kiv::charts::zstTradeKind(t), r.kind) << r.minute;
        if (r.kind) {
            EXPECT_EQ(kiv::charts::zstTradeBelow(t, r.now, r.previous), r.below) << r.minute << " " << r.now;
        }
    }
    const kiv::charts::ZstMinuteTrades both = kiv::charts::zstTradesOfMinute(day, 602);
    EXPECT_EQ(both.bought, 300);
    EXPECT_FLOAT_EQ(both.averageBuy(), 10.2f);
}

TEST(ZstMarksTrade, IconsKeepClearOfTheLinesAndEachOther) {
    const FxtRect pane{0, 0, 400, 200};
    std::vector<FxtRect> placed;
    // Room above: 5 points over the point, clear of its square.
    const std::vector<ZstMarkPoint> none;
    const FxtRect a = kiv::charts::zstPlaceTradeIcon(100, 100, 12, 12, 78, false, pane, placed, none);
    expectFrame(a, {94, 83, 12, 12}, "above");
    // The next minute's icon meets the first: its bottom moves 5 above it.
    const FxtRect b = kiv::charts::zstPlaceTradeIcon(104, 100, 12, 12, 78, false, pane, placed, none);
    expectFrame(b, {98, 66, 12, 12}, "above the first");
    // Near the top the upward search fails and the icon goes below, its
    // bottom 5 under the point.
    const FxtRect c = kiv::charts::zstPlaceTradeIcon(300, 12, 12, 12, -10, false, pane, placed, none);
    expectFrame(c, {294, 5, 12, 12}, "below");
    EXPECT_EQ(placed.size(), 3u);
    // A preferred downward search opens with the icon's top.
    const FxtRect d = kiv::charts::zstPlaceTradeIcon(200, 100, 12, 12, 110, true, pane, placed, none);
    expectFrame(d, {194, 105, 12, 12}, "down");
    // The price and average points push it on: here the average 6 below.
    std::vector<FxtRect> fresh;
    const std::vector<ZstMarkPoint> line{point(50, 100), point(50, 106)};
    const FxtRect e = kiv::charts::zstPlaceTradeIcon(50, 100, 12, 12, 110, true, pane, fresh, line);
    EXPECT_GT(e.y, 106 + 4 + 4.5);
    // No room on either side: the first top, held inside the pane.
    const FxtRect tiny{0, 0, 100, 20};
    std::vector<FxtRect> crowd;
    const FxtRect g = kiv::charts::zstPlaceTradeIcon(50, 14, 12, 12, -20, false, tiny, crowd, none);
    expectFrame(g, {44, 2, 12, 12}, "held");
    EXPECT_TRUE(crowd.empty());
}

// The painting: a mixed minute below its point, no mark for "mmfx" 2, the
// dashed cost line only inside the price range and not on a history day.
TEST(ZstMarksTrade, PaintedMarksAndTheCostLine) {
    PaintFixture f;
    kiv::charts::ZstModel& m = f.model();
    m.currInfo = quote(QStringLiteral("600000"), 1, 10);
    m.m_dMaxPrice = 10.5f;
    m.m_dMinPrice = 9.5f;
    m.m_MinuteData = minutes(std::vector<float>(30, 10.0f));
    QImage icon(10, 10, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    f.style.skinImage = [icon](const QString& folder, const QString& name) {
        return folder == QLatin1String("KivCore") && name.startsWith(QLatin1String("btn_jy_")) ? icon : QImage();
    };
    QVariantMap security{{QStringLiteral("cccbj"), 10.2},
                         {QStringLiteral("20240305"), QVariantList{trade(575, 0, 10.0f, 100), trade(575, 1, 10.2f, 100),
                                                                   trade(580, 2, 10.0f, 100)}}};
    const QVariantMap trades{{QStringLiteral("A1"), QVariantMap{{QStringLiteral("1-600000"), security}}}};
    f.style.trades = &trades;
    f.style.mainChart = true;
    f.style.tradeMarks = true;
    f.style.costLine = true;
    f.style.today = 20240305;
    f.style.bothColour = QColor(1, 2, 3);
    f.style.costColour = QColor(4, 5, 6);
    const auto images = [&] {
        std::vector<QRectF> out;
        for (const ZstPrimitive& p : f.canvas.primitives()) {
            if (p.kind == ZstPrimitive::Image) out.push_back(p.rect);
        }
        return out;
    };
    f.painter().drawJyBsIcon();
    const std::vector<QRectF> icons = images();
    ASSERT_EQ(icons.size(), 1u) << "one mark: the mixed minute; the other minute's trades are ignored";
    EXPECT_GT(icons[0].y(), m.getYFromValue(10, 1));
    const auto cost = strokedIn(f.canvas, QColor(4, 5, 6));
    ASSERT_EQ(cost.size(), 1u);
    EXPECT_EQ(cost[0]->state.dash, (std::vector<double>{5}));
    EXPECT_DOUBLE_EQ(cost[0]->state.lineWidth, 1);
    const auto yc = static_cast<double>(m.getYFromValue(10.2f, 1));
    EXPECT_NEAR(cost[0]->polylines().front().front().y(), yc, 1e-3);
    EXPECT_FALSE(strokedIn(f.canvas, QColor(1, 2, 3)).empty()) << "the connector in the mixed colour";
    // A cost price above the range: marks as usual, no line.
    security[QStringLiteral("cccbj")] = 11.0;
    const QVariantMap above{{QStringLiteral("A1"), QVariantMap{{QStringLiteral("1-600000"), security}}}};
    f.style.trades = &above;
    f.canvas.clear();
    f.painter().drawJyBsIcon();
    EXPECT_EQ(images().size(), 1u);
    EXPECT_TRUE(strokedIn(f.canvas, QColor(4, 5, 6)).empty());
    // A history day of the same trades: marks of that day, no cost line.
    f.style.trades = &trades;
    m.m_bhisflag = true;
    m.ndate = 20240305;
    f.style.today = 20991231;
    f.canvas.clear();
    f.painter().drawJyBsIcon();
    EXPECT_EQ(images().size(), 1u);
    EXPECT_TRUE(strokedIn(f.canvas, QColor(4, 5, 6)).empty());
    // The cost line alone, and nothing on a chart that is not the main one.
    m.m_bhisflag = false;
    m.ndate = 0;
    f.style.today = 20240305;
    f.style.tradeMarks = false;
    f.canvas.clear();
    f.painter().drawJyBsIcon();
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(strokedIn(f.canvas, QColor(4, 5, 6)).size(), 1u);
    f.style.mainChart = false;
    f.canvas.clear();
    f.painter().drawJyBsIcon();
    EXPECT_TRUE(f.canvas.primitives().empty());
}

}  // namespace
