#include "charts/timeshare/ZstLineRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiv::charts {

namespace {

// x × a / 255 for each byte of x, rounded as QPainter's blending does.
QRgb byteMul(QRgb x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// x × a / 255 + y × b / 255 for each byte, rounded once.
QRgb interpolate(QRgb x, std::uint32_t a, QRgb y, std::uint32_t b) {
    std::uint32_t t = (x & 0xff00ffu) * a + (y & 0xff00ffu) * b;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a + ((y >> 8) & 0xff00ffu) * b;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// Source over destination, both premultiplied, the source at coverage/255.
QRgb over(QRgb source, int coverage, QRgb destination) {
    const auto c = static_cast<std::uint32_t>(coverage);
    // An opaque source takes c of the pixel and leaves the rest.
    if (qAlpha(source) == 255) return interpolate(source, c, destination, 255 - c);
    const QRgb s = byteMul(source, c);
    return s + byteMul(destination, 255 - qAlpha(s));
}

bool usablePoint(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) <= ZstLineRaster::kMaxCoordinate &&
           std::fabs(p.y()) <= ZstLineRaster::kMaxCoordinate;
}

}  // namespace

// One mask per thread, shared by every rasteriser: each line is laid,
// blended and cleared within one call, and the mask stays allocated from
// one paint to the next.
ZstLineRaster::Mask& ZstLineRaster::scratch() {
    thread_local ZstLineRaster::Mask mask;
    return mask;
}

bool ZstLineRaster::supports(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

ZstLineRaster::ZstLineRaster(QImage& image, const QRect& clip)
    : image_(image),
      clip_(clip & image.rect()),
      usable_(supports(image.format()) && !clip_.isEmpty()),
      row_(static_cast<int>(image.bytesPerLine() / 4)) {}

void ZstLineRaster::drawPolyline(const QPointF* points, std::size_t count, QRgb premultiplied) {
    if (!usable_ || !points || count < 2 || qAlpha(premultiplied) == 0) return;
    Mask& mask = scratch();
    // The mask has the image's row length, so a pixel's place in it is its
    // place in the image from the clip's corner.
    const auto size = static_cast<std::size_t>(clip_.height()) * static_cast<std::size_t>(row_);
    if (mask.coverage.size() < size) mask.coverage.resize(size, 0);
    bool joined = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!usablePoint(points[i])) {
            joined = false;
            continue;
        }
        if (joined) segment(mask, points[i - 1], points[i]);
        joined = true;
    }
    blend(mask, premultiplied);
}

void ZstLineRaster::segment(Mask& mask, QPointF a, QPointF b) const {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (dx == 0 && dy == 0) return;
    if (std::fabs(dx) >= std::fabs(dy)) {
        step<false>(mask, a.x(), a.y(), b.x(), b.y());
    } else {
        step<true>(mask, a.y(), a.x(), b.y(), b.x());
    }
}

template <bool kAlongY>
void ZstLineRaster::step(Mask& mask, double u0, double v0, double u1, double v1) const {
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const int uLow = kAlongY ? clip_.top() : clip_.left();
    const int uHigh = kAlongY ? clip_.bottom() : clip_.right();
    const int vLow = kAlongY ? clip_.left() : clip_.top();
    const int vHigh = kAlongY ? clip_.right() : clip_.bottom();
    // Only the steps inside the clip are taken, so a far-off end costs
    // nothing and every index below fits an int; the clip lies in the
    // image, so truncating rounds down.
    const double from = std::max(u0, static_cast<double>(uLow));
    const double to = std::min(u1, uHigh + 1.0);
    if (!(from < to)) return;
    const int uFirst = static_cast<int>(from);
    const int uLast = static_cast<int>(to) - (static_cast<int>(to) == to ? 1 : 0);
    const double slope = (v1 - v0) / (u1 - u0);
    const std::ptrdiff_t alongU = kAlongY ? row_ : 1;
    const std::ptrdiff_t alongV = kAlongY ? 1 : row_;
    std::uint8_t* coverage = mask.coverage.data();
    const auto lay = [&](std::ptrdiff_t at, int amount) {
        if (amount <= 0) return;
        std::uint8_t& m = coverage[at];
        if (m == 0) mask.laid.push_back(static_cast<std::uint32_t>(at));
        m = static_cast<std::uint8_t>(std::min(255, m + amount));
    };
    // The line's centre across the middle of step u is at0 + u × slope,
    // measured from the first pixel centre it lies past (worked out from u
    // alone, so a step comes out the same however the line is clipped).
    const double at0 = v0 + (0.5 - u0) * slope - 0.5;
    for (int u = uFirst; u <= uLast; ++u) {
        const double t = at0 + u * slope;
        if (!(t >= vLow - 1 && t < vHigh + 1)) continue;
        const int v = static_cast<int>(t - (vLow - 1)) + (vLow - 1);
        // A whole pixel's worth, but at the ends, where the segment covers
        // part of the step and the next one the rest.
        int total = 255;
        if (u == uFirst || u == uLast) {
            total = static_cast<int>((std::min(u1, u + 1.0) - std::max(u0, static_cast<double>(u))) * 255 + 0.5);
        }
        const int far = static_cast<int>(total * (t - v) + 0.5);
        const std::ptrdiff_t at = (u - uLow) * alongU + (v - vLow) * alongV;
        if (v >= vLow) lay(at, total - far);
        if (v < vHigh) lay(at + alongV, far);
    }
}

void ZstLineRaster::blend(Mask& mask, QRgb premultiplied) {
    if (mask.laid.empty()) return;
    QRgb* corner = reinterpret_cast<QRgb*>(image_.bits()) +
                   static_cast<std::ptrdiff_t>(clip_.top()) * row_ + clip_.left();
    const bool straight = image_.format() == QImage::Format_ARGB32;
    for (const std::uint32_t at : mask.laid) {
        const int coverage = mask.coverage[at];
        mask.coverage[at] = 0;
        QRgb& pixel = corner[at];
        pixel = straight ? qUnpremultiply(over(premultiplied, coverage, qPremultiply(pixel)))
                         : over(premultiplied, coverage, pixel);
    }
    mask.laid.clear();
}

}  // namespace kiv::charts
