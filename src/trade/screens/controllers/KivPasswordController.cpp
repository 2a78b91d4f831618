/*
 * Builds the password view for the host type in the run tag's second number and forwards login,
 * appearance and skin events to it.
 */
#include "trade/screens/controllers/KivPasswordController.h"

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/account/ETradePasswordView.h"

QWidget* KivPasswordController::MakeScreen(const std::array<int, 3>& numbers) {
    m_passview = new ETradePasswordView(numbers[1], custom(), accounts());
    m_passview->connectToProgram(core());
    m_passview->setVcdelegate(this);
    return m_passview;
}

void KivPasswordController::OnLoginSuc() {
    // The base class observes logins from loadView on, before MakeScreen has set this pointer.
    if (m_passview) m_passview->OnUserLogin();
}

void KivPasswordController::ScreenAppeared() { m_passview->viewDidAppear(); }
void KivPasswordController::ScreenDisappeared() { m_passview->viewDidDisappear(); }
void KivPasswordController::ScreenScheme() { m_passview->changeScheme(); }
