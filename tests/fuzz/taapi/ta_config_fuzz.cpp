// Fuzz target of the engine's configuration readers: the engine XML
// ("syscfg/taapi.xml") through CTAConfig::LoadXml and the host list
// "connect.cfg" through MergeConnectCfg. The first byte picks the reader;
// the rest is the text or the file.
//
// Besides "no crash, no sanitizer report" it checks that a refused XML text
// leaves the configuration as it was, that each cluster is found by its
// id, and that a merged host list holds no two hosts of one id in a
// cluster.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "input_file.h"
#include "taapi/src/taconfig.h"

namespace {

void CheckClusters(const CTAConfig& config) {
    for (const CTAClusterConfig& cluster : config.m_clusters) {
        if (!config.FindCluster(cluster.m_nID)) std::abort();
    }
}

void LoadXml(const std::uint8_t* data, std::size_t size) {
    CTAConfig config;
    config.m_clusters.emplace_back();
    config.m_clusters.back().m_nID = 77;
    std::string error;
    if (!config.LoadXml(reinterpret_cast<const char*>(data), static_cast<int>(size), "/kiv-fuzz-home/", &error)) {
        if (error.empty() || config.m_clusters.size() != 1 || config.m_clusters[0].m_nID != 77) std::abort();
        return;
    }
    CheckClusters(config);
}

void MergeConnectCfg(const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("ta_config_fuzz");
    CTAConfig config;
    config.MergeConnectCfg(file.Write(data, size));
    CheckClusters(config);
    for (const CTAClusterConfig& cluster : config.m_clusters) {
        std::set<int> ids;
        for (const CTAHostConfig& host : cluster.m_hosts) {
            if (!ids.insert(host.m_nID).second) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) {
        MergeConnectCfg(data + 1, size - 1);
    } else {
        // A copy of its own size, so that a read past the text is seen.
        const std::vector<std::uint8_t> text(data + 1, data + size);
        LoadXml(text.data(), text.size());
    }
    return 0;
}
