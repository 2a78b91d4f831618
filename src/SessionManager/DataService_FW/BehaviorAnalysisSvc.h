// CBehaviorAnalysisSvc: the data service "BehaviorAnalysisSvc", which keeps
// what the user does in the client (pages entered and left, commands,
// initialisation) as rows of t_behavior_analysis in "CacheData2.db" of the
// core's temporary folder, answers page-usage queries from them and uploads
// closed rows to the platform's behaviour service ("UBA:client_op_info"),
// together with login records ("UBA:client_login_info") and the growth of
// recently browsed items.
//
// Switches (section "Public" of the system configuration, read once at
// construction): "BehaviorAnalysisSync" 1 collects and uploads, "PugCount" 1
// collects for the page-usage queries. With both off the service opens no
// database, adds no hook or timer and ignores every option, "SetCurClient"
// included. "CountGapTime" (seconds, 0 gives 1) is a page record's window,
// the count timer's period and the number of days the page-usage trim keeps;
// "UpGapTime" (seconds, 0 gives 480) plus a random part below it is the
// upload timer's period.
//
// SetOpt keys (GBK texts, result 0 unless stated): "ClientOperInfo" (page id,
// page name, function id, function name, operation, parameter, int unused,
// int chain flag, other parameter, int page-usage flag), "ClientLoginInfo"
// (function id, function name, parameter), "PCClientOperInfo" (JSON text),
// "Account" (text), "Clear", "RecentBrowsing" (JSON text, int length; 1 when
// it does not parse); others go to the base. GetOpt: "QueryPugByTime" and
// "QueryPugByOpNum" (prefix, char* buffer, int size) write a JSON array of
// pages, cut at size - 1 and terminated.
//
// Uploads: closed rows, lowest numbers first, at most 200 per batch, as
// zlib-compressed JSON. Each batch in flight keeps the exact record numbers
// it sent, keyed by its job; an answer whose first cell is the integer 0
// deletes those rows only, in one transaction, and chains the next batch.
// A failed deletion stops uploads for the life of the object: both timers
// are killed and the table is emptied.
//
// Clock: every time (record texts, windows, the upload schedule, the
// recent-browsing day) comes from AppClockNowSeconds, so tests move a fake
// clock. The random part of the upload period comes from a generator that
// tests may replace (SetRandomSource).
//
// Thread-safety: options on the host's thread, timers on the core's tick,
// answers on engine threads. The store, the batches in flight and the
// record numbers are guarded by the recursive service mutex; the
// page-tracking texts are touched by the option handlers only. The
// process-wide recent-browsing state has a lock of its own. The destructor
// kills both timers (waiting for a running call) and removes the hook before
// the store closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/datacache/CppSQLite3.h"

class CBehaviorAnalysisSvc : public CDataServiceBase, public kiv::mobile::IMBTimer {
public:
    // A source of random numbers for the upload period's random part.
    using PFN_RANDOM = unsigned (*)();

    CBehaviorAnalysisSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CBehaviorAnalysisSvc() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;
    // Replaces the process's generator (null: the default) -> the one replaced.
    static PFN_RANDOM SetRandomSource(PFN_RANDOM pfnRandom);

    int SetOptV(const char* pszKey, va_list args) override;
    int GetOptV(const char* pszKey, va_list args) override;
    // A login of "HQSession" marks a reconnection -> 0.
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    // The batch stays in the store -> true (no local answer).
    bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                 const char* pszErrorText, std::int64_t nCallerData) override;
    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    // Stores one reported operation: action 0 enters a page, 1 leaves it.
    void AddClientOperInfo(const char* pszFuncType, const char* pszPageID, const char* pszPageName,
                           const char* pszFuncID, const char* pszOper, const char* pszParam, int nAction,
                           const char* pszOtherParam, int nPugCount);
    // Makes sure the table has its eighteen columns and the page index.
    bool InitTable();
    // The count timer's work: closes rows whose window has passed and, with
    // the page-usage switch, keeps the most recent days.
    void CloseAndTrim();
    // Sends the next batch of closed rows -> 0, or -1 without network type
    // 1, upload switch, session or client.
    int SyncNextBatch();
    // Compresses and sends a batch text; the job keeps the record numbers
    // (empty for batches not read from the store) -> 0, or 1 when the
    // compressed form is not shorter than the text.
    int SendSyncData(const std::string& strText, std::vector<int> indexes = {});
    // The answer of a batch's job -> 0, or 1 after a failed deletion.
    int OnSyncAnswer(kiv::taapi::IJob* pJob, const char* pBody, int nLength);
    void SendClientLoginInfo(const char* pszPageID, const char* pszFuncID, const char* pszParam);
    // Sends the growth of recently browsed items -> 0, or 1 when the text
    // does not parse.
    int SetRecentBrowsing(const char* pszText, int nLength);

    bool IsOn() const { return m_bSync || m_bPugCount; }
    bool IsSyncOn() const { return m_bSync; }
    int GetCurMaxIndex();
    unsigned GetUpGapTime() const { return m_nUpGapTime; }
    unsigned GetCountGapTime() const { return m_nCountGapTime; }
    DWORD GetSyncTimerID() const { return m_nSyncTimerID; }
    DWORD GetCountTimerID() const { return m_nCountTimerID; }
    bool IsReConnect() const { return m_bReConnect; }
    // Forgets the process-wide recent-browsing state (a new process).
    static void ResetRecentBrowsing();

private:
    void OpenStore();
    void CompileStatements();
    int QueryPug(const char* pszKey, const char* pszPrefix, char* pBuffer, int nSize);
    int ClientOperInfo(va_list args);
    void AddPCClientOperInfo(const char* pszText);
    int Clear();
    // The login record's text (one-element array).
    std::string LoginRecordText(const char* pszPageID, const char* pszFuncID, const char* pszParam);
    // Deletes the rows of an acknowledged batch -> false on a failure.
    bool DeleteSent(const std::vector<int>& indexes);
    void StopUploads();
    int TakeIndex();
    std::string ClientName();
    std::string AccountOrName();
    void WriteCacheInt(const char* pszKey, int nValue);
    void LogSqlError(const CppSQLite3Exception& e);

    std::recursive_mutex m_mutex;
    CppSQLite3DB m_db;
    // 0 max index, 1 drop entered, 2 batch, 3 open page, 4 insert, 5 update,
    // 6 delete range, 7 close windows, 8 delete all, 9 keep days, 10 page
    // usage.
    CppSQLite3Statement m_stmt[11];
    int m_iCurMaxIndex = 0;
    int m_iSyncStartIndex = 0;
    int m_iLastSyncPost = 0;
    int m_iSyncEndIndex = 0;
    std::atomic<DWORD> m_nSyncTimerID{0};
    std::atomic<DWORD> m_nCountTimerID{0};
    std::atomic<std::int64_t> m_tLastSyncTime{0};
    kiv::mobile::ILocalCfg* m_pCacheCfg = nullptr;
    std::string m_strPageID, m_strPageName, m_strFuncID, m_strFuncName, m_strOper, m_strParam, m_strOtherParam;
    std::string m_strAccount;
    std::string m_strLastPageID;
    std::atomic<bool> m_bSync{false};
    unsigned m_nCountGapTime = 0;
    unsigned m_nUpGapTime = 0;
    std::map<std::string, std::string> m_mapPCLastOper;
    std::atomic<bool> m_bReConnect{false};
    bool m_bPugCount = false;
    bool m_bHooked = false;
    // Record numbers of each batch in flight, by its job.
    std::map<kiv::taapi::IJob*, std::vector<int>> m_mapInFlight;
};
