// The geometry of one redraw, the background, the call-auction backdrop,
// the price area of the tirb layout and the frames with their horizontal
// grid.
#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

#include "charts/timeshare/ZstLayout.h"
#include "charts/timeshare/ZstPaint.h"
#include "formula/calc_series.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// A missing m_custom counts as no extra time, so both callers can ask without testing the pointer
// themselves.
bool repoPlusTime(const ZstModel& m) {
    return m.m_gglb == QLatin1String("ZQHG") && m.m_custom && m.m_custom->m_bzqhg_plustime();
}

}  // namespace

// Gives the minutes that the whole usable width stands for. The order of the tests is the rule:
// five days win over a repo, and a repo wins over the auction zone. Negative inputs count as 0, so
// the result is 0 when no session is known. A repo day of 240 gives 270, and 270 / 6.75 sections
// is 40 minutes a section, just as 240 / 6 is.
double zstMinuteCount(const ZstModel& m, int tradingMinutes) {
    if (m.m_bduorzst) return 5.0 * std::max<int>(0, m.m_5zstans.jyminlen);
    const double n = std::max(0, tradingMinutes);
    if (repoPlusTime(m)) return n + 30;
    // The zone takes 1/r of the width: N / (r - 1) = N × base rate / 6.
    if (m.IsJhjjFlag()) return n + n * m.m_fbaserate / 6.0;
    return n;
}

// The current quote's market and code take precedence over the model's own; both must come from
// the same source.
int zstTradingMinutes(const ZstModel& m, ZstSessionSource& sessions) {
    const int setcode = m.currInfo ? m.currInfo->setcode : m.m_nsetcode;
    const QString code = m.currInfo ? m.currInfo->gpcode : m.m_zqdm;
    return sessions.getTimeDistanceWithMarketID(static_cast<std::uint8_t>(setcode), code);
}

// Fixes the horizontal measures that x() and auctionX() rely on. The section count must use the
// same mode order as zstMinuteCount(), or grid lines and data points drift apart.
ZstRedrawGeometry zstRedrawGeometry(const ZstModel& m, int tradingMinutes) {
    ZstRedrawGeometry g;
    g.W = static_cast<float>(m.viewWidth);
    g.L = static_cast<float>(m.m_nleftblank);
    g.R = m.m_nrightblank;
    g.U = g.W - g.L - g.R;
    g.auction = m.IsJhjjFlag();
    g.repoPlus = !m.m_bduorzst && repoPlusTime(m);
    float sections = 6;
    if (m.m_bduorzst) {
        sections = 5;
    } else if (g.auction) {
        sections = m.m_ftotalnum;
    } else if (g.repoPlus) {
        sections = 6.75f;
    }
    g.S = g.U / sections;
    g.A = g.auction ? g.S * m.m_fbaserate : 0;
    g.N = zstMinuteCount(m, tradingMinutes);
    // Without minutes the step is the whole width, which avoids a division by zero; x() then holds
    // later points at the right edge.
    g.w = g.N > 0 ? g.U / g.N : g.U;
    return g;
}

// Point 0 stands one unit right of the start, and no point passes the right margin. With L + A =
// 50 and w = 2, points 0 and 1 land at 51 and 52.
double ZstRedrawGeometry::x(int i) const { return std::min<double>(L + A + std::max(1.0, i * w), W - R); }

// Spreads 600 seconds over the zone: 33300 lands at L + A / 600 and 33899 exactly at L + A.
// Seconds outside that range stick to the nearer end.
double ZstRedrawGeometry::auctionX(int second) const {
    const int s = std::clamp(second, 33300, 33899);
    return L + (s - 33299) * static_cast<double>(A) / 600.0;
}

// The geometry is computed once here from the model, so a painter serves a single redraw: margins
// or modes that change later do not reach g_.
ZstPainter::ZstPainter(const ZstModel& model, ZstCanvas& canvas, ZstSessionSource& sessions, const ZstPaintStyle& style)
    : m_(model),
      c_(canvas),
      sessions_(sessions),
      style_(style),
      g_(zstRedrawGeometry(model, zstTradingMinutes(model, sessions))) {
    volBandTop_ = 2 * m_.titleHeight + m_.GetZtZbHeight();
    volBandBottom_ = 2 * m_.titleHeight + 6 * m_.perSecHeight;
    // The engine is asked on this thread only.
    if (const ZstFormulaEngine* engine = m_.engine()) {
        for (int p = 0; p < ZstModel::kPaneCount; ++p) {
            formulas_[static_cast<std::size_t>(p)] = engine->GetFormula(paneSource(p).zbIndex);
        }
    }
}

QColor ZstPainter::colour(const _EKIVCOLORREF& c) const {
    const KivRgba rgba = EKivGetData::GetNSColor(c);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green), static_cast<float>(rgba.blue),
                            static_cast<float>(rgba.alpha));
}

// A collapsed pane is reported as not present. Callers test that flag for the lower panes, while
// the top pane is used without the test.
ZstPainter::Pane ZstPainter::pane(int p) const {
    const FxtRect r = m_.GetZbRect(p);
    return {static_cast<float>(r.y), static_cast<float>(r.height), r.height > 0.0001};
}

bool ZstPainter::tirb() const { return m_.m_btirbmode; }

bool ZstPainter::vertical3() const { return m_.m_custom && m_.m_custom->b3zstfxtflag() && m_.m_bkivvertmode; }

// Later steps paint over earlier ones, so the marks of drawJyBsIcon() must stay last. Without
// colours nothing is painted at all.
void ZstPainter::paint() {
    if (!style_.colours) return;
    paintUnderPanes();
    for (const ZstPaneUnit& unit : paneUnits()) paintUnit(unit);
    drawJyBsIcon();
}

// The background fills the whole view and must come first. The auction zone and the price area
// follow, so that the frame, the grid and the series stay visible on top of them.
void ZstPainter::paintUnderPanes() {
    if (!style_.colours) return;
    background();
    if (g_.auction) auctionBackdrop();
    c_.setAntialias(false);
    if (tirb()) priceArea();
    frameAndGrid();
    c_.setLineWidth(m_.m_bdpydflag ? 0 : 0.5);
    addTimeGrid();
    series();
}

// The units come in painting order, and at most one carries the signals. That unit is kept even
// when its pane has no height, because its signals still have to be drawn.
std::vector<ZstPaneUnit> ZstPainter::paneUnits() const {
    std::vector<ZstPaneUnit> units;
    if (!style_.colours) return units;
    const bool anySignal = !m_.m_MinuteData.empty();
    // A pane without height draws nothing.
    const auto add = [&](int p, bool withSignals) {
        if (withSignals || pane(p).present) units.push_back({p, withSignals});
    };
    if ((m_.m_bkivvertmode || m_.m_bheriflag) && !m_.m_bkivvertmode_hisflag) {
        add(ZstModel::kTop, anySignal);
        for (int p = ZstModel::kMid; p <= ZstModel::kF5; ++p) add(p, false);
    } else if (m_.m_bdpydflag) {
        add(ZstModel::kMid, anySignal);
    }
    return units;
}

// Signals go over the pane's lines. The result speaks only for drawZb(), not for the signals.
bool ZstPainter::paintUnit(const ZstPaneUnit& unit) {
    const bool lines = drawZb(unit.pane);
    if (unit.withSignals) drawDpyd();
    return lines;
}

// For a unit with signals the result is the bounding rectangle of its pane and the top pane,
// including whatever lies between them.
QRectF ZstPainter::unitRect(const ZstPaneUnit& unit) const {
    const auto rectOf = [](const FxtRect& r) { return QRectF(r.x, r.y, r.width, r.height); };
    QRectF r = rectOf(m_.GetZbRect(unit.pane));
    if (unit.withSignals) r |= rectOf(m_.GetZbRect(ZstModel::kTop));
    return r;
}

void ZstPainter::background() {
    c_.setColour(colour(style_.colours->HQ_BACKCOLOR));
    c_.fillRect(QRectF(0, 0, m_.viewWidth, m_.viewHeight));
}

void ZstPainter::auctionBackdrop() {
    c_.setStroke(colour(style_.colours->HQ_AXISCOLOR));
    c_.setFill(colour(style_.colours->Jhjj_AreaColor));
    const Pane p0 = pane(ZstModel::kTop);
    c_.fillRect(QRectF(g_.L, p0.top, g_.A, p0.height));
    for (int p = ZstModel::kMid; p <= ZstModel::kF5; ++p) {
        const Pane pn = pane(p);
        if (!pn.present) continue;
        const QRectF r(g_.L, pn.top, g_.A, pn.height);
        c_.strokeRect(r);
        c_.fillRect(r);
    }
}

void ZstPainter::priceArea() {
    if (!m_.dataFlag || m_.m_bsmallxcmode) return;
    // Held to the end of the method, since the minutes are read by reference and not copied. The
    // cast is needed because the painter sees the model as const.
    std::lock_guard lock(const_cast<FxtDataLock&>(m_.dataCondition));
    const std::vector<Minute_Unit>& d = m_.m_MinuteData;
    if (d.empty()) return;
    const Pane p0 = pane(ZstModel::kTop);
    bool started = c_.moveTo(g_.L + 1 + g_.A, priceY(d[0].now, 0));
    const double startX = g_.L + 1 + g_.A;
    double lastX = startX;
    bool lined = false;
    for (int i = 1; i < static_cast<int>(d.size()); ++i) {
        // Minutes without an average are left out, and the outline runs straight on to the next
        // valid one.
        if (d[static_cast<std::size_t>(i)].average < 0.00001f) continue;
        const double x = g_.x(i);
        const double y = priceY(d[static_cast<std::size_t>(i)].now, i);
        if (!zstUsablePoint(x, y)) break;
        if (started) {
            c_.lineTo(x, y);
            lined = true;
        } else {
            started = c_.moveTo(x, y);
        }
        lastX = x;
    }
    // A lone point encloses no area. The path is cleared so that the started outline does not end
    // up in the frame's first stroke.
    if (!lined) {
        c_.clearPath();
        return;
    }
    // Closes the shape: down from the last point, back along the pane's bottom and up to the first
    // price.
    c_.lineTo(lastX, p0.bottom());
    c_.lineTo(startX, p0.bottom());
    c_.lineTo(startX, priceY(d[0].now, 0));
    c_.setStroke(Qt::transparent);
    c_.setFill(colour(style_.colours->HQ_ZSTZONECOLOR));
    c_.fillPath();
}

void ZstPainter::frameAndGrid() {
    const float right = g_.W - g_.R;
    const Pane p0 = pane(ZstModel::kTop);
    const Pane p1 = pane(ZstModel::kMid);
    c_.setStroke(colour(style_.colours->HQ_AXISCOLOR));
    c_.setFill(colour(style_.colours->HQ_BACKCOLOR));
    const auto hline = [&](float y) {
        c_.moveTo(g_.L, y);
        c_.lineTo(right, y);
    };
    // The middle line is stroked by itself because it is wider than the rest of the frame.
    if (!tirb()) {
        c_.setLineWidth(1.2);
        hline(p0.top + p0.height / 2);
        c_.strokePath();
    }
    c_.setLineWidth(0.5);
    c_.moveTo(g_.L, p0.top);
    c_.lineTo(right, p0.top);
    c_.lineTo(right, p0.bottom());
    c_.lineTo(g_.L, p0.bottom());
    c_.lineTo(g_.L, p0.top);
    c_.strokePath();
    if (tirb()) {
        if (p1.present) c_.addRect(QRectF(g_.L, p1.top, g_.U, p1.height));
    } else {
        c_.addRect(QRectF(g_.L, volBandTop_, g_.U, m_.GetZtZbHeight() / 2));
    }
    c_.strokePath();
    c_.setLineWidth(0.5);
    hline(p0.top + p0.height / 4);
    hline(p0.top + 3 * p0.height / 4);
    if (tirb()) {
        if (p1.present) hline(p1.top + p1.height / 2);
    } else {
        // One section above volBandBottom_.
        hline(2 * m_.titleHeight + 5 * m_.perSecHeight);
    }
    c_.strokePath();
    if (!m_.m_bkivvertmode || m_.m_bkivvertmode_hisflag) return;
    for (int p = ZstModel::kBot; p <= ZstModel::kF5; ++p) {
        const Pane pn = pane(p);
        if (!pn.present) continue;
        c_.strokeRect(QRectF(g_.L, pn.top, g_.U, pn.height));
        c_.setLineWidth(0.5);
        hline(pn.top + pn.height / 2);
        c_.strokePath();
    }
}

// In five-day mode each point is scaled with its day's index. With 240 minutes a day, point 500
// belongs to day 2; points past the fifth day stay in day 4, and a zero day length gives day 0
// instead of a division by zero.
float ZstPainter::priceY(float value, int i) const {
    if (!m_.m_bduorzst) return m_.getYFromValue(value, 1);
    const int len = m_.m_5zstans.jyminlen;
    const int day = len > 0 ? std::min(i / len, 4) : 0;
    return m_.getYFromValue1(value, 1, day);
}

}  // namespace kiv::charts
