// End to end: the short-link pool with the real session manager and TA
// engine against the local market in this process, whose quote port plays
// a weak network.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_Util/MoreLinkSvc.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/market_rig.h"
#include "SessionManager/fakes.h"
#include "SessionManager/test_util.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "support/files.h"
#include "support/temp_dir.h"

using namespace kiv::mobile;

namespace {

void RegisterPool(IAppCore* pCore) { pCore->GetDataModel()->RegisterService(CMoreLinkSvc::ClassInfo()); }

class Notifier : public IMsgNotify {
public:
    void OnMsgNotify() override {
        { std::lock_guard<std::mutex> guard(lock); }
        ready.notify_all();
    }
    std::mutex lock;
    std::condition_variable ready;
};

struct Answer {
    int errType = -1, errCode = -1;
    std::string body;
};

class PoolMarketHost {
public:
    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;

    // shortLink: members of the pool's "HQ"/"ShortLink" settings, e.g.
    // "\"AverageUseTime\":800".
    explicit PoolMarketHost(const std::string& shortLink = "") : info(dir.path()) {
        market::MarketOptions options = bridgetest::QuoteMarketOptions();
        const std::int64_t nNow = market::EpochMsOf(market::MarketTime{kDay, kMorning});
        options.m_clock = [nNow] { return nNow; };
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        EXPECT_TRUE(m->Start(&error)) << error;
        const std::string port = std::to_string(m->QuotePort());
        const std::string host = "\" Address=\"127.0.0.1\" Port=\"" + port + "\" Weight=\"100\"/>";
        info.taapiXml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\">"
            "<ClusterGroup><Cluster ID=\"100\"><Host ID=\"1" +
            host +
            "</Cluster>"
            "<Cluster ID=\"1000\"><Host ID=\"1" +
            host + "<Host ID=\"2" + host +
            "</Cluster>"
            "</ClusterGroup></TAEngine></TAAPI>";
        kivtest::writeFile(
            info.home + "syscfg.json",
            "{\"Public\":{\"LogLevel\":4},\"HQ\":{\"UseHQShortLink\":1,\"ShortLink\":{" + shortLink + "}}}");
        core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &RegisterPool);
        EXPECT_EQ(core->Init(&info), 0);
        pool = static_cast<CMoreLinkSvc*>(core->GetDataService(nullptr, "MoreLinkSvc"));
    }
    ~PoolMarketHost() {
        if (core) core->Exit();
        core.reset();
        if (m) m->Stop();
    }

    // Connects the quote session and commits its login.
    ISession* LogIn() {
        IMBClient* pClient = core->CreateClient(0, "HQSession");
        pClient->SetUserInfo("guest", "guest", "0", 0);
        ISession* s = pClient->GetSession();
        s->SetOpt("PushQueueTag", 1);
        EXPECT_TRUE(s->Init(&notifier, 0, "100"));
        s->Connect();
        EXPECT_TRUE(WaitUntil([&] { return s->IsConnected() != FALSE; }));
        SessionEvent e{};
        while (s->PopEvent(&e))
            if (e.pJob) e.pJob->Release();
        s->CommitLoginSuccess();
        return s;
    }
    std::string KLineRequest(const market::Security& stock) {
        return bridgetest::KLineRequestBody(stock, market::kDay, 20);
    }
    const market::Security& Stock(int nIndex) {
        int n = 0;
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind == market::Kind::kStock && s.m_nSetcode == 1 && n++ == nIndex) return s;
        }
        return m->Universe().All().front();
    }
    void Send(ISession* s, const std::string& body, int nTarget = 0) {
        kiv::taapi::IJob* pJob = s->CreateJob("CTAJob_Redirect", 0, 5);
        pJob->Set("ReqNo", 4654);
        pJob->Set("Target", nTarget);
        pJob->Set("Body", body.data(), static_cast<int>(body.size()));
        EXPECT_EQ(s->Execute(pJob), 0);
        pJob->Release();
    }
    // The next n answers of the session (fewer when they do not come).
    std::vector<Answer> Answers(ISession* s, std::size_t n, int nSeconds = 20) {
        std::vector<Answer> answers;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        while (answers.size() < n) {
            SessionEvent e{};
            if (s->PopEvent(&e)) {
                if (e.nEvent == E_JobComplete && e.pJob) {
                    Answer a;
                    e.pJob->Get("ErrType", &a.errType);
                    e.pJob->Get("ErrCode", &a.errCode);
                    const char* pBody = nullptr;
                    int nLength = 0;
                    if (e.pJob->Get("Body", &pBody, &nLength) && pBody)
                        a.body.assign(pBody, static_cast<std::size_t>(nLength));
                    answers.push_back(a);
                }
                if (e.pJob) e.pJob->Release();
                continue;
            }
            std::unique_lock<std::mutex> guard(notifier.lock);
            if (notifier.ready.wait_until(
                    guard, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50))) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() > deadline)
                break;
        }
        return answers;
    }
    static bool WaitUntil(const std::function<bool()>& condition, int nSeconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool Weak() { return pool->GetSnapshot().bWeakNetwork; }

    kivtest::TempDir dir;
    kivtest::FakeAppInfo info;
    std::unique_ptr<market::CMarket> m;
    std::unique_ptr<CAppCore> core;
    CMoreLinkSvc* pool = nullptr;
    Notifier notifier;
};

// The limits and delays stand far apart, so that a loaded machine, which
// slows every answer, judges them as a quiet one does: slow answers take
// 3 s against a limit of 1.5 s (1.2 s on average), normal ones 100 ms. The
// links stay connected for a minute without requests, however long the
// second link takes to connect.
TEST(LinkPoolLoopback, SlowAnswersSwitchToTwoShortLinksPinnedToTheBalancedHostAndBack) {
    PoolMarketHost host("\"AverageUseTime\":1200,\"OneReqMaxUseTime\":1500,\"ShortLinkFreeDisCon\":60");
    ASSERT_NE(host.pool, nullptr);
    host.m->QuoteServer()->SetAnswerDelay(3000);
    ISession* s = host.LogIn();
    ISessionManager* pManager = host.core->GetSessionManager();
    ISession* pBalance = pManager->FindSession("ShortLink_Balance");
    ASSERT_NE(pBalance, nullptr);
    ASSERT_TRUE(PoolMarketHost::WaitUntil(
        [&] { return !host.pool->GetSnapshot().strHostID.empty() && host.pool->GetSnapshot().nErrorCount == 0; }));
    char szBalanceHost[32] = {};
    pBalance->GetOpt("HostID", szBalanceHost, static_cast<int>(sizeof szBalanceHost));
    EXPECT_EQ(host.pool->GetSnapshot().strHostID, szBalanceHost);

    // A slow answer on the main link switches the mode on.
    const std::string first = host.KLineRequest(host.Stock(0));
    host.Send(s, first);
    std::vector<Answer> answers = host.Answers(s, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body, host.m->Answers().KLines4654(first).m_body);
    EXPECT_TRUE(host.Weak());
    EXPECT_EQ(host.pool->GetSnapshot().nLinkJobs, 0);

    // Two requests then travel on two short links and come back through the
    // main session with the market's bars.
    const std::string second = host.KLineRequest(host.Stock(1));
    const std::string third = host.KLineRequest(host.Stock(2));
    host.Send(s, second);
    host.Send(s, third);
    answers = host.Answers(s, 2);
    ASSERT_EQ(answers.size(), 2u);
    std::vector<std::string> bodies = {answers[0].body, answers[1].body};
    std::sort(bodies.begin(), bodies.end());
    std::vector<std::string> expected = {host.m->Answers().KLines4654(second).m_body,
                                         host.m->Answers().KLines4654(third).m_body};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bodies, expected);
    EXPECT_EQ(host.pool->GetSnapshot().nLinkJobs, 2);
    for (const char* pszName : {"XXXXXX_ShortLink_0", "XXXXXX_ShortLink_1"}) {
        ISession* pLink = pManager->FindSession(pszName);
        ASSERT_NE(pLink, nullptr) << pszName;
        char szHost[32] = {};
        pLink->GetOpt("HostID", szHost, static_cast<int>(sizeof szHost));
        EXPECT_STREQ(szHost, szBalanceHost) << pszName;
    }

    // A normal network: answers within the limits bring the mode back off,
    // and requests return to the main connection.
    host.m->QuoteServer()->SetAnswerDelay(100);
    for (int i = 0; i < 30 && host.Weak(); ++i) {
        host.Send(s, host.KLineRequest(host.Stock(3)));
        ASSERT_EQ(host.Answers(s, 1).size(), 1u);
    }
    EXPECT_FALSE(host.Weak());
    const int nLinkJobs = host.pool->GetSnapshot().nLinkJobs;
    host.Send(s, host.KLineRequest(host.Stock(4)));
    ASSERT_EQ(host.Answers(s, 1).size(), 1u);
    EXPECT_EQ(host.pool->GetSnapshot().nLinkJobs, nLinkJobs);
}

TEST(LinkPoolLoopback, ARefusedShortLinkAnswersItsParkedRequest20004) {
    PoolMarketHost host;
    host.m->QuoteServer()->SetAnswerDelay(500);
    ISession* s = host.LogIn();
    host.Send(s, host.KLineRequest(host.Stock(0)));
    ASSERT_EQ(host.Answers(s, 1).size(), 1u);
    ASSERT_TRUE(host.Weak());
    host.m->QuoteServer()->SetOpenRefusal("拒绝连接");
    host.Send(s, host.KLineRequest(host.Stock(1)));
    std::vector<Answer> answers = host.Answers(s, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].errType, 101);
    EXPECT_EQ(answers[0].errCode, 20004);
    EXPECT_EQ(answers[0].body, "");
}

}  // namespace
