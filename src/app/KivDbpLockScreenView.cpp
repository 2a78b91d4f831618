/*
 * Wires the lock screen to the trading core: settings come from sdk, while client info is fetched
 * at each callback.
 */
#include "app/KivDbpLockScreenView.h"

#include "app/KivTradeWtFormView.h"
#include "trade/core/KivJyCoreV2.h"

KivDbpLockScreenView::KivDbpLockScreenView(KIVCoreSDKDelegate* sdk)
    : DBPHZLockScreen(TradeViewSettings(sdk),
                      [](int hostType) { return KivJyCoreV2::sharedInstance().GetActiveClientInfo(hostType); }) {
    connectToProgram(KivJyCoreV2::sharedInstance());
}
