// KivComboBuyController: the composite order screen of the "ComboJY_" view
// names without a trailing "2": the A-share buy and sell screen as its
// order panel (made with the composite's item, so it reads the side and
// host type of the composite's run tag), the order book and the intraday
// chart beside and below it, and the two tab sets at the right.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/order_screens/widgets/ComboOrderScreen.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"

class KivComboBuyController : public ComboOrderScreen {
    Q_OBJECT
public:
    KivComboBuyController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                          KivOrderScreenParts parts = ProgramOrderScreenParts());
    ~KivComboBuyController() override;

    KivMacBaseViewController* orderPanel() const override { return m_order.get(); }
    KivAStockMRMCViewController_V2* m_buyvc() const { return m_order.get(); }

protected:
    void viewDidLoad() override;
    void ChangeOrderPrice(const QString& price) override;

private:
    std::unique_ptr<KivAStockMRMCViewController_V2> m_order;
};
