#include "SessionManager/quote/PageReqPartitionSvc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/MaintainData.h"
#include "SessionManager/quote/PageAllRecords.h"
#include "SessionManager/quote/RecordBytes.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;
using kiv::taapi::IJob;

namespace {

IDataService* CreatePageReqPartitionSvc(IMBClient* pClient, IAppCore* pCore) {
    return new CPageReqPartitionSvc(pClient, pCore);
}

const ServiceClassInfo kPageReqPartitionSvcInfo = {"CPageReqPartitionSvc", "PageReqPartitionSvc",
                                                   sizeof(CPageReqPartitionSvc), 1, &CreatePageReqPartitionSvc};

constexpr int kTimerSeconds = 3;
constexpr std::int64_t kHoldAfterStartMs = 2999;
constexpr std::uint32_t kMaxResends = 2;
constexpr const char* kDefaultParam = "{\"PageType\":0}";

ISession* FindQuoteSession(IAppCore* pCore) {
    ISessionManager* pManager = pCore ? pCore->GetSessionManager() : nullptr;
    return pManager ? pManager->FindSession("HQSession") : nullptr;
}

std::string JobBody(IJob* pJob) {
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    return std::string(pBody ? pBody : "", pBody && nLength > 0 ? static_cast<std::size_t>(nLength) : 0);
}

// The bytes of a request that must be there before its security is read.
std::size_t KeyBytes(int nFuncID) { return nFuncID == 4651 ? 48 : nFuncID == 4654 ? 28 : 26; }

}  // namespace

const ServiceClassInfo* CPageReqPartitionSvc::ClassInfo() { return &kPageReqPartitionSvcInfo; }
const ServiceClassInfo* CPageReqPartitionSvc::GetClassInfo() { return &kPageReqPartitionSvcInfo; }

CPageReqPartitionSvc::CPageReqPartitionSvc(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "PageReqPartitionSvc") {
    clibSnprintf(m_szCfgHookName, sizeof m_szCfgHookName, "%s", "PageReqPartitionSvc");
    ILocalCfg* pSystem = pCore ? pCore->GetSystemCfg() : nullptr;
    m_bEnabled = pSystem && pSystem->GetInt("HQ", "UsePageAllHQ", -1, false) == 1;
    if (!m_bEnabled) return;
    pCore->AddSessionHook(this);
    m_pMemCacheCfg = pCore->GetMemCacheCfg();
    if (m_pMemCacheCfg) m_pMemCacheCfg->AddCfgHook(this);
    m_dwTimerID = pCore->AddTimer(kTimerSeconds, this, true);
}

CPageReqPartitionSvc::~CPageReqPartitionSvc() {
    if (m_bEnabled && m_pIAppCore) {
        m_pIAppCore->RemoveSessionHook(this);
        if (m_pMemCacheCfg) m_pMemCacheCfg->RemoveCfgHook(this);
        if (m_dwTimerID) m_pIAppCore->KillTimer(m_dwTimerID);
    }
    CAutoLock lock(&m_lock);
    for (CHeld& held : m_held) {
        held.pJob->Release();
        ReleaseIfSet(&held.pSession);
    }
    for (auto& [pJob, page] : m_pageAllJobs) pJob->Release();
}

int CPageReqPartitionSvc::GetHeldCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_held.size());
}

std::string CPageReqPartitionSvc::PageKey() const { return m_strCode + "," + std::to_string(m_nSetcode); }

// ---- Options -------------------------------------------------------------------------

int CPageReqPartitionSvc::SetOptV(const char* pszKey, va_list args) {
    if (!m_bEnabled) return 1;
    if (std::strcmp(Safe(pszKey), "OneStockStart") == 0) {
        const char* pszCode = va_arg(args, const char*);
        int nSetcode = va_arg(args, int);
        int nQuoteLevel = va_arg(args, int);
        const char* pszParam = va_arg(args, const char*);
        return OneStockStart(pszCode, nSetcode, nQuoteLevel, pszParam);
    }
    if (std::strcmp(Safe(pszKey), "OneStockEnd") == 0) return OneStockEnd();
    return 0;
}

int CPageReqPartitionSvc::OneStockStart(const char* pszCode, int nSetcode, int nQuoteLevel, const char* pszParam) {
    {
        CAutoLock lock(&m_lock);
        // The last page still waits for or holds its answer: it stays as it is.
        if (m_bRequestPending || m_bAnswered) return 1;
        m_strCode = Safe(pszCode);
        m_nSetcode = nSetcode;
        m_nQuoteLevel = nQuoteLevel;
        m_strParam = pszParam && *pszParam ? pszParam : kDefaultParam;
        m_nStartMs = AppClockNowMs();
        m_bOneStock = true;
        m_bAnswered = false;
        m_bGivenUp = false;
        m_dwSendCount = 0;
        m_bResent = false;
        ++m_dwPage;
        FWLOG(XLOG_INFO, "PageReqPartitionSvc OneStockStart Code=%s,SetCode=%d,Param=%s", m_strCode.c_str(), m_nSetcode,
              m_strParam.c_str());
    }
    return SendPageAll();
}

int CPageReqPartitionSvc::OneStockEnd() {
    {
        CAutoLock lock(&m_lock);
        FWLOG(XLOG_INFO, "PageReqPartitionSvc OneStockEnd Code=%s,SetCode=%d", m_strCode.c_str(), m_nSetcode);
    }
    if (!FindQuoteSession(m_pIAppCore)) return 1;
    std::deque<CHeld> held;
    {
        CAutoLock lock(&m_lock);
        held.swap(m_held);
        m_answer.clear();
        m_bRequestPending = m_bAnswered = m_bOneStock = m_bGivenUp = false;
        m_nStartMs = 0;
        m_nQuoteLevel = 0;
        m_strCode.clear();
        m_nSetcode = 0;
        m_dwSendCount = 0;
        m_strParam.clear();
        ++m_dwPage;
    }
    const CFailure cancelled{101, 20001, "请求撤销!(PageAll)"};
    for (const CHeld& h : held) Complete(h, "", &cancelled);
    return 0;
}

int CPageReqPartitionSvc::SendPageAll() {
    std::string code, param, key;
    int nSetcode = 0, nQuoteLevel = 0;
    std::uint32_t dwPage = 0;
    {
        CAutoLock lock(&m_lock);
        code = m_strCode;
        param = m_strParam;
        nSetcode = m_nSetcode;
        nQuoteLevel = m_nQuoteLevel;
        dwPage = m_dwPage;
        key = PageKey();
    }
    CJsonRef params(JsonParseText(param.c_str(), 936, 936));
    if (params.Type() == JT_NULL) return 1;
    int nPageType = params.MemberInt("PageType");
    ISession* pSession = FindQuoteSession(m_pIAppCore);
    if (!pSession) return 1;
    std::string request = pageall::BuildRequest(code, nSetcode, nQuoteLevel, nPageType, params);
    IJob* pJob = pSession->CreateJob("CTAJob_Redirect", 0, 5);
    if (!pJob) return 1;
    pJob->Set("ReqNo", pageall::kFuncID);
    pJob->Set("Body", static_cast<const void*>(request.data()), static_cast<int>(request.size()));
    // The other services' hooks let the service's own requests pass.
    pJob->Set("JobDataString", "{\"SelfSend\":\"1\"}");
    pJob->Set("Target", static_cast<int>(CMaintainData::GetTarget(nQuoteLevel, nSetcode)));
    std::uint32_t dwSendCount = 0;
    {
        CAutoLock lock(&m_lock);
        m_nPageType = nPageType;
        m_nKLineType = pageall::RequestKLineType(request);
        pJob->Set("AddRef");
        m_pageAllJobs[pJob] = {key, dwPage};
        dwSendCount = ++m_dwSendCount;
        m_bRequestPending = true;
    }
    int nResult = pSession->Execute(pJob);
    if (nResult != 0) {
        CAutoLock lock(&m_lock);
        if (m_pageAllJobs.erase(pJob) != 0) pJob->Release();
        m_bRequestPending = false;
    }
    FWLOG(XLOG_INFO, "PageReqPartitionSvc OneStockStart 发送全量数据请求 pJob=%p,SendPageAllCount=%u",
          static_cast<void*>(pJob), dwSendCount);
    pJob->Release();
    return 0;
}

// ---- Holding the page's requests ----------------------------------------------------------

bool CPageReqPartitionSvc::BelongsToPage(int nFuncID, const std::string& body) const {
    switch (m_nPageType) {
        case pageall::kQuotePage:
            return nFuncID == 4650 || nFuncID == 4651 || nFuncID == 4653 || nFuncID == 4655 || nFuncID == 4668 ||
                   nFuncID == 4669;
        case pageall::kFiveDayPage: return nFuncID == 4650 || nFuncID == 4651 || nFuncID == 4668 || nFuncID == 4670;
        case pageall::kKLinePage:
            if (nFuncID == 4654) return quoterec::GetU16(body.data(), 26) == m_nKLineType;
            return nFuncID == 4650 || nFuncID == 4651 || nFuncID == 4668;
        default: return false;
    }
}

int CPageReqPartitionSvc::OnSendBefore(ISession* pSession, SessionEvent* pEvent) {
    IJob* pJob = pEvent ? pEvent->pJob : nullptr;
    if (!pJob) return 0;
    const char* pszClass = nullptr;
    int nTarget = 0;
    pJob->Get("ObjClsName", &pszClass);
    pJob->Get("Target", &nTarget);
    const bool bRedirect = std::strcmp(Safe(pszClass), "CTAJob_Redirect") == 0;
    if (!bRedirect || nTarget == 1 || nTarget == 3) return 0;
    int nFuncID = 0;
    pJob->Get("ReqNo", &nFuncID);
    std::string body = JobBody(pJob);
    char szCode[23] = {};
    WORD wSetcode = 0;
    if (body.size() < KeyBytes(nFuncID) || !GetHQReqCodeKey(nFuncID, body.data(), szCode, sizeof szCode, &wSetcode))
        return 0;
    bool bSplit = false;
    {
        CAutoLock lock(&m_lock);
        if (!m_bOneStock) return 0;
        if ((!m_bRequestPending || m_bAnswered) && AppClockNowMs() - m_nStartMs > kHoldAfterStartMs) return 0;
        if (!m_bEnabled || m_bGivenUp) return 0;
        if (m_strCode != szCode || m_nSetcode != wSetcode) return 0;
        if (!BelongsToPage(nFuncID, body)) return 0;
        pJob->Set("AddRef");
        if (pSession) pSession->AddRef();
        m_held.push_back({pJob, pSession});
        FWLOG(XLOG_INFO, "PageReqPartitionSvc  拦截个股首屏请求 pJob=%p,Count=%d", static_cast<void*>(pJob),
              static_cast<int>(m_held.size()));
        bSplit = m_bAnswered;
    }
    if (bSplit) SplitPageAll(pSession);
    return 1;
}

// ---- The page-all answer -------------------------------------------------------------------

void CPageReqPartitionSvc::Adopt(ISession* pSession) {
    if (!pSession || pSession == m_pISession || !m_pIAppCore) return;
    if (IMBClient* pClient = m_pIAppCore->FindClientBySession(pSession)) BindClient(pClient);
}

int CPageReqPartitionSvc::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    IJob* pJob = pEvent ? pEvent->pJob : nullptr;
    if (!pJob) return 0;
    bool bCurrent = false;
    {
        CAutoLock lock(&m_lock);
        auto found = m_pageAllJobs.find(pJob);
        if (found == m_pageAllJobs.end()) return 0;
        bCurrent = found->second.dwPage == m_dwPage && found->second.key == PageKey();
        m_pageAllJobs.erase(found);
    }
    // The reference the map held goes when this event has been handled.
    struct CDrop {
        IJob* pJob;
        ~CDrop() { pJob->Release(); }
    } drop{pJob};
    if (!bCurrent) return 1;
    if (!m_pISession) Adopt(pSession);

    std::string body = JobBody(pJob);
    const char* pszErrInfo = nullptr;
    CFailure failure{0, 0, ""};
    pJob->Get("ErrInfo", &pszErrInfo);
    pJob->Get("ErrCode", &failure.nCode);
    pJob->Get("ErrType", &failure.nType);
    failure.info = Safe(pszErrInfo);

    std::deque<CHeld> held;
    {
        CAutoLock lock(&m_lock);
        const int nLength = static_cast<int>(body.size());
        if (m_bResent && !m_bAnswered && failure.nType != 0) {
            m_bResent = false;
            FWLOG(XLOG_WARN, "PageReqPartitionSvc 数据重发是,丢掉错误应答 pJob=%p,DataLen=%d,nErrorType=%d,ErrInfo=%s",
                  static_cast<void*>(pJob), nLength, failure.nType, failure.info.c_str());
            return 1;
        }
        m_answer = body;
        m_bAnswered = true;
        FWLOG(XLOG_INFO, "PageReqPartitionSvc 全量数据应答 pJob=%p,DataLen=%d,nErrorType=%d,ErrInfo=%s",
              static_cast<void*>(pJob), nLength, failure.nType, failure.info.c_str());
        if (failure.nType == 0 && !pageall::AnswerFits(body)) {
            failure = {-1, -1, "行情主站应答异常"};
            FWLOG(XLOG_WARN, "PageReqPartitionSvc 全量数据应答cuowu pJob=%p,DataLen=%d,nErrorType=%d,ErrInfo=%s",
                  static_cast<void*>(pJob), nLength, failure.nType, failure.info.c_str());
        }
        if (failure.nType != 0) {
            m_bGivenUp = true;
            held.swap(m_held);
        }
    }
    if (failure.nType == 0) {
        SplitPageAll(pSession);
        return 1;
    }
    for (const CHeld& h : held) {
        FWLOG(XLOG_WARN, "PageReqPartitionSvc 拆分全量数cuowu据应答 pJob=%p", static_cast<void*>(h.pJob));
        Complete(h, "", &failure);
    }
    PostRefreshNotice();
    return 1;
}

void CPageReqPartitionSvc::SplitPageAll(ISession* pSession) {
    std::deque<CHeld> held;
    std::string answer;
    int nPageType = 0;
    unsigned nKLineType = 0;
    {
        CAutoLock lock(&m_lock);
        if (!m_bAnswered || m_bGivenUp) return;
        held.swap(m_held);
        answer = m_answer;
        nPageType = m_nPageType;
        nKLineType = m_nKLineType;
    }
    Adopt(pSession);
    const CFailure wrong{101, 20003, "错误请求!"};
    for (const CHeld& h : held) {
        int nFuncID = 0;
        h.pJob->Get("ReqNo", &nFuncID);
        std::string part = pageall::BuildAnswer(nFuncID, nPageType, nKLineType, answer);
        FWLOG(XLOG_INFO, "PageReqPartitionSvc 拆分全量数据应答 pJob=%p,nFuncID=%d,DataLen=%d",
              static_cast<void*>(h.pJob), nFuncID, static_cast<int>(part.size()));
        Complete(h, part, part.empty() ? &wrong : nullptr);
    }
    PostRefreshNotice();
}

void CPageReqPartitionSvc::Complete(const CHeld& held, const std::string& body, const CFailure* pFailure) {
    if (pFailure) {
        held.pJob->Set("ErrType", pFailure->nType);
        held.pJob->Set("ErrCode", pFailure->nCode);
        held.pJob->Set("ErrInfo", pFailure->info.c_str());
    }
    held.pJob->Set("Body", static_cast<const void*>(body.data()), static_cast<int>(body.size()));
    SessionEvent event{SESSION_EVENT_JOB_COMPLETE, held.pSession, held.pJob};
    if (held.pSession) held.pSession->OnRecvAfter(&event, FALSE);
    held.pJob->Release();
    ISession* pSession = held.pSession;
    ReleaseIfSet(&pSession);
}

void CPageReqPartitionSvc::PostRefreshNotice() {
    CJsonRef notice(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    notice.SetMember("OperType", JsonVariantCreateString("ViewRefresh"));
    PostLocalAnswer(notice.Get(), "CacheNotify", "0", 0, "模块数据更新", false);
}

// ---- Network mode and resending ---------------------------------------------------------------

void CPageReqPartitionSvc::OnCfgChange(ILocalCfg*, const char* pszSection, const char* pszKey, const char* pszValue) {
    if (std::strcmp(Safe(pszSection), "Network") != 0 || std::strcmp(Safe(pszKey), "WeakNetwork") != 0) return;
    FWLOG(XLOG_INFO, "通知更改网络模式(WeakNetwork=%s)", Safe(pszValue));
    CAutoLock lock(&m_lock);
    m_bWeakNetwork = std::atol(Safe(pszValue)) != 0;
}

void CPageReqPartitionSvc::OnTimer(DWORD dwTimerID) {
    if (dwTimerID != m_dwTimerID) return;
    {
        CAutoLock lock(&m_lock);
        if (!m_bWeakNetwork || !m_bRequestPending || !m_bOneStock || m_bAnswered || m_bGivenUp ||
            m_dwSendCount > kMaxResends)
            return;
        FWLOG(XLOG_INFO, "PageReqPartitionSvc 重发PageAll m_dwSendPageAllCount =%u", m_dwSendCount);
        m_bResent = true;
    }
    SendPageAll();
}
