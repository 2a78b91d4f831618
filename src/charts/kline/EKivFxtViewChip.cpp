// The chip panel beside the K-line chart: made once when first shown,
// switched by the chip label, and placed by the drawing surface in its right
// strip (5 points in from each side, from the price pane's title strip down
// to the lowest pane). The surface also asks it for the cursor bar after
// every redraw and whenever the cursor moves.
#include <algorithm>

#include <QPointer>

#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/EChipView.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtChipLink.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::charts;

namespace {

constexpr int kChipViewTag = 1741;
constexpr int kChipImageTag = 6740;

// The panel widget as the surface drives it; each request first hands the
// panel the chart it reads. A panel that is gone shows nothing.
class ChipPanel final : public FxtChipPanel {
public:
    ChipPanel(EChipView* view, FxtChipLink& link) : view_(view), link_(link) {}
    double alpha() const override { return view_ ? view_->alpha() : 0; }
    void ShowChipInfo(int slot) override {
        if (!view_) return;
        view_->setM_chipdelegate(&link_);
        view_->ShowChipInfo(slot);
        view_->update();
    }
    void ShowChipInfo2(int slot) override {
        if (!view_) return;
        view_->setM_chipdelegate(&link_);
        view_->ShowChipInfo2(slot);
    }
    void bringToFront() override {
        if (view_) view_->raise();
    }

private:
    QPointer<EChipView> view_;
    FxtChipLink& link_;
};

}  // namespace

bool EKivFxtView::IsChipFlag() const { return m_chip->IsChipFlag(); }

EChipView* EKivFxtView::chipView() const { return m_chipView; }

void EKivFxtView::InitChipView() {
    if (m_chipView) return;
    auto* chip = new EChipView(QRect(), m_eGetData, m_SDKDelegate, m_model.m_bheriflag ? 1 : 0, this);
    setViewTag(chip, kChipViewTag);
    chip->setM_pparent2(this);
    chip->setM_pparent(m_chip.get());
    chip->setM_chipdelegate(m_chip.get());
    chip->setAlpha(0);
    chip->show();
    m_chipView = chip;
    m_chipPanel = std::make_unique<ChipPanel>(chip, *m_chip);
    m_drawView.chip = m_chipPanel.get();
}

void EKivFxtView::UpdateRightView() {
    if (!m_chipView) return;
    m_drawView.settings.btirbflag = m_custom->btirbflag();
    const FxtChipLayout l = m_drawView.chipLayout(m_model.viewWidth, IsChipFlag(), m_layout.titleHeight_chip);
    if (!l.shown) {
        m_chipView->setFrame(QRect());
        m_chipView->setAlpha(0);
        return;
    }
    m_chipView->UpdateHeriflag(m_model.m_bheriflag ? 1 : 0);
    // The panel lies in the right strip, which starts at the panes' right edge.
    m_chipView->setFrame(
        QRectF(l.right.x + l.panel.x, l.panel.y, std::max(0.0, l.panel.width), std::max(0.0, l.panel.height)).toRect());
    m_chipView->setAlpha(1);
    m_drawView.chip->bringToFront();
}

void EKivFxtView::ShowChipInfo(int slot) { m_drawView.ShowChipInfo(slot); }

void EKivFxtView::drawChip() { m_drawView.drawChip(m_input->GetCursor()); }

// The switch's chip image shows whether the panel is on.
static void markChipSwitch(FxtLayout& layout) {
    FxtLabelBoard& board = layout.board();
    for (int i = 0; i < board.size(); ++i)
        if (board.at(i).tag == kChipImageTag) board.at(i).highlighted = layout.m_bmobilechipflag;
}

void EKivFxtView::OnChipClick() {
    m_model.m_btouching = false;
    const bool wasShown = m_layout.m_bmobilechipflag;
    m_layout.m_bmobilechipflag = !wasShown;
    m_model.m_bhideflag = wasShown;
    markChipSwitch(m_layout);
    if (wasShown && m_chipView) m_chipView->ParentHidden();
    else InitChipView();
    m_input->cross.showFlag = false;
    setMouseTracking(false);
    relayout();
    refreshShow();
    m_model.prepareData();
    m_model.calIt();
    m_model.dataFlag = true;
    display();
    if (m_model.m_bdynaMode && m_model.m_bzsmode) {
        m_layout.BringSubViews();
        applyLayout();
    }
}

void EKivFxtView::SwitchChip() {
    if (!m_layout.m_bmobilechipflag) OnChipClick();
}

void EKivFxtView::EnableCmfb() {
    m_layout.m_bmobilechipflag = true;
    m_model.m_bhideflag = false;
    markChipSwitch(m_layout);
    InitChipView();
    relayout();
}

void EKivFxtView::CloseCmfb() {
    m_layout.m_bmobilechipflag = false;
    m_model.m_bhideflag = true;
    markChipSwitch(m_layout);
    if (m_chipView) m_chipView->ParentHidden();
    applyLayout();
}
