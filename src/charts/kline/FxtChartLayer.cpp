#include "charts/kline/FxtChartLayer.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "charts/kline/FxtModel.h"
#include "formula/calc_series.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

bool valid(float v) { return std::isfinite(v) && v != kNoValue; }

QColor colourOf(const _EKIVCOLORREF& c, const QColor& fallback) {
    // An unset record (all components 0 and no alpha) keeps the fallback.
    if (c.red < 0 || c.green < 0 || c.blue < 0 || (c.red == 0 && c.green == 0 && c.blue == 0 && c.alpha == 0))
        return fallback;
    return toQColor(EKivGetData::GetNSColor(c));
}

QRectF rectOf(const FxtRect& r) { return {r.x, r.y, r.width, r.height}; }

// A pane with its outputs and value range.
struct PaneView {
    QRectF rect;
    const std::vector<zb_Unit>* data;
    int formula;
    float maxv;
    float minv;
};

class Painter {
public:
    Painter(QPainter& p, const FxtModel& m, const FxtChartColours& c, const QFont& f)
        : p_(p), m_(m), c_(c), font_(f) {
        const FxtModel::Window w = m.visibleWindow();
        first_ = std::max(0, w.first);
        end_ = std::min(static_cast<int>(m.m_AnalyseData.size()), first_ + std::max(0, w.count));
    }

    void frame(const QRectF& r) {
        if (r.height() <= 0 || r.width() <= 0) return;
        p_.setPen(QPen(c_.grid, 1, Qt::DotLine));
        for (int i = 1; i < 4; ++i) {
            const double y = std::round(r.top() + r.height() * i / 4) + 0.5;
            p_.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
        p_.setPen(QPen(c_.frame, 1));
        p_.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    double slotX(int i) const { return m_.kLineRect.x + m_.m_nleftblank + (i - first_) * m_.dPer; }
    double centreX(int i) const { return slotX(i) + m_.m_dWidth * 0.5; }

    void candles() {
        const QRectF clip = rectOf(m_.kLineRect);
        if (m_.m_PricePerUnit <= 0 || clip.height() <= 0) return;
        p_.save();
        p_.setClipRect(clip);
        for (int i = first_; i < end_; ++i) {
            const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(i)];
            const bool rising = b.closep >= b.openp;
            const QColor colour = rising ? c_.up : c_.down;
            const double x = centreX(i);
            const double hi = m_.getYPos(b.highp, 1), lo = m_.getYPos(b.lowp, 1);
            const double yo = m_.getYPos(b.openp, 1), yc = m_.getYPos(b.closep, 1);
            p_.setPen(QPen(colour, 1));
            p_.drawLine(QPointF(x, hi), QPointF(x, std::min(yo, yc)));
            p_.drawLine(QPointF(x, std::max(yo, yc)), QPointF(x, lo));
            const QRectF body(slotX(i), std::min(yo, yc), std::max<double>(m_.m_dWidth, 1), std::max(std::fabs(yo - yc), 1.0));
            if (rising && m_.m_dWidth > 2) {
                p_.setBrush(Qt::NoBrush);
                p_.drawRect(body.adjusted(0.5, 0.5, -0.5, -0.5));
            } else {
                p_.fillRect(body, colour);
            }
        }
        p_.restore();
    }

    void lines(const PaneView& pane, bool priceScale) {
        if (pane.rect.height() <= 0 || !pane.data || pane.data->empty()) return;
        const std::optional<FxtFormulaTraits> traits =
            m_.calcEngine() ? m_.calcEngine()->traits(pane.formula) : std::nullopt;
        if (!traits) return;
        const bool ranged = valid(pane.maxv) && valid(pane.minv) && pane.maxv > pane.minv;
        if (!priceScale && !ranged) return;
        const auto y = [&](float v) {
            if (priceScale) return static_cast<double>(m_.getYPos(v, 1));
            return pane.rect.bottom() - (v - pane.minv) / (pane.maxv - pane.minv) * pane.rect.height();
        };
        p_.save();
        p_.setClipRect(pane.rect);
        p_.setRenderHint(QPainter::Antialiasing, true);
        const int end = std::min(end_, static_cast<int>(pane.data->size()));
        for (int line = 1; line <= traits->lineCount; ++line) {
            const int style = line <= static_cast<int>(traits->lineStyles.size())
                                  ? traits->lineStyles[static_cast<std::size_t>(line - 1)]
                                  : 0;
            if (style == 255) continue;
            const QColor colour = c_.lines[static_cast<std::size_t>((line - 1) % 6)];
            if (style == 1 || style == 2) {
                sticks(pane, line, style, end, y);
                continue;
            }
            QPainterPath path;
            bool open = false;
            for (int i = first_; i < end; ++i) {
                const float v = (*pane.data)[static_cast<std::size_t>(i)].GetValue(line);
                if (!valid(v)) {
                    open = false;
                    continue;
                }
                const QPointF at(centreX(i), y(v));
                if (open) path.lineTo(at);
                else path.moveTo(at);
                open = true;
            }
            p_.strokePath(path, QPen(colour, 1));
        }
        p_.restore();
    }

    template <typename Y>
    void sticks(const PaneView& pane, int line, int style, int end, const Y& y) {
        const double base = style == 1 ? pane.rect.bottom() : std::clamp(y(0), pane.rect.top(), pane.rect.bottom());
        for (int i = first_; i < end; ++i) {
            const float v = (*pane.data)[static_cast<std::size_t>(i)].GetValue(line);
            if (!valid(v)) continue;
            bool rising;
            if (style == 1) {
                const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(i)];
                rising = b.closep >= b.openp;
            } else {
                rising = v >= 0;
            }
            const QColor colour = rising ? c_.up : c_.down;
            const double top = y(v);
            if (style == 1) {
                const QRectF bar(slotX(i), std::min(top, base), std::max<double>(m_.m_dWidth, 1), std::fabs(base - top));
                p_.setPen(QPen(colour, 1));
                if (rising && m_.m_dWidth > 2) p_.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
                else p_.fillRect(bar, colour);
            } else {
                p_.setPen(QPen(colour, 1));
                p_.drawLine(QPointF(centreX(i), base), QPointF(centreX(i), top));
            }
        }
    }

    void axis(const PaneView& pane, bool priceScale, int decimals) {
        if (pane.rect.height() <= 0) return;
        float hi = pane.maxv, lo = pane.minv;
        if (priceScale) {
            hi = m_.m_MaxPrice;
            lo = m_.m_MinPrice;
        }
        if (!valid(hi) || !valid(lo) || hi <= lo) return;
        p_.setFont(font_);
        p_.setPen(c_.text);
        const double x = pane.rect.right() + 4;
        const int steps = priceScale ? 4 : 2;
        const QFontMetricsF metrics(font_);
        for (int i = 0; i <= steps; ++i) {
            const double value = lo + (hi - lo) * i / steps;
            double yy = pane.rect.bottom() - pane.rect.height() * i / steps;
            yy = std::clamp(yy + metrics.ascent() / 2 - 1, pane.rect.top() + metrics.ascent(), pane.rect.bottom() - 1);
            p_.drawText(QPointF(x, yy), text(value, decimals));
        }
    }

    void dates(double bottom) {
        if (first_ >= end_) return;
        p_.setFont(font_);
        p_.setPen(c_.text);
        const QFontMetricsF metrics(font_);
        const auto date = [](int d) { return QString::asprintf("%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100); };
        const QString left = date(m_.m_AnalyseData[static_cast<std::size_t>(first_)].date);
        const QString right = date(m_.m_AnalyseData[static_cast<std::size_t>(end_ - 1)].date);
        const double y = bottom + metrics.ascent() + 1;
        p_.drawText(QPointF(m_.kLineRect.x + 2, y), left);
        p_.drawText(QPointF(m_.kLineRect.x + m_.kLineRect.width - metrics.horizontalAdvance(right) - 2, y), right);
    }

private:
    static QString text(double value, int decimals) {
        if (std::fabs(value) >= 100000000) return QString::number(value / 100000000, 'f', 2) + QStringLiteral("亿");
        if (std::fabs(value) >= 100000) return QString::number(value / 10000, 'f', 1) + QStringLiteral("万");
        // Large values (volumes) carry no decimals.
        return QString::number(value, 'f', std::fabs(value) >= 10000 ? 0 : decimals);
    }

    QPainter& p_;
    const FxtModel& m_;
    const FxtChartColours& c_;
    QFont font_;
    int first_ = 0;
    int end_ = 0;
};

}  // namespace

FxtChartColours fxtChartColours(const EKivGetData* getdata) {
    FxtChartColours c{QColor(255, 255, 255), QColor(200, 200, 205), QColor(225, 225, 230), QColor(90, 90, 95),
                      QColor(230, 40, 40),   QColor(20, 160, 60),   QColor(120, 120, 120),
                      {QColor(40, 40, 40), QColor(230, 150, 0), QColor(200, 0, 200), QColor(0, 140, 0),
                       QColor(0, 90, 220), QColor(120, 120, 120)}};
    if (!getdata) return c;
    const tagEKIVCLRCFG& cfg = getdata->colorcfg();
    c.back = colourOf(cfg.HQ_BACKCOLOR, c.back);
    c.frame = colourOf(cfg.HQ_AXISCOLOR, c.frame);
    c.grid = colourOf(cfg.HQ_AXISCOLOR_BASE, c.grid);
    c.text = colourOf(cfg.HQ_GRAPHCOLOR, c.text);
    c.up = colourOf(cfg.HQ_KPCOLOR, c.up);
    c.down = colourOf(cfg.HQ_KNCOLOR, c.down);
    c.level = colourOf(cfg.HQ_LEVELCOLOR, c.level);
    for (std::size_t i = 0; i < c.lines.size(); ++i) c.lines[i] = colourOf(cfg.HQ_ZBCOLOR[i], c.lines[i]);
    return c;
}

void paintFxtChart(QPainter& painter, const FxtModel& model, const FxtChartColours& colours, const QFont& font,
                   double width, double height) {
    painter.fillRect(QRectF(0, 0, width, height), colours.back);
    Painter p(painter, model, colours, font);
    const PaneView panes[] = {
        {rectOf(model.kLineRect), &model.m_ZbDataTop, model.m_ntopzbindex, model.m_MaxZb_top, model.m_MinZb_top},
        {rectOf(model.volRect), &model.m_ZbDataMid, model.m_nmidzbindex, model.m_MaxZb_mid, model.m_MinZb_mid},
        {rectOf(model.zbRect), &model.m_ZbData, model.m_nbotzbindex, model.m_MaxZb, model.m_MinZb},
        {rectOf(model.zbf3Rect), &model.m_ZbDataf3, model.m_nf3zbindex, model.m_MaxZb_f3, model.m_MinZb_f3},
        {rectOf(model.zbf4Rect), &model.m_ZbDataf4, model.m_nf4zbindex, model.m_MaxZb_f4, model.m_MinZb_f4},
        {rectOf(model.zbf5Rect), &model.m_ZbDataf5, model.m_nf5zbindex, model.m_MaxZb_f5, model.m_MinZb_f5},
    };
    const bool shown[] = {model.m_bshowtopzbflag, model.m_bshowmidzbflag, model.m_bshowbotzbflag,
                          model.m_bshowf3zbflag,  model.m_bshowf4zbflag,  model.m_bshowf5zbflag};
    double bottom = model.kLineRect.bottom();
    for (const PaneView& pane : panes) {
        p.frame(pane.rect);
        if (pane.rect.height() > 0) bottom = std::max(bottom, pane.rect.bottom());
    }
    if (!model.dataFlag || model.m_AnalyseData.empty()) return;
    const int decimals = model.currInfo ? (model.currInfo->zsflag ? 2 : model.currInfo->xsflag) : 2;
    p.candles();
    for (std::size_t i = 0; i < std::size(panes); ++i) {
        if (!shown[i]) continue;
        p.lines(panes[i], i == 0);
        p.axis(panes[i], i == 0, i == 0 ? decimals : 2);
    }
    p.dates(bottom);
}

}  // namespace kiv::charts
