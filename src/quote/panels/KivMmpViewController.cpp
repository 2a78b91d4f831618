/*
 * Asks for and feeds the order book of one security. InitWithGGInfos stores the security through
 * the base class, copies it to the drawing component and calls OnTime, which leads to
 * FetchMmpInfo; the panel's timer takes the same path afterwards. The base class decodes the
 * answer in OnHQMmpRecive.
 */
#include "quote/panels/KivMmpViewController.h"

#include "quote/core/OrderBookQuote.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/PanelCore.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::panels;

void KivMmpViewController::configureComponent(DataFulltickComponent& c) {
    c.bonlymmpflag = true;
    c.m_bkivvertmode = true;
    c.m_bsmallpktickflag = false;
}

std::uint32_t KivMmpViewController::funcID() const { return kiv::quote::kOrderBookFuncID; }

QString KivMmpViewController::breed() const {
    return m_core ? m_core->GetBreedTypeStr2(static_cast<std::int16_t>(m_market), m_code) : QString();
}

void KivMmpViewController::InitWithGGInfos(const QVariantList& ggInfos) {
    if (!setSecurity(ggInfos)) return;
    if (m_etick) {
        m_etick->m_zqdm = m_code;
        m_etick->m_zqname = ggInfos.front().toMap().value(QStringLiteral("ZQNAME")).toString();
        m_etick->mySetcode = static_cast<std::int16_t>(m_market);
        m_etick->setVcdelegate(vcdelegate());
    }
    OnTime();
}

std::int16_t KivMmpViewController::RequestMarket() const {
    return OrderBookMarket(m_market, m_core && m_core->GetGgL2Hqflag(), tirb(), custom() ? custom()->m_nggqsflag() : 0);
}

int KivMmpViewController::RequestLevels() const { return OrderBookLevelCount(breed(), m_flags); }

std::int32_t KivMmpViewController::RequestTarget() const {
    return OrderBookTarget(breed(), m_flags.m_bLevel2, m_market, tirb());
}

void KivMmpViewController::FetchMmpInfo() {
    // The flags are worked out first because RequestLevels and RequestTarget read m_flags; with
    // the flags of the previous security, the level count and the target could be chosen for the
    // wrong one.
    ResetL2flag();
    if (m_code.isEmpty()) return;
    const QByteArray request = kiv::quote::BuildOrderBookBody(RequestMarket(), m_code, RequestLevels());
    if (m_etick) m_etick->bLevel2 = m_flags.m_bLevel2 == 1;
    send(kiv::quote::kOrderBookFuncID, static_cast<std::uint32_t>(RequestTarget()), request);
}
