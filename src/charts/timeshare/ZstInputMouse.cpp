// The pointer: presses, drags, moves and releases, the crosshair over the
// minutes with its data box, the pane maximising double click and the
// history swipe; the conversions between x, minutes, times and prices.
#include <algorithm>
#include <cmath>

#include "charts/timeshare/ZstInput.h"
#include "charts/timeshare/ZstPaint.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

ZstInput::ZstInput(ZstModel& model, ZstLayout& layout, CustomSetting& custom)
    : model_(model), layout_(layout), custom_(custom) {}

void ZstInput::pushMessage(const char* type) {
    if (vcdelegate) vcdelegate->OnPushVC(QVariantMap{{QStringLiteral("MSGTYPE"), QString::fromLatin1(type)}});
}

// Common gate of the arrow keys, drags and moves. mouseDown and mouseUp test the flags themselves,
// because they also send scroll messages or serve panes in modes this gate shuts out.
bool ZstInput::pointerModes() const {
    return model_.m_bdynaMode && !model_.m_bnozqseg && !model_.m_bkivvertmode_hisflag && !isOpened;
}

float ZstInput::auctionSections() { return layout_.IsJhjjFlag() ? model_.m_fbaserate : 0; }

// The auction sections stand left of the first minute: a left blank of 10, a rate of 2 and
// sections 15 wide put minute 0 at x = 40.
float ZstInput::firstSlotX() { return static_cast<float>(model_.m_nleftblank) + auctionSections() * model_.mySecWidth; }

float ZstInput::columnWidth() const {
    ZstSessionSource none;
    // Without a delegate a default source takes its place, so the geometry can be worked out
    // before one is attached.
    ZstSessionSource& sessions = m_delegate ? static_cast<ZstSessionSource&>(*m_delegate) : none;
    return static_cast<float>(zstRedrawGeometry(model_, zstTradingMinutes(model_, sessions)).w);
}

// ---- Conversions ----

int ZstInput::unclampedIndex(float x) const {
    // The result may lie below zero or past the data held. Callers clamp it as they need, and
    // showCrossInfo uses the unclamped upper end on purpose to tell the detail box about minutes
    // not yet filled.
    const ZstModel& m = model_;
    const float L = static_cast<float>(m.m_nleftblank);
    if (m.m_bduorzst) {
        // The axis holds five days whatever the number of days held.
        const float n = static_cast<float>(zstMinuteCount(m, 0));
        const float plot = static_cast<float>(m.viewWidth) - L - m.m_nrightblank;
        // With 1200 minutes over a plot of 600 points, x = 310 and a left blank of 10 give 300 *
        // 1200 / 600 = minute 600. The cast drops the fraction, so a minute owns the whole width
        // of its slot.
        return plot > 0 ? static_cast<int>((x - L) * n / plot) : 0;
    }
    const float a = m.IsJhjjFlag() ? m.m_fbaserate : 0;
    if (!(m.m_pos > 0)) return 0;
    const float v = (x - L - a * m.mySecWidth) / m.m_pos;
    // Here a minute is a point, not a slot, and the nearest one wins: with m_pos 2, an x 6.9 past
    // the first slot gives 3.45 and minute 3, while 7 gives 3.5 and minute 4.
    return static_cast<int>(std::floor(v + 0.5f));
}

int ZstInput::GetCursorFromXPos(float x) const {
    int i = std::max(unclampedIndex(x), 0);
    // With no minutes last is -1 and the index stays unclipped, so a caller must compare it with
    // the size before reading, as GetMinuteFromXpos does.
    const int last = static_cast<int>(model_.m_MinuteData.size()) - 1;
    if (last >= 0 && i > last) i = last;
    return i;
}

QString ZstInput::GetMinuteFromXpos(float x) const {
    const int i = GetCursorFromXPos(x);
    if (i >= static_cast<int>(model_.m_MinuteData.size())) return {};
    const int m = model_.m_MinuteData[static_cast<std::size_t>(i)].minute;
    int h = m / 60;
    // Minutes of the next day count on from 1440: 1530 is hour 25, shown as 01, and 1530 - 25 * 60
    // leaves 30, hence 01:30.
    if (m >= 1440) h -= 24;
    return QString::asprintf("%02i:%02i", h, m - (m / 60) * 60);
}

float ZstInput::GetYPriceFromXPos(float x, float yOffset) const {
    if (model_.m_bduorzst) {
        // The floor of one keeps the division below defined before a five-day head has come in.
        // With 240 minutes a day, index 600 falls on day 2, counted from zero.
        const int perDay = std::max<int>(1, model_.m_5zstans.jyminlen);
        return model_.getYPriceFromValue1(yOffset, unclampedIndex(x) / perDay);
    }
    return model_.getYPriceFromValue(yOffset);
}

// All four edges count as inside, so a point on the border of two touching panes belongs to both
// and the order of the tests decides.
bool ZstInput::IsPtInRect(FxtPoint p, const FxtRect& r) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

bool ZstInput::IsPtInRect2(FxtPoint p, const FxtRect& r, float span) {
    return ZstModel::IsRectCross({p.x - span, p.y - span, 2.0 * span, 2.0 * span}, r);
}

// ---- Crosshair ----

FxtRect ZstInput::detailFrame(float x) const {
    const FxtRect P = model_.GetZbRect(ZstModel::kTop);
    // The box stands 5 points inside the panes: in a chart too short for
    // its full height it ends 5 points above the time axis under the price
    // pane (or above the bottom of the lowest pane), never over them.
    double bottom = P.y + P.height;
    for (int pane = ZstModel::kTop + 1; pane <= 5; ++pane) {
        const FxtRect r = model_.GetZbRect(pane);
        // Panes without an area are passed over, so bottom ends at the lowest edge of the panes in
        // use.
        if (r.width > 0 && r.height > 0) bottom = std::max(bottom, r.y + r.height);
    }
    for (const int tag : ZstLabels::kTimeTags) {
        const ZstLabel* time = layout_.labels().withTag(tag);
        if (time && time->alpha > 0 && time->alphaValue > 0 && !time->text.isEmpty() && time->frame.height > 0 &&
            time->frame.y > P.y)
            bottom = std::min(bottom, time->frame.y);
    }
    // The clamp also covers a chart with less than 10 points of room, where the difference turns
    // negative and the box gets height zero.
    const auto height = static_cast<float>(std::clamp(bottom - 5 - (P.y + 5), 0.0, double(kDetailHeight)));
    const float width = host_->detailWidth(height);
    // The box goes to the half away from the pointer, so that it doesn't cover the minute being
    // read.
    if (x < P.x + P.width / 2) return {P.x + P.width - 5 - width, P.y + 5, width, height};
    return {P.x, P.y + 5, width, height};
}

void ZstInput::showCrossInfo(float x) {
    // r keeps the pointed minute and c is held to the last one with data. The detail box gets
    // both; the pane captions read series values and get only c.
    const int r = std::max(unclampedIndex(x), 0);
    int c = r;
    const int last = static_cast<int>(model_.m_MinuteData.size()) - 1;
    if (last >= 0 && c > last) c = last;
    detail = layout_.showzstDetail(c, r);
    detailShowFlag = detail.shown;
    host_->detailChanged();
    layout_.ShowTopZbInfo(c);
    layout_.ShowMidZbInfo(c);
    layout_.ShowZbInfo(c);
    layout_.Showf3ZbInfo(c);
    layout_.Showf4ZbInfo(c);
    layout_.Showf5ZbInfo(c);
    host_->labelsChanged();
}

void ZstInput::crossFlags() {
    // The crosshair is drawn from these copies, so they must be brought up to date before
    // refreshShow.
    cross.m_bduorzst = model_.m_bduorzst;
    cross.m_blayandjhjjflag = model_.IsNoJhjjAndLayflag();
    layout_.cross().showFlag = cross.showFlag;
}

void ZstInput::feedBack() {
    if (m_zstfdDdeDelegate) m_zstfdDdeDelegate->UpdateCrossInfo(cross.showFlag, cross.xPos);
}

void ZstInput::crossUpdate(FxtPoint p, bool click, bool moveBox) {
    const ZstModel& m = model_;
    const float first = firstSlotX();
    auto x = static_cast<float>(p.x);
    // Only moves are clamped to the plot. A click arrives from mouseUp, which has already turned
    // away points outside it, or from keyDown, which computes x from a minute.
    if (!click) x = std::min(static_cast<float>(m.viewWidth) - m.m_nrightblank, std::max(x, first));
    const auto y = static_cast<float>(p.y);
    // xPos is stored relative to the first slot; keyDown adds firstSlotX back before turning it
    // into a minute.
    cross.xPos = x - first;
    float offset = 0;
    if (click) {
        const float h = m.titleHeight;
        const float r = m.perSecHeight;
        // Both types yield the same offsets and differ by a shift of 5. With a title of 20 and
        // rows of 50, type 1 holds y to 21..219 and the others to 26..224, and either way the
        // offset runs from 1 to 199.
        if (cross.typeFlag == 1) {
            cross.yPos = std::min(std::max(y, h + 1), 4 * r + h - 1);
            offset = cross.yPos - h;
        } else {
            cross.yPos = std::min(std::max(y, h + 6), 4 * r + h + 4);
            offset = cross.yPos - (h + 5);
        }
    } else {
        const float t = m.GetZtZbTop();
        cross.yPos = std::min(std::max(y, t), t + 4 * m.perSecHeight);
        offset = cross.yPos - t;
    }
    cross.m_fyprice = GetYPriceFromXPos(x, offset);
    cross.m_strtime = GetMinuteFromXpos(x);
    if (click) {
        cross.perRowHeight = m.perSecHeight;
        cross.showFlag = true;
        if (m_zstfsviewDelegate) m_zstfsviewDelegate->ShowZstFsView(true);
        host_->showDetail(detailFrame(x));
        showCrossInfo(x);
    }
    crossFlags();
    if (click) {
        tracking = true;
        host_->setTracking(true);
    }
    host_->refreshShow();
    feedBack();
    // Drags pass false and leave the box where it is; plain moves and arrow keys pass true, so the
    // box can change sides when the pointer crosses the middle.
    if (moveBox) host_->showDetail(detailFrame(x));
    if (!click) showCrossInfo(x);
}

void ZstInput::dismissDetailComponent() {
    detailShowFlag = false;
    host_->hideDetail();
    tracking = false;
    host_->setTracking(false);
}

void ZstInput::hideCross(bool evenWhenMoved) {
    if (!cross.showFlag) return;
    // After a drag a plain close leaves the crosshair on the chart, while the detail box and the
    // tracking end in either case. ClearCross forces the crosshair off too.
    if (evenWhenMoved || !moveFlag) {
        cross.showFlag = false;
        if (m_zstfsviewDelegate) m_zstfsviewDelegate->ShowZstFsView(false);
    }
    crossFlags();
    host_->refreshShow();
    dismissDetailComponent();
    feedBack();
}

void ZstInput::CloseZstCrosss() { hideCross(false); }

// The return value tells whether the key was used up. Escape is passed on when there is no
// crosshair to close, but the arrows count as used even with no data or in a mode that ignores
// them.
bool ZstInput::keyDown(ChartKey key) {
    using Key = ChartKey;
    ZstModel& m = model_;
    if (key == Key::Escape) {
        if (!cross.showFlag) return false;
        ClearCross();
        layout_.cross().showFlag = false;
        layout_.drawZsCaption1();
        host_->labelsChanged();
        return true;
    }
    if (key != Key::Left && key != Key::Right) return false;
    const int n = static_cast<int>(m.m_MinuteData.size());
    if (n == 0 || !pointerModes()) return true;
    const float first = firstSlotX();
    int i = n - 1;
    // The first press lands on the latest minute; later ones step from the minute under the
    // crosshair and stop at either end.
    if (cross.showFlag) i = std::clamp(GetCursorFromXPos(cross.xPos + first) + (key == Key::Left ? -1 : 1), 0, n - 1);
    // The x of minute i, as GetCursorFromXPos reads it back.
    float x = first + static_cast<float>(i) * m.m_pos;
    if (m.m_bduorzst) {
        const float L = static_cast<float>(m.m_nleftblank);
        const float plot = static_cast<float>(m.viewWidth) - L - m.m_nrightblank;
        const float count = static_cast<float>(zstMinuteCount(m, 0));
        // The half slot keeps the truncation in unclampedIndex from slipping to the neighbour:
        // minute 3 of 1200 over 600 points lies 1.75 past the blank, which reads back as 3.5 and
        // so 3.
        x = count > 0 ? L + (static_cast<float>(i) + 0.5f) * plot / count : L;
    }
    const float y = m.getYFromValue(m.m_MinuteData[static_cast<std::size_t>(i)].now, 1);
    const bool opening = !cross.showFlag;
    // A crosshair placed by key doesn't count as dragged, so CloseZstCrosss can still remove it.
    moveFlag = false;
    crossUpdate({x, std::isfinite(y) ? y : m.GetZtZbTop()}, opening, !opening);
    return true;
}

void ZstInput::ClearCross() { hideCross(true); }

// ---- Mouse ----

void ZstInput::mouseDown(FxtPoint p, int clickCount) {
    ZstModel& m = model_;
    if (m.m_bsmallkivvertflag || !m.currInfo) return;
    if (!m.m_bheriflag) pushMessage("DISABLE_GG_SCROLL");
    if (!m.m_bdynaMode || m.m_bnozqseg || m.m_bkivvertmode_hisflag || isOpened || m_bnoclickflag || m.m_bhideftflag) {
        return;
    }
    m_nStartPosX = static_cast<float>(p.x);
    host_->takeFocus();
    // The second press does the maximising, which is why mouseUp stops at a click count of 2.
    if (clickCount == 2) handleLongPressGestures(p);
    moveFlag = false;
}

void ZstInput::mouseDragged(FxtPoint p) {
    if (!pointerModes()) return;
    const auto x = static_cast<float>(p.x);
    // Only sideways travel counts; a purely vertical drag still ends as a click.
    if (std::fabs(x - m_nStartPosX) >= 0.001f) moveFlag = true;
    if (cross.showFlag) crossUpdate(p, false, false);
    // A start of -1 marks a swipe already spent, so one press changes the day at most once.
    if (m_nStartPosX < 0) return;
    const float d = x - m_nStartPosX;
    // The swipe distance is a section's width but at least 50 points: sections of 80 need more
    // than 80, sections of 30 more than 50.
    const float T = std::max(model_.perSecWidth, 50.0f);
    if ((d > T || d < -T) && answers(ZstOptional::dealTheDirection) && !model_.slideFlag && model_.m_bhisflag &&
        !cross.showFlag) {
        // Blocks further swipes until showHisMinute2 clears it on taking in a day.
        model_.slideFlag = 1;
        m_nStartPosX = -1;
        m_delegate->dealTheDirection(d > T);
    }
}

void ZstInput::mouseMoved(FxtPoint p) {
    if (pointerModes() && cross.showFlag) crossUpdate(p, false, true);
}

void ZstInput::mouseUp(FxtPoint p, int clickCount) {
    ZstModel& m = model_;
    if (m.m_bhideftflag) return;
    if (m.m_bkcbflag && !m.m_bhisflag) {
        const ZstChild& star = layout_.children().m_kcbphview;
        const FxtRect frame = star.present ? star.frame : FxtRect{};
        if (IsPtInRect2(p, frame, 5)) return;
    }
    if (!m.m_bheriflag || m_bclickmsgflag) pushMessage("ENABLE_GG_SCROLL");
    const bool clicksOn = !m.m_bnozqseg && !m.m_bkivvertmode_hisflag && !isOpened && !m_bnoclickflag;
    if (!clicksOn && !m.m_bdpydflag) return;
    if (clickCount == 1) {
        if (m.m_bkivvertmode || m.m_bheriflag || m.m_bdpydflag) {
            // Pane 2 is tried before pane 1, so it wins a release on an edge they share.
            for (int pane : {2, 1, 3, 4, 5}) {
                if (IsPtInRect(p, m.GetZbRect(pane))) {
                    OnSwitchNextCyzb(pane);
                    return;
                }
            }
            if (m.m_bdpydflag) return;
        } else if (m_delegate) {
            m_delegate->OnZstSingleClick();
        }
    }
    if (clickCount == 2 || !m.m_bdynaMode) return;
    const FxtRect price = m.GetZbRect(ZstModel::kTop);
    if (p.y < price.y || p.y > price.y + price.height) return;
    if (cross.showFlag) {
        // A release without a drag closes the crosshair; after a drag it stays where it was left.
        if (!moveFlag) {
            cross.showFlag = false;
            if (m_zstfsviewDelegate) m_zstfsviewDelegate->ShowZstFsView(false);
            layout_.cross().showFlag = false;
            layout_.drawZsCaption1();
            host_->labelsChanged();
            dismissDetailComponent();
        }
        crossFlags();
        host_->refreshShow();
        feedBack();
        return;
    }
    if (custom_.m_bclick_zsfxswitchflag() && !m.m_bhisflag && m.m_bkivvertmode && !m.m_bheriflag) {
        if (answers(ZstOptional::SwitchFxtView)) m_delegate->SwitchFxtView();
        return;
    }
    if (moveFlag || custom_.m_blp_showcross()) return;
    host_->GenZstCross();
    // The blanks and the auction sections have no minute to show, so a click there opens nothing.
    if (p.x >= m.viewWidth - m.m_nrightblank || p.x <= firstSlotX() + 1) return;
    crossUpdate(p, true, false);
}

void ZstInput::handleLongPressGestures(FxtPoint p) {
    ZstModel& m = model_;
    const bool vertical = m.m_bkivvertmode && custom_.b3zstfxtflag() && !m.m_bheriflag;
    if (!vertical && !custom_.m_blp_showcross()) return;
    if (m.m_babl2flag && !m.m_bduorzst && !m.m_bexpandflag) return;
    int hit = -1;
    for (int pane = 0; pane < ZstModel::kPaneCount && hit < 0; ++pane) {
        // The price pane can be maximised whenever the gesture is on; the others need their own
        // setting.
        if (pane > 0 && !custom_.m_blp_ftmax()) break;
        if (IsPtInRect(p, m.GetZbRect(pane))) hit = pane;
    }
    if (hit < 0) return;
    // Entry pane - 1 belongs to the pane. Writing -1 drops the remembered calculation index of
    // that pane.
    int* last[] = {&m.m_nlastmidindex, &m.m_nlastbotindex, &m.m_nlastf3index, &m.m_nlastf4index, &m.m_nlastf5index};
    if (hit == 0) {
        if (m.m_bftmaxflag && m.m_nftmaxindex == 0) {
            m.m_bftmaxflag = 0;
            for (int* l : last) *l = -1;
        } else {
            // Also reached while another pane is maximised: with index 3 held, a double click on
            // the price pane moves the maximising to it instead of ending it.
            m.m_nftmaxindex = 0;
            m.m_bftmaxflag = 1;
        }
    } else if (!m.m_bftmaxflag) {
        m.m_nftmaxindex = hit;
        m.m_bftmaxflag = 1;
    } else {
        // The tapped pane keeps its own last calculation.
        m.m_bftmaxflag = 0;
        for (int pane = 1; pane <= 5; ++pane) {
            if (pane != hit) *last[pane - 1] = -1;
        }
    }
    host_->OnReSize();
}

}  // namespace kiv::charts
