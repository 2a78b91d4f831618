#include "SessionManager/DataServiceBase.h"

#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "litejson/json_variant.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

CDataServiceBase::CDataServiceBase(IMBClient* pClient, IAppCore* pCore, const char* pszServiceName)
    : CEventHookBase(pszServiceName, pCore), m_pIAppCore(pCore) {
    InitCriticalSection(TRUE, &m_lock);
    clibSnprintf(m_szServiceName, sizeof m_szServiceName, "%s", Safe(pszServiceName));
    BindClient(pClient);
}

CDataServiceBase::~CDataServiceBase() {
    BindClient(nullptr);
    DeleteCriticalSection(&m_lock);
}

void CDataServiceBase::BindClient(IMBClient* pClient) {
    if (pClient) pClient->AddRef();
    ISession* pSession = pClient ? pClient->GetSession() : nullptr;
    if (pSession) pSession->AddRef();
    ISession* pOldSession = m_pISession;
    IMBClient* pOldClient = m_pIMBClient;
    m_pISession = pSession;
    m_pIMBClient = pClient;
    if (pOldSession) pOldSession->Release();
    if (pOldClient) pOldClient->Release();
}

int CDataServiceBase::MoveHookToClient(IMBClient* pClient) {
    if (pClient == m_pIMBClient) return 0;
    if (m_pISession) m_pISession->RemoveEventHook(this);
    if (!pClient) {
        BindClient(nullptr);
        return 0;
    }
    // The extra reference keeps the new client alive while the old one
    // (which may be the last holder) is released.
    pClient->AddRef();
    pClient->AddEventHook(this);
    BindClient(pClient);
    pClient->Release();
    return 0;
}

int CDataServiceBase::SetOpt(const char* pszKey, ...) {
    FWLOG(XLOG_INFO, "服务[%s]设置[Key=%s]", m_szServiceName, Safe(pszKey));
    va_list args;
    va_start(args, pszKey);
    int nResult = SetOptV(pszKey, args);
    va_end(args);
    return nResult;
}

int CDataServiceBase::GetOpt(const char* pszKey, ...) {
    FWLOG(XLOG_INFO, "服务[%s]获取[Key=%s]", m_szServiceName, Safe(pszKey));
    va_list args;
    va_start(args, pszKey);
    int nResult = GetOptV(pszKey, args);
    va_end(args);
    return nResult;
}

int CDataServiceBase::GetSerialNo() {
    CAutoLock lock(&m_lock);
    return m_pIAppCore ? m_pIAppCore->UpdateConfigXml(2) : 0;
}

int CDataServiceBase::Request(std::int64_t, const char*, ...) { return 0; }

int CRunDataService::Request(std::int64_t nReqNo, const char* pszParam, ...) {
    va_list args;
    va_start(args, pszParam);
    int nLength = va_arg(args, int);
    va_end(args);
    return Run(static_cast<std::uint64_t>(nReqNo), pszParam, nLength);
}

int CDataServiceBase::GetOptV(const char* pszKey, va_list) {
    FWLOG(XLOG_WARN, "不支持Key-->%s(%s)", Safe(pszKey), m_szServiceName);
    return 1;
}

int CDataServiceBase::SetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "SetCurClient") == 0) {
        IMBClient* pClient = va_arg(args, IMBClient*);
        if (!pClient) {
            BindClient(nullptr);
            return 0;
        }
        // The extra reference keeps the new client alive while the old one
        // (which may be the last holder) is released.
        pClient->AddRef();
        if (pClient != m_pIMBClient) {
            pClient->AddEventHook(this);
            BindClient(pClient);
        } else {
            BindClient(pClient);
        }
        pClient->Release();
        return 0;
    }
    if (std::strcmp(Safe(pszKey), "SetAnsFormat") == 0) return 0;
    FWLOG(XLOG_WARN, "不支持Key-->%s(%s)", Safe(pszKey), m_szServiceName);
    return 1;
}

int CDataServiceBase::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    if (!m_pIMBClient && m_pIAppCore) {
        IMBClient* pClient = m_pIAppCore->FindClientBySession(pSession);
        if (pClient && pClient != m_pIMBClient) BindClient(pClient);
    }
    kiv::taapi::IJob* pJob = pEvent ? pEvent->pJob : nullptr;
    if (!pJob) return 0;
    std::int64_t nCallerData = 0;
    {
        CAutoLock lock(&m_lock);
        auto found = m_mapJobs.find(pJob);
        if (found == m_mapJobs.end()) return 0;
        nCallerData = found->second;
        m_mapJobs.erase(found);
    }
    const char* pszErrInfo = nullptr;
    const char* pszClassName = nullptr;
    int nErrType = 0;
    const char* pszName = nullptr;
    const char* pBody = nullptr;
    int nBodyLength = 0;
    pJob->Get("ErrInfo", &pszErrInfo);
    pJob->Get("ObjClsName", &pszClassName);
    pJob->Get("ErrType", &nErrType);
    if (std::strcmp(Safe(pszClassName), "CTAJob_InetTQL") == 0) pJob->Get("Name", &pszName);
    pJob->Get("Body", &pBody, &nBodyLength);
    if (nErrType == 0) {
        OnAnswer(pJob, pszClassName, pszName, pBody, nBodyLength, nCallerData);
        return 1;
    }
    FWLOG_CODE(XLOG_WARN, nErrType, "Func=%s;ErrorInfo=%s", Safe(pszName), Safe(pszErrInfo));
    if (!OnError(pJob, pszClassName, pszName, nErrType, pszErrInfo, nCallerData)) {
        JsonVariant* hEmpty = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        PostLocalAnswer(hEmpty, nullptr, "0", nErrType, pszErrInfo, true);
        JsonVariantRelease(hEmpty);
    }
    return 1;
}

void CDataServiceBase::OnAnswer(kiv::taapi::IJob*, const char*, const char*, const char*, int, std::int64_t) {}

bool CDataServiceBase::OnError(kiv::taapi::IJob*, const char*, const char*, int, const char*, std::int64_t) {
    return false;
}

int CDataServiceBase::SubmitJob(kiv::taapi::IJob* pJob, std::int64_t nCallerData) {
    {
        CAutoLock lock(&m_lock);
        m_mapJobs[pJob] = nCallerData;
    }
    return m_pISession ? m_pISession->Execute(pJob) : -4;
}

bool CDataServiceBase::SendJob(kiv::taapi::IJob* pJob, std::int64_t nCallerData) {
    if (!pJob) return false;
    bool bSent = SubmitJob(pJob, nCallerData) == 0;
    if (!bSent) {
        CAutoLock lock(&m_lock);
        m_mapJobs.erase(pJob);
    }
    pJob->Release();
    return bSent;
}

int CDataServiceBase::GetJobCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_mapJobs.size());
}

bool CDataServiceBase::FindJob(kiv::taapi::IJob* pJob, std::int64_t* pnCallerData) {
    CAutoLock lock(&m_lock);
    auto found = m_mapJobs.find(pJob);
    if (found == m_mapJobs.end()) return false;
    if (pnCallerData) *pnCallerData = found->second;
    return true;
}
