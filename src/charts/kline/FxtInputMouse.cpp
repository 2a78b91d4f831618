// Pointer and cursor: presses, moves, releases and wheel notches, the
// crosshair over the bars and its one-bar steps.
#include <algorithm>
#include <cmath>

#include "charts/kline/FxtInput.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/Clock.h"

namespace kiv::charts {

FxtInput::FxtInput(FxtModel& model, FxtLayout& layout, CustomSetting& custom)
    : model_(model), layout_(layout), custom_(custom) {}

// pointerMoved, mouseDown, mouseUp, scrollWheel and keyDown stamp the wall-clock second here,
// while ResetZqSegment sets the same field to 0.
void FxtInput::touchTime() { model_.m_nlastreftime = kiv::platform::Clock::current().now().toSecsSinceEpoch(); }

std::int64_t FxtInput::elapsedMs() const { return kiv::platform::Clock::current().elapsed().count(); }

void FxtInput::pushMessage(const char* type) {
    host_->OnPushVC(QVariantMap{{QStringLiteral("MSGTYPE"), QString::fromLatin1(type)}});
}

// Without a running fling nothing is touched. pointerMoved calls this on every move it accepts, so
// clearing the offset and the pan flag regardless would wipe those of the drag in progress.
void FxtInput::stopInertia() {
    if (!m_binertia_heri && !m_binertia_vert) return;
    model_.m_fklineoffset = 0;
    model_.m_bpaningflag = false;
    m_binertia_heri = m_binertia_vert = false;
    inertiaTimer_.stop();
}

// Returns a slot counted from the window's first bar, not a bar index: callers add m_LeftNum. The
// result is -1 when bars have no width or x lies past the last slot, and x too far left gives slot
// 0.
int FxtInput::slotAt(float x) const {
    const FxtModel& m = model_;
    if (m.dPer <= 0) return -1;
    int slot = 0;
    if ((m.m_bdynaMode && m.m_bzsmode) || layout_.m_nShowStyle == 1) {
        // A pointer left of the pane is moved just inside its edge. With the pane at 50 and dPer
        // 8, x 30 becomes 51 and gives slot 0, while x 75 gives 25 / 8, slot 3.
        if (m.kLineRect.x > x) x = static_cast<float>(m.kLineRect.x + 1);
        slot = static_cast<int>((static_cast<double>(x) - m.kLineRect.x) / m.dPer);
    } else if (layout_.m_nShowStyle == 0) {
        // Here x is measured from 0 and not from the pane's left edge, and a pointer beyond the
        // drawn width counts as its last point.
        if (x > m.drawWidth) x = m.drawWidth - 1;
        slot = static_cast<int>(x / m.dPer);
    }
    if (slot >= m.m_DrawNum) return -1;
    return std::max(slot, 0);
}

// The position depends on the window, so it must be set again whenever m_LeftNum or dPer changes.
// Bar 105 in a window starting at 100 with dPer 8 lies at G + 40, and at G + 43 with
// m_bdrawrightflag.
void FxtInput::placeX(int bar) {
    const float G = Get5Rate(model_.m_dWidth * 0.5f);
    cross.xPos = G + static_cast<float>(bar - model_.m_LeftNum) * model_.dPer;
    if (layout_.m_bdrawrightflag) cross.xPos += 3.0f;
}

// yPos is relative to the top of the main pane and stays half a unit inside it: for a height of
// 200 it ranges from 0.5 to 199.5.
void FxtInput::clampY() {
    const float h = static_cast<float>(model_.kLineRect.height);
    if (cross.yPos <= 0.5f) cross.yPos = 0.5f;
    else if (cross.yPos > h - 0.5f) cross.yPos = h - 0.5f;
}

// Takes y in view coordinates. The price is read from the raw y before the pane's top is
// subtracted; the clamp afterwards moves the line alone, not the price.
void FxtInput::placeY(float y) {
    cross.m_fyprice = model_.getPriceFromYPos(y);
    cross.yPos = y - static_cast<float>(model_.kLineRect.y);
    clampY();
}

// The bar must be a valid index, as nothing is checked here; callers clamp or test it first. Price
// and line both come from the close, so the pointer's height plays no part.
void FxtInput::placeAtClose(int bar) {
    const float close = model_.m_AnalyseData[static_cast<std::size_t>(bar)].closep;
    cross.m_fyprice = close;
    cross.yPos = model_.getYPos(close, 1) - static_cast<float>(model_.kLineRect.y);
    clampY();
}

// The newest bar in the window, or the last bar read when the window reaches past it: start 90
// with 20 slots and 100 bars read gives 99, not 109. With nothing read the result is -1, so it
// must be clamped before it is used as an index.
void FxtInput::cursorToWindowEnd() {
    FxtModel& m = model_;
    m.cursor = m.m_LeftNum + m.m_DrawNum - 1;
    if (m.m_LeftNum + m.m_DrawNum > m.m_ReadNum) m.cursor = m.m_ReadNum - 1;
}

void FxtInput::followPointer(FxtPoint p) {
    const int slot = slotAt(static_cast<float>(p.x));
    if (slot < 0 || count() == 0) return;
    // A window wider than its data has empty slots at the right. Slot 15 in a window starting at
    // 90 with 100 bars held falls back to bar 99.
    const int b = std::min(model_.m_LeftNum + slot, count() - 1);
    model_.cursor = b;
    placeX(b);
    cross.nhisdate = model_.m_AnalyseData[static_cast<std::size_t>(b)].date;
    placeY(static_cast<float>(p.y));
    host_->ShowChipInfo(b - model_.m_LeftNum);
    host_->refreshShow();
    host_->cursorFollowed();
    if (vertical()) host_->switchToHisZst3(cross.nhisdate);
}

void FxtInput::pointerMoved(FxtPoint p, bool dragged) {
    // A move counts with the button up, a drag with it down.
    if (m_bdragedflag != (dragged ? 1 : 0)) return;
    touchTime();
    if (!model_.m_bdynaMode || layout_.isOpened) return;
    stopInertia();
    // mouseDown clears this flag, so on release it tells a drag from a click: mouseUp closes a
    // shown crosshair only if no move came in between.
    moveFlag = true;
    if (cross.showFlag) followPointer(p);
    else if (dragged) OnDragKLine(p, 1);
}

void FxtInput::mouseDown(FxtPoint p, int clickCount) {
    // Set ahead of the refusals below, so that pointerMoved accepts drags and scrollWheel ignores
    // notches for as long as the button is down.
    m_bdragedflag = 1;
    if (!model_.m_bdynaMode || layout_.isOpened || layout_.m_bdgtlmode || layout_.m_bhideftflag) return;
    stopInertia();
    if (count() == 0) return;
    // mouseUp sends the matching ENABLE_GG_SCROLL under the same m_bheriflag condition, so the two
    // places have to change together.
    if (!model_.m_bheriflag) pushMessage("DISABLE_GG_SCROLL");
    model_.m_btouching = true;
    moveFlag = false;
    touchTime();
    if (clickCount == 2) {
        handleLongPressGestures(p);
    } else if (clickCount == 1) {
        const FxtRect& z = model_.zbRect;
        // Remembers a press strictly inside zbRect. The release then clears the flag and neither
        // opens nor closes the crosshair.
        changeZb = p.x > z.x && p.x < z.x + z.width && p.y > z.y && p.y < z.y + z.height;
        model_.m_nLeftPos = model_.m_LeftNum;
        if (!cross.showFlag) OnDragKLine(p, 0);
    }
}

void FxtInput::mouseUp(FxtPoint p, int clickCount) {
    m_bdragedflag = 0;
    model_.m_btouching = false;
    // Whatever the release does, a drag that did not turn into a fling is
    // over: a pan flag left set would keep the caches ignoring live volumes.
    // An answer that waited for the gesture is taken once it is done.
    struct EndPan {
        FxtInput& in;
        ~EndPan() {
            // A fling that is still running needs both values; stopInertia clears them when it is
            // stopped. The destructor runs on every return path of mouseUp, so a new early return
            // needs no cleanup of its own.
            if (!in.m_binertia_heri && !in.m_binertia_vert) {
                in.model_.m_bpaningflag = false;
                in.model_.m_fklineoffset = 0;
            }
            in.model_.gestureEnded();
        }
    } endPan{*this};
    if (layout_.isOpened || layout_.m_bhideftflag) return;
    stopInertia();
    touchTime();
    if (!model_.m_bheriflag) pushMessage("ENABLE_GG_SCROLL");
    // OnDragKLine gets 0 on the press, 1 on moves and 2 on the release. A release that ends a drag
    // returns here, so it cannot also count as a click.
    if (moveFlag && !cross.showFlag) {
        OnDragKLine(p, 2);
        return;
    }
    if (clickCount == 2) {
        if (!vertical() || !custom_.btirbflag()) return;
        // The crosshair and its side views are taken down before OnFullScreen, so the switch
        // starts without them.
        if (cross.showFlag) {
            cross.showFlag = false;
            host_->refreshShow();
            host_->hideFxtDetail();
            host_->HideHisZst();
            host_->ShowFxtHisView(cross.showFlag);
        }
        OnFullScreen();
        return;
    }
    if (clickCount == 1 && vertical()) {
        if (layout_.m_bdgtlmode) return;
        host_->OnFxtDoubleClick();
        const FxtRect* rects[] = {&model_.volRect, &model_.zbRect, &model_.zbf3Rect, &model_.zbf4Rect,
                                  &model_.zbf5Rect};
        // Pane numbers start at 1 because the main pane has no entry in rects, hence the pane - 1.
        // The first pane hit wins and ends the release, so such a click does not reach the
        // crosshair code below.
        for (int pane = 1; pane <= 5; ++pane) {
            if (FxtLayout::IsPtInRect(p.x, p.y, *rects[pane - 1])) {
                OnSwitchNextCyzb(pane, paneIndex(pane));
                return;
            }
        }
    } else if (clickCount == 1) {
        host_->OnFxtSingleClick();
        if (model_.m_bheriflag && FxtLayout::IsPtInRect(p.x, p.y, model_.zbRect)) {
            OnSwitchNextCyzb(FxtModel::kBot, model_.m_nbotzbindex);
            return;
        }
    }
    if (!model_.m_bdynaMode) return;
    if (cross.showFlag && !changeZb) {
        // A drag keeps the crosshair where it was let go, and a click without movement closes it.
        // The detail view is hidden in both cases.
        if (!moveFlag) closeCrossOnClick();
        host_->refreshShow();
        host_->hideFxtDetail();
        layout_.BringSubViews();
        host_->labelsChanged();
    } else if (changeZb) {
        changeZb = false;
    } else {
        openCross(p);
    }
}

// Does the closing work of mouseUp for a press that was taken away, without its click handling.
// Without it m_bdragedflag would stay 1, and plain moves and wheel notches would go on being
// refused.
void FxtInput::mouseGrabLost() {
    m_bdragedflag = 0;
    model_.m_btouching = false;
    direction = kNone;
    if (!m_binertia_heri && !m_binertia_vert) {
        model_.m_bpaningflag = false;
        model_.m_fklineoffset = 0;
    }
    model_.gestureEnded();
}

// The part shared by the ways of closing the crosshair. showFlag is cleared first because it is
// then handed to ShowFxtHisView, which must get false. Redrawing is left to the caller.
void FxtInput::hideCrossSteps() {
    cross.showFlag = false;
    if (vertical()) {
        host_->HideHisZst();
        host_->ShowFxtHisView(cross.showFlag);
    }
}

void FxtInput::closeCrossOnClick() {
    hideCrossSteps();
    FxtLabelBoard& board = layout_.board();
    board.setAlpha(QStringLiteral("lDate"), 0);
    board.setAlpha(QStringLiteral("lZaf"), 0);
    board.setAlpha(board.viewWithTag(22), 0);
    // With the crosshair gone, the caption and the chip view go back to the newest bar in view, so
    // the cursor has to move before both calls.
    cursorToWindowEnd();
    host_->captionChanged();
    host_->ShowChipInfo(model_.cursor - model_.m_LeftNum);
    host_->setTracking(false);
}

void FxtInput::openCross(FxtPoint p) {
    const FxtModel& m = model_;
    const FxtRect& k = m.kLineRect;
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    // The pointer must lie strictly inside the main pane in height and 2 units inside it in width.
    // Up to placeX a refusal leaves the crosshair and the cursor untouched.
    if (!(k.y < y && y < k.y + k.height)) return;
    const float G = Get5Rate(m.m_dWidth * 0.5f);
    if (x < k.x + 2 || x > k.x + k.width - 2) return;
    // Allows half a bar width past the last slot. With the pane at 50, G 3, 40 bars of dPer 8 and
    // a bar width of 6, the limit is 3 + 50 + 3 + 320 + 2, or 378.
    if (x > m.m_dWidth * 0.5f + (k.x + G + m.m_DrawNum * m.dPer + 2)) return;
    const int slot = slotAt(x);
    if (slot < 0) return;
    const int b = std::min(m.m_LeftNum + slot, count() - 1);
    // With no bars held, count() - 1 is -1 and so is b; this test protects the array access below.
    if (b < 0) return;
    placeX(b);
    if (cross.xPos >= k.x + k.width + m.m_nleftblank || m.m_bjyanalyseflag) return;
    // The bar under the pointer, never one past the last bar held.
    model_.cursor = b;
    placeY(y);
    cross.nhisdate = m.m_AnalyseData[static_cast<std::size_t>(b)].date;
    host_->ShowChipInfo(b - m.m_LeftNum);
    cross.showFlag = true;
    if (vertical()) host_->ShowFxtHisView(true);
    host_->setTracking(true);
    host_->refreshShow();
    host_->showFxtDetail();
    host_->captionChanged();
    host_->switchToHisZst3(cross.nhisdate);
    layout_.BringSubViews();
    host_->labelsChanged();
    host_->raiseCross();
}

void FxtInput::scrollWheel(double delta) {
    if (!host_->visible() || m_bdragedflag != 0 || cross.showFlag) return;
    touchTime();
    if (!model_.m_bdynaMode || layout_.isOpened) return;
    stopInertia();
    // GetCursor reads this flag: while it is set, the partly shown extra bar is not counted.
    model_.m_bzoomflag = true;
    if (delta < 0) {
        // One direction needs at least 16 bars both shown and held, the other needs more bars held
        // than are shown. Otherwise the notch does nothing but set the zoom flag.
        if (model_.m_DrawNum >= 16 && count() >= 16) OnAddView3(model_.m_ratezoom, 0);
    } else if (delta > 0) {
        if (count() > model_.m_DrawNum) OnSubView3(model_.m_ratezoom, 0);
    }
}

// Returns true in vertical layouts even when OnKLeft or OnKRight refuses the step; elsewhere false
// means that the cursor did not move. The window is not scrolled here.
bool FxtInput::MoveCursor(bool left) {
    if (vertical()) {
        left ? OnKLeft() : OnKRight();
        return true;
    }
    const int c = model_.cursor + (left ? -1 : 1);
    if (left ? !(c > 0 && c < count()) : !(c >= 0 && c < count())) return false;
    model_.cursor = c;
    if (cross.showFlag) {
        cross.nhisdate = model_.m_AnalyseData[static_cast<std::size_t>(c)].date;
        cross.xPos += left ? -model_.dPer : model_.dPer;
        placeAtClose(c);
        host_->refreshShow();
        if (host_->visible()) host_->ShowChipInfo(c - model_.m_LeftNum);
        host_->switchToHisZst(cross.nhisdate);
    }
    return true;
}

// Expects the caller to have put the cursor on a valid bar. The position and price are settled
// before refreshShow, so that the redraw shows the new bar and not the one before.
void FxtInput::keyStepDone() {
    FxtModel& m = model_;
    const int c = m.cursor;
    cross.nhisdate = m.m_AnalyseData[static_cast<std::size_t>(c)].date;
    host_->ShowChipInfo(c - m.m_LeftNum);
    placeX(c);
    placeAtClose(c);
    host_->refreshShow();
    host_->captionChanged();
    host_->switchToHisZst3(cross.nhisdate);
}

void FxtInput::OnKRight() {
    if (!cross.showFlag || count() == 0) return;
    FxtModel& m = model_;
    // Steps stay inside the window as measured from m_nLeftPos and do not scroll it. With
    // m_nLeftPos 100 and 40 bars shown, bar 139 is the last one reachable; keyDown, by contrast,
    // moves the window.
    if (m.cursor >= m.m_DrawNum + m.m_nLeftPos - 1) return;
    m.cursor = std::clamp(m.cursor + 1, 0, count() - 1);
    keyStepDone();
}

void FxtInput::OnKLeft() {
    if (!cross.showFlag || count() == 0) return;
    FxtModel& m = model_;
    if (m.cursor <= m.m_nLeftPos) return;
    m.cursor = std::clamp(m.cursor - 1, 0, count() - 1);
    keyStepDone();
}

// The slot under x counted from the main pane's left edge.
static int paneSlot(const FxtModel& m, float x) {
    if (m.kLineRect.x > x) x = static_cast<float>(m.kLineRect.x + 1);
    // Unlike slotAt, this gives 0 and not -1 when bars have no width, and it sets no upper limit,
    // so callers must check against the bars held.
    return m.dPer > 0 ? static_cast<int>((x - static_cast<float>(m.kLineRect.x)) / m.dPer) : 0;
}

void FxtInput::GetMidCursor() {
    const int slot = paneSlot(model_, static_cast<float>(m_moveStart_pt.x));
    // Past the last bar the previous m_nmidcursor is kept, whereas GetMidCursor2 falls back to the
    // last bar.
    if (model_.m_LeftNum + slot > count() - 1) return;
    m_nmidcursor = slot;
}

int FxtInput::GetMidCursor2(float x) const {
    int slot = std::max(paneSlot(model_, x), 0);
    // In a window starting at 90 with 100 bars held, slot 15 becomes slot 9, which is bar 99.
    if (model_.m_LeftNum + slot > count() - 1) slot = count() - 1 - model_.m_LeftNum;
    if (slot > count() - 1) slot = count() - 1;
    return slot;
}

void FxtInput::OnMoveCursor() {
    if (!cross.showFlag || count() == 0) return;
    GetMidCursor();
    // m_nmidcursor may still hold a slot from an earlier window, since GetMidCursor can leave it
    // unchanged; the clamp keeps the index valid.
    const int c = std::clamp(m_nmidcursor + model_.m_LeftNum, 0, count() - 1);
    model_.cursor = c;
    cross.nhisdate = model_.m_AnalyseData[static_cast<std::size_t>(c)].date;
    host_->ShowChipInfo(c - model_.m_LeftNum);
    placeX(c);
    placeY(static_cast<float>(m_moveStart_pt.y));
    host_->refreshShow();
    host_->captionChanged();
}

int FxtInput::GetCursor() const {
    const FxtModel& m = model_;
    if (cross.showFlag) return m.cursor;
    int n = m.m_DrawNum;
    // A part-bar drag offset lets one more bar show partly.
    if (((m.m_fklineoffset > 0 && m.m_LeftNum > 0) || m.m_fklineoffset < 0) && !m.m_bzoomflag) ++n;
    // With 40 bars shown from bar 60 and 200 held, the result is 99, or 100 when a drag offset
    // shows one more. The lower bound of 1 keeps the result from falling before m_LeftNum when no
    // bars are left.
    const int k = std::max(std::min(n, count() - m.m_LeftNum), 1);
    return m.m_LeftNum + k - 1;
}

void FxtInput::handleLongPressGestures(FxtPoint p) {
    FxtModel& m = model_;
    if (layout_.m_bhideftflag || layout_.m_bdgtlmode || !vertical() || !custom_.b3zstfxtflag()) return;
    const FxtRect* rects[] = {&m.kLineRect, &m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect};
    const bool shown[] = {
        true, m.m_bshowmidzbflag, m.m_bshowbotzbflag, m.m_bshowf3zbflag, m.m_bshowf4zbflag, m.m_bshowf5zbflag};
    // The main pane has no last index, so entry 0 is null and the loops that write through this
    // table must start at 1.
    int* last[] = {nullptr,           &m.m_nlastmidindex, &m.m_nlastbotindex,
                   &m.m_nlastf3index, &m.m_nlastf4index,  &m.m_nlastf5index};
    int hit = -1;
    // Hidden panes are skipped whatever their rectangles hold, and the first match ends the
    // search.
    for (int pane = 0; pane < FxtModel::kPaneCount && hit < 0; ++pane)
        if (shown[pane] && FxtLayout::IsPtInRect(p.x, p.y, *rects[pane])) hit = pane;
    if (hit < 0) return;
    if (hit == 0) {
        // A second double click on the enlarged main pane restores the others and resets the last
        // index of panes 1 to 5 to -1.
        if (m.m_bftmaxflag && m.m_nftmaxindex == 0) {
            m.m_bftmaxflag = false;
            for (int pane = 1; pane < FxtModel::kPaneCount; ++pane) *last[pane] = -1;
        } else {
            m.m_nftmaxindex = 0;
            m.m_bftmaxflag = true;
        }
    } else if (m.m_bftmaxflag) {
        // While a pane is enlarged, a double click on a lower pane restores the layout; the pane
        // hit keeps its last index and the other lower panes lose theirs.
        m.m_bftmaxflag = false;
        for (int pane = 1; pane < FxtModel::kPaneCount; ++pane)
            if (pane != hit) *last[pane] = -1;
    } else {
        m.m_nftmaxindex = hit;
        m.m_bftmaxflag = true;
    }
    // The pane layout changes first and drawing comes last, so that the picture shows both the new
    // layout and the recalculated values.
    host_->relayout();
    m.calIt();
    host_->display(false);
}

}  // namespace kiv::charts
