// The quote core's first start on the shipped home folder: every model it
// makes and the user formula store, as the first sharedInstanceios runs
// them (without a host, which start-up does not ask); then the same with
// the skin change the application makes next, and with the first use of
// the models made on first use, alone and after that change. The floors
// read the bytes of the files, once each: those of the whole start as it
// was, with the files now read at first use, and those start-up itself
// reads now.
#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QFile>

#include "ShippedHome.h"
#include "formula/main_calc_interface.h"
#include "quote/core/KivCore.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/FrameConfigInfo.h"

namespace {

using benchquote::ShippedHome;

// The home folder's files read by the start-up, and the colour schemes of
// the application's resources; the breed files, the chart colours, the
// black skin and the black scheme are read at their models' first use.
const std::vector<const char*> kStartFiles = {
    "syscfg/posinfo_6p.dict", "syscfg/size_set.xml", "skin/white/color_set.xml", "config/zstoolbar.xml",
    "config/hqzoneinfo.xml",  "config/mgrule.xml",   "syscfg/timecfg.ini",       "config/zbtype.dict",
};
const std::vector<const char*> kFirstUseFiles = {"config/breedhq.xml", "config/breedconst.xml",
                                                 "skin/black/color_set.xml", "config/colorset.xml"};
const std::vector<const char*> kStartResources = {":/colourInfo.dict"};
const std::vector<const char*> kFirstUseResources = {":/colourInfo_black.dict"};

// The CPU time of every thread of the process: the start loads on
// several.
double ProcessCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Times fn(core) after each start, the start itself not. The counter
// "start_cpu_us" is the process's CPU time of a start.
template <typename Fn>
void RunStarts(benchmark::State& state, bool bTimeStart, Fn fn) {
    ShippedHome home;
    home.settle();
    // The program's skin list: its first skin is the one it starts in.
    KivUtil::SetSkinCfg(FrameConfigInfo::sharedInstance().skinCfgArray());
    std::size_t nFormulas = 0;
    double startCpu = 0;
    for (auto _ : state) {
        if (!bTimeStart) state.PauseTiming();
        const double cpuBefore = ProcessCpuMicroseconds();
        std::unique_ptr<KivCore> core = KivCore::Create(nullptr);
        startCpu += ProcessCpuMicroseconds() - cpuBefore;
        if (!bTimeStart) state.ResumeTiming();
        nFormulas = core->GetZbxxInfo()->zbmxs.size();
        fn(*core);
        benchmark::DoNotOptimize(nFormulas);
        // The end of the process is not part of the start: the engine saves
        // the user formulas as the core goes.
        state.PauseTiming();
        core.reset();
        state.ResumeTiming();
    }
    KivUtil::SetSkinCfg({});
    state.counters["formulas"] = static_cast<double>(nFormulas);
    state.counters["start_cpu_us"] = benchmark::Counter(startCpu, benchmark::Counter::kAvgIterations);
}

void BM_KivCoreFirstStart(benchmark::State& state) {
    RunStarts(state, true, [](KivCore&) {});
}
BENCHMARK(BM_KivCoreFirstStart)->Unit(benchmark::kMicrosecond);

// The application's next step: the first skin of the list.
void BM_KivCoreFirstSkinChange(benchmark::State& state) {
    RunStarts(state, false, [](KivCore& core) { core.ChangeScheme(0); });
}
BENCHMARK(BM_KivCoreFirstSkinChange)->Unit(benchmark::kMicrosecond);

// What the first single-security screen or chart adds.
void BM_KivCoreFirstUseOfTheLaterModels(benchmark::State& state) {
    RunStarts(state, false, [](KivCore& core) {
        benchmark::DoNotOptimize(core.GetGgHyDict().size());
        benchmark::DoNotOptimize(core.GetColorInfo_Black());
        benchmark::DoNotOptimize(core.GetFxtColorData());
    });
}
BENCHMARK(BM_KivCoreFirstUseOfTheLaterModels)->Unit(benchmark::kMicrosecond);

// The application's sequence up to its first chart: the skin change, then
// what the first single-security screen or chart adds.
void BM_KivCoreSkinChangeAndFirstUse(benchmark::State& state) {
    RunStarts(state, false, [](KivCore& core) {
        core.ChangeScheme(0);
        benchmark::DoNotOptimize(core.GetGgHyDict().size());
        benchmark::DoNotOptimize(core.GetColorInfo_Black());
        benchmark::DoNotOptimize(core.GetFxtColorData());
    });
}
BENCHMARK(BM_KivCoreSkinChangeAndFirstUse)->Unit(benchmark::kMicrosecond);

std::size_t ReadOnce(const ShippedHome& home, const std::vector<std::vector<const char*>>& files,
                     const std::vector<std::vector<const char*>>& resources) {
    std::size_t nBytes = 0;
    for (const auto& list : files) {
        for (const char* file : list) {
            std::ifstream in(home.path(file), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            nBytes += bytes.size();
        }
    }
    for (const auto& list : resources) {
        for (const char* resource : list) {
            QFile file(QString::fromLatin1(resource));
            if (file.open(QIODevice::ReadOnly)) nBytes += static_cast<std::size_t>(file.readAll().size());
        }
    }
    return nBytes;
}

// The files of the start as it was: with those read at first use.
void BM_KivCoreFilesFloor(benchmark::State& state) {
    ShippedHome home;
    std::size_t nBytes = 0;
    for (auto _ : state) {
        nBytes = ReadOnce(home, {kStartFiles, kFirstUseFiles}, {kStartResources, kFirstUseResources});
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_KivCoreFilesFloor)->Unit(benchmark::kMicrosecond);

// The files start-up reads.
void BM_KivCoreStartFilesFloor(benchmark::State& state) {
    ShippedHome home;
    std::size_t nBytes = 0;
    for (auto _ : state) {
        nBytes = ReadOnce(home, {kStartFiles}, {kStartResources});
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_KivCoreStartFilesFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
