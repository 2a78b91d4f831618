// The click-catching overlay: one release, one report; nothing without a
// delegate or once the delegate is gone.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "quote/panels/KivAlphaView.h"

namespace {

// Counts the two delegate calls apart, so that a report through the wrong one shows up. The tests
// send mouse events to the view and read the counters, and since the delegate is also a QObject it
// can be destroyed while the view lives on.
class Clicks : public QObject, public KivAlphaDelegate {
public:
    void OnClickAlpha() override { ++first; }
    void OnClickAlpha2() override { ++second; }
    int first = 0;
    int second = 0;
};

TEST(QuotePanelAlphaView, AReleaseReportsOnceAndAPressAloneNothing) {
    KivAlphaView view;
    view.resize(200, 100);
    Clicks clicks;
    view.setM_delegate(&clicks);
    EXPECT_TRUE(view.isFlipped());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks.second, 0) << "a press alone";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks.second, 1);
    // Close to the far corner of the 200 by 100 view, so a click away from the middle reports too.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(190, 90));
    EXPECT_EQ(clicks.second, 2);
    EXPECT_EQ(clicks.first, 0) << "OnClickAlpha is never sent";
}

TEST(QuotePanelAlphaView, WithoutADelegateOrAfterItIsGoneNothingHappens) {
    KivAlphaView view;
    view.resize(100, 100);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    {
        // The inner scope destroys the delegate before the view, which then gets one more click.
        Clicks clicks;
        view.setM_delegate(&clicks);
        EXPECT_EQ(view.m_delegate(), &clicks);
    }
    EXPECT_EQ(view.m_delegate(), nullptr) << "a destroyed delegate reads as null";
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
}

}  // namespace
