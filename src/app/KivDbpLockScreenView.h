// The collateral-transfer entry view (DBPHZLockScreen) as the trade main
// controller hosts it over the older order form of a collateral transfer:
// the firm's edition from the quote core's settings, the active credit
// account from the trading core, and the trading core's road for its
// shareholder-code query.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/account/DBPHZLockScreen.h"
#include "trade/screens/order_screens/TradeScreenCollaborators.h"

class KIVCoreSDKDelegate;

class KivDbpLockScreenView final : public DBPHZLockScreen, public KivDbpLockView {
public:
    explicit KivDbpLockScreenView(KIVCoreSDKDelegate* sdk);

    QWidget* view() override { return this; }
    void OnUserLogin() override { DBPHZLockScreen::OnUserLogin(); }
    void setTradeDelegate(DbpTradeDelegate* delegate) override { DBPHZLockScreen::setTradeDelegate(delegate); }
    void doneButtonClick2() override { DBPHZLockScreen::doneButtonClick2(); }
    void changeScheme() override { DBPHZLockScreen::changeScheme(); }
    void viewDidAppear() override { DBPHZLockScreen::viewDidAppear(); }
};
