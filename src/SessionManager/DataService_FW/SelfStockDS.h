// CSelfStockDS: the data service "SelfStockDS" that holds the user's
// watch-lists (formats in ZxgFiles.h): the group and item operations of the
// watch-list screens, the settings that steer the cloud synchronisation of
// the watch-list, and the synchronisation run itself. One per client,
// created through its registry record (RegisterFWServices).
//
// Files lie directly in the host's user folder (IAppInfo::GetUserPath).
// Every name from a caller or a file that becomes a path passes the guard of
// UserFileName.h; a refused name changes nothing (see each option).
//
// Group and item options (SetOpt; results are ints; "key" is a group key,
// the group file "<key>.blk"):
//   "CreateGroup" (const char* name, const char* key): 0 created, -1
//     reserved or listed key, -2 no key or a refused key. An empty key is
//     the strict pinyin initials of the name.
//   "DelGroup" (const char* key): 0.
//   "GetAllGroup" (char* out, int size): 0; [{"Name", "GroupName"}...].
//   "SetAllGroup" (const char* json): 0.
//   "CopyGroup" (const char* from, const char* to): 0; merges without a
//     cloud report.
//   "ReNameGroup" (const char* old name, const char* new name): 0, -1 new
//     key listed, -2 no key or a refused key.
//   "AddZXG" (const char* key, const char* code, unsigned setcode): 0 added
//     or present, 1 list full (more than 6500 bytes), -1 a refused key.
//   "AddZxgArr" (const char* key, const char* json [[setcode, code]...]): 0,
//     1 when the new lines exceed 6500 bytes, -1 a refused key.
//   "DelZXG" (key, code, setcode): 0. "DelAllZXG" (key, int report): 0.
//   "ExistZXG" (key, code, setcode): 1 present, 0 absent.
//   "GetAllZXG" (key, char* out, int size): 0, 1 when the list is empty;
//     [["setcode","code"]...], a repeated line dropped from the file.
//   "GetGroupItemNum" (key, const char* json [setcode...], int* count): 0.
//   "SetAllZXG" (key, const char* json [[setcode, code]...]): 0, 1 empty.
// The recently-viewed lists "zjll" and "hqggzjll" keep at most 500 bytes,
// their oldest lines giving way; changes to them and to "JY_WDCC" are not
// reported to the cloud. Other edits are reported to "CloudSvc"
// ("SetPriInfo" with the synchronisation key, change 1, sync 0), and the
// lines an edit removes are kept in the list's removed set (RemovedLines)
// until the cloud's copy lacks them too, so that no merge brings them back.
//
// Setting options (each answers 0): "GroupName" (const char*, int local
// change), "IfSyncPri" (int), "SyncIMBClient" (IMBClient*),
// "InvalidZXGCacheData", "SetPriPath" (const char*), "FroceUp" (int; non-zero
// also sets MergeDown 0), "UserID" (const char*), "MergeDown" (int; non-zero
// also clears FroceUp), "AllowUpEmpty" (int), "AutoSyncPriData" (int;
// switching it on clears AllowUpEmpty unless the system's Public/AllowUpEmpty
// is 1), "MergedAfterUp", "OID", "AppendParam", "QueryVer", "Zip".
// "SetCurClient" (IMBClient*) moves the service's hook to the new client.
// Other keys go to the base (1).
//
// GetOpt: "SelfStockList" (const char* group, char* buffer, unsigned short
// size): -1 without a client, else the file's text copied and the result of
// Run (0, "", 0); "IfSyncPending": the number of tasks of the running run
// (0 to the thread that reports the run's own merge, ReportRunResult);
// "DataGeneration" (std::uint64_t*): 0 and the number of the watch-lists
// the options now read, never 0; it changes, after the change, with every
// change of the file cache (an edit, a read from disk, an invalidation) and
// with the user folder, so an answer kept with the number is current while
// the number stays; any other key: "不支持Key-->%s" -> 1.
//
// Run (caller data, text, length), reached through Request: starts a
// synchronisation run, -1 when one is under way (the running run's caller
// data and text stay), else 0. The run's set-up builds its tasks (the
// default list, and with "IfSyncPri" the group list, its groups and the
// formula files; CSelfStockSyncTask), and the run works with the settings,
// user id, OID and AppendParam it started with. StartRun sends the version
// query ("ZXG:QueryVer", then "ZXG:QueryPersonalizedVer" when the group list
// or the private files take part; with "QueryVer" 0 the first task decides
// at once from the stored state). The tasks then run one after the other
// (CompleteTask). The run ends with one local answer "Local:SelfStockDS"
// (error fields set): 0 "数据同步完成" when every task completed with 0 (a
// run of one task: its own message), else the first failing task's code
// and message; every task is deleted and the file cache marked invalid. A
// failed download or upload job ends the run at once: every task's
// "SyncFailTimes" grows by 1, each file is reported changed, and the caller
// gets the job's error. A request that cannot be sent (no client for the
// session, no session, a job that cannot be created or is refused) ends the
// run at once with -1 "自选股服务异常,请退出重试".
//
// No addition is lost: a group list is never uploaded over a server version
// it did not last agree with (a forced upload fetches the server's list
// first), and a download onto a list changed here since its last
// synchronisation lays the local additions over the server's list
// (MergeOntoServerList) and uploads the union when it differs; an empty
// server list never empties such a list. A merge never brings back a line
// of the removed set. MergeDown 1 keeps MergeList's merge.
//
// File cache: a map of full path to bytes under the base lock. LoadFile
// hands out a copy. A process-wide invalid flag (set at start, by
// "InvalidZXGCacheData" and at the end of a run) empties the cache on the
// next load.
//
// Locks: the option lock is held through every SetOptV; every read, change
// and write of a file's bytes runs under the base lock, taken after the
// option lock, so CacheFile on an engine thread never lands in the middle of
// an edit. No lock of this service is held while the cloud service or the
// session is called.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/DataService_FW/SelfStockSyncTask.h"

class CSelfStockDS : public CRunDataService, public kiv::mobile::IMBTimer {
public:
    // The synchronisation settings, as the options set them.
    struct Settings {
        bool bForceUp = false;
        int nMergeDown = 1;
        bool bSyncPrivate = false;
        bool bAutoSyncPriData = false;
        bool bAllowUpEmpty = false;
        bool bLocalChange = false;
        bool bMergedAfterUp = true;
        bool bQueryVer = true;
        bool bZip = true;
        unsigned nPeriod = 60;  // seconds a change must age before OnTimer syncs
    };

    CSelfStockDS(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CSelfStockDS() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    // The settings, texts and user a run works with, taken when it starts.
    struct RunContext {
        Settings settings;
        std::string strUserID;
        std::string strOID;
        std::string strAppendParam;
        std::string strPrivatePath;  // folder of the formula files
    };

    int SetOptV(const char* pszKey, va_list args) override;
    int GetOptV(const char* pszKey, va_list args) override;
    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;
    // Version answers go to OnQueryAnswer, other answers to the running
    // task; anything else is dropped.
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    // A failed version query goes on as an empty answer (true); any other
    // failure ends the run (false: the base answers the caller).
    bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                 const char* pszErrorText, std::int64_t nCallerData) override;

    // Acts only for the service's timer id (0: none is registered): when the
    // last change recorded in "PriChange" is older than the period and not
    // synchronised, starts a merging run.
    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    // A copy of the file's cached bytes, read on first use. A ".blk" file is
    // tried with its title in upper case, unchanged, then in lower case, and
    // one of 2 bytes or more not ending in LF gets CR LF and is written back.
    std::string LoadFile(const std::string& strPath);
    // Replaces a path's cached bytes.
    void CacheFile(const std::string& strPath, const std::string& bytes);
    // Caches the bytes and writes the whole file; a failed write is skipped
    // (the cache keeps the bytes).
    void SaveFile(const std::string& strPath, const std::string& bytes);
    // The process-wide cache-invalid flag.
    static void InvalidateCache();
    // A new number of the data (DataGeneration), after a change.
    static void NoteDataChange() { ++s_nGeneration; }

    // Whether the list text holds the item (a whole line with its CR LF).
    static bool ContainsItem(const std::string& strText, const std::string& strItem);
    // Merges the server's lines into the local bytes; every line is keyed on
    // its whole text, so none is dropped and none doubled, and lines of the
    // removed set are not added. True when the lists still differ (with
    // MergedAfterUp, whole texts compared).
    bool MergeList(const char* pszServerText, std::string& localBytes, const std::string& strRemoved = {});

    // How a downloaded list meets the local one.
    enum class DownMerge {
        kOverwrite,   // the server's list replaces the local one
        kIntoLocal,   // MergeList: the server's lines added to the local list
        kOntoServer,  // MergeOntoServerList: the local additions over the server's list
    };
    // Under the base lock, so that no edit of the user falls between the
    // read and the write: reads the local list, merges the server's as
    // asked (a line removed here since the last synchronisation never comes
    // back), writes and caches the result, and keeps only the removed lines
    // the server still holds -> the list written; *pDiffers: the list
    // written differs from the server's (kIntoLocal: MergeList's answer).
    std::string WriteDownloadedList(const std::string& strPath, const char* pszGroup, const std::string& strServer,
                                    DownMerge merge, bool* pDiffers);
    // The lines the user removed from the group's list since its last
    // synchronisation (CR LF-terminated; "Removed" of its status record).
    std::string RemovedLines(const char* pszGroup);
    // After an edit of a reported list: the lines it lost join the removed
    // set, the lines it holds leave it. Call under the base lock, with the
    // list before and after the edit.
    void NoteListEdit(const char* pszKey, const std::string& strBefore, const std::string& strAfter);
    // Keeps only the removed lines that the list the server holds still
    // has (the others are settled there).
    void KeepRemovedHeldBy(const char* pszGroup, const std::string& strHeld);
    // "zxg_1", "blocknew.cfg_2", "<name>_3"; a name holding '_' unchanged.
    static std::string MakeSyncKey(const char* pszName);
    // "SetPriInfo" on the cloud service, when there is one.
    void ReportPriInfo(const char* pszName, int nChange, int nSync, const char* pszFileName);
    // The same for a change the run itself made (a merge): while it is
    // reported, "IfSyncPending" answers 0 to this thread, so the change is
    // not taken for one made meanwhile, which would outlive the run's own
    // upload of it.
    void ReportRunResult(const char* pszName, int nChange, int nSync, const char* pszFileName);
    // Queues the cloud delete of a group (auto-sync on) and deletes
    // "<key>.blk" with the key as given, in upper and in lower case.
    void DeleteGroupFiles(const char* pszKey);
    // The user id, taken from the client when empty.
    const char* GetUserID();
    // The host's user folder, ending with its separator ("" without one).
    std::string UserFolder();

    // Adds a task to the run; a group already in the run is skipped.
    void AddSyncTask(int nKind, const char* pszFolder, const char* pszFileName, const char* pszGroup);
    // Ends the run: tasks deleted, the cache marked invalid, the caller
    // answered locally ("Local:SelfStockDS", error fields set) with the code
    // and text.
    void EndRun(int nCode, const char* pszMessage);
    // Ends the run because a request could not be sent (-1).
    void EndRunUnsent();
    // Tasks of the running run (0: none).
    int GetPendingCount();

    // Sends the version query of a kind (0 the groups, 2 the personalised
    // files) in a 1,024-byte request.
    void QueryVersion(int nKind);
    // Records the versions the server names, adds tasks for the groups the
    // run lacks, then asks the personalised versions or decides the
    // running task.
    void OnQueryAnswer(const char* pszName, const char* pBody, int nLength);
    // The task finished with the code and message: the next task decides,
    // or the run ends.
    void CompleteTask(CSelfStockSyncTask* pTask, int nCode, const char* pszMessage);

    const Settings& GetSettings() const { return m_settings; }
    const RunContext& GetRunContext() const { return m_run; }
    kiv::mobile::ILocalCfg* GetStateCfg() const { return m_pILocalCfgInfo; }
    // "CloudSvc" of no particular client, or null.
    kiv::mobile::IDataService* CloudService();
    // A TQL call, or a file to the file store (route, local path), sent on
    // the service's session with job data 0 and job type 5 -> false when it
    // cannot be sent (no client for the session, no job, or refused).
    bool SendTQL(const char* pszName, const char* pBody, int nLength);
    bool SendFile(const char* pszRoute, const char* pszLocalPath);
    void SetMergeChanged(bool bChanged) { m_bMergeChanged = bChanged; }

protected:
    // Sends the run's first request (the version query), or decides the
    // first task when "QueryVer" is off.
    virtual void StartRun();

private:
    using OptionHandler = int (CSelfStockDS::*)(va_list args);
    static const std::map<std::string, OptionHandler>& OptionTable();

    // Group options.
    int CreateGroup(va_list args);
    int DelGroup(va_list args);
    int GetAllGroup(va_list args);
    int SetAllGroup(va_list args);
    int CopyGroup(va_list args);
    int ReNameGroup(va_list args);
    // Item options.
    int AddZXG(va_list args);
    int AddZxgArr(va_list args);
    int DelZXG(va_list args);
    int DelAllZXG(va_list args);
    int ExistZXG(va_list args);
    int GetAllZXG(va_list args);
    int GetGroupItemNum(va_list args);
    int SetAllZXG(va_list args);
    // Setting options.
    int SetGroupName(va_list args);
    int SetSyncPrivate(va_list args);
    int SyncIMBClient(va_list args);
    int InvalidZXGCacheData(va_list args);
    int SetForceUp(va_list args);
    int SetUserID(va_list args);
    int SetMergeDown(va_list args);
    int SetAutoSyncPriData(va_list args);
    int SetCurClient(va_list args);

    int SelfStockList(va_list args);
    int DataGeneration(va_list args);
    // Reports a change of a group's list unless it is one of the lists never
    // reported ("zjll", "hqggzjll", "JY_WDCC").
    void ReportListChange(const char* pszKey);
    // Writes the list of a [[setcode, code]...] text over the group's file;
    // false (nothing written) when the text holds no pair. Callers report.
    bool RewriteList(const char* pszKey, const std::string& strPath, const char* pszJson);
    // The file of a group key, when the key passes the name guard.
    bool GroupFilePath(const char* pszKey, std::string& strPath);
    std::string GroupListPath();
    // The run's tasks from the files and settings.
    void SetUpRun();
    // The task at the run's position, or null.
    CSelfStockSyncTask* CurrentTask();
    // Takes the run's tasks out and resets its state -> the tasks.
    std::vector<std::unique_ptr<CSelfStockSyncTask>> TakeRun();
    bool IsSystemAllowUpEmpty();

    Settings m_settings;
    std::vector<std::unique_ptr<CSelfStockSyncTask>> m_arSyncTask;  // under the base lock
    std::map<std::string, CSelfStockSyncTask*> m_mapTask;           // by group name
    int m_nCurPost = 0;
    bool m_bMergeChanged = false;
    RunContext m_run;
    // The run's result so far: the first failing task's code and message,
    // and the last message.
    int m_nRunCode = 0;
    std::string m_strRunFailure;
    std::string m_strRunLastMessage;
    bool m_bGroupListSeen = false;
    DWORD m_nTimerID = 0;
    kiv::mobile::ILocalCfg* m_pILocalCfgInfo = nullptr;  // datacache.json
    char m_szUserID[128] = {};
    std::string m_strPrivatePath;
    std::string m_strOID;
    std::string m_strAppendParam;
    std::map<std::string, std::string> m_mapFileCache;  // under the base lock
    // The thread reporting the run's own change (ReportRunResult).
    std::atomic<std::thread::id> m_reportingThread{};
    CRITICAL_SECTION m_lockOption;
    static std::atomic<bool> s_bCacheInvalid;
    // Process-wide, so that a service made after another never hands out a
    // number the other gave.
    static std::atomic<std::uint64_t> s_nGeneration;
    // The user folder the number was last given for (under the base lock).
    std::string m_strGenerationFolder;
};
