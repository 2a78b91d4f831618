#include "ui/platform/widgets/PixelAlign.h"

#include <cmath>

#include <QPainter>

namespace kiv::platform {
namespace {

// The crisp place along one axis in device pixels: a line deviceWidth
// pixels wide covers whole pixels when it starts on a pixel edge.
qreal crispDevice(qreal device, qreal deviceWidth) {
    const qreal first = std::floor(device - deviceWidth / 2 + 0.5);
    return first + deviceWidth / 2;
}

qreal deviceWidth(qreal lineWidth, qreal scale) { return std::max<qreal>(1, std::round(lineWidth * std::abs(scale))); }

// Along one axis of a painter whose transform to the device is scale and
// offset (no rotation): logical to device, aligned, and back.
qreal crispAlong(qreal coordinate, qreal lineWidth, qreal scale, qreal offset) {
    return (crispDevice(coordinate * scale + offset, deviceWidth(lineWidth, scale)) - offset) / scale;
}

qreal penWidth(const QPainter& painter) {
    qreal width = painter.pen().widthF();
    return width > 0 ? width : 1;  // a cosmetic pen of width 0 draws one pixel
}

}  // namespace

qreal crispCoordinate(qreal coordinate, qreal lineWidth, qreal dpr) {
    return crispAlong(coordinate, lineWidth, dpr, 0);
}

QLineF crispLine(const QLineF& line, qreal lineWidth, qreal dpr) {
    if (line.y1() == line.y2()) {
        qreal y = crispCoordinate(line.y1(), lineWidth, dpr);
        return {line.x1(), y, line.x2(), y};
    }
    if (line.x1() == line.x2()) {
        qreal x = crispCoordinate(line.x1(), lineWidth, dpr);
        return {x, line.y1(), x, line.y2()};
    }
    return line;
}

QRectF crispRect(const QRectF& rect, qreal lineWidth, qreal dpr) {
    QPointF topLeft(crispCoordinate(rect.left(), lineWidth, dpr), crispCoordinate(rect.top(), lineWidth, dpr));
    QPointF bottomRight(crispCoordinate(rect.right(), lineWidth, dpr), crispCoordinate(rect.bottom(), lineWidth, dpr));
    return QRectF(topLeft, bottomRight);
}

// The painter's own transform to its device carries the device pixel ratio
// and the widget's place in the window, whatever device it paints on (a
// window, or an image a test renders into).
void drawCrispLine(QPainter& painter, const QLineF& line) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale) {
        painter.drawLine(line);
        return;
    }
    const qreal width = penWidth(painter);
    QLineF crisp = line;
    if (line.y1() == line.y2()) {
        const qreal y = crispAlong(line.y1(), width, device.m22(), device.dy());
        crisp = QLineF(line.x1(), y, line.x2(), y);
    } else if (line.x1() == line.x2()) {
        const qreal x = crispAlong(line.x1(), width, device.m11(), device.dx());
        crisp = QLineF(x, line.y1(), x, line.y2());
    }
    painter.drawLine(crisp);
}

void drawCrispRect(QPainter& painter, const QRectF& rect) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale) {
        painter.drawRect(rect);
        return;
    }
    const qreal width = penWidth(painter);
    QPointF topLeft(crispAlong(rect.left(), width, device.m11(), device.dx()),
                    crispAlong(rect.top(), width, device.m22(), device.dy()));
    QPointF bottomRight(crispAlong(rect.right(), width, device.m11(), device.dx()),
                        crispAlong(rect.bottom(), width, device.m22(), device.dy()));
    painter.drawRect(QRectF(topLeft, bottomRight));
}

}  // namespace kiv::platform
