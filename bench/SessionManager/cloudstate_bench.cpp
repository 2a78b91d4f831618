// The cost of recording one change of a synchronised item: the cloud
// service writes its keys into a "datacache.json" of 1,000 status entries
// and saves the file once. The reference is the JSON library alone parsing
// that file's text and writing it back to the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "cloud_home.h"
#include "litejson/json.h"

namespace {

constexpr int kEntries = 1000;

void BM_SetPriInfo(benchmark::State& state) {
    kivbench::CloudHome home(kivbench::StatusEntries(kEntries));
    CCloudSvc* cloud = home.Cloud();
    int i = 0;
    for (auto _ : state) {
        std::string name = "BK" + std::to_string(i % kEntries);
        cloud->SetPriInfo(name.c_str(), 1, 0, (name + ".blk").c_str());
        ++i;
    }
    state.SetLabel("1 change, " + std::to_string(std::filesystem::file_size(home.StatePath())) + "-byte file");
}
BENCHMARK(BM_SetPriInfo)->Unit(benchmark::kMicrosecond);

void BM_DatacacheJsonParseAndWrite(benchmark::State& state) {
    kivbench::CloudHome home(kivbench::StatusEntries(kEntries));
    const std::string text = kivbench::StatusEntries(kEntries);
    for (auto _ : state) {
        CJson json;
        json.LoadFromBuffer(text.c_str(), static_cast<int>(text.size()), 936, 936);
        json.SaveToFile(home.StatePath().c_str(), TRUE, 936, 936);
    }
}
BENCHMARK(BM_DatacacheJsonParseAndWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
