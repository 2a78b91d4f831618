// The bar window: zoom steps, the saved bar count, the drag gesture that
// pans or zooms, and the fling that coasts after a quick release.
#include <algorithm>
#include <cmath>

#include "charts/kline/FxtInput.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// The lower limit for zooming in and for a saved count. The window can still be smaller when fewer
// bars are held, because zoomStep trims the count to what is there.
constexpr int kMinBars = 15;

}  // namespace

void FxtInput::report() {
    if (model_.m_bcustomdragmsg) pushMessage("DRAG_KLINE");
}

// The cursor goes to the window's last bar before calIt runs: a left index of 40 with 60 bars puts
// it on 99.
void FxtInput::redrawStep() {
    if (count() == 0) return;
    model_.cursor = model_.m_LeftNum + model_.m_DrawNum - 1;
    model_.calIt();
    host_->display(true);
}

void FxtInput::needMore() {
    const FxtModel& m = model_;
    // Fewer than five windows of older bars remain on the left. With 60 bars shown, 299 passes
    // this test and 300 does not.
    const bool screens = m.m_LeftNum < 5 * m.m_DrawNum;
    const bool chips =
        static_cast<float>(m.m_LeftNum) < static_cast<float>(std::max(m.m_DrawNum, m.settings.nmaxchipnum)) &&
        m.settings.bmobilechip_gnflag && m.m_bheriflag && !m.m_bjyanalyseflag;
    // One request a page: the next waits until the page has arrived.
    if ((screens || chips) && m_nmoreasked != m.m_ReadNum) {
        m_nmoreasked = m.m_ReadNum;
        host_->getMoreFXTData();
    }
}

// Differs from needMore in the chip test, which looks at nmaxchipnum alone and ignores
// m_bjyanalyseflag. Both share m_nmoreasked, so a drag and its release do not ask twice for one
// page.
void FxtInput::needMoreDrag() {
    const FxtModel& m = model_;
    const bool chips = m.m_LeftNum < m.settings.nmaxchipnum && m.settings.bmobilechip_gnflag && m.m_bheriflag;
    if ((m.m_LeftNum < 5 * m.m_DrawNum || chips) && m_nmoreasked != m.m_ReadNum) {
        m_nmoreasked = m.m_ReadNum;
        host_->getMoreFXTData();
    }
}

void FxtInput::clampLeft() {
    FxtModel& m = model_;
    m.m_LeftNum = std::max(m.m_LeftNum, 0);
    // Keeps the window's right end on the bars held: 100 bars with 60 shown allow a left index of
    // at most 40. With only 30 bars the difference is negative and the inner limit makes it 0.
    if (m.m_LeftNum + m.m_DrawNum >= count()) m.m_LeftNum = std::max(count() - m.m_DrawNum, 0);
    m.m_nLeftPos = m.m_LeftNum;
}

// Steps 3 to 8 of a zoom step: the new count n (computed by the family),
// against n0, the count whose right end stays in place.
void FxtInput::zoomStep(bool sub, int n, bool clearOffset, bool storeDefault) {
    FxtModel& m = model_;
    const int nmax = custom_.nmaxknum();
    // The caller or addAllowed has to set zoomN0_ before each step; a value left from an earlier
    // zoom would shift the window sideways.
    const int n0 = zoomN0_;
    if (sub) {
        // An nmaxknum of -1 means that there is no upper limit.
        if (nmax != -1 && n > nmax) n = nmax;
    } else {
        n = std::max(n, kMinBars);
    }
    // Moves the left edge by the change in the count, so the right end stays: left 100 going from
    // 60 to 118 bars gives 42, and both windows end before 160. If the left edge reaches 0, the
    // right end moves instead.
    m.m_LeftNum = std::max(0, m.m_LeftNum + n0 - n);
    if (!sub && m.m_LeftNum + kMinBars >= count()) m.m_LeftNum = std::max(count() - kMinBars, 0);
    // The window may not reach past the newest bar: from left 0 with 100 bars held, 118 becomes
    // 100.
    if (count() > 0 && n > count() - m.m_LeftNum) n = count() - m.m_LeftNum;
    m.m_DrawNum = std::max(n, 1);
    m.m_nchosendrawnum = m.m_DrawNum;
    m.m_nLeftPos = m.m_LeftNum;
    custom_.setM_nklinenum(m.m_DrawNum);
    // Steps driven by a drag or its fling also store the count as the default, which ResetDrawNum
    // uses when no saved count exists.
    if (storeDefault) custom_.setNklinedefdrawnum(m.m_DrawNum);
    m.calData();
    if (clearOffset) m.m_fklineoffset = 0;
    redrawStep();
    needMore();
}

bool FxtInput::subAllowed() const {
    const int nmax = custom_.nmaxknum();
    return !(nmax != -1 && model_.m_DrawNum >= nmax);
}

// This is more than a test. It records the current count in zoomN0_ and then trims m_DrawNum to
// the bars held: left 40, 80 shown and 100 held leave 80 in zoomN0_ and 60 in m_DrawNum. Callers
// must read m_DrawNum afterwards.
bool FxtInput::addAllowed() {
    FxtModel& m = model_;
    if (m.m_DrawNum < 16) return false;
    zoomN0_ = m.m_DrawNum;
    if (count() > 0 && m.m_LeftNum + m.m_DrawNum > count()) m.m_DrawNum = std::max(count() - m.m_LeftNum, 1);
    return true;
}

// Works only while m_bvert_midzq is set. There is no pointer position for this step, so the middle
// of the K line pane stands in for one.
void FxtInput::OnSubView() {
    if (!layout_.m_bvert_midzq) return;
    m_moveStart_pt.x = model_.kLineRect.x + model_.kLineRect.width / 2;
    OnSubView2();
}

void FxtInput::OnAddView() {
    if (!layout_.m_bvert_midzq) return;
    m_moveStart_pt.x = model_.kLineRect.x + model_.kLineRect.width / 2;
    OnAddView2();
}

// Nearly doubles the count in one step; the product is cut to a whole number, so 60 bars become
// 118.
void FxtInput::OnSubView2() {
    if (!subAllowed()) return;
    const int N = model_.m_DrawNum;
    zoomN0_ = N;
    zoomStep(true, static_cast<int>(N * 1.97), false, false);
}

// Halves the count down to the lower limit: 60 bars become 30, while 25 would give 12 and becomes
// 15.
void FxtInput::OnAddView2() {
    if (!addAllowed()) return;
    const int N = model_.m_DrawNum;
    zoomN0_ = N;  // the count after trimming to the bars held
    zoomStep(false, std::max(static_cast<int>(N * 0.5), kMinBars), false, false);
}

// With btirbflag the count follows rate, otherwise it grows by one bar a call. A nonzero endflag
// then keeps the count and the step only clears the offset and redraws.
void FxtInput::OnSubView3(float rate, int endflag) {
    if (!subAllowed()) return;
    const int N = model_.m_DrawNum;
    zoomN0_ = N;
    const bool tirb = custom_.btirbflag();
    int n = N;
    if (tirb) {
        n = static_cast<int>(N * std::min(static_cast<double>(rate), 1.97));
        // Cutting to a whole number can swallow a small rate: 15 * 1.05 gives 15 again. One bar is
        // added so that the step has an effect.
        if (n == N) n = N + 1;
    } else if (endflag == 0) {
        n = N + 1;
    }
    zoomStep(true, n, !tirb, true);
}

// Mirror of OnSubView3: a rate below 0.5 counts as 0.5, and a result equal to the old count loses
// one bar, so 60 at rate 1 becomes 59.
void FxtInput::OnAddView3(float rate, int endflag) {
    if (!addAllowed()) return;
    const int N0 = zoomN0_;
    const int N = model_.m_DrawNum;
    const bool tirb = custom_.btirbflag();
    int n = N;
    if (tirb) {
        n = static_cast<int>(N * std::max(static_cast<double>(rate), 0.5));
        if (n == N0) n = N0 - 1;
    } else if (endflag == 0) {
        n = N - 1;
    }
    zoomStep(false, n, !tirb, true);
}

// The rate is ignored. A span of 0 counts as 1, which keeps a fling moving when its tenth of the
// distance rounds down to nothing; a nonzero endflag redraws with the count unchanged.
void FxtInput::OnSubView4(float, int endflag, int span) {
    if (!subAllowed()) return;
    const int N = model_.m_DrawNum;
    zoomN0_ = N;
    zoomStep(true, endflag == 0 ? N + std::max(span, 1) : N, true, true);
}

void FxtInput::OnAddView4(float, int endflag, int span) {
    if (!addAllowed()) return;
    const int N = model_.m_DrawNum;
    zoomStep(false, endflag == 0 ? N - std::max(span, 1) : N, true, true);
}

// Follows rate whatever btirbflag says, and neither clears the pixel offset nor stores the default
// count.
void FxtInput::OnSubView5(float rate, int) {
    if (!subAllowed()) return;
    const int N = model_.m_DrawNum;
    zoomN0_ = N;
    int n = static_cast<int>(N * std::min(static_cast<double>(rate), 1.97));
    if (n == N) n = N + 1;
    zoomStep(true, n, false, false);
}

void FxtInput::OnAddView5(float rate, int) {
    if (!addAllowed()) return;
    const int N0 = zoomN0_;
    int n = static_cast<int>(model_.m_DrawNum * std::max(static_cast<double>(rate), 0.5));
    if (n == N0) n = N0 - 1;
    zoomStep(false, n, false, false);
}

// A saved count comes first, then the stored default, then the preset for the current mode.
// Without the save switch the preset is taken and overwrites the saved count.
void FxtInput::ResetDrawNum() {
    FxtModel& m = model_;
    m.drawIndex = custom_.btirbflag() && m.m_btwomode ? 3 : (m.m_bheriflag ? 2 : 3);
    const auto preset = [&] {
        const std::size_t i = static_cast<std::size_t>(m.drawIndex);
        return i < m.drawNumArray.size() ? m.drawNumArray[i] : 60;
    };
    const int saved = custom_.m_nklinenum();
    if (custom_.m_bsaveknumflag() && saved != -1) {
        m.m_DrawNum = std::max(saved, kMinBars);
    } else if (custom_.m_bsaveknumflag()) {
        m.m_DrawNum = preset();
        const int def = custom_.nklinedefdrawnum();
        // A default outside 15 to 200 is ignored: 300 leaves the preset in place.
        if (def >= kMinBars && def <= 200) m.m_DrawNum = def;
        custom_.setM_nklinenum(m.m_DrawNum);
    } else {
        m.m_DrawNum = preset();
        custom_.setM_nklinenum(m.m_DrawNum);
    }
    m.m_nchosendrawnum = m.m_DrawNum;
    ResetFlags();
}

void FxtInput::swiped() {
    const FxtModel& m = model_;
    if (m.m_bdynaMode && !m.m_bpaningflag && count() > 0 && !cross.showFlag) touchTime();
}

// Until an axis is chosen a move has to exceed 5, and the horizontal one is tested first, so dx 6
// with dy 20 is a pan. Once m_bdirectionupdown is set, the smallest move along that axis counts
// and the other axis is ignored. With btirbflag no vertical drag can begin.
int FxtInput::determineCameraDirectionIfNeeded(FxtPoint now, FxtPoint last) const {
    const double dx = now.x - last.x, dy = now.y - last.y;
    if (m_bdirectionupdown == 1) return dx > 0 ? kRight : dx < 0 ? kLeft : kNone;
    if (m_bdirectionupdown == 2) return dy > 0 ? kDown : dy < 0 ? kUp : kNone;
    if (std::abs(dx) > 5) return dx > 0 ? kRight : kLeft;
    if (!custom_.btirbflag() && std::abs(dy) > 5) return dy > 0 ? kDown : kUp;
    return kNone;
}

// The timer fires once, so each fling step has to schedule the next one itself. A step that does
// not do so ends the fling.
void FxtInput::scheduleInertia(void (FxtInput::*step)()) {
    inertiaTimer_.startOnce(std::chrono::milliseconds(kInertiaMs), [this, step] { (this->*step)(); });
}

void FxtInput::OnDragKLine(FxtPoint p, int state) {
    FxtModel& m = model_;
    const FxtRect& k = m.kLineRect;
    if (!m.m_bfirstshowflag || !m_bdragklineflag || !(m.m_bdynaMode || m.m_bjyanalyseflag) || count() == 0) return;
    if (p.x < k.x || p.x > k.x + k.width) return;
    // While the cross is shown a drag moves the cross and leaves the window alone.
    if (cross.showFlag) {
        m_moveStart_pt = p;
        OnMoveCursor();
        if (state == 2) host_->switchToHisZst3(cross.nhisdate);
        return;
    }
    // A new touch takes over from a fling that is still coasting; otherwise both would move the
    // window.
    stopInertia();
    touchTime();
    if (state == 0) {
        m_firsttrans = m_lasttrans = m_moveStart_pt = p;
        m.m_bpaningflag = true;
        m.m_btouching = true;
        m_nmidcursor = -1;
        direction = lastdirection = kNone;
        m.m_fklineoffset = 0;
        // Frees the axis, so the first clear move of this drag chooses between panning and
        // zooming.
        m_bdirectionupdown = -1;
        m_nstartdragms = elapsedMs();
        m_nstartdrawnum = m.m_DrawNum;
        m_ndragcount = 0;
        m.m_bzoomflag = false;
        m_bheriflag2 = false;
        return;
    }
    if (state == 1) {
        // Steps that are carried out put direction back to kNone. A refused zoom leaves it set,
        // and this test then drops the remaining moves of the drag.
        if (direction != kNone) return;
        const FxtPoint& s = m_moveStart_pt;
        if (!(s.x > k.x && s.x < k.x + k.width && s.y > k.y && s.y < k.y + k.height)) return;
        direction = determineCameraDirectionIfNeeded(p, m_lasttrans);
        if (direction == kRight || direction == kLeft) {
            // No bars are left on that side. Direction is cleared, so turning back within the same
            // drag still works.
            if ((direction == kRight && m.m_LeftNum <= 0) ||
                (direction == kLeft && m.m_LeftNum + m.m_DrawNum >= count())) {
                direction = kNone;
                return;
            }
            ++m_ndragcount;
            m_bdirectionupdown = 1;
            lastdirection = direction;
            m_lasttrans = p;
            // The slot is read twice, at the old start point and at the pointer, which is why
            // m_moveStart_pt is replaced between the two calls.
            GetMidCursor();
            const int m0 = m_nmidcursor;
            const FxtPoint old = m_moveStart_pt;
            m_moveStart_pt = p;
            GetMidCursor();
            const int m1 = m_nmidcursor;
            if (m0 == m1) {
                // Within one bar slot the strip only shifts with the pointer.
                m.m_fklineoffset = static_cast<float>(p.x - old.x);
                // The range is worked out once for each stay within a slot; further small moves
                // only redraw with the new offset.
                if (!m_bheriflag2) {
                    m_bheriflag2 = true;
                    m.calIt();
                    m.CalcMaxMin();
                }
                // The old start point comes back, so the next offset is again measured from where
                // the slot was entered and small moves add up.
                m_moveStart_pt = old;
                direction = kNone;
                host_->drawTheView();
                return;
            }
            m_bheriflag2 = false;
            m.m_fklineoffset = 0;
            // Slot 20 before and 23 now means that the pointer went three bars to the right, so
            // the window starts three bars earlier.
            m.m_LeftNum = m.m_LeftNum + m0 - m1;
            clampLeft();
            redrawStep();
            direction = kNone;
            needMoreDrag();
            report();
        } else if (direction == kUp || direction == kDown) {
            m.m_bzoomflag = true;
            if ((direction == kDown && count() <= m_nstartdrawnum) ||
                (direction == kUp && (m_nstartdrawnum < 16 || count() < 16)))
                return;  // refused: the rest of this drag does nothing
            ++m_ndragcount;
            m_bdirectionupdown = 2;
            lastdirection = direction;
            // Down shows more bars, up shows fewer.
            if (direction == kDown) OnSubView3(m.m_ratezoom, 0);
            else OnAddView3(m.m_ratezoom, 0);
            m_lasttrans = p;
            direction = kNone;
            // The release and the fling measure from the count reached by the last step, not from
            // the one at the press.
            m_nstartdrawnum = m.m_DrawNum;
            report();
        }
        return;
    }
    // Release.
    m.m_btouching = false;
    direction = kNone;
    const double elapsed = static_cast<double>(elapsedMs() - m_nstartdragms) / 1000.0;
    if (lastdirection == kUp || lastdirection == kDown) {
        // A zoom coasts on after a quick release or after at most four steps; a longer, slower
        // drag ends where it stands.
        if (elapsed <= 0.3 || m_ndragcount <= 4) {
            m_nstartrate = static_cast<float>(std::abs(p.y - m_firsttrans.y));
            m_binertia_vert = true;
            scheduleInertia(lastdirection == kDown ? &FxtInput::OnInertia_Down : &FxtInput::OnInertia_Up);
            return;
        }
        m.m_bpaningflag = false;
        m.m_fklineoffset = 0;
        if (lastdirection == kDown && count() > m_nstartdrawnum) {
            OnSubView3(m.m_ratezoom, 1);
            report();
        } else if (lastdirection == kUp && m_nstartdrawnum >= 16) {
            OnAddView3(m.m_ratezoom, 1);
            report();
        }
        return;
    }
    if (lastdirection == kRight || lastdirection == kLeft) {
        const bool atEnd = m.m_LeftNum + m.m_DrawNum >= count();
        // At the edge there is nothing to coast to, so the pan ends without a fling.
        if ((atEnd && lastdirection == kLeft) || (!atEnd && lastdirection == kRight && m.m_LeftNum <= 0)) {
            m.m_bpaningflag = false;
            m.m_fklineoffset = 0;
            return;
        }
        if (elapsed <= 0.3) {
            // The fling starts from the distance covered since the press, not from a speed.
            m_nstartrate = static_cast<float>(std::abs(p.x - m_firsttrans.x));
            m_binertia_heri = true;
            scheduleInertia(lastdirection == kRight ? &FxtInput::OnInertia_Right : &FxtInput::OnInertia_Left);
        } else {
            m.m_bpaningflag = false;
            m.m_fklineoffset = 0;
            // A slow release still applies the whole bars between the last start point and the
            // release point, which the moves left as an offset.
            GetMidCursor();
            const int m0 = m_nmidcursor;
            m_moveStart_pt = p;
            GetMidCursor();
            m.m_LeftNum = m.m_LeftNum + m0 - m_nmidcursor;
        }
        clampLeft();
        redrawStep();
        needMore();
        report();
        return;
    }
    // No direction was found during the touch, so only the pan state has to be cleared.
    m.m_bpaningflag = false;
    m.m_fklineoffset = 0;
}

void FxtInput::OnInertia_Down() {
    if (!m_binertia_vert) return;
    FxtModel& m = model_;
    if (count() > m_nstartdrawnum) {
        int target = static_cast<int>(m_nstartdrawnum * 1.97);
        const int nmax = custom_.nmaxknum();
        // Above nmaxknum OnSubView4 refuses to grow. Without this limit the target would stay out
        // of reach and the timer would keep running.
        if (nmax != -1 && nmax < target) target = nmax;
        // A tenth of the way for each step: 60 bars have the target 118 and grow by 5, so the
        // twelfth step reaches 120 and ends the fling. Running out of bars ends it earlier.
        const int span = (target - m_nstartdrawnum) / 10;
        OnSubView4(m.m_ratezoom, 0, span);
        if (m.m_DrawNum < target && m.m_DrawNum < count()) {
            scheduleInertia(&FxtInput::OnInertia_Down);
            return;
        }
        m.m_fklineoffset = 0;
        OnSubView4(m.m_ratezoom, 1, span);
    } else if (std::abs(m.m_fklineoffset) > 0.0001f) {
        m.m_fklineoffset = 0;
        OnSubView4(m.m_ratezoom, 1, 1);
    }
    m_binertia_vert = false;
    m.m_bpaningflag = false;
    report();
}

void FxtInput::OnInertia_Up() {
    if (!m_binertia_vert) return;
    FxtModel& m = model_;
    if (m_nstartdrawnum > kMinBars) {
        const int target = std::max(static_cast<int>(m_nstartdrawnum * 0.5), kMinBars);
        // From 60 bars the target is 30 and each step takes 3, so ten steps bring it there.
        // m_nstartdrawnum does not change during the fling, which keeps target and span constant.
        const int span = (m_nstartdrawnum - target) / 10;
        OnAddView4(m.m_ratezoom, 0, span);
        if (target < m.m_DrawNum) {
            scheduleInertia(&FxtInput::OnInertia_Up);
            return;
        }
        m.m_fklineoffset = 0;
        OnAddView4(m.m_ratezoom, 1, span);
    } else if (std::abs(m.m_fklineoffset) > 0.0001f) {
        m.m_fklineoffset = 0;
        OnAddView4(m.m_ratezoom, 1, 1);
    }
    m.m_bpaningflag = false;
    m_binertia_vert = false;
    report();
}

void FxtInput::endPanFling() {
    model_.m_fklineoffset = 0;
    model_.m_bpaningflag = false;
    m_binertia_heri = false;
    report();
}

void FxtInput::panFlingStep(bool right) {
    if (!m_binertia_heri) return;
    FxtModel& m = model_;
    // Each step loses a quarter of the rate. A start of 100 falls below 1 on the seventeenth step,
    // so at most sixteen steps move the window.
    m_nstartrate = m_nstartrate * 0.75f;
    // A dPer of 0 would make the division below meaningless, so it ends the fling too.
    if (m_nstartrate < 1 || m.dPer <= 0) {
        endPanFling();
        return;
    }
    // Turns the rate into bars, at least 3: a rate of 75 with dPer 10 is 7.5 bars, and a fling to
    // the right takes left 50 to 42.
    const float step = std::max(3.0f, m_nstartrate / m.dPer);
    const float left = static_cast<float>(m.m_LeftNum);
    m.m_LeftNum = static_cast<int>(std::trunc(right ? left - step : left + step));
    m.m_fklineoffset = 0;
    clampLeft();
    redrawStep();
    needMore();
    // The fling also ends as soon as clampLeft has put the window against the edge it is heading
    // for.
    const bool more = count() > kMinBars && (right ? m.m_LeftNum != 0 : m.m_LeftNum != count() - m.m_DrawNum);
    if (more) scheduleInertia(right ? &FxtInput::OnInertia_Right : &FxtInput::OnInertia_Left);
    else endPanFling();
}

// scheduleInertia takes a method without arguments, so each direction has its own.
void FxtInput::OnInertia_Right() { panFlingStep(true); }
void FxtInput::OnInertia_Left() { panFlingStep(false); }

}  // namespace kiv::charts
