// The engine on loopback: opening to the best host, heartbeats, silence,
// drops, closes, errors, many jobs at once, and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "loopback/taloopback.h"
#include "taapi_fixture.h"

namespace {

using namespace tatest;
using namespace kiv::taapi;
using TaengineLinkClock = std::chrono::steady_clock;

// Steady time, so a change of the wall clock cannot upset a measured wait. The cast cuts off
// fractions: 89.9 ms reads as 89, so lower bounds in the tests sit a little under the real delay.
std::int64_t MsSince(TaengineLinkClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(TaengineLinkClock::now() - start)
        .count();
}

// Executes a job of the class that needs no settings and returns it
// finished (null when it did not finish).
IJob* RunJob(EngineFixture& f, IClient* client, const char* cls) {
    // The test gives up its own reference right after Execute. The finished job that comes back
    // carries a reference of its own, which the caller must release.
    IJob* job = f.Job(client, cls);
    EXPECT_TRUE(job->Execute()) << cls;
    job->Release();
    return f.NextOf(cls);
}

// Sends the body with an explicit length, so empty and binary bodies work. A timeoutMs of 0 leaves
// JobTimeOut unset instead of setting it to 0. As in RunJob, the caller checks for null and
// releases the result.
IJob* RunEcho(EngineFixture& f, IClient* client, const std::string& body, int timeoutMs = 0) {
    IJob* job = f.Job(client, "TestEcho");
    job->Set("Body", body.data(), static_cast<int>(body.size()));
    if (timeoutMs) job->Set("JobTimeOut", timeoutMs);
    EXPECT_TRUE(job->Execute());
    job->Release();
    return f.NextOf("TestEcho");
}

// A client of the cluster with its link open; null (the failure reported)
// when the open fails.
IClient* OpenedClient(EngineFixture& f, int cluster = 100) {
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns a
    // pointer, so failures are recorded with ADD_FAILURE and EXPECT. The caller must stop on null
    // itself. The open job is released on both paths once its error has been read.
    IClient* client = f.Client(cluster);
    IJob* open = f.Open(client);
    if (!open) {
        ADD_FAILURE() << "the open did not finish";
        return nullptr;
    }
    const int errType = IntOf(open, "ErrType");
    EXPECT_EQ(errType, 0) << TextOf(open, "ErrInfo");
    open->Release();
    return errType == 0 ? client : nullptr;
}

// Copies the bytes out, so the string outlives the job; call it before the job is released. A null
// pointer becomes an empty string, since std::string cannot be built from null.
std::string BodyOf(IJob* job) {
    const char* data = nullptr;
    int length = 0;
    job->Get("Body", &data, &length);
    return std::string(data ? data : "", static_cast<size_t>(length));
}

class TAEngineLink : public ::testing::Test {
protected:
    // gtest runs this once, before the first test of the suite, while the tests each build an
    // engine of their own.
    static void SetUpTestSuite() { RegisterEchoJob(); }
};

// ---- Opening ----------------------------------------------------------------

TEST_F(TAEngineLink, OpensToTheBestOfThreeHostsOneDownOneSlow) {
    CTALoopbackServer slow;
    CTALoopbackServer fast;
    ASSERT_TRUE(slow.Start());
    ASSERT_TRUE(fast.Start());
    // The delay must stay above the 350 ms limit checked below: an open that finishes under 350 ms
    // cannot have waited for the answer of a host that needs 400 ms.
    slow.SetOpenDelay(400);
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, ClosedPort()), Host(2, slow.GetPort()),
                                                   Host(3, fast.GetPort())})));
    IClient* client = f.Client(100);
    const auto start = TaengineLinkClock::now();
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    EXPECT_LT(MsSince(start), 350) << "the decision waited for the slow host";
    int host = 0;
    client->Get("HostID", &host);
    EXPECT_EQ(host, 3);
    int cluster = 0;
    int reached = 0;
    // The first value is the cluster the client belongs to, the second the host its link reached,
    // so it must agree with HostID above.
    EXPECT_TRUE(client->Get("ClusterID", &cluster, &reached));
    EXPECT_EQ(cluster, 100);
    EXPECT_EQ(reached, 3);
    // Filled with a wrong text beforehand, so that a Get that writes nothing fails the comparison
    // instead of passing on leftovers.
    char ethernet[128] = "x";
    char internet[128] = "x";
    client->Get("EthernetIp", ethernet);
    client->Get("InternetIp", internet);
    EXPECT_STREQ(ethernet, "127.0.0.1");
    EXPECT_STREQ(internet, "127.0.0.1");
    // The losing link to the slow host is closed, not kept.
    const auto wait = TaengineLinkClock::now();
    // The server notices the closing on its own threads some time after the open has finished, so
    // the count is polled, for two seconds at most.
    while (slow.GetConnectionCount() > 0 && MsSince(wait) < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(slow.GetConnectionCount(), 0);
    EXPECT_EQ(fast.GetConnectionCount(), 1);
}

TEST_F(TAEngineLink, WeightOutweighsRawSpeed) {
    // Host 1 opens in about 60 ms at weight 10 (score 600), host 2 in about
    // 150 ms at weight 100 (score 150): host 2 wins.
    CTALoopbackServer light;
    CTALoopbackServer heavy;
    ASSERT_TRUE(light.Start());
    ASSERT_TRUE(heavy.Start());
    // A score is the open time times 100 over the weight, and the lower one wins: 60 * 100 / 10 =
    // 600 against 150 * 100 / 100 = 150. The light host answers about 90 ms sooner, so an engine
    // that took the first answer would fail here.
    light.SetOpenDelay(60);
    heavy.SetOpenDelay(150);
    EngineFixture f(EngineXml(
        "", ClusterXml(100, {Host(1, light.GetPort(), 10), Host(2, heavy.GetPort(), 100)})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    int host = 0;
    client->Get("HostID", &host);
    EXPECT_EQ(host, 2);
}

TEST_F(TAEngineLink, FixedHostAndClientsThatDoNotBalance) {
    CTALoopbackServer slow;
    CTALoopbackServer fast;
    ASSERT_TRUE(slow.Start());
    ASSERT_TRUE(fast.Start());
    // Host 1 is made the slower one on purpose: a choice by speed would land on host 2, so ending
    // on host 1 shows that speed was not asked.
    slow.SetOpenDelay(60);
    EngineFixture f(
        EngineXml("", ClusterXml(100, {Host(1, slow.GetPort()), Host(2, fast.GetPort())})));
    IClient* fixed = f.Client(100);
    // The last argument fixes the host, here host 1 of the cluster.
    IJob* open = f.Open(fixed, "CTAJob_Open", 1, 1);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    int host = 0;
    fixed->Get("HostID", &host);
    EXPECT_EQ(host, 1);
    // Zero opens on the other server means that it was not even tried, which is more than not
    // being chosen.
    EXPECT_EQ(fast.GetOpenCount(), 0);

    // A client without balancing goes to the cluster's first host.
    IClient* plain = f.Client(100);
    // Set on the client before its open, because the open is what picks the host.
    plain->Set("HaveBalance", 0);
    open = f.Open(plain, "CTAJob_Open", 1);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    plain->Get("HostID", &host);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(fast.GetOpenCount(), 0);
}

TEST_F(TAEngineLink, OpenFailures) {
    CTALoopbackServer refusing;
    ASSERT_TRUE(refusing.Start());
    // The refusal text is handed to the server in GBK, the encoding in which the engine's ErrInfo
    // is searched below.
    refusing.SetOpenRefusal(Gbk("维护中"));
    EngineFixture f(EngineXml("ConnectTimeOut=\"2000\"",
                              ClusterXml(100, {Host(1, ClosedPort()), Host(2, ClosedPort())}) +
                                  ClusterXml(200, {Host(1, refusing.GetPort())})));
    // One way for an open to fail. A hostId of 0 leaves the choice of the host to the engine;
    // another value asks for that host, as 9 does, which cluster 100 does not have. infoPart is a
    // piece of the expected message, in the encoding of this source.
    struct Row {
        const char* note;
        int cluster;
        int hostId;
        int code;
        const char* infoPart;
    };
    const Row rows[] = {
        {"cluster not configured", 999, 0, TAERR_NO_CLUSTER, "服务器分组未配置。"},
        {"host not configured", 100, 9, TAERR_CONNECT_FAILED, "HostID=9"},
        {"every host down", 100, 0, TAERR_CONNECT_FAILED, "连接服务器失败"},
        {"open refused", 200, 0, TAERR_CONNECT_FAILED, "维护中"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Each row gets a client of its own, so no state of an earlier failure can reach the next
        // one.
        IClient* client = f.Client(row.cluster);
        IJob* open = f.Open(client, "CTAJob_OpenEx", 1, row.hostId);
        ASSERT_NE(open, nullptr);
        // The type is local in all rows, the refused open too: the server's reason travels inside
        // ErrInfo, but the failure counts as the engine's own failure to connect.
        EXPECT_EQ(IntOf(open, "ErrType"), TAERR_TYPE_LOCAL);
        EXPECT_EQ(IntOf(open, "ErrCode"), row.code);
        EXPECT_NE(TextOf(open, "ErrInfo").find(Gbk(row.infoPart)), std::string::npos)
            << TextOf(open, "ErrInfo");
        open->Release();
        // Starts at -1 so that 0, the value of a client without a link, must really have been
        // written by Get.
        int host = -1;
        client->Get("HostID", &host);
        EXPECT_EQ(host, 0);
    }
}

// A host that accepts the link and closes it before answering the open,
// and one that accepts and never answers it: each open fails once, with its
// code, and nothing finishes for it a second time.
TEST_F(TAEngineLink, AHostThatDropsOrIgnoresTheOpenFailsItOnce) {
    CTALoopbackServer dropping;
    CTALoopbackServer silent;
    ASSERT_TRUE(dropping.Start());
    ASSERT_TRUE(silent.Start());
    dropping.SetCloseAtAccept(TRUE);
    silent.SetSilentBeforeOpen(TRUE);
    // The 500 ms limit is what ends the open on the silent host; the dropping host ends its open
    // by closing the link.
    EngineFixture f(
        EngineXml("ConnectTimeOut=\"500\"", ClusterXml(100, {Host(1, dropping.GetPort())}) +
                                                ClusterXml(200, {Host(1, silent.GetPort())})));
    struct Row {
        const char* note;
        int cluster;
        int errCode;
        const char* infoPart;
    };
    const Row rows[] = {
        // The link may end before or after the open goes out: the reason
        // after the prefix says which.
        {"closed at accept", 100, TAERR_CONNECT_FAILED, "连接服务器失败: "},
        {"silent before the open", 200, TAERR_CONNECT_FAILED, "连接服务器超时"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        IClient* client = f.Client(row.cluster);
        IJob* open = f.Open(client);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(IntOf(open, "ErrType"), TAERR_TYPE_LOCAL);
        EXPECT_EQ(IntOf(open, "ErrCode"), row.errCode);
        EXPECT_NE(TextOf(open, "ErrInfo").find(Gbk(row.infoPart)), std::string::npos)
            << TextOf(open, "ErrInfo");
        open->Release();
        // Half a second of listening on the queue after the open was taken off it. A closing or a
        // time-out that reported the same open again would show up here.
        IJob* again = f.Next(500);
        EXPECT_EQ(again, nullptr) << "something finished twice: " << (again ? ClassOf(again) : "");
        if (again) again->Release();
        int host = -1;
        client->Get("HostID", &host);
        EXPECT_EQ(host, 0);
    }
    // The two counters differ in what they count: a request that was read counts here even though
    // it went unanswered, while GetOpenCount stays at 0 because the open was not completed.
    EXPECT_GE(silent.GetRequestCount(TA_FUNC_OPEN), 1) << "the open was sent and read";
    EXPECT_EQ(silent.GetOpenCount(), 0);
}

TEST_F(TAEngineLink, OpenExTellsTheServerTimeAndPresentsTheIdentity) {
    CTALoopbackOptions options;
    // An offset of an hour is far beyond the 5 seconds of tolerance below, so a client that
    // reported its own clock would fail.
    options.m_nTimeOffsetSeconds = 3600;
    CTALoopbackServer server(options);
    ASSERT_TRUE(server.Start());
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(5, server.GetPort())})));
    IClient* client = f.Client(100);
    // The values go by position, and their order is the one checked field by field below. They are
    // all different, so two that changed places would be noticed: 11 to 15 must arrive as
    // m_nValues[0] to m_nValues[4].
    client->Set("IdentityInfo", "产品", "Prod.v2", 16, "2.3.4", 11, 12, 13, 14, 15, "KIVX",
                "HQSession", "HQ");
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    // Read after the open has finished, so it may be a little later than the time the server told;
    // the tolerance takes that up.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_NEAR(IntOf(open, "ServerNow"), now + 3600, 5);
    open->Release();
    const CTAOpenRequest request = server.GetLastOpenRequest();
    EXPECT_EQ(request.m_wVersion, TA_PROTOCOL_VERSION);
    EXPECT_EQ(request.m_nClusterID, 100);
    EXPECT_EQ(request.m_nHostID, 5);
    EXPECT_EQ(request.m_strUid.size(), 32u);
    EXPECT_EQ(request.m_identity.m_strText1, "产品");
    EXPECT_EQ(request.m_identity.m_strText2, "Prod.v2");
    EXPECT_EQ(request.m_identity.m_nValue3, 16);
    EXPECT_EQ(request.m_identity.m_strVersion, "2.3.4");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(request.m_identity.m_nValues[i], 11 + i);
    EXPECT_EQ(request.m_identity.m_strText10, "KIVX");
    EXPECT_EQ(request.m_identity.m_strText11, "HQSession");
    EXPECT_EQ(request.m_identity.m_strText12, "HQ");

    // A client whose link is open finishes a second open at once.
    open = f.Open(client, "CTAJob_Open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    EXPECT_EQ(server.GetOpenCount(), 1);
}

TEST_F(TAEngineLink, CarrierAndIpv6SynthesisChooseTheAddress) {
    CTALoopbackServer unicom;
    CTALoopbackServer telecom;
    ASSERT_TRUE(unicom.Start());
    ASSERT_TRUE(telecom.Start());
    // The host of the wanted carrier is made the slower one, so a choice by speed alone would take
    // host 1.
    telecom.SetOpenDelay(60);
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, unicom.GetPort(), 100, "YYS=\"4\""),
                                                   Host(2, telecom.GetPort(), 100, "YYS=\"5\"")})));
    IClient* client = f.Client(100);
    // The job is filled in by hand because the carrier and the address settings belong to the
    // single open, not to the client or the configuration.
    IJob* job = f.Job(client, "CTAJob_Open", 2);
    job->Set("UseBalance", 1);
    job->Set("YYS", "5");
    // IPv4 hosts reached through the IPv4-mapped prefix.
    job->Set("UseIPV6", 1);
    job->Set("IPV4ToIPV6", "::ffff:");
    ASSERT_TRUE(job->Execute());
    job->Release();
    IJob* open = f.NextOf("CTAJob_Open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    int host = 0;
    client->Get("HostID", &host);
    EXPECT_EQ(host, 2);
    // The host of the other carrier was left out of the race, not just beaten in it.
    EXPECT_EQ(unicom.GetOpenCount(), 0);
}

// ---- Ciphers and families, end to end ---------------------------------------------

TEST_F(TAEngineLink, EveryFamilyAndCipherCarriesRequestsBothWays) {
    // A fixed seed gives the same bodies in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string big(20000, 0);
    // Seven letters, 'a' to 'g', make a long body that compresses well. The noise below takes any
    // byte value and hardly compresses, and it may hold zero bytes, so a body must be carried by
    // its length and not end at a zero.
    for (char& c : big) c = static_cast<char>(rng() % 7 + 'a');
    std::string noise(3000, 0);
    for (char& c : noise) c = static_cast<char>(rng());
    for (int family : {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP}) {
        for (int cipher = 0; cipher <= 3; ++cipher) {
            SCOPED_TRACE("family " + std::to_string(family) + " cipher " + std::to_string(cipher));
            // A new server and a new engine for each of the 3 * 4 = 12 pairs. Both sides are set
            // to the same cipher mode, the server through its options and the engine through the
            // cluster's attributes.
            CTALoopbackOptions options;
            options.m_nCipherMode = cipher;
            CTALoopbackServer server(options);
            ASSERT_TRUE(server.Start());
            const std::string attrs = "Family=\"" + std::to_string(family) + "\" CipherMode=\"" +
                                      std::to_string(cipher) + "\"";
            EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())}, attrs)));
            IClient* client = f.Client(100);
            IJob* open = f.Open(client);
            ASSERT_NE(open, nullptr);
            ASSERT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
            open->Release();
            // The four bodies go over one link one after the other, so cipher state left wrong by
            // one message would spoil the next. The empty body must come back empty and without an
            // error.
            for (const std::string& body : {std::string("short"), big, noise, std::string()}) {
                IJob* echo = RunEcho(f, client, body);
                ASSERT_NE(echo, nullptr);
                EXPECT_EQ(IntOf(echo, "ErrType"), 0) << TextOf(echo, "ErrInfo");
                EXPECT_EQ(BodyOf(echo), body);
                echo->Release();
            }
            // The key is asked for once per link, however many requests follow, and not at all in
            // cipher mode 0.
            EXPECT_EQ(server.GetRequestCount(TA_FUNC_KEY), cipher ? 1 : 0);
        }
    }
}

TEST_F(TAEngineLink, PinnedServerKeyMustMatch) {
    CTALoopbackOptions options;
    options.m_nCipherMode = TA_CIPHER_BLOWFISH;
    CTALoopbackServer server(options);
    ASSERT_TRUE(server.Start());
    const std::string good = server.GetKeyMD5();
    ASSERT_EQ(good.size(), 32u);
    std::string bad = good;
    // Changes one digit and keeps the text a valid hex string of 32 characters: a '0' becomes '1',
    // anything else becomes '0', so the result differs from the good value in every case.
    bad[0] = bad[0] == '0' ? '1' : '0';
    // Both clusters lead to the same server and differ in KeyMD5 alone, so the second open can
    // fail for no other reason than the pinned key.
    EngineFixture f(
        EngineXml("CipherMode=\"2\"",
                  ClusterXml(100, {Host(1, server.GetPort(), 100, "KeyMD5=\"" + good + "\"")}) +
                      ClusterXml(200, {Host(1, server.GetPort(), 100, "KeyMD5=\"" + bad + "\"")})));
    IJob* open = f.Open(f.Client(100));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    open = f.Open(f.Client(200));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrCode"), TAERR_CONNECT_FAILED);
    EXPECT_NE(TextOf(open, "ErrInfo").find(Gbk("公钥")), std::string::npos);
    open->Release();
}

TEST_F(TAEngineLink, ACipherTheServerDoesNotGrantIsRefused) {
    CTALoopbackServer plain;
    ASSERT_TRUE(plain.Start());
    // The engine asks for a cipher while the server runs with its default options. The open must
    // fail with a message about the cipher; going on without one would be a silent loss of
    // protection.
    EngineFixture f(EngineXml("CipherMode=\"3\"", ClusterXml(100, {Host(1, plain.GetPort())})));
    IJob* open = f.Open(f.Client(100));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrCode"), TAERR_CONNECT_FAILED);
    EXPECT_NE(TextOf(open, "ErrInfo").find(Gbk("加密方式")), std::string::npos);
    open->Release();
}

// ---- A link in use -----------------------------------------------------------------

TEST_F(TAEngineLink, HeartbeatsKeepAnIdleLink) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    // The dead time is ten intervals long, so a few late heartbeats on a busy machine do not cost
    // the link.
    EngineFixture f(EngineXml("HeartbeatInterval=\"40\" DeadTime=\"400\"",
                              ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    // More than two dead times without a request of the client's.
    EXPECT_EQ(f.Next(900), nullptr) << "a job finished while the link was idle";
    // About 900 / 40 = 22 heartbeats fit into the wait. Asking for 5 leaves room for a slow
    // machine and still proves that they are sent repeatedly.
    EXPECT_GE(server.GetHeartbeatCount(), 5);
    // A request that succeeds afterwards shows that the link still works, not merely that nobody
    // reported its end.
    IJob* done = RunJob(f, client, "CTAJob_InetTouch");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0);
    done->Release();
}

// Requests keep heartbeats off unless they are marked NoTouch. A loaded
// machine may stall the test between two requests: a heartbeat is then
// right, so each gap between requests as long as the interval allows one.
TEST_F(TAEngineLink, RequestsMarkedNoTouchDoNotPutHeartbeatsOff) {
    constexpr int kIntervalMs = 300;
    for (int noTouch : {0, 1}) {
        SCOPED_TRACE(noTouch);
        CTALoopbackServer server;
        ASSERT_TRUE(server.Start());
        // The loop below lasts 5 * 300 = 1500 ms, well under the dead time of 5000 ms, so the link
        // cannot be given up in the middle of the measurement.
        EngineFixture f(
            EngineXml("HeartbeatInterval=\"" + std::to_string(kIntervalMs) + "\" DeadTime=\"5000\"",
                      ClusterXml(100, {Host(1, server.GetPort())})));
        IClient* client = f.Client(100);
        IJob* open = f.Open(client);
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(IntOf(open, "ErrType"), 0);
        open->Release();
        // Heartbeats sent before the loop do not count.
        const int before = server.GetHeartbeatCount();
        const auto start = TaengineLinkClock::now();
        auto last = start;
        int longGaps = 0;
        while (MsSince(start) < 5 * kIntervalMs) {
            // Half the interval, 150 ms, already counts as a long gap. This errs on the generous
            // side, since the test sees when it sends a job and not when the engine's timer looks
            // at the link. The gap covers the whole last round: sending, waiting for the answer
            // and the short sleep.
            if (MsSince(last) >= kIntervalMs / 2) ++longGaps;
            last = TaengineLinkClock::now();
            IJob* job = f.Job(client, "TestEcho");
            job->Set("Body", "q", 1);
            job->Set("NoTouch", noTouch);
            ASSERT_TRUE(job->Execute());
            job->Release();
            IJob* done = f.NextOf("TestEcho");
            ASSERT_NE(done, nullptr);
            done->Release();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int heartbeats = server.GetHeartbeatCount() - before;
        if (noTouch) {
            // Some five heartbeats are due in 1500 ms if requests do not put them off; two are
            // enough to tell this from the other case.
            EXPECT_GE(heartbeats, 2);
        } else {
            EXPECT_LE(heartbeats, longGaps) << "heartbeats while requests went out";
        }
    }
}

TEST_F(TAEngineLink, ASilentServerTimesJobsOutThenLosesTheLink) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    // The order of the times matters: the job gives up after 100 ms, the link after 300 ms of
    // silence. With a job time-out beyond the dead time, the echo would end with the lost link and
    // not as timed out.
    EngineFixture f(EngineXml("HeartbeatInterval=\"30\" DeadTime=\"300\"",
                              ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    // Set after the open, which needs an answer to succeed.
    server.SetSilent(TRUE);
    const auto start = TaengineLinkClock::now();
    IJob* echo = RunEcho(f, client, "anyone?", 100);
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(IntOf(echo, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(IntOf(echo, "ErrCode"), TAERR_TIMEOUT);
    EXPECT_EQ(IntOf(echo, "JobEvent"), TAJOB_EVENT_TIMEDOUT);
    EXPECT_EQ(TextOf(echo, "ErrInfo"), "\xD7\xF7\xD2\xB5\xB3\xAC\xCA\xB1");  // GBK 作业超时
    // 10 ms under the time-out of 100, to allow for rounding in timers and in MsSince.
    EXPECT_GE(MsSince(start), 90);
    echo->Release();
    // Nobody executed this job: the engine itself puts it on the queue to report that a link has
    // ended, and it names the client whose link it was.
    IJob* closed = f.NextOf("CTAJob_Closed", 3000);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(IntOf(closed, "ErrType"), TAERR_TYPE_LOCAL);
    EXPECT_EQ(IntOf(closed, "ErrCode"), TAERR_NOT_CONNECTED);
    IClient* owner = nullptr;
    closed->Get("Client", &owner);
    EXPECT_EQ(owner, client);
    closed->Release();
    int host = -1;
    client->Get("HostID", &host);
    EXPECT_EQ(host, 0);
}

TEST_F(TAEngineLink, AnswerDelayAndAnswerNothingSpareTheLink) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    // In force before the open on purpose: the open must finish in less than this delay.
    server.SetAnswerDelay(300);
    const auto openStart = TaengineLinkClock::now();
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    EXPECT_LT(MsSince(openStart), 250) << "opens are not held back";
    struct Case {
        // One setting of the server and the time the answer may take. A negative minMs marks the
        // case in which the echo must time out.
        int delayMs;
        BOOL nothing;
        int minMs, maxMs;  // of the answer; -1: none comes within 200 ms
    };
    // The second case follows a delayed one on the same link and must be quick again, under 250
    // ms, so a delay once set does not stick.
    for (const Case& c :
         {Case{300, FALSE, 290, 2000}, Case{0, FALSE, 0, 250}, Case{0, TRUE, -1, -1}}) {
        SCOPED_TRACE(c.delayMs);
        server.SetAnswerDelay(c.delayMs);
        server.SetAnswerNothing(c.nothing);
        const auto start = TaengineLinkClock::now();
        // The 200 ms time-out is given just where no answer will come; the other cases run with
        // the default, so their delay cannot end them early.
        IJob* echo = RunEcho(f, client, "ping", c.nothing ? 200 : 0);
        ASSERT_NE(echo, nullptr);
        if (c.minMs < 0) {
            EXPECT_EQ(IntOf(echo, "ErrCode"), TAERR_TIMEOUT);
        } else {
            EXPECT_EQ(IntOf(echo, "ErrType"), 0) << TextOf(echo, "ErrInfo");
            EXPECT_EQ(BodyOf(echo), "ping");
            EXPECT_GE(MsSince(start), c.minMs);
            EXPECT_LT(MsSince(start), c.maxMs);
        }
        echo->Release();
    }
    EXPECT_EQ(server.GetConnectionCount(), 1) << "the link stays up";
}

TEST_F(TAEngineLink, ADroppedLinkReportsClosedAndReopens) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    // Without answers the three jobs stay pending until the link is dropped.
    server.SetHandler(kEchoFunc, [](const CTAFrame&) {
        CTALoopbackReply reply;
        reply.m_kind = CTALoopbackReply::kNone;
        return reply;
    });
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = OpenedClient(f);
    ASSERT_NE(client, nullptr);
    for (int i = 0; i < 3; ++i) {
        IJob* job = f.Job(client, "TestEcho");
        job->Set("Body", "x", 1);
        ASSERT_TRUE(job->Execute());
        job->Release();
    }
    // All three must have reached the server before the drop. One still unsent could end with the
    // code for a request that never went out, TAERR_CONNECT_FAILED, as the one after the drop does
    // below.
    while (server.GetRequestCount(kEchoFunc) < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    server.DropAll();
    int failed = 0;
    int closedCount = 0;
    // Four completions are due, three echoes and one report of the closed link. Their order is not
    // assumed, so they are told apart by class and counted.
    for (int i = 0; i < 4; ++i) {
        IJob* job = f.Next();
        ASSERT_NE(job, nullptr);
        if (ClassOf(job) == "CTAJob_Closed") {
            ++closedCount;
            EXPECT_EQ(IntOf(job, "ErrType"), TAERR_TYPE_LOCAL);
            EXPECT_EQ(IntOf(job, "ErrCode"), TAERR_NOT_CONNECTED);
        } else {
            ++failed;
            EXPECT_EQ(IntOf(job, "ErrCode"), TAERR_NOT_CONNECTED) << ClassOf(job);
        }
        job->Release();
    }
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(closedCount, 1);
    IJob* twice = f.Next(300);
    EXPECT_EQ(twice, nullptr) << "a second completion: " << (twice ? ClassOf(twice) : "");
    if (twice) twice->Release();
    // A request after the drop is not sent: not the code of one lost under way.
    IJob* refused = RunJob(f, client, "CTAJob_InetTouch");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(IntOf(refused, "ErrCode"), TAERR_CONNECT_FAILED);
    refused->Release();
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    // One open at the start and one after the drop: the same client can be opened again, and the
    // engine did not reopen the link on its own.
    EXPECT_EQ(server.GetOpenCount(), 2);
}

// An answer that comes after its job timed out finds no job: it completes
// nothing a second time, and the link goes on serving.
TEST_F(TAEngineLink, AnAnswerAfterTheTimeOutIsDropped) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    server.SetHandler(kEchoFunc, [](const CTAFrame& request) {
        CTALoopbackReply reply;
        reply.m_body = request.m_body;
        const std::string body(request.m_body.begin(), request.m_body.end());
        // Held back for 400 ms, well past the 100 ms after which the job gives up. Other bodies
        // are answered at once.
        if (body == "late") reply.m_nDelayMs = 400;
        return reply;
    });
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = OpenedClient(f);
    ASSERT_NE(client, nullptr);
    IJob* late = RunEcho(f, client, "late", 100);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(IntOf(late, "ErrCode"), TAERR_TIMEOUT);
    EXPECT_EQ(BodyOf(late), "") << "a failed job holds no answer and no request";
    late->Release();
    // The answer arrives now.
    IJob* twice = f.Next(700);
    EXPECT_EQ(twice, nullptr) << "a second completion: " << (twice ? ClassOf(twice) : "");
    if (twice) twice->Release();
    // Sent on the same link. An answer matched by order instead of by request would give this job
    // the body \"late\".
    IJob* next = RunEcho(f, client, "next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(IntOf(next, "ErrType"), 0) << TextOf(next, "ErrInfo");
    EXPECT_EQ(BodyOf(next), "next") << "not the late answer";
    next->Release();
    // One request for each of the two jobs: the timed-out one was not sent again.
    EXPECT_EQ(server.GetRequestCount(kEchoFunc), 2);
}

TEST_F(TAEngineLink, ServerErrorsAndBrokenAnswers) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    // The body of the request picks the kind of answer, so one server serves all parts of the
    // test. A kRaw answer sends the given bytes as they are, in place of a well-formed reply.
    server.SetHandler(kEchoFunc, [](const CTAFrame& request) {
        CTALoopbackReply reply;
        const std::string body(request.m_body.begin(), request.m_body.end());
        if (body == "error") {
            reply.m_kind = CTALoopbackReply::kError;
            reply.m_nErrCode = -123;
            reply.m_strErrText = "无此功能";
        } else if (body == "garbage") {
            reply.m_kind = CTALoopbackReply::kRaw;
            reply.m_body = {0x8B, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        } else if (body == "half") {
            reply.m_kind = CTALoopbackReply::kRaw;
            reply.m_body = {0x0B, 2, 1, 0, 0, 0, 0, 1, 100, 0, 0, 100, 0, 0, 'a'};
        } else {
            reply.m_body = request.m_body;
        }
        return reply;
    });
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();

    IJob* error = RunEcho(f, client, "error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(IntOf(error, "ErrType"), TAERR_TYPE_SERVER);
    EXPECT_EQ(IntOf(error, "ErrCode"), -123);
    // Compared without Gbk: the server's text comes through byte for byte as the handler set it,
    // unlike the messages the engine writes itself.
    EXPECT_EQ(TextOf(error, "ErrInfo"), "无此功能");
    EXPECT_EQ(BodyOf(error), "") << "a failed job holds no answer and no request";
    error->Release();

    // Run by hand and not through RunEcho, because two jobs finish here and both must be looked
    // at.
    IJob* job = f.Job(client, "TestEcho");
    job->Set("Body", "garbage", 7);
    ASSERT_TRUE(job->Execute());
    job->Release();
    int broken = 0;
    // An answer that cannot be unpacked ends the echo and also yields a job of another class, both
    // with TAERR_UNPACK. Either may come first, so the loop counts how many of the two are echoes.
    for (int i = 0; i < 2; ++i) {
        IJob* done = f.Next();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL) << ClassOf(done);
        EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_UNPACK) << ClassOf(done);
        broken += ClassOf(done) == "TestEcho" ? 1 : 0;
        done->Release();
    }
    EXPECT_EQ(broken, 1);

    // A packet cut short and then the end of the link.
    open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    job = f.Job(client, "TestEcho");
    job->Set("Body", "half", 4);
    // An incomplete packet is no error by itself: the engine goes on waiting for the rest, so it
    // is this time-out that ends the job.
    job->Set("JobTimeOut", 200);
    ASSERT_TRUE(job->Execute());
    job->Release();
    IJob* half = f.NextOf("TestEcho");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(IntOf(half, "ErrCode"), TAERR_TIMEOUT);
    half->Release();
    // Bytes of the unfinished packet are still waiting when the link ends. The report must speak
    // of the lost link, TAERR_NOT_CONNECTED, and not of a broken answer.
    server.DropAll();
    IJob* closed = f.NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(IntOf(closed, "ErrCode"), TAERR_NOT_CONNECTED);
    closed->Release();
}

TEST_F(TAEngineLink, ClosingOnPurposeCancelsPendingRequests) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    server.SetHandler(kEchoFunc, [](const CTAFrame&) {
        CTALoopbackReply reply;
        reply.m_kind = CTALoopbackReply::kNone;
        return reply;
    });
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    // Both ways of closing run on the same client, which is opened again at the top of each round.
    for (const char* closeClass : {"CTAJob_CloseEx", "CTAJob_Close"}) {
        SCOPED_TRACE(closeClass);
        IJob* open = f.Open(client);
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(IntOf(open, "ErrType"), 0);
        open->Release();
        IJob* pending = f.Job(client, "TestEcho");
        pending->Set("Body", "x", 1);
        ASSERT_TRUE(pending->Execute());
        pending->Release();
        IJob* close = f.Job(client, closeClass);
        ASSERT_TRUE(close->Execute());
        close->Release();
        // Keyed by class, since the order of the three completions is not fixed. The map holds
        // plain pointers, which are released at the end of the round, after the checks.
        std::map<std::string, IJob*> got;
        for (int i = 0; i < 3; ++i) {
            IJob* done = f.Next();
            ASSERT_NE(done, nullptr);
            got[ClassOf(done)] = done;
        }
        // Three different classes, so none of the jobs finished twice in place of another.
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(IntOf(got["TestEcho"], "ErrCode"), TAERR_CANCELLED);
        EXPECT_EQ(IntOf(got["TestEcho"], "JobEvent"), TAJOB_EVENT_CANCELLED);
        // The same job that reports a lost link as an error comes without one when the client
        // asked for the closing.
        EXPECT_EQ(IntOf(got["CTAJob_Closed"], "ErrType"), 0);
        EXPECT_EQ(IntOf(got[closeClass], "ErrType"), 0);
        for (auto& entry : got) entry.second->Release();
    }
    // Two closings but one request: just one of the two classes tells the server before the link
    // goes.
    EXPECT_EQ(server.GetRequestCount(TA_FUNC_CLOSE), 1);
    // Closing without a link is not an error.
    IJob* done = RunJob(f, client, "CTAJob_Close");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0);
    done->Release();
}

TEST_F(TAEngineLink, ManyJobsInFlightCompleteExactlyOnce) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    server.SetHandler(kEchoFunc, [](const CTAFrame& request) {
        CTALoopbackReply reply;
        reply.m_body = request.m_body;
        // Bodies here start with 'j', which is 106, so an answer is held for 106 % 5 = 1 ms. The
        // check for an empty body comes first because it has no first byte to read.
        reply.m_nDelayMs = request.m_body.empty() ? 0 : request.m_body[0] % 5;
        return reply;
    });
    EngineFixture f(EngineXml("WorkThreads=\"3\"", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();

    // Shared by the callback, which may run on several threads at once, and by the test, which
    // polls it. The lock guards the map; the two counters are atomic so that they can be read
    // without it. The queue is borrowed from the fixture.
    struct Tally {
        IJobQueue* queue;
        std::mutex lock;
        std::map<std::int64_t, int> seen;
        std::atomic<int> wrong{0};
        std::atomic<int> total{0};
    } tally;
    tally.queue = f.queue();
    // Set after the open has been taken off the queue, so the tally sees echoes alone. The lambda
    // captures nothing, as it must to become a plain function pointer, and gets its state through
    // the user argument.
    f.engine()->Set("JobNotify", static_cast<TAJOBNOTIFYPROC>([](void* user) {
                        auto* t = static_cast<Tally*>(user);
                        IJob* job = t->queue->GetQueuedCompletionJob(1, nullptr);
                        // A notification that finds no job is passed over and not counted.
                        if (!job) return;
                        std::int64_t data = 0;
                        job->Get("JobData", &data);
                        const std::string expected = "job " + std::to_string(data);
                        if (IntOf(job, "ErrType") != 0 || BodyOf(job) != expected) ++t->wrong;
                        {
                            std::lock_guard<std::mutex> lock(t->lock);
                            ++t->seen[data];
                        }
                        // Counted after the map was updated, so once the test sees the full total,
                        // every job is already in the map.
                        ++t->total;
                        job->Release();
                    }),
                    &tally);

    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // A number unique over all threads: thread 2 with i = 10 gives 2 * 250 + 10 = 510,
                // and together they cover 0 to 999. It travels both as JobData and in the body,
                // which lets the callback check that the answer belongs to the job.
                const std::int64_t data = t * kPerThread + i;
                IJob* job = f.Job(client, "TestEcho", 5, data);
                const std::string body = "job " + std::to_string(data);
                job->Set("Body", body.data(), static_cast<int>(body.size()));
                job->Execute();
                job->Release();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    const auto start = TaengineLinkClock::now();
    // The time limit turns lost jobs into a failed count instead of a test that hangs.
    while (tally.total < kThreads * kPerThread && MsSince(start) < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Time for a surplus completion to arrive; it would push the total above 1000.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(tally.total.load(), kThreads * kPerThread);
    EXPECT_EQ(tally.wrong.load(), 0);
    std::lock_guard<std::mutex> lock(tally.lock);
    EXPECT_EQ(tally.seen.size(), static_cast<size_t>(kThreads * kPerThread));
    for (const auto& entry : tally.seen) EXPECT_EQ(entry.second, 1) << "job " << entry.first;
    // Must come before the function ends: tally is destroyed before the fixture, and an engine
    // that still had the callback could call it with a pointer to a dead object.
    f.engine()->Set("JobNotify", static_cast<TAJOBNOTIFYPROC>(nullptr), nullptr);
}

// A taker waiting long on the queue reads its link's answers itself; a job
// that ends otherwise (its time-out, the link dropped, the engine stopped on
// another thread) still reaches it at once, not when its wait is over.
TEST_F(TAEngineLink, ATakerWaitingOnTheQueueGetsItsJobHoweverTheJobEnds) {
    // One way for the job to end without an answer. A timeOutMs of 0 leaves the default in force,
    // and stopEngine has a second thread shut the engine down.
    struct Case {
        const char* name;
        CTALoopbackReply::Kind reply;
        int timeOutMs;
        bool stopEngine;
        int errCode;
    } cases[] = {
        {"the job timed out", CTALoopbackReply::kNone, 200, false, TAERR_TIMEOUT},
        {"the server dropped the link", CTALoopbackReply::kClose, 0, false, TAERR_NOT_CONNECTED},
        {"the engine stopped", CTALoopbackReply::kNone, 0, true, TAERR_CANCELLED},
    };
    // Far longer than the 5 seconds allowed below, so a taker that was not woken cannot pass by
    // luck.
    constexpr DWORD kTakerWaitMs = 60000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTALoopbackServer server;
        ASSERT_TRUE(server.Start());
        server.SetHandler(kEchoFunc, [&c](const CTAFrame&) {
            CTALoopbackReply reply;
            reply.m_kind = c.reply;
            return reply;
        });
        // No heartbeat answer comes to end the taker's reading meanwhile.
        EngineFixture f(EngineXml("HeartbeatInterval=\"120000\" DeadTime=\"240000\"",
                                  ClusterXml(100, {Host(1, server.GetPort())})));
        IClient* client = OpenedClient(f);
        ASSERT_NE(client, nullptr);
        IJob* job = f.Job(client, "TestEcho");
        job->Set("Body", "x", 1);
        if (c.timeOutMs) job->Set("JobTimeOut", c.timeOutMs);
        ASSERT_TRUE(job->Execute());
        job->Release();
        std::thread stopper;
        if (c.stopEngine) {
            stopper = std::thread([&] {
                const auto start = TaengineLinkClock::now();
                // Waits until the server has read the request, so that the shutdown meets a job
                // under way. The limit keeps the thread from spinning forever if the request never
                // arrives.
                while (server.GetRequestCount(kEchoFunc) < 1 && MsSince(start) < 10000) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                f.engine()->ShutdownEx(5);
            });
        }
        const auto start = TaengineLinkClock::now();
        // The test's own thread is the taker, with one long wait on the queue itself.
        IJob* done = f.queue()->GetQueuedCompletionJob(kTakerWaitMs, nullptr);
        // Read before the join, so the time the shutdown needs is not charged to the taker.
        const std::int64_t waited = MsSince(start);
        // Joined before the first ASSERT: leaving the function with a thread still joinable would
        // end the whole program.
        if (stopper.joinable()) stopper.join();
        ASSERT_NE(done, nullptr);
        // The first job off the queue must be the echo; the report of the closed link, if there is
        // one, may come after it but not before.
        EXPECT_EQ(ClassOf(done), "TestEcho");
        EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
        EXPECT_EQ(IntOf(done, "ErrCode"), c.errCode);
        EXPECT_LT(waited, 5000) << "the taker must not wait out its whole time";
        done->Release();
        if (c.reply == CTALoopbackReply::kClose) {
            IJob* closed = f.NextOf("CTAJob_Closed");
            ASSERT_NE(closed, nullptr);
            closed->Release();
        }
    }
}

// Two takers on queues of their own send by turns on two links, so that each
// link's answers are read by one queue's taker, then by the other's, while
// the other taker waits for the other link: every answer reaches its job at
// once, and each job ends exactly once.
TEST_F(TAEngineLink, TakersOfTwoQueuesSharingTwoLinksGetEveryAnswer) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    EngineFixture f(EngineXml("HeartbeatInterval=\"120000\" DeadTime=\"240000\"",
                              ClusterXml(100, {Host(1, server.GetPort())})));
    // Two clients of the same cluster, hence two separate links to the one server.
    IClient* links[2] = {OpenedClient(f), OpenedClient(f)};
    ASSERT_NE(links[0], nullptr);
    ASSERT_NE(links[1], nullptr);
    constexpr int kRounds = 300;
    std::atomic<int> wrong{0};
    std::atomic<int> late{0};
    // The work of one taker, run once on a second thread and once on the test's own. Failures go
    // into atomic counters, which both threads share.
    const auto take = [&](int taker) {
        IJobQueue* queue =
            f.engine()->CreateJobQueue(taker ? "Second" : "First", nullptr, nullptr, 0, 1);
        for (int i = 0; i < kRounds; ++i) {
            // In step, the takers are on different links: in round 0 taker 0 uses link 0 and taker
            // 1 link 1, in round 1 they change over.
            IJob* job = f.Job(links[(taker + i) % 2], "TestEcho", 0, i, queue);
            // Names the taker and the round, so an answer that reached the wrong job is counted as
            // wrong.
            const std::string body = std::to_string(taker) + " " + std::to_string(i);
            job->Set("Body", body.data(), static_cast<int>(body.size()));
            // The limits are staggered: an answer is late after 5 s, the job times out after 20,
            // the wait ends after 30. An answer left unread thus shows up as a failure and not as
            // a hang.
            job->Set("JobTimeOut", 20000);
            job->Execute();
            job->Release();
            const auto start = TaengineLinkClock::now();
            IJob* done = queue->GetQueuedCompletionJob(30000, nullptr);
            if (MsSince(start) > 5000) ++late;
            if (!done || IntOf(done, "ErrType") != 0 || BodyOf(done) != body) ++wrong;
            if (done) done->Release();
        }
        int left = -1;
        // Every job sent here has been taken off by now, so anything left on the queue would be a
        // second completion.
        queue->Get("Count", &left);
        EXPECT_EQ(left, 0) << "no job ends twice";
        queue->Release();
    };
    std::thread second(take, 1);
    take(0);
    second.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(late.load(), 0) << "an answer waited for something else to end the wait";
}

// The queue that a taker reads answers through keeps the link only while it
// is open: a dropped link, and the engine it holds, go when nothing else
// holds them, without waiting for the engine to stop.
TEST_F(TAEngineLink, ADroppedLinkLetsGoOfTheEngineThoughItsQueueReadItsAnswers) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = OpenedClient(f);
    ASSERT_NE(client, nullptr);
    auto* engine = dynamic_cast<CTAEngine*>(f.engine());
    ASSERT_NE(engine, nullptr);
    // Reads the engine's reference count: Release returns what is left, and the AddRef before it
    // keeps the pair from changing the count or freeing the engine.
    const auto holders = [engine] {
        engine->AddRef();
        return engine->Release();
    };
    // Makes the queue read an answer from this link, which is the state whose end the test is
    // about.
    IJob* echo = RunEcho(f, client, "through the queue");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(IntOf(echo, "ErrType"), 0);
    echo->Release();
    // Jobs just done may hold the engine a moment longer on the engine's
    // threads: the count with the link is the one that stays.
    int withLink = holders();
    for (const auto start = TaengineLinkClock::now(); MsSince(start) < 5000;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int now = holders();
        if (now == withLink) break;
        withLink = now;
    }
    server.DropAll();
    IJob* closed = f.NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    closed->Release();
    const auto start = TaengineLinkClock::now();
    // The closed job can reach the queue before the link itself is destroyed, so the count is
    // polled until it falls.
    while (holders() >= withLink && MsSince(start) < 10000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Lower by exactly one: the link's own reference is gone and nothing else has let go of the
    // engine.
    EXPECT_EQ(holders(), withLink - 1) << "the closed link must be gone";
}

TEST_F(TAEngineLink, ShutdownWithJobsPendingFinishesThemAsCancelled) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    server.SetHandler(kEchoFunc, [](const CTAFrame&) {
        CTALoopbackReply reply;
        reply.m_kind = CTALoopbackReply::kNone;
        return reply;
    });
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    constexpr int kPending = 20;
    for (int i = 0; i < kPending; ++i) {
        IJob* job = f.Job(client, "TestEcho", 0, i);
        job->Set("Body", "wait", 4);
        ASSERT_TRUE(job->Execute());
        job->Release();
    }
    IJob* timer = f.Job(client, "CTAJob_Time");
    // A job that waits for time to pass and sends no request, so the shutdown has to cancel more
    // than what hangs on the link.
    timer->Set("Time", 600);
    ASSERT_TRUE(timer->Execute());
    timer->Release();
    // The shutdown should meet requests already under way, so all twenty must have arrived at the
    // server first.
    while (server.GetRequestCount(kEchoFunc) < kPending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(f.engine()->ShutdownEx(5));
    int cancelled = 0;
    int closed = 0;
    // Finished jobs can still be taken from the queue after the shutdown. The loop ends when
    // nothing comes for 100 ms.
    while (IJob* job = f.Next(100)) {
        if (ClassOf(job) == "CTAJob_Closed") {
            ++closed;
        } else {
            EXPECT_EQ(IntOf(job, "ErrType"), TAERR_TYPE_LOCAL) << ClassOf(job);
            EXPECT_EQ(IntOf(job, "ErrCode"), TAERR_CANCELLED) << ClassOf(job);
            EXPECT_EQ(IntOf(job, "JobEvent"), TAJOB_EVENT_CANCELLED) << ClassOf(job);
            ++cancelled;
        }
        job->Release();
    }
    // Twenty echoes and the timer make 21; the report of the closed link is counted apart.
    EXPECT_EQ(cancelled, kPending + 1);
    EXPECT_EQ(closed, 1);
    // Jobs run after the shutdown end as cancelled at once.
    IJob* late = f.Job(client, "CTAJob_InetTouch");
    ASSERT_TRUE(late->Execute());
    late->Release();
    IJob* done = f.Next(100);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_CANCELLED);
    done->Release();
}

TEST_F(TAEngineLink, AClientReleasedWhileItOpensKeepsNoLink) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    // Keeps the open under way long enough for the client to be released in the middle of it.
    server.SetOpenDelay(100);
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    // Made by the engine directly, because the test gives up this reference itself further down.
    IClient* client = f.engine()->CreateClient("CT_INET", 100);
    IJob* job = f.Job(client, "CTAJob_Open", 2);
    ASSERT_TRUE(job->Execute());
    job->Release();
    // Release returns the references left. The client must not be used through this pointer any
    // more, although the open job keeps it alive.
    EXPECT_GT(client->Release(), 0) << "the open job and its link still hold the client";
    IJob* open = f.NextOf("CTAJob_Open");
    ASSERT_NE(open, nullptr);
    // The server would have granted the open. It fails because nobody is left to use the link.
    EXPECT_EQ(IntOf(open, "ErrCode"), TAERR_CONNECT_FAILED);
    open->Release();
    const auto start = TaengineLinkClock::now();
    while (server.GetConnectionCount() > 0 && MsSince(start) < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.GetConnectionCount(), 0);
}

TEST_F(TAEngineLink, RequestsWithoutALinkFail) {
    // The client is never opened here, so the request meets a client that has had no link at all,
    // not one whose link was lost.
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, ClosedPort())})));
    IClient* client = f.Client(100);
    IJob* done = RunJob(f, client, "CTAJob_InetTouch");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), TAERR_TYPE_LOCAL);
    // Nothing was sent: not the code of a link lost under a request.
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_CONNECT_FAILED);
    done->Release();
}

TEST_F(TAEngineLink, RestartsAfterAShutdown) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(1, server.GetPort())})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();
    ASSERT_TRUE(f.engine()->ShutdownEx(5));
    // Takes the report of the link that the shutdown closed off the queue, before the engine
    // starts again.
    IJob* closed = f.NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    closed->Release();
    // Zeroed so that it is a valid, empty text for the failure message even if nothing is written
    // to it.
    char error[64] = {};
    ASSERT_TRUE(f.engine()->StartupEx(error, sizeof(error))) << error;
    // The same client as before the shutdown: it outlives the stop and the restart, but its link
    // is gone and has to be opened again.
    open = f.Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    // A full round trip shows that requests and answers are carried again, not just that the open
    // was accepted.
    IJob* echo = RunEcho(f, client, "again");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(BodyOf(echo), "again");
    echo->Release();
}

}  // namespace
