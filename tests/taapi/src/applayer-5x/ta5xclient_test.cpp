// The 5X engine client: its keys reach the TC client it owns, its link
// binds that TC client to the TC connection, and idle links send the TC
// heartbeat.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-5x/ta5xclient.h"
#include "taapi/src/applayer-5x/ta5xinetaddr.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcpeerex.h"

using namespace tatest;
using namespace kiv::taapi;

namespace {

// The tests drive a CT_5X client through the engine's generic Set and Get keys and jobs, then look
// at the CTcClient behind it to see what arrived. This cast opens the way to that inner client and
// gives null when the client is of another class. The first two tests need no server; the last two
// open a link to a loopback server and watch the binding, the loss of the link and the idle
// traffic.
CTAClient5X* As5X(IClient* client) { return dynamic_cast<CTAClient5X*>(client); }

TEST(TA5XClient, KeysReachTheTcClient) {
    // No cluster is configured here: the keys must take effect before any link is open.
    EngineFixture f(EngineXml("", ""));
    IClient* client = f.Client(100, "CT_5X");
    ASSERT_NE(client, nullptr);
    CTAClient5X* c5x = As5X(client);
    ASSERT_NE(c5x, nullptr);
    CTcClient* tc = c5x->GetTcClient();
    ASSERT_NE(tc, nullptr);

    EXPECT_TRUE(client->Set("BranchID", 1234));
    EXPECT_EQ(tc->GetEntryPoint(), 1234);
    // Both keys write the same entry point, so the later one wins: 1234 becomes 77.
    EXPECT_TRUE(client->Set("EntryPointID", 77));
    EXPECT_EQ(tc->GetEntryPoint(), 77);
    EXPECT_TRUE(client->Set("QSID", 88, "tag"));
    EXPECT_EQ(tc->GetQSID(), 88);
    EXPECT_STREQ(tc->GetQSTag(), "tag");

    EXPECT_TRUE(client->Set("ClientType", 12, "6.15.3"));
    EXPECT_EQ(IntOf(client, "ClientType"), 12);
    // The version packs the first two parts of the text, major in the high byte: 6.15.3 gives 6 *
    // 256 + 15 = 1551, and the 3 is dropped.
    EXPECT_EQ(IntOf(client, "ClientVer"), (6 << 8) | 15);
    // This one call replaces both values set by ClientType above: the type becomes 33, and 7.02.1
    // gives 7 * 256 + 2 = 1794, the leading zero making no difference.
    EXPECT_TRUE(
        client->Set("IdentityInfo", "iMac", "build", 33, "7.02.1", 0, 0, 0, 0, 2, "KIV", "", ""));
    EXPECT_EQ(IntOf(client, "ClientType"), 33);
    EXPECT_EQ(IntOf(client, "ClientVer"), (7 << 8) | 2);

    EXPECT_TRUE(client->Set("CliType", 9));
    EXPECT_EQ(tc->GetCliType(), 9);
    const char* text = "client text";
    // The variable argument is pointer-sized for either index, so a text travels as its address
    // and a number as itself; the casts keep the width right.
    EXPECT_TRUE(client->Set("ClientLong", 1, reinterpret_cast<std::uintptr_t>(text)));
    EXPECT_STREQ(reinterpret_cast<const char*>(tc->GetClientInfo(TC_INFO_TEXT)), text);
    EXPECT_TRUE(client->Set("ClientLong", 0, static_cast<std::uintptr_t>(4321)));
    EXPECT_EQ(tc->GetClientInfo(TC_INFO_VALUE), 4321u);
    // An index the client does not know is refused.
    EXPECT_FALSE(client->Set("ClientLong", 9, static_cast<std::uintptr_t>(1)));
    EXPECT_TRUE(client->Set("KivPName", "KORP"));
    EXPECT_TRUE(client->Set("KivUName", "user"));
    EXPECT_TRUE(client->Set("KivUToken", "token"));
    EXPECT_STREQ(reinterpret_cast<const char*>(tc->GetClientInfo(TC_INFO_PRODUCT)), "KORP");
    EXPECT_STREQ(reinterpret_cast<const char*>(tc->GetClientInfo(TC_INFO_USER)), "user");
    EXPECT_STREQ(reinterpret_cast<const char*>(tc->GetClientInfo(TC_INFO_TOKEN)), "token");

    EXPECT_TRUE(client->Set("FuncID_KHJY", 100));
    EXPECT_EQ(tc->GetCheckFuncID(), 100);
    ASSERT_NE(c5x->GetTcCliModel(), nullptr);
    EXPECT_EQ(c5x->GetTcCliModel()->GetInetAddressQuery(), &QueryInetAddress);
    EXPECT_EQ(c5x->GetTcCliModel()->m_bInitQueryOn, 1);
    EXPECT_TRUE(client->Set("InitQueryOn", 0));
    EXPECT_EQ(c5x->GetTcCliModel()->m_bInitQueryOn, 0);

    // Keys of the common client pass through.
    EXPECT_TRUE(client->Set("HaveBalance", 0));
    EXPECT_EQ(IntOf(client, "HaveBalance"), 0);
    EXPECT_FALSE(client->Set("NoSuchKey", 1));
}

TEST(TA5XClient, WithoutTcModelThereIsNoTcClient) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine/><TCAPI Enable=\"0\"/></TAAPI>";
    EngineFixture f(xml);
    IClient* client = f.Client(100, "CT_5X");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(As5X(client)->GetTcClient(), nullptr);
    EXPECT_FALSE(client->Set("BranchID", 1));
    EXPECT_FALSE(client->Set("KivPName", "KORP"));
    IJob* job = f.Job(client, "CTAJob_TC50_FuncCall", 5);
    // Execute still succeeds without a TC client; the failure arrives in the finished job as
    // TAERR_NOT_CONNECTED.
    ASSERT_TRUE(job->Execute());
    job->Release();
    IJob* done = f.NextOf("CTAJob_TC50_FuncCall");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrCode"), TAERR_NOT_CONNECTED);
    done->Release();
}

TEST(TA5XClient, TheLinkBindsTheTcClient) {
    FamilyRig rig;
    ASSERT_TRUE(rig.started);
    IClient* client = rig.fixture->Client(100, "CT_5X");
    CTAClient5X* c5x = As5X(client);
    CTcClient* tc = c5x->GetTcClient();
    // The TC client exists before the link does, but has no peer until the open job is done.
    EXPECT_EQ(tc->GetTcPeer(), nullptr);
    IJob* open = rig.fixture->Open(client);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    EXPECT_EQ(tc->GetTcPeer(), c5x->GetTcPeer());
    EXPECT_EQ(tc->GetState(), TC_STATE_RECONNECTING);

    // The state is already TC_STATE_RECONNECTING after the open, so it is moved away by hand;
    // otherwise the last check would pass even if the drop changed nothing.
    tc->SetState(TC_STATE_LOGGEDIN);
    rig.server.DropAll();
    // Waiting for the closed job puts the checks below after the client has handled the drop.
    IJob* closed = rig.fixture->NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    closed->Release();
    EXPECT_EQ(tc->GetTcPeer(), nullptr);
    EXPECT_EQ(tc->GetState(), TC_STATE_RECONNECTING);
}

TEST(TA5XClient, IdleLinksSendTheTcHeartbeat) {
    FamilyRig rig(0, "HeartbeatInterval=\"100\"");
    ASSERT_TRUE(rig.started);
    // The handler fills bodies while the test is running, so both sides take the lock.
    std::mutex lock;
    std::vector<std::vector<BYTE>> bodies;
    rig.server.SetHandler(3001, [&](const CTAFrame& request) {
        std::lock_guard<std::mutex> guard(lock);
        bodies.push_back(request.m_body);
        CTALoopbackReply reply;
        return reply;
    });
    IClient* client = rig.OpenClient("CT_5X");
    ASSERT_NE(client, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Two requests show that the heartbeat repeats; polling ends as soon as they are there, or
    // after 10 seconds.
    while (rig.server.GetRequestCount(3001) < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(rig.server.GetRequestCount(3001), 2);
    // The TC request takes the place of the common heartbeat on this link, so none of the latter
    // may be counted.
    EXPECT_EQ(rig.server.GetHeartbeatCount(), 0);
    // The link is still open and further heartbeats may arrive, so the lock is held while the list
    // is read.
    std::lock_guard<std::mutex> guard(lock);
    for (const std::vector<BYTE>& body : bodies) {
        ASSERT_EQ(body.size(), 17u);
        // Branch, connection message value, client message value, 0, 0.
        EXPECT_EQ(body, std::vector<BYTE>(17, 0));
    }
}

}  // namespace
