/*
 * Builds one query grid from the run tag's three numbers, connects it to the trading core and the
 * quote core, and forwards login, appearance and skin events to it. Observe adds one notification
 * to those of the base class. Its handler puts the direction it receives into the grid's model and
 * reloads through RefreshView, which does nothing unless the controller has appeared.
 */
#include "trade/screens/controllers/KivQueryController.h"

#include "quote/core/KivCore.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

QWidget* KivQueryController::MakeScreen(const std::array<int, 3>& numbers) {
    m_queryview = new ETradeUserInfoView(numbers[0], numbers[1], numbers[2], custom(), positions(), accounts());
    KIVCoreSDKDelegateios* quotes = m_sdkdelegate() ? m_sdkdelegate()->quoteCore() : nullptr;
    // The cast gives null when there is no quote core or it is not a KivCore; the view is then
    // connected with a null quote core.
    m_queryview->connectToProgram(core(), dynamic_cast<KivCore*>(quotes));
    m_queryview->setVcdelegate(this);
    m_queryview->setToolbarShowFlag(true);
    return m_queryview;
}

void KivQueryController::Observe() {
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::NOTIFY_DBP_HZFX_CHANGE),
        [this](const kiv::platform::Notification& n) { OnDBPHzfxChange(n); });
}

void KivQueryController::RefreshView() {
    if (m_queryview && appeared()) m_queryview->refreshpage();
}

void KivQueryController::OnLoginSuc() {
    if (!m_queryview) return;
    m_queryview->OnUserLogin();
    if (appeared()) m_queryview->refreshpage();
}

QWidget* KivQueryController::GetQueryView() { return m_queryview; }

void KivQueryController::OnDBPHzfxChange(const kiv::platform::Notification& notification) {
    // Drops the change while the grid is out of view. isViewLoaded stands first so that view() is
    // not called on an unloaded controller.
    if (!isViewLoaded() || kiv::platform::alphaValue(view()) == 0 || !view()->parentWidget() || !appeared()) return;
    if (!m_queryview || !m_queryview->model().IsDBPHzflag()) return;
    // A notification without a readable HZFX number sets 0.
    m_queryview->model().SetHzfx(notification.object.toMap().value(QStringLiteral("HZFX")).toInt());
    RefreshView();
}

void KivQueryController::ScreenAppeared() { m_queryview->viewDidAppear(); }
void KivQueryController::ScreenDisappeared() { m_queryview->viewDidDisappear(); }
void KivQueryController::ScreenScheme() { m_queryview->changeScheme(); }
