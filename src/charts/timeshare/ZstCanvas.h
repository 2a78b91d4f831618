// The drawing adapter of the time-share chart. Painting passes its state
// on from one step to the next (a current path that one step fills and a
// later one strokes, stroke and fill colours, line width, dash, alpha and
// antialiasing), so the state lives here, and two back ends receive the
// primitives: a QPainter, a recorder that keeps them for tests, and one
// that keeps them to be drawn later, on another canvas.
//
// Thread-safety: an instance belongs to one thread (the main one, or a
// thread drawing one part of a picture).
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QPen;

namespace kiv::charts {

class ZstLineRaster;

// A pen as the chart strokes it: butt ends (a stick must not grow), round
// joins, a cosmetic pen for width 0, and dash lengths given in points
// (Qt counts them in pen widths).
QPen zstPen(const QColor& colour, double width, const std::vector<double>& dash = {});

// What every primitive is drawn with.
struct ZstDrawState {
    QColor stroke = Qt::black;
    QColor fill = Qt::black;
    double lineWidth = 1;
    std::vector<double> dash;
    double alpha = 1;
    bool antialias = false;
};

class ZstCanvas {
    friend class ZstDeferredCanvas;

public:
    virtual ~ZstCanvas() = default;

    ZstDrawState& state() { return state_; }
    const ZstDrawState& state() const { return state_; }
    void setStroke(const QColor& c) { state_.stroke = c; }
    void setFill(const QColor& c) { state_.fill = c; }
    void setColour(const QColor& c) { state_.stroke = state_.fill = c; }
    void setLineWidth(double w) { state_.lineWidth = w; }
    void setDash(std::vector<double> dash) { state_.dash = std::move(dash); }
    void setAlpha(double a) { state_.alpha = a; }
    void setAntialias(bool on) { state_.antialias = on; }

    // The current path: a point with a NaN coordinate is skipped, as the
    // chart's line helpers do.
    bool moveTo(double x, double y);
    void lineTo(double x, double y);
    void addRect(const QRectF& r);
    void addEllipse(const QRectF& r);
    bool pathEmpty() const { return path_.isEmpty(); }
    void clearPath() { path_.clear(); }
    // Strokes or fills the current path and clears it.
    void strokePath();
    void fillPath();
    // Polylines stroked at once, as one primitive; the current path is
    // kept. Points with a NaN coordinate are left out, and a polyline of
    // fewer than two points draws nothing.
    void strokePolylines(std::vector<std::vector<QPointF>>& lines);
    // One line, stroked at once; the current path is kept.
    void strokeLine(QPointF a, QPointF b);
    void fillRect(const QRectF& r);
    void strokeRect(const QRectF& r);
    // A gradient from top to bottom (or left to right) clipped to r.
    void fillGradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical);
    void drawText(const QString& text, const QRectF& r, const QColor& colour, double pixelSize);
    // An image scaled into target, clipped to clip.
    void drawImage(const QImage& image, const QRectF& target, const QRectF& clip);

protected:
    virtual void stroke(const QPainterPath& path) = 0;
    // The lines may be taken (moved from).
    virtual void polylines(std::vector<std::vector<QPointF>>& lines) = 0;
    virtual void fill(const QPainterPath& path) = 0;
    virtual void gradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) = 0;
    virtual void text(const QString& text, const QRectF& r, const QColor& colour, double pixelSize) = 0;
    virtual void image(const QImage& image, const QRectF& target, const QRectF& clip) = 0;

private:
    ZstDrawState state_;
    QPainterPath path_;
};

// A polyline stroked in one go: the first point with no NaN starts it,
// each later one adds a line (a point with a NaN is left out), and it is
// stroked only when a line was added (a lone start draws nothing).
class ZstPolyline {
public:
    explicit ZstPolyline(ZstCanvas& canvas) : c_(canvas) { points_.emplace_back(); }
    void add(double x, double y) { points_.front().emplace_back(x, y); }
    // Starts with a segment already drawn from a to b.
    void begin(QPointF a, QPointF b) {
        points_.front().push_back(a);
        points_.front().push_back(b);
    }
    void finish() { c_.strokePolylines(points_); }

private:
    ZstCanvas& c_;
    std::vector<std::vector<QPointF>> points_;
};

// Solid antialiased lines at most a pixel wide, stroked onto a 32-bit
// image, go to the chart's own line rasteriser (ZstLineRaster); the rest,
// and every other paint device, to the QPainter.
class ZstPainterCanvas final : public ZstCanvas {
public:
    explicit ZstPainterCanvas(QPainter& painter);
    ~ZstPainterCanvas() override;

protected:
    void stroke(const QPainterPath& path) override;
    void polylines(std::vector<std::vector<QPointF>>& lines) override;
    void fill(const QPainterPath& path) override;
    void gradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) override;
    void text(const QString& text, const QRectF& r, const QColor& colour, double pixelSize) override;
    void image(const QImage& image, const QRectF& target, const QRectF& clip) override;

private:
    void apply();
    // Draws the lines with the rasteriser; false when it cannot.
    bool rasterLines(const std::vector<std::vector<QPointF>>& lines);
    QPainter& p_;
    std::unique_ptr<ZstLineRaster> raster_;
    const QImage* rasterImage_ = nullptr;
    std::vector<QPointF> mapped_;
};

// One recorded primitive: its kind, the points of its path (each subpath's
// start has move set) and the state it was drawn with.
struct ZstPrimitive {
    enum Kind { Stroke, Fill, Gradient, Text, Image };
    struct Vertex {
        QPointF at;
        bool move = false;
    };
    Kind kind = Stroke;
    std::vector<Vertex> vertices;
    ZstDrawState state;
    QRectF rect;  // an image's target
    QRectF clip;  // an image's clip
    QColor from, to;
    QString text;

    // The subpaths as point lists.
    std::vector<std::vector<QPointF>> polylines() const;
};

class ZstRecordingCanvas final : public ZstCanvas {
public:
    const std::vector<ZstPrimitive>& primitives() const { return prims_; }
    void clear() { prims_.clear(); }

protected:
    void stroke(const QPainterPath& path) override { record(ZstPrimitive::Stroke, path); }
    void polylines(std::vector<std::vector<QPointF>>& lines) override;
    void fill(const QPainterPath& path) override { record(ZstPrimitive::Fill, path); }
    void gradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) override;
    void text(const QString& text, const QRectF& r, const QColor& colour, double pixelSize) override;
    void image(const QImage& image, const QRectF& target, const QRectF& clip) override;

private:
    void record(ZstPrimitive::Kind kind, const QPainterPath& path);
    std::vector<ZstPrimitive> prims_;
};

// Keeps the primitives it receives, each with the state it is drawn with,
// to draw them later onto another canvas as they would have been drawn
// there at once; and the device rows they may reach, so that parts of a
// picture drawn at once can be shown not to meet.
class ZstDeferredCanvas final : public ZstCanvas {
public:
    // scale: device pixels per point of the picture drawn later.
    explicit ZstDeferredCanvas(double scale) : scale_(scale) {}

    // Draws what was kept onto target, in order; target's state is left
    // as the last primitive's.
    void replay(ZstCanvas& target);
    // The device rows every kept primitive may reach lie from top to
    // bottom (pixel edges); a primitive that may reach anywhere (one at a
    // coordinate that is not finite) makes the span infinite.
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    bool empty() const { return ops_.empty(); }
    // Forgets what was kept.
    void clear();

protected:
    void stroke(const QPainterPath& path) override;
    void polylines(std::vector<std::vector<QPointF>>& lines) override;
    void fill(const QPainterPath& path) override;
    void gradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) override;
    void text(const QString& text, const QRectF& r, const QColor& colour, double pixelSize) override;
    void image(const QImage& image, const QRectF& target, const QRectF& clip) override;

private:
    struct Op {
        ZstPrimitive::Kind kind = ZstPrimitive::Stroke;
        bool lines = false;  // a stroke of polylines rather than of a path
        ZstDrawState state;
        QPainterPath path;
        std::vector<std::vector<QPointF>> polylines;
        QRectF rect, clip;
        QColor from, to;
        bool vertical = false;
        QString text;
        double pixelSize = 0;
        QImage image;
    };
    Op& add(ZstPrimitive::Kind kind);
    // Widens the span by the rows from y0 to y1 (points) and reach more
    // device pixels either way.
    void reach(double y0, double y1, double reach);
    // How far a stroke reaches past its path (device pixels).
    double strokeReach() const;

    double scale_;
    std::vector<Op> ops_;
    double top_ = std::numeric_limits<double>::infinity();
    double bottom_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kiv::charts
