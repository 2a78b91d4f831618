// The call-auction zone (offered, shown, requested, toggled) and the side
// controls: the side-panel arrow with its stored state, the K-line arrows,
// the level-2 label, the STAR market's after-hours button and the
// trading-state message, the screen reset, a change of security, the
// hidden lower panes, the overlay view and the period label.
#include <chrono>

#include "charts/common/ChartBreed.h"
#include "charts/timeshare/ZstInput.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Every state other than 1 takes the left image.
QString arrowImage(int state) { return state == 1 ? QStringLiteral("zstright") : QStringLiteral("zstleft"); }

}  // namespace

// ---- Auction zone ----

bool ZstInput::GetJhjj_GnFlag() const {
    const ZstModel& m = model_;
    // None of these modes offers the zone, whatever the settings say; otherwise the horizontal and
    // the vertical page each have their own switch.
    if (m.m_bduorzst || m.m_bhisflag || m.m_bkivvertmode_hisflag || m.m_bnojhjjflag) return false;
    return (m.m_bheriflag ? custom_.bJhjj_gnflag_heri() : custom_.bJhjj_gnflag_vert()) != 0;
}

bool ZstInput::IsNeedQueryJhjj(int) {
    const ZstModel& m = model_;
    // Either bit of 0x3000 in zqflag is enough to refuse the query.
    if (m.m_bhisflag || m.m_bkivvertmode_hisflag || m.m_bduorzst) return false;
    // A suspended security has no auction.
    if (m.currInfo && (m.currInfo->zqflag & 0x3000) != 0) return false;
    if (!layout_.IsJhjjFlag()) return false;
    // With this setting on, market 0 asks again even after m_bjhjjoverflag is set. Otherwise a set
    // flag ends the queries until OnclickJhjj or ReInitInfo clears it.
    if (custom_.bJhjj_gnflag_ph() && m.m_nsetcode == 0) return true;
    return m.m_bjhjjoverflag == 0;
}

void ZstInput::OnclickJhjj() {
    ZstModel& m = model_;
    // In this mode the click only sends the page a message naming the security; the zone's switch
    // and its stored setting stay as they are.
    if (m.isggl2flag()) {
        QVariantMap message{{QStringLiteral("MSGTYPE"), QStringLiteral("GGZXXQ")}};
        if (m.currInfo) {
            message.insert(QStringLiteral("ZQSETCODE"), m.currInfo->setcode);
            message.insert(QStringLiteral("ZQCODE"), m.currInfo->gpcode);
        }
        if (vcdelegate) vcdelegate->OnPushVC(message);
        return;
    }
    m.m_bshowabjhjj = !m.m_bshowabjhjj;
    custom_.setBJhjj_showflag(m.m_bshowabjhjj ? 1 : 0);
    // The toggle itself is the change: the relayout below is its one.
    layout_.noteAuctionSwitches();
    host_->OnReSize();
    // Cleared before IsNeedQueryJhjj is asked, since a flag left set would make it refuse the data
    // for a zone just switched on.
    m.m_bjhjjoverflag = 0;
    if (m.m_bshowabjhjj && IsNeedQueryJhjj(m.m_nsetcode) && m_delegate) m_delegate->Refresh();
    host_->calIt();
    host_->display();
    if (m_zstfdDdeDelegate && m_zstfdDdeDelegate->answers(ZstOptional::OnZstJhjjClick)) {
        m_zstfdDdeDelegate->OnZstJhjjClick();
    }
}

// ---- Side-panel arrow ----

void ZstInput::ShowLeftRightIcon(int state) {
    ZstModel& m = model_;
    // State 2 turns into 1 while the side panel is switched off. The model takes the state even
    // outside the vertical layout, where no arrow is handled.
    m.m_nlrflag = state == 2 && !custom_.m_bshowlrflag() ? 1 : state;
    if (!m.m_bkivvertmode) return;
    ZstLrArrow& arrow = m_plrview;
    // An arrow needs a nonzero state and either a quote record with m_bhavetickflag or
    // m_bshowzoomflag. An existing arrow is made invisible and unclickable but stays created, and
    // the stored state is not written.
    if (state == 0 || !((m.currInfo && m_bhavetickflag) || m_bshowzoomflag)) {
        if (arrow.created) {
            arrow.alpha = 0;
            arrow.interactive = false;
            host_->arrowChanged();
        }
        return;
    }
    const bool made = !arrow.created;
    if (made) {
        arrow.created = true;
        // The image size is asked for once, on creation; UpdateLrFrame takes the arrow's
        // proportions from it later.
        arrow.leftImage = host_->skinImageSize(QStringLiteral("zstleft"));
        arrow.alpha = 0;
        arrow.interactive = false;
        arrow.frame = {};
    }
    arrow.alpha = 1;
    arrow.image = arrowImage(state);
    UpdateLrFrame();
    const bool usable = custom_.m_bshowlrflag() != 0;
    arrow.alpha = usable ? 1 : 0;
    arrow.interactive = usable;
    custom_.setNzstlrflag(m.m_nlrflag);
    custom_.flush();
    // The page hears of the state here only when the arrow is first made; later changes reach it
    // through OnLeftRightZst.
    if (made && m_bshowzoomflag) PushLrMsg();
    host_->arrowChanged();
}

void ZstInput::UpdateLrFrame() {
    ZstModel& m = model_;
    ZstLrArrow& arrow = m_plrview;
    double width = 0, height = 31;
    if (custom_.btirbflag()) {
        width = 8;
        height = 30;
    } else if (arrow.leftImage.height() > 0.0001) {
        // Scales the image to a height of 31: an image of 20 by 40 gives 31 * 0.5 = 15.5. Without
        // an image height the width stays 0.
        width = 31 * (arrow.leftImage.width() / arrow.leftImage.height());
    }
    // The stored state decides the arrow's at every relayout.
    if (m.m_nlrflag != custom_.nzstlrflag()) {
        m.m_nlrflag = custom_.nzstlrflag();
        arrow.image = arrowImage(m.m_nlrflag);
    }
    // Aligned to the right edge of the plot: a view 800 wide with a right blank of 50 and an arrow
    // 8 wide gives 742.5.
    const double x = m.viewWidth - m.m_nrightblank - width + 0.5;
    // Either centred on the pane's height or placed at its bottom edge. For a top of 100, a height
    // of 200 and an arrow of 30, centring gives 100 + 100 - 15 = 185.
    const double y = custom_.btirbflag() ? m.GetZtZbTop() + m.GetZtZbHeight() * 0.5 - height * 0.5 : m.GetZtZbBottom();
    arrow.frame = {x, y, width, height};
    host_->arrowChanged();
}

void ZstInput::PushLrMsg() {
    if (!vcdelegate) return;
    vcdelegate->OnPushVC(QVariantMap{{QStringLiteral("MSGTYPE"), QStringLiteral("ZSFXT_ZOOM")},
                                     {QStringLiteral("FLAG"), QString::asprintf("%i", model_.m_nlrflag)}});
}

void ZstInput::OnLeftRightZst() {
    if (!custom_.m_bshowlrflag()) return;
    CloseZstCrosss();
    const int before = model_.m_nlrflag;
    // State 1 becomes 2 and any other state becomes 1, so a state of 0 also turns into 1.
    model_.m_nlrflag = before == 1 ? 2 : 1;
    m_plrview.image = arrowImage(model_.m_nlrflag);
    if (m_bshowzoomflag) {
        PushLrMsg();
    } else if (answers(ZstOptional::ShowTickFlag3)) {
        // The delegate gets true when the arrow leaves state 2. It is asked only without
        // m_bshowzoomflag; with that flag the page gets the message instead.
        m_delegate->ShowTickFlag3(before == 2);
    }
    // UpdateLrFrame adopts the stored state at each relayout, so a toggle that was not stored
    // would be undone there.
    custom_.setNzstlrflag(model_.m_nlrflag);
    custom_.flush();
    host_->arrowChanged();
}

// ---- K-line arrows, level-2 label, after-hours button ----

void ZstInput::OnKLeft() {
    if (!model_.m_bkivvertmode) return;
    if (m_delegate) m_delegate->dealTheDirection2(true);
    // Both arrows share this timer, so kLeftRightPending reports a pending raise for either. The
    // callback uses this object and the host set at the time it fires.
    arrowTimer_.startOnce(std::chrono::milliseconds(kLeftArrowMs), [this] { host_->BringKLeftRight(); });
}

void ZstInput::OnKRight() {
    if (!model_.m_bkivvertmode) return;
    if (m_delegate) m_delegate->dealTheDirection2(false);
    arrowTimer_.startOnce(std::chrono::milliseconds(kRightArrowMs), [this] { host_->BringKLeftRight(); });
}

void ZstInput::OnclickHp() {
    ZstModel& m = model_;
    if (!m.m_babl2flag) return;
    CloseZstCrosss();
    m.m_bexpandflag = !m.m_bexpandflag;
    // The label names what the next click does, so it offers to collapse while expanded.
    hpLabelText = m.m_bexpandflag ? QStringLiteral("收缩") : QStringLiteral("展开");
    // Collapsing also drops the maximised pane; expanding leaves that flag alone.
    if (!m.m_bexpandflag) m.m_bftmaxflag = 0;
    if (ZstLabel* label = layout_.labels().m_hplabel) label->text = hpLabelText;
    host_->labelsChanged();
    if (answers(ZstOptional::OnZstL2Expand)) m_delegate->OnZstL2Expand(m.m_bexpandflag);
}

void ZstInput::OnGgHqTitle(const QVariantMap& info) {
    ZstModel& m = model_;
    if (!m.currInfo || info.isEmpty()) return;
    // Only a message about the security on show may change the button. A missing key reads as 0 or
    // an empty string, so a message without ZQVIEWFLAG is dropped.
    if (info.value(QStringLiteral("ZQVIEWFLAG")).toInt() != 1 ||
        info.value(QStringLiteral("ZQCODE")).toString() != m.currInfo->gpcode ||
        info.value(QStringLiteral("ZQSETCODE")).toInt() != m.currInfo->setcode) {
        return;
    }
    m.m_nksszt = info.value(QStringLiteral("KSSZT")).toInt();
    const bool afterHours = m.m_nksszt == 5 || m.m_nksszt == 7 || m.m_nksszt == 11;
    const float before = kcbphAlpha;
    if (m.m_bkcbflag && !m.m_bhisflag && afterHours) {
        // The exact comparisons with 0 and 1 rely on the alpha holding no value in between.
        if (kcbphAlpha == 0) {
            kcbphAlpha = 1;
            kcbphFront = true;
        }
    } else if (kcbphAlpha == 1) {
        kcbphAlpha = 0;
        kcbphFront = false;
    }
    // A repeated message with the same outcome ends here, so the host is told only of real
    // changes.
    if (kcbphAlpha == before) return;
    // The relayouts place the button by the same state.
    layout_.children().m_kcbphview.alpha = kcbphAlpha;
    host_->afterHoursChanged();
}

void ZstInput::OnKcbPhView() {
    const ZstModel& m = model_;
    if (!m.m_bkcbflag || m.m_bhisflag || m.m_bkivvertmode_hisflag || m.m_bsmallkivvertflag) return;
    if (!m.m_bkivvertmode && !m.m_bheriflag) return;
    if (m_delegate) m_delegate->OnKcbPhZst();
}

// ---- Screen reset, security, lower panes ----

void ZstInput::CleanScreen() {
    ZstModel& m = model_;
    setDefZb();
    ZstLabels& labels = layout_.labels();
    for (ZstLabel* axis : {labels.aBaseP, labels.aMaxP, labels.aMinP, labels.aMaxZf, labels.aMinZf}) {
        if (axis) axis->text.clear();
    }
    const std::vector<Minute_Unit> none;
    // The copy keeps q valid through the show calls, whatever they do to the model's currInfo.
    const std::optional<EKivSinHqInfo> quote = m.currInfo;
    const EKivSinHqInfo* q = quote ? &*quote : nullptr;
    // The emptying goes through the model's usual entry points for the current mode, with empty
    // series and the quote kept.
    if (m.m_bduorzst) {
        const mp_5zst_ans zero{};
        m.show5Minute_LayZs(none, zero, q);
        m.show5Minute(none, zero, q);
    } else {
        m.showPzxh({});
        m.showMinute_LayZs(none, q);
        m.showMinute(none, q);
    }
    host_->labelsChanged();
    host_->display();
}

void ZstInput::ReInitInfo(const QString& code, const QString&, int setcode) {
    ZstModel& m = model_;
    m.m_zqdm = code;
    m.m_nsetcode = setcode;
    // The class is set first because the breed string and the KCB flag below derive from it.
    // Without a class source both come from the class already held.
    if (breedClass_) m.m_gglb = breedClass_(setcode, code);
    m.m_strbreedlb = GetZBSys_BreedType(m.m_gglb, setcode);
    m.m_bkcbflag = m.m_gglb == QLatin1String("KCB");
    m.m_zsname.clear();
    m.m_zscode.clear();
    m.m_nzssetcode = 0;
    // Lets IsNeedQueryJhjj ask for the new security even when the previous one's auction was done.
    m.m_bjhjjoverflag = 0;
    // The crosshair goes before the relayout, as it belongs to the previous security's minutes.
    CloseZstCrosss();
    host_->OnReSize();
}

void ZstInput::HideFtFlag(int flag) {
    ZstModel& m = model_;
    m.m_bhideftflag = flag;
    if (flag != 0) {
        // Hiding also marks pane index 0 as maximised. Showing again clears the maximised flag but
        // leaves the index.
        m.m_nftmaxindex = 0;
        m.m_bftmaxflag = 1;
    } else {
        m.m_bftmaxflag = 0;
    }
    host_->OnReSize();
}

// ---- Overlay view and period label ----

void ZstInput::OnClickAlpha() {
    layout_.alphaViewAlpha = 0;
    host_->labelsChanged();
}

void ZstInput::OnClickAlpha2() {
    if (isOpened) OnClickFz();
    OnClickAlpha();
}

void ZstInput::OnZqClick() {
    if (!model_.m_bheriflag) return;
    // Read before OnClickFz, so the decision rests on the state at the time of the click.
    const bool opened = isOpened;
    OnClickFz();
    if (opened) OnClickAlpha();
}

void ZstInput::OnPreClick() {
    if (m_delegate) m_delegate->SwitchPreZst();
}

void ZstInput::OnNextClick() {
    if (m_delegate) m_delegate->SwitchNextZst();
}

void ZstInput::CloseCross() {
    if (!cross.showFlag) return;
    cross.showFlag = false;
    // The layout holds its own copy of the flag, and both must be cleared or the two would
    // disagree.
    layout_.cross().showFlag = false;
    host_->refreshShow();
    dismissDetailComponent();
}

}  // namespace kiv::charts
