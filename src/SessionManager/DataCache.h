// CDataCache: the answer cache, the data service "DataCache" that sits in
// every session's path and keeps the answers of quote and TQL requests in
// the SQLite database "CacheData.db" of the core's temporary folder, beside
// a small key/value store.
//
// Before a session sends a job, the cache may answer it at once from the
// database, join it to an identical request of the same batch that is
// already on the way, answer it from the database and send a copy in the
// background (weak-network mode), or let it go and remember it; when the
// answer arrives the cache stores it, answers the requests that waited for
// it and lets it go on to the host. Which function keys are cached and how
// long their answers stay fresh comes from a built-in table and
// Public/NeedCache; the cache works only when Public/UserNewCache is 1
// (otherwise it opens its database and answers its options, but hooks into
// nothing).
//
// The database: tables t_defcacheNewEx (answers), t_key_cache (key values),
// t_defcacheNew (an older answer table, only ever cleared), eight statements
// compiled once. Every value reaches SQLite as a bound parameter. The rows of
// the requests let go are written in one transaction, committed on the merge
// timer's next tick. A database
// that cannot be opened or read, or that turns out corrupt, is moved aside
// (to "CacheData.db.bad") and created anew; when even that fails the cache
// runs without a database: lookups find nothing and stores fail, and every
// request goes to the network.
//
// Requests that joined an identical one wait for its answer; when that
// answer has not come within the first request's job time-out (8,000 ms
// when it has none) plus 2,000 ms, they are answered with the time-out error
// (error type 7, code 10001), so none is left hanging.
//
// Options: GetOpt "GetBatchID" (int*) -> 0; "GetHQCacheData" (int function,
// const char* code key "%s,%d,%d", char* buffer, unsigned* in size / out
// length) -> 0 with the answer copied, 1 when none is stored or it does not
// fit (length unchanged); "GetKeyDataCache" (const char* key, const char*
// type, char* buffer, int size) -> 1, at most size bytes copied without a
// terminator; other keys -> 0. SetOpt "ClearCache" () -> 0 (empties the
// tables); "SetKeyDataCache" (const char* key, const char* type, const char*
// data) -> 0; other keys -> 0, nothing done.
//
// Thread-safety: OnSendBefore runs on the thread that submits a job (the
// host's main thread), OnRecvAfter on engine threads, the options and the
// merge time-out timer on the host's main thread, OnCfgChange on the thread
// that writes the memory-cache configuration. The batch lock guards the job
// map, the batches, the page frames and the merge records; the database lock
// guards the connection and the statements. The two are never held
// together, and neither is held while a session is called.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/appcore/ILocalCfg.h"
#include "SessionManager/datacache/CppSQLite3.h"

class CDataCache;

// The request record of an intercepted job, copied whole into the job map.
struct CCacheReqInfo {
    char szReqKey[64];   // "%s_%d": MD5 hex of the body, target
    char szFuncKey[64];  // function key, at most 63 characters
    char szCode[32];     // the security's code; empty when none
    short nSetCode;      // its market; 0 when none
    DWORD dwBatchID;
    std::int64_t nReqTime;  // ms since 1970 when the cache saw the request
    bool bRefresh;          // a background refresh job of the cache
    int nTarget;            // the redirect target; 0 for other classes
};

// One row of t_defcacheNewEx in memory, made on the stack for each use. Each
// operation takes the owner's database lock for its whole run, resets its
// statement before it returns, and reads a database failure (logged as
// "SQLite操作异常(%s,%d)" at WARN) as a missing row or a failed write.
class CCacheRecord {
public:
    explicit CCacheRecord(CDataCache* pOwner) : Owner(pOwner) {}

    // The row of (request key, function key); MD5 and ReqNo := the keys.
    // True (Found) when a row came back.
    bool QueryCache(const char* pszReqKey, const char* pszFuncKey);
    // The row of the code key and function key answered last; MD5 and ReqNo
    // stay as they were.
    bool QueryCacheByCodeKey(const char* pszCodeKey, const char* pszFuncKey);
    // A row holding only the request; false when none was inserted (a second
    // insert of the same keys fails on the primary key).
    bool InsertRequest(const CCacheReqInfo& info, const char* pszFuncKey, const char* pBody, int nLength);
    // A row with request and answer, both times := now.
    bool InsertFullData(const char* pszReqKey, const char* pszCodeKey, const char* pszFuncKey,
                        const std::vector<char>& reqData, const std::vector<char>& ansData);
    // Stores AnsData under MD5 and ReqNo: UpdateTime := now, FullUpdateTime
    // := now only when it was 0. True when a row changed.
    bool UpdateCache();

    std::string MD5;
    std::string ReqNo;
    std::int64_t UpdateTime = 0;      // ms since 1970, 0 when not set
    std::int64_t FullUpdateTime = 0;  // ms since 1970, 0 when not set
    std::vector<char> ReqData;
    std::vector<char> AnsData;
    CDataCache* Owner;
    bool Found = false;

private:
    // The first row of select-by-MD5 or select-by-code-key.
    bool ReadRow(const char* pszParam, const char* pszFirstKey, const char* pszFuncKey, bool bByCodeKey);
};

// The statistics of one batch (roughly one refresh of a screen page).
struct CPageFrameInfo {
    std::uint64_t StartRefresh = 0;
    std::uint64_t RefreshCpl = 0;
    int CacheDirectRetNum = 0;
    int CacheTimeInRetNum = 0;
    int JobTotalNum = 0;
    int SendNum = 0;
    int RevcNum = 0;
    int MergeReqNum = 0;
    DWORD BatchID = 0;
    std::uint64_t AllReqUseTime = 0;
};

// Requests joined to the first identical request of a batch, each with one
// reference on the job and on its session.
struct CMergeReqInfo {
    struct Waiting {
        kiv::taapi::IJob* pJob;
        kiv::mobile::ISession* pSession;
    };
    std::vector<Waiting> arWaiting;
    bool bSent = false;
    DWORD dwBatchID = 0;
    std::int64_t nCreated = 0;  // ms since 1970
    std::int64_t nWaitMs = 0;   // how long the joined requests may wait
};

class CDataCache : public CDataServiceBase, public kiv::mobile::CCfgHookBase {
public:
    // Builds the service for the core; the client is ignored.
    CDataCache(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CDataCache() override;

    // The registry record {"CDataCache", "DataCache", 1} and its creator.
    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    static kiv::mobile::IDataService* Create(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return ClassInfo(); }

    // 1 when the cache took the job (answered or joined), else 0.
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // 1 when the event goes no further (the answer of a background refresh).
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // The "HQSession" login (any letter case) ends the weak-network mode.
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;
    // Network/WeakNetwork of the memory-cache configuration sets the mode.
    void OnCfgChange(kiv::mobile::ILocalCfg* pCfg, const char* pszSection, const char* pszKey,
                     const char* pszValue) override;

    // The batch number of a request: the current one while requests keep
    // coming (within 1,000 ms of the batch's start or 200 ms of the last
    // request, at most 11 times), else the next.
    DWORD NextBatchID();
    // 1 when the job joined an identical request of its batch already on
    // the way (the job is then held), 3 when it is to be sent.
    int AddMergeReq(kiv::mobile::SessionEvent* pEvent, const CCacheReqInfo& info);
    // Stores one row per security of a multi-security quote answer (4651 or
    // 4652 with more than one security) in one transaction.
    void SplitMultiQuote(CCacheRecord& record, const char* pAnswer, int nLength, CCacheReqInfo& info);
    // Creates the three tables when missing. True.
    bool CreateTables();
    // Answers the joined requests whose first request has been on the way
    // too long (see the file comment); the timer calls it every second.
    void ExpireMergedRequests();

    // The weak-network mode (1: weak).
    int GetWeakNetwork() const { return m_nWeakNetwork.load(); }
    bool IsCacheEnabled() const { return m_bUseCache; }
    // False when the cache runs without a database.
    bool HasDatabase();
    DWORD GetAverageUseTime() const { return m_dwAverageUseTime; }
    // Jobs let through and not yet answered.
    int GetPendingJobCount();

private:
    friend class CCacheRecord;

    enum Statement {
        kSelectKey,
        kInsertKey,
        kUpdateKey,
        kSelectByMD5,
        kSelectByCodeKey,
        kInsertRequest,
        kInsertFull,
        kUpdateAnswer,
        kStatementCount,
    };

    // The database lock for one operation; the outermost one rebuilds a
    // database found damaged before it goes on.
    class DbScope {
    public:
        explicit DbScope(CDataCache* pCache);
        ~DbScope();
        DbScope(const DbScope&) = delete;
        DbScope& operator=(const DbScope&) = delete;

    private:
        CDataCache* m_pCache;
    };

    class MergeTimer : public kiv::mobile::IMBTimer {
    public:
        explicit MergeTimer(CDataCache* pCache) : m_pCache(pCache) {}
        void OnTimer(DWORD) override {
            m_pCache->CommitBatchWrite();
            m_pCache->ExpireMergedRequests();
        }
        LONG AddRef() override { return 1; }
        LONG Release() override { return 1; }

    private:
        CDataCache* m_pCache;
    };

    // Construction and the database (CacheStore.cpp).
    void ReadConfig();
    void OpenDatabase();
    bool OpenDatabaseOnce();
    void CompileAnswerStatements();
    void SetAsideDatabase();
    void RebuildDatabase();
    void CloseDatabase();
    // The write transaction of the requests let go, begun unless open; and
    // its commit. Database failures are logged.
    void BeginBatchWrite();
    void CommitBatchWrite();
    // Logs a database failure and marks a damaged file for rebuilding.
    void OnDbException(const CppSQLite3Exception& e);
    int GetKeyData(const char* pszKey, const char* pszType, char* pBuffer, int nSize);
    int SetKeyData(const char* pszKey, const char* pszType, const char* pszData);
    int ClearTables();
    int GetHQCacheData(int nFuncID, const char* pszCodeKey, char* pBuffer, unsigned* pnLength);

    // Interception (CacheIntercept.cpp).
    std::string GetFunctionKey(kiv::taapi::IJob* pJob, const std::string& strClass);
    bool IsCacheable(const std::string& strFuncKey);
    int Intercept(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent, const std::string& strClass,
                  const std::string& strFuncKey);
    bool IsExpired(const std::string& strClass, const std::string& strFuncKey, const CCacheReqInfo& info,
                   const CCacheRecord& record);
    bool IsHidePageReq(const CCacheReqInfo& info);
    int AnswerFromCache(kiv::mobile::ISession* pSession, kiv::taapi::IJob* pJob, const CCacheReqInfo& info,
                        const CCacheRecord& record, bool bHidden);
    kiv::taapi::IJob* CreateRefreshJob(kiv::mobile::ISession* pSession, const std::string& strFuncKey,
                                       const std::string& strClass, kiv::taapi::IJob* pJob, const char* pBody,
                                       int nLength);
    int SendJob(kiv::mobile::ISession* pSession, int nEvent, kiv::taapi::IJob* pJob, kiv::taapi::IJob* pRequestJob,
                CCacheReqInfo info, const CCacheRecord& record, const char* pBody, int nLength);
    static void MarkCacheFlag(kiv::taapi::IJob* pJob);
    // The frame of a batch under the batch lock (null when gone).
    CPageFrameInfo* FindFrame(DWORD dwBatchID);
    void LogFrame(const char* pszFormat, const CCacheReqInfo& info, const CPageFrameInfo& frame);

    // Answers (CacheBatch.cpp).
    void AfterAnswer(kiv::mobile::SessionEvent* pEvent, CCacheRecord& record, CCacheReqInfo& info, const char* pAnswer,
                     int nLength);

    std::recursive_mutex m_lockDB;  // the database lock
    int m_nDbDepth = 0;             // nesting of DbScope, under m_lockDB
    bool m_bDbDamaged = false;      // under m_lockDB
    std::string m_strDbPath;
    CppSQLite3DB m_db;
    CppSQLite3Statement m_aStatements[kStatementCount];

    std::mutex m_lockBatch;  // the batch lock
    std::unordered_map<kiv::taapi::IJob*, CCacheReqInfo> m_mapJob2CInfo;
    std::unordered_map<DWORD, std::shared_ptr<CPageFrameInfo>> m_mapFrameInfo;
    std::unordered_map<std::string, std::shared_ptr<CMergeReqInfo>> m_mapMergeReq;
    DWORD m_dwBatchID = 1;
    int m_nBatchReuse = 0;
    std::int64_t m_nLastBatchTime;
    std::int64_t m_nLastReqTime;

    bool m_bUseCache = false;
    std::atomic<int> m_nWeakNetwork{1};
    DWORD m_dwAverageUseTime = 400;
    std::unordered_map<std::string, std::int64_t> m_mapFuncTimeOut;
    std::atomic<kiv::mobile::IDataService*> m_pHQDataMaintainSvr{nullptr};
    kiv::mobile::ILocalCfg* m_pMemCacheCfg = nullptr;  // carries the configuration hook
    MergeTimer m_timer{this};
    DWORD m_dwTimerID = 0;
};
