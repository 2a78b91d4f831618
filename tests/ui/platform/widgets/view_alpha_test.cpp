#include "ui/platform/widgets/ViewAlpha.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QPainter>
#include <QWidget>

#include "support/ui/RenderProbe.h"

namespace kiv::platform {
namespace {

class Red : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

class White : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

TEST(ViewAlpha, StoredApartFromVisibilityAndDrawn) {
    White page;
    auto* child = new Red;
    child->setParent(&page);
    child->setGeometry(10, 10, 20, 20);
    EXPECT_EQ(alphaValue(child), 1.0);

    setAlphaValue(child, 0.5);
    EXPECT_EQ(alphaValue(child), 0.5);
    QImage image = kivtest::renderWidget(page, QSize(40, 40));
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(20, 20)), QColor(255, 128, 128), 2));

    setAlphaValue(child, 0);
    EXPECT_EQ(alphaValue(child), 0.0);
    EXPECT_TRUE(child->isVisible()) << "alpha is not visibility";
    image = kivtest::renderWidget(page, QSize(40, 40));
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(20, 20)), QColor(Qt::white));

    setAlphaValue(child, 7);
    EXPECT_EQ(alphaValue(child), 1.0);
    EXPECT_EQ(child->graphicsEffect(), nullptr);
    image = kivtest::renderWidget(page, QSize(40, 40));
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(20, 20)), QColor(Qt::red));
    EXPECT_EQ(alphaValue(nullptr), 1.0);
}

}  // namespace
}  // namespace kiv::platform
