// Fuzz target of the recent-browsing baseline file: the input as
// "RecentBrowsingLast.dat" of today, read by the first report of a process.
// Besides "no crash" it checks that a well-formed report is still answered
// 0 whatever the baseline held.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/appcore/AppClock.h"
#include "fuzz/SessionManager/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFuzzHome home;
    static CBehaviorAnalysisSvc* s_service = [] {
        home.core->GetSystemCfg()->SetInt("Public", "BehaviorAnalysisSync", 1, -1, false);
        return new CBehaviorAnalysisSvc(nullptr, home.core.get());
    }();
    std::ofstream(home.tmp + "RecentBrowsingLast.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kiv::mobile::ILocalCfg* pCache =
        home.core->OpenCfg("datacache.json", kiv::mobile::CfgType_Json, home.tmp.c_str(), false);
    pCache->SetInt("Public", "RecentBrowsingLastSyncTime", static_cast<int>(kiv::mobile::AppClockNowSeconds()), -1,
                   false);
    CBehaviorAnalysisSvc::ResetRecentBrowsing();
    const std::string report = R"([[1,"600000","n","09:30",300],[0,"000001","n","10:00",7]])";
    if (s_service->SetRecentBrowsing(report.c_str(), static_cast<int>(report.size())) != 0) std::abort();
    return 0;
}
