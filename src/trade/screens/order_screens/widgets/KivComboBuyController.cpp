/*
 * Builds the composite screen around the newer A-share order screen: the run tag picks the two tab
 * sets, and a price handed to the composite goes on to the order panel.
 */
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"

#include "trade/screens/order_screens/TradeRunTag.h"

KivComboBuyController::KivComboBuyController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                             const std::optional<QVariantMap>& param, KivOrderScreenParts parts)
    : ComboOrderScreen(delegate, std::move(item), param, std::move(parts)) {}

KivComboBuyController::~KivComboBuyController() = default;

void KivComboBuyController::viewDidLoad() {
    const ComboRunTag tag = ReadComboRunTag(iteminfo() ? iteminfo()->runTag() : QString());
    m_order = std::make_unique<KivAStockMRMCViewController_V2>(m_sdkdelegate(), iteminfo(), std::nullopt, m_parts);
    // Set before adopt, so that the panel does not also take its own view's show and hide as its
    // appearance.
    m_order->setAppearanceFromContainer(true);
    adopt(*m_order);
    makeBookAndChart();
    m_up = makeTabSet(tag.upItem);
    m_down = makeTabSet(tag.downItem);
    viewDidLayout();
}

void KivComboBuyController::ChangeOrderPrice(const QString& price) {
    if (m_order) m_order->ChangeWtPrice(price);
}
