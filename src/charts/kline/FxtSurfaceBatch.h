// FxtSurfaceBatch: the fills and strokes of one drawing pass of the K-line
// surface, gathered by colour and sent to the painter together: every fill
// first, then every stroke, a few calls per colour however many bars there
// are. Bars do not overlap, so the order between bars does not show.
//
// Opaque fills and axis-aligned lines drawn without antialiasing straight
// onto a 32-bit image at one device pixel per point are written into its
// pixels: a fill covers the pixels QPainter::fillRect covers (its edges
// rounded to whole pixels), a line the pixels a one-pixel flat-capped pen
// strokes. A body whose fill covers at least three pixels either way is
// written as that fill with its edge pixels in the outline's colour (the
// pixels its outline strokes). Everything else goes through the painter.
//
// Thread-safety: one painter per batch, on the painter's thread.
#pragma once

#include <cstddef>
#include <vector>

#include <QColor>
#include <QLineF>
#include <QPen>
#include <QRectF>

class QPainter;

namespace kiv::charts {

class FxtSurfaceBatch {
public:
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
    QPen strokePen(const QColor& c, bool aliased) const;
    // Writes the group's fills (and lines, when `lines`) into the pixels
    // and leaves in the group only what the painter must draw.
    void writePixels(Group& g, bool lines);
    // The bodies the pixels take are written; the others become fills and
    // outlines for the painter.
    void writeBodies(bool pixels);
    bool pixelsWritable() const;

    QPainter& p_;
    double width_;
    std::vector<Group> groups_;
};

}  // namespace kiv::charts
