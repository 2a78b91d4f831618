// The seeds of the combined-quote and parameter-text fuzz targets, replayed
// through their entry points so that a fault once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Compiles three fuzz harnesses into one test program and passes each file of their seed folders
// to the matching entry point as raw bytes. Each harness defines the same function name, so it is
// renamed around each include; otherwise the definitions would collide. Replay runs one folder and
// returns how many files it read.
#define LLVMFuzzerTestOneInput CombHQFuzzOne
#include "fuzz/SessionManager/bridge/bridge_combhq_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ParamTextFuzzOne
#include "fuzz/SessionManager/bridge/bridge_paramtext_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput PairsFuzzOne
#include "fuzz/SessionManager/bridge/bridge_pairs_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace bridgetest {
namespace {

int Replay(const char* pszCorpus, int (*pfnOne)(const std::uint8_t*, std::size_t)) {
    const std::filesystem::path corpus =
        std::filesystem::path(KIV_SOURCE_DIR) / "tests/fuzz/SessionManager/bridge" / pszCorpus;
    int nSeeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode keeps the bytes as stored, without any translation of line ends.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(pfnOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++nSeeds;
    }
    return nSeeds;
}

TEST(BridgeQuoteCombinedSeeds, EverySeedPassesTheFuzzChecks) {
    // The count must be positive, or an empty folder would pass without a single seed having run.
    EXPECT_GT(Replay("corpus/bridge_combhq_fuzz", &CombHQFuzzOne), 0);
}

TEST(BridgeTrade5XSeeds, EverySeedPassesTheFuzzChecks) {
    EXPECT_GT(Replay("corpus/bridge_paramtext_fuzz", &ParamTextFuzzOne), 0);
}

TEST(BridgePairSeeds, EverySeedPassesTheFuzzChecks) { EXPECT_GT(Replay("corpus/bridge_pairs_fuzz", &PairsFuzzOne), 0); }

}  // namespace
}  // namespace bridgetest
