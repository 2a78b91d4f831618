// KivQueryController: the item controller of "ComboJY_Query", the account
// query grids. Its screen is ETradeUserInfoView of the run tag's three
// numbers (tag, second tag, host type) with the function bar; it reloads
// on a login only while it is on screen, gives its grid to a composite
// screen that asks (GetQueryView), and hands a collateral-transfer
// direction of the order form (NOTIFY_DBP_HZFX_CHANGE) to the collateral
// list while that list is on screen.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/controllers/KivTradeScreenController.h"
#include "ui/common/KivVCProtocol.h"

class ETradeUserInfoView;

namespace kiv::platform {
struct Notification;
}

class KivQueryController : public KivTradeScreenController, public KivQueryViewSource {
    Q_OBJECT
public:
    using KivTradeScreenController::KivTradeScreenController;

    void RefreshView() override;
    void OnLoginSuc() override;
    QWidget* GetQueryView() override;
    void OnDBPHzfxChange(const kiv::platform::Notification& notification);
    ETradeUserInfoView* queryView() const { return m_queryview; }

protected:
    QWidget* MakeScreen(const std::array<int, 3>& numbers) override;
    void ScreenAppeared() override;
    void ScreenDisappeared() override;
    void ScreenScheme() override;
    void Observe() override;

private:
    ETradeUserInfoView* m_queryview = nullptr;
};
