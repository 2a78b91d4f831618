// Building KivColorSet (two skins) and KivSizeSet from the shipped files,
// and 10,000 lookups in them; the floor is parsing the same three files
// with libxml2 alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/Paths.h"

namespace {

// A home object copies these files into a temporary caches folder, points the path setting at it
// and registers two skins; its destructor resets the path and deletes the copies. The colour and
// size sets take no arguments, so a home must be declared before them and outlive them. One
// benchmark builds the sets in every pass, one builds them once and only asks, and the floor
// parses the same copies by path. The folder name is fixed, so two homes must not be alive
// together.
const char* const kFiles[] = {"skin/black/color_set.xml", "skin/white/color_set.xml", "syscfg/size_set.xml"};

// A caches folder holding the shipped files, with the two skins listed.
class ShippedHome {
public:
    ShippedHome() : m_caches(std::filesystem::temp_directory_path() / "kiv-bench-tables") {
        const std::filesystem::path source = std::filesystem::path(KIV_SOURCE_DIR) / "home";
        for (const char* file : kFiles) {
            const std::filesystem::path target = m_caches / "home" / file;
            std::filesystem::create_directories(target.parent_path());
            // Overwriting lets a run succeed when an interrupted one has left its copies behind;
            // without the option an existing target is an error.
            std::filesystem::copy_file(source / file, target, std::filesystem::copy_options::overwrite_existing);
            m_paths.push_back(target.string());
        }
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches,
                                        QString::fromStdString(m_caches.string()));
        KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});
        KivUtil::SetSkinScheme(0);
    }
    ~ShippedHome() {
        // The setting is changed before the directory is deleted, so it never names a folder that
        // is gone.
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {});
        std::filesystem::remove_all(m_caches);
    }
    const std::vector<std::string>& paths() const { return m_paths; }

private:
    std::filesystem::path m_caches;
    std::vector<std::string> m_paths;
};

void BM_BuildColorAndSizeTables(benchmark::State& state) {
    ShippedHome home;
    for (auto _ : state) {
        KivColorSet colors;
        KivSizeSet sizes;
        benchmark::DoNotOptimize(colors.SkinCount());
        benchmark::DoNotOptimize(sizes.GetSize(QStringLiteral("SCGrid"), QStringLiteral("Height")));
    }
}
BENCHMARK(BM_BuildColorAndSizeTables)->Unit(benchmark::kMicrosecond);

void BM_LibxmlParseFloor(benchmark::State& state) {
    ShippedHome home;
    for (auto _ : state) {
        for (const std::string& path : home.paths()) {
            // XML_PARSE_NONET keeps the parser off the network, so only local work is timed.
            xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
}
BENCHMARK(BM_LibxmlParseFloor)->Unit(benchmark::kMicrosecond);

// 10,000 lookups: colours and sizes the list screens ask, by both skins,
// with hits in the group, fallbacks to Default and misses.
void BM_TenThousandLookups(benchmark::State& state) {
    ShippedHome home;
    const KivColorSet colors;
    const KivSizeSet sizes;
    // The names are made into QStrings here so that the loop times the lookups and not the
    // conversions.
    const std::pair<QString, QString> colorNames[] = {
        {"SCGrid", "BackColor"},  {"SCGrid", "Up"}, {"ZXGrid", "NameColor"},
        {"TradeBar", "TxtColor"}, {"Absent", "Up"}, {"SCGrid", "Nothing"},
    };
    const std::pair<QString, QString> sizeNames[] = {
        {"SCGrid", "Height"},
        {"TradeComponent", "FontInput"},
        {"ZXGrid", "Font"},
        {"Absent", "Height"},
    };
    for (auto _ : state) {
        double sum = 0;
        // Each turn asks one colour and one size, so 5,000 turns make the 10,000 lookups.
        for (int i = 0; i < 5000; ++i) {
            const auto& [colorGroup, colorName] = colorNames[i % 6];
            // Six is even, so the name index and the skin index have the same parity: i = 7 asks
            // entry 1 in skin 1, and entry 1 is not asked in skin 0.
            sum += colors.GetColor(colorGroup, colorName, static_cast<std::uint64_t>(i & 1)).red;
            const auto& [sizeGroup, sizeName] = sizeNames[i % 4];
            sum += sizes.GetSize(sizeGroup, sizeName);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TenThousandLookups)->Unit(benchmark::kMicrosecond);

}  // namespace
