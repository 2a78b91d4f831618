#include "charts/timeshare/ZstCanvas.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "charts/common/ZstLineRaster.h"
#include "ui/common/widgets/KivViewPaths.h"

namespace kiv::charts {

QPen zstPen(const QColor& colour, double width, const std::vector<double>& dash) {
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setCosmetic(width <= 0);
    if (!dash.empty()) {
        const double unit = width > 0 ? width : 1;
        QList<qreal> pattern;
        for (double d : dash) pattern << d / unit;
        // A single length means equal dashes and gaps.
        if (pattern.size() == 1) pattern << pattern.front();
        pen.setDashPattern(pattern);
    }
    return pen;
}

bool ZstCanvas::moveTo(double x, double y) { return SafeMoveToPoint(path_, x, y); }

void ZstCanvas::lineTo(double x, double y) { SafeAddLineToPoint(path_, x, y); }

void ZstCanvas::addRect(const QRectF& r) { path_.addRect(r); }

void ZstCanvas::addEllipse(const QRectF& r) { path_.addEllipse(r); }

void ZstCanvas::strokePath() {
    if (!path_.isEmpty()) stroke(path_);
    path_.clear();
}

void ZstCanvas::fillPath() {
    if (!path_.isEmpty()) fill(path_);
    path_.clear();
}

void ZstCanvas::strokeLine(QPointF a, QPointF b) {
    QPainterPath line;
    if (!SafeMoveToPoint(line, a.x(), a.y())) return;
    SafeAddLineToPoint(line, b.x(), b.y());
    if (line.elementCount() > 1) stroke(line);
}

void ZstCanvas::strokePolylines(std::vector<std::vector<QPointF>>& lines) {
    for (auto& line : lines) {
        std::erase_if(line, [](const QPointF& p) { return std::isnan(p.x()) || std::isnan(p.y()); });
    }
    std::erase_if(lines, [](const std::vector<QPointF>& line) { return line.size() < 2; });
    if (!lines.empty()) polylines(lines);
}

void ZstCanvas::fillRect(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    fill(p);
}

void ZstCanvas::strokeRect(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    stroke(p);
}

void ZstCanvas::fillGradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) {
    gradient(r, from, to, vertical);
}

void ZstCanvas::drawText(const QString& t, const QRectF& r, const QColor& colour, double pixelSize) {
    text(t, r, colour, pixelSize);
}

void ZstCanvas::drawImage(const QImage& im, const QRectF& target, const QRectF& clip) {
    if (!im.isNull() && !target.isEmpty()) image(im, target, clip);
}

// ---- QPainter ----

void ZstPainterCanvas::apply() {
    const ZstDrawState& s = state();
    p_.setRenderHint(QPainter::Antialiasing, s.antialias);
    p_.setOpacity(s.alpha);
}

void ZstPainterCanvas::stroke(const QPainterPath& path) {
    apply();
    p_.strokePath(path, zstPen(state().stroke, state().lineWidth, state().dash));
}

ZstPainterCanvas::ZstPainterCanvas(QPainter& painter) : p_(painter) {}

ZstPainterCanvas::~ZstPainterCanvas() = default;

bool ZstPainterCanvas::rasterLines(const std::vector<std::vector<QPointF>>& lines) {
    const ZstDrawState& s = state();
    QPaintDevice* device = p_.device();
    if (!s.antialias || !s.dash.empty() || !device || device->devType() != QInternal::Image || p_.hasClipping() ||
        p_.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    auto& image = *static_cast<QImage*>(device);
    // A shared image would be copied on the first write, away from the
    // buffer the painter draws into.
    if (!ZstLineRaster::supports(image.format()) || !image.isDetached()) return false;
    const QTransform t = p_.deviceTransform();
    if (t.type() > QTransform::TxScale || std::fabs(t.m11()) != std::fabs(t.m22())) return false;
    // A pen thinner than a pixel is drawn a pixel wide and fainter.
    const double width = s.lineWidth > 0 ? s.lineWidth * std::fabs(t.m11()) : 1;
    if (width > 1) return false;
    const double alpha = s.stroke.alphaF() * std::clamp(s.alpha, 0.0, 1.0) * width;
    const QRgb colour = qPremultiply(
        qRgba(s.stroke.red(), s.stroke.green(), s.stroke.blue(), static_cast<int>(std::lround(alpha * 255))));
    if (rasterImage_ != &image) {
        raster_ = std::make_unique<ZstLineRaster>(image, image.rect());
        rasterImage_ = &image;
    }
    for (const auto& line : lines) {
        if (t.isIdentity()) {
            raster_->drawPolyline(line.data(), line.size(), colour);
            continue;
        }
        mapped_.clear();
        for (const QPointF& p : line) mapped_.push_back(t.map(p));
        raster_->drawPolyline(mapped_.data(), mapped_.size(), colour);
    }
    return true;
}

void ZstPainterCanvas::polylines(std::vector<std::vector<QPointF>>& lines) {
    if (rasterLines(lines)) return;
    apply();
    p_.setPen(zstPen(state().stroke, state().lineWidth, state().dash));
    p_.setBrush(Qt::NoBrush);
    for (const auto& line : lines) p_.drawPolyline(line.data(), static_cast<int>(line.size()));
}

void ZstPainterCanvas::fill(const QPainterPath& path) {
    apply();
    p_.fillPath(path, state().fill);
}

void ZstPainterCanvas::gradient(const QRectF& r, const QColor& from, const QColor& to, bool vertical) {
    apply();
    QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p_.save();
    p_.setClipRect(r);
    p_.fillRect(r, g);
    p_.restore();
}

void ZstPainterCanvas::text(const QString& t, const QRectF& r, const QColor& colour, double pixelSize) {
    apply();
    QFont font = p_.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    p_.setFont(font);
    p_.setPen(colour);
    p_.drawText(r, Qt::AlignLeft | Qt::AlignTop, t);
}

void ZstPainterCanvas::image(const QImage& im, const QRectF& target, const QRectF& clip) {
    apply();
    p_.save();
    p_.setClipRect(clip);
    p_.drawImage(target, im);
    p_.restore();
}

// ---- Recorder ----

std::vector<std::vector<QPointF>> ZstPrimitive::polylines() const {
    std::vector<std::vector<QPointF>> out;
    for (const Vertex& v : vertices) {
        if (v.move || out.empty()) out.emplace_back();
        out.back().push_back(v.at);
    }
    return out;
}

void ZstRecordingCanvas::record(ZstPrimitive::Kind kind, const QPainterPath& path) {
    ZstPrimitive p;
    p.kind = kind;
    p.state = state();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        p.vertices.push_back({QPointF(e.x, e.y), e.isMoveTo()});
    }
    p.rect = path.boundingRect();
    prims_.push_back(std::move(p));
}

void ZstRecordingCanvas::polylines(std::vector<std::vector<QPointF>>& lines) {
    ZstPrimitive p;
    p.kind = ZstPrimitive::Stroke;
    p.state = state();
    QRectF bounds;
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            p.vertices.push_back({line[i], i == 0});
            bounds |= QRectF(line[i], QSizeF(0, 0));
        }
    }
    p.rect = bounds;
    prims_.push_back(std::move(p));
}

void ZstRecordingCanvas::gradient(const QRectF& r, const QColor& from, const QColor& to, bool) {
    ZstPrimitive p;
    p.kind = ZstPrimitive::Gradient;
    p.state = state();
    p.rect = r;
    p.from = from;
    p.to = to;
    prims_.push_back(std::move(p));
}

void ZstRecordingCanvas::text(const QString& t, const QRectF& r, const QColor& colour, double) {
    ZstPrimitive p;
    p.kind = ZstPrimitive::Text;
    p.state = state();
    p.state.stroke = colour;
    p.rect = r;
    p.text = t;
    prims_.push_back(std::move(p));
}

void ZstRecordingCanvas::image(const QImage&, const QRectF& target, const QRectF& clip) {
    ZstPrimitive p;
    p.kind = ZstPrimitive::Image;
    p.state = state();
    p.rect = target;
    p.clip = clip;
    prims_.push_back(std::move(p));
}

}  // namespace kiv::charts
