// Blocking sockets of a socket model against loopback servers started here.
#include "plexsock/plexsock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "clibmiscadv/sockerr.h"
#include "plexsock/plexsockmodel.h"
#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

using kivtest::LoopbackServer;
using kivtest::WriteAll;

std::int64_t ElapsedMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

class PlexSockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(model_.Startup()); }

    CSysRSManager rs_;
    CPlexSockModel model_{&rs_, 2};
};

TEST_F(PlexSockTest, ConnectSendAndReceiveAnEcho) {
    LoopbackServer server([](int fd) {
        char buffer[256];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof(buffer), 0)) > 0) {
            WriteAll(fd, std::string(buffer, static_cast<size_t>(n)));
        }
    });
    CPlexSock sock(&model_, 0, 0);
    EXPECT_FALSE(sock.IsConnected());
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    EXPECT_TRUE(sock.IsConnected());
    EXPECT_EQ(sock.Send("hello, echo", 11), 11);
    char buffer[64] = {};
    EXPECT_EQ(sock.Recv(buffer, 11, sizeof(buffer)), 11);
    EXPECT_STREQ(buffer, "hello, echo");
    CIPAddr local{}, peer{};
    WORD localPort = 0, peerPort = 0;
    ASSERT_TRUE(sock.GetEnds(&local, &localPort, &peer, &peerPort));
    EXPECT_EQ(peerPort, server.Port());
    EXPECT_TRUE(clibIsLoopbackIPAddr(peer));
    sock.Close();
    EXPECT_FALSE(sock.IsConnected());
    // The object connects again.
    ASSERT_EQ(sock.Connect("localhost", server.Port()), 0);
    EXPECT_EQ(sock.Send("x", 1), 1);
    EXPECT_EQ(sock.Recv(buffer, 1, 1), 1);
}

TEST_F(PlexSockTest, ReceiveWaitsUntilTheWantedCountArrivesInPieces) {
    LoopbackServer server([](int fd) {
        for (const char* piece : {"ab", "cdef", "ghij"}) {
            WriteAll(fd, piece);
            kivtest::SleepMs(15);
        }
        kivtest::DrainUntilClosed(fd);
    });
    CPlexSock sock(&model_);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    char buffer[32] = {};
    int got = sock.Recv(buffer, 10, sizeof(buffer));
    EXPECT_EQ(got, 10);
    EXPECT_EQ(std::string(buffer, 10), "abcdefghij");
}

TEST_F(PlexSockTest, ReceiveNeverTakesMoreThanTheCapacity) {
    LoopbackServer server([](int fd) {
        WriteAll(fd, "0123456789");
        kivtest::DrainUntilClosed(fd);
    });
    CPlexSock sock(&model_);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    int got = sock.Recv(buffer, 2, 4);
    EXPECT_GE(got, 2);
    EXPECT_LE(got, 4);
    EXPECT_EQ(buffer[4], '#');
    char rest[16] = {};
    int left = 10 - got;
    EXPECT_EQ(sock.Recv(rest, left, sizeof(rest)), left);
    EXPECT_EQ(std::string(buffer, got) + std::string(rest, left), "0123456789");
}

TEST_F(PlexSockTest, ServerThatNeverAnswersTimesTheReceiveOut) {
    LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    CPlexSock sock(&model_);
    sock.SetTimeouts(0, 0, 60);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    EXPECT_EQ(sock.Send("request", 7), 7);
    char buffer[16];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sock.Recv(buffer, 1, sizeof(buffer)), -SOCKERR_WAIT_TIMEOUT);
    std::int64_t elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 55);
    EXPECT_LT(elapsed, 1000);
    // The connection stays usable after a receive time-out.
    EXPECT_TRUE(sock.IsConnected());
    EXPECT_EQ(sock.Send("again", 5), 5);
}

TEST_F(PlexSockTest, RefusedConnectionGivesItsCode) {
    CPlexSock sock(&model_);
    EXPECT_EQ(sock.Connect("127.0.0.1", kivtest::ClosedPort()), -SOCKERR_REFUSED);
    EXPECT_FALSE(sock.IsConnected());
}

TEST_F(PlexSockTest, ConnectToAFullListenerTimesOut) {
    // A listener that never accepts: once its queue is full the system drops
    // further handshakes, and the connect waits out its time-out.
    LoopbackServer server([](int) {}, 0, false);
    std::vector<std::unique_ptr<CPlexSock>> fillers;
    int result = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 8 && result == 0; ++i) {
        fillers.push_back(std::make_unique<CPlexSock>(&model_, 80, 0));
        start = std::chrono::steady_clock::now();
        result = fillers.back()->Connect("127.0.0.1", server.Port());
    }
    EXPECT_EQ(result, -SOCKERR_CONNECT_TIMEOUT);
    EXPECT_GE(ElapsedMs(start), 75);
    EXPECT_LT(ElapsedMs(start), 1500);
}

TEST_F(PlexSockTest, PeerClosingMidMessageEndsTheReceive) {
    LoopbackServer server([](int fd) { WriteAll(fd, "half"); });
    CPlexSock sock(&model_);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    char buffer[32];
    EXPECT_EQ(sock.Recv(buffer, 10, sizeof(buffer)), -SOCKERR_PEER_CLOSED);
}

TEST_F(PlexSockTest, CloseFromAnotherThreadWakesABlockedReceive) {
    LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    CPlexSock sock(&model_);
    sock.SetTimeouts(0, 0, 5000);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    std::thread closer([&] {
        kivtest::SleepMs(40);
        sock.Close();
    });
    char buffer[8];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sock.Recv(buffer, 1, sizeof(buffer)), -SOCKERR_CLOSED);
    EXPECT_LT(ElapsedMs(start), 2000);
    closer.join();
    EXPECT_FALSE(sock.IsConnected());
}

TEST_F(PlexSockTest, StoppingTheModelClosesItsSocketsAndRefusesNewConnects) {
    LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    CPlexSock sock(&model_);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    EXPECT_EQ(model_.GetSocketCount(), 1);
    std::thread stopper([&] {
        kivtest::SleepMs(40);
        model_.Stop();
    });
    char buffer[8];
    EXPECT_EQ(sock.Recv(buffer, 1, sizeof(buffer)), -SOCKERR_CLOSED);
    stopper.join();
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_EQ(sock.Connect("127.0.0.1", server.Port()), -SOCKERR_NO_MODEL);
    // Cleaned up and started again, the model serves as before.
    model_.Cleanup();
    ASSERT_TRUE(model_.Startup());
    EXPECT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
}

TEST_F(PlexSockTest, CallsWithoutConnectionOrArgumentsFail) {
    CPlexSock sock(&model_);
    char buffer[4];
    EXPECT_EQ(sock.Send("x", 1), -SOCKERR_NOT_CONNECTED);
    EXPECT_EQ(sock.Recv(buffer, 1, sizeof(buffer)), -SOCKERR_NOT_CONNECTED);
    EXPECT_EQ(sock.Connect("", 80), -1);
    EXPECT_EQ(sock.Connect(nullptr, 80), -1);
    EXPECT_EQ(sock.Connect("127.0.0.1", 0), -1);
    EXPECT_EQ(sock.Send(nullptr, 1), -SOCKERR_BAD_ARG);
    EXPECT_EQ(sock.Recv(nullptr, 1, 1), -SOCKERR_BAD_ARG);
    CPlexSockModel idle(&rs_, 1);
    CPlexSock orphan(&idle);
    EXPECT_EQ(orphan.Connect("127.0.0.1", 80), -SOCKERR_NO_MODEL);
}

TEST_F(PlexSockTest, LargeSendCompletesWhileThePeerReadsSlowly) {
    const size_t kSize = 8 * 1024 * 1024;
    std::string received;
    LoopbackServer server([&](int fd) {
        kivtest::SleepMs(30);
        kivtest::ReadExact(fd, received, kSize);
        WriteAll(fd, "k");
    });
    CPlexSock sock(&model_);
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port()), 0);
    std::string data(kSize, '\0');
    for (size_t i = 0; i < kSize; ++i) data[i] = static_cast<char>(i % 251);
    EXPECT_EQ(sock.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(kSize));
    char ack;
    EXPECT_EQ(sock.Recv(&ack, 1, 1), 1);
    EXPECT_TRUE(received == data);
}

}  // namespace
