#include "SessionManager/DataService_Util/FileSecurityMagSvc.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kFileSecurityMagSvcInfo = {"CFileSecurityMagSvc", "FileSecurityMagSvc",
                                                  sizeof(CFileSecurityMagSvc), 1,
                                                  &CreateDataService<CFileSecurityMagSvc>};

}  // namespace

const ServiceClassInfo* CFileSecurityMagSvc::ClassInfo() { return &kFileSecurityMagSvcInfo; }

const ServiceClassInfo* CFileSecurityMagSvc::GetClassInfo() { return &kFileSecurityMagSvcInfo; }

CFileSecurityMagSvc::CFileSecurityMagSvc(IMBClient* pClient, IAppCore* pCore)
    : CRunDataService(pClient, pCore, "FileSecurityMagSvc") {
    const std::string home = m_pIAppCore ? Safe(m_pIAppCore->GetHomePath()) : "";
    ILocalCfg* pSystemCfg = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    FWVERIFY(pSystemCfg != nullptr, "pSystemCfg != NULL");
    char szSecurityList[512] = {};
    char szPackageList[512] = {};
    char szKeyName[260] = {};
    if (pSystemCfg) {
        pSystemCfg->GetString("Public", "FileSecurityList", szSecurityList, sizeof szSecurityList, -1, false);
        pSystemCfg->GetString("Public", "ZipPackageList", szPackageList, sizeof szPackageList, -1, false);
        pSystemCfg->GetString("Public", "PkgSignPubKeyName", szKeyName, sizeof szKeyName, -1, false);
    }
    std::string key;
    if (*szKeyName) {
        std::ifstream in(home + szKeyName, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        key = bytes.str();
    }
    // The key is a text: it ends at its first zero byte.
    m_reader.Init(home.c_str(), szSecurityList, szPackageList, key.c_str(), nullptr);
}

int CFileSecurityMagSvc::Run(std::uint64_t, const char*, int) { return 0; }

int CFileSecurityMagSvc::SetOptV(const char* pszKey, va_list args) { return CDataServiceBase::SetOptV(pszKey, args); }

int CFileSecurityMagSvc::GetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "GetFile") != 0) return 0;
    const char* pszName = Safe(va_arg(args, const char*));
    char* pBuffer = va_arg(args, char*);
    int nSize = va_arg(args, int);
    FWLOG(XLOG_INFO, "加载zip文件(%s)", pszName);
    std::string path = pszName;
    if (!path.empty() && path[0] != '/' && m_pIAppCore) path = std::string(Safe(m_pIAppCore->GetHomePath())) + path;
    return m_reader.LoadFile(path.c_str(), pBuffer, nSize);
}
