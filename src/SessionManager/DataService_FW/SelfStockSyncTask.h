// CSelfStockSyncTask: one file of a watch-list synchronisation run of
// CSelfStockDS. The run creates one per file (CSelfStockDS::AddSyncTask) and
// owns it until the run ends; only the task at the run's current position
// talks to the server.
//
// A task decides (Decide: the versions and change times kept in the status
// record "PriChange/Status/<synchronisation key>" of "datacache.json")
// whether to download the server's copy, upload the local file or leave it,
// then carries the transfer out. An upload of a group list over a server
// version other than the one the list last agreed with becomes a download
// merged onto the local list, then the upload of the union. Every path ends in
// CSelfStockDS::CompleteTask, which moves the run on to the next task or
// ends it; the task may be deleted by that call, so a member that calls it
// touches nothing afterwards.
//
// Requests (IX records, docs/ix_text.md), sent as "CTAJob_InetTQL" jobs with
// job data 0 and job type 5 through the service (caller data 0):
//   download "ZXG:DownSelfStock" (kind 0) / "ZXG:DownPersonalized" in 1,024
//   bytes; upload "ZXG:UpSelfStock" / "ZXG:UpPersonalized" in 8,192 bytes.
// Data of more than 6,144 bytes after packing: a watch-list group is
// refused; the group list and formula files go first by file store
// ("CTAJob_TFSUpLoadEx", route "memtrans|<user>_<group>.dat") and the
// upload request carries "FID" instead of the data.
//
// Threads: the caller's thread decides the first task; answers arrive on
// engine threads, one at a time.
#pragma once

#include <string>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"

class CSelfStockDS;

class CSelfStockSyncTask {
public:
    // Kinds of file.
    enum : int {
        KIND_GROUP = 0,      // a watch-list group file ("zxg.blk", "<key>.blk")
        KIND_GROUPLIST = 1,  // "blocknew.cfg"
        KIND_FORMULA = 2,    // "PriGS.dat", "PriCS.dat"
    };
    // Steps of GetZXGFuncName.
    enum Step : int { STEP_QUERY, STEP_DOWN, STEP_UP };

    // Inline data and the file store: packed data up to this size goes in
    // the upload request.
    static constexpr std::size_t kMaxInlineData = 6144;
    // Data of this size or more is packed when the Zip setting is on.
    static constexpr std::size_t kPackFrom = 1024;

    CSelfStockSyncTask(CSelfStockDS* pSelfStockDS, int nKind, const char* pszFolder, const char* pszFileName,
                       const char* pszGroup);
    ~CSelfStockSyncTask();
    CSelfStockSyncTask(const CSelfStockSyncTask&) = delete;
    CSelfStockSyncTask& operator=(const CSelfStockSyncTask&) = delete;

    // The function of a kind and step ("ZXG:QueryVer" ... "ZXG:UpPersonalized").
    static const char* GetZXGFuncName(int nKind, Step step);

    // Chooses download, upload or nothing, and starts it.
    void Decide();
    // Sends the download request of the group.
    void SendDown(const char* pszGroup);
    // Routes a job answer: downloads, uploads, and the file store's answer.
    void OnAnswer(const char* pszClassName, const char* pszName, const char* pBody, int nLength);
    void OnDownAnswer(const char* pszName, const char* pBody, int nLength);
    // Packs the data and sends it (inline, or by file store first).
    void Upload();
    // Sends the upload request.
    void SendUp();
    void OnUpAnswer(const char* pszName, const char* pBody, int nLength);

    const char* GetGroup() const { return m_szCurentGroup; }

    CSelfStockDS* m_pSelfStockDS;
    std::string m_strPath;      // folder and file name
    std::string m_strFileName;  // title and extension
    bool m_bForceUp = false;
    bool m_bLocalChange = false;
    // The group name: the group key, or "zxg", "blocknew.cfg", "PriGS.dat",
    // "PriCS.dat"; at most 31 characters.
    char m_szCurentGroup[32] = {};
    // The file's bytes as the decision read them; the upload form after
    // packing.
    std::string m_data;
    int m_nMergeDown = 1;
    // The download lands on a local list that is to be uploaded: it is
    // merged onto the server's list, and the result goes up when it
    // differs from the server's.
    bool m_bMergeOnto = false;
    bool m_bZip = false;
    kiv::mobile::IAppCore* m_pIAppCore;
    kiv::mobile::ISession* m_pISession;  // one reference held
    int m_nKind;
    std::string m_strMD5;  // of m_data as read, 32 lower-case digits
    // The list an upload of a group sends, before packing.
    std::string m_strUploadList;
    // "PriChange/Status/<synchronisation key of the group>".
    std::string m_strStatusSection;

private:
    // Sends a request; when it cannot be sent the run ends (the task is
    // then deleted).
    void Send(const char* pszFuncName, const char* pBody, int nLength);
    // Writes a downloaded watch-list group: merged into the local list under
    // MergeDown, laid under the local additions when the local list changed
    // since the last synchronisation, else as it came; false when an upload
    // of the merged list took the task over.
    bool ApplyGroup(const std::string& strGroupName, const std::string& strData, bool bPacked);
    // The group's list changed here since its last synchronisation (its
    // status record says so, or lines were removed).
    bool LocalListChanged();
    // Creates the groups of a downloaded group list, or writes a formula
    // file under the name its Remark gives.
    void ApplyPersonalized(const std::string& strRemark, const std::string& strData);
    // The status record's text (at most nMaxChars characters) and number.
    std::string StatusText(const char* pszKey, int nMaxChars);
    int StatusInt(const char* pszKey);
    void SetStatus(const char* pszKey, const char* pszValue);
    void SetStatus(const char* pszKey, int nValue);
    void Complete(int nCode, const char* pszMessage);
    // "<user id>_<group>.dat", the name of the file-store copy.
    std::string TransferName();
};
