// The per-bar draw kinds of an indicator line of the default style: candles,
// sticks, icons and signals, texts and numbers, bands, the pane background,
// relative rectangles and slope lines; any other kind is the plain line.
#include "charts/kline/DataFxtDrawViewEx.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include "charts/kline/FxtSurfaceBatch.h"
#include "formula/calc_series.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// A missing value comes in two forms, NaN and the kNoValue marker. NaN compares unequal to
// everything, so the second test alone would let it through.
bool kindUsable(float v) { return !std::isnan(v) && v != kNoValue; }
bool kindValid(float x, float y) { return kindUsable(x) && kindUsable(y); }

// Colours kept in the records pass through GetNSColor2 before they become a QColor, so a packed
// value is not painted as it stands.
QColor packed(std::uint32_t c) { return toQColor(EKivGetData::GetNSColor2(c)); }

// Image names come from formula text, which users import: only plain names
// are looked up in the skin.
bool plainImageName(const QString& name) {
    // Static, so the pattern is compiled once and not for each bar's icon. The set has no dot,
    // slash or space, so a name such as a/b is turned down and draws nothing.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return re.match(name).hasMatch();
}

// Kinds 12 to 19 each have a skin image; any other number gives null, and the caller then draws
// nothing for that bar.
const char* signalImage(int kind) {
    switch (kind) {
        case 12: return "exp_up";
        case 13: return "exp_down_empty";
        case 14: return "exp_down";
        case 15: return "exp_up_empty";
        case 16: return "exp_bpk";
        case 17: return "exp_spk";
        case 18: return "exp_closealld";
        case 19: return "exp_closeallk";
        default: return nullptr;
    }
}

}  // namespace

// Here y is the wished top edge of the text, and it is held inside the pane. With a pane from 100
// to 200 and text 12 high, y 195 becomes 187. In a pane too low for the text the upper limit wins,
// since the max is applied last. x is not limited.
void DataFxtDrawViewEx::drawText8(QPainter& p, const QString& text, double x, double y, const FxtRect& rect,
                                  const QColor& c) const {
    const double th = textSize(text, 8).height();
    const double top = std::max(rect.y + 2, std::min(y, rect.bottom() - th - 1));
    drawAtMyPoint(p, text, QPointF(x, top), kivFontOfSize(8, false), 0, c);
}

// Draws one output line whose records carry a per-bar kind. The caller has already set the pen and
// brush to the line's colour and width; some kinds read that pen back, while others take their
// colours from the record or the palette.
void DataFxtDrawViewEx::drawLineKind(QPainter& p, int kind, const FxtRect& rect, const std::vector<zb_Unit>& data,
                                     int index, int topflag, int line, const FxtSurfaceFormula& f, int secNum, float w,
                                     const QColor& c, PaneValues& values) const {
    const SlotMap columns = slotMap(rect.x);
    const SlotRange range = slotRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const int units = static_cast<int>(data.size());
    const int n = range.end;
    // The record getters used here count lines from one, while line counts from zero: output 0 is
    // read as k = 1.
    const int k = line + 1;
    const float h = halfWidth();
    const double bottom = rect.bottom();
    // One map serves the whole line, so all its values are placed on the same scale, the one
    // chosen by secNum.
    const ZbMap map = zbMap(secNum, index, topflag);
    const auto y = [&](float v) { return map.y(v); };
    // Walks the slots from the given one and hands over each slot with its record: with m_LeftNum
    // 100, slot 5 is record 105. The function returns true to go on and false to stop, which is
    // how the fixed texts and the background are painted once. A slot past the bars ends the walk;
    // one without a record is passed over.
    const auto each = [&](int from, auto&& fn) {
        for (int i = from; i < n; ++i) {
            const int at = m_.m_LeftNum + i;
            if (at >= count) break;
            if (at < 0 || at >= units) continue;
            if (!fn(i, data[static_cast<std::size_t>(at)])) break;
        }
    };
    // Numbers use the instrument's decimals, kept within 0 to 6, or two when there is no
    // instrument. With xsflag 3 the value 12.3456 is written 12.346.
    const int decimals = std::clamp(m_.currInfo ? m_.currInfo->xsflag : 2, 0, 6);
    const auto number = [&](float v) { return QString::number(static_cast<double>(v), 'f', decimals); };
    // Centres a skin image on the point. Its size is taken in logical units, so a 32 pixel image
    // with a pixel ratio of 2 covers 16. An unset skinImage, a refused name, an unusable point or
    // a null image draws nothing, so callers need not check the point first.
    const auto image = [&](const QString& folder, const QString& name, float x, float yy) {
        if (!skinImage || !plainImageName(name) || !kindValid(x, yy)) return;
        const QImage img = skinImage(folder, name);
        if (img.isNull()) return;
        const QSizeF size = QSizeF(img.size()) / img.devicePixelRatio();
        p.drawImage(QRectF(QPointF(x - size.width() / 2, yy - size.height() / 2), size), img);
    };
    // With no slots to show, these kinds have nothing to draw. Kind 11 is left out of the test
    // because it reads the leftmost record alone and does not walk the range.
    if (kind >= 1 && kind <= 8 && range.first >= n) return;

    switch (kind) {
        case 1: {  // DRAWKLINE
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            FxtSurfaceBatch batch(p, 0.75);
            each(range.first, [&](int i, const zb_Unit& u) {
                // The kind was chosen for the whole line, but single records may carry another
                // type; those bars get no candle.
                if (u.GetZbType(k) != 1) return true;
                const float hi = u.GetKValue_high(k), op = u.GetKValue_open(k);
                const float lo = u.GetKValue_low(k), cl = u.GetKValue_close(k);
                const float yH = y(hi), yO = y(op), yL = y(lo), yC = y(cl);
                if (!kindUsable(yH) || !kindUsable(yO) || !kindUsable(yL) || !kindUsable(yC)) return true;
                const float x = columns.x(i);
                const QColor col = cl > op ? colours.HQ_KPCOLOR : cl < op ? colours.HQ_KNCOLOR2 : colours.HQ_LEVELCOLOR;
                // Type 2 draws open-high-low-close bars: a stem from high to low, the open as a
                // tick to the left and the close as a tick to the right.
                if (settings.nklinetype == 2) {
                    batch.line(col, QLineF(x, yH, x, yL));
                    batch.line(col, QLineF(x, yO, x - 1.5, yO));
                    batch.line(col, QLineF(x, yC, x + 1.5, yC));
                } else if (cl == op) {
                    // With open equal to close the body would have no height, so a level stroke
                    // over the full candle width stands in for it.
                    batch.line(col, QLineF(x - h, yC, x + h, yC));
                    batch.line(col, QLineF(x, yL, x, yH));
                } else {
                    // y grows downwards, so the smaller y is the upper edge of the body. The wick
                    // is drawn in two pieces that stop at the body, so a hollow candle shows no
                    // line inside.
                    const float top = std::min(yO, yC);
                    batch.line(col, QLineF(x, yH, x, top));
                    batch.line(col, QLineF(x, yL, x, std::max(yO, yC)));
                    const QRectF body(x - h, top, 2 * h, std::fabs(yC - yO));
                    // A rising body is filled with the background colour and so looks hollow,
                    // except with type 0, where rising and falling bodies are both solid.
                    batch.body(cl > op && settings.nklinetype != 0 ? colours.HQ_BACKCOLOR : col, col, body);
                }
                return true;
            });
            // Flushed before the restore, so that whatever the batch still holds is painted with
            // antialiasing off.
            batch.flush();
            p.restore();
            break;
        }
        case 2: {  // STICKLINE, on whole pixels
            // Read once before the loop: the loop sets pens of at least width 1 on the painter, so
            // a later reading would no longer give the caller's width.
            const double pen = p.pen().widthF();
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            each(range.first, [&](int i, const zb_Unit& u) {
                if (!u.GetStickValue_has(k)) return true;
                const float yU = y(u.GetStickValue_up(k)), yD = y(u.GetStickValue_dn(k));
                const float x = columns.x(i);
                if (!kindUsable(yU) || !kindUsable(yD) || !kindUsable(x)) return true;
                const float ws = u.GetStickValue_width(k);
                // Half the stick's width. A negative width means a share of the column, a positive
                // one a scaled width, and zero leaves 0, a thin line. With m_dWidth 10 and w 1,
                // width -1 gives 5 and width 2 gives 2 * 10 * 0.16 + 1 = 4.2.
                float hw = 0;
                if (ws < -0.00001f) hw = m_.m_dWidth * 0.5f * w;
                else if (ws >= 0.00001f) hw = ws * m_.m_dWidth * 0.16f + 1;
                // The right edge is one further out, so a stick of half width 0 still spans 1.
                // Only spans above 2 become boxes; a narrower one is drawn as a single line
                // through its middle, here x + 0.5.
                const double left = x - hw, right = x + hw + 1;
                const double top = std::min(yU, yD), low = std::max(yU, yD);
                // A stick whose two values fall on the same y keeps a height of 1, so it does not
                // vanish.
                const double height = std::max(1.0, low - top);
                const int type = u.GetStickValue_emptype(k);
                QPen flat(c, std::max(1.0, pen));  // whole pixels
                flat.setCapStyle(Qt::FlatCap);
                // Type 0 is filled and outlined, type 1 is only outlined, and any other type gets
                // a dashed outline.
                if (type == 0 || type == 1) {
                    if (right - left > 2) {
                        if (type == 0) p.fillRect(QRectF(left, top, right - left, height), c);
                        p.setPen(flat);
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(QRectF(left, top, right - left, height));
                    } else {
                        p.setPen(flat);
                        const double mid = (left + right) / 2;
                        p.drawLine(QLineF(mid, top, mid, low));
                    }
                } else {
                    // Qt measures dashes in pen widths, hence the division. The lower limit of
                    // 0.01 keeps a pen of width 0, which a user formula can have, from dividing by
                    // zero.
                    flat.setDashPattern({3 / std::max(pen, 0.01), 3 / std::max(pen, 0.01)});
                    p.setPen(flat);
                    p.setBrush(Qt::NoBrush);
                    const double hh = std::max(1.0, static_cast<double>(std::fabs(yD - yU)));
                    QPainterPath path;
                    path.moveTo(left, top);
                    path.lineTo(left + 2 * hw, top);
                    path.lineTo(left + 2 * hw, top + hh);
                    path.lineTo(left, top + hh);
                    path.lineTo(left, top);
                    p.drawPath(path);
                    flat.setStyle(Qt::SolidLine);
                    p.setPen(flat);
                }
                return true;
            });
            p.restore();
            break;
        }
        case 3:  // DRAWICON
            each(range.first, [&](int i, const zb_Unit& u) {
                if (!u.GetIconValue_has(k)) return true;
                // The number is padded to two digits, so type 7 looks up zb_icon_07 and type 12
                // zb_icon_12.
                const QString name = QStringLiteral("zb_icon_%1").arg(u.GetIconValue_type(k), 2, 10, QLatin1Char('0'));
                image(QStringLiteral("ZbIcons"), name, columns.x(i), y(u.GetIconValue(k)));
                return true;
            });
            break;
        case 4: {  // DRAWTEXT
            // Texts take the colour stored with the formula's line, not the pen colour passed in
            // as c; a line index outside the formula falls back to 0. The value is still packed
            // here and is converted when a text is drawn.
            const std::uint32_t own =
                static_cast<std::size_t>(line) < f.lines.size() ? f.lines[static_cast<std::size_t>(line)].colour : 0;
            each(range.first, [&](int i, const zb_Unit& u) {
                if (!u.GetTextValue_has(k)) return true;
                const float x = columns.x(i), yy = y(u.GetTextValue(k));
                const QString text = QString::fromStdString(u.GetTextString(k));
                if (kindValid(x, yy) && !text.isEmpty()) drawText8(p, text, x, yy, rect, packed(own));
                return true;
            });
            break;
        }
        case 5: {  // DRAWBAND
            // Each piece of the band joins a slot to the one before it. Slot 0 has no slot on its
            // left, so the walk starts at 1 there.
            const int from = range.first == 0 ? 1 : range.first;
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            each(from, [&](int i, const zb_Unit& u) {
                if (u.GetZbType(k) == -1) return true;
                // One record holds both ends of its piece: values 0 and 1 are the two edges at
                // this slot, values 2 and 3 the same edges at the slot before. One edge therefore
                // runs from Y2 to Y0, the other from Y3 to Y1.
                const float Y0 = y(u.GetBandValue(k, 0)), Y1 = y(u.GetBandValue(k, 1));
                const float Y2 = y(u.GetBandValue(k, 2)), Y3 = y(u.GetBandValue(k, 3));
                if (!kindUsable(Y0) || !kindUsable(Y1) || !kindUsable(Y2) || !kindUsable(Y3)) return true;
                const QColor A = packed(u.GetBandColor(k, 0)), B = packed(u.GetBandColor(k, 1));
                const double xp = columns.x(i - 1), xq = columns.x(i);
                const auto shape = [&](std::initializer_list<QPointF> pts, const QColor& col) {
                    QPolygonF poly(pts);
                    p.setPen(QPen(col, 0.75));
                    p.setBrush(col);
                    p.drawPolygon(poly);
                };
                // A product of zero or more means the edges do not change sides between the two
                // slots, so one shape is enough. It takes colour B when the second edge is the
                // upper one at either end, otherwise A.
                if ((Y0 - Y1) * (Y2 - Y3) >= 0) {
                    shape({{xp, Y2}, {xp, Y3}, {xq, Y1}, {xq, Y0}}, (Y3 < Y2 || Y1 < Y0) ? B : A);
                } else {
                    // The edges cross, so the piece is split at the crossing into two triangles of
                    // different colours. The differences have opposite signs here, so d cannot be
                    // zero. With Y2 10, Y3 20, Y0 30 and Y1 20, d is -20, the crossing lies
                    // halfway between the slots, and yc is 20 * -10 / -20 + 10 = 20.
                    const double d = Y1 + Y2 - Y3 - Y0;
                    const double xc = (xq - xp) * (Y2 - Y3) / d + xp;
                    const double yc = (Y0 - Y2) * (Y2 - Y3) / d + Y2;
                    const bool firstA = Y2 - Y3 <= 0;
                    shape({{xp, Y2}, {xp, Y3}, {xc, yc}}, firstA ? A : B);
                    shape({{xq, Y0}, {xq, Y1}, {xc, yc}}, firstA ? B : A);
                }
                return true;
            });
            p.restore();
            break;
        }
        case 6:  // DRAWNUMBER
            each(range.first, [&](int i, const zb_Unit& u) {
                if (!u.GetNumValue_has(k)) return true;
                const float x = columns.x(i), yy = y(u.GetNumValue(k));
                if (kindValid(x, yy)) drawText8(p, number(u.GetNum(k)), x + 2, yy, rect, c);
                return true;
            });
            break;
        case 7:
        case 8:  // DRAWTEXT_FIX, DRAWNUMBER_FIX: one text per line
            // The position is a fraction of the pane, not a bar and a value: fx 0.5 in a pane 400
            // wide at x 10 gives 211. The first record that yields a usable place and text ends
            // the walk; one that does not lets the search go on.
            each(range.first, [&](int, const zb_Unit& u) {
                const bool text = kind == 7;
                if (!(text ? u.GetTextValue_has_Fix(k) : u.GetNumValue_has_Fix(k))) return true;
                const float fx = text ? u.GetTextValue_Fix(k, 1) : u.GetNumValue_Fix(k, 1);
                const float fy = text ? u.GetTextValue_Fix(k, 2) : u.GetNumValue_Fix(k, 2);
                const float px = static_cast<float>(rect.x + 1 + rect.width * fx);
                const float py = static_cast<float>(rect.y + rect.height * fy);
                const QString s = text ? QString::fromStdString(u.GetTextString_Fix(k)) : number(u.GetNum_Fix(k));
                if (!kindValid(px, py) || s.isEmpty()) return true;
                drawText8(p, s, px, py, rect, c);
                return false;
            });
            break;
        case 10: {  // DRAWGBK
            const int at0 = m_.m_LeftNum;
            if (at0 < 0 || at0 >= units) break;
            const zb_Unit& head = data[static_cast<std::size_t>(at0)];
            // The colours come from the leftmost shown record, even when the record that asks for
            // a background is a later one.
            const std::uint32_t c1 = head.GetGBK_Color1(k), c2 = head.GetGBK_Color2(k);
            const QRectF pane(rect.x, rect.y, rect.width, rect.height);
            each(range.first, [&](int, const zb_Unit& u) {
                if (std::fabs(u.GetGBK_HasText(k) - 1) >= 0.00001f) return true;
                // Two zero colours mean an image in the middle of the pane, two equal ones a flat
                // fill, and any other pair a gradient from left to right.
                if (c1 == 0 && c2 == 0) {
                    const QString name = QString::fromStdString(u.GetGBK_Text(k));
                    image(QStringLiteral("ZbIcons"), name, static_cast<float>(pane.center().x()),
                          static_cast<float>(pane.center().y()));
                } else if (c1 == c2) {
                    p.fillRect(pane, packed(c1));
                } else {
                    p.save();
                    p.setClipRect(pane, Qt::IntersectClip);
                    QLinearGradient g(pane.left(), pane.top(), pane.right(), pane.top());
                    g.setColorAt(0, packed(c1));
                    g.setColorAt(1, packed(c2));
                    g.setSpread(QGradient::PadSpread);
                    p.fillRect(pane, g);
                    p.restore();
                }
                // The pane has one background, so the first record that asks for it ends the walk.
                return false;
            });
            break;
        }
        case 11: {  // DRAWRECTREL
            const int at0 = m_.m_LeftNum;
            if (at0 < 0 || at0 >= units) break;
            const zb_Unit& u = data[static_cast<std::size_t>(at0)];
            const QColor col = packed(u.GetRectRelColor(k));
            // The corners are given in thousandths of the pane, so the rectangle stays put when
            // the chart scrolls: 250 in a pane 400 wide lies 100 from its left edge.
            const QRectF r(QPointF(rect.x + u.GetRectRelValue(k, 1) * rect.width / 1000,
                                   rect.y + u.GetRectRelValue(k, 2) * rect.height / 1000),
                           QPointF(rect.x + u.GetRectRelValue(k, 3) * rect.width / 1000,
                                   rect.y + u.GetRectRelValue(k, 4) * rect.height / 1000));
            p.fillRect(r, col);
            p.setPen(QPen(col, 0.75));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
            each(range.first, [&](int i, const zb_Unit& u) {
                if (!u.GetBuySell_has(k)) return true;
                // The image follows the record's own type, not the line's kind, so one line can
                // mix different signals.
                const char* name = signalImage(u.GetZbType(k));
                if (name)
                    image(QStringLiteral("ZbIcons"), QString::fromLatin1(name), columns.x(i), y(u.GetBuySellValue(k)));
                return true;
            });
            break;
        case 20: {  // DRAWSL
            QPen pen = p.pen();
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            each(range.first, [&](int i, const zb_Unit& u) {
                // GetSL_has yields the value the line starts from, and it doubles as the flag: a
                // value within 0.0001 of zero means no line at this bar.
                const float vs = u.GetSL_has(k);
                if (!(vs < -0.0001f || vs > 0.0001f)) return true;
                const float slope = u.GetSL_Slope(k), len = u.GetSL_Len(k);
                const int dir = static_cast<int>(u.GetSL_Direct(k));
                const float y0 = y(vs), x0 = columns.x(i);
                if (!kindValid(x0, y0)) return true;
                // Follows the slope slot by slot, to the right for sign 1 and to the left for -1.
                // Points are used in turn: the first ends a stroke, the next becomes the new
                // anchor, which leaves the gaps. From 10 with slope 0.5, a stroke runs to 10.5,
                // the anchor moves to 11, and the next stroke ends at 11.5. Points outside the
                // pane are skipped and not counted.
                const auto dashes = [&](int sign, int limit) {
                    QPointF anchor(x0, y0);
                    int counted = 0;
                    for (int s = 1; sign > 0 ? i + s < limit : i - s >= limit; ++s) {
                        const float yk = y(vs + sign * s * slope);
                        if (!kindUsable(yk) || yk >= bottom || yk < rect.y) continue;
                        const QPointF pt(columns.x(i + sign * s), yk);
                        if (counted++ % 2 == 0) {
                            if (pt.y() != anchor.y()) p.drawLine(QLineF(anchor, pt));
                        } else {
                            anchor = pt;
                        }
                    }
                };
                // A slope of 10000 is the mark for a vertical line. Vertical and flat lines take
                // len as a distance on the pane, while a sloped line takes it as a number of
                // slots.
                const bool vertical = std::fabs(slope - 10000) < 0.0001f;
                const bool flat = std::fabs(slope) < 0.0001f;
                // Direction 0 goes right or up, 1 goes left or down, and 2 does both. Each part is
                // cut off at the pane's edge or the range's end.
                if (dir == 0 || dir == 2) {
                    if (vertical) p.drawLine(QLineF(x0, y0, x0, std::max(rect.y + 1, static_cast<double>(y0 - len))));
                    else if (flat)
                        p.drawLine(QLineF(x0, y0, std::min(x0 + len, static_cast<float>(rect.x + rect.width)), y0));
                    else dashes(1, std::min(i + static_cast<int>(len) + 1, n));
                }
                if (dir == 1 || dir == 2) {
                    if (vertical) p.drawLine(QLineF(x0, y0, x0, std::min(bottom - 1, static_cast<double>(y0 + len))));
                    else if (flat) p.drawLine(QLineF(x0, y0, std::max(x0 - len, static_cast<float>(rect.x)), y0));
                    else dashes(-1, std::max(i - static_cast<int>(len), range.first));
                }
                return true;
            });
            break;
        }
        // Kind 9 draws nothing; without its own case it would be painted as the plain line.
        case 9: break;
        default: drawPlain(p, rect, index, topflag, line, f, secNum, w, values); break;
    }
}

}  // namespace kiv::charts
