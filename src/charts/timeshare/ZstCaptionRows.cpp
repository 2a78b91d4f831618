// The caption rows above the panes: each row is shown or hidden on every
// relayout, and a shown row places its title and sixteen captions from
// left to right by the measured widths of their current texts.
#include "charts/timeshare/ZstLayout.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

float ZstLayout::measureWidth(const ZstLabel* label) const {
    return static_cast<float>(measurer_.measure(label->text, label->fontSize).width());
}

void ZstLayout::OnResizeZb() {
    if (!labels_.made()) return;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const bool off = (!m_.m_bkivvertmode && !m_.m_bheriflag) || m_.m_bhisflag || m_.m_bkivvertmode_hisflag ||
                     m_.m_MinuteData.empty();
    const auto layRow = [&](int pane) {
        const FxtRect r = m_.GetZbRect(pane);
        ZstLabel* t = labels_.title(pane);
        t->setAlpha(1);
        const float w = measureWidth(t);
        const float width = tirb && pane != 0 ? 80 : std::max(53.0f, w) + 2;
        t->frame = {static_cast<double>(m_.m_nleftblank), r.y - 17, width, 15};
        labels_.bringToFront(t);
        for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) labels_.caption(pane, k)->setAlpha(1);
        const ZstLabel* previous = t;
        for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) {
            ZstLabel* c = labels_.caption(pane, k);
            c->frame = {previous->frame.x + previous->frame.width + 5, t->frame.y, measureWidth(c) + 2.0,
                        t->frame.height};
            previous = c;
        }
    };
    for (int pane : {2, 3, 4, 5, 1}) {
        if (m_.GetZbRect(pane).height > 0.0001 && !off) {
            layRow(pane);
        } else {
            ZeroZbLabel(pane);
        }
    }
    if (m_.GetZbRect(0).height > 0.0001 && !off && !tirb) {
        layRow(0);
    } else {
        ZeroZbLabel(0);
    }
}

void ZstLayout::ZeroZbLabel(int pane) {
    if (!labels_.made()) return;
    if (pane < 0 || pane > 5) return;
    ZstLabel* t = labels_.title(pane);
    t->frame = {};
    if (pane <= 1) t->setAlpha(0);
    for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) labels_.caption(pane, k)->setAlpha(0);
    for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) labels_.caption(pane, k)->frame = {};
}

}  // namespace kiv::charts
