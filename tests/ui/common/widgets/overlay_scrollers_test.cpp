// The shared scroller styles draw, size and hit-test every bar as a style
// sheet set on that bar alone would, and the bars of one look share one
// style.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "ui/common/widgets/OverlayScrollers.h"

namespace {

// Compares two ways of styling scroll bars: a style sheet set on each bar, taken as the reference,
// and the shared styles applied through SetOverlayScrollers or SetTrackScrollers. Each case pairs
// a look with the call that should produce it, so both have to name the same colours. Two
// identical scroll areas are styled, one each way, then moved to the same values and compared by
// geometry, knob rectangle and full image. A last test compares style pointers to show that equal
// looks share one style object.
struct ScrollerCase {
    const char* name;
    ScrollerLook look;
    std::function<void(QAbstractScrollArea&)> apply;
};

std::vector<ScrollerCase> ScrollerCases() {
    const QColor knob(0, 0, 0, 128);
    const QColor border(255, 255, 255, 64);
    const QColor dark(20, 24, 30);
    const QColor light(240, 240, 236);
    // The lambdas copy the colours, because they are called after this function's local variables
    // are gone.
    return {
        {"overlay with border", OverlayLook(knob, border), [=](auto& a) { SetOverlayScrollers(a, knob, border); }},
        {"overlay", OverlayLook(QColor(128, 128, 128, 150)),
         [](auto& a) { SetOverlayScrollers(a, QColor(128, 128, 128, 150)); }},
        {"track on dark", TrackLook(dark), [=](auto& a) { SetTrackScrollers(a, dark); }},
        {"track on light", TrackLook(light), [=](auto& a) { SetTrackScrollers(a, light); }},
    };
}

// A scroll area over a document larger than it in both directions.
std::unique_ptr<QScrollArea> ScrolledArea() {
    auto area = std::make_unique<QScrollArea>();
    area->setFrameShape(QFrame::NoFrame);
    auto* doc = new QWidget;
    // A widget fills its background from the palette only with this set. The strong purple then
    // shows through half-transparent bars, so a difference in blending becomes visible.
    doc->setAutoFillBackground(true);
    QPalette palette = doc->palette();
    palette.setColor(QPalette::Window, QColor(90, 40, 160));
    doc->setPalette(palette);
    // The document exceeds the 300 by 240 area both ways, so both bars have a range to scroll.
    doc->resize(900, 1400);
    // The area takes ownership of the document, so deleting the area frees both.
    area->setWidget(doc);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->resize(300, 240);
    area->show();
    return area;
}

// The bars as the sheet set on each of them draws them.
void SheetPerBar(QAbstractScrollArea& area, const ScrollerLook& look) {
    area.verticalScrollBar()->setStyleSheet(ScrollerSheet(Qt::Vertical, look));
    area.horizontalScrollBar()->setStyleSheet(ScrollerSheet(Qt::Horizontal, look));
}

// QScrollBar's own initStyleOption is protected, so the option is filled from the bar's public
// state. The style computes the knob from the range, the page step and the position, so a field
// left out would give a knob other than the one drawn.
QRect KnobRect(QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

// A point of the track at the end further from the knob.
QPoint TrackFarEnd(const QScrollBar& bar, const QRect& knob) {
    // Compares the free track before and after the knob. In a bar 240 high with a knob from 0 to
    // 40, 0 is not greater than 200, so the point is 238, near the bottom; with the knob at the
    // end it is 1. Both points lie one pixel inside the edge.
    if (bar.orientation() == Qt::Vertical)
        return {knob.center().x(), knob.top() > bar.height() - knob.bottom() ? 1 : bar.height() - 2};
    return {knob.left() > bar.width() - knob.right() ? 1 : bar.width() - 2, knob.center().y()};
}

TEST(OverlayScrollers, BarsDrawAndSizeAsTheirSheetAlone) {
    for (const ScrollerCase& c : ScrollerCases()) {
        SCOPED_TRACE(c.name);
        auto reference = ScrolledArea();
        auto shared = ScrolledArea();
        SheetPerBar(*reference, c.look);
        c.apply(*shared);
        for (auto* area : {reference.get(), shared.get()}) {
            // Resizing to the current size does nothing in Qt, so one pixel out and back makes
            // both areas lay out again with their styles in place.
            area->resize(301, 241);
            area->resize(300, 240);
        }
        // Equal viewports show that both kinds of styling take the same space from the content.
        EXPECT_EQ(shared->viewport()->geometry(), reference->viewport()->geometry());
        for (Qt::Orientation direction : {Qt::Vertical, Qt::Horizontal}) {
            QScrollBar* want =
                direction == Qt::Vertical ? reference->verticalScrollBar() : reference->horizontalScrollBar();
            QScrollBar* got = direction == Qt::Vertical ? shared->verticalScrollBar() : shared->horizontalScrollBar();
            EXPECT_EQ(got->sizeHint(), want->sizeHint());
            EXPECT_EQ(got->geometry(), want->geometry());
            // With an empty range the three values below would all be the same and the knob would
            // never move.
            ASSERT_GT(want->maximum(), 0);
            // The start, a third of the way and the end cover a knob at both edges and one with
            // track on each side.
            for (int value : {want->minimum(), want->maximum() / 3, want->maximum()}) {
                SCOPED_TRACE(value);
                want->setValue(value);
                got->setValue(value);
                const QRect knob = KnobRect(*want);
                EXPECT_FALSE(knob.isEmpty());
                EXPECT_EQ(KnobRect(*got), knob);
                // As the area shows them: a bar's own background is not
                // drawn under it.
                const QImage expected = reference->grab().toImage();
                EXPECT_EQ(shared->grab().toImage(), expected);
                // The knob is drawn: its middle differs from the track's
                // far end.
                const QPoint at = want->mapTo(reference.get(), QPoint());
                // Without this check two images that both lack a knob would count as equal.
                EXPECT_NE(expected.pixel(knob.center() + at), expected.pixel(TrackFarEnd(*want, knob) + at));
            }
        }
    }
}

TEST(OverlayScrollers, BarsOfOneLookShareOneStyle) {
    const std::vector<ScrollerCase> cases = ScrollerCases();
    auto first = ScrolledArea();
    auto second = ScrolledArea();
    auto other = ScrolledArea();
    // The same case is applied to two separate areas, so sharing has to come from the equal look
    // and not from a common widget.
    cases[0].apply(*first);
    cases[0].apply(*second);
    cases[2].apply(*other);
    EXPECT_EQ(second->verticalScrollBar()->style(), first->verticalScrollBar()->style());
    // A horizontal bar is compared with a vertical one, so one style object has to serve both
    // directions.
    EXPECT_EQ(second->horizontalScrollBar()->style(), first->verticalScrollBar()->style());
    EXPECT_NE(other->verticalScrollBar()->style(), first->verticalScrollBar()->style());
}

}  // namespace
