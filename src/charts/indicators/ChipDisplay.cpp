/*
 * Lays out one frame of the chip panel as a list of primitives (lines, rectangles, shapes, texts)
 * and does no painting itself. drawRect is the entry: it adds the background and frame, lets
 * DrawChip pick one of three displays by the model's m_nchiptype, then adds the title and axis
 * labels. The displays read their figures from r_, which is settled at construction, and turn
 * prices into heights through the model. Primitives gather in out_, so the order of calls is the
 * order of the list, and drawRect finally moves that list out to the caller.
 */
#include "charts/indicators/ChipDisplay.h"

#include <algorithm>
#include <cmath>

#include "charts/indicators/ChipModel.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

QColor colour(const _EKIVCOLORREF& c) { return toQColor(EKivGetData::GetNSColor(c)); }

// Stands in when the model shows no result; its largest volume of 0 makes the row and shape
// methods return early.
const ChipResult& emptyResult() {
    static const ChipResult empty;
    return empty;
}

// Takes a figure already multiplied by 100: 12.34 becomes "12.3%".
QString percent(double share) { return QString::asprintf("%.1f%%", share); }

}  // namespace

ChipColours chipColours(const EKivGetData* data) {
    ChipColours c;
    if (!data) return c;
    const tagEKIVCLRCFG& g = data->colorcfg();
    c.back = colour(g.CMFB_BackColor);
    c.axis = colour(g.CMFB_AxisColor);
    c.titleText = colour(g.CMFB_TitleTxtColor);
    c.text = colour(g.CMFB_TxtColor);
    c.text2 = colour(g.CMFB_TxtColor2);
    c.inText = colour(g.CMFB_InTxtColor);
    c.outText = colour(g.CMFB_OutTxtColor);
    c.middle = colour(g.CMFB_MiddleColor);
    c.zb1 = colour(g.CMFB_ZBColor1);
    c.zb2 = colour(g.CMFB_ZBColor2);
    // Entry 0 colours the rows of all bars, and entries 1 to 6 follow the slots of kChipPeriods;
    // the same holds for c.in.
    c.out = {colour(g.CMFB_OutColor0), colour(g.CMFB_OutColor1), colour(g.CMFB_OutColor2), colour(g.CMFB_OutColor3),
             colour(g.CMFB_OutColor4), colour(g.CMFB_OutColor5), colour(g.CMFB_OutColor6)};
    c.in = {colour(g.CMFB_InColor0), colour(g.CMFB_InColor1), colour(g.CMFB_InColor2), colour(g.CMFB_InColor3),
            colour(g.CMFB_InColor4), colour(g.CMFB_InColor5), colour(g.CMFB_InColor6)};
    return c;
}

ChipDisplay::ChipDisplay(const ChipDrawContext& context)
    : c_(context), r_(context.model && context.model->shown() ? *context.model->shown() : emptyResult()) {}

// ---- Primitives ----

void ChipDisplay::line(QPointF a, QPointF b, const QColor& c) {
    ChipPrimitive p;
    p.kind = ChipPrimitive::Kind::Line;
    p.points = QPolygonF{{a, b}};
    p.colour = c;
    out_.push_back(std::move(p));
}

void ChipDisplay::fill(const QRectF& r, const QColor& c) {
    ChipPrimitive p;
    p.kind = ChipPrimitive::Kind::FillRect;
    p.rect = r;
    p.colour = c;
    out_.push_back(std::move(p));
}

void ChipDisplay::DrawRectX(const QRectF& r) {
    ChipPrimitive p;
    p.kind = ChipPrimitive::Kind::StrokeRect;
    p.rect = r;
    p.colour = c_.colours.axis;
    out_.push_back(std::move(p));
}

void ChipDisplay::text(const QString& s, QPointF at, double size, const QColor& c) {
    ChipPrimitive p;
    p.kind = ChipPrimitive::Kind::Text;
    p.rect = QRectF(at, measure(s, size));
    p.text = s;
    p.fontSize = size;
    p.colour = c;
    out_.push_back(std::move(p));
}

// Without a measuring callback texts get an empty size, and positions derived from it treat them
// as having no extent.
QSizeF ChipDisplay::measure(const QString& s, double size) const { return c_.measure ? c_.measure(s, size) : QSizeF(); }

int ChipDisplay::decimals() const {
    // The parent's current decimals serve the printed prices; keys are converted with r_.decimals
    // instead, because the maps were built with those.
    const ChipFxtParent* parent = c_.model ? c_.model->parent() : nullptr;
    return chipDecimals(parent ? parent->GetXsFlag() : r_.decimals);
}

// ---- Frame ----

std::vector<ChipPrimitive> ChipDisplay::drawRect() {
    const double W = c_.width, H = c_.height;
    const double t = c_.model ? c_.model->titleHeightForPanel() : 0;
    const ChipFxtParent* parent = c_.model ? c_.model->parent() : nullptr;
    // Bottom of the K-line area in panel coordinates: the area's height moved down by the title.
    // The text rows must fit below it.
    const double K = (parent ? parent->kLineRect().height() : 0) + t;
    // Added first, so that a painter following the list in order puts everything else on top.
    fill(QRectF(0, 0, W, H), c_.colours.back);
    DrawRectX(QRectF(0, t, W - 1, H - t));
    line({0, K}, {W - 1, K}, c_.colours.axis);
    if (c_.alpha == 1) DrawChip();
    if (c_.heriflag && !c_.btirbflag) {
        const QString title = c_.text(QStringLiteral("筹码分布"));
        // Centres the title vertically in the strip: a strip of 20 and a text of 14 start it at 3.
        const double h = measure(title, 11).height();
        text(title, {0.5, (t - h) / 2}, 11, c_.colours.titleText);
    }
    for (const auto& [price, top] : c_.axis) {
        const double w = measure(price, 11).width();
        // Right-aligned, 3 short of the panel's edge; the label tops do not include the title
        // strip, so t is added.
        text(price, {W - w - 3, top + t}, 11, c_.colours.titleText);
    }
    return std::move(out_);
}

void ChipDisplay::DrawChip() {
    const ChipFxtParent* parent = c_.model ? c_.model->parent() : nullptr;
    // The row and text methods below dereference the parent without a test of their own and rely
    // on this check.
    if (!parent || parent->IsPanningFlag()) return;
    switch (c_.model->m_nchiptype) {
        case 1: DrawChip1(); break;
        case 2: DrawChip2(); break;
        case 3: DrawChip3(); break;
        default: break;
    }
}

// ---- Rows and shapes ----

float ChipDisplay::thinningStep() const {
    // Finds how many price units fit into less than 1.5 units of height, measured upward from the
    // lowest key. At 0.4 per 0.01 of price, three units make 1.2 and four make 1.6, so the step is
    // 0.03. At 2.0 per unit the step is 0, which thins nothing. kMaxThinSteps ends the search when
    // the scale is nearly flat.
    const std::vector<std::int64_t>& keys = r_.m_chipmax_pricearr_show();
    const ChipFxtParent* parent = c_.model->parent();
    if (keys.empty() || !parent) return 0;
    const float u = GetPriceUnit(parent->GetChipXSflag());
    const float p0 = ChipKeyPrice(keys.front(), r_.decimals);
    const float y0 = c_.model->getYPos(p0);
    int k = 0;
    while (k < kMaxThinSteps && std::fabs(y0 - c_.model->getYPos(p0 + static_cast<float>(k + 1) * u)) < 1.5f) ++k;
    return static_cast<float>(k) * u;
}

// The thinning step in keys: rows are compared by key, so two rows a whole
// step apart are never taken as closer by float noise in their prices.
std::int64_t ChipDisplay::stepKeys(float m) const {
    // At two decimals a step of 0.03 becomes 3 keys. A step of 0 lets every row through, since
    // keys ascend.
    const std::optional<std::int64_t> keys = ChipKey(m, r_.decimals);
    return keys ? *keys : 0;
}

void ChipDisplay::row(float price, double volume, const QColor& c) {
    // The largest visible bucket spans the full width and others are in proportion: with a width
    // of 201, half its volume ends at 100. The division relies on the callers having checked that
    // the largest volume is above 0.
    const double y = c_.model->getYPos(price);
    line({0.5, y}, {(c_.width - 1) * volume / r_.m_fmaxvol_show, y}, c);
}

void ChipDisplay::rows(const QColor& below, const QColor& above, bool middleRow) {
    // Without a largest bucket there is no scale for the rows.
    if (!chipHasValue(r_.m_fmaxvol_show) || r_.m_fmaxvol_show <= 0) return;
    const ChipFxtParent& parent = *c_.model->parent();
    // Rows run from the lowest price up, and one is skipped when it lies less than a step above
    // the last one drawn. Skipped rows do not move that mark, so gaps never add up.
    const std::int64_t step = stepKeys(thinningStep());
    const float low = r_.m_minprice_show, high = r_.m_maxprice_show;
    const auto colourOf = [&](float p) { return p <= r_.m_fclosep_show ? below : above; };
    bool drawn = false, largestDrawn = false;
    std::int64_t last = 0;
    for (const std::int64_t key : r_.m_chipmax_pricearr_show()) {
        // Asked again before each row, so hiding the panel abandons the rest, including the two
        // special rows below.
        if (parent.m_bhideflag()) return;
        const float p = ChipKeyPrice(key, r_.decimals);
        if (p < low || p > high) continue;
        if (drawn && key - last < step) continue;
        const double v = r_.GetMapValue3(key);
        if (v < 0.00001) continue;
        row(p, v, colourOf(p));
        drawn = true;
        last = key;
        if (std::fabs(p - r_.m_fmaxvol_price_show) < 0.00001f) largestDrawn = true;
    }
    // Thinning may have skipped the longest row, the one that sets the scale, so it is added
    // afterwards if it was not drawn.
    const float top = r_.m_fmaxvol_price_show;
    if (!largestDrawn && low <= top && top <= high)
        if (const std::optional<std::int64_t> key = ChipKey(top, r_.decimals))
            row(top, r_.GetMapValue3(*key), colourOf(top));
    // Comes last so that the average cost row lies over a chip row at the same height.
    const float middle = r_.m_middle_price_show;
    if (middleRow && chipHasValue(middle) && low <= middle && middle <= high)
        if (const std::optional<std::int64_t> key = ChipKey(middle, r_.decimals))
            row(middle, r_.GetMapValue3(*key), c_.colours.middle);
}

void ChipDisplay::DrawPeriod(int n, float m) {
    const int slot = chipPeriodSlot(n);
    // Without both visible bounds or a positive largest volume there is neither a range nor a
    // scale to draw by.
    if (slot < 0 || !chipHasValue(r_.m_minprice_show) || !chipHasValue(r_.m_maxprice_show) ||
        !chipHasValue(r_.m_fmaxvol_show) || r_.m_fmaxvol_show <= 0)
        return;
    // Builds one filled outline instead of single rows, using the same filter and thinning as
    // rows(). Widths are scaled by the largest bucket of all bars, not of this map, so the shape
    // can be compared with the rows behind it.
    const ChipMap& map = r_.map(n);
    const std::int64_t step = stepKeys(m);
    const float low = r_.m_minprice_show, high = r_.m_maxprice_show;
    QPolygonF path;
    bool drawn = false;
    std::int64_t last = 0;
    for (std::size_t i = 0; i < map.keys.size(); ++i) {
        const float p = ChipKeyPrice(map.keys[i], r_.decimals);
        if (p < low || p > high) continue;
        if (drawn && map.keys[i] - last < step) continue;
        const double v = map.volumes[i];
        if (v < 0.00001) continue;
        const double y = c_.model->getYPos(p);
        // The outline starts on the left edge at the first row's height and is brought back to
        // that edge at the last row's height, so the filled area rests on the axis.
        if (path.isEmpty()) path << QPointF(0.5, y);
        path << QPointF((c_.width - 1) * v / r_.m_fmaxvol_show, y);
        drawn = true;
        last = map.keys[i];
    }
    if (path.isEmpty()) return;
    path << QPointF(0.5, path.back().y());
    ChipPrimitive shape;
    shape.kind = ChipPrimitive::Kind::Shape;
    shape.points = path;
    // Shifted by one because entry 0 belongs to all bars: N = 20 has slot 2 and takes colour 3.
    const std::size_t colourIndex = static_cast<std::size_t>(slot) + 1;
    shape.colour = n > 0 ? c_.colours.out[colourIndex] : c_.colours.in[colourIndex];
    shape.outline = c_.colours.zb1;
    out_.push_back(std::move(shape));
}

// ---- The three displays ----

void ChipDisplay::DrawChip1() {
    rows(c_.colours.zb1, c_.colours.zb2, true);
    if (textRowsShown()) textRowsMode1();
}

void ChipDisplay::DrawChip2() {
    rows(c_.colours.out[0], c_.colours.out[0], false);
    const float m = thinningStep();
    // The chips older than 5 bars include those older than 10, and so on, so the widest shape goes
    // first and the narrower ones stay visible on top.
    for (int n : kChipPeriods) DrawPeriod(n, m);
    if (textRowsShown()) textRowsByAge(true);
}

void ChipDisplay::DrawChip3() {
    rows(c_.colours.in[0], c_.colours.in[0], false);
    const float m = thinningStep();
    // The order is reversed here, because the last 100 bars include the last 5: the widest set is
    // again drawn first.
    for (auto it = kChipPeriods.rbegin(); it != kChipPeriods.rend(); ++it) DrawPeriod(-*it, m);
    if (textRowsShown()) textRowsByAge(false);
}

// ---- Text rows ----

bool ChipDisplay::textRowsShown() const {
    const ChipFxtParent& parent = *c_.model->parent();
    // The margins 4 and 2 must match those used by textRowsMode1 and textRowsByAge, or the check
    // would judge a different row height from the one drawn.
    return !(parent.IsFtMaxFlag2() && parent.m_bkivvertmode()) && rowHeight(c_.model->m_nchiptype == 1 ? 4 : 2) > 0;
}

double ChipDisplay::rowHeight(int margin) const {
    const double K = c_.model->parent()->kLineRect().height() + c_.model->titleHeightForPanel();
    // Six rows share the space below the K-line area, each at most 30 high. With a height of 400,
    // K = 300 and a margin of 4, a row is 96 / 6 = 16; a result of 0 or less means there is no
    // room.
    return std::min(30.0, (c_.height - K - margin) / 6);
}

// Rows count from 1 and are stacked up from the bottom edge: at height 400 and r = 16, row 1
// starts at 303.5 and row 6 at 383.5, ending at 399.5.
double ChipDisplay::rowTop(double r, int i) const { return c_.height - 6 * r - 0.5 + (i - 1) * r; }

void ChipDisplay::textRowsMode1() {
    const double r = rowHeight(4), W = c_.width;
    const int d = decimals();
    const QColor& txt = c_.colours.text;
    const QString label1 = c_.text(QStringLiteral("获利比例:    "));
    const QSizeF s1 = measure(label1, 11);
    const double dy = (r - s1.height()) / 2;
    // Row 1: the profit share as a bar.
    const double top1 = rowTop(r, 1);
    text(label1, {0.5, top1 + dy}, 11, txt);
    // B is the bar's full width and f its profit part: with B = 120 and a share of 0.25, f is 30
    // and the other colour fills the remaining 90.
    const double lw = s1.width(), B = W - 0.5 - lw - 10, f = r_.m_fhlbl_show * B;
    fill(QRectF(lw + 5.5, top1, f, r), c_.colours.zb1);
    fill(QRectF(lw + 5.5 + f, top1, B - f, r), c_.colours.zb2);
    const QString profit = percent(r_.m_fhlbl_show * 100.0);
    // Centred in the profit part, but never less than 10 from the bar's start, so a small share
    // still shows its figure.
    text(profit, {lw + 5.5 + std::max(10.0, (f - measure(profit, 11).width()) / 2), top1 + dy}, 11, c_.colours.text2);
    // Row 2: profit at the crosshair price.
    const QString label2 = QString::asprintf("%.*f", d, static_cast<double>(r_.m_fcrossprice_show)) +
                           c_.text(QStringLiteral("处获利盘: "));
    text(label2, {0.5, rowTop(r, 2) + dy}, 11, txt);
    text(percent(r_.m_fcrosshlbl_show * 100.0), {measure(label2, 11).width() + 0.5, rowTop(r, 2) + dy}, 11,
         c_.colours.zb1);
    // Row 3: the average cost, dated in the landscape layout.
    const int date = r_.m_nlastchipindex_show;
    // The integer date holds year, month and day as decimal digits, which the divisions and
    // remainders take apart.
    const QString label3 = c_.heriflag && !c_.btirbflag
                               ? QString::asprintf("%04i/%02i/%02i", date / 10000, date % 10000 / 100, date % 100) +
                                     c_.text(QStringLiteral("平均成本: "))
                               : c_.text(QStringLiteral("平均成本: "));
    text(label3, {0.5, rowTop(r, 3) + dy}, 11, txt);
    // An average cost without value is printed as 0.00 rather than as the marker.
    const float middle = chipHasValue(r_.m_middle_price_show) ? r_.m_middle_price_show : 0.0f;
    text(QString::asprintf("%.2f", static_cast<double>(middle)), {measure(label3, 11).width() + 0.5, rowTop(r, 3) + dy},
         11, c_.colours.middle);
    // Rows 5 and 6: the chosen band and its concentration (row 4 holds the
    // band selector).
    const float low = c_.segindex == 0 ? r_.m_f90_minprice_show : r_.m_f70_minprice_show;
    const float high = c_.segindex == 0 ? r_.m_f90_maxprice_show : r_.m_f70_maxprice_show;
    // Both ends are needed; if either has no value, the range prints zeros and the concentration
    // is 0.0%.
    const bool band = chipHasValue(low) && chipHasValue(high);
    const QString range = c_.text(QStringLiteral("价格区间:    ")) +
                          QString::asprintf("%.*f-%.*f", d, band ? static_cast<double>(low) : 0.0, d,
                                            band ? static_cast<double>(high) : 0.0);
    // Takes the largest of 11, 10 and 9 at which the range fits the width; 8 is used when none
    // does, without a further check.
    double size = 8;
    for (double candidate : {11.0, 10.0, 9.0})
        if (measure(range, candidate).width() <= W - 2.5) {
            size = candidate;
            break;
        }
    text(range, {0.5, rowTop(r, 5) + dy}, size, txt);
    // The concentration is the band's width relative to the higher of the visible high and the
    // chip window's high. A band from 9 to 12 with a high of 15 gives 20.0%. A missing or
    // near-zero high gives 0 instead of a division.
    const float P = std::max(r_.m_maxprice_show, r_.m_maxprice_show_tot);
    const double concentration = band && chipHasValue(P) && std::fabs(P) > 0.0001f ? (high - low) * 100.0 / P : 0.0;
    text(c_.text(QStringLiteral("集中度: ")) + percent(concentration), {0.5, rowTop(r, 6) + dy}, 11, txt);
}

void ChipDisplay::textRowsByAge(bool older) {
    const double r = rowHeight(2), W = c_.width;
    // Measured for its height alone, so that the six labels share one vertical offset.
    const QString sample = c_.text(older ? QStringLiteral("5周期前成本 0.0%") : QStringLiteral("5周期内成本 0.0%"));
    const double dy = (r - measure(sample, 11).height()) / 2;
    const double sum = r_.m_fvolsum_show;
    // Without a usable total every row reads 0.0%.
    const bool summed = chipHasValue(sum) && sum >= 0.00001;
    for (int i = 1; i <= 6; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i - 1);
        const double part = older ? r_.m_finvol_show[slot] : r_.m_foutvol_show[slot];
        // A window of N bars that covers every chip reads 0.0%, not 100.0%.
        const double share = summed && (older || part < sum) ? part * 100 / sum : 0.0;
        // The background matches the colour of that N's shape, so the rows also serve as the
        // legend.
        const QColor& back = older ? c_.colours.out[slot + 1] : c_.colours.in[slot + 1];
        const double top = rowTop(r, i);
        fill(QRectF(0.5, top, W - 1, r), back);
        const QString label = QString::number(kChipPeriods[slot]) +
                              c_.text(older ? QStringLiteral("周期前成本 ") : QStringLiteral("周期内成本 ")) +
                              percent(share);
        text(label, {c_.heriflag ? 10.0 : 2.0, top + dy}, 11, older ? c_.colours.outText : c_.colours.inText);
    }
}

}  // namespace kiv::charts
