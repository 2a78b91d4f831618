#include "SessionManager/appcore/FolderName.h"

namespace kiv::mobile {

std::string SafeFolderName(const char* pszID) {
    std::string name = pszID ? pszID : "";
    for (char& ch : name) {
        const bool bKept = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                           ch == '_' || ch == '.' || ch == '-';
        if (!bKept) ch = '_';
    }
    if (name == "." || name == "..") name.clear();
    return name;
}

}  // namespace kiv::mobile
