/*
 * Asks for and shows the latest trades of one security. A new security or a timer tick leads
 * through OnTime to FetchMmpInfo, which refreshes the level-2 flags and sends the request; the
 * answer comes back through takeAnswer to OnHQTickRecive, which fills the component's fields and
 * then hands it the trades.
 */
#include "quote/panels/KivTickViewController.h"

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"
#include "quote/panels/TickCodec.h"

using namespace kiv::panels;

void KivTickViewController::configureComponent(DataFulltickComponent& c) {
    c.bonlytickflag = true;
    c.m_bablevel2flag = false;
    c.bsmallonlytickflag = true;
    c.m_bsmallpktickflag = true;
    c.m_bkivvertmode = true;
}

std::uint32_t KivTickViewController::funcID() const { return kiv::quote::kTickFuncID; }

void KivTickViewController::InitWithGGInfos(const QVariantList& ggInfos) {
    if (!setSecurity(ggInfos)) return;
    OnTime();
    if (m_etick) m_etick->InitWithGGInfos(ggInfos);
}

std::int16_t KivTickViewController::RequestMarket() const {
    return TickListMarket(m_market, m_core && m_core->GetGgL2Hqflag(), tirb());
}

std::int32_t KivTickViewController::RequestTarget() const {
    return Level2HostTarget(m_flags.m_bLevel2, m_market, m_target, tirb());
}

void KivTickViewController::FetchMmpInfo() {
    ResetL2flag();
    const auto request = kiv::quote::BuildTickRequest(RequestMarket(), m_code, 0, kiv::quote::kTickListCount, 1);
    // When no request can be built, the component's level-2 flags stay as they were and the
    // timer's next round tries again.
    if (!request) return;
    if (m_etick) {
        m_etick->m_bablevel2flag = m_flags.m_babLevel2 != 0;
        m_etick->bLevel2 = m_flags.m_bLevel2 != 0;
    }
    send(kiv::quote::kTickFuncID, static_cast<std::uint32_t>(RequestTarget()), *request);
}

void KivTickViewController::OnHQTickRecive(const QVariantMap& answer, const QVariant& option) {
    const std::optional<QByteArray> data = answerData(answer);
    if (!data || !isCurrent(option) || !m_etick) return;
    const auto ticks = kiv::quote::DecodeTicks(*data, MarketType(static_cast<std::int16_t>(m_market)));
    if (!ticks) return;
    m_etick->mySetcode = static_cast<std::int16_t>(m_market);
    m_etick->m_zqname = m_name;
    m_etick->m_zqdm = m_code;
    // The security's decimals and previous close, which colour and write
    // each price, come with the quote summary the request asks for.
    if (const std::optional<kiv::quote::TickSummary> summary = kiv::quote::DecodeTickSummary(*data)) {
        // Set before showTick hands over the trades, so that the new rows go with this answer's
        // decimals and close. An answer without a summary leaves the earlier values in place.
        m_etick->dataPre = summary->xsflag;
        m_etick->closep = summary->closep;
        m_etick->zsFlag = summary->index;
    }
    m_etick->showTick(*ticks);
}

void KivTickViewController::ShowDividflag(bool bFlag) {
    view();
    // The component's flag has the opposite sense: ShowDividflag(true) stores false.
    if (m_etick) m_etick->m_bnotickdividflag = !bFlag;
}
