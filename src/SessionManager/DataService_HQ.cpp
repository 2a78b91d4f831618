#include "SessionManager/DataService_HQ.h"

#include <cstdlib>
#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

IDataService* CreateHQDataService(IMBClient* pClient, IAppCore* pCore) { return new CHQDataService(pClient, pCore); }

const ServiceClassInfo kHQDataServiceInfo = {"CHQDataService", "HQDataService", sizeof(CHQDataService), 1,
                                             &CreateHQDataService};

}  // namespace

const ServiceClassInfo* CHQDataService::ClassInfo() { return &kHQDataServiceInfo; }

CHQDataService::CHQDataService(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "HQDataService") {
    if (pClient) pClient->AddEventHook(this);
}

CHQDataService::~CHQDataService() {
    if (m_pIMBClient) m_pIMBClient->RemoveEventHook(this);
}

const ServiceClassInfo* CHQDataService::GetClassInfo() { return &kHQDataServiceInfo; }

int CHQDataService::SetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "RedirectData") == 0) {
        m_nRequestNo = va_arg(args, int);
        const char* pszJson = va_arg(args, const char*);
        CJsonRef request(JsonParseText(Safe(pszJson), 936, 936));
        if (request.Type() == JT_NULL) {
            FWLOG(XLOG_WARN, "Json数据解析失败(%s)", Safe(pszJson));
            return -1;
        }
        if (m_nRequestNo == 0) m_nRequestNo = static_cast<short>(request.MemberInt("req"));
        m_nBodyLength = m_trans.JsonToReq(request.Get(), static_cast<short>(m_nRequestNo), m_szBody, sizeof m_szBody);
        if (m_nBodyLength == -1) FWLOG(XLOG_WARN, "数据转换失败");
        return 0;
    }
    if (std::strcmp(Safe(pszKey), "Target") == 0) {
        m_nTarget = va_arg(args, int);
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CHQDataService::GetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "Target") == 0) {
        if (int* pnTarget = va_arg(args, int*)) *pnTarget = m_nTarget;
        return 0;
    }
    if (std::strcmp(Safe(pszKey), "CalcDZT") == 0) {
        const char* pszCode = va_arg(args, const char*);
        const char* pszName = va_arg(args, const char*);
        const char* pszPreClose = va_arg(args, const char*);
        int nSetcode = va_arg(args, int);
        float* pfUp = va_arg(args, float*);
        float* pfDown = va_arg(args, float*);
        int nPriceKind = va_arg(args, int);
        auto fPreClose = static_cast<float>(std::atof(Safe(pszPreClose)));
        if (pfUp) *pfUp = CalcLimitPrice(pszCode, pszName, nSetcode, true, nPriceKind, fPreClose);
        if (pfDown) *pfDown = CalcLimitPrice(pszCode, pszName, nSetcode, false, nPriceKind, fPreClose);
        return 0;
    }
    FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 1;
}

int CHQDataService::Request(std::int64_t nReqNo, const char*, ...) {
    return SendRequest(static_cast<std::uint32_t>(nReqNo));
}

int CHQDataService::SendRequest(std::uint32_t dwJobData) {
    if (m_nBodyLength < 0) {
        FWLOG(XLOG_WARN, "数据转换失败,请求未发送(FuncID=%d)", m_nRequestNo);
        return 0;
    }
    kiv::taapi::IJob* pIJob = m_pISession ? m_pISession->CreateJob("CTAJob_Redirect", dwJobData, 5) : nullptr;
    if (!pIJob) {
        FWLOG_CODE(XLOG_ERR, -1, "%s %s", "pIJob != NULL", "Must be True");
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pIJob != __null");
        return 0;
    }
    pIJob->Set("Target", m_nTarget);
    pIJob->Set("ReqNo", m_nRequestNo);
    pIJob->Set("Body", static_cast<const void*>(m_szBody), m_nBodyLength);
    SubmitJob(pIJob, m_nRequestNo);
    pIJob->Release();
    return 0;
}

void CHQDataService::OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char*, const char* pBody,
                              int nBodyLength, std::int64_t nCallerData) {
    if (std::strcmp(Safe(pszClassName), "CTAJob_Redirect") != 0) return;
    std::int64_t nJobData = 0;
    pJob->Get("JobData", &nJobData);
    auto nFuncID = static_cast<short>(nCallerData);

    CJsonRef answer(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    int nResult = m_trans.AnsToJson(nFuncID, pBody, nBodyLength, answer.Get());
    if (nResult != 0) {
        char szText[128];
        clibSnprintf(szText, sizeof szText,
                     nResult == -1 ? "该功能号翻译不存在(FuncID=%d)" : "应答数据不完整(FuncID=%d)", nFuncID);
        // The local answer carries the caller's job data.
        m_nReqNo = static_cast<std::uint64_t>(nJobData);
        CJsonRef empty(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        PostLocalAnswer(empty.Get(), nullptr, "0", -1, szText, true);
        return;
    }

    kiv::taapi::IJob* pIJobSend = m_pISession ? m_pISession->CreateJob("CTAJob_InetTQL", nJobData, 5) : nullptr;
    FWVERIFY(pIJobSend != nullptr, "pIJobSend != NULL");
    if (!pIJobSend) return;
    pIJobSend->Set("Name", "Local:HQDataService");
    TClibStr strJson;
    JsonVariantToString(answer.Get(), TRUE, strJson);
    pIJobSend->Set("Body", static_cast<const void*>(strJson.Str()), strJson.GetLength() + 1);
    if (m_pIMBClient) {
        if (ISession* pSession = m_pIMBClient->GetSession()) {
            SessionEvent event{SESSION_EVENT_JOB_COMPLETE, pSession, pIJobSend};
            pSession->OnRecvAfter(&event, FALSE);
        }
    }
    pIJobSend->Release();
}
