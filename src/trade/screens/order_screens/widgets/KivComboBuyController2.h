// KivComboBuyController2: the composite order screen of the "ComboJY_"
// view names ending in "2": the trade main controller (the older order
// form) as its order panel, paired with the query grid of the upper tab
// set's first tab, so that only picks made in that grid reach the form.
// The run tag 29, 29, 1 (the credit contracts' extension) makes the
// compact screen: the order panel, 230 wide, and the upper tab set only.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/order_screens/widgets/ComboOrderScreen.h"
#include "trade/screens/order_screens/widgets/KivTradeController.h"

class KivComboBuyController2 : public ComboOrderScreen {
    Q_OBJECT
public:
    KivComboBuyController2(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                           KivOrderScreenParts parts);
    ~KivComboBuyController2() override;

    KivMacBaseViewController* orderPanel() const override { return m_order.get(); }
    KivTradeController* m_buyvc() const { return m_order.get(); }
    bool compact() const override { return m_compact; }

protected:
    void viewDidLoad() override;
    void ChangeOrderPrice(const QString& price) override;

private:
    void pairWithUpperGrid();

    std::unique_ptr<KivTradeController> m_order;
    bool m_compact = false;
};
