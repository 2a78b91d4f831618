#include "ui/platform/widgets/WindowBars.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include "support/ui/RenderProbe.h"
#include "ui/platform/widgets/Fonts.h"

namespace kiv::platform {
namespace {

const QColor kTop(60, 60, 70);
const QColor kBottom(20, 20, 24);
const QColor kContent(255, 255, 255);
const QColor kMarker(0, 200, 0);

class Content : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kContent); }
};

TEST(WindowBars, TheFrameStacksTitleContentAndBottomBar) {
    WindowBarFrame frame;
    auto* title = new WindowBarView;
    title->setBackground(kTop);
    auto* bottom = new WindowBarView;
    bottom->setBackground(kBottom);
    frame.setTitleBar(title, 30);
    frame.setContent(new Content);
    frame.setBottomBar(bottom, 20);
    QImage image = kivtest::renderWidget(frame, QSize(400, 300));
    EXPECT_EQ(title->geometry(), QRect(0, 0, 400, 30));
    EXPECT_EQ(frame.content()->geometry(), QRect(0, 30, 400, 250));
    EXPECT_EQ(bottom->geometry(), QRect(0, 280, 400, 20));
    EXPECT_EQ(kivtest::boundsOfColor(image, kContent), QRectF(0, 30, 400, 250));

    QPointer<WindowBarView> replaced = title;
    frame.setTitleBar(new WindowBarView, 40);
    EXPECT_TRUE(replaced.isNull()) << "the old bar goes";
    kivtest::renderWidget(frame, QSize(400, 300));
    EXPECT_EQ(frame.titleBar()->geometry(), QRect(0, 0, 400, 40));
}

TEST(WindowBars, ABarDrawsBackgroundThenBlockThenTitle) {
    WindowBarView bar;
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setColorAt(0, kTop);
    gradient.setColorAt(1, kBottom);
    bar.setBackground(gradient);
    bar.setDrawingBlock([](QPainter& painter, const QRectF& bounds) {
        painter.fillRect(QRectF(bounds.right() - 20, 5, 10, 10), kMarker);
    });
    bar.setTitle(QString::fromUtf8("平安银行 000001"));
    bar.setTitleFont(systemFont(14));
    bar.setTitleColor(Qt::white);

    QImage image = kivtest::renderWidget(bar, QSize(300, 30));
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(2, 0)), kTop, 6));
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(2, 29)), kBottom, 6))
        << "the gradient runs the bar's height";
    EXPECT_EQ(kivtest::boundsOfColor(image, kMarker), QRectF(280, 5, 10, 10));
    QRectF title =
        kivtest::boundsWhere(image, [](const QColor& c) { return c.lightness() > 200 && c.saturation() < 30; });
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR(title.center().x(), 150, 2) << "the title is centred";
    EXPECT_NEAR(title.center().y(), 15, 3);

    bar.setTitleVisible(false);
    image = kivtest::renderWidget(bar, QSize(300, 30));
    EXPECT_EQ(kivtest::countWhere(image, [](const QColor& c) { return c.lightness() > 200 && c.saturation() < 30; }),
              0);
}

}  // namespace
}  // namespace kiv::platform
