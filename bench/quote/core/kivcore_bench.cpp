// The quote core's first start on the shipped home folder: every model it
// makes and the user formula store, as the first sharedInstanceios runs
// them (without a host, which start-up does not ask). The floor reads the bytes of the files that start-up reads into
// memory, once each.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include <QFile>

#include "ShippedHome.h"
#include "formula/main_calc_interface.h"
#include "quote/core/KivCore.h"
#include "quote/core/ZbxxInfo.h"

namespace {

using benchquote::ShippedHome;

// The home folder's files read by the start-up, and the colour schemes of
// the application's resources.
const char* const kHomeFiles[] = {
    "syscfg/posinfo_6p.dict", "syscfg/size_set.xml", "skin/white/color_set.xml", "skin/black/color_set.xml",
    "config/zstoolbar.xml",   "config/breedhq.xml",  "config/breedconst.xml",    "config/hqzoneinfo.xml",
    "config/mgrule.xml",      "syscfg/timecfg.ini",  "config/zbtype.dict",       "config/colorset.xml",
};
const char* const kResources[] = {":/colourInfo.dict", ":/colourInfo_black.dict"};

void BM_KivCoreFirstStart(benchmark::State& state) {
    ShippedHome home;
    std::size_t nFormulas = 0;
    for (auto _ : state) {
        std::unique_ptr<KivCore> core = KivCore::Create(nullptr);
        nFormulas = core->GetZbxxInfo()->zbmxs.size();
        benchmark::DoNotOptimize(nFormulas);
        // The end of the process is not part of the start: the engine saves
        // the user formulas as the core goes.
        state.PauseTiming();
        core.reset();
        state.ResumeTiming();
    }
    state.counters["formulas"] = static_cast<double>(nFormulas);
}
BENCHMARK(BM_KivCoreFirstStart)->Unit(benchmark::kMicrosecond);

void BM_KivCoreFilesFloor(benchmark::State& state) {
    ShippedHome home;
    std::size_t nBytes = 0;
    for (auto _ : state) {
        nBytes = 0;
        for (const char* file : kHomeFiles) {
            std::ifstream in(home.path(file), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            nBytes += bytes.size();
        }
        for (const char* resource : kResources) {
            QFile file(QString::fromLatin1(resource));
            if (file.open(QIODevice::ReadOnly)) nBytes += static_cast<std::size_t>(file.readAll().size());
        }
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_KivCoreFilesFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
