/*
 * Builds one order-list view from the run tag's first two numbers and forwards login, appearance
 * and skin events to it; a reload goes out only while the controller counts as appeared.
 */
#include "trade/screens/controllers/KivCancelController.h"

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "ui/config/KivItemInfo.h"

QWidget* KivCancelController::MakeScreen(const std::array<int, 3>& numbers) {
    m_cancelview = new ETradeWTCancelView(numbers[0], numbers[1], custom(), positions(), accounts());
    m_cancelview->connectToProgram(core());
    m_cancelview->setVcdelegate(this);
    m_cancelview->setToolbarShowFlag(true);
    // A null item stops the test early and gives false.
    m_cancelview->setM_bdrwtcx(iteminfo() && iteminfo()->itemID() == QLatin1String("ComboJY_DRWT"));
    return m_cancelview;
}

void KivCancelController::RefreshView() {
    if (m_cancelview && appeared()) m_cancelview->refreshpage();
}

void KivCancelController::OnLoginSuc() {
    if (!m_cancelview) return;
    m_cancelview->OnUserLogin();
    if (appeared()) m_cancelview->refreshpage();
}

// These three hooks need no null test: the base class calls them only once MakeScreen has returned
// a view.
void KivCancelController::ScreenAppeared() { m_cancelview->viewDidAppear(); }
void KivCancelController::ScreenDisappeared() { m_cancelview->viewDidDisappear(); }
void KivCancelController::ScreenScheme() { m_cancelview->changeScheme(); }
