// CSelfStockSyncTask: the record, its status helpers and the decision
// between download, upload and nothing.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "security/md5.h"
#include "vezeveza/datetime.h"

using namespace kiv::mobile;

namespace {

// Decides for one file of a run whether to download it, upload it or leave it alone. Decide
// compares the server version in the state file with the one the local copy last agreed with, then
// weighs forced upload, merge mode and local changes, and finally the recorded change times. Each
// path ends by sending a request or by calling Complete, which hands control back to the service
// for the next task. The status helpers work on one state-file section per group, so what is
// recorded there carries over between runs.
std::string DecideMD5Hex(const std::string& bytes) {
    char szMD5[33] = {};
    MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
    return szMD5;
}

}  // namespace

CSelfStockSyncTask::CSelfStockSyncTask(CSelfStockDS* pSelfStockDS, int nKind, const char* pszFolder,
                                       const char* pszFileName, const char* pszGroup)
    : m_pSelfStockDS(pSelfStockDS),
      m_strPath(std::string(Safe(pszFolder)) + Safe(pszFileName)),
      m_strFileName(Safe(pszFileName)),
      m_pIAppCore(pSelfStockDS->GetAppCore()),
      m_pISession(pSelfStockDS->GetSession()),
      m_nKind(nKind) {
    clibSnprintf(m_szCurentGroup, sizeof m_szCurentGroup, "%s", Safe(pszGroup));
    // Built from the stored copy of the name, so it must follow the copy above. For the group
    // "zxg" the section is "PriChange/Status/zxg_1".
    m_strStatusSection = "PriChange/Status/" + CSelfStockDS::MakeSyncKey(m_szCurentGroup);
    // The task holds its own reference to the session, given back in the destructor.
    if (m_pISession) m_pISession->AddRef();
}

CSelfStockSyncTask::~CSelfStockSyncTask() {
    if (m_pISession) m_pISession->Release();
}

const char* CSelfStockSyncTask::GetZXGFuncName(int nKind, Step step) {
    static const char* const s_names[3][2] = {
        {"ZXG:QueryVer", "ZXG:QueryPersonalizedVer"},
        {"ZXG:DownSelfStock", "ZXG:DownPersonalized"},
        {"ZXG:UpSelfStock", "ZXG:UpPersonalized"},
    };
    // The step is used directly as the row, so its values must follow the table's order: query,
    // download, upload. Only KIND_GROUP takes the first column.
    return s_names[step][nKind == KIND_GROUP ? 0 : 1];
}

std::string CSelfStockSyncTask::StatusText(const char* pszKey, int nMaxChars) {
    ILocalCfg* pState = m_pSelfStockDS->GetStateCfg();
    if (!pState) return std::string();
    // One character more than the limit leaves room for the terminating NUL.
    std::string buffer(static_cast<std::size_t>(nMaxChars) + 1, '\0');
    pState->GetString(m_strStatusSection.c_str(), pszKey, buffer.data(), nMaxChars + 1, -1, false);
    // Going through c_str() cuts the text at its first NUL. Returning the buffer itself would keep
    // the padding, and the empty() tests in Decide would never hold.
    return buffer.c_str();
}

int CSelfStockSyncTask::StatusInt(const char* pszKey) {
    ILocalCfg* pState = m_pSelfStockDS->GetStateCfg();
    return pState ? pState->GetInt(m_strStatusSection.c_str(), pszKey, -1, false) : 0;
}

void CSelfStockSyncTask::SetStatus(const char* pszKey, const char* pszValue) {
    if (ILocalCfg* pState = m_pSelfStockDS->GetStateCfg())
        pState->SetString(m_strStatusSection.c_str(), pszKey, pszValue, -1, true);
}

void CSelfStockSyncTask::SetStatus(const char* pszKey, int nValue) {
    if (ILocalCfg* pState = m_pSelfStockDS->GetStateCfg())
        pState->SetInt(m_strStatusSection.c_str(), pszKey, nValue, -1, true);
}

// This can end the run, which deletes its tasks. Callers must return at once and touch no member
// afterwards, as Decide does.
void CSelfStockSyncTask::Complete(int nCode, const char* pszMessage) {
    m_pSelfStockDS->CompleteTask(this, nCode, pszMessage);
}

void CSelfStockSyncTask::Decide() {
    const CSelfStockDS::RunContext& run = m_pSelfStockDS->GetRunContext();
    const CSelfStockDS::Settings& settings = run.settings;
    if (!IsCloudUser(run.strUserID.c_str())) {
        // Reported before Complete, since the task may be gone after it. The code 0 lets the run
        // go on without counting this as a failure.
        m_pSelfStockDS->ReportPriInfo(m_szCurentGroup, 0, 1, m_strFileName.c_str());
        Complete(0, "账户异常");
        return;
    }
    const std::string serverVer = StatusText("CurServerVer", 127);
    const std::string localVer = StatusText("serverver", 127);
    // When versions are queried, the group's status record says whether data is zipped; otherwise
    // the run's own setting does.
    m_bZip = settings.bQueryVer ? StatusInt("Zip") == 1 : settings.bZip;
    const bool bFileOpens = ReadFileBytes(m_strPath, m_data);
    m_strMD5 = DecideMD5Hex(m_data);
    if (m_nKind == KIND_FORMULA) {
        char szSynced[33] = {};
        std::string section = std::string("SelfStock/") + m_szCurentGroup;
        if (ILocalCfg* pState = m_pSelfStockDS->GetStateCfg())
            pState->GetString(section.c_str(), "LastSyncMD5", szSynced, sizeof szSynced, -1, false);
        // Formula files are compared by content: a hash differing from the last synchronised one
        // marks a local change. Letter case is ignored because hex digits may be written either
        // way. A file never synchronised has an empty stored hash and so counts as changed.
        if (strcasecmp(szSynced, m_strMD5.c_str()) != 0) m_bLocalChange = true;
    }
    FWLOG(XLOG_INFO, "版本号对比(LocalVer=%s,ServerVer=%s,LocalChange=%d,FroceUp=%d,MergeDown=%d,Size=%d)",
          localVer.c_str(), serverVer.c_str(), m_bLocalChange ? 1 : 0, m_bForceUp ? 1 : 0, m_nMergeDown,
          static_cast<int>(m_data.size()));
    // An empty version means something only when versions were queried. The forced flag then skips
    // the time rule, and as the versions cannot count as equal, the upload goes out directly, even
    // with MergeDown 1.
    if (serverVer.empty() && settings.bQueryVer) {
        FWLOG(XLOG_INFO, "版本数据为空,上传本地数据");
        m_bForceUp = true;
    }

    // A group list the server has moved on from since the local list last
    // agreed with it is never uploaded as it stands: the server's list is
    // fetched and the local one laid over it first.
    const bool bServerMoved = m_nKind == KIND_GROUP && !serverVer.empty() && serverVer != localVer;
    // For a group list with server version "12" and local version "10", or no local version, this
    // downloads first. With both at "12" it uploads directly.
    const auto upload = [&] {
        if (!bServerMoved) return Upload();
        FWLOG(XLOG_INFO, "服务器版本(%s)与本地同步版本(%s)不同,先下载合并再上传", serverVer.c_str(), localVer.c_str());
        // Set before the request goes out, as SendDown is the last step taken on this path.
        m_bMergeOnto = true;
        SendDown(m_szCurentGroup);
    };
    if (!settings.bAutoSyncPriData || m_nMergeDown != 0 || m_bForceUp) {
        // Two empty versions do not count as agreement.
        const bool bSame = !localVer.empty() && localVer == serverVer;
        // With equal versions, an upload needs MergeDown 0 and either a local change or force.
        // With different versions only force uploads, so a local change alone leads to a download.
        const bool bUpload = bSame ? m_nMergeDown == 0 && (m_bLocalChange || m_bForceUp) : m_bForceUp;
        if (bUpload) {
            upload();
        } else {
            SendDown(m_szCurentGroup);
        }
        return;
    }

    // The time rule of automatic synchronisation.
    const std::string lastChange = StatusText("LastChangeTime", 31);
    const std::string svcUpdateTime = StatusText("CurSvcUpdateTime", 31);
    const int nChange = StatusInt("Change");
    const int nSync = StatusInt("Sync");
    const long long tLocal = std::atoll(lastChange.c_str());
    // The local time is stored as a count of seconds and the server's as date text, so the latter
    // is converted before the two are compared.
    const long long tServer = static_cast<long long>(clibDateTimeStrToTime(svcUpdateTime.c_str()));
    char szLocal[32] = {};
    clibTimeToDateTimeStr(static_cast<time_t>(tLocal), szLocal, sizeof szLocal);
    FWLOG(XLOG_INFO, "服务器最后修改时间(%s)本地最新修改时间(%s)nChange =%d,SYNC=%d", svcUpdateTime.c_str(), szLocal,
          nChange, nSync);
    // A later server time alone is not enough: local 1000 and server 2000 download when the
    // versions are "4" and "5", but go on to the checks below when both are "5".
    if (tLocal < tServer && tServer != 0 && serverVer != localVer) {
        FWLOG(XLOG_INFO, "服务器最后修改时间(%s)大于本地最新修改时间(%s),自动判断为下载服务器数据覆盖本地",
              svcUpdateTime.c_str(), szLocal);
        m_nMergeDown = 0;
        SendDown(m_szCurentGroup);
        return;
    }
    if (nChange == 1 && nSync == 0) {
        // An unreadable or empty file is not uploaded here, even with a change pending; it falls
        // through to the download at the end.
        if (bFileOpens && !m_data.empty()) {
            FWLOG(XLOG_INFO, "服务器最后修改时间(%s)小于本地最新修改时间(%s),自动判断为上传本地数据",
                  svcUpdateTime.c_str(), szLocal);
            // A newer local time does not bypass the version check: if the server's group list has
            // moved on, this still downloads and merges first.
            upload();
            return;
        }
    } else if (nChange == 0 && nSync == 1 && serverVer == localVer) {
        // Nothing is pending and the versions agree, so the file is reported as settled and no
        // request is sent.
        m_pSelfStockDS->ReportPriInfo(m_szCurentGroup, 0, 1, m_strFileName.c_str());
        Complete(0, "自选股版本相同,不需要更新");
        return;
    }
    FWLOG(XLOG_INFO, "本地没修改,或自选股为空,判断为下载");
    // Everything left over ends here, for example Change 0 and Sync 1 with versions that differ
    // but no later server time.
    SendDown(m_szCurentGroup);
}
