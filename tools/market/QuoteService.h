// CQuoteService: the quote port of the market. It installs the answers of
// the quote functions (redirects), the security search (raw command 10003)
// and the platform calls (TQL) on a TA loopback server; anything else is
// refused with an error answer ("错误请求!"), never echoed.
//
// Pushes: a connection that subscribes securities with "FastHQ.Subscribe"
// gets, for each of them, the pushed quote record (X7 push type 111 on
// 0xFE20: a 16-bit length, then the record) whenever the security has
// traded since its last push, at most once a second, until it
// unsubscribes or the link ends. Pump sends what is due; the service's own
// thread pumps five times a second.
//
// Thread-safety: handlers run on the server's thread, Pump on the pump
// thread or the caller's; the subscription table is locked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <mutex>
#include <thread>

#include "loopback/taloopback.h"
#include "loopback/tajobpeer.h"
#include "market/QuoteAnswers.h"

namespace market {

class CQuoteService {
public:
    // Push type of the pushed quote records.
    static constexpr int kPushQuote = 111;
    // Push type of a kick-out.
    static constexpr int kPushKickout = 102;

    CQuoteService(CTALoopbackServer& server, CQuoteAnswers& answers, const CMarketClock& clock);
    ~CQuoteService();
    CQuoteService(const CQuoteService&) = delete;
    CQuoteService& operator=(const CQuoteService&) = delete;

    // Starts and stops the pump thread.
    void StartPushes();
    void StopPushes();
    // Sends the pushes that are due now; returns how many went out.
    int Pump();
    // Redirect requests of that function get no answer at all while set
    // (a server that never answers one function).
    void SetSilentFunction(int nReqNo, bool bSilent);
    // Tells every opened link that it is kicked out (X7 push type 102 with
    // the GBK text).
    void PushKickout(const std::string& strTextGbk);
    // Securities a connection has subscribed.
    int SubscriptionCount() const;
    // The job handlers of the port, for the desks that add calls of their
    // own (a call's own handler wins over the service's catch-all).
    CTALoopbackJobs& Jobs() { return m_jobs; }

    // The next nCount guest checks ("ACL.checkuser" with InputZH "guest")
    // are refused with return number -1 and the text (UTF-8); 0 ends the
    // refusals. Checks of accounts are answered as usual.
    void FailGuestChecks(int nCount, const std::string& strText);
    // Guest checks answered so far, refused ones included.
    int GuestCheckCount() const;

    // The version query's answer without an upgrade folder (MarketOptions).
    void SetVersionAnswer(int nState, std::string strPackage, std::string strTip) {
        m_nVersionState = nState;
        m_strVersionPackage = std::move(strPackage);
        m_strVersionTip = std::move(strTip);
    }

private:
    CTALoopbackReply OnTql(const CTATqlRequest& request);
    CTALoopbackReply Subscribe(const std::string& body);

    struct Pushed {
        int m_nDeals = -1;
        std::int64_t m_nLastMs = 0;
    };

    CTALoopbackServer& m_server;
    CTALoopbackJobs m_jobs;
    CQuoteAnswers& m_answers;
    const CMarketClock& m_clock;
    mutable std::mutex m_lock;                                       // the table
    std::map<std::uint64_t, std::map<int, Pushed>> m_subscriptions;  // connection -> security -> last push
    std::set<int> m_silentFunctions;
    int m_nGuestFailures = 0;
    std::string m_strGuestFailure;
    int m_nGuestChecks = 0;
    std::thread m_thread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_bStop = false;
    int m_nVersionState = -1;
    std::string m_strVersionPackage;
    std::string m_strVersionTip;
};

CTALoopbackReply ToLoopbackReply(const Reply& reply);

}  // namespace market
