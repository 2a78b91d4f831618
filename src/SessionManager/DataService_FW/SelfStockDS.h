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
//     or present, 1 list full (more than 6500 bytes) or a refused key.
//   "AddZxgArr" (const char* key, const char* json [[setcode, code]...]): 0,
//     1 when the new lines exceed 6500 bytes or a refused key.
//   "DelZXG" (key, code, setcode): 0. "DelAllZXG" (key, int report): 0.
//   "ExistZXG" (key, code, setcode): 1 present, 0 absent.
//   "GetAllZXG" (key, char* out, int size): 0, 1 when the list is empty;
//     [["setcode","code"]...], a repeated line dropped from the file.
//   "GetGroupItemNum" (key, const char* json [setcode...], int* count): 0.
//   "SetAllZXG" (key, const char* json [[setcode, code]...]): 0, 1 empty.
// The recently-viewed lists "zjll" and "hqggzjll" keep at most 500 bytes,
// their oldest lines giving way; changes to them and to "JY_WDCC" are not
// reported to the cloud. Other edits are reported to "CloudSvc"
// ("SetPriInfo" with the synchronisation key, change 1, sync 0).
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
// Run (0, "", 0); "IfSyncPending": the number of tasks of the running run;
// any other key: "不支持Key-->%s" -> 1.
//
// Run (caller data, text, length), reached through Request: starts a
// synchronisation run, -1 when one is under way (the running run's caller
// data and text stay), else 0. The run's set-up builds its tasks (the
// default list, and with "IfSyncPri" the group list, its groups and the
// formula files); StartRun sends its first request; EndRun ends it.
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
#include <map>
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

    int SetOptV(const char* pszKey, va_list args) override;
    int GetOptV(const char* pszKey, va_list args) override;
    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;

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

    // Whether the list text holds the item (a whole line with its CR LF).
    static bool ContainsItem(const std::string& strText, const std::string& strItem);
    // Merges the server's lines into the local bytes; every line is keyed on
    // its whole text, so none is dropped and none doubled. True when the
    // lists still differ (with MergedAfterUp, whole texts compared).
    bool MergeList(const char* pszServerText, std::string& localBytes);
    // "zxg_1", "blocknew.cfg_2", "<name>_3"; a name holding '_' unchanged.
    static std::string MakeSyncKey(const char* pszName);
    // "SetPriInfo" on the cloud service, when there is one.
    void ReportPriInfo(const char* pszName, int nChange, int nSync, const char* pszFileName);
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
    // Tasks of the running run (0: none).
    int GetPendingCount();

    const Settings& GetSettings() const { return m_settings; }

protected:
    // Sends the run's first request. The version query and decision are
    // not built yet, so the run cannot send: it ends at once with -1
    // "自选股服务异常,请退出重试".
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
    // Reports a change of a group's list unless it is one of the lists never
    // reported ("zjll", "hqggzjll", "JY_WDCC").
    void ReportListChange(const char* pszKey);
    // Writes the list of a [[setcode, code]...] text over the file; false
    // (nothing written) when the text holds no pair. Callers report.
    bool RewriteList(const std::string& strPath, const char* pszJson);
    // The file of a group key, when the key passes the name guard.
    bool GroupFilePath(const char* pszKey, std::string& strPath);
    std::string GroupListPath();
    // The run's tasks from the files and settings.
    void SetUpRun();
    bool IsSystemAllowUpEmpty();

    Settings m_settings;
    std::vector<std::unique_ptr<CSelfStockSyncTask>> m_arSyncTask;  // under the base lock
    std::map<std::string, CSelfStockSyncTask*> m_mapTask;            // by group name
    int m_nCurPost = 0;
    bool m_bMergeChanged = false;
    bool m_bGroupListSeen = false;
    DWORD m_nTimerID = 0;
    kiv::mobile::ILocalCfg* m_pILocalCfgInfo = nullptr;  // datacache.json
    char m_szUserID[128] = {};
    std::string m_strPrivatePath;
    std::string m_strOID;
    std::string m_strAppendParam;
    std::map<std::string, std::string> m_mapFileCache;  // under the base lock
    CRITICAL_SECTION m_lockOption;
    static std::atomic<bool> s_bCacheInvalid;
};
