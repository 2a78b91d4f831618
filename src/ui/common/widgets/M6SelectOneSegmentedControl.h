// M6SelectOneSegmentedControl: a select-one segmented control drawn in grey
// gradients whose selection is a rounded knob sliding from segment to
// segment. The user drags the knob; on release it settles on the nearest
// segment (or slides back when that segment is disabled). A selection set
// in code slides the knob over animationDuration seconds, on the event
// loop: the call returns at once and the knob reports each step.
//
// Geometry, with W the width and n segments: each segment is w = W / n
// wide; segment s has its knob at 0 (s = 0) or w × s + 0.5; a knob at x
// lies on segment floor(x / w + 0.5).
//
// Thread-safety: main thread.
#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "ui/common/widgets/DelegatedProgressAnimation.h"

class M6SelectOneSegmentedControl : public QWidget, public DelegatedProgressAnimationDelegate {
    Q_OBJECT
public:
    explicit M6SelectOneSegmentedControl(QWidget* parent = nullptr);
    explicit M6SelectOneSegmentedControl(const QRect& frame, QWidget* parent = nullptr);

    double roundedCornerRadius = 3.0;
    double animationDuration = 0.25;

    int segmentCount() const { return static_cast<int>(m_segments.size()); }
    void setSegmentCount(int count);
    QImage imageForSegment(int segment) const;
    void setImage(const QImage& image, int segment);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);

    // -1 when none is selected.
    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment) { setSelectedSegment(segment, true); }
    // Ignores a segment below -1 or not below the count; otherwise moves the
    // knob to it (-1 leaves the knob) and selects it.
    void setSelectedSegment(int segment, bool animated);

    double knobXPosition() const { return m_knob; }
    void setKnobXPosition(double x) { setKnobXPosition(x, false); }
    // Ignores a position below 0, equal to the current one or beyond the
    // last segment's.
    void setKnobXPosition(double x, bool animated);
    // True while the knob slides.
    bool isAnimating() const { return m_slide != nullptr && m_slide->isAnimating(); }

    double xPositionForSegment(int segment) const;
    int segmentForXPosition(double x) const;

    // The image painted in color where it is opaque (its own colours when
    // color is invalid).
    static QImage imageTintedWithColor(const QImage& image, const QColor& color);

    void delegatedProgressAnimation(DelegatedProgressAnimation* animation, double progress, double value) override;

signals:
    // The user's release selected a segment.
    void segmentSelected(int segment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Segment {
        QImage image;
        bool enabled = true;
    };
    double segmentWidth() const;
    bool knobCanMoveTo(double x) const;
    void drawBackgroud(QPainter& painter, const QRectF& rect);
    void drawKnob(QPainter& painter, const QRectF& rect);
    void drawForeground(QPainter& painter, const QRectF& rect);
    void drawImageForSegment(QPainter& painter, int segment, const QRectF& frame, bool inKnob);

    std::vector<Segment> m_segments;
    int m_selected = -1;
    double m_knob = 0;
    DelegatedProgressAnimation* m_slide = nullptr;
    // The drag under way: whether it began on the knob, and the last x.
    bool m_pressed = false;
    bool m_dragsKnob = false;
    double m_lastX = 0;
};
