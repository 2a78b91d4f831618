/*
 * Renders a widget into an image and searches that image by pixel. Callers speak in logical
 * coordinates; the image carries its device pixel ratio, and the probes use it to convert to
 * device pixels and back. The searches share one conversion of the search area, so they agree on
 * which pixels an area covers.
 */
#include "support/ui/RenderProbe.h"

#include <cmath>
#include <cstdlib>

#include <QCoreApplication>
#include <QLayout>
#include <QWidget>

namespace kivtest {

QImage renderWidget(QWidget& widget, const QSize& size, qreal dpr, const QColor& background) {
    widget.resize(size);
    widget.show();
    QCoreApplication::sendPostedEvents();
    // Applies a pending layout at once, so the children have their final geometry before
    // rendering.
    if (widget.layout()) widget.layout()->activate();
    QCoreApplication::processEvents();

    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so that the widget draws in logical units and fills the enlarged image.
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    widget.render(&image);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QColor pixelAt(const QImage& image, const QPointF& point) {
    const qreal dpr = image.devicePixelRatio();
    // At ratio 2, x = 1.75 becomes 3.5 and reads device column 3.
    return image.pixelColor(static_cast<int>(std::floor(point.x() * dpr)),
                            static_cast<int>(std::floor(point.y() * dpr)));
}

bool colorNear(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

namespace {

// The device pixels of a logical rectangle (the whole image when it is null).
QRect deviceArea(const QImage& image, const QRectF& within) {
    if (within.isNull()) return image.rect();
    const qreal dpr = image.devicePixelRatio();
    // Rounds outward, so partly covered pixels count. The -1 is there because QRect's corner is
    // inclusive: 1.25 to 3.25 at ratio 2 is 2.5 to 6.5, giving columns 2 to 6.
    QRect area(
        QPoint(static_cast<int>(std::floor(within.left() * dpr)), static_cast<int>(std::floor(within.top() * dpr))),
        QPoint(static_cast<int>(std::ceil(within.right() * dpr)) - 1,
               static_cast<int>(std::ceil(within.bottom() * dpr)) - 1));
    // An area wholly outside the image becomes empty, and the loops over it do not run.
    return area.intersected(image.rect());
}

}  // namespace

QRectF boundsWhere(const QImage& image, const std::function<bool(const QColor&)>& match, const QRectF& within) {
    const QRect area = deviceArea(image, within);
    // Starts inverted, so the first match sets all four edges; right stays -1 when nothing
    // matches.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!match(image.pixelColor(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    const qreal dpr = image.devicePixelRatio();
    // The +1 counts the last pixel too: columns 3 to 6 at ratio 2 give left 1.5 and width 2.
    return QRectF(left / dpr, top / dpr, (right - left + 1) / dpr, (bottom - top + 1) / dpr);
}

QRectF boundsOfColor(const QImage& image, const QColor& color, int tolerance, const QRectF& within) {
    return boundsWhere(
        image, [&](const QColor& pixel) { return colorNear(pixel, color, tolerance); }, within);
}

int countWhere(const QImage& image, const std::function<bool(const QColor&)>& match, const QRectF& within) {
    const QRect area = deviceArea(image, within);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += match(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

}  // namespace kivtest
