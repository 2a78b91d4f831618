// The older order form (ETradeWTView) as the trade main controller hosts
// it: trading for the program's accounts through the trading core, looking
// quotes up through the quote core and the session bridge of the
// application delegate, and paired with an account query grid
// (ETradeUserInfoView) by the grid's view.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_screens/TradeScreenCollaborators.h"

class CustomSetting;
class KIVCoreSDKDelegate;

// The settings the hosted trading views read (the firm's edition among
// them): the quote core's user settings; null without a quote core.
const CustomSetting* TradeViewSettings(KIVCoreSDKDelegate* sdk);

class KivTradeWtFormView final : public ETradeWTView, public KivTradeWtForm {
public:
    KivTradeWtFormView(KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType);

    QWidget* view() override { return this; }
    void OnUserLogin() override { ETradeWTView::OnUserLogin(); }
    // A view that is no account query grid pairs the form with none.
    void setM_queryDelegate(QWidget* grid) override;
    // The identity the grid's picks carry as their "userinfo".
    const void* m_queryDelegate() const override { return ETradeWTView::m_queryDelegate(); }
    void setVcdelegate(KivVCProtocol* delegate) override { ETradeWTView::setVcdelegate(delegate); }
    void SetZqInfo(const QVariantMap& security) override { ETradeWTView::SetZqInfo(security); }
    void ChangeWtPrice(const QString& price) override { ETradeWTView::ChangeWtPrice(price); }
    void getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) override {
        ETradeWTView::getDBPHZGDDMData(list, ptzh, ptmm);
    }
    void changeScheme() override { ETradeWTView::changeScheme(); }
    void viewDidAppear() override { ETradeWTView::viewDidAppear(); }
    void viewDidDisappear() override { ETradeWTView::viewDidDisappear(); }
};
