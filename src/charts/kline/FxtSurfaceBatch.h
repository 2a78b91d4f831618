// FxtSurfaceBatch: the fills and strokes of one drawing pass of the K-line
// surface, gathered by colour and sent to the painter together: every fill
// first, then every stroke, a few calls per colour however many bars there
// are. Bars do not overlap, so the order between bars does not show.
//
// Opaque marks drawn without antialiasing straight onto a 32-bit image at
// one device pixel per point are written into its pixels by whole pixels:
// - a span of coordinates [a, b) covers the pixels from round(a) up to
//   round(b), round(v) being floor(v + 0.5) (QPainter::fillRect's rounding);
// - a fill covers its column span times its row span, and nothing when
//   either is empty;
// - a body (or an outline) covers at least one pixel either way: a span
//   that rounds to no pixel covers the pixel holding its middle. So a bar
//   narrower than a pixel is one column wide, that of a one-pixel line
//   through its centre (its wick), and bars whose pitch exceeds their
//   width (or a pixel, for narrower ones) by a pixel never meet. A hollow body (or an outline) shows its
//   inside only when it covers at least three pixels either way: its edge
//   pixels in the stroke's colour and the inside in the fill's; a smaller
//   one is solid in the stroke's colour;
// - an axis-aligned line covers the pixels a one-pixel flat-capped pen
//   strokes: the column (or row) holding it, along the rounded span of its
//   length; one of no length, slanted or reaching out of the image is
//   drawn by the painter.
// Fills and bodies reaching out of the image are cut at its edges. With
// antialiasing, lines at most a pixel wide on such an image are stroked by
// the chart's line rasteriser (ZstLineRaster), a thinner pen a pixel wide
// and fainter. On other painters (clipped, scaled, translucent colours)
// every mark goes through the painter, bodies as a fill and an outline on
// its edge pixels.
//
// Thread-safety: one painter per batch, on the painter's thread.
#pragma once

#include <cstddef>
#include <vector>

#include <QColor>
#include <QLineF>
#include <QPen>
#include <QRectF>

class QImage;
class QPainter;

namespace kiv::charts {

class FxtSurfaceBatch {
public:
    // The pixels [first, end) a body's span covers along one axis, before
    // it is cut to the image (end > first always).
    struct Span {
        int first, end;
        bool operator==(const Span&) const = default;
    };
    static Span bodySpan(double a, double b);

    explicit FxtSurfaceBatch(QPainter& p, double penWidth = 0.75) : p_(p), width_(penWidth) {}
    FxtSurfaceBatch(const FxtSurfaceBatch&) = delete;
    FxtSurfaceBatch& operator=(const FxtSurfaceBatch&) = delete;
    ~FxtSurfaceBatch() { flush(); }

    void fill(const QColor& c, const QRectF& r) { group(c).fills.push_back(r); }
    void line(const QColor& c, const QLineF& l) { group(c).lines.push_back(l); }
    void outline(const QColor& c, const QRectF& r) { group(c).outlines.push_back(r); }
    // A bar's body: filled, then outlined.
    void body(const QColor& fillColour, const QColor& stroke, const QRectF& r) {
        if (fillColour == stroke) {
            group(stroke).solids.push_back(r);
            return;
        }
        group(stroke).hollows.push_back({r, fillColour});
    }

    void flush();

private:
    struct Group {
        QColor colour;
        std::vector<QRectF> fills;
        std::vector<QLineF> lines;
        std::vector<QRectF> outlines;
        // Bodies filled and outlined in the group's colour.
        std::vector<QRectF> solids;
        // Bodies outlined in the group's colour and filled in another.
        struct Hollow {
            QRectF rect;
            QColor fill;
        };
        std::vector<Hollow> hollows;
    };

    Group& group(const QColor& c);
    // Groups of batches flushed on this thread, emptied, their room kept.
    static std::vector<Group>& spareGroups();
    QPen strokePen(const QColor& c, bool aliased) const;
    // Writes the group's fills and bodies into the pixels of image, leaving
    // in the group what the painter must draw.
    static void writeFills(QImage& image, Group& g);
    // Writes the group's outlines, and its lines when `lines`, likewise.
    static void writeStrokes(QImage& image, Group& g, bool lines);
    // Hands the bodies left to the painter as fills and outlines.
    void bodiesToPainter();
    bool pixelsWritable() const;
    // Antialiased lines at most a device pixel wide go to the line
    // rasteriser, every line of a colour blended at once.
    bool linesRasterisable() const;
    void rasteriseLines(QImage& image);

    QPainter& p_;
    double width_;
    std::vector<Group> groups_;
    std::size_t last_ = 0;  // the group asked for last
};

}  // namespace kiv::charts
