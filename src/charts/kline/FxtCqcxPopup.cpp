/*
 * Opens the ex-rights list for the chart's current security in a panel window and tells the list
 * when it appears and disappears. m_shown pairs the two calls, so a close without an opening, or a
 * second close, does nothing.
 */
#include "charts/kline/FxtCqcxPopup.h"

#include <QRect>

namespace kiv::charts {

FxtCqcxPopup::FxtCqcxPopup(std::function<const EKivSinHqInfo*()> quote,
                           std::function<std::unique_ptr<FxtCqcxList>()> makeList,
                           std::function<FxtPanelWindow&()> window)
    : m_quote(std::move(quote)), m_makeList(std::move(makeList)), m_window(std::move(window)) {}

QString FxtCqcxPopup::Title(const QString& name, const QString& code) {
    return QStringLiteral("%1  %2 除权除息").arg(name, code);
}

void FxtCqcxPopup::PopUpCqcx(int date) {
    const EKivSinHqInfo* q = m_quote ? m_quote() : nullptr;
    if (!q) return;
    if (!m_list && m_makeList) m_list = m_makeList();
    if (!m_list) return;
    m_list->setCurDate(date);
    if (q->gpcode.isEmpty()) return;
    FxtPanelWindow& w = m_window ? m_window() : SharedFxtPanelWindow();
    w.SetWindowTitle(Title(q->gpname, q->gpcode));
    w.SetWindowFrame(QRect(0, 0, 320, 595));
    w.setM_delegate(this);
    // Set before the window runs, so a close reported from inside RunFeModal is still passed on to
    // the list.
    m_shown = true;
    m_list->setM_zqdm(q->gpcode);
    m_list->setM_nsetcode(q->setcode);
    m_list->OnViewWillAppear();
    w.RunFeModal(m_list->view());
}

void FxtCqcxPopup::OnCloseWindowController() {
    if (!m_shown) return;
    m_shown = false;
    if (m_list) m_list->OnViewWillDisappear();
}

}  // namespace kiv::charts
