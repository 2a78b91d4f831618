/*
 * Builds the composite screen around the older order form, in a full or a compact layout chosen by
 * the run tag. In both, the order panel comes first, then the upper tab set, then the pairing of
 * the two, which needs both to exist.
 */
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"

#include "trade/screens/order_screens/TradeRunTag.h"

KivComboBuyController2::KivComboBuyController2(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                               const std::optional<QVariantMap>& param, KivOrderScreenParts parts)
    : ComboOrderScreen(delegate, std::move(item), param, std::move(parts)) {}

KivComboBuyController2::~KivComboBuyController2() = default;

void KivComboBuyController2::viewDidLoad() {
    const ComboRunTag tag = ReadComboRunTag(iteminfo() ? iteminfo()->runTag() : QString());
    m_compact = tag.compact;
    m_order = std::make_unique<KivTradeController>(m_sdkdelegate(), iteminfo(), std::nullopt, m_parts);
    m_order->setAppearanceFromContainer(true);
    adopt(*m_order);
    if (m_compact) {
        m_up = makeTabSet(tag.upItem);
        pairWithUpperGrid();
    } else {
        makeBookAndChart();
        m_up = makeTabSet(tag.upItem);
        pairWithUpperGrid();
        m_down = makeTabSet(tag.downItem);
    }
    viewDidLayout();
}

void KivComboBuyController2::pairWithUpperGrid() {
    // The upper part may be missing or no query tab set; the form is then paired with null.
    // SetQueryDelegate drops the call while the panel has no form, so the panel must have loaded
    // by now.
    auto* tabs = dynamic_cast<KivQueryTabSet*>(m_up.get());
    m_order->SetQueryDelegate(tabs ? tabs->GetFirstTabView() : nullptr);
}

void KivComboBuyController2::ChangeOrderPrice(const QString& price) {
    if (m_order) m_order->ChangeWtPrice(price);
}
