// The price-adjustment, overlay, index-name and chip labels beside the main
// pane's caption, and the stacking order of the chart's child views.
#include "charts/kline/FxtLayout.h"

#include <array>

#include "quote/core/KivCore.h"

namespace kiv::charts {

namespace {

// The names of the ten indicator captions, made once: every layout pass
// restacks them.
const std::array<QString, 10>& indicatorCaptionNames() {
    static const std::array<QString, 10> names = [] {
        std::array<QString, 10> made;
        // The index starts at 0 and the names at 1, so they run from mainzb1 to mainzb10.
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = QStringLiteral("mainzb%1").arg(i + 1);
        return made;
    }();
    return names;
}

}  // namespace

// Returns the index board_ gave the new label, which later board_ calls take. The frame is left at
// its default, so the caller has to place it.
int FxtLayout::addExternal(const QString& name) {
    FxtLabel l;
    l.name = name;
    l.kind = FxtViewKind::External;
    l.opacity = 1;
    return board_.add(std::move(l));
}

// Says whether the period allows the adjustment label; m_bhideftflag refuses it for every period.
// IsFqLb and the market type are checked separately by the callers.
bool FxtLayout::IsFqPeriod() const {
    if (m_bhideftflag) return false;
    const int p = m_.periodIndex;
    return p == 4 || p == 5 || p == 6 || p == 10 || p == 11;
}

// Set codes above 1 are refused unless the class is HKGG or SBGG and m_bgggzlayflag is on. Periods
// 10 and 11, which IsFqPeriod accepts, are not accepted here, so a chart can show the adjustment
// label without the overlay label.
bool FxtLayout::IsLayPeriod() const {
    if (m_bnolayflag) return false;
    if (m_.m_nsetcode > 1 &&
        !((m_.m_gglb == QStringLiteral("HKGG") || m_.m_gglb == QStringLiteral("SBGG")) && settings.m_bgggzlayflag))
        return false;
    const int p = m_.periodIndex;
    return (p == 4 || p == 5 || p == 6) && settings.blayzs_gnflag;
}

// The class must match one of these names exactly; an empty or unlisted class gets no adjustment
// label.
bool FxtLayout::IsFqLb() const {
    static const QStringList kClasses{"AGG",    "BGG",    "KCB",     "HKGG", "SBGG",     "FUND", "BFUND",
                                      "SMFUND", "QSFUND", "QSBFUND", "MGGG", "SIMPLEMG", "JYSJJ"};
    return kClasses.contains(m_.m_gglb);
}

// The backing keeps the label's x and width but is always 40 high, centred on the label: a label
// at y 20 with height 16 gets a backing from 8 to 48, both centred on 28.
FxtRect FxtLayout::backFrame(const FxtRect& l) const { return {l.x, l.y - (40 - l.height) / 2, l.width, 40}; }

// Puts the child with tag 7420 at the right end of m_laylabel, 5 in from the edge and centred
// vertically. The position is relative to the label, so it depends on the label's size alone: in a
// label 80 wide, a triangle 8 wide goes to x 67. Call it after the label's frame is set, and again
// whenever that size changes.
void FxtLayout::placeLayTriangle() {
    const int lay = I("m_laylabel");
    const int tri = board_.viewWithTag(7420, lay);
    FxtLabel* t = board_.get(tri);
    if (!t) return;
    const FxtRect& l = board_.at(lay).frame;
    t->frame = {l.width - t->frame.width - 5, (l.height - t->frame.height) / 2, t->frame.width, t->frame.height};
    board_.bring(tri);
}

// Decides which side labels are visible and raises them, without touching their frames;
// ProcessFqLabel works those out. Backings are raised before their labels throughout, as the
// reverse order would cover the text.
void FxtLayout::ProcessGnBtn() {
    const bool bars = hasBars();
    const std::optional<EKivSinHqInfo>& q = m_.currInfo;
    if (FxtLabel* hp = L("m_hplabel"))
        board_.setAlpha(I("m_hplabel"), m_.m_bkivvertmode && bars && !hp->text.isEmpty() ? 1 : 0);
    // The desktop row's function buttons are not made in this chart; of the
    // dynamic form's marks the adjustment label is.
    if (m_.m_bdynaMode) {
        if (IsFqPeriod()) {
            const int type = q ? KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(q->setcode)) : 0;
            // Without a quote, type is 0 and the range test fails before q is dereferenced; keep
            // the type checks ahead of zsflag. The types that pass are 100, 101 and 103.
            const bool fq = bars && type >= 100 && type <= 103 && type != 102 && !q->zsflag && IsFqLb();
            for (const char* name : {"m_fqlabelBack", "m_fqlabel"}) {
                board_.setAlpha(I(name), fq ? 1 : 0);
                if (fq) bring(name);
            }
        }
    } else {
        hidegnbut();
    }
    // The set code tested here is the quote's own, so without a quote there is no chip label.
    const bool chip = m_.m_bheriflag && settings.bmobilechip_gnflag && bars && !m_.m_bjyanalyseflag && q &&
                      (q->setcode == 0 || q->setcode == 1);
    board_.setAlpha(I("m_chiplabel"), chip ? 1 : 0);
    if (IsLayPeriod() && bars && settings.blayzs_gnflag && m_.IsRightLay2()) {
        for (const char* name : {"m_laylabelBack", "m_laylabel"}) {
            show(name);
            bring(name);
        }
        // The index name needs both the automatic overlay setting and a name in the quote; without
        // either, both of its labels go to alpha 0 while the overlay label stays.
        const bool named = m_.settings.m_nautolayType_fxt && q && !q->zsname_fxt.isEmpty();
        for (const char* name : {"m_zsnamelabelBack", "m_zsnameLabel"}) {
            board_.setAlpha(I(name), named ? 1 : 0);
            if (named) bring(name);
        }
    } else {
        for (const char* name : {"m_laylabel", "m_zsnameLabel", "m_laylabelBack", "m_zsnamelabelBack"}) hide(name);
    }
}

// An index outside fqArray changes nothing. A valid one updates flag and label text together and
// resets m_ReadNum, even when the flag was already set to that value.
void FxtLayout::setfqFlagx(int flag) {
    if (flag < 0 || flag >= m_.fqArray.size()) return;
    m_.fqFlag = flag;
    if (FxtLabel* l = L("m_fqlabel")) l->text = m_.fqArray[flag];
    m_.m_ReadNum = 0;
}

// Places the chip, overlay, index-name and adjustment labels, in that order. The order matters:
// the adjustment label picks its place by whether the chip or overlay label is visible, so those
// must be settled first. The captions mainzb and prezb and the K-line rectangle must already have
// their frames, since every position derives from them.
void FxtLayout::ProcessFqLabel() {
    const bool tirb = settings.btirbflag, vert = m_.m_bkivvertmode, heri = m_.m_bheriflag, dyna = m_.m_bdynaMode;
    if (tirb && vert) return ProcessFqLabelEx();
    const FxtRect mainzb = board_.frame("mainzb"), prezb = board_.frame("prezb");
    // T is the first x free of the main caption, with a gap of 5. A label that would start left of
    // it is dropped where the code compares the two.
    const float T = single(mainzb.x + mainzb.width + 5);
    const FxtRect& k = m_.kLineRect;
    // R and B are the right and bottom edges of the K-line area; E below is the right edge of the
    // whole view less its blank. Some layouts align to R and others to E, so the two can't be
    // swapped.
    const double R = k.x + k.width, B = k.bottom();
    const float E = m_.viewWidth - m_.m_nrightblank;
    const std::optional<EKivSinHqInfo>& q = m_.currInfo;

    // Chip toggle.
    const bool chip =
        settings.bmobilechip_gnflag && heri && q && (m_.m_nsetcode == 0 || m_.m_nsetcode == 1) && !m_.m_bjyanalyseflag;
    // The chip label is 55 wide and ends at E. With E at 600 it starts at 545; a caption ending at
    // 545 gives T = 550, which is past that start, so the chip is hidden and its frame emptied.
    const float limit = E - 55;
    if (!chip || T > limit) {
        zero("m_chiplabel");
        hide("m_chiplabel");
    } else {
        const int c = I("m_chiplabel");
        board_.setFrame(c, tirb ? FxtRect{limit, m_.titleHeight * 3 - 19 + 1 + 10, 55, 17}
                                : FxtRect{limit, mainzb.y, 55, mainzb.height});
        show("m_chiplabel");
        // The image's frame is relative to the chip label: 3 in from its right edge and centred in
        // its height.
        const int img = board_.viewWithTag(6740, c);
        if (FxtLabel* i = board_.get(img)) {
            i->frame = {55 - i->frame.width - 3, (board_.at(c).frame.height - i->frame.height) / 2, i->frame.width,
                        i->frame.height};
            i->highlighted = m_bmobilechipflag;
        }
        // The image is raised after its label so that it stays on top of it.
        board_.bring(c);
        board_.bring(img);
    }

    const int type = KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(m_.m_nsetcode));
    // The market type comes from the model's set code here, not from the quote's, but a quote is
    // still required because zsflag marks the securities that get no adjustment label.
    const bool A = IsFqPeriod() && (type == 100 || type == 101 || type == 103) && q && !q->zsflag && IsFqLb();
    const bool Lay = IsLayPeriod() && settings.blayzs_gnflag && m_.IsRightLay2();
    const bool autoName = m_.settings.m_nautolayType_fxt != 0 && q && !q->zsname_fxt.isEmpty();

    // Overlay and index-name labels.
    if (!Lay) {
        for (const char* name : {"m_zsnameLabel", "m_zsnamelabelBack", "m_laylabel", "m_laylabelBack"}) {
            hide(name);
            zero(name);
        }
    } else if (!dyna) {
        if (tirb) {
            // Leaves room for the adjustment label at R - 56 plus a gap of 5: with R at 600 this
            // label spans 459 to 539 and the adjustment label starts at 544.
            board_.setFrame(I("m_laylabel"), {single(R - 55 - 1 - 5 - 80), prezb.y, 80, prezb.height});
            zero("m_zsnameLabel");
            // The backing is computed from the label's frame, so the label has to be placed first.
            board_.setFrame(I("m_laylabelBack"), backFrame(board_.frame("m_laylabel")));
            zero("m_zsnamelabelBack");
            placeLayTriangle();
            show("m_laylabel");
            hide("m_zsnameLabel");
            bring("m_laylabelBack");
            bring("m_laylabel");
        } else {
            // The same spacing with a label 55 wide: for R at 600 it spans 484 to 539, and the
            // index name, when there is one, spans 424 to 479.
            const float x = single(R - 110 - 1 - 5);
            board_.setFrame(I("m_laylabel"), {x, prezb.y, 55, prezb.height});
            board_.setFrame(I("m_laylabelBack"), backFrame(board_.frame("m_laylabel")));
            show("m_laylabel");
            bring("m_laylabelBack");
            bring("m_laylabel");
            if (autoName) {
                board_.setFrame(I("m_zsnameLabel"), {single(x - 55 - 5), prezb.y, 55, prezb.height});
                board_.setFrame(I("m_zsnamelabelBack"), backFrame(board_.frame("m_zsnameLabel")));
                show("m_zsnamelabelBack");
                show("m_zsnameLabel");
                bring("m_zsnamelabelBack");
                bring("m_zsnameLabel");
            } else {
                hide("m_zsnameLabel");
                hide("m_zsnamelabelBack");
            }
        }
        if (FxtLabel* l = L("m_laylabel")) l->fontSize = 11;
    } else {
        if (FxtLabel* l = L("m_laylabel"); l && axis(4)) l->fontSize = axis(4)->fontSize;
        if (vert) {
            // Columns are 60 apart, and the one at R - 55 is kept for the adjustment label when A
            // holds. With R at 400, the overlay and name labels start at 285 and 225 with it, and
            // at 345 and 285 without it.
            const float xl = single(A ? R - 115 : R - 55), xz = single(A ? R - 175 : R - 115);
            for (const auto& [name, x] : {std::pair{"m_laylabel", xl}, std::pair{"m_zsnameLabel", xz}}) {
                // Each label is tested by itself. The name label lies further left, so a growing
                // caption pushes it out first while the overlay label may remain.
                if (T > x) {
                    hide(name);
                    zero(name);
                } else {
                    show(name);
                    board_.setFrame(I(name), {x, 1, 55, mainzb.height});
                }
            }
            for (const char* name : {"m_laylabel", "m_zsnameLabel"})
                if (alphaIs1(name)) bring(name);
        } else if (!heri) {
            if (tirb) {
                board_.setFrame(I("m_laylabel"), {R - 55 - 85 + 5, B + 2, 87.5, m_jiajianheight});
                zero("m_zsnameLabel");
                placeLayTriangle();
                show("m_laylabel");
                hide("m_zsnameLabel");
                bring("m_laylabel");
            } else {
                // Below the K-line area the labels are 2.5 apart: this one ends at R - 57.5, the
                // adjustment label starts at R - 55, and the name label below ends at R - 115.
                board_.setFrame(I("m_laylabel"), {R - 55 - 57.5, B + 2, 55, m_jiajianheight});
                show("m_laylabel");
                bring("m_laylabel");
                if (autoName) {
                    board_.setFrame(I("m_zsnameLabel"), {R - 55 - 115, B + 2, 55, m_jiajianheight});
                    show("m_zsnameLabel");
                    bring("m_zsnameLabel");
                } else {
                    hide("m_zsnameLabel");
                    hide("m_zsnamelabelBack");
                }
            }
        } else if (tirb) {
            // The y works out as three title heights less 8, so 52 for a title height of 20; the
            // chip and adjustment labels use the same y in this layout and share the row.
            board_.setFrame(I("m_laylabel"), {5, m_.titleHeight * 3 - 19 + 1 + 10, 80, 17});
            zero("m_zsnameLabel");
            show("m_laylabel");
            hide("m_zsnameLabel");
            bring("m_laylabel");
            placeLayTriangle();
        } else {
            const int c = settings.bmobilechip_gnflag && !m_.m_bjyanalyseflag ? 1 : 0;
            // Counts columns from the right, 1 being the outermost, and skips one for each of the
            // chip, m_bqjtj_gnflag and the adjustment label. With E at 600, the chip and the
            // adjustment label on and m_bqjtj_gnflag off, first is 3: the overlay label starts at
            // 600 - 165 - 10 = 425 and the name label at 365, left of the adjustment label at 485.
            const int first = 1 + c + (settings.m_bqjtj_gnflag ? 1 : 0) + (A ? 1 : 0);
            const auto slot = [E](int k) { return single(E - 55.0 * k - 5.0 * (k - 1)); };
            board_.setFrame(I("m_laylabel"), {slot(first), mainzb.y, 55, mainzb.height});
            board_.setFrame(I("m_zsnameLabel"), {slot(first + 1), mainzb.y, 55, mainzb.height});
            show("m_laylabel");
            show("m_zsnameLabel");
            bring("m_laylabel");
            bring("m_zsnameLabel");
        }
        if (tirb) {
            // In the dynamic form the backing has exactly the label's frame, not the 40-high one
            // of backFrame.
            board_.setFrame(I("m_laylabelBack"), board_.frame("m_laylabel"));
            zero("m_zsnamelabelBack");
            bring("m_laylabelBack");
            bring("m_laylabel");
        } else {
            zero("m_laylabelBack");
            zero("m_zsnamelabelBack");
        }
    }

    // Price-adjustment label.
    FxtLabel* a4 = axis(4);
    if (!A) {
        hide("m_fqlabel");
        hide("m_fqlabelBack");
        // Undoes the hiding done further down for period 4; without it, axis label 4 would stay
        // invisible after a change to a security that has no adjustment label.
        if (!dyna && a4) board_.setAlpha(axisArray[4], 1);
        return;
    }
    const int fq = I("m_fqlabel");
    if (dyna) {
        if (FxtLabel* l = board_.get(fq); l && a4) l->fontSize = a4->fontSize;
        if (vert) {
            const float x = single(R - 55);
            // An empty frame, not the alpha, keeps the label out of the caption's way here: the
            // code at the end still shows and raises it.
            board_.setFrame(fq, T > x ? FxtRect{} : FxtRect{x, 1, 55, mainzb.height});
        } else if (!heri) {
            board_.setFrame(fq, {R - 55, B + 2, 55, m_jiajianheight});
        } else if (tirb) {
            const double y = m_.titleHeight * 3 - 19 + 1 + 10;
            // Next to a visible overlay label it starts at 5 + 80 + 5 = 90; otherwise it takes the
            // overlay label's place at 5.
            board_.setFrame(fq, alphaIs1("m_laylabel") ? FxtRect{80 + 5 + 5, y, 55, 17} : FxtRect{5, y, 55, 17});
        } else {
            // Takes the second column from the right while the chip is visible and the first one
            // otherwise, so the chip must have been shown or hidden earlier in this pass.
            board_.setFrame(fq, alphaIs1("m_chiplabel") ? FxtRect{E - 110 - 5.0, mainzb.y, 55, mainzb.height}
                                                        : FxtRect{E - 55.0, mainzb.y, 55, mainzb.height});
        }
        board_.setFrame(I("m_fqlabelBack"), board_.frame(fq));
    } else {
        board_.setFrame(fq, {single(R - 55 - 1), prezb.y, 55, prezb.height});
        if (FxtLabel* l = board_.get(fq)) l->fontSize = 11;
        board_.setFrame(I("m_fqlabelBack"), backFrame(board_.frame(fq)));
        if (a4) board_.setAlpha(axisArray[4], m_.periodIndex == 4 ? 0 : 1);
    }
    // Comes after the placing above so that the emptied frames are the ones that last.
    if (m_.m_btwomode && m_blrexpandflag) {
        hide("m_fqlabel");
        zero("m_fqlabel");
        hide("m_fqlabelBack");
        zero("m_fqlabelBack");
    } else {
        show("m_fqlabelBack");
        bring("m_fqlabelBack");
        show("m_fqlabel");
        bring("m_fqlabel");
    }
}

// The vertical layout with btirbflag set: the chip is always off, and the overlay and adjustment
// labels share the top row at the left, from x 5. The overlay label goes first because the
// adjustment label reads its alpha to choose between x 90 and x 5.
void FxtLayout::ProcessFqLabelEx() {
    zero("m_chiplabel");
    hide("m_chiplabel");
    const FxtLabel* main = L("mainzb");
    const QString text = main && !main->text.isEmpty() ? main->text : QStringLiteral("MA");
    // The row is as high as the caption text needs, with "MA" measured when the caption is empty.
    // A title height of 20 and a text 16 high give 18; a text 22 high gives 22.
    const double h = std::max<double>(m_.titleHeight - 2, measure(text, 11).height);
    const std::optional<EKivSinHqInfo>& q = m_.currInfo;
    const int type = KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(m_.m_nsetcode));
    const bool A = IsFqPeriod() && (type == 100 || type == 101 || type == 103) && q && !q->zsflag && IsFqLb();
    const bool Lay = IsLayPeriod() && settings.blayzs_gnflag && m_.IsRightLay2();
    FxtLabel* a4 = axis(4);
    if (Lay && m_.m_bdynaMode) {
        if (FxtLabel* l = L("m_laylabel"); l && a4) l->fontSize = a4->fontSize;
        show("m_laylabel");
        board_.setFrame(I("m_laylabel"), {5, 1, 80, h});
        hide("m_zsnameLabel");
        if (alphaIs1("m_laylabel")) bring("m_laylabel");
        board_.setFrame(I("m_laylabelBack"), board_.frame("m_laylabel"));
        zero("m_zsnamelabelBack");
        bring("m_laylabel");
        placeLayTriangle();
    }
    if (A) {
        const int fq = I("m_fqlabel");
        if (FxtLabel* l = board_.get(fq); l && a4) l->fontSize = a4->fontSize;
        if (m_.m_bkivvertmode) {
            board_.setFrame(fq, {alphaIs1("m_laylabel") ? 90.0 : 5.0, 1, 55, h});
            board_.setFrame(I("m_fqlabelBack"), board_.frame(fq));
        }
        board_.setFrame(I("m_fqlabelBack"), board_.frame(fq));
        show("m_fqlabelBack");
        bring("m_fqlabelBack");
        show("m_fqlabel");
        bring("m_fqlabel");
    }
}

// Does nothing during an update, whereas BringSubViews called directly at that time raises the
// preview image.
void FxtLayout::BringFront() {
    if (!m_bupdateflag) BringSubViews();
}

// Restacks the child views from the bottom up: each bring puts a view above those raised before
// it, so the order of the statements is the stacking order. It also sets the alpha of the
// adjustment, overlay, name and m_hplabel labels again, so a change to their conditions elsewhere
// has to be made here too.
void FxtLayout::BringSubViews() {
    const bool heri = m_.m_bheriflag, vert = m_.m_bkivvertmode;
    // During an update only the preview image is raised, and returning here keeps the other views
    // from being lifted over it.
    if (m_bupdateflag) {
        bring(heri ? "m_preimgview_heri" : "m_preimgview_vert");
        return;
    }
    bring("drawView");
    // Returning right after m_alphaView leaves it on top of the chart and all its labels.
    if (isOpened) {
        bring("m_alphaView");
        return;
    }
    board_.bring(board_.viewWithTag(1031));
    for (const QString& name : indicatorCaptionNames()) board_.bring(name);
    if (settings.btirbflag && heri)
        for (const char* name : {"pMA60", "pMA120", "pMA240", "preMa60", "preMa120", "preMa240", "preMa20", "pMA20",
                                 "pMA10", "preMa10", "pMA5", "preMa5"})
            bring(name);
    bring("closeButton");
    const int zq = I("m_zqlabel");
    if (heri) {
        for (const char* name : {"m_zqlabel", "m_prelabel", "m_nextlabel", "m_zqsegment"}) bring(name);
        // The child with tag 3027 follows its label, as raising the label later could cover it.
        board_.bring(board_.viewWithTag(3027, zq));
    } else if (m_bvert_midzq) {
        bring("m_zqsegment");
        if (alphaIs1("m_zqlabel")) {
            bring("m_zqlabel");
            board_.bring(board_.viewWithTag(3027, zq));
        }
        if (alphaIs1("paddview")) {
            board_.bring(board_.viewWithTag(1228));
            bring("paddview");
        }
        if (alphaIs1("psubview")) {
            board_.bring(board_.viewWithTag(1123));
            bring("psubview");
        }
    }
    const std::optional<EKivSinHqInfo>& q = m_.currInfo;
    // Uses the quote's set code and falls back to 0 without one, which fails the type test below.
    const int type = q ? KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(q->setcode)) : 0;
    const bool bars = hasBars();
    if (IsFqPeriod() && (type == 100 || type == 101 || type == 103) && q && !q->zsflag && IsFqLb() && bars) {
        board_.setAlphaValue(I("m_fqlabelBack"), 1);
        bring("m_fqlabelBack");
        board_.setAlphaValue(I("m_fqlabel"), 1);
        bring("m_fqlabel");
    } else {
        board_.setAlphaValue(I("m_fqlabelBack"), 0);
        board_.setAlphaValue(I("m_fqlabel"), 0);
    }
    if (IsLayPeriod() && bars && settings.blayzs_gnflag && m_.IsRightLay2()) {
        for (const char* name : {"m_laylabelBack", "m_laylabel"}) {
            board_.setAlphaValue(I(name), 1);
            bring(name);
        }
        if (m_.settings.m_nautolayType_fxt && q && !q->zsname_fxt.isEmpty()) {
            for (const char* name : {"m_zsnamelabelBack", "m_zsnameLabel"}) {
                board_.setAlphaValue(I(name), 1);
                bring(name);
            }
        } else {
            board_.setAlphaValue(I("m_zsnameLabel"), 0);
            board_.setAlphaValue(I("m_zsnamelabelBack"), 0);
        }
    } else {
        for (const char* name : {"m_laylabelBack", "m_zsnamelabelBack", "m_laylabel", "m_zsnameLabel"})
            board_.setAlphaValue(I(name), 0);
    }
    if (vert) {
        // Captions whose frame has practically no height are not raised.
        for (const char* name : {"prezb", "prevol", "prezbf3", "prezbf4", "prezbf5"})
            if (const FxtLabel* l = L(name); l && l->frame.height > kTiny) bring(name);
        bring("mainzb");
        if (FxtLabel* hp = L("m_hplabel")) {
            hp->fontSize = 10;
            const FxtRect* byIndex[] = {&m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect};
            // Selects the pane m_hplabel sits on. With m_bftmaxflag set, index 1 is the volume
            // pane and 3 to 5 map to entries 2 to 4 of byIndex, so 3 gives zbf3Rect; index 2 and
            // any other value keep zbRect.
            const FxtRect* r = &m_.zbRect;
            if (m_.m_bftmaxflag) {
                const int k = m_.m_nftmaxindex;
                r = k == 1 ? byIndex[0] : (k >= 3 && k <= 5 ? byIndex[k - 1] : &m_.zbRect);
            }
            const double ph = board_.frame("prezb").height;
            // Sits just above the pane, 45 wide and flush with the K-line area's right edge: with
            // the pane at y 300 and a caption 16 high, y is 283 and 1 is left between them. Empty
            // text gets an empty frame and alpha 0.
            hp->frame = hp->text.isEmpty() ? FxtRect{}
                                           : FxtRect{m_.kLineRect.x + m_.kLineRect.width - 45, r->y - ph - 1, 45, ph};
            const bool on = bars && !hp->text.isEmpty();
            board_.setAlphaValue(I("m_hplabel"), on ? 1 : 0);
            if (on) bring("m_hplabel");
        }
        if (!heri) {
            bring("m_fullbackview");
            bring("pfullview");
        }
    } else if (heri) {
        const FxtLabel* zb = L("prezb");
        const FxtLabel* vol = L("prevol");
        // At most one of the two captions is raised, prezb having precedence when it is fully
        // opaque.
        if (zb && zb->opacity == 1.0f) bring("prezb");
        else if (vol && vol->opacity == 1.0f) bring("prevol");
        if (!settings.btirbflag) bring("mainzb");
    }
    // Index 0 comes last and so ends on top of the other titles. The size check allows a
    // titleArray with fewer entries than the largest index, 18.
    for (int i : {6, 4, 5, 18, 1, 2, 3, 0})
        if (static_cast<std::size_t>(i) < titleArray.size() &&
            !board_.at(titleArray[static_cast<std::size_t>(i)]).text.isEmpty())
            board_.bring(titleArray[static_cast<std::size_t>(i)]);
    bring("lOpen");
    bring("lClose");
    for (const char* name : {"lLow", "lHigh"})
        if (const FxtLabel* l = L(name); l && !l->text.isEmpty()) bring(name);
    if (heri && settings.bmobilechip_gnflag && q && (q->setcode == 0 || q->setcode == 1) && !m_.m_bjyanalyseflag)
        bring("m_chiplabel");
    for (int i : axisArray) board_.bring(i);
    board_.bring(board_.viewWithTag(23));
    board_.bring(board_.viewWithTag(24));
    // Raised a second time because the captions, titles and axis labels brought up since the first
    // time would otherwise lie over it. The alpha set earlier in this method decides whether that
    // happens.
    if (IsFqPeriod()) {
        if (const FxtLabel* l = L("m_fqlabel"); l && l->opacity == 1.0f) {
            bring("m_fqlabelBack");
            bring("m_fqlabel");
        }
    }
    // The overlay labels are lifted again for the same reason and after the adjustment label, so
    // they win where the two overlap.
    if (IsLayPeriod() && alphaIs1("m_laylabel") && settings.blayzs_gnflag) {
        bring("m_laylabelBack");
        bring("m_laylabel");
        if (m_.settings.m_nautolayType_fxt) {
            bring("m_zsnamelabelBack");
            bring("m_zsnameLabel");
        }
    }
    // The cross has to come last to be drawn above every label.
    if (cross.showFlag) bring("fxtCross");
}

}  // namespace kiv::charts
