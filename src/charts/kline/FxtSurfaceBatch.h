// FxtSurfaceBatch: the fills and strokes of one drawing pass of the K-line
// surface, gathered by colour and sent to the painter together: every fill
// first, then every stroke, a few calls per colour however many bars there
// are. Bars do not overlap, so the order between bars does not show.
//
// A large batch drawn on whole pixels onto an image (thousands of bars,
// where the bars of one pixel column draw over each other several times)
// goes out in strips of whole columns at once, each strip by a painter of
// its own clipped to it and drawing, in the same order, the marks that
// reach it. The pixels are those one painter draws.
//
// Thread-safety: one painter per batch; a flush returns when every strip
// is drawn.
#pragma once

#include <algorithm>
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
    // From this many marks on, a batch is drawn in strips where it can be.
    static constexpr std::size_t kStripMarks = 2500;

    explicit FxtSurfaceBatch(QPainter& p, double penWidth = 0.75, std::size_t stripMarks = kStripMarks)
        : p_(p), width_(penWidth), stripMarks_(stripMarks) {}
    FxtSurfaceBatch(const FxtSurfaceBatch&) = delete;
    FxtSurfaceBatch& operator=(const FxtSurfaceBatch&) = delete;
    ~FxtSurfaceBatch() { flush(); }

    void fill(const QColor& c, const QRectF& r) { add(group(c).fills, r, r.left(), r.right()); }
    void line(const QColor& c, const QLineF& l) {
        add(group(c).lines, l, std::min(l.x1(), l.x2()), std::max(l.x1(), l.x2()));
    }
    void outline(const QColor& c, const QRectF& r) { add(group(c).outlines, r, r.left(), r.right()); }

    void flush();

private:
    // A mark and the x range (logical points) it covers before its pen.
    template <typename T>
    struct Mark {
        T shape;
        double left, right;
    };
    struct Group {
        QColor colour;
        std::vector<Mark<QRectF>> fills;
        std::vector<Mark<QLineF>> lines;
        std::vector<Mark<QRectF>> outlines;
    };
    // A strip of whole logical columns [left, right); none: everything.
    struct Strip {
        int left, right;
    };

    template <typename T>
    void add(std::vector<Mark<T>>& into, const T& shape, double left, double right) {
        into.push_back({shape, left, right});
        ++marks_;
    }
    Group& group(const QColor& c);
    QPen strokePen(const QColor& c, bool aliased) const;
    void draw(QPainter& p, const Strip* strip);
    bool drawInStrips();

    QPainter& p_;
    double width_;
    std::size_t stripMarks_;
    std::size_t marks_ = 0;
    std::vector<Group> groups_;
};

}  // namespace kiv::charts
