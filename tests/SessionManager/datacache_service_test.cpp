// The answer cache in a session's path: the decision table, freshness,
// weak-network mode, batches, merging, storing of answers, and the merge
// time-out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "SessionManager/HQDataMaintain.h"
#include "cache_fixture.h"
#include "vezeveza/encoding.h"

using namespace kivtest;
namespace fs = std::filesystem;

namespace {

// Every clock setting and stored age in these tests is an offset in milliseconds from this one
// moment, so results don't depend on the time of the run.
constexpr std::int64_t kDatacacheServiceNow = 1700000000000LL;

// Turns the GBK error text of a host event into UTF-8, so that it can be compared with the UTF-8
// literals in this source. A failed conversion returns "<bad>", which fails the comparison with a
// readable value; a negative length must not reach the string constructor.
std::string Utf8(const std::string& gbk) {
    char buffer[256];
    int n = clibGbkToUtf8(gbk.data(), static_cast<int>(gbk.size()), buffer, sizeof buffer);
    return n >= 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("<bad>");
}

// Reads the row through a record of its own, past the job path. The three results must be kept
// apart: "<no row>" means nothing was written, an empty string means a row that holds only its
// request, and other text is the stored answer.
std::string Stored(CacheHost& host, const std::string& body, int nTarget, const char* pszFuncKey) {
    CCacheRecord record(host.Cache());
    if (!record.QueryCache(RequestKey(body, nTarget).c_str(), pszFuncKey)) return "<no row>";
    return std::string(record.AnsData.begin(), record.AnsData.end());
}

// The host is built with the fixture but not started, because the tests need different
// configurations and some prepare the disk first. Session and cache stay null until Start or
// StartNormal has run.
class CacheServiceTest : public ::testing::Test {
protected:
    // Leaves the cache in the weak-network mode it is constructed with. Tests that need the plain
    // network path call StartNormal instead.
    void Start(const std::string& syscfg = CacheSyscfg()) {
        ASSERT_EQ(host.Start(syscfg), 0);
        session = host.Session();
        cache = host.Cache();
        ASSERT_NE(session, nullptr);
        ASSERT_NE(cache, nullptr);
    }
    // Not weak, connected: the plain network case.
    void StartNormal(const std::string& syscfg = CacheSyscfg()) {
        Start(syscfg);
        // The mode can only be switched once the host runs, since the setting travels through the
        // started host to the cache.
        host.SetWeak("0");
    }

    CacheHost host{kDatacacheServiceNow};
    // Both pointers are borrowed from the host, so the tests don't release them.
    QSession* session = nullptr;
    CDataCache* cache = nullptr;
};

// ---- The decision table -----------------------------------------------------------

struct DecisionRow {
    const char* stored;  // "none", "fresh" (1 s old) or "stale" (5 s old; 4650 keeps 3 s)
    bool connected;
    bool weak;
    bool hidden;
    const char* expect;  // "send", "cache", "error" (hidden, nothing cached), "refresh"
};

// All 24 combinations of three cache states and three flags. A fresh answer is used whatever the
// flags say, and so is a stale one while disconnected. A stale answer on a live connection is
// dropped for a new request when the network is not weak, shown and refreshed when it is weak, and
// only shown when the page is also hidden. With nothing stored the connection makes no difference:
// the request goes out unless the network is weak and the page hidden.
const DecisionRow kDecisions[] = {
    {"none", false, false, false, "send"},   {"none", false, false, true, "send"},
    {"none", false, true, false, "send"},    {"none", false, true, true, "error"},
    {"none", true, false, false, "send"},    {"none", true, false, true, "send"},
    {"none", true, true, false, "send"},     {"none", true, true, true, "error"},
    {"fresh", false, false, false, "cache"}, {"fresh", false, false, true, "cache"},
    {"fresh", false, true, false, "cache"},  {"fresh", false, true, true, "cache"},
    {"fresh", true, false, false, "cache"},  {"fresh", true, false, true, "cache"},
    {"fresh", true, true, false, "cache"},   {"fresh", true, true, true, "cache"},
    {"stale", false, false, false, "cache"}, {"stale", false, false, true, "cache"},
    {"stale", false, true, false, "cache"},  {"stale", false, true, true, "cache"},
    {"stale", true, false, false, "send"},   {"stale", true, false, true, "send"},
    {"stale", true, true, false, "refresh"}, {"stale", true, true, true, "cache"},
};

// All rows run against one host, so each row needs a security of its own; otherwise it would find
// the answer or the pending request of an earlier row.
TEST_F(CacheServiceTest, DecisionTable) {
    Start();
    int nRow = 0;
    for (const DecisionRow& row : kDecisions) {
        SCOPED_TRACE(testing::Message() << "row " << nRow << ": " << row.stored << " connected=" << row.connected
                                        << " weak=" << row.weak << " hidden=" << row.hidden << " -> " << row.expect);
        // Row 0 asks for 600010 and row 23 for 600033, so the code keeps its six digits
        // throughout.
        std::string code = "6000" + std::to_string(10 + nRow);
        std::string body = QuoteRequest(code, 1);
        std::string answer = "ANSWER-" + std::to_string(nRow);
        StandInMaintainSvr::hiddenKeys() = {row.hidden ? code + ",1" : std::string("-")};
        host.SetWeak(row.weak ? "1" : "0");
        session->connected = row.connected ? TRUE : FALSE;
        // Against the 3 s that 4650 keeps its answers, 1000 ms is clearly fresh and 5000 ms
        // clearly stale.
        if (std::string(row.stored) != "none")
            host.StoreAnswer(body, 7, "4650", answer, std::string(row.stored) == "fresh" ? 1000 : 5000,
                             kDatacacheServiceNow);
        // Both lists grow from row to row, so the checks below look at the difference made by this
        // row's Send.
        std::size_t nSent = session->sent.size(), nHost = session->host.size();

        host.Send(NewRedirect(4650, body, 7));

        std::string expect = row.expect;
        std::size_t nNewSent = session->sent.size() - nSent;
        std::size_t nNewHost = session->host.size() - nHost;
        if (expect == "send") {
            ASSERT_EQ(nNewSent, 1u);
            EXPECT_EQ(nNewHost, 0u);
            EXPECT_EQ(session->sent.back()->body, body);
            // A request that simply goes to the network is not marked: the cache adds job data
            // only to answers it serves and to refreshes it creates.
            EXPECT_FALSE(session->sent.back()->hasDataString);
        } else if (expect == "error") {
            EXPECT_EQ(nNewSent, 0u);
            ASSERT_EQ(nNewHost, 1u);
            const HostEvent& e = session->host.back();
            EXPECT_EQ(e.event, 16);
            EXPECT_EQ(e.errType, 102);
            EXPECT_EQ(e.errCode, 200002);
            EXPECT_EQ(Utf8(e.errInfo), "隐藏页面请求,且无缓存数据");
            // Even the error carries the flag, because it was produced by the cache and not by the
            // server.
            EXPECT_EQ(JsonMember(e.dataString, "CacheFlag"), "1");
        } else {
            // "cache" and "refresh" look the same to the host, which gets the stored answer at
            // once. They differ only in the extra job that goes out for "refresh".
            ASSERT_EQ(nNewHost, 1u);
            const HostEvent& e = session->host.back();
            EXPECT_EQ(e.event, 16);
            EXPECT_EQ(e.errType, 0);
            EXPECT_EQ(e.body, answer);
            EXPECT_EQ(JsonMember(e.dataString, "CacheFlag"), "1");
            if (expect == "cache") {
                EXPECT_EQ(nNewSent, 0u);
            } else {
                ASSERT_EQ(nNewSent, 1u);
                // The refresh is a job made by the cache that repeats the class, number, target
                // and body of the request. Its job data holds CacheReq and nothing else, which
                // sets it apart from a request of the host.
                QJob* pRefresh = session->sent.back();
                EXPECT_EQ(pRefresh->cls, "CTAJob_Redirect");
                EXPECT_EQ(pRefresh->reqNo, 4650);
                EXPECT_EQ(pRefresh->target, 7);
                EXPECT_EQ(pRefresh->body, body);
                EXPECT_EQ(pRefresh->jobType, 5);
                EXPECT_EQ(JsonMember(pRefresh->dataString, "CacheReq"), "1");
                EXPECT_EQ(JsonMemberCount(pRefresh->dataString), 1);
            }
        }
        ++nRow;
    }
}

// ---- What is cached and how long ------------------------------------------------------

TEST_F(CacheServiceTest, FreshnessEndsAtTheTimeOut) {
    // NeedCache entries are "name,milliseconds" separated by semicolons, and a dot in the table
    // stands where the job name has a colon. "A.B," gives no number and gets 2000 ms, while
    // "Q.*,500" covers Q:X with 500 ms. The cases show that the limit itself still counts as
    // fresh: 2000 is served, 2001 is not.
    StartNormal(CacheSyscfg(",\"NeedCache\":\"A.B,;Q.*,500\""));
    struct {
        const char* name;
        int ageMs;
        bool fromCache;
    } cases[] = {
        {"A:B", 1999, true}, {"A:B", 2000, true}, {"A:B", 2001, false}, {"Q:X", 499, true}, {"Q:X", 501, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " age " << c.ageMs);
        // Three cases share the name A:B, so the body must differ, or a later case would meet the
        // row of an earlier one.
        std::string body = "tql-body-" + std::to_string(i++);
        host.StoreAnswer(body, 0, c.name, "cached", c.ageMs, kDatacacheServiceNow);
        std::size_t nSent = session->sent.size(), nHost = session->host.size();
        host.Send(NewTQL(c.name, body));
        EXPECT_EQ(session->host.size() - nHost, c.fromCache ? 1u : 0u);
        EXPECT_EQ(session->sent.size() - nSent, c.fromCache ? 0u : 1u);
    }
}

TEST_F(CacheServiceTest, OnlyKeysOfTheTablePassThroughTheCache) {
    StartNormal(CacheSyscfg(",\"NeedCache\":\"A.B,100\""));
    struct {
        QJob* job;
        bool cached;
    } cases[] = {
        {NewRedirect(4680, QuoteRequest("600000", 1, 4680)), false},
        {NewRedirect(4999, "x"), false},
        {NewTQL("A:C", "y"), false},
        {NewTQL("A:B", "z"), true},
        {NewRedirect(4654, "w"), true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.job->cls + " " + c.job->name + std::to_string(c.job->reqNo));
        // Copied before Send, which takes over the caller's reference; the job may no longer exist
        // afterwards.
        std::string body = c.job->body;
        // The function key of a row is the request number in decimal for a redirect and the job
        // name for a TQL request.
        std::string funcKey = c.job->cls == "CTAJob_Redirect" ? std::to_string(c.job->reqNo) : c.job->name;
        int nPending = cache->GetPendingJobCount();
        host.Send(c.job);
        // A cached kind of request is tracked as pending and leaves a row with an empty answer at
        // once. Other requests leave neither trace and just pass through.
        EXPECT_EQ(cache->GetPendingJobCount() - nPending, c.cached ? 1 : 0);
        EXPECT_EQ(Stored(host, body, 0, funcKey.c_str()), c.cached ? "" : "<no row>");
    }
    EXPECT_EQ(session->sent.size(), 5u) << "every one of them went out";
}

TEST_F(CacheServiceTest, WildcardEntriesAndTheRedirectDefault) {
    StartNormal(CacheSyscfg(",\"NeedCache\":\"A.*,50;.*,0\""));
    // An age of 60 ms is past the 50 ms of A.* but far below 2000 ms, so the request going out
    // proves that the wildcard's own limit was applied.
    host.StoreAnswer("b1", 0, "A:Z", "x", 60, kDatacacheServiceNow);
    host.Send(NewTQL("A:Z", "b1"));
    EXPECT_EQ(session->sent.size(), 1u) << "A.* keeps answers 50 ms";
    // With ".*" in the table every redirect is cached; an unlisted number
    // stays fresh for the CTAJob_Redirect.* time-out of 2,000 ms.
    host.StoreAnswer("r1", 0, "4999", "y", 1900, kDatacacheServiceNow);
    host.Send(NewRedirect(4999, "r1"));
    // The count is still that of the TQL request above: the 1900 ms old answer was served without
    // sending. The 0 written after ".*" therefore does not act as a limit of 0 ms here.
    EXPECT_EQ(session->sent.size(), 1u);
    ASSERT_EQ(session->host.size(), 1u);
    EXPECT_EQ(session->host.back().body, "y");
}

// ---- Weak-network mode ----------------------------------------------------------------

TEST_F(CacheServiceTest, WeakModeFromConstructionUntilTheQuoteLogin) {
    // StartNormal would not do here, since it sets the mode and so hides the one the cache starts
    // with.
    Start();
    EXPECT_EQ(cache->GetWeakNetwork(), 1);
    std::string body = QuoteRequest("600000", 1);
    // At 60 s the answer is long stale, so on a live connection only weak mode still hands it out.
    host.StoreAnswer(body, 0, "4650", "old", 60000, kDatacacheServiceNow);
    host.Send(NewRedirect(4650, body));
    ASSERT_EQ(session->host.size(), 1u);
    EXPECT_EQ(session->host[0].body, "old");
    ASSERT_EQ(session->sent.size(), 1u) << "refreshed in the background";

    // The name of the session decides whether its login ends weak mode. A login on another session
    // leaves the mode at 1; the mixed-case name "hqSESSION" is accepted as the quote session.
    QSession other("TradeSession");
    cache->OnSessionLoginSuccess(&other);
    EXPECT_EQ(cache->GetWeakNetwork(), 1);
    QSession quote("hqSESSION");
    cache->OnSessionLoginSuccess(&quote);
    EXPECT_EQ(cache->GetWeakNetwork(), 0);
}

// The request is stale and hidden. In mode 1 it would be answered from the cache with nothing
// sent, as the last row of the decision table has it, so a request going out shows that 2 is
// treated like 0 here, although it is kept and reported as 2.
TEST_F(CacheServiceTest, ModeTwoCountsAsNotWeak) {
    Start();
    host.SetWeak("2");
    EXPECT_EQ(cache->GetWeakNetwork(), 2);
    std::string body = QuoteRequest("600001", 1);
    StandInMaintainSvr::hiddenKeys() = {"600001,1"};
    host.StoreAnswer(body, 0, "4650", "old", 60000, kDatacacheServiceNow);
    host.Send(NewRedirect(4650, body));
    EXPECT_EQ(session->host.size(), 0u);
    EXPECT_EQ(session->sent.size(), 1u);
    // Other keys of the memory cache change nothing.
    host.core->GetMemCacheCfg()->SetString("Network", "Other", "1", -1, false);
    EXPECT_EQ(cache->GetWeakNetwork(), 2);
}

TEST_F(CacheServiceTest, ARefreshThatCannotBeCreatedLeavesTheCachedAnswer) {
    Start();
    // Makes the session fail to create the refresh job. The host must still get its stored answer,
    // and no job may be left over.
    session->failCreateJob = true;
    std::string body = QuoteRequest("600002", 1);
    host.StoreAnswer(body, 0, "4650", "old", 60000, kDatacacheServiceNow);
    host.Send(NewRedirect(4650, body));
    EXPECT_EQ(session->host.size(), 1u);
    EXPECT_EQ(session->sent.size(), 0u);
    EXPECT_EQ(liveJobs(), 0);
}

// A failed job carries no answer: whatever its body holds (an engine once
// left the request there) is never stored, over a cached answer or none.
TEST_F(CacheServiceTest, AFailedAnswerIsNeverStored) {
    Start();
    const std::string cachedBody = QuoteRequest("600004", 1);
    host.StoreAnswer(cachedBody, 0, "4650", "old", 60000, kDatacacheServiceNow);
    host.Send(NewRedirect(4650, cachedBody));
    ASSERT_EQ(session->sent.size(), 1u);
    // TakeSent passes the session's reference to the test, so each taken job needs its own
    // Release; the liveJobs checks would count a forgotten one.
    QJob* pRefresh = session->TakeSent();
    // The body is filled in on purpose although the error type is set. Only the error may decide
    // that nothing is stored.
    session->Answer(pRefresh, cachedBody, 7, 10001, "timed out");
    pRefresh->Release();
    EXPECT_EQ(Stored(host, cachedBody, 0, "4650"), "old");

    host.SetWeak("0");
    const std::string newBody = QuoteRequest("600005", 1);
    host.Send(NewRedirect(4650, newBody));
    ASSERT_EQ(session->sent.size(), 1u);
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, newBody, 4, -1, "server error");
    pJob->Release();
    // The row itself exists because it was written when the request went out; the empty string
    // says that the failed answer did not get into it.
    EXPECT_EQ(Stored(host, newBody, 0, "4650"), "");
    EXPECT_EQ(liveJobs(), 0);
}

TEST_F(CacheServiceTest, BackgroundRefreshIsStoredAndDoesNotReachTheHost) {
    Start();
    std::string body = QuoteRequest("600003", 1);
    host.StoreAnswer(body, 0, "4650", "old", 60000, kDatacacheServiceNow);
    host.Send(NewRedirect(4650, body));
    ASSERT_EQ(session->sent.size(), 1u);
    host.clock.set(kDatacacheServiceNow + 100);
    QJob* pRefresh = session->TakeSent();
    session->Answer(pRefresh, "new");
    pRefresh->Release();
    // The one event is the old answer handed out when the request was made. The refresh only
    // updates the row, so the host sees "new" when it asks again.
    EXPECT_EQ(session->host.size(), 1u);
    EXPECT_EQ(Stored(host, body, 0, "4650"), "new");
    EXPECT_EQ(liveJobs(), 0);
}

TEST_F(CacheServiceTest, TheCacheFlagJoinsTheHostsJobData) {
    StartNormal();
    std::string body = QuoteRequest("600004", 1);
    host.StoreAnswer(body, 0, "4650", "a", 10, kDatacacheServiceNow);
    QJob* pJob = NewRedirect(4650, body);
    pJob->hasDataString = true;
    pJob->dataString = "{\"PageID\":\"3\",\"BatchID\":5}";
    host.Send(pJob);
    // The same request without job data: there is nothing to join, so the flag becomes the whole
    // object.
    host.Send(NewRedirect(4650, body));
    ASSERT_EQ(session->host.size(), 2u);
    const std::string& marked = session->host[0].dataString;
    EXPECT_EQ(JsonMember(marked, "PageID"), "3");
    EXPECT_EQ(JsonMember(marked, "BatchID"), "5");
    EXPECT_EQ(JsonMember(marked, "CacheFlag"), "1");
    // PageID, BatchID and CacheFlag: the host's own members survive and nothing else is added.
    EXPECT_EQ(JsonMemberCount(marked), 3);
    EXPECT_EQ(session->host[1].dataString, "{\"CacheFlag\":1}");
}

// Job data the flag cannot join (no object) is replaced by the flag alone,
// so a cached answer is never handed back looking like a fresh one.
TEST_F(CacheServiceTest, JobDataThatIsNoObjectGivesWayToTheCacheFlag) {
    StartNormal();
    // Broken text is mixed with valid JSON that is not an object, since a successful parse alone
    // is not enough to add a member.
    const char* const kData[] = {"", "{\"PageID\":", "null", "[1,2]", "[]", "7", "\"text\"", "true"};
    std::string body = QuoteRequest("600005", 1);
    host.StoreAnswer(body, 0, "4650", "a", 10, kDatacacheServiceNow);
    for (const char* pszData : kData) {
        SCOPED_TRACE(pszData);
        const std::size_t nHost = session->host.size();
        QJob* pJob = NewRedirect(4650, body);
        pJob->hasDataString = true;
        pJob->dataString = pszData;
        host.Send(pJob);
        ASSERT_EQ(session->host.size(), nHost + 1);
        EXPECT_EQ(session->host.back().body, "a");
        EXPECT_EQ(session->host.back().dataString, "{\"CacheFlag\":1}");
    }
}

// No security can be read from these bodies. The maintenance service is still asked, with an empty
// code and market 0, so the question ends in "|,0".
TEST_F(CacheServiceTest, ARequestWithoutSecurityAsksForTheEmptyKey) {
    Start();
    host.Send(NewRedirect(4652, std::string(48, 'k')));
    host.Send(NewTQL("4650", "q"));
    ASSERT_GE(StandInMaintainSvr::asked().size(), 1u);
    EXPECT_EQ(StandInMaintainSvr::asked()[0], "IfSubscribeStock|,0");
}

// The row is written when the request goes out, before there is an answer. The cache can then be
// queried by code key and replies with success and length 0.
TEST_F(CacheServiceTest, ANewRequestLeavesARowWithItsRequest) {
    StartNormal();
    std::string body = QuoteRequest("000001", 0);
    host.Send(NewRedirect(4650, body, 2));
    CCacheRecord record(cache);
    ASSERT_TRUE(record.QueryCache(RequestKey(body, 2).c_str(), "4650"));
    EXPECT_EQ(std::string(record.ReqData.begin(), record.ReqData.end()), body);
    EXPECT_TRUE(record.AnsData.empty());
    char buffer[8];
    // Carries the buffer size in and the length of the answer out, so it has to be set before each
    // call.
    unsigned nLength = sizeof buffer;
    EXPECT_EQ(cache->GetOpt("GetHQCacheData", 4650, "000001,0,2", buffer, &nLength), 0);
    EXPECT_EQ(nLength, 0u) << "found by its code key, no answer yet";
}

// New rows collect in an open transaction and are committed by the timer. A second connection sees
// only committed rows, which is why it counts 0 before the tick and 2 after it.
TEST_F(CacheServiceTest, RequestRowsReachTheFileOnTheTimersTick) {
    StartNormal();
    host.Send(NewRedirect(4650, QuoteRequest("000001", 0), 2));
    host.Send(NewRedirect(4650, QuoteRequest("000002", 0), 2));
    CppSQLite3DB peek;
    // Without the create flag a wrong path makes the open fail instead of leaving an empty new
    // database to count in.
    peek.open((host.host.tmp + "CacheData.db").c_str(), SQLITE_OPEN_READWRITE);
    const char* pszCount = "select count(*) from t_defcacheNewEx";
    EXPECT_EQ(peek.execScalar(pszCount, -1), 0) << "still in the cache's transaction";
    host.clock.set(kDatacacheServiceNow + 2000);
    host.core->OnTimer();
    EXPECT_EQ(peek.execScalar(pszCount, -1), 2);
}

// ---- Batches ----------------------------------------------------------------------------

TEST_F(CacheServiceTest, ABatchNumberIsHandedOutElevenTimesAtMost) {
    Start();
    // Moves well past the start, so that a batch begun while the host started cannot be the one
    // counted here.
    host.clock.set(kDatacacheServiceNow + 10000);
    int nFirst = 0;
    cache->GetOpt("GetBatchID", &nFirst);
    for (int i = 1; i < 11; ++i) {
        host.clock.set(kDatacacheServiceNow + 10000 + 10 * i);
        int n = 0;
        cache->GetOpt("GetBatchID", &n);
        EXPECT_EQ(n, nFirst) << "call " << i + 1;
    }
    host.clock.set(kDatacacheServiceNow + 10000 + 110);
    int nTwelfth = 0;
    cache->GetOpt("GetBatchID", &nTwelfth);
    EXPECT_EQ(nTwelfth, nFirst + 1);
}

// Calls 150 ms apart keep the batch alive even at 1050 ms, so age alone does not end it. The next
// call comes 300 ms after the last, at 1350 ms, and gets a new number. That is only the ninth
// call, so the limit of eleven plays no part.
TEST_F(CacheServiceTest, APauseAfterTheFirstSecondStartsANewBatch) {
    Start();
    host.clock.set(kDatacacheServiceNow + 10000);
    int nBatch = 0;
    cache->GetOpt("GetBatchID", &nBatch);
    int n = 0;
    for (int t = 150; t <= 1050; t += 150) {
        host.clock.set(kDatacacheServiceNow + 10000 + t);
        cache->GetOpt("GetBatchID", &n);
        EXPECT_EQ(n, nBatch) << "at " << t;
    }
    host.clock.set(kDatacacheServiceNow + 10000 + 1350);
    cache->GetOpt("GetBatchID", &n);
    EXPECT_EQ(n, nBatch + 1);
}

// ---- Merging ---------------------------------------------------------------------------

TEST_F(CacheServiceTest, ThreeMergedRequestsAreAnsweredByOne) {
    StartNormal();
    std::string body = QuoteRequest("600519", 1);
    QJob* pFirst = NewRedirect(4650, body);
    host.Send(pFirst);
    host.Send(NewRedirect(4650, body));
    host.Send(NewRedirect(4650, body));
    ASSERT_EQ(session->sent.size(), 1u);
    // The second and third requests were taken over by the cache and wait for the first; they are
    // neither sent nor answered yet.
    EXPECT_EQ(session->taken, 2);
    EXPECT_EQ(session->host.size(), 0u);

    host.clock.set(kDatacacheServiceNow + 50);
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, "QUOTE");
    pJob->Release();
    ASSERT_EQ(session->host.size(), 3u);
    for (const HostEvent& e : session->host) {
        EXPECT_EQ(e.event, 16);
        EXPECT_EQ(e.body, "QUOTE");
        EXPECT_EQ(e.errType, 0);
    }
    // The merged requests are served while the first one's answer passes through the cache, so the
    // caller of the first is told after them.
    EXPECT_EQ(session->host.back().job, pFirst) << "the first request's answer goes on last";
    EXPECT_EQ(Stored(host, body, 0, "4650"), "QUOTE");
    EXPECT_EQ(liveJobs(), 0);
}

// The pause of 1500 ms ends the batch, and requests merge only within one batch. The first is
// still unanswered, so its row has nothing to serve and the second goes out too.
TEST_F(CacheServiceTest, TheSameRequestInTwoBatchesIsSentTwice) {
    StartNormal();
    std::string body = QuoteRequest("600519", 1);
    host.Send(NewRedirect(4650, body));
    host.clock.set(kDatacacheServiceNow + 1500);
    host.Send(NewRedirect(4650, body));
    EXPECT_EQ(session->sent.size(), 2u);
}

// Type, code and text of the error are copied to the merged requests, which would otherwise go on
// waiting. The row keeps its empty answer.
TEST_F(CacheServiceTest, AnErrorReachesEveryMergedRequestAndIsNotStored) {
    StartNormal();
    std::string body = QuoteRequest("600519", 1);
    for (int i = 0; i < 3; ++i) host.Send(NewRedirect(4650, body));
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, "", 7, 10001, "lost");
    pJob->Release();
    ASSERT_EQ(session->host.size(), 3u);
    for (const HostEvent& e : session->host) {
        EXPECT_EQ(e.errType, 7);
        EXPECT_EQ(e.errCode, 10001);
        EXPECT_EQ(e.errInfo, "lost");
    }
    EXPECT_EQ(Stored(host, body, 0, "4650"), "");
    EXPECT_EQ(liveJobs(), 0);
}

// The wait of merged requests follows the time-out of the first job plus a grace. With 3000 ms
// they are still waiting at 4900 and given up at 6000. Only the two merged ones get the error; the
// first job belongs to the session, which still holds it.
TEST_F(CacheServiceTest, MergedRequestsOfAFirstRequestThatNeverEndsTimeOut) {
    StartNormal();
    std::string body = QuoteRequest("600519", 1);
    QJob* pFirst = NewRedirect(4650, body);
    pFirst->timeOut = 3000;
    host.Send(pFirst);
    host.Send(NewRedirect(4650, body));
    host.Send(NewRedirect(4650, body));
    host.clock.set(kDatacacheServiceNow + 4900);
    host.core->OnTimer();
    EXPECT_EQ(session->host.size(), 0u) << "within the job time-out and the grace";
    host.clock.set(kDatacacheServiceNow + 6000);
    host.core->OnTimer();
    ASSERT_EQ(session->host.size(), 2u);
    for (const HostEvent& e : session->host) {
        EXPECT_EQ(e.errType, 7);
        EXPECT_EQ(e.errCode, 10001);
        EXPECT_EQ(Utf8(e.errInfo), "作业超时");
    }
    // A late answer of the first request still reaches its caller, once.
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, "late");
    pJob->Release();
    // Two time-outs and one late answer make three events: requests that were given up are not
    // answered a second time.
    ASSERT_EQ(session->host.size(), 3u);
    EXPECT_EQ(session->host.back().body, "late");
    EXPECT_EQ(liveJobs(), 0);
}

// Without a time-out on the job the limit is 10000 ms, and it must be exceeded: at exactly 10000
// nothing happens, at 10001 the one merged request is given up. The expiry is called directly, so
// no other timer work takes part.
TEST_F(CacheServiceTest, WithoutJobTimeOutMergedRequestsWaitTenSeconds) {
    StartNormal();
    std::string body = QuoteRequest("600519", 1);
    host.Send(NewRedirect(4650, body));
    host.Send(NewRedirect(4650, body));
    host.clock.set(kDatacacheServiceNow + 10000);
    cache->ExpireMergedRequests();
    EXPECT_EQ(session->host.size(), 0u);
    host.clock.set(kDatacacheServiceNow + 10001);
    cache->ExpireMergedRequests();
    EXPECT_EQ(session->host.size(), 1u);
}

// ---- Storing answers ---------------------------------------------------------------

TEST_F(CacheServiceTest, AnExpiredRowGetsTheNewAnswerAndKeepsItsRequest) {
    StartNormal();
    std::string body = QuoteRequest("600000", 1);
    // The clock is turned back while the row is written, so that its times are 60 s old when the
    // request comes.
    host.clock.set(kDatacacheServiceNow - 60000);
    CCacheRecord old(cache);
    // The stored request "OLD" differs from the real body on purpose. Only so can the checks below
    // tell a row that kept its request from one that was written anew.
    ASSERT_TRUE(old.InsertFullData(RequestKey(body, 0).c_str(), "", "4650", {'O', 'L', 'D'}, {'x'}));
    host.clock.set(kDatacacheServiceNow);
    host.Send(NewRedirect(4650, body));
    ASSERT_EQ(session->sent.size(), 1u);
    host.clock.set(kDatacacheServiceNow + 300);
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, "fresh answer");
    pJob->Release();
    CCacheRecord row(cache);
    ASSERT_TRUE(row.QueryCache(RequestKey(body, 0).c_str(), "4650"));
    EXPECT_EQ(std::string(row.AnsData.begin(), row.AnsData.end()), "fresh answer");
    EXPECT_EQ(std::string(row.ReqData.begin(), row.ReqData.end()), "OLD");
    EXPECT_EQ(row.UpdateTime, kDatacacheServiceNow + 300);
    EXPECT_EQ(row.FullUpdateTime, kDatacacheServiceNow + 300);
    EXPECT_EQ(session->host.size(), 1u);
}

// Clearing deletes the row of the request under way. Its answer still reaches the host, but it
// only updates an existing row and does not create one, so cleared data does not come back.
TEST_F(CacheServiceTest, ClearingWhileARequestIsOnItsWay) {
    StartNormal();
    std::string body = QuoteRequest("600000", 1);
    host.Send(NewRedirect(4650, body));
    cache->SetOpt("ClearCache");
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, "answer");
    pJob->Release();
    ASSERT_EQ(session->host.size(), 1u);
    EXPECT_EQ(session->host[0].body, "answer");
    EXPECT_EQ(Stored(host, body, 0, "4650"), "<no row>");
}

// The answer has a 26-byte header followed by records of 68 bytes, at 26 and 94. Each record has
// its market in the first byte and its code from the third. The answer is stored once per security
// under "code,market,target", each time as the header and that one record.
TEST_F(CacheServiceTest, MultiSecurityAnswersAreSplitWhenStored) {
    StartNormal();
    std::string request(48, '\0');
    // The request number goes in low byte first: 4651 is 0x122B, so the bytes are 0x2B and 0x12.
    request[0] = static_cast<char>(4651 & 0xFF);
    request[1] = static_cast<char>(4651 >> 8);
    request[22] = 2;
    host.Send(NewRedirect(4651, request));
    std::string answer(26 + 2 * 68, '\0');
    answer[24] = 2;
    std::memcpy(&answer[26 + 2], "600000", 6);
    answer[26] = 1;
    std::memcpy(&answer[26 + 68 + 2], "000001", 6);
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, answer);
    pJob->Release();
    char buffer[128];
    unsigned nLength = sizeof buffer;
    EXPECT_EQ(cache->GetOpt("GetHQCacheData", 4651, "000001,0,0", buffer, &nLength), 0);
    // 94 bytes are the header and one record. The whole answer of 162 bytes would not even fit the
    // buffer.
    EXPECT_EQ(nLength, 26u + 68u);
    // The previous call left 94 here, so the buffer size has to be restored.
    nLength = sizeof buffer;
    EXPECT_EQ(cache->GetOpt("GetHQCacheData", 4651, "600000,1,0", buffer, &nLength), 0);
}

// ---- The answer-time switch -------------------------------------------------------------

struct AverageCase {
    int threshold;       // AverageUseTime; 0 means the default 300
    int secondAnswerMs;  // arrival of the second answer after the batch began
    int afterFirst;      // mode after the first answer (sent at 0, answered at 400)
    int afterSecond;     // mode after the second (sent at 300)
};

// The first request takes 400 ms, above the 250 ms that a threshold of 300 allows, and switches
// weak mode on. The second, sent at 300, brings the average down: answered at 400 it took 100 ms
// and the average of 250 just ends weak mode, while at 420 the average of 260 leaves it on.
TEST_F(CacheServiceTest, TheAverageAnswerTimeSwitchesWeakMode) {
    const AverageCase cases[] = {
        {300, 400, 1, 0},  // (400 + 100) / 2 = 250 <= 250
        {300, 420, 1, 1},  // (400 + 120) / 2 = 260
        {0, 400, 1, 0},    // the default threshold is 300
        {30, 420, 0, 0},   // 30 - 50 wraps: every answer ends at 0
    };
    for (const AverageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " second " << c.secondAnswerMs);
        // Each case gets a host of its own, because the average and the mode of one case would
        // otherwise carry over into the next.
        CacheHost local(kDatacacheServiceNow);
        std::string syscfg =
            CacheSyscfg("", ",\"HQ\":{\"ShortLink\":{\"AverageUseTime\":" + std::to_string(c.threshold) + "}}");
        ASSERT_EQ(local.Start(syscfg), 0);
        CDataCache* pCache = local.Cache();
        EXPECT_EQ(pCache->GetAverageUseTime(), c.threshold == 0 ? 300u : static_cast<DWORD>(c.threshold));
        // Starts from mode 0, so that a 1 after the first answer can only come from the measured
        // time.
        local.SetWeak("0");
        QSession* s = local.Session();
        local.Send(NewRedirect(4650, QuoteRequest("600000", 1)));
        local.clock.set(kDatacacheServiceNow + 300);
        // Another security, since an equal request in the same batch would be merged and there
        // would be no second answer time to average.
        local.Send(NewRedirect(4650, QuoteRequest("600001", 1)));
        ASSERT_EQ(s->sent.size(), 2u);
        QJob* pA = s->TakeSent();
        QJob* pB = s->TakeSent();
        local.clock.set(kDatacacheServiceNow + 400);
        s->Answer(pA, "a");
        EXPECT_EQ(pCache->GetWeakNetwork(), c.afterFirst);
        local.clock.set(kDatacacheServiceNow + c.secondAnswerMs);
        s->Answer(pB, "b");
        EXPECT_EQ(pCache->GetWeakNetwork(), c.afterSecond);
        pA->Release();
        pB->Release();
    }
}

// ---- Without a database ---------------------------------------------------------------

TEST_F(CacheServiceTest, WithoutAUsableDatabaseEveryRequestGoesOut) {
    // Directories take the place of both file names, and the entry inside keeps them from being
    // removed like an empty directory or replaced by a rename. They must exist before the start,
    // which is when the cache opens its database.
    fs::create_directories(host.host.tmp + "CacheData.db/x");
    fs::create_directories(host.host.tmp + "CacheData.db.bad/y");
    StartNormal();
    EXPECT_FALSE(cache->HasDatabase());
    std::string body = QuoteRequest("600000", 1);
    host.Send(NewRedirect(4650, body));
    host.Send(NewRedirect(4650, body));
    ASSERT_EQ(session->sent.size(), 1u) << "merging works without a database";
    QJob* pJob = session->TakeSent();
    session->Answer(pJob, "answer");
    pJob->Release();
    ASSERT_EQ(session->host.size(), 2u);
    EXPECT_EQ(session->host[0].body, "answer");
    EXPECT_EQ(session->host[1].body, "answer");
    // Five seconds later the first batch is over, so the request cannot be merged and only a
    // stored answer could keep it from going out.
    host.clock.set(kDatacacheServiceNow + 5000);
    host.Send(NewRedirect(4650, body));
    EXPECT_EQ(session->sent.size(), 1u) << "nothing was stored, so it goes out again";
    EXPECT_EQ(liveJobs(), 1) << "only the job the session holds";
}

}  // namespace

// ---- With the real quote-maintenance service --------------------------------------------

namespace {

TEST(CacheWithMaintenance, HiddenPagesComeFromTheQuoteMaintenance) {
    // Declared before the host, so the fixed time is in force when the services start and until
    // they have been destroyed.
    FakeClock clock(kDatacacheServiceNow);
    HostFixture host({CHQDataMaintainSvr::ClassInfo(), CDataCache::ClassInfo()});
    ASSERT_EQ(host.Start("{\"Public\":{\"LogLevel\":4,\"UserNewCache\":1,\"UseHQDataMaintain\":1}}"), 0);
    kiv::mobile::IDataService* pMaintain = host.Service("HQDataMaintainSvr");
    QSession* session = host.Session();
    // The security subscribed last becomes the current one. After both calls 000001 is on screen,
    // and 600000 is maintained in the background and so counts as hidden.
    pMaintain->SetOpt("SubscribeStock", "600000", 1, 0);
    pMaintain->SetOpt("SubscribeStock", "000001", 0, 0);
    // Weak mode (from the start): 600000 is maintained but not current.
    QJob* pHidden = NewRedirect(4650, QuoteRequest("600000", 1));
    // Execute, unlike Send of the other fixture, leaves the caller's reference alone, hence the
    // Release after each call.
    session->Execute(pHidden);
    pHidden->Release();
    ASSERT_EQ(session->host.size(), 1u);
    EXPECT_EQ(session->host[0].errCode, 200002);
    EXPECT_TRUE(session->sent.empty());
    QJob* pCurrent = NewRedirect(4650, QuoteRequest("000001", 0));
    session->Execute(pCurrent);
    pCurrent->Release();
    EXPECT_EQ(session->sent.size(), 1u) << "the current security is on screen";
    QJob* pOther = NewRedirect(4650, QuoteRequest("000002", 0));
    session->Execute(pOther);
    pOther->Release();
    EXPECT_EQ(session->sent.size(), 2u) << "a security nobody maintains is not hidden";
}

}  // namespace
