// The completion port over real loopback sockets: completions arrive once,
// with the bytes and errors the rules promise.
#include "clibmiscadv/iocpinst.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clibmiscadv/iocpwaitset.h"
#include "clibmiscadv/sockerr.h"
#include "clibmiscadv/sockutil.h"
#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

// Records completions and lets a test wait for them.
class Recorder : public IIocpHandler {
public:
    void OnIocpComplete(CIocpOverlapped* ov, DWORD bytes, int error) override {
        std::lock_guard<std::mutex> guard(lock_);
        done_.push_back({ov, bytes, error, std::this_thread::get_id()});
        cv_.notify_all();
    }
    bool WaitFor(size_t n, int ms = 2000) {
        std::unique_lock<std::mutex> guard(lock_);
        return cv_.wait_for(guard, std::chrono::milliseconds(ms),
                            [&] { return done_.size() >= n; });
    }
    struct Done {
        CIocpOverlapped* ov;
        DWORD bytes;
        int error;
        std::thread::id thread;
    };
    std::vector<Done> Snapshot() {
        std::lock_guard<std::mutex> guard(lock_);
        return done_;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Done> done_;
};

// A receive into a buffer of its own, completing into a handler.
template <size_t N>
struct Receive {
    explicit Receive(IIocpHandler& handler) {
        ov.m_pHandler = &handler;
        ov.m_pBuf = buffer;
        ov.m_dwLength = N;
    }
    char buffer[N] = {};
    CIocpOverlapped ov;
};

// A connected pair: one end attached to the port, the other a plain
// blocking socket for the test to drive.
struct Pair {
    HIOCPSOCK attached = nullptr;
    int plain = -1;
};

Pair MakePair(CIocpInst& iocp) {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    EXPECT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    return {iocp.Attach(fds[0]), fds[1]};
}

class IocpInstTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(iocp_.Create());
        ASSERT_TRUE(iocp_.StartThreads(&rs_, 2, "test-io"));
    }
    void TearDown() override { iocp_.Destroy(); }

    CSysRSManager rs_;
    CIocpInst iocp_;
    Recorder recorder_;
};

TEST_F(IocpInstTest, ReceiveCompletesOnceTheWantedBytesArrived) {
    Pair pair = MakePair(iocp_);
    char buffer[64] = {};
    CIocpOverlapped ov;
    ov.m_pHandler = &recorder_;
    ov.m_pBuf = buffer;
    ov.m_dwLength = sizeof(buffer);
    ov.m_dwWanted = 10;
    ASSERT_TRUE(iocp_.Recv(pair.attached, &ov));
    ASSERT_EQ(write(pair.plain, "abcd", 4), 4);
    kivtest::SleepMs(30);
    EXPECT_TRUE(recorder_.Snapshot().empty()) << "4 of 10 bytes must not complete the receive";
    ASSERT_EQ(write(pair.plain, "efghijkl", 8), 8);
    ASSERT_TRUE(recorder_.WaitFor(1));
    auto done = recorder_.Snapshot();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].error, 0);
    EXPECT_GE(done[0].bytes, 10u);
    EXPECT_EQ(std::string(buffer, done[0].bytes),
              std::string("abcdefghijkl").substr(0, done[0].bytes));
    iocp_.Close(pair.attached);
    close(pair.plain);
}

TEST_F(IocpInstTest, PeerCloseEndsAReceiveWithEofAndThePartialBytes) {
    Pair pair = MakePair(iocp_);
    Receive<16> receive(recorder_);
    receive.ov.m_dwWanted = 8;
    ASSERT_TRUE(iocp_.Recv(pair.attached, &receive.ov));
    ASSERT_EQ(write(pair.plain, "xyz", 3), 3);
    close(pair.plain);
    ASSERT_TRUE(recorder_.WaitFor(1));
    auto done = recorder_.Snapshot();
    EXPECT_EQ(done[0].error, IOCP_ERR_EOF);
    EXPECT_EQ(done[0].bytes, 3u);
    iocp_.Close(pair.attached);
}

TEST_F(IocpInstTest, SendOfMoreThanTheSocketBufferCompletesWhenTheReaderDrains) {
    Pair pair = MakePair(iocp_);
    std::string data(4 * 1024 * 1024, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    CIocpOverlapped ov;
    ov.m_pHandler = &recorder_;
    ov.m_pBuf = data.data();
    ov.m_dwLength = static_cast<DWORD>(data.size());
    ASSERT_TRUE(iocp_.Send(pair.attached, &ov));
    std::string received;
    ASSERT_TRUE(kivtest::ReadExact(pair.plain, received, data.size()));
    ASSERT_TRUE(recorder_.WaitFor(1));
    EXPECT_EQ(recorder_.Snapshot()[0].error, 0);
    EXPECT_EQ(recorder_.Snapshot()[0].bytes, data.size());
    EXPECT_TRUE(received == data);
    iocp_.Close(pair.attached);
    close(pair.plain);
}

TEST_F(IocpInstTest, SecondOperationOfOneDirectionIsRefusedWhileOneIsPending) {
    Pair pair = MakePair(iocp_);
    char a[4], b[4];
    CIocpOverlapped first, second;
    first.m_pHandler = second.m_pHandler = &recorder_;
    first.m_pBuf = a;
    second.m_pBuf = b;
    first.m_dwLength = second.m_dwLength = 4;
    ASSERT_TRUE(iocp_.Recv(pair.attached, &first));
    int error = 0;
    EXPECT_FALSE(iocp_.Recv(pair.attached, &second, &error));
    EXPECT_EQ(error, EBUSY);
    iocp_.Close(pair.attached);
    ASSERT_TRUE(recorder_.WaitFor(1));
    auto done = recorder_.Snapshot();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].ov, &first);
    EXPECT_EQ(done[0].error, IOCP_ERR_ABORTED);
    close(pair.plain);
}

TEST_F(IocpInstTest, CancelOfOneDirectionLeavesTheOtherPending) {
    Pair pair = MakePair(iocp_);
    char in[8];
    CIocpOverlapped recv;
    recv.m_pHandler = &recorder_;
    recv.m_pBuf = in;
    recv.m_dwLength = sizeof(in);
    ASSERT_TRUE(iocp_.Recv(pair.attached, &recv));
    iocp_.CancelIo(pair.attached, IOCP_CANCEL_SEND);
    kivtest::SleepMs(20);
    EXPECT_TRUE(recorder_.Snapshot().empty());
    iocp_.CancelIo(pair.attached, IOCP_CANCEL_RECV);
    auto done = recorder_.Snapshot();
    ASSERT_EQ(done.size(), 1u) << "the cancel reports on the calling thread before it returns";
    EXPECT_EQ(done[0].error, IOCP_ERR_ABORTED);
    // The socket stays usable.
    ASSERT_TRUE(iocp_.Recv(pair.attached, &recv));
    ASSERT_EQ(write(pair.plain, "z", 1), 1);
    ASSERT_TRUE(recorder_.WaitFor(2));
    EXPECT_EQ(recorder_.Snapshot()[1].error, 0);
    EXPECT_EQ(in[0], 'z');
    iocp_.Close(pair.attached);
    close(pair.plain);
}

TEST_F(IocpInstTest, OperationsOnAClosedSocketFailWithAborted) {
    Pair pair = MakePair(iocp_);
    HIOCPSOCK extra = CIocpInst::AddRef(pair.attached);
    iocp_.Close(pair.attached);
    EXPECT_EQ(iocp_.GetSocket(extra), INVALID_SOCKET);
    char buffer[4];
    CIocpOverlapped ov;
    ov.m_pHandler = &recorder_;
    ov.m_pBuf = buffer;
    ov.m_dwLength = 4;
    int error = 0;
    EXPECT_FALSE(iocp_.Recv(extra, &ov, &error));
    EXPECT_EQ(error, IOCP_ERR_ABORTED);
    EXPECT_EQ(iocp_.SendNow(extra, "x", 1, &error), 0);
    EXPECT_EQ(error, IOCP_ERR_ABORTED);
    CIocpInst::Release(extra);
    close(pair.plain);
}

TEST_F(IocpInstTest, ImmediateTransfersTellWouldBlockAndEof) {
    Pair pair = MakePair(iocp_);
    char buffer[8];
    int error = 0;
    EXPECT_EQ(iocp_.RecvNow(pair.attached, buffer, sizeof(buffer), &error), 0);
    EXPECT_EQ(error, EAGAIN);
    ASSERT_EQ(write(pair.plain, "hi", 2), 2);
    EXPECT_EQ(iocp_.RecvNow(pair.attached, buffer, sizeof(buffer), &error), 2);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(iocp_.SendNow(pair.attached, "back", 4, &error), 4);
    std::string echoed;
    ASSERT_TRUE(kivtest::ReadExact(pair.plain, echoed, 4));
    EXPECT_EQ(echoed, "back");
    close(pair.plain);
    EXPECT_EQ(iocp_.RecvNow(pair.attached, buffer, sizeof(buffer), &error), 0);
    EXPECT_EQ(error, IOCP_ERR_EOF);
    iocp_.Close(pair.attached);
}

TEST_F(IocpInstTest, ConnectReportsSuccessAndRefusal) {
    kivtest::LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    struct Case {
        std::uint16_t port;
        int error;
    } cases[] = {{server.Port(), 0}, {kivtest::ClosedPort(), ECONNREFUSED}};
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        CSockAddress address;
        int error = 0;
        ASSERT_EQ(clibSockResolve("127.0.0.1", c.port, &address, 1, &error), 1);
        HIOCPSOCK sock = iocp_.Attach(clibSockCreate(AF_INET, &error));
        ASSERT_NE(sock, nullptr);
        CIocpOverlapped ov;
        ov.m_pHandler = &recorder_;
        ASSERT_TRUE(iocp_.Connect(sock, &ov, reinterpret_cast<sockaddr*>(&address.m_addr),
                                  address.m_nLength));
        ASSERT_TRUE(recorder_.WaitFor(++expected));
        EXPECT_EQ(recorder_.Snapshot()[expected - 1].error, c.error);
        iocp_.Close(sock);
    }
}

// A thread that waits for what a receive brings may serve it: the receive
// then completes on that thread, and the serving ends with the receive, a
// close of the socket or a cancel of the receive by another thread, or the
// serving thread's bell; a receive the serving left pending goes back to
// the port's threads.
TEST_F(IocpInstTest, AServedReceiveEndsOnTheServingThreadOrGoesBackToThePort) {
    enum Act { kData, kClose, kCancel, kRing };
    struct Case {
        const char* name;
        Act act;
    } cases[] = {{"data arrives", kData},
                 {"the socket is closed", kClose},
                 {"the receive is cancelled", kCancel},
                 {"the bell rings", kRing}};
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair = MakePair(iocp_);
        CIocpWaitSet set;
        ASSERT_TRUE(set.IsValid());
        char buffer[16];
        CIocpOverlapped ov;
        ov.m_pHandler = &recorder_;
        ov.m_pBuf = buffer;
        ov.m_dwLength = sizeof(buffer);
        EXPECT_FALSE(iocp_.ServeRecv(pair.attached, set, 10)) << "no receive is pending";
        ASSERT_TRUE(iocp_.Recv(pair.attached, &ov));
        std::thread actor([&] {
            // Most likely while the test thread serves; either order holds.
            kivtest::SleepMs(20);
            switch (c.act) {
                case kData: ASSERT_EQ(write(pair.plain, "ping", 4), 4); break;
                case kClose: iocp_.Close(pair.attached); break;
                case kCancel: iocp_.CancelIo(pair.attached, IOCP_CANCEL_RECV); break;
                case kRing: set.Ring(); break;
            }
        });
        // The server's own reference keeps the handle while another closes it.
        HIOCPSOCK held = CIocpInst::AddRef(pair.attached);
        const auto start = std::chrono::steady_clock::now();
        const BOOL served = iocp_.ServeRecv(held, set, 30000);
        const auto waited = std::chrono::steady_clock::now() - start;
        actor.join();
        CIocpInst::Release(held);
        EXPECT_LT(waited, std::chrono::seconds(10)) << "the serving must end with its cause";
        if (c.act == kRing) {
            EXPECT_EQ(recorder_.Snapshot().size(), expected) << "the receive stays pending";
            ASSERT_EQ(write(pair.plain, "pong", 4), 4);
        }
        ASSERT_TRUE(recorder_.WaitFor(++expected));
        const auto done = recorder_.Snapshot();
        ASSERT_EQ(done.size(), expected);
        const auto& last = done.back();
        EXPECT_EQ(last.ov, &ov);
        switch (c.act) {
            case kData:
                EXPECT_EQ(last.error, 0);
                EXPECT_EQ(std::string(buffer, last.bytes), "ping");
                // (Data that came before the serving began is the port's.)
                EXPECT_EQ(last.thread == std::this_thread::get_id(), served == TRUE);
                break;
            case kClose:
            case kCancel: EXPECT_EQ(last.error, IOCP_ERR_ABORTED); break;
            case kRing:
                EXPECT_EQ(last.error, 0);
                EXPECT_EQ(std::string(buffer, last.bytes), "pong");
                EXPECT_NE(last.thread, std::this_thread::get_id());
                break;
        }
        if (c.act != kClose) iocp_.Close(pair.attached);
        close(pair.plain);
    }
}

// The serving thread waits for edges in its set, which tell of each arrival
// once: what one serving leaves in the socket (bytes beyond the room, or the
// peer's close that came with the bytes) is found by the next servings, with
// no further arrival to raise an edge. No I/O thread runs: nothing else
// would read it. The peer closes as a TCP peer does, by ending its side
// only, which tells no hang-up.
TEST(IocpInstLife, NextServingFindsWhatTheLastLeftInTheSocket) {
    struct Case {
        const char* name;
        DWORD firstRoom;
        std::string sent;
        bool closeWithIt;
        std::string expected;
        int error;
    } cases[] = {
        {"the rest of a receive that filled its room", 4, "abcdefgh", false, "efgh", 0},
        {"a close that came with the data", 64, "abc", true, "", IOCP_ERR_EOF},
        {"a close behind more bytes than the room", 4, "abcdefgh", true, "efgh", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // (The port goes first when a check returns early: it ends the
        // receive it holds into the recorder.)
        Recorder recorder;
        char first[64];
        char next[64];
        CIocpOverlapped ov;
        CIocpWaitSet set;
        ASSERT_TRUE(set.IsValid());
        CIocpInst iocp;
        ASSERT_TRUE(iocp.Create());
        Pair pair = MakePair(iocp);
        HIOCPSOCK held = CIocpInst::AddRef(pair.attached);
        ov.m_pHandler = &recorder;
        ov.m_pBuf = first;
        ov.m_dwLength = c.firstRoom;
        ASSERT_TRUE(iocp.Recv(held, &ov));
        ASSERT_EQ(write(pair.plain, c.sent.data(), c.sent.size()),
                  static_cast<ssize_t>(c.sent.size()));
        if (c.closeWithIt) shutdown(pair.plain, SHUT_WR);
        ASSERT_TRUE(iocp.ServeRecv(held, set, 5000));
        ASSERT_EQ(recorder.Snapshot().size(), 1u);
        EXPECT_EQ(recorder.Snapshot()[0].error, 0);
        EXPECT_EQ(std::string(first, recorder.Snapshot()[0].bytes), c.sent.substr(0, c.firstRoom));
        ov.m_pBuf = next;
        ov.m_dwLength = sizeof(next);
        ASSERT_TRUE(iocp.Recv(held, &ov));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(iocp.ServeRecv(held, set, 30000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
            << "the serving must not wait for another edge";
        const auto done = recorder.Snapshot();
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[1].ov, &ov);
        EXPECT_EQ(done[1].error, c.error);
        EXPECT_EQ(std::string(next, done[1].bytes), c.expected);
        EXPECT_EQ(done[1].thread, std::this_thread::get_id());
        if (c.closeWithIt && c.error == 0) {
            ASSERT_TRUE(iocp.Recv(held, &ov));
            EXPECT_TRUE(iocp.ServeRecv(held, set, 30000));
            const auto ended = recorder.Snapshot();
            EXPECT_EQ(ended.size(), 3u) << "the close behind the bytes is lost";
            EXPECT_EQ(ended.back().error, IOCP_ERR_EOF);
        }
        iocp.Close(pair.attached);
        CIocpInst::Release(held);
        close(pair.plain);
        iocp.Destroy();
    }
}

// A set that once served a socket keeps it, and its arrivals wake a thread
// waiting there before anyone else. When that thread serves another socket,
// the arrival must still reach the socket's receive: through an I/O thread
// when nobody serves the socket, or through the set that serves it now.
TEST_F(IocpInstTest, AnArrivalForASocketServedElsewhereReachesItsReceive) {
    struct Case {
        const char* name;
        bool servedInLaterSet;
    } cases[] = {{"nobody serves it", false}, {"a later set serves it", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair moved = MakePair(iocp_);
        Pair other = MakePair(iocp_);
        CIocpWaitSet earlier;
        CIocpWaitSet later;
        char movedBuffer[16];
        char otherBuffer[16];
        CIocpOverlapped movedOv;
        CIocpOverlapped otherOv;
        for (auto [ov, buffer] : {std::pair{&movedOv, movedBuffer}, {&otherOv, otherBuffer}}) {
            ov->m_pHandler = &recorder_;
            ov->m_pBuf = buffer;
            ov->m_dwLength = sizeof(movedBuffer);
        }
        ASSERT_TRUE(iocp_.Recv(moved.attached, &movedOv));
        ASSERT_TRUE(iocp_.Recv(other.attached, &otherOv));
        // Nothing arrives: each serving only joins its set and times out.
        ASSERT_TRUE(iocp_.ServeRecv(moved.attached, earlier, 1));
        ASSERT_TRUE(iocp_.ServeRecv(moved.attached, later, 1));
        const size_t before = recorder_.Snapshot().size();
        std::thread::id laterThread;
        std::thread laterServer;
        if (c.servedInLaterSet) {
            laterServer = std::thread([&] {
                laterThread = std::this_thread::get_id();
                EXPECT_TRUE(iocp_.ServeRecv(moved.attached, later, 30000));
            });
        }
        std::thread earlierServer(
            [&] { EXPECT_TRUE(iocp_.ServeRecv(other.attached, earlier, 30000)); });
        kivtest::SleepMs(50);  // both most likely wait now; either order holds
        ASSERT_EQ(write(moved.plain, "moved", 5), 5);
        const bool arrived = recorder_.WaitFor(before + 1, 5000);
        if (laterServer.joinable()) {
            if (!arrived) later.Ring();
            laterServer.join();
        }
        earlier.Ring();
        earlierServer.join();
        ASSERT_TRUE(arrived) << "the arrival must not stay with the earlier set";
        const auto done = recorder_.Snapshot();
        ASSERT_EQ(done.size(), before + 1) << "the other socket's receive stays pending";
        EXPECT_EQ(done.back().ov, &movedOv);
        EXPECT_EQ(std::string(movedBuffer, done.back().bytes), "moved");
        if (c.servedInLaterSet) {
            EXPECT_EQ(done.back().thread, laterThread);
        }
        ASSERT_EQ(write(other.plain, "other", 5), 5);
        ASSERT_TRUE(recorder_.WaitFor(before + 2));
        EXPECT_EQ(recorder_.Snapshot().back().ov, &otherOv);
        for (Pair* pair : {&moved, &other}) {
            iocp_.Close(pair->attached);
            close(pair->plain);
        }
    }
}

// A serving that stops (its time passed) while bytes arrive leaves them to
// the port: nothing serves again, and each arrival still completes its
// receive, on the serving thread or an I/O thread.
TEST_F(IocpInstTest, BytesArrivingAsAServingStopsReachAnIoThread) {
    Pair pair = MakePair(iocp_);
    CIocpWaitSet set;
    Receive<16> receive(recorder_);
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(iocp_.Recv(pair.attached, &receive.ov));
        std::thread writer([&] {
            // Around the end of the serving's millisecond.
            std::this_thread::sleep_for(std::chrono::microseconds(800 + round * 7 % 400));
            ASSERT_EQ(write(pair.plain, "x", 1), 1);
        });
        iocp_.ServeRecv(pair.attached, set, 1);
        writer.join();
        ASSERT_TRUE(recorder_.WaitFor(round + 1, 5000)) << "round " << round;
        const auto last = recorder_.Snapshot().back();
        ASSERT_EQ(last.error, 0);
        ASSERT_EQ(std::string(receive.buffer, last.bytes), "x");
    }
    EXPECT_EQ(recorder_.Snapshot().size(), static_cast<size_t>(kRounds));
    iocp_.Close(pair.attached);
    close(pair.plain);
}

// Counts the port threads' wake-ups.
class WakeCounter : public CSysRSManager {
public:
    void OnThreadBusy(CThreadRecord* pRecord, WORD wActivity, const char* pszActivity) override {
        ++wakes;
        CSysRSManager::OnThreadBusy(pRecord, wActivity, pszActivity);
    }
    std::atomic<int> wakes{0};
};

// A stream socket attached before it connects reports a hang-up to the
// port at once. That is not the peer's end: taken for one, every serving
// after would leave the socket marked readable, and each next receive
// would send an I/O thread to look at it while the answer is served.
TEST(IocpInstLife, AHangUpBeforeTheConnectIsNotThePeersEnd) {
    kivtest::LoopbackServer server([](int fd) {
        char bytes[16];
        for (ssize_t n; (n = read(fd, bytes, sizeof(bytes))) > 0;) {
            // Late enough that the serving thread waits for it, even on a
            // loaded machine.
            kivtest::SleepMs(20);
            if (write(fd, bytes, static_cast<size_t>(n)) != n) return;
        }
    });
    WakeCounter manager;
    CIocpInst iocp;
    ASSERT_TRUE(iocp.Create());
    ASSERT_TRUE(iocp.StartThreads(&manager, 2, "test-io"));
    Recorder recorder;
    int error = 0;
    CSockAddress address;
    ASSERT_EQ(clibSockResolve("127.0.0.1", server.Port(), &address, 1, &error), 1);
    HIOCPSOCK sock = iocp.Attach(clibSockCreate(AF_INET, &error));
    ASSERT_NE(sock, nullptr);
    for (int i = 0; i < 400 && manager.wakes == 0; ++i) kivtest::SleepMs(5);
    ASSERT_GT(manager.wakes.load(), 0) << "an I/O thread saw the unconnected socket";
    CIocpOverlapped connect;
    connect.m_pHandler = &recorder;
    ASSERT_TRUE(iocp.Connect(sock, &connect, reinterpret_cast<sockaddr*>(&address.m_addr),
                             address.m_nLength));
    ASSERT_TRUE(recorder.WaitFor(1));
    ASSERT_EQ(recorder.Snapshot()[0].error, 0);
    CIocpWaitSet set;
    Receive<16> receive(recorder);
    const auto serveOne = [&](size_t nDone) {
        ASSERT_TRUE(iocp.Recv(sock, &receive.ov));
        ASSERT_EQ(iocp.SendNow(sock, "ping", 4, &error), 4);
        ASSERT_TRUE(iocp.ServeRecv(sock, set, 5000));
        ASSERT_TRUE(recorder.WaitFor(nDone));
        const auto last = recorder.Snapshot().back();
        ASSERT_EQ(last.error, 0);
        ASSERT_EQ(std::string(receive.buffer, last.bytes), "ping");
    };
    // The first serving joins the set; the port's wakes are counted after it.
    serveOne(2);
    const int wakesBefore = manager.wakes;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        serveOne(static_cast<size_t>(round) + 3);
    }
    EXPECT_LT(manager.wakes - wakesBefore, kRounds / 4)
        << "the served answers woke the port's threads";
    iocp.Close(sock);
    iocp.Destroy();
}

// Handler of posted packets that counts per record.
class Counter : public IIocpHandler {
public:
    void OnIocpComplete(CIocpOverlapped* ov, DWORD bytes, int error) override {
        auto* slot = static_cast<std::atomic<int>*>(ov->m_pUser);
        if (error == 0 && bytes == 7) ++*slot;
        ++total;
    }
    std::atomic<int> total{0};
};

TEST_F(IocpInstTest, PostedPacketsFromManyThreadsArriveExactlyOnce) {
    constexpr int kPerThread = 2000;
    constexpr int kThreads = 4;
    Counter counter;
    std::vector<std::atomic<int>> slots(kPerThread * kThreads);
    std::vector<CIocpOverlapped> records(kPerThread * kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                CIocpOverlapped& ov = records[t * kPerThread + i];
                ov.m_pHandler = &counter;
                ov.m_pUser = &slots[t * kPerThread + i];
                ASSERT_TRUE(iocp_.Post(&ov, 7, 0));
            }
        });
    }
    for (auto& t : posters) t.join();
    for (int i = 0; i < 200 && counter.total < kPerThread * kThreads; ++i) kivtest::SleepMs(5);
    EXPECT_EQ(counter.total.load(), kPerThread * kThreads);
    for (size_t i = 0; i < slots.size(); ++i) ASSERT_EQ(slots[i].load(), 1) << i;
}

TEST(IocpInstLife, DestroyHandsWaitingPacketsBackAborted) {
    CIocpInst iocp;
    ASSERT_TRUE(iocp.Create());
    Recorder recorder;
    CIocpOverlapped ov;
    ov.m_pHandler = &recorder;
    ASSERT_TRUE(iocp.Post(&ov, 3, 0));  // no thread runs: it waits
    iocp.Destroy();
    auto done = recorder.Snapshot();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].error, IOCP_ERR_ABORTED);
    EXPECT_EQ(done[0].bytes, 3u);
    EXPECT_FALSE(iocp.Post(&ov, 1, 0));
    EXPECT_EQ(iocp.Attach(clibSockCreate(AF_INET, nullptr)), nullptr);
}

TEST(IocpInstLife, RestartedThreadsServePendingOperations) {
    CSysRSManager rs;
    CIocpInst iocp;
    ASSERT_TRUE(iocp.Create());
    ASSERT_TRUE(iocp.StartThreads(&rs, 1, "io"));
    Recorder recorder;
    Pair pair = MakePair(iocp);
    char buffer[4];
    CIocpOverlapped ov;
    ov.m_pHandler = &recorder;
    ov.m_pBuf = buffer;
    ov.m_dwLength = sizeof(buffer);
    ASSERT_TRUE(iocp.Recv(pair.attached, &ov));
    iocp.StopThreads();
    ASSERT_EQ(write(pair.plain, "q", 1), 1);
    kivtest::SleepMs(20);
    EXPECT_TRUE(recorder.Snapshot().empty());
    ASSERT_TRUE(iocp.StartThreads(&rs, 1, "io"));
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.Snapshot()[0].error, 0);
    iocp.Close(pair.attached);
    close(pair.plain);
    iocp.Destroy();
}

// What the socket holds when a receive ends stays there for the next ones,
// also when the edge that told of it came while no receive was pending, and
// also for a socket once served, which the port reads behind the serving
// thread's set. The port's thread is stopped while the peer acts, so that
// each step's bytes and close reach the port together; a posted packet,
// which the thread takes after every event before it, marks that the thread
// has seen the socket. The peer closes as a TCP peer does, by ending its
// side only, which tells no hang-up.
TEST(IocpInstLife, NextReceiveFindsWhatArrivedWhileNoneWasPending) {
    struct Case {
        const char* name;
        DWORD firstRoom;
        std::string first;
        bool closeWithFirst;
        std::string second;
        bool closeAfter;
        std::string expected;
        int error;
    } cases[] = {
        {"data after the receive ended", 64, "abc", false, "def", false, "def", 0},
        {"the rest of a receive that filled its room", 4, "abcdefgh", false, "", false, "efgh", 0},
        {"a close after the receive ended", 64, "abc", false, "", true, "", IOCP_ERR_EOF},
        {"a close that came with the data", 64, "abc", true, "", false, "", IOCP_ERR_EOF},
        {"a close behind more bytes than the room", 4, "abcdefgh", true, "", false, "efgh", 0},
    };
    for (int run = 0; run < 2 * static_cast<int>(std::size(cases)); ++run) {
        const Case& c = cases[run % std::size(cases)];
        const bool served = run >= static_cast<int>(std::size(cases));
        SCOPED_TRACE(std::string(c.name) + (served ? ", once served" : ""));
        // (The port goes first when a check returns early: it ends the
        // receive it holds into the recorder.)
        Recorder recorder;
        char first[64];
        char next[64];
        CIocpOverlapped ov;
        CIocpOverlapped marker;
        CIocpWaitSet set;
        CSysRSManager rs;
        CIocpInst iocp;
        ASSERT_TRUE(iocp.Create());
        Pair pair = MakePair(iocp);
        ov.m_pHandler = &recorder;
        ov.m_pBuf = first;
        ov.m_dwLength = c.firstRoom;
        ASSERT_TRUE(iocp.Recv(pair.attached, &ov));
        if (served) ASSERT_TRUE(iocp.ServeRecv(pair.attached, set, 1));
        ASSERT_EQ(write(pair.plain, c.first.data(), c.first.size()),
                  static_cast<ssize_t>(c.first.size()));
        if (c.closeWithFirst) shutdown(pair.plain, SHUT_WR);
        ASSERT_TRUE(iocp.StartThreads(&rs, 1, "io"));
        ASSERT_TRUE(recorder.WaitFor(1));
        EXPECT_EQ(recorder.Snapshot()[0].error, 0);
        EXPECT_EQ(std::string(first, recorder.Snapshot()[0].bytes), c.first.substr(0, c.firstRoom));
        iocp.StopThreads();
        if (!c.second.empty()) {
            ASSERT_EQ(write(pair.plain, c.second.data(), c.second.size()),
                      static_cast<ssize_t>(c.second.size()));
        }
        if (c.closeAfter) shutdown(pair.plain, SHUT_WR);
        ASSERT_TRUE(iocp.StartThreads(&rs, 1, "io"));
        marker.m_pHandler = &recorder;
        ASSERT_TRUE(iocp.Post(&marker, 0, 0));
        ASSERT_TRUE(recorder.WaitFor(2));
        ov.m_pBuf = next;
        ov.m_dwLength = sizeof(next);
        ASSERT_TRUE(iocp.Recv(pair.attached, &ov));
        ASSERT_TRUE(recorder.WaitFor(3, 5000)) << "the receive must not wait for another edge";
        const auto done = recorder.Snapshot();
        EXPECT_EQ(done[2].ov, &ov);
        EXPECT_EQ(done[2].error, c.error);
        EXPECT_EQ(std::string(next, done[2].bytes), c.expected);
        if ((c.closeWithFirst || c.closeAfter) && c.error == 0) {
            ASSERT_TRUE(iocp.Recv(pair.attached, &ov));
            EXPECT_TRUE(recorder.WaitFor(4, 5000)) << "the close behind the bytes is lost";
            EXPECT_EQ(recorder.Snapshot().back().error, IOCP_ERR_EOF);
        }
        iocp.Close(pair.attached);
        close(pair.plain);
        iocp.Destroy();
    }
}

}  // namespace
