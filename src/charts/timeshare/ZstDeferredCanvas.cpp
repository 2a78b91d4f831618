/*
 * Records drawing calls instead of painting them, each with the canvas state of its moment, and
 * plays them back in order on another canvas. Every drawing method first widens a band of
 * device-pixel rows through reach() and then appends an op through add(), so ops and band grow
 * together. replay() leaves the band as it is; clear() empties both for the next recording.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/timeshare/ZstCanvas.h"

namespace kiv::charts {

namespace {

// Past what a primitive's geometry gives, antialiasing and the rounding of
// clips to pixels reach this far (device pixels).
constexpr double kBlur = 2;

}  // namespace

ZstDeferredCanvas::Op& ZstDeferredCanvas::add(ZstPrimitive::Kind kind) {
    Op& op = ops_.emplace_back();
    op.kind = kind;
    // The state is copied now, so a later change of state does not alter ops already recorded.
    op.state = state();
    return op;
}

void ZstDeferredCanvas::reach(double y0, double y1, double more) {
    // Coordinates are scaled before the margin is applied, as the margin is already in device
    // pixels: y 10 to 20 at scale 2 with a margin of 3 gives 17 to 43.
    const double top = std::min(y0, y1) * scale_ - more;
    const double bottom = std::max(y0, y1) * scale_ + more;
    // An unbounded extent opens the band to every row until clear(), since later calls can only
    // widen it.
    if (!std::isfinite(top) || !std::isfinite(bottom)) {
        top_ = -std::numeric_limits<double>::infinity();
        bottom_ = std::numeric_limits<double>::infinity();
        return;
    }
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
}

// A pen of 3 at scale 2 reaches 3 / 2 * 2 + 2 = 5 device pixels.
double ZstDeferredCanvas::strokeReach() const {
    // Butt ends and round joins stay within half the pen's width; a pen of
    // width 0 is a pixel wide.
    return std::max(0.0, state().lineWidth) / 2 * scale_ + kBlur;
}

void ZstDeferredCanvas::stroke(const QPainterPath& path) {
    const QRectF r = path.controlPointRect();
    reach(r.top(), r.bottom(), strokeReach());
    add(ZstPrimitive::Stroke).path = path;
}

void ZstDeferredCanvas::polylines(std::vector<std::vector<QPointF>>& lines) {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const auto& line : lines) {
        // The canvas has left out every point with a NaN.
        for (const QPointF& p : line) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    // With no points at all, low and high are still infinite and reach() opens the band to every
    // row.
    reach(low, high, strokeReach());
    Op& op = add(ZstPrimitive::Stroke);
    op.lines = true;
    op.polylines = std::move(lines);
}

void ZstDeferredCanvas::fill(const QPainterPath& path) {
    const QRectF r = path.controlPointRect();
    reach(r.top(), r.bottom(), kBlur);
    add(ZstPrimitive::Fill).path = path;
}

void ZstDeferredCanvas::gradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) {
    reach(r.top(), r.bottom(), kBlur);
    Op& op = add(ZstPrimitive::Gradient);
    op.rect = r;
    op.from = from;
    op.to = to;
    op.vertical = vertical;
}

void ZstDeferredCanvas::text(const QString& t, const QRectF& r, const QColor& colour, double pixelSize) {
    // The painter keeps a text that does not fit to its rectangle.
    reach(r.top(), r.bottom(), kBlur);
    Op& op = add(ZstPrimitive::Text);
    op.text = t;
    op.rect = r;
    op.from = colour;
    op.pixelSize = pixelSize;
}

void ZstDeferredCanvas::image(const QImage& im, const QRectF& target, const QRectF& clip) {
    const QRectF shown = target & clip;
    reach(shown.top(), shown.bottom(), kBlur);
    Op& op = add(ZstPrimitive::Image);
    op.image = im;
    op.rect = target;
    op.clip = clip;
}

void ZstDeferredCanvas::clear() {
    ops_.clear();
    // The band starts inverted, so the first finite reach() sets both ends.
    top_ = std::numeric_limits<double>::infinity();
    bottom_ = -std::numeric_limits<double>::infinity();
}

void ZstDeferredCanvas::replay(ZstCanvas& target) {
    for (Op& op : ops_) {
        target.state_ = op.state;
        switch (op.kind) {
            case ZstPrimitive::Stroke:
                if (op.lines) {
                    // The target gets the op's own vector and may move the points out, as
                    // polylines() above does; a second replay would then lack them.
                    target.polylines(op.polylines);
                } else {
                    target.stroke(op.path);
                }
                break;
            case ZstPrimitive::Fill: target.fill(op.path); break;
            case ZstPrimitive::Gradient: target.gradient(op.rect, op.from, op.to, op.vertical); break;
            case ZstPrimitive::Text: target.text(op.text, op.rect, op.from, op.pixelSize); break;
            case ZstPrimitive::Image: target.image(op.image, op.rect, op.clip); break;
        }
    }
}

}  // namespace kiv::charts
