// The full relayout: base sizes, pane visibility, the layout mode with its
// child views, the crosshair and the auction zone, then the labels in
// their fixed order.
#include <cmath>

#include "charts/timeshare/ZstLayout.h"
#include "quote/core/KivCore.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Lays out the whole chart for the current view size. OnReSize runs fixed stages: base sizes, pane
// visibility, the layout mode with its child views, the crosshair and auction zone, and finally
// the labels. The stages communicate through the model's margins, title height and section sizes,
// so each relies on what earlier ones wrote. IsJhjjFlag2 looks like a query but starts a nested
// relayout when the auction switches have changed; depth_ and nestedRan_ limit that to one.
void hideChild(ZstChild& c) {
    c.frame = {};
    c.alpha = 0;
}

// Division of a height by the unit count: 4 with the indicator panes
// hidden, else 6.
float unitsOf(const ZstModel& m, double x) { return static_cast<float>(x / (m.m_bhideftflag ? 4.0 : 6.0)); }

}  // namespace

ZstLayout::ZstLayout(ZstModel& model, const ZstTextMeasurer& measurer) : m_(model), measurer_(measurer) {}

// OnReSize returns at once until this has run. The sizes are copied at the moment of the call, so
// later changes reach the labels through a relayout.
void ZstLayout::makeLabels(const QSizeF& markerImage) {
    ZstLabels::Creation at;
    at.leftBlank = m_.m_nleftblank;
    at.titleHeight = m_.titleHeight;
    at.perSecHeight = m_.perSecHeight;
    at.perSecWidth = m_.perSecWidth;
    at.botBlank = m_.m_fbotblank;
    at.tirbMode = m_.m_btirbmode;
    at.markerImage = markerImage;
    labels_.layoutLabel(m_.m_custom, m_.colorcfg, env_.colours, at);
    labels_.initTitleArray(m_.colorcfg);
    children_.closeButton.frame = {static_cast<double>(m_.viewWidth) - 32, 0, 32, 32};
    children_.closeButton.alpha = 0;
}

// Copies both switches into the model and, if either differs from the last reading, relayouts
// before answering. Callers must expect margins and sizes to have changed on return. The first
// call has nothing to compare with and just records the pair.
bool ZstLayout::IsJhjjFlag2() {
    const bool auction = auctionSwitch_ ? auctionSwitch_() : m_.m_babjhjjzst;
    const bool shown = m_.m_custom ? m_.m_custom->bJhjj_showflag() != 0 : m_.m_bshowabjhjj;
    const bool changed = haveLast_ && (auction != lastAuction_ || shown != lastShown_);
    haveLast_ = true;
    lastAuction_ = auction;
    lastShown_ = shown;
    m_.m_babjhjjzst = auction;
    m_.m_bshowabjhjj = shown;
    // The nested run finds the pair unchanged, so it never nests again; the
    // guard keeps it to one even when the switch flips on every read.
    if (depth_ == 0) nestedRan_ = false;
    if (changed && !nestedRan_) {
        nestedRan_ = true;
        OnReSize();
    }
    return m_.IsJhjjFlag2();
}

// The order of the operands matters: the call on the left refreshes m_bshowabjhjj before the right
// side reads it.
bool ZstLayout::IsJhjjFlag() { return IsJhjjFlag2() && m_.m_bshowabjhjj; }

// Records the present pair as already seen, so the next IsJhjjFlag2 finds no change and starts no
// relayout. The model's copies are not touched.
void ZstLayout::noteAuctionSwitches() {
    haveLast_ = true;
    lastAuction_ = auctionSwitch_ ? auctionSwitch_() : m_.m_babjhjjzst;
    lastShown_ = m_.m_custom ? m_.m_custom->bJhjj_showflag() != 0 : m_.m_bshowabjhjj;
}

bool ZstLayout::overlayTest() {
    return !m_.m_bduorzst && !m_.m_bhisflag && m_.m_custom && m_.m_custom->blayzs_gnflag() && m_.IsRightLay2();
}

void ZstLayout::OnReSize() {
    if (!labels_.made()) return;
    if (depth_ == 0) nestedRan_ = false;
    // The stages below may come back here through IsJhjjFlag2, which tells a nested run by this
    // count. An early return before the matching decrement would leave it raised and stop the
    // guard from being reset.
    ++depth_;
    settleBase();
    paneVisibility();
    modeStep();
    crossAndAuction();
    placeFirstRun();
    setTimeAxiesLabel();
    OnResizeZb();
    placeSecondRun();
    // Called while depth_ is still raised, so a switch test inside the callback cannot clear the
    // nesting guard. A nested relayout calls it as well.
    if (afterRelayout_) afterRelayout_();
    --depth_;
}

void ZstLayout::settleBase() {
    m_.viewWidth = static_cast<int>(m_.m_rect.width);
    m_.viewHeight = static_cast<int>(m_.m_rect.height);
    m_.m_fbotblank = 13;
    // A height of 300 with a title height of 16 leaves 300 - 32 - 13 = 255, or 42.5 for each of 6
    // units. Most modes overwrite this in modeStep; the embedded one without a button keeps it.
    m_.perSecHeight = unitsOf(m_, static_cast<float>(m_.viewHeight) - 2 * m_.titleHeight - m_.m_fbotblank);
    m_.perSecWidth = (static_cast<float>(m_.viewWidth) - static_cast<float>(m_.m_nleftblank) - m_.m_nrightblank) /
                     (m_.m_bduorzst ? 5.0f : 6.0f);
    cross_.typeFlag = 1;
    cross_.heriflag = m_.m_bheriflag;
}

void ZstLayout::paneVisibility() {
    const int n = m_.m_custom ? m_.m_custom->nftnum_zst() : 2;
    m_.m_bshowtopzbflag = true;
    // Outside the vertical layout there is room for one lower pane: the middle one with
    // m_bheriflag, otherwise the bottom one.
    if (!m_.m_bkivvertmode || m_.m_bkivvertmode_hisflag) {
        m_.m_bshowmidzbflag = m_.m_bheriflag;
        m_.m_bshowbotzbflag = !m_.m_bheriflag;
        m_.m_bshowf3zbflag = m_.m_bshowf4zbflag = m_.m_bshowf5zbflag = false;
    } else if (!m_.m_bftmaxflag) {
        // The configured count opens panes in order: 3 shows the middle, bottom and third.
        m_.m_bshowmidzbflag = true;
        m_.m_bshowbotzbflag = n >= 2;
        m_.m_bshowf3zbflag = n >= 3;
        m_.m_bshowf4zbflag = n >= 4;
        m_.m_bshowf5zbflag = n >= 5;
    } else {
        // With one pane maximised just that pane shows; index 0 belongs to none of them and hides
        // all five.
        const int k = m_.m_nftmaxindex;
        m_.m_bshowmidzbflag = k == 1;
        m_.m_bshowbotzbflag = k == 2;
        m_.m_bshowf3zbflag = k == 3;
        m_.m_bshowf4zbflag = k == 4;
        m_.m_bshowf5zbflag = k == 5;
    }
    // Comes last so that it overrides the value set at the top.
    if (m_.m_custom && (m_.m_custom->btirbflag() || m_.m_custom->m_bxcssxsflag())) m_.m_bshowtopzbflag = false;
}

void ZstLayout::modeStep() {
    const float W = static_cast<float>(m_.viewWidth);
    const float H = static_cast<float>(m_.viewHeight);
    const float fb = m_.m_fbotblank;
    ZstChildren& c = children_;
    const auto hideButtons = [&] {
        hideChild(c.m_zqlabel);
        hideChild(c.m_prelabel);
        hideChild(c.m_nextlabel);
    };
    const auto hideSidePanel = [&] { c.m_mmpview.alpha = c.m_tickview.alpha = c.m_segview.alpha = 0; };

    if (!m_.m_btirbmode) {
        cross_.typeFlag = 1;
        // Returns before the margins and the title height are reset, so the host's values remain
        // in force.
        if (m_.m_bdynaMode && !m_.m_bhasfxtbut) {
            m_.UpdateSectionWidths();
            return;  // embedded: the blanks and the unit stay as they are
        }
        const bool button = m_.m_bdynaMode;
        m_.m_nleftblank = 3;
        m_.m_nrightblank = 35;
        m_.titleHeight = button ? 20 : 16;
        m_.m_nzqheight = 0;
        // Takes off twice the title height, 20 or 16, so the two numbers must change together with
        // the line that sets it.
        m_.perSecHeight = unitsOf(m_, H - (button ? 40 : 32) - fb);
        m_.UpdateSectionWidths();
        hideButtons();
        hideChild(c.m_zqsegment);
        hideSidePanel();
        if (button) {
            c.fxtbut.alpha = 1;
            // The button fills the right margin with 2 pixels free above and below, which is why
            // the margin is set first.
            c.fxtbut.frame = {W - m_.m_nrightblank, 2, m_.m_nrightblank, m_.titleHeight - 4};
            labels_.bringToFront(c.fxtbut);
        } else {
            c.fxtbut.alpha = 0;
            cross_.showFlag = false;
        }
        return;
    }

    m_.m_bhasfxtbut = false;
    m_.m_nleftblank = 5;
    if (!m_.m_bdynaMode) {
        cross_.typeFlag = 4;
        m_.m_nrightblank = 5;
        m_.titleHeight = 0;
        m_.m_nzqheight = 0;
        m_.perSecHeight = unitsOf(m_, H - 10 - fb);
        m_.UpdateSectionWidths();
        c.m_kcbphview.alpha = 0;
        hideButtons();
        c.m_zqsegment.alpha = 0;
        return;
    }

    // The same condition as in sidePanel, so the margin has the panel's width exactly when the
    // panel is shown. Both must change together.
    m_.m_nrightblank = m_.m_bhavemmpflag && !m_.m_bduorzst && !m_.m_bhisflag ? m_.m_mmpwidth : 5;
    if (!m_.m_bkivvertmode) {
        cross_.typeFlag = 4;
        // The height reserved for the period bar; it is taken off the chart height and passed on
        // as Z.
        m_.m_nzqheight = m_.m_bhisflag || m_.m_bnozqseg ? 0 : 33;
        horizontalPanel(W, H, m_.m_nzqheight);
    } else {
        cross_.typeFlag = m_.m_bduorzst ? 6 : 5;
        m_.m_nzqheight = 0;
        verticalPanel(W, H, 0);
    }
}

void ZstLayout::horizontalPanel(float W, float H, float Z) {
    ZstChildren& c = children_;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const float fb = m_.m_fbotblank;
    c.m_plrview.alpha = c.pkleftview.alpha = c.pkrightview.alpha = c.m_kcbphview.alpha = 0;
    float th = 0;
    if (!m_.m_bkivvertmode_hisflag && m_.m_btitleflag) {
        // 35, or 47 in the combined mode, plus 5 for style 0; without a title bar it stays 0.
        th = tirb && m_.m_bheriflag ? 47 : 35;
        if (env_.m_nstyle == 0) th += 5;
    }
    m_.titleHeight = th;
    m_.UpdateSectionWidths();
    if (m_.m_bkivvertmode_hisflag) {
        m_.perSecHeight = unitsOf(m_, H - 31 - Z - fb);
    } else if (m_.m_bheriflag) {
        m_.perSecHeight = unitsOf(m_, H - th - m_.GetNoffset1() - Z - fb - m_.GetNoffset2());
    } else {
        // For a height of 375, a title of 35 and a bar of 33 this leaves 375 - 35 - 4.5 - 33 - 10
        // - 13 = 279.5, about 46.6 per unit.
        m_.perSecHeight = unitsOf(m_, static_cast<double>(H) - th - 4.5 - Z - 10 - fb);
    }
    m_fjhjjviewalpha = 0;
    c.m_pjhjjview.alpha = 0;
    periodBar(W, H, Z);
    if (!m_.m_bnozqseg && !m_.m_bkivvertmode_hisflag) {
        closeButton(W, th);
    } else {
        hideChild(c.closeButton);
        c.closeImage.frame = {};
    }
    sidePanel(W, H, th, Z);
}

void ZstLayout::verticalPanel(float W, float H, float Z) {
    ZstChildren& c = children_;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const bool textLinks = m_.m_custom && m_.m_custom->m_bfxtls_textflag();
    const int n = m_.m_custom ? m_.m_custom->nftnum_zst() : 2;
    const float fb = m_.m_fbotblank;
    hideChild(c.m_zqlabel);
    hideChild(c.m_prelabel);
    hideChild(c.m_nextlabel);
    float th = 14;
    // The title strip disappears when neither the auction nor an overlay needs it. The auction
    // test may run a nested relayout at this point, so the title height is written afterwards.
    if (tirb && !m_.m_bheriflag && !IsJhjjFlag2() && !overlayTest()) th = 0;
    m_.titleHeight = th;
    m_.UpdateSectionWidths();
    if (!m_.m_bkivvertmode_hisflag) {
        double M = 4;
        double K = 0;
        if (!m_.m_bhideftflag && (!m_.m_bftmaxflag || m_.m_nftmaxindex != 0)) {
            // The price chart takes 4 units and each pane 2, with 19 pixels between panes. For n =
            // 2 that is 8 units and 19 pixels: with H = 500, o = 30 and fb = 13, a unit is 438 / 8
            // = 54.75.
            M = 2.0 * n + 4;
            K = 19.0 * n - 19;
        }
        const double o = m_.GetNoffset1() + m_.GetNoffset2() + th;
        m_.perSecHeight = static_cast<float>((H - o - Z - fb - K) / (m_.m_bhideftflag ? 4.0 : M));
    } else if (tirb || textLinks) {
        m_.titleHeight = 30;
        m_.perSecHeight = unitsOf(m_, H - m_.GetNoffset2() - Z - fb - 30);
    } else {
        m_.perSecHeight = unitsOf(m_, H - m_.GetNoffset2() - Z - fb);
        m_.titleHeight = 0;
    }
    hideChild(c.m_zqsegment);
    if (m_.m_bkivvertmode_hisflag && (tirb || textLinks)) {
        closeButton(W, m_.titleHeight);
    } else {
        c.closeButton.alpha = 0;
    }
    // Reads the title height back from the model because the branches above may have replaced th.
    sidePanel(W, H, m_.titleHeight, Z);
    leftRightIcon(W);
}

void ZstLayout::periodBar(float W, float H, float Z) {
    ZstChildren& c = children_;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const float p = tirb && m_.m_bheriflag ? 0 : static_cast<float>(m_.m_nleftblank);
    // The width is cut into 12 shares less 3 one-pixel gaps. The segment bar gets 9 shares and the
    // three buttons one each: for W = 755 and p = 5 a share is about 61.8 and the bar 556.5.
    const float s = static_cast<float>(((static_cast<double>(W) - 2 * p) - 3) / 12);
    segWidth = static_cast<int>(s);
    c.m_zqsegment.frame = {p, H - Z, (W - 3 * s) - 3 - 2 * p, Z};
    labels_.bringToFront(c.m_zqsegment);
    segSelected = m_.m_bduorzst ? 1 : 0;
    c.m_zqsegment.alpha = 1;
    // Without the buttons the bar still keeps its 9 shares.
    if (!m_.m_bheriflag || m_.m_bhisflag) {
        hideChild(c.m_zqlabel);
        hideChild(c.m_prelabel);
        hideChild(c.m_nextlabel);
        return;
    }
    const float y = static_cast<float>(c.m_zqsegment.frame.y);
    c.m_nextlabel = {{W - p - s, y, s, Z}, 1, {}};
    c.m_prelabel = {{W - p - 1 - 2 * s, y, s, Z}, 1, {}};
    labels_.bringToFront(c.m_nextlabel);
    labels_.bringToFront(c.m_prelabel);
    c.m_zqlabel.frame = {W - p - 2 - 3 * s, y, s, Z};
    const double mw = env_.periodMarker.width();
    const double mh = env_.periodMarker.height();
    const double t = measurer_.measure(QStringLiteral("周期"), kPeriodButtonFont).height();
    // Relative to the button: the marker's bottom meets the bottom of the vertically centred text,
    // and its centre lies half an edge inside the right side. With Z = 33 and a text height of 15
    // the bottom is at 24.
    c.periodMarker.frame = {s - (env_.GGHQ2_Edge + mw) / 2, (Z + t) / 2 - mh, mw, mh};
    labels_.bringToFront(c.periodMarker);
    labels_.bringToFront(c.m_zqlabel);
    c.m_zqlabel.alpha = 1;
}

void ZstLayout::closeButton(float W, float th) {
    ZstChildren& c = children_;
    c.closeButton.alpha = 1;
    c.closeButton.frame = {W - 89, 0, 89, th};
    const double iw = env_.closeImage.width();
    const double ih = env_.closeImage.height();
    // Relative to the button's own corner, which centres the image in it.
    c.closeImage.frame = {(89 - iw) / 2, (th - ih) / 2, iw, ih};
    labels_.bringToFront(c.closeButton);
}

void ZstLayout::sidePanel(float W, float H, float th, float Z) {
    ZstChildren& c = children_;
    if (!m_.m_bhavemmpflag || m_.m_bduorzst || m_.m_bhisflag) {
        c.m_mmpview.alpha = c.m_tickview.alpha = c.m_segview.alpha = 0;
        return;
    }
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const int t = KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(m_.m_nsetcode));
    const float tab = env_.GGKTab_Height;
    const float R = m_.m_nrightblank;
    const float h = H - th - 10 - Z - tab;
    // Types 101, 102 and 103 get the two views stacked instead of tabbed, except in tirb mode or
    // for set code 43 of type 101.
    const bool tabbed = h != 40 && (tirb || (t != 101 && t != 102 && t != 103) || (t == 101 && m_.m_nsetcode == 43));
    if (tabbed) {
        const float e = env_.GGKPanKou_Edge;
        c.m_segview.frame = {W - R + 5 + e, th, R - 5 - 2 * e, tab};
        c.m_segview.alpha = 1;
        c.m_mmpview.frame = c.m_tickview.frame = {W - R + 5, th + tab, R - 5, h};
        // Both views share one frame, so exactly one may be visible: index 0 selects m_mmpview,
        // other values m_tickview.
        const bool book = m_npkindex == 0;
        c.m_mmpview.alpha = book ? 1 : 0;
        c.m_tickview.alpha = book ? 0 : 1;
        if (book) {
            labels_.bringToFront(c.m_mmpview);
            labels_.sendToBack(c.m_tickview);
        } else {
            labels_.bringToFront(c.m_tickview);
            labels_.sendToBack(c.m_mmpview);
        }
        // Raised after the views so that the tabs stay on top and can be reached.
        labels_.bringToFront(c.m_segview);
        return;
    }
    hideChild(c.m_segview);
    labels_.sendToBack(c.m_segview);
    c.m_mmpview.frame = {W - R + 5, th, R - 5, 40};
    // Starts 2 pixels below the 40-pixel view above it.
    c.m_tickview.frame = {W - R + 5, th + 42, R - 5, H - th - Z - 40};
    c.m_mmpview.alpha = c.m_tickview.alpha = 1;
    labels_.bringToFront(c.m_mmpview);
    labels_.bringToFront(c.m_tickview);
}

void ZstLayout::leftRightIcon(float W) {
    ZstChildren& c = children_;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const float a = tirb ? 19 : 31;
    const float zb = m_.GetZtZbBottom();
    const float zh = m_.GetZtZbHeight();
    const float R = m_.m_nrightblank;
    if (!m_.m_bkivvertmode_hisflag) {
        if (m_.m_bhisflag) {
            c.m_plrview.alpha = c.pkleftview.alpha = c.pkrightview.alpha = 0;
            return;
        }
        float s = 30;
        float w = 8;
        if (!tirb) {
            s = 31;
            const double ih = env_.leftImage.height();
            // Scales the width to a height of 31, so a 20 by 40 image becomes 15.5 wide. An image
            // without height gives 0 instead of a division by zero.
            w = ih > 0.0001 ? static_cast<float>(31 * (env_.leftImage.width() / ih)) : 0;
        }
        // In tirb mode the handle is centred on the price area; otherwise its top touches the
        // area's lower edge.
        const float y = tirb ? zb - zh / 2 - s / 2 : zb;
        c.m_plrview.frame = {W - R - w + 0.5f, y, w, s};
        labels_.bringToFront(c.m_plrview);
        c.pkleftview.alpha = c.pkrightview.alpha = 0;
        const bool show = m_.m_nlrflag >= 1 && m_.m_custom && m_.m_custom->m_bshowlrflag();
        c.m_plrview.alpha = show ? 1 : 0;
        return;
    }
    c.m_plrview.alpha = 0;
    const float x0 = (W - R) - 1.5f * m_.perSecWidth;
    const float side = a - 4;
    const float y = zb + 12;
    const float left = tirb ? x0 - 30 - a - 4 : x0;
    // In the second form the icon, 27 wide, ends 4 pixels short of the right margin.
    const float right = tirb ? x0 + 10 : W - 31 - R;
    c.pkleftview.frame = {left, y, side, side};
    c.pkrightview.frame = {right, y, side, side};
    c.pkleftview.alpha = c.pkrightview.alpha = 1;
    labels_.bringToFront(c.pkleftview);
    labels_.bringToFront(c.pkrightview);
}

void ZstLayout::crossAndAuction() {
    cross_.perRowHeight = m_.perSecHeight;
    cross_.titleHeight = m_.GetZtZbTop();
    const float W = static_cast<float>(m_.viewWidth);
    const float usable = W - static_cast<float>(m_.m_nleftblank) - m_.m_nrightblank;
    auctionOffset_ = 0;
    // The test may run a nested relayout, so the unit width is assigned after it. The usable width
    // is then shared among m_ftotalnum units: 700 over 7 gives 100, and a base rate of 1 shifts
    // the chart by 100.
    if (IsJhjjFlag()) {
        // One nested relayout may have run inside the test; the unit and the
        // blanks it settled are the ones that stand.
        m_.mySecWidth = m_.perSecWidth = usable / m_.m_ftotalnum;
        auctionOffset_ = m_.m_fbaserate * m_.perSecWidth;
    }
    // Set on every pass, so an offset from an earlier auction display goes back to 0 once the zone
    // is gone.
    cross_.fjhjjOffset = auctionOffset_;
    if (m_.m_btirbmode && m_.m_bdynaMode) {
        // With m_bheriflag the crosshair view stops above the period bar.
        const float z = m_.m_bheriflag ? m_.m_nzqheight : 0;
        children_.zstCross.frame = {static_cast<double>(m_.m_nleftblank), 0, usable,
                                    m_.m_rect.height - static_cast<double>(z)};
    } else {
        children_.zstCross.frame = {0, 0, m_.m_rect.width, m_.m_rect.height};
    }
}

}  // namespace kiv::charts
