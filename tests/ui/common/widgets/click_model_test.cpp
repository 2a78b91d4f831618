// The click model of the labels, base views and image views: the action
// about 21 ms after an enabled mouse-up, on the next turn of the event
// loop, and only while interaction is still enabled and a target is set.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>

#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/widgets/ViewAlpha.h"

#include "support/ui/RenderProbe.h"

namespace {

using kiv::platform::Clock;
using kiv::platform::ManualClock;
using namespace std::chrono_literals;

// A parent that counts the mouse-ups its child passes on.
class Parent : public QWidget {
public:
    // Qt offers a mouse event that a child ignores to its parent, so this stays 0 exactly when the
    // child keeps the release.
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// One clickable view kind, driven through a common face.
struct Clickable {
    QWidget* view;
    // Both functions capture the raw view pointer, so neither may be called once the view is
    // deleted.
    std::function<void(bool)> setEnabled;
    std::function<void(QObject*, KivAction)> initWithTarget;
};

// Gives unrelated view classes one face without needing a common base: a view fits as long as it
// has these two methods. The action is moved on because the lambda owns its copy of it.
template <typename View>
Clickable face(View* view) {
    return {view, [view](bool on) { view->setUserInteractionEnabled(on); },
            [view](QObject* target, KivAction action) { view->initWithTarget(target, std::move(action)); }};
}

struct Kind {
    const char* name;
    // A factory rather than a widget, because the table of kinds is filled during static
    // initialisation and a QWidget can be built only once a QApplication exists.
    std::function<Clickable(QWidget*)> make;
};

// Each view is 40 x 20 at the origin, so the fixture's click at (10, 10) lands inside it. The
// parent passed in owns the view.
const Kind kKinds[] = {
    {"NSLabel", [](QWidget* p) { return face(new NSLabel(QRect(0, 0, 40, 20), p)); }},
    {"KivNSView", [](QWidget* p) { return face(new KivNSView(QRect(0, 0, 40, 20), p)); }},
    {"KivNSImageView", [](QWidget* p) { return face(new KivNSImageView(QRect(0, 0, 40, 20), p)); }},
};

class ClickModel : public ::testing::TestWithParam<Kind> {
protected:
    // Runs before the test body makes a view, so the delays are counted on the manual clock and no
    // test waits in real time.
    ClickModel() { Clock::install(&m_clock); }
    // The destructor's body runs before the members go, so the installed pointer is cleared while
    // m_clock still exists.
    ~ClickModel() override { Clock::install(nullptr); }

    void click(QWidget* view) { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10)); }
    // Moves the clock, then lets the event loop run the queued calls.
    void advance(Clock::Duration step) {
        // The order matters: the step ends the delay, which queues the action, and the event loop
        // then runs it. The other way round, the action would still be waiting when advance()
        // returns.
        m_clock.advance(step);
        QCoreApplication::processEvents();
    }

    // Declared before m_parent, and so destroyed after it and after the views m_parent owns.
    ManualClock m_clock;
    Parent m_parent;
    QObject m_target;
};

// The action and target are set but interaction is not enabled, so this shows that the switch
// starts off. 100 ms is far beyond the delay, so a late call would be seen too.
TEST_P(ClickModel, ANewViewDoesNothingOnAClickAndPassesItOn) {
    Clickable view = GetParam().make(&m_parent);
    int calls = 0;
    view.initWithTarget(&m_target, [&](QObject*) { ++calls; });
    click(view.view);
    advance(100ms);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_parent.releases, 1);
}

// Traced on the clock: click at 0, nothing at 20 ms, the delay over at 21 ms with the action only
// queued, and the action run by the next processEvents().
TEST_P(ClickModel, AnEnabledClickCallsTheActionOnceWithTheViewAfterTwentyOneMilliseconds) {
    Clickable view = GetParam().make(&m_parent);
    QList<QObject*> senders;
    view.initWithTarget(&m_target, [&](QObject* sender) { senders.append(sender); });
    view.setEnabled(true);
    click(view.view);
    // A turn of the loop with no time passed, so a call that merely waited for the loop would
    // already show in the check below.
    QCoreApplication::processEvents();
    advance(20ms);
    EXPECT_TRUE(senders.isEmpty()) << "not before 21 ms";
    // Moves the clock directly and not through advance(), which would also run the queued call and
    // hide the step between the timer's end and the action.
    m_clock.advance(1ms);
    EXPECT_TRUE(senders.isEmpty()) << "not inside the timer: on the next turn of the loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(senders, QList<QObject*>{view.view});
    // Several more delays pass, so a timer that repeated would add further senders.
    advance(100ms);
    EXPECT_EQ(senders.size(), 1);
    EXPECT_EQ(m_parent.releases, 0) << "the view keeps the mouse-up";
}

// The switch is read again when the delay ends, not just at the click: it goes off at 10 of the 21
// ms, and by 60 ms nothing has been called.
TEST_P(ClickModel, DisablingWithinTheDelaySuppressesTheAction) {
    Clickable view = GetParam().make(&m_parent);
    int calls = 0;
    view.initWithTarget(&m_target, [&](QObject*) { ++calls; });
    view.setEnabled(true);
    click(view.view);
    advance(10ms);
    view.setEnabled(false);
    advance(50ms);
    EXPECT_EQ(calls, 0);
}

// Whether the release is kept depends on the switch alone: an enabled view swallows it even when a
// null target means the action will not run.
TEST_P(ClickModel, WithoutATargetNothingHappensAndTheClickIsNotPassedOn) {
    Clickable view = GetParam().make(&m_parent);
    int calls = 0;
    view.initWithTarget(nullptr, [&](QObject*) { ++calls; });
    view.setEnabled(true);
    click(view.view);
    advance(50ms);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_parent.releases, 0);
}

TEST_P(ClickModel, ATargetGoneBeforeTheTimerEndsIsNotCalled) {
    Clickable view = GetParam().make(&m_parent);
    int calls = 0;
    // On the heap so that it can die in the middle of the delay; m_target lives as long as the
    // fixture.
    auto target = std::make_unique<QObject>();
    view.initWithTarget(target.get(), [&](QObject*) { ++calls; });
    view.setEnabled(true);
    click(view.view);
    target.reset();
    advance(50ms);
    EXPECT_EQ(calls, 0);
}

TEST_P(ClickModel, AViewGoneBeforeTheTimerEndsIsNotCalled) {
    Clickable view = GetParam().make(&m_parent);
    int calls = 0;
    view.initWithTarget(&m_target, [&](QObject*) { ++calls; });
    view.setEnabled(true);
    click(view.view);
    // Deleting a child also takes it out of its parent's list, so m_parent does not delete it
    // again. From here on the functions in view hold a dead pointer and must not be used.
    delete view.view;
    advance(50ms);
    EXPECT_EQ(calls, 0);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and wants each to be unique, so a new entry in kKinds must keep to that.
INSTANTIATE_TEST_SUITE_P(Views, ClickModel, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// Records the frames it is told of.
class FrameDelegate : public KivNSViewDelegate {
public:
    // A list and not just the last frame, so that a second report of the same change would fail
    // the comparison.
    QList<QRect> frames;
    void ResetFrame(const QRect& frame) override { frames.append(frame); }
};

TEST(KivNSView, AFrameChangeTellsTheDelegateOnceWithTheNewFrame) {
    KivNSView view;
    FrameDelegate delegate;
    // This frame is set before there is a delegate; the list compared at the end has no entry for
    // it, so setting a delegate must not replay it.
    view.setFrame(QRect(1, 2, 30, 40));
    EXPECT_EQ(view.geometry(), QRect(1, 2, 30, 40)) << "without a delegate only the frame changes";
    view.setM_delegate(&delegate);
    view.setFrame(QRect(5, 6, 70, 80));
    EXPECT_EQ(view.geometry(), QRect(5, 6, 70, 80));
    EXPECT_EQ(delegate.frames, QList<QRect>{QRect(5, 6, 70, 80)});
}

TEST(KivNSView, ValuesStartClearAndKeepWhatIsSet) {
    KivNSView view;
    KivNSImageView image;
    EXPECT_FALSE(view.userInteractionEnabled());
    EXPECT_EQ(view.alpha(), 0);
    EXPECT_EQ(view.ntag(), 0);
    EXPECT_EQ(view.m_target(), nullptr);
    view.setNtag(9);
    EXPECT_EQ(view.ntag(), 9);
    image.setTag(7);
    EXPECT_EQ(image.tag(), 7);
    image.setAlpha(0.5f);
    EXPECT_EQ(image.alpha(), 0.5f);
    EXPECT_FALSE(image.highlighted());
}

// Two numbers are kept apart: alpha() returns the first argument and alphaValue() the second. With
// 0.5 and 0.25 the label reports 0.5 and has an opacity of 0.25.
TEST(KivNSView, AnAlphaGivenWithItsOpacityKeepsTheAlphaAndDrawsAtTheOpacity) {
    struct Case {
        float alpha;
        double opacity;
        bool effect;
    };
    for (const Case& c : {Case{0, 1, false}, Case{0.5f, 0.25, true}, Case{1, 0, true}}) {
        NSLabel label;
        // Begins each case from another value, so the first case also shows that no effect is left
        // once the opacity is 1.
        label.setAlpha(0.5f);
        label.setAlpha(c.alpha, c.opacity);
        EXPECT_EQ(label.alpha(), c.alpha);
        EXPECT_EQ(kiv::platform::alphaValue(&label), c.opacity);
        EXPECT_EQ(label.graphicsEffect() != nullptr, c.effect) << "no effect drawn for an opaque view";
    }
}

// A view hidden by its screen keeps the opacity it is given and draws at
// it once shown again; given back 1 while hidden, it draws opaque.
TEST(KivNSView, AHiddenViewKeepsItsOpacityAndDrawsAtItOnceShown) {
    struct Case {
        double opacity;
        QColor drawn;
    };
    // The expected colours are red laid over the white page: at 0.5 green and blue are 0.5 * 0 +
    // 0.5 * 255 = 127.5, about 128; at 0 the page shows unchanged; at 1 the red is pure.
    for (const Case& c : {Case{0.5, QColor(255, 128, 128)}, Case{0, QColor(Qt::white)}, Case{1, QColor(Qt::red)}}) {
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(QPalette(Qt::white));
        auto* label = new NSLabel(QRect(10, 10, 20, 20), &page);
        label->setBackgroundColor(Qt::red);
        // The label is translucent before it is hidden, so each case has to replace an opacity
        // already in use, and the case with 1 has to get rid of its effect.
        label->setAlpha(1, 0.25);
        label->hide();
        label->setAlpha(1, c.opacity);
        EXPECT_EQ(kiv::platform::alphaValue(label), c.opacity) << "kept while hidden";
        // The label covers 10 to 30 both ways, so (20, 20) is its middle; white there means that
        // setting an opacity did not bring the hidden label back.
        EXPECT_EQ(kivtest::pixelAt(kivtest::renderWidget(page, QSize(40, 40)), QPointF(20, 20)), QColor(Qt::white));
        label->show();
        EXPECT_EQ(kiv::platform::alphaValue(label), c.opacity);
        EXPECT_EQ(label->graphicsEffect() != nullptr, c.opacity < 1) << "no effect drawn for an opaque view";
        const QImage shown = kivtest::renderWidget(page, QSize(40, 40));
        EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(shown, QPointF(20, 20)), c.drawn, 2)) << c.opacity;
    }
}

TEST(KivNSView, HighlightedImageIsDrawnDarkerWhereItHasPixels) {
    // A 4 x 4 image: opaque white on the left half, clear on the right.
    QImage picture(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the right half must be cleared explicitly.
    picture.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) picture.setPixelColor(x, y, Qt::white);
    KivNSImageView view(QRect(0, 0, 4, 4));
    view.setImage(picture);
    // Renders over blue with DrawChildren alone, leaving out the window background, so blue in the
    // result means that the view drew nothing at that pixel.
    const auto shot = [&] {
        QImage canvas(4, 4, QImage::Format_ARGB32);
        canvas.fill(QColor(0, 0, 255));
        view.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        return canvas;
    };
    EXPECT_EQ(shot().pixelColor(0, 0), QColor(Qt::white));
    view.setHighlighted(true);
    const QImage dark = shot();
    // The image is pure white here, so a red below 200 can only come from the darkening; equal red
    // and blue then show a grey.
    EXPECT_LT(dark.pixelColor(0, 0).red(), 200) << "the image's pixels are darkened";
    EXPECT_EQ(dark.pixelColor(0, 0).red(), dark.pixelColor(0, 0).blue()) << "not tinted";
    EXPECT_EQ(dark.pixelColor(3, 0), QColor(0, 0, 255)) << "its clear pixels stay clear";
    // With a tint set the highlight gives the tint itself and not a darkened white. Columns 1 and
    // 2 are checked because the image's edge runs between them.
    view.setHighlightTint(QColor(255, 140, 0));
    const QImage tinted = shot();
    EXPECT_EQ(tinted.pixelColor(1, 2), QColor(255, 140, 0)) << "its pixels take the tint";
    EXPECT_EQ(tinted.pixelColor(2, 2), QColor(0, 0, 255));
}

}  // namespace
