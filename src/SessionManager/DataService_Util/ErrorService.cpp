#include "SessionManager/DataService_Util/ErrorService.h"

#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kErrorServiceInfo = {"CErrorService", "ErrorSvc", sizeof(CErrorService), 1,
                                            &CreateDataService<CErrorService>};

constexpr int kDefaultReNotifySeconds = 4;

}  // namespace

const ServiceClassInfo* CErrorService::ClassInfo() { return &kErrorServiceInfo; }

const ServiceClassInfo* CErrorService::GetClassInfo() { return &kErrorServiceInfo; }

// The service belongs to no client: each failed job names its own.
CErrorService::CErrorService(IMBClient*, IAppCore* pCore) : CDataServiceBase(nullptr, pCore, "ErrorSvc") {
    if (!m_pIAppCore) return;
    m_pIAppCore->AddSessionHook(this);
    ILocalCfg* pSystem = m_pIAppCore->GetSystemCfg();
    const int nSeconds = pSystem ? pSystem->GetInt("Public", "ErrReNotifyTime", -1, false) : 0;
    m_nReNotifySeconds = nSeconds != 0 ? nSeconds : kDefaultReNotifySeconds;
}

CErrorService::~CErrorService() {
    if (m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
}

int CErrorService::OnSendBefore(ISession* pSession, SessionEvent*) {
    if (pSession) {
        pSession->AddRef();
        pSession->Release();
    }
    return 0;
}

int CErrorService::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    kiv::taapi::IJob* pJob = pEvent ? pEvent->pJob : nullptr;
    if (!pJob) {
        FWLOG(XLOG_ERR, "%s %s", "pEvent->pIJob != NULL", "Must be True");
        return 0;
    }
    if (!pSession) return 0;
    pSession->AddRef();
    const char* pszErrInfo = nullptr;
    const char* pszClassName = nullptr;
    const char* pszName = nullptr;
    int nErrType = 0;
    pJob->Get("ErrInfo", &pszErrInfo);
    pJob->Get("ObjClsName", &pszClassName);
    pJob->Get("ErrType", &nErrType);
    int nResult = 0;
    if (nErrType != 0) {
        const std::string errInfo = Safe(pszErrInfo);
        CAutoLock lock(&m_lock);
        IMBClient* pClient = m_pIAppCore ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
        if (pClient != m_pIMBClient) BindClient(pClient);
        if (std::strcmp(Safe(pszClassName), "CTAJob_Redirect") == 0) {
            nResult = NotifyOnce(errInfo, nErrType) ? 1 : 0;
        } else if (std::strcmp(Safe(pszClassName), "CTAJob_InetTQL") == 0) {
            pJob->Get("Name", &pszName);
            if (std::strcmp(Safe(pszName), "Local:CacheNotify") == 0) {
                NotifyOnce(errInfo, nErrType);
                nResult = 1;
            }
        }
    }
    pSession->Release();
    return nResult;
}

bool CErrorService::NotifyOnce(const std::string& errInfo, int nErrType) {
    const std::int64_t tNow = AppClockNowSeconds();
    auto last = m_mapLastNotified.find(errInfo);
    const std::int64_t tLast = last == m_mapLastNotified.end() ? 0 : last->second;
    if (tNow - tLast <= m_nReNotifySeconds) return false;
    JsonVariant* hEmpty = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    PostLocalAnswer(hEmpty, "ErrorNotify", "0", nErrType, errInfo.c_str(), true);
    JsonVariantRelease(hEmpty);
    m_mapLastNotified[errInfo] = tNow;
    return true;
}
