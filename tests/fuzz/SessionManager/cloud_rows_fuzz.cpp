// Fuzz target of the cloud download answer: the input's first byte picks the
// forced mode (0, 1 or 2), the first run and the automatic synchronisation;
// the rest is the answer of "SHARE:queryclouddetail" as the server sent it,
// applied by a download task of the cloud service. Besides "no crash" it
// checks that no row reaches a file outside the user's folder: files beside
// that folder and above it stay.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/CloudSyncTask.h"
#include "fuzz/SessionManager/fuzz_home.h"

namespace {

const char* const kOutside[] = {"blocknew.cfg", "x.blk", "X.blk", "cfg.ini", "../x.blk"};

void WriteOutside(const std::string& home) {
    for (const char* pszName : kOutside) std::ofstream(home + pszName) << "outside\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFuzzHome home;
    static kiv::mobile::IMBClient* s_client = [] {
        WriteOutside(home.home);
        kiv::mobile::IMBClient* client = home.core->CreateClient(0, "TPSerSession");
        client->SetUserInfo("10001", "user", "0", 0);
        return client;
    }();
    if (size == 0) return 0;
    // The service stays disabled, so the clean-up's deletes are refused
    // and nothing piles up between inputs.
    auto* cloud = static_cast<CCloudSvc*>(home.core->GetDataService(nullptr, "CloudSvc"));
    cloud->SetOpt("SetCurClient", s_client);
    kiv::mobile::ILocalCfg* state = home.core->OpenCfg("datacache.json", 0, home.core->GetTmpPath(), false);
    state->SetCfgText((std::string(R"({"Public":{"FistRun":)") + ((data[0] & 4) ? "0" : "1") + "}}").c_str());
    cloud->SetOpt("AutoSyncPriData", (data[0] & 8) ? 1 : 0);
    std::error_code ec;
    std::filesystem::remove_all(home.user, ec);
    std::filesystem::create_directories(home.user, ec);

    CCloudSyncTask task(cloud, s_client, home.core.get(), 1);
    const int nForce = data[0] % 3;
    const std::string description =
        R"({"TaskType":2,"Title":"t","DataType":7,"DownZXG":false,"FroceDownAll":)" + std::to_string(nForce) + "}";
    if (task.SetInfo(description.c_str(), CCloudSyncTask::TASK_DOWN_ALL) == 0)
        task.OnDetailAnswer("SHARE:queryclouddetail", reinterpret_cast<const char*>(data) + 1,
                            static_cast<int>(size - 1));
    for (const char* pszName : kOutside) {
        std::ifstream in(home.home + pszName);
        std::string line;
        if (!std::getline(in, line) || line != "outside\r") std::abort();
    }
    return 0;
}
