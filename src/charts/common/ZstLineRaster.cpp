#include "charts/common/ZstLineRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kiv::charts {

namespace {

// x × a / 255 for each byte of x, rounded as QPainter's blending does.
[[gnu::always_inline]] inline QRgb byteMul(QRgb x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// x × a / 255 + y × b / 255 for each byte, rounded once.
[[gnu::always_inline]] inline QRgb interpolate(QRgb x, std::uint32_t a, QRgb y, std::uint32_t b) {
    std::uint32_t t = (x & 0xff00ffu) * a + (y & 0xff00ffu) * b;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a + ((y >> 8) & 0xff00ffu) * b;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// Source over destination, both premultiplied, the source at coverage/255.
[[gnu::always_inline]] inline QRgb over(QRgb source, int coverage, QRgb destination) {
    const auto c = static_cast<std::uint32_t>(coverage);
    // An opaque source takes c of the pixel and leaves the rest.
    if (qAlpha(source) == 255) return interpolate(source, c, destination, 255 - c);
    const QRgb s = byteMul(source, c);
    return s + byteMul(destination, 255 - qAlpha(s));
}

// Not-a-number fails the comparison and infinity exceeds the bound.
bool usablePoint(const QPointF& p) {
    return std::fabs(p.x()) <= ZstLineRaster::kMaxCoordinate && std::fabs(p.y()) <= ZstLineRaster::kMaxCoordinate;
}

// Where one line's coverage goes: the mask from the clip's corner, the
// list of places laid, and the clip in image pixels (bounds included).
struct Layer {
    std::uint8_t* coverage;
    std::vector<std::uint32_t>& laid;
    std::size_t& count;
    int left, top, right, bottom;
    std::ptrdiff_t row;

    // Room to list n more places.
    std::uint32_t* room(std::size_t n) {
        if (laid.size() < count + n) laid.resize(std::max(count + n, 2 * laid.size()));
        return laid.data() + count;
    }
};

// The line's centre across the middle of step u is at0 + u × slope,
// measured from the first pixel centre it lies past (worked out from u
// alone, so a step comes out the same however the line is clipped). It is
// split in fixed point with 32 fractional bits: scaling by 2^32 is exact,
// so the cut value is the centre's own, and the shares of a step then need
// no more floating point. Pixel is the pixel the centre lies past, far the
// part of total that goes to the next one.
struct Centre {
    double at0, slope;  // both × 2^32

    Centre(double u0, double v0, double slopeOfLine)
        : at0((v0 + (0.5 - u0) * slopeOfLine - 0.5) * 4294967296.0), slope(slopeOfLine * 4294967296.0) {}
    // The centre of step u scaled, for a step whose centre lies within
    // 2^31 pixels.
    std::int64_t at(int u) const { return static_cast<std::int64_t>(at0 + u * slope); }
    static int pixel(std::int64_t centre) { return static_cast<int>(centre >> 32); }
    static int far(std::int64_t centre, int total) {
        const auto past = static_cast<std::uint64_t>(centre) & 0xffffffffu;
        return static_cast<int>((static_cast<std::uint64_t>(total) * past + 0x80000000u) >> 32);
    }
};

// Lays a segment that is at least as long along u as along v, u being x
// (columns) or y (rows), that may reach past the clip: steps and pixels
// outside it are passed over.
template <bool kAlongY>
void step(Layer& layer, double u0, double v0, double u1, double v1) {
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const int uLow = kAlongY ? layer.top : layer.left;
    const int uHigh = kAlongY ? layer.bottom : layer.right;
    const int vLow = kAlongY ? layer.left : layer.top;
    const int vHigh = kAlongY ? layer.right : layer.bottom;
    // Only the steps inside the clip are taken, so a far-off end costs
    // nothing and every index below fits an int; the clip lies in the
    // image, so truncating rounds down.
    const double from = std::max(u0, static_cast<double>(uLow));
    const double to = std::min(u1, uHigh + 1.0);
    if (!(from < to)) return;
    const int uFirst = static_cast<int>(from);
    const int uLast = static_cast<int>(to) - (static_cast<int>(to) == to ? 1 : 0);
    const double slope = (v1 - v0) / (u1 - u0);
    const std::ptrdiff_t alongU = kAlongY ? layer.row : 1;
    const std::ptrdiff_t alongV = kAlongY ? 1 : layer.row;
    std::uint8_t* const coverage = layer.coverage;
    std::uint32_t* const first = layer.room(2 * static_cast<std::size_t>(uLast - uFirst + 1));
    std::uint32_t* laid = first;
    // Adds to a place's coverage, short of a whole pixel, and lists it
    // when it gets its first coverage (written always, kept only then, so
    // there is no branch); a place is thus listed once.
    const auto lay = [coverage, &laid](std::ptrdiff_t at, int amount) {
        std::uint8_t& m = coverage[at];
        *laid = static_cast<std::uint32_t>(at);
        laid += m == 0 && amount > 0 ? 1 : 0;
        m = static_cast<std::uint8_t>(std::min(255, m + amount));
    };
    const Centre centre(u0, v0, slope);
    const double below = (vLow - 1) * 4294967296.0;
    const double above = (vHigh + 1) * 4294967296.0;
    for (int u = uFirst; u <= uLast; ++u) {
        // Steps whose centre lies off the clip are passed over before it
        // is cut to an integer.
        const double t = centre.at0 + u * centre.slope;
        if (!(t >= below && t < above)) continue;
        const std::int64_t c = centre.at(u);
        const int v = Centre::pixel(c);
        // A whole pixel's worth, but at the ends, where the segment covers
        // part of the step and the next one the rest.
        int total = 255;
        if (u == uFirst || u == uLast) {
            total = static_cast<int>((std::min(u1, u + 1.0) - std::max(u0, static_cast<double>(u))) * 255 + 0.5);
        }
        const int far = Centre::far(c, total);
        const std::ptrdiff_t at = (u - uLow) * alongU + (v - vLow) * alongV;
        if (v >= vLow) lay(at, total - far);
        if (v < vHigh) lay(at + alongV, far);
    }
    layer.count += static_cast<std::size_t>(laid - first);
}

// One step of a segment inside the clip, its two places laid and listed.
struct InsideSteps {
    std::uint8_t* coverage;
    const QRgb* pixels;
    Centre centre;
    std::ptrdiff_t alongU, alongV, base;

    // Adds to a place's coverage, short of a whole pixel, and lists it
    // when it gets its first coverage (written always, kept only then, so
    // there is no branch); a place is thus listed once.
    [[gnu::always_inline]] std::uint32_t* lay(std::uint32_t* out, std::ptrdiff_t at, int amount) const {
        const int m = coverage[at];
        *out = static_cast<std::uint32_t>(at);
        coverage[at] = static_cast<std::uint8_t>(std::min(255, m + amount));
        return out + (m == 0 && amount > 0 ? 1 : 0);
    }
    [[gnu::always_inline]] std::uint32_t* put(std::uint32_t* out, int u, int total) const {
        const std::int64_t c = centre.at(u);
        const std::ptrdiff_t at = u * alongU + Centre::pixel(c) * alongV + base;
        // The blend after the line needs this pixel, written long before
        // by the background and rarely still near: it is asked for now.
        __builtin_prefetch(pixels + at, 1);
        const int far = Centre::far(c, total);
        out = lay(out, at, total - far);
        return lay(out, at + alongV, far);
    }
};

// The steps of `step` for a segment well inside the clip (both ends a
// pixel clear of its top and left edges and within its right and bottom
// pixels, so every step and both its pixels fall in it), worked out by the
// same expressions so the two lay the same coverage to the bit, with the
// partly covered end steps taken apart from the whole ones between them:
// the loop over the steps tests nothing. The places are counted from the
// clip's corner, `corner` being the corner's place in the mask's own
// numbering. Returns the end of the places listed. Everything it uses is
// held in locals: the coverage is written through bytes, which may alias
// any memory, so state reached through a pointer would be read again after
// every write.
template <bool kAlongY>
[[gnu::always_inline]] inline std::uint32_t* stepInside(std::uint8_t* coverage, std::uint32_t* laid, std::ptrdiff_t row,
                                                        std::ptrdiff_t corner, const QRgb* pixels, double u0, double v0,
                                                        double u1, double v1) {
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const int uFirst = static_cast<int>(u0);
    const int uLast = static_cast<int>(u1) - (static_cast<int>(u1) == u1 ? 1 : 0);
    const double slope = (v1 - v0) / (u1 - u0);
    const std::ptrdiff_t alongU = kAlongY ? row : 1;
    const std::ptrdiff_t alongV = kAlongY ? 1 : row;
    const InsideSteps steps{coverage, pixels, Centre(u0, v0, slope), alongU, alongV, -corner};
    if (uFirst == uLast) return steps.put(laid, uFirst, static_cast<int>((u1 - u0) * 255 + 0.5));
    laid = steps.put(laid, uFirst, static_cast<int>((uFirst + 1.0 - u0) * 255 + 0.5));
    for (int u = uFirst + 1; u < uLast; ++u) laid = steps.put(laid, u, 255);
    return steps.put(laid, uLast, static_cast<int>((u1 - uLast) * 255 + 0.5));
}
[[gnu::always_inline]] inline std::uint32_t* layInside(std::uint8_t* coverage, std::uint32_t* laid, std::ptrdiff_t row,
                                                       std::ptrdiff_t corner, const QRgb* pixels, QPointF a,
                                                       QPointF b) {
    if (std::fabs(b.x() - a.x()) >= std::fabs(b.y() - a.y()))
        return stepInside<false>(coverage, laid, row, corner, pixels, a.x(), a.y(), b.x(), b.y());
    return stepInside<true>(coverage, laid, row, corner, pixels, a.y(), a.x(), b.y(), b.x());
}

// A segment reaching the clip's edges: rare, so kept out of the loop over
// the points, whose registers then go to the common case.
[[gnu::noinline]] void clippedSegment(Layer& layer, QPointF a, QPointF b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (dx == 0 && dy == 0) return;
    if (std::fabs(dx) >= std::fabs(dy)) {
        step<false>(layer, a.x(), a.y(), b.x(), b.y());
    } else {
        step<true>(layer, a.y(), a.x(), b.y(), b.x());
    }
}

// The points a segment is laid from by layInside: a pixel clear of the
// clip's top and left edges and within its right and bottom pixels.
struct InsideOf {
    double left, top, right, bottom;
    explicit InsideOf(const QRect& clip)
        : left(clip.left() + 1), top(clip.top() + 1), right(clip.right()), bottom(clip.bottom()) {}
    bool operator()(const QPointF& p) const {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    }
};

// Room at `at` in laid for the places a segment inside lays: two a step,
// a step a pixel along its longer side and one more at each end.
[[gnu::noinline]] std::uint32_t* grown(std::vector<std::uint32_t>& laid, std::size_t used, std::size_t need) {
    laid.resize(std::max(used + need, 2 * laid.size()));
    return laid.data() + used;
}
[[gnu::always_inline]] inline std::uint32_t* roomFor(std::vector<std::uint32_t>& laid, std::uint32_t* at, double du,
                                                     double dv) {
    const auto need = 2 * static_cast<std::size_t>(std::max(std::fabs(du), std::fabs(dv)) + 3);
    const auto used = static_cast<std::size_t>(at - laid.data());
    return laid.size() - used >= need ? at : grown(laid, used, need);
}

// Blends every place laid and clears it; Blend gives a pixel from the
// source's coverage.
template <typename Blend>
void blendLaid(std::uint8_t* coverage, const std::uint32_t* laid, std::size_t count, QRgb* corner, Blend blend) {
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t at = laid[k];
        const int c = coverage[at];
        coverage[at] = 0;
        corner[at] = blend(c, corner[at]);
    }
}

#if defined(__SSE2__)
// Four laid places at once: their coverages, each spread over its pixel's
// four bytes, and their pixels; the coverages are taken (set to 0).
struct LaidQuad {
    __m128i shares;
    __m128i pixels;
};

[[gnu::always_inline]] inline LaidQuad takeQuad(std::uint8_t* coverage, const std::uint32_t* at, const QRgb* corner) {
    const std::uint32_t a0 = at[0], a1 = at[1], a2 = at[2], a3 = at[3];
    const std::uint32_t c = std::uint32_t{coverage[a0]} | std::uint32_t{coverage[a1]} << 8 |
                            std::uint32_t{coverage[a2]} << 16 | std::uint32_t{coverage[a3]} << 24;
    coverage[a0] = coverage[a1] = coverage[a2] = coverage[a3] = 0;
    __m128i shares = _mm_cvtsi32_si128(static_cast<int>(c));
    shares = _mm_unpacklo_epi8(shares, shares);
    shares = _mm_unpacklo_epi16(shares, shares);
    return {shares, _mm_set_epi32(static_cast<int>(corner[a3]), static_cast<int>(corner[a2]),
                                  static_cast<int>(corner[a1]), static_cast<int>(corner[a0]))};
}

// Each 16-bit lane t / 255, rounded as byteMul and interpolate round it.
[[gnu::always_inline]] inline __m128i divideBy255(__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

[[gnu::always_inline]] inline void putQuad(__m128i out, const std::uint32_t* at, QRgb* corner) {
    corner[at[0]] = static_cast<QRgb>(_mm_cvtsi128_si32(out));
    corner[at[1]] = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
    corner[at[2]] = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
    corner[at[3]] = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_srli_si128(out, 12)));
}
#endif

// blendLaid for an opaque source over pixels that need no conversion:
// each pixel becomes interpolate(source, c, pixel, 255 - c). With SSE2
// four places are blended at once, a channel to a 16-bit lane: a
// channel's sum of products is at most 255 × 255 and the rounding adds at
// most 382 more, so no lane carries and each comes out as interpolate's.
void blendOpaqueLaid(std::uint8_t* coverage, const std::uint32_t* laid, std::size_t count, QRgb* corner, QRgb source) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(255);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
    const auto mix = [&](__m128i pixels, __m128i shares) {
        return divideBy255(
            _mm_add_epi16(_mm_mullo_epi16(colour, shares), _mm_mullo_epi16(pixels, _mm_sub_epi16(whole, shares))));
    };
    for (; k + 4 <= count; k += 4) {
        const LaidQuad quad = takeQuad(coverage, laid + k, corner);
        const __m128i shares = quad.shares, pixels = quad.pixels;
        const __m128i low = mix(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(shares, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(shares, zero));
        const __m128i out = _mm_packus_epi16(low, high);
        putQuad(out, laid + k, corner);
    }
#endif
    blendLaid(coverage, laid + k, count - k, corner, [source](int c, QRgb pixel) {
        const auto share = static_cast<std::uint32_t>(c);
        return interpolate(source, share, pixel, 255 - share);
    });
}

// blendLaid for a translucent source over pixels that need no conversion:
// each pixel becomes over(source, c, pixel). With SSE2 four places are
// blended at once, a channel to a 16-bit lane, each product rounded as
// byteMul rounds it; the two parts are packed to bytes and added as whole
// pixels, so a channel that overflows carries as over's sum does.
void blendOverLaid(std::uint8_t* coverage, const std::uint32_t* laid, std::size_t count, QRgb* corner, QRgb source) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(255);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
    const auto mul = [](__m128i x, __m128i a) { return divideBy255(_mm_mullo_epi16(x, a)); };
    const auto alphas = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff); };
    for (; k + 4 <= count; k += 4) {
        const LaidQuad quad = takeQuad(coverage, laid + k, corner);
        const __m128i shares = quad.shares, pixels = quad.pixels;
        const __m128i sLow = mul(colour, _mm_unpacklo_epi8(shares, zero));
        const __m128i sHigh = mul(colour, _mm_unpackhi_epi8(shares, zero));
        const __m128i dLow = mul(_mm_unpacklo_epi8(pixels, zero), _mm_sub_epi16(whole, alphas(sLow)));
        const __m128i dHigh = mul(_mm_unpackhi_epi8(pixels, zero), _mm_sub_epi16(whole, alphas(sHigh)));
        const __m128i out = _mm_add_epi32(_mm_packus_epi16(sLow, sHigh), _mm_packus_epi16(dLow, dHigh));
        putQuad(out, laid + k, corner);
    }
#endif
    blendLaid(coverage, laid + k, count - k, corner, [source](int c, QRgb pixel) { return over(source, c, pixel); });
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

ZstLineRaster::Mask& ZstLineRaster::sizedScratch() const {
    Mask& mask = scratch();
    // The mask has the image's row length, so a pixel's place in it is its
    // place in the image from the clip's corner.
    const auto size = static_cast<std::size_t>(clip_.height()) * static_cast<std::size_t>(row_);
    if (mask.coverage.size() < size) mask.coverage.resize(size, 0);
    return mask;
}

void ZstLineRaster::drawSegments(const QLineF* segments, std::size_t count, QRgb premultiplied) {
    if (!usable_ || !segments || count == 0 || qAlpha(premultiplied) == 0) return;
    Mask& mask = sizedScratch();
    Layer layer{mask.coverage.data(), mask.laid,     mask.count,     clip_.left(),
                clip_.top(),          clip_.right(), clip_.bottom(), row_};
    const InsideOf inside(clip_);
    const std::ptrdiff_t corner = static_cast<std::ptrdiff_t>(clip_.top()) * row_ + clip_.left();
    const QRgb* const pixels = reinterpret_cast<const QRgb*>(image_.constBits()) + corner;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF a = segments[i].p1(), b = segments[i].p2();
        if (!usablePoint(a) || !usablePoint(b)) continue;
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        if (!inside(a) || !inside(b)) {
            clippedSegment(layer, a, b);
        } else if (dx != 0 || dy != 0) {
            std::uint32_t* laid = roomFor(mask.laid, mask.laid.data() + mask.count, dx, dy);
            laid = layInside(mask.coverage.data(), laid, row_, corner, pixels, a, b);
            mask.count = static_cast<std::size_t>(laid - mask.laid.data());
        }
    }
    blend(mask, premultiplied);
    mask.count = 0;
}

void ZstLineRaster::drawPolyline(const QPointF* points, std::size_t count, QRgb premultiplied) {
    if (!usable_ || !points || count < 2 || qAlpha(premultiplied) == 0) return;
    Mask& mask = sizedScratch();
    Layer layer{mask.coverage.data(), mask.laid,     mask.count,     clip_.left(),
                clip_.top(),          clip_.right(), clip_.bottom(), row_};
    // Held in locals: the coverage is written through bytes, which may
    // alias any member.
    const InsideOf inside(clip_);
    const auto room = [&mask](std::uint32_t* laid, double du, double dv) { return roomFor(mask.laid, laid, du, dv); };
    const std::ptrdiff_t corner = static_cast<std::ptrdiff_t>(clip_.top()) * row_ + clip_.left();
    std::uint8_t* const coverage = mask.coverage.data();
    const QRgb* const pixels = reinterpret_cast<const QRgb*>(image_.constBits()) + corner;
    std::uint32_t* laid = mask.laid.data() + mask.count;
    bool joined = false;
    bool wasInside = false;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF& p = points[i];
        if (!usablePoint(p)) {
            joined = false;
            continue;
        }
        const bool isInside = inside(p);
        if (joined) {
            const QPointF& a = points[i - 1];
            if (isInside && wasInside) {
                const double dx = p.x() - a.x();
                const double dy = p.y() - a.y();
                if (dx != 0 || dy != 0) {
                    laid = room(laid, dx, dy);
                    laid = layInside(coverage, laid, row_, corner, pixels, a, p);
                }
            } else {
                mask.count = static_cast<std::size_t>(laid - mask.laid.data());
                clippedSegment(layer, a, p);
                laid = mask.laid.data() + mask.count;
            }
        }
        joined = true;
        wasInside = isInside;
    }
    mask.count = static_cast<std::size_t>(laid - mask.laid.data());
    blend(mask, premultiplied);
    mask.count = 0;
}

void ZstLineRaster::blend(Mask& mask, QRgb premultiplied) {
    if (mask.count == 0) return;
    QRgb* corner =
        reinterpret_cast<QRgb*>(image_.bits()) + static_cast<std::ptrdiff_t>(clip_.top()) * row_ + clip_.left();
    std::uint8_t* const coverage = mask.coverage.data();
    const std::uint32_t* const laid = mask.laid.data();
    if (image_.format() == QImage::Format_ARGB32) {
        blendLaid(coverage, laid, mask.count, corner, [premultiplied](int c, QRgb pixel) {
            return qUnpremultiply(over(premultiplied, c, qPremultiply(pixel)));
        });
    } else if (qAlpha(premultiplied) == 255) {
        // An opaque line takes c of the pixel and leaves the rest.
        blendOpaqueLaid(coverage, laid, mask.count, corner, premultiplied);
    } else {
        blendOverLaid(coverage, laid, mask.count, corner, premultiplied);
    }
}

}  // namespace kiv::charts
