#include "SessionManager/DataService_Util/CfgService.h"

#include <cstring>
#include <string>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kCfgServiceInfo = {"CCfgService", "CfgService", sizeof(CCfgService), 1,
                                          &CreateDataService<CCfgService>};

// The files "CfgData" may open when the system configuration names none.
constexpr const char* kDefaultCfgDataFiles = "userset.json,UserSetCfg.json,cache.json,memcache.json";

// A member read as text: the fallback when it is absent or JSON null.
std::string MemberText(const CJsonRef& object, const char* pszName, const char* pszFallback) {
    CJsonRef member = object.Member(pszName);
    return member.Type() == JT_NULL ? pszFallback : member.Text();
}

std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

const ServiceClassInfo* CCfgService::ClassInfo() { return &kCfgServiceInfo; }

CCfgService::CCfgService(IMBClient* pClient, IAppCore* pCore) : CRunDataService(pClient, pCore, "CfgService") {}

const ServiceClassInfo* CCfgService::GetClassInfo() { return &kCfgServiceInfo; }

int CCfgService::Run(std::uint64_t, const char*, int) { return 0; }

int CCfgService::SetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "SetUserCfg") == 0) {
        const char* pszSection = va_arg(args, const char*);
        const char* pszKeyName = va_arg(args, const char*);
        const char* pszValue = va_arg(args, const char*);
        const char* pszFileName = va_arg(args, const char*);
        SetUserCfg(pszSection, pszKeyName, pszValue, pszFileName);
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CCfgService::GetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "GetUserCfg") == 0) {
        const char* pszSection = va_arg(args, const char*);
        const char* pszKeyName = va_arg(args, const char*);
        const char* pszDefault = va_arg(args, const char*);
        char* pszBuffer = va_arg(args, char*);
        int nSize = va_arg(args, int) & 0xFFFF;
        const char* pszFileName = va_arg(args, const char*);
        GetUserCfg(pszSection, pszKeyName, pszDefault, pszBuffer, nSize, pszFileName);
        return 0;
    }
    if (std::strcmp(Safe(pszKey), "CfgData") == 0) {
        const char* pszRequest = va_arg(args, const char*);
        int nLength = va_arg(args, int);
        char* pszBuffer = va_arg(args, char*);
        int nSize = va_arg(args, int) & 0xFFFF;
        return CfgData(pszRequest, nLength, pszBuffer, nSize);
    }
    FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 1;
}

ILocalCfg* CCfgService::OpenUserSetCfg() {
    IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
    ILocalCfg* thepDataCfg =
        pAppInfo ? m_pIAppCore->OpenCfg("UserSetCfg.json", CfgType_Json, Safe(pAppInfo->GetUserPath()), false)
                 : nullptr;
    FWVERIFY(thepDataCfg != nullptr, "thepDataCfg != NULL");
    return thepDataCfg;
}

void CCfgService::SetUserCfg(const char* pszSection, const char* pszKey, const char* pszValue,
                             const char* pszFileName) {
    ILocalCfg* pCfg = OpenUserSetCfg();
    if (!pCfg) return;
    std::string path = std::string(Safe(pszFileName)) + "/" + Safe(pszSection);
    pCfg->SetString(path.c_str(), pszKey, pszValue, -1, true);
}

void CCfgService::GetUserCfg(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer,
                             int nSize, const char* pszFileName) {
    ILocalCfg* pCfg = OpenUserSetCfg();
    if (!pCfg || !pszBuffer) return;
    std::string path = std::string(Safe(pszFileName)) + "/" + Safe(pszSection);
    pCfg->GetStringDef(path.c_str(), pszKey, pszDefault, pszBuffer, nSize, -1, false);
}

int CCfgService::CfgData(const char* pszRequest, int nLength, char* pszBuffer, int nSize) {
    if (nLength <= 0) nLength = static_cast<int>(std::strlen(Safe(pszRequest)));
    CJsonRef request(JsonParseBuffer(Safe(pszRequest), nLength, 936, 936));
    if (request.Type() != JT_OBJECT) return 0;

    int nCfgType = request.Member("CfgType").Type() == JT_NULL ? 0 : request.MemberInt("CfgType");
    std::string strKIVID = MemberText(request, "KIVID", "<null>");
    std::string strOperActive = MemberText(request, "OperActive", "<null>");
    std::string strName = MemberText(request, "RelativeName", "<null>");
    std::string strHomeType = MemberText(request, "CfgHomeType", "");
    int nIndex = request.Member("Index").Type() == JT_NULL ? -1 : request.MemberInt("Index");
    CJsonRef reload = request.Member("Reload");
    bool bReload = reload.Type() != JT_NULL && JsonVariantGetBool(reload.Get());
    CJsonRef flush = request.Member("Flush");
    bool bFlush = flush.Type() == JT_NULL || JsonVariantGetBool(flush.Get());
    std::string strPath = MemberText(request, "Path", "<null>");
    std::string strKey = MemberText(request, "Key", "<null>");
    std::string strValue = MemberText(request, "Value", "<null>");

    ILocalCfg* pCfg = OpenRequestedCfg(strKIVID.c_str(), strName.c_str(), nCfgType, strHomeType.c_str());
    if (!pCfg) {
        FWLOG(XLOG_WARN, "配置查找失败(RelativeName=%s)", strName.c_str());
        return 1;
    }
    if (strOperActive == "Set") {
        pCfg->SetString(strPath.c_str(), strKey.c_str(), strValue.c_str(), nIndex, bFlush);
    } else if (pszBuffer && nSize > 0) {
        pCfg->GetString(strPath.c_str(), strKey.c_str(), pszBuffer, nSize, nIndex, bReload);
    }
    return 0;
}

ILocalCfg* CCfgService::OpenRequestedCfg(const char* pszKIVID, const char* pszName, int nCfgType,
                                         const char* pszHomeType) {
    if (!m_pIAppCore || !IsAllowedCfgName(pszName)) return nullptr;
    if (*pszKIVID) {
        IMBClient* thepIMBClient = m_pIAppCore->FindClientByUserID(pszKIVID);
        FWVERIFY(thepIMBClient != nullptr, "thepIMBClient != NULL");
        return thepIMBClient ? thepIMBClient->OpenUserCfg(pszName, static_cast<DWORD>(nCfgType), false) : nullptr;
    }
    const char* pszFolder = nullptr;
    if (!ResolveHomeType(pszHomeType, &pszFolder)) return nullptr;
    return m_pIAppCore->OpenCfg(pszName, static_cast<DWORD>(nCfgType), pszFolder, false);
}

bool CCfgService::IsAllowedCfgName(const char* pszName) {
    if (!*pszName || std::strpbrk(pszName, "/\\") || std::strstr(pszName, "..")) return false;
    char szList[1024] = {};
    if (ILocalCfg* pSystem = m_pIAppCore->GetSystemCfg())
        pSystem->GetString("Public", "CfgDataFiles", szList, sizeof szList, -1, false);
    std::string list = *szList ? szList : kDefaultCfgDataFiles;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (Trim(list.substr(start, end - start)) == pszName) return true;
        start = end + 1;
    }
    return false;
}

bool CCfgService::ResolveHomeType(const char* pszHomeType, const char** ppszFolder) {
    if (!*pszHomeType) {
        *ppszFolder = m_pIAppCore->GetHomePath();
        return true;
    }
    IAppInfo* pAppInfo = m_pIAppCore->GetAppInfo();
    const char* apszFolders[] = {m_pIAppCore->GetHomePath(),       m_pIAppCore->GetUserPath(),
                                 m_pIAppCore->GetTmpPath(),        m_pIAppCore->GetHQCfgPath(),
                                 m_pIAppCore->GetSystemFilePath(), m_pIAppCore->GetAppPath(),
                                 m_pIAppCore->GetLogPath(),        pAppInfo ? pAppInfo->GetUserPath() : nullptr};
    for (const char* pszFolder : apszFolders) {
        if (pszFolder && *pszFolder && std::strcmp(pszFolder, pszHomeType) == 0) {
            *ppszFolder = pszFolder;
            return true;
        }
    }
    return false;
}
