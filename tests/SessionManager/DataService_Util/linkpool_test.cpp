// The short-link pool over fake sessions whose engine answers when the test
// says, with a fake clock: the window, what is taken, priority, the backlog,
// the links, the weak-network judgement, answers through the main session
// and the clean-up.
#include "SessionManager/DataService_Util/MoreLinkSvc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataCache.h"
#include "SessionManager/DataService_Util/link_fakes.h"

namespace {

using linktest::LinkHost;
using linktest::LinkJob;
using linktest::LinkSession;
using linktest::PoolCfg;
using linktest::Redirect;

const char* const kLimit = "\"UseReqLimit\":1";
const char* const kShortLinks = "\"UseHQShortLink\":1";

std::string OneStock(int nMarket, const std::string& code) {
    std::string body(40, '\0');
    const auto n = static_cast<std::int16_t>(nMarket);
    std::memcpy(body.data() + 2, &n, sizeof n);
    body.replace(4, code.size(), code);
    return body;
}

// The jobs on the wire that travelled on a short link (their job data is the
// link), and those executed on the main connection.
std::vector<LinkJob*> LinkJobs() {
    std::vector<LinkJob*> jobs;
    for (LinkJob* pJob : linktest::wire())
        if (pJob->jobData != 0) jobs.push_back(pJob);
    return jobs;
}
std::vector<LinkJob*> MainJobs() {
    std::vector<LinkJob*> jobs;
    for (LinkJob* pJob : linktest::wire())
        if (pJob->jobData == 0) jobs.push_back(pJob);
    return jobs;
}

// Sends a target-2 redirect on the main connection and answers it after
// nMs milliseconds.
void AnswerAfter(LinkHost& host, int nMs) {
    static int s_nCode = 100000;  // a security of its own: never answered from a cache
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, std::to_string(++s_nCode)), 2));
    host.Advance(nMs);
    host.main->Finish(pJob, "answer");
    pJob->Release();
}

class PoolTest : public ::testing::Test {
protected:
    void TearDown() override { CMoreLinkSvc::SetHostDraw(nullptr); }
};

TEST(LinkPool, BothSwitchesOffTakeNothing) {
    LinkHost host(PoolCfg("\"UseReqLimit\":0"));
    CMoreLinkSvc* pool = host.Start();
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    EXPECT_EQ(host.main->sent.size(), 1u) << "sent by the session itself";
    EXPECT_EQ(pool->SetOpt("OneStockStart", "600000", 1), 1);
    EXPECT_EQ(pool->SetOpt("OneStockEnd"), 1);
    EXPECT_EQ(pool->GetHouseTimer(), 0u);
    EXPECT_EQ(pool->GetWatchTimer(), 0u);
    EXPECT_EQ(pool->GetSnapshot().useTimes[0], 140) << "the ring starts at 150 - 10";
    pJob->Release();
}

TEST(LinkPool, ZeroSettingsTakeTheDefaultsAndTheSixthRequestWaitsForAnAnswer) {
    LinkHost host(PoolCfg(kLimit, "\"SendPendingNumMax\":0,\"DefClusterID\":\"\""));
    CMoreLinkSvc* pool = host.Start();
    const CMoreLinkSvc::Snapshot s = pool->GetSnapshot();
    EXPECT_EQ(s.nSendPendingMax, 5u);
    EXPECT_EQ(s.nAverageUseTime, 250u);
    EXPECT_EQ(s.nOneReqMaxUseTime, 350u);
    EXPECT_EQ(s.nMaxConnect, 15u);
    EXPECT_EQ(s.nFreeDisCon, 5u);
    EXPECT_EQ(s.nDelayJobTime, 3000u);
    EXPECT_EQ(s.strClusterID, "1000");
    for (std::int64_t n : s.useTimes) EXPECT_EQ(n, 240);
    EXPECT_TRUE(s.bUseReqLimit);
    EXPECT_FALSE(s.bUseHQShortLink);
    EXPECT_EQ(pool->GetHouseTimer(), 0u) << "no short links";
    EXPECT_NE(pool->GetWatchTimer(), 0u);

    std::vector<LinkJob*> jobs;
    for (int i = 0; i < 6; ++i) jobs.push_back(host.Send(Redirect(4654, OneStock(1, "60000" + std::to_string(i)), 2)));
    EXPECT_EQ(host.main->taken, 6);
    EXPECT_TRUE(host.main->sent.empty());
    ASSERT_EQ(MainJobs().size(), 5u);
    EXPECT_EQ(pool->GetSnapshot().nNormal, 1u);
    host.main->Finish(jobs[0], "first");
    ASSERT_EQ(MainJobs().size(), 6u);
    EXPECT_EQ(MainJobs().back(), jobs[5]);
    ASSERT_EQ(host.main->host.size(), 1u);
    EXPECT_EQ(host.main->host[0].body, "first");
    EXPECT_EQ(pool->GetSnapshot().nSendPending, 5u);
    for (LinkJob* pJob : jobs) pJob->Release();
}

TEST(LinkPool, JobsThatAreNeverTaken) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    struct Case {
        const char* what;
        const char* cls;
        const char* name;
    };
    for (const Case& c : {Case{"raw", "CTAJob_RAW", ""}, Case{"acl colon", "CTAJob_InetTQL", "ACL:CHECKUSER"},
                          Case{"acl dot", "CTAJob_InetTQL", "acl.CheckUser"}}) {
        SCOPED_TRACE(c.what);
        auto* pJob = new LinkJob(c.cls, 0, 5);
        pJob->name = c.name;
        const std::size_t nSent = host.main->sent.size();
        EXPECT_EQ(host.main->Execute(pJob), 0);
        EXPECT_EQ(host.main->sent.size(), nSent + 1);
        pJob->Release();
    }
    // Another TQL call is taken.
    auto* pTql = new LinkJob("CTAJob_InetTQL", 0, 5);
    pTql->name = "ZXG:QueryVer";
    const std::size_t nSent = host.main->sent.size();
    host.main->Execute(pTql);
    EXPECT_EQ(host.main->sent.size(), nSent);
    EXPECT_EQ(MainJobs().back(), pTql);
    pTql->Release();

    // Another session's jobs.
    host.core->CreateClient(0, "WTSession");
    LinkSession* other = host.Session("WTSession");
    LinkJob* pOther = Redirect(4654, OneStock(1, "600000"));
    other->Execute(pOther);
    EXPECT_EQ(other->sent.size(), 1u);
    pOther->Release();

    // The pool's own short-link job, should it pass through the session.
    AnswerAfter(host, 400);
    ASSERT_TRUE(host.Weak());
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    LinkSession* link = host.Session("XXXXXX_ShortLink_0");
    ASSERT_NE(link, nullptr);
    link->ComeUp();
    ASSERT_EQ(LinkJobs().size(), 1u);
    LinkJob* pLinkJob = LinkJobs()[0];
    const std::size_t nMainSent = host.main->sent.size();
    host.main->Execute(pLinkJob);
    EXPECT_EQ(host.main->sent.size(), nMainSent + 1);
    EXPECT_EQ(pool->GetSnapshot().nForward, 1u);
    pJob->Release();
}

TEST(LinkPool, WeakModeSendsTargetsZeroAndOneOnShortLinksAndTargetTwoOnTheMain) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    ASSERT_TRUE(host.Weak());
    const std::size_t nMain = MainJobs().size();
    LinkJob* pTwo = host.Send(Redirect(4654, OneStock(1, "600000"), 2));
    ASSERT_EQ(MainJobs().size(), nMain + 1);
    EXPECT_EQ(MainJobs().back(), pTwo);

    LinkJob* pZero = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    EXPECT_EQ(MainJobs().size(), nMain + 1);
    LinkSession* link = host.Session("XXXXXX_ShortLink_0");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->connects, 1) << "the link connects for its parked job";
    EXPECT_TRUE(LinkJobs().empty());
    link->ComeUp();
    EXPECT_EQ(link->state, kiv::mobile::SS_LoginOK) << "a short link commits its login on connect";
    ASSERT_EQ(LinkJobs().size(), 1u);
    LinkJob* pLinkJob = LinkJobs()[0];
    EXPECT_EQ(pLinkJob->reqNo, 4654);
    EXPECT_EQ(pLinkJob->target, 0);
    EXPECT_EQ(pLinkJob->body, pZero->body);
    EXPECT_EQ(pLinkJob->noTouch, 1);

    host.Advance(100);
    link->Finish(pLinkJob, "from the link");
    ASSERT_FALSE(host.main->host.empty());
    EXPECT_EQ(host.main->host.back().job, pZero);
    EXPECT_EQ(host.main->host.back().body, "from the link");
    EXPECT_EQ(host.main->host.back().errType, 0);
    EXPECT_EQ(pool->GetSnapshot().nForward, 0u);
    EXPECT_EQ(pool->GetSnapshot().nWindow, 1u) << "only the target-2 request is still out";
    pTwo->Release();
    pZero->Release();
}

TEST(LinkPool, TheMainLinkDownSendsRedirectsOnShortLinks) {
    LinkHost host(PoolCfg(kShortLinks));
    host.Start();
    host.main->connected = FALSE;
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 1));
    EXPECT_TRUE(MainJobs().empty());
    EXPECT_NE(host.Session("XXXXXX_ShortLink_0"), nullptr);
    LinkJob* pTql = new LinkJob("CTAJob_InetTQL", 0, 5);
    host.Send(pTql);
    EXPECT_EQ(MainJobs().size(), 1u) << "other jobs still go on the main session's client";
    pTql->Release();
    pJob->Release();
}

TEST(LinkPool, TheOpenSecurityGoesFirstNewestFirstUntilTheDelayEnds) {
    LinkHost host(PoolCfg(kLimit));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    ASSERT_TRUE(host.Weak());
    const std::size_t base = MainJobs().size();
    auto sent = [&](std::size_t n) { return MainJobs()[base + n]; };
    ASSERT_EQ(pool->SetOpt("OneStockStart", "600000", 1), 0);
    LinkJob* pOlder = host.Send(Redirect(4654, OneStock(1, "000001"), 2));
    LinkJob* p4680 = host.Send(Redirect(4680, OneStock(1, "600000"), 2));
    EXPECT_EQ(MainJobs().size(), base) << "the normal queue waits";
    std::vector<LinkJob*> first;
    for (int i = 0; i < 5; ++i) first.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 2)));
    ASSERT_EQ(MainJobs().size(), base + 5);
    EXPECT_EQ(sent(0), first[0]);
    LinkJob* p6 = host.Send(Redirect(4650, OneStock(1, "600000"), 2));
    LinkJob* p7 = host.Send(Redirect(4654, OneStock(1, "600000"), 2));
    host.main->Finish(first[0], "a");
    ASSERT_EQ(MainJobs().size(), base + 6);
    EXPECT_EQ(sent(5), p7) << "newest first";
    host.main->Finish(first[1], "b");
    ASSERT_EQ(MainJobs().size(), base + 7);
    EXPECT_EQ(sent(6), p6);
    host.main->Finish(first[2], "c");
    EXPECT_EQ(MainJobs().size(), base + 7) << "a 4680 is never a priority request";
    host.Advance(3001);
    host.main->Finish(first[3], "d");
    ASSERT_EQ(MainJobs().size(), base + 9) << "two slots free: the normal queue, oldest first";
    EXPECT_EQ(sent(7), pOlder);
    EXPECT_EQ(sent(8), p4680);
    for (LinkJob* pJob : first) pJob->Release();
    for (LinkJob* pJob : {pOlder, p4680, p6, p7}) pJob->Release();
}

TEST(LinkPool, TheSixteenthWaitingRequestCancelsThemAll) {
    LinkHost host(PoolCfg(kLimit));
    CMoreLinkSvc* pool = host.Start();
    std::vector<LinkJob*> jobs;
    for (int i = 0; i < 20; ++i) jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 2)));
    EXPECT_EQ(pool->GetSnapshot().nNormal, 15u);
    EXPECT_TRUE(host.main->host.empty());
    jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 2)));
    EXPECT_EQ(pool->GetSnapshot().nNormal, 0u);
    ASSERT_EQ(host.main->host.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(host.main->host[i].job, jobs[5 + i]) << i;
        EXPECT_EQ(host.main->host[i].errType, 101);
        EXPECT_EQ(host.main->host[i].errCode, 20001);
        EXPECT_EQ(host.main->host[i].errInfo, "请求撤销!");
    }
    EXPECT_EQ(MainJobs().size(), 5u) << "requests in flight are left to their answers";
    for (LinkJob* pJob : jobs) pJob->Release();
}

TEST(LinkPool, FifteenBusyLinksMakeASixteenthThenTheMainConnectionTakesOver) {
    LinkHost host(PoolCfg(kShortLinks, "\"SendPendingNumMax\":20"));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    ASSERT_TRUE(host.Weak());
    std::vector<LinkJob*> jobs;
    for (int i = 0; i < 16; ++i) {
        jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 0)));
        LinkSession* link = host.Session("XXXXXX_ShortLink_" + std::to_string(i));
        ASSERT_NE(link, nullptr) << i;
        link->ComeUp();
    }
    EXPECT_EQ(pool->GetSnapshot().nLinks, 16u);
    EXPECT_EQ(LinkJobs().size(), 16u);
    const std::size_t nMain = MainJobs().size();
    jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 0)));
    EXPECT_EQ(pool->GetSnapshot().nLinks, 16u);
    ASSERT_EQ(MainJobs().size(), nMain + 1);
    EXPECT_EQ(MainJobs().back(), jobs.back());
    // A link that answered is used again.
    LinkSession* first = host.Session("XXXXXX_ShortLink_0");
    first->Finish(LinkJobs()[0], "x");
    jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 0)));
    EXPECT_EQ(pool->GetSnapshot().nLinks, 16u);
    EXPECT_EQ(LinkJobs().size(), 17u);
    EXPECT_EQ(LinkJobs().back()->jobData, LinkJobs()[0]->jobData);
    for (LinkJob* pJob : jobs) pJob->Release();
}

TEST_F(PoolTest, TheHostComesFromTheManagerElseFromTheSeededDraw) {
    struct Case {
        int bestHost;
        CMoreLinkSvc::PFN_HOSTDRAW draw;
        const char* host;
    };
    const Case cases[] = {
        {9, nullptr, "9"},
        {0, [](unsigned, int) { return 0; }, "7"},
        {0, [](unsigned, int n) { return n - 1; }, "9"},
    };
    for (const Case& c : cases) {
        LinkHost host(PoolCfg(kShortLinks));
        linktest::managerState().bestHost = c.bestHost;
        CMoreLinkSvc::SetHostDraw(c.draw);
        CMoreLinkSvc* pool = host.Start();
        EXPECT_EQ(pool->GetSnapshot().strHostID, c.host);
        EXPECT_NE(pool->GetHouseTimer(), 0u);
    }
    CMoreLinkSvc::SetHostDraw(nullptr);
    LinkHost host(PoolCfg(kShortLinks, "\"DefClusterID\":\"100\""));
    EXPECT_EQ(host.Start()->GetSnapshot().strHostID, "1") << "one host: the default draw has one choice";
}

TEST(LinkPool, TheBalanceLinkConnectsAtLoginAndPinsLaterLinksToItsHost) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    LinkSession* balance = host.Session("ShortLink_Balance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->connects, 0);
    pool->OnSessionLoginSuccess(host.main);
    EXPECT_EQ(balance->connects, 1);
    balance->options["HostID"] = "12";
    balance->ComeUp();
    EXPECT_EQ(pool->GetSnapshot().strHostID, "12");
    EXPECT_EQ(pool->GetSnapshot().nErrorCount, 0u);
    AnswerAfter(host, 400);
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    ASSERT_NE(host.Session("XXXXXX_ShortLink_0"), nullptr);
    EXPECT_EQ(host.Session("XXXXXX_ShortLink_0")->options["HostID"], "12");
    pJob->Release();
}

// ---- Network quality ---------------------------------------------------------------

TEST(LinkPoolNetwork, AnswerTimesMoveTheRingAndTheMode) {
    struct Step {
        int ms;
        std::int64_t average;  // of the ring after the answer
        bool weak;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
        int memCache;  // "Network"/"WeakNetwork" at the end; 0 also when never written
    };
    const std::vector<Row> rows = {
        {"20 ms is not measured", {{20, 240, false}}, 0},
        {"one answer over 350 ms switches at once", {{400, (240 * 7 + 400) / 8, true}}, 1},
        {"two of 300 ms raise the average over 250", {{300, 247, false}, {300, 255, true}}, 1},
        {"a fast answer after a slow one switches back", {{400, 260, true}, {100, 242, false}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LinkHost host(PoolCfg(kLimit));
        CMoreLinkSvc* pool = host.Start();
        for (const Step& step : row.steps) {
            AnswerAfter(host, step.ms);
            const CMoreLinkSvc::Snapshot s = pool->GetSnapshot();
            std::int64_t nSum = 0;
            for (std::int64_t n : s.useTimes) nSum += n;
            EXPECT_EQ(nSum / 8, step.average) << step.ms;
            EXPECT_EQ(host.Weak(), step.weak) << step.ms;
            EXPECT_EQ(s.nWindow, 0u);
        }
        EXPECT_EQ(host.WeakNetworkValue(), row.memCache);
    }
}

TEST(LinkPoolNetwork, TheAnswerCacheSeesTheModeThroughTheMemoryCache) {
    LinkHost host("{\"Public\":{\"LogLevel\":4,\"UserNewCache\":1},\"HQ\":{\"UseReqLimit\":1}}",
                  {CDataCache::ClassInfo(), CMoreLinkSvc::ClassInfo()});
    host.Start();
    auto* pCache = static_cast<CDataCache*>(host.core->GetDataService(nullptr, "DataCache"));
    ASSERT_NE(pCache, nullptr);
    ASSERT_TRUE(pCache->IsCacheEnabled());
    pCache->OnSessionLoginSuccess(host.main);
    ASSERT_EQ(pCache->GetWeakNetwork(), 0);
    AnswerAfter(host, 400);
    EXPECT_EQ(pCache->GetWeakNetwork(), 1);
    AnswerAfter(host, 100);
    AnswerAfter(host, 100);
    ASSERT_FALSE(host.Weak());
    EXPECT_EQ(pCache->GetWeakNetwork(), 0);
}

TEST(LinkPoolNetwork, FourLinkDropsWhileTheMainLinkIsUpForceTheModeOff) {
    LinkHost host(PoolCfg(kShortLinks, "\"SendPendingNumMax\":10"));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    std::vector<LinkJob*> jobs;
    for (int i = 0; i < 4; ++i) jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 0)));
    host.Session("XXXXXX_ShortLink_0")->ComeUp();
    EXPECT_EQ(pool->GetSnapshot().nErrorCount, 0u);
    for (int i = 0; i < 3; ++i) host.Session("XXXXXX_ShortLink_" + std::to_string(i + 1))->Fail();
    EXPECT_TRUE(host.Weak()) << "three drops";
    EXPECT_EQ(pool->GetSnapshot().nErrorCount, 3u);
    host.Session("XXXXXX_ShortLink_0")->Fail();
    EXPECT_FALSE(host.Weak());
    const CMoreLinkSvc::Snapshot s = pool->GetSnapshot();
    for (std::int64_t n : s.useTimes) EXPECT_EQ(n, 0);
    EXPECT_EQ(s.nErrorCount, 4u);
    // One connect sets the count back.
    AnswerAfter(host, 400);
    jobs.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 0)));
    host.Session("XXXXXX_ShortLink_4")->ComeUp();
    EXPECT_EQ(pool->GetSnapshot().nErrorCount, 0u);
    // Drops while the main link is down are not counted.
    host.main->connected = FALSE;
    host.Session("XXXXXX_ShortLink_4")->Fail();
    EXPECT_EQ(pool->GetSnapshot().nErrorCount, 0u);
    for (LinkJob* pJob : jobs) pJob->Release();
}

TEST(LinkPoolNetwork, AParkedRequestWhoseLinkFailsIsAnswered20004) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    const std::size_t nHost = host.main->host.size();
    host.Session("XXXXXX_ShortLink_0")->Fail();
    ASSERT_EQ(host.main->host.size(), nHost + 1);
    const kivtest::HostEvent& e = host.main->host.back();
    EXPECT_EQ(e.job, pJob);
    EXPECT_EQ(e.errType, 101);
    EXPECT_EQ(e.errCode, 20004);
    EXPECT_EQ(e.errInfo, "短链接链接失败");
    EXPECT_EQ(e.body, "");
    EXPECT_EQ(pool->GetSnapshot().nWindow, 0u) << "its slot closed";
    EXPECT_EQ(pool->GetSnapshot().nForward, 0u);
    pJob->Release();
}

// A link logs in before its parked request leaves; a request that comes in
// between takes a link of its own instead of a second place on that one.
TEST(LinkPoolNetwork, ALinkIsBusyFromTheMomentItsRequestIsParked) {
    LinkHost host(PoolCfg(kShortLinks));
    host.Start();
    AnswerAfter(host, 400);
    ASSERT_TRUE(host.Weak());
    LinkJob* pFirst = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    LinkSession* first = host.Session("XXXXXX_ShortLink_0");
    ASSERT_NE(first, nullptr);
    LinkJob* pSecond = nullptr;
    linktest::duringNextExecute() = [&] { pSecond = host.Send(Redirect(4654, OneStock(1, "600004"), 0)); };
    first->ComeUp();
    ASSERT_NE(pSecond, nullptr);
    LinkSession* second = host.Session("XXXXXX_ShortLink_1");
    ASSERT_NE(second, nullptr) << "the second request waits for a link of its own";
    ASSERT_EQ(LinkJobs().size(), 1u);
    EXPECT_EQ(LinkJobs()[0]->body, pFirst->body);
    second->ComeUp();
    ASSERT_EQ(LinkJobs().size(), 2u);
    EXPECT_EQ(LinkJobs()[1]->body, pSecond->body);
    EXPECT_NE(LinkJobs()[0]->jobData, LinkJobs()[1]->jobData) << "each on its own link";
    pFirst->Release();
    pSecond->Release();
}

TEST(LinkPoolNetwork, AStuckRedirectTurnsTheModeOnAtTheWatchOnceALinkHasConnected) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 2));
    host.Advance(2100);
    host.core->OnTimer();
    EXPECT_FALSE(host.Weak()) << "no link has connected yet";
    pool->OnSessionLoginSuccess(host.main);
    host.Session("ShortLink_Balance")->ComeUp();
    host.Advance(2100);
    host.core->OnTimer();
    EXPECT_TRUE(host.Weak());
    EXPECT_EQ(host.WeakNetworkValue(), 1);
    pJob->Release();
}

TEST(LinkPoolNetwork, AnEngineTimeOutFreesItsWindowSlot) {
    LinkHost host(PoolCfg(kLimit, "\"SendPendingNumMax\":1"));
    CMoreLinkSvc* pool = host.Start();
    LinkJob* pFirst = host.Send(Redirect(4654, OneStock(1, "600000"), 2));
    LinkJob* pSecond = host.Send(Redirect(4654, OneStock(1, "600001"), 2));
    EXPECT_EQ(MainJobs().size(), 1u);
    host.main->Finish(pFirst, "", 7, -3, "超时");
    ASSERT_EQ(MainJobs().size(), 2u);
    EXPECT_EQ(MainJobs()[1], pSecond);
    EXPECT_EQ(host.main->host.back().errInfo, "超时");
    EXPECT_EQ(pool->GetSnapshot().nSendPending, 1u);
    pFirst->Release();
    pSecond->Release();
}

// ---- Answers and clean-up -----------------------------------------------------------

TEST(LinkPool, AnAnswerAfterTheEndOfThePageIsDroppedAndTheRequesterWasCancelled) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    pool->SetOpt("OneStockStart", "600000", 1);
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    LinkSession* link = host.Session("XXXXXX_ShortLink_0");
    link->ComeUp();
    ASSERT_EQ(LinkJobs().size(), 1u);
    const std::size_t nHost = host.main->host.size();
    EXPECT_EQ(pool->SetOpt("OneStockEnd"), 0);
    ASSERT_EQ(host.main->host.size(), nHost + 1);
    EXPECT_EQ(host.main->host.back().job, pJob);
    EXPECT_EQ(host.main->host.back().errInfo, "请求撤销!");
    EXPECT_EQ(link->exits, 1) << "a connected link with a request out is closed";
    link->Finish(LinkJobs()[0], "late");
    EXPECT_EQ(host.main->host.size(), nHost + 1) << "the late answer is dropped";
    pJob->Release();
}

TEST(LinkPool, AnAnswerWithAnotherRequestNumberKeepsTheLinkJobsNumberAndErrorsComeWithoutBody) {
    LinkHost host(PoolCfg(kShortLinks));
    host.Start();
    AnswerAfter(host, 400);
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    LinkSession* link = host.Session("XXXXXX_ShortLink_0");
    link->ComeUp();
    LinkJobs()[0]->reqNo = 4655;
    link->Finish(LinkJobs()[0], "body");
    EXPECT_EQ(host.main->host.back().reqNo, 4655);
    EXPECT_EQ(host.main->host.back().body, "body");

    LinkJob* pSecond = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    ASSERT_EQ(LinkJobs().size(), 2u);
    pSecond->body = "request";
    link->Finish(LinkJobs()[1], "error text", 4, 17, "服务器错误");
    EXPECT_EQ(host.main->host.back().job, pSecond);
    EXPECT_EQ(host.main->host.back().errCode, 17);
    EXPECT_EQ(host.main->host.back().errType, 4);
    EXPECT_EQ(host.main->host.back().errInfo, "服务器错误");
    EXPECT_EQ(host.main->host.back().body, "");
    pJob->Release();
    pSecond->Release();
}

TEST(LinkPool, AnIdleLinkIsClosedAfterTwentyFiveSecondsAndDroppedOnceDown) {
    LinkHost host(PoolCfg(kShortLinks));
    CMoreLinkSvc* pool = host.Start();
    AnswerAfter(host, 400);
    LinkJob* pJob = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    LinkSession* link = host.Session("XXXXXX_ShortLink_0");
    link->ComeUp();
    link->Finish(LinkJobs()[0], "x");
    host.Advance(20000);
    host.core->OnTimer();
    EXPECT_EQ(link->exits, 0) << "20 s idle";
    host.Advance(6000);
    host.core->OnTimer();
    EXPECT_EQ(link->exits, 1) << "26 s idle";
    EXPECT_EQ(pool->GetSnapshot().nLinks, 1u) << "closed, still listed";
    host.Advance(6000);
    host.core->OnTimer();
    EXPECT_EQ(pool->GetSnapshot().nLinks, 0u);
    EXPECT_EQ(linktest::managerState().destroyed, std::vector<std::string>{"XXXXXX_ShortLink_0"});
    pJob->Release();
}

TEST(LinkPool, DestructionAnswersWaitingRequests) {
    LinkHost host(PoolCfg(kShortLinks), {});
    host.Start();
    auto* pool = new CMoreLinkSvc(nullptr, host.core.get());
    host.pool = pool;
    kiv::mobile::IEventHook* pHook = pool;
    AnswerAfter(host, 400);
    ASSERT_TRUE(host.Weak());
    LinkJob* pParked = host.Send(Redirect(4654, OneStock(1, "600000"), 0));
    std::vector<LinkJob*> queued;
    for (int i = 0; i < 5; ++i) queued.push_back(host.Send(Redirect(4654, OneStock(1, "600000"), 2)));
    ASSERT_EQ(pool->GetSnapshot().nNormal, 1u);
    const std::size_t nHost = host.main->host.size();
    kiv::mobile::IMBTimer* pTimer = pool;
    EXPECT_EQ(host.core->CountTimers(pTimer), 2);
    delete pool;
    host.pool = nullptr;
    EXPECT_EQ(host.core->CountTimers(pTimer), 0);
    ASSERT_EQ(host.main->host.size(), nHost + 2) << "the one in the queue and the parked one";
    EXPECT_EQ(host.main->host[nHost].job, queued.back());
    EXPECT_EQ(host.main->host[nHost + 1].job, pParked);
    for (std::size_t i = nHost; i < host.main->host.size(); ++i) {
        EXPECT_EQ(host.main->host[i].errCode, 20001);
        EXPECT_EQ(host.main->host[i].errInfo, "请求撤销!");
    }
    for (kiv::mobile::IEventHook* h : host.main->hooks) EXPECT_NE(h, pHook);
    pParked->Release();
    for (LinkJob* pJob : queued) pJob->Release();
}

}  // namespace
