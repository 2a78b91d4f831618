// CTPMSvc: construction, Run with its three clients, the options, and the
// TPM link's events: touch, single-sign-on, the raw login and the hand-over
// of pushes to the push-swap session.
#include "SessionManager/DataService_FW/TPMSvc.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "SessionManager/DataService_FW/TPMLoginRecord.h"
#include "SessionManager/DataService_FW/TPMRequests.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "taapi/taapi.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kTPMSvcInfo = {"CTPMSvc", "TPMSvc", sizeof(CTPMSvc), 1, &CreateDataService<CTPMSvc>};

constexpr DWORD kPushSwapFlags = 8;
constexpr DWORD kTPMLinkFlags = 16;
constexpr const char* kPushCluster = "10000";
constexpr int kLoginCmd = 10200;

std::string MachineField(IAppCore* pCore, int nField, int nMax) {
    IAppInfo* pAppInfo = pCore ? pCore->GetAppInfo() : nullptr;
    std::vector<char> field(static_cast<std::size_t>(nMax) + 1, '\0');
    clibGetFieldByChar(pAppInfo ? Safe(pAppInfo->GetMachineInfo()) : "", field.data(), nMax + 1, nField, ';');
    return field.data();
}

}  // namespace

const ServiceClassInfo* CTPMSvc::ClassInfo() { return &kTPMSvcInfo; }

const ServiceClassInfo* CTPMSvc::GetClassInfo() { return &kTPMSvcInfo; }

CTPMSvc::CTPMSvc(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "TPMSvc"), m_BackstageTP(this, pCore) {
    if (!m_pIAppCore) return;
    m_pCacheCfg = m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, m_pIAppCore->GetTmpPath(), false);
    FWVERIFY(m_pCacheCfg != nullptr, "m_pCacheCfg != NULL");
    if (m_pCacheCfg) {
        char szToken[32] = {};
        m_pCacheCfg->GetString("TPM", "DeviceToken", szToken, sizeof szToken, -1, false);
        if (*szToken) m_nDeviceToken = std::strtoull(szToken, nullptr, 10);
    }
    if (ILocalCfg* pSystem = m_pIAppCore->GetSystemCfg()) {
        m_dwVendorId = static_cast<std::uint32_t>(pSystem->GetInt("Public", "VendorId", -1, false));
        m_dwAppId = static_cast<std::uint32_t>(pSystem->GetInt("Public", "AppId", -1, false));
    }
    // A machine id longer than its field is kept whole and refused at login.
    m_strMACHINEID = MachineField(m_pIAppCore, 7, 1023);
    m_strClientVersion = MachineField(m_pIAppCore, 14, 31);
}

CTPMSvc::~CTPMSvc() {
    m_BackstageTP.Close();
    ReleaseClients();
}

void CTPMSvc::ReleaseClients() {
    if (m_pMBClientTPM) {
        if (ISession* pSession = m_pMBClientTPM->GetSession()) pSession->Exit(TRUE);
        m_pMBClientTPM->Release();
        m_pMBClientTPM = nullptr;
    }
    if (m_pMBClientPush) {
        m_pMBClientPush->Release();
        m_pMBClientPush = nullptr;
    }
}

std::string CTPMSvc::GetMachineID() {
    CAutoLock lock(&m_lock);
    return m_strMACHINEID;
}

ISession* CTPMSvc::TPMSession() { return m_pMBClientTPM ? m_pMBClientTPM->GetSession() : nullptr; }

ISession* CTPMSvc::PushSession() { return m_pMBClientPush ? m_pMBClientPush->GetSession() : nullptr; }

int CTPMSvc::SetOptV(const char* pszKey, va_list args) {
    const std::string key = Safe(pszKey);
    if (key == "RunParam") {
        const char* pszText = Safe(va_arg(args, const char*));
        CAutoLock lock(&m_lock);
        m_strRunParam = pszText;
        return 0;
    }
    if (key == "OID") {
        const char* pszOID = Safe(va_arg(args, const char*));
        CAutoLock lock(&m_lock);
        m_strRunOID = pszOID;
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CTPMSvc::GetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "GetPushSession") == 0) {
        ISession** ppSession = va_arg(args, ISession**);
        if (ppSession && m_pMBClientPush) *ppSession = m_pMBClientPush->GetSession();
    }
    return 0;
}

std::string CTPMSvc::RunParamText(const char* pszMember) {
    CAutoLock lock(&m_lock);
    CJsonRef param(JsonParseText(m_strRunParam.c_str(), 936, 936));
    return param.MemberText(pszMember).Str();
}

int CTPMSvc::Request(std::int64_t, const char*, ...) {
    // Reached without the notifier; the caller runs the service through Run.
    return 1;
}

int CTPMSvc::Run(IMsgNotify* pNotify) {
    if (m_pMBClientTPM) return 0;
    if (!pNotify || !m_pIAppCore) return 1;
    m_pMBClientPush = m_pIAppCore->CreateClient(kPushSwapFlags, "PushSwapLink");
    if (!m_pMBClientPush) return 1;
    m_pMBClientPush->AddRef();
    m_pMBClientTPM = m_pIAppCore->CreateClient(kTPMLinkFlags, "TPMLink");
    FWVERIFY(m_pMBClientTPM != nullptr, "m_pMBClientTPM != NULL");
    if (m_pMBClientTPM) m_pMBClientTPM->AddRef();
    m_BackstageTP.SetRunParam(RunParamText("Token"), RunParamText("OID"), RunParamText("ClustreID"));
    ISession* pPush = PushSession();
    ISession* pTPM = TPMSession();
    if (!pPush || !pTPM || !m_BackstageTP.Open(m_strClientVersion) || !m_BackstageTP.GetSession()) {
        m_BackstageTP.Close();
        ReleaseClients();
        for (const char* pszName : {"BackstageTP", "TPMLink", "PushSwapLink"}) m_pIAppCore->DestroyClient(pszName);
        return 1;
    }
    pPush->Init(pNotify, kPushSwapFlags, kPushCluster);
    pTPM->SetOpt("OpenJobName", "CTAJob_Open");
    pTPM->SetOpt("PushQueueTag", 1);
    pTPM->SetOpt("ClientInfo", "androidPush", "gPhone", 44, m_strClientVersion.c_str(), 0, "", "", "", 0);
    pTPM->Init(this, kTPMLinkFlags, kPushCluster);
    m_BackstageTP.GetSession()->Connect();
    return 0;
}

void CTPMSvc::OnMsgNotify() {
    RouteNextEvent(
        TPMSession(), [this](kiv::mobile::SessionEvent* pEvent) { OnLinkJobEvent(pEvent); },
        [this](kiv::mobile::SessionEvent* pEvent) { OnRequestEvent(pEvent); });
}

void CTPMSvc::OnLinkJobEvent(SessionEvent* pEvent) {
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszErrInfo = nullptr;
    const char* pszClass = nullptr;
    int nErrType = 0;
    pJob->Get("ErrInfo", &pszErrInfo);
    pJob->Get("ErrType", &nErrType);
    pJob->Get("ObjClsName", &pszClass);
    if (nErrType != 0) {
        FWLOG_CODE(XLOG_ERR, nErrType, "%s", Safe(pszErrInfo));
        return;
    }
    ISession* pSession = pEvent->pSession;
    if (pEvent->nEvent == E_Connected || pEvent->nEvent == E_ReConnected) {
        SendTPMJob(pSession, "CTAJob_InetTouch", nullptr, nullptr, 2);
        return;
    }
    if (pEvent->nEvent != E_JobComplete) return;
    if (std::strcmp(Safe(pszClass), "CTAJob_InetTouch") == 0) {
        ApplySSO();
        return;
    }
    int nCmdNo = 0;
    pJob->Get("CmdNo", &nCmdNo);
    if (std::strcmp(Safe(pszClass), "CTAJob_RAW") == 0 && nCmdNo == kLoginCmd) {
        const char* pBody = nullptr;
        int nLength = 0;
        pJob->Get("Body", &pBody, &nLength);
        OnTPMLoginAnswer(pBody, nLength);
    }
}

void CTPMSvc::OnRequestEvent(SessionEvent* pEvent) {
    if (pEvent->nEvent != E_Push && pEvent->nEvent != E_PKickout) return;
    if (ISession* pPush = PushSession()) {
        SessionEvent handed{pEvent->nEvent, pPush, pEvent->pJob};
        pPush->OnRecvAfter(&handed, FALSE);
    }
}

void CTPMSvc::AbortTPMLogin() {
    if (ISession* pSession = TPMSession()) pSession->AbortLoginOperator();
}

void CTPMSvc::ApplySSO() {
    ISession* pBack = m_BackstageTP.GetSession();
    if (!pBack) return;
    const std::vector<char> body = BuildIXRequest("SSO:applysso", {{"LoginType", "10"},
                                                                   {"MachineID", GetMachineID()},
                                                                   {"VendorID", std::to_string(m_dwVendorId)},
                                                                   {"AppID", std::to_string(m_dwAppId)}});
    SendTPMJob(pBack, "CTAJob_InetTQL", "SSO:applysso", &body, 5);
}

void CTPMSvc::OnApplySSOAnswer(const char* pBody, int nLength, int nErrType) {
    if (nErrType != 0) {
        FWLOG_CODE(XLOG_ERR, nErrType, "申请SSO失败!!");
        AbortTPMLogin();
        return;
    }
    IXAnswerFields answer = ReadIXAnswer("ACL:checkuser", pBody, nLength, {{"Token", 127}});
    if (answer.nReturn != 0) {
        FWLOG(XLOG_ERR, "申请SSO失败(%s)", answer.errmsg.c_str());
        AbortTPMLogin();
        return;
    }
    {
        CAutoLock lock(&m_lock);
        m_strSSOToken = answer.fields["Token"];
    }
    SendTPMLogin();
}

void CTPMSvc::SendTPMLogin() {
    ISession* pSession = TPMSession();
    if (!pSession) return;
    std::string ssoToken;
    {
        CAutoLock lock(&m_lock);
        ssoToken = m_strSSOToken;
    }
    std::optional<TPMLoginRecord> record =
        MakeTPMLoginRecord(GetMachineID(), m_dwVendorId, m_dwAppId, m_nDeviceToken, ssoToken);
    if (!record) {
        FWLOG(XLOG_ERR, "TPM登录参数超长(MachineID=%d,Token=%d)", static_cast<int>(GetMachineID().size()),
              static_cast<int>(ssoToken.size()));
        AbortTPMLogin();
        return;
    }
    kiv::taapi::IJob* pJob = pSession->CreateJob("CTAJob_RAW", 0, 2);
    if (!pJob) return;
    pJob->Set("CmdNo", kLoginCmd);
    pJob->Set("Body", static_cast<const void*>(record->data()), static_cast<int>(record->size()));
    pSession->Execute(pJob);
    pJob->Release();
}

void CTPMSvc::OnTPMLoginAnswer(const char* pBody, int nLength) {
    std::optional<TPMLoginAnswer> answer = ReadTPMLoginAnswer(reinterpret_cast<const unsigned char*>(pBody),
                                                              nLength > 0 ? static_cast<std::size_t>(nLength) : 0);
    if (!answer) {
        FWLOG(XLOG_ERR, "TPM登录应答过短(%d)", nLength);
        AbortTPMLogin();
        return;
    }
    char szToken[32];
    std::snprintf(szToken, sizeof szToken, "%" PRIu64, answer->nDeviceToken);
    if (m_pCacheCfg) m_pCacheCfg->SetString("TPM", "DeviceToken", szToken, -1, true);
    m_nDeviceToken = std::strtoull(szToken, nullptr, 10);
    if (answer->bUpdateDeviceInfo) UpdateDeviceInfo();
    if (m_pMBClientTPM) {
        m_pMBClientTPM->SetUserInfo(m_BackstageTP.GetKIVID().c_str(), m_BackstageTP.GetZH().c_str(), "999", 0);
        if (ISession* pSession = m_pMBClientTPM->GetSession()) pSession->CommitLoginSuccess();
    }
    FWLOG(XLOG_INFO, "TPM链接登陆成功!");
}

void CTPMSvc::UpdateDeviceInfo() {
    ISession* pBack = m_BackstageTP.GetSession();
    if (!pBack) return;
    char szToken[32];
    std::snprintf(szToken, sizeof szToken, "%" PRIu64, m_nDeviceToken.load());
    CJsonRef infos(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    CJsonRef info(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    info.SetMember("KIVID", JsonVariantCreateString(m_BackstageTP.GetKIVID().c_str()));
    info.SetMember("OID", JsonVariantCreateString(RunParamText("OID").c_str()));
    info.SetMember("PTYPE", JsonVariantCreateInt(2));
    info.SetMember("PTOKEN", JsonVariantCreateString(szToken));
    JsonVariantAddChild(infos.Get(), info.Get());
    TClibStr text;
    JsonVariantToString(infos.Get(), TRUE, text);
    const std::vector<char> body(text.Str(), text.Str() + text.GetLength());
    SendTPMJob(pBack, "CTAJob_InetTQL", "PUL:update_device_info", &body, 2);
}
