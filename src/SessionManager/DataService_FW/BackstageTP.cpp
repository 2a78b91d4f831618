// CBackstageTP: the push link's back-stage connection: its session, the
// user check ("ACL.checkuser") after each connect, and the hand-over to the
// push service once the back-stage login is committed.
#include <cstring>

#include "SessionManager/DataService_FW/TPMRequests.h"
#include "SessionManager/DataService_FW/TPMSvc.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr DWORD kBackstageFlags = 64;

}  // namespace

CBackstageTP::~CBackstageTP() { Close(); }

void CBackstageTP::Close() {
    if (!m_pMBClientBack) return;
    if (ISession* pSession = m_pMBClientBack->GetSession()) pSession->Exit(TRUE);
    m_pMBClientBack->Release();
    m_pMBClientBack = nullptr;
}

ISession* CBackstageTP::GetSession() { return m_pMBClientBack ? m_pMBClientBack->GetSession() : nullptr; }

std::string CBackstageTP::GetKIVID() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strKIVID;
}

std::string CBackstageTP::GetZH() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strZH;
}

void CBackstageTP::SetRunParam(const std::string& token, const std::string& oid, const std::string& cluster) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_strCurToken = token;
    m_strOID = oid;
    m_strClusterID = cluster;
}

int CBackstageTP::Open(const std::string& clientVersion) {
    Close();
    m_pMBClientBack = m_pAppCore ? m_pAppCore->CreateClient(kBackstageFlags, "BackstageTP") : nullptr;
    if (!m_pMBClientBack) return 0;
    m_pMBClientBack->AddRef();
    ISession* pSession = m_pMBClientBack->GetSession();
    if (!pSession) return 1;
    pSession->SetOpt("OpenJobName", "CTAJob_OpenEx");
    pSession->SetOpt("LazyTimeOut", 10);
    pSession->SetOpt("UseJobCache", 1);
    pSession->SetOpt("PushQueueTag", 1);
    pSession->SetOpt("ClientInfo", "androidPush", "gPhone", 44, clientVersion.c_str(), 0, "", "", "", 0);
    std::string cluster;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        cluster = m_strClusterID;
    }
    pSession->Init(this, kBackstageFlags, cluster.c_str());
    return 1;
}

void CBackstageTP::OnMsgNotify() {
    RouteNextEvent(
        GetSession(), [this](kiv::mobile::SessionEvent* pEvent) { OnLinkJobEvent(pEvent); },
        [this](kiv::mobile::SessionEvent* pEvent) { OnRequestEvent(pEvent); });
}

void CBackstageTP::SendCheckUser(ISession* pSession) {
    std::string token, oid;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        token = m_strCurToken;
        oid = m_strOID;
    }
    const std::vector<char> body =
        BuildIXRequest("ACL.checkuser", {{"LoginType", "2"}, {"Token", token}, {"SSOMode", "2"}, {"OID", oid}});
    SendTPMJob(pSession, "CTAJob_InetTQL", "ACL.checkuser", &body, 2);
}

void CBackstageTP::OnLinkJobEvent(SessionEvent* pEvent) {
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszErrInfo = nullptr;
    const char* pszName = nullptr;
    int nErrType = 0;
    pJob->Get("ErrInfo", &pszErrInfo);
    pJob->Get("ErrType", &nErrType);
    if (pEvent->nEvent == E_Connected || pEvent->nEvent == E_ReConnected) {
        SendCheckUser(pEvent->pSession);
        return;
    }
    if (pEvent->nEvent != E_JobComplete) return;
    pJob->Get("Name", &pszName);
    if (std::strcmp(Safe(pszName), "ACL.checkuser") != 0) return;
    if (nErrType != 0) {
        pEvent->pSession->AbortLoginOperator();
        FWLOG_CODE(XLOG_ERR, nErrType, "后台服务TP链接登陆失败(%s)", Safe(pszErrInfo));
        return;
    }
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    IXAnswerFields answer = ReadIXAnswer("ACL:checkuser", pBody, nLength, {{"KIVID", 127}, {"ZH", 31}});
    if (answer.nReturn != 0) {
        FWLOG(XLOG_ERR, "后台服务TP链接校验失败(%s)", answer.errmsg.c_str());
        pEvent->pSession->AbortLoginOperator();
        return;
    }
    std::string kivid, zh;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strKIVID = kivid = answer.fields["KIVID"];
        m_strZH = zh = answer.fields["ZH"];
    }
    if (IMBClient* pClient = m_pAppCore ? m_pAppCore->FindClientBySession(pEvent->pSession) : nullptr)
        pClient->SetUserInfo(kivid.c_str(), zh.c_str(), "999", 0);
    pEvent->pSession->CommitLoginSuccess();
    SessionEvent login{E_LoginSuccess, pEvent->pSession, pEvent->pJob};
    OnRequestEvent(&login);
}

void CBackstageTP::OnRequestEvent(SessionEvent* pEvent) {
    if (pEvent->nEvent == E_LoginSuccess) {
        ISession* pTPM = m_pOwner->TPMSession();
        if (!pTPM) return;
        if (!pTPM->IsConnected()) pTPM->Connect();
        else if (pTPM->GetState() == SS_Logining) m_pOwner->ApplySSO();
        return;
    }
    if (pEvent->nEvent != E_JobComplete) return;
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszClass = nullptr;
    pJob->Get("ObjClsName", &pszClass);
    std::string name;
    if (std::strcmp(Safe(pszClass), "CTAJob_InetTQL") == 0) {
        const char* pszName = nullptr;
        pJob->Get("Name", &pszName);
        name = Safe(pszName);
    } else if (std::strcmp(Safe(pszClass), "CTAJob_Redirect") == 0) {
        int nReqNo = 0;
        pJob->Get("ReqNo", &nReqNo);
        name = std::to_string(nReqNo);
    }
    if (name != "SSO:applysso") return;
    const char* pBody = nullptr;
    int nLength = 0;
    int nErrType = 0;
    pJob->Get("Body", &pBody, &nLength);
    pJob->Get("ErrType", &nErrType);
    m_pOwner->OnApplySSOAnswer(pBody, nLength, nErrType);
}
