// CQuoteAnswers: the answers of the quote functions, built from the
// simulated market at the moment of the request. Each function reads its
// binary request (every field checked against the request's length) and
// writes its answer in the layout the client reads (docs/quote_records.md,
// docs/market.md); a request it cannot answer gets an error.
//
// Thread-safety: every operation may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "market/MarketClock.h"
#include "market/MarketData.h"

namespace market {

// Error codes of the market's error answers.
enum : int {
    kErrUnknownFunction = 20003,  // "错误请求!"
    kErrBadRequest = 20004,       // the request is too short or out of range
    kErrNoSecurity = 20005,       // no such security
};

struct Reply {
    int m_nError = 0;       // 0: m_body is the answer
    std::string m_strText;  // the error's text (GBK)
    std::string m_body;

    static Reply Answer(std::string body) { return Reply{0, std::string(), std::move(body)}; }
    static Reply Error(int nCode, const char* pszUtf8);
};

class CNewIssues;
class RecordReader;

class CQuoteAnswers {
public:
    CQuoteAnswers(CMarketData& data, const CMarketClock& clock);
    ~CQuoteAnswers();

    // A redirect request: its function number, body and target host group
    // (0, 1, 3 and 4 are all answered; 3, the Hong Kong level-2 host, gives
    // order books 10 levels whatever the request asks).
    Reply Redirect(int nFunc, const std::string& body, int nTarget = 0);
    // The security search (raw command 10003).
    Reply Search(const std::string& body);
    // The functions served, ascending.
    static const std::vector<int>& Functions();

    // The answers one by one, for the tests and benchmarks.
    Reply Quote4650(const std::string& body, int nTarget = 0);
    Reply Combined4651(const std::string& body);
    Reply List4652(const std::string& body);
    Reply Minutes4653(const std::string& body);
    Reply KLines4654(const std::string& body);
    Reply Ticks4655(const std::string& body);
    Reply Ticks4646(const std::string& body);
    Reply AfterHours4643(const std::string& body);
    Reply Auction4669(const std::string& body);
    Reply FiveDays4670(const std::string& body);
    Reply Queue4671(const std::string& body);
    Reply PageAll4679(const std::string& body);
    Reply Refresh4680(const std::string& body);
    Reply Blocks4657(const std::string& body);
    Reply NewIssues4658(const std::string& body);
    Reply NewIssues4659(const std::string& body);
    Reply Securities4660(const std::string& body);
    Reply Warnings4663(const std::string& body);
    Reply Hot4664(const std::string& body);
    Reply Dates4666(const std::string& body);
    Reply Conditions4667(const std::string& body);
    Reply Tips4668(const std::string& body);
    Reply PriceLevels4672(const std::string& body);
    Reply LevelQueue4673(const std::string& body);
    Reply Changes4677(int nFunc, const std::string& body);
    Reply ShapeMatch4690(const std::string& body);
    Reply Seats4640(const std::string& body);
    Reply ExRights4638(const std::string& body);
    Reply F10Titles4211(const std::string& body);
    Reply F10Text4212(const std::string& body);
    Reply F10Config4611(const std::string& body);
    Reply F10Text4612(const std::string& body);
    Reply FileInfo4629(const std::string& body);
    Reply InfoTitles4630(const std::string& body);
    Reply File4631(const std::string& body);
    Reply XmlBlock4632(const std::string& body);
    Reply RelatedBlocks(const RecordReader& r);

    CMarketData& Data() { return m_data; }
    MarketTime Now() const { return m_clock.Now(); }

private:
    const Security* Find(int nSetcode, const std::string& strCode) const;
    // Market -1 (a code typed before its market is known): the A-share
    // market the code's first digits name first, else the other one.
    const Security* FindInAnyMarket(int nSetcode, const std::string& strCode) const;
    // The 4650 answer of a quote with the blocks and levels asked for.
    std::string QuoteAnswer(const Quote& q, bool bQuote, bool bExt, bool bStat, bool bFinance, bool bThird) const;
    std::string MinutesAnswer(const Security& s, int nDate, bool bAttach);
    std::string KLineAnswer(const Security& s, int nPeriod, int nMultiple, int nAdjust, int nSkip, int nWant,
                            bool bAttach, bool bFloatVolume);
    std::string TicksAnswer(const Security& s, int nSkip, int nWant, bool bAttach);
    std::string FiveDayAnswer(const Security& s, int nDays, bool bAttach);
    std::string AuctionSteps(const Security& s, int nWant);
    std::string FiveDayRecords(const Security& s, int nDays, std::vector<int>* pDays, std::vector<float>* pCloses,
                               int* pnMinutesPerDay);
    // Securities of a list domain (or of a block's or index's code).
    std::vector<const Security*> Domain(int nDomain, const std::string& strSubCode) const;

    CMarketData& m_data;
    const CMarketClock& m_clock;
    std::unique_ptr<CNewIssues> m_pNewIssues;
};

}  // namespace market
