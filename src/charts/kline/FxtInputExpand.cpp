// The level-2 label of vertical layouts: it expands and collapses the
// level-2 panel beside the chart, where level-2 data is there and the
// settings do not hide the button.
#include "charts/kline/FxtInput.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

bool FxtInput::expandable() const { return layout_.m_babl2flag && !custom_.m_bhideZSTExpandButton(); }

void FxtInput::setExpanded(bool expanded) {
    layout_.m_bexpandflag = expanded;
    if (FxtLabel* label = layout_.board().get(QStringLiteral("m_hplabel")))
        label->text = expanded ? QStringLiteral("收缩") : QStringLiteral("展开");
    host_->labelsChanged();
}

void FxtInput::OnHpClick() {
    if (!expandable()) return;
    CloseFxtCrosss();
    setExpanded(!layout_.m_bexpandflag);
    host_->OnFxtL2Expand(layout_.m_bexpandflag);
}

void FxtInput::OnL2Expand(bool expanded) {
    if (expandable()) setExpanded(expanded);
}

}  // namespace kiv::charts
