// CMarket: the local market in one object, the in-process API tests and the
// kiv-market program use. It makes the universe from the seed, reads the
// trading hours of the home folder, and serves on 127.0.0.1:
// - the quote port: the TA protocol (every packet family), links that must
//   open first, the quote functions, the platform calls and the pushes
//   (CQuoteService);
// - the trading port: the TA protocol carrying the TC trading requests of
//   the 5X client family to the demo firm (CTradeDesk through the TC
//   loopback), the address query and the options login of the option site
//   (OptionLogin.h); an account logged in on a second link kicks the first
//   out (CTradeSessions).
// The quote port also answers the platform's watch-list and cloud calls
// (CCloudService over CCloudStore), with the fields of the home folder's IX
// dictionary ("syscfg/ixdict.xml").
// Ports 0 take free ports; QuotePort and TradePort tell which.
//
// Upgrades (CUpgradeDesk) are offered from a folder when one is configured;
// an HTTP port, when asked for, serves the packages fetched by URL and the
// IP-location services (CLocationDesk).
//
// Fault controls act on both ports at once, for the tests of the session
// layer: drop every link, stop answering, refuse opens, close at accept,
// stay silent before the open.
//
// Thread-safety: Start and Stop on one thread; everything else from any.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "feature/ixstructdict.h"
#include "loopback/tajobpeer.h"
#include "loopback/taloopback.h"
#include "loopback/tcloopback.h"
#include "market/HttpServer.h"
#include "market/LocationDesk.h"
#include "market/AuxService.h"
#include "market/BaseDataAnswers.h"
#include "market/CloudService.h"
#include "market/CloudStore.h"
#include "market/MarketClock.h"
#include "market/MarketData.h"
#include "market/PlatformDesk.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteService.h"
#include "market/SuitabilityFiles.h"
#include "market/TradeDesk.h"
#include "market/TradeSessions.h"
#include "market/TradingHours.h"
#include "market/Universe.h"
#include "market/UpgradeDesk.h"

namespace market {

// The raw command of upgrade package pieces.
constexpr int kUpgradeChunkCmd = 9911;

struct MarketOptions {
    std::uint64_t m_nSeed = 20240517;
    UniverseCounts m_counts;
    // The home folder whose syscfg/timecfg.ini gives the trading hours.
    std::string m_strHome;
    WORD m_wQuotePort = 0;
    WORD m_wTradePort = 0;
    bool m_bTrading = true;
    // Live session whatever the hour, or the real calendar (CMarketClock).
    bool m_bLive = true;
    // The real clock in milliseconds since 1970; the system clock when empty.
    CMarketClock::Source m_clock;
    // The cipher mode granted to every open (the engine configuration's).
    int m_nCipherMode = 0;
    // The cipher mode the trading port grants (-1: the same as the quote
    // port's).
    int m_nTradeCipherMode = -1;
    // The demo firm's accounts; empty: one account, 10001 with trading
    // password 111111 and communication password 222222.
    std::vector<DemoAccount> m_accounts;
    // The trading state file; empty keeps it in memory.
    std::string m_strStatePath;
    // The users' cloud data (watch-lists, personalised files, cloud items);
    // empty keeps it in memory.
    std::string m_strCloudStatePath;
    // Where the risk-assessment records clients upload ("VOLQ|SDX|<name>")
    // are written under their name; empty keeps them in the file store only.
    std::string m_strFilesFolder;
    // The TC server's key pair (RSA2 blobs) and the firm tag its
    // certificate is named by; an empty pair is made at start.
    std::vector<BYTE> m_firmPublicKey;
    std::vector<BYTE> m_firmPrivateKey;
    std::string m_strFirmTag = "KIVDEMO";
    // Milliseconds every request of the quote port waits for its answer
    // (a weak network); the test control is QuoteServer()->SetAnswerDelay.
    int m_nQuoteAnswerDelayMs = 0;
    // Pushes go out from a thread of their own; off, only PumpPushes sends.
    bool m_bPushThread = true;
    // Upgrades: the folder whose packages the version query, raw command
    // 9911 and the HTTP port offer (empty: no upgrade is offered), and the
    // RSA2 private key blob that signs them (empty: the folder's ".sig"
    // files are served).
    std::string m_strUpgradeFolder;
    std::vector<unsigned char> m_upgradeKey;
    // Without an upgrade folder, the version query's answer: -1 (nothing
    // newer: a non-zero return number with a text), else the "VersionST"
    // of its row (0 forced, 3 offered, 5 and 6 silent), with the package
    // address and the tip text.
    int m_nVersionState = -1;
    std::string m_strVersionPackage;
    std::string m_strVersionTip;
    // The HTTP port (packages by URL, the IP-location services); off unless
    // asked for, port 0 a free one. The key the second location service
    // accepts.
    bool m_bHttp = false;
    WORD m_wHttpPort = 0;
    std::string m_strIpLocKey = "kiv-market-ak";
    // The quote host's version in the base data of the trading login (the
    // program's own by default), and whether a newer one forces a quit.
    HostVersion m_hostVersion = ProgramVersion();
    // Balance queries of the demo banks answer "pending" for that many
    // polls first (0: at once).
    int m_nBankBalancePolls = 0;
};

class CMarket {
public:
    explicit CMarket(MarketOptions options);
    ~CMarket();
    CMarket(const CMarket&) = delete;
    CMarket& operator=(const CMarket&) = delete;

    // False, with a reason, when the trading hours or the IX dictionary
    // cannot be read or a port cannot be had.
    bool Start(std::string* pError = nullptr);
    void Stop();
    WORD QuotePort() const;
    WORD TradePort() const;
    WORD HttpPort() const;

    // Faults, on both ports.
    void DropAllLinks();
    void SetSilent(bool bSilent);
    // Opens are refused with this text (UTF-8); empty accepts them again.
    void SetOpenRefusal(const std::string& strUtf8);
    void SetCloseAtAccept(bool bClose);
    void SetSilentBeforeOpen(bool bSilent);

    // Sends the pushes that are due now.
    int PumpPushes();
    // Redirect requests of one quote function go unanswered while set.
    void SetSilentFunction(int nReqNo, bool bSilent);
    // Kicks every opened quote link out (push type 102, the text in UTF-8).
    void PushKickout(const std::string& strUtf8);
    // Closes every link of the trading port now; the quote port keeps its.
    void DropTradeLinks();
    // The next nTimes requests of a trading function meet the fault
    // (TradeFaults.h): lost, taken and left unanswered, or taken and the
    // link dropped before the answer.
    void SetTradeFault(WORD wFunc, TradeFault fault, int nTimes = 1);
    // The next nCount guest checks are refused with the text (UTF-8); see
    // CQuoteService::FailGuestChecks.
    void FailGuestChecks(int nCount, const std::string& strUtf8);
    // From now on every byte both ports receive is kept, as it came off the
    // socket; ReceivedBytes gives what was kept so far.
    void RecordReceivedBytes();
    std::string ReceivedBytes() const;

    const MarketOptions& Options() const { return m_options; }
    const CUniverse& Universe() const { return m_universe; }
    const CMarketClock& Clock() const { return m_clock; }
    CMarketData& Data() { return *m_pData; }
    CQuoteAnswers& Answers() { return *m_pAnswers; }
    CQuoteService* Quotes() { return m_pQuoteService.get(); }
    // The users' cloud data and the cloud calls' controls.
    CCloudStore& CloudData() { return m_cloudStore; }
    CCloudService* Cloud() { return m_pCloudService.get(); }
    // The behaviour, push-receipt and push-link calls and their controls.
    CPlatformDesk* Platform() { return m_pPlatform.get(); }
    CTradeDesk* Desk() { return m_pDesk.get(); }
    // Which trading link holds each account's login (kick-outs).
    CTradeSessions* TradeSessions() { return m_pSessions.get(); }
    CTcLoopbackServer* Firm() { return m_pFirm.get(); }
    CTALoopbackServer* QuoteServer() { return m_pQuoteServer.get(); }
    // The auxiliary socket's function table on the quote port (null before
    // Start).
    CAuxService* Aux() { return m_pAux.get(); }
    CTALoopbackServer* TradeServer() { return m_pTradeServer.get(); }
    // Null unless an upgrade folder, or the HTTP port, is configured.
    CUpgradeDesk* Upgrades() { return m_pUpgrades.get(); }
    CLocationDesk* Locations() { return m_pLocations.get(); }
    CHttpServer* Http() { return m_pHttp.get(); }

    // The default demo account.
    static DemoAccount DefaultAccount();

private:
    template <class F>
    void EachServer(F f) {
        if (m_pQuoteServer) f(*m_pQuoteServer);
        if (m_pTradeServer) f(*m_pTradeServer);
    }
    CTALoopbackReply BridgeToFirm(const CTAFrame& request);
    // The upgrade desk's calls on the quote port and the HTTP port.
    bool StartUpgrades(std::string* pError);
    // Holdings whose cost follows the close take it from the start day's
    // previous close, rounded to the security's decimals.
    void CostHoldingsAtClose();

    MarketOptions m_options;
    CUniverse m_universe;
    CMarketClock m_clock;
    CTradingHours m_hours;
    std::unique_ptr<CMarketData> m_pData;
    std::unique_ptr<CQuoteAnswers> m_pAnswers;
    std::unique_ptr<CTALoopbackServer> m_pQuoteServer;
    std::unique_ptr<CQuoteService> m_pQuoteService;
    std::unique_ptr<CAuxService> m_pAux;
    std::unique_ptr<CPlatformDesk> m_pPlatform;
    CIXStructDict m_dict;
    CCloudStore m_cloudStore;
    std::unique_ptr<CCloudService> m_pCloudService;
    std::unique_ptr<CTradeDesk> m_pDesk;
    std::unique_ptr<CTradeSessions> m_pSessions;
    std::unique_ptr<CTcLoopbackServer> m_pFirm;
    std::unique_ptr<CTALoopbackServer> m_pTradeServer;
    std::unique_ptr<CTALoopbackJobs> m_pTradeJobs;
    mutable std::mutex m_receivedLock;
    std::string m_received;
    std::unique_ptr<CUpgradeDesk> m_pUpgrades;
    std::unique_ptr<CLocationDesk> m_pLocations;
    std::unique_ptr<CHttpServer> m_pHttp;
};

}  // namespace market
