// Loading the screen layout into FrameConfigInfo: the shipped UIConfig.xml
// and one ten times larger (its UI element repeated), each beside the floor
// of parsing the same bytes with libxml2 alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <libxml/parser.h>

#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped layout with its UI element repeated `copies` times.
std::string Layout(int copies) {
    const std::string shipped = ReadFile(std::filesystem::path(KIV_SOURCE_DIR) / "home/syscfg/UIConfig.xml");
    const std::size_t begin = shipped.find("<UI>");
    const std::size_t end = shipped.find("</UI>") + 5;
    std::string layout = shipped.substr(0, begin);
    for (int i = 0; i < copies; ++i) layout += shipped.substr(begin, end - begin);
    return layout + shipped.substr(end);
}

// A caches folder whose home folder holds the layout.
class LayoutHome {
public:
    explicit LayoutHome(const std::string& layout)
        : m_caches(std::filesystem::temp_directory_path() / "kiv-bench-layout") {
        const std::filesystem::path file = m_caches / "home/syscfg/UIConfig.xml";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << layout;
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches,
                                        QString::fromStdString(m_caches.string()));
    }
    ~LayoutHome() {
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {});
        std::filesystem::remove_all(m_caches);
    }

private:
    std::filesystem::path m_caches;
};

void BM_LoadLayout(benchmark::State& state) {
    const std::string layout = Layout(static_cast<int>(state.range(0)));
    LayoutHome home(layout);
    for (auto _ : state) {
        FrameConfigInfo model;
        benchmark::DoNotOptimize(model.frameItems().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * layout.size()));
}
BENCHMARK(BM_LoadLayout)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_LibxmlParseFloor(benchmark::State& state) {
    const std::string layout = Layout(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(layout.data(), static_cast<int>(layout.size()), nullptr, nullptr, 0);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * layout.size()));
}
BENCHMARK(BM_LibxmlParseFloor)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
