// CCloudSvc: construction, options, the caller's run, logins, hooks and the
// download of everything.
#include "SessionManager/DataService_FW/CloudSvc.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

bool Is(const char* pszKey, const char* pszName) { return std::strcmp(Safe(pszKey), pszName) == 0; }

const ServiceClassInfo kCloudSvcInfo = {"CCloudSvc", "CloudSvc", sizeof(CCloudSvc), 1, &CreateDataService<CCloudSvc>};

constexpr int kAutoSyncSeconds = 2;

}  // namespace

const ServiceClassInfo* CCloudSvc::ClassInfo() { return &kCloudSvcInfo; }
const ServiceClassInfo* CCloudSvc::GetClassInfo() { return &kCloudSvcInfo; }

CCloudSvc::CCloudSvc(IMBClient* pClient, IAppCore* pCore) : CRunDataService(pClient, pCore, "CloudSvc") {
    if (pClient) pClient->AddEventHook(this);
    const char* pszTmp = m_pIAppCore ? m_pIAppCore->GetTmpPath() : "";
    if (*Safe(pszTmp)) m_pILocalCfgInfo = m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, pszTmp, false);
    FWVERIFY(m_pILocalCfgInfo != nullptr, "m_pILocalCfgInfo != NULL");

    ILocalCfg* pSystem = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    int nSystemAutoSync = pSystem ? pSystem->GetInt("Public", "AutoSyncPriData", -1, false) : 0;
    m_bAllowUpEmpty = (pSystem && pSystem->GetInt("Public", "AllowUpEmpty", -1, false) == 1) ||
                      (m_pIAppCore && m_pIAppCore->GetQSID() == 1);

    char szAutoSync[32] = {};
    IDataService* pCfgService = m_pIAppCore ? m_pIAppCore->GetDataService(nullptr, "CfgService") : nullptr;
    if (pCfgService)
        pCfgService->GetOpt("GetUserCfg", "Public", "AutoSyncPriData", nSystemAutoSync == 1 ? "1" : "0", szAutoSync,
                            static_cast<int>(sizeof szAutoSync), "syscfg.json");
    m_bAutoSyncPriData = std::atoi(szAutoSync) == 1;
    m_bLocalChange = m_pILocalCfgInfo && m_pILocalCfgInfo->GetInt("PriChange", "Change", -1, false) != 0;
    if (m_bAutoSyncPriData && m_pIAppCore) {
        m_nTimerID = m_pIAppCore->AddTimer(kAutoSyncSeconds, this, true);
        FWLOG(XLOG_INFO, "启动自动同步定时器(ID=%d)", static_cast<int>(m_nTimerID));
    }
}

CCloudSvc::~CCloudSvc() {
    // The core's timer table must not outlive the object it calls.
    if (DWORD dwTimerID = m_nTimerID.exchange(0); dwTimerID && m_pIAppCore) m_pIAppCore->KillTimer(dwTimerID);
    if (m_pISession) m_pISession->RemoveEventHook(this);
}

// ---- Options ---------------------------------------------------------------------

int CCloudSvc::SetOptV(const char* pszKey, va_list args) {
    if (Is(pszKey, "SetDataInfo")) {
        m_jsonCurDataInfo.Reset(JsonParseText(Safe(va_arg(args, const char*)), 936, 936));
        if (m_jsonCurDataInfo.Type() == JT_NULL)
            m_jsonCurDataInfo.Reset(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        m_jsonCurDataInfo.SetMember("DataType", JsonVariantCreateInt(0));
        AddSyncTask(m_jsonCurDataInfo.Text(), 0);
        Run(0, "", 0);
        return 0;
    }
    if (Is(pszKey, "SetDataInfoMB")) {
        const char* pszJson = Safe(va_arg(args, const char*));
        if (!m_pIMBClient || m_bConnectExit) return 1;
        m_jsonCurDataInfo.Reset(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        m_jsonCurDataInfo.SetMember("Content", JsonParseText(pszJson, 936, 936));
        m_jsonCurDataInfo.SetMember("DataType", JsonVariantCreateInt(0));
        AddSyncTask(m_jsonCurDataInfo.Text(), 0);
        Run(0, "", 0);
        return 0;
    }
    if (Is(pszKey, "AnonyClient")) {
        m_bConnectExit = va_arg(args, int) == 1;
        return 0;
    }
    if (Is(pszKey, "AddSyncTask")) {
        const char* pszText = va_arg(args, const char*);
        int nTaskType = va_arg(args, int);
        if (m_bConnectExit || !m_pIMBClient) return 1;
        return AddSyncTask(pszText, nTaskType);
    }
    if (Is(pszKey, "SetPriInfo") || Is(pszKey, "SetPriInfoPC")) {
        const char* pszName = va_arg(args, const char*);
        int nChange = va_arg(args, int);
        int nSync = va_arg(args, int);
        const char* pszFileName = va_arg(args, const char*);
        if (Is(pszKey, "SetPriInfoPC"))
            FWLOG(XLOG_INFO, "设置同步状态PC,(GroupName= %s,Change=%d,Sync=%d,FileName=%s)", Safe(pszName), nChange,
                  nSync, Safe(pszFileName));
        SetPriInfo(pszName, nChange, nSync, pszFileName);
        return 0;
    }
    if (Is(pszKey, "AutoSyncPriData")) return SetAutoSyncPriData(va_arg(args, int));
    if (Is(pszKey, "ConnectExit")) return ConnectExit();
    if (Is(pszKey, "SetDownTime")) {
        SetTimeOfKey(m_mapDownTime, va_arg(args, const char*), -1);
        return 0;
    }
    if (Is(pszKey, "SetDownContent")) {
        const char* pszName = va_arg(args, const char*);
        NoteDownContent(MakeCloudDataKey(pszName, -1), Safe(va_arg(args, const char*)));
        return 0;
    }
    if (Is(pszKey, "SetDataChangePush")) {
        const char* pszText = Safe(va_arg(args, const char*));
        OnCloudPush(pszText, static_cast<int>(std::strlen(pszText)));
        return 0;
    }
    if (Is(pszKey, "UserID")) {
        clibSnprintf(m_szUserID, sizeof m_szUserID, "%s", Safe(va_arg(args, const char*)));
        return 0;
    }
    if (Is(pszKey, "SetSyncDataKey") || Is(pszKey, "PutSyncDataKey")) {
        const char* pszName = va_arg(args, const char*);
        SetTimeOfKey(m_mapSyncDataKey, pszName, va_arg(args, int));
        return 0;
    }
    if (Is(pszKey, "DownAllData") || Is(pszKey, "DownAllDataEx")) {
        int nDownZXG = va_arg(args, int);
        int nForce = va_arg(args, int);
        const char* pszDataTypes = va_arg(args, const char*);
        if (Is(pszKey, "DownAllDataEx")) m_nReqNo = va_arg(args, std::uint64_t);
        DownAllData(nDownZXG == 1, nForce, pszDataTypes);
        return 0;
    }
    if (Is(pszKey, "UpAllData")) {
        int nWithWatchList = va_arg(args, int);
        int nForce = va_arg(args, int);
        UpAllData(nWithWatchList == 1, nForce != 0);
        return 0;
    }
    if (Is(pszKey, "UpAllDataEx")) {
        int nWithWatchList = va_arg(args, int);
        int nForce = va_arg(args, int);
        m_nReqNo = va_arg(args, std::uint64_t);
        UpAllData(nWithWatchList == 1, nForce == 1);
        return 0;
    }
    if (Is(pszKey, "OID")) {
        std::string oid = Safe(va_arg(args, const char*));
        {
            CAutoLock lock(&m_lock);
            m_strOID = oid;
        }
        if (IDataService* pSelfStock = SelfStockService()) pSelfStock->SetOpt("OID", oid.c_str());
        return 0;
    }
    if (Is(pszKey, "AppendParam")) {
        CAutoLock lock(&m_lock);
        m_strAppendParam = Safe(va_arg(args, const char*));
        return 0;
    }
    if (Is(pszKey, "SetCurClient")) return SetCurClient(va_arg(args, IMBClient*));
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CCloudSvc::GetOptV(const char* pszKey, va_list args) {
    if (Is(pszKey, "AutoSyncPriData") || Is(pszKey, "LoginSyncCmp") || Is(pszKey, "LocalChange") ||
        Is(pszKey, "OnTimeBatchCmp")) {
        int* pnValue = va_arg(args, int*);
        bool bValue = Is(pszKey, "AutoSyncPriData") ? m_bAutoSyncPriData.load()
                      : Is(pszKey, "LoginSyncCmp")  ? m_bLoginSyncCmp.load()
                      : Is(pszKey, "LocalChange")   ? m_bLocalChange.load()
                                                    : m_bOnTimeBatchCmp.load();
        if (pnValue) *pnValue = bValue ? 1 : 0;
        return 0;
    }
    if (Is(pszKey, "LastSyncTime")) {
        char* pszBuffer = va_arg(args, char*);
        return GetLastSyncTime(pszBuffer, va_arg(args, int));
    }
    if (Is(pszKey, "AllowUpEmpty")) {
        m_bAllowUpEmpty = (va_arg(args, int) & 1) != 0;
        return 0;
    }
    FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 0;
}

int CCloudSvc::GetLastSyncTime(char* pszBuffer, int nSize) {
    if (!pszBuffer || nSize <= 0) return 0;
    char szTime[32] = {};
    if (m_pILocalCfgInfo) m_pILocalCfgInfo->GetString("PriChange", "LastSyncTime", szTime, sizeof szTime, -1, false);
    auto tTime = static_cast<std::time_t>(std::atoll(szTime));
    std::tm local{};
    localtime_r(&tTime, &local);
    clibSnprintf(pszBuffer, nSize, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return 0;
}

void CCloudSvc::SetTimeOfKey(std::map<std::string, std::int64_t>& times, const char* pszName, int nType) {
    std::string key = MakeCloudDataKey(pszName, nType);
    CAutoLock lock(&m_lock);
    times[key] = AppClockNowSeconds();
}

int CCloudSvc::SetAutoSyncPriData(int nValue) {
    if (!m_pIMBClient) return 0;
    if (IDataService* pCfgService = m_pIAppCore->GetDataService(nullptr, "CfgService")) {
        char szValue[16];
        clibSnprintf(szValue, sizeof szValue, "%d", nValue);
        pCfgService->SetOpt("SetUserCfg", "Public", "AutoSyncPriData", szValue, "syscfg.json");
    }
    m_bAutoSyncPriData = nValue == 1;
    if (nValue == 1 && m_nTimerID == 0) {
        m_nTimerID = m_pIAppCore->AddTimer(kAutoSyncSeconds, this, true);
        FWLOG(XLOG_INFO, "启动自动同步定时器(ID=%d)", static_cast<int>(m_nTimerID));
        m_bLocalChange = true;
    } else if (nValue != 1 && m_nTimerID != 0) {
        DWORD dwTimerID = m_nTimerID.exchange(0);
        m_pIAppCore->KillTimer(dwTimerID);
        FWLOG(XLOG_INFO, "关闭自动同步定时器(ID=%d)", static_cast<int>(dwTimerID));
    }
    if (m_nChangeDelay == 0) m_nChangeDelay = 2;
    if (IDataService* pSelfStock = SelfStockService()) pSelfStock->SetOpt("AutoSyncPriData", nValue);
    return 0;
}

int CCloudSvc::ConnectExit() {
    if (m_nTimerID == 0) return 0;
    DWORD dwTimerID = m_nTimerID.exchange(0);
    m_pIAppCore->KillTimer(dwTimerID);
    FWLOG(XLOG_INFO, "关闭自动同步定时器(ID=%d)", static_cast<int>(dwTimerID));
    m_bConnectExit = true;
    MoveHookToClient(nullptr);
    m_bDownAllRunning = false;
    m_bLoginSyncCmp = false;
    return 0;
}

int CCloudSvc::SetCurClient(IMBClient* pClient) {
    MoveHookToClient(pClient);
    if (IDataService* pSelfStock = SelfStockService()) pSelfStock->SetOpt("SetCurClient", m_pIMBClient);
    return 0;
}

IDataService* CCloudSvc::SelfStockService() {
    return m_pIAppCore ? m_pIAppCore->GetDataService(nullptr, "SelfStockDS") : nullptr;
}

std::string CCloudSvc::CloudUserID() {
    if (m_szUserID[0]) return m_szUserID;
    return m_pIMBClient ? Safe(m_pIMBClient->GetUserID()) : "";
}

void CCloudSvc::RunWatchList(bool bLocalChange, int nForceUp, int nMergeDown, bool bSetAutoSync) {
    IDataService* pSelfStock = SelfStockService();
    if (!pSelfStock || !m_pIMBClient) return;
    pSelfStock->SetOpt("SetCurClient", m_pIMBClient);
    if (bSetAutoSync) pSelfStock->SetOpt("AutoSyncPriData", m_bAutoSyncPriData ? 1 : 0);
    pSelfStock->SetOpt("GroupName", "zxg", bLocalChange ? 1 : 0);
    std::string userID = CloudUserID();
    pSelfStock->SetOpt("FroceUp", nForceUp);
    pSelfStock->SetOpt("MergeDown", nMergeDown);
    pSelfStock->SetOpt("UserID", userID.c_str());
    pSelfStock->Request(static_cast<std::int64_t>(m_nReqNo.load()), "", 0);
}

// ---- The caller's run, logins and hooks ------------------------------------------------

int CCloudSvc::Run(std::uint64_t dwData, const char*, int) {
    m_nReqNo = dwData;
    if (!m_bDownAllRunning && m_bAutoSyncPriData) DownAllData(true, 0, nullptr);
    if (ClaimRunner()) RunNextTask();
    return 0;
}

int CCloudSvc::OnSessionLoginSuccess(ISession*) {
    if (!m_bDownAllRunning && m_bAutoSyncPriData && !m_bConnectExit) DownAllData(true, 0, nullptr);
    return 0;
}

int CCloudSvc::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    TReferHold<ISession> hold(pSession);
    if (pEvent && pEvent->nEvent == E_Push && pEvent->pJob) {
        const char* pBody = nullptr;
        int nLength = 0;
        int nPushType = 0;
        pEvent->pJob->Get("PushBody", &pBody, &nLength);
        pEvent->pJob->Get("PushType", &nPushType);
        if (nPushType == 105 && pBody && OnCloudPush(pBody, nLength) == 4) return 1;
    }
    if (pEvent && pEvent->nEvent == E_DisCon) m_bDownAllRunning = false;
    return CDataServiceBase::OnRecvAfter(pSession, pEvent);
}

void CCloudSvc::DownAllData(bool bDownZXG, int nForce, const char* pszDataTypes) {
    FWLOG(XLOG_WARN, "DownAllData(DownZXG=%d,bFroceDownAll=%d,pszDataTypes=%s)", bDownZXG ? 1 : 0, nForce,
          pszDataTypes ? pszDataTypes : "(null)");
    {
        CAutoLock lock(&m_lock);
        m_bRunning = false;
    }
    if (nForce == 0 && m_bDownAllRunning) return;
    if (!m_bOnTimeBatchCmp) {
        FWLOG(XLOG_WARN, "上次同步未完成,禁止重复同步!");
        return;
    }
    if (!m_pIMBClient || m_bConnectExit) return;
    m_bOnTimeBatchCmp = false;
    m_bDownAllRunning = true;
    CJsonRef task(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    task.SetMember("TaskType", JsonVariantCreateInt(2));
    if (nForce != 0) task.SetMember("FroceDownAll", JsonVariantCreateInt(nForce));
    if (pszDataTypes) task.SetMember("DataTypes", JsonVariantCreateString(pszDataTypes));
    task.SetMember("Title", JsonVariantCreateString("XXXXDownAllDataXXXXX"));
    task.SetMember("DataType", JsonVariantCreateInt(7));
    task.SetMember("DownZXG", JsonVariantCreateBool(bDownZXG ? TRUE : FALSE));
    m_bLoginSyncCmp = false;
    m_bInitDownStarted = true;
    SetOpt("AddSyncTask", task.Text(), 2);
}
