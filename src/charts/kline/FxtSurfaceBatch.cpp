#include "charts/kline/FxtSurfaceBatch.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

namespace kiv::charts {

namespace {

// QPainter's rounding of an aliased fill's edges.
int roundedEdge(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

bool FxtSurfaceBatch::pixelsWritable() const {
    const QPaintDevice* device = p_.device();
    if (!device || device->devType() != QInternal::Image) return false;
    const auto& image = *static_cast<const QImage*>(device);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    // A shared image would be copied on the first write, away from the
    // buffer the painter draws into.
    if (!image.isDetached() || p_.testRenderHint(QPainter::Antialiasing) || p_.hasClipping()) return false;
    if (p_.compositionMode() != QPainter::CompositionMode_SourceOver || p_.opacity() != 1) return false;
    return p_.deviceTransform().type() == QTransform::TxNone;
}

void FxtSurfaceBatch::writeBodies(bool pixels) {
    std::vector<std::pair<QColor, QRectF>> fills, outlines;
    auto* const image = pixels ? static_cast<QImage*>(p_.device()) : nullptr;
    for (Group& g : groups_) {
        for (const Group::Hollow& body : g.hollows) {
            const QRectF& r = body.rect;
            int x1 = roundedEdge(r.left()), x2 = roundedEdge(r.right());
            int y1 = roundedEdge(r.top()), y2 = roundedEdge(r.bottom());
            if (x2 < x1) std::swap(x1, x2);
            if (y2 < y1) std::swap(y1, y2);
            const bool inside = image && x1 >= 0 && y1 >= 0 && x2 <= image->width() && y2 <= image->height();
            if (!inside || x2 - x1 < 3 || y2 - y1 < 3 || g.colour.alpha() != 255 || body.fill.alpha() != 255) {
                fills.emplace_back(body.fill, r);
                outlines.emplace_back(g.colour, r);
                continue;
            }
            const QRgb edge = g.colour.rgba(), within = body.fill.rgba();
            for (int y = y1; y < y2; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
                if (y == y1 || y == y2 - 1) {
                    std::fill(line + x1, line + x2, edge);
                    continue;
                }
                line[x1] = line[x2 - 1] = edge;
                std::fill(line + x1 + 1, line + x2 - 1, within);
            }
        }
        g.hollows.clear();
    }
    for (const auto& [c, r] : fills) fill(c, r);
    for (const auto& [c, r] : outlines) outline(c, r);
}

void FxtSurfaceBatch::writePixels(Group& g, bool lines) {
    if (g.colour.alpha() != 255) return;
    for (const QRectF& r : g.solids) {
        g.fills.push_back(r);
        const int columns = std::abs(roundedEdge(r.right()) - roundedEdge(r.left()));
        const int rows = std::abs(roundedEdge(r.bottom()) - roundedEdge(r.top()));
        if (columns < 3 || rows < 3) g.outlines.push_back(r);
    }
    g.solids.clear();
    auto& image = *static_cast<QImage*>(p_.device());
    const int width = image.width(), height = image.height();
    const QRgb pixel = g.colour.rgba();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    for (const QRectF& r : g.fills) {
        int x1 = roundedEdge(r.left()), x2 = roundedEdge(r.right());
        int y1 = roundedEdge(r.top()), y2 = roundedEdge(r.bottom());
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, width);
        y2 = std::min(y2, height);
        for (int y = y1; y < y2; ++y) std::fill(row(y) + x1, row(y) + std::max(x1, x2), pixel);
    }
    g.fills.clear();
    if (!lines) return;
    // A line of no length, slanted or reaching out of the image stays with
    // the painter.
    std::vector<QLineF> left;
    for (const QLineF& l : g.lines) {
        const bool vertical = l.x1() == l.x2(), horizontal = l.y1() == l.y2();
        if (vertical == horizontal) {
            left.push_back(l);
            continue;
        }
        const double at = vertical ? l.x1() : l.y1();
        const double from = vertical ? std::min(l.y1(), l.y2()) : std::min(l.x1(), l.x2());
        const double to = vertical ? std::max(l.y1(), l.y2()) : std::max(l.x1(), l.x2());
        const int across = static_cast<int>(std::floor(at));
        const int first = roundedEdge(from), end = roundedEdge(to);
        const int acrossLimit = vertical ? width : height, alongLimit = vertical ? height : width;
        if (!(at >= 0) || across >= acrossLimit || first < 0 || end > alongLimit) {
            left.push_back(l);
            continue;
        }
        if (vertical)
            for (int y = first; y < end; ++y) row(y)[across] = pixel;
        else std::fill(row(across) + first, row(across) + std::max(first, end), pixel);
    }
    g.lines = std::move(left);
}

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
    groups_.push_back({c, {}, {}, {}, {}, {}});
    return groups_.back();
}

void FxtSurfaceBatch::flush() {
    if (groups_.empty()) return;
    QPainter& p = p_;
    // Lines are written only where the pen is one device pixel wide.
    const bool pixels = pixelsWritable();
    writeBodies(pixels);
    if (pixels)
        for (Group& g : groups_) writePixels(g, width_ <= 1);
    for (Group& g : groups_) {
        g.fills.insert(g.fills.end(), g.solids.begin(), g.solids.end());
        g.outlines.insert(g.outlines.end(), g.solids.begin(), g.solids.end());
    }
    p.setPen(Qt::NoPen);
    for (const Group& g : groups_) {
        if (g.fills.empty()) continue;
        p.setBrush(g.colour);
        p.drawRects(g.fills.data(), static_cast<int>(g.fills.size()));
    }
    const bool aliased = !p.testRenderHint(QPainter::Antialiasing);
    for (Group& g : groups_) {
        if (g.lines.empty() && g.outlines.empty()) continue;
        // Without antialiasing an outline is drawn on the fill's own edge
        // pixels: the mark covers exactly what it fills.
        if (aliased)
            for (QRectF& r : g.outlines)
                r.adjust(r.width() >= 1 ? 0.5 : 0, r.height() >= 1 ? 0.5 : 0, r.width() >= 1 ? -0.5 : 0,
                         r.height() >= 1 ? -0.5 : 0);
        p.setPen(strokePen(g.colour, aliased));
        p.setBrush(Qt::NoBrush);
        if (!g.lines.empty()) p.drawLines(g.lines.data(), static_cast<int>(g.lines.size()));
        if (!g.outlines.empty()) p.drawRects(g.outlines.data(), static_cast<int>(g.outlines.size()));
    }
    groups_.clear();
}

}  // namespace kiv::charts
