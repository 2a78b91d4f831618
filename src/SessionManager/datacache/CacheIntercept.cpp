// CDataCache: construction and configuration, the options, and the
// interception of jobs before they are sent.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "SessionManager/DataCache.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "taapi/taapi.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;

namespace {

// Jobs about to be sent are answered from the cache, merged with an identical request under way,
// or passed on. OnSendBefore filters out what cannot be cached, Intercept builds the request key
// and chooses, and SendJob registers the jobs that really go out so that OnRecvAfter can find
// them. From OnSendBefore, 0 lets a job go its way and 1 means it has been taken over here.
// m_lockBatch is not recursive, so it is held in short blocks and released before AddMergeReq or a
// session is called.
XLog* InterceptLog() { return &XLog::Cache(); }

// A text property of a job; empty when absent.
std::string JobText(kiv::taapi::IJob* pJob, const char* pszKey) {
    const char* pszValue = nullptr;
    pJob->Get(pszKey, &pszValue);
    return Safe(pszValue);
}

int JobInt(kiv::taapi::IJob* pJob, const char* pszKey) {
    int nValue = 0;
    pJob->Get(pszKey, &nValue);
    return nValue;
}

// Reads four bytes, lowest first, at any alignment: 01 02 00 00 gives 513. The top byte is widened
// before its shift because a shift by 24 could reach the sign bit of an int.
DWORD ReadDWord(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
}

// "隐藏页面请求,且无缓存数据" in GBK: the error text of a hidden-page request
// without a cached answer.
constexpr const char* kHiddenNoCacheText =
    "\xD2\xFE\xB2\xD8\xD2\xB3\xC3\xE6\xC7\xEB\xC7\xF3,\xC7\xD2\xCE\xDE\xBB\xBA\xB4\xE6\xCA\xFD\xBE\xDD";
constexpr int kHiddenNoCacheCode = 200002;
constexpr int kHiddenNoCacheType = 102;

constexpr std::int64_t kDefaultFreshMs = 2000;

// Milliseconds an answer stays fresh. Being in this table also makes a function cacheable, and
// entries from NeedCache are read later and replace these.
const struct {
    const char* pszKey;
    std::int64_t nTimeOutMs;
} kBuiltInTimeOuts[] = {
    {"CTAJob_Redirect.*", 2000},
    {"4630", 600000},
    {"4631", 600000},
    {"4632", 600000},
    {"4633", 600000},
    {"4640", 30000},
    {"4641", 30000},
    {"4650", 3000},
    {"4651", 4000},
    {"4652", 5000},
    {"4653", 5000},
    {"4654", 30000},
    {"4655", 3000},
    {"4657", 30000},
    {"4658", 600000},
    {"4659", 600000},
    {"4669", 5000},
    {"4670", 30000},
    {"4668", 120000},
};

// The lookups use dots, so "AB:CD" is looked up as "AB.CD". Keys from NeedCache are stored as
// written and match only in the dot form.
std::string DotKey(std::string strKey) {
    for (char& ch : strKey) {
        if (ch == ':') ch = '.';
    }
    return strKey;
}

}  // namespace

// ---- Registry record -------------------------------------------------------------

const ServiceClassInfo* CDataCache::ClassInfo() {
    static const ServiceClassInfo s_info = {"CDataCache", "DataCache", sizeof(CDataCache), 1, &CDataCache::Create};
    return &s_info;
}

IDataService* CDataCache::Create(IMBClient*, IAppCore* pCore) { return new CDataCache(nullptr, pCore); }

// ---- Construction ------------------------------------------------------------------

CDataCache::CDataCache(IMBClient*, IAppCore* pCore) : CDataServiceBase(nullptr, pCore, "DataCache") {
    clibSnprintf(m_szCfgHookName, sizeof m_szCfgHookName, "%s", "DataCache");
    m_nLastBatchTime = m_nLastReqTime = AppClockNowMs();
    ILocalCfg* pSystemCfg = pCore ? pCore->GetSystemCfg() : nullptr;
    int nLogLevel = pSystemCfg ? pSystemCfg->GetInt("Public", "LogLevel", -1, false) : 0;
    XLog::Cache().Open(nLogLevel, pCore ? pCore->GetLogPath() : "", "DataCache.log", 0);
    // On only when the setting reads exactly 1; without a core or its system configuration the
    // cache is off.
    m_bUseCache = pSystemCfg && pSystemCfg->GetInt("Public", "UserNewCache", -1, false) == 1;
    m_strDbPath = std::string(pCore ? Safe(pCore->GetTmpPath()) : "") + "CacheData.db";

    DbScope scope(this);
    XLOG(InterceptLog(), XLOG_INFO, "sqlite3_threadsafe=%d", CppSQLite3DB::threadSafe());
    // The database is opened even with the cache off; the hooks, the timer and the answer
    // statements depend on the switch.
    OpenDatabase();
    if (m_bUseCache && pCore) {
        pCore->AddSessionHook(this);
        if (ILocalCfg* pMemCache = pCore->GetMemCacheCfg()) {
            pMemCache->AddCfgHook(this);
            m_pMemCacheCfg = pMemCache;
        }
        m_dwTimerID = pCore->AddTimer(1, &m_timer, true);
        // A database error goes to OnDbException instead of leaving the constructor. An exception
        // that left it would skip the destructor, and the hooks just added would point to a dead
        // object.
        try {
            CompileAnswerStatements();
        } catch (const CppSQLite3Exception& e) {
            OnDbException(e);
        }
    }
    ReadConfig();
    IDataService* pMaintain = pCore ? pCore->GetDataService(nullptr, "HQDataMaintainSvr") : nullptr;
    // May be null here if the service does not exist yet; IsHidePageReq asks for it again.
    m_pHQDataMaintainSvr = pMaintain;
    FWVERIFY(pMaintain != nullptr, "m_pHQDataMaintainSvr != NULL");
}

void CDataCache::ReadConfig() {
    ILocalCfg* pSystemCfg = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    if (!pSystemCfg) return;
    int nAverage = pSystemCfg->GetInt("HQ/ShortLink", "AverageUseTime", -1, false);
    // A setting of 0 selects 300 ms, the limit that OnRecvAfter compares the mean answer time
    // with.
    m_dwAverageUseTime = nAverage == 0 ? 300u : static_cast<DWORD>(nAverage);
    for (const auto& entry : kBuiltInTimeOuts) m_mapFuncTimeOut[entry.pszKey] = entry.nTimeOutMs;

    char szNeedCache[1024] = {};
    pSystemCfg->GetString("Public", "NeedCache", szNeedCache, sizeof szNeedCache, -1, false);
    // Fields count from 1. "4630,1000;AB.*,5000" sets 4630 to 1000 ms instead of 600000 and makes
    // the names under "AB." cacheable. An empty entry ends the loop, so what follows ";;" is not
    // read. A time of 0 stays cacheable, and IsExpired then uses 2000 ms.
    for (int n = 1;; ++n) {
        char szEntry[64];
        clibGetFieldByChar(szNeedCache, szEntry, sizeof szEntry, n, ';');
        if (!szEntry[0]) break;
        char szName[64], szTimeOut[64];
        clibGetFieldByChar(szEntry, szName, sizeof szName, 1, ',');
        clibGetFieldByChar(szEntry, szTimeOut, sizeof szTimeOut, 2, ',');
        m_mapFuncTimeOut[szName] = std::atoll(szTimeOut);
    }
}

CDataCache::~CDataCache() {
    if (m_pIAppCore) {
        // Timer and hooks go first, so that the core stops calling this object before its maps are
        // emptied and the database is closed.
        if (m_dwTimerID) m_pIAppCore->KillTimer(m_dwTimerID);
        m_pIAppCore->RemoveSessionHook(this);
    }
    if (m_pMemCacheCfg) m_pMemCacheCfg->RemoveCfgHook(this);
    std::unordered_map<std::string, std::shared_ptr<CMergeReqInfo>> merges;
    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        m_mapFuncTimeOut.clear();
        m_mapJob2CInfo.clear();
        m_mapFrameInfo.clear();
        merges.swap(m_mapMergeReq);
    }
    for (auto& [strKey, pMerge] : merges) {
        for (const CMergeReqInfo::Waiting& waiting : pMerge->arWaiting) {
            waiting.pJob->Release();
            waiting.pSession->Release();
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_lockDB);
    // Writes still held in an open batch are committed before the database closes; an uncommitted
    // SQLite transaction would be lost.
    CommitBatchWrite();
    CloseDatabase();
}

// ---- Options -------------------------------------------------------------------------

int CDataCache::GetOptV(const char* pszKey, va_list args) {
    std::string strKey = Safe(pszKey);
    if (strKey == "GetBatchID") {
        int* pnBatchID = va_arg(args, int*);
        // Asking for the number counts as a request of the batch: it moves the last request time
        // and the reuse count on.
        DWORD dwBatchID = NextBatchID();
        if (pnBatchID) *pnBatchID = static_cast<int>(dwBatchID);
        return 0;
    }
    if (strKey == "GetHQCacheData") {
        // The caller must pass exactly these types in this order, as va_arg cannot check them.
        // They are read into locals first, because inside one argument list the order of
        // evaluation is unspecified.
        int nFuncID = va_arg(args, int);
        const char* pszCodeKey = va_arg(args, const char*);
        char* pBuffer = va_arg(args, char*);
        unsigned* pnLength = va_arg(args, unsigned*);
        return GetHQCacheData(nFuncID, pszCodeKey, pBuffer, pnLength);
    }
    if (strKey == "GetKeyDataCache") {
        const char* pszKeyText = va_arg(args, const char*);
        const char* pszType = va_arg(args, const char*);
        char* pBuffer = va_arg(args, char*);
        int nSize = va_arg(args, int);
        return GetKeyData(pszKeyText, pszType, pBuffer, nSize);
    }
    return 0;
}

int CDataCache::SetOptV(const char* pszKey, va_list args) {
    std::string strKey = Safe(pszKey);
    if (strKey == "ClearCache") return ClearTables();
    if (strKey == "SetKeyDataCache") {
        const char* pszKeyText = va_arg(args, const char*);
        const char* pszType = va_arg(args, const char*);
        const char* pszData = va_arg(args, const char*);
        return SetKeyData(pszKeyText, pszType, pszData);
    }
    return 0;
}

// ---- Hooks ------------------------------------------------------------------------------

int CDataCache::OnSessionLoginSuccess(ISession* pSession) {
    if (pSession && strcasecmp(Safe(pSession->GetSessionName()), "HQSession") == 0) m_nWeakNetwork = 0;
    return 0;
}

void CDataCache::OnCfgChange(ILocalCfg*, const char* pszSection, const char* pszKey, const char* pszValue) {
    if (std::strcmp(Safe(pszSection), "Network") != 0 || std::strcmp(Safe(pszKey), "WeakNetwork") != 0) return;
    std::lock_guard<std::mutex> lock(m_lockBatch);
    XLOG(InterceptLog(), XLOG_INFO, "通知更改网络模式(WeakNetwork=%s)", Safe(pszValue));
    // Text without leading digits reads 0. Only 1 counts as weak mode in Intercept and
    // OnRecvAfter, so any other number acts as normal mode.
    m_nWeakNetwork = std::atoi(Safe(pszValue));
}

// An empty key means that the job is not intercepted. Redirect jobs are known by their request
// number, except 4680, which is passed on; TQL jobs are known by name.
std::string CDataCache::GetFunctionKey(kiv::taapi::IJob* pJob, const std::string& strClass) {
    if (strClass == "CTAJob_Redirect") {
        int nReqNo = JobInt(pJob, "ReqNo");
        return nReqNo == 4680 ? std::string() : std::to_string(nReqNo);
    }
    if (strClass == "CTAJob_InetTQL") return JobText(pJob, "Name");
    return std::string();
}

// Tries the exact key, then the part before the first dot with ".*": "AB:CD.EF" tries "AB.CD.EF",
// then "AB.*". A key without a dot tries ".*", so a plain number needs its own entry unless that
// one is configured.
bool CDataCache::IsCacheable(const std::string& strFuncKey) {
    std::string strKey = DotKey(strFuncKey);
    if (m_mapFuncTimeOut.count(strKey)) return true;
    std::size_t nDot = strKey.find('.');
    std::string strWildcard = (nDot == std::string::npos ? std::string() : strKey.substr(0, nDot)) + ".*";
    return m_mapFuncTimeOut.count(strWildcard) != 0;
}

int CDataCache::OnSendBefore(ISession* pSession, SessionEvent* pEvent) {
    if (!pEvent || !pEvent->pJob) {
        FWVERIFY(false, "pEvent->pIJob != NULL");
        return 0;
    }
    TReferHold<ISession> sessionHold(pSession);
    kiv::taapi::IJob* pJob = pEvent->pJob;
    std::string strClass = JobText(pJob, "ObjClsName");
    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        // A job that SendJob has registered passes untouched. Refresh jobs are registered before
        // Execute, so one is not intercepted again if sending it leads back here.
        if (m_mapJob2CInfo.count(pJob)) return 0;
    }
    std::string strFuncKey = GetFunctionKey(pJob, strClass);
    if (strFuncKey.empty() || !m_bUseCache || !IsCacheable(strFuncKey)) return 0;
    return Intercept(pSession, pEvent, strClass, strFuncKey);
}

// ---- Interception -------------------------------------------------------------------

int CDataCache::Intercept(ISession* pSession, SessionEvent* pEvent, const std::string& strClass,
                          const std::string& strFuncKey) {
    TReferHold<ISession> sessionHold(pSession);
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pBody = nullptr;
    int nLength = 0;
    pJob->Get("Body", &pBody, &nLength);
    if (!pBody || nLength < 0) nLength = 0;

    CCacheReqInfo info{};
    info.nReqTime = AppClockNowMs();
    clibSnprintf(info.szFuncKey, sizeof info.szFuncKey, "%s", strFuncKey.c_str());
    info.dwBatchID = NextBatchID();
    info.nTarget = strClass == "CTAJob_Redirect" ? JobInt(pJob, "Target") : 0;
    const int nFuncID = std::atoi(strFuncKey.c_str());
    // The fixed offsets below are read through request.bytes, since pBody may be null or shorter
    // than they need.
    PaddedRequest request(pBody, nLength);
    WORD wSetCode = 0;
    if (GetHQReqCodeKey(nFuncID, request.bytes, info.szCode, sizeof info.szCode, &wSetCode))
        info.nSetCode = static_cast<short>(wSetCode);
    char szMD5[33];
    MD5HexOfBuffer(pBody, nLength, szMD5);
    // The target is part of the key, so the same body sent to another target has its own record.
    // TQL jobs have target 0 and a key that ends in "_0".
    clibSnprintf(info.szReqKey, sizeof info.szReqKey, "%s_%d", szMD5, info.nTarget);

    if (nFuncID == 4650) {
        XLOG(InterceptLog(), XLOG_INFO,
             "4650----code=%.22s,has_hqinfo=%d,has_extinfo=%d,has_statinfo=%d,has_cwinfo=%d,has_bspnum=%d",
             request.bytes + 4, static_cast<signed char>(request.bytes[26]),
             static_cast<signed char>(request.bytes[27]), static_cast<signed char>(request.bytes[28]),
             static_cast<signed char>(request.bytes[29]), static_cast<signed char>(request.bytes[31]));
    } else if (nFuncID == 4651 && request.bytes[22] == 1 && request.bytes[23] == 0) {
        XLOG(InterceptLog(), XLOG_INFO, "4651----code=%s,mars1=%x,marks2=%x", info.szCode, ReadDWord(request.bytes + 2),
             ReadDWord(request.bytes + 6));
    }
    XLOG(InterceptLog(), XLOG_INFO, "GetKey FuncID=%s,code=%s, MD5=%s", info.szFuncKey, info.szCode, info.szReqKey);

    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        // The first job of a batch creates the frame, and a later one does so again if OnRecvAfter
        // has dropped it meanwhile. JobTotalNum counts jobs answered from the cache or merged as
        // well; SendNum counts only those sent.
        std::shared_ptr<CPageFrameInfo>& pFrame = m_mapFrameInfo[info.dwBatchID];
        if (!pFrame) {
            pFrame = std::make_shared<CPageFrameInfo>();
            pFrame->StartRefresh = static_cast<std::uint64_t>(AppClockNowMs());
            pFrame->BatchID = info.dwBatchID;
        }
        ++pFrame->JobTotalNum;
    }

    CCacheRecord record(this);
    record.QueryCache(info.szReqKey, info.szFuncKey);
    record.ReqData.assign(pBody, pBody + nLength);
    XLOG(InterceptLog(), XLOG_INFO, "原始请求 FuncID=%s,code=%s, MD5=%s,pIJob=%p", info.szFuncKey, info.szCode,
         info.szReqKey, static_cast<void*>(pJob));

    const bool bHidden = IsHidePageReq(info);
    const bool bExpired = IsExpired(strClass, strFuncKey, info, record);
    const bool bCached = !record.AnsData.empty();
    const bool bConnected = pSession && pSession->IsConnected();
    const bool bWeak = m_nWeakNetwork.load() == 1;

    // A cached answer serves while it is fresh, or at any age when the session is not connected. A
    // 4650 answer 5000 ms old, against a limit of 3000, is given back here without a connection,
    // but goes on to the tests below with one.
    if (bCached && (!bExpired || !bConnected)) return AnswerFromCache(pSession, pJob, info, record, bHidden);
    // In weak mode a hidden page sends nothing: it gets the expired answer if there is one,
    // otherwise the error set by AnswerFromCache.
    if (bHidden && bWeak) return AnswerFromCache(pSession, pJob, info, record, bHidden);
    // A cached answer that gets this far is expired and the session is connected. In weak mode the
    // caller gets the old answer at once, and a second job fetches the new one.
    if ((bWeak || !bConnected) && bCached) {
        // Created before the job's Body is replaced by the answer, since it takes over the request
        // body.
        kiv::taapi::IJob* pRefresh = CreateRefreshJob(pSession, strFuncKey, strClass, pJob, pBody, nLength);
        XLOG(InterceptLog(), XLOG_INFO, "弱网络模式下,且是链接状态,则先应该缓存数据(Key=%s,Func=%s,JobRefresh=%p)",
             info.szReqKey, info.szFuncKey, static_cast<void*>(pRefresh));
        pJob->Set("Body", record.AnsData.data(), static_cast<int>(record.AnsData.size()));
        MarkCacheFlag(pJob);
        SessionEvent answer{SESSION_EVENT_JOB_COMPLETE, pSession, pJob};
        pSession->OnRecvAfter(&answer, FALSE);
        if (!pRefresh) return 1;
        CCacheReqInfo refreshInfo = info;
        refreshInfo.bRefresh = true;
        SendJob(pSession, pEvent->nEvent, pRefresh, pJob, refreshInfo, record, pBody, nLength);
        return 1;
    }
    return SendJob(pSession, pEvent->nEvent, pJob, pJob, info, record, pBody, nLength);
}

bool CDataCache::IsExpired(const std::string& strClass, const std::string& strFuncKey, const CCacheReqInfo& info,
                           const CCacheRecord& record) {
    std::string strKey = DotKey(strFuncKey);
    std::int64_t nTimeOut = 0;
    auto found = m_mapFuncTimeOut.find(strKey);
    // A Redirect number without an entry of its own falls back to "CTAJob_Redirect.*", a dotted
    // name to its first part. A name without a dot is looked up again as it is and ends with the
    // default.
    if (found == m_mapFuncTimeOut.end()) {
        std::string strWildcard;
        if (strClass == "CTAJob_Redirect") {
            strWildcard = "CTAJob_Redirect.*";
        } else {
            std::size_t nDot = strKey.find('.');
            strWildcard = nDot != std::string::npos && nDot > 0 ? strKey.substr(0, nDot) + ".*" : strKey;
        }
        found = m_mapFuncTimeOut.find(strWildcard);
    }
    if (found != m_mapFuncTimeOut.end()) nTimeOut = found->second;
    if (nTimeOut == 0) nTimeOut = kDefaultFreshMs;
    // The age must exceed the limit: for 4650 with 3000 ms, a record 3000 ms old is still fresh
    // and one 3001 ms old is expired.
    bool bExpired = AppClockNowMs() - record.UpdateTime > nTimeOut;
    if (!bExpired) {
        XLOG(InterceptLog(), XLOG_INFO, "Func=%s 未超时,使用缓存数据（MD=%s,Code=%s,SetCode=%d）", info.szFuncKey,
             info.szReqKey, info.szCode, info.nSetCode);
    }
    return bExpired;
}

// A request counts as hidden when IfSubscribeStock gives 0 and IfCurPageStock does not, both asked
// with "code,set code". Without the service no request is hidden. While the pointer is null, the
// service is looked up on each call.
bool CDataCache::IsHidePageReq(const CCacheReqInfo& info) {
    IDataService* pMaintain = m_pHQDataMaintainSvr.load();
    if (!pMaintain && m_pIAppCore) {
        pMaintain = m_pIAppCore->GetDataService(nullptr, "HQDataMaintainSvr");
        m_pHQDataMaintainSvr = pMaintain;
    }
    if (!pMaintain) return false;
    char szKey[64];
    clibSnprintf(szKey, sizeof szKey, "%s,%d", info.szCode, info.nSetCode);
    if (pMaintain->GetOpt("IfSubscribeStock", szKey) != 0) return false;
    return pMaintain->GetOpt("IfCurPageStock", szKey) != 0;
}

int CDataCache::AnswerFromCache(ISession* pSession, kiv::taapi::IJob* pJob, const CCacheReqInfo& info,
                                const CCacheRecord& record, bool bHidden) {
    const bool bCached = !record.AnsData.empty();
    XLOG(InterceptLog(), XLOG_INFO, "缓存未超时,直接应答缓存数据(ReqNo=%s;REQMD5=%s,HidePageReq=%d)", info.szFuncKey,
         info.szReqKey, bHidden ? 1 : 0);
    // Intercept comes here with cached data or with a hidden request, so the Body branch has data
    // to give.
    if (bHidden && !bCached) {
        pJob->Set("ErrInfo", kHiddenNoCacheText);
        pJob->Set("ErrCode", kHiddenNoCacheCode);
        pJob->Set("ErrType", kHiddenNoCacheType);
    } else {
        pJob->Set("Body", record.AnsData.data(), static_cast<int>(record.AnsData.size()));
    }
    MarkCacheFlag(pJob);
    SessionEvent answer{SESSION_EVENT_JOB_COMPLETE, pSession, pJob};
    pSession->OnRecvAfter(&answer, FALSE);
    // Locked only after OnRecvAfter has returned, as that call may run code that comes back into
    // this class.
    std::lock_guard<std::mutex> lock(m_lockBatch);
    if (CPageFrameInfo* pFrame = FindFrame(info.dwBatchID)) ++pFrame->CacheTimeInRetNum;
    return 1;
}

kiv::taapi::IJob* CDataCache::CreateRefreshJob(ISession* pSession, const std::string& strFuncKey,
                                               const std::string& strClass, kiv::taapi::IJob* pJob, const char* pBody,
                                               int nLength) {
    // The caller owns the new job, and SendJob releases it on both of its paths. It gets the same
    // target, function and body as the original, the parts that make up the record's key, so its
    // answer refreshes the same record.
    kiv::taapi::IJob* pRefresh = pSession->CreateJob(strClass.c_str(), 0, 5);
    if (!pRefresh) return nullptr;
    if (strClass == "CTAJob_Redirect") {
        pRefresh->Set("Target", JobInt(pJob, "Target"));
        pRefresh->Set("ReqNo", std::atoi(strFuncKey.c_str()));
    } else if (strClass == "CTAJob_InetTQL") {
        pRefresh->Set("Name", strFuncKey.c_str());
    } else {
        FWVERIFY(false, "FALSE");
    }
    pRefresh->Set("Body", pBody ? pBody : "", nLength);
    pRefresh->Set("JobDataString", "{\"CacheReq\":1}");
    return pRefresh;
}

int CDataCache::SendJob(ISession* pSession, int nEvent, kiv::taapi::IJob* pJob, kiv::taapi::IJob* pRequestJob,
                        CCacheReqInfo info, const CCacheRecord& record, const char* pBody, int nLength) {
    SessionEvent event{nEvent, pSession, pJob};
    if (AddMergeReq(&event, info) == 1) {
        {
            std::lock_guard<std::mutex> lock(m_lockBatch);
            if (CPageFrameInfo* pFrame = FindFrame(info.dwBatchID)) ++pFrame->MergeReqNum;
        }
        XLOG(InterceptLog(), XLOG_INFO, "Func=%s 拦截请求 （MD=%s,Code=%s,SetCode=%d,pJob=%p）", info.szFuncKey,
             info.szReqKey, info.szCode, info.nSetCode, static_cast<void*>(pRequestJob));
        // The waiting list holds its own reference; this one belongs to the creation of the
        // refresh job.
        if (info.bRefresh) pJob->Release();
        return 1;
    }
    // Only a request that QueryCache did not find is inserted, so a repeated request does not add
    // a second row.
    if (!record.Found) {
        BeginBatchWrite();
        CCacheRecord inserted(this);
        inserted.InsertRequest(info, info.szFuncKey, pBody, nLength);
    }
    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        if (CPageFrameInfo* pFrame = FindFrame(info.dwBatchID)) {
            if (info.bRefresh) ++pFrame->CacheDirectRetNum;
            ++pFrame->SendNum;
            LogFrame(
                "页面帧情况记录(Key=%s,Func=%s,BatchID=%d,StartRefresh=%llu,RefreshCpl=%llu,"
                "CacheDirectRetNum=%d,CacheTimeInRetNum=%d,JobTotalNum=%d,SendNum=%d,"
                "MergeReqNum=%d,RevcNum=%d,AllReqUseTime=%llu)",
                info, *pFrame);
        }
        // Registered before the job is sent; otherwise a quick answer could reach OnRecvAfter
        // first and be let through without being stored.
        m_mapJob2CInfo[pJob] = info;
        XLOG(InterceptLog(), XLOG_INFO, "m_mapJob2CInfo.SetAt------ JobP=%p", static_cast<void*>(pJob));
    }
    if (!info.bRefresh) {
        XLOG(InterceptLog(), XLOG_INFO, "未拦截请求 FuncID=%s,code=%s, MD5=%s,pIJob=%p", info.szFuncKey, info.szCode,
             info.szReqKey, static_cast<void*>(pJob));
        // 0 lets the caller's own job be sent on its normal way. A refresh job has no such sender,
        // so it is executed below.
        return 0;
    }
    XLOG(InterceptLog(), XLOG_INFO, "发送后台数据刷新(Key=%s,ReqNo=%s)", info.szReqKey, info.szFuncKey);
    pSession->Execute(pJob);
    pJob->Release();
    XLOG(InterceptLog(), XLOG_INFO, "Func=%s 拦截请求3 （MD=%s,Code=%s,SetCode=%d,pJob=%p）", info.szFuncKey,
         info.szReqKey, info.szCode, info.nSetCode, static_cast<void*>(pRequestJob));
    return 1;
}

void CDataCache::MarkCacheFlag(kiv::taapi::IJob* pJob) {
    std::string strData = JobText(pJob, "JobDataString");
    JsonVariant* hRoot = strData.empty() ? nullptr : JsonParseText(strData.c_str(), 936, 936);
    // Only an object can carry the flag beside its members: any other job
    // data (none, malformed, null, an array, a scalar) gives way to the flag.
    if (JsonVariantGetType(hRoot) == JT_OBJECT) {
        // Members already there stay: {"AB":7} keeps AB and gains CacheFlag with the value 1.
        JsonVariant* hFlag = JsonVariantCreateInt(1);
        JsonVariantSetByName(hRoot, "CacheFlag", hFlag);
        JsonVariantRelease(hFlag);
        TClibStr strText;
        JsonVariantToString(hRoot, TRUE, strText);
        pJob->Set("JobDataString", strText.Str());
    } else {
        pJob->Set("JobDataString", "{\"CacheFlag\":1}");
    }
    JsonVariantRelease(hRoot);
}

// The caller must hold m_lockBatch, and the pointer is good only until it is released, since
// another thread may then erase the frame. Null when the frame is already gone.
CPageFrameInfo* CDataCache::FindFrame(DWORD dwBatchID) {
    auto found = m_mapFrameInfo.find(dwBatchID);
    return found == m_mapFrameInfo.end() ? nullptr : found->second.get();
}

// The caller's format must take the values in exactly this order: two strings, the batch number,
// two 64-bit times, six counts and the 64-bit total. MergeReqNum comes before RevcNum. Callers
// hold m_lockBatch, so the counts belong together.
void CDataCache::LogFrame(const char* pszFormat, const CCacheReqInfo& info, const CPageFrameInfo& frame) {
    XLOG(InterceptLog(), XLOG_INFO, pszFormat, info.szReqKey, info.szFuncKey, static_cast<int>(frame.BatchID),
         static_cast<unsigned long long>(frame.StartRefresh), static_cast<unsigned long long>(frame.RefreshCpl),
         frame.CacheDirectRetNum, frame.CacheTimeInRetNum, frame.JobTotalNum, frame.SendNum, frame.MergeReqNum,
         frame.RevcNum, static_cast<unsigned long long>(frame.AllReqUseTime));
}

// Counts jobs that SendJob registered and OnRecvAfter has not seen yet, refresh jobs included;
// merged jobs that wait are not in this map.
int CDataCache::GetPendingJobCount() {
    std::lock_guard<std::mutex> lock(m_lockBatch);
    return static_cast<int>(m_mapJob2CInfo.size());
}
