// FxtSurfaceBatch: the fills and strokes of one drawing pass of the K-line
// surface, gathered by colour and sent to the painter together: every fill
// first, then every stroke, a few calls per colour however many bars there
// are. Bars do not overlap, so the order between bars does not show.
//
// Thread-safety: one painter per batch.
#pragma once

#include <algorithm>
#include <vector>

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QRectF>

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

    void flush() {
        p_.setPen(Qt::NoPen);
        for (const Group& g : groups_) {
            if (g.fills.empty()) continue;
            p_.setBrush(g.colour);
            p_.drawRects(g.fills.data(), static_cast<int>(g.fills.size()));
        }
        for (Group& g : groups_) {
            if (g.lines.empty() && g.outlines.empty()) continue;
            // On whole pixels a thinner pen would only be blended in part.
            const bool aliased = !p_.testRenderHint(QPainter::Antialiasing);
            QPen pen(g.colour, aliased ? std::max(1.0, width_) : width_);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            p_.setPen(pen);
            p_.setBrush(Qt::NoBrush);
            if (!g.lines.empty()) p_.drawLines(g.lines.data(), static_cast<int>(g.lines.size()));
            if (!g.outlines.empty()) {
                // Without antialiasing an outline is drawn on the fill's own
                // edge pixels: the mark covers exactly what it fills.
                if (!p_.testRenderHint(QPainter::Antialiasing))
                    for (QRectF& r : g.outlines)
                        r.adjust(r.width() >= 1 ? 0.5 : 0, r.height() >= 1 ? 0.5 : 0, r.width() >= 1 ? -0.5 : 0,
                                 r.height() >= 1 ? -0.5 : 0);
                p_.drawRects(g.outlines.data(), static_cast<int>(g.outlines.size()));
            }
        }
        groups_.clear();
    }

private:
    struct Group {
        QColor colour;
        std::vector<QRectF> fills;
        std::vector<QLineF> lines;
        std::vector<QRectF> outlines;
    };
    Group& group(const QColor& c) {
        for (Group& g : groups_)
            if (g.colour == c) return g;
        groups_.push_back({c, {}, {}, {}});
        return groups_.back();
    }

    QPainter& p_;
    double width_;
    std::vector<Group> groups_;
};

}  // namespace kiv::charts
