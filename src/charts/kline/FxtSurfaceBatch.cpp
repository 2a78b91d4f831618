#include "charts/kline/FxtSurfaceBatch.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

#include "charts/common/ZstLineRaster.h"

namespace kiv::charts {

namespace {

// QPainter's rounding of an aliased fill's edges.
int roundedEdge(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Coordinates past this are left to the painter, which cuts them itself.
constexpr double kFar = 1e9;

bool near(const QRectF& r) {
    return std::fabs(r.left()) < kFar && std::fabs(r.right()) < kFar && std::fabs(r.top()) < kFar &&
           std::fabs(r.bottom()) < kFar;
}

[[gnu::always_inline]] inline FxtSurfaceBatch::Span spanOf(double a, double b) {
    if (b < a) std::swap(a, b);
    const int first = roundedEdge(a), end = roundedEdge(b);
    if (end > first) return {first, end};
    const int middle = static_cast<int>(std::floor((a + b) / 2));
    return {middle, middle + 1};
}

// An image's pixels, written a rectangle at a time, cut at its edges.
class Pixels {
public:
    explicit Pixels(QImage& image)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()) {}

    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Columns x1..x2 and rows y1..y2, bounds excluded at the ends.
    void fill(int x1, int x2, int y1, int y2, QRgb pixel) const {
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, width_);
        y2 = std::min(y2, height_);
        if (x1 >= x2 || y1 >= y2) return;
        QRgb* at = row(y1) + x1;
        const qsizetype step = stride_ / static_cast<qsizetype>(sizeof(QRgb));
        // Most bars on a full screen are a column wide.
        if (x2 - x1 == 1) {
            for (int y = y1; y < y2; ++y, at += step) *at = pixel;
            return;
        }
        for (int y = y1; y < y2; ++y, at += step) std::fill(at, at + (x2 - x1), pixel);
    }
    // The rectangle's edge pixels, and its inside when `inside` is set.
    void ring(FxtSurfaceBatch::Span xs, FxtSurfaceBatch::Span ys, QRgb edge, const QRgb* inside) const {
        if (xs.end - xs.first < 3 || ys.end - ys.first < 3 || (inside && *inside == edge)) {
            fill(xs.first, xs.end, ys.first, ys.end, edge);
            return;
        }
        fill(xs.first, xs.end, ys.first, ys.first + 1, edge);
        fill(xs.first, xs.end, ys.end - 1, ys.end, edge);
        fill(xs.first, xs.first + 1, ys.first + 1, ys.end - 1, edge);
        fill(xs.end - 1, xs.end, ys.first + 1, ys.end - 1, edge);
        if (inside) fill(xs.first + 1, xs.end - 1, ys.first + 1, ys.end - 1, *inside);
    }

private:
    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
};

}  // namespace

FxtSurfaceBatch::Span FxtSurfaceBatch::bodySpan(double a, double b) { return spanOf(a, b); }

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

bool FxtSurfaceBatch::linesRasterisable() const {
    const QPaintDevice* device = p_.device();
    if (!device || device->devType() != QInternal::Image || !p_.testRenderHint(QPainter::Antialiasing)) return false;
    const auto& image = *static_cast<const QImage*>(device);
    if (!ZstLineRaster::supports(image.format()) || !image.isDetached() || p_.hasClipping()) return false;
    if (p_.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    // A cosmetic pen is a pixel wide.
    const double width = width_ > 0 ? width_ : 1;
    return width <= 1 && p_.deviceTransform().type() == QTransform::TxNone;
}

void FxtSurfaceBatch::rasteriseLines(QImage& image) {
    ZstLineRaster raster(image, image.rect());
    // A pen thinner than a pixel is drawn a pixel wide and fainter.
    const double share = (width_ > 0 ? width_ : 1) * p_.opacity();
    for (Group& g : groups_) {
        if (g.lines.empty()) continue;
        const QColor& c = g.colour;
        const QRgb colour =
            qPremultiply(qRgba(c.red(), c.green(), c.blue(), static_cast<int>(std::lround(c.alphaF() * share * 255))));
        raster.drawSegments(g.lines.data(), g.lines.size(), colour);
        g.lines.clear();
    }
}

void FxtSurfaceBatch::writeFills(QImage& image, Group& g) {
    if (g.colour.alpha() != 255) return;
    const Pixels pixels(image);
    const QRgb colour = g.colour.rgba();
    const auto written = [&](const QRectF& r) {
        if (!near(r)) return false;
        pixels.ring(spanOf(r.left(), r.right()), spanOf(r.top(), r.bottom()), colour, &colour);
        return true;
    };
    g.solids.erase(std::remove_if(g.solids.begin(), g.solids.end(), written), g.solids.end());
    g.hollows.erase(std::remove_if(g.hollows.begin(), g.hollows.end(),
                                   [&](const Group::Hollow& h) {
                                       if (h.fill.alpha() != 255 || !near(h.rect)) return false;
                                       const QRgb inside = h.fill.rgba();
                                       pixels.ring(spanOf(h.rect.left(), h.rect.right()),
                                                   spanOf(h.rect.top(), h.rect.bottom()), colour, &inside);
                                       return true;
                                   }),
                    g.hollows.end());
    g.fills.erase(std::remove_if(g.fills.begin(), g.fills.end(),
                                 [&](const QRectF& r) {
                                     if (!near(r)) return false;
                                     int x1 = roundedEdge(r.left()), x2 = roundedEdge(r.right());
                                     int y1 = roundedEdge(r.top()), y2 = roundedEdge(r.bottom());
                                     if (x2 < x1) std::swap(x1, x2);
                                     if (y2 < y1) std::swap(y1, y2);
                                     pixels.fill(x1, x2, y1, y2, colour);
                                     return true;
                                 }),
                  g.fills.end());
}

void FxtSurfaceBatch::writeStrokes(QImage& image, Group& g, bool lines) {
    if (g.colour.alpha() != 255) return;
    const Pixels pixels(image);
    const QRgb colour = g.colour.rgba();
    g.outlines.erase(std::remove_if(g.outlines.begin(), g.outlines.end(),
                                    [&](const QRectF& r) {
                                        if (!near(r)) return false;
                                        pixels.ring(spanOf(r.left(), r.right()), spanOf(r.top(), r.bottom()), colour,
                                                    nullptr);
                                        return true;
                                    }),
                     g.outlines.end());
    if (!lines) return;
    // A line of no length, slanted or reaching out of the image stays with
    // the painter.
    const int width = pixels.width(), height = pixels.height();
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
        const int acrossLimit = vertical ? width : height, alongLimit = vertical ? height : width;
        if (!(at >= 0) || at >= acrossLimit || !(from >= -0.5) || !(to < alongLimit + 0.5)) {
            left.push_back(l);
            continue;
        }
        const int across = static_cast<int>(std::floor(at));
        const int first = roundedEdge(from), end = roundedEdge(to);
        if (vertical)
            for (int y = first; y < end; ++y) pixels.row(y)[across] = colour;
        else std::fill(pixels.row(across) + first, pixels.row(across) + std::max(first, end), colour);
    }
    g.lines = std::move(left);
}

void FxtSurfaceBatch::bodiesToPainter() {
    std::vector<std::pair<QColor, QRectF>> fills, outlines;
    for (Group& g : groups_) {
        for (const Group::Hollow& body : g.hollows) {
            fills.emplace_back(body.fill, body.rect);
            outlines.emplace_back(g.colour, body.rect);
        }
        g.hollows.clear();
        g.fills.insert(g.fills.end(), g.solids.begin(), g.solids.end());
        g.outlines.insert(g.outlines.end(), g.solids.begin(), g.solids.end());
        g.solids.clear();
    }
    for (const auto& [c, r] : fills) fill(c, r);
    for (const auto& [c, r] : outlines) outline(c, r);
}

QPen FxtSurfaceBatch::strokePen(const QColor& c, bool aliased) const {
    // On whole pixels a thinner pen would only be blended in part.
    QPen pen(c, aliased ? std::max(1.0, width_) : width_);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

std::vector<FxtSurfaceBatch::Group>& FxtSurfaceBatch::spareGroups() {
    thread_local std::vector<Group> spare;
    return spare;
}

FxtSurfaceBatch::Group& FxtSurfaceBatch::group(const QColor& c) {
    // Bars of one colour often follow each other.
    if (last_ < groups_.size() && groups_[last_].colour == c) return groups_[last_];
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].colour != c) continue;
        last_ = i;
        return groups_[i];
    }
    last_ = groups_.size();
    std::vector<Group>& kept = spareGroups();
    if (kept.empty()) {
        groups_.push_back({c, {}, {}, {}, {}, {}});
    } else {
        groups_.push_back(std::move(kept.back()));
        kept.pop_back();
        groups_.back().colour = c;
    }
    return groups_.back();
}

void FxtSurfaceBatch::flush() {
    if (groups_.empty()) return;
    QPainter& p = p_;
    if (pixelsWritable()) {
        auto& image = *static_cast<QImage*>(p.device());
        for (Group& g : groups_) writeFills(image, g);
        // Lines are written only where the pen is one device pixel wide.
        for (Group& g : groups_) writeStrokes(image, g, width_ <= 1);
    } else if (linesRasterisable()) {
        rasteriseLines(*static_cast<QImage*>(p.device()));
    }
    bodiesToPainter();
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
    // The groups keep their room for the next batch on this thread.
    std::vector<Group>& kept = spareGroups();
    for (Group& g : groups_) {
        g.fills.clear();
        g.lines.clear();
        g.outlines.clear();
        g.solids.clear();
        g.hollows.clear();
        kept.push_back(std::move(g));
    }
    groups_.clear();
    last_ = 0;
}

}  // namespace kiv::charts
