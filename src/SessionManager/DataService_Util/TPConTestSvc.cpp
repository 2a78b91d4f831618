#include "SessionManager/DataService_Util/TPConTestSvc.h"

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "litejson/json.h"
#include "taapi/taapi.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kTPConTestSvcInfo = {"CTPConTestSvc", "TPConTestSvc", sizeof(CTPConTestSvc), 1,
                                            &CreateDataService<CTPConTestSvc>};

constexpr int kRetrySeconds = 10;
constexpr int kTestClientType = 64;

}  // namespace

const ServiceClassInfo* CTPConTestSvc::ClassInfo() { return &kTPConTestSvcInfo; }

const ServiceClassInfo* CTPConTestSvc::GetClassInfo() { return &kTPConTestSvcInfo; }

CTPConTestSvc::CTPConTestSvc(IMBClient* pClient, IAppCore* pCore) : CRunDataService(pClient, pCore, "TPConTestSvc") {}

CTPConTestSvc::~CTPConTestSvc() {
    if (DWORD dwID = m_dwTimerID.exchange(0); dwID && m_pIAppCore) m_pIAppCore->KillTimer(dwID);
    if (m_pTestClient) {
        if (ISession* pSession = m_pTestClient->GetSession()) pSession->Exit(TRUE);
        m_pTestClient->Release();
    }
}

std::string CTPConTestSvc::GetClusterID() {
    CAutoLock lock(&m_lock);
    return m_strClusterID;
}

ISession* CTPConTestSvc::TestSession() { return m_pTestClient ? m_pTestClient->GetSession() : nullptr; }

int CTPConTestSvc::SetOptV(const char* pszKey, va_list args) {
    if (std::string(Safe(pszKey)) == "ClusterID") {
        const char* pszCluster = va_arg(args, const char*);
        CAutoLock lock(&m_lock);
        m_strClusterID = Safe(pszCluster);
        return 0;
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CTPConTestSvc::Run(std::uint64_t, const char*, int) {
    if (m_bTestRunning) return 0;
    const std::string cluster = GetClusterID();
    FWLOG(XLOG_INFO, "启动链接检查(%s)", cluster.c_str());
    if (!m_pIAppCore) return 1;
    if (m_dwTimerID == 0) m_dwTimerID = m_pIAppCore->AddTimer(kRetrySeconds, this, true);
    if (!m_pTestClient) {
        IMBClient* pClient = m_pIAppCore->CreateClient(kTestClientType, "TPConTestSvc");
        if (!pClient) return 1;
        pClient->AddRef();
        m_pTestClient = pClient;
        ISession* pSession = pClient->GetSession();
        if (pSession) {
            pSession->AddRef();
            pSession->SetOpt("OpenJobName", "CTAJob_OpenEx");
            pSession->SetOpt("LazyTimeOut", 3);
            pSession->SetOpt("PushQueueTag", 1);
            IAppInfo* pAppInfo = m_pIAppCore->GetAppInfo();
            char szField[32] = {};
            clibGetFieldByChar(pAppInfo ? Safe(pAppInfo->GetMachineInfo()) : "", szField, sizeof szField, 14, ';');
            pSession->SetOpt("ClientInfo", "PhoneTest", "Phone", 37, szField, 0, "", "", "", 0);
            pSession->Init(this, CO_LAZYCON, cluster.c_str());
            pSession->Release();
        }
    }
    m_bTestRunning = true;
    if (ISession* pSession = TestSession()) pSession->Connect();
    return 0;
}

void CTPConTestSvc::OnTimer(DWORD dwTimerID) {
    if (dwTimerID == 0 || dwTimerID != m_dwTimerID || !m_bTestRunning) return;
    if (ISession* pSession = TestSession()) pSession->Connect();
}

void CTPConTestSvc::OnMsgNotify() {
    ISession* pSession = TestSession();
    if (!pSession) return;
    SessionEvent event{};
    if (!pSession->PopEvent(&event) || !event.pJob) return;
    int nJobType = 0;
    event.pJob->Get("JobType", &nJobType);
    if (nJobType == 2 && (event.nEvent == E_Connected || event.nEvent == E_ReConnected)) {
        JsonVariant* hEmpty = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        PostLocalAnswer(hEmpty, "ConnectOk", "0", 0, "服务器链接成功", true);
        JsonVariantRelease(hEmpty);
        FWLOG(XLOG_INFO, "通知链接成功(%s)", GetClusterID().c_str());
        m_pTestClient->SetUserInfo("ClientTPTest", "ClientTPTest", "0001", 999);
        pSession->CommitLoginSuccess();
        pSession->SetOpt("SetBestHost");
        m_bTestRunning = false;
    }
    event.pJob->Release();
}
