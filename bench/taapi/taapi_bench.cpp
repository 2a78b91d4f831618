// Jobs per second through the engine on loopback with 1, 8 and 64 touches
// in flight (each a request frame, the server's answer, the match and the
// job posted to the completion queue), and the packet codec's throughput
// with compression off and on, plain and with Blowfish: a 64 KiB body of
// quote-like records written by the client and read by the server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "loopback/taloopback.h"
#include "taapi/src/tapacket.h"
#include "taapi/taengine.h"

namespace {

using namespace kiv::taapi;

std::string MakeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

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
    const std::string home = MakeHome();
    const std::string xml = "<TAAPI><TAEngine><ClusterGroup><Cluster ID=\"1\"><Host ID=\"1\" "
                            "Address=\"127.0.0.1\" Port=\"" +
                            std::to_string(server.GetPort()) +
                            "\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
    IEngine* engine =
        CTAEngine::CreateInstance(xml.c_str(), static_cast<int>(xml.size()), home.c_str(), "");
    char error[128] = {};
    engine->StartupEx(error, sizeof(error));
    IJobQueue* queue = engine->QueryJobQueue(nullptr);
    IClient* client = engine->CreateClient("CT_INET", 1);
    IJob* open = engine->CreateJob(client, "CTAJob_Open", 2, 0, 0, nullptr);
    open->Execute();
    open->Release();
    IJob* opened = queue->GetQueuedCompletionJob(5000, nullptr);
    int errType = -1;
    if (opened) opened->Get("ErrType", &errType);
    if (opened) opened->Release();
    if (errType == 0) {
        for (int i = 0; i < inFlight; ++i) Touch(engine, client)->Release();
        for (auto _ : state) {
            IJob* done = queue->GetQueuedCompletionJob(5000, nullptr);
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
        for (int i = 0; i < inFlight; ++i) {
            if (IJob* done = queue->GetQueuedCompletionJob(5000, nullptr)) done->Release();
        }
        state.SetItemsProcessed(state.iterations());
    } else {
        state.SkipWithError("the open failed");
    }
    client->Release();
    engine->ShutdownEx(5);
    queue->Release();
    engine->ClearupEx();
    engine->Release();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_EngineJobsInFlight)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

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
        wire += packet.size();
        reader.Feed(packet.data(), static_cast<DWORD>(packet.size()));
        CTAFrame got;
        if (reader.Next(got) != TAPKT_FRAME || got.m_body.size() != frame.m_body.size()) {
            state.SkipWithError("the packet did not read back");
            break;
        }
        benchmark::DoNotOptimize(got.m_body.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.m_body.size()));
    if (state.iterations()) {
        state.counters["wire/body"] =
            static_cast<double>(wire) / (state.iterations() * frame.m_body.size());
    }
}
BENCHMARK(BM_CodecRoundTrip)
    ->ArgNames({"zlib", "cipher"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 2})
    ->Args({1, 2});

}  // namespace
