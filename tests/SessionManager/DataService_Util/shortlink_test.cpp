// The short link over fake sessions: the session it makes and sets up, its
// parked job, one event per notification, and the session destroyed with
// the last reference.
#include "SessionManager/DataService_Util/ShortLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionManager/DataService_Util/link_fakes.h"

namespace {

using linktest::LinkHost;
using linktest::LinkJob;
using linktest::LinkSession;

// Keeps what each event said, in order of arrival. It copies the fields out of the event rather
// than storing the event's address, because the event belongs to the call that delivers it.
class RecordingOwner : public IShortLinkOwner {
public:
    void OnLinkEvent(CShortLink* pLink, kiv::mobile::SessionEvent* pEvent) override {
        seen.push_back({pLink, pEvent->nEvent, pEvent->pJob});
    }
    struct Seen {
        CShortLink* link;
        int event;
        // Only the address, with no reference taken: it may be compared, but used only while the
        // test itself holds the job.
        kiv::taapi::IJob* job;
    };
    std::vector<Seen> seen;
};

// A started core with the request limit off, and an owner that records the events of every link
// made through it. Links call back to the owner by address, so a test gives its links back before
// this object goes.
class ShortLinkHost : public LinkHost {
public:
    ShortLinkHost() : LinkHost(linktest::PoolCfg("\"UseReqLimit\":0"), {}) { Start(); }
    // A new link held once by the test.
    CShortLink* Make(unsigned nIndex, int nLazy, bool bBalance) {
        // A new link starts without a reference, so the AddRef below makes the count 1 and the
        // caller owes one Release.
        auto* pLink = new CShortLink(&owner, core.get());
        pLink->AddRef();
        // Must come before Create, which hands these values to the session: the tests find "9" as
        // HostID on an ordinary link and "1000" as the cluster.
        pLink->SetInfo("9", "oid", "1000");
        EXPECT_TRUE(pLink->Create(nIndex, nLazy, bBalance));
        return pLink;
    }
    RecordingOwner owner;
};

// The index names an ordinary link's session, so 3 gives XXXXXX_ShortLink_3, while the balance
// link has a fixed name. The two also differ in the job that opens them, in the lazy timeout (5 as
// given against a fixed 3) and in which of the UseBalance and ShortLink options is set.
TEST(ShortLink, OrdinaryAndBalanceLinksSetUpTheirSessions) {
    ShortLinkHost host;
    CShortLink* pLink = host.Make(3, 5, false);
    CShortLink* pBalance = host.Make(0, 5, true);
    LinkSession* s = host.Session("XXXXXX_ShortLink_3");
    LinkSession* b = host.Session("ShortLink_Balance");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pLink->GetSession(), s);
    EXPECT_EQ(pLink->GetName(), "XXXXXX_ShortLink_3");
    const std::string clientInfo = "ShortLink|kivbox|44|mac-0001|0||||0";
    struct Expect {
        LinkSession* session;
        const char* openJob;
        const char* lazy;
        const char* balance;
        const char* shortLink;
        const char* hostID;
        int haveBalance;
    };
    for (const Expect& e :
         {Expect{s, "CTAJob_Open", "5", "", "1", "9", 0}, Expect{b, "CTAJob_OpenEx", "3", "1", "", "", -1}}) {
        SCOPED_TRACE(e.openJob);
        EXPECT_EQ(e.session->options["OpenJobName"], e.openJob);
        EXPECT_EQ(e.session->options["LazyTimeOut"], e.lazy) << "the balance link's is 3 whatever it is given";
        EXPECT_EQ(e.session->options["UseJobCache"], "0");
        EXPECT_EQ(e.session->options["PushQueueTag"], "1");
        EXPECT_EQ(e.session->options["ClientInfo"], clientInfo);
        EXPECT_EQ(e.session->options["UseBalance"], e.balance);
        EXPECT_EQ(e.session->options["ShortLink"], e.shortLink);
        EXPECT_EQ(e.session->options["HostID"], e.hostID);
        EXPECT_EQ(e.session->client.haveBalance, e.haveBalance);
        EXPECT_EQ(e.session->connOption, static_cast<DWORD>(kiv::mobile::CO_LAZYCON));
        EXPECT_EQ(e.session->cluster, "1000");
        EXPECT_EQ(e.session->inits, 1);
        // The session stores the link as its IMsgNotify base, whose address can differ from that
        // of the whole object, so the pointers are compared after conversion to that type.
        EXPECT_EQ(e.session->notify, e.session == s ? static_cast<kiv::mobile::IMsgNotify*>(pLink) : pBalance);
    }
    // A second Create changes nothing.
    s->options.clear();
    // Every argument differs from the first call's, so any effect would show: the name would
    // change, the cleared options would fill, a second init would be counted or a session with
    // index 8 would appear. The call still answers true.
    EXPECT_TRUE(pLink->Create(8, 9, true));
    EXPECT_EQ(pLink->GetName(), "XXXXXX_ShortLink_3");
    EXPECT_TRUE(s->options.empty());
    EXPECT_EQ(s->inits, 1);
    EXPECT_EQ(host.Session("XXXXXX_ShortLink_8"), nullptr);
    pLink->Release();
    pBalance->Release();
}

// Making a job ends whatever was waiting on the link: the pending mark is cleared and the parked
// job's reference is given back. The new job carries the link's address as its data.
TEST(ShortLink, JobsAreRedirectsMarkedNoTouchAndClearTheMarks) {
    ShortLinkHost host;
    CShortLink* pLink = host.Make(0, 5, false);
    pLink->m_bSendPending = true;
    auto* pParked = new LinkJob("CTAJob_Redirect", 0, 5);
    pLink->SetPending(pParked);
    auto* pJob = static_cast<LinkJob*>(pLink->CreateJob());
    ASSERT_NE(pJob, nullptr);
    EXPECT_EQ(pJob->cls, "CTAJob_Redirect");
    EXPECT_EQ(pJob->jobType, 5);
    EXPECT_EQ(pJob->noTouch, 1);
    EXPECT_EQ(pJob->jobData, reinterpret_cast<std::intptr_t>(pLink));
    EXPECT_FALSE(pLink->m_bSendPending);
    EXPECT_FALSE(pLink->HasPending());
    // The count was 2 while the link held the job, and the 1 left is the test's own.
    EXPECT_EQ(pParked->refs, 1) << "the parked job was given back";
    EXPECT_EQ(pLink->m_nJobsMade, 1);
    pJob->Release();
    // When the session cannot make a job, the link passes the null on, so callers have to check
    // the result.
    host.Session("XXXXXX_ShortLink_0")->failCreateJob = true;
    EXPECT_EQ(pLink->CreateJob(), nullptr);
    pParked->Release();
    pLink->Release();
}

// The link holds one reference to one parked job at most. Parking the first takes it from 1 to 2;
// parking the second returns the first to 1 and raises the second to 2; Close then returns the
// second to 1.
TEST(ShortLink, ParkingTwiceReleasesTheFirstJobAndCloseReleasesTheLast) {
    ShortLinkHost host;
    CShortLink* pLink = host.Make(0, 5, false);
    auto* pFirst = new LinkJob("CTAJob_Redirect", 0, 5);
    auto* pSecond = new LinkJob("CTAJob_Redirect", 0, 5);
    pLink->SetPending(pFirst);
    EXPECT_EQ(pFirst->refs, 2);
    pLink->SetPending(pSecond);
    EXPECT_EQ(pFirst->refs, 1);
    EXPECT_EQ(pSecond->refs, 2);
    pLink->m_bSendPending = true;
    pLink->Close();
    EXPECT_EQ(pSecond->refs, 1);
    EXPECT_FALSE(pLink->m_bSendPending);
    LinkSession* s = host.Session("XXXXXX_ShortLink_0");
    // Close ends the session once but leaves it registered under its name. Only the link's last
    // Release removes it.
    EXPECT_EQ(s->exits, 1);
    EXPECT_NE(host.Session("XXXXXX_ShortLink_0"), nullptr) << "closed, not detached";
    pFirst->Release();
    pSecond->Release();
    pLink->Release();
}

// One notification takes one event and no more, so a session has to notify once per event or the
// rest would stay queued. A notification that finds nothing queued is harmless.
TEST(ShortLink, EachNotificationTakesOneEvent) {
    ShortLinkHost host;
    CShortLink* pLink = host.Make(0, 5, false);
    LinkSession* s = host.Session("XXXXXX_ShortLink_0");
    s->ComeUp();
    ASSERT_EQ(host.owner.seen.size(), 1u);
    EXPECT_EQ(host.owner.seen[0].link, pLink);
    EXPECT_EQ(host.owner.seen[0].event, kiv::mobile::E_Connected);
    pLink->OnMsgNotify();
    EXPECT_EQ(host.owner.seen.size(), 1u) << "a second notification finds the list empty";
    // Two events, each with its own notification, reach the owner in order.
    auto* pJob = new LinkJob("CTAJob_Redirect", 0, 5);
    // With no receiver set, posting only queues the events. The test can then call OnMsgNotify
    // itself and look at the list between the two.
    s->notify = nullptr;
    s->Post(kiv::mobile::E_JobComplete, pJob);
    s->Post(kiv::mobile::E_ExitComplete, pJob);
    pLink->OnMsgNotify();
    ASSERT_EQ(host.owner.seen.size(), 2u);
    EXPECT_EQ(host.owner.seen[1].event, kiv::mobile::E_JobComplete);
    // Two were posted and one was taken, so the second is still waiting for its own notification.
    EXPECT_EQ(s->events.size(), 1u);
    pLink->OnMsgNotify();
    EXPECT_EQ(host.owner.seen.back().event, kiv::mobile::E_ExitComplete);
    // Each queued event held one reference besides the test's own, so the count went from 3 back
    // to 1.
    EXPECT_EQ(pJob->refs, 1) << "the events' references were given back";
    pJob->Release();
    pLink->Release();
}

// Reference counting decides when the session goes: with two references the first Release answers
// 1 and destroys nothing, and the second answers 0 and destroys the session by its name. A job
// still parked at that point is given back too.
TEST(ShortLink, TheLastReleaseDestroysTheSessionByName) {
    ShortLinkHost host;
    CShortLink* pLink = host.Make(4, 5, false);
    // Marked as connected to show that an open connection does not keep the session alive.
    host.Session("XXXXXX_ShortLink_4")->connected = TRUE;
    auto* pParked = new LinkJob("CTAJob_Redirect", 0, 5);
    pLink->SetPending(pParked);
    pLink->AddRef();
    EXPECT_EQ(pLink->Release(), 1);
    EXPECT_TRUE(linktest::managerState().destroyed.empty());
    EXPECT_EQ(pLink->Release(), 0);
    EXPECT_EQ(linktest::managerState().destroyed, std::vector<std::string>{"XXXXXX_ShortLink_4"});
    EXPECT_EQ(host.Session("XXXXXX_ShortLink_4"), nullptr);
    EXPECT_EQ(pParked->refs, 1);
    pParked->Release();
}

}  // namespace
