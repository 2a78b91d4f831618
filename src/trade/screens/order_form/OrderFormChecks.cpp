// The checks an order passes before its confirmation, in their order; the
// first that fails shows its message with the tag of the field to fix.
#include <cstdint>
#include <limits>

#include "trade/screens/order_form/OrderFormModel.h"

namespace {

constexpr int kTagCode = 1;
constexpr int kTagPrice = 2;
constexpr int kTagQuantity = 3;
constexpr int kTagNotice = 16;

}  // namespace

int OrderFormModel::CurrentModeCode() {
    const QStringList& names = m_setcode != 0 ? m_shsjwtfsmc : m_szsjwtfsmc;
    m_nsjfsindex = std::max<int>(0, names.indexOf(m_priceModeText));
    if (m_setcode == 0) return m_nszsjwtfsdm.value(m_nsjfsindex).toInt();
    if (m_setcode == 1) return m_nshsjwtfsdm.value(m_nsjfsindex).toInt();
    return 0;
}

bool OrderFormModel::PredoBuySell() {
    const auto fail = [this](const QString& message, int tag) {
        if (m_alerts) m_alerts->showAlert({QStringLiteral("提示"), message, {QStringLiteral("确定")}, tag});
        return false;
    };
    const int c = CurrentModeCode();
    const QString code = text(OfControl::CodeField);
    if (code.isEmpty()) return fail(QStringLiteral("请输入股票代码"), kTagCode);
    // A code the chain has not looked up carries the previous security's
    // market, shareholder and limit prices: it is as incomplete as a
    // short one.
    if (code.size() <= 4 || code != m_strzqdm) return fail(QStringLiteral("输入完整的股票代码"), kTagCode);
    if (IsKcbPhForm() && !bkcbflag) return fail(QStringLiteral("请输入科创板证券代码!"), kTagCode);
    if (m_setcode == 0 || m_setcode == 1) {
        const QStringList& names = m_setcode == 1 ? m_shsjwtfsmc : m_szsjwtfsmc;
        if (m_nsjfsindex < 0 || m_nsjfsindex >= names.size()) return fail(QStringLiteral("请选择报价方式"), kTagCode);
    }
    const QString priceText = text(OfControl::PriceField);
    const double price = priceText.toDouble();
    const bool invalid = price <= 0 || price > 9999.99;
    const bool typedPrice = c == 0 || c == 10;
    if (c != 0 || tradeTypes == 8 || tradeTypes == 23) {
        if (bkcbflag) {
            if (isEdition("MERF")) return fail(QStringLiteral("暂不支持科创板交易"), kTagNotice);
            if (priceText.isEmpty())
                return fail(typedPrice ? QStringLiteral("请输入委托价格!") : QStringLiteral("请输入科创板保护限价!"),
                            kTagPrice);
            if (invalid)
                return fail(
                    typedPrice ? QStringLiteral("请输入有效的交易价格!") : QStringLiteral("请输入有效的保护限价!"),
                    kTagPrice);
        }
    } else {
        if (priceText.isEmpty()) return fail(QStringLiteral("请输入委托价格!"), kTagPrice);
        if (invalid) return fail(QStringLiteral("请输入有效的交易价格!"), kTagPrice);
    }
    // The quantity is sent in shares: hands count ten each. Beyond what a
    // 32-bit quantity holds it cannot be sent as typed.
    const std::int64_t quantity = wholeNumber(OfControl::QtyField);
    const std::int64_t sent =
        m_ngzdw == 1 && quantity < std::numeric_limits<std::int64_t>::max() / 10 ? quantity * 10 : quantity;
    if (quantity <= 0 || sent > std::numeric_limits<std::int32_t>::max())
        return fail(QStringLiteral("请输入委托数量"), kTagQuantity);
    if (!m_gdmx) return fail(QStringLiteral("请选择对应的股东!"), kTagCode);
    if (bkcbflag && isEdition("TIRB")) return fail(QStringLiteral("暂不支持科创板交易!"), kTagCode);
    return true;
}
