// KivPasswordController: the item controller of "ComboJY_PassWord". Its
// screen is ETradePasswordView of the host type the run tag's second number
// gives (the first is read and not used).
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/controllers/KivTradeScreenController.h"

class ETradePasswordView;

class KivPasswordController : public KivTradeScreenController {
    Q_OBJECT
public:
    using KivTradeScreenController::KivTradeScreenController;

    void OnLoginSuc() override;
    ETradePasswordView* passwordView() const { return m_passview; }

protected:
    QWidget* MakeScreen(const std::array<int, 3>& numbers) override;
    void ScreenAppeared() override;
    void ScreenDisappeared() override;
    void ScreenScheme() override;

private:
    ETradePasswordView* m_passview = nullptr;
};
