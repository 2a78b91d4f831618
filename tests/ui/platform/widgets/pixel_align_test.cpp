#include "ui/platform/widgets/PixelAlign.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "support/ui/RenderProbe.h"

namespace kiv::platform {
namespace {

TEST(PixelAlign, CrispCoordinatesTable) {
    struct Row {
        qreal coordinate, width, dpr, crisp;
    };
    const Row rows[] = {
        {10, 1, 1, 10.5}, {10.5, 1, 1, 10.5}, {10.7, 1, 1, 10.5},  {11, 1, 1, 11.5}, {10, 2, 1, 10},   {10.4, 2, 1, 10},
        {10, 1, 2, 10},   {10.3, 1, 2, 10.5}, {10, 0.5, 2, 10.25}, {0, 1, 1, 0.5},   {10, 3, 1, 10.5},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(crispCoordinate(row.coordinate, row.width, row.dpr), row.crisp)
            << row.coordinate << " width " << row.width << " at " << row.dpr;
    }
    EXPECT_EQ(crispLine(QLineF(0, 10, 50, 10), 1, 1), QLineF(0, 10.5, 50, 10.5));
    EXPECT_EQ(crispLine(QLineF(7, 0, 7, 50), 1, 1), QLineF(7.5, 0, 7.5, 50));
    EXPECT_EQ(crispLine(QLineF(0, 0, 5, 5), 1, 1), QLineF(0, 0, 5, 5));
    EXPECT_EQ(crispRect(QRectF(2, 3, 10, 10), 1, 1), QRectF(2.5, 3.5, 10, 10));
}

class Lines : public QWidget {
public:
    bool antialiased = true;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        drawCrispLine(painter, QLineF(0, 10, 40, 10));
        drawCrispLine(painter, QLineF(20, 15, 20, 40));
        painter.translate(0.25, 0);  // a fractional translation across the line is absorbed too
        drawCrispLine(painter, QLineF(30, 20, 30, 30));
    }
};

// A one-pixel line covers whole device pixels: only pure black and pure
// white, never the grey of a line smeared over two rows.
class PixelAlignRender : public ::testing::TestWithParam<std::tuple<qreal, bool>> {};

TEST_P(PixelAlignRender, LinesAreCrisp) {
    const auto [dpr, antialiased] = GetParam();
    Lines lines;
    lines.antialiased = antialiased;
    QImage image = kivtest::renderWidget(lines, QSize(40, 40), dpr);
    const int grey =
        kivtest::countWhere(image, [](const QColor& c) { return c.lightness() > 10 && c.lightness() < 245; });
    EXPECT_EQ(grey, 0);
    auto black = [](const QColor& c) { return c.lightness() < 10; };
    const QRectF horizontal = kivtest::boundsWhere(image, black, QRectF(0, 0, 40, 14));
    EXPECT_EQ(horizontal.height(), 1.0) << "one logical pixel high";
    EXPECT_EQ(horizontal.top(), dpr == 1 ? 10.0 : 9.5);
    const QRectF vertical = kivtest::boundsWhere(image, black, QRectF(0, 16, 25, 24));
    EXPECT_EQ(vertical.width(), 1.0);
    EXPECT_EQ(kivtest::boundsWhere(image, black, QRectF(25, 16, 15, 24)).width(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(RatiosAndHints, PixelAlignRender,
                         ::testing::Combine(::testing::Values(1.0, 2.0), ::testing::Bool()));

}  // namespace
}  // namespace kiv::platform
