/*
 * Owns the data model, the session manager and the list of clients, and gives other code one place
 * to reach configuration, services, hooks and paths. Init reads the system configuration, starts
 * the session manager and then the services; Exit takes them down in an order that matters and is
 * also Init's clean-up on failure. Configurations and services come from the data model, which
 * lives from construction until Exit. Clients are added and removed under m_lockClient, and the
 * thread holding it must be able to take it again, because Init calls Exit and GetCurClient calls
 * FindClientByUserID with it held.
 */
#include "SessionManager/AppCore.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/MBClient.h"
#include "feature/ixstructdict.h"
#include "litejson/json.h"
#include "vezeveza/clibmisc/rsmanager.h"
#include "vezeveza/profile.h"
#include "vezeveza/sysutil.h"

using namespace kiv::mobile;

CAppCore::CAppCore(PFN_CREATESESSIONMANAGER pfnCreateSessionManager, PFN_REGISTERSERVICES pfnRegisterUtilServices)
    : m_pfnCreateSessionManager(pfnCreateSessionManager), m_pfnRegisterUtilServices(pfnRegisterUtilServices) {
    InitCriticalSection(TRUE, &m_lockClient);
    InitCriticalSection(TRUE, &m_lockHostTimer);
    InitCriticalSection(TRUE, &m_lockThreadTimer);
    // Exit deletes this model and Init creates no other, so an Init after Exit returns -1; a new
    // start needs a new CAppCore.
    m_pIDataModel = new CDataModel(this);
}

CAppCore::~CAppCore() {
    if (m_pIDataModel || m_pISessionMag || !m_arClient.empty()) Exit();
    // The wait stands before the locks are deleted, so that they outlast the timer thread.
    m_threadTimer.WaitForEnd();
    DeleteCriticalSection(&m_lockThreadTimer);
    DeleteCriticalSection(&m_lockHostTimer);
    DeleteCriticalSection(&m_lockClient);
}

// ---- Init and Exit -------------------------------------------------------------

void CAppCore::OpenSystemCfg(bool* pbHQRightCtrl) {
    char szPath[512];
    // Path and name are joined with no separator, so GetAppPath has to end in one.
    clibSnprintf(szPath, sizeof szPath, "%s%s", Safe(m_pAppInfo->GetAppPath()), "syscfg.json");
    int nLogLevel = 0;
    if (clibFileExists(szPath)) {
        CJson json;
        // When the file exists but cannot be loaded, the log level stays 0 and the flag keeps the
        // false that Init gave it; the file is still opened through the data model below.
        if (json.LoadFromFile(szPath, 936, 936)) {
            JsonVariant* hPublic = JsonVariantGetByName(json.m_hRoot, "Public", FALSE);
            JsonVariant* hLevel = JsonVariantGetByName(hPublic, "LogLevel", FALSE);
            JsonVariant* hMach = JsonVariantGetByName(hPublic, "MachInfo", FALSE);
            // Only the presence of HQRightCtrl counts: a value of 0 or false turns the service on
            // just as true does, while a missing key or JSON null leaves it off.
            JsonVariant* hRight = JsonVariantGetByName(json.m_hRoot, "HQRightCtrl", FALSE);
            if (hLevel && JsonVariantGetType(hLevel) != JT_NULL) nLogLevel = JsonVariantGetInt(hLevel);
            if (hMach && JsonVariantGetType(hMach) != JT_NULL) m_nMachInfo = JsonVariantGetInt(hMach);
            *pbHQRightCtrl = hRight && JsonVariantGetType(hRight) != JT_NULL;
            JsonVariantRelease(hRight);
            JsonVariantRelease(hMach);
            JsonVariantRelease(hLevel);
            JsonVariantRelease(hPublic);
        }
        XLog::Framework().SetLevel(nLogLevel);
        m_pSystemCfg = m_pIDataModel->OpenCfg(szPath, CfgType_Json, false);
    } else {
        // The INI fallback sets neither m_nMachInfo nor the flag, so with it the HQRightCtrl
        // service is not started.
        clibSnprintf(szPath, sizeof szPath, "%s%s", Safe(m_pAppInfo->GetAppPath()), "syscfg/qscfg.ini");
        nLogLevel = static_cast<int>(GetPrivateProfileInt("Public", "LogLevel", 0, szPath));
        XLog::Framework().SetLevel(nLogLevel);
        m_pSystemCfg = m_pIDataModel->OpenCfg(szPath, CfgType_INI, false);
    }
    FWVERIFY(m_pSystemCfg != nullptr, "m_pSystemCfg!=NULL");

    // This has to be known before GetTaapiCfg, which picks the file name by it. Only the value 1
    // turns it on.
    m_bCfgEncrypt = m_pSystemCfg && m_pSystemCfg->GetInt("Public", "CfgEncrypt", -1, false) == 1;
    GetTaapiCfg();
    FWVERIFY(m_pTAAPICfg != nullptr, "m_pTAAPICfg!=NULL");
    // These settings go in before Init calls GetCfgText, so the session manager receives them with
    // that text when the application supplies no XML. Level has two steps: a log level of 2 gives
    // 4, a log level of 1 gives 0.
    if (m_pTAAPICfg) {
        char szLog[512];
        clibSnprintf(szLog, sizeof szLog, "%s%s", Safe(m_pAppInfo->GetLogPath()), "taapi.log");
        m_pTAAPICfg->SetString("TAEngine/Log", "Path", szLog, -1, false);
        m_pTAAPICfg->SetString("TAEngine/Log", "On", "1", -1, false);
        m_pTAAPICfg->SetString("TAEngine/Log", "Level", nLogLevel > 1 ? "4" : "0", -1, false);
        m_pTAAPICfg->SetString("TAEngine/Log", "Flush", "YES", -1, false);
    }
}

void CAppCore::CreateStartServices(bool bHQRightCtrl) {
    const char* const apszNames[] = {"HQDataMaintainSvr", "ExchangeRateSvc",     "PushMsgBackSvc", "HQRightCtrl",
                                     "DataCache",         "PageReqPartitionSvc", "MoreLinkSvc"};
    for (const char* pszName : apszNames) {
        if (!bHQRightCtrl && std::strcmp(pszName, "HQRightCtrl") == 0) continue;
        IDataService* pIDataService = GetDataService(nullptr, pszName);
        FWVERIFY(pIDataService != nullptr, "pIDataService!=NULL");
    }
}

void CAppCore::LoadIXDict() {
    char szPath[512];
    clibSnprintf(szPath, sizeof szPath, "%s%s", Safe(m_pAppInfo->GetAppPath()), "syscfg/ixdict.xml");
    if (!IXLoadDefaultStructDict(szPath)) FWLOG(XLOG_ERR, "IX字典装载失败(%s)", szPath);
}

// Returns 0 on success, -1 without application info or data model or when the timer thread does
// not start, 10 without a session manager, and otherwise the code that the session manager's Init
// gave. The client lock is held throughout.
int CAppCore::Init(IAppInfo* pAppInfo) {
    CAutoLock lock(&m_lockClient);
    m_pAppInfo = pAppInfo;
    if (!m_pAppInfo || !m_pIDataModel) return -1;
    if (m_pfnRegisterUtilServices) m_pfnRegisterUtilServices(this);
    XLog::Framework().Open(0, Safe(m_pAppInfo->GetLogPath()), "DataModule.log", 0);

    bool bHQRightCtrl = false;
    OpenSystemCfg(&bHQRightCtrl);
    LoadIXDict();

    if (!m_pISessionMag && m_pfnCreateSessionManager) m_pISessionMag = m_pfnCreateSessionManager(this);
    int nResult = 10;  // no engine without a session manager
    if (m_pISessionMag) {
        TClibStr strXml = Safe(m_pAppInfo->GetTaapiXml());
        if (strXml.IsEmpty() && m_pTAAPICfg) strXml = m_pTAAPICfg->GetCfgText();
        nResult = m_pISessionMag->Init(strXml.Str());
    }
    if (nResult != 0) {
        FWLOG_CODE(XLOG_ERR, nResult, "回话管理器初始化失败");
        // Exit also deletes the data model, so a failed Init cannot be tried again on the same
        // object: with no factory the first call returns 10 and the next -1.
        Exit();
        return nResult;
    }

    CreateStartServices(bHQRightCtrl);
    LoadClusterHosts();
    m_pISessionMag->GetOpt("RSManager", &m_pRSManager);

    if (m_pSystemCfg && m_pSystemCfg->GetInt("Public", "RunThreadTime", -1, false) == 1) {
        // Set before Start, so that the Exit after a failed Start also goes through the stopping
        // branch.
        m_bRunThreadTime = true;
        IDataService* pIDataService = GetDataService(nullptr, "CacheUserInfo");
        FWVERIFY(pIDataService != nullptr, "pIDataService!=NULL");
        m_bStopping = false;
        if (!m_threadTimer.Start(m_pRSManager, &CAppCore::TimerThreadProc, this)) {
            FWLOG(XLOG_ERR, "定时器线程启动失败");
            Exit();
            return -1;
        }
    }
    m_bInitialized = true;
    return 0;
}

int CAppCore::Exit() {
    m_bStopping = true;
    if (m_bRunThreadTime) {
        // The timer goes first, while the resource manager obtained from the session manager is
        // still there to stop it with.
        m_threadTimer.SignalStop();
        m_threadTimer.Stop(m_pRSManager, 5);
        m_bRunThreadTime = false;
    }
    std::vector<IMBClient*> clients;
    {
        CAutoLock lock(&m_lockClient);
        // The swap empties the shared list in one step, so no lookup finds these clients once
        // their sessions start to close.
        clients.swap(m_arClient);
    }
    for (IMBClient* pClient : clients) {
        static_cast<CMBClient*>(pClient)->CloseSession();
        pClient->Release();
    }
    // The engine stops before the services go, so that no engine thread is
    // inside a service's hook when the service is deleted. The client lock
    // is not held meanwhile: the engine's threads still finishing their jobs
    // may ask the core for its options.
    if (m_pISessionMag) m_pISessionMag->Exit();
    CAutoLock lock(&m_lockClient);
    // The session manager still exists while the services are deleted, so a RemoveSessionHook call
    // made from their destructors would reach a live object.
    delete m_pIDataModel;
    m_pIDataModel = nullptr;
    m_pSystemCfg = nullptr;
    m_pTAAPICfg = nullptr;
    delete m_pISessionMag;
    m_pISessionMag = nullptr;
    m_bInitialized = false;
    return 0;
}

// ---- Options ---------------------------------------------------------------------

int CAppCore::SetOpt(const char* pszKey, ...) {
    FWLOG(XLOG_INFO, "CAppCore SetOpt Key=%s", Safe(pszKey));
    CAutoLock lock(&m_lockClient);
    va_list args;
    va_start(args, pszKey);
    if (std::strcmp(Safe(pszKey), "SetNetworkStatus") == 0) {
        m_nNetType = va_arg(args, int);
        // The name has to be passed for every type, because va_arg reads it before the switch.
        // Types 3 to 5 then replace it: type 4 is stored as ChinaUnicom whatever name came with
        // it.
        const char* pszName = va_arg(args, const char*);
        switch (m_nNetType) {
            case 3: pszName = "ChinaMobile"; break;
            case 4: pszName = "ChinaUnicom"; break;
            case 5: pszName = "ChinaTelecom"; break;
            default: break;
        }
        clibSnprintf(m_szNetName, sizeof m_szNetName, "%s", Safe(pszName));
        FWLOG(XLOG_INFO, "SetNetworkStatus NetType=%d, NetName=%s", m_nNetType, m_szNetName);
        for (IMBClient* pClient : m_arClient) {
            if (ISession* pSession = static_cast<CMBClient*>(pClient)->GetSessionIfOpen())
                pSession->SetOpt("ChangeNet", m_nNetType);
        }
    } else if (std::strcmp(Safe(pszKey), "SetLogLevel") == 0) {
        int nLevel = va_arg(args, int);
        XLog::Framework().SetLevel(nLevel);
        if (m_pISessionMag) m_pISessionMag->SetOpt("SetLogLevel", nLevel < 2 ? 0 : 4);
    } else {
        FWLOG(XLOG_WARN, "无效Key=%s", Safe(pszKey));
    }
    va_end(args);
    return 0;
}

int CAppCore::GetOpt(const char* pszKey, ...) {
    FWLOG(XLOG_INFO, "CAppCore GetOpt Key=%s", Safe(pszKey));
    CAutoLock lock(&m_lockClient);
    va_list args;
    va_start(args, pszKey);
    if (std::strcmp(Safe(pszKey), "GetNetworkStatus") == 0) {
        // The arguments must come in this order: int pointer for the type, char buffer, buffer
        // size. A null pointer skips that value.
        int* pnType = va_arg(args, int*);
        char* pszName = va_arg(args, char*);
        // Only the low 16 bits count: 256 stays 256, but 65536 becomes 0 and no name is written.
        int nSize = va_arg(args, int) & 0xFFFF;
        if (pnType) *pnType = m_nNetType;
        if (pszName && nSize > 0) clibSnprintf(pszName, nSize, "%s", m_szNetName);
        FWLOG(XLOG_INFO, "GetNetworkStatus NetType=%d, NetName=%s", m_nNetType, m_szNetName);
    } else {
        FWLOG(XLOG_WARN, "无效Key=%s", Safe(pszKey));
    }
    va_end(args);
    return 0;
}

// ---- Folders and configuration ------------------------------------------------------

const char* CAppCore::GetHomePath() { return m_pAppInfo ? Safe(m_pAppInfo->GetAppPath()) : ""; }
const char* CAppCore::GetTmpPath() { return m_pAppInfo ? Safe(m_pAppInfo->GetTmpPath()) : ""; }
// GetAppPath here returns the application's GetAppPathEx, while GetHomePath returns its
// GetAppPath; the two names do not match across the interfaces.
const char* CAppCore::GetAppPath() { return m_pAppInfo ? Safe(m_pAppInfo->GetAppPathEx()) : ""; }
const char* CAppCore::GetLogPath() { return m_pAppInfo ? Safe(m_pAppInfo->GetLogPath()) : ""; }

void CAppCore::ReadPublicString(const char* pszKey, char* pszBuffer, int nSize, int nMaxChars) {
    pszBuffer[0] = '\0';
    if (!m_pSystemCfg) return;
    char szValue[256] = {};
    m_pSystemCfg->GetString("Public", pszKey, szValue, sizeof szValue, -1, false);
    // The extra 1 makes room for the closing null, and the buffer size caps the result: a limit of
    // 47 with a 48-byte buffer gives 48.
    int nKeep = nMaxChars + 1 < nSize ? nMaxChars + 1 : nSize;
    clibSnprintf(pszBuffer, nKeep, "%s", szValue);
}

// The cache must hold at least 256 bytes, the size written here. The path is built once, as the
// added slash keeps it from being empty afterwards, so the first call has to come after Init has
// opened the system configuration. Home /app/ and value user give /app/user/.
const char* CAppCore::HomeSubFolder(char* pszCache, const char* pszKey) {
    if (!pszCache[0]) {
        char szName[48];
        ReadPublicString(pszKey, szName, sizeof szName, 47);
        clibSnprintf(pszCache, 256, "%s%s/", GetHomePath(), szName);
    }
    return pszCache;
}

const char* CAppCore::GetUserPath() { return HomeSubFolder(m_szUserPath, "UserPath"); }
const char* CAppCore::GetHQCfgPath() { return HomeSubFolder(m_szHQCfgPath, "hqcfg"); }
const char* CAppCore::GetSystemFilePath() { return HomeSubFolder(m_szSystemFilePath, "SystemFilePath"); }

const char* CAppCore::GetAppTitle() {
    if (!m_szAppTitle[0]) ReadPublicString("AppTitle", m_szAppTitle, sizeof m_szAppTitle, 127);
    return m_szAppTitle;
}

const char* CAppCore::GetAppName() {
    if (!m_szAppName[0]) ReadPublicString("AppName", m_szAppName, sizeof m_szAppName, 127);
    return m_szAppName;
}

const char* CAppCore::GetDeviceName() {
    if (!m_szDeviceName[0]) {
        ReadPublicString("DeviceName_IMAC", m_szDeviceName, sizeof m_szDeviceName, 127);
        if (!m_szDeviceName[0]) ReadPublicString("DeviceName", m_szDeviceName, sizeof m_szDeviceName, 127);
    }
    return m_szDeviceName;
}

int CAppCore::GetQSID() {
    if (!m_szQSID[0]) ReadPublicString("QSID", m_szQSID, sizeof m_szQSID, 7);
    // Cached as text of at most 7 characters and converted at each call; an empty text gives 0.
    return static_cast<int>(std::atol(m_szQSID));
}

ILocalCfg* CAppCore::GetSystemCfg() {
    FWVERIFY(m_pSystemCfg != nullptr, "m_pSystemCfg!=NULL");
    return m_pSystemCfg;
}

ILocalCfg* CAppCore::GetTaapiCfg() {
    m_pTAAPICfg = OpenCfg(m_bCfgEncrypt ? "syscfg/taapi.dax" : "syscfg/taapi.xml", CfgType_XML, nullptr, false);
    return m_pTAAPICfg;
}

ILocalCfg* CAppCore::GetMemCacheCfg() { return OpenCfg("memcache.json", CfgType_MemCache, nullptr, false); }

ILocalCfg* CAppCore::OpenCfg(const char* pszName, DWORD dwType, const char* pszFolder, bool bNoWriteBack) {
    if (!m_pIDataModel) return nullptr;
    char szPath[512];
    // A null folder stands for the home path. A folder that is given needs its own trailing
    // separator.
    clibSnprintf(szPath, sizeof szPath, "%s%s", pszFolder ? pszFolder : GetHomePath(), Safe(pszName));
    return m_pIDataModel->OpenCfg(szPath, dwType, bNoWriteBack);
}

void CAppCore::CloseCfg(const char* pszName, const char* pszFolder) {
    if (!m_pIDataModel) return;
    char szPath[512];
    // The file is released by its full path, so name and folder must be the ones given to OpenCfg.
    clibSnprintf(szPath, sizeof szPath, "%s%s", pszFolder ? pszFolder : GetHomePath(), Safe(pszName));
    m_pIDataModel->ReleaseCfg(szPath);
}

IDataModel* CAppCore::GetDataModel() {
    FWVERIFY(m_pIDataModel != nullptr, "m_pIDataModel!=NULL");
    return m_pIDataModel;
}

// ---- Hooks and services ----------------------------------------------------------------

int CAppCore::AddSessionHook(IEventHook* pHook) {
    CAutoLock lock(&m_lockClient);
    FWVERIFY(m_pISessionMag != nullptr && pHook != nullptr, "m_pISessionMag!=NULL&&pIEventHook!=NULL");
    if (m_pISessionMag && pHook) m_pISessionMag->AddEventHook(pHook);
    return 0;
}

int CAppCore::RemoveSessionHook(IEventHook* pHook) {
    CAutoLock lock(&m_lockClient);
    FWVERIFY(m_pISessionMag != nullptr && pHook != nullptr, "m_pISessionMag!=NULL&&pIEventHook!=NULL");
    if (m_pISessionMag && pHook) m_pISessionMag->RemoveEventHook(pHook);
    return 0;
}

int CAppCore::AddClientHook(IEventHook* pHook, IMBClient* pClient) {
    FWVERIFY(m_pISessionMag != nullptr && pHook != nullptr && pClient != nullptr,
             "m_pISessionMag!=NULL&&pIEventHook!=NULL&&pIMBClient!=NULL");
    if (pHook && pClient) pClient->AddEventHook(pHook);
    return 0;
}

int CAppCore::RemoveClientHook(IEventHook* pHook, IMBClient* pClient) {
    CAutoLock lock(&m_lockClient);
    FWVERIFY(m_pISessionMag != nullptr && pHook != nullptr && pClient != nullptr,
             "m_pISessionMag!=NULL&&pIEventHook!=NULL&&pIMBClient!=NULL");
    if (pHook && pClient) pClient->RemoveEventHook(pHook);
    return 0;
}

int CAppCore::AddCfgHook(ICfgHook* pHook) {
    FWVERIFY(m_pIDataModel != nullptr && pHook != nullptr, "m_pIDataModel!=NULL&&pICfgHook!=NULL");
    return m_pIDataModel && pHook ? m_pIDataModel->AddCfgHook(pHook) : -1;
}

int CAppCore::RemoveCfgHook(ICfgHook* pHook) {
    FWVERIFY(m_pIDataModel != nullptr && pHook != nullptr, "m_pIDataModel!=NULL&&pICfgHook!=NULL");
    return m_pIDataModel && pHook ? m_pIDataModel->RemoveCfgHook(pHook) : -1;
}

IDataService* CAppCore::GetDataService(IMBClient* pClient, const char* pszServiceName) {
    return m_pIDataModel ? m_pIDataModel->GetDataService(pClient, pszServiceName) : nullptr;
}

IDataService* CAppCore::GetDataServiceBySession(ISession* pSession, const char* pszServiceName) {
    IMBClient* pClient = FindClientBySession(pSession);
    // An unknown session ends here with null; passing a null client on would ask for a service
    // bound to no client.
    return pClient ? GetDataService(pClient, pszServiceName) : nullptr;
}

// ---- Clients --------------------------------------------------------------------------

IMBClient* CAppCore::CreateClient(int nType, const char* pszSessionName) {
    CAutoLock lock(&m_lockClient);
    auto* pClient = new CMBClient(this, nType, pszSessionName);
    // This reference belongs to m_arClient and is given back by DestroyClient or Exit. Returning
    // the pointer adds none for the caller.
    pClient->AddRef();
    m_arClient.push_back(pClient);
    return pClient;
}

int CAppCore::DestroyClient(const char* pszSessionName) {
    CAutoLock lock(&m_lockClient);
    for (auto it = m_arClient.begin(); it != m_arClient.end(); ++it) {
        if (std::strcmp((*it)->GetSessionName(), Safe(pszSessionName)) != 0) continue;
        IMBClient* pClient = *it;
        // Erasing makes the iterator invalid, hence the copy of the pointer before it and the
        // break after the release.
        m_arClient.erase(it);
        // The session goes now; the client itself lives on while services
        // still hold it.
        static_cast<CMBClient*>(pClient)->CloseSession();
        pClient->Release();
        break;
    }
    return 0;
}

// Runs the test on the clients in the order they were created, under the lock, and returns the
// first that passes, with no reference added. The test is a plain function pointer, so the lambdas
// below cannot capture and get their value through pArg.
IMBClient* CAppCore::FindClient(bool (*pfnMatch)(IMBClient*, const void*), const void* pArg) {
    CAutoLock lock(&m_lockClient);
    for (IMBClient* pClient : m_arClient) {
        if (pfnMatch(pClient, pArg)) return pClient;
    }
    return nullptr;
}

IMBClient* CAppCore::FindClientByName(const char* pszUserName) {
    return FindClient(
        [](IMBClient* p, const void* a) { return std::strcmp(p->GetName(), static_cast<const char*>(a)) == 0; },
        Safe(pszUserName));
}

IMBClient* CAppCore::FindClientByUserID(const char* pszUserID) {
    return FindClient(
        [](IMBClient* p, const void* a) { return std::strcmp(p->GetUserID(), static_cast<const char*>(a)) == 0; },
        Safe(pszUserID));
}

IMBClient* CAppCore::FindClientBySession(ISession* pSession) {
    // Without this test a null session would equal the null of the first client that has no open
    // session, and that client would be returned.
    if (!pSession) return nullptr;
    return FindClient(
        [](IMBClient* p, const void* a) {
            return static_cast<const void*>(static_cast<CMBClient*>(p)->GetSessionIfOpen()) == a;
        },
        pSession);
}

IMBClient* CAppCore::FindClientBySessionName(const char* pszSessionName) {
    return FindClient(
        [](IMBClient* p, const void* a) { return std::strcmp(p->GetSessionName(), static_cast<const char*>(a)) == 0; },
        Safe(pszSessionName));
}

int CAppCore::GetClients(IMBClient** ppClients, int nCapacity) {
    CAutoLock lock(&m_lockClient);
    int nCount = static_cast<int>(m_arClient.size());
    // The result is the number of clients, not of copies: with 5 clients and room for 3, 3 are
    // copied and 5 comes back. A null array just asks for the count.
    for (int i = 0; ppClients && i < nCount && i < nCapacity; ++i) ppClients[i] = m_arClient[i];
    return nCount;
}

void CAppCore::SetCurUserID(const char* pszUserID) {
    CAutoLock lock(&m_lockClient);
    FWVERIFY(pszUserID != nullptr && *pszUserID != '\0', "strlen(lpszUserID)>0");
    clibSnprintf(m_szCurUserID, sizeof m_szCurUserID, "%s", Safe(pszUserID));
}

IMBClient* CAppCore::GetCurClient() {
    CAutoLock lock(&m_lockClient);
    // With no current user set the search is skipped, so a client whose user ID is still empty is
    // not taken for the current one.
    return m_szCurUserID[0] ? FindClientByUserID(m_szCurUserID) : nullptr;
}

void CAppCore::SetNetStatus(int nNetType) {
    // Only the type is stored here; the name last set through SetOpt stays.
    m_nNetType = nNetType;
    for (IMBClient* pClient : m_arClient) {
        if (ISession* pSession = static_cast<CMBClient*>(pClient)->GetSessionIfOpen())
            pSession->SetOpt("ChangeNet", nNetType);
    }
}
