// The quote-maintenance service: options, single-security and view
// subscriptions with their timer, and its session hooks (local answers,
// initial answers, answer checks, pushes fanned out per view, login).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quote_records.h"

using namespace kivtest;

namespace {

class HQMaintainTest : public ::testing::Test {
protected:
    void Start(int nMode = 2, const std::string& extraPublic = "") {
        ASSERT_EQ(host.Start(QuoteSyscfg(nMode, extraPublic)), 0);
        svc = host.svc;
        ASSERT_NE(svc, nullptr);
        session = host.S();
    }
    QuoteHost host;
    CHQDataMaintainSvr* svc = nullptr;
    QSession* session = nullptr;
};

// ---- Options -------------------------------------------------------------------------

TEST_F(HQMaintainTest, SubscriptionQueriesOfTheCache) {
    Start();
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "600000,1"), 1) << "no current security";
    svc->SetOpt("SubscribeStock", "600000", 1, 0);
    EXPECT_EQ(svc->GetOpt("IfSubscribeStock", "600000,1"), 0);
    EXPECT_EQ(svc->GetOpt("IfSubscribeStock", "600000,1,extra"), 0);
    EXPECT_EQ(svc->GetOpt("IfSubscribeStock", "600001,1"), 1);
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "600000,1"), 0);
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "000001,0"), 1);
    svc->SetOpt("MoreSubscribeStock", "GGVIEW7", "[{\"CODE\":\"000001\",\"SC\":0,\"LX\":0}]");
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "000001,0"), 0) << "on the current page";
    EXPECT_TRUE(svc->GetWantedKeys().empty()) << "a page view subscribes nothing";
    EXPECT_EQ(svc->GetOpt("SubsrcibeNum"), 1);
    EXPECT_EQ(svc->GetOpt("GetCurSetCode"), 1);
    EXPECT_EQ(svc->GetOpt("NoSuchKey"), 1);
}

TEST_F(HQMaintainTest, ASecondSubscriptionOfTheSameSecurityChangesNothing) {
    Start();
    svc->SetOpt("SubscribeStockEx", "600000", 1, 1, "param");
    ASSERT_EQ(RecordingService::told().size(), 1u);
    EXPECT_EQ(RecordingService::told()[0], "MoreLinkSvc:OneStockStart:600000,1,1,param");
    svc->SetOpt("SubscribeStock", "000001", 0, 0);
    EXPECT_EQ(RecordingService::told().back(), "MoreLinkSvc:OneStockStart:000001,0,0,");
    std::size_t nTold = RecordingService::told().size();
    svc->SetOpt("SubscribeStock", "600000", 1, 0);
    EXPECT_EQ(RecordingService::told().size(), nTold);
    EXPECT_EQ(svc->GetCurCode(), "000001");
    EXPECT_EQ(svc->GetOpt("SubsrcibeNum"), 2);
    // A request of the first, no longer current, security lies on a hidden page.
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "600000,1"), 1);
}

TEST_F(HQMaintainTest, UnsubscribingAnUnknownSecurityStillEmptiesThePage) {
    Start();
    svc->SetOpt("SubscribeStock", "600000", 1, 0);
    svc->SetOpt("MoreSubscribeStock", "GGVIEW1", "[{\"CODE\":\"000002\",\"SC\":0}]");
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "000002,0"), 0);
    svc->SetOpt("UnSubscribeStock", "999999", 1);
    EXPECT_EQ(RecordingService::told().back(), "MoreLinkSvc:OneStockEnd:999999,1");
    EXPECT_EQ(svc->GetOpt("IfCurPageStock", "000002,0"), 1);
    EXPECT_EQ(svc->GetCurCode(), "600000");
    svc->SetOpt("UnSubscribeStock", "600000", 1);
    EXPECT_EQ(svc->GetCurCode(), "");
    EXPECT_EQ(svc->GetCurSetCode(), -1);
    EXPECT_EQ(svc->GetOpt("SubsrcibeNum"), 0);
}

TEST(HQMaintainDisabled, WithoutTheSwitchNothingIsMaintained) {
    QuoteHost host;
    ASSERT_EQ(host.Start("{\"Public\":{\"UseHQDataMaintain\":0}}"), 0);
    host.svc->SetOpt("SubscribeStock", "600000", 1, 0);
    EXPECT_EQ(host.svc->GetOpt("SubsrcibeNum"), 0);
    EXPECT_TRUE(RecordingService::told().empty());
    host.svc->SetOpt("MoreSubscribeStock", "V1", "[{\"CODE\":\"600000\",\"SC\":1,\"LX\":0}]");
    EXPECT_EQ(host.svc->GetWantedKeys().size(), 1u) << "wanted subscriptions are still recorded";
    host.Advance(3);
    EXPECT_TRUE(host.S()->sent.empty());
    for (auto* h : host.S()->hooks) EXPECT_NE(h, static_cast<kiv::mobile::IEventHook*>(host.svc));
}

// ---- View subscriptions and their timer ---------------------------------------------

TEST_F(HQMaintainTest, ViewSubscriptionsAreSentOnceTwoSecondsOld) {
    Start();
    host.Adopt();
    session->DropSent();
    host.Advance(2);
    host.Advance(1);
    svc->SetOpt("MoreSubscribeStock", "V1",
                "[{\"CODE\":\"600000\",\"SC\":1,\"LX\":0},{\"CODE\":\"000001\",\"SC\":0,\"LX\":1},"
                "{\"CODE\":\"\",\"SC\":0}]");
    EXPECT_EQ(svc->GetWantedKeys(), (std::vector<std::string>{"V1,000001,0", "V1,600000,1"}));
    host.Advance(1);
    EXPECT_TRUE(host.SentOf(0, "FastHQ.Subscribe").empty()) << "the change is 1 s old";
    host.Advance(2);
    auto jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->cls, "CTAJob_InetTQL");
    EXPECT_EQ(SubscribeRows(jobs[0]->body), (std::vector<std::string>{"000001|0|1|1|1", "600000|1|0|1|1"}));
    EXPECT_EQ(svc->GetSentKeys(), svc->GetWantedKeys());
    EXPECT_EQ(svc->GetSecurityViews("600000,1"), std::vector<std::string>{"V1"});
    host.Advance(3);
    EXPECT_EQ(host.SentOf(0, "FastHQ.Subscribe").size(), 1u) << "nothing changed since";

    // The view drops one security.
    svc->SetOpt("MoreSubscribeStock", "V1", "[{\"CODE\":\"600000\",\"SC\":1,\"LX\":0}]");
    host.Advance(2);
    jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(SubscribeRows(jobs[1]->body), std::vector<std::string>{"000001|0|1|0|1"});
    EXPECT_EQ(svc->GetSentKeys(), std::vector<std::string>{"V1,600000,1"});
    EXPECT_TRUE(svc->GetSecurityViews("000001,0").empty());
}

TEST_F(HQMaintainTest, TwoViewsOfOneSecurityShareOneRow) {
    Start();
    host.Adopt();
    svc->SetOpt("MoreSubscribeStock", "VA", "[{\"CODE\":\"600519\",\"SC\":1,\"LX\":0}]");
    svc->SetOpt("MoreSubscribeStock", "VB", "[{\"CODE\":\"600519\",\"SC\":1,\"LX\":0}]");
    host.Advance(2);
    auto jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(SubscribeRows(jobs[0]->body), std::vector<std::string>{"600519|1|0|1|1"});
    EXPECT_EQ(svc->GetSentKeys(), std::vector<std::string>{"VA,600519,1"});
    EXPECT_EQ(svc->GetSecurityViews("600519,1"), (std::vector<std::string>{"VA", "VB"}));
    // The next pass after a change writes the second view's row.
    svc->SetOpt("MoreSubscribeStock", "VC", "[]");
    host.Advance(2);
    jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(SubscribeRows(jobs[1]->body), std::vector<std::string>{"600519|1|0|1|1"});
    EXPECT_EQ(svc->GetSentKeys(), (std::vector<std::string>{"VA,600519,1", "VB,600519,1"}));
}

TEST_F(HQMaintainTest, NoPushWantedAndTheCurrentSecurityAreLeftOut) {
    Start();
    host.Adopt();
    svc->SetOpt("SubscribeStock", "600000", 1, 0);
    svc->SetOpt("MoreSubscribeStock", "V1",
                "[{\"CODE\":\"600000\",\"SC\":1},{\"CODE\":\"000001\",\"SC\":0,\"PushFlag\":0},"
                "{\"CODE\":\"000002\",\"SC\":0,\"PushFlag\":1}]");
    host.Advance(2);
    auto jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(SubscribeRows(jobs[0]->body), std::vector<std::string>{"000002|0|0|1|1"});
    EXPECT_EQ(svc->GetSentKeys(), std::vector<std::string>{"V1,000002,0"});
}

TEST_F(HQMaintainTest, LoginAndClientChangeSendTheWholeList) {
    Start();
    host.Adopt();
    svc->SetOpt("MoreSubscribeStock", "VA", "[{\"CODE\":\"600519\",\"SC\":1,\"LX\":0}]");
    svc->SetOpt("MoreSubscribeStock", "VB", "[{\"CODE\":\"600519\",\"SC\":1,\"LX\":0}]");
    host.Advance(2);
    svc->SetOpt("MoreSubscribeStock", "VC", "[]");
    host.Advance(2);
    session->DropSent();

    svc->OnLoginSuccess(session);
    auto jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(SubscribeRows(jobs[0]->body), std::vector<std::string>{"600519|1|0|1|1"});
    EXPECT_EQ(svc->GetSecurityViews("600519,1"), (std::vector<std::string>{"VA", "VB"}));

    QSession other("Other");
    EXPECT_EQ(svc->OnLoginSuccess(&other), 0);
    EXPECT_EQ(host.SentOf(0, "FastHQ.Subscribe").size(), 1u) << "only the service's own session";

    // A change of client: everything off on the old session, then on again.
    svc->SetOpt("SubscribeStock", "000001", 0, 0);
    kiv::mobile::IMBClient* pOther = host.core->CreateClient(0, "HQSession2");
    QSession* pNew = currentManager()->sessions["HQSession2"];
    svc->SetOpt("SetCurClient", pOther);
    jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(SubscribeRows(jobs[1]->body), (std::vector<std::string>{"600519|1|0|0|1", "600519|1|0|0|1"}));
    EXPECT_EQ(SubscribeRows(jobs[2]->body), std::vector<std::string>{"000001|0|0|0|3"});
    EXPECT_EQ(svc->GetCurCode(), "") << "the single security was unsubscribed";
    ASSERT_EQ(pNew->sent.size(), 1u);
    EXPECT_EQ(SubscribeRows(pNew->sent[0]->body), std::vector<std::string>{"600519|1|0|1|1"});
    EXPECT_EQ(svc->GetSession(), pNew);
}

// ---- Answers from the maintained state ------------------------------------------------

TEST_F(HQMaintainTest, AQuoteRequestIsAnsweredFromTheState) {
    Start();
    Quote q;
    host.Prime("600000", 1, q, -1, -1);
    std::string answer = QuoteAnswer("600000", 1, q);
    std::size_t nHost = session->host.size();
    EXPECT_FALSE(host.Exchange(4650, QuoteRequest42("600000", 1), "unused"));
    ASSERT_EQ(session->host.size(), nHost + 1);
    EXPECT_EQ(session->host.back().event, 16);
    EXPECT_EQ(session->host.back().body, answer);
    // Requests marked as the cache's refresh go out.
    EXPECT_TRUE(host.Exchange(4650, QuoteRequest42("600000", 1), answer, "{\"CacheReq\":1}"));
    EXPECT_TRUE(host.Exchange(4650, QuoteRequest42("600000", 1), answer, "{\"NoUpdate\":1}"));
    // The option reads the same answer.
    std::vector<char> buffer(answer.size());
    int nLength = static_cast<int>(buffer.size());
    std::string request = QuoteRequest42("600000", 1);
    EXPECT_EQ(svc->GetOpt("GetHQInfo", request.c_str(), buffer.data(), &nLength), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), answer);
    nLength = 10;
    svc->GetOpt("GetHQInfo", request.c_str(), buffer.data(), &nLength);
    EXPECT_EQ(nLength, static_cast<int>(answer.size())) << "the needed length when it does not fit";
    nLength = 77;
    std::string other = QuoteRequest42("000001", 0);
    svc->GetOpt("GetHQInfo", other.c_str(), buffer.data(), &nLength);
    EXPECT_EQ(nLength, 77) << "unchanged for a security not maintained";
}

TEST_F(HQMaintainTest, KLineRequestsAreAnsweredOnlyForPeriodFour) {
    Start();
    host.Prime("600000", 1, Quote{}, -1, -1);
    std::string bars = BarAnswer("600000", 1, 3);
    EXPECT_TRUE(host.Exchange(4654, BarRequest("600000", 1, 4), bars));
    const char* pszLocal = "{\"OperType\":\"GetFXT\"}";
    std::size_t nHost = session->host.size();
    EXPECT_FALSE(host.Exchange(4654, BarRequest("600000", 1, 4), "", pszLocal));
    ASSERT_EQ(session->host.size(), nHost + 1);
    EXPECT_EQ(session->host.back().body, bars);
    EXPECT_TRUE(host.Exchange(4654, BarRequest("600000", 1, 5), bars, pszLocal));
}

TEST_F(HQMaintainTest, TickRequestsOfMoreThan99AreNeitherAnsweredNorRecorded) {
    Start();
    host.Prime("600000", 1, Quote{}, 30, -1);
    EXPECT_FALSE(host.Exchange(4655, TickRequest("600000", 1, 99, true), "")) << "held ticks answer";
    std::string big = TickAnswer("600000", 1, 200, true);
    EXPECT_TRUE(host.Exchange(4655, TickRequest("600000", 1, 100, true), big));
    CMaintainData::ByteArray held;
    CMaintainData* pState = host.State("600000,1");
    pState->GetTickAnswer(nullptr, 0, held);
    pState->Release();
    EXPECT_EQ(GetI16(std::string(held.begin(), held.end()), 29), 30) << "the big answer was not taken";
}

TEST_F(HQMaintainTest, NothingIsMaintainedWhileTheCurrentSetcodeIsAboveOne) {
    Start();
    host.Prime("00700", 31, Quote{}, -1, -1);
    EXPECT_TRUE(host.Exchange(4650, QuoteRequest42("00700", 31), QuoteAnswer("00700", 31, Quote{})));
    CMaintainData* pState = host.State("00700,31");
    ASSERT_NE(pState, nullptr);
    EXPECT_FALSE(pState->HasQuote());
    CMaintainData::ByteArray request;
    pState->CopyArray(CMaintainData::kQuoteRequest, request);
    EXPECT_TRUE(request.empty());
    pState->Release();
}

// ---- Answer checks -----------------------------------------------------------------

TEST_F(HQMaintainTest, AnswerLengthsFollowTheirCounts) {
    Start();
    auto make = [](std::size_t n, std::vector<std::pair<int, int>> bytes) {
        std::string s(n, '\0');
        for (auto [at, v] : bytes) s[static_cast<std::size_t>(at)] = static_cast<char>(v);
        return s;
    };
    const struct {
        int func;
        std::string answer;
        bool ok;
        int required;
    } cases[] = {
        {4650, make(96, {}), true, 96},
        {4650, make(97, {}), false, 96},
        {4650, make(95, {}), false, -1},
        {4650, make(96 + 120 + 80 + 240 * 3 + 20 * 5, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 5}}), true, 1116},
        {4651, make(94, {}), true, 94},
        {4651, make(101, {{0, 3}, {4, 1}}), false, 106},
        {4651, make(200, {{0, 3}, {4, 1}}), true, 106},
        {4651, make(25, {}), false, -1},
        {4653, make(35 + 18 * 2 + 120, {{28, 1}, {33, 2}}), true, 191},
        {4653, make(52, {}), false, -1},
        {4654, make(33 + 36 * 1, {{27, 1}}), true, 69},
        {4655, make(39 + 18, {{29, 1}}), true, 57},
        {4655, make(39 + 18 + 1, {{29, 1}}), false, 57},
        {4680, make(99 + 20 * 5, {{24, 5}}), true, 199},
        {4680, make(34, {}), false, -1},
        {4652, make(3, {}), true, -1},
        {4671, make(1, {}), true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.func << " length " << c.answer.size());
        int nRequired = -2;
        EXPECT_EQ(svc->CheckAnswerLength(nullptr, c.func, nullptr, 0, c.answer.data(),
                                         static_cast<int>(c.answer.size()), &nRequired),
                  c.ok);
        if (c.func != 4652 && c.func != 4671) {
            EXPECT_EQ(nRequired, c.required);
        }
    }
    EXPECT_NE(readFile(host.host.log + "DataModule.log").find("数据错误 FuncID=4650"), std::string::npos);
}

TEST_F(HQMaintainTest, AServerAnswerOfTheWrongLengthIsNotDelivered) {
    Start();
    svc->SetOpt("SubscribeStock", "600000", 1, 0);
    std::string answer = QuoteAnswer("600000", 1, Quote{});
    answer.push_back('x');
    std::size_t nHost = session->host.size();
    EXPECT_TRUE(host.Exchange(4650, QuoteRequest42("600000", 1), answer));
    EXPECT_EQ(session->host.size(), nHost);
    CMaintainData* pState = host.State("600000,1");
    EXPECT_FALSE(pState->HasQuote());
    pState->Release();
    // A request the service did not record is not checked.
    EXPECT_TRUE(host.Exchange(4650, QuoteRequest42("000009", 0), "short"));
    EXPECT_EQ(session->host.back().body, "short");
}

TEST_F(HQMaintainTest, TheFirstQuoteSetsTheServerClockOffset) {
    Start();
    session->serverNow = kQuoteNowMs / 1000 + 100;  // the server runs 100 s ahead
    Quote q;
    q.time = 93450;  // 50 s after the local Beijing time
    host.Prime("600000", 1, q, -1, -1);
    EXPECT_EQ(svc->GetServerOffset(), 50) << "taken from the quote when it is recent";
    session->serverNow = kQuoteNowMs / 1000 + 3600;
    svc->SetOpt("SubscribeStock", "000001", 0, 0);
    host.Exchange(4650, QuoteRequest42("000001", 0), QuoteAnswer("000001", 0, q));
    EXPECT_EQ(svc->GetServerOffset(), 3600) << "a quote an hour old does not count";
}

// ---- Pushes ------------------------------------------------------------------------

std::string PushBody(const std::string& record) {
    std::string body(2, '\0');
    PutU16(body, 0, static_cast<unsigned>(record.size()));
    return body + record;
}

QJob* NewPush(int nType, const std::string& body) {
    auto* pJob = new QJob("CTAJob_Push", 77, 5);
    pJob->pushType = nType;
    pJob->pushBody = body;
    return pJob;
}

void DeliverPush(QSession* pSession, QJob* pJob) {
    kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_PUSH, pSession, pJob};
    pSession->OnRecvAfter(&e, FALSE);
    pJob->Release();
}

TEST_F(HQMaintainTest, APushReachesEveryViewOfItsSecurity) {
    Start();
    host.Adopt();
    svc->SetOpt("MoreSubscribeStock", "VA", "[{\"CODE\":\"600519\",\"SC\":1,\"LX\":0}]");
    svc->SetOpt("MoreSubscribeStock", "VB", "[{\"CODE\":\"600519\",\"SC\":1,\"LX\":0}]");
    host.Advance(2);
    svc->SetOpt("MoreSubscribeStock", "VC", "[]");
    host.Advance(2);
    std::size_t nHost = session->host.size();
    std::string body = PushBody(PushRecord("600519", 1, Quote{}));
    DeliverPush(session, NewPush(111, body));
    ASSERT_EQ(session->host.size(), nHost + 2);
    for (std::size_t i = 0; i < 2; ++i) {
        const HostEvent& e = session->host[nHost + i];
        EXPECT_EQ(e.event, 23);
        EXPECT_EQ(e.cls, "CTAJob_Push");
        EXPECT_EQ(e.body, body);
        EXPECT_EQ(e.pushType, 111);
        EXPECT_EQ(JsonMember(e.dataString, "ViewID"), i == 0 ? "VA" : "VB");
    }
    // Without a view the push is taken and dropped; other types pass.
    DeliverPush(session, NewPush(111, PushBody(PushRecord("000001", 0, Quote{}))));
    EXPECT_EQ(session->host.size(), nHost + 2);
    DeliverPush(session, NewPush(99, body));
    EXPECT_EQ(session->host.size(), nHost + 3);
    // A push that claims more bytes than it carries is dropped.
    std::string cut = body.substr(0, 50);
    DeliverPush(session, NewPush(111, cut));
    EXPECT_EQ(session->host.size(), nHost + 3);
    EXPECT_EQ(liveJobs(), static_cast<int>(session->sent.size())) << "no copy is kept";
}

// A failed subscription job is never read as an answer, whatever its body
// holds (an engine once left the request there).
TEST_F(HQMaintainTest, AFailedSubscriptionSwitchesTheStateToRefresh) {
    Start();
    host.Prime("600000", 1, Quote{}, 10, -1);
    auto jobs = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(SubscribeRows(jobs[0]->body), std::vector<std::string>{"600000|1|0|1|3"});
    CMaintainData* pState = host.State("600000,1");
    EXPECT_EQ(pState->GetMode(), 2);
    QJob* pJob = session->TakeSent(session->sent.size() - 1);
    std::size_t nHost = session->host.size();
    session->Answer(pJob, pJob->body, 7, 10001, "timeout");
    pJob->Release();
    EXPECT_EQ(session->host.size(), nHost) << "the subscription answer stops at the service";
    EXPECT_EQ(pState->GetMode(), 0);
    pState->Release();
}

// The service holds each job whose answer it waits for: one the network
// never finishes stays alive, so its address cannot pass to a later job
// whose answer would then be read as its own; the service lets go of it
// when it ends.
TEST_F(HQMaintainTest, JobsAwaitingAnAnswerAreHeldUntilTheyComeBack) {
    Start();
    host.Prime("600000", 1, Quote{}, 10, 3);
    session->DropSent();
    const int nHeld = liveJobs();
    EXPECT_GT(nHeld, 0) << "the subscription never answered";
    svc->SetOpt("SubscribeStock", "600001", 1, 0);
    QJob* pJob = NewRedirect(4650, QuoteRequest42("600001", 1));
    session->Execute(pJob);
    pJob->Release();
    ASSERT_FALSE(session->sent.empty());
    QJob* pQuote = session->TakeSent(session->sent.size() - 1);
    EXPECT_EQ(pQuote->refs, 2) << "the session's, now the test's, and the service's";
    std::size_t nOut = session->sent.size();
    session->DropSent();
    EXPECT_EQ(liveJobs(), nHeld + static_cast<int>(nOut) + 1) << "the jobs dropped unanswered are still held";
    session->Answer(pQuote, QuoteAnswer("600001", 1, Quote{}));
    EXPECT_EQ(pQuote->refs, 1) << "an answered job is let go";
    pQuote->Release();
    host.Stop();
    EXPECT_EQ(liveJobs(), 0) << "the service lets go of the rest when it ends";
}

TEST_F(HQMaintainTest, ALoginMakesTheStatesTakeTheirAnswersAgain) {
    Start();
    host.Prime("600000", 1, Quote{}, 10, 3);
    CMaintainData* pState = host.State("600000,1");
    EXPECT_TRUE(pState->HasQuote() && pState->HasTicks() && pState->HasMinutes());
    svc->OnLoginSuccess(session);
    EXPECT_FALSE(pState->HasQuote() || pState->HasTicks() || pState->HasMinutes());
    pState->Release();
    EXPECT_TRUE(host.Exchange(4650, QuoteRequest42("600000", 1), QuoteAnswer("600000", 1, Quote{})));
}

}  // namespace
