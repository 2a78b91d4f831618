// Seeds of the upgrade service's answers: the local market's upgrade desk
// answers the version query and the chunk requests, whole pieces and the
// faulty ones it plays for the tests.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "market/UpgradeDesk.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

// A desk offering two packages, one of them by HTTP, in a folder of its own
// that goes with it.
struct Desk {
    Desk()
        : folder(std::filesystem::temp_directory_path() / ("kiv-seed-upgrade-" + std::to_string(getpid()))),
          desk((std::filesystem::create_directories(folder), folder.string() + "/"), {}) {
        market::UpgradePackage core;
        core.m_strName = "core";
        core.m_strFile = "core.zip";
        core.m_strUnZipPath = "bin/";
        core.m_strVersion = "2.4.1";
        desk.Offer(core, "core package bytes: " + std::string(200, 'c'));
        market::UpgradePackage skin;
        skin.m_strFile = "skin.zip";
        skin.m_strUnZipPath = "skin/dark/";
        skin.m_nURLType = 2;
        desk.Offer(skin, "skin package");
        desk.SetHttpBase("http://127.0.0.1:7615");
    }
    ~Desk() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    market::CUpgradeDesk desk;
};

// The 74-byte chunk request: file name at 16, offset at 48, bytes wanted at 52.
std::string ChunkRequest(const std::string& file, std::uint32_t offset, std::uint16_t wanted) {
    std::string request(74, '\0');
    file.copy(request.data() + 16, 31);
    for (int i = 0; i < 4; ++i) request[48 + i] = static_cast<char>(offset >> (8 * i));
    request[52] = static_cast<char>(wanted & 0xFF);
    request[53] = static_cast<char>(wanted >> 8);
    return request;
}

Bytes UpgradeSeedsBody(const CTALoopbackReply& reply) { return Bytes(reply.m_body.begin(), reply.m_body.end()); }

std::vector<Seed> QueryAnswers() {
    Desk served;
    const std::string all = served.desk.QueryAnswer("");
    return {{"market-two-packages", Bytes(all.begin(), all.end())}};
}

std::vector<Seed> ChunkAnswers() {
    Desk served;
    market::CUpgradeDesk& desk = served.desk;
    std::vector<Seed> seeds = {
        {"market-first-chunk", UpgradeSeedsBody(desk.ChunkAnswer(ChunkRequest("core.zip", 0, 64)))},
        {"market-last-chunk", UpgradeSeedsBody(desk.ChunkAnswer(ChunkRequest("core.zip", 200, 64)))},
    };
    const struct {
        const char* name;
        market::UpgradeFault fault;
    } faults[] = {
        {"market-short-head", market::UpgradeFault::kShortHead},
        {"market-cut-chunk", market::UpgradeFault::kCutPiece},
        {"market-empty-chunk", market::UpgradeFault::kEmptyPiece},
        {"market-wrong-digest", market::UpgradeFault::kWrongDigest},
    };
    for (const auto& f : faults) {
        desk.SetFault("skin.zip", f.fault);
        seeds.push_back({f.name, UpgradeSeedsBody(desk.ChunkAnswer(ChunkRequest("skin.zip", 0, 32)))});
        desk.ClearFaults();
    }
    return seeds;
}

}  // namespace

std::vector<TargetSeeds> UpgradeSeeds() {
    return {{"SessionManager", "upgrade_query_fuzz", &QueryAnswers},
            {"SessionManager", "upgrade_chunk_fuzz", &ChunkAnswers}};
}

}  // namespace fuzzseeds
