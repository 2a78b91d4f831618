// Moving to another security, the neighbour labels, hiding the sub panes,
// centring on a date, full screen and vertical mode, and the history
// time-share of the bar under the cursor.
#include <algorithm>
#include <mutex>

#include "charts/kline/FxtInput.h"
#include "charts/kline/FxtVolume.h"
#include "formula/calc_series.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

// Puts all five remembered values at -1 and has chip drop its own flags as well. A change of
// security comes through here twice: ReInitInfo calls it directly and again through ResetDrawNum.
void FxtInput::ResetFlags() {
    FxtModel& m = model_;
    m.m_nlastfqflag = m.m_nlastfqindex = m.m_nlastperiodindex = m.m_nlastmulnum = m.m_nlastperiod = -1;
    m.chip.ResetFlags();
}

// Empties the model for a new security without loading anything. The second argument is ignored,
// so the name that InitWithGGInfos passes is not stored here.
void FxtInput::ReInitInfo(const QString& code, const QString&, int setcode, const QString& gglb) {
    FxtModel& m = model_;
    m.m_zqdm = code;
    m.m_nsetcode = setcode;
    m.m_zsname.clear();
    m.m_zscode.clear();
    m.m_nzssetcode = 0;
    m.m_gglb = gglb;
    m.m_strbreedlb = FxtModel::GetZBSys_BreedType(gglb, setcode);
    m.m_fvolunit = FxtVolumeUnit(setcode, code);
    m.m_blastdotflag = false;
    m.tradingTimes.clear();
    // Works from m_gglb, so it has to come after that field has been given the new value.
    m_vertbreedsarr = GetBreedsArr(m.m_gglb);
    // A period bar that the first security did not have brings its zoom
    // buttons with it.
    if (layout_.m_bbuttonslaid) layout_.layoutButton();
    ResetFlags();
    ResetZqTitle(m_bhave5zstflag);
    ResetDrawNum();
    CloseFxtCrosss();
    m.m_ReadNum = 0;
    // needMore asks for a page only when m_nmoreasked differs from m_ReadNum. With m_ReadNum back
    // at 0, a leftover 0 here would block the first request for the new security; -1 cannot match
    // it.
    m_nmoreasked = -1;
    {
        // The bars and the refresh count are cleared together under the lock. The braces release
        // it before the labels are changed and the host is called.
        std::lock_guard guard(m.dataCondition);
        m.m_AnalyseData.clear();
        m.m_nZoomfreshConunt = 0;
    }
    for (std::vector<zb_Unit>* out :
         {&m.m_ZbDataTop, &m.m_ZbDataMid, &m.m_ZbData, &m.m_ZbDataf3, &m.m_ZbDataf4, &m.m_ZbDataf5})
        out->clear();
    FxtLabelBoard& board = layout_.board();
    // Looks up 96 names, from mainzb1 to zbf5_16. A name that is not on the board gives null and
    // is skipped; labels that exist stay on the board and lose only their text.
    for (const char* prefix : {"mainzb", "vol", "zb", "zbf3_", "zbf4_", "zbf5_"})
        for (int i = 1; i <= 16; ++i)
            if (FxtLabel* l = board.get(QString::fromLatin1(prefix) + QString::number(i))) l->text.clear();
    host_->labelsChanged();
}

// The host is told last, so changeFXTPara runs when the new code is in the model and the old bars
// are gone.
void FxtInput::InitWithGGInfos(const QString& code, const QString& name, int setcode, const QString& gglb) {
    model_.m_ReadNum = 0;
    model_.cursor = 0;
    model_.m_btouching = false;
    model_.m_binitmsg = true;
    ReInitInfo(code, name, setcode, gglb);
    host_->changeFXTPara();
}

// Only the low byte of flag decides: 0x101 hides the sub panes, while 0x100 takes the branch that
// shows them.
void FxtInput::HideFtFlag(int flag) {
    FxtModel& m = model_;
    layout_.m_bhideftflag = flag;
    if ((flag & 0xff) != 0) {
        m.m_nftnum = m.m_nlastftnum = 0;
        m.m_nftmaxindex = 0;
        // A set m_bftmaxflag together with index 0 means that the K line pane has the whole area.
        // OnKHis tests this same pair when it picks a position.
        m.m_bftmaxflag = true;
    } else {
        // The count comes from the settings, because hiding has set both m_nftnum and m_nlastftnum
        // to 0 and neither remembers the earlier number.
        m.m_nftnum = m.m_nlastftnum = layout_.settings.nftnum_fxt;
        m.m_bftmaxflag = false;
    }
    host_->relayout();
    m.calIt();
    host_->display(false);
}

// The touch, the cross and the chip copies belong to the security being left, so they are dropped
// before the host switches. OnNextClick keeps the same order.
void FxtInput::OnPreClick() {
    model_.m_btouching = false;
    CloseFxtCrosss();
    model_.chip.forgetCopies();
    host_->SwitchPreFxt();
}

void FxtInput::OnNextClick() {
    model_.m_btouching = false;
    CloseFxtCrosss();
    model_.chip.forgetCopies();
    host_->SwitchNextFxt();
}

// Shows 15 bars with the wanted one in the eighth place. For a match at index 100 the window
// starts at 93 and ends at 107; for a match at index 3 it starts at 0 and the bar stands fourth.
void FxtInput::CenterDate(int date) {
    FxtModel& m = model_;
    if (count() == 0) return;
    bool found = false;
    // From the newest bar back: of several bars of that date the oldest decides.
    for (int i = count() - 1; i >= 0; --i) {
        if (m.m_AnalyseData[static_cast<std::size_t>(i)].date != date) continue;
        ncurbsdate = date;
        m.m_DrawNum = 15;
        m.m_LeftNum = std::max(0, i - 7);
        found = true;
    }
    // A date that no bar carries leaves the window, the cursor and ncurbsdate as they were.
    if (!found) return;
    m.m_nLeftPos = m.m_LeftNum;
    m.calData();
    m.cursor = m.m_LeftNum + m.m_DrawNum - 1;
    m.calIt();
    host_->display(true);
    // The jump may land close to the oldest bars held. With 15 bars shown, a left index of 74 is
    // below 5 * 15 and can trigger a request for an older page; 75 is not, by that test.
    needMore();
}

// Pane 0 is the top one and 1 the middle one; every other number means the bottom one. Only the
// flag changes here, nothing is laid out or drawn.
void FxtInput::ShowHideZb(int pane, bool shown) {
    FxtModel& m = model_;
    if (pane == 0) m.m_bshowtopzbflag = shown;
    else if (pane == 1) m.m_bshowmidzbflag = shown;
    else m.m_bshowbotzbflag = shown;
}

void FxtInput::OnHisZst() {
    if (vertical()) OnKHis();
    else hisClickAction();
}

// The first bar has no earlier day to show.
void FxtInput::hisClickAction() {
    // With no bars held count() - 1 is -1, so the range test fails for every cursor and the vector
    // is not read.
    const int c = model_.cursor;
    if (c >= 1 && c <= count() - 1) host_->switchToHisZst(model_.m_AnalyseData[static_cast<std::size_t>(c)].date);
}

// Needs a visible cross with a date that is not negative. The rest of the method works out the
// height at which the host is to show the time-share.
void FxtInput::OnKHis() {
    touchTime();
    if (!cross.showFlag || cross.nhisdate < 0) return;
    const FxtModel& m = model_;
    const double fy = host_->frameY();
    double top = 0;
    if (m.m_bftmaxflag && m.m_nftmaxindex == 0) {
        // Half way down the K line pane, moved by the frame's own position: y 40, height 200 and
        // fy 60 give 200.
        top = m.kLineRect.y + m.kLineRect.height * 0.5 + fy;
    } else if (m.m_bftmaxflag) {
        const FxtRect* panes[] = {&m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect};
        // The first pane in this order that has a height gives the position. If none has, there is
        // no place for the view and the call ends without a switch.
        const auto it =
            std::find_if(std::begin(panes), std::end(panes), [](const FxtRect* r) { return r->height > 0.0001; });
        if (it == std::end(panes)) return;
        top = (*it)->y + fy;
    } else if (custom_.btirbflag() || custom_.m_bfxtls_textflag()) {
        top = m.kLineRect.y + m.kLineRect.height * 0.5 + fy;
    } else {
        top = m.volRect.y + fy;
    }
    host_->switchToHisZst2(cross.nhisdate, static_cast<float>(top));
}

void FxtInput::OnHideHisZst() {
    if (vertical()) host_->HideHisZst();
}

void FxtInput::OnFullScreen() {
    if (cross.showFlag) {
        host_->CloseHisZst();
        // The flag is dropped before refreshShow, so the refresh already finds the cross off.
        cross.showFlag = false;
        host_->setTracking(false);
        host_->refreshShow();
    }
    host_->OnFxtSingleClick();
}

void FxtInput::OnExitFullScreen() {
    FxtModel& m = model_;
    CloseFxtCrosss();
    m.drawIndex = custom_.btirbflag() && m.m_btwomode ? 3 : 2;
    const int saved = custom_.m_nklinenum();
    // A saved count of -1 means that none is stored. A stored one counts only while saving is
    // switched on, and is raised to at least 15, so 9 becomes 15.
    if (saved != -1 && custom_.m_bsaveknumflag()) {
        m.m_DrawNum = std::max(saved, 15);
    } else {
        const std::size_t i = static_cast<std::size_t>(m.drawIndex);
        // An index outside drawNumArray falls back to 80 bars; ResetDrawNum uses 60 in the same
        // case.
        m.m_DrawNum = i < m.drawNumArray.size() ? m.drawNumArray[i] : 80;
        custom_.setM_nklinenum(m.m_DrawNum);
    }
    m.isZoom = false;
    m.m_LeftNum = 0;
    m.m_nLeftPos = 0;
    host_->OnFxtDoubleClick();
}

// Switching off changes only the mode flag and leaves dragging enabled. The views added below stay
// on the board.
void FxtInput::SetVertFullMode(int flag) {
    FxtModel& m = model_;
    m.m_bkivvertmode = flag != 0;
    m_bdragklineflag = true;
    if (!m.m_bkivvertmode) return;
    if (layout_.m_bvert_midzq) ResetZqTitle(m_bhave5zstflag);
    FxtLabelBoard& board = layout_.board();
    // The two views are added on the first switch to vertical mode only. Later calls skip this
    // block, which keeps the board from getting a second pair with the same names.
    if (!m_bfullbutton) {
        m_bfullbutton = true;
        const FxtSize image = layout_.imageSizeOf(QStringLiteral("KivCore"), QStringLiteral("fullscreen"));
        FxtLabel back;
        back.name = QStringLiteral("m_fullbackview");
        back.kind = FxtViewKind::Plain;
        back.frame = {0, 0, image.width, image.height};
        back.alpha = 1;
        board.add(back);
        FxtLabel button;
        button.name = QStringLiteral("pfullview");
        button.kind = FxtViewKind::Image;
        button.tag = 912;
        button.imageGroup = QStringLiteral("KivCore");
        button.imageName = QStringLiteral("fullscreen");
        button.frame = custom_.btirbflag() ? FxtRect{0, 0, 15, 15} : FxtRect{0, 0, image.width, image.height};
        button.alpha = 1;
        button.interaction = true;
        button.action = FxtAction::OnFullScreen;
        layout_.m_fullrect = button.frame;
        board.add(button);
    }
    host_->labelsChanged();
}

}  // namespace kiv::charts
