// The home of the cloud benchmarks: a core over the session fakes in a
// temporary folder whose "datacache.json" holds status records of blocks.
#pragma once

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

namespace kivbench {

// "datacache.json" with nEntries synchronised block records, the first
// nChanged of them changed and not synchronised (changed in the far future,
// so never old enough to be sent).
inline std::string StatusEntries(int nEntries, int nChanged = 0) {
    // Opens three nested objects, the root, "PriChange" and "Status", which the three braces at
    // the end close again. With nEntries = 0 the status object is simply empty and the text is
    // still valid JSON.
    std::string text = R"({"PriChange":{"Change":1,"Sync":0,"LastSyncTime":"1690000000","Status":{)";
    for (int i = 0; i < nEntries; ++i) {
        const std::string n = std::to_string(i);
        // The changed entries are a prefix: with nEntries = 3 and nChanged = 1, "BK0_3" gets
        // Change 1, Sync 0 and the late time, while "BK1_3" and "BK2_3" get Change 0 and Sync 1.
        const bool bChanged = i < nChanged;
        text.append(i ? ",\"BK" : "\"BK").append(n).append(R"(_3":{"Change":)").append(bChanged ? "1" : "0");
        text.append(R"(,"Sync":)").append(bChanged ? "0" : "1").append(R"(,"file":"BK)").append(n);
        text.append(R"(.blk","ExceedMax":0,"LastChangeTime":")").append(bChanged ? "4000000000" : "1690000000");
        text.append(R"(","SyncFailTimes":0,"serverver":"17",)");
        text.append(R"("LastSyncMD5":"0123456789abcdef0123456789abcdef","DataID":"ID)").append(n).append(R"("})");
    }
    return text + "}}}";
}

class CloudHome {
public:
    // Both files are written before Init, so the core finds them when it starts. The folder name
    // depends on the process id alone, so two homes must not be alive at once in one process.
    explicit CloudHome(const std::string& state)
        : m_root(std::filesystem::temp_directory_path() / ("kiv-bench-cloud-" + std::to_string(getpid()))),
          m_info(m_root.string()) {
        std::filesystem::create_directories(m_root / "home" / "syscfg");
        WriteText(m_info.home + "syscfg.json", "{}");
        WriteText(m_info.tmp + "datacache.json", state);
        m_core = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &RegisterServices);
        m_core->Init(&m_info);
    }
    // The core is shut down and destroyed before its folder goes, so that nothing still works on
    // the files. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~CloudHome() {
        m_core->Exit();
        m_core.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    CAppCore& Core() { return *m_core; }
    // The cast is unchecked and relies on the name "CloudSvc" being registered with a CCloudSvc.
    // The core keeps ownership; the pointer must not be used after this object is gone.
    CCloudSvc* Cloud() { return static_cast<CCloudSvc*>(m_core->GetDataService(nullptr, "CloudSvc")); }
    std::string StatePath() const { return m_info.tmp + "datacache.json"; }

    static void WriteText(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

private:
    static void RegisterServices(kiv::mobile::IAppCore* pCore) {
        pCore->GetDataModel()->RegisterService(CCfgService::ClassInfo());
        RegisterFWServices(pCore);
    }

    // The order of these three members matters: m_info is constructed from m_root, and m_core is
    // given a pointer to m_info, so the core has to be destroyed before the other two.
    std::filesystem::path m_root;
    kivtest::FakeAppInfo m_info;
    std::unique_ptr<CAppCore> m_core;
};

}  // namespace kivbench
