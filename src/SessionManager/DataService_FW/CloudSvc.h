// CCloudSvc: the data service "CloudSvc" that keeps the user's private data
// (indicator formulas, configuration, block groups and blocks, the
// watch-list, notes) in the user's cloud account and brings server-side
// changes back. The host asks for it without a client and binds it to the
// client of the "TPSerSession" session ("SetCurClient"); it starts disabled
// until "AnonyClient" (0).
//
// State: per synchronised item a status record "PriChange/Status/<data key>"
// in "datacache.json" of the core's temporary folder, shared with the
// watch-list service (SetPriInfo below); the data key of a name and a data
// type is MakeCloudDataKey's. A change reported for an item whose file
// holds exactly what its last download wrote is that download's echo and
// is not recorded; the first change of other content ends the echo.
//
// SetOpt keys (texts GBK; result 0 unless stated):
//   "SetDataInfo" (json), "SetDataInfoMB" (json; 1 without a client or
//   when disabled), "AnonyClient" (int: 1 disables), "AddSyncTask" (json,
//   int task type; 1 without a client or when disabled, else AddSyncTask's
//   result), "SetPriInfo" / "SetPriInfoPC" (name or data key, int change,
//   int sync, file name), "AutoSyncPriData" (int; with a client: stored as
//   the user setting Public/AutoSyncPriData of "syscfg.json" through
//   "CfgService", the auto-sync timer added or killed, forwarded to
//   "SelfStockDS"), "ConnectExit" (int, only while the timer exists: timer
//   killed, disabled, client dropped, batch flags cleared), "SetDownTime"
//   (name), "SetDownContent" (name, MD5 text of the list a download wrote),
//   "SetDataChangePush" (push text), "UserID" (text), "SetSyncDataKey"
//   (name, int data type), "PutSyncDataKey" (name, int data type, unused),
//   "DownAllData" (int DownZXG, int force, data types or null),
//   "DownAllDataEx" (the same, std::uint64_t caller data), "UpAllData" (int
//   with watch-list, int force), "UpAllDataEx" (int, int, std::uint64_t caller
//   data), "OID" (text, forwarded to "SelfStockDS"), "AppendParam" (text),
//   "SetCurClient" (IMBClient*: the hook moves, "SelfStockDS" follows).
//   Other keys go to the base (1).
// GetOpt keys (result 0, unknown keys change nothing): "AutoSyncPriData",
//   "LoginSyncCmp", "LocalChange", "OnTimeBatchCmp" (int*), "LastSyncTime"
//   (char* buffer, int size: "%04d-%02d-%02d %02d:%02d:%02d" local time of
//   the stored server second), "AllowUpEmpty" (int: sets the flag).
//
// Cloud pushes: a push job of type 105 whose text OnCloudPush answers with 4
// is consumed by the service's hook. A change of an item uploaded from here
// within 2 s is taken for the echo of that upload and set aside; the timer
// takes it again once the 2 s have passed (another device's change pushed
// just then is never lost; an echo finds nothing new); a delete of a block
// (data type 3) deletes its files; every delete is posted to the user
// interface as message 100. A pushed Title that fails the name guard
// (UserFileName.h) is logged and dropped.
//
// Tasks (CCloudSyncTask): AddSyncTask (JSON text, task type 0 upload, 1
// download one item, 2 download everything, 3 delete) sets a task up and
// queues it; tasks start in the order added (RunNextTask), one at a time
// unless a task waits for a further answer of its own. Every job of a task
// carries its task id, by which OnTaskAnswer routes the answer or error
// back to it; an id the queue does not hold ends the batch. A finished task
// is answered locally ("Local:CloudSvc": {"DataID", "DataType", "Title",
// "TaskType"}, code 0 with its success text or -1 with its failure) and
// deleted; a job error is answered with the error type and text. The task
// The upload-everything batch answers "Local:UpAllData" once, when the last
// of its tasks has ended by an answer, a job error or a failed start:
// "板块同步完成" 0, or the batch's first failure text and -1. No local answer
// of the queue sets the error fields.
//
// Auto-sync timer (every 2 s on the core's tick, while the client's session
// is connected and logged in): until the initial download after a login
// succeeds it is retried (at most three times, then given up; a failed
// download of everything, by its answer or a job error, is released for
// the retry); afterwards it takes again the pushes set aside as echoes, and
// while local changes are pending and no batch runs, every status record
// changed more than 2 s ago (server clock), not synchronised, failed at most
// twice and not being deleted is uploaded (types 0 and 2 to 5; the
// watch-list, type 1, through "SelfStockDS"), and every record with a
// queued delete is deleted again.
//
// Failures that leave an item to the timer: a failed upload (job error
// under auto-sync, or an answer with a nonzero code) and a failed delete
// keep the record changed, the upload counting "SyncFailTimes".
//
// A seam for tests of the options: with a task recorder set, tasks are
// handed to it instead of being set up and queued; they never end.
//
// Run (caller data, text, length), reached through Request: stores the
// caller data, starts the start-up download under auto-sync, runs the queue.
//
// Destruction kills the auto-sync timer (waiting for a call in progress) and
// removes the service's hook.
//
// Locks: the base lock guards the queue (ids, tasks, the running flag, the
// batch texts), the time maps, the pending-change set, the cached
// "blocknew.cfg" and the texts; it is never held while a task runs or
// another service, the configuration file or the session is called. The
// flags are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/DataService_FW/CloudSyncTask.h"
#include "SessionManager/quote/JsonRef.h"

// The data key of a name and a data type: a name whose next-to-last
// character is '_' stays (for types other than 0); "zxg" gives "zxg_1",
// "blocknew.cfg" "blocknew.cfg_2", type -1 "<name>_3", any other type
// "<name>_<type>".
std::string MakeCloudDataKey(const char* pszName, int nType);
// False for ids that may not use the cloud: "guest", ids beginning with 'E',
// 'G' or "NA:", and ids holding "KivAssistantDefaultCloudUser".
bool IsCloudUser(const char* pszID);

class CCloudSvc : public CRunDataService, public kiv::mobile::IMBTimer {
public:
    // Receives each task that AddSyncTask accepts.
    using SyncTaskRecorder = std::function<void(const std::string& strText, int nTaskType)>;

    CCloudSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CCloudSvc() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    int SetOptV(const char* pszKey, va_list args) override;
    int GetOptV(const char* pszKey, va_list args) override;
    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;
    // Starts the start-up download after a login under auto-sync.
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;
    // Pushes of type 105, broken links, then the base's job completion.
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // Both go to OnTaskAnswer with the caller data as the task id; errors
    // are answered there (true).
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                 const char* pszErrorText, std::int64_t nCallerData) override;
    // Routes a job's answer (nErrorType 0) or error to its task.
    void OnTaskAnswer(std::uint64_t nTaskID, const char* pszClassName, const char* pszName, const char* pData,
                      int nLength, int nErrorType, const char* pszErrorText);

    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    // Queues the download of everything (task type 2) unless a batch runs.
    void DownAllData(bool bDownZXG, int nForce, const char* pszDataTypes);
    // A cloud-update push -> its "type" (0 when it is no JSON).
    int OnCloudPush(const char* pszText, int nLength);
    // 0 when the task was queued, 1 when it was refused (no client, or its
    // set-up dropped it).
    int AddSyncTask(const char* pszText, int nTaskType);
    // Starts queued tasks until one is in flight.
    void RunNextTask();
    void SetSyncTaskRecorder(SyncTaskRecorder recorder);

    // Records the state of one item (change and sync flags, file name) in
    // its status record, saving "datacache.json" once. A change recorded
    // while a synchronisation of the item is under way is kept through the
    // synchronised state recorded next.
    void SetPriInfo(const char* pszName, int nChange, int nSync, const char* pszFileName);
    // The server clock in seconds: the session's "ServerNow", else the
    // local clock.
    std::int64_t ServerNow();
    // True for "zxg" and for a block key of "blocknew.cfg" (re-read first
    // with bReload).
    bool HasBlock(const char* pszName, bool bReload);
    // The display name of a block key, or "".
    std::string GetBlockName(const char* pszKey);
    // Queues the upload of "blocknew.cfg" and of every block but "JY_WDCC",
    // and with bWithWatchList the watch-list run; answers "UpAllData" when
    // the last of these tasks has ended, at once when none was taken.
    void UpAllData(bool bWithWatchList, bool bForce);

private:
    friend class CCloudSyncTask;

    int SetAutoSyncPriData(int nValue);
    int ConnectExit();
    int SetCurClient(kiv::mobile::IMBClient* pClient);
    void SetTimeOfKey(std::map<std::string, std::int64_t>& times, const char* pszName, int nType);
    int GetLastSyncTime(char* pszBuffer, int nSize);
    // "SelfStockDS" of no particular client, or null.
    kiv::mobile::IDataService* SelfStockService();
    // The cloud user id, or the client's id when none is set.
    std::string CloudUserID();
    // Drives "SelfStockDS" through a watch-list run for the service's client.
    void RunWatchList(bool bLocalChange, int nForceUp, int nMergeDown, bool bSetAutoSync);
    // Deletes "<title>.blk" with the title as given, in upper and in lower
    // case.
    void DeleteBlockFiles(const std::string& strTitle);
    // Takes again the pushes set aside as echoes whose 2 s have passed.
    void ReplayDeferredPushes();
    // The host's user folder, ending with its separator ("" without one).
    std::string UserFolder();
    // The host user's "blocknew.cfg"; false when it does not open.
    bool ReadGroupList(std::string& bytes);
    // The cached copy replaced by the file, when it opens.
    void ReloadGroupList();
    // Tasks queued or running.
    std::size_t TaskMapCount();
    // SetPriInfo; bOwnSync: the change is a finding of the service's own
    // synchronisation (a merge, a local copy newer than the cloud's), not one
    // made meanwhile.
    void RecordState(const char* pszName, int nChange, int nSync, const char* pszFileName, bool bOwnSync);
    // The timer's scan of the status records (see the file comment).
    void ScanChanges();
    // Claims the queue's runner: true when no task was in flight.
    bool ClaimRunner();
    // The queue's end of a task: it leaves the map, an empty queue ends the
    // batch, the running flag is cleared, and the next task starts. A task
    // of the upload-everything batch ends there too, with its failure text
    // ("" when it succeeded).
    void EndTask(std::uint64_t nTaskID, const std::string& strFailure);
    // The batch's first failure, when the task is one of the batch.
    void NoteBatchFailure(std::uint64_t nTaskID, const std::string& strFailure);
    // A task of the upload-everything batch ended: the last one answers
    // the batch.
    void EndBatchTask(std::uint64_t nTaskID, const std::string& strFailure);
    // The batch's one answer "Local:UpAllData": "板块同步完成" 0, or the first
    // failure and -1.
    void AnswerBatch(const std::string& strError);
    // A failed synchronisation of an item: its record stays changed and not
    // synchronised, with one more "SyncFailTimes", so the timer tries it
    // again.
    void MarkSyncFailed(const std::string& strDataKey, const std::string& strFileName);
    // A download of everything failed: counted as a failed initial
    // synchronisation, and released so that the timer may start it again.
    void InitialDownloadFailed();
    // The state file's "PriChange"/"Status" object, parsed anew (an empty
    // object when there is none).
    CJsonRef ReadStatus();
    // Replaces "PriChange"/"Status" with the object and saves the file.
    void ReplaceStatus(const CJsonRef& status);
    // The upload and download times of a data key (0 when none).
    std::int64_t TimeOfKey(const std::map<std::string, std::int64_t>& times, const std::string& strKey);
    void SetDownTimeOfKey(const std::string& strKey);
    // Keeps the MD5 of what a download of the key wrote (none: nothing).
    void NoteDownContent(const std::string& strKey, const std::string& strMD5);
    // The item's file (in the user folder) holds what its last download
    // wrote. A file with other content ends the echo of that download.
    bool IsDownloadEcho(const std::string& strKey, const char* pszFileName);
    bool IsAutoSync() const { return m_bAutoSyncPriData; }

    CJsonRef m_jsonCurDataInfo;
    unsigned m_nChangeDelay = 2;
    std::atomic<DWORD> m_nTimerID{0};
    std::atomic<bool> m_bDownAllRunning{false};
    std::atomic<bool> m_bLocalChange{true};
    kiv::mobile::ILocalCfg* m_pILocalCfgInfo = nullptr;  // datacache.json
    std::atomic<bool> m_bAutoSyncPriData{false};
    std::atomic<bool> m_bLoginSyncCmp{true};
    std::map<std::string, std::int64_t> m_mapDownTime;
    std::map<std::string, std::string> m_mapDownContent;  // data key -> MD5
    std::atomic<bool> m_bConnectExit{true};
    char m_szUserID[64] = {};
    std::map<std::string, std::int64_t> m_mapSyncDataKey;
    std::map<std::string, std::string> m_mapDeferredPush;  // data key -> push text
    std::string m_strOID;
    std::string m_bufBlockCfg;
    std::string m_strAppendParam;
    std::string m_strBatchEndTitle;
    std::atomic<unsigned> m_nInitSyncTimes{0};
    std::atomic<bool> m_bInitDownStarted{false};
    std::atomic<bool> m_bOnTimeBatchCmp{true};
    // The first failure of the upload-everything batch.
    std::string m_strBatchError;
    // The batch's tasks that have not ended; while the batch is being
    // queued it cannot end.
    std::set<std::uint64_t> m_setBatchTasks;
    bool m_bBatchQueuing = false;
    std::atomic<bool> m_bAllowUpEmpty{false};
    std::set<std::string> m_mapPendingChange;  // status sections
    // Ids of queued tasks not yet started: new ones in front, the next to
    // start at the back.
    std::deque<std::uint64_t> m_listTaskId;
    std::map<std::uint64_t, std::unique_ptr<CCloudSyncTask>> m_mapTask;  // queued or running
    SyncTaskRecorder m_recorder;
};
