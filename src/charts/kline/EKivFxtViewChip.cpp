// The chip panel beside the K-line chart: made once when first shown, laid
// in the right margin that the layout keeps free for it (5 points in from
// each side, from the price pane's caption row down to the lowest pane),
// switched by the chip label, and asked for the cursor bar after every
// redraw and whenever the cursor moves.
#include <algorithm>

#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/EChipView.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtChipLink.h"

using namespace kiv::charts;

namespace {

constexpr int kChipViewTag = 1741;
constexpr int kChipImageTag = 6740;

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
}

void EKivFxtView::UpdateRightView() {
    if (!m_chipView) return;
    m_chipView->UpdateHeriflag(m_model.m_bheriflag ? 1 : 0);
    if (!IsChipFlag()) {
        m_chipView->setFrame(QRect());
        m_chipView->setAlpha(0);
        return;
    }
    const FxtRect& k = m_model.kLineRect;
    const double left = k.x + k.width + 1;
    const double top = k.y - m_model.titleHeight;
    double bottom = k.bottom();
    for (const FxtRect* r : {&m_model.volRect, &m_model.zbRect, &m_model.zbf3Rect, &m_model.zbf4Rect,
                             &m_model.zbf5Rect})
        if (r->height > 0) bottom = std::max(bottom, r->bottom());
    const double width = m_model.viewWidth - left - 10;
    m_chipView->setFrame(QRectF(left + 5, top, std::max(0.0, width), std::max(0.0, bottom - top)).toRect());
    m_chipView->setAlpha(1);
    m_chipView->raise();
}

void EKivFxtView::ShowChipInfo(int slot) {
    if (!m_chipView || m_chipView->alpha() != 1) return;
    m_chipView->ShowChipInfo2(slot);
    m_chipView->raise();
}

void EKivFxtView::drawChip() {
    if (!m_chipView || m_chipView->alpha() != 1) return;
    m_chipView->setM_chipdelegate(m_chip.get());
    ShowChipInfo(m_input->GetCursor() - m_model.m_LeftNum);
    m_chipView->update();
}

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
