// Fuzz target of the cloud-update push handler: the input as a push text,
// handed to the cloud service with auto-sync on and a client bound. Besides
// "no crash" it checks that a push never reaches a file outside the user's
// folder: files beside that folder and above it stay.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "fuzz/SessionManager/fuzz_home.h"

namespace {

const char* const kOutside[] = {"zxg.blk", "x.blk", "X.blk", "user.blk", "../x.blk"};

void WriteOutside(const std::string& home) {
    for (const char* pszName : kOutside) std::ofstream(home + pszName) << "outside\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFuzzHome home;
    static CCloudSvc* s_cloud = [] {
        WriteOutside(home.home);
        kiv::mobile::IMBClient* client = home.core->CreateClient(0, "TPSerSession");
        client->SetUserInfo("10001", "user", "0", 0);
        auto* cloud = static_cast<CCloudSvc*>(home.core->GetDataService(nullptr, "CloudSvc"));
        cloud->SetOpt("SetCurClient", client);
        cloud->SetOpt("AnonyClient", 0);
        cloud->SetOpt("AutoSyncPriData", 1);
        return cloud;
    }();
    s_cloud->OnCloudPush(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const char* pszName : kOutside) {
        if (!std::filesystem::exists(home.home + pszName)) std::abort();
    }
    return 0;
}
