// Label placement around the time axis and the caption rows: first the
// auction label, the overlay button and the index name, then the value
// labels, the volume and open-interest captions, the hint row, the
// full-view and STAR after-hours buttons and the fitted index name.
#include <cmath>

#include "charts/timeshare/ZstLayout.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// Hidden through the opacity only: the label's own alpha is kept.
void hideShown(ZstLabel* l) {
    // Null is accepted. Because alpha survives, code that tests alpha, such as fitIndexName, still
    // sees the label as it was before the call.
    if (!l) return;
    l->frame = {};
    l->alphaValue = 0;
}

// Text and both alphas stay as they are, so a new frame alone can bring the label back.
void zeroFrame(ZstLabel* l) {
    if (l) l->frame = {};
}

// Here the label's own alpha drops to 0 together with the opacity. The null test matters for
// m_hplabel, which layoutLabel leaves null when the expand button is switched off.
void hideAll(ZstLabel* l) {
    if (l) l->hide();
}

}  // namespace

float ZstLayout::overlayButtonWidth() const {
    const CustomSetting* cs = m_.m_custom;
    // The two switches give four possible widths: 80, 75, 55 or 50. Without a CustomSetting the
    // width is 55.
    return (cs && cs->btirbflag() ? 80.0f : 55.0f) - (cs && cs->m_bxcssxsflag() ? 5.0f : 0.0f);
}

// Tries from, from - 1 and so on down to 9 and returns the first size whose text fits in width -
// 2. With width 55 and from 11, sizes 11, 10 and 9 are tested against 53. If none passes, or from
// is below 9, the answer is 8, which is not measured.
float ZstLayout::shrinkToFit(const QString& text, float width, float from) const {
    const FitKey key{text, width, from};
    // The start size belongs to the key because it caps the answer: the same text and width may
    // give 11 for one caller and 9 for another.
    if (const auto it = fitted_.constFind(key); it != fitted_.constEnd()) return *it;
    float fit = 8;
    for (float size = from; size >= 9; --size) {
        if (measurer_.measure(text, size).width() <= width - 2) {
            fit = size;
            break;
        }
    }
    // Texts of prices and times of a day: a bound keeps the table small.
    if (fitted_.size() >= 4096) fitted_.clear();
    // Inserted after the possible clear, so the newest answer survives it.
    fitted_.insert(key, fit);
    return fit;
}

// The order matters: the overlay button is placed from the auction label's frame, and in landscape
// the index name from the button's frame. The three labels are used without a null test, so
// layoutLabel must have run.
void ZstLayout::placeFirstRun() {
    const CustomSetting* cs = m_.m_custom;
    const bool tirb = cs && cs->btirbflag();
    const bool gn = cs && cs->blayzs_gnflag();
    const float lw = overlayButtonWidth();
    const float W = static_cast<float>(m_.viewWidth);
    const float R = m_.m_nrightblank;
    const float zt = m_.GetZbTop();
    const bool v = overlayTest();
    ZstLabel* jhjj = labels_.m_jhjjlabel;
    ZstLabel* lay = labels_.m_laylabel;
    ZstLabel* name = labels_.m_zsnameLabel;

    const auto showAuction = [&](const FxtRect& frame) {
        jhjj->frame = frame;
        jhjj->alphaValue = 1;
        labels_.bringToFront(jhjj);
    };
    if (!IsJhjjFlag2()) {
        if (m_.isggl2flag()) {
            jhjj->frame = {W - R - 45, 1, 45, 17};
            jhjj->text = QStringLiteral("席位");
            // setAlpha raises alpha and opacity together, while showAuction raises the opacity
            // alone. The landscape test of auctionAlpha reads alpha, so the two ways of showing
            // count differently there.
            jhjj->setAlpha(1);
            labels_.bringToFront(jhjj);
        } else {
            hideShown(jhjj);
        }
    } else if (m_.m_bkivvertmode) {
        float x = W - R - 55;
        // The offset lw + 10 leaves room for an overlay button at x 5 and a gap of 5: with lw 80
        // the button ends at 85 and the auction label starts at 90.
        if (tirb && !m_.m_bduorzst && !m_.m_bhisflag && m_.IsRightLay2()) x = gn ? lw + 10 : 5;
        showAuction({x, 1, 55, 17});
    } else if (m_.m_bheriflag) {
        float x = W - R - 55;
        // IsRightLay2() merely picks between the two left positions here; in the branch above it
        // is also a condition for leaving the right edge.
        if (tirb && !m_.m_bduorzst && !m_.m_bhisflag) x = gn && m_.IsRightLay2() ? lw + 10 : 5;
        showAuction({x, m_.GetZtZbTop() - 18, 55, 17});
    } else {
        showAuction({W - R - 47, zt + 1, 45, 17});
    }

    // A button hidden here can still be shown by panelValues, which places it again in
    // m_bkivvertmode when overlayTest() holds.
    if (!((tirb || m_.m_bheriflag) && v)) {
        hideShown(lay);
        hideShown(name);
        return;
    }
    // In landscape the auction label counts as shown only through its own
    // alpha; elsewhere through its opacity.
    const float auctionAlpha = m_.m_bheriflag ? jhjj->alpha : jhjj->alphaValue;
    // Beside a shown auction label the button ends 5 points to its left: with the label at 90 and
    // lw 80, x is 90 - 80 - 5 = 5.
    const float x = auctionAlpha == 1 ? static_cast<float>(jhjj->frame.x) - lw - 5 : (tirb ? 5 : W - R - lw);
    // The marker's frame is relative to the button's own corner, so lay->frame must be set before
    // this is called. The inset is the gap to the button's right edge.
    const auto placeMarker = [&](double inset) {
        if (!lay->marker) return;
        ZstMarker& m = *lay->marker;
        m.frame = {lay->frame.width - m.imageSize.width() - inset, (lay->frame.height - m.imageSize.height()) / 2,
                   m.imageSize.width(), m.imageSize.height()};
        m.front = labels_.nextStamp();
    };
    if (m_.m_bheriflag) {
        lay->frame = {x, m_.GetZtZbTop() - 18, lw, 17};
        lay->alphaValue = 1;
        placeMarker(5);
        labels_.bringToFront(lay);
        if (tirb) {
            hideShown(name);
        } else {
            // The name is 55 wide and starts 60 to the left of the button, which leaves a gap of
            // 5.
            name->frame = {lay->frame.x - 60, lay->frame.y, 55, lay->frame.height};
            name->alphaValue = 1;
            labels_.bringToFront(name);
        }
        return;
    }
    // Outside landscape this point is reached only with btirbflag() on, so the index name has no
    // place here and is hidden below.
    lay->frame = {x, cs && cs->b3zstfxtflag() ? 1 : zt + 1, lw, 17};
    lay->alphaValue = 1;
    placeMarker(1);
    labels_.bringToFront(lay);
    hideShown(name);
}

// fitIndexName comes last because panelValues may still move, zero or hide the index name it
// tests.
void ZstLayout::placeSecondRun() {
    if (m_.m_btirbmode) {
        panelValues();
    } else {
        classicValues();
    }
    fullViewButton();
    starButton();
    fitIndexName();
}

// The values stand in the right margin: with W 375 and R 50 they start at 327 and are 47 wide,
// ending 1 point before the view's edge.
void ZstLayout::classicValues() {
    const float W = static_cast<float>(m_.viewWidth);
    const float R = m_.m_nrightblank;
    const float th = m_.titleHeight;
    const float zh = m_.GetZtZbHeight();
    const float X = W - R + 2;
    const float h = static_cast<float>(measurer_.measure(QStringLiteral("111"), 12).height());
    ZstLabels& l = labels_;
    l.aMaxP->frame = {X, th / 2 + 7, R - 3, th};
    l.aBaseP->frame = {X, th / 2 + zh / 2, R - 3, th};
    // The lowest price and the volume maximum lie evenly around zh + th. With th 16, h 14 and zh
    // 200 their tops are 201 and 231.
    l.aMinP->frame = {X, zh + (th - h) / 2, R - 3, th};
    if (m_.m_bkivvertmode) {
        l.aMaxV->frame = {};
    } else {
        l.aMaxV->frame = {X, 2 * th + zh - (th - h) / 2, R - 3, th};
    }
    zeroFrame(l.aMaxZf);
    zeroFrame(l.aMinZf);
    zeroFrame(l.afullTip);
    l.afullTip->text.clear();
    for (ZstLabel* a : {l.aBaseP, l.aMaxP, l.aMinP, l.aMaxV}) a->alignment = 0;
    // The width follows the text at size 12, plus 5, cut to a whole number: 61.3 gives 66. The
    // text must therefore be set before this runs.
    const double w = measurer_.measure(l.CCLLabel->text, 12).width();
    l.CCLLabel->frame = {19, 4 * m_.perSecHeight + th + 1, static_cast<double>(static_cast<int>(w + 5)), th - 2};
}

void ZstLayout::panelValues() {
    const CustomSetting* cs = m_.m_custom;
    const bool tirb = cs && cs->btirbflag();
    const float W = static_cast<float>(m_.viewWidth);
    const float R = m_.m_nrightblank;
    const float L = static_cast<float>(m_.m_nleftblank);
    const float th = m_.titleHeight;
    const float zh = m_.GetZtZbHeight();
    const float zb = m_.GetZtZbBottom();
    const float zt = m_.GetZbTop();
    // With IsJhjjFlag() on, the left-hand values move right by this stretch, m_fbaserate times
    // mySecWidth; otherwise they start at 7.
    const float a = IsJhjjFlag() ? m_.m_fbaserate * m_.mySecWidth : 0;
    const float X = 7 + a;
    ZstLabels& l = labels_;
    // One height, taken at aMaxP's font size, serves all the value labels so that their rows
    // match.
    const float t = static_cast<float>(measurer_.measure(QStringLiteral("11.11"), l.aMaxP->fontSize).height());
    l.aBaseP->frame = {X, th + zh / 2 - t / 2 - 1, 150, t};
    l.aMaxP->frame = {X, th + 6, 150, t};
    l.aMinP->frame = {X, zb - t, 150, t};
    if (!m_.m_bkivvertmode) {
        hideAll(l.m_hplabel);
        zeroFrame(l.m_cjllabel);
        l.aMaxV->frame = {X, zt, 150, t};
        if (!tirb && !m_.m_bheriflag) {
            hideAll(l.m_laylabel);
            hideAll(l.m_zsnameLabel);
        }
    } else {
        l.m_cjllabel->frame = {a + L + 2, zt - 17, 150, 19};
        // History mode and an empty minute series share one layout: the overlay button, index name
        // and auction label go, and with btirbflag() the volume caption moves down and widens.
        if (m_.m_bkivvertmode_hisflag || m_.m_MinuteData.empty()) {
            if (tirb) l.m_cjllabel->frame = {a + L + 2, zt - 3, 200, 19};
            zeroFrame(l.m_hplabel);
            zeroFrame(l.m_jhjjlabel);
            hideShown(l.m_laylabel);
            hideShown(l.m_zsnameLabel);
        } else {
            hideAll(l.m_hplabel);
            if (overlayTest()) {
                // The 60 points are the 55-wide auction label and a gap of 5. With W 375 and R 0
                // that label starts at 320, the overlay button at 260 and the index name at 200.
                const float o = IsJhjjFlag2() && !m_.m_bheriflag ? 60 : 0;
                l.m_laylabel->frame =
                    tirb ? FxtRect{5, 1, overlayButtonWidth(), 17} : FxtRect{W - 55 - R - o, 1, 55, 17};
                l.m_laylabel->alphaValue = 1;
                labels_.bringToFront(l.m_laylabel);
                if (tirb) {
                    hideShown(l.m_zsnameLabel);
                } else {
                    l.m_zsnameLabel->frame = {W - 115 - R - o, 1, 55, 17};
                    l.m_zsnameLabel->alphaValue = 1;
                    labels_.bringToFront(l.m_zsnameLabel);
                }
            } else {
                hideAll(l.m_laylabel);
                hideAll(l.m_zsnameLabel);
            }
        }
        l.aMaxV->frame = {};
    }
    const float cx = W - 200 - (m_.m_bdynaMode ? R : 0);
    if (!(cs && cs->b3zstfxtflag())) {
        l.CCLLabel->frame = {cx, zt + 2, 190, t};
    } else {
        l.CCLLabel->frame = {cx, (m_bysflag ? m_.perSecHeight : 0) + zt - 18, 190, 19};
    }
    for (ZstLabel* v : {l.aMaxP, l.aMinP, l.aMaxV}) v->alignment = 0;
    // Needs aMinP's frame from above, whose top and height the hint row copies.
    placeHintRow();
    l.aMaxZf->frame = {W - R - 152, th + 6, 150, t};
    l.aMinZf->frame = {W - R - 152, zb - t, 150, t};
    l.aMaxZf->alignment = l.aMinZf->alignment = 1;
    // Runs last because it narrows the frames set above. It never widens them, so the 150-point
    // widths have to be restored here before a longer text can fit.
    plateAxisValues();
}

void ZstLayout::plateAxisValues() {
    if (!m_.m_btirbmode || !labels_.made()) return;
    const ZstColour back = m_.colorcfg ? ZstColour(EKivGetData::GetNSColor(m_.colorcfg->HQ_BACKCOLOR)) : kZstClear;
    ZstLabels& l = labels_;
    for (ZstLabel* a : {l.aMaxP, l.aBaseP, l.aMinP, l.aMaxV, l.aMaxZf, l.aMinZf}) {
        // An empty value shows nothing, not an empty plate.
        a->background = a->text.isEmpty() ? kZstClear : back;
        if (a->frame.width <= 0 || a->text.isEmpty()) continue;
        // Rounded up plus 4 points: a text 31.2 wide gets a plate of 36. A right-aligned 150-wide
        // label at x 223 then moves to 337, and its right edge stays at 373.
        const double fitted = std::ceil(measurer_.measure(a->text, a->fontSize).width()) + 4;
        if (fitted >= a->frame.width) continue;
        // A right-aligned value keeps its right edge.
        if (a->alignment == 1) a->frame.x += a->frame.width - fitted;
        a->frame.width = fitted;
    }
}

// The hint row, centred under the middle of the view (whole halves) at the
// height of the lowest price.
void ZstLayout::placeHintRow() {
    ZstLabel* tip = labels_.afullTip;
    if (m_.m_bdynaMode) {
        tip->text.clear();
        tip->frame = {};
    } else if (m_bnofulltipflag) {
        ClearFullTip();
    } else {
        tip->text.clear();
        // With viewWidth 375 and m_nleftblank 3, x is 3 + 187 - 75 = 115.
        tip->frame = {static_cast<float>(m_.m_nleftblank + m_.viewWidth / 2) - 75, labels_.aMinP->frame.y, 150,
                      labels_.aMinP->frame.height};
        tip->alignment = 2;
    }
}

void ZstLayout::ClearFullTip() {
    // Set before the test for made labels, so a call that comes too early still keeps the hint
    // away: placeHintRow checks this flag on each later pass.
    m_bnofulltipflag = true;
    if (!labels_.made()) return;
    labels_.afullTip->text.clear();
    labels_.afullTip->frame = {};
}

void ZstLayout::fullViewButton() {
    ZstChild& b = children_.pfullview;
    const CustomSetting* cs = m_.m_custom;
    const bool xcss = cs && cs->m_bxcssxsflag();
    const double fw = env_.fullView.width();
    const double fh = env_.fullView.height();
    const float zb = m_.GetZtZbBottom();
    if (!m_bhavefullflag) {
        // Resets the whole record, so the stacking stamp is dropped as well as the frame and
        // alpha.
        b = {};
        return;
    }
    if (!(cs && cs->btirbflag()) && !xcss) {
        b.frame = {static_cast<double>(m_.m_nleftblank) + 50, zb - fh - 5, fw, fh};
    } else {
        const FxtRect r0 = m_.GetZbRect(0);
        double d = r0.bottom() - 20;
        double e = r0.height;
        // The defaults above stay only when pane 0 is the maximised one. Otherwise the button is
        // placed against the pane below: pane 1 normally, or the maximised pane, where an index
        // outside 1 and 3 to 5 means pane 2.
        if (!m_.m_bftmaxflag || m_.m_nftmaxindex != 0) {
            int next = 1;
            if (m_.m_bftmaxflag) {
                const int k = m_.m_nftmaxindex;
                next = k == 1 || (k >= 3 && k <= 5) ? k : 2;
            }
            const FxtRect r = m_.GetZbRect(next);
            d = r.y;
            e = r.height;
        }
        // Centres the button between the bottom of pane 0 and d. With a bottom of 200, d 216 and
        // fh 20, the centre is 208 and y is 198.
        double y = d - (d - r0.bottom()) / 2 - fh / 2;
        if (xcss) y += e;
        b.frame = {(static_cast<double>(m_.viewWidth) - m_.m_nrightblank) - fw + 0.5, y, fw, fh};
    }
    b.alpha = 1;
    labels_.bringToFront(b);
}

void ZstLayout::starButton() {
    ZstChild& k = children_.m_kcbphview;
    const double kw = env_.kcbph.width();
    const double kh = env_.kcbph.height();
    // The frame is set even when the button stays hidden; only alpha decides whether it shows.
    k.frame = {(static_cast<double>(m_.viewWidth) - m_.m_nrightblank) - kw - 2, m_.GetZtZbBottom() - kh - 12, kw, kh};
    const int s = m_.m_nksszt;
    if (m_.m_bkcbflag && !m_.m_bhisflag && (s == 5 || s == 7 || s == 11)) {
        k.alpha = 1;
        labels_.bringToFront(k);
    } else {
        k.alpha = 0;
    }
}

void ZstLayout::fitIndexName() {
    ZstLabel* name = labels_.m_zsnameLabel;
    const ZstLabel* top = labels_.m_topzblabel;
    // Tests the label's own alpha, so a name hidden through its opacity alone passes. After the
    // text has been cleared below, later calls stop here until other code fills it again.
    if (name->alpha != 1 || name->text.isEmpty()) return;
    if (top->frame.x + top->frame.width + 5 <= name->frame.x) {
        // Rebuilt from currInfo rather than from the label's present text, so the prefix is not
        // added twice and the font is fitted from 11 afresh.
        name->text = QStringLiteral("X ") + (m_.currInfo ? m_.currInfo->zsname_zst : QString());
        name->fontSize = shrinkToFit(name->text, static_cast<float>(name->frame.width), 11);
    } else {
        name->text.clear();
    }
}

}  // namespace kiv::charts
