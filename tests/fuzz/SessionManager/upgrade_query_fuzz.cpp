// Fuzz target of the answer to "VersionAdm2:QueryUpgradeInfo": the input as
// the answer's body. Besides "no crash" it checks that every row's texts are
// terminated inside their fields, and that the local file name and the
// install folder of every row never lead out of their folders.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/UpgradeRecords.h"

namespace {

template <std::size_t N>
bool Terminated(const char (&text)[N]) {
    return std::memchr(text, '\0', N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int nReturn = 0;
    std::string message;
    std::vector<UpgradeQueryRow> rows;
    ReadUpgradeQueryAnswer(reinterpret_cast<const char*>(data), static_cast<int>(size), &nReturn, &message, &rows);
    if (message.size() > 127) std::abort();
    for (const UpgradeQueryRow& row : rows) {
        const UpgradePkgInfo& p = row.pkg;
        if (!Terminated(p.PKGName) || !Terminated(p.PKGFileName) || !Terminated(p.UnZipPath) || !Terminated(p.PKGMD5))
            std::abort();
        const std::string local = UpgradeLocalFileName(p.PKGFileName);
        if (local.find('/') != std::string::npos || local == "." || local == "..") std::abort();
        std::string folder;
        if (ResolveInstallFolder("/kiv-fuzz-home/", p.UnZipPath, &folder) &&
            (folder.rfind("/kiv-fuzz-home/", 0) != 0 || folder.find("..") != std::string::npos))
            std::abort();
    }
    return 0;
}
