// The axis texts, the date labels, the highest and lowest price marks and
// the small queries the captions, the crosshair and the chip panel ask.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/kline/FxtLayout.h"
#include "charts/kline/FxtVolume.h"
#include "formula/calc_series.h"
#include "quote/core/KivCore.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// kNoValue marks a missing result. It has to be ruled out by itself, as the finite test alone need
// not catch it.
bool isValue(float v) { return std::isfinite(v) && v != kNoValue; }

// The C formats' rounding ("%.*f").
QString fixed(double v, int decimals) {
    // Large enough for the longest double, 309 digits before the point, with the few decimals used
    // here.
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return QString::fromLatin1(text);
}

// Raises a half bar width to a multiple of 0.5, hundredths dropped first.
float get5Rate(float v) {
    // Written as a negation so that NaN also gives 0, not only negative widths.
    if (!(v >= 0)) return 0;
    int t = static_cast<int>(static_cast<float>(v * 100)) / 10;
    // Works in tenths: 3.27 gives 32, which is raised to 35 and returned as 3.5, while 3.04 gives
    // 30 and stays 3.0.
    if (t % 5) t = (t + 5) / 5 * 5;
    return static_cast<float>(t / 10.0);
}

}  // namespace

// Without a quote prices are shown whole. The clamp keeps odd quote data from producing negative
// or very long precisions.
int FxtLayout::priceDecimals() const { return m_.currInfo ? std::clamp(m_.currInfo->dataPreMac, 0, 6) : 0; }

float FxtLayout::volumeTop(int pane) const {
    float top = kNoValue;
    switch (pane) {
        case 1: top = m_.m_MaxZb_mid; break;
        case 3: top = m_.m_MaxZb_f3; break;
        case 4: top = m_.m_MaxZb_f4; break;
        case 5: top = m_.m_MaxZb_f5; break;
        default: top = m_.m_MaxZb; break;
    }
    // A pane that shows the volume indicator uses that indicator's own maximum when it has one.
    // Otherwise the largest volume is converted to the display unit: 500000 with a unit of 100
    // gives 5000. A unit of zero or less counts as 1, which avoids the division by zero.
    if (GetFtZbIndex(pane) == m_.m_nvolzbindex && isValue(top)) return top;
    return m_.m_MaxVol / (m_.m_fvolunit > 0 ? m_.m_fvolunit : 1);
}

QString FxtLayout::GetVolAxis(int pane, double fraction) const {
    if (IsFtMaxFlag2() || !hasBars()) return {};
    // The fraction is the height within the pane: 1 is the top value, 0.5 the middle.
    return FxtVolumeText(volumeTop(pane) * fraction);
}

int FxtLayout::GetFtZbIndex(int pane) const {
    // Pane 2 is the bottom pane and has no case of its own; it and unknown numbers take the
    // default, here as in volumeTop and GetZbAxis.
    switch (pane) {
        case 1: return m_.m_nmidzbindex;
        case 3: return m_.m_nf3zbindex;
        case 4: return m_.m_nf4zbindex;
        case 5: return m_.m_nf5zbindex;
        default: return m_.m_nbotzbindex;
    }
}

QString FxtLayout::GetZbAxis(int pane, int position) const {
    if (IsFtMaxFlag2() || !hasBars()) return {};
    float hi = m_.m_MaxZb, lo = m_.m_MinZb;
    switch (pane) {
        case 1: hi = m_.m_MaxZb_mid, lo = m_.m_MinZb_mid; break;
        case 3: hi = m_.m_MaxZb_f3, lo = m_.m_MinZb_f3; break;
        case 4: hi = m_.m_MaxZb_f4, lo = m_.m_MinZb_f4; break;
        case 5: hi = m_.m_MaxZb_f5, lo = m_.m_MinZb_f5; break;
        default: break;
    }
    // One missing bound is enough to leave the label blank, since the scale needs both.
    if (!isValue(hi) || !isValue(lo)) return {};
    // Without an engine or traits the name stays empty, and the value is formatted as a plain
    // number at the end.
    const std::optional<FxtFormulaTraits> traits =
        m_.calcEngine() ? m_.calcEngine()->traits(GetFtZbIndex(pane)) : std::nullopt;
    const std::string name = traits ? traits->name : std::string();
    const int d = priceDecimals();
    const int fd = d > 2 ? 3 : 2;
    // Position 0 is the top, 1 the middle and 2 the bottom: with hi 10 and lo 2, position 1 gives
    // 6.
    const double v = hi - (hi - lo) * position / 2.0;
    if (name == "MACD") {
        if (position == 0) return fixed(hi, fd);
        if (position == 2) return fixed(lo, fd);
        // The middle label of MACD is the fixed text 0, not the midpoint worked out above.
        return QStringLiteral("0");
    }
    if (name == "OBV") {
        const double M = v / 1e6, W = v / 1e4;
        const auto big = [&](const char* unit, double value, int decimals) { return fixed(value, decimals) + F(unit); };
        // The decimals of OBV follow those of the price, separately for each unit. With two price
        // decimals 250000000 reads 250百万, 3456789 reads 345.68万 and 500 reads 500.00. Negative
        // values fail both comparisons and are written out in full.
        const int wd = d == 2 ? 2 : d == 3 ? 2 : d == 1 ? 1 : d == 0 ? 0 : 3;
        const int md = d == 3 ? 2 : 0;
        const int pd = d == 2 ? 2 : d == 3 ? 3 : d == 1 ? 1 : d == 0 ? 0 : 3;
        if (v > 1e8) return big("百万", M, md);
        if (v > 1e6) return big("万", W, wd);
        return fixed(v, pd);
    }
    // AMO leaves its bottom label blank and shows whole numbers elsewhere.
    if (name == "AMO") return position == 2 ? QString() : fixed(v, 0);
    return fixed(v, fd);
}

QString FxtLayout::GetMainAxis(int decimals, float value) const {
    if (!isValue(value) || !hasBars()) return {};
    // Axis prices stop at four decimals, although priceDecimals allows six.
    return fixed(value, std::clamp(decimals, 0, 4));
}

QString FxtLayout::GetAxisPrice(int level) const {
    // An index above 1000 drops its decimals; drawAxis applies the same rule to its own labels.
    const int decimals = (m_.currInfo && m_.currInfo->zsflag && m_.m_MaxPrice > 1000) ? 0 : priceDecimals();
    // Levels are eighths of the range counted down from the top: from 16 to 8, level 2 is 14.
    return GetMainAxis(decimals, m_.m_MaxPrice - (m_.m_MaxPrice - m_.m_MinPrice) * 0.125f * level);
}

float FxtLayout::GetAxisTop(int level) const {
    const FxtLabel* first = axisArray.empty() ? nullptr : board_.get(axisArray[0]);
    // A sample price gives the height of a text line; the first axis label supplies the font size
    // and frame height, with 11 and 0 when there is none.
    const double th = measure(QStringLiteral("15.63"), first ? first->fontSize : 11).height;
    const double lh = first ? first->frame.height : 0;
    const double base = (lh - th) / 2;
    const float PU = m_.m_fPerUnitHeight;
    // Gives where the text itself begins, below the pane's top. With labels 20 high, text 14 high
    // and units of 30, base is 3: level 0 gives -1, level 2 gives 56 and level 8 gives 227. The 4
    // and 16 match the end labels that drawAxis places.
    if (level == 0) return static_cast<float>(base - 4);
    if (level > 7) return static_cast<float>(base + level * PU - 16);
    return static_cast<float>(base + level * PU - th / 2);
}

float FxtLayout::GetKLineHeight() const {
    const float h = static_cast<float>(m_.kLineRect.bottom());
    return IsFtMaxFlag2() ? h / 2 : h;
}

float FxtLayout::GetZbBot() const {
    // Starts at 0, which is also the answer when no pane has been laid out.
    float bottom = 0;
    for (const FxtRect* r : {&m_.kLineRect, &m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect})
        bottom = std::max(bottom, static_cast<float>(r->bottom()));
    return bottom;
}

bool FxtLayout::IsPtInRect(double x, double y, const FxtRect& r) {
    // An empty rectangle contains no point, not even its corner. For the others all four edges
    // count as inside, so a point on an edge shared by two panes belongs to both.
    if (r.width < kTiny || r.height < kTiny) return false;
    return r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height;
}

std::optional<QColor> FxtLayout::GetLineColor(const std::vector<FxtLineColour>* lines, int line, int first) const {
    // No list at all gives a transparent colour, while a line that cannot be found gives nullopt;
    // callers can tell the two apart.
    if (!lines) return QColor(Qt::transparent);
    const int count = static_cast<int>(lines->size());
    if (first < 0 || first >= count) return std::nullopt;
    int j = 0;
    for (int k = first; k < count; ++k) {
        const FxtLineColour& c = (*lines)[static_cast<std::size_t>(k)];
        const bool own = c.rgb && c.flag > 0;
        if (k == line) return own ? toQColor(EKivGetData::GetNSColor2(c.packed)) : colours.zb(first + j);
        if (!own) ++j;
    }
    return std::nullopt;
}

void FxtLayout::fitFont(FxtLabel* l) {
    if (!l || l->text.isEmpty()) return;
    // The search starts again from the largest size each time, so a label shrunk for a long text
    // grows back for a short one. The text must leave 2 points free: a frame 40 wide takes up to
    // 38.
    for (double size : {11.0, 10.0, 9.0}) {
        if (measure(l->text, size).width <= l->frame.width - 2) {
            l->fontSize = size;
            return;
        }
    }
    // The last resort is set without measuring, so the text may still be wider than its frame.
    l->fontSize = 8;
}

void FxtLayout::drawAxis() {
    const bool vert = m_.m_bkivvertmode, heri = m_.m_bheriflag, dyna = m_.m_bdynaMode, two = m_.m_btwomode;
    const bool compact = (m_.m_bzsmode && dyna) || vert;
    const double nleft = vert ? 90 : m_.m_nleftblank;
    const FxtRect& k = m_.kLineRect;
    const double kRight = k.x + k.width;
    // The vertical and landscape compact layouts keep a value column right
    // of the panes; elsewhere the labels stand as the captions decide.
    const double column = m_.m_faxiscolumn;
    const bool right = settings.m_bzblaytx && !heri && column <= 0;
    // A value column comes before the other choices: with the panes ending at 600 and a column of
    // 60, labels start at 602 and are 57 wide. Without one, right-hand labels and a left blank of
    // 60 start at 543, are 56 wide and end 1 short of the edge.
    const double px = column > 0 ? kRight + 2 : heri ? nleft + 1 : right ? kRight - (nleft - 4) - 1 : 1;
    const double pw = column > 0 ? column - 3 : heri ? 150 : nleft - 4;
    const std::size_t count = axisArray.size();
    // S is the first label of the lower pairs: the twelfth in the vertical layout, otherwise the
    // last two labels. The test for two labels keeps the unsigned subtraction from wrapping.
    const std::size_t S = vert ? 11 : (count >= 2 ? count - 2 : 0);
    const std::optional<EKivSinHqInfo>& q = m_.currInfo;
    const bool index = q && q->zsflag;
    const int decimals = index && m_.m_MaxPrice > 1000 ? 0 : priceDecimals();
    const float range = m_.m_MaxPrice - m_.m_MinPrice;
    const float PU = m_.m_fPerUnitHeight, zbH = m_.m_zbrectHeight;
    const std::optional<QColor> textColour =
        m_.m_bzsmode && dyna && settings.btirbflag ? colours.GGHQ4_LabTxtColor : colours.HQ_TIMECOLOR;

    // The pane a pair of lower labels serves: rectangle, pane number, indicator.
    struct PairPane {
        const FxtRect* rect;
        int pane;
        int indicator;
    };
    const auto pairPane = [&](std::size_t pair) -> PairPane {
        // With one pane enlarged each pair number leads to that pane; the loop then fills the
        // first pair only and blanks the rest.
        if (m_.m_bftmaxflag) {
            switch (m_.m_nftmaxindex) {
                case 2: return {&m_.zbRect, 2, m_.m_nbotzbindex};
                case 3: return {&m_.zbf3Rect, 3, m_.m_nf3zbindex};
                case 4: return {&m_.zbf4Rect, 4, m_.m_nf4zbindex};
                case 5: return {&m_.zbf5Rect, 5, m_.m_nf5zbindex};
                default: return {&m_.volRect, 1, m_.m_nmidzbindex};
            }
        }
        switch (pair) {
            case 0: return {&m_.zbRect, 2, m_.m_nbotzbindex};
            case 1: return {&m_.zbf3Rect, 3, m_.m_nf3zbindex};
            case 2: return {&m_.zbf4Rect, 4, m_.m_nf4zbindex};
            default: return {&m_.zbf5Rect, 5, m_.m_nf5zbindex};
        }
    };

    for (std::size_t i = 0; i < count; ++i) {
        // Fitting runs one label behind, because the branches below leave by continue once a text
        // is set. The last label is fitted after the loop.
        if (i > 0) fitFont(axis(i - 1));
        FxtLabel* l = axis(i);
        // In this mode the number of labels in use grows with the panes: with m_nftnum 2, labels
        // from index 13 on are blanked.
        if (dyna && static_cast<int>(i) >= 2 * m_.m_nftnum + 9) {
            l->text.clear();
            continue;
        }
        if (heri) l->alignment = 0;
        l->textColor = textColour;
        // Hiding goes through alpha, so it is decided afresh at each drawing and the label still
        // receives its text.
        board_.setAlphaValue(axisArray[i], (i == 4 && !dyna && !index && m_.periodIndex == 4) ? 0 : 1);
        // Outside the vertical layout the last two labels get only their colour, alpha and
        // alignment in this loop.
        if (!vert && i >= S) continue;
        if (vert && i >= S) {
            const std::size_t pair = (i - S) / 2;
            const bool second = (i - S) % 2 == 1;
            if (m_.m_bftmaxflag && pair > 0) {
                l->text.clear();
                continue;
            }
            const PairPane p = pairPane(pair);
            // Panes 3 to 5 are in use only when m_nftnum reaches their number: pane 3 needs at
            // least 3. A pane without height is unused whatever its number.
            const bool unused = p.rect->height < kTiny || (p.pane >= 3 && m_.m_nftnum <= p.pane - 1);
            if (unused) {
                l->text.clear();
                l->frame = {};
                continue;
            }
            // Volume starts at zero, so only its top is labelled; an indicator gets its top and
            // its bottom, positions 0 and 2.
            if (p.indicator == m_.m_nvolzbindex) l->text = second ? QString() : GetVolAxis(p.pane, 1);
            else l->text = GetZbAxis(p.pane, second ? 2 : 0);
            if (dyna && m_.m_bzsmode) {
                l->frame.y = second ? p.rect->y + zbH - 16 : p.rect->y - 4;
                if (column > 0) {
                    l->frame.x = kRight + 2;
                    l->frame.width = column - 3;
                    l->alignment = 0;
                } else if (!settings.m_bzblaytx) {
                    l->frame.x = 1;
                } else {
                    l->frame.x = kRight - l->frame.width - 1;
                    l->alignment = 1;
                }
            }
            continue;
        }
        if (i <= 6) {
            if (compact) {
                // Seven labels share five grid lines: the entries of -1 belong to labels this
                // layout skips. From 18 to 10 the others read 18, 16, 14, 12 and 10.
                static constexpr int kLevel[] = {0, -1, 2, -1, 4, 6, 8};
                const int level = kLevel[i];
                if (level < 0) continue;
                l->text = GetMainAxis(decimals, m_.m_MaxPrice - level * range / 8);
                // A grid line's label is as high as its text, whatever frame
                // an earlier layout left it (two-pane mode leaves none).
                const double h = measure(l->text.isEmpty() ? QStringLiteral("0") : l->text, l->fontSize).height;
                double y;
                // The end labels are 20 high and reach 4 beyond the pane at top and bottom alike;
                // those between are centred on their lines.
                if (level == 0) y = k.y - 4;
                else if (level == 8) y = k.y + 8 * PU - 16;
                else y = k.y + level * PU - h / 2;
                l->frame = {px, y, pw, level == 0 || level == 8 ? 20 : h};
                if (right) l->alignment = 1;
            } else if (two) {
                // Here the first label stands one eighth below the top: from 18 to 10 it reads 17.
                l->text = GetMainAxis(decimals, m_.m_MaxPrice - (i + 1) * range / 8);
            } else if (i <= 4) {
                // Each price label shows the price of the grid line it stands on,
                // so the texts follow the scale that fills the lower six units.
                l->text = GetMainAxis(decimals, m_.getPriceFromYPos(static_cast<float>(k.y + (i + 1) * PU)));
            } else {
                // Label 5 is the full volume scale and label 6 half of it.
                l->text = GetVolAxis(1, i == 5 ? 1 : 0.5);
            }
            continue;
        }
        if (i == 7) {
            // Every volume text carries its own unit (万, 亿).
            l->text.clear();
            continue;
        }
        // What remains are labels 8 to 10, the top, middle and bottom of one indicator pane.
        if (i > 10) continue;
        if (m_.m_bftmaxflag) {
            l->text.clear();
            continue;
        }
        // In the vertical layout these three serve the volume pane, because the pairs from S on
        // already begin with the bottom pane.
        const bool volPane = vert;
        const FxtRect& pane = volPane ? m_.volRect : m_.zbRect;
        const int paneNo = volPane ? 1 : 2;
        const int p = static_cast<int>(i) - 8;
        if (pane.height <= kTiny) {
            l->frame = {};
        } else if (heri || vert) {
            // Only the top and bottom labels get a frame in these layouts. The middle one is given
            // an empty frame, and the height test below then clears its text.
            const bool leftAligned = heri || !right;
            const double x = column > 0 ? kRight + 2 : leftAligned ? nleft + 1 : kRight - 150 - 1;
            const double w = column > 0 ? column - 3 : 150;
            l->alignment = leftAligned ? 0 : 1;
            if (p == 0) l->frame = {x, pane.y - 4, w, 20};
            else if (p == 2) l->frame = {x, pane.y + zbH - 16, w, 20};
            else l->frame = {};
        }
        // A label without a frame must not keep an old text.
        if (l->frame.height < kTiny) {
            l->text.clear();
            continue;
        }
        const int indicator = volPane ? m_.m_nmidzbindex : m_.m_nbotzbindex;
        if (indicator == m_.m_nvolzbindex) l->text = p == 0 ? GetVolAxis(paneNo, 1) : QString();
        else l->text = GetZbAxis(paneNo, p);
    }
    if (count) fitFont(axis(count - 1));
    // A value under the lowest pane's bottom line stays on the chart.
    for (std::size_t i = 0; i < count; ++i)
        if (FxtLabel* l = axis(i); l && m_.viewHeight > 0 && l->frame.height > 0 && l->frame.bottom() > m_.viewHeight)
            l->frame.y = std::max(0.0, m_.viewHeight - l->frame.height);

    // The dates of the window's ends, month and day.
    const int bars = static_cast<int>(m_.m_AnalyseData.size());
    const auto date = [&](int at) {
        // The remainder is month and day, padded to four digits: 20240305 reads 0305.
        return QString::asprintf("%04i", m_.m_AnalyseData[static_cast<std::size_t>(at)].date % 10000);
    };
    if (FxtLabel* d = L("maxDate")) {
        // The window may reach past the last bar: starting at 90 with 20 places and 100 bars, the
        // date is that of bar 99.
        const int last = std::min(m_.m_LeftNum + m_.m_DrawNum - 1, bars - 1);
        d->text = (m_.m_LeftNum + m_.m_DrawNum <= 0 || bars == 0 || last < 0) ? QString() : date(last);
    }
    if (FxtLabel* d = L("minDate"))
        d->text = (m_.m_LeftNum < 0 || m_.m_LeftNum >= bars) ? QString() : date(m_.m_LeftNum);

    // The data-source notice of level-2 quotes.
    if (FxtLabel* tip = L("ggtiplabel")) {
        const int tipIndex = I("ggtiplabel");
        if (m_nggqsflag == 1 && KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(m_.m_nsetcode)) == 101) {
            tip->text = realGgHq ? QStringLiteral("行情由岚舟湾公司提供") : QString();
            board_.setAlphaValue(tipIndex, 1);
            tip->frame = {k.x + 10, k.y + 20, 200, m_.titleHeight};
            // Size 8 is the fallback when neither larger size fits the notice into its frame.
            tip->fontSize = 8;
            for (double size : {10.0, 9.0}) {
                if (measure(tip->text, size).width <= std::trunc(tip->frame.width) - 2) {
                    tip->fontSize = size;
                    break;
                }
            }
        } else {
            board_.setAlphaValue(tipIndex, 0);
        }
    }
}

void FxtLayout::drawMaxMinPrice() {
    if (!hasBars()) {
        // A series without bars marks nothing: the marks of the security
        // shown before would stand on the empty chart.
        for (int tag : {23, 24})
            if (FxtLabel* l = board_.get(board_.viewWithTag(tag))) {
                l->text.clear();
                l->frame = {};
            }
        return;
    }
    if (m_.m_bshowtopzbflag && m_.m_ntopzbindex != -1 && m_.calcEngine()) {
        const std::optional<FxtFormulaTraits> t = m_.calcEngine()->traits(m_.m_ntopzbindex);
        if (t && t->mainMode == 512) return;
    }
    const int d = priceDecimals();
    const FxtRect& k = m_.kLineRect;
    const double kRight = k.x + k.width;
    const int bars = static_cast<int>(m_.m_AnalyseData.size());
    const auto place = [&](int tag, int index, bool high) {
        // A mark whose label does not exist or whose bar index lies outside the series is left as
        // it is.
        FxtLabel* l = board_.get(board_.viewWithTag(tag));
        if (!l || index < 0 || index >= bars) return;
        const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(index)];
        // The label starts 15 left of the bar's middle. With the pane at 0, a half width of 3, a
        // step of 8 and the window starting at bar 10, bar 12 gives 3 + 16 - 15 = 4.
        double x = k.x + get5Rate(m_.m_dWidth * 0.5f) + (index - m_.m_LeftNum) * m_.dPer - 15;
        // The left limit is applied last, so it wins in a pane too narrow for the label's 80
        // points.
        x = std::max(std::min(x, kRight - 80 - 1), k.x + 1);
        const float value = high ? b.highp : b.lowp;
        const double yv = m_.getYPos(value, 1);
        // The high mark ends 6 above its price and the low mark starts 6 below, each held within
        // the pane when the price is near its edge.
        const double y = high ? std::max(k.y, yv - m_.dateHeight - 6) : std::min(yv + 6, k.bottom() - m_.dateHeight);
        l->frame = {x, y, 80, m_.dateHeight};
        l->text = fixed(value, d);
    };
    place(23, m_.m_MaxIndex, true);
    place(24, m_.m_MinIndex, false);
}

}  // namespace kiv::charts
