#include "charts/timeshare/ZstLineRaster.h"

#include <algorithm>
#include <climits>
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

// Source over destination, both premultiplied, the source at coverage/255.
QRgb over(QRgb source, int coverage, QRgb destination) {
    const QRgb s = byteMul(source, static_cast<std::uint32_t>(coverage));
    return s + byteMul(destination, 255 - qAlpha(s));
}

bool usablePoint(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) <= ZstLineRaster::kMaxCoordinate &&
           std::fabs(p.y()) <= ZstLineRaster::kMaxCoordinate;
}

}  // namespace

bool ZstLineRaster::supports(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

ZstLineRaster::ZstLineRaster(QImage& image, const QRect& clip)
    : image_(image), clip_(clip & image.rect()), usable_(supports(image.format()) && !clip_.isEmpty()) {}

void ZstLineRaster::drawPolyline(const QPointF* points, std::size_t count, QRgb premultiplied) {
    if (!usable_ || !points || count < 2 || qAlpha(premultiplied) == 0) return;
    if (mask_.empty()) {
        mask_.assign(static_cast<std::size_t>(clip_.width()) * static_cast<std::size_t>(clip_.height()), 0);
        top_.assign(static_cast<std::size_t>(clip_.width()), INT_MAX);
        bottom_.assign(static_cast<std::size_t>(clip_.width()), INT_MIN);
    }
    bool joined = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!usablePoint(points[i])) {
            joined = false;
            continue;
        }
        if (joined) segment(points[i - 1], points[i]);
        joined = true;
    }
    blend(premultiplied);
}

void ZstLineRaster::segment(QPointF a, QPointF b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (dx == 0 && dy == 0) return;
    if (std::fabs(dx) >= std::fabs(dy)) {
        step<false>(a.x(), a.y(), b.x(), b.y());
    } else {
        step<true>(a.y(), a.x(), b.y(), b.x());
    }
}

template <bool kAlongY>
void ZstLineRaster::step(double u0, double v0, double u1, double v1) {
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double slope = (v1 - v0) / (u1 - u0);
    const int uLow = kAlongY ? clip_.top() : clip_.left();
    const int uHigh = kAlongY ? clip_.bottom() : clip_.right();
    const int vLow = kAlongY ? clip_.left() : clip_.top();
    const int vHigh = kAlongY ? clip_.right() : clip_.bottom();
    // Only the steps inside the clip are taken, so a far-off end costs
    // nothing and every index below fits an int.
    const double first = std::max(std::floor(u0), static_cast<double>(uLow));
    const double last = std::min(std::ceil(u1) - 1, static_cast<double>(uHigh));
    if (!(first <= last)) return;
    for (int u = static_cast<int>(first); u <= static_cast<int>(last); ++u) {
        // The part of this step the segment covers: a whole pixel but at
        // its ends, where the next segment covers the rest.
        const double covered = std::min(u1, u + 1.0) - std::max(u0, static_cast<double>(u));
        // The line's centre across the step's middle, measured from the
        // first pixel centre it lies past.
        const double t = v0 + (u + 0.5 - u0) * slope - 0.5;
        if (!(t >= vLow - 1 && t < vHigh + 1)) continue;
        const int v = static_cast<int>(std::floor(t));
        const int total = static_cast<int>(covered * 255 + 0.5);
        const int far = static_cast<int>(total * (t - v) + 0.5);
        if constexpr (kAlongY) {
            plot(v, u, total - far);
            plot(v + 1, u, far);
        } else {
            plot(u, v, total - far);
            plot(u, v + 1, far);
        }
    }
}

void ZstLineRaster::plot(int column, int row, int coverage) {
    if (coverage <= 0 || column < clip_.left() || column > clip_.right() || row < clip_.top() ||
        row > clip_.bottom()) {
        return;
    }
    const int c = column - clip_.left();
    const int r = row - clip_.top();
    std::uint8_t& m = mask_[static_cast<std::size_t>(c) * static_cast<std::size_t>(clip_.height()) +
                            static_cast<std::size_t>(r)];
    m = static_cast<std::uint8_t>(std::min(255, m + coverage));
    const auto k = static_cast<std::size_t>(c);
    top_[k] = std::min(top_[k], r);
    bottom_[k] = std::max(bottom_[k], r);
    left_ = std::min(left_, c);
    right_ = std::max(right_, c);
}

void ZstLineRaster::blend(QRgb premultiplied) {
    if (left_ > right_) return;
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const bool straight = image_.format() == QImage::Format_ARGB32;
    const auto height = static_cast<std::size_t>(clip_.height());
    for (int c = left_; c <= right_; ++c) {
        const auto k = static_cast<std::size_t>(c);
        std::uint8_t* column = mask_.data() + k * height;
        for (int r = top_[k]; r <= bottom_[k]; ++r) {
            const int coverage = column[r];
            if (coverage == 0) continue;
            column[r] = 0;
            QRgb* pixel = reinterpret_cast<QRgb*>(bits + (clip_.top() + r) * stride) + clip_.left() + c;
            *pixel = straight ? qUnpremultiply(over(premultiplied, coverage, qPremultiply(*pixel)))
                              : over(premultiplied, coverage, *pixel);
        }
        top_[k] = INT_MAX;
        bottom_[k] = INT_MIN;
    }
    left_ = INT_MAX;
    right_ = -1;
}

}  // namespace kiv::charts
