// The keyboard's chart keys: the crosshair steps, the zoom steps and the
// key that hides the crosshair.
#include <algorithm>

#include "charts/kline/FxtInput.h"

namespace kiv::charts {

bool FxtInput::keyDown(ChartKey key) {
    FxtModel& m = model_;
    if (count() == 0) return key != ChartKey::Escape;
    touchTime();
    switch (key) {
        case ChartKey::Escape:
            if (!cross.showFlag) return false;
            CloseFxtCrosss();
            host_->captionChanged();
            return true;
        case ChartKey::Up:
        case ChartKey::Down: {
            // A key step is a larger zoom step than a wheel notch, the right
            // end staying in place; the crosshair keeps its bar on screen.
            const int n = m.m_DrawNum;
            const int kept = m.cursor;
            if (key == ChartKey::Up) {
                if (!addAllowed()) return true;
                zoomStep(false, n - std::max(1, n / 4), true, true);
            } else {
                if (!subAllowed() || count() <= n) return true;
                zoomN0_ = n;
                zoomStep(true, n + std::max(1, n / 3), true, true);
            }
            if (cross.showFlag) {
                m.cursor = std::clamp(kept, m.m_LeftNum, std::min(m.m_LeftNum + m.m_DrawNum, count()) - 1);
                keyStepDone();
            }
            return true;
        }
        case ChartKey::Left:
        case ChartKey::Right: break;
    }
    const bool left = key == ChartKey::Left;
    if (!cross.showFlag) {
        // The first step shows the crosshair on the newest bar shown.
        cursorToWindowEnd();
        m.cursor = std::clamp(m.cursor, 0, count() - 1);
        cross.showFlag = true;
        if (vertical()) host_->ShowFxtHisView(true);
        host_->setTracking(true);
        keyStepDone();
        host_->showFxtDetail();
        layout_.BringSubViews();
        host_->labelsChanged();
        host_->raiseCross();
        return true;
    }
    const int c = m.cursor + (left ? -1 : 1);
    if (c < 0 || c >= count()) return true;
    m.cursor = c;
    // The window follows a crosshair stepped past its edge.
    const int last = m.m_LeftNum + m.m_DrawNum - 1;
    if (c < m.m_LeftNum || c > last) {
        m.m_LeftNum = std::clamp(c < m.m_LeftNum ? c : c - m.m_DrawNum + 1, 0, std::max(count() - m.m_DrawNum, 0));
        m.m_nLeftPos = m.m_LeftNum;
        m.calIt();
        host_->display(false);
        if (left) needMore();
    }
    keyStepDone();
    host_->showFxtDetail();
    return true;
}

}  // namespace kiv::charts
