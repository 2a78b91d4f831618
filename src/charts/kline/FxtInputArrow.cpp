// The zoom arrow of vertical layouts: its two states switch the screen
// between its two arrangements of the chart beside the side panels. The
// state is kept in the settings so that it survives a restart.
#include <chrono>

#include "charts/kline/FxtInput.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Keeps the zoom arrow's state, image, frame and visibility in step with the settings, and tells
// the host when the state should rearrange the screen. Showing or clicking the arrow stores the
// state first; the frame update then reads the stored value back and lets it win over the one in
// memory.
constexpr double kArrowHeight = 31;

// A stored state other than the two the arrow has is read as the first.
int validState(int state) { return state == 2 ? 2 : 1; }

QString imageOf(int state) { return state == 1 ? QStringLiteral("zstright") : QStringLiteral("zstleft"); }

}  // namespace

// A request for state 2 falls back to 1 while the settings disallow the arrow. Other layouts only
// note the state.
void FxtInput::ShowLeftRightIcon(int state) {
    m_nlrflag = state;
    if (state == 2 && custom_.m_bshowlrflag() == 0) m_nlrflag = 1;
    if (!vertical()) return;
    FxtZoomArrow& arrow = m_plrview;
    // Hiding leaves the stored state alone, so a later frame update can restore it.
    if (state == 0 || !layout_.m_bshowzoomflag) {
        arrow.alpha = 0;
        arrow.interactive = false;
        host_->zoomArrowChanged();
        return;
    }
    const bool made = !arrow.created;
    if (made) {
        arrow.created = true;
        arrow.leftImage = host_->skinImageSize(QStringLiteral("zstleft"));
        arrow.image = imageOf(state);
        arrow.alpha = 0;
        arrow.interactive = false;
        arrow.frame = {};
    }
    arrow.alpha = 1;
    arrow.image = imageOf(m_nlrflag);
    // Must come before UpdateLrFrame2, which would otherwise put the previously stored state back.
    custom_.setNzstlrflag(m_nlrflag);
    custom_.flush();
    UpdateLrFrame2();
    const bool usable = custom_.m_bshowlrflag() != 0;
    arrow.alpha = usable ? 1 : 0;
    arrow.interactive = usable;
    // Only the call that creates the arrow announces the state; later ones just refresh it.
    if (made && layout_.m_bshowzoomflag) PushLrMsg();
    host_->zoomArrowChanged();
}

// The crosshair closes before the state flips, and the message goes out last because it carries
// the new m_nlrflag.
void FxtInput::OnLeftRightFxt() {
    if (custom_.m_bshowlrflag() == 0) return;
    CloseFxtCrosss();
    m_nlrflag = m_nlrflag == 1 ? 2 : 1;
    m_plrview.image = imageOf(m_nlrflag);
    custom_.setNzstlrflag(m_nlrflag);
    custom_.flush();
    if (layout_.m_bshowzoomflag) PushLrMsg();
    host_->zoomArrowChanged();
}

void FxtInput::PushLrMsg() {
    host_->OnPushVC(QVariantMap{{QStringLiteral("MSGTYPE"), QStringLiteral("ZSFXT_ZOOM")},
                                {QStringLiteral("FLAG"), QString::number(m_nlrflag)}});
}

void FxtInput::UpdateLrFrame2() {
    FxtZoomArrow& arrow = m_plrview;
    double width = 0, height = kArrowHeight;
    if (custom_.btirbflag()) {
        width = 8;
        height = 30;
    } else if (arrow.leftImage.height() > 0.0001) {
        // Scales the width to keep the image's proportions: 20 by 62 becomes 10 by 31. An image
        // without height leaves the width 0.
        width = arrow.leftImage.width() * kArrowHeight / arrow.leftImage.height();
    }
    const int stored = validState(custom_.nzstlrflag());
    if (stored != m_nlrflag) {
        m_nlrflag = stored;
        arrow.image = imageOf(m_nlrflag);
    }
    const FxtModel& m = model_;
    // With a view 400 wide, a right blank of 50 and a width of 10, x is 340.5; the top sits on the
    // lower edge of kLineRect.
    arrow.frame = {m.viewWidth - m.m_nrightblank - width + 0.5, m.kLineRect.y + m.kLineRect.height, width, height};
    host_->zoomArrowChanged();
}

// Places the arrow at once but leaves the full redraw to the one-shot timer.
void FxtInput::UpdateLrFrame() {
    UpdateLrFrame2();
    selfRefreshTimer_.startOnce(std::chrono::milliseconds(kSelfRefreshMs), [this] { OnSelfRefresh(); });
}

void FxtInput::OnSelfRefresh() { host_->display2(); }

}  // namespace kiv::charts
