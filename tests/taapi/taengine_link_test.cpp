// The engine on loopback: opening to the best host, heartbeats, silence,
// drops, closes and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "loopback/taloopback.h"
#include "taapi_fixture.h"

namespace {

using namespace tatest;
using namespace kiv::taapi;

TEST(TAEngineLink, OpensTouchesAndClosesOneHost) {
    CTALoopbackServer server;
    ASSERT_TRUE(server.Start());
    EngineFixture f(EngineXml("", ClusterXml(100, {Host(7, server.GetPort())})));
    IClient* client = f.Client(100);
    ASSERT_NE(client, nullptr);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0) << TextOf(open, "ErrInfo");
    open->Release();
    int host = 0;
    client->Get("HostID", &host);
    EXPECT_EQ(host, 7);

    IJob* touch = f.Job(client, "CTAJob_InetTouch");
    ASSERT_TRUE(touch->Execute());
    touch->Release();
    IJob* done = f.NextOf("CTAJob_InetTouch");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    EXPECT_EQ(server.GetRequestCount(TA_FUNC_TOUCH), 1);

    IJob* close = f.Job(client, "CTAJob_CloseEx");
    ASSERT_TRUE(close->Execute());
    close->Release();
    IJob* closed = f.NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(IntOf(closed, "ErrType"), 0) << TextOf(closed, "ErrInfo");
    closed->Release();
}

}  // namespace
