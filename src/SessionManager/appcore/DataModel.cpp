#include "SessionManager/appcore/DataModel.h"

#include <cstring>

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/CfgINI.h"
#include "SessionManager/appcore/CfgJson.h"
#include "SessionManager/appcore/CfgOther.h"
#include "SessionManager/appcore/CfgXML.h"
#include "vezeveza/sysutil.h"

using namespace kiv::mobile;

CDataModel::CDataModel(IAppCore* pOwner) : m_pOwner(pOwner) { InitCriticalSection(TRUE, &m_lock); }

CDataModel::~CDataModel() {
    // Service destructors may look services up again: the tables are
    // emptied before the first one runs. They run without the lock: one
    // that joins its worker (a download saving its progress) would wait for
    // a worker waiting for the lock to open its file.
    std::vector<IDataService*> services;
    {
        CAutoLock lock(&m_lock);
        services.swap(m_created);
        m_services.clear();
    }
    for (auto it = services.rbegin(); it != services.rend(); ++it) delete *it;
    std::map<std::string, ILocalCfg*> cfgs;
    {
        CAutoLock lock(&m_lock);
        cfgs.swap(m_cfgs);
    }
    for (auto& [path, pCfg] : cfgs) {
        FWVERIFY(pCfg != nullptr, "thepILocalCfg!=NULL");
        if (!pCfg) continue;
        pCfg->RemoveAllCfgHooks();
        delete pCfg;
    }
    DeleteCriticalSection(&m_lock);
}

int CDataModel::SetOpt(const char*, ...) { return 0; }
int CDataModel::GetOpt(const char*, ...) { return 0; }

ILocalCfg* CDataModel::OpenCfg(const char* pszPath, DWORD dwType, bool bNoWriteBack) {
    CAutoLock lock(&m_lock);
    std::string path = pszPath ? pszPath : "";
    auto found = m_cfgs.find(path);
    if (found != m_cfgs.end()) return found->second;
    char szExt[8];
    clibGetFileExt(path.c_str(), szExt, sizeof szExt);
    bool bEncrypted = std::strcmp(szExt, "dax") == 0;
    // A negative type counts as any other value.
    int nType = static_cast<int>(dwType);
    ILocalCfg* pCfg;
    if (nType == static_cast<int>(CfgType_XML)) pCfg = new CCfgXML(dwType, path.c_str(), bEncrypted, bNoWriteBack);
    else if (nType == static_cast<int>(CfgType_INI)) pCfg = new CCfgINI(dwType, path.c_str(), bEncrypted, bNoWriteBack);
    else if (nType == static_cast<int>(CfgType_Json) || nType == static_cast<int>(CfgType_MemCache))
        pCfg = new CCfgJson(dwType, path.c_str(), bEncrypted, bNoWriteBack);
    else pCfg = new CCfgOther(dwType, path.c_str(), bEncrypted, bNoWriteBack);
    m_cfgs[path] = pCfg;
    FWLOG(XLOG_INFO, "创建(%s)配置", path.c_str());
    return pCfg;
}

ILocalCfg* CDataModel::FindCfg(const char* pszPath) {
    CAutoLock lock(&m_lock);
    auto found = m_cfgs.find(pszPath ? pszPath : "");
    return found == m_cfgs.end() ? nullptr : found->second;
}

void CDataModel::ReleaseCfg(const char* pszPath) {
    CAutoLock lock(&m_lock);
    auto found = m_cfgs.find(pszPath ? pszPath : "");
    if (found == m_cfgs.end()) return;
    found->second->FreeCfgData();
    FWLOG(XLOG_INFO, "释放(%s)配置", found->first.c_str());
}

void CDataModel::RegisterService(const ServiceClassInfo* pInfo) {
    if (!pInfo) return;
    if (pInfo->pszClassName) m_byClassName[pInfo->pszClassName] = pInfo;
    if (pInfo->pszServiceName) m_byServiceName[pInfo->pszServiceName] = pInfo;
}

IDataService* CDataModel::CreateService(IMBClient* pClient, const char* pszServiceName) {
    auto byService = m_byServiceName.find(pszServiceName);
    if (byService != m_byServiceName.end() && byService->second->pfnCreate) {
        if (IDataService* pService = byService->second->pfnCreate(pClient, m_pOwner)) return pService;
    }
    auto byClass = m_byClassName.find(pszServiceName);
    if (byClass != m_byClassName.end() && byClass->second->pfnCreate)
        return byClass->second->pfnCreate(pClient, m_pOwner);
    return nullptr;
}

IDataService* CDataModel::GetDataService(IMBClient* pClient, const char* pszServiceName) {
    CAutoLock lock(&m_lock);
    std::string name = pszServiceName ? pszServiceName : "";
    auto client = m_services.find(pClient);
    if (client != m_services.end()) {
        auto found = client->second.find(name);
        if (found != client->second.end()) return found->second;
    }
    IDataService* pService = CreateService(pClient, name.c_str());
    if (!pService) return nullptr;
    if (client == m_services.end()) {
        FWLOG(XLOG_INFO, "添加(%p)数据模型管理", static_cast<void*>(pClient));
        client = m_services.emplace(pClient, std::map<std::string, IDataService*>()).first;
    }
    client->second[name] = pService;
    m_created.push_back(pService);
    FWLOG(XLOG_INFO, "创建(%p)数据服务(%s)", static_cast<void*>(pClient), name.c_str());
    return pService;
}

IDataService* CDataModel::GetDataServiceBySession(ISession* pSession, const char* pszServiceName) {
    IMBClient* pClient = m_pOwner ? m_pOwner->FindClientBySession(pSession) : nullptr;
    return GetDataService(pClient, pszServiceName);
}

int CDataModel::AddCfgHook(ICfgHook* pHook) {
    CAutoLock lock(&m_lock);
    for (auto& [path, pCfg] : m_cfgs) pCfg->AddCfgHook(pHook);
    return 0;
}

int CDataModel::RemoveCfgHook(ICfgHook* pHook) {
    CAutoLock lock(&m_lock);
    for (auto& [path, pCfg] : m_cfgs) pCfg->RemoveCfgHook(pHook);
    return 0;
}

int CDataModel::GetServiceCount(IMBClient* pClient) {
    CAutoLock lock(&m_lock);
    auto client = m_services.find(pClient);
    return client == m_services.end() ? 0 : static_cast<int>(client->second.size());
}

bool CDataModel::HasClientKey(IMBClient* pClient) {
    CAutoLock lock(&m_lock);
    return m_services.count(pClient) != 0;
}
