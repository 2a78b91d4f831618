// The quote core's colour start-up (two colour schemes, the sizes and
// positions, two chart colour stores) and one skin switch, loaded from the
// shipped files; the floor is parsing the same files with libxml2 alone.
// Then the security-name cache with 50,000 entries: 10,000 updates and
// lookups, beside a std::unordered_map of the same data.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFile>

#include <libxml/parser.h>

#include "ui/config/ColourInfo.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"
#include "ui/config/ZQNameCache.h"

namespace {

// The start-up benchmark builds all its objects anew in each pass, while its floor parses file
// contents that were read into memory beforehand. The skin switch keeps one scheme and one store
// alive and reloads them in turn. The two name benchmarks load the same 50,000 entries and replay
// the same picks, so their times can be compared directly.
const QString kHome = QStringLiteral(KIV_SOURCE_DIR "/home/");

void BM_ColourStartUp(benchmark::State& state) {
    for (auto _ : state) {
        ColourInfo inUse(kHome);
        PositionInfo positions(kHome);
        EKivGetData store = EKivGetData::initWithBackColor(0, 0, 0, kHome);
        EKivGetData blackStore = EKivGetData::initWithBackColor(0, 0, 0, kHome);
        // The black scheme is first built like the one in use and then refilled, so the load done
        // by its constructor is part of the measured time.
        ColourInfo black(kHome);
        black.fillScehme(QStringLiteral("colourInfo_black"));
        black.FillColorSet(QStringLiteral("black"));
        benchmark::DoNotOptimize(inUse.GGK_Up());
        benchmark::DoNotOptimize(positions.ZXGrid_Height());
        benchmark::DoNotOptimize(store.colorcfg().HQ_KPCOLOR);
        benchmark::DoNotOptimize(blackStore.colorcfg().HQ_KNCOLOR);
    }
}
BENCHMARK(BM_ColourStartUp)->Unit(benchmark::kMillisecond);

void BM_SkinSwitch(benchmark::State& state) {
    // Built outside the loop, so a pass holds only the reload of existing objects.
    ColourInfo scheme(kHome);
    EKivGetData store = EKivGetData::initWithBackColor(0, 0, 0, kHome);
    bool dark = true;
    for (auto _ : state) {
        // The flag turns over after each pass, so no pass reloads the skin already in place: the
        // first loads black, the second white, the third black again.
        scheme.fillScehme(dark ? QStringLiteral("colourInfo_black") : QStringLiteral("colourInfo"));
        scheme.FillColorSet(dark ? QStringLiteral("black") : QStringLiteral("white"));
        // The background follows the skin: 0, 0, 0 for the dark one and 255, 255, 255 for the
        // light one.
        store.ReinitWithBackColor(dark ? 0 : 255, dark ? 0 : 255, dark ? 0 : 255);
        dark = !dark;
        benchmark::DoNotOptimize(scheme.GGK_Up());
    }
}
BENCHMARK(BM_SkinSwitch)->Unit(benchmark::kMillisecond);

// The files the start-up reads, in its order.
std::vector<QByteArray> StartUpFiles() {
    const QString source = QStringLiteral(KIV_SOURCE_DIR "/");
    // Repeated names are kept because the start-up loads those files more than once; removing them
    // would make the floor too low. A change to what BM_ColourStartUp builds needs the same change
    // here.
    const char* const files[] = {
        "src/ui/config/resources/colourInfo.dict",
        "home/skin/white/color_set.xml",
        "home/syscfg/posinfo_6p.dict",
        "home/syscfg/size_set.xml",
        "home/config/colorset.xml",
        "home/skin/black/color_set.xml",
        "home/config/colorset.xml",
        "home/skin/black/color_set.xml",
        "src/ui/config/resources/colourInfo.dict",
        "home/skin/white/color_set.xml",
        "src/ui/config/resources/colourInfo_black.dict",
        "home/skin/black/color_set.xml",
    };
    std::vector<QByteArray> contents;
    for (const char* file : files) {
        QFile f(source + QString::fromLatin1(file));
        if (f.open(QIODevice::ReadOnly)) contents.push_back(f.readAll());
    }
    return contents;
}

void BM_ColourStartUpLibxml2Floor(benchmark::State& state) {
    const std::vector<QByteArray> contents = StartUpFiles();
    for (auto _ : state) {
        for (const QByteArray& bytes : contents) {
            // The two null arguments are the base address and the encoding; without an encoding
            // libxml2 takes it from the document itself.
            xmlDocPtr doc =
                xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
}
BENCHMARK(BM_ColourStartUpLibxml2Floor)->Unit(benchmark::kMillisecond);

constexpr int kEntries = 50000;
constexpr int kOperations = 10000;

// Pads with zeros to six digits, so 42 gives "000042" and 49,999 gives "049999"; all entries get
// distinct codes of equal length.
QString Code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

void BM_ZQNameCacheUpdatesAndLookups(benchmark::State& state) {
    ZQNameCache cache(QStringLiteral("/nonexistent/zqnamecache.plist"));
    for (int i = 0; i < kEntries; ++i)
        cache.UpdateZQInfo(Code(i), static_cast<std::uint32_t>(i % 2), QStringLiteral("名称%1").arg(i));
    std::vector<int> picks(kOperations);
    // The fixed seed gives the same picks in every run, and BM_UnorderedMapUpdatesAndLookups uses
    // it too. A pick may occur more than once.
    std::mt19937 random(7);
    for (int& pick : picks) pick = static_cast<int>(random() % kEntries);
    const QString name = QStringLiteral("新名称");
    for (auto _ : state) {
        for (int pick : picks) {
            const QString code = Code(pick);
            // The second argument has to follow the rule of the filling loop, the parity of the
            // number. Pick 4211 then updates the entry "004211" with 1, where another value would
            // ask for a different pair.
            cache.UpdateZQInfo(code, static_cast<std::uint32_t>(pick % 2), name);
            benchmark::DoNotOptimize(cache.GetZQName(code, static_cast<std::uint32_t>(pick % 2)));
        }
    }
    // One item is an update together with its lookup, so a pass counts 10,000 items for 20,000
    // calls.
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_ZQNameCacheUpdatesAndLookups)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapUpdatesAndLookups(benchmark::State& state) {
    std::unordered_map<std::string, std::string> names;
    // Joins both parts into one key, so code 7 with set code 1 becomes "000007/1".
    const auto keyOf = [](const QString& code, int setcode) {
        return code.toStdString() + '/' + std::to_string(setcode);
    };
    for (int i = 0; i < kEntries; ++i) names[keyOf(Code(i), i % 2)] = QStringLiteral("名称%1").arg(i).toStdString();
    std::vector<int> picks(kOperations);
    std::mt19937 random(7);
    for (int& pick : picks) pick = static_cast<int>(random() % kEntries);
    const std::string name = QStringLiteral("新名称").toStdString();
    for (auto _ : state) {
        for (int pick : picks) {
            // The key is built inside the timed loop, so formatting the code and converting it to
            // std::string count towards the map's time. One key serves both the update and the
            // find.
            const std::string key = keyOf(Code(pick), pick % 2);
            names[key] = name;
            benchmark::DoNotOptimize(names.find(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_UnorderedMapUpdatesAndLookups)->Unit(benchmark::kMillisecond);

}  // namespace
