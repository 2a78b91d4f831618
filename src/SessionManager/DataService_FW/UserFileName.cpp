#include "SessionManager/DataService_FW/UserFileName.h"

#include <cstring>
#include <filesystem>

#include "SessionManager/XLog.h"

namespace {

namespace fs = std::filesystem;

// The path with symbolic links of its existing part resolved; empty when
// that fails.
fs::path Resolve(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : resolved;
}

}  // namespace

bool IsSafeUserFileName(const char* pszName) {
    if (!pszName) return false;
    std::size_t nLength = std::strlen(pszName);
    if (nLength == 0 || nLength > kMaxUserFileName) return false;
    if (std::strstr(pszName, "..")) return false;
    for (const char* p = pszName; *p; ++p) {
        auto ch = static_cast<unsigned char>(*p);
        if (ch < 32 || ch == 127 || std::strchr("/\\*?[]", ch)) return false;
    }
    return true;
}

bool MakeUserFilePath(const char* pszFolder, const char* pszName, const char* pszSuffix, std::string& strPath) {
    strPath.clear();
    if (pszFolder && *pszFolder && IsSafeUserFileName(pszName)) {
        std::string path = std::string(pszFolder) + pszName + (pszSuffix ? pszSuffix : "");
        fs::path folder = Resolve(pszFolder);
        if (!folder.has_filename()) folder = folder.parent_path();
        fs::path file = Resolve(path);
        if (!folder.empty() && !file.empty() && file.parent_path() == folder) {
            strPath = path;
            return true;
        }
    }
    FWLOG(XLOG_WARN, "非法文件名(%s)", pszName ? pszName : "");
    return false;
}
