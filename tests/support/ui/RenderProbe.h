// Offscreen rendering of widgets for tests, and probes of the image: the
// colour at a point, the bounding box of the pixels that match, counts.
// Points and boxes are in logical pixels at any device pixel ratio. There
// are no golden images: tests state where a colour must and must not be.
#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

class QWidget;

namespace kivtest {

// Lays out widget at size (shown offscreen, events delivered) and renders
// it with its children into an image of device pixel ratio dpr, over
// background.
QImage renderWidget(QWidget& widget, const QSize& size, qreal dpr = 1.0, const QColor& background = Qt::transparent);

// The colour of the device pixel under a logical point.
QColor pixelAt(const QImage& image, const QPointF& point);

// True when every channel (alpha included) is within tolerance.
bool colorNear(const QColor& a, const QColor& b, int tolerance = 0);

// The smallest logical rectangle holding every pixel that matches (empty
// when none does), searching only within the logical rectangle within
// when one is given; with dpr 2 its edges may fall on half pixels.
QRectF boundsWhere(const QImage& image, const std::function<bool(const QColor&)>& match, const QRectF& within = {});
QRectF boundsOfColor(const QImage& image, const QColor& color, int tolerance = 0, const QRectF& within = {});
// How many device pixels match (within the logical rectangle, when given).
int countWhere(const QImage& image, const std::function<bool(const QColor&)>& match, const QRectF& within = {});

}  // namespace kivtest
