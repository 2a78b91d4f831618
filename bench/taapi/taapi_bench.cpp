// Jobs per second through the engine on loopback with 1, 8 and 64 touches
// in flight (each a request frame, the server's answer, the match and the
// job posted to the completion queue), beside the same touch frame sent by a
// plain blocking client to the same server and a plain 14-byte ping-pong
// between two sockets; and the packet codec's throughput with compression
// off and on, plain and with Blowfish: a 64 KiB body of quote-like records
// written by the client and read by the server.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "loopback/taloopback.h"
#include "taapi/src/tapacket.h"
#include "taapi/src/taprotocol.h"
#include "taapi/taengine.h"

namespace {

using namespace kiv::taapi;

// mkdtemp replaces the X's in place and creates the directory, so the pattern must be a writable
// string and afterwards holds the real path. The result is empty when creation fails.
std::string MakeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The returned job carries a reference that the caller must release. The callers here drop it at
// once and later get the finished job from the completion queue, which needs a release of its own.
IJob* Touch(IEngine* engine, IClient* client) {
    IJob* job = engine->CreateJob(client, "CTAJob_InetTouch", 5, 0, 0, nullptr);
    job->Execute();
    return job;
}

void BM_EngineJobsInFlight(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    CTALoopbackServer server;
    if (!server.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    // The server is already started here, because its port goes into the configuration that points
    // the engine at it.
    const std::string home = MakeHome();
    const std::string xml =
        "<TAAPI><TAEngine><ClusterGroup><Cluster ID=\"1\"><Host ID=\"1\" "
        "Address=\"127.0.0.1\" Port=\"" +
        std::to_string(server.GetPort()) + "\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
    IEngine* engine =
        CTAEngine::CreateInstance(xml.c_str(), static_cast<int>(xml.size()), home.c_str(), "");
    char error[128] = {};
    engine->StartupEx(error, sizeof(error));
    IJobQueue* queue = engine->QueryJobQueue(nullptr);
    IClient* client = engine->CreateClient("CT_INET", 1);
    IJob* open = engine->CreateJob(client, "CTAJob_Open", 2, 0, 0, nullptr);
    open->Execute();
    open->Release();
    // The open is the only job executed so far, so the first completion is its own. If none comes
    // within 5 seconds errType stays -1, and no touch is sent.
    IJob* opened = queue->GetQueuedCompletionJob(5000, nullptr);
    int errType = -1;
    if (opened) opened->Get("ErrType", &errType);
    if (opened) opened->Release();
    if (errType == 0) {
        // Fills the window before timing starts. Each iteration then takes one finished job and
        // sends one new touch: with 8 in flight it drops to 7 and returns to 8. One iteration is
        // therefore one completed job, which makes items per second jobs per second.
        for (int i = 0; i < inFlight; ++i) Touch(engine, client)->Release();
        for (auto _ : state) {
            IJob* done = queue->GetQueuedCompletionJob(5000, nullptr);
            // Starting from -1 makes a timeout, where no job comes back, count as a failure like a
            // nonzero ErrType.
            int type = -1;
            if (done) {
                done->Get("ErrType", &type);
                done->Release();
            }
            if (type != 0) {
                state.SkipWithError("a touch failed");
                break;
            }
            Touch(engine, client)->Release();
        }
        // After a full run the window is still full, so that many completions are collected and
        // released before the engine is shut down.
        for (int i = 0; i < inFlight; ++i) {
            if (IJob* done = queue->GetQueuedCompletionJob(5000, nullptr)) done->Release();
        }
        state.SetItemsProcessed(state.iterations());
    } else {
        state.SkipWithError("the open failed");
    }
    // The client goes first and the engine's own reference last, after shutdown and cleanup. The
    // home directory is removed only once the engine has been released.
    client->Release();
    engine->ShutdownEx(5);
    queue->Release();
    engine->ClearupEx();
    engine->Release();
    std::filesystem::remove_all(home);
}
// The measuring thread mostly waits while other threads do the work, so its CPU time would
// overstate the rate; wall time is used.
BENCHMARK(BM_EngineJobsInFlight)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

// A blocking TCP socket with Nagle's delay off, connected to the port on
// 127.0.0.1; -1 when that fails.
int ConnectLoopback(WORD wPort) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int nYes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nYes, sizeof(nYes));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        // The descriptor is closed here because the caller gets only -1; on success the caller
        // owns it and must close it.
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const BYTE* p, size_t n) {
    while (n > 0) {
        // send may take only part of the data, so the loop moves on by what was accepted.
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// The engine's touch frame, one at a time, from a plain blocking client:
// encode, send, read until the answer is whole.
void BM_PlainClientTouch(benchmark::State& state) {
    CTALoopbackServer server;
    const int fd = server.Start() ? ConnectLoopback(server.GetPort()) : -1;
    if (fd < 0) {
        state.SkipWithError("no loopback server");
        return;
    }
    CTAPacketCodec codec(TA_FAMILY_11, TA_ROLE_CLIENT);
    CTAPacketReader reader(&codec);
    CTAFrame frame;
    frame.m_wFuncNo = TA_FUNC_TOUCH;
    std::vector<BYTE> packet;
    BYTE buffer[4096];
    DWORD nTransId = 0;
    for (auto _ : state) {
        // A new number for each frame, starting at 1, lets the check below tell this frame's
        // answer from any other.
        frame.m_dwTransId = ++nTransId;
        packet.clear();
        codec.Encode(frame, packet, nullptr);
        if (!SendAll(fd, packet.data(), packet.size())) {
            state.SkipWithError("send failed");
            break;
        }
        CTAFrame answer;
        int nResult = TAPKT_NEED_MORE;
        // TCP may deliver the answer in pieces, so bytes are fed until the reader reports
        // something other than TAPKT_NEED_MORE. If the connection ends first, the result keeps
        // that value and is reported as no answer.
        while (nResult == TAPKT_NEED_MORE) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reader.Feed(buffer, static_cast<DWORD>(n));
            nResult = reader.Next(answer);
        }
        if (nResult != TAPKT_FRAME || answer.m_dwTransId != nTransId) {
            state.SkipWithError("no answer");
            break;
        }
    }
    close(fd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainClientTouch)->UseRealTime();

// 14 bytes to a thread that sends them back, one exchange at a time.
void BM_SocketPingPong14(benchmark::State& state) {
    // TCP on 127.0.0.1, as the engine's link: a listener and one accept.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof(addr);
    // The port in addr is zero, so the kernel picks a free one at bind; getsockname writes it back
    // into addr for the connect below.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &nLength) != 0) {
        state.SkipWithError("no listener");
        if (listener >= 0) close(listener);
        return;
    }
    // One thread can connect and then accept, because the kernel completes the handshake into the
    // listener's backlog before accept is called.
    const int client = ConnectLoopback(ntohs(addr.sin_port));
    const int peer = accept(listener, nullptr, nullptr);
    close(listener);
    const int nYes = 1;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &nYes, sizeof(nYes));
    std::thread echo([peer] {
        BYTE buffer[14];
        for (;;) {
            size_t got = 0;
            // A read may return fewer than 14 bytes, so the message is gathered whole before it is
            // sent back.
            while (got < sizeof(buffer)) {
                const ssize_t n = recv(peer, buffer + got, sizeof(buffer) - got, 0);
                if (n <= 0) return;
                got += static_cast<size_t>(n);
            }
            if (!SendAll(peer, buffer, sizeof(buffer))) return;
        }
    });
    BYTE message[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (auto _ : state) {
        BYTE answer[14];
        size_t got = 0;
        if (!SendAll(client, message, sizeof(message))) break;
        while (got < sizeof(answer)) {
            const ssize_t n = recv(client, answer + got, sizeof(answer) - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // The break in the read loop leaves only that loop; this count check is what ends the
        // benchmark on a short answer.
        if (got != sizeof(answer)) {
            state.SkipWithError("the echo ended");
            break;
        }
    }
    // Order matters: shutting down the client makes the echo thread's recv return 0, so the join
    // can finish. peer is closed after the join because the thread uses it until then.
    shutdown(client, SHUT_RDWR);
    close(client);
    echo.join();
    close(peer);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SocketPingPong14)->UseRealTime();

// The text depends only on i, so every run gets the same body: i = 1 gives
// "600001,11.01,1007,13;". A record has at most 24 characters, well within the buffer, so n is its
// true length. The final resize usually cuts the last record short.
std::vector<BYTE> QuoteLikeBody(size_t size) {
    std::vector<BYTE> body;
    char record[64];
    for (int i = 0; body.size() < size; ++i) {
        const int n = std::snprintf(record, sizeof(record), "60%04d,%d.%02d,%d,%d;", i % 10000,
                                    10 + i % 37, i % 100, 1000 + i * 7 % 5000, i * 13 % 100000);
        body.insert(body.end(), record, record + n);
    }
    body.resize(size);
    return body;
}

void BM_CodecRoundTrip(benchmark::State& state) {
    const int compress = static_cast<int>(state.range(0));
    const int cipher = static_cast<int>(state.range(1));
    CTAPacketCodec client(TA_FAMILY_11, TA_ROLE_CLIENT);
    CTAPacketCodec server(TA_FAMILY_11, TA_ROLE_SERVER);
    const BYTE key[24] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4};
    // Both ends get the same settings and key, since the server codec has to undo what the client
    // codec did. The list holds pointers so that the two objects themselves are changed.
    for (CTAPacketCodec* codec : {&client, &server}) {
        codec->SetCompression(compress ? TA_COMPRESS_ALWAYS : TA_COMPRESS_NEVER, 0);
        codec->SetCipher(cipher, key, sizeof(key), 10);
        codec->RequireCipher(cipher, FALSE);
    }
    CTAPacketReader reader(&server);
    CTAFrame frame;
    frame.m_wFuncNo = 4654;
    frame.m_body = QuoteLikeBody(64 * 1024);
    std::vector<BYTE> packet;
    size_t wire = 0;
    for (auto _ : state) {
        packet.clear();
        client.Encode(frame, packet, nullptr);
        // Adds up the encoded sizes for the ratio reported at the end.
        wire += packet.size();
        reader.Feed(packet.data(), static_cast<DWORD>(packet.size()));
        CTAFrame got;
        // Only the status and the body's length are compared, not its content, which keeps the
        // check cheap inside the timed loop.
        if (reader.Next(got) != TAPKT_FRAME || got.m_body.size() != frame.m_body.size()) {
            state.SkipWithError("the packet did not read back");
            break;
        }
        benchmark::DoNotOptimize(got.m_body.data());
    }
    // Throughput counts body bytes rather than bytes on the wire, so the rates with and without
    // compression can be compared directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.m_body.size()));
    // Guards the division when no iteration was counted. The counter is the average packet size
    // over the body size: above 1 means the packet outgrew the body, below 1 that compression
    // saved space.
    if (state.iterations()) {
        state.counters["wire/body"] =
            static_cast<double>(wire) / (state.iterations() * frame.m_body.size());
    }
}
// The first argument switches compression and the second is the cipher number given to SetCipher,
// so the four pairs cover each combination.
BENCHMARK(BM_CodecRoundTrip)
    ->ArgNames({"zlib", "cipher"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 2})
    ->Args({1, 2});

}  // namespace
