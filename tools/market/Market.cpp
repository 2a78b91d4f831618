#include "market/Market.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "market/OptionLogin.h"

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
      m_clock(m_options.m_bLive, m_options.m_clock),
      m_cloudStore(m_options.m_strCloudStatePath) {
    if (m_options.m_accounts.empty()) m_options.m_accounts.push_back(DefaultAccount());
    // A holding's code "*n" is the n-th stock of its market (an A-share
    // market or Hong Kong) in the universe, so that a configuration holds
    // shares whatever the seed.
    const auto resolve = [this](DemoHolding& holding) {
        if (holding.m_strCode.empty() || holding.m_strCode[0] != '*') return;
        int n = std::atoi(holding.m_strCode.c_str() + 1);
        for (const Security& s : m_universe.All()) {
            if (s.m_kind == Kind::kStock && s.m_nSetcode == holding.m_nSetcode &&
                (s.IsAShareMarket() || s.m_nSetcode == kHK) && --n == 0) {
                holding.m_strCode = s.m_strCode;
            }
        }
    };
    for (DemoAccount& account : m_options.m_accounts) {
        for (DemoHolding& holding : account.m_holdings) resolve(holding);
        for (DemoContract& contract : account.m_contracts) resolve(contract.m_bought);
    }
}

CMarket::~CMarket() { Stop(); }

void CMarket::CostHoldingsAtClose() {
    const MarketTime now = m_clock.Now();
    for (DemoAccount& account : m_options.m_accounts) {
        for (DemoHolding& holding : account.m_holdings) {
            if (holding.m_dCostOfClose <= 0) continue;
            const Security* s = m_universe.Find(holding.m_nSetcode, holding.m_strCode);
            if (!s) continue;
            const double scale = std::pow(10.0, s->m_nDecimals);
            const double close = m_pData->QuoteAt(*s, now, 0).m_fPrevClose;
            holding.m_dCost = std::round(close * holding.m_dCostOfClose * scale) / scale;
        }
    }
}

bool CMarket::Start(std::string* pError) {
    std::string error;
    const std::string strHours = (std::filesystem::path(m_options.m_strHome) / "syscfg" / "timecfg.ini").string();
    if (!m_hours.Load(strHours, &error)) {
        if (pError) *pError = error;
        return false;
    }
    const std::string strDict = (std::filesystem::path(m_options.m_strHome) / "syscfg" / "ixdict.xml").string();
    if (!m_dict.LoadFromXML(strDict.c_str())) {
        if (pError) *pError = "cannot read the IX dictionary " + strDict;
        return false;
    }
    m_pData = std::make_unique<CMarketData>(m_universe, m_hours);
    CostHoldingsAtClose();
    m_pAnswers = std::make_unique<CQuoteAnswers>(*m_pData, m_clock);

    CTALoopbackOptions ta;
    ta.m_nCipherMode = m_options.m_nCipherMode;
    ta.m_nKeyBits = 1024;
    ta.m_strServerName = "kiv-market";
    ta.m_bRequireOpen = TRUE;
    ta.m_timeSource = [this] { return m_clock.NowEpochMs(); };
    m_pQuoteServer = std::make_unique<CTALoopbackServer>(ta);
    m_pQuoteServer->SetAnswerDelay(m_options.m_nQuoteAnswerDelayMs);
    m_pQuoteService = std::make_unique<CQuoteService>(*m_pQuoteServer, *m_pAnswers, m_clock);
    m_pQuoteService->SetVersionAnswer(m_options.m_nVersionState, m_options.m_strVersionPackage,
                                      m_options.m_strVersionTip);
    m_pAux = std::make_unique<CAuxService>(*m_pAnswers);
    AddBaseDataFunctions(*m_pAux, m_universe, m_clock, strHours, m_options.m_hostVersion);
    m_pQuoteServer->SetRawLinks(
        {CAuxService::Classify, [this](std::string& pending, BOOL* pClose) { return m_pAux->Feed(pending, pClose); }});
    m_pCloudService = std::make_unique<CCloudService>(m_pQuoteService->Jobs(), m_cloudStore, m_clock, m_dict);
    m_pPlatform = std::make_unique<CPlatformDesk>(m_pQuoteService->Jobs());
    AddSuitabilityFiles(m_pQuoteService->Jobs(), m_options.m_strFilesFolder);
    if (!StartUpgrades(pError)) {
        Stop();
        return false;
    }
    if (!m_pQuoteServer->Start(m_options.m_wQuotePort)) {
        if (pError) *pError = "cannot listen on 127.0.0.1:" + std::to_string(m_options.m_wQuotePort);
        Stop();
        return false;
    }
    if (m_options.m_bTrading) {
        m_pDesk = std::make_unique<CTradeDesk>(*m_pData, m_clock, m_options.m_accounts, m_options.m_strStatePath);
        m_pDesk->SetBankBalancePolls(m_options.m_nBankBalancePolls);
        CTcLoopbackOptions tc;
        m_pSessions = std::make_unique<CTradeSessions>(*m_pDesk);
        tc.m_pDesk = m_pSessions.get();
        tc.m_bFieldInfos = TRUE;
        tc.m_strFirmTag = m_options.m_strFirmTag;
        tc.m_publicKey = m_options.m_firmPublicKey;
        tc.m_privateKey = m_options.m_firmPrivateKey;
        m_pFirm = std::make_unique<CTcLoopbackServer>(tc);
        CTALoopbackOptions trade = ta;
        if (m_options.m_nTradeCipherMode >= 0) trade.m_nCipherMode = m_options.m_nTradeCipherMode;
        m_pTradeServer = std::make_unique<CTALoopbackServer>(trade);
        m_pTradeServer->SetAddressEcho(4072);
        m_pTradeServer->SetFallbackHandler([this](const CTAFrame& request) { return BridgeToFirm(request); });
        m_pTradeServer->SetCloseListener([this](std::uint64_t nConnection) { m_pSessions->Closed(nConnection); });
        m_pTradeJobs = std::make_unique<CTALoopbackJobs>(*m_pTradeServer);
        m_pTradeJobs->OnOtherTql([this](const CTATqlRequest& request) {
            if (!IsOptionLogin(request.m_strName))
                return ToLoopbackReply(Reply::Error(kErrUnknownFunction, "错误请求!"));
            const std::string answer = OptionLoginAnswer(*m_pDesk, request.m_strBody);
            CTALoopbackReply reply;
            reply.m_body.assign(answer.begin(), answer.end());
            return reply;
        });
        if (!m_pTradeServer->Start(m_options.m_wTradePort)) {
            if (pError) *pError = "cannot listen on 127.0.0.1:" + std::to_string(m_options.m_wTradePort);
            Stop();
            return false;
        }
    }
    if (m_options.m_bPushThread) m_pQuoteService->StartPushes();
    return true;
}

bool CMarket::StartUpgrades(std::string* pError) {
    if (!m_options.m_strUpgradeFolder.empty()) {
        m_pUpgrades = std::make_unique<CUpgradeDesk>(m_options.m_strUpgradeFolder, m_options.m_upgradeKey);
        std::string error;
        if (!m_pUpgrades->Load(&error)) {
            if (pError) *pError = error;
            return false;
        }
        CTALoopbackJobs& jobs = m_pQuoteService->Jobs();
        jobs.OnRaw(kUpgradeChunkCmd,
                   [this](const CTARawRequest& request) { return m_pUpgrades->ChunkAnswer(request.m_strBody); });
        jobs.OnTql("VersionAdm2:QueryUpgradeInfo", [this](const CTATqlRequest& request) {
            const std::string answer = m_pUpgrades->QueryAnswer(request.m_strBody);
            CTALoopbackReply reply;
            reply.m_body.assign(answer.begin(), answer.end());
            return reply;
        });
    }
    if (!m_options.m_bHttp) return true;
    m_pLocations = std::make_unique<CLocationDesk>(m_options.m_strIpLocKey);
    m_pHttp = std::make_unique<CHttpServer>([this](const HttpRequest& request) {
        if (CLocationDesk::Serves(request.m_strPath)) return m_pLocations->Answer(request);
        if (m_pUpgrades) return m_pUpgrades->HttpFile(request);
        HttpAnswer answer;
        answer.m_nStatus = 404;
        return answer;
    });
    if (!m_pHttp->Start(m_options.m_wHttpPort)) {
        if (pError) *pError = "cannot listen on 127.0.0.1:" + std::to_string(m_options.m_wHttpPort);
        return false;
    }
    if (m_pUpgrades) m_pUpgrades->SetHttpBase("http://127.0.0.1:" + std::to_string(m_pHttp->Port()));
    return true;
}

void CMarket::Stop() {
    if (m_pHttp) m_pHttp->Stop();
    if (m_pQuoteService) m_pQuoteService->StopPushes();
    EachServer([](CTALoopbackServer& server) { server.Stop(); });
    m_pTradeServer.reset();
    m_pTradeJobs.reset();
    m_pFirm.reset();
    m_pSessions.reset();
    m_pDesk.reset();
    m_pCloudService.reset();
    m_pPlatform.reset();
    m_pQuoteService.reset();
    m_pQuoteServer.reset();
    m_pHttp.reset();
    m_pLocations.reset();
    m_pUpgrades.reset();
    m_pAnswers.reset();
    m_pData.reset();
}

WORD CMarket::QuotePort() const { return m_pQuoteServer ? m_pQuoteServer->GetPort() : 0; }

WORD CMarket::TradePort() const { return m_pTradeServer ? m_pTradeServer->GetPort() : 0; }

WORD CMarket::HttpPort() const { return m_pHttp ? m_pHttp->Port() : 0; }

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

void CMarket::DropTradeLinks() {
    if (m_pTradeServer) m_pTradeServer->DropAll();
}

void CMarket::SetTradeFault(WORD wFunc, TradeFault fault, int nTimes) {
    if (m_pSessions) m_pSessions->Faults().Set(wFunc, fault, nTimes);
}

void CMarket::FailGuestChecks(int nCount, const std::string& strUtf8) {
    if (m_pQuoteService) m_pQuoteService->FailGuestChecks(nCount, strUtf8);
}

void CMarket::RecordReceivedBytes() {
    EachServer([this](CTALoopbackServer& server) {
        server.SetReceiveTap([this](const BYTE* pBytes, size_t nLength) {
            std::lock_guard<std::mutex> lock(m_receivedLock);
            m_received.append(reinterpret_cast<const char*>(pBytes), nLength);
        });
    });
}

std::string CMarket::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(m_receivedLock);
    return m_received;
}

CTALoopbackReply CMarket::BridgeToFirm(const CTAFrame& request) {
    CTALoopbackReply reply;
    if (CTradeSessions::IsCall(request.m_wFuncNo) && m_pSessions->Kicked(CTALoopbackServer::CurrentConnection())) {
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = CTradeSessions::kKickedOutCode;
        reply.m_strErrText = Gbk(CTradeSessions::kKickedOutText);
        return reply;
    }
    CTradeFaults::MarkFrame(TradeFault::kNone);
    if (!m_pFirm->AnswerFrame(request.m_wFuncNo, request.m_dwTransId, request.m_option, request.m_body,
                              &reply.m_wFuncNo, &reply.m_body)) {
        reply.m_kind = CTALoopbackReply::kClose;
    }
    switch (CTradeFaults::TakeFrame()) {
        case TradeFault::kLose:
        case TradeFault::kTakeSilently: reply.m_kind = CTALoopbackReply::kNone; break;
        case TradeFault::kTakeThenDrop: reply.m_kind = CTALoopbackReply::kClose; break;
        case TradeFault::kNone: break;
    }
    return reply;
}

}  // namespace market
