/*
 * Connects the loopback server's requests to the quote answers and pushes quotes to subscribers.
 * The constructor installs handlers that turn each Reply into the server's reply type, while OnTql
 * answers the platform calls itself. Subscribe fills a table per connection, Pump reads it to
 * decide what to send, and the close listener drops a connection's entries. That table, the silent
 * functions and the guest counters share m_lock; m_wakeLock covers just the pump thread's stop
 * flag.
 */
#include "market/QuoteService.h"

#include <chrono>

#include "market/PlatformLogin.h"
#include "market/TradePlatformLogin.h"
#include "market/Records.h"
#include "market/Tql.h"
#include "taapi/src/applayer/tajobframes.h"

namespace market {

// An error carries its code and text but no body; a success sets the body alone and keeps the
// default kind.
CTALoopbackReply ToLoopbackReply(const Reply& reply) {
    CTALoopbackReply out;
    if (reply.m_nError != 0) {
        out.m_kind = CTALoopbackReply::kError;
        out.m_nErrCode = reply.m_nError;
        out.m_strErrText = reply.m_strText;
        return out;
    }
    out.m_body.assign(reply.m_body.begin(), reply.m_body.end());
    return out;
}

CQuoteService::CQuoteService(CTALoopbackServer& server, CQuoteAnswers& answers, const CMarketClock& clock)
    : m_server(server), m_jobs(server), m_answers(answers), m_clock(clock) {
    m_jobs.OnOtherRedirect([this](const CTARedirectRequest& request) {
        {
            // The inner braces release m_lock before Redirect runs, so a long answer does not hold
            // up Pump, Subscribe or the close listener.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_silentFunctions.count(request.m_nReqNo)) {
                CTALoopbackReply silence;
                silence.m_kind = CTALoopbackReply::kNone;
                return silence;
            }
        }
        return ToLoopbackReply(m_answers.Redirect(request.m_nReqNo, request.m_strBody, request.m_nTarget));
    });
    m_jobs.OnOtherRaw([this](const CTARawRequest& request) {
        if (request.m_nCmdNo == 10003) return ToLoopbackReply(m_answers.Search(request.m_strBody));
        return ToLoopbackReply(Reply::Error(kErrUnknownFunction, "错误请求!"));
    });
    m_jobs.OnOtherTql([this](const CTATqlRequest& request) { return OnTql(request); });
    m_jobs.SetVersion("kiv-market", "1.0.0");
    m_server.SetFallbackHandler([](const CTAFrame&) {
        CTALoopbackReply reply;
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = kErrUnknownFunction;
        // This handler fills the server's reply directly, so it must convert the UTF-8 literal to
        // GBK itself.
        reply.m_strErrText = Gbk("错误请求!");
        return reply;
    });
    // Without this, Pump would go on computing and sending quotes for a connection that has ended.
    m_server.SetCloseListener([this](std::uint64_t nConnection) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_subscriptions.erase(nConnection);
    });
}

// The pump thread uses the members, so it is joined before they are destroyed. The listener
// captures this and the server is only referenced, so it is removed too.
CQuoteService::~CQuoteService() {
    StopPushes();
    m_server.SetCloseListener(nullptr);
}

CTALoopbackReply CQuoteService::OnTql(const CTATqlRequest& request) {
    if (request.m_strName == "FastHQ.Subscribe") return Subscribe(request.m_strBody);
    if (request.m_strName == "ACL.checkuser") {
        std::string answer;
        // Each refusal uses up one of the failures set by FailGuestChecks. After a count of 2,
        // three guest checks give two refusals and one normal answer, and the counter rises by 3.
        if (IsGuestCheck(request.m_strBody)) {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_nGuestChecks;
            if (m_nGuestFailures > 0) {
                --m_nGuestFailures;
                answer = CheckUserRefusal(m_strGuestFailure);
            }
        }
        // An empty answer means no refusal was made, which covers account checks as well as guests
        // once the failures are used up.
        if (answer.empty()) answer = CheckUserAnswer(request.m_strBody);
        CTALoopbackReply reply;
        reply.m_body.assign(answer.begin(), answer.end());
        return reply;
    }
    if (request.m_strName == "VersionAdm2:QueryUpgradeInfo") {
        const std::vector<std::string> keys = {"PKGFileName", "TipInfo", "VersionST"};
        const std::string answer =
            m_nVersionState < 0
                ? TqlAnswer("1114", keys, {}, 1, "当前已是最新版本")
                : TqlAnswer("1114", keys, {{m_strVersionPackage, m_strVersionTip, std::to_string(m_nVersionState)}}, 0,
                            "成功");
        CTALoopbackReply reply;
        reply.m_body.assign(answer.begin(), answer.end());
        return reply;
    }
    if (IsTradePlatformLogin(request.m_strName)) {
        const std::string answer = TradePlatformLoginAnswer(request.m_strName, request.m_strBody);
        CTALoopbackReply reply;
        reply.m_body.assign(answer.begin(), answer.end());
        return reply;
    }
    // The calls with their own answers are tested first. Any other name that IsTqlName accepts
    // gets a success without rows; only the remaining names get the error.
    if (!IsTqlName(request.m_strName)) return ToLoopbackReply(Reply::Error(kErrUnknownFunction, "错误请求!"));
    const std::string answer = TqlAnswer(request.m_strName, {"RESULT"}, {}, 0, "成功");
    CTALoopbackReply reply;
    reply.m_body.assign(answer.begin(), answer.end());
    return reply;
}

void CQuoteService::FailGuestChecks(int nCount, const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The new count replaces what was left of the old one, and a negative count acts as 0.
    m_nGuestFailures = nCount > 0 ? nCount : 0;
    m_strGuestFailure = strText;
}

int CQuoteService::GuestCheckCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nGuestChecks;
}

CTALoopbackReply CQuoteService::Subscribe(const std::string& body) {
    std::vector<SubscriptionRow> rows;
    // A body that cannot be parsed leaves the connection's subscriptions as they were.
    if (!ParseSubscription(body, &rows)) {
        const std::string answer = TqlAnswer("FastHQ.Subscribe", {"RESULT"}, {}, -1, "请求格式错误");
        CTALoopbackReply reply;
        reply.m_body.assign(answer.begin(), answer.end());
        return reply;
    }
    const std::uint64_t nConnection = CTALoopbackServer::CurrentConnection();
    const CUniverse& u = m_answers.Data().Universe();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto& table = m_subscriptions[nConnection];
        for (const SubscriptionRow& row : rows) {
            const Security* p = u.Find(row.m_nSetcode, row.m_strCode);
            // Unknown securities are skipped without an error, so the answer is a success even if
            // no row matched.
            if (!p) continue;
            if (row.m_nOperType == 0) {
                table.erase(p->m_nIndex);
            } else {
                // emplace keeps an existing entry, so subscribing again does not reset its last
                // push. A new entry starts at -1 deals, which makes the first push due even before
                // the security has traded.
                table.emplace(p->m_nIndex, Pushed());
            }
        }
    }
    const std::string answer = TqlAnswer("FastHQ.Subscribe", {"RESULT"}, {}, 0, "成功");
    CTALoopbackReply reply;
    reply.m_body.assign(answer.begin(), answer.end());
    return reply;
}

int CQuoteService::SubscriptionCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    int n = 0;
    // Sums over all connections: a security subscribed on two links counts twice.
    for (const auto& entry : m_subscriptions) n += static_cast<int>(entry.second.size());
    return n;
}

// Works in three steps: copy the subscribed pairs under the lock, compute each quote without it,
// then lock again to decide whether the push is due.
int CQuoteService::Pump() {
    struct Due {
        std::uint64_t m_nConnection;
        int m_nSecurity;
    };
    std::vector<Due> candidates;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& [nConnection, table] : m_subscriptions) {
            for (const auto& entry : table) candidates.push_back({nConnection, entry.first});
        }
    }
    if (candidates.empty()) return 0;
    const MarketTime now = m_clock.Now();
    const std::int64_t nNowMs = m_clock.NowEpochMs();
    CMarketData& data = m_answers.Data();
    int nSent = 0;
    for (const Due& due : candidates) {
        const Quote q = data.QuoteAt(data.Universe().At(due.m_nSecurity), now, 5);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The link may have closed or unsubscribed while the quote was computed, so both
            // lookups are repeated here.
            const auto it = m_subscriptions.find(due.m_nConnection);
            if (it == m_subscriptions.end()) continue;
            const auto pushed = it->second.find(due.m_nSecurity);
            if (pushed == it->second.end()) continue;
            Pushed& last = pushed->second;
            const std::int64_t nGap = nNowMs - last.m_nLastMs;
            // With a last push at 10,000 ms, a new deal at 10,800 waits and is sent from 11,000
            // on. A negative gap, from a clock moved back, counts as due; otherwise pushes would
            // stall until the clock caught up.
            if (q.m_nDeals == last.m_nDeals || (nGap >= 0 && nGap < 1000)) continue;
            // Recorded before sending, so another Pump running at the same time with the same deal
            // count does not send it again.
            last.m_nDeals = q.m_nDeals;
            last.m_nLastMs = nNowMs;
        }
        const std::string body = PushBody(q);
        m_server.PushTo(due.m_nConnection, TA_FUNC_PUSH_ROUTE, TABuildPush(CTAPushMessage{kPushQuote, body}));
        ++nSent;
    }
    return nSent;
}

void CQuoteService::SetSilentFunction(int nReqNo, bool bSilent) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (bSilent) m_silentFunctions.insert(nReqNo);
    else m_silentFunctions.erase(nReqNo);
}

void CQuoteService::PushKickout(const std::string& strTextGbk) {
    m_server.Push(TA_FUNC_PUSH_ROUTE, TABuildPush(CTAPushMessage{kPushKickout, strTextGbk}));
}

void CQuoteService::StartPushes() {
    // A running thread makes a second start do nothing; after StopPushes the thread is no longer
    // joinable and can be started anew.
    if (m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_bStop = false;
    }
    m_thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_wakeLock);
        while (!m_bStop) {
            // Pump runs without m_wakeLock so that StopPushes can set the flag meanwhile. The 200
            // ms wait starts after Pump returns, so its running time adds to the interval.
            lock.unlock();
            Pump();
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_bStop; });
        }
    });
}

void CQuoteService::StopPushes() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's test
        // and its wait. The join then lets a running Pump finish, so this must not be called from
        // the pump thread.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace market
