#include "SessionManager/appcore/MBClient.h"

#include <cstring>

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FolderName.h"
#include "SessionManager/appcore/ISession.h"
#include "vezeveza/sysutil.h"

using namespace kiv::mobile;

namespace {

// A user id as one folder name (FolderName.h), cut to the buffer.
void MakeFolderName(const char* pszUserID, char* pszOut, int nSize) {
    clibSnprintf(pszOut, nSize, "%s", SafeFolderName(pszUserID).c_str());
}

}  // namespace

CMBClient::CMBClient(IAppCore* pCore, int nType, const char* pszSessionName)
    : CEventHookBase(pszSessionName, pCore), m_pIAPPCore(pCore), m_nType(nType) {
    clibSnprintf(m_szSessionName, sizeof m_szSessionName, "%s", pszSessionName ? pszSessionName : "");
    FWVERIFY(m_pIAPPCore != nullptr, "m_pIAPPCore!=NULL");
    ISessionManager* pManager = m_pIAPPCore ? m_pIAPPCore->GetSessionManager() : nullptr;
    m_pISession = pManager ? pManager->CreateSession(m_szSessionName) : nullptr;
    FWVERIFY(m_pISession != nullptr, "m_pISession!=NULL");
    if (m_pISession) {
        m_pISession->AddRef();
        m_pISession->AddEventHook(this);
    }
}

CMBClient::~CMBClient() { CloseSession(); }

void CMBClient::CloseSession() {
    if (!m_pISession) return;
    ISession* pSession = m_pISession;
    m_pISession = nullptr;
    pSession->RemoveEventHook(this);
    ISessionManager* pManager = m_pIAPPCore ? m_pIAPPCore->GetSessionManager() : nullptr;
    if (pManager) pManager->DestroySession(m_szSessionName);
    pSession->Release();
}

int CMBClient::SetOpt(const char*, ...) { return 0; }
int CMBClient::GetOpt(const char*, ...) { return 0; }

LONG CMBClient::AddRef() { return ++m_nRefs; }

LONG CMBClient::Release() {
    if (--m_nRefs != 0) return 0;
    delete this;
    return 1;
}

ISession* CMBClient::GetSession() {
    FWVERIFY(m_pISession != nullptr, "m_pISession!=NULL");
    return m_pISession;
}

const char* CMBClient::GetUserPath() {
    FWVERIFY(m_szUserID[0] != '\0', "strlen(m_szUserID)>0");
    char szFolder[32];
    MakeFolderName(m_szUserID, szFolder, sizeof szFolder);
    clibSnprintf(m_szUserPath, sizeof m_szUserPath, "%suser_%s/", m_pIAPPCore ? m_pIAPPCore->GetUserPath() : "",
                 szFolder);
    return m_szUserPath;
}

ILocalCfg* CMBClient::OpenInUserFolder(const char* pszName, DWORD dwType, bool bNoWriteBack) {
    if (!m_pIAPPCore || !m_pIAPPCore->GetDataModel()) return nullptr;
    char szPath[512];
    clibSnprintf(szPath, sizeof szPath, "%s%s", GetUserPath(), pszName ? pszName : "");
    return m_pIAPPCore->GetDataModel()->OpenCfg(szPath, dwType, bNoWriteBack);
}

ILocalCfg* CMBClient::GetUserSetCfg() { return OpenInUserFolder("userset.json", CfgType_Json, false); }
ILocalCfg* CMBClient::GetCacheCfg() { return OpenInUserFolder("cache.json", CfgType_Json, false); }
ILocalCfg* CMBClient::GetMemCacheCfg() { return OpenInUserFolder("memcache.json", CfgType_MemCache, false); }

ILocalCfg* CMBClient::OpenUserCfg(const char* pszName, DWORD dwType, bool bNoWriteBack) {
    return OpenInUserFolder(pszName, dwType, bNoWriteBack);
}

void CMBClient::CloseUserCfg(const char* pszName) {
    if (!m_pIAPPCore || !m_pIAPPCore->GetDataModel()) return;
    char szPath[512];
    clibSnprintf(szPath, sizeof szPath, "%s%s", GetUserPath(), pszName ? pszName : "");
    m_pIAPPCore->GetDataModel()->ReleaseCfg(szPath);
}

int CMBClient::AddEventHook(IEventHook* pHook) { return m_pISession ? m_pISession->AddEventHook(pHook) : -1; }

int CMBClient::RemoveEventHook(IEventHook* pHook) { return m_pISession ? m_pISession->RemoveEventHook(pHook) : -1; }

int CMBClient::AddCfgHook(const char* pszPath, ICfgHook* pHook) {
    ILocalCfg* pCfg =
        m_pIAPPCore && m_pIAPPCore->GetDataModel() ? m_pIAPPCore->GetDataModel()->FindCfg(pszPath) : nullptr;
    if (!pCfg) return 1;
    pCfg->AddCfgHook(pHook);
    return 0;
}

int CMBClient::RemoveCfgHook(const char* pszPath, ICfgHook* pHook) {
    ILocalCfg* pCfg =
        m_pIAPPCore && m_pIAPPCore->GetDataModel() ? m_pIAPPCore->GetDataModel()->FindCfg(pszPath) : nullptr;
    if (!pCfg) return 1;
    pCfg->RemoveCfgHook(pHook);
    return 0;
}

IDataService* CMBClient::GetDataService(const char* pszServiceName) {
    return m_pIAPPCore ? m_pIAPPCore->GetDataService(this, pszServiceName) : nullptr;
}

void CMBClient::SetUserInfo(const char* pszUserID, const char* pszUserName, const char* pszUserType, int nUserFlag) {
    clibSnprintf(m_szUserID, sizeof m_szUserID, "%s", pszUserID ? pszUserID : "");
    clibSnprintf(m_szUserName, sizeof m_szUserName, "%s", pszUserName ? pszUserName : "");
    clibSnprintf(m_szUserType, sizeof m_szUserType, "%s", pszUserType ? pszUserType : "");
    m_nUserFlag = nUserFlag;
    const char* pszPath = GetUserPath();
    if (!clibFileExists(pszPath)) clibCreateDirTree(pszPath);
    m_bUserInfoSet = true;
    if (m_pIAPPCore) m_pIAPPCore->SetCurUserID(m_szUserID);
}

const char* CMBClient::GetSessionName() { return m_pISession ? m_pISession->GetSessionName() : m_szSessionName; }

int CMBClient::CheckRequiredInfo(ISession* pSession, SessionEvent*) {
    if (!pSession || pSession != m_pISession || !pSession->IsLogin() || m_bUserInfoSet) return 0;
    FWLOG(XLOG_WARN, "请设置必须信息");
    FWLOG_CODE(XLOG_ERR, -1, "%s %s", "FALSE", "Must be True");
    return 1;
}

int CMBClient::OnSendBefore(ISession* pSession, SessionEvent* pEvent) { return CheckRequiredInfo(pSession, pEvent); }
