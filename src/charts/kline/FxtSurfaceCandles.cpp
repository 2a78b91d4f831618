// The price pane of the K-line surface: candles (or price bars, or close
// dots), the overlaid index, own trades, the marks placed before painting,
// date labels, the close line of net-value markets, the cost line, the
// price gaps and the indicator drawn over the candles.
#include "charts/kline/DataFxtDrawViewEx.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "charts/kline/FxtSurfaceBatch.h"
#include "formula/calc_series.h"
#include "ui/common/widgets/KivTextDraw.h"

namespace kiv::charts {

namespace {

bool usable(float v) { return !std::isnan(v) && v != kNoValue; }

void drawText11(QPainter& p, const QString& text, double x, double y, const QColor& c) {
    drawAtMyPoint(p, text, QPointF(x, y), kivFontOfSize(11, false), 0, c);
}

}  // namespace

void DataFxtDrawViewEx::drawDateText(QPainter& p, const QString& text, double x, double y, const QColor& c) const {
    const QSizeF size = textSize(text, 11);
    // A few pixels for glyphs that reach past their advance.
    constexpr double kBearing = 4;
    if (x + size.width() + kBearing < shownFrom_) return;
    const QPointF at(x, y);
    const std::lock_guard guard(laidDatesLock_);
    auto it = std::find_if(laidDates_.begin(), laidDates_.end(),
                           [&](const LaidDate& d) { return d.at == at && d.text == text; });
    if (it == laidDates_.end()) {
        // The left and right labels of a few windows.
        constexpr std::size_t kKept = 8;
        if (laidDates_.size() >= kKept) laidDates_.clear();
        laidDates_.push_back({text, at,
                              KivLaidOutText(text, QRectF(at, size), kivFontOfSize(11, false),
                                             KivLineBreak::WordWrapping, KivTextAlign::Left)});
        it = laidDates_.end() - 1;
    }
    it->laid.draw(p, c);
}

DataFxtDrawViewEx::OwnTrade DataFxtDrawViewEx::ownTradeOf(int date) const {
    OwnTrade t;
    if (!state.ownTrades) return t;
    const QVariantMap& record = *state.ownTrades;
    for (const QVariant& d : record.value(QStringLiteral("date")).toList()) {
        if (d.toInt() != date) continue;
        for (const QVariant& e : record.value(QString::number(date)).toList()) {
            const QVariantMap trade = e.toMap();
            const double qty = trade.value(QStringLiteral("cjsl")).toInt();
            const double price = trade.value(QStringLiteral("cjjg")).toDouble();
            switch (trade.value(QStringLiteral("mmfx")).toInt()) {
                case 0:
                    t.buy = true;
                    t.buyQty += qty;
                    t.buyAmount += price * qty;
                    break;
                case 1:
                    t.sell = true;
                    t.sellQty += qty;
                    t.sellAmount += price * qty;
                    break;
                default: break;
            }
        }
    }
    return t;
}

float DataFxtDrawViewEx::ownTradeY(const OwnTrade& t, const Analyse_Unit& bar, const Analyse_Unit& prev, float yH,
                                   float yL, float m) const {
    const double avgBuy = t.buyQty > 0 ? t.buyAmount / t.buyQty : 0;
    const double avgSell = t.sellQty > 0 ? t.sellAmount / t.sellQty : 0;
    bool below = false;
    if (t.buy && t.sell) {
        below = avgBuy < avgSell;
    } else {
        const double a = t.buy ? avgBuy : avgSell;
        if (std::fabs(a - bar.closep) < 0.0001) below = bar.closep < prev.closep;
        else below = a < bar.closep;
    }
    float y = below ? yL + 20 : yH - 20 - m;
    const FxtRect& k = m_.kLineRect;
    y = std::max(y, static_cast<float>(k.y + 2));
    y = std::min(y, static_cast<float>(k.bottom() - 2 - m));
    return y;
}

QString DataFxtDrawViewEx::dateLabel(int date) const {
    const int y = date / 10000, mm = date % 10000 / 100, dd = date % 100, yy = y % 100;
    const auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    const QString full = QString::number(y).rightJustified(4, QLatin1Char('0')) + QLatin1Char('/') + two(mm) +
                         QLatin1Char('/') + two(dd);
    const QString ymd = two(yy) + QLatin1Char('/') + two(mm) + QLatin1Char('/') + two(dd);
    switch (m_.periodIndex) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 7:
        case 8:
            if (settings.btirbflag) return full;
            return m_.m_bkivvertmode ? two(mm) + QLatin1Char('/') + two(dd) : ymd;
        case 4: return settings.btirbflag ? full : ymd;
        case 5:
        case 6:
        case 10:
        case 11: return settings.btirbflag ? full : two(yy) + QLatin1Char('/') + two(mm);
        default: return {};
    }
}

float DataFxtDrawViewEx::dateLabelY() const {
    const FxtRect& k = m_.kLineRect;
    float yb = static_cast<float>(k.bottom() + (state.midZq ? 22 : 0));
    if (m_.m_bkivvertmode && (settings.btirbflag || settings.m_bfxt_bottime)) {
        for (const FxtRect* r : {&m_.zbf5Rect, &m_.zbf4Rect, &m_.zbf3Rect, &m_.zbRect, &m_.volRect}) {
            if (r->height != 0) return static_cast<float>(r->bottom());
        }
    } else if (m_.m_bheriflag && settings.btirbflag) {
        yb = static_cast<float>(m_.zbRect.bottom());
    }
    return yb;
}

void DataFxtDrawViewEx::drawKLine(QPainter& p) const {
    if (!m_.dataFlag) return;
    const FxtRect& k = m_.kLineRect;
    const SlotMap columns = slotMap(k.x);
    const float h = halfWidth();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const SlotRange range = slotRange();
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const bool dotLine = IsDotLine(setcode);

    // Cost line of the security's own trades.
    std::optional<float> cost;
    if ((settings.m_bjymm_bst && m_.periodIndex == 4) || settings.m_bjymm_cbx) {
        if (state.ownTrades && state.ownTrades->contains(QStringLiteral("cccbj"))) {
            const float c = state.ownTrades->value(QStringLiteral("cccbj")).toFloat();
            if (m_.m_MinPrice <= c && c <= m_.m_MaxPrice) cost = c;
        }
    }

    const float yb = dateLabelY();

    const bool noCandles = replacesCandles();
    const bool overlayOn = !m_.m_AnalyseData_LayZs.empty() && settings.m_nautolayType_fxt >= 1 && state.layPeriod &&
                           (m_.m_bdynaMode || settings.btirbflag) && m_.IsRightLay();
    float base = kNoValue;
    float firstOpen = 0;
    QString labelText;
    bool labelled = false;
    bool leftDrawn = false;
    int lastSlot = -1;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    {
        // The overlay goes over the candles: its batch is sent after theirs.
        FxtSurfaceBatch overlay(p, 0.75);
        FxtSurfaceBatch batch(p, 0.75);
        for (int i = range.first; i < range.end; ++i) {
            if (m_.m_LeftNum < 0 || m_.m_LeftNum + i >= count) break;
            if (m_.m_LeftNum + i < 0) continue;
            lastSlot = i;
            const int at = m_.m_LeftNum + i;
            const Analyse_Unit& bar = m_.m_AnalyseData[static_cast<std::size_t>(at)];
            const Analyse_Unit& prev = m_.m_AnalyseData[static_cast<std::size_t>(at > 0 ? at - 1 : at)];
            const Analyse_Unit* lay = overlayOn ? m_.GetZsUnit(bar.date, at) : nullptr;
            const float x = columns.x(i);
            if (i == range.first) firstOpen = bar.openp;
            if (lay && !usable(base)) {
                base = lay->openp;
                if (std::fabs(base) < 0.00001f) base = kNoValue;
            }
            const bool drawOverlay = lay && usable(base);
            // Date labels: the first bar that takes part draws the left one.
            if (i >= 0 && ((i > 0 && m_.m_bdynaMode && m_.m_bzsmode) || m_.m_bkivvertmode || m_.m_bjyanalyseflag ||
                           m_.m_bheriflag)) {
                // Only the first and the last bar that take part show a text:
                // the texts between are not made.
                labelled = true;
                if (!leftDrawn) {
                    leftDrawn = true;
                    labelText = dateLabel(bar.date);
                    if (!labelText.isEmpty()) {
                        batch.flush();
                        overlay.flush();
                        drawDateText(p, labelText, k.x, yb, colours.HQ_TIMECOLOR2);
                    }
                }
            }
            if (i < paintFrom_ || bar.highp > m_.m_MaxPrice || bar.lowp < m_.m_MinPrice) continue;
            const float yC = getYPos(bar.closep, 1), yO = getYPos(bar.openp, 1);
            const float yH = getYPos(bar.highp, 1), yL = getYPos(bar.lowp, 1);

            if (dotLine) {
                if (usable(x) && usable(yC)) batch.fill(colours.HQ_KPCOLOR, QRectF(x - 1.5, yC - 1.5, 3, 3));
                continue;
            }
            if (!noCandles && usable(yC) && usable(yO) && usable(yH) && usable(yL)) {
                const QColor c = bar.closep > bar.openp   ? colours.HQ_KPCOLOR
                                 : bar.closep < bar.openp ? colours.HQ_KNCOLOR2
                                                          : colours.HQ_LEVELCOLOR;
                if (settings.nklinetype == 2) {
                    batch.line(c, QLineF(x, yH, x, yL));
                    batch.line(c, QLineF(x, yO, x - 1.5, yO));
                    batch.line(c, QLineF(x, yC, x + 1.5, yC));
                } else if (bar.closep != bar.openp) {
                    const float top = std::min(yO, yC), bottom = std::max(yO, yC);
                    batch.line(c, QLineF(x, yL, x, bottom));
                    batch.line(c, QLineF(x, yH, x, top));
                    const QRectF body(x - h, top, 2 * h, bottom - top);
                    const bool hollow = bar.closep > bar.openp && settings.nklinetype != 0;
                    batch.body(hollow ? colours.HQ_BACKCOLOR : c, c, body);
                } else {
                    batch.line(c, QLineF(x - h, yC, x + h, yC));
                    batch.line(c, QLineF(x, yL, x, yH));
                }
                if (drawOverlay) {
                    const auto lp = [&](float v) { return getYPos(((v - base) / base + 1) * firstOpen, 1); };
                    const float oC = lp(lay->closep), oO = lp(lay->openp), oH = lp(lay->highp), oL = lp(lay->lowp);
                    const QColor& oc = colours.PZDJSZ_FxtDjColor1;
                    if (settings.blay_AmeriLine || lay->closep == lay->openp) {
                        if (settings.blay_AmeriLine) {
                            overlay.line(oc, QLineF(x, oH, x, oL));
                            overlay.line(oc, QLineF(x, oO, x - 1.5, oO));
                            overlay.line(oc, QLineF(x, oC, x + 1.5, oC));
                        } else {
                            overlay.line(oc, QLineF(x - h, oC, x + h, oC));
                            overlay.line(oc, QLineF(x, oL, x, oH));
                        }
                    } else {
                        const float top = std::min(oO, oC), bottom = std::max(oO, oC);
                        overlay.line(oc, QLineF(x, oL, x, bottom));
                        overlay.line(oc, QLineF(x, oH, x, top));
                        const QRectF body(x - h, top, 2 * h, bottom - top);
                        const bool hollow = lay->closep > lay->openp && settings.nklinetype != 0;
                        overlay.body(hollow ? colours.HQ_BACKCOLOR : oc, oc, body);
                    }
                }
            }

            // Own trades: a dot on the candle and a connector to the mark.
            if (settings.m_bjymm_bst && m_.periodIndex == 4) {
                const OwnTrade t = ownTradeOf(bar.date);
                if (t.buy || t.sell) {
                    const QString name = t.buy && t.sell ? QStringLiteral("btn_jy_t")
                                         : t.buy         ? QStringLiteral("btn_jy_b")
                                                         : QStringLiteral("btn_jy_s");
                    const QImage image = skinImage ? skinImage(QStringLiteral("KivCore"), name) : QImage();
                    const float mh = image.isNull() ? 0.0f : static_cast<float>(image.height());
                    const QColor& mc = t.buy && t.sell ? colours.GGKEX_TColor
                                       : t.buy         ? colours.GGKEX_BColor
                                                       : colours.GGKEX_SColor;
                    const float y = ownTradeY(t, bar, prev, yH, yL, mh);
                    batch.flush();
                    overlay.flush();
                    p.save();
                    p.setRenderHint(QPainter::Antialiasing, true);
                    p.setPen(Qt::NoPen);
                    p.setBrush(mc);
                    const bool below = yL < y;
                    p.drawEllipse(QPointF(x, below ? yL + 4 : yH - 4), 2, 2);
                    QPen pen(mc, 1);
                    pen.setCapStyle(Qt::FlatCap);
                    p.setPen(pen);
                    p.drawLine(below ? QLineF(x, yL + 4, x, y) : QLineF(x, yH - 4, x, y + mh));
                    p.restore();
                }
            }
        }
    }

    // The marks placed before painting.
    for (const FxtMark& mark : marks_) {
        if (mark.kind == FxtMark::kCqcxHit || !skinImage) continue;
        const QImage image = skinImage(QStringLiteral("KivCore"), mark.image);
        if (!image.isNull()) p.drawImage(mark.rect, image);
    }

    if (lastSlot >= 0 && labelled) {
        const Analyse_Unit& bar = m_.m_AnalyseData[static_cast<std::size_t>(m_.m_LeftNum + lastSlot)];
        // A period without text (9) keeps the one of the loop, which has none.
        const QString text = dateLabel(bar.date);
        if (!text.isEmpty())
            drawDateText(p, text, k.x + k.width - textSize(text, 11).width(), yb, colours.HQ_TIMECOLOR2);
    }

    if (dotLine) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(colours.HQ_KPCOLOR, 1);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        std::optional<QPointF> last;
        for (int i = 0; i < m_.m_DrawNum; ++i) {
            if (m_.m_LeftNum + i >= count || m_.m_LeftNum + i < 0) continue;
            const float x = columns.x(i);
            const float y = getYPos(m_.m_AnalyseData[static_cast<std::size_t>(m_.m_LeftNum + i)].closep, 1);
            if (!usable(x) || !usable(y)) {
                if (last) break;
                continue;
            }
            if (last) p.drawLine(*last, QPointF(x, y));
            last = QPointF(x, y);
        }
    }

    if (cost && settings.m_bjymm_cbx) {
        QPen pen(colours.GGKEX_CbxColor, 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({5, 3});
        p.setPen(pen);
        const float y = getYPos(*cost, 1);
        p.drawLine(QLineF(k.x + 1, y, k.x + k.width - 2, y));
    }
    p.restore();

    if (!dotLine) {
        drawQuekou(p);
        if (m_.m_bshowtopzbflag) drawZb(p, k, m_.m_ZbDataTop, m_.m_ntopzbindex, 0);
    }
}

// ---- Price gaps ----

std::vector<DataFxtDrawViewEx::Gap> DataFxtDrawViewEx::findGaps() const {
    std::vector<Gap> gaps;
    if (settings.nmaxqknum <= 0 || !state.showQk || replacesCandles()) return gaps;
    const SlotRange range = slotRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const auto bar = [&](int slot) -> const Analyse_Unit& {
        return m_.m_AnalyseData[static_cast<std::size_t>(m_.m_LeftNum + slot)];
    };
    // The newest bar on screen is never an origin; a window the bars do not
    // fill starts from the newest bar there is.
    const int last = std::min(range.end, count - m_.m_LeftNum);
    for (int j = last - 2; j >= range.first; --j) {
        if (m_.m_LeftNum < 0 || static_cast<int>(gaps.size()) >= settings.nmaxqknum) break;
        if (m_.m_LeftNum + j >= count) break;
        if (m_.m_LeftNum + j < 0) continue;
        const Analyse_Unit& B = bar(j);
        bool upOpen = true, downOpen = true;
        float upEdge = -1, downEdge = -1;
        for (int k = j + 1; k < range.end && (upOpen || downOpen); ++k) {
            if (m_.m_LeftNum + k >= count) break;
            const Analyse_Unit& R = bar(k);
            if (upOpen) {
                if (B.highp >= R.lowp) upOpen = false;
                else upEdge = upEdge == -1 ? R.lowp : std::min(upEdge, R.lowp);
            }
            if (downOpen) {
                if (R.highp >= B.lowp) downOpen = false;
                else downEdge = downEdge == -1 ? R.highp : std::max(downEdge, R.highp);
            }
        }
        if (upOpen && upEdge != -1) gaps.push_back({j, true, B.highp, upEdge});
        if (static_cast<int>(gaps.size()) >= settings.nmaxqknum) break;
        if (downOpen && downEdge != -1) gaps.push_back({j, false, downEdge, B.lowp});
    }
    return gaps;
}

QString DataFxtDrawViewEx::gapLabel(const Gap& g) const {
    const int decimals = std::clamp(m_.currInfo ? m_.currInfo->xsflag : 2, 0, 6);
    return QString::number(static_cast<double>(g.top), 'f', decimals) + QLatin1Char('-') +
           QString::number(static_cast<double>(g.bottom), 'f', decimals);
}

QPointF DataFxtDrawViewEx::gapLabelAt(const Gap& g, const QSizeF& size) const {
    const FxtRect& k = m_.kLineRect;
    const double xs = static_cast<double>(slotMap(k.x).x(g.slot)) + halfWidth();
    const double right = k.x + k.width;
    const double x = std::max<double>(k.x + 2, std::min(xs + 2, right - 2 - size.width()));
    const double y = g.up ? getYPos(g.bottom, 1) : getYPos(g.top, 1) - size.height();
    return {x, y};
}

void DataFxtDrawViewEx::drawQuekou(QPainter& p) const {
    const std::vector<Gap> gaps = findGaps();
    if (gaps.empty()) return;
    const FxtRect& k = m_.kLineRect;
    const SlotMap columns = slotMap(k.x);
    const float h = halfWidth();
    const double right = k.x + k.width;
    p.save();
    for (const Gap& g : gaps) {
        const double xs = static_cast<double>(columns.x(g.slot)) + h;
        const float yT = getYPos(g.top, 1), yB = getYPos(g.bottom, 1);
        p.fillRect(QRectF(xs, yT + 0.5, right - xs, std::max(0.5, (yB - 1.0) - yT)), colours.GGK_QK);
        if (!settings.bshowqkdata) continue;
        const QString text = gapLabel(g);
        const QPointF at = gapLabelAt(g, textSize(text, 11));
        drawText11(p, text, at.x(), at.y(), colours.HQ_TIMECOLOR2);
    }
    p.restore();
}

}  // namespace kiv::charts
