// CUpgradeService: the data service "UpgradeService", one per client. It
// keeps the program's downloadable packages current: a single named
// package, the server's package list "upgrade.json", or the modules the
// server reports newer in its answer to "VersionAdm2:QueryUpgradeInfo". A
// run builds a package list, fetches the packages one after the other into
// the temporary folder, piece by piece (raw command 9911 on the client's
// session, or HTTP ranges through CHttpDownFile for URLType 2), checks and
// installs them, and tells the user interface through local answers
// "UPDS_Start", "UPDS_progress", "UPDS_Done" and "UpgradeService" (errors),
// each carrying the request id of the run's Run call.
//
// Options: SetOpt "Param" (int flag, const char* module, const char*
// version) and "ExpandParam" (int query first, int framework) -> 0; other
// keys go to the base. GetOpt "Target" -> 0 (nothing filled); other keys
// are logged "不支持Key-->%s" -> 1. Run(request id, text, length) starts a
// run -> 0, or 1 while one exists (the version query included).
//
// Modes (m_nCurUpdateType): 1 a single package ("Param" flag, or the
// framework row of the query answer), 2 a package list being fetched, 0 the
// module list of the query answer (or of "upgrade.json") not yet started.
// Without "Param" and query-first a run fetches "upgrade.json" and, once it
// is complete and verified, builds the module list from it.
//
// State that survives restarts: the section "Upgrade" of datacache.json in
// the temporary folder, one member per package name: "FileName",
// "DownCPLTime", "CurMD5", "CurFrameworkVer", "AlreadyDownLen", "FileLen",
// "Hash". A transfer hands each piece to its writer (CUpgradeWriter, a
// thread of its own) and asks for the next one at once; it records as its
// progress the bytes the writer has put on the disk, never the pieces still
// queued, and writes it to the file with the last piece, when the transfer
// stops, at most every kStateSaveInterval in between and when the core
// writes its files back, so a later run resumes where it stopped
// (CheckResume). A write that fails is reported at the next piece or at the
// last one.
//
// Checks before anything is installed:
// - every complete package (and "upgrade.json") must carry a detached
//   signature "<file>.sig", fetched right after it by the same route: RSA
//   PKCS #1 v1.5 over the SHA-256 of the file, verified against the public
//   key file named by Public/UpgradePubKey of the system configuration
//   (relative to the home folder, one line of hexadecimal RSA2 blob). No
//   key, a missing or bad signature: "UpgradeService" -1 "文件下载失败", the
//   file is deleted, its entry cleared, and the run moves on;
// - a file fetched from its first byte is summed (MD5 for raw packages,
//   SHA-256) by its writer; a file that went on from the disk is read again
//   for its checks;
// - raw pieces must hold their head and the bytes they announce, and stay
//   within the file; HTTP answers must be the range asked for (or, at
//   offset 0, the whole file);
// - install folders lie below the home folder (no absolute path, "..",
//   "\" or link leading out); a copy replaces only its own file.
//
// Thread-safety: Run and the options come on the caller's thread, answers
// on engine threads, HTTP pieces on the downloader's worker thread; one
// recursive lock keeps the run's state. The destructor stops and joins the
// downloader first, then takes the service's hook off its client.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/DataService_Util/UpgradeRecords.h"
#include "SessionManager/DataService_Util/UpgradeWriter.h"
#include "SessionManager/download/HttpDownFile.h"

class CUpgradeService : public CRunDataService, public CDownNotify {
public:
    CUpgradeService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CUpgradeService() override;

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                 const char* pszErrorText, std::int64_t nCallerData) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;
    // An HTTP answer of the downloader (worker thread).
    void RangeNotify(DWORD dwTaskID, const char* pszPath, int nCode, const char* pszTag, int nTotalSize,
                     const char* pData, int nLength) override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();

    // The failure texts of the "UpgradeService" notice (GBK): "文件下载失败",
    // "文件写入失败", "设备配置不一致".
    static constexpr const char* kDownloadFailed = "\xCE\xC4\xBC\xFE\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC";
    static constexpr const char* kWriteFailed = "\xCE\xC4\xBC\xFE\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC";
    static constexpr const char* kDeviceMismatch = "\xC9\xE8\xB1\xB8\xC5\xE4\xD6\xC3\xB2\xBB\xD2\xBB\xD6\xC2";

    // The steps of a run.
    void QueryUpgradeInfo();
    void RequestChunk();
    void OnChunk(const UpgradeChunk& chunk);
    bool NextPackage();
    bool CheckResume(UpgradePkgInfo& pkg, const char* pszStoredDigest);
    bool CheckHash(const UpgradePkgInfo& pkg, const char* pszServerDigest);
    void UpgradeStep();
    void ReloadEngineConfig(const char* pszPkgName);

    // What a run looks like now (copies, under the lock).
    std::vector<UpgradePkgInfo> Packages();
    int UpdateType();
    bool IsRunning();

private:
    // The second transfer of a package's slot: its signature file.
    enum class Phase { kData, kSignature };

    void ResetState();
    bool RunExists() const { return m_bQuerying || !m_PkgList.empty(); }
    UpgradePkgInfo* Current();
    bool IsHttp(const UpgradePkgInfo& pkg) const { return pkg.URLType == 2; }

    // datacache.json of the temporary folder (logged when it cannot be had).
    kiv::mobile::ILocalCfg* DataCache(const char* pszAssertText);
    std::string Section(const char* pszName) const;
    std::string LocalPath(const UpgradePkgInfo& pkg) const;
    // Removes the package's local file and clears its transfer state.
    void DropPartial(const UpgradePkgInfo& pkg);

    // Notices.
    void PostNotice(const char* pszName, JsonVariant* hContent, int nCode, const char* pszText, bool bError);
    void PostError(int nCode, const char* pszText, bool bWithState);
    void PostProgress(int nSize, int nDone);
    // {"UpdateState": n, "PkgList": ...} with "AllDone" 1 when asked.
    JsonVariant* DoneObject(int nUpdateState, bool bAllDone);
    void PostDone(JsonVariant* hContent);
    void AddPkgList(JsonVariant* hObject);

    // Transfers.
    void SendRawChunk(const char* pszFile, std::uint32_t dwOffset, const UpgradeHash& hash);
    void SendHttpRange(const UpgradePkgInfo& pkg, const char* pszSuffix, std::uint32_t dwOffset);
    // A piece that breaks the protocol: the package fails like a failed job.
    void FailPackage(const char* pszWhy);
    bool WritePiece(UpgradePkgInfo& pkg, std::uint32_t dwOffset, const UpgradeChunk& chunk);
    // The transfer state of the bytes on the disk, recorded (not yet saved).
    void RecordWritten(const UpgradePkgInfo& pkg);
    // "文件写入失败": the partial file is dropped and the run stops.
    void WriteFailed(const UpgradePkgInfo& pkg);
    // Waits for the writer and closes the current file, recording what it
    // holds when asked.
    void CloseFile(bool bRecord);
    // Writes datacache.json when progress is recorded that it does not hold.
    void SaveTransferState();
    void OnQueryAnswer(const char* pBody, int nLength);
    std::string BuildModuleList(kiv::mobile::ILocalCfg* pCfg);

    // The signature phase.
    void PackageComplete();
    void OnSignatureChunk(const UpgradeChunk& chunk);
    void VerifyPackage();
    void SignatureFailed(const char* pszWhy);
    // The public key blob of Public/UpgradePubKey; empty when none.
    std::vector<unsigned char> LoadPublicKey();

    // Installation.
    void InstallListPackage();
    void FinishSinglePackage();
    void StartModuleList();
    void RunUpgradeJsonBranch();
    // Unzips or copies the file into the install folder -> true when "CurMD5"
    // may record it.
    bool InstallFile(const UpgradePkgInfo& pkg, const std::string& zip);

    std::recursive_mutex m_runLock;
    std::int32_t m_nCurUpdateType = 0;
    std::int32_t m_nAlreadyDownLen = 0;
    std::int32_t m_nCurIndex = 0;
    std::uint16_t m_wChunkLen = UPGRADE_CHUNK_LENGTH;
    FILE* m_pFile = nullptr;
    bool m_bModuleMode = false;
    std::vector<UpgradePkgInfo> m_PkgList;
    char m_szReqName[16] = {};
    char m_szCurFile[260] = {};
    char m_szModuleName[32] = {};
    char m_szCurFrameworkVer[16] = {};
    UpgradeHash m_Hash{};
    bool m_bQueryFirst = false;
    bool m_bGetFrame = false;
    std::unique_ptr<CHttpDownFile> m_pDownFile;

    // The version query is outstanding.
    bool m_bQuerying = false;
    // The run fetches "upgrade.json" to build its module list from it.
    bool m_bFetchList = false;
    Phase m_phase = Phase::kData;
    std::string m_signature;
    UpgradeHash m_sigHash{};
    // The last HTTP task queued; answers of other tasks are stale.
    DWORD m_dwHttpTask = 0;
    bool m_bDownStopped = false;
    bool m_bClosing = false;
    // The progress recorded since datacache.json was last written.
    static constexpr std::chrono::milliseconds kStateSaveInterval{500};
    bool m_bStateUnsaved = false;
    std::chrono::steady_clock::time_point m_stateSaved{};
    // Writes the pieces of m_pFile and sums them; the sums of a complete
    // file (without them the checks read the file).
    CUpgradeWriter m_writer;
    CUpgradeWriter::Sums m_sums{};
    bool m_bSums = false;
};
