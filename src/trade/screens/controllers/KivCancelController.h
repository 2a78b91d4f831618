// KivCancelController: the item controller of "ComboJY_Cancel" (the
// cancellable orders) and "ComboJY_DRWT" (today's orders). Its screen is
// ETradeWTCancelView of the list kind and host type the run tag's first and
// second numbers give, with the function bar; it reloads on a login only
// while it is on screen, and otherwise when it next appears.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/controllers/KivTradeScreenController.h"

class ETradeWTCancelView;

class KivCancelController : public KivTradeScreenController {
    Q_OBJECT
public:
    using KivTradeScreenController::KivTradeScreenController;

    void RefreshView() override;
    void OnLoginSuc() override;
    ETradeWTCancelView* cancelView() const { return m_cancelview; }

protected:
    QWidget* MakeScreen(const std::array<int, 3>& numbers) override;
    void ScreenAppeared() override;
    void ScreenDisappeared() override;
    void ScreenScheme() override;

private:
    ETradeWTCancelView* m_cancelview = nullptr;
};
