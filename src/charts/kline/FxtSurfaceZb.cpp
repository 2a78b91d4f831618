// The indicator panes of the K-line surface: the volume bars, the price bars
// of BOLL and SAR, the pen of each output line and the ten line styles with
// the plain line.
#include "charts/kline/DataFxtDrawViewEx.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "charts/common/ZstLineRaster.h"
#include "charts/kline/FxtSurfaceBatch.h"
#include "formula/calc_series.h"
#include "ui/common/widgets/KivTextDraw.h"

namespace kiv::charts {

namespace {

// A value is missing either as NaN or as the kNoValue marker. Both are tested because NaN passes
// every "not equal" comparison.
bool zbUsable(float v) { return !std::isnan(v) && v != kNoValue; }
bool zbValid(float x, float y) { return zbUsable(x) && zbUsable(y); }

// Flat caps end a stroke exactly at its end points, so short ticks and sticks do not grow by half
// a pen width.
QPen flatPen(const QColor& c, double width) {
    QPen pen(c, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Qt counts dash lengths in pen widths.
QVector<qreal> dashes(std::initializer_list<qreal> points, double width) {
    QVector<qreal> out;
    // A pen of width 0 is drawn one pixel wide by Qt, so the lengths are then divided by 1 and not
    // by zero. For width 0.75, a dash of 3 becomes 4 pen widths.
    const double w = width > 0 ? width : 1;
    for (const qreal d : points) out << d / w;
    return out;
}

// A solid antialiased polyline at most a device pixel wide, drawn onto an
// image of its own, goes to the chart's line rasteriser; false when the
// painter must stroke it.
bool rasterPolyline(QPainter& p, const std::vector<QPointF>& points) {
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image || !p.testRenderHint(QPainter::Antialiasing)) return false;
    // The rasteriser is given only the image, the points and a colour. A clip or another
    // composition mode set on the painter would be lost, so those cases stay with the painter.
    if (p.hasClipping() || p.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    auto& image = *static_cast<QImage*>(device);
    // A shared image would be copied on the first write, away from the
    // buffer the painter draws into.
    if (!ZstLineRaster::supports(image.format()) || !image.isDetached()) return false;
    const QPen pen = p.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern) return false;
    const QTransform t = p.deviceTransform();
    // Only shifts and even scaling pass, mirrored or not. Under rotation, shear or uneven scaling
    // a single pen width would not describe the line in every direction.
    if (t.type() > QTransform::TxScale || std::fabs(t.m11()) != std::fabs(t.m22())) return false;
    // The width in device pixels. A pen of 0.75 stays 0.75 at scale 1 and qualifies; at scale 2 it
    // becomes 1.5 and is left to the painter. Width 0 counts as one pixel.
    const double width = pen.widthF() > 0 ? pen.widthF() * std::fabs(t.m11()) : 1;
    if (width > 1) return false;
    // A pen thinner than a pixel is drawn a pixel wide and fainter.
    const QColor c = pen.color();
    // The painter's opacity has to be folded in here, because the rasteriser bypasses the painter.
    // An opaque colour with width 0.75 gets alpha 191, and the colour is then premultiplied.
    const QRgb colour = qPremultiply(
        qRgba(c.red(), c.green(), c.blue(), static_cast<int>(std::lround(c.alphaF() * p.opacity() * width * 255))));
    ZstLineRaster raster(image, image.rect());
    if (t.isIdentity()) {
        raster.drawPolyline(points.data(), points.size(), colour);
        return true;
    }
    // The rasteriser works in device pixels, so the points go through the painter's whole
    // transform first; the identity case above saves this copy.
    std::vector<QPointF> mapped;
    mapped.reserve(points.size());
    for (const QPointF& q : points) mapped.push_back(t.map(q));
    raster.drawPolyline(mapped.data(), mapped.size(), colour);
    return true;
}

}  // namespace

// A bar's value of a line lies two pointers away from the bars' records
// (the record's entries, then the entry's elements), seldom in cache when
// the pane is painted, and a bar's lines lie apart from each other. The
// model keeps the values of a shown pane's lines one after the other;
// records it keeps none of are read in one walk over the bars for every
// line the first time a line asks (readLineValues).
class DataFxtDrawViewEx::PaneValues {
public:
    // Cheap to build: it only asks the model for kept values. Nothing is read from the records
    // until a line asks, so a pane whose lines never do so costs no walk.
    PaneValues(const FxtModel& m, const std::vector<zb_Unit>& data, SlotRange range, int bars, int lines)
        : data_(data),
          kept_(m.lineValues(data, lines)),
          range_(range),
          leftNum_(m.m_LeftNum),
          bars_(bars),
          lines_(lines) {}

    int units() const { return static_cast<int>(data_.size()); }
    // GetZbValue of one line by record, for the records of the slots in
    // the range.
    struct Line {
        // A view that owns nothing and checks no bounds. It is indexed by record number, not by
        // slot: with first 102, record 105 is values[3]. It must not be used after the PaneValues
        // it came from is gone.
        const float* values;
        int first;  // the record values[0] belongs to
        float operator[](int at) const { return values[at - first]; }
    };
    Line line(int line) {
        // Kept values begin at record 0, while values read here begin at the range's first slot;
        // Line.first hides that difference from the callers.
        if (kept_) return {kept_->line(line), 0};
        // The first request reads every line at once and later ones find the buffer filled. It is
        // not resized after that, so Lines handed out earlier stay valid.
        if (values_.empty()) read();
        return {values_.data() + static_cast<std::size_t>(line) * slotCount(), leftNum_ + range_.first};
    }

private:
    // An inverted range counts as empty; without the limit a negative difference would turn into a
    // huge unsigned size.
    std::size_t slotCount() const { return static_cast<std::size_t>(std::max(0, range_.end - range_.first)); }
    // The records of the slots in the range that exist, read; the other
    // slots keep the marker.
    void read() {
        const std::size_t n = slotCount();
        // One block of n values for each line, all set to the marker first, so slots without a bar
        // or record read as missing.
        values_.assign(n * static_cast<std::size_t>(std::max(lines_, 1)), kNoValue);
        const int first = leftNum_ + range_.first;
        const int from = std::max(first, 0);
        // The end is the smallest of the range, the bars and the records. With slots for records
        // 100 to 159 and only 150 bars, records 100 to 149 are read and the last ten values of
        // each block keep the marker.
        const int to = std::min({leftNum_ + range_.end, bars_, static_cast<int>(data_.size())});
        if (from >= to) return;
        // The target is moved by from - first so that each value lands in its slot's place when
        // the range starts before record 0; n is the distance from one line's block to the next.
        readLineValues(data_, static_cast<std::size_t>(from), static_cast<std::size_t>(to), lines_,
                       values_.data() + (from - first), n);
    }

    // A reference, not a copy: the records must outlive this object and stay unchanged while it is
    // in use.
    const std::vector<zb_Unit>& data_;
    // Null when the model keeps no values for these records; line() then falls back to values_.
    const FxtModel::LineValues* kept_;
    SlotRange range_;
    int leftNum_, bars_, lines_;
    std::vector<float> values_;
};

// Draws the volume bars upwards from the pane's bottom, scaled to the pane's maximum times
// volUnit. It reads volumes and prices from the bars themselves and uses the records only for
// their number.
void DataFxtDrawViewEx::drawVol(QPainter& p, const FxtRect& rect, const std::vector<zb_Unit>& data, int index,
                                int topflag) const {
    const SlotMap columns = slotMap(rect.x);
    const float Z = paneRange(topflag, index).first;
    const float h = halfWidth();
    const SlotRange range = paintRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const double bottom = rect.bottom();
    const float full = Z * state.volUnit;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    FxtSurfaceBatch batch(p, 0.75);
    for (int i = range.first; i < range.end; ++i) {
        const int at = m_.m_LeftNum + i;
        if (m_.m_LeftNum < 0 || at >= static_cast<int>(data.size())) break;
        if (at < 0 || at >= count) continue;
        const Analyse_Unit& bar = m_.m_AnalyseData[static_cast<std::size_t>(at)];
        // Bars with a volume under 1 or above m_MaxVol are left out, not cut to fit.
        if (bar.volumn < 1 || bar.volumn > m_.m_MaxVol) continue;
        const double xl = columns.x(i) - h;
        const float L = getYPos4(bar.volumn, 0, static_cast<float>(rect.height), full);
        // Written as a negation so that a NaN height is skipped too.
        if (!(L > 0)) continue;
        // The rectangle below is L2 - 1 high, so a height of 1 or less is raised by one to keep it
        // positive: 0.4 becomes 1.4 and leaves a bar of 0.4.
        const float L2 = L > 1 ? L : L + 1;
        bool rising;
        if (bar.closep > bar.openp) {
            rising = true;
        } else if (bar.closep < bar.openp) {
            rising = false;
        } else if (at == 0) {
            // An unchanged bar is coloured by the close before it. The first bar has none, so it
            // is left out unless it is the only bar, which counts as rising.
            if (count != 1) continue;
            rising = true;
        } else {
            // A close equal to the one before counts as falling.
            rising = bar.closep > m_.m_AnalyseData[static_cast<std::size_t>(at - 1)].closep;
        }
        // The bar stops one unit above the pane's bottom: with L2 40 it starts 40 above the bottom
        // and is 39 high.
        const QRectF r(xl, bottom - L2, 2 * h, L2 - 1);
        const QColor& stroke = rising ? colours.HQ_KPCOLOR : colours.HQ_KNCOLOR2;
        const QColor& fill = rising && settings.nklinetype != 0 ? colours.HQ_BACKCOLOR : stroke;
        batch.body(fill, stroke, r);
    }
    batch.flush();
    p.restore();
}

// Paints a pane from back to front: volume bars, then price bars, then the output lines in order.
// Each line gets a fresh pen and brush, so what a style leaves on the painter does not reach the
// next line.
void DataFxtDrawViewEx::drawZb(QPainter& p, const FxtRect& rect, const std::vector<zb_Unit>& data, int index,
                               int topflag) const {
    // Comes before the checks below, so the volume bars do not depend on a formula being found for
    // the pane.
    if (index == m_.m_nvolzbindex) drawVol(p, rect, data, index, topflag);
    if (data.empty() || m_.m_LeftNum < 0 || m_.m_LeftNum >= static_cast<int>(data.size())) return;
    const std::optional<FxtSurfaceFormula> f = formulaOf(index);
    if (!f) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const SlotRange range = paintRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());

    if (topflag != 0 && (f->name == "BOLL" || f->name == "SAR")) {
        const SlotMap columns = slotMap(rect.x);
        // Section 2 is also what secNum becomes for these two formulas, so the price bars and the
        // lines drawn over them share one scale.
        const ZbMap map = zbMap(2, index, topflag);
        FxtSurfaceBatch batch(p, 0.75);
        for (int i = range.first; i < range.end; ++i) {
            const int at = m_.m_LeftNum + i;
            if (at >= count) break;
            if (at < 0 || at >= static_cast<int>(data.size())) continue;
            const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(at)];
            const QColor c = b.closep > b.openp   ? colours.HQ_KPCOLOR
                             : b.closep < b.openp ? colours.HQ_KNCOLOR
                                                  : colours.HQ_LEVELCOLOR;
            const float x = columns.x(i);
            const float yL = map.y(b.lowp), yH = map.y(b.highp);
            const float yO = map.y(b.openp), yC = map.y(b.closep);
            // A bar needs its high and low to be drawn at all. If only the open or close cannot be
            // placed, the stem stays and both ticks are dropped.
            if (!zbValid(x, yL) || !zbValid(x, yH)) continue;
            batch.line(c, QLineF(x, yL, x, yH));
            if (zbValid(x, yO) && zbValid(x, yC)) {
                batch.line(c, QLineF(x - 1, yO, x, yO));
                batch.line(c, QLineF(x, yC, x + 1, yC));
            }
        }
    }

    // In the volume pane output 0 is skipped as a line, since drawVol has already drawn the bars
    // there.
    const int first = index == m_.m_nvolzbindex ? 1 : 0;
    const int secNum = f->name == "MACD" ? 1 : 2;
    // One object serves all lines of the pane, so the records are walked at most once for all of
    // them.
    PaneValues values(m_, data, range, count, static_cast<int>(f->lines.size()));
    for (int line = first; line < static_cast<int>(f->lines.size()); ++line) {
        const FxtSurfaceFormula::Line& d = f->lines[static_cast<std::size_t>(line)];
        // A width of 0 becomes 1 for a system formula but stays 0 for a user formula, and
        // drawPlain draws nothing below width 1.
        const float w = d.width != 0 ? static_cast<float>(d.width) : (f->userFormula ? 0.0f : 1.0f);
        const std::optional<QColor> c = GetLineColor(&*f, line, first);
        // A line without a colour is still drawn, in transparent. Styles that take their colours
        // from the palette, such as style 1, therefore stay visible.
        const QColor colour = c.value_or(QColor(Qt::transparent));
        p.setPen(flatPen(colour, w * 0.75));
        p.setBrush(colour);
        // Style 0 leaves the choice to the kind found in the records, which lineKind looks up by
        // the line number counted from one. Other styles hold for the whole line.
        if (d.style == 0) {
            const int kind = lineKind(data, line + 1);
            drawLineKind(p, kind, rect, data, index, topflag, line, *f, secNum, w, colour, values);
        } else {
            drawStyle(p, d.style, rect, data, index, topflag, line, *f, secNum, w, values);
        }
    }
    p.restore();
}

void DataFxtDrawViewEx::drawStyle(QPainter& p, int style, const FxtRect& rect, const std::vector<zb_Unit>& data,
                                  int index, int topflag, int line, const FxtSurfaceFormula& f, int secNum, float w,
                                  PaneValues& values) const {
    const SlotMap columns = slotMap(rect.x);
    if (style > 9) return;
    const SlotRange range = paintRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const int units = static_cast<int>(data.size());
    const float h = halfWidth();
    const double bottom = rect.bottom();
    const QColor colour = p.pen().color();
    // Null when the slot has no record. The walk below checks only the bars, so a style has to
    // test this before it reads a record.
    const auto unitAt = [&](int i) -> const zb_Unit* {
        const int at = m_.m_LeftNum + i;
        return at >= 0 && at < units ? &data[static_cast<std::size_t>(at)] : nullptr;
    };
    const ZbMap map = zbMap(secNum, index, topflag);
    const auto yOf = [&](const zb_Unit* u) { return map.y(GetZbValue(u, line)); };
    // Slots whose bar exists, in order; a slot past the bars ends the walk.
    const auto each = [&](auto&& fn) {
        for (int i = range.first; i < range.end; ++i) {
            const int at = m_.m_LeftNum + i;
            if (at >= count) break;
            if (at < 0) continue;
            fn(i, at);
        }
    };
    switch (style) {
        case 1: {  // VOLSTICK
            // There is no save around this style, so antialiasing is switched back on by hand
            // after the flush; the lines drawn next rely on it.
            p.setRenderHint(QPainter::Antialiasing, false);
            FxtSurfaceBatch batch(p, w * 0.75);
            each([&](int i, int at) {
                const zb_Unit* u = unitAt(i);
                if (!u) return;
                const float x = columns.x(i), y = yOf(u);
                if (!zbValid(x, y)) return;
                const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(at)];
                bool rising;
                if (b.closep > b.openp) rising = true;
                else if (b.closep < b.openp) rising = false;
                else if (at == 0) {
                    // An unchanged first bar has no earlier close to compare with, so it is drawn
                    // only when it is the sole bar and stands in the first slot.
                    if (count != 1 || i != 0) return;
                    rising = true;
                } else {
                    rising = b.closep > m_.m_AnalyseData[static_cast<std::size_t>(at - 1)].closep;
                }
                // The top is held at least 1.5 above the pane's bottom so that the bar keeps some
                // height: with the bottom at 200 and y 199.8, the top is 198.5 and the height 0.5.
                const double top = std::min<double>(y, bottom - 1.5);
                const QRectF r(x - h, top, 2 * h, bottom - 1 - top);
                const QColor& stroke = rising ? colours.HQ_KPCOLOR : colours.HQ_KNCOLOR2;
                batch.body(rising && settings.nklinetype != 0 ? colours.HQ_BACKCOLOR : stroke, stroke, r);
            });
            batch.flush();
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
        case 2: {  // COLORSTICK
            // The sticks hang on the zero line, so nothing is drawn when zero has no usable place
            // on the scale.
            const float y0 = getZBYPos(0.0f, 1, index, topflag);
            if (!zbUsable(y0)) break;
            // The zero line and the sticks stand on whole pixels.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.save();
            p.setPen(flatPen(colours.HQ_AXISCOLOR, std::max(1.0, p.pen().widthF())));
            p.drawLine(QLineF(rect.x, y0, rect.x + rect.width, y0));
            p.restore();
            // Built after the restore, so the sticks get the line's own width and not that of the
            // axis pen.
            FxtSurfaceBatch batch(p, p.pen().widthF());
            // Stick lengths come from section 3, while the zero line was placed with section 1.
            // The map gives only a length here, which is then measured from y0.
            const ZbMap sticks = zbMap(3, index, topflag);
            const PaneValues::Line lineValues = values.line(line);
            each([&](int i, int at) {
                // Values are looked up by record number without a bounds check, so slots that have
                // no record must be left out first.
                if (!unitAt(i)) return;
                const float v = lineValues[at];
                if (!zbUsable(v)) return;
                const float x = columns.x(i);
                const float len = sticks.height(v);
                if (!zbValid(x, len)) return;
                // The length is subtracted because y grows downwards, so a positive length rises
                // above the zero line. A value of exactly zero takes the falling colour.
                batch.line(v > 0 ? colours.HQ_KPCOLOR : colours.HQ_KNCOLOR2, QLineF(x, y0, x, y0 - len));
            });
            batch.flush();
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
        case 3:
        case 6: {  // CIRCLEDOT
            FxtSurfaceBatch batch(p, 0.75);
            each([&](int i, int) {
                const zb_Unit* u = unitAt(i);
                if (!u || IsNanZb(u, line)) return;
                const float x = columns.x(i), y = yOf(u);
                if (zbValid(x, y)) batch.fill(colour, QRectF(x - 1.5, y - 1.5, 3, 3));
            });
            break;
        }
        case 4: {  // STICK: rings coloured by the next value
            float lastY = -1;
            each([&](int i, int) {
                const zb_Unit* u = unitAt(i);
                if (!u || IsNanZb(u, line)) return;
                const float x = columns.x(i), y = yOf(u);
                if (!zbValid(x, y)) return;
                float next = NAN;
                // The next value may lie just outside the painted range. It is looked up by the
                // shown slots and the bars instead, so the last painted ring is coloured like the
                // others.
                if (i + 1 < m_.m_DrawNum && m_.m_LeftNum + i + 1 < count) next = yOf(unitAt(i + 1));
                const bool nextValid = zbValid(x, next);
                const float e = zbUsable(next) ? next : y;
                // A ring takes the rising colour when the next value is higher, meaning a smaller
                // y. When the next is equal or missing, the step from the previous ring decides: y
                // 50 after 60 rises, 50 after 50 does not. The first ring has lastY -1 and then
                // normally takes the falling colour.
                const bool up = (nextValid && y > next) || (y < lastY && y == e);
                const QColor& c = up ? colours.HQ_KPCOLOR : colours.HQ_KNCOLOR2;
                p.setPen(flatPen(c, p.pen().widthF()));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QPointF(x, y), 0.35, 0.35);
                lastY = y;
            });
            break;
        }
        case 5: {  // LINESTICK
            // The sticks stand on the pane's lower bound, which is the second value of paneRange.
            const float ym = getZBYPos(paneRange(topflag, index).second, secNum, index, topflag);
            std::optional<QPointF> prev;
            each([&](int i, int) {
                const zb_Unit* u = unitAt(i);
                if (!u) return;
                if (IsNanZb(u, line)) {
                    // A missing value breaks the line that joins the tips. A slot without a
                    // record, or a point that cannot be placed, leaves prev alone, so the next
                    // point is joined across it.
                    prev.reset();
                    return;
                }
                const float x = columns.x(i), y = yOf(u);
                if (!zbValid(x, y) || !zbUsable(ym)) return;
                p.drawLine(QLineF(x, ym, x, y));
                if (prev) p.drawLine(QLineF(*prev, QPointF(x, y)));
                prev = QPointF(x, y);
            });
            break;
        }
        case 7: {  // CROSSDOT
            // The strokes of all crosses are gathered first and painted with a single call.
            std::vector<QLineF> lines;
            each([&](int i, int) {
                const zb_Unit* u = unitAt(i);
                if (!u || IsNanZb(u, line)) return;
                const float x = columns.x(i), y = yOf(u);
                if (!zbValid(x, y)) return;
                lines.emplace_back(x - 1, y - 1, x + 1, y + 1);
                lines.emplace_back(x + 1, y - 1, x - 1, y + 1);
            });
            if (!lines.empty()) p.drawLines(lines.data(), static_cast<int>(lines.size()));
            break;
        }
        case 8: {  // POINTDOT
            const QFont font = kivFontOfSize(8, false);
            each([&](int i, int) {
                const zb_Unit* u = unitAt(i);
                if (!u || IsNanZb(u, line)) return;
                const float x = columns.x(i), y = yOf(u);
                if (zbValid(x, y)) drawAtMyPoint(p, QStringLiteral("."), QPointF(x, y), font, 0, colour);
            });
            break;
        }
        case 9: {  // DOTLINE: dashes of 3 points
            QPen pen = p.pen();
            // The lengths are divided by the pen's width, so the dashes measure 3 points however
            // thick the line is.
            pen.setDashPattern(dashes({3, 3}, pen.widthF()));
            pen.setDashOffset(0);
            p.setPen(pen);
            QPainterPath path;
            // Tells whether the path has a point that the next value may be joined to. While it is
            // false, a usable value starts a new piece instead of drawing a line.
            bool down = false;
            QPointF at;
            bool firstSlot = true;
            each([&](int i, int) {
                const zb_Unit* u = unitAt(i);
                const bool gap = !u || IsNanZb(u, line);
                const float x = columns.x(i), y = u ? yOf(u) : NAN;
                if (firstSlot) {
                    firstSlot = false;
                    if (!gap && zbValid(x, y)) {
                        down = true;
                        at = QPointF(x, y);
                        path.moveTo(at);
                    }
                    return;
                }
                if (gap) {
                    // A user formula's line is lifted at a gap, while a system formula's is joined
                    // to its next value.
                    if (f.userFormula) down = false;
                    return;
                }
                if (!down) {
                    if (zbValid(x, y)) {
                        down = true;
                        at = QPointF(x, y);
                        path.moveTo(at);
                    }
                    return;
                }
                if (zbValid(x, y)) {
                    path.lineTo(x, y);
                    at = QPointF(x, y);
                } else {
                    // A value that exists but cannot be placed lifts the pen for both kinds of
                    // formula.
                    down = false;
                }
            });
            // drawZb set the brush to the line's colour, which would fill the area the path
            // encloses.
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            pen.setStyle(Qt::SolidLine);
            p.setPen(pen);
            break;
        }
        default: break;  // 0 is drawn by kind
    }
}

void DataFxtDrawViewEx::drawPlain(QPainter& p, const FxtRect& rect, int index, int topflag, int line,
                                  const FxtSurfaceFormula& f, int secNum, float w, PaneValues& values) const {
    const SlotMap columns = slotMap(rect.x);
    if (w < 1) return;
    QPen pen = p.pen();
    // The width comes from the setting times the line's width and replaces the 0.75 factor of the
    // pen set by drawZb.
    pen.setWidthF(settings.GGK_fxt_xxx * w);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Plain names, not a structured binding: the lambda below captures max.
    const std::pair<float, float> pane = paneRange(topflag, index);
    const float max = pane.first;
    const float min = pane.second;
    // A pane whose maximum and minimum are practically equal has no height to spread the values
    // over, so no line is drawn.
    if (max - min > -0.0001f && max - min < 0.0001f) return;
    const bool volPane = index == m_.m_nvolzbindex;
    const double bottom = rect.bottom();
    const ZbMap map = zbMap(secNum, index, topflag);
    // In the volume pane values are measured up from the bottom on a scale from 0 to max, without
    // the pane's minimum. A height of 0 or less gives the marker and breaks the line, and one up
    // to 1 is raised by one: 0.6 ends up 1.6 above the bottom.
    const auto yOf = [&](float v) -> float {
        if (!volPane) return map.y(v);
        float hv = getYPos4(v, 0, static_cast<float>(rect.height), max);
        if (!(hv > 0)) return kNoValue;
        if (hv <= 1) hv += 1;
        return static_cast<float>(bottom - hv);
    };
    const SlotRange range = paintRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const int units = values.units();
    const PaneValues::Line lineValues = values.line(line);
    std::vector<QPointF> points;
    points.reserve(static_cast<std::size_t>(std::max(0, range.end - range.first)));
    // Ends the current run. A lone point draws nothing. The rasteriser is tried first and the
    // painter strokes only what it refuses; the points are cleared either way, so the next run
    // starts afresh.
    const auto stroke = [&] {
        if (points.size() >= 2 && !rasterPolyline(p, points))
            p.drawPolyline(points.data(), static_cast<int>(points.size()));
        points.clear();
    };
    for (int i = range.first; i < range.end; ++i) {
        const int at = m_.m_LeftNum + i;
        if (at >= count) break;
        // A slot without a record is passed over without ending the run.
        if (at < 0 || at >= units) continue;
        const float x = columns.x(i);
        const float value = lineValues[at];
        if (!zbUsable(value)) {
            // A user formula's line breaks at a gap; a system formula's
            // runs on to its next value.
            if (f.userFormula) stroke();
            continue;
        }
        // Unlike a missing value, one that cannot be placed in the pane ends the run for system
        // formulas too.
        const float y = yOf(value);
        if (!zbValid(x, y)) {
            stroke();
            continue;
        }
        points.emplace_back(x, y);
    }
    // The last run has no gap after it to trigger the stroke, so it is drawn here.
    stroke();
}

}  // namespace kiv::charts
