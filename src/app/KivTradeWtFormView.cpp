/*
 * Connects the order form to the trading core, the quote core and the session bridge, passing null
 * for the latter two when there is no SDK delegate.
 */
#include "app/KivTradeWtFormView.h"

#include "quote/core/KivCore.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

const CustomSetting* TradeViewSettings(KIVCoreSDKDelegate* sdk) {
    KIVCoreSDKDelegateios* core = sdk ? sdk->quoteCore() : nullptr;
    return core ? core->GetCustomSetting() : nullptr;
}

KivTradeWtFormView::KivTradeWtFormView(KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType)
    : ETradeWTView(tag, tradeType, hostType, TradeViewSettings(sdk)) {
    connectToProgram(KivJyCoreV2::sharedInstance(), sdk ? dynamic_cast<KivCore*>(sdk->quoteCore()) : nullptr,
                     sdk ? sdk->GetSessionMgr() : nullptr);
}

void KivTradeWtFormView::setM_queryDelegate(QWidget* grid) {
    // A null grid or a widget of another class casts to null and unpairs the form. Otherwise the
    // form receives the address of the grid's model, not the widget.
    auto* queries = dynamic_cast<ETradeUserInfoView*>(grid);
    ETradeWTView::setM_queryDelegate(queries ? &queries->model() : nullptr);
}
