// CBehaviorAnalysisSvc: construction from the switches, the options, page
// tracking of the user interface and of desktop records, the timers and
// the login hook.
#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"

#include <strings.h>

#include <cstring>
#include <random>

#include "SessionManager/DataService_FW/BehaviorTime.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kBehaviorAnalysisSvcInfo = {"CBehaviorAnalysisSvc", "BehaviorAnalysisSvc",
                                                   sizeof(CBehaviorAnalysisSvc), 1,
                                                   &CreateDataService<CBehaviorAnalysisSvc>};

constexpr unsigned kDefaultUpGapSeconds = 480;

bool IsCmdOrInit(const char* pszOper) {
    return strcasecmp(Safe(pszOper), "CMD") == 0 || strcasecmp(Safe(pszOper), "Init") == 0;
}

unsigned DefaultRandom() {
    static std::mutex s_lock;
    static std::minstd_rand s_engine(static_cast<unsigned>(BehaviorNow()));
    std::lock_guard<std::mutex> lock(s_lock);
    return static_cast<unsigned>(s_engine());
}

std::atomic<CBehaviorAnalysisSvc::PFN_RANDOM> g_pfnRandom{&DefaultRandom};

}  // namespace

const ServiceClassInfo* CBehaviorAnalysisSvc::ClassInfo() { return &kBehaviorAnalysisSvcInfo; }

const ServiceClassInfo* CBehaviorAnalysisSvc::GetClassInfo() { return &kBehaviorAnalysisSvcInfo; }

CBehaviorAnalysisSvc::PFN_RANDOM CBehaviorAnalysisSvc::SetRandomSource(PFN_RANDOM pfnRandom) {
    return g_pfnRandom.exchange(pfnRandom ? pfnRandom : &DefaultRandom);
}

CBehaviorAnalysisSvc::CBehaviorAnalysisSvc(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "BehaviorAnalysisSvc") {
    ILocalCfg* pSysCfg = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    FWVERIFY(pSysCfg != nullptr, "pSysCfg != NULL");
    if (!pSysCfg) return;
    m_bSync = pSysCfg->GetInt("Public", "BehaviorAnalysisSync", -1, false) == 1;
    m_nCountGapTime = static_cast<unsigned>(pSysCfg->GetInt("Public", "CountGapTime", -1, false));
    if (m_nCountGapTime == 0) m_nCountGapTime = 1;
    m_bPugCount = pSysCfg->GetInt("Public", "PugCount", -1, false) == 1;
    m_nUpGapTime = static_cast<unsigned>(pSysCfg->GetInt("Public", "UpGapTime", -1, false));
    if (m_nUpGapTime == 0) m_nUpGapTime = kDefaultUpGapSeconds;
    m_pCacheCfg = m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, m_pIAppCore->GetTmpPath(), false);
    if (!IsOn()) return;
    OpenStore();
    m_pIAppCore->AddSessionHook(this);
    m_bHooked = true;
    if (m_bSync) {
        m_nUpGapTime += g_pfnRandom.load()() % m_nUpGapTime;
        m_nSyncTimerID = m_pIAppCore->AddTimer(static_cast<int>(m_nUpGapTime), this, true);
    }
    m_nCountTimerID = m_pIAppCore->AddTimer(static_cast<int>(m_nCountGapTime), this, true);
    if (m_pCacheCfg) {
        m_tLastSyncTime = m_pCacheCfg->GetInt("Public", "BehaviorAnalysisLastSyncTime", -1, false);
        m_iLastSyncPost = m_pCacheCfg->GetInt("Public", "BehaviorAnalysisLastSyncPost", -1, false);
    }
    m_iSyncStartIndex = m_iLastSyncPost;
}

CBehaviorAnalysisSvc::~CBehaviorAnalysisSvc() {
    if (m_pIAppCore) {
        if (DWORD dwID = m_nSyncTimerID.exchange(0)) m_pIAppCore->KillTimer(dwID);
        if (DWORD dwID = m_nCountTimerID.exchange(0)) m_pIAppCore->KillTimer(dwID);
        if (m_bHooked) m_pIAppCore->RemoveSessionHook(this);
    }
}

int CBehaviorAnalysisSvc::SetOptV(const char* pszKey, va_list args) {
    if (!IsOn()) return 0;
    const std::string key = Safe(pszKey);
    if (key == "ClientOperInfo") return ClientOperInfo(args);
    if (key == "ClientLoginInfo") {
        const char* pszFuncID = va_arg(args, const char*);
        va_arg(args, const char*);
        const char* pszParam = va_arg(args, const char*);
        SendClientLoginInfo("login", pszFuncID, pszParam);
        return 0;
    }
    if (key == "PCClientOperInfo") {
        AddPCClientOperInfo(va_arg(args, const char*));
        return 0;
    }
    if (key == "Account") {
        m_strAccount = Safe(va_arg(args, const char*));
        return 0;
    }
    if (key == "Clear") return Clear();
    if (key == "RecentBrowsing") {
        const char* pszText = va_arg(args, const char*);
        const int nLength = va_arg(args, int);
        return SetRecentBrowsing(pszText, nLength);
    }
    return CDataServiceBase::SetOptV(pszKey, args);
}

int CBehaviorAnalysisSvc::GetOptV(const char* pszKey, va_list args) {
    const std::string key = Safe(pszKey);
    if (key == "QueryPugByTime" || key == "QueryPugByOpNum") {
        const char* pszPrefix = va_arg(args, const char*);
        char* pBuffer = va_arg(args, char*);
        const int nSize = va_arg(args, int);
        return QueryPug(key.c_str(), pszPrefix, pBuffer, nSize);
    }
    FWLOG(XLOG_WARN, "不存在key=%s", key.c_str());
    return 0;
}

int CBehaviorAnalysisSvc::ClientOperInfo(va_list args) {
    const char* pszPageID = Safe(va_arg(args, const char*));
    const char* pszPageName = Safe(va_arg(args, const char*));
    const char* pszFuncID = Safe(va_arg(args, const char*));
    const char* pszFuncName = Safe(va_arg(args, const char*));
    const char* pszOper = Safe(va_arg(args, const char*));
    const char* pszParam = Safe(va_arg(args, const char*));
    va_arg(args, int);
    const int nChain = va_arg(args, int);
    const char* pszOtherParam = Safe(va_arg(args, const char*));
    const int nPugFlag = va_arg(args, int);
    if (IsCmdOrInit(pszOper)) {
        AddClientOperInfo("Phone", pszPageID, pszPageName, pszFuncID, pszOper, pszParam, 0, pszOtherParam, 1);
        return 0;
    }
    if (!m_strPageID.empty() && !m_strPageName.empty())
        AddClientOperInfo("Phone", m_strLastPageID.c_str(), m_strPageName.c_str(), m_strFuncID.c_str(),
                          m_strOper.c_str(), m_strParam.c_str(), 1, m_strOtherParam.c_str(), 1);
    const std::string previous = m_strPageID;
    m_strPageID = pszPageID;
    m_strPageName = pszPageName;
    m_strFuncID = pszFuncID;
    m_strFuncName = pszFuncName;
    m_strOper = pszOper;
    m_strParam = pszParam;
    m_strOtherParam = pszOtherParam;
    std::string pageID = pszPageID;
    if (nChain == 1 && !previous.empty()) pageID = previous + "|" + pageID;
    m_strLastPageID = pageID;
    AddClientOperInfo("Phone", pageID.c_str(), pszPageName, pszFuncID, pszOper, pszParam, 0, pszOtherParam,
                      nPugFlag == 1 ? 1 : 0);
    return 0;
}

void CBehaviorAnalysisSvc::AddPCClientOperInfo(const char* pszText) {
    CJsonRef record(JsonParseText(Safe(pszText), 936, 936));
    const TClibStr operType = record.MemberText("OperType");
    const TClibStr funcType = record.MemberText("FuncType");
    const TClibStr pageID = record.MemberText("PageID");
    const TClibStr pageName = record.MemberText("PageName");
    const TClibStr funcID = record.MemberText("FuncID");
    const TClibStr operParam = record.MemberText("OperParam");
    const TClibStr staticInfo = record.MemberText("StaticInfo");
    if (IsCmdOrInit(operType.Str())) {
        AddClientOperInfo(funcType.Str(), pageID.Str(), pageName.Str(), funcID.Str(), operType.Str(), operParam.Str(),
                          0, staticInfo.Str(), 1);
        return;
    }
    if (std::strcmp(funcType.Str(), "Login") == 0) {
        SendClientLoginInfo(pageID.Str(), funcID.Str(), operParam.Str());
        return;
    }
    auto last = m_mapPCLastOper.find(funcType.Str());
    if (last != m_mapPCLastOper.end()) {
        CJsonRef previous(JsonParseText(last->second.c_str(), 936, 936));
        AddClientOperInfo(previous.MemberText("FuncType").Str(), previous.MemberText("PageID").Str(),
                          previous.MemberText("PageName").Str(), previous.MemberText("FuncID").Str(), "PageChange",
                          previous.MemberText("OperParam").Str(), 1, previous.MemberText("StaticInfo").Str(), 1);
    }
    AddClientOperInfo(funcType.Str(), pageID.Str(), pageName.Str(), funcID.Str(), "PageChange", operParam.Str(), 0,
                      staticInfo.Str(), 1);
    m_mapPCLastOper[funcType.Str()] = Safe(pszText);
}

int CBehaviorAnalysisSvc::OnSessionLoginSuccess(ISession* pSession) {
    if (!pSession) return 0;
    pSession->AddRef();
    if (strcasecmp(Safe(pSession->GetSessionName()), "HQSession") == 0) m_bReConnect = true;
    pSession->Release();
    return 0;
}

void CBehaviorAnalysisSvc::OnTimer(DWORD dwTimerID) {
    if (dwTimerID == 0) return;
    if (dwTimerID == m_nSyncTimerID && BehaviorNow() - m_tLastSyncTime > static_cast<std::int64_t>(m_nUpGapTime))
        SyncNextBatch();
    if (dwTimerID == m_nCountTimerID) CloseAndTrim();
}

void CBehaviorAnalysisSvc::OnAnswer(kiv::taapi::IJob* pJob, const char*, const char* pszName, const char* pBody,
                                    int nBodyLength, std::int64_t) {
    if (std::strcmp(Safe(pszName), "UBA:client_op_info") == 0) OnSyncAnswer(pJob, pBody, nBodyLength);
}

bool CBehaviorAnalysisSvc::OnError(kiv::taapi::IJob* pJob, const char*, const char*, int, const char*, std::int64_t) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_mapInFlight.erase(pJob);
    return true;
}
