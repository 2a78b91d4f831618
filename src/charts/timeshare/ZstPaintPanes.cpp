// The indicator panes: every output line of a pane's formula in its draw
// style (plain and dotted lines, volume sticks, coloured sticks about
// zero, dots, trend dots, connected sticks, crosses, point texts), and
// the pane's two scale labels.
#include <algorithm>
#include <cmath>
#include <optional>

#include "charts/timeshare/ZstPaint.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"

namespace kiv::charts {

namespace {

// Line j's value of a bar, or nothing where the bar has none to draw.
std::optional<float> drawnValue(const zb_Unit* u, int j) {
    if (!u) return std::nullopt;
    // GetValue counts lines from 1, while j counts from 0 as in aLine.
    const float v = u->GetValue(j + 1);
    // The 0 is only a placeholder x, so the point test judges the value alone.
    if (!zstUsablePoint(0, v) || std::isnan(v)) return std::nullopt;
    return v;
}

bool missing(const zb_Unit* u, int j) { return !drawnValue(u, j); }

}  // namespace

// Hands out the address of the model's own record list, so the model must outlive the result. An
// index without a case of its own gets the bottom pane's data.
ZstPainter::PaneSource ZstPainter::paneSource(int index) const {
    switch (index) {
        case ZstModel::kTop: return {&m_.m_ZbDataTop, m_.m_MaxZb_Top, m_.m_MinZb_Top, m_.m_ntopzbindex};
        case ZstModel::kMid: return {&m_.m_ZbDataMid, m_.m_MaxZb_Mid, m_.m_MinZb_Mid, m_.m_nmidzbindex};
        case ZstModel::kF3: return {&m_.m_ZbDataf3, m_.m_MaxZb_f3, m_.m_MinZb_f3, m_.m_nf3zbindex};
        case ZstModel::kF4: return {&m_.m_ZbDataf4, m_.m_MaxZb_f4, m_.m_MinZb_f4, m_.m_nf4zbindex};
        case ZstModel::kF5: return {&m_.m_ZbDataf5, m_.m_MaxZb_f5, m_.m_MinZb_f5, m_.m_nf5zbindex};
        default: return {&m_.m_ZbData, m_.m_MaxZb, m_.m_MinZb, m_.m_nbotzbindex};
    }
}

// Returns true once the pane has gone through its lines, and false on every early exit or when the
// formula has no lines. zstPaintPicture uses the answer to tell whether the line width was set
// here or comes from the stage before.
bool ZstPainter::drawZb(int index) {
    if (m_.m_bkivvertmode_hisflag) return false;
    if (index > 0 && m_.m_bhideftflag) return false;
    ZbPane z;
    const PaneSource source = paneSource(index);
    z.index = index;
    z.data = source.data;
    z.maxv = source.maxv;
    z.minv = source.minv;
    z.zbIndex = source.zbIndex;
    z.A = g_.A;
    z.rect = m_.GetZbRect(index);
    if (z.rect.height <= 0.0001) return false;
    // The records must cover the whole visible window, not just the bars drawn; otherwise the pane
    // stays empty.
    if (z.data->empty() || z.data->size() < static_cast<std::size_t>(m_.m_LeftNum + m_.m_DrawNum)) return false;
    // Falls back to the bottom pane as paneSource does, so that formula and data belong together.
    const int known = index >= ZstModel::kTop && index <= ZstModel::kF5 ? index : ZstModel::kBot;
    z.rec = formulas_[static_cast<std::size_t>(known)];
    if (!z.rec) return false;
    c_.setAntialias(true);
    // The pane shares the chart's minute count, so its bars stand under
    // the price line's minutes.
    z.step = g_.w;
    z.x0 = g_.L + g_.A;
    z.XR = g_.W - g_.R;
    z.B1 = static_cast<float>(z.rect.bottom()) - 1;
    // The code may fill its array without a closing zero, so the length is bounded by the array's
    // size.
    const std::string name = GbkToUtf8(std::string(z.rec->acCode, strnlen(z.rec->acCode, sizeof z.rec->acCode)));
    z.mode = name == "MACD" ? 1 : 2;
    z.map = m_.zbMapping(z.mode, z.index);
    z.gapsBreak = z.rec->nType == 15;
    // Limits the bars to the minutes that exist after the left edge: with m_DrawNum 240, m_LeftNum
    // 0 and 100 minutes there are 100 bars, and a left edge past the last minute gives 0.
    z.bars = std::max(0, std::min(m_.m_DrawNum, static_cast<int>(m_.m_MinuteData.size()) - m_.m_LeftNum));
    // Each bar's record is visited once for all its lines: the records
    // lie apart in memory, and a pass per line would fetch them anew.
    const int lines = std::min(static_cast<int>(z.rec->nLineNum), kMaxFormulaLines);
    const auto n = static_cast<std::size_t>(z.bars);
    paneXs_.resize(n);
    paneValues_.resize(n * static_cast<std::size_t>(lines));
    // The records' lines are asked for ahead of their use, in two steps:
    // a record's list of lines first, the lines themselves once that list
    // has had time to arrive.
    const auto ahead = [&](std::size_t i, bool lines) {
        // Near the end of the pane the look-ahead passes the last bar and simply asks for nothing.
        const zb_Unit* u = i < n ? z.unit(static_cast<int>(i), m_.m_LeftNum) : nullptr;
        if (!u) return;
        const auto& entries = u->zbarr();
        if (!lines) {
            __builtin_prefetch(entries.data());
            return;
        }
        for (const zb_Unit::Entry& e : entries) __builtin_prefetch(e.data());
    };
    for (std::size_t i = 0; i < n; ++i) {
        // A record's list is requested eight bars ahead and read four bars ahead, which leaves it
        // four rounds to arrive.
        ahead(i + 8, false);
        ahead(i + 4, true);
        paneXs_[i] = z.x(static_cast<int>(i));
        if (const zb_Unit* u = z.unit(static_cast<int>(i), m_.m_LeftNum)) {
            // The stride n puts this bar's value of each line into that line's own stretch of the
            // buffer.
            u->GetValues(lines, &paneValues_[i], n);
        } else {
            // A bar without a record becomes NaN, which zbPlain treats as a gap; without this,
            // values of an earlier pane could remain in the reused buffer.
            for (int j = 0; j < lines; ++j) paneValues_[static_cast<std::size_t>(j) * n + i] = std::nanf("");
        }
    }
    // Taken only after the resizes above, which may move the buffers.
    z.xs = paneXs_.data();
    z.values = paneValues_.data();
    for (int j = 0; j < lines; ++j) zbLine(z, j);
    // The labels come last because their plates must cover the lines. The top pane and the small
    // mode have none.
    if (index != 0 && !m_.m_bsmallxcmode) zbScaleLabels(z);
    return lines > 0;
}

void ZstPainter::zbLine(const ZbPane& z, int j) {
    const tag_LineInfo& line = z.rec->aLine[j];
    // A stored width of 0 means the default, which is 1, or 0 for a formula whose gaps break. A
    // plain line of that second kind is then dropped by the w <= 0 test below unless zbKind has
    // drawn it.
    const float w = line.nLineWidth != 0 ? static_cast<float>(line.nLineWidth) : (z.gapsBreak ? 0 : 1);
    c_.setLineWidth(0.75 * w);
    const std::optional<KivRgba> rgba = m_.GetLineColor(z.rec, j);
    const QColor c = rgba ? QColor::fromRgbF(static_cast<float>(rgba->red), static_cast<float>(rgba->green),
                                             static_cast<float>(rgba->blue), static_cast<float>(rgba->alpha))
                          : colour(style_.colours->HQ_ZBCOLOR[j % 6]);
    // Set before the choice of style, since the plain, dotted and connected-stick styles draw in
    // the current colour; the volume and coloured sticks replace it bar by bar.
    c_.setColour(c);
    switch (line.nLineType) {
        case 0: {
            if (zbKind(z, j, w)) return;
            if (w <= 0) return;
            if (z.index == ZstModel::kMid && z.zbIndex == m_.m_nvolzbindex) return;
            // Replaces the 0.75 * w set above, which stays in force for the other styles.
            c_.setLineWidth(style_.plainLineWidth * w);
            zbPlain(z, j, false);
            return;
        }
        case kLineStyleVolStick: zbVolumeSticks(z, j); return;
        case kLineStyleColorStick: zbColourSticks(z, j); return;
        case 3:
        case 4:
        case 6:
        case 7:
        case 8: zbDots(z, j, line.nLineType); return;
        case 5: zbLineSticks(z, j); return;
        case kLineStyleDotLine:
            c_.setDash({3});
            zbPlain(z, j, true);
            c_.setDash({});
            return;
        default: return;
    }
}

void ZstPainter::zbPlain(const ZbPane& z, int j, bool dotted) {
    const auto n = static_cast<std::size_t>(z.bars);
    const float* values = z.values + static_cast<std::size_t>(j) * n;
    lineYs_.resize(n);
    z.map.y(values, lineYs_.data(), n);
    bool down = false;
    QPointF previous;
    std::vector<std::vector<QPointF>> runs;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = values[i];
        if (!zstUsablePoint(0, v) || std::isnan(v)) {
            // Without gapsBreak a missing value leaves the pen down, so the line bridges it: with
            // values at bars 0 and 2 only, one segment joins them. With gapsBreak bar 2 starts a
            // new run.
            if (i == 0 || z.gapsBreak) down = false;
            continue;
        }
        const QPointF p(z.xs[i], lineYs_[i]);
        // A value that maps to an unusable point breaks the line whatever gapsBreak says.
        if (!zstUsablePoint(p.x(), p.y())) {
            down = false;
            continue;
        }
        if (dotted) {
            // Each segment on its own, so the dashes start afresh at every bar.
            if (down) c_.strokeLine(previous, p);
        } else {
            if (!down) {
                runs.emplace_back();
                // The first run usually holds the whole line.
                if (runs.size() == 1) runs.back().reserve(n - i);
            }
            runs.back().push_back(p);
        }
        previous = p;
        down = true;
    }
    if (!dotted) c_.strokePolylines(runs);
}

void ZstPainter::zbVolumeSticks(const ZbPane& z, int j) {
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        const std::size_t k = static_cast<std::size_t>(m_.m_LeftNum + i);
        if (!u || k >= m_.m_MinuteData.size()) continue;
        const float v = u->GetValue(j + 1);
        // Written this way round so that NaN is skipped along with zero and negative volumes.
        if (!(v >= 0.00001f)) continue;
        const double x = z.x(i);
        const double y = z.map.y(v);
        if (!zstUsablePoint(x, y)) continue;
        const float now = m_.m_MinuteData[k].now;
        const float before = k > 0 ? m_.m_MinuteData[k - 1].now : now;
        // The colour follows the price against the minute before, even when that minute lies left
        // of the visible window. The very first minute has none and takes the rising colour.
        const _EKIVCOLORREF& c = k == 0 || now > before ? style_.colours->HQ_KPCOLOR
                                 : now < before         ? style_.colours->HQ_KNCOLOR2
                                                        : style_.colours->HQ_LEVELCOLOR;
        c_.setColour(colour(c));
        // Keeps a stick at least half a point tall: with B1 200 and y 199.9 it starts at 199.5.
        const double t = std::min<double>(z.B1 - 0.5, y);
        c_.strokeLine({x, t}, {x, z.B1});
    }
}

void ZstPainter::zbColourSticks(const ZbPane& z, int j) {
    // Two mappings work together: mode 1 places the zero line, mode 3 turns a value into a length
    // measured from it.
    const double y0 = m_.zbMapping(1, z.index).y(0);
    const ZstZbMapping around = m_.zbMapping(3, z.index);
    if (y0 >= 0) {
        c_.setColour(colour(style_.colours->HQ_AXISCOLOR));
        c_.strokeLine({z.x0 + 1, y0}, {z.rect.x + z.rect.width, y0});
    }
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (missing(u, j)) continue;
        const float v = u->GetValue(j + 1);
        // A value of exactly 0 takes the falling colour.
        c_.setColour(colour(v > 0 ? style_.colours->HQ_KPCOLOR : style_.colours->HQ_KNCOLOR2));
        const double d = around.r(v);
        const double x = z.x(i);
        if (!zstUsablePoint(x, d)) continue;
        c_.strokeLine({x, y0}, {x, y0 - d});
    }
}

void ZstPainter::zbDots(const ZbPane& z, int j, int style) {
    // Lies above the pane, so the first trend dot does not count as higher than a predecessor.
    double prevY = -1;
    const ZstZbMapping trend = m_.zbMapping(3, z.index);
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (missing(u, j)) continue;
        const ZstZbMapping& map = style == 4 ? trend : z.map;
        const double x = z.x(i);
        const double y = map.y(u->GetValue(j + 1));
        if (!zstUsablePoint(x, y)) continue;
        if (style == 7) {
            c_.moveTo(x - 1, y - 1);
            c_.lineTo(x + 1, y + 1);
            c_.moveTo(x + 1, y - 1);
            c_.lineTo(x - 1, y + 1);
            c_.strokePath();
            continue;
        }
        if (style == 8) {
            c_.drawText(QStringLiteral("."), QRectF(x, y, 8, 10), c_.state().stroke, 8);
            continue;
        }
        double radius = 0.35;
        if (style == 4) {
            radius = 0.2;
            const zb_Unit* next = z.unit(i + 1, m_.m_LeftNum);
            const bool hasNext = i + 1 < z.bars && next;
            const double yN = hasNext ? trend.y(next->GetValue(j + 1)) : y;
            // Smaller y is higher on screen, so a dot is rising if the next one is higher or the
            // previous one was lower. Dots at y 50, 40 and 60 come out rising, rising and falling:
            // the second rises from 50, the last has no next dot and lies below 40.
            const bool up = (hasNext && y > yN) || prevY > y;
            c_.setColour(colour(up ? style_.colours->HQ_KPCOLOR : style_.colours->HQ_KNCOLOR2));
            prevY = y;
        }
        c_.moveTo(x + radius, y);
        // Twelve chords of 30 degrees each close the circle at its starting point.
        for (int a = 1; a <= 12; ++a) {
            const double t = a * M_PI / 6;
            c_.lineTo(x + radius * std::cos(t), y + radius * std::sin(t));
        }
        c_.strokePath();
    }
}

void ZstPainter::zbLineSticks(const ZbPane& z, int j) {
    bool down = false;
    QPointF previous;
    const double y0 = z.map.y(0);
    for (int i = 0; i < z.bars; ++i) {
        const zb_Unit* u = z.unit(i, m_.m_LeftNum);
        if (missing(u, j)) {
            // A missing value lifts the pen here without regard to gapsBreak, whereas an unusable
            // point below is just passed over and the next segment spans it.
            down = false;
            continue;
        }
        const QPointF p(z.x(i), z.map.y(u->GetValue(j + 1)));
        if (!zstUsablePoint(p.x(), p.y())) continue;
        c_.strokeLine({p.x(), y0}, p);
        if (down) c_.strokeLine(previous, p);
        previous = p;
        down = true;
    }
}

void ZstPainter::zbScaleLabels(const ZbPane& z) {
    const QColor text = colour(style_.colours->HQ_TIMECOLOR);
    c_.setColour(text);
    const int decimals = m_.currInfo && m_.currInfo->xsflag > 2 ? 3 : 2;
    const bool volume = z.zbIndex == m_.m_nvolzbindex;
    const bool traded = !m_.m_MinuteData.empty() && m_.currInfo && m_.currInfo->volume > 0.00001f;
    const auto label = [&](float v) {
        // Before any trade the text is empty, and scale then draws no plate either.
        if (!traded || !zstUsablePoint(0, v)) return QString();
        return volume ? m_.formatVol(v) : QString::number(v, 'f', decimals);
    };
    const double width = z.rect.width - 2;
    static const ZstMemoMeasurer metrics;
    const ZstTextMeasurer& measurer = style_.measurer ? *style_.measurer : metrics;
    const QColor back = colour(style_.colours->HQ_BACKCOLOR);
    // Each value stands on a plate of the background as wide as its text:
    // the pane's sticks and lines run under it, not through it.
    const auto scale = [&](const QString& value, double y) {
        if (!value.isEmpty()) {
            c_.setFill(back);
            // A text measured at 23.4 gets a plate 26 wide, capped at the pane's width less 2.
            c_.fillRect(QRectF(z.A + 7, y, std::min(width, std::ceil(measurer.measure(value, 10).width()) + 2), 12));
        }
        c_.drawText(value, QRectF(z.A + 7, y, width, 12), text, 10);
    };
    scale(label(z.maxv), z.rect.y);
    // The box is 12 high, so starting 12 above B1 it ends on the pane's base line.
    scale(label(z.minv), z.B1 - 12);
}

}  // namespace kiv::charts
