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
// type is MakeCloudDataKey's.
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
//   (name), "SetDataChangePush" (push text), "UserID" (text), "SetSyncDataKey"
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
// within 2 s is the echo of that upload and is ignored; a delete of a block
// (data type 3) deletes its files; every delete is posted to the user
// interface as message 100. A pushed Title that fails the name guard
// (UserFileName.h) is logged and dropped.
//
// Tasks: AddSyncTask (JSON text, task type 0 upload, 1 download one item, 2
// download everything, 3 delete) is where the cloud task queue joins. The
// queue, its answers and the auto-sync timer's scan are not built yet: an
// accepted task is handed to the task recorder (SetSyncTaskRecorder) and not
// sent, so no task is ever queued and RunNextTask has nothing to run.
//
// Run (caller data, text, length), reached through Request: stores the
// caller data, starts the start-up download under auto-sync, runs the queue.
//
// Destruction kills the auto-sync timer (waiting for a call in progress) and
// removes the service's hook.
//
// Locks: the base lock guards the time maps, the pending-change set, the
// cached "blocknew.cfg" and the texts; it is never held while another
// service, the configuration file or the session is called. The flags are
// atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "SessionManager/DataServiceBase.h"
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

    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    // Queues the download of everything (task type 2) unless a batch runs.
    void DownAllData(bool bDownZXG, int nForce, const char* pszDataTypes);
    // A cloud-update push -> its "type" (0 when it is no JSON).
    int OnCloudPush(const char* pszText, int nLength);
    // 0 when the task was taken, 1 when it was refused (no client).
    int AddSyncTask(const char* pszText, int nTaskType);
    // Starts queued tasks until one is in flight.
    void RunNextTask();
    void SetSyncTaskRecorder(SyncTaskRecorder recorder);

    // Records the state of one item (change and sync flags, file name) in
    // its status record, saving "datacache.json" once.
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
    // and with bWithWatchList the watch-list run; answers "UpAllData" at
    // once when no block task was taken.
    void UpAllData(bool bWithWatchList, bool bForce);

private:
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
    // The host user's "blocknew.cfg"; false when it does not open.
    bool ReadGroupList(std::string& bytes);
    // The cached copy replaced by the file, when it opens.
    void ReloadGroupList();
    // Tasks queued or running.
    std::size_t TaskMapCount();

    CJsonRef m_jsonCurDataInfo;
    unsigned m_nChangeDelay = 2;
    std::atomic<DWORD> m_nTimerID{0};
    std::atomic<bool> m_bDownAllRunning{false};
    std::atomic<bool> m_bLocalChange{true};
    kiv::mobile::ILocalCfg* m_pILocalCfgInfo = nullptr;  // datacache.json
    std::atomic<bool> m_bAutoSyncPriData{false};
    std::atomic<bool> m_bLoginSyncCmp{true};
    std::map<std::string, std::int64_t> m_mapDownTime;
    std::atomic<bool> m_bConnectExit{true};
    char m_szUserID[64] = {};
    std::map<std::string, std::int64_t> m_mapSyncDataKey;
    std::string m_strOID;
    std::string m_bufBlockCfg;
    std::string m_strAppendParam;
    std::string m_strBatchEndTitle;
    std::atomic<unsigned> m_nInitSyncTimes{0};
    std::atomic<bool> m_bInitDownStarted{false};
    std::atomic<bool> m_bOnTimeBatchCmp{true};
    std::string m_strBatchError;
    std::atomic<bool> m_bAllowUpEmpty{false};
    std::set<std::string> m_mapPendingChange;  // status sections
    SyncTaskRecorder m_recorder;
};
