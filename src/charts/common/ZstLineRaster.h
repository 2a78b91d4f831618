// Thin antialiased polylines of one colour, written straight into a raster
// image.
//
// The chart's value lines hold about a point per pixel column. QPainter
// strokes such a line segment by segment and blends every segment on its
// own: slow for thousands of points, and the pixel two segments share is
// blended twice. Here each segment lays its coverage into a mask, stepping
// along its major axis a pixel at a time and splitting each step between
// the two pixels astride the line's centre (Xiaolin Wu's scheme). A
// segment covers only its own stretch of the major axis, so where two
// segments meet their parts of the shared pixel add up to one, and the
// whole line is blended into the image once.
//
// Thread-safety: an instance belongs to one thread; the image must not be
// used elsewhere while it draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRgb>

namespace kiv::charts {

class ZstLineRaster {
public:
    // Coordinates beyond this magnitude are not drawn (see drawPolyline).
    static constexpr double kMaxCoordinate = 1e12;

    // Whether lines can be drawn into images of this format (32-bit RGB,
    // ARGB and premultiplied ARGB).
    static bool supports(QImage::Format format);

    // Draws into image, never outside clip (image pixels; limited to the
    // image). The image must outlive this object and be of a supported
    // format; otherwise nothing is ever drawn.
    ZstLineRaster(QImage& image, const QRect& clip);

    // Strokes a polyline one pixel wide, points in image pixels, in a
    // premultiplied colour (its alpha is the line's opacity). A pixel
    // centre on the line gets the whole colour; the line covers the stretch
    // between its first and last points and no further (flat ends), and a
    // line of no length draws nothing. A point with a coordinate that is
    // not finite or exceeds kMaxCoordinate is left out together with the
    // segments that touch it.
    void drawPolyline(const QPointF* points, std::size_t count, QRgb premultiplied);
    // Strokes separate segments as drawPolyline strokes a line of each, all
    // laid first and blended once: where two cross or meet, their coverage
    // adds up to at most the whole colour.
    void drawSegments(const QLineF* segments, std::size_t count, QRgb premultiplied);

private:
    // The coverage of one line, laid before it is blended: 0-255 per clip
    // pixel, row by row, zero between lines; and the places laid, in the
    // order first covered (each place once).
    struct Mask {
        std::vector<std::uint8_t> coverage;
        std::vector<std::uint32_t> laid;
        std::size_t count = 0;  // places listed in laid
    };

    void blend(Mask& mask, QRgb premultiplied);
    // This thread's mask, large enough for the clip.
    Mask& sizedScratch() const;
    // This thread's mask.
    static Mask& scratch();

    QImage& image_;
    QRect clip_;
    bool usable_;
    int row_;  // the image's row length in pixels
};

}  // namespace kiv::charts
