// The session object: options, the identity block, job creation and Init.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session_fixture.h"

using namespace kiv::mobile;
using sessiontest::FakeTAJob;
using sessiontest::SessionHost;

namespace {

// Drives real sessions against the fake engine that SessionHost owns and checks what the session
// tells its client and its jobs. Options go in through SetOpt and come back as text through Opt,
// whose buffer starts as "(untouched)" so that a key GetOpt does not write shows up. Work of the
// engine goes on in Drain, so checks on the outcome of an open come after it. Order matters around
// Init: refused client classes, the cluster's host and the separator are set before it, since the
// client exists once Init is done. Two parameterised suites cover options and network marks;
// single tests cover the rest.
std::string Opt(ISession* s, const char* pszKey) {
    char szValue[64] = "(untouched)";
    s->GetOpt(pszKey, szValue, static_cast<int>(sizeof szValue));
    return szValue;
}

// One option scenario: the calls to make, then the key to read and the number of link changes to
// expect. Key and text are checked after the engine has drained, so they describe the settled
// session and not the moment after SetOpt.
struct SessionObjectOptionCase {
    const char* name;
    // Takes the host as well as the session so that a case can drain the engine between two calls.
    std::function<void(ISession*, SessionHost&)> apply;
    const char* key;       // read back with GetOpt
    const char* text;      // its text afterwards
    int changeNetFirings;  // E_ChangeNet fired by the calls
};

class KivSessionObjectOptions : public ::testing::TestWithParam<SessionObjectOptionCase> {};

TEST_P(KivSessionObjectOptions, SetsTheFieldAndFiresChangeNetAsTold) {
    const SessionObjectOptionCase& c = GetParam();
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    // Logged in, an E_ChangeNet runs DisConnect, which logs its event; the
    // link then reopens.
    kivtest::FrameworkLogCapture log;
    // The capture starts after the login, so the count covers only what the case's calls and the
    // drain after them log.
    c.apply(s, host);
    // Lets a link that was changed reopen before the option is read. UseBalanceForgetsTheHost
    // relies on it: its "1" is the host the reopened link reaches.
    host.engine.Drain();
    EXPECT_EQ(Opt(s, c.key), c.text);
    // The commas on both sides keep numbers that merely contain 25, such as 125 or 250, out of the
    // count.
    EXPECT_EQ(log.count(",Event=25,"), c.changeNetFirings);
}

// The last argument turns each case's name into the end of its test's name, so names must be
// unique and made of letters and digits. Numeric options read back in decimal: ConnOption set to
// 0x40 gives "64". LazyTimeOut set to 0 gives "60", which is not the 600 an unset session reports.
INSTANTIATE_TEST_SUITE_P(
    KivSessionObject, KivSessionObjectOptions,
    ::testing::Values(
        SessionObjectOptionCase{"HostID", [](ISession* s, SessionHost&) { s->SetOpt("HostID", "7"); }, "HostID", "7",
                                1},
        SessionObjectOptionCase{"HostIDCutTo7", [](ISession* s, SessionHost&) { s->SetOpt("HostID", "123456789"); },
                                "HostID", "1234567", 1},
        SessionObjectOptionCase{"HostIDTwiceTheSame",
                                [](ISession* s, SessionHost& h) {
                                    s->SetOpt("HostID", "7");
                                    h.engine.Drain();
                                    // Setting the value it already holds fires nothing, so the
                                    // total stays at the 1 of the first call.
                                    s->SetOpt("HostID", "7");
                                },
                                "HostID", "7", 1},
        SessionObjectOptionCase{"HostIDChanged",
                                [](ISession* s, SessionHost& h) {
                                    s->SetOpt("HostID", "7");
                                    h.engine.Drain();
                                    // A different value fires again: 1 for "7" and 1 for "8" make
                                    // 2.
                                    s->SetOpt("HostID", "8");
                                },
                                "HostID", "8", 2},
        // The link reopens balanced and reaches the engine's host 1.
        SessionObjectOptionCase{"UseBalanceForgetsTheHost",
                                [](ISession* s, SessionHost& h) {
                                    s->SetOpt("HostID", "7");
                                    h.engine.Drain();
                                    // Fires although HostID itself is not set here: 1 for the
                                    // fixed host and 1 for going back to balancing make 2.
                                    s->SetOpt("UseBalance", 1);
                                },
                                "HostID", "1", 2},
        SessionObjectOptionCase{"DisConnect", [](ISession* s, SessionHost&) { s->SetOpt("DisConnect"); }, "HostID", "1",
                                1},
        SessionObjectOptionCase{"ChangeNetWhileConnected", [](ISession* s, SessionHost&) { s->SetOpt("ChangeNet", 1); },
                                "HostID", "1", 0},
        SessionObjectOptionCase{"LazyTimeOutZeroGives60",
                                [](ISession* s, SessionHost&) { s->SetOpt("LazyTimeOut", 0); }, "LazyTimeOut", "60", 0},
        SessionObjectOptionCase{"LazyTimeOut", [](ISession* s, SessionHost&) { s->SetOpt("LazyTimeOut", 120); },
                                "LazyTimeOut", "120", 0},
        SessionObjectOptionCase{"MaxReConTimes", [](ISession* s, SessionHost&) { s->SetOpt("MaxReConTimes", 5); },
                                "MaxReConTimes", "5", 0},
        SessionObjectOptionCase{"ConnOption", [](ISession* s, SessionHost&) { s->SetOpt("ConnOption", 0x40); },
                                "ConnOption", "64", 0},
        SessionObjectOptionCase{"ClusterID", [](ISession* s, SessionHost&) { s->SetOpt("ClusterID", "200"); },
                                "ClusterID", "200", 1},
        SessionObjectOptionCase{"UnknownKeyIsKept", [](ISession* s, SessionHost&) { s->SetOpt("Brand", "red"); },
                                "Brand", "red", 0},
        SessionObjectOptionCase{"AbsentKeyLeavesTheBuffer", [](ISession*, SessionHost&) {}, "Nothing", "(untouched)",
                                0}),
    [](const ::testing::TestParamInfo<SessionObjectOptionCase>& info) { return std::string(info.param.name); });

TEST(KivSessionObject, DefaultsBeforeAnyOpen) {
    SessionHost host;
    CKIVSession* s = host.Session();
    EXPECT_EQ(Opt(s, "LazyTimeOut"), "600");
    EXPECT_EQ(Opt(s, "MaxReConTimes"), "2");
    EXPECT_EQ(Opt(s, "ClusterID"), "100");
    EXPECT_EQ(Opt(s, "ServerNow"), std::to_string(SessionHost::NowSeconds())) << "local time";
    EXPECT_EQ(s->GetState(), SS_Idle);
    EXPECT_FALSE(s->IsClosed());
    EXPECT_EQ(s->GetLocalAnsJobType(nullptr, nullptr, nullptr, 0, nullptr, false), 5);
    // The open job goes out with the default class on a "CT_INET" client.
    ASSERT_EQ(host.engine.Clients().size(), 1u);
    // The client is there without any Connect, because it is made by the time Init returns. Its
    // cluster is the one the session reports as ClusterID.
    EXPECT_EQ(host.engine.Clients()[0]->cls, "CT_INET");
    EXPECT_EQ(host.engine.Clients()[0]->clusterID, 100);
}

TEST(KivSessionObject, ServerNowFollowsTheServerClockAfterAnOpen) {
    SessionHost host;
    // The 95 seconds of difference make sure that an answer taken from the local clock would fail
    // the check below.
    const int nServer = static_cast<int>(SessionHost::NowSeconds()) + 95;
    host.engine.SetServerNow(nServer);
    CKIVSession* s = host.Session();
    s->Connect();
    // The session learns the server's time through the open, so the engine's clock is set before
    // Connect and the open must have finished before ServerNow is read.
    host.engine.Drain();
    EXPECT_EQ(Opt(s, "ServerNow"), std::to_string(nServer));
    host.Advance(10);
    // The engine is not given a new time, so the session has to carry the learnt time forward
    // itself: 10 seconds later it is nServer + 10.
    EXPECT_EQ(Opt(s, "ServerNow"), std::to_string(nServer + 10));
}

TEST(KivSessionObject, IdentityInfoReachesTheClientInOrder) {
    SessionHost host;
    CKIVSession* s = host.Session("TradeSession");
    sessiontest::FakeTAClient* pClient = host.engine.Clients().at(0);
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(pClient->identity, (std::vector<std::string>{"Client", "Client.v1", "37", "1.0.0", "1234", "1", "2", "1",
                                                           "2", "KIV", "TradeSession", ""}));
    // The arguments do not land in the order they are passed. The fifth, 9, becomes the ninth
    // entry and the last, 7, becomes the seventh, while the entries "1234", "1" and "1" around
    // them keep their defaults. "Name11" replaces the session's name. The client made earlier gets
    // the new block at once, without a drain.
    s->SetOpt("ClientInfo", "Kiv", "Kiv.mac", 51, "2.3.4", 9, "KIV Desktop", "Name11", "Name12", 7);
    EXPECT_EQ(pClient->identity, (std::vector<std::string>{"Kiv", "Kiv.mac", "51", "2.3.4", "1234", "1", "7", "1", "9",
                                                           "KIV Desktop", "Name11", "Name12"}));
}

TEST(KivSessionObject, SeparatorGoesToTheClientOnlyWhenSet) {
    SessionHost host;
    auto* plain = host.Session("A");
    auto* withSeparator = static_cast<CKIVSession*>(host.manager->CreateSession("B"));
    // Set between CreateSession and Init, which is why this session is built by hand: host.Session
    // returns one that already has its client.
    withSeparator->SetOpt("Separator", '|');
    ASSERT_TRUE(withSeparator->Init(&host.notifier, 0, "100"));
    auto clients = host.engine.Clients();
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0]->separator, 0);
    EXPECT_EQ(clients[1]->separator, '|');
    EXPECT_NE(plain->GetClient(), withSeparator->GetClient());
}

TEST(KivSessionObject, RefusedClientClassRefusesEveryAction) {
    SessionHost host;
    host.engine.RefuseClients("CT_INET");
    auto* s = static_cast<CKIVSession*>(host.manager->CreateSession("HQSession"));
    EXPECT_FALSE(s->Init(&host.notifier, 0, "100"));
    EXPECT_TRUE(s->IsClosed());
    // A refused action yields 1, and the row of E_Connect in SS_Idle has a transition for 0 only,
    // so the session stays where it was.
    EXPECT_EQ(s->Connect(), 0) << "E_Connect's action is refused; no transition for 1";
    EXPECT_EQ(s->GetState(), SS_Idle);
    EXPECT_EQ(host.engine.ExecutedJobs().size(), 0u);
}

TEST(KivSessionObject, ClusterIDDuringAnOpenOnlyWaits) {
    SessionHost host;
    sessiontest::JobScript held;
    // The open never finishes, which keeps the session in the middle of connecting for the checks
    // below.
    held.hold = true;
    host.engine.Script("CTAJob_OpenEx", held);
    CKIVSession* s = host.Session();
    s->Connect();
    s->SetOpt("ClusterID", "200");
    // Both the session and its client keep the old cluster while the open is pending. Logged in,
    // the same call takes effect and fires one E_ChangeNet, as the ClusterID case above shows.
    EXPECT_EQ(Opt(s, "ClusterID"), "100");
    EXPECT_EQ(host.engine.Clients()[0]->clusterID, 100);
}

TEST(KivSessionObject, ConfiguredClusterHostFixesTheHost) {
    SessionHost host;
    // Set on the core before the session is created, so HostID already reads "3" before any
    // connect.
    host.core->SetClusterHost("100", "3", false);
    CKIVSession* s = host.Session();
    EXPECT_EQ(Opt(s, "HostID"), "3");
    s->Connect();
    host.engine.Drain();
    auto opens = host.engine.ExecutedJobs();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].job->Int("HostID"), 3);
    // A fixed host and balancing exclude each other in the open job: HostID 3 goes with UseBalance
    // 0.
    EXPECT_EQ(opens[0].job->Int("UseBalance"), 0);
}

// ---- Jobs ----------------------------------------------------------------------------

struct CreateJobCase {
    const char* name;
    const char* cls;
    bool ipv6Only;
    std::string answer;  // of the resolver; "" fails
    // Given to the core as the network status. For a balanced open, 4 comes back as the YYS text,
    // while 1 leaves it empty.
    int netStatus;
    bool fixedHost;
    bool forceIPV4;
    bool useIPV6;
    std::string prefix;
    std::string yys;
};

class KivSessionObjectCreateJob : public ::testing::TestWithParam<CreateJobCase> {};

TEST_P(KivSessionObjectCreateJob, OpenJobsCarryTheNetworkMarks) {
    const CreateJobCase& c = GetParam();
    SessionHost host(c.forceIPV4 ? ",\"ForceIPV4\":1" : "");
    if (c.ipv6Only) host.net.MakeIPv6Only(c.answer);
    // Also applies to cases that are not IPv6-only, where a failing resolver must make no
    // difference to the marks.
    if (c.answer.empty()) host.net.resolveError = -2;
    host.core->SetOpt("SetNetworkStatus", c.netStatus, "net");
    CKIVSession* s = host.Session();
    // Must come before CreateJob, since the job is marked when it is made: a fixed host takes the
    // YYS mark away.
    if (c.fixedHost) s->SetOpt("HostID", "2");
    auto* pJob = static_cast<FakeTAJob*>(s->CreateJob(c.cls, 42, 2));
    ASSERT_NE(pJob, nullptr);
    EXPECT_EQ(pJob->Int("JobType"), 2);
    EXPECT_EQ(pJob->jobData, 42);
    EXPECT_EQ(pJob->Has("UseIPV6"), c.useIPV6);
    EXPECT_EQ(pJob->Text("IPV4ToIPV6"), c.prefix);
    EXPECT_EQ(pJob->Text("YYS"), c.yys);
    // CreateJob hands its caller a reference, which is given back here although the job was never
    // executed.
    pJob->Release();
}

// From NotIPv6Only to ForcedIPv4, each case changes one input of Synthesised and thereby loses
// both UseIPV6 and the prefix. RequestsCarryNone has an IPv6-only net and status 5 and still gets
// no mark, because its class is not one of the opens.
INSTANTIATE_TEST_SUITE_P(
    KivSessionObject, KivSessionObjectCreateJob,
    ::testing::Values(
        CreateJobCase{"Synthesised", "CTAJob_OpenEx", true, "64:ff9b::c000:aa", 1, false, false, true, "64:ff9b::", ""},
        CreateJobCase{"OpenClassToo", "CTAJob_Open", true, "64:ff9b::c000:aa", 1, false, false, true, "64:ff9b::", ""},
        CreateJobCase{"NotIPv6Only", "CTAJob_OpenEx", false, "64:ff9b::c000:aa", 1, false, false, false, "", ""},
        CreateJobCase{"ResolvesToItself", "CTAJob_OpenEx", true, "192.0.0.170", 1, false, false, false, "", ""},
        CreateJobCase{"ResolutionFails", "CTAJob_OpenEx", true, "", 1, false, false, false, "", ""},
        CreateJobCase{"ForcedIPv4", "CTAJob_OpenEx", true, "64:ff9b::c000:aa", 1, false, true, false, "", ""},
        CreateJobCase{"CarrierWhenBalancing", "CTAJob_OpenEx", false, "", 4, false, false, false, "", "4"},
        CreateJobCase{"NoCarrierForAFixedHost", "CTAJob_OpenEx", false, "", 4, true, false, false, "", ""},
        CreateJobCase{"NoCarrierOnWifi", "CTAJob_OpenEx", false, "", 1, false, false, false, "", ""},
        CreateJobCase{"RequestsCarryNone", "CTAJob_Redirect", true, "64:ff9b::c000:aa", 5, false, false, false, "",
                      ""}),
    [](const ::testing::TestParamInfo<CreateJobCase>& info) { return std::string(info.param.name); });

TEST(KivSessionObject, ProbeAddressIsASetting) {
    SessionHost host(",\"IPv6ProbeAddr\":\"192.0.0.171\"");
    // The answer fits the configured probe address: c000:ab is 192.0.0.171.
    host.net.MakeIPv6Only("64:ff9b::c000:ab");
    CKIVSession* s = host.Session();
    kiv::taapi::IJob* pJob = s->CreateJob("CTAJob_OpenEx", 0, 2);
    ASSERT_NE(pJob, nullptr);
    // Comparing the whole list also proves that there was one lookup and that the default address
    // was not tried.
    EXPECT_EQ(host.net.resolved, std::vector<std::string>{"192.0.0.171"});
    pJob->Release();
}

TEST(KivSessionObject, JobTimeOutGoesOnEveryJobButTheOpens) {
    SessionHost host;
    CKIVSession* s = host.Session();
    auto* pPlain = static_cast<FakeTAJob*>(s->CreateJob("CTAJob_Redirect", 0, 5));
    EXPECT_FALSE(pPlain->Has("JobTimeOut")) << "-1: none";
    s->SetOpt("JobTimeOut", 4500);
    auto* pRequest = static_cast<FakeTAJob*>(s->CreateJob("CTAJob_Redirect", 0, 5));
    auto* pOpen = static_cast<FakeTAJob*>(s->CreateJob("CTAJob_OpenEx", 0, 2));
    EXPECT_EQ(pRequest->Int("JobTimeOut"), 4500);
    EXPECT_FALSE(pOpen->Has("JobTimeOut"));
    for (FakeTAJob* p : {pPlain, pRequest, pOpen}) p->Release();
    // Comes after the other jobs are made, since from here on the engine turns this class down and
    // CreateJob returns null, which callers have to check for.
    host.engine.RefuseJobs("CTAJob_Redirect", 1);
    EXPECT_EQ(s->CreateJob("CTAJob_Redirect", 0, 5), nullptr) << "none when the engine refuses";
}

TEST(KivSessionObject, SyncJobsFinishIntoTheSyncQueue) {
    SessionHost host;
    CKIVSession* s = host.Session();
    host.LogIn(s);
    kiv::taapi::IJob* pJob = s->CreateSyncJob("CTAJob_InetTQL", 7, 5);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    // Gives back the caller's reference while the job is still on its way. The completed job can
    // nevertheless be taken from the queue below.
    pJob->Release();
    host.engine.Drain();
    EXPECT_TRUE(host.Events(s).empty()) << "nothing pumps the Sync queue";
    // Takes the job by hand from the manager's Sync queue. The drain has already completed it, so
    // the timeout only bounds the wait if something goes wrong.
    kiv::taapi::IJob* pDone = host.manager->GetSyncJobQueue()->GetQueuedCompletionJob(1000, nullptr);
    ASSERT_NE(pDone, nullptr);
    std::int64_t nData = 0;
    pDone->Get("JobData", &nData);
    EXPECT_EQ(nData, 7);
    // The queue passes on a reference of its own, separate from the one released after Execute.
    pDone->Release();
}

}  // namespace
