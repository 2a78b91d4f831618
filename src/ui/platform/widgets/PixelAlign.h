// Crisp lines: a line of whole device pixels drawn through the middle of
// pixels, not across their edges, so it is not smeared over two rows. Chart
// and panel code passes every axis, grid and frame line through here.
#pragma once

#include <QLineF>
#include <QRectF>

class QPainter;

namespace kiv::platform {

// The coordinate nearest to coordinate at which a horizontal or vertical
// line lineWidth logical pixels wide covers whole device pixels at device
// pixel ratio dpr (1 or 2).
qreal crispCoordinate(qreal coordinate, qreal lineWidth, qreal dpr);
// A horizontal or vertical line moved onto crisp coordinates (a slanted
// line is answered as it is: it cannot be crisp).
QLineF crispLine(const QLineF& line, qreal lineWidth, qreal dpr);
// A rectangle whose outline, stroked lineWidth wide, is crisp.
QRectF crispRect(const QRectF& rect, qreal lineWidth, qreal dpr);

// Draws line (or rect's outline) with painter's pen, crisp on the device
// the painter paints on, whatever its pixel ratio and the painter's
// translation or scale; under a rotation it is drawn as it is.
void drawCrispLine(QPainter& painter, const QLineF& line);
void drawCrispRect(QPainter& painter, const QRectF& rect);

}  // namespace kiv::platform
