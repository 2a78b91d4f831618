#include "ui/common/widgets/M6SelectOneSegmentedControl.h"

#include <cmath>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor grey(double level) { return QColor::fromRgbF(float(level), float(level), float(level), 1); }

// A gradient from the top edge (from) to the bottom edge (to) of rect.
QLinearGradient downwards(const QRectF& rect, double from, double to) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, grey(from));
    gradient.setColorAt(1, grey(to));
    return gradient;
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Strokes the outline of rect one point wide along its inside.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, radius - 0.5),
                            std::max(0.0, radius - 0.5));
}

}  // namespace

M6SelectOneSegmentedControl::M6SelectOneSegmentedControl(QWidget* parent) : QWidget(parent) {}

M6SelectOneSegmentedControl::M6SelectOneSegmentedControl(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void M6SelectOneSegmentedControl::setSegmentCount(int count) {
    m_segments.resize(static_cast<size_t>(std::max(0, count)));
    if (m_selected >= count) m_selected = -1;
    update();
}

QImage M6SelectOneSegmentedControl::imageForSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[size_t(segment)].image : QImage();
}

void M6SelectOneSegmentedControl::setImage(const QImage& image, int segment) {
    if (segment < 0 || segment >= segmentCount()) return;
    m_segments[size_t(segment)].image = image;
    update();
}

bool M6SelectOneSegmentedControl::isEnabledForSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() && m_segments[size_t(segment)].enabled;
}

void M6SelectOneSegmentedControl::setEnabled(bool enabled, int segment) {
    if (segment < 0 || segment >= segmentCount()) return;
    m_segments[size_t(segment)].enabled = enabled;
    update();
}

double M6SelectOneSegmentedControl::segmentWidth() const {
    return m_segments.empty() ? 0 : width() / double(m_segments.size());
}

double M6SelectOneSegmentedControl::xPositionForSegment(int segment) const {
    return segment == 0 ? 0 : segmentWidth() * segment + 0.5;
}

int M6SelectOneSegmentedControl::segmentForXPosition(double x) const {
    const double w = segmentWidth();
    return w > 0 ? static_cast<int>(x / w + 0.5) : 0;
}

void M6SelectOneSegmentedControl::setSelectedSegment(int segment, bool animated) {
    if (segment < -1 || segment >= segmentCount()) return;
    setKnobXPosition(xPositionForSegment(segment), animated);
    m_selected = segment;
    update();
}

bool M6SelectOneSegmentedControl::knobCanMoveTo(double x) const {
    return x >= 0 && x != m_knob && !m_segments.empty() && x <= xPositionForSegment(segmentCount() - 1);
}

void M6SelectOneSegmentedControl::setKnobXPosition(double x, bool animated) {
    if (!knobCanMoveTo(x)) return;
    if (m_slide != nullptr) {
        m_slide->stopAnimation();
        m_slide->deleteLater();
        m_slide = nullptr;
    }
    if (animated && animationDuration > 0) {
        m_slide = new DelegatedProgressAnimation(static_cast<int>(std::lround(animationDuration * 1000)), this);
        m_slide->start = m_knob;
        m_slide->end = x;
        m_slide->progressDelegate = this;
        m_slide->startAnimation();
    } else {
        m_knob = x;
    }
    update();
}

void M6SelectOneSegmentedControl::delegatedProgressAnimation(DelegatedProgressAnimation*, double, double value) {
    // A step moves the knob as setKnobXPosition: would, but leaves the
    // slide that reports it running.
    if (knobCanMoveTo(value)) m_knob = value;
    repaint();
}

QImage M6SelectOneSegmentedControl::imageTintedWithColor(const QImage& image, const QColor& color) {
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!color.isValid()) return copy;
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    return copy;
}

void M6SelectOneSegmentedControl::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    event->accept();
    if (!QRectF(rect()).contains(p) || m_segments.empty()) return;
    const QRectF knob(m_knob, 0, segmentWidth(), height());
    m_pressed = true;
    m_dragsKnob = knob.contains(p);
    m_lastX = p.x();
}

void M6SelectOneSegmentedControl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!m_pressed) return;
    const double x = event->position().x();
    if (m_dragsKnob) setKnobXPosition(m_knob + (x - m_lastX));
    m_lastX = x;
}

void M6SelectOneSegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!m_pressed) return;
    m_pressed = false;
    m_dragsKnob = false;
    const int segment = segmentForXPosition(m_knob);
    if (isEnabledForSegment(segment)) {
        setSelectedSegment(segment, true);
        emit segmentSelected(segment);
    } else {
        setKnobXPosition(xPositionForSegment(m_selected), true);
    }
}

void M6SelectOneSegmentedControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(0, 0, width(), height() - 1);
    drawBackgroud(painter, area);
    drawKnob(painter, area);
    drawForeground(painter, QRectF(event->rect()));
}

void M6SelectOneSegmentedControl::drawBackgroud(QPainter& painter, const QRectF& rect) {
    const bool key = isActiveWindow();
    painter.fillPath(rounded(rect, roundedCornerRadius), downwards(rect, key ? 0.75 : 0.80, key ? 0.60 : 0.77));
    const double w = m_segments.empty() ? 0 : rect.width() / double(m_segments.size());
    for (int i = 0; i < segmentCount(); ++i) drawImageForSegment(painter, i, QRectF(i * w, 0, w, rect.height()), false);
}

void M6SelectOneSegmentedControl::drawKnob(QPainter& painter, const QRectF& rect) {
    if (m_segments.empty()) return;
    const bool key = isActiveWindow();
    painter.setClipPath(rounded(rect, roundedCornerRadius));
    const double w = rect.width() / double(m_segments.size());
    const int segment = static_cast<int>(std::lround(m_knob / w));
    if (segment < 0 || segment >= segmentCount()) return;
    const QRectF knob(m_knob, rect.top(), w, rect.height() + 1);
    painter.fillPath(rounded(knob, 3.0), downwards(knob, key ? 0.68 : 0.76, key ? 0.91 : 0.90));
    strokeInside(painter, knob, 3.0, grey(key ? 0.37 : 0.68));
    drawImageForSegment(painter, segment, knob, true);
}

void M6SelectOneSegmentedControl::drawForeground(QPainter& painter, const QRectF& rect) {
    strokeInside(painter, rect, roundedCornerRadius, grey(isActiveWindow() ? 0.37 : 0.68));
}

void M6SelectOneSegmentedControl::drawImageForSegment(QPainter& painter, int segment, const QRectF& frame,
                                                      bool inKnob) {
    QImage image = imageForSegment(segment);
    if (image.isNull()) return;
    double opacity = 1.0;
    if (!isEnabledForSegment(segment)) {
        image = imageTintedWithColor(image, Qt::red);
        opacity = 0.1;
    } else if (inKnob && segment == m_selected) {
        image = imageTintedWithColor(image, Qt::blue);
    }
    if (!isActiveWindow()) opacity = 0.25;
    const QSizeF size = image.deviceIndependentSize();
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    painter.restore();
}
