// The order form's step buttons: the quantity moves by the lot (on the
// STAR market by the exchange's step, never below the smallest quantity),
// the price by the sell-side price step; a changed price asks the model for
// the largest quantity at that price.
#include <limits>

#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using orderentry::DoubleValue;
using orderentry::F;
using orderentry::IntValue;

namespace {

constexpr int kLargest = std::numeric_limits<int>::max();

}  // namespace

float KivMRMCFormState::getPrice(float price, bool up) const {
    const double step = m_manager ? DoubleValue(m_manager->m_minMQChangePrice()) : 0;
    if (up) return static_cast<float>(price + step);
    const double down = price - step;
    return down <= 0 ? 0.0f : static_cast<float>(down);
}

void KivMRMCFormState::buttonClick(int tag) {
    if (!m_manager) return;
    Change change(*this);
    KivAStockManager& m = *m_manager;
    QString& quantityText = control(MrmcControl::BuyAmountField).text;
    const long long q = IntValue(quantityText);
    const auto show = [&quantityText](long long quantity) {
        // A quantity past the largest integer leaves the field as it is.
        if (quantity <= kLargest) quantityText = QString::number(quantity);
    };
    switch (tag) {
        case kQuantityUp:
        case kQuantityDown: {
            const bool up = tag == kQuantityUp;
            // The step: the exchange's on the STAR market, else the lot. A step
            // or lot below 1 ("", "0", "00", "abc") leaves the quantity.
            const long long step =
                m.bkcbflag() ? (m.vtype() == 1 ? m.iVolSpinBuy() : m.iVolSpinSell()) : IntValue(m_strMSGS);
            if (step < 1) return;
            const long long whole = q - q % step;
            if (whole == kLargest) {
                show(0);
                return;
            }
            long long next = up ? whole + step : whole - step;
            if (m.bkcbflag()) {
                if (up && next < m.m_fzdsl()) next = m.m_fzdsl();
                if (!up && next < m.m_fzdsl()) next = 0;
            } else if (next < 0) {
                next = 0;
            }
            show(next);
            return;
        }
        case kPriceUp:
        case kPriceDown: {
            // A market mode outside the STAR market has no price to step.
            if (m.m_bsjwtflag() && !m.bkcbflag()) return;
            QString& price = control(MrmcControl::PriceField).text;
            const float next = getPrice(static_cast<float>(DoubleValue(price)), tag == kPriceUp);
            price = orderentry::Fmt(m.numDigitsFormat(), next);
            m.setPresentPrice(price);
            if (!text(MrmcControl::CodeLabel).isEmpty()) sendAgreementChangePrice();
            return;
        }
        default: return;
    }
}

void KivMRMCFormState::sendAgreementChangePrice() {
    if (!m_manager) return;
    Change change(*this);
    KivAStockManager& m = *m_manager;
    if (m.stype_h() == 2) {
        const QString step = KivAStockManager::getminMRChangePrice(m.presentPrice());
        m.setM_minMQChangePrice(step);
        m.setM_minMRChangePrice(step);
        control(MrmcControl::UpPriceLable).text = control(MrmcControl::DownPriceLable).text = F(step);
        m.sendAgreementChangePriceGGT();
    } else if (m.vtype() == 2 && m.sttype() == 6) {
        return;
    } else if (m.stype_h() == 1) {
        m.sendAgreementAG();
    } else if (m.stype_h() == 31 || m.stype_h() == 32) {
        m.sendAgreementZQ();
    }
}
