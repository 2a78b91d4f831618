// The frame change: sizes, the show style, the crosshair, the caption rows
// of the panes, caption visibility and the full-view button.
#include <algorithm>

#include "charts/kline/FxtLayout.h"

namespace kiv::charts {

// The order of steps matters. The view sizes are stored first, then setShowStyle is run again with
// the current style, and only after that are the pane rectangles read for the crosshair, the axis
// labels and the caption rows. Visibility comes after the rows are placed, and the full-view
// button and subview order come last.
void FxtLayout::setFrame(const FxtRect& rect) {
    m_rect = rect;
    const int barCount = static_cast<int>(m_.m_AnalyseData.size());
    ProcessGnBtn();
    m_.viewWidth = single(rect.width);
    m_.viewHeight = single(rect.height);
    m_chipwidth = m_.viewWidth * (m_.m_bheriflag ? settings.HP_Width2 : settings.SP_Width2);
    // A view 820 points high gives (820 - 220) * 0.125 = 75. At 220 points the result is 0, and
    // below that it is negative.
    m_.perSecHeight = (m_.viewHeight - 200 - 20) * 0.125f;
    perSecWidth = m_.viewWidth / 3;
    // With a width of 400 and a left blank of 50 this leaves 400 - 5 - 50 - 4 = 341 points for
    // drawing.
    m_.drawWidth = single(rect.width - 5 - m_.m_nleftblank - 4);
    setShowStyle(m_nShowStyle);

    // The crosshair is given the new pane geometry here, so it has to follow setShowStyle.
    cross.perRowHeight = m_.perSecHeight;
    cross.frame = {m_.kLineRect.x, m_.kLineRect.y, m_.kLineRect.width, GetCrossHeight()};
    cross.rects[0] = m_.kLineRect;
    cross.rects[1] = m_.volRect;
    cross.rects[2] = m_.zbRect;
    cross.heriflag = m_.m_bheriflag;

    if (m_.m_btwomode) {
        twoPaneAxisLabels();
        if (m_.m_bheriflag) {
            if (FxtLabel* vol = L("prevol")) {
                vol->textColor = colours.GGHQ4_LabTxtColor;
                if (!settings.btirbflag && !settings.m_bZstFxtBtn_Frame)
                    vol->background = colours.GGHQ4_LabBackColor.value_or(Qt::transparent);
            }
        }
    } else {
        volumeRow();
    }
    zbRow();
    // Vertical mode wins when both flags are set. The volume and zb rows are already placed by
    // now; the passes add the main row and whatever belongs to their mode alone.
    if (m_.m_bkivvertmode) verticalPass();
    else if (m_.m_bheriflag) landscapePass();
    captionVisibility(barCount);
    fullViewButton(true);
    BringSubViews();
    // A redraw is asked for only when the pane count differs from the last one seen. Storing the
    // new count keeps the next frame change with the same count from asking again.
    if (m_.m_nftnum != m_.m_nlastftnum) {
        m_.m_nlastftnum = m_.m_nftnum;
        displayScheduled = true;
    }
}

// Measures from the top of the main pane to the bottom of the lowest pane the crosshair covers,
// then adds the time row. With the main pane at y 20, the lowest bottom at 500 and a time row of
// 16, the result is 480 + 16 = 496, less m_nzqheight in landscape.
float FxtLayout::GetCrossHeight() const {
    const FxtRect* lower[] = {&m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect};
    const FxtRect& k = m_.kLineRect;
    double h = 0;
    if (m_.m_bftmaxflag) {
        // Index 0 is the main pane and 1 to 5 are the entries of lower in order, hence the i - 1.
        // For another index h stays 0 and only the later terms count.
        const int i = m_.m_nftmaxindex;
        if (i == 0) h = k.height;
        else if (i >= 1 && i <= 5) h = lower[i - 1]->bottom() - k.y;
    } else if (m_.m_bkivvertmode) {
        h = k.height;
        // Searches from the last pane upwards, so the first one with a real height is the lowest
        // on screen. If none has a height, the main pane's own height stands.
        for (int i = 4; i >= 0; --i) {
            if (lower[i]->height > kTiny) {
                h = lower[i]->bottom() - k.y;
                break;
            }
        }
    } else {
        h = m_.zbRect.bottom() - k.y;
    }
    h += timeheight;
    if (m_.m_bheriflag) h -= m_nzqheight;
    return single(h);
}

// Only labels 8 and 10 are used here, near the top and bottom of the zb pane; 9, 11 and 12 get an
// empty frame so that no earlier position remains.
void FxtLayout::twoPaneAxisLabels() {
    const bool heri = m_.m_bheriflag;
    const bool inside = settings.m_bzblaytx && !heri;
    const double x0 = heri ? 6 : m_.drawWidth + 2;
    // The -1 and +1 cancel out, so the label starts at the pane's right edge less the right blank.
    // With x 50, width 300 and a blank of 40 that is 310, and its width of 39 ends it at 349, one
    // point inside the edge.
    const double xIn = m_.kLineRect.x + m_.kLineRect.width - (m_.m_nrightblank - 1) - 1;
    const double x = inside ? xIn : x0;
    const float T = m_.titleHeight, zbH = m_.m_zbrectHeight, R = m_.m_nrightblank;
    const auto set = [&](std::size_t i, const FxtRect& r) {
        if (FxtLabel* l = axis(i)) {
            l->alignment = inside ? 1 : 0;
            l->frame = r;
        }
    };
    set(8, heri ? FxtRect{x0, m_.zbRect.y - 4, 150, 20} : FxtRect{x, m_.zbRect.y + T, R - 1, 10});
    set(9, {});
    set(10, heri ? FxtRect{x0, m_.zbRect.y + zbH - 16, 150, 20} : FxtRect{x, m_.zbRect.y + zbH + T - 10, R - 1, 10});
    set(11, {});
    set(12, {});
}

// ---- Caption rows ----

double FxtLayout::captionHeight(const QString& captionName, const char* sample) const {
    // The sample text stands in when the label is absent or still empty, so a row has a usable
    // height before its first caption arrives.
    const FxtLabel* c = board_.get(captionName);
    const QString text = c && !c->text.isEmpty() ? c->text : QString::fromUtf8(sample);
    // Two points under the title height is the minimum: with a title height of 18, text 14 high
    // gives 16 and text 20 high gives 20.
    return std::max<double>(m_.titleHeight - 2, measure(text, 11).height);
}

// A caption row stands just above its pane's plot area. Where the pane holds
// a band for it above the plot, the row stays inside that band even when
// its text is taller than the band, so it never reaches into the pane above
// (whose bars run down to its bottom edge); a pane without such a band has
// its row above its top edge.
double FxtLayout::captionTop(const FxtRect& pane, double h) const {
    // For a pane at y 100 with its plot at 118, a row 16 high starts at 118 - 16 - 1 = 101. One 20
    // high would start at 97 and is held at 100. If the plot also starts at 100, the 16-point row
    // starts at 83, above the pane.
    const double plotTop = m_.plotArea(pane).y;
    if (plotTop <= pane.y) return pane.y - h - 1;
    return std::max(pane.y, plotTop - h - 1);
}

namespace {

double captionWidth(const FxtLayout& layout, const FxtLabel* c, const char* sample, bool tirb, bool main) {
    // With btirbflag the text does not count: the main caption takes no width and the others a
    // fixed 80. Otherwise the width is at least 55, and text 70 wide gives 72.
    if (tirb) return main ? 0 : 80;
    const QString text = c && !c->text.isEmpty() ? c->text : QString::fromUtf8(sample);
    return std::max(53.0, layout.measure(text, 11).width) + 2;
}

}  // namespace

// Places value labels first..last after the previous one, 5 points apart,
// starting at x.
void FxtLayout::chainRow(const QString& prefix, int first, int last, double x, double y, double h) {
    // Both ends are included, and names are the prefix plus the number, such as vol1 or zbf3_1.
    // Starting at x 60 with texts 30 and 40 wide, the labels stand at 60 and 95, and the next
    // would start at 140.
    for (int k = first; k <= last; ++k) {
        FxtLabel* l = board_.get(prefix + QString::number(k));
        if (!l) {
            // An absent label counts as a zero frame.
            x = 5;
            continue;
        }
        l->frame = {x, y, measure(l->text, 11).width, h};
        x = l->frame.x + l->frame.width + 5;
    }
}

void FxtLayout::standardColours(FxtLabel* l, bool dgtlApplies) {
    // Callers may pass an absent label. The text colour is set in each case, but the background is
    // left alone under btirbflag or m_bZstFxtBtn_Frame, and also in m_bdgtlmode when dgtlApplies
    // is true. A scheme without a background colour gives a transparent one.
    if (!l) return;
    l->textColor = colours.GGHQ4_LabTxtColor;
    if (!settings.btirbflag && !settings.m_bZstFxtBtn_Frame && !(dgtlApplies && m_bdgtlmode))
        l->background = colours.GGHQ4_LabBackColor.value_or(Qt::transparent);
}

void FxtLayout::volumeRow() {
    FxtLabel* cap = L("prevol");
    if (!cap) return;
    const bool tirb = settings.btirbflag, heri = m_.m_bheriflag;
    const double h = captionHeight(QStringLiteral("prevol"), "VOL");
    const double w = captionWidth(*this, cap, "VOL", tirb, false);
    const FxtRect& v = m_.volRect;
    const double y = captionTop(v, h);
    if (cap->frame.y == y) return;
    const double x = v.x + (heri ? 0 : 5);
    if (m_.m_bkivvertmode) {
        standardColours(cap, true);
        // With m_bzblaytx the row stands one point below the pane's top edge; otherwise captionTop
        // decides.
        cap->frame = {x, settings.m_bzblaytx ? v.y + 1 : y, w, h};
    } else {
        cap->frame = {x, y, w, h};
        standardColours(cap);
    }
    // The triangle is placed from the caption's width and height, so the caption's frame must be
    // set first.
    if (tirb) captionTriangle(I("prevol"), 7431);
    chainRow(QStringLiteral("vol"), 1, 16, cap->frame.x + cap->frame.width + 5, cap->frame.y, h);
}

// The edition's triangle inside a pane title: flush right, 5 points in,
// vertically centred, in front.
void FxtLayout::captionTriangle(int caption, int tag) {
    // The position is relative to the caption. In a caption 80 by 16, an icon 10 by 8 goes to x 80
    // - 10 - 5 = 65 and y 4. The icon keeps its own size.
    const int icon = board_.viewWithTag(tag, caption);
    FxtLabel* i = board_.get(icon);
    if (!i) return;
    const FxtRect& c = board_.at(caption).frame;
    i->frame = {c.width - i->frame.width - 5, (c.height - i->frame.height) * 0.5, i->frame.width, i->frame.height};
    board_.bring(icon);
}

void FxtLayout::zbRow() {
    FxtLabel* cap = L("prezb");
    if (!cap) return;
    const bool tirb = settings.btirbflag, heri = m_.m_bheriflag;
    const double h = captionHeight(QStringLiteral("prezb"), "MACD(5,10,20)");
    const double w = captionWidth(*this, cap, "MACD(5,10,20)", tirb, false);
    const FxtRect& z = m_.zbRect;
    const double x = z.x + (heri ? 0 : 5);
    if (m_.m_bkivvertmode) {
        standardColours(cap);
        cap->frame = {x, settings.m_bzblaytx ? z.y + 1 : captionTop(z, h), w, h};
    } else if (m_.m_btwomode && !m_.m_bdynaMode) {
        // In this two-pane case the row starts right at the pane's top edge, on a clear ground,
        // whatever background the scheme has.
        cap->frame = {x, z.y, w, h};
        cap->background = Qt::transparent;
    } else {
        cap->frame = {x, captionTop(z, h), w, h};
        standardColours(cap);
    }
    if (tirb) captionTriangle(I("prezb"), 7432);
    chainRow(QStringLiteral("zb"), 1, 16, cap->frame.x + cap->frame.width + 5, cap->frame.y, h);
}

bool FxtLayout::alphaIs1(const char* name) const {
    // Only a label at exactly full alpha counts. An absent or partly faded one gives false, so the
    // callers read a frame only from a label that exists.
    const FxtLabel* l = board_.get(QString::fromLatin1(name));
    return l && l->alpha == 1.0f;
}

// Places the main row and the rows of the three extra panes.
void FxtLayout::verticalPass() {
    const bool tirb = settings.btirbflag, heri = m_.m_bheriflag, inside = settings.m_bzblaytx;
    const float T = m_.titleHeight;
    if (FxtLabel* cap = L("mainzb")) {
        const double h = captionHeight(QStringLiteral("mainzb"), "MA");
        const double w = captionWidth(*this, cap, "MA", tirb, true);
        if (tirb) {
            cap->textColor = QColor(Qt::transparent);
            cap->background = Qt::transparent;
        } else {
            cap->textColor = colours.GGHQ4_LabTxtColor;
            if (!m_bdgtlmode && !settings.m_bZstFxtBtn_Frame)
                cap->background = colours.GGHQ4_LabBackColor.value_or(Qt::transparent);
        }
        // With a title height of 18 and the usual row height of 16, both choices give y 1; taller
        // text moves the outside row further up.
        cap->frame = {m_.kLineRect.x + (heri ? 0 : 5), inside ? 1 : T - h - 1, w, h};
        // The values start after the caption. With btirbflag the caption has no width, so they
        // start after m_fqlabel if it is opaque, else after m_laylabel, else at the pane's left
        // edge. The gap of 5 is added in the chainRow call.
        double x;
        if (!tirb) x = cap->frame.x + cap->frame.width;
        else if (alphaIs1("m_fqlabel")) x = board_.frame("m_fqlabel").x + board_.frame("m_fqlabel").width;
        else if (alphaIs1("m_laylabel")) x = board_.frame("m_laylabel").x + board_.frame("m_laylabel").width;
        else x = m_.kLineRect.x;
        chainRow(QStringLiteral("mainzb"), 1, 16, single(x + 5), cap->frame.y, h);
    }
    struct Sub {
        const char* caption;
        const char* prefix;
        const FxtRect* pane;
    };
    const Sub subs[] = {
        {"prezbf3", "zbf3_", &m_.zbf3Rect}, {"prezbf4", "zbf4_", &m_.zbf4Rect}, {"prezbf5", "zbf5_", &m_.zbf5Rect}};
    for (int p = 0; p < 3; ++p) {
        FxtLabel* cap = L(subs[p].caption);
        if (!cap) continue;
        // The extra panes need a count of at least 3, 4 and 5. With m_nftnum at 4, the first two
        // captions are placed and the third is collapsed.
        if (m_.m_nftnum < 3 + p) {
            cap->frame = {};
            continue;
        }
        const double h = captionHeight(cap->name, "MACD");
        const double w = captionWidth(*this, cap, "MACD", tirb, false);
        standardColours(cap);
        const FxtRect& r = *subs[p].pane;
        cap->frame = {m_.kLineRect.x + 5, inside ? r.y + 1 : captionTop(r, h), w, h};
        chainRow(QString::fromLatin1(subs[p].prefix), 1, 16, cap->frame.x + cap->frame.width + 5, cap->frame.y, h);
    }
    sideLabelColours(true);
    if (FxtLabel* hp = L("m_hplabel")) {
        if (!m_babl2flag || settings.m_bhideZSTExpandButton) {
            hp->text.clear();
            hp->frame = {};
            board_.setAlpha(I("m_hplabel"), 0);
        } else {
            hp->text = m_bexpandflag ? QStringLiteral("收缩") : QStringLiteral("展开");
        }
    }
}

void FxtLayout::landscapePass() {
    const bool tirb = settings.btirbflag;
    const float T = m_.titleHeight;
    if (FxtLabel* cap = L("mainzb")) {
        const double h = captionHeight(QStringLiteral("mainzb"), "MA");
        const double w = captionWidth(*this, cap, "MA", tirb, true);
        standardColours(cap);
        // With a title height of 18 the row starts at 3 * 18 - 7 = 47 under btirbflag and at 2 *
        // 18 + 8 = 44 otherwise.
        cap->frame = {m_.kLineRect.x, tirb ? 3 * T - 7 : 2 * T + 8, w, h};
        // Has to follow standardColours, which sets a visible text colour that this replaces.
        if (tirb) {
            cap->textColor = QColor(Qt::transparent);
            cap->background = Qt::transparent;
        }
        // Same order of choices as in verticalPass, but the gap is already included here, and the
        // fallback starts 10 points in instead of 5.
        double x;
        if (!tirb) x = cap->frame.x + cap->frame.width + 5;
        else if (alphaIs1("m_fqlabel")) x = board_.frame("m_fqlabel").x + board_.frame("m_fqlabel").width + 5;
        else if (alphaIs1("m_laylabel")) x = board_.frame("m_laylabel").x + board_.frame("m_laylabel").width + 5;
        else x = m_.kLineRect.x + 10;
        chainRow(QStringLiteral("mainzb"), 1, 16, single(x), cap->frame.y, h);
    }
    if (titleArray.size() > 11) {
        FxtLabel& tag = board_.at(titleArray[11]);
        // The tag follows the crosshair; without one its frame is emptied.
        if (!cross.showFlag) {
            tag.frame = {};
        } else {
            const FxtSize t = measure(tag.text, 10);
            const double w = t.width + 2;
            const double c = cross.xPos + m_.m_nleftblank;
            const double dW = measure(QStringLiteral("17/05/12"), 11).width;
            // Centres the tag on the crosshair: with the centre at 200 and a width of 50 it would
            // start at 175.
            const float x0 = single(c - 0.5 * w);
            const FxtRect& k = m_.kLineRect;
            double x;
            const double bandL = m_flayleft, bandR = m_flayleft + m_flaywidth;
            // The tag meets the band when either band edge falls within the tag, or when the tag
            // lies wholly within the band. The last test is needed because then neither edge is
            // inside the tag.
            const bool meets = (bandL >= x0 && bandL <= x0 + w) || (bandR >= x0 && bandR <= x0 + w) ||
                               (x0 >= bandL && x0 + w <= bandR);
            // The first matching case wins. The left limit comes first, then the band, where the
            // tag ends 5 points to its left, then the right limit. With the pane at x 0, 400 wide,
            // a date 50 wide and a tag 50 wide, the limits are 55 and 295, so a tag that would
            // start at 320 is moved to 295.
            if (k.x + dW + 5 > x0) x = k.x + dW + 5;
            else if (m_blayflag && meets) x = m_flayleft - w - 5;
            else if (x0 + w > k.x + k.width - dW - 5) x = k.x + k.width - w - dW - 5;
            else x = x0;
            tag.frame = {x, k.bottom() + 2, w, t.height};
        }
    }
    sideLabelColours(false);
}

// The side labels in the title colours; the index name on a clear ground.
void FxtLayout::sideLabelColours(bool expandLabel) {
    for (const char* name : {"m_fqlabel", "m_laylabel", "m_chiplabel", "m_hplabel"}) {
        // m_hplabel is recoloured only for the vertical pass; landscape passes false and leaves it
        // as it is.
        if (!expandLabel && QLatin1String(name) == QLatin1String("m_hplabel")) continue;
        if (FxtLabel* l = L(name)) {
            if (!settings.btirbflag && !settings.m_bZstFxtBtn_Frame)
                l->background = colours.GGHQ4_LabBackColor.value_or(Qt::transparent);
            l->textColor = colours.GGHQ4_LabTxtColor;
        }
    }
    if (FxtLabel* l = L("m_zsnameLabel")) {
        l->background = Qt::transparent;
        l->textColor = colours.PZDJSZ_FxtDjColor1;
    }
}

void FxtLayout::captionVisibility(int barCount) {
    // Without bars shown is 0, so even the captions switched on below stay invisible.
    const float shown = barCount ? 1 : 0;
    const auto set = [&](const char* name, bool on) { board_.setAlpha(I(name), on ? shown : 0); };
    set("mainzb", !settings.btirbflag);
    const char* subs[] = {"prevol", "prezb", "prezbf3", "prezbf4", "prezbf5"};
    if (m_.m_bkivvertmode) {
        if (m_.m_bftmaxflag) {
            // The five captions match maximised panes 1 to 5. With the main pane maximised, index
            // 0, none of them matches and all are hidden.
            for (int i = 0; i < 5; ++i) set(subs[i], m_.m_nftmaxindex == i + 1);
        } else {
            const int n = m_.m_nftnum;
            if (n == 1) {
                set("prevol", m_bhideftflag == 0);
                for (int i = 1; i < 5; ++i) set(subs[i], false);
            } else if (n >= 2 && n <= 5) {
                // With three panes, prevol, prezb and prezbf3 are on and the other two off.
                for (int i = 0; i < 5; ++i) set(subs[i], i < n);
            }
        }
    } else {
        for (int i = 2; i < 5; ++i) set(subs[i], false);
    }
    // Runs last because it overrides the choices above. Exactly one of prevol and prezb is shown
    // in landscape, chosen by whether the bottom indicator is the volume one, and it is brought to
    // the front.
    if (m_.m_bheriflag && !settings.btirbflag) {
        set("mainzb", true);
        if (m_.m_nbotzbindex == m_.m_nvolzbindex) {
            bring("prevol");
            set("prevol", true);
            set("prezb", false);
        } else {
            bring("prezb");
            set("prezb", true);
            set("prevol", false);
        }
    }
}

}  // namespace kiv::charts
