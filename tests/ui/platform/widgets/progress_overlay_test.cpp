#include "ui/platform/widgets/ProgressOverlay.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "support/ui/RenderProbe.h"
#include "ui/platform/ManualClock.h"

namespace kiv::platform {
namespace {

using namespace std::chrono_literals;

class ProgressOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::install(&m_clock);
        m_page.setStyleSheet("background: white");
        m_page.setAutoFillBackground(true);
        m_button = new QPushButton("OK", &m_page);
        m_button->setGeometry(10, 10, 80, 30);
    }
    void TearDown() override {
        ProgressOverlay::hideOn(&m_page);
        Clock::install(nullptr);
    }
    ManualClock m_clock;
    QWidget m_page;
    QPushButton* m_button = nullptr;
};

TEST_F(ProgressOverlayTest, CoversTheWidgetAndDrawsTheBusyBadge) {
    kivtest::renderWidget(m_page, QSize(300, 200));
    ProgressOverlay* overlay = ProgressOverlay::showOn(&m_page, QString::fromUtf8("正在提交..."));
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 300, 200));
    QImage image = kivtest::renderWidget(m_page, QSize(300, 200));
    const QColor corner = kivtest::pixelAt(image, QPointF(295, 195));
    EXPECT_LT(corner.lightness(), 200) << "the cover dims the page";
    EXPECT_GT(corner.lightness(), 100) << "the page still shows through";
    const QColor badge = kivtest::pixelAt(image, QPointF(150 - 40, 100 - 40));
    EXPECT_LT(badge.lightness(), 60) << "the dark badge sits in the middle";
    QRectF spokes = kivtest::boundsWhere(
        image, [](const QColor& c) { return c.lightness() > 230; }, QRectF(100, 50, 100, 100));
    EXPECT_FALSE(spokes.isEmpty());
    EXPECT_NEAR(spokes.center().x(), 150, 2) << "the spinner is centred";
}

TEST_F(ProgressOverlayTest, FollowsResizesAndIsReusedAndRemoved) {
    kivtest::renderWidget(m_page, QSize(300, 200));
    ProgressOverlay* overlay = ProgressOverlay::showOn(&m_page);
    EXPECT_EQ(ProgressOverlay::showOn(&m_page, "again"), overlay);
    EXPECT_EQ(overlay->text(), "again");
    m_page.resize(400, 100);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 400, 100));
    ProgressOverlay::hideOn(&m_page);
    EXPECT_EQ(ProgressOverlay::find(&m_page), nullptr);
}

TEST_F(ProgressOverlayTest, TakesTheInputMeantForTheCoveredWidget) {
    kivtest::renderWidget(m_page, QSize(300, 200));
    QSignalSpy clicks(m_button, &QPushButton::clicked);
    ProgressOverlay::showOn(&m_page);
    QTest::mouseClick(ProgressOverlay::find(&m_page), Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(clicks.count(), 0);
    ProgressOverlay::hideOn(&m_page);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ProgressOverlayTest, TheSpinnerTurnsOnTheClockWhileShown) {
    kivtest::renderWidget(m_page, QSize(300, 200));
    ProgressOverlay* overlay = ProgressOverlay::showOn(&m_page);
    m_clock.advance(ProgressOverlay::kStepInterval * 3);
    EXPECT_EQ(overlay->spinnerStep(), 3);
    m_clock.advance(ProgressOverlay::kStepInterval * ProgressOverlay::kSpokes);
    EXPECT_EQ(overlay->spinnerStep(), 3);
    overlay->hide();
    m_clock.advance(1s);
    EXPECT_EQ(overlay->spinnerStep(), 3);
    ProgressOverlay::hideOn(&m_page);
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

}  // namespace
}  // namespace kiv::platform
