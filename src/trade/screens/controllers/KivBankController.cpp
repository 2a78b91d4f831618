/*
 * Builds the bank screen and hands login, refresh, appearance and scheme events on to it;
 * MakeScreen has to run before the three Screen handlers, whereas RefreshView and OnLoginSuc do
 * nothing while there is no screen.
 */
#include "trade/screens/controllers/KivBankController.h"

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/account/ETradeBankView.h"

QWidget* KivBankController::MakeScreen(const std::array<int, 3>& numbers) {
    m_bankview = new ETradeBankView(numbers[1], custom(), accounts());
    m_bankview->connectToProgram(core());
    m_bankview->setVcdelegate(this);
    m_bankview->setTag(ModeOf(numbers[0]));
    return m_bankview;
}

void KivBankController::RefreshView() {
    if (m_bankview && appeared()) m_bankview->model().QueryYhxx();
}

void KivBankController::OnLoginSuc() {
    if (m_bankview) m_bankview->OnUserLogin();
}

void KivBankController::ScreenAppeared() { m_bankview->viewDidAppear(); }
void KivBankController::ScreenDisappeared() { m_bankview->viewDidDisappear(); }
void KivBankController::ScreenScheme() { m_bankview->changeScheme(); }
