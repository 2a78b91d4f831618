#include "market/Market.h"

#include <cstdlib>
#include <filesystem>


namespace market {

DemoAccount CMarket::DefaultAccount() {
    DemoAccount account;
    account.m_strAccount = "10001";
    account.m_strTradePassword = "111111";
    account.m_strCommPassword = "222222";
    account.m_strName = "张三";
    return account;
}

CMarket::CMarket(MarketOptions options)
    : m_options(std::move(options)),
      m_universe(m_options.m_nSeed, m_options.m_counts),
      m_clock(m_options.m_bLive, m_options.m_clock) {
    if (m_options.m_accounts.empty()) m_options.m_accounts.push_back(DefaultAccount());
    // A holding's code "*n" is the n-th A-share of its market in the universe,
    // so that a configuration holds shares whatever the seed.
    for (DemoAccount& account : m_options.m_accounts) {
        for (DemoHolding& holding : account.m_holdings) {
            if (holding.m_strCode.empty() || holding.m_strCode[0] != '*') continue;
            int n = std::atoi(holding.m_strCode.c_str() + 1);
            for (const Security& s : m_universe.All()) {
                if (s.m_kind == Kind::kStock && s.m_nSetcode == holding.m_nSetcode && s.IsAShareMarket() && --n == 0) {
                    holding.m_strCode = s.m_strCode;
                }
            }
        }
    }
}

CMarket::~CMarket() { Stop(); }

bool CMarket::Start(std::string* pError) {
    std::string error;
    const std::string strHours = (std::filesystem::path(m_options.m_strHome) / "syscfg" / "timecfg.ini").string();
    if (!m_hours.Load(strHours, &error)) {
        if (pError) *pError = error;
        return false;
    }
    m_pData = std::make_unique<CMarketData>(m_universe, m_hours);
    m_pAnswers = std::make_unique<CQuoteAnswers>(*m_pData, m_clock);

    CTALoopbackOptions ta;
    ta.m_nCipherMode = m_options.m_nCipherMode;
    ta.m_nKeyBits = 1024;
    ta.m_strServerName = "kiv-market";
    ta.m_bRequireOpen = TRUE;
    ta.m_timeSource = [this] { return m_clock.NowEpochMs(); };
    m_pQuoteServer = std::make_unique<CTALoopbackServer>(ta);
    m_pQuoteService = std::make_unique<CQuoteService>(*m_pQuoteServer, *m_pAnswers, m_clock);
    if (!m_pQuoteServer->Start(m_options.m_wQuotePort)) {
        if (pError) *pError = "cannot listen on 127.0.0.1:" + std::to_string(m_options.m_wQuotePort);
        Stop();
        return false;
    }
    if (m_options.m_bTrading) {
        m_pDesk = std::make_unique<CTradeDesk>(*m_pData, m_clock, m_options.m_accounts, m_options.m_strStatePath);
        CTcLoopbackOptions tc;
        tc.m_pDesk = m_pDesk.get();
        tc.m_strFirmTag = m_options.m_strFirmTag;
        tc.m_publicKey = m_options.m_firmPublicKey;
        tc.m_privateKey = m_options.m_firmPrivateKey;
        m_pFirm = std::make_unique<CTcLoopbackServer>(tc);
        m_pTradeServer = std::make_unique<CTALoopbackServer>(ta);
        m_pTradeServer->SetAddressEcho(4072);
        m_pTradeServer->SetFallbackHandler([this](const CTAFrame& request) { return BridgeToFirm(request); });
        if (!m_pTradeServer->Start(m_options.m_wTradePort)) {
            if (pError) *pError = "cannot listen on 127.0.0.1:" + std::to_string(m_options.m_wTradePort);
            Stop();
            return false;
        }
    }
    if (m_options.m_bPushThread) m_pQuoteService->StartPushes();
    return true;
}

void CMarket::Stop() {
    if (m_pQuoteService) m_pQuoteService->StopPushes();
    EachServer([](CTALoopbackServer& server) { server.Stop(); });
    m_pTradeServer.reset();
    m_pFirm.reset();
    m_pDesk.reset();
    m_pQuoteService.reset();
    m_pQuoteServer.reset();
    m_pAnswers.reset();
    m_pData.reset();
}

WORD CMarket::QuotePort() const { return m_pQuoteServer ? m_pQuoteServer->GetPort() : 0; }

WORD CMarket::TradePort() const { return m_pTradeServer ? m_pTradeServer->GetPort() : 0; }

void CMarket::DropAllLinks() {
    EachServer([](CTALoopbackServer& server) { server.DropAll(); });
}

void CMarket::SetSilent(bool bSilent) {
    EachServer([bSilent](CTALoopbackServer& server) { server.SetSilent(bSilent); });
}

void CMarket::SetOpenRefusal(const std::string& strUtf8) {
    const std::string text = Gbk(strUtf8);
    EachServer([&text](CTALoopbackServer& server) { server.SetOpenRefusal(text); });
}

void CMarket::SetCloseAtAccept(bool bClose) {
    EachServer([bClose](CTALoopbackServer& server) { server.SetCloseAtAccept(bClose); });
}

void CMarket::SetSilentBeforeOpen(bool bSilent) {
    EachServer([bSilent](CTALoopbackServer& server) { server.SetSilentBeforeOpen(bSilent); });
}

int CMarket::PumpPushes() { return m_pQuoteService ? m_pQuoteService->Pump() : 0; }

void CMarket::SetSilentFunction(int nReqNo, bool bSilent) {
    if (m_pQuoteService) m_pQuoteService->SetSilentFunction(nReqNo, bSilent);
}

void CMarket::PushKickout(const std::string& strUtf8) {
    if (m_pQuoteService) m_pQuoteService->PushKickout(Gbk(strUtf8));
}

CTALoopbackReply CMarket::BridgeToFirm(const CTAFrame& request) {
    CTALoopbackReply reply;
    if (!m_pFirm->AnswerFrame(request.m_wFuncNo, request.m_dwTransId, request.m_option, request.m_body,
                              &reply.m_wFuncNo, &reply.m_body)) {
        reply.m_kind = CTALoopbackReply::kClose;
    }
    return reply;
}

}  // namespace market
