// CCloudSyncTask: one unit of work of the cloud service CCloudSvc against
// the cloud: upload one item (task type 0), download one item (1), download
// everything of some data types (2), or delete one item (3).
//
// The service's option "AddSyncTask" creates a task from a JSON description
// and a task type, lets it fill itself in (SetInfo: reads and packs the
// local data, or drops the task), queues it and later starts it (Run). Every
// job the task sends carries its task id as job data and caller data, so
// the service's answer router (CCloudSvc::OnTaskAnswer) hands each answer
// back to it; when the task is Finished the router answers the caller and
// deletes it.
//
// Data types ("DataType"): 0 indicator formula ("指标"), 1 the watch-list
// ("自选股", synchronised by "SelfStockDS"), 2 the block-group list
// "blocknew.cfg" ("股票板块分组"), 3 a block file "<key>.blk" ("板块"), 4 a PC
// configuration file ("PC配置"), 5 a mobile configuration file ("手机配置"), 6
// notes ("笔记", neither uploaded nor downloaded).
//
// Requests (IX records, docs/ix_text.md): "SHARE:clouddata" and
// "SHARE:queryclouddetail" in 16,384 bytes, "SHARE:deleteclouddata" in
// 8,192 bytes; files an indicator refers to go first to the file store
// ("CloudSource|<client id>|<title>.<ext>").
//
// Names that come from the description, the state file or the cloud and
// become paths (file names, block keys, indicator titles) pass the name
// guard of UserFileName.h; a refused one drops the task or skips the row.
//
// Threads: SetInfo on the thread that adds the task; Run on the queue's
// runner without the service lock; the answer handlers on engine threads.
// A sender touches nothing of the task after its job went out: the answer
// may already have finished and deleted it.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/quote/JsonRef.h"

class CCloudSvc;
class CIXAnswer;

class CCloudSyncTask {
public:
    enum TaskType : int { TASK_UPLOAD = 0, TASK_DOWN_ONE = 1, TASK_DOWN_ALL = 2, TASK_DELETE = 3 };
    enum DataType : int {
        DATA_INDICATOR = 0,
        DATA_WATCHLIST = 1,
        DATA_GROUPLIST = 2,
        DATA_BLOCK = 3,
        DATA_PC_CONFIG = 4,
        DATA_MOBILE_CONFIG = 5,
        DATA_NOTE = 6,
    };
    // Packed data up to this size is sent; larger items are refused.
    static constexpr std::size_t kMaxItemData = 6144;
    // Files of this size or more are packed.
    static constexpr std::size_t kPackFrom = 1024;

    CCloudSyncTask(CCloudSvc* pDataSvc, kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore,
                   std::uint64_t nTaskID);
    ~CCloudSyncTask();
    CCloudSyncTask(const CCloudSyncTask&) = delete;
    CCloudSyncTask& operator=(const CCloudSyncTask&) = delete;

    // 0: the task is accepted; 1: it is to be dropped.
    int SetInfo(const char* pszText, int nTaskType);
    // 0 when a request went out; nonzero when the task failed to start.
    int Run();
    // "<title of the data type>[<description's Title>]同步成功"; -1 is the
    // task's own data type.
    std::string SuccessText(int nType);

    // Senders: 0 when a request went out, 1 when none did.
    int Upload();
    int UploadData();
    int QueryDetail(bool bForced);
    int DeleteData();
    // Answer handlers; each finishes the task.
    int OnUploadAnswer(const char* pszName, const char* pBody, int nLength);
    int OnDeleteAnswer(const char* pszName, const char* pBody, int nLength);
    int OnDetailAnswer(const char* pszName, const char* pBody, int nLength);
    // After a forced download: keeps only the status records of "zxg_1" and
    // of the answer's items, and deletes cloud blocks the cloud's own group
    // list lacks.
    void CleanUp(CIXAnswer& answer);
    // Appends to the local bytes the cloud lines they lack (whole lines of
    // any length) -> true when a line was appended.
    static bool MergeLines(const std::string& strCloudText, std::string& localBytes);
    // After a forced or first download: marks for upload the local groups
    // whose state is broken or that the cloud lacks.
    void CheckLocalGroups(bool bFirstRun, int nFroceDownAll, const std::set<std::string>& seenKeys);

    // Read by the router.
    std::uint64_t GetTaskID() const { return m_nTaskID; }
    int GetTaskType() const { return m_nTaskType; }
    int GetDataType() const { return m_nDataType; }
    bool IsFinished() const { return m_bFinished; }
    const std::string& GetResult() const { return m_strResult; }
    const std::string& GetDataID() const { return m_strDataID; }
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetDataKey() const { return m_strDataKey; }
    const std::string& GetStatusSection() const { return m_strStatusSection; }
    std::string GetInfoText(const char* pszKey) const;
    std::string GetInfoJson() const { return m_jsonDataInfo.Text(); }
    // Moves on to the next file of the upload file list.
    void NextFile() { ++m_nFileIndex; }

private:
    // Set-up per task type.
    int SetUpDelete();
    int SetUpDownloadAll();
    int SetUpUpload();
    int SetUpFile();
    int SetUpGroupList();
    int SetUpIndicator(const char* pszText);
    // Refuses an item whose packed data is too long (marked "ExceedMax" and
    // synchronised under auto-sync) -> 1.
    int RefuseTooLong(const std::string& strFileName);
    // A request on the client's session with the task id -> 0 sent, 1 not.
    int Send(const char* pszName, const char* pBody, int nLength);
    std::string UserID();
    std::string StatusText(const char* pszKey, int nMaxChars);
    int StatusInt(const char* pszKey);
    // One row of a download answer; false when the row is skipped.
    bool ApplyRow(CIXAnswer& answer, int nFroceDownAll, bool bFirstRun, std::set<std::string>& seenKeys);
    // The apply steps per data type -> whether the local copy must go up;
    // the MD5 of what was written in strMD5 (empty when nothing was).
    struct Row;
    bool ApplyFile(const Row& row, std::string& strMD5);
    bool ApplyGroupList(const Row& row, std::string& strMD5);
    bool ApplyIndicator(const Row& row, CJsonRef& message);
    // Writes the bytes to the path -> their MD5.
    std::string WriteLocal(const std::string& strPath, const std::string& bytes);

    CJsonRef m_jsonDataInfo;
    CJsonRef m_jsonFiles;     // local paths of the files to send first
    CJsonRef m_jsonFileRefs;  // their references in the cloud
    CCloudSvc* m_pDataSvc;
    std::string m_strDataID;
    int m_nTaskType = 0;
    int m_nDataType = 0;
    kiv::mobile::IMBClient* m_pIMBClient;  // one reference held
    kiv::mobile::IAppCore* m_pIAppCore;
    int m_nFileIndex = 0;
    std::uint64_t m_nTaskID;
    bool m_bFinished = false;
    std::string m_strResult;
    std::string m_strMD5;
    std::string m_strTitle;
    std::string m_strStatusSection;
    std::string m_strDataKey;
};
