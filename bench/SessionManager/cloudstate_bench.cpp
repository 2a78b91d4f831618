// The cost of recording one change of a synchronised item: the cloud
// service writes its keys into a "datacache.json" of 1,000 status entries
// and saves the file once. The reference is the JSON library alone parsing
// that file's text and writing it back to the file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_Util/CfgService.h"
#include "SessionManager/fakes.h"
#include "litejson/json.h"

namespace {

// Used for the file's content and for the cycle of names in BM_SetPriInfo, so that the changes go
// round the same range of numbers as the entries.
constexpr int kEntries = 1000;

// Every entry starts as synchronised (Change 0, Sync 1). Both benchmarks use this text, one as the
// state file at start and the other as parser input, so their times refer to the same content.
std::string StatusEntries() {
    std::string text = R"({"PriChange":{"Change":1,"Sync":0,"LastSyncTime":"1690000000","Status":{)";
    for (int i = 0; i < kEntries; ++i) {
        const std::string n = std::to_string(i);
        text.append(i ? ",\"BK" : "\"BK").append(n).append(R"(_3":{"Change":0,"Sync":1,"file":"BK)").append(n);
        text.append(R"(.blk","ExceedMax":0,"LastChangeTime":"1690000000","SyncFailTimes":0,"serverver":"17",)");
        text.append(R"("LastSyncMD5":"0123456789abcdef0123456789abcdef","DataID":"ID)").append(n).append(R"("})");
    }
    return text + "}}}";
}

// The configuration service is registered here on its own, in addition to the group that
// RegisterFWServices adds.
void RegisterServices(kiv::mobile::IAppCore* pCore) {
    pCore->GetDataModel()->RegisterService(CCfgService::ClassInfo());
    RegisterFWServices(pCore);
}

// A core in a temporary home whose "datacache.json" holds the entries.
class Home {
public:
    // Construction runs in dependency order: the root path, the application info made from it, the
    // folders and files, then the core that is started on them. The path contains the process id,
    // so one process can hold one such home at a time.
    Home() : m_root(std::filesystem::temp_directory_path() / ("kiv-bench-cloud-" + std::to_string(getpid()))),
             m_info(m_root.string()) {
        std::filesystem::create_directories(m_root / "home" / "syscfg");
        WriteText(m_info.home + "syscfg.json", "{}");
        WriteText(m_info.tmp + "datacache.json", StatusEntries());
        m_core = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &RegisterServices);
        m_core->Init(&m_info);
    }
    // Exit and reset come first because the core holds a pointer to m_info and works in the folder
    // that is removed last.
    ~Home() {
        m_core->Exit();
        m_core.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    CCloudSvc* Cloud() { return static_cast<CCloudSvc*>(m_core->GetDataService(nullptr, "CloudSvc")); }
    std::string StatePath() const { return m_info.tmp + "datacache.json"; }

    static void WriteText(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

private:
    std::filesystem::path m_root;
    kivtest::FakeAppInfo m_info;
    std::unique_ptr<CAppCore> m_core;
};

// The service is looked up once before the loop, so an iteration holds the building of the two
// strings and one SetPriInfo call.
void BM_SetPriInfo(benchmark::State& state) {
    Home home;
    CCloudSvc* cloud = home.Cloud();
    int i = 0;
    for (auto _ : state) {
        // Walks through "BK0" to "BK999" and then starts over, so successive calls name different
        // items and do not repeat one.
        std::string name = "BK" + std::to_string(i % kEntries);
        cloud->SetPriInfo(name.c_str(), 1, 0, (name + ".blk").c_str());
        ++i;
    }
    // Reads the size after the loop, while the home still exists, so the label shows the file as
    // the service left it and not as it was written at the start.
    state.SetLabel("1 change, " + std::to_string(std::filesystem::file_size(home.StatePath())) + "-byte file");
}
BENCHMARK(BM_SetPriInfo)->Unit(benchmark::kMicrosecond);

// The home serves here to provide the folder and the target path; its service is not called in the
// loop.
void BM_DatacacheJsonParseAndWrite(benchmark::State& state) {
    Home home;
    const std::string text = StatusEntries();
    for (auto _ : state) {
        // A new document for every iteration, so no parsed content carries over. Its construction
        // and destruction are part of the reference time.
        CJson json;
        json.LoadFromBuffer(text.c_str(), static_cast<int>(text.size()), 936, 936);
        json.SaveToFile(home.StatePath().c_str(), TRUE, 936, 936);
    }
}
BENCHMARK(BM_DatacacheJsonParseAndWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
