// The series of the time-share chart: the stroked grid and the tirb middle
// line, call-auction price points and bars, index lead bars, the price,
// overlay and average lines, volume bars, the open-interest line and the
// mine mark.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "SessionManager/bridge/text/BreedType.h"
#include "charts/timeshare/ZstPaint.h"
#include "formula/indexinfo.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Prices and values below this count as absent. The drawing methods skip such minutes, so a price
// of 0 does not pull a line down to the bottom of the pane.
constexpr float kSeriesTiny = 0.00001f;

bool usableBase(float v) { return zstUsablePoint(0, v) && v >= kSeriesTiny; }

// The 27 indexes that carry lead values.
bool leadIndex(const QString& code) {
    static const QStringList codes = {"000016", "000010", "000905", "000017", "999999", "999998", "999997",
                                      "000001", "000002", "000003", "000300", "000903", "399106", "399905",
                                      "399107", "399108", "399001", "399002", "399003", "399005", "399101",
                                      "399006", "399004", "399100", "399300", "399903", "399102"};
    return codes.contains(code);
}

bool blockIndex(const QString& breed) { return breed == QLatin1String("BKZS") || breed == QLatin1String("HYBKZS"); }

}  // namespace

// Without a formula nothing stops. Draw mode 512 suppresses the lead bars and the price, overlay
// and average lines, while series() still goes on to the auction bars, the volume and the open
// interest.
bool ZstPainter::priceFormulaStops() const {
    const tag_INDEXINFO* f = formulas_[ZstModel::kTop];
    return f && f->nDrawMode == 512;
}

void ZstPainter::series() {
    const bool noDays = m_.m_bduorzst && m_.m_5zstans.num <= 0;
    // Strokes the path gathered so far with the pen in force on entry, so it has to come before
    // the colour and width changes below.
    c_.strokePath();
    if (tirb()) {
        const Pane p0 = pane(ZstModel::kTop);
        const double alpha = c_.state().alpha;
        c_.setStroke(colour(style_.colours->GGK_AxisColor2));
        c_.setLineWidth(0.5);
        c_.setAlpha(style_.colours->HQ_FXTHERIALPHA);
        c_.setDash({3});
        c_.strokeLine({g_.L, p0.top + p0.height / 2}, {g_.W - g_.R, p0.top + p0.height / 2});
        c_.setDash({});
        // The faded middle line must not fade the rest of the chart.
        c_.setAlpha(alpha);
        c_.setStroke(colour(style_.colours->HQ_AXISCOLOR));
    }
    // A five-day chart without days, or a chart without minutes, ends here with the grid and, in
    // the tirb layout, the middle line; the mine mark is skipped too.
    if (noDays || m_.m_MinuteData.empty()) return;
    c_.setAntialias(true);
    const bool thin = m_.m_custom && m_.m_custom->btirbflag();
    c_.setLineWidth(thin ? 0.5 : (m_.m_bduorzst ? style_.priceWidthFive : style_.priceWidth));
    if (g_.auction && !m_.m_JhjjData.empty()) auctionPoints();
    if (m_.dataFlag) {
        // Held to the end of the block, since the drawing methods called there walk the minute
        // data without taking a lock themselves.
        std::lock_guard lock(const_cast<FxtDataLock&>(m_.dataCondition));
        c_.setAntialias(true);
        const bool stop = priceFormulaStops();
        if (!stop) {
            leadBars();
            priceLine();
            overlayLine();
            averageLine();
        }
        c_.setAntialias(true);
        c_.setLineWidth(0.75);
        if (g_.auction) auctionBars();
        // The last flag outranks the other three: with m_bkivvertmode and m_bkivvertmode_hisflag
        // both set the bars are drawn, with m_bkivvertmode alone they are not.
        const bool bars = !(m_.m_bkivvertmode || m_.m_bheriflag || m_.m_bdpydflag) || m_.m_bkivvertmode_hisflag;
        if (bars) {
            volumeBars();
            openInterest();
        }
    }
    if (style_.haveMine) mineMark();
}

void ZstPainter::auctionPoints() {
    c_.setColour(colour(style_.colours->HQ_NOWLINECOLOR));
    const std::vector<Jhjj_Unit>& steps = m_.m_JhjjData;
    ZstPolyline line(c_);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Jhjj_Unit& s = steps[k];
        // The first step is exempt from this test and from the usable test below; only NaN keeps
        // it out. Later steps without a price are skipped and the line bridges them, whereas a
        // later point that fails the usable test ends the drawing.
        if (k > 0 && s.fPrice < kSeriesTiny) continue;
        const double x = g_.auctionX(s.Second);
        const double y = m_.getYFromValue(s.fPrice, 1);
        if (k > 0 && !zstUsablePoint(x, y)) break;
        if (std::isnan(x) || std::isnan(y)) continue;
        c_.fillRect(QRectF(x - 1, y - 1, 2, 2));
        line.add(x, y);
    }
    line.finish();
}

void ZstPainter::leadBars() {
    if (!m_.currInfo) return;
    const EKivSinHqInfo& q = *m_.currInfo;
    const bool block = blockIndex(m_.m_gglb);
    if (!(q.zsflag || block) || (q.setcode != 0 && q.setcode != 1) || q.gpcode.isEmpty()) return;
    if (m_.m_bduorzst || m_.m_bdpydflag || !(block || leadIndex(q.gpcode))) return;
    const std::vector<Minute_Unit>& d = m_.m_MinuteData;
    float most = 0;
    for (const Minute_Unit& u : d) {
        if (u.now >= kSeriesTiny) most = std::max(most, std::fabs(u.lead));
    }
    const Pane p0 = pane(ZstModel::kTop);
    c_.setLineWidth(0.5);
    const double y0 = p0.top + p0.height / 2;
    // The largest lead fills a third of half the pane. With a height of 120 and most = 0.5 the
    // scale is 1.5, so a lead of 0.5 gives 0.5 * 60 / 1.5 = 20. When the largest lead is below
    // 0.0001, the fixed 3 keeps the divisor away from zero.
    const double scale = most < 0.0001f ? 3 : 3 * most;
    for (std::size_t j = 0; j < d.size(); ++j) {
        const Minute_Unit& u = d[j];
        if (u.now < kSeriesTiny || std::fabs(u.lead) < 0.0001f) continue;
        const double length = std::fabs(u.lead) * (p0.height / 2) / scale;
        const double x = g_.L + g_.A + std::max(1.0, static_cast<double>(j) * g_.w);
        const bool up = u.lead > kSeriesTiny;
        c_.setColour(colour(up ? style_.colours->HQ_KPCOLOR : style_.colours->HQ_KNCOLOR2));
        c_.strokeLine({x, up ? y0 - length : y0 + length}, {x, y0});
    }
}

// Draws one line through the figure that value picks from each minute; the price, overlay and
// average lines share it. Colour and width must be set by the caller. An openPrice of 0 turns the
// opening segment off.
void ZstPainter::minuteLine(const std::vector<Minute_Unit>& data, const std::function<float(const Minute_Unit&)>& value,
                            float openPrice) {
    if (data.empty()) return;
    const int len = m_.m_5zstans.jyminlen;
    const double x0 = g_.L + g_.A + 1;
    const double y0 = priceY(value(data[0]), 0);
    ZstPolyline line(c_);
    const bool opening =
        !m_.m_bduorzst && openPrice > kSeriesTiny && data[0].nowvol != 0 && value(data[0]) > kSeriesTiny;
    // The opening segment runs from the zone's edge at the opening price
    // to the first minute; without a first point there is no start.
    const double yOpen = opening ? priceY(openPrice, 0) : NAN;
    if (opening && !std::isnan(y0) && !std::isnan(yOpen)) {
        line.begin({g_.L + g_.A, yOpen}, {x0, y0});
    } else {
        line.add(x0, y0);
    }
    for (int i = 1; i < static_cast<int>(data.size()); ++i) {
        const float v = value(data[static_cast<std::size_t>(i)]);
        // A minute without a value is left out and the line runs straight on to the next one; an
        // unusable point ends the line, and what was added before is still finished.
        if (v < kSeriesTiny) continue;
        const double x = g_.x(i);
        const double y = priceY(v, i);
        if (!zstUsablePoint(x, y)) break;
        // Five days join the day before to the second minute of the next.
        if (m_.m_bduorzst && len > 0 && i % len == 0) continue;
        // With jyminlen = 240 the point at i = 240 has been dropped above, so 239 is joined to
        // 241.
        line.add(x, y);
    }
    line.finish();
}

void ZstPainter::priceLine() {
    c_.setColour(colour(style_.colours->HQ_NOWLINECOLOR));
    const float open = m_.currInfo ? m_.currInfo->openP : 0;
    minuteLine(
        m_.m_MinuteData, [](const Minute_Unit& u) { return u.now; }, open);
}

void ZstPainter::overlayLine() {
    const bool autoLay = m_.m_custom && m_.m_custom->m_nautolayType_zst() >= 1;
    const bool side = m_.m_bkivvertmode || (m_.m_custom && m_.m_custom->btirbflag()) || m_.m_bheriflag;
    if (m_.m_MinuteData_LayZs.empty() || !autoLay || !side || m_.m_bduorzst || m_.m_bhisflag || !m_.IsRightLay()) {
        return;
    }
    const float base = m_.m_fbaseprice;
    const float lay = m_.m_fbaseprice_layzs;
    if (!usableBase(base) || !usableBase(lay)) return;
    // Carries the overlay's relative change over to the chart's base price. With base 10 and lay
    // 3000, a value of 3030 is 1 % up and becomes 10 * 1.01 = 10.1. Missing values pass through
    // unchanged, so minuteLine still skips them.
    const auto toPrice = [base, lay](float v) { return v < kSeriesTiny ? v : base * ((v - lay) / lay + 1); };
    c_.setColour(style_.overlay);
    const float open = m_.m_fopenprice_layzs > kSeriesTiny ? toPrice(m_.m_fopenprice_layzs) : 0;
    minuteLine(
        m_.m_MinuteData_LayZs, [&](const Minute_Unit& u) { return toPrice(u.now); }, open);
}

void ZstPainter::averageLine() {
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const int big = GetBigSCType(setcode);
    if (big == 4 || (big == 5 && setcode != 27) || m_.m_bdpydflag) return;
    c_.setColour(colour(style_.colours->HQ_JUNXIANCOLOR));
    const bool thin = m_.m_custom && m_.m_custom->btirbflag();
    c_.setLineWidth(thin ? 0.5 : (m_.m_bduorzst ? style_.averageWidthFive : style_.averageWidth));
    if (m_.currInfo && m_.currInfo->gpcode.trimmed() == QLatin1String("IF300")) return;
    minuteLine(
        m_.m_MinuteData, [](const Minute_Unit& u) { return u.average; }, 0);
}

void ZstPainter::auctionBars() {
    Pane host;
    if (m_.m_bkivvertmode) {
        // Takes the first pane present from kMid to kF5. The other branch prefers kMid over kBot;
        // if no pane is found, nothing is drawn.
        for (int p = ZstModel::kMid; p <= ZstModel::kF5 && !host.present; ++p) host = pane(p);
    } else if (tirb() && m_.m_bdynaMode) {
        host = pane(ZstModel::kMid);
        if (!host.present) host = pane(ZstModel::kBot);
    }
    if (!host.present) return;
    const float h = host.height;
    const auto length = [&](float v) {
        // Keeps a bar at least 1 long and inside the pane: for h = 50 the range is 1 to 49. The
        // inner max keeps the upper bound from falling below the lower one in a very flat pane,
        // which std::clamp does not allow; h = 1.5 would otherwise give 0.5.
        return std::clamp(std::fabs(m_.getYFromValue11(std::fabs(v), -h)), 1.0f, std::max(1.0f, h - 1));
    };
    for (const Jhjj_Unit& s : m_.m_JhjjData) {
        if (s.dwVolume <= 0) continue;
        const _EKIVCOLORREF& c = s.dwLeaveQty > 0   ? style_.colours->HQ_KPCOLOR
                                 : s.dwLeaveQty < 0 ? style_.colours->HQ_KNCOLOR2
                                                    : style_.colours->HQ_LEVELCOLOR;
        c_.setColour(colour(c));
        const double x = g_.auctionX(s.Second);
        const double bottom = host.top + h - 0.5;
        // Volume grows up from the bottom edge and dwLeaveQty down from the top one, each starting
        // half a unit inside the pane. An unusable end stops all remaining steps, not just this
        // one.
        const double volEnd = bottom - length(static_cast<float>(s.dwVolume));
        if (!zstUsablePoint(x, volEnd)) return;
        c_.strokeLine({x, bottom}, {x, volEnd});
        const double top = host.top + 0.5;
        const double qtyEnd = top + length(static_cast<float>(s.dwLeaveQty));
        if (!zstUsablePoint(x, qtyEnd)) return;
        c_.strokeLine({x, top}, {x, qtyEnd});
    }
}

void ZstPainter::volumeBars() {
    const double b = (m_.m_bkivvertmode || tirb()) ? m_.GetZbBottom() : volBandBottom_;
    const std::vector<Minute_Unit>& d = m_.m_MinuteData;
    float previous = m_.currInfo ? m_.currInfo->closeP : 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const Minute_Unit& u = d[i];
        // The reference moves on before the volume test, so minutes without trades count for the
        // direction. After a previous close of 10, a minute at 10.2 without volume and one at 10.1
        // with volume, the second is drawn as falling. Without a quote the first reference is 0,
        // so a first minute with a price counts as up.
        const float before = previous;
        previous = u.now;
        if (u.nowvol == 0) continue;
        // Every bar takes the direction of its minute's price move; a
        // minute that did not move counts as up.
        c_.setColour(colour(u.now < before ? style_.colours->HQ_KNCOLOR2 : style_.colours->HQ_KPCOLOR));
        const double y = m_.getYFromValue(static_cast<float>(u.nowvol), 0);
        const double x =
            std::min<double>(std::max(static_cast<double>(i) * g_.w + g_.L + g_.A, g_.L + g_.A + 1.0), g_.W - g_.R);
        if (!zstUsablePoint(x, y)) return;
        c_.strokeLine({x, b - 1}, {x, std::min(b - 1, y)});
    }
}

void ZstPainter::openInterest() {
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const bool futures =
        m_.getMarketTypeFromSetCode(static_cast<std::int16_t>(setcode)) == 102 || m_.m_gglb == QLatin1String("QQGG");
    const bool index = m_.currInfo && m_.currInfo->zsflag;
    const std::vector<Minute_Unit>& d = m_.m_MinuteData;
    if (!futures || index || d.empty() || m_.m_bduorzst) return;
    c_.setColour(colour(style_.colours->HQ_CCLCOLOR));
    c_.setLineWidth(0.75);
    QPointF last(g_.L + g_.A + 1, m_.getCCLYFromValue(static_cast<float>(d[0].volinstock)));
    for (int i = 1; i < static_cast<int>(d.size()); ++i) {
        const Minute_Unit& u = d[static_cast<std::size_t>(i)];
        if (u.volinstock <= 0) continue;
        const QPointF p(g_.x(i), m_.getCCLYFromValue(static_cast<float>(u.volinstock)));
        if (!zstUsablePoint(p.x(), p.y())) return;
        c_.strokeLine(last, p);
        // Skipped minutes do not move this point, so the next segment spans the gap.
        last = p;
    }
}

void ZstPainter::mineMark() {
    const QColor mine = colour(style_.colours->HQ_MINECOLOR);
    c_.setColour(mine);
    const double side = kZstSystemVersion >= 7 ? 150 : 5;
    // The box starts at the chart's left margin, 2 above titleHeight; the system version constant
    // only decides between a side of 150 and one of 5.
    c_.drawText(QStringLiteral("*"), QRectF(g_.L, m_.titleHeight - 2, side, side), mine, 50);
}

}  // namespace kiv::charts
