// The order form's price modes: the menu of the exchange's modes, a pick,
// showing the chosen mode again (also when the market changed under it),
// the market-order cover with the price placeholder, and the reset when the
// form appears. Code 0 is the limit order, 10 the STAR market's after-hours
// fixed price, every other code a market mode.
#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "trade/screens/order_entry/OrderEntryText.h"

using orderentry::F;

namespace {

constexpr int kAfterHoursCode = 10;

}  // namespace

const QStringList& KivMRMCFormState::modeNames(bool shenzhen) const {
    return shenzhen ? m_manager->m_szsjwtfsmc() : m_manager->m_shsjwtfsmc();
}

const QStringList& KivMRMCFormState::modeCodes(bool shenzhen) const {
    return shenzhen ? m_manager->m_nszsjwtfsdm() : m_manager->m_nshsjwtfsdm();
}

void KivMRMCFormState::ReInitBjfsMenu() {
    Change change(*this);
    m_menuExists = true;
    m_menu.clear();
    if (!m_manager) return;
    // The Shenzhen modes for a Shenzhen security outside the after-hours
    // screen; the Shanghai modes for every other.
    const bool shenzhen = m_manager->exchangeNameCode() == 0 && !m_manager->m_bkcbphdjflag();
    const QStringList& names = modeNames(shenzhen);
    const QStringList& codes = modeCodes(shenzhen);
    for (int i = 0; i < names.size(); ++i)
        m_menu.push_back({names[i], i, codes.value(i).toInt() == m_manager->m_nsjfsdm()});
}

void KivMRMCFormState::OnSelBjfsMenu(int tag) {
    if (!m_manager) return;
    Change change(*this);
    KivAStockManager& m = *m_manager;
    m.setM_nsjfsindex(tag);
    const int code = modeCodes(m.exchangeNameCode() == 0).value(tag).toInt();
    m.setM_nsjfsdm(code);
    m.setM_bsjwtflag(code > 0 && code != kAfterHoursCode);
    ReShowBjfs();
}

void KivMRMCFormState::ReShowBjfs() {
    if (!m_manager) return;
    Change change(*this);
    KivAStockManager& m = *m_manager;
    const int market = m.exchangeNameCode();
    const bool shenzhen = market == 0;
    const qsizetype n = market == 0 || market == 1 ? modeNames(shenzhen).size() : 0;
    if (!m.m_bsjwtflag()) {
        if (!(m.bkcbflag() && m.m_nsjfsdm() == kAfterHoursCode)) m.setM_nsjfsdm(0);
    } else if (market == 0 || market == 1) {
        const QStringList& codes = modeCodes(shenzhen);
        const int fallback = 1 < n ? 1 : 0;
        if (m.m_nsjfsindex() >= n) m.setM_nsjfsindex(fallback);
        // The market changed under the chosen mode: the list's first market
        // mode instead.
        if (codes.value(m.m_nsjfsindex()).toInt() != m.m_nsjfsdm()) m.setM_nsjfsindex(fallback);
        m.setM_nsjfsdm(codes.value(m.m_nsjfsindex()).toInt());
    }
    // A code the exchange's list does not hold (a Hong Kong connect mode)
    // leaves the chosen position and the button's title as they are.
    const qsizetype at = modeCodes(shenzhen).indexOf(QString::number(m.m_nsjfsdm()));
    if (at >= 0) {
        m.setM_nsjfsindex(static_cast<int>(at));
        control(MrmcControl::XjButton).text = modeNames(shenzhen).value(at);
    }
    ReInitBjfsMenu();
    ResetSjLabel();
}

void KivMRMCFormState::ResetSjLabel() {
    if (!m_manager) return;
    Change change(*this);
    const KivAStockManager& m = *m_manager;
    const bool isProtective = protective();
    MrmcControlState& cover = control(MrmcControl::SjLabel);
    QString& price = control(MrmcControl::PriceField).text;
    const bool sell = m.vtype() == 2;
    if (m.m_bsjwtflag() && !m.bkcbflag()) {
        // A market order outside the STAR market has no price: the cover
        // reads "市价委托" over the price field.
        cover.alpha = 1;
        cover.front = true;
        price.clear();
    } else {
        cover.alpha = 0;
        cover.front = false;
        const QString placeholder = isProtective ? QStringLiteral("保护限价")
                                    : sell       ? QStringLiteral("卖出价")
                                                 : QStringLiteral("买入价");
        MrmcPlaceholder tip{F(placeholder), MrmcColour::TradeBar(sell ? "SellTipLineColor" : "BuyTipLineColor")};
        control(MrmcControl::PriceField).placeholder = tip;
        // A price typed for the other kind of mode does not carry over.
        if (isProtective != lastProtective()) price.clear();
    }
    setLastProtective(isProtective);
}

void KivMRMCFormState::viewWillAppear() {
    if (!m_manager) return;
    Change change(*this);
    KivAStockManager& m = *m_manager;
    if (m.m_bkcbphdjflag()) {
        control(MrmcControl::XjButton).text = m.m_shsjwtfsmc().value(0);
        m.setM_nsjfsdm(kAfterHoursCode);
        m.setM_nsjfsindex(0);
    } else {
        const bool shenzhen = m.exchangeNameCode() == 0;
        m.setM_nsjfsindex(0);
        m.setM_nsjfsdm(modeCodes(shenzhen).value(0).toInt());
        control(MrmcControl::XjButton).text = modeNames(shenzhen).value(0);
    }
    MrmcControlState& cover = control(MrmcControl::SjLabel);
    if (m.m_nsjfsdm() < 1 || m.m_nsjfsdm() == kAfterHoursCode) {
        m.setM_bsjwtflag(false);
        cover.alpha = 0;
        cover.front = false;
    } else {
        m.setM_bsjwtflag(true);
        cover.alpha = 1;
        cover.front = true;
        control(MrmcControl::PriceField).text.clear();
    }
}
