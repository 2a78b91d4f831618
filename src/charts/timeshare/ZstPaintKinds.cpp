// The painters of a formula's drawing functions in an indicator pane:
// candles, sticks, filled bands split where their lines cross, gradient
// or plain backgrounds, rectangles in thousandths of the pane and dashed
// slope lines.
#include <algorithm>
#include <cmath>

#include "charts/timeshare/ZstPaint.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Red sits in the lowest byte, so 0x0000FF is pure red. The highest byte is ignored and the colour
// is opaque.
QColor packed(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A y that may be drawn: neither NaN nor the no-value marker.
bool drawable(double y) { return !std::isnan(y) && zstUsablePoint(0, y); }

}  // namespace

// Formula outputs are counted from 0 in j but from 1 in the units, hence n. The result tells the
// caller whether the output is dealt with; false leaves it to the plain line.
bool ZstPainter::zbKind(const ZbPane& z, int j, float w) {
    const int n = j + 1;
    int kind = -1;
    // The first unit with a type decides for the whole output. The scan covers all the data and
    // not just the visible bars, so scrolling does not change the kind.
    for (const zb_Unit& u : *z.data) {
        kind = u.GetZbType(n);
        if (kind != -1) break;
    }
    switch (kind) {
        case 1: zbCandles(z, n, w); return true;
        case 2: zbSticks(z, n, w); return true;
        case 5: zbBands(z, n); return true;
        case 10: zbBackground(z, n); return true;
        case 11: zbRectangle(z, n); return true;
        case 20: zbSlopeLines(z, n); return true;
        case 3:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19: zbIcons(z, n, kind); return true;
        case 4: zbTexts(z, n, false); return true;
        case 6: zbTexts(z, n, true); return true;
        case 7: zbFixedText(z, n, false); return true;
        case 8: zbFixedText(z, n, true); return true;
        default:
            // Kinds without a painter here draw nothing; plain values go on
            // to the plain line.
            return kind > 0 && kind != 255;
    }
}

// Chooses among three shapes: a bar with ticks for type 2, a single line when open equals close,
// and otherwise wicks and a body.
void ZstPainter::zbCandles(const ZbPane& z, int n, float w) {
    const int type = m_.m_custom ? m_.m_custom->nklinetype() : 0;
    const tagEKIVCLRCFG& cc = *style_.colours;
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u) continue;
        const float open = u->GetKValue_open(n), close = u->GetKValue_close(n);
        const double yO = z.map.y(open), yH = z.map.y(u->GetKValue_high(n)), yL = z.map.y(u->GetKValue_low(n)),
                     yC = z.map.y(close);
        // A candle is dropped whole when one of its four prices cannot be placed, so no partial
        // candle appears.
        if (!drawable(yO) || !drawable(yH) || !drawable(yL) || !drawable(yC)) continue;
        const double xc = z.x0 + std::max(1.0, i * z.step);
        c_.setLineWidth(0.75 * w);
        const _EKIVCOLORREF& dir = close > open ? cc.HQ_KPCOLOR : open > close ? cc.HQ_KNCOLOR2 : cc.HQ_LEVELCOLOR;
        c_.setColour(colour(dir));
        if (type == 2) {
            // High to low as a vertical line, with the open as a tick to the left and the close as
            // a tick to the right.
            c_.moveTo(xc, yH), c_.lineTo(xc, yL);
            c_.moveTo(xc, yO), c_.lineTo(xc - 1.5, yO);
            c_.moveTo(xc, yC), c_.lineTo(xc + 1.5, yC);
            c_.strokePath();
            continue;
        }
        // The body would have no height here, so one line from low to high stands for the candle.
        if (open == close) {
            c_.moveTo(xc, yL), c_.lineTo(xc, yH);
            c_.strokePath();
            continue;
        }
        if (close > open && type != 0) c_.setFill(colour(cc.HQ_BACKCOLOR));
        // Open and close swap places with the candle's direction; sorting them lets the wicks end
        // at the body's edges either way.
        const double top = std::min(yO, yC), bot = std::max(yO, yC);
        c_.moveTo(xc, yL), c_.lineTo(xc, bot);
        c_.moveTo(xc, yH), c_.lineTo(xc, top);
        c_.strokePath();
        c_.moveTo(xc, top), c_.lineTo(xc, bot);
        c_.strokePath();
    }
}

void ZstPainter::zbSticks(const ZbPane& z, int n, float w) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u || !u->GetStickValue_has(n)) continue;
        const double yU = z.map.y(u->GetStickValue_up(n));
        const double yD = z.map.y(u->GetStickValue_dn(n));
        const double xc = z.x0 + std::max(1.0, i * z.step);
        if (!zstUsablePoint(xc, yU) || !zstUsablePoint(xc, yD)) continue;
        const float s = u->GetStickValue_width(n);
        // A negative width follows the pane's w, a positive one is a size of its own, and zero
        // leaves no half width. Since xr adds 1, a width of 50 gives a half width of 1.8 and a
        // body of 4.6, while 0 gives 1, which is too thin for a rectangle and becomes a line
        // below.
        const double hw = s < -0.00001f ? 0.05 * w : (s > 0.00001f ? 1 + 0.016 * s : 0);
        const double xl = xc - hw, xr = xc + hw + 1;
        // The height is at least 1, so a stick whose two values are equal still shows.
        const double top = std::min(yU, yD), hh = std::max(1.0, std::max(yU, yD) - top);
        const int empty = u->GetStickValue_emptype(n);
        const QRectF body(xl, top, xr - xl, hh);
        if (empty == 0 || empty == 1) {
            if (std::fabs(xr - xl) > 2) {
                if (empty == 0) {
                    c_.fillRect(body);
                } else {
                    c_.strokeRect(body);
                }
            } else {
                c_.strokeLine({(xl + xr) / 2, top}, {(xl + xr) / 2, top + hh});
            }
            continue;
        }
        // Any other type is a dashed outline. The dash must be reset afterwards, or later strokes
        // would be dashed too.
        c_.setDash({3});
        c_.strokeRect(QRectF(xl, top, 2 * hw, hh));
        c_.setDash({});
    }
}

// Fills, bar by bar, the area between two lines. Values 0 and 1 are the lines' ends at this bar, 2
// and 3 their ends at the bar before, so each unit carries both sides of its own piece. One
// undrawable value drops the piece.
void ZstPainter::zbBands(const ZbPane& z, int n) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u || u->GetZbType(n) == -1) continue;
        double y[4];
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
            y[k] = z.map.y(u->GetBandValue(n, k));
            ok = ok && drawable(y[k]);
        }
        if (!ok) continue;
        const QColor colour1 = packed(u->GetBandColor(n, 0)), colour2 = packed(u->GetBandColor(n, 1));
        const double xCur = z.x0 + std::max(1.0, i * z.step);
        // The first bar has no predecessor, so its piece collapses to no width.
        const double xPrev = i == 0 ? xCur : z.x0 + std::max(1.0, (i - 1) * z.step);
        const QPointF Pa(xCur, y[0]), Pb(xCur, y[1]), Pc(xPrev, y[2]), Pd(xPrev, y[3]);
        const auto polygon = [&](std::initializer_list<QPointF> pts, const QColor& c) {
            c_.setColour(c);
            bool first = true;
            for (const QPointF& p : pts) {
                if (first) c_.moveTo(p.x(), p.y());
                else c_.lineTo(p.x(), p.y());
                first = false;
            }
            c_.lineTo(pts.begin()->x(), pts.begin()->y());
            c_.fillPath();
        };
        const double ya = y[0], yb = y[1], yc = y[2], yd = y[3];
        // Opposite signs mean that the lines change places between the two bars, so the piece is
        // cut at the crossing into two triangles of different colours. The same signs keep den
        // away from zero. With yc = 10, yd = 20, ya = 30 and yb = 10, den is -30 and the crossing
        // lies a third of the way along, at y = 16.67; the left triangle takes colour1 and the
        // right one colour2.
        if ((ya - yb) * (yc - yd) < 0) {
            const double den = yb + yc - yd - ya;
            const QPointF X(xPrev + (xCur - xPrev) * (yc - yd) / den, yc + (ya - yc) * (yc - yd) / den);
            polygon({Pc, Pd, X}, yc > yd ? colour2 : colour1);
            polygon({Pa, Pb, X}, yc > yd ? colour1 : colour2);
        } else {
            // The lines may meet at one end, where that difference is zero; testing both ends lets
            // the open end choose the colour.
            polygon({Pc, Pd, Pb, Pa}, yc > yd || ya > yb ? colour2 : colour1);
        }
    }
}

// The colours come from the first visible bar, but the fill waits for a bar with the flag set and
// then happens once. Two zero colours mean a picture, so plain black cannot be asked for this way.
void ZstPainter::zbBackground(const ZbPane& z, int n) {
    const zb_Unit* first = z.unit(0, m_.m_LeftNum);
    if (!first) return;
    const std::uint32_t c1 = first->GetGBK_Color1(n), c2 = first->GetGBK_Color2(n);
    if (c1 == 0 && c2 == 0) {
        zbBitmap(z, n);
        return;
    }
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u || std::fabs(u->GetGBK_HasText(n) - 1) > 0.00001f) continue;
        const QRectF pane(z.rect.x, z.rect.y, z.rect.width, z.rect.height);
        if (c1 == c2) {
            c_.setColour(packed(c1));
            c_.fillRect(pane);
        } else {
            c_.fillGradient(pane, packed(c1), packed(c2), true);
        }
        return;
    }
}

// Only the first visible bar is read. Values 1 to 4 are left, top, right and bottom in
// thousandths: a top of 250 in a pane from 100 with height 200 gives 150. Horizontal positions
// count from x0, vertical ones from the pane's top.
void ZstPainter::zbRectangle(const ZbPane& z, int n) {
    const zb_Unit* u = z.unit(0, m_.m_LeftNum);
    if (!u) return;
    const double left = z.x0 + u->GetRectRelValue(n, 1) * z.rect.width / 1000;
    const double right = z.x0 + u->GetRectRelValue(n, 3) * z.rect.width / 1000;
    const double top = z.rect.y + u->GetRectRelValue(n, 2) * z.rect.height / 1000;
    const double bottom = z.rect.y + u->GetRectRelValue(n, 4) * z.rect.height / 1000;
    c_.setColour(packed(u->GetRectRelColor(n)));
    c_.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

void ZstPainter::zbSlopeLines(const ZbPane& z, int n) {
    const double top = z.rect.y, left = z.rect.x, right = z.rect.x + z.rect.width;
    const double B1 = z.B1, B2 = z.rect.bottom() - 2;
    const auto xAt = [&](int b) { return z.x0 + std::max(1.0, b * z.step); };
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (!u) continue;
        const float v = u->GetSL_has(n);
        // The anchor value doubles as the flag, so an anchor at zero draws nothing. The negated
        // comparison also turns away NaN.
        if (!(std::fabs(v) > 0.0001f)) continue;
        const float s = u->GetSL_Slope(n), len = u->GetSL_Len(n);
        const int d = static_cast<int>(u->GetSL_Direct(n));
        const QPointF A(xAt(i), z.map.y(v));
        if (!zstUsablePoint(A.x(), A.y()) || d < 0 || d > 2) continue;
        // Part 1 runs to the right and -1 to the left. Direction 0 keeps only the right part, 1
        // only the left, and 2 both.
        for (int part : {1, -1}) {
            if ((part == 1 && d == 1) || (part == -1 && d == 0)) continue;
            // A slope of 10000 marks a vertical line: part 1 goes up and part -1 down, each by len
            // and stopped at the pane's limits.
            if (std::fabs(s - 10000) < 0.0001f) {
                const double y = part == 1 ? std::max(top + 1, A.y() - len) : std::min(B2, A.y() + len);
                c_.strokeLine(A, {A.x(), y});
                continue;
            }
            // For a level line len is a distance on the canvas, unlike the sloped case below,
            // where it counts bars.
            if (std::fabs(s) < 0.0001f) {
                const double x = part == 1 ? std::min<double>(A.x() + len, right) : std::max<double>(A.x() - len, left);
                c_.strokeLine(A, {x, A.y()});
                continue;
            }
            // Every other segment, so the line shows dashed.
            QPointF previous = A;
            bool draw = true;
            // An exclusive bound. From bar 10 with a length of 5, the right part visits bars 11 to
            // 15 and the left part 9 down to 5; they stop at m_DrawNum and at bar 0.
            const int last = part == 1 ? std::min(i + static_cast<int>(len) + 1, m_.m_DrawNum)
                                       : std::max(i - static_cast<int>(len), 0) - 1;
            for (int m = 1; part == 1 ? i + m < last : i - m > last; ++m) {
                const int b = i + part * m;
                const QPointF q(xAt(b), z.map.y(v + part * m * s));
                // A point outside the pane is passed over without changing draw or previous, so
                // the dash pattern resumes where it left off.
                if (!drawable(q.y()) || q.y() >= B1 || q.y() < top) continue;
                // The first step strokes from the anchor to bar 1, the second only moves the start
                // to bar 2, and the third strokes from 2 to 3.
                if (draw) {
                    draw = false;
                    if (previous.y() != q.y()) c_.strokeLine(previous, q);
                } else {
                    draw = true;
                    previous = q;
                }
            }
        }
    }
}

}  // namespace kiv::charts
