// Fuzz target of the server's package list "upgrade.json": the input as
// the list's text, read for the device "KIVM". Besides "no crash" it checks
// that every module's texts are cut to the widths of the package record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/UpgradeRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<UpgradeJsonModule> modules;
    ReadUpgradeJson(text.c_str(), "KIVM", &modules);
    for (const UpgradeJsonModule& m : modules) {
        if (m.strName.size() > 31 || m.strMD5.size() > 63 || m.strFileName.size() > 511 || m.strUnZipPath.size() > 127)
            std::abort();
    }
    std::string cache = text;
    if (PruneUpgradeSection(&cache) && cache.empty()) std::abort();
    return 0;
}
