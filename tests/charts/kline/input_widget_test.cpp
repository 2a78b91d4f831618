// The widget's translation of Qt's pointer events into the input model.
#include <gtest/gtest.h>

#include <memory>

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include "charts/common/EKivCrossView.h"
#include "charts/kline/EKivFxtView.h"
#include "InputFixture.h"
#include "support/ui/TempHome.h"
#include "ui/config/EKivGetData.h"

using namespace kivtest;

namespace {

// Keeps just the type of each message, in order, which is enough for the tests to count them.
class Owner : public FxtViewOwner {
public:
    void OnPushVC(const QVariantMap& m) override { messages << m.value(QStringLiteral("MSGTYPE")).toString(); }
    QStringList messages;
};

// An interactive chart of 200 bars on screen (offscreen), showing 80.
struct ShownChart {
    // The order matters: the window is shown and exposed first, the bars come next, and the
    // visible range is set last so that loading the bars cannot replace it.
    explicit ShownChart(int drawNum = 80) : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        view = std::make_unique<EKivFxtView>(QRect(0, 0, 800, 500), 13, 12, 30, 12, 12, true, &data, false, nullptr,
                                             QStringLiteral("600000"), 1, false, false);
        view->setOwner(&owner);
        FxtModel& m = view->model();
        m.m_bdynaMode = true;
        m.m_bzsmode = false;
        view->setFrame(QRect(0, 0, 800, 500));
        view->show();
        // An ASSERT cannot stand here, because it returns from the function and a constructor does
        // not allow that; a failure is noted and the set-up goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        // Gives a display that was put off time to run before the bars arrive, so that it does not
        // fall into the middle of a test.
        QTest::qWait(EKivFxtView::kDeferredDisplayMs * 3);
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.nowP = 10;
        view->showAnalyse(makeBars(200), q);
        m.m_DrawNum = drawNum;
        // Puts the newest bar at the right edge: 80 shown bars start at 120. The values that
        // depend on the range are then worked out again by calData and calIt, as slot() needs a
        // slot width that fits it.
        m.m_LeftNum = 200 - drawNum;
        m.calData();
        m.calIt();
    }
    // Slots count from 0 at the window's left edge. The added half aims at the slot's middle, so
    // rounding to whole pixels does not reach a neighbour. With 80 bars shown, slot 10 is bar 130.
    QPoint slot(int s) const {
        const FxtModel& m = view->model();
        return QPointF(m.kLineRect.x + (s + 0.5) * m.dPer, m.kLineRect.y + m.kLineRect.height / 2).toPoint();
    }
    // A pointer move with these buttons down.
    void move(QPoint to, Qt::MouseButtons buttons) {
        // For a move Qt expects NoButton as the button that caused the event; the buttons held
        // down go into the mask after it. sendEvent delivers at once, so the model can be checked
        // right after the call.
        QMouseEvent e(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &e);
    }
    void wheel(QPoint angle, QPoint pixels = {}) {
        // The angle is in eighths of a degree, which makes 120 one notch of a common wheel. A
        // touchpad may send smaller angles together with pixels.
        QWheelEvent e(QPointF(slot(10)), view->mapToGlobal(QPointF(slot(10))), pixels, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &e);
    }

    // Declared before the view, as the owner is: members are destroyed in reverse order, so the
    // view goes first, while both objects it points to still exist.
    EKivGetData data;
    Owner owner;
    std::unique_ptr<EKivFxtView> view;
};

}  // namespace

TEST(KlineInputMouse, QtClicksOpenMoveAndCloseTheCrosshair) {
    ShownChart c;
    ASSERT_NE(c.view->fxtCross(), nullptr);
    FxtModel& m = c.view->model();
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.slot(10));
    EXPECT_TRUE(c.view->fxtCross()->showFlag);
    // Qt sends moves without a button down only to widgets that track the mouse, so the crosshair
    // could not follow the pointer without this.
    EXPECT_TRUE(c.view->hasMouseTracking());
    EXPECT_EQ(m.cursor, 130);
    EXPECT_EQ(c.view->fxtCross()->nhisdate, 1130);
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.view.get()));
    c.move(c.slot(12), Qt::NoButton);
    EXPECT_EQ(m.cursor, 132);
    // The crosshair widget has a position of its own next to the one in the input model; a move
    // must bring both to the same place.
    EXPECT_FLOAT_EQ(c.view->fxtCross()->xPos, c.view->input().cross.xPos);
    // Two clicks close together make a double-click; wait them apart.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.slot(12));
    EXPECT_FALSE(c.view->fxtCross()->showFlag);
    EXPECT_FALSE(c.view->hasMouseTracking());
    EXPECT_EQ(m.cursor, 199);
    // Two clicks were made, and the counts must balance: a disable without its enable would leave
    // scrolling off after the click.
    EXPECT_EQ(c.owner.messages.count(QStringLiteral("DISABLE_GG_SCROLL")), 2);
    EXPECT_EQ(c.owner.messages.count(QStringLiteral("ENABLE_GG_SCROLL")), 2);
}

TEST(KlineInputMouse, QtClickInTheBottomPaneLeavesTheCrosshair) {
    ShownChart c;
    const FxtRect& z = c.view->model().zbRect;
    // If the pane had no height, the click would land somewhere else and the test would say
    // nothing about the bottom pane.
    ASSERT_GT(z.height, 2);
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, QPointF(z.x + z.width / 2, z.y + z.height / 2).toPoint());
    EXPECT_FALSE(c.view->fxtCross()->showFlag);
}

TEST(KlineInputMouse, QtWheelNotchesZoom) {
    // One notch changes the window by one bar, down to 15, where a further notch does nothing.
    const struct { int from, to; } cases[] = {{80, 79}, {16, 15}, {15, 15}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.from);
        ShownChart c(k.from);
        c.wheel({0, 120});  // away from the user: fewer bars
        EXPECT_EQ(c.view->model().m_DrawNum, k.to);
    }
    ShownChart c(80);
    c.wheel({0, -120});
    EXPECT_EQ(c.view->model().m_DrawNum, 81);
    // High-resolution pixels add up to one notch.
    c.wheel({0, 40}, {0, 40});
    c.wheel({0, 40}, {0, 40});
    // 40 + 40 = 80 is still short of the 120 of a notch, so the count stays; the third event
    // completes it and zooms in by one bar.
    EXPECT_EQ(c.view->model().m_DrawNum, 81);
    c.wheel({0, 40}, {0, 40});
    EXPECT_EQ(c.view->model().m_DrawNum, 80);
}

TEST(KlineInputMouse, QtDragPansAndTheReleaseEndsIt) {
    ShownChart c;
    FxtModel& m = c.view->model();
    const int left = m.m_LeftNum;
    QTest::mousePress(c.view.get(), Qt::LeftButton, {}, c.slot(30));
    c.move(c.slot(40), Qt::LeftButton);
    // Dragging ten slots to the right uncovers ten older bars, so the start goes from 120 to 110.
    EXPECT_EQ(m.m_LeftNum, left - 10);
    EXPECT_TRUE(m.m_bpaningflag);
    QTest::qWait(400);  // slow release: no fling
    // Released at the view's right edge, far from where the drag stopped: the pan must end
    // wherever the button comes up, and a release after a drag must not open the crosshair as a
    // click would.
    QTest::mouseRelease(c.view.get(), Qt::LeftButton, {}, QPoint(799, c.slot(40).y()));
    EXPECT_FALSE(m.m_bpaningflag);
    EXPECT_FALSE(c.view->fxtCross()->showFlag);
}

// Qt gives a swipe's direction as an angle, 90 for up and 270 for down. Just these two note the
// input time; sideways swipes and the pinch leave it alone, and no gesture moves or zooms the
// window.
TEST(KlineInputZoom, QtTouchpadGestures) {
    const struct {
        const char* what;
        Qt::NativeGestureType type;
        double value;
        bool noted;
    } cases[] = {
        {"swipe up", Qt::SwipeNativeGesture, 90, true},    {"swipe down", Qt::SwipeNativeGesture, 270, true},
        {"swipe right", Qt::SwipeNativeGesture, 0, false}, {"swipe left", Qt::SwipeNativeGesture, 180, false},
        {"pinch", Qt::ZoomNativeGesture, 0.5, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ShownChart c;
        FxtModel& m = c.view->model();
        // A marker that a real time in seconds cannot equal, so any write to the field is noticed.
        m.m_nlastreftime = 7;
        const int drawn = m.m_DrawNum, left = m.m_LeftNum;
        const QPointF at(c.slot(10));
        QNativeGestureEvent e(k.type, QPointingDevice::primaryPointingDevice(), 2, at, at, c.view->mapToGlobal(at),
                              k.value, QPointF());
        QCoreApplication::sendEvent(c.view.get(), &e);
        EXPECT_EQ(m.m_nlastreftime != 7, k.noted);
        EXPECT_EQ(m.m_DrawNum, drawn);
        EXPECT_EQ(m.m_LeftNum, left);
    }
}

TEST(KlineInputSwitch, ZoomArrowButtonFollowsTheModelAndFlipsIt) {
    TempHome home;  // no skin: the arrow images have no size
    ShownChart c;
    c.view->model().m_bkivvertmode = true;
    c.view->ShowZoomFlag(true);
    // Allowing the zoom arrow does not make the button; that waits for the first state that shows
    // it.
    EXPECT_EQ(c.view->zoomArrow(), nullptr);
    c.view->ShowLeftRightIcon(1);
    QToolButton* button = c.view->zoomArrow();
    ASSERT_NE(button, nullptr);
    const FxtRect& frame = c.view->input().m_plrview.frame;
    // The frame is in fractions of a point and the button in whole pixels, so the position is cut,
    // not rounded.
    EXPECT_EQ(button->geometry().topLeft(), QPoint(static_cast<int>(frame.x), static_cast<int>(frame.y)));
    EXPECT_EQ(button->height(), 31);
    // Without a width there is nothing to see, but the button takes clicks.
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    // Qt's click() needs the button enabled, not visible, so the flip can be tested without an
    // image.
    button->click();
    EXPECT_EQ(c.view->input().m_nlrflag, 2);
    // One message from making the arrow and one from the flip.
    EXPECT_EQ(c.owner.messages.count(QStringLiteral("ZSFXT_ZOOM")), 2);
    c.view->ShowLeftRightIcon(0);
    EXPECT_FALSE(button->isEnabled());
}

// The chart takes the keyboard focus when clicked; the arrow keys then step
// the crosshair and zoom, Escape hides the crosshair, and other keys go on.
TEST(KlineInputKeys, ArrowKeysStepTheCrosshairAndZoomTheFocusedChart) {
    ShownChart c;
    FxtModel& m = c.view->model();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.view.get()));
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.slot(10));
    ASSERT_EQ(QApplication::focusWidget(), c.view.get());
    ASSERT_TRUE(c.view->fxtCross()->showFlag);
    // With no widget given, QTest sends the key to the one that has the focus, so the steps also
    // prove that the click gave it to the chart.
    const auto key = [](Qt::Key k) { QTest::keyClick(static_cast<QWidget*>(nullptr), k); };
    // The rows are one script, not separate cases: each starts from the state the row before left.
    // A key zooms by 20 bars here, and the right end stays: 140 + 60 = 120 + 80 = 200.
    const struct {
        const char* what;
        Qt::Key key;
        bool crossShown;
        int cursor, drawNum, leftNum;
    } steps[] = {
        {"Escape hides the crosshair", Qt::Key_Escape, false, 199, 80, 120},
        {"the first step shows it on the newest bar shown", Qt::Key_Left, true, 199, 80, 120},
        {"a bar left", Qt::Key_Left, true, 198, 80, 120},
        {"a bar right", Qt::Key_Right, true, 199, 80, 120},
        {"not past the newest bar", Qt::Key_Right, true, 199, 80, 120},
        {"Up zooms in, the right end kept", Qt::Key_Up, true, 199, 60, 140},
        {"Down zooms out", Qt::Key_Down, true, 199, 80, 120},
        {"Escape again", Qt::Key_Escape, false, 199, 80, 120},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        key(s.key);
        EXPECT_EQ(c.view->fxtCross()->showFlag, s.crossShown);
        // While the crosshair is hidden the cursor column is not compared.
        if (s.crossShown) {
            EXPECT_EQ(m.cursor, s.cursor);
        }
        EXPECT_EQ(m.m_DrawNum, s.drawNum);
        EXPECT_EQ(m.m_LeftNum, s.leftNum);
    }
    // Stepping past the window's left edge brings the bar into the window.
    key(Qt::Key_Left);
    for (int i = 0; i < 80; ++i) key(Qt::Key_Left);
    // The last Escape hid the crosshair, so the first key just shows it on 199. The 80 that follow
    // lead to 119, one bar left of the window's start at 120, and the window moves along by that
    // one bar.
    EXPECT_EQ(m.cursor, 119);
    EXPECT_EQ(m.m_LeftNum, 119);
    // A key the chart does not use goes on to the screen that holds it.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(c.view.get(), &letter);
    // A key event starts out accepted, so false means that the widget really passed it on.
    EXPECT_FALSE(letter.isAccepted());
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(c.view.get(), &left);
    EXPECT_TRUE(left.isAccepted());
}

// The crosshair stays above every other view of the chart: the move that
// follows another view's coming above it raises it again (the moves raise
// it only then, a raise repainting all it covers).
TEST(KlineInputMouse, TheCrosshairIsRaisedOnlyWhenCovered) {
    ShownChart c;
    EKivFxtView& view = *c.view;
    ASSERT_NE(view.fxtCross(), nullptr);
    // Qt keeps child widgets in stacking order with the topmost last, so the last match is the one
    // on top. Children that are not widgets have no place in that order, and the detail view is
    // left out of the comparison.
    const auto topmost = [&] {
        QWidget* top = nullptr;
        for (QObject* child : view.children())
            if (child->isWidgetType() && child != view.detailView()) top = static_cast<QWidget*>(child);
        return top;
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, c.slot(10));
    ASSERT_TRUE(view.fxtCross()->showFlag);
    c.move(c.slot(11), Qt::NoButton);
    ASSERT_EQ(topmost(), view.fxtCross());
    // Declared after the chart, so it is destroyed first and leaves its parent before the parent
    // deletes its remaining children.
    QWidget other(&view);
    other.setGeometry(0, 0, 50, 50);
    other.show();
    ASSERT_EQ(topmost(), &other);
    c.move(c.slot(12), Qt::NoButton);
    EXPECT_EQ(topmost(), view.fxtCross());
}
