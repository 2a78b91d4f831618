#include "charts/kline/FxtChartLayer.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include "charts/kline/ChartPaneThreads.h"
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

// Marks of one colour that follow each other along the bars, drawn
// together. Within a run the order of the marks does not show (each pixel
// gets the same colour however often and in whatever order it is painted),
// so a window of thousands of bars costs a few pen changes and calls per
// run instead of several per bar. Where the painter fills rectangles on
// whole device pixels, filled rectangles that cover the same pixel columns
// and overlap are merged into one: bars narrower than a pixel mostly stack.
class SameColourRun {
public:
    SameColourRun(QPainter& p, int bars) : p_(p) {
        lines_.reserve(static_cast<std::size_t>(std::max(2 * bars, 0)));
        const QPainter::CompositionMode mode = p.compositionMode();
        pixelFills_ = p.deviceTransform().type() == QTransform::TxNone && !p.testRenderHint(QPainter::Antialiasing) &&
                      p.opacity() >= 1.0 && mode == QPainter::CompositionMode_SourceOver;
    }

    void colour(const QColor& c) {
        if (started_ && c == colour_) return;
        flush();
        colour_ = c;
        started_ = true;
    }
    void line(const QLineF& l) { lines_.push_back(l); }
    void outline(const QRectF& r) { outlines_.push_back(r); }
    void fill(const QRectF& r) {
        if (!pixelFills_ || colour_.alpha() != 255) {
            fills_.push_back(r);
            return;
        }
        // The device pixels QPainter::fillRect covers for `r`.
        int x1 = qRound(r.x()), x2 = qRound(r.right());
        int y1 = qRound(r.y()), y2 = qRound(r.bottom());
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        if (x1 == x2 || y1 == y2) return;
        if (!columns_.empty()) {
            QRect& last = columns_.back();
            if (last.left() == x1 && last.right() + 1 == x2 && y1 <= last.bottom() + 1 && last.top() <= y2) {
                last.setTop(std::min(last.top(), y1));
                last.setBottom(std::max(last.bottom(), y2 - 1));
                return;
            }
        }
        columns_.emplace_back(x1, y1, x2 - x1, y2 - y1);
    }

    void flush() {
        if (!lines_.empty() || !outlines_.empty()) p_.setPen(QPen(colour_, 1));
        if (!lines_.empty()) p_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        if (!outlines_.empty()) {
            p_.setBrush(Qt::NoBrush);
            p_.drawRects(outlines_.data(), static_cast<int>(outlines_.size()));
        }
        for (const QRectF& r : fills_) p_.fillRect(r, colour_);
        for (const QRect& r : columns_) p_.fillRect(r, colour_);
        lines_.clear();
        outlines_.clear();
        fills_.clear();
        columns_.clear();
    }

private:
    QPainter& p_;
    QColor colour_;
    bool started_ = false;
    bool pixelFills_ = false;
    std::vector<QLineF> lines_;
    std::vector<QRectF> outlines_;
    std::vector<QRectF> fills_;
    std::vector<QRect> columns_;
};

// The style of each line of a pane's formula (255: not drawn); empty when
// the pane draws nothing.
std::vector<int> lineStyles(const FxtModel& m, const PaneView& pane, bool priceScale) {
    if (pane.rect.height() <= 0 || !pane.data || pane.data->empty()) return {};
    const std::optional<FxtFormulaTraits> traits = m.calcEngine() ? m.calcEngine()->traits(pane.formula) : std::nullopt;
    if (!traits) return {};
    const bool ranged = valid(pane.maxv) && valid(pane.minv) && pane.maxv > pane.minv;
    if (!priceScale && !ranged) return {};
    std::vector<int> out;
    for (int line = 1; line <= traits->lineCount; ++line)
        out.push_back(line <= static_cast<int>(traits->lineStyles.size())
                          ? traits->lineStyles[static_cast<std::size_t>(line - 1)]
                          : 0);
    return out;
}

class Painter {
public:
    Painter(QPainter& p, const FxtModel& m, const FxtChartColours& c) : p_(p), m_(m), c_(c) {
        const FxtModel::Window w = m.visibleWindow();
        first_ = std::max(0, w.first);
        end_ = std::min(static_cast<int>(m.m_AnalyseData.size()), first_ + std::max(0, w.count));
    }

    double slotX(int i) const { return m_.kLineRect.x + m_.m_nleftblank + (i - first_) * m_.dPer; }
    double centreX(int i) const { return slotX(i) + m_.m_dWidth * 0.5; }

    void candles() {
        const QRectF clip = rectOf(m_.kLineRect);
        if (m_.m_PricePerUnit <= 0 || clip.height() <= 0) return;
        p_.save();
        p_.setClipRect(clip);
        SameColourRun run(p_, end_ - first_);
        for (int i = first_; i < end_; ++i) {
            const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(i)];
            const bool rising = b.closep >= b.openp;
            run.colour(rising ? c_.up : c_.down);
            const double x = centreX(i);
            const double hi = m_.getYPos(b.highp, 1), lo = m_.getYPos(b.lowp, 1);
            const double yo = m_.getYPos(b.openp, 1), yc = m_.getYPos(b.closep, 1);
            run.line(QLineF(x, hi, x, std::min(yo, yc)));
            run.line(QLineF(x, std::max(yo, yc), x, lo));
            const QRectF body(slotX(i), std::min(yo, yc), std::max<double>(m_.m_dWidth, 1), std::max(std::fabs(yo - yc), 1.0));
            if (rising && m_.m_dWidth > 2) run.outline(body.adjusted(0.5, 0.5, -0.5, -0.5));
            else run.fill(body);
        }
        run.flush();
        p_.restore();
    }

    // Lines `from` to `to` of the pane; with `columns` (whole points from
    // the first up to the second) only the marks that reach them, clipped
    // to them.
    void lines(const PaneView& pane, bool priceScale, int from = 1, int to = INT_MAX,
               const std::pair<int, int>* columns = nullptr) {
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
        if (columns) {
            // Whole points on both sides, so that neighbouring strips
            // share their edge exactly at whole-number pixel ratios.
            const int top = static_cast<int>(std::floor(pane.rect.top())) - 2;
            p_.setClipRect(QRect(columns->first, top, columns->second - columns->first,
                                 static_cast<int>(std::ceil(pane.rect.bottom())) + 2 - top),
                           Qt::IntersectClip);
            reach_ = {columns->first - 2.0, columns->second + 2.0};
        }
        p_.setRenderHint(QPainter::Antialiasing, true);
        const int end = std::min(end_, static_cast<int>(pane.data->size()));
        std::vector<QPointF> points;
        points.reserve(static_cast<std::size_t>(std::max(end - first_, 0)));
        for (int line = std::max(from, 1); line <= std::min(to, traits->lineCount); ++line) {
            const int style = line <= static_cast<int>(traits->lineStyles.size())
                                  ? traits->lineStyles[static_cast<std::size_t>(line - 1)]
                                  : 0;
            if (style == 255) continue;
            if (style == 1 || style == 2) {
                sticks(pane, line, style, end, y);
                continue;
            }
            const QColor colour = c_.lines[static_cast<std::size_t>((line - 1) % 6)];
            // Each unbroken stretch of values is one polyline; the points go
            // straight to the stroker without building a path first.
            p_.setPen(QPen(colour, 1));
            points.clear();
            const auto stroke = [&] {
                if (points.size() >= 2) p_.drawPolyline(points.data(), static_cast<int>(points.size()));
                points.clear();
            };
            for (int i = first_; i < end; ++i) {
                const float v = (*pane.data)[static_cast<std::size_t>(i)].GetValue(line);
                if (!valid(v)) {
                    stroke();
                    continue;
                }
                points.emplace_back(centreX(i), y(v));
            }
            stroke();
        }
        p_.restore();
        reach_ = {-INFINITY, INFINITY};
    }

    template <typename Y>
    void sticks(const PaneView& pane, int line, int style, int end, const Y& y) {
        const double base = style == 1 ? pane.rect.bottom() : std::clamp(y(0), pane.rect.top(), pane.rect.bottom());
        SameColourRun run(p_, end - first_);
        for (int i = first_; i < end; ++i) {
            if (slotX(i) + std::max<double>(m_.m_dWidth, 1) < reach_.first || slotX(i) > reach_.second) continue;
            const float v = (*pane.data)[static_cast<std::size_t>(i)].GetValue(line);
            if (!valid(v)) continue;
            bool rising;
            if (style == 1) {
                const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(i)];
                rising = b.closep >= b.openp;
            } else {
                rising = v >= 0;
            }
            run.colour(rising ? c_.up : c_.down);
            const double top = y(v);
            if (style == 1) {
                const QRectF bar(slotX(i), std::min(top, base), std::max<double>(m_.m_dWidth, 1), std::fabs(base - top));
                if (rising && m_.m_dWidth > 2) run.outline(bar.adjusted(0.5, 0.5, -0.5, -0.5));
                else run.fill(bar);
            } else {
                run.line(QLineF(centreX(i), base, centreX(i), top));
            }
        }
        run.flush();
    }

private:
    QPainter& p_;
    const FxtModel& m_;
    const FxtChartColours& c_;
    int first_ = 0;
    int end_ = 0;
    // The x range of the marks a stick line draws (logical points).
    std::pair<double, double> reach_{-INFINITY, INFINITY};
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

namespace {

// Strips a stick line of a lower pane is drawn in at once, from this many
// bars in the window.
constexpr int kStrips = 3;
constexpr int kStripBars = 1500;

// A pane of the chart: its clip, outputs and range; the main pane carries
// the candles too.
struct ChartPane {
    PaneView view;
    bool main;
};

std::vector<ChartPane> shownPanes(const FxtModel& model) {
    const auto plot = [&](const FxtRect& pane) { return rectOf(model.plotArea(pane)); };
    const ChartPane panes[] = {
        {{rectOf(model.kLineRect), &model.m_ZbDataTop, model.m_ntopzbindex, model.m_MaxZb_top, model.m_MinZb_top},
         true},
        {{plot(model.volRect), &model.m_ZbDataMid, model.m_nmidzbindex, model.m_MaxZb_mid, model.m_MinZb_mid}, false},
        {{plot(model.zbRect), &model.m_ZbData, model.m_nbotzbindex, model.m_MaxZb, model.m_MinZb}, false},
        {{plot(model.zbf3Rect), &model.m_ZbDataf3, model.m_nf3zbindex, model.m_MaxZb_f3, model.m_MinZb_f3}, false},
        {{plot(model.zbf4Rect), &model.m_ZbDataf4, model.m_nf4zbindex, model.m_MaxZb_f4, model.m_MinZb_f4}, false},
        {{plot(model.zbf5Rect), &model.m_ZbDataf5, model.m_nf5zbindex, model.m_MaxZb_f5, model.m_MinZb_f5}, false},
    };
    const bool shown[] = {model.m_bshowtopzbflag, model.m_bshowmidzbflag, model.m_bshowbotzbflag,
                          model.m_bshowf3zbflag,  model.m_bshowf4zbflag,  model.m_bshowf5zbflag};
    std::vector<ChartPane> out;
    for (std::size_t i = 0; i < std::size(panes); ++i)
        if (i == 0 || (shown[i] && panes[i].view.rect.height() > 0)) out.push_back(panes[i]);
    if (!shown[0]) out.front().view.data = nullptr;  // the candles alone
    return out;
}

void paintPane(QPainter& painter, const FxtModel& model, const FxtChartColours& colours, const ChartPane& pane) {
    Painter p(painter, model, colours);
    if (pane.main) p.candles();
    p.lines(pane.view, pane.main);
}

}  // namespace

void paintFxtChart(QPainter& painter, const FxtModel& model, const FxtChartColours& colours) {
    if (!model.dataFlag || model.m_AnalyseData.empty()) return;
    for (const ChartPane& pane : shownPanes(model)) paintPane(painter, model, colours, pane);
}

void paintFxtChart(QImage& image, const FxtModel& model, const FxtChartColours& colours) {
    if (!model.dataFlag || model.m_AnalyseData.empty()) return;
    const qreal dpr = image.devicePixelRatio();
    const std::vector<ChartPane> panes = shownPanes(model);
    std::vector<QRectF> rects;
    for (const ChartPane& pane : panes) rects.push_back(pane.view.rect);
    const std::vector<ChartRowGroup> groups = chartRowGroups(rects, dpr);
    const int bars = model.visibleWindow().count;
    if (groups.size() < 2 || bars < kConcurrentBars) {
        QPainter painter(&image);
        for (const ChartPane& pane : panes) paintPane(painter, model, colours, pane);
        return;
    }
    using Job = std::function<void(QPainter&)>;
    std::vector<Job> first, then;
    for (const ChartRowGroup& group : groups) {
        const ChartPane& pane = panes[group.panes.front()];
        // A lone lower pane whose first drawn line is a stick line (the
        // volume bars) has that line drawn in strips of whole columns at
        // once, then the rest of its lines over them.
        int stickLine = 0;
        if (group.panes.size() == 1 && !pane.main && bars >= kStripBars && dpr == std::floor(dpr)) {
            const std::vector<int> styles = lineStyles(model, pane.view, false);
            const auto drawn = std::find_if(styles.begin(), styles.end(), [](int s) { return s != 255; });
            if (drawn != styles.end() && (*drawn == 1 || *drawn == 2))
                stickLine = static_cast<int>(drawn - styles.begin()) + 1;
        }
        if (!stickLine) {
            first.push_back([&, members = group.panes](QPainter& p) {
                for (std::size_t one : members) paintPane(p, model, colours, panes[one]);
            });
            continue;
        }
        const int left = static_cast<int>(std::floor(pane.view.rect.left())) - 1;
        const int right = static_cast<int>(std::ceil(pane.view.rect.right())) + 1;
        for (int k = 0; k < kStrips; ++k) {
            const std::pair<int, int> columns{left + (right - left) * k / kStrips,
                                              left + (right - left) * (k + 1) / kStrips};
            first.push_back([&, view = pane.view, stickLine, columns](QPainter& p) {
                Painter(p, model, colours).lines(view, false, stickLine, stickLine, &columns);
            });
        }
        then.push_back([&, view = pane.view, stickLine](QPainter& p) {
            Painter(p, model, colours).lines(view, false, stickLine + 1);
        });
    }
    // No pixel is reached by two jobs of one round.
    paintSideBySide(image, first);
    paintSideBySide(image, then);
}

}  // namespace kiv::charts
