// The sliding-knob control: knob geometry, dragging and settling, the
// animated move (on the event loop), refusals, and tinting.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "ui/common/widgets/M6SelectOneSegmentedControl.h"

namespace {

// Records every position a slide reports.
class Recording : public M6SelectOneSegmentedControl {
public:
    using M6SelectOneSegmentedControl::M6SelectOneSegmentedControl;
    // One position per animation step, in the order reported.
    QList<double> steps;
    void delegatedProgressAnimation(DelegatedProgressAnimation* animation, double progress, double value) override {
        steps.append(value);
        // The base class still gets each step, so the slide under test behaves as it would without
        // the recording.
        M6SelectOneSegmentedControl::delegatedProgressAnimation(animation, progress, value);
    }
};

// Starts with the knob at rest on segment 0, placed without a slide.
std::unique_ptr<Recording> threeSegments() {
    auto control = std::make_unique<Recording>(QRect(0, 0, 300, 24));
    control->setSegmentCount(3);
    control->setSelectedSegment(0, false);
    return control;
}

void waitForTheSlide(const M6SelectOneSegmentedControl& control) {
    // Waiting runs the event loop that moves the knob. It returns at once when nothing is sliding
    // and fails after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.isAnimating(); }, 10000));
}

TEST(SelectOneSegmented, KnobPositionsAndTheNearestSegment) {
    auto control = threeSegments();
    EXPECT_EQ(control->xPositionForSegment(0), 0);
    EXPECT_EQ(control->xPositionForSegment(1), 100.5);
    // This is also the furthest right the knob can go, and the refusal test below relies on that
    // limit.
    EXPECT_EQ(control->xPositionForSegment(2), 200.5);
    struct Case {
        double x;
        int segment;
    } cases[] = {{0, 0}, {49.9, 0}, {50, 1}, {149, 1}, {160, 2}, {200.5, 2}};
    for (const Case& c : cases) EXPECT_EQ(control->segmentForXPosition(c.x), c.segment) << c.x;
}

TEST(SelectOneSegmented, AKnobDraggedToOneHundredSixtySettlesOnTheLastSegment) {
    auto control = threeSegments();
    // The knob rests at 0 and is gripped at 50, so it follows the pointer at that distance: 210 -
    // 50 = 160.
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(control.get(), QPoint(130, 10));
    QTest::mouseMove(control.get(), QPoint(210, 10));
    EXPECT_EQ(control->knobXPosition(), 160);
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(210, 10));
    // The selection is settled on the release, before the slide has finished.
    EXPECT_EQ(control->selectedSegment(), 2);
    waitForTheSlide(*control);
    EXPECT_EQ(control->knobXPosition(), 200.5) << "slides from where it was let go onto the segment";
    ASSERT_FALSE(control->steps.isEmpty());
    // A slide that began from the old segment would report a smaller position first.
    EXPECT_GE(control->steps.front(), 160);
}

TEST(SelectOneSegmented, APressBesideTheKnobChangesNothing) {
    auto control = threeSegments();
    // The knob is at 0 and x = 250 is beyond it, so nothing is gripped: the move drags nothing and
    // the release selects nothing.
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(250, 10));
    QTest::mouseMove(control.get(), QPoint(150, 10));
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(150, 10));
    waitForTheSlide(*control);
    EXPECT_EQ(control->knobXPosition(), 0);
    EXPECT_EQ(control->selectedSegment(), 0);
}

TEST(SelectOneSegmented, DroppingTheKnobOnADisabledSegmentSlidesItBack) {
    auto control = threeSegments();
    control->setEnabled(false, 1);
    QTest::mousePress(control.get(), Qt::LeftButton, {}, QPoint(20, 10));
    // Gripped at 20 and moved to 110, the knob stands at 90, where segment 1 is the nearest. As
    // that one is disabled, the selection stays at 0.
    QTest::mouseMove(control.get(), QPoint(110, 10));
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, QPoint(110, 10));
    EXPECT_EQ(control->selectedSegment(), 0);
    waitForTheSlide(*control);
    EXPECT_EQ(control->knobXPosition(), 0);
}

TEST(SelectOneSegmented, AnAnimatedMoveReturnsAtOnceAndReportsPositionsDownToZero) {
    auto control = threeSegments();
    control->setSelectedSegment(2, false);
    ASSERT_EQ(control->knobXPosition(), 200.5);
    QElapsedTimer clock;
    clock.start();
    // Without the second argument the move is animated.
    control->setSelectedSegment(0);
    EXPECT_TRUE(control->isAnimating()) << "the caller is not blocked until the slide ends";
    // The selection changes at once; only the knob takes time to arrive.
    EXPECT_EQ(control->selectedSegment(), 0);
    waitForTheSlide(*control);
    EXPECT_GE(clock.elapsed(), 240);
    ASSERT_GE(control->steps.size(), 2);
    // Equal neighbours are allowed, but the knob must never move back to the right.
    for (int i = 1; i < control->steps.size(); ++i) EXPECT_LE(control->steps[i], control->steps[i - 1]);
    EXPECT_LE(control->steps.front(), 200.5);
    EXPECT_EQ(control->steps.back(), 0);
    EXPECT_EQ(control->knobXPosition(), 0);
}

TEST(SelectOneSegmented, RefusedPositionsAndSegmentsLeaveTheKnob) {
    auto control = threeSegments();
    // A position between segments is valid as long as it is within 0 to 200.5.
    control->setKnobXPosition(100);
    ASSERT_EQ(control->knobXPosition(), 100);
    // Just below the range, just above it and far above it. Refused values are dropped, not
    // clamped, or the knob would end at 0 or 200.5.
    for (const double x : {-1.0, 200.6, 1000.0}) {
        control->setKnobXPosition(x);
        EXPECT_EQ(control->knobXPosition(), 100) << x;
    }
    control->setSelectedSegment(1, false);
    // The value -1 means no selection. It is accepted and leaves the knob without a segment to
    // move to.
    control->setSelectedSegment(-1, false);
    EXPECT_EQ(control->selectedSegment(), -1) << "deselected";
    EXPECT_EQ(control->knobXPosition(), 100.5) << "the knob stays";
    // The segments are 0 to 2, so 3 is the first one too high and -2 the first one below the
    // deselecting value.
    for (const int segment : {3, 7, -2}) {
        control->setSelectedSegment(segment, false);
        EXPECT_EQ(control->selectedSegment(), -1) << segment;
    }
}

TEST(SelectOneSegmented, TintingReplacesTheColoursAndKeepsTheTransparency) {
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 0, QColor(10, 200, 30));
    image.setPixelColor(2, 1, QColor(250, 250, 250));
    // Converted to the source format, so that pixels and whole images can be compared directly.
    const QImage tinted =
        M6SelectOneSegmentedControl::imageTintedWithColor(image, Qt::blue).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(1, 0), QColor(Qt::blue));
    // A near-white pixel and a green one end up the same blue, so the original colour has no
    // influence.
    EXPECT_EQ(tinted.pixelColor(2, 1), QColor(Qt::blue));
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);
    // An invalid colour means no tinting: the image comes back with the same pixels.
    EXPECT_EQ(M6SelectOneSegmentedControl::imageTintedWithColor(image, QColor()).convertToFormat(QImage::Format_ARGB32),
              image);
}

}  // namespace
