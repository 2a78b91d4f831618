// The harness itself on a small widget: a known rectangle and a Chinese
// caption, rendered at device pixel ratios 1 and 2 and probed.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include "support/ui/RenderProbe.h"
#include "ui/platform/widgets/Fonts.h"

namespace kiv::platform {
namespace {

const QColor kPanel(20, 24, 32);
const QColor kMark(230, 40, 40);
const QString kCaption = QString::fromUtf8("上证指数");

class Sample : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kPanel);
        painter.fillRect(QRect(10, 8, 30, 12), kMark);
        painter.setFont(systemFont(16));
        painter.setPen(Qt::white);
        painter.drawText(QPointF(10, 50), kCaption);
    }
};

class RenderProbe : public ::testing::TestWithParam<qreal> {};

TEST_P(RenderProbe, FindsTheRectangleAndMeasuresTheCaption) {
    Sample sample;
    QImage image = kivtest::renderWidget(sample, QSize(120, 60), GetParam());
    ASSERT_EQ(image.size(), QSize(120, 60) * GetParam());

    EXPECT_EQ(kivtest::boundsOfColor(image, kMark), QRectF(10, 8, 30, 12));
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(9.5, 8)), kPanel);
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(39.5, 19.5)), kMark);

    // The caption's ink: light pixels below the rectangle.
    QRectF ink =
        kivtest::boundsWhere(image, [](const QColor& c) { return c.lightness() > 160 && c.saturation() < 40; });
    const qreal advance = QFontMetricsF(systemFont(16)).horizontalAdvance(kCaption);
    EXPECT_NEAR(advance, 64, 1) << "four CJK characters of 16 pixels";
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.right(), 10 + advance + 0.5);
    EXPECT_GT(ink.width(), advance - 4) << "the caption's ink spans nearly its advance";
    EXPECT_GT(ink.top(), 20);
    EXPECT_LE(ink.bottom(), 52);
}

INSTANTIATE_TEST_SUITE_P(Ratios, RenderProbe, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace kiv::platform
