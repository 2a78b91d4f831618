// The show styles, the compact layout and their common tail.
#include "charts/kline/FxtLayout.h"

#include <algorithm>
#include <cmath>

namespace kiv::charts {

// The font size is ignored, so three characters at 6 per character measure 18 by 14 whatever size
// is asked for. Empty text takes no height either.
FxtMeasure fixedWidthMeasure(double perChar, double lineHeight) {
    return [perChar, lineHeight](const QString& text, double) {
        if (text.isEmpty()) return FxtSize{};
        return FxtSize{perChar * static_cast<double>(text.size()), lineHeight};
    };
}

// Starting with a fixed-width measure lets the layout run before a measure for real fonts is in
// place.
FxtLayout::FxtLayout(FxtModel& model) : m_(model), measure_(fixedWidthMeasure(6, 14)) {}

// Without a translation function the text itself is shown, read as UTF-8.
QString FxtLayout::F(const char* text) const {
    const QString t = QString::fromUtf8(text);
    return F_ ? F_(t) : t;
}

FxtSize FxtLayout::measure(const QString& text, double fontSize) const {
    if (text.isEmpty() || !measure_) return {};
    return measure_(text, fontSize);
}

// Runs exactly one layout and then the tail. Outside the compact form, a style other than 0 or 1
// moves no panes, and the tail works from the rectangles already in the model.
void FxtLayout::setShowStyle(std::int16_t style) {
    m_nShowStyle = style;
    // Without caption rows there is no date strip; every layout takes the
    // height from the flags in force, not from the layouts before it.
    m_.dateHeight = m_bnotitleflag ? 0 : m_.madeDateHeight;
    // The two-pane flag is held twice, in the cross and in the model, and both copies must change
    // together. This comes before the layouts because they read the model's copy to choose their
    // heights.
    if (m_.m_bkivvertmode) {
        cross.twomode = false;
        m_.m_btwomode = false;
    }
    // The compact form wins over the style number, which is still stored above.
    if (m_.m_bdynaMode && m_.m_bzsmode) {
        compactLayout();
    } else if (style == 0) {
        styleZero();
    } else if (style == 1) {
        styleOne();
    }
    // Must come last, since it copies the finished pane rectangles and places the full-view button
    // from them.
    commonTail();
}

void FxtLayout::hidegnbut() {
    // The function buttons of the desktop row are not made in this chart;
    // hiding them has nothing to act on.
}

// Common start of styles 0 and 1: clears what the compact layout may have left behind, namely its
// value column, its labels and the three extra lower panes. The other panes are set by the style
// itself.
void FxtLayout::styleStart() {
    m_.m_faxiscolumn = 0;
    m_.drawWidth = m_.viewWidth - m_.m_nrightblank - m_.m_nleftblank - 4;
    for (const char* name :
         {"m_fqlabel", "m_laylabel", "m_zsnameLabel", "m_fqlabelBack", "m_laylabelBack", "m_zsnamelabelBack",
          "m_chiplabel", "m_hplabel", "m_zqlabel", "m_zblabel", "m_prelabel", "m_nextlabel"}) {
        zero(name);
        board_.setAlphaValue(I(name), 0);
    }
    m_.zbf3Rect = m_.zbf4Rect = m_.zbf5Rect = FxtRect{};
}

// The base unit, the grid unit (1.25 u) and the lower pane height (4 u).
static void heights(FxtModel& m, float u) {
    // The factor makes eight grid units equal ten base units. A main pane of 8 grid units and a
    // lower pane of 4 base units therefore add up to the divisors the styles use: 14 with one
    // lower pane, 18 with two.
    m.m_fPerUnitHeight = u * 10 * 0.125f;
    m.m_zbrectHeight = 4 * u;
}

void FxtLayout::styleZero() {
    styleStart();
    const float T = m_.titleHeight, D = m_.dateHeight, H = m_.viewHeight;
    const bool two = m_.m_btwomode;
    // Four caption rows and the date strip come off first. With height 460 and both T and D at 20,
    // u is 360 / 18 = 20, so the grid unit is 25 and a lower pane 80. The main pane spans 40 to
    // 240, the two lower ones 240 to 340 and 340 to 440, and the date strip ends at 460.
    if (!two) heights(m_, (H - 4 * T - D) / 18);
    else if (!m_bnotitleflag) heights(m_, (H - 3 * T - D) / 14);
    else heights(m_, (H - T - D - 4) / 14);
    m_.m_bshowmidzbflag = !two;
    // Has to run before L and R are read below, because it zeroes the blanks in the model and
    // everything after uses the new values.
    if (two && m_blrexpandflag) {
        m_.drawWidth = m_.viewWidth;
        m_.m_nleftblank = m_.m_nrightblank = 0;
    }
    const float L = m_.m_nleftblank, R = m_.m_nrightblank, PU = m_.m_fPerUnitHeight, zbH = m_.m_zbrectHeight;
    const double X = L + 1, Wp = m_.drawWidth - 2 - L;
    if (!two) {
        m_.kLineRect = {X, 2 * T, Wp, 8 * PU};
        m_.volRect = {X, 2 * T + 8 * PU, Wp, T + zbH};
        m_.zbRect = {X, 3 * T + 8 * PU + zbH, Wp, T + zbH};
    } else {
        // With no caption rows above, the pane starts 2 points down. The 4 points taken off in the
        // unit leave the same 2 points free under the lower pane.
        const double top = m_bnotitleflag ? 2 : 2 * T;
        m_.kLineRect = {X, top, Wp, 8 * PU};
        m_.volRect = {};
        m_.zbRect = {X, top + 8 * PU, Wp, T + zbH};
    }
    InfoRect = {1, 1, m_.viewWidth - 2 * btnHeight, T};
    const double dateY = m_.zbRect.bottom();
    board_.setFrame(I("minDate"), {L, dateY, 65, m_.dateHeight});
    board_.setFrame(I("maxDate"), {L + m_.zbRect.width - 45, dateY, 45, m_.dateHeight});

    // Either the labels start at the left edge, over the chart, or they stand just past the
    // drawing width.
    const double xA = (m_.m_bheriflag || m_.m_bkivvertmode) ? 1 : m_.drawWidth + 2;
    const int tag12 = board_.viewWithTag(12);
    const auto set = [&](std::size_t i, const FxtRect& r) {
        if (FxtLabel* l = axis(i)) l->frame = r;
    };
    if (!two) {
        // A label is 20 high and starts 11 above its grid line, so it sits almost centred on it.
        // With a grid unit of 25 and the pane at 40, label 0 spans 54 to 74 around the line at 65.
        for (std::size_t i = 0; i < 5; ++i) set(i, {xA, (i + 1) * PU + m_.kLineRect.y - 11, R - 1, 20});
        for (std::size_t i = 5; i < 7; ++i) set(i, {xA, (i - 5) * PU + T + m_.volRect.y - 11, R - 1, 20});
        // The third value of this pane is the view with tag 12, not an axis label, which is why
        // index 7 is skipped by the loops.
        if (axisArray.size() > 7) board_.setFrame(tag12, {xA, 2 * PU + T + m_.volRect.y - 13, R - 3, 20});
        for (std::size_t i = 8; i < 11; ++i) set(i, {xA, (i - 8) * PU + T + m_.zbRect.y - 11, R - 1, 20});
    } else {
        // With two panes only grid rows 1, 4 and 7 carry a value. The labels between them get
        // empty frames so that none stays where an earlier layout put it.
        for (std::size_t i : {0u, 3u, 6u}) set(i, {xA, (i + 1) * PU + m_.kLineRect.y - 11, R - 1, 20});
        for (std::size_t i : {1u, 2u, 4u, 5u}) set(i, {});
        if (axisArray.size() > 7) board_.setFrame(tag12, {});
        // compactAxisLabels changes the alignment of these labels, so it is put back here.
        for (std::size_t i = 8; i < 13; ++i)
            if (FxtLabel* l = axis(i)) l->alignment = 0;
        const bool heri = m_.m_bheriflag, vert = m_.m_bkivvertmode;
        set(8, heri ? FxtRect{xA, m_.zbRect.y - 4, 150, 20} : FxtRect{xA, m_.zbRect.y + T, R - 1, 10});
        set(9, {});
        set(10,
            heri ? FxtRect{xA, m_.zbRect.y + zbH - 16, 150, 20} : FxtRect{xA, m_.zbRect.y + zbH + T - 10, R - 1, 10});
        set(11, vert ? FxtRect{xA, m_.volRect.y + T, R - 1, 10} : FxtRect{});
        set(12, vert ? FxtRect{xA, m_.volRect.y + zbH + T - 10, R - 1, 10} : FxtRect{});
    }
    ProcessFqLabel();
}

// The mirror of style 0: values stand in a fixed column on the left and the panes are pushed to
// the right. With a view 400 wide and blanks of 40 and 10, drawWidth is 346, the panes start at 54
// and end at 398, and the labels end at 48.
void FxtLayout::styleOne() {
    styleStart();
    const float T = m_.titleHeight, D = m_.dateHeight, H = m_.viewHeight;
    const bool two = m_.m_btwomode;
    heights(m_, two ? (H - 3 * T - D) / 14 : (H - 4 * T - D) / 18);
    const float PU = m_.m_fPerUnitHeight, zbH = m_.m_zbrectHeight;
    const double X = m_.viewWidth - m_.drawWidth, Wp = m_.drawWidth - 2;
    m_.kLineRect = {X, 2 * T, Wp, 8 * PU};
    if (!two) {
        m_.volRect = {X, 2 * T + 8 * PU, Wp, T + zbH};
        m_.zbRect = {X, 3 * T + 8 * PU + zbH, Wp, T + zbH};
    } else {
        m_.volRect = {};
        m_.zbRect = {X, 2 * T + 8 * PU, Wp, T + zbH};
    }
    InfoRect = {X, 1, m_.viewWidth - 2 * btnHeight, D + 5};
    hidegnbut();
    const double dateY = m_.zbRect.bottom();
    board_.setFrame(I("minDate"), {m_.zbRect.x, dateY, 65, m_.dateHeight});
    board_.setFrame(I("maxDate"), {m_.zbRect.x + m_.zbRect.width - 45, dateY, 45, m_.dateHeight});
    const auto set = [&](std::size_t i, double y) {
        if (FxtLabel* l = axis(i)) l->frame = {1, y, 47, 20};
    };
    const int tag12 = board_.viewWithTag(12);
    if (two) {
        // Unlike style 0, all seven grid rows keep their value in two-pane mode.
        for (std::size_t i = 0; i < 7; ++i) set(i, (i + 1) * PU + m_.kLineRect.y - 10);
        if (axisArray.size() > 7) board_.setFrame(tag12, {});
    } else {
        for (std::size_t i = 0; i < 5; ++i) set(i, (i + 1) * PU + m_.kLineRect.y - 10);
        for (std::size_t i = 5; i < 7; ++i) set(i, (i - 5) * PU + T + m_.volRect.y - 10);
        if (axisArray.size() > 7) board_.setFrame(tag12, {1, 2 * PU + T + m_.volRect.y - 15, 47, 20});
    }
    for (std::size_t i = 8; i < 11; ++i) {
        // The flag does not change inside the loop, so either all three labels are placed or, with
        // a pane maximised, none is touched.
        if (m_.m_bftmaxflag) break;
        set(i, (i - 8) * PU + T + m_.zbRect.y - 10);
    }
}

// ---- Compact layout ----

void FxtLayout::compactLayout() {
    cross.typeFlag = 3;
    // Starting values only; the vertical form and the landscape panel replace the blanks, and the
    // bar height below may be replaced too.
    m_.m_nleftblank = m_.m_nrightblank = 5;
    m_.m_faxiscolumn = 0;
    m_nzqheight = 33;
    m_.titleHeight = m_bnotitleflag ? 0 : 19;
    double y0 = 0;
    if (m_.m_bkivvertmode) compactVertical(y0);
    else compactPanel();
    // The order matters from here on: the value labels and the period bar read the pane
    // rectangles, and the period labels read the bar's frame and cell width.
    compactAxisLabels();
    compactPeriodBar();
    compactCloseButton();
    compactPeriodLabels();
    BringSubViews();
}

// Stacks the main pane and up to five lower panes, or gives the lower area to one maximised pane.
// On return y0 is the top of the lower area, where its first caption row begins.
void FxtLayout::compactVertical(double& y0) {
    // The value labels stand in a column right of the panes, clear of the
    // candles.
    m_.m_nleftblank = 0;
    m_.m_faxiscolumn = m_.m_faxiswidth;
    m_.m_nrightblank = m_.m_faxiscolumn;
    m_nzqheight = (m_bvert_midzq && !m_.m_bheriflag) ? 22 : 0;
    m_.drawWidth = m_.viewWidth - 2;
    float th = 15, bs = m_zbbottomspace;
    if (settings.btirbflag) {
        th = 20;
        bs = 1;
    }
    timeheight = th;
    m_zbbottomspace = bs;
    if (settings.m_bzblaytx && !m_.m_bheriflag) m_.titleHeight = 0;
    // The chip area is reserved on top of the value column, so the panes narrow by both widths.
    if (settings.bmobilechip_gnflag && m_bmobilechipflag && !m_.m_bjyanalyseflag) {
        m_.m_nrightblank = m_.m_faxiscolumn + m_chipwidth;
        titleHeight_chip = m_.titleHeight;
    }
    const float T = m_.titleHeight, H = m_.viewHeight, Z = m_nzqheight;
    const int n = m_.m_nftnum;
    const float L = m_.m_nleftblank, Wc = m_.viewWidth - 2 - L - m_.m_nrightblank;
    // A stored count outside 0-5 is brought into range.
    const int panes = std::clamp(n, 0, 5);
    // The main pane counts 8 grid units and each lower pane 4. With height 476, two lower panes, T
    // 19, a time strip of 15, no period bar and bottom space 4, the unit is (476 - 57 - 19) / 16 =
    // 25, giving panes of 200 and 100.
    m_.m_fPerUnitHeight = (H - (panes + 1) * T - th - Z - bs) / (4 * panes + 8);
    m_.m_zbrectHeight = 4 * m_.m_fPerUnitHeight + (m_bhideftflag ? T : 0);
    const float PU = m_.m_fPerUnitHeight;
    m_.kLineRect = {L + 1, T, Wc, 8 * PU};
    // When s is 0 the lower panes move up against the main pane, but the unit above has still set
    // th aside, so the strip's height is left free at the bottom.
    const float s = (settings.btirbflag || settings.m_bfxt_bottime) ? 0 : th;
    y0 = T + 8 * PU + s + Z + 2;
    // Both arrays run in the same order, so index k names the same pane in each; k = 0 is the
    // volume pane.
    FxtRect* lower[] = {&m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect};
    bool* shown[] = {&m_.m_bshowmidzbflag, &m_.m_bshowbotzbflag, &m_.m_bshowf3zbflag, &m_.m_bshowf4zbflag,
                     &m_.m_bshowf5zbflag};
    if (!m_.m_bftmaxflag) {
        const float zbH = m_.m_zbrectHeight;
        for (int k = 0; k < 5; ++k) {
            const bool exists = k == 0 || panes >= k + 1;
            *shown[k] = exists;
            if (!exists) {
                *lower[k] = {};
                continue;
            }
            // In the example above y0 is 236, so the panes run from 255 to 355 and from 374 to
            // 474. With captions hidden the first pane starts at y0 itself, having grown by that
            // row.
            const double y = k == 0 ? (m_bhideftflag ? y0 : y0 + T) : y0 + (k + 1) * T + k * zbH;
            *lower[k] = {L + 1, y, Wc, zbH};
        }
        return;
    }
    // A maximised main pane needs just its own caption row, so the unit is worked out again and
    // the lower panes are emptied.
    if (m_.m_nftmaxindex == 0) {
        m_.m_fPerUnitHeight = (H - T - th - Z - bs) / 8;
        m_.kLineRect = {L + 1, T, Wc, 8 * m_.m_fPerUnitHeight};
        for (int k = 0; k < 5; ++k) {
            *lower[k] = {};
            *shown[k] = false;
        }
        m_.m_zbrectHeight = 0;
        return;
    }
    int k = m_.m_nftmaxindex;
    // An index past the panes in use falls back to the first lower pane.
    if (k > 5 || k > panes) k = 1;
    // The maximised pane covers all lower panes and the caption rows between them: 19 + 2 * 100 =
    // 219, from 255 down to the same bottom at 474.
    const float height = (panes - 1) * T + panes * m_.m_zbrectHeight;
    for (int j = 0; j < 5; ++j) {
        *shown[j] = j + 1 == k;
        *lower[j] = j + 1 == k ? FxtRect{L + 1, y0 + T, Wc, height} : FxtRect{};
    }
    // Stored last, because compactAxisLabels uses this height to find the pane's bottom value.
    m_.m_zbrectHeight = height;
}

// Lays out the main pane and one lower pane. The volume rectangle stays empty, and
// compactAxisLabels relies on that to choose the lower pane for its values.
void FxtLayout::compactPanel() {
    m_.zbf3Rect = m_.zbf4Rect = m_.zbf5Rect = FxtRect{};
    m_.m_bshowf3zbflag = m_.m_bshowf4zbflag = m_.m_bshowf5zbflag = false;
    // The landscape form keeps its value labels in a column right of the
    // panes, clear of the candles.
    m_.m_faxiscolumn = m_.m_bheriflag ? m_.m_faxiswidth : 0;
    if (m_.m_bheriflag) m_.m_nrightblank = m_.m_faxiscolumn;
    if (m_.m_bheriflag && settings.bmobilechip_gnflag && m_bmobilechipflag && !m_.m_bjyanalyseflag)
        m_.m_nrightblank = m_.m_faxiscolumn + m_chipwidth;
    titleHeight_chip = m_.titleHeight;
    cross.twomode = true;
    m_.m_btwomode = true;
    // Taken before the analysis branch sets titleHeight to 0, so there the strip still includes
    // the caption height.
    float th = m_.titleHeight + 15, bs = m_zbbottomspace;
    if (settings.btirbflag) {
        th = 20;
        bs = 1;
    }
    timeheight = th;
    m_zbbottomspace = bs;
    const float Hm = std::max<double>(m_.titleHeight - 2, measure(QStringLiteral("MA(10)"), 11).height);
    const float H = m_.viewHeight;
    double u, ky, zy;
    if (m_.m_bjyanalyseflag) {
        m_.titleHeight = 0;
        m_nzqheight = 0;
        u = (H - th - bs - Hm - 10) / 14.0;
        // The same formula as in heights(), which only runs after the branches. If one changes
        // without the other, the lower pane no longer starts where the main pane ends.
        const float PU = single(u) * 10 * 0.125f;
        ky = Hm + 10;
        zy = Hm + 10 + th + 8 * PU;
    } else {
        const float T = m_.titleHeight, Z = m_nzqheight;
        // With btirbflag the time strip lies under the lower pane, and only a caption row
        // separates the two panes. Otherwise the strip lies between them. In both cases the lower
        // pane ends at H - Z - bs, less th in the first.
        if (settings.btirbflag) u = (H - 4.0 * T - th - Z - bs - 10) / 14.0;
        else u = (H - 2.0 * T - th - Z - bs - Hm - 10) / 14.0;
        const float PU = single(u) * 10 * 0.125f;
        ky = settings.btirbflag ? 3 * T + 10 : 2 * T + Hm + 10;
        zy = settings.btirbflag ? 4 * T + 10 + 8 * PU : 2 * T + Hm + 10 + th + 8 * PU;
    }
    heights(m_, single(u));
    const float L = m_.m_nleftblank, Wc = m_.viewWidth - 2 - L - m_.m_nrightblank;
    m_.kLineRect = {L + 1, ky, Wc, 8 * m_.m_fPerUnitHeight};
    m_.volRect = {};
    m_.m_bshowmidzbflag = false;
    m_.m_bshowbotzbflag = true;
    m_.zbRect = {m_.kLineRect.x, zy, m_.kLineRect.width, m_.m_zbrectHeight};
}

void FxtLayout::compactAxisLabels() {
    const bool heri = m_.m_bheriflag, vert = m_.m_bkivvertmode;
    const double column = m_.m_faxiscolumn;
    const double kRight = m_.kLineRect.x + m_.kLineRect.width;
    // Captions laid inside the panes leave the values inside too, unless
    // the layout keeps a value column.
    const bool inside = settings.m_bzblaytx && !heri && column <= 0;
    const int rule = inside ? 1 : ((vert || heri) ? 0 : 1);
    for (std::size_t i = 0; i < 7; ++i)
        if (FxtLabel* l = axis(i)) l->alignment = rule;
    if (axisArray.size() > 7) board_.setFrame(board_.viewWithTag(12), {});
    double xL = (heri || vert) ? 1 : 2, wL = (heri || vert) ? 150 : m_.m_nleftblank - 4;
    // A value column overrides both choices above. With a view 375 wide and a column of 40 the
    // panes end at 334, and the labels run from 336 to 373.
    if (column > 0) {
        xL = kRight + 2;
        wL = column - 3;
    }
    const double zbH = m_.m_zbrectHeight;
    const FxtRect* byIndex[] = {&m_.kLineRect, &m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect};
    const auto maxPaneY = [&] {
        const int k = m_.m_nftmaxindex;
        if (k == 0) return 0.0;
        return k >= 1 && k <= 5 ? byIndex[k]->y : m_.volRect.y;
    };
    // yB is the top of the pane that labels 8 and 10 describe: the maximised one, the lower pane
    // if there is no volume pane, or else the volume pane.
    double yB;
    if (m_.m_bftmaxflag) yB = maxPaneY();
    else if (heri || (m_.volRect.height < kTiny && m_.zbRect.height >= kTiny)) yB = m_.zbRect.y;
    else yB = m_.volRect.y;
    const double xR = m_.kLineRect.x + m_.kLineRect.width - wL - 1;
    const auto place = [&](std::size_t i, double y) {
        FxtLabel* l = axis(i);
        if (!l) return;
        l->alignment = rule;
        // The lowest pane's bottom value stays on the chart.
        l->frame = {inside ? xR : xL, m_.viewHeight > 20 ? std::min(y, m_.viewHeight - 20.0) : y, wL, 20};
        if (inside) l->alignment = 1;
    };
    if (FxtLabel* l = axis(9)) {
        l->alignment = rule;
        l->frame = {};
    }
    // Labels 8 and 10 hold the top and bottom value of a pane. For a pane at 255 with height 100
    // they span 251 to 271 and 339 to 359, reaching 4 points past each edge.
    place(8, yB - 4);
    place(10, yB + zbH - 16);
    const double yV = m_.m_bftmaxflag ? maxPaneY() : m_.zbRect.y;
    if (!vert) {
        for (std::size_t i : {11u, 12u})
            if (FxtLabel* l = axis(i)) {
                l->alignment = rule;
                l->frame = {};
            }
    } else {
        place(11, yV - 4);
        place(12, yV + zbH - 16);
    }
    const int n = m_.m_nftnum;
    // Further panes use label pairs from 13 on: with four panes, 13 and 14, then 15 and 16. A
    // label that does not exist is skipped inside place.
    if (vert && n > 2 && axisArray.size() >= 14) {
        const FxtRect* panes[] = {&m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect};
        for (int p = 0; p < 3 && n > 2 + p; ++p) {
            const double y = m_.m_bftmaxflag ? maxPaneY() : panes[p]->y;
            place(13 + 2 * static_cast<std::size_t>(p), y - 4);
            place(14 + 2 * static_cast<std::size_t>(p), y + zbH - 16);
        }
    }
    InfoRect = {};
    zero("minDate");
    zero("maxDate");
}

void FxtLayout::compactPeriodBar() {
    const float W = m_.viewWidth, H = m_.viewHeight, Z = m_nzqheight;
    const float m = (settings.btirbflag && m_.m_bheriflag) ? 0 : m_.m_nleftblank;
    // The width is shared by twelve cells, nine for the bar and three for the labels right of it.
    // With W 373 and m 5, c is 30 and the bar 270, ending at 275; compactPeriodLabels then puts
    // its labels at 276, 307 and 338.
    float c = single((W - 2.0 * m - 3) / 12);
    double bw = W - 3 - 3 * c - 2 * m, yZ = H - Z;
    if (m_bvert_midzq && !m_.m_bheriflag) {
        bw = W - 2 * m;
        yZ = m_.kLineRect.bottom() + 1;
        int k = vertBarItems.isEmpty() ? 1 : static_cast<int>(vertBarItems.size());
        k = std::max(k, m_nmidzqcount);
        c = single(bw / std::max(1, k));
    }
    // The fraction is dropped here, and compactPeriodLabels places its cells with this whole
    // number.
    zqSegWidth = static_cast<int>(c);
    zqSegmentFrame = {m, yZ, bw, Z};
    zbSegmentFrame = {};
    ProcessFqLabel();
    BringSubViews();
}

void FxtLayout::compactCloseButton() {
    const int close = I("closeButton");
    const int icon = board_.viewWithTag(101, close);
    if (m_.m_bkivvertmode || m_.m_bjyanalyseflag) {
        board_.setAlphaValue(close, 0);
        board_.setFrame(close, {});
        board_.setFrame(icon, {});
        if (FxtLabel* i = board_.get(icon)) i->interaction = false;
        if (m_.m_bjyanalyseflag) board_.setAlphaValue(icon, 0);
        return;
    }
    board_.setAlphaValue(close, 1);
    // The icon is centred in the button's own coordinates: a 20 by 20 image in a button 89 by 38
    // lands at 34.5, 9.
    double h = 2 * m_.titleHeight;
    if (settings.btirbflag && m_.m_bheriflag) h = settings.m_nstyle == 0 ? 52 : 47;
    board_.setFrame(close, {m_.viewWidth - 89.0, 0, 89, h});
    if (FxtLabel* i = board_.get(icon)) {
        const FxtSize s = imageSize_ ? imageSize_(i->imageGroup, i->imageName) : FxtSize{};
        i->frame = {(89 - s.width) / 2, (h - s.height) / 2, s.width, s.height};
    }
}

// Handles three cases: no bar labels at all, three labels at the right end in landscape, or the
// "More" cell and zoom cells inside the vertical bar.
void FxtLayout::compactPeriodLabels() {
    const FxtRect g = zqSegmentFrame;
    const float c = static_cast<float>(zqSegWidth), Z = m_nzqheight, W = m_.viewWidth;
    const float m = (settings.btirbflag && m_.m_bheriflag) ? 0 : m_.m_nleftblank;
    const int zq = I("m_zqlabel");
    const int tri = board_.viewWithTag(3027, zq), line = board_.viewWithTag(6208, zq);
    const auto hideZoom = [&] {
        for (int v : {I("paddview"), I("psubview"), board_.viewWithTag(1228), board_.viewWithTag(1123)})
            board_.setAlpha(v, 0);
    };
    if (!m_bvert_midzq && !m_.m_bheriflag) {
        for (const char* name : {"m_prelabel", "m_nextlabel", "m_zqlabel"}) {
            zero(name);
            hide(name);
        }
        hide("m_zblabel");
        hideZoom();
        return;
    }
    const FxtLabel* zqLabel = board_.get(zq);
    const FxtSize text = zqLabel ? measure(zqLabel->text, zqLabel->fontSize) : FxtSize{};
    if (m_.m_bheriflag) {
        board_.setFrame(I("m_nextlabel"), {W - m - c, g.y, c, Z});
        board_.setFrame(I("m_prelabel"), {W - m - 1 - 2 * c, g.y, c, Z});
        board_.setFrame(zq, {W - m - 2 - 3 * c, g.y, c, Z});
        for (const char* name : {"m_nextlabel", "m_prelabel", "m_zqlabel"}) show(name);
        if (FxtLabel* t = board_.get(tri)) {
            // Kept inside the label, which clips its children.
            const double x =
                std::clamp(c - (settings.GGHQ2_Edge + t->frame.width) / 2, 0.0, std::max(0.0, c - t->frame.width));
            // The foot of the triangle is level with the bottom of text centred in the label.
            t->frame = {x, (Z + text.height) / 2 - t->frame.height, t->frame.width, t->frame.height};
            board_.bring(tri);
        }
        hideZoom();
        return;
    }
    for (const char* name : {"m_prelabel", "m_nextlabel"}) {
        zero(name);
        hide(name);
    }
    hide("m_zblabel");
    const int i = static_cast<int>(vertBarItems.indexOf(QStringLiteral("More")));
    if (i >= 0) {
        board_.setFrame(zq, {i * c + g.x, g.y, c, Z});
        if (FxtLabel* t = board_.get(tri)) {
            t->frame = {(c + text.width) / 2 + 3, (Z - t->frame.height) / 2, t->frame.width, t->frame.height};
            board_.bring(tri);
        }
        if (FxtLabel* u = board_.get(line)) {
            // The underline is 10 wider than the text but never wider than the cell.
            const double w = std::min<double>(text.width + 10, c);
            u->frame = {(c - w) / 2, Z - 1.0, w, 1};
            board_.bring(line);
        }
    } else {
        zero("m_zqlabel");
    }
    board_.setAlpha(zq, i >= 0 ? 1 : 0);
    // A zoom cell and its icon are shown or cleared together, depending on whether the bar lists
    // the id. The icon's frame is in the same coordinates as the cell, hence the added x and g.y.
    const auto zoom = [&](const char* id, int cell, const char* icon) {
        const int j = static_cast<int>(vertBarItems.indexOf(QString::fromLatin1(id)));
        const int iv = I(icon);
        if (j < 0) {
            board_.setAlpha(cell, 0);
            board_.setFrame(cell, {});
            board_.setAlpha(iv, 0);
            board_.setFrame(iv, {});
            return;
        }
        const float x = single(j * c + g.x);
        board_.setFrame(cell, {x, g.y, c, Z});
        board_.setAlpha(cell, 1);
        if (FxtLabel* v = board_.get(iv)) {
            // A positive setting fixes the icon's size; otherwise its present size is kept, cut
            // down to the cell.
            const double h =
                settings.GGUnitFXT_IconY > 0 ? settings.GGUnitFXT_IconY : std::min<double>(v->frame.height, Z);
            const double w =
                settings.GGUnitFXT_IconX > 0 ? settings.GGUnitFXT_IconX : std::min<double>(v->frame.width, c);
            v->frame = {x + (c - w) / 2, g.y + (Z - h) / 2, w, h};
        }
        board_.setAlpha(iv, 1);
    };
    zoom("BTN_FXT_FD", board_.viewWithTag(1228), "paddview");
    zoom("BTN_FXT_SX", board_.viewWithTag(1123), "psubview");
}

// ---- Common tail ----

void FxtLayout::commonTail() {
    // The order matches the maximised pane index, with the main pane at 0.
    cross.rects = {m_.kLineRect, m_.volRect, m_.zbRect, m_.zbf3Rect, m_.zbf4Rect, m_.zbf5Rect};
    fullViewButton(false);
    const FxtRect& k = m_.kLineRect;
    leftDetailRect = {k.x, k.y, 150, 220};
    rightDetailRect = {k.x + k.width - 150, k.y, 150, 220};
}

void FxtLayout::fullViewButton(bool frameStep) {
    // The button and its back view are made by the full-screen switch; until
    // then only their places are kept.
    const auto place = [this](const FxtRect& button, float alpha, const FxtRect& back, float opacity) {
        fullView = {button, back, alpha, opacity};
        board_.setFrame(I("pfullview"), button);
        board_.setAlpha(I("pfullview"), alpha);
        board_.setFrame(I("m_fullbackview"), back);
        board_.setAlphaValue(I("m_fullbackview"), opacity);
    };
    const double fw = m_fullrect.width, fh = m_fullrect.height;
    const FxtRect& k = m_.kLineRect;
    if (m_.m_bheriflag || !m_.m_bkivvertmode) return place({}, 0, {}, 0);
    // With neither setting on, the button sits in the lower left of the main pane and has no back
    // view.
    if (!settings.btirbflag && !settings.m_bxcssxsflag) return place({k.x + 50, k.bottom() - fh - 5, fw, fh}, 1, {}, 0);
    const FxtRect* byIndex[] = {&m_.kLineRect, &m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect};
    const FxtRect* P = &m_.volRect;
    int index = 1;
    if (m_.m_bftmaxflag) {
        index = m_.m_nftmaxindex >= 0 && m_.m_nftmaxindex <= 5 ? m_.m_nftmaxindex : 2;
        P = byIndex[index];
    }
    // The frame change puts a maximised main pane's button on the pane's
    // bottom edge; the show style 20 points above it.
    const double yRef = index == 0 ? k.bottom() - (frameStep ? 0 : 20) : P->y;
    const float X = single(P->x + P->width - single(fw) - 15);
    const double A = yRef - k.bottom();
    // Without m_bxcssxsflag the button is centred in the gap between the panes. For a main pane
    // ending at 219 and a lower one at 255, A is 36 and a button 20 high gets Y = 255 - 18 - 10 =
    // 227. With the flag it stands 2 points above the lower pane, at 233.
    const float Y = settings.m_bxcssxsflag ? single(yRef - fh - 2) : single(yRef - single(A / 2) - fh / 2);
    place({X, Y, single(fw), fh}, 1, {X - 10.0, Y - 10.0, fw + 20, fh + 20}, 1);
}

// The model does no text measuring here: it is handed the width of the longest label plus 10 and
// the height of a number, both rounded down.
FxtRect FxtLayout::GetRectFromPos(int slot) const {
    const double m = std::floor(measure(QStringLiteral("不复权"), 12).width + 10);
    const double v = std::floor(measure(QStringLiteral("2119"), 12).height);
    return m_.GetRectFromPos(slot, m, v);
}

}  // namespace kiv::charts
