// Geometry measured from the bottom-left corner of a container (the way
// unflipped AppKit views measure) in Qt's top-left form. The mapping is
// its own inverse: the same call converts back. Screens convert here, once;
// no view flips its painter on its own.
#pragma once

#include <QPointF>
#include <QRectF>

namespace kiv::platform {

// y of a point, or of a horizontal line, in a container containerHeight high.
constexpr qreal flipY(qreal y, qreal containerHeight) { return containerHeight - y; }

inline QPointF flipPoint(const QPointF& point, qreal containerHeight) {
    return {point.x(), flipY(point.y(), containerHeight)};
}

// A rectangle keeps its size; its near edge becomes its far edge.
inline QRectF flipRect(const QRectF& rect, qreal containerHeight) {
    return {rect.x(), containerHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

}  // namespace kiv::platform
