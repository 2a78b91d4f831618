// Opening, closing and reopening a session's link, on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session_fixture.h"

using namespace kiv::mobile;
using sessiontest::FakeTAJob;
using sessiontest::JobScript;
using sessiontest::SessionHost;

namespace {

// A script stays in force until another one replaces it for the class, so a single call makes a
// whole series of opens fail.
JobScript Failing(int nErrCode = 10005) {
    JobScript script;
    script.errType = 7;
    script.errCode = nErrCode;
    script.errInfo = "connect failed";
    return script;
}

// A held job stays open until the test finishes it by hand, which gives the test time to change
// options or move the clock while the open is under way.
JobScript Held() {
    JobScript script;
    script.hold = true;
    return script;
}

// The open jobs the session's client ran, in order.
std::vector<FakeTAJob*> OpensOf(SessionHost& host, ISession* s) {
    std::vector<FakeTAJob*> opens;
    for (const auto& e : host.engine.ExecutedJobs()) {
        // Comparing the client keeps out the opens of other sessions, such as the background one.
        // The pointers are borrowed from the engine's record, so callers do not release them.
        if (e.cls == "CTAJob_OpenEx" && e.job->client == s->GetClient()) opens.push_back(e.job);
    }
    return opens;
}

// The one record the session delivered.
sessiontest::Delivered OneRecord(SessionHost& host, ISession* s) {
    std::vector<sessiontest::Delivered> records = host.Take(s);
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. With no record the
    // caller gets an empty one, so its checks fail instead of reading past the end.
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? sessiontest::Delivered{} : records[0];
}

int SessionConnectCountOf(const std::vector<int>& events, int nEvent) {
    return static_cast<int>(std::count(events.begin(), events.end(), nEvent));
}

TEST(KivSessionConnect, HostThatNeverAnswersIsTriedTwiceThenWaits) {
    SessionHost host;
    host.engine.Script("CTAJob_OpenEx", Failing());
    CKIVSession* s = host.Session();
    s->Connect();
    // Two opens fail, but the owner hears of it once, after the second.
    sessiontest::Delivered failed = OneRecord(host, s);
    EXPECT_EQ(failed.event, E_DisCon);
    EXPECT_EQ(failed.errCode, 10005);
    EXPECT_EQ(OpensOf(host, s).size(), 2u);
    EXPECT_EQ(s->GetState(), SS_ReConWait);

    // A job starts a new series; without the job cache it comes back failed.
    host.engine.Script("CTAJob_OpenEx", JobScript());
    kiv::taapi::IJob* pLogin = host.Request(s, 2, "CTAJob_InetTQL");
    // Execute returns 0 although the job cannot be sent: the failure arrives later as a record of
    // its own.
    EXPECT_EQ(s->Execute(pLogin), 0);
    pLogin->Release();
    std::vector<sessiontest::Delivered> records = host.Take(s);
    ASSERT_EQ(records.size(), 2u);
    // The waiting job is failed before the new link is reported. The third open is the one this
    // job caused, after the two that failed.
    EXPECT_EQ(records[0].event, E_JobComplete);
    EXPECT_EQ(records[0].errType, 100);
    EXPECT_EQ(records[0].errCode, 20000);
    EXPECT_EQ(records[0].errInfo, kReconnectingText);
    EXPECT_EQ(records[1].event, E_Connected);
    EXPECT_EQ(OpensOf(host, s).size(), 3u);
    EXPECT_EQ(s->GetState(), SS_Logining);
}

TEST(KivSessionConnect, ShortLinkAfterALoginReportsAtTheFirstAttempt) {
    SessionHost host;
    CKIVSession* s = host.Session();
    s->SetOpt("ShortLink");
    host.LogIn(s);
    auto opens = OpensOf(host, s);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->Int("BalanceTimeout"), 4000);
    EXPECT_EQ(opens[0]->Int("JobTimeOut"), 4000);
    // An ordinary session would reopen before it reports anything. Here the drop itself is
    // reported, and the count stays at the login's one open.
    host.engine.DropLink(s->GetClient());
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    EXPECT_EQ(OpensOf(host, s).size(), 1u) << "no open after the drop";
}

TEST(KivSessionConnect, ShortLinkNeverLoggedInGivesUpAfterOneFailedOpen) {
    SessionHost host;
    host.engine.Script("CTAJob_OpenEx", Failing());
    CKIVSession* s = host.Session();
    s->SetOpt("ShortLink");
    s->Connect();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    // One open where a session without ShortLink makes two.
    EXPECT_EQ(OpensOf(host, s).size(), 1u);
    EXPECT_EQ(s->GetState(), SS_ReConWait);
}

// A session fixed on host 5 whose opens fail until it reports the failure
// -> its opens.
std::vector<FakeTAJob*> FailFixedHost(SessionHost& host, CKIVSession* s) {
    host.engine.Script("CTAJob_OpenEx", Failing());
    // The host must be set before Connect, so that the first open already uses it.
    s->SetOpt("HostID", "5");
    s->Connect();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    return OpensOf(host, s);
}

TEST(KivSessionConnect, FixedHostWithStopBalanceKeepsItsHostAndStops) {
    SessionHost host(",\"SetHostFailStopBalance\":1");
    CKIVSession* s = host.Session();
    auto opens = FailFixedHost(host, s);
    // One open instead of the usual two: trying again on the same fixed host is skipped, and the
    // host number stays 5 for the next series.
    ASSERT_EQ(opens.size(), 1u) << "the attempts count as spent at once";
    EXPECT_EQ(opens[0]->Int("HostID"), 5);
    char szHost[8] = {};
    s->GetOpt("HostID", szHost, 8);
    EXPECT_STREQ(szHost, "5");
    EXPECT_EQ(s->GetState(), SS_ReConWait);
}

TEST(KivSessionConnect, FixedHostWithoutStopBalanceFallsBackToBalancing) {
    SessionHost host;
    CKIVSession* s = host.Session();
    auto opens = FailFixedHost(host, s);
    ASSERT_EQ(opens.size(), 2u);
    // The first attempt goes to the chosen host with balancing off. After it fails, the second
    // clears the host to 0 and lets balancing pick, so the fixed choice is given up.
    EXPECT_EQ(opens[0]->Int("HostID"), 5);
    EXPECT_EQ(opens[0]->Int("UseBalance"), 0);
    EXPECT_EQ(opens[1]->Int("HostID"), 0);
    EXPECT_EQ(opens[1]->Int("UseBalance"), 1);
}

TEST(KivSessionConnect, BalancedFirstLoginRetriesForThirtySeconds) {
    SessionHost host;
    // Held opens let the test choose the moment of each failure on the fake clock.
    host.engine.Script("CTAJob_OpenEx", Held());
    CKIVSession* s = host.Session();
    s->SetOpt("UseBGBalance", 1);
    ISession* pBackground = host.manager->FindSession("HQSession_BG");
    ASSERT_NE(pBackground, nullptr);
    s->Connect();
    host.engine.Drain();
    // A retry in the second of the failure waits for its one-second timer.
    auto failHeld = [&] {
        for (FakeTAJob* pOpen : host.engine.HeldJobs("CTAJob_OpenEx")) {
            // Only the main session's opens are failed; one of the background session would stay
            // held and so still be visible to the count at the end.
            if (pOpen->client == s->GetClient()) host.engine.Finish(pOpen, 7, 10005, "no answer");
        }
        // The first drain handles the failure, which may set the retry timer; firing the timers
        // and draining again then runs the retry. With any of these steps missing, the next open
        // would not have been made yet.
        host.engine.Drain();
        host.engine.FireTimers();
        host.engine.Drain();
    };
    host.Advance(10);
    failHeld();
    host.Advance(19);  // 29 s after the first open
    failHeld();
    // The opens are made at 0 s, 10 s and 29 s. The failure at 31 s lies outside the 30 s window
    // and brings the report instead of a fourth open.
    EXPECT_EQ(OpensOf(host, s).size(), 3u) << "still retried at 29 s";
    EXPECT_TRUE(host.Events(s).empty());
    // The background search must not start while the main session is still trying.
    EXPECT_EQ(OpensOf(host, pBackground).size(), 0u);

    host.Advance(2);  // 31 s
    failHeld();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    EXPECT_EQ(OpensOf(host, s).size(), 3u) << "given up at 31 s";
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    EXPECT_EQ(OpensOf(host, pBackground).size(), 1u) << "the background search starts";
}

// A host that refuses at once is asked again about once a second during the
// first login, not at once after every refusal: each retry waits for a
// one-second timer, and the window still ends 30 s after the first open.
TEST(KivSessionConnect, BalancedFirstLoginRetriesARefusingHostOnceASecond) {
    SessionHost host;
    host.engine.Script("CTAJob_OpenEx", Failing());
    CKIVSession* s = host.Session();
    s->SetOpt("UseBGBalance", 1);
    s->Connect();
    host.engine.Drain();
    ASSERT_EQ(OpensOf(host, s).size(), 1u) << "the first open goes at once";
    std::vector<FakeTAJob*> timers = host.engine.HeldJobs("CTAJob_Time");
    ASSERT_EQ(timers.size(), 1u) << "the retry waits";
    EXPECT_EQ(timers[0]->Int("Time"), 1);
    // Draining does not fire timers, so a second open here would mean a retry that did not wait.
    host.engine.Drain();
    EXPECT_EQ(OpensOf(host, s).size(), 1u) << "nothing retries before the timer";
    for (int nSecond = 1; nSecond <= 29; ++nSecond) {
        host.Advance(1);
        host.engine.FireTimers();
        host.engine.Drain();
    }
    // The first open at 0 s plus one for each of the seconds 1 to 29 makes 30.
    EXPECT_EQ(OpensOf(host, s).size(), 30u) << "one open a second";
    EXPECT_TRUE(host.Events(s).empty()) << "still trying at 29 s";
    // Moves the clock from 29 s to 31 s, past the window, so the pending timer now leads to the
    // report.
    host.Advance(2);
    host.engine.FireTimers();
    host.engine.Drain();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon}) << "given up after the window";
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    // Giving up must leave no retry timer behind, or the session would go on opening while it
    // waits.
    EXPECT_TRUE(host.engine.HeldJobs("CTAJob_Time").empty());
}

TEST(KivSessionConnect, BackgroundSessionRecordsTheBestHostAndCloses) {
    SessionHost host;
    CKIVSession* s = host.Session();
    s->SetOpt("UseBGBalance", 1);
    ISession* pBackground = host.manager->FindSession("HQSession_BG");
    ASSERT_NE(pBackground, nullptr);
    // The fake engine's balancing now leads to host 4, the number that should turn up in the
    // manager's record.
    host.engine.SetDefaultHost(4);
    pBackground->Connect();
    host.engine.Drain();
    // The background session needs its link only to learn the host: it closes the link again and
    // goes back to idle instead of waiting for a login.
    EXPECT_EQ(pBackground->GetState(), SS_Idle);
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_CloseEx"), 1);
    EXPECT_EQ(host.notifier.count, 0) << "a background session never delivers";
    SessionEvent e{};
    EXPECT_FALSE(host.manager->PopEvent(&e)) << "nor to the manager's list";
    auto hosts = host.manager->GetBestHosts();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].ClusterID, 100);
    EXPECT_EQ(hosts[0].HostID, 4);

    // The main session opens on the recorded host.
    host.engine.SetDefaultHost(1);
    s->Connect();
    host.engine.Drain();
    auto opens = OpensOf(host, s);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->Int("HostID"), 4);
    EXPECT_EQ(opens[0]->Int("UseBalance"), 0);
    EXPECT_EQ(opens[0]->Int("BalanceTimeout"), 2) << "seconds: one more than the attempts";
}

TEST(KivSessionConnect, ClusterChangeDuringASuccessfulOpenReopensOnTheNewCluster) {
    SessionHost host;
    host.engine.Script("CTAJob_OpenEx", Held());
    CKIVSession* s = host.Session();
    s->Connect();
    s->SetOpt("ClusterID", "200");
    auto* pClient = host.engine.Clients().at(0);
    // A change during an open must not touch the client yet; the new cluster is kept aside until
    // the open ends.
    EXPECT_EQ(pClient->clusterID, 100);
    // The open succeeds, but on the old cluster. The session closes that link, moves the client to
    // 200 and opens again, and the owner hears only of the second link.
    host.engine.Finish(host.engine.HeldJobs("CTAJob_OpenEx").at(0));
    host.engine.Drain();
    EXPECT_EQ(pClient->clusterID, 200);
    EXPECT_EQ(host.engine.CountExecuted("CTAJob_CloseEx"), 1) << "the new link closes";
    ASSERT_EQ(host.engine.HeldJobs("CTAJob_OpenEx").size(), 1u) << "and reopens";
    EXPECT_TRUE(host.Events(s).empty());
    host.engine.Finish(host.engine.HeldJobs("CTAJob_OpenEx").at(0));
    EXPECT_EQ(host.Events(s), std::vector<int>{E_Connected});
    EXPECT_EQ(s->GetState(), SS_Logining);
}

TEST(KivSessionConnect, ClusterChangeDuringAFailedOpenSwitchesBeforeTheRetry) {
    SessionHost host;
    host.engine.Script("CTAJob_OpenEx", Held());
    CKIVSession* s = host.Session();
    s->Connect();
    s->SetOpt("ClusterID", "200");
    // The same change as in the test before, but here the open fails. The retry must already go to
    // 200, not to the cluster that has just refused.
    host.engine.Finish(host.engine.HeldJobs("CTAJob_OpenEx").at(0), 7, 10005, "refused");
    host.engine.Drain();
    EXPECT_EQ(host.engine.Clients().at(0)->clusterID, 200);
    EXPECT_EQ(host.engine.HeldJobs("CTAJob_OpenEx").size(), 1u) << "the retry";
    EXPECT_TRUE(host.Events(s).empty()) << "the switch restarts the series";
    char szCluster[32] = {};
    s->GetOpt("ClusterID", szCluster, 32);
    EXPECT_STREQ(szCluster, "200");
}

TEST(KivSessionConnect, LazySessionDropsAnIdleLinkAndNeverReconnectsByTimer) {
    SessionHost host;
    CKIVSession* s = host.Session("HQSession", "100", CO_LAZYCON);
    host.LogIn(s);
    host.Advance(600);
    host.engine.FireTimers();
    host.engine.Drain();
    // The limit is exclusive: at 600 s the link stays, at 601 s it is dropped. Moving the clock
    // alone does nothing, since the idle time is looked at when the timer fires.
    EXPECT_EQ(s->GetState(), SS_LoginOK) << "600 s is not more than LazyTimeOut";
    host.Advance(1);
    host.engine.FireTimers();
    host.engine.Drain();
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    // Far more than the 30 s after which an ordinary session reconnects by timer, so the unchanged
    // count of one open shows that a lazy session does not.
    host.Advance(100);
    host.engine.FireTimers();
    host.engine.Drain();
    EXPECT_EQ(OpensOf(host, s).size(), 1u) << "no timed reconnect";
    EXPECT_EQ(s->GetState(), SS_ReConWait);
}

TEST(KivSessionConnect, TimedReconnectAfterMoreThanThirtySeconds) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // Set after the login, so only the reopens fail.
    host.engine.Script("CTAJob_OpenEx", Failing());
    host.engine.DropLink(s->GetClient());
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    host.engine.Script("CTAJob_OpenEx", JobScript());
    host.Advance(30);
    host.engine.FireTimers();
    host.engine.Drain();
    // The login's open and two failed reopens make 3. The wait must be longer than 30 s, so the
    // fourth comes at 31 s.
    EXPECT_EQ(OpensOf(host, s).size(), 3u) << "not at 30 s";
    host.Advance(1);
    host.engine.FireTimers();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_ReConnected});
    EXPECT_EQ(OpensOf(host, s).size(), 4u);
    EXPECT_EQ(host.engine.HeldJobs("CTAJob_Time").size(), 1u) << "the timer ticks on";
    // The session's regular timer has an interval of 3, unlike the one-second timer used for
    // retries during a first login.
    EXPECT_EQ(host.engine.HeldJobs("CTAJob_Time")[0]->Int("Time"), 3);
}

TEST(KivSessionConnect, LostRequestsAndTheLinksEndMakeExactlyOneOpen) {
    SessionHost host;
    // Held, so that all three requests are still unanswered when the link drops.
    host.engine.Script("CTAJob_Redirect", Held());
    CKIVSession* s = host.Session();
    host.LogIn(s);
    for (int i = 0; i < 3; ++i) {
        kiv::taapi::IJob* pJob = host.Request(s);
        s->Execute(pJob);
        pJob->Release();
    }
    host.engine.Drain();
    host.engine.DropLink(s->GetClient());
    std::vector<sessiontest::Delivered> records = host.Take(s);
    std::vector<int> events;
    for (const auto& r : records) {
        events.push_back(r.event);
        if (r.event == E_JobComplete) {
            EXPECT_EQ(r.errCode, 10004);
        }
    }
    // Each lost request comes back on its own with code 10004, and the link's end is a fourth sign
    // of the same loss. Reacting to each would start several opens, but only one may follow the
    // login's.
    EXPECT_EQ(SessionConnectCountOf(events, E_JobComplete), 3);
    EXPECT_EQ(SessionConnectCountOf(events, E_ReConnected), 1);
    EXPECT_EQ(OpensOf(host, s).size(), 2u) << "one new open";
}

TEST(KivSessionConnect, RefusedOpensCountAsFailedAttemptsAndTheSessionRecovers) {
    SessionHost host;
    // Two refusals use up both attempts of a series. A refused job does not come back through the
    // pump, so the session has to make up the failure itself, with type 7 and code 10005.
    host.engine.RefuseJobs("CTAJob_OpenEx", 2);
    CKIVSession* s = host.Session();
    s->Connect();
    sessiontest::Delivered failed = OneRecord(host, s);
    EXPECT_EQ(failed.event, E_DisCon);
    EXPECT_EQ(failed.errType, 7);
    EXPECT_EQ(failed.errCode, 10005);
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    // The refusals are spent, so this series opens at once. A session stuck in its opening state
    // would not get here.
    s->Connect();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_Connected});
    EXPECT_EQ(s->GetState(), SS_Logining);
}

TEST(KivSessionConnect, RefusedReopensAfterALoginRestInReConWaitAndTheTimerRetries) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // Enough for two whole series: two refusals after the drop and two at the first timed
    // reconnect. The second timed reconnect then gets through.
    host.engine.RefuseJobs("CTAJob_OpenEx", 4);
    host.engine.DropLink(s->GetClient());
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    host.Advance(31);
    host.engine.FireTimers();  // two more refusals: still resting
    // Each failed series reports one E_DisCon and starts the wait again, so the clock has to move
    // on by more than 30 s once more.
    EXPECT_EQ(host.Events(s), std::vector<int>{E_DisCon});
    EXPECT_EQ(s->GetState(), SS_ReConWait);
    host.Advance(31);
    host.engine.FireTimers();
    EXPECT_EQ(host.Events(s), std::vector<int>{E_ReConnected});
}

TEST(KivSessionConnect, TimerThatCannotJoinTheChainStopsUntilTheNextLogin) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    auto timers = host.engine.HeldJobs("CTAJob_Time");
    ASSERT_EQ(timers.size(), 1u);
    // The timer comes back with an error instead of ticking. Running it again at once could fail
    // the same way without end, so the session lets it rest; the link and the login are not
    // affected.
    host.engine.Finish(timers[0], 7, 10005, "no chain");
    host.engine.Drain();
    EXPECT_TRUE(host.engine.HeldJobs("CTAJob_Time").empty()) << "not run again";
    EXPECT_EQ(s->GetState(), SS_LoginOK);
    host.engine.DropLink(s->GetClient());
    host.engine.Drain();
    // Reopening the link alone does not bring the timer back; the committed login does. The count
    // of 1 also shows that it is started only once.
    s->CommitLoginSuccess();
    host.engine.Drain();
    EXPECT_EQ(host.engine.HeldJobs("CTAJob_Time").size(), 1u) << "the next login starts it";
}

}  // namespace
