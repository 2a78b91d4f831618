// Connections of the peer protocol against frame servers started here.
#include "skepsock/skeppeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "clibmiscadv/sockerr.h"
#include "skep_fixture.h"
#include "support/loopback_server.h"
#include "support/proxy_servers.h"

namespace {

using kivtest::LoopbackServer;
using kivtest::WriteAll;
using skeptest::Frame;
using skeptest::MakeFrame;
using skeptest::ReadFrame;
using skeptest::RecordingJob;
using skeptest::RecordingPeer;

// Answers every request with its body reversed, function number + 1.
void ReverseServer(int fd) {
    Frame frame;
    while (ReadFrame(fd, frame)) {
        std::string body(frame.body.rbegin(), frame.body.rend());
        if (!WriteAll(fd, MakeFrame(frame.id, static_cast<std::uint16_t>(frame.func + 1), body))) {
            return;
        }
    }
}

class SkepPeerTest : public skeptest::ModelTest {
protected:
    // Connects a new peer to the port; the job has seen the connect.
    RecordingPeer* Connected(RecordingJob* job, std::uint16_t port) {
        auto* peer = new RecordingPeer(&model_);
        size_t seen = job->Snapshot().size();
        EXPECT_TRUE(peer->Connect("site", "127.0.0.1", port, 0, nullptr, 19, job));
        EXPECT_TRUE(job->WaitFor(seen + 1));
        return peer;
    }
    void Close(CSkepPeer* peer) {
        peer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
        peer->DelRef();
    }
};

TEST_F(SkepPeerTest, ConnectReportsToTheCallerAndTheExchangeComesBack) {
    LoopbackServer server(ReverseServer);
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    auto connect = job->Snapshot()[0];
    EXPECT_EQ(connect.kind, 19);
    EXPECT_EQ(connect.identifier, 19u);
    EXPECT_FALSE(connect.failed);
    EXPECT_EQ(peer->GetState(), SKEP_PEER_CONNECTED);
    std::string pair = peer->m_szAddrPair;
    EXPECT_EQ(pair.substr(0, 10), "127.0.0.1,");
    EXPECT_NE(pair.find("-127.0.0.1," + std::to_string(server.Port())), std::string::npos) << pair;
    EXPECT_TRUE(clibIsLoopbackIPAddr(peer->m_localAddr));

    ASSERT_TRUE(peer->SendTransaction(Talk(peer, 3000, "abcdef"), job));
    ASSERT_TRUE(job->WaitFor(2));
    auto answer = job->Snapshot()[1];
    EXPECT_FALSE(answer.failed);
    EXPECT_EQ(answer.kind, SKEP_TKIND_TALK);
    EXPECT_EQ(answer.identifier, 16u);
    EXPECT_EQ(answer.func, 3001);
    EXPECT_TRUE(answer.decoded);
    EXPECT_EQ(answer.body, "fedcba");
    EXPECT_EQ(peer->GetPendingCount(), 0);
    EXPECT_GE(model_.GetBytesSent(), 26u);
    EXPECT_GE(model_.GetBytesReceived(), 26u);
    Close(peer);
    job->DelRef();
}

TEST_F(SkepPeerTest, ManyTransactionsInFlightEachAnsweredOnce) {
    LoopbackServer server(ReverseServer);
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    constexpr int kCount = 300;
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kCount / 3; ++i) {
                std::string body = std::to_string(t * 1000 + i);
                peer->SendTransaction(Talk(peer, 7, body), job);
            }
        });
    }
    for (auto& s : senders) s.join();
    ASSERT_TRUE(job->WaitFor(1 + kCount, 5000));
    std::vector<int> count(3000, 0);
    for (const auto& seen : job->Snapshot()) {
        if (seen.kind != SKEP_TKIND_TALK) continue;
        ASSERT_FALSE(seen.failed);
        std::string body(seen.body.rbegin(), seen.body.rend());
        ++count[std::stoi(body)];
    }
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < kCount / 3; ++i) EXPECT_EQ(count[t * 1000 + i], 1) << t * 1000 + i;
    }
    kivtest::SleepMs(20);
    EXPECT_EQ(job->Snapshot().size(), 1u + kCount);
    Close(peer);
    job->DelRef();
}

TEST_F(SkepPeerTest, AnswersSplitIntoSingleBytesOrJoinedTogetherArriveWhole) {
    LoopbackServer server([](int fd) {
        Frame a, b;
        if (!ReadFrame(fd, a) || !ReadFrame(fd, b)) return;
        std::string first = MakeFrame(a.id, 1, "first answer");
        for (char c : first) {
            WriteAll(fd, std::string(1, c));
            kivtest::SleepMs(1);
        }
        // The second answer and an unsolicited packet in one write.
        WriteAll(fd, MakeFrame(b.id, 2, "second") + MakeFrame(0, 99, "pushed"));
        kivtest::DrainUntilClosed(fd);
    });
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    peer->SendTransaction(Talk(peer, 1, "a"), job);
    peer->SendTransaction(Talk(peer, 2, "b"), job);
    ASSERT_TRUE(job->WaitFor(3));
    auto seen = job->Snapshot();
    EXPECT_EQ(seen[1].body, "first answer");
    EXPECT_EQ(seen[2].body, "second");
    ASSERT_TRUE(peer->WaitFor(1));
    auto events = peer->Events();
    EXPECT_EQ(events[0].code, SKEP_EVENT_PACKET);
    EXPECT_EQ(events[0].func, 99);
    EXPECT_EQ(events[0].body, "pushed");
    Close(peer);
    job->DelRef();
}

struct BadFrame {
    const char* name;
    std::string bytes;
    int code;
};

TEST_F(SkepPeerTest, BadFrameClosesThatConnectionOnly) {
    const BadFrame rows[] = {
        {"wrong magic", "XK" + MakeFrame(1, 1, "x").substr(2), SOCKERR_PROTOCOL},
        {"unknown version", "SK\x02" + MakeFrame(1, 1, "x").substr(3), SOCKERR_PROTOCOL},
        {"unknown flag bits", MakeFrame(1, 1, "x", 0x80), SOCKERR_PROTOCOL},
        {"reserved field set", MakeFrame(1, 1, "x").replace(10, 1, "\x01"), SOCKERR_PROTOCOL},
        {"length above the limit", MakeFrame(1, 1, "", 0, 0x7FFFFFFF, 1), SOCKERR_OVERFLOW},
        {"unpacked length above the limit", MakeFrame(1, 1, "x", 0, 1, 0xFFFFFFF0),
         SOCKERR_OVERFLOW},
    };
    LoopbackServer healthy(ReverseServer);
    auto* job = new RecordingJob(&model_);
    RecordingPeer* good = Connected(job, healthy.Port());
    for (const BadFrame& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = row.bytes;
        LoopbackServer server([bytes](int fd) {
            Frame request;
            if (!ReadFrame(fd, request)) return;
            WriteAll(fd, bytes);
            kivtest::DrainUntilClosed(fd);
        });
        auto* badJob = new RecordingJob(&model_);
        RecordingPeer* peer = Connected(badJob, server.Port());
        peer->SendTransaction(Talk(peer, 1, "ping"), badJob);
        ASSERT_TRUE(peer->WaitFor(1));
        auto events = peer->Events();
        EXPECT_EQ(events[0].code, SKEP_EVENT_CLOSED);
        EXPECT_EQ(events[0].closeType, SKEP_ERR_TRANSPORT);
        EXPECT_EQ(events[0].closeCode, row.code);
        ASSERT_TRUE(badJob->WaitFor(2));
        auto failed = badJob->Snapshot()[1];
        EXPECT_TRUE(failed.failed);
        EXPECT_EQ(failed.errCode, row.code);
        EXPECT_EQ(peer->GetState(), SKEP_PEER_CLOSED);
        peer->DelRef();
        badJob->DelRef();
    }
    // The other connection is untouched.
    ASSERT_TRUE(good->SendTransaction(Talk(good, 5, "still"), job));
    ASSERT_TRUE(job->WaitFor(2));
    EXPECT_EQ(job->Snapshot()[1].body, "llits");
    Close(good);
    job->DelRef();
}

TEST_F(SkepPeerTest, RefusedConnectFailsTheConnectTransaction) {
    auto* job = new RecordingJob(&model_);
    auto* peer = new RecordingPeer(&model_);
    ASSERT_TRUE(peer->Connect("site", "127.0.0.1", kivtest::ClosedPort(), 0, nullptr, 19, job));
    ASSERT_TRUE(job->WaitFor(1));
    auto seen = job->Snapshot()[0];
    EXPECT_TRUE(seen.failed);
    EXPECT_EQ(seen.errType, SKEP_ERR_TRANSPORT);
    EXPECT_EQ(seen.errCode, SOCKERR_REFUSED);
    EXPECT_EQ(peer->GetState(), SKEP_PEER_CLOSED);
    EXPECT_FALSE(peer->Connect("site", "127.0.0.1", 1, 0, nullptr, 19, job)) << "not idle";
    kivtest::SleepMs(10);
    EXPECT_TRUE(peer->Events().empty()) << "a connection that never stood reports no close";
    peer->DelRef();
    job->DelRef();
}

TEST_F(SkepPeerTest, ConnectThatHangsTimesOut) {
    LoopbackServer server([](int) {}, 0, false);
    // Fill the listener's queue so that further handshakes are dropped: a
    // filler whose connect hangs until its time-out shows the queue is full
    // (how many fit depends on the kernel, and a loaded machine may time a
    // filler out that would have fitted, so one more is tried then).
    std::vector<int> fillers;
    int nHung = 0;
    for (int i = 0; i < 64 && nHung < 2; ++i) {
        int error = 0;
        const SOCKET fd = clibSockConnect("127.0.0.1", server.Port(), 100, &error);
        if (fd != INVALID_SOCKET) fillers.push_back(fd);
        else ++nHung;
    }
    ASSERT_EQ(nHung, 2) << "the listener's queue never filled";
    auto* job = new RecordingJob(&model_);
    auto* peer = new RecordingPeer(&model_);
    peer->SetConnectTimeout(200);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(peer->Connect("site", "127.0.0.1", server.Port(), 0, nullptr, 19, job));
    ASSERT_TRUE(job->WaitFor(1, 4000));
    auto elapsed = std::chrono::steady_clock::now() - start;
    auto seen = job->Snapshot()[0];
    EXPECT_TRUE(seen.failed);
    EXPECT_EQ(seen.errCode, SOCKERR_CONNECT_TIMEOUT);
    // Checked once a second by the heartbeat thread.
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
    peer->DelRef();
    job->DelRef();
    for (int fd : fillers) clibSockClose(fd);
}

TEST_F(SkepPeerTest, SilentServerTimesTheTransactionOut) {
    LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    CSkepTransaction* trans = Talk(peer, 1, "hello?");
    trans->m_dwTimeoutMs = 100;
    ASSERT_TRUE(peer->SendTransaction(trans, job));
    EXPECT_EQ(peer->GetPendingCount(), 1);
    ASSERT_TRUE(job->WaitFor(2, 3000));
    auto seen = job->Snapshot()[1];
    EXPECT_TRUE(seen.failed);
    EXPECT_EQ(seen.errType, SKEP_ERR_TRANSPORT);
    EXPECT_EQ(seen.errCode, SOCKERR_WAIT_TIMEOUT);
    EXPECT_EQ(peer->GetPendingCount(), 0);
    EXPECT_EQ(peer->GetState(), SKEP_PEER_CONNECTED) << "a time-out does not close";
    EXPECT_FALSE(job->WaitFor(3, 300)) << "the transaction completed a second time";
    Close(peer);
    job->DelRef();
}

TEST_F(SkepPeerTest, AnAnswerAfterTheTimeOutIsDroppedAndCompletesNothing) {
    LoopbackServer server([](int fd) {
        Frame frame;
        if (!ReadFrame(fd, frame)) return;
        // Time-outs are checked once a second: well after the first check.
        kivtest::SleepMs(1500);
        if (!WriteAll(fd, MakeFrame(frame.id, static_cast<std::uint16_t>(frame.func + 1), "late")))
            return;
        ReverseServer(fd);
    });
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    CSkepTransaction* trans = Talk(peer, 1, "slow");
    trans->m_dwTimeoutMs = 100;
    ASSERT_TRUE(peer->SendTransaction(trans, job));
    ASSERT_TRUE(job->WaitFor(2, 3000));
    EXPECT_EQ(job->Snapshot()[1].errCode, SOCKERR_WAIT_TIMEOUT);
    // The answer comes after the time-out.
    EXPECT_FALSE(job->WaitFor(3, 2000)) << "the late answer completed the transaction again";
    ASSERT_TRUE(peer->SendTransaction(Talk(peer, 3000, "abc"), job));
    ASSERT_TRUE(job->WaitFor(3));
    auto answer = job->Snapshot()[2];
    EXPECT_FALSE(answer.failed);
    EXPECT_EQ(answer.body, "cba") << "not the late answer";
    EXPECT_EQ(peer->GetState(), SKEP_PEER_CONNECTED);
    Close(peer);
    job->DelRef();
}

TEST_F(SkepPeerTest, PeerClosingFailsThePendingAndReportsTheClose) {
    LoopbackServer server([](int fd) {
        Frame frame;
        ReadFrame(fd, frame);
        // Half an answer, then gone.
        WriteAll(fd, MakeFrame(frame.id, 1, "complete answer").substr(0, 25));
    });
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    peer->SendTransaction(Talk(peer, 1, "q"), job);
    ASSERT_TRUE(job->WaitFor(2));
    EXPECT_EQ(job->Snapshot()[1].errCode, SOCKERR_PEER_CLOSED);
    ASSERT_TRUE(peer->WaitFor(1));
    EXPECT_EQ(peer->Events()[0].code, SKEP_EVENT_CLOSED);
    EXPECT_EQ(peer->Events()[0].closeCode, SOCKERR_PEER_CLOSED);
    peer->DelRef();
    job->DelRef();
}

TEST_F(SkepPeerTest, CloseOnRequestReportsTheGivenTypeCodeAndTextOnce) {
    LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    auto* job = new RecordingJob(&model_);
    RecordingPeer* peer = Connected(job, server.Port());
    peer->SendTransaction(Talk(peer, 1, "never answered"), job);
    peer->CloseWithError(6, SKEP_ERR_CLOSED, "closed by the user", TRUE);
    peer->CloseWithError(21, SKEP_ERR_CLOSED, "again", TRUE);
    ASSERT_TRUE(job->WaitFor(2));
    EXPECT_EQ(job->Snapshot()[1].errType, SKEP_ERR_CLOSED);
    EXPECT_EQ(job->Snapshot()[1].errCode, 6);
    auto events = peer->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].closeCode, 6);
    EXPECT_EQ(events[0].text, "closed by the user");
    // Sending on a closed connection fails the transaction, later.
    EXPECT_FALSE(peer->SendTransaction(Talk(peer, 1, "late"), job));
    ASSERT_TRUE(job->WaitFor(3));
    EXPECT_EQ(job->Snapshot()[2].errCode, SOCKERR_NOT_CONNECTED);
    peer->DelRef();
    job->DelRef();
}

TEST_F(SkepPeerTest, ConnectThroughASocksFiveProxyWithCredentials) {
    LoopbackServer target(ReverseServer);
    kivtest::ProxyScript script;
    script.user = "alice";
    script.password = "s3cret";
    // The proxy does not forward: it answers itself, as the reversing server
    // would, once the tunnel stands.
    LoopbackServer proxy([&](int fd) { kivtest::Socks5Proxy(fd, &script); });
    model_.SetProxy(PROXY_SOCKS5, "127.0.0.1", proxy.Port(), 0, "alice", "s3cret", nullptr, 0,
                    nullptr);
    auto* job = new RecordingJob(&model_);
    auto* peer = new RecordingPeer(&model_);
    ASSERT_TRUE(peer->Connect("site", "127.0.0.1", target.Port(), 0, nullptr, 19, job));
    ASSERT_TRUE(job->WaitFor(1));
    EXPECT_FALSE(job->Snapshot()[0].failed) << job->Snapshot()[0].errCode;
    EXPECT_EQ(peer->m_nProxyKind, PROXY_SOCKS5);
    EXPECT_EQ(peer->m_bProxyAuth, 1);
    {
        std::lock_guard<std::mutex> guard(script.lock);
        EXPECT_EQ(script.target, "127.0.0.1:" + std::to_string(target.Port()));
    }
    // The test proxy echoes: the request comes back as its own answer.
    ASSERT_TRUE(peer->SendTransaction(Talk(peer, 4, "via proxy"), job));
    ASSERT_TRUE(job->WaitFor(2));
    EXPECT_EQ(job->Snapshot()[1].body, "via proxy");
    EXPECT_EQ(job->Snapshot()[1].func, 4);
    Close(peer);

    model_.SetProxy(PROXY_SOCKS5, "127.0.0.1", proxy.Port(), 0, "alice", "wrong", nullptr, 0,
                    nullptr);
    auto* refused = new RecordingPeer(&model_);
    ASSERT_TRUE(refused->Connect("site", "127.0.0.1", target.Port(), 0, nullptr, 19, job));
    ASSERT_TRUE(job->WaitFor(3));
    EXPECT_TRUE(job->Snapshot()[2].failed);
    EXPECT_EQ(job->Snapshot()[2].errCode, SOCKERR_PROXY_AUTH);
    refused->DelRef();
    job->DelRef();
}

TEST_F(SkepPeerTest, EncodingFailureCompletesTheCallerWithLocalError14) {
    LoopbackServer server(ReverseServer);
    auto* job = new RecordingJob(&model_, SKEP_JOB_WAITABLE);
    RecordingPeer* peer = Connected(job, server.Port());
    // Cipher mode 1 before any session key was exchanged.
    peer->m_nCipherMode = 1;
    EXPECT_FALSE(peer->SendTransaction(Talk(peer, 1, "secret"), job));
    ASSERT_TRUE(job->Wait(1000));
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
    EXPECT_EQ(job->m_nErrCode, SKEP_CODE_ENCODE_FAILED);
    EXPECT_EQ(peer->GetPendingCount(), 0);
    Close(peer);
    job->DelRef();
}

}  // namespace
