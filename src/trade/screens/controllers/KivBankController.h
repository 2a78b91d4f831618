// KivBankController: the item controller of "ComboJY_Bank". Its screen is
// ETradeBankView of the host type the run tag's second number gives, in
// mode 10 (bank to securities) for a first number 0, 11 (securities to
// bank) for 1 and 13 (the bank balance) for any other.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/controllers/KivTradeScreenController.h"

class ETradeBankView;

class KivBankController : public KivTradeScreenController {
    Q_OBJECT
public:
    using KivTradeScreenController::KivTradeScreenController;

    // The screen's mode for the run tag's first number.
    static int ModeOf(int first) { return first == 0 ? 10 : first == 1 ? 11 : 13; }
    void OnLoginSuc() override;
    // A shown screen asks the account's bank links again.
    void RefreshView() override;
    ETradeBankView* bankView() const { return m_bankview; }

protected:
    QWidget* MakeScreen(const std::array<int, 3>& numbers) override;
    void ScreenAppeared() override;
    void ScreenDisappeared() override;
    void ScreenScheme() override;

private:
    ETradeBankView* m_bankview = nullptr;
};
