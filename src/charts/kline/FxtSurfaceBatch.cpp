#include "charts/kline/FxtSurfaceBatch.h"

#include <cmath>
#include <latch>

#include <QImage>
#include <QPainter>
#include <QThreadPool>

namespace kiv::charts {

namespace {

constexpr int kStrips = 4;

// The threads that draw strips beside the calling one, kept between
// redraws (a drag redraws many times a second); two panes may flush at
// once. Never destroyed: idle threads end by themselves.
QThreadPool& stripPainters() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2 * (kStrips - 1));
        return p;
    }();
    return *pool;
}

}  // namespace

QPen FxtSurfaceBatch::strokePen(const QColor& c, bool aliased) const {
    // On whole pixels a thinner pen would only be blended in part.
    QPen pen(c, aliased ? std::max(1.0, width_) : width_);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

FxtSurfaceBatch::Group& FxtSurfaceBatch::group(const QColor& c) {
    for (Group& g : groups_)
        if (g.colour == c) return g;
    groups_.push_back({c, {}, {}, {}});
    return groups_.back();
}

void FxtSurfaceBatch::flush() {
    if (marks_ == 0) return;
    if (!drawInStrips()) draw(p_, nullptr);
    groups_.clear();
    marks_ = 0;
}

void FxtSurfaceBatch::draw(QPainter& p, const Strip* strip) {
    // A mark reaches a strip when its shape, its pen or the antialiased
    // edge around them may touch one of the strip's columns.
    const double reach = std::max(1.0, width_) + 2;
    const auto meets = [&](const auto& m) {
        return !strip || (m.right + reach >= strip->left && m.left - reach <= strip->right);
    };
    std::vector<QRectF> rects;
    std::vector<QLineF> lines;
    p.setPen(Qt::NoPen);
    for (const Group& g : groups_) {
        rects.clear();
        for (const Mark<QRectF>& m : g.fills)
            if (meets(m)) rects.push_back(m.shape);
        if (rects.empty()) continue;
        p.setBrush(g.colour);
        p.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
    const bool aliased = !p.testRenderHint(QPainter::Antialiasing);
    for (const Group& g : groups_) {
        lines.clear();
        rects.clear();
        for (const Mark<QLineF>& m : g.lines)
            if (meets(m)) lines.push_back(m.shape);
        for (const Mark<QRectF>& m : g.outlines) {
            if (!meets(m)) continue;
            QRectF r = m.shape;
            // Without antialiasing an outline is drawn on the fill's own
            // edge pixels: the mark covers exactly what it fills.
            if (aliased)
                r.adjust(r.width() >= 1 ? 0.5 : 0, r.height() >= 1 ? 0.5 : 0, r.width() >= 1 ? -0.5 : 0,
                         r.height() >= 1 ? -0.5 : 0);
            rects.push_back(r);
        }
        if (lines.empty() && rects.empty()) continue;
        p.setPen(strokePen(g.colour, aliased));
        p.setBrush(Qt::NoBrush);
        if (!lines.empty()) p.drawLines(lines.data(), static_cast<int>(lines.size()));
        if (!rects.empty()) p.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
}

bool FxtSurfaceBatch::drawInStrips() {
    // Antialiased edges are blended differently where a clip cuts a path.
    if (marks_ < stripMarks_ || p_.testRenderHint(QPainter::Antialiasing)) return false;
    QPaintDevice* const device = p_.device();
    if (!device || device->devType() != QInternal::Image || p_.hasClipping()) return false;
    auto& image = *static_cast<QImage*>(device);
    // A shared image would be copied on the first write, away from the
    // buffer the painter draws into.
    if (!image.isDetached()) return false;
    // The strips' edges must fall between device pixels: whole logical
    // columns on a whole-number scale and shift.
    const QTransform t = p_.deviceTransform();
    const auto whole = [](double v) { return v == std::floor(v); };
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || !whole(t.m11()) || !whole(t.dx()) ||
        !whole(t.dy()))
        return false;
    const QRectF area = t.inverted().mapRect(QRectF(image.rect()));
    const int left = static_cast<int>(std::floor(area.left())), right = static_cast<int>(std::ceil(area.right()));
    const int top = static_cast<int>(std::floor(area.top())), bottom = static_cast<int>(std::ceil(area.bottom()));
    if (right - left < kStrips) return false;

    uchar* const bits = image.bits();
    const auto run = [&](int k) {
        const Strip strip{left + (right - left) * k / kStrips, left + (right - left) * (k + 1) / kStrips};
        QImage view(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
        view.setDevicePixelRatio(image.devicePixelRatio());
        QPainter painter(&view);
        painter.setRenderHints(p_.renderHints());
        painter.setTransform(p_.transform());
        painter.setOpacity(p_.opacity());
        painter.setCompositionMode(p_.compositionMode());
        painter.setClipRect(QRect(strip.left, top, strip.right - strip.left, bottom - top));
        draw(painter, &strip);
    };
    std::latch done(kStrips - 1);
    for (int k = 1; k < kStrips; ++k)
        stripPainters().start([&, k] {
            run(k);
            done.count_down();
        });
    run(0);
    done.wait();
    // The painter is left as one pass over all the marks leaves it.
    p_.setPen(Qt::NoPen);
    for (const Group& g : groups_)
        if (!g.fills.empty()) p_.setBrush(g.colour);
    for (const Group& g : groups_) {
        if (g.lines.empty() && g.outlines.empty()) continue;
        p_.setPen(strokePen(g.colour, true));
        p_.setBrush(Qt::NoBrush);
    }
    return true;
}

}  // namespace kiv::charts
