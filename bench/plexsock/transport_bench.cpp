// Round trips of 64 KiB messages over one loopback connection: through the
// socket model (CPlexSock), through a peer-protocol connection (CSkepPeer
// with its frame, no cipher, no compression), and over a plain blocking
// socket pair as the yardstick. Each round trip moves 64 KiB each way; the
// bytes counted are both directions.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "plexsock/plexsock.h"
#include "plexsock/plexsockmodel.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepjob.h"
#include "skepsock/skeppeer.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

// Times one message out and back over loopback for three clients that talk to the same kind of
// echo server. The server runs on its own thread, takes a single connection and returns each
// message only after reading all of it. The client likewise sends a whole message before it reads,
// so the two sides do not block each other with both sending. Each benchmark creates the server
// first, so it is destroyed last, and the client connection has to be closed by then or the
// server's join would not return. Count turns the iterations into the same figures for all three.
constexpr int kMessage = 64 * 1024;

// recv may return fewer bytes than asked for, so this loops until n have arrived. A closed
// connection (0) and an error (-1) both give false, and the bytes read so far are then of no use.
bool ReadExact(int fd, char* buffer, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = recv(fd, buffer + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t n) {
    size_t sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the process.
        ssize_t r = send(fd, data + sent, n - sent, MSG_NOSIGNAL);
        if (r <= 0) return false;
        sent += static_cast<size_t>(r);
    }
    return true;
}

// A blocking echo server on 127.0.0.1 for one connection. With bFrames it
// echoes whole transport frames (20-byte header, then the packed length),
// otherwise fixed 64 KiB messages.
class EchoServer {
public:
    // The socket is listening before the constructor returns, so a client may connect at once,
    // even if the thread has not reached accept yet.
    explicit EchoServer(bool bFrames) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        // The port stays 0, so the kernel picks a free one, and getsockname below reads it back
        // for Port().
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(listen_, 4);
        socklen_t len = sizeof(addr);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread uses this object's members, so the object has to stay in place until the
        // destructor has joined it.
        thread_ = std::thread([this, bFrames] {
            int fd = accept(listen_, nullptr, nullptr);
            // This is the way out when no client ever came and the destructor shuts the listening
            // socket down.
            if (fd < 0) return;
            int nodelay = 1;
            // Without this the last small segment of a message could wait for an acknowledgement,
            // and the delay would swamp the round trip.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof(nodelay));
            // Has room for the largest frame: 20 + 65,536 = 65,556 bytes of 65,600.
            std::string buffer(kMessage + 64, '\0');
            for (;;) {
                size_t n = kMessage;
                if (bFrames) {
                    if (!ReadExact(fd, buffer.data(), 20)) break;
                    std::uint32_t packed;
                    // The length is four bytes at offset 12 of the header, read in the host's byte
                    // order.
                    std::memcpy(&packed, buffer.data() + 12, 4);
                    // The limit is checked before the body is read, since a longer one would
                    // overrun the buffer. Such a frame ends the connection.
                    if (packed > kMessage || !ReadExact(fd, buffer.data() + 20, packed)) break;
                    n = 20 + packed;
                } else if (!ReadExact(fd, buffer.data(), n)) {
                    break;
                }
                if (!WriteAll(fd, buffer.data(), n)) break;
            }
            close(fd);
        });
    }
    // The shutdown wakes a thread still waiting in accept. A thread already serving a client
    // leaves only when that client closes, so join waits for that.
    ~EchoServer() {
        shutdown(listen_, SHUT_RDWR);
        thread_.join();
        close(listen_);
    }
    WORD Port() const { return port_; }

private:
    int listen_ = -1;
    WORD port_ = 0;
    std::thread thread_;
};

void Count(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    // Both directions count: 131,072 bytes for each round trip.
    state.SetBytesProcessed(state.iterations() * 2 * kMessage);
    state.counters["round_trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BlockingSocketPair(benchmark::State& state) {
    EchoServer server(false);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int nodelay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof(nodelay));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server.Port());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    std::string out(kMessage, 'q'), in(kMessage, '\0');
    for (auto _ : state) {
        if (!WriteAll(fd, out.data(), kMessage) || !ReadExact(fd, in.data(), kMessage)) {
            state.SkipWithError("echo failed");
            break;
        }
    }
    // Ends the server's read, which lets its thread finish before the destructor joins it.
    close(fd);
    Count(state);
}
// Wall time is used because much of each round trip passes in other threads and in waiting, which
// this thread's CPU time would leave out.
BENCHMARK(BM_BlockingSocketPair)->UseRealTime();

void BM_PlexSock(benchmark::State& state) {
    EchoServer server(false);
    CSysRSManager rs;
    CPlexSockModel model(&rs, 1);
    model.Startup();
    {
        // The inner scope destroys the socket before the model it was built on is cleaned up.
        CPlexSock sock(&model);
        if (sock.Connect("127.0.0.1", server.Port()) != 0) {
            state.SkipWithError("connect failed");
            return;
        }
        std::string out(kMessage, 'q'), in(kMessage, '\0');
        for (auto _ : state) {
            // A short count in either direction is treated as a failure.
            if (sock.Send(out.data(), kMessage) != kMessage ||
                sock.Recv(in.data(), kMessage, kMessage) != kMessage) {
                state.SkipWithError("echo failed");
                break;
            }
        }
    }
    model.Cleanup();
    Count(state);
}
BENCHMARK(BM_PlexSock)->UseRealTime();

// A job that waits for each answer in turn.
class PingJob : public CSkepJob {
public:
    explicit PingJob(CSkepCliModel* model) : CSkepJob(model, 1, 0, 0) {}
    // Receives the outcome of the connect as well as of each message. It counts failed events too,
    // so that a waiter wakes up instead of hanging.
    void OnEvent(CSkepPeer* peer, CSkepTransaction* trans) override {
        bool ok = !trans->m_bFailed;
        if (ok && trans->m_nKind == SKEP_TKIND_TALK) {
            // Decode comes first, as the body length is read only once it has succeeded.
            ok = peer->Decode(trans->m_pAnsMsg) &&
                 trans->m_pAnsMsg->m_dwBodyLength == static_cast<DWORD>(kMessage);
        }
        // Comes after the last use of trans, which must not be touched from here on.
        peer->GetCliModel()->ReleaseTransaction(trans, nullptr);
        std::lock_guard<std::mutex> guard(lock_);
        ++done_;
        // One failure sticks: every later WaitFor returns false.
        ok_ = ok_ && ok;
        cv_.notify_one();
    }
    // Here n is the total number of events since the job was made, not a number still to come. An
    // event that arrives before the wait is therefore not missed.
    bool WaitFor(int n) {
        std::unique_lock<std::mutex> guard(lock_);
        cv_.wait(guard, [&] { return done_ >= n; });
        return ok_;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    int done_ = 0;
    bool ok_ = true;
};

void BM_SkepPeer(benchmark::State& state) {
    EchoServer server(true);
    CSysRSManager rs;
    CSkepCliModel model(&rs);
    model.SetCompression(0, 0);
    char message[64];
    model.Startup(message, sizeof(message));
    auto* job = new PingJob(&model);
    auto* peer = new CSkepPeer(&model);
    peer->Connect("bench", "127.0.0.1", server.Port(), 0, nullptr, 19, job);
    // The connect is the first event, so the first message waits for 2 and the k-th for k + 1.
    int expected = 1;
    if (!job->WaitFor(expected) || peer->GetState() != SKEP_PEER_CONNECTED) {
        state.SkipWithError("connect failed");
    } else {
        std::string body(kMessage, 'q');
        for (auto _ : state) {
            // Every trip needs a new transaction, because OnEvent releases the one before.
            CSkepTransaction* trans = peer->CreateTalking(1, 1, kMessage, __FILE__, __LINE__);
            std::memcpy(CSkepPeer::GetBody(trans->m_pReqMsg), body.data(), kMessage);
            peer->SendTransaction(trans, job);
            if (!job->WaitFor(++expected)) {
                state.SkipWithError("echo failed");
                break;
            }
        }
    }
    // The connection is closed before the model shuts down, and the job is let go last, after
    // everything that was given a pointer to it.
    peer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
    peer->DelRef();
    model.Shutdown();
    job->DelRef();
    Count(state);
}
BENCHMARK(BM_SkepPeer)->UseRealTime();

}  // namespace
