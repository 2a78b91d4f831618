// CSelfStockDS: the synchronisation run's start, set-up, tasks and end.
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/XLog.h"
#include "litejson/json_variant.h"

using namespace kiv::mobile;

namespace {
const char* Safe(const char* psz) { return psz ? psz : ""; }
}  // namespace

CSelfStockSyncTask::CSelfStockSyncTask(CSelfStockDS* pSelfStockDS, int nKind, const char* pszFolder,
                                       const char* pszFileName, const char* pszGroup)
    : m_pSelfStockDS(pSelfStockDS),
      m_nKind(nKind),
      m_strPath(std::string(Safe(pszFolder)) + Safe(pszFileName)),
      m_strFileName(Safe(pszFileName)) {
    clibSnprintf(m_szCurentGroup, sizeof m_szCurentGroup, "%s", Safe(pszGroup));
    m_strStatusSection = "PriChange/Status/" + CSelfStockDS::MakeSyncKey(m_szCurentGroup);
}

int CSelfStockDS::Run(std::uint64_t dwData, const char* pszParam, int) {
    {
        // The test for a run under way and the start of a new one are one
        // step, so a refused caller leaves the running run's data alone.
        CAutoLock lock(&m_lock);
        if (!m_arSyncTask.empty()) {
            FWLOG(XLOG_WARN, "同步任务执行中,拒绝新的同步(Tasks=%d)", static_cast<int>(m_arSyncTask.size()));
            return -1;
        }
        m_nReqNo = dwData;
        clibSnprintf(m_szRequest, sizeof m_szRequest, "%s", Safe(pszParam));
        SetUpRun();
    }
    StartRun();
    return 0;
}

void CSelfStockDS::SetUpRun() {
    std::string folder = UserFolder();
    AddSyncTask(CSelfStockSyncTask::KIND_GROUP, folder.c_str(), "zxg.blk", "zxg");
    std::string bytes;
    if (m_settings.bSyncPrivate && ReadFileBytes(folder + "blocknew.cfg", bytes)) {
        AddSyncTask(CSelfStockSyncTask::KIND_GROUPLIST, folder.c_str(), "blocknew.cfg", "blocknew.cfg");
        for (int i = 0; i < BlockRecordCount(bytes); ++i) {
            std::string key = BlockRecordKey(bytes, i);
            std::string path;
            if (!MakeUserFilePath(folder.c_str(), key.c_str(), ".blk", path)) continue;
            AddSyncTask(CSelfStockSyncTask::KIND_GROUP, folder.c_str(), (key + ".blk").c_str(), key.c_str());
            m_bGroupListSeen = true;
        }
    }
    if (m_settings.bSyncPrivate) {
        if (m_strPrivatePath.empty()) m_strPrivatePath = folder;
        AddSyncTask(CSelfStockSyncTask::KIND_FORMULA, m_strPrivatePath.c_str(), "PriGS.dat", "PriGS.dat");
        AddSyncTask(CSelfStockSyncTask::KIND_FORMULA, m_strPrivatePath.c_str(), "PriCS.dat", "PriCS.dat");
    }
    m_nCurPost = 0;
}

void CSelfStockDS::AddSyncTask(int nKind, const char* pszFolder, const char* pszFileName,
                               const char* pszGroup) {
    FWLOG(XLOG_INFO, "添加同步任务(FileName=%s,GroupName=%s)", Safe(pszFileName), Safe(pszGroup));
    std::string section = "PriChange/Status/" + MakeSyncKey(pszGroup);
    int nChange = m_pILocalCfgInfo ? m_pILocalCfgInfo->GetInt(section.c_str(), "Change", -1, false) : 0;
    if (!m_settings.bAutoSyncPriData && !m_settings.bLocalChange) nChange = 0;

    CAutoLock lock(&m_lock);
    if (m_mapTask.count(Safe(pszGroup))) return;
    auto task = std::make_unique<CSelfStockSyncTask>(this, nKind, pszFolder, pszFileName, pszGroup);
    task->m_bForceUp = m_settings.bForceUp;
    task->m_nMergeDown = m_settings.nMergeDown;
    task->m_bLocalChange = nChange != 0;
    FWLOG(XLOG_INFO, "任务初始化(GroupName=%s,File=%s,ForceUp=%d,Change=%d,Merge=%d)", task->GetGroup(),
          task->m_strPath.c_str(), task->m_bForceUp ? 1 : 0, nChange, task->m_nMergeDown);
    FWVERIFY(m_pIAppCore != nullptr && m_pISession != nullptr, "m_pIAppCore != NULL&&m_pISession != NULL");
    m_mapTask[task->GetGroup()] = task.get();
    m_arSyncTask.push_back(std::move(task));
}

void CSelfStockDS::StartRun() {
    FWLOG(XLOG_WARN, "同步请求无法发送,结束同步(Tasks=%d)", GetPendingCount());
    EndRun(-1, "自选股服务异常,请退出重试");
}

void CSelfStockDS::EndRun(int nCode, const char* pszMessage) {
    {
        CAutoLock lock(&m_lock);
        m_arSyncTask.clear();
        m_mapTask.clear();
        m_nCurPost = 0;
        m_bMergeChanged = false;
    }
    InvalidateCache();
    JsonVariant* hContent = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    PostLocalAnswer(hContent, "SelfStockDS", "0", nCode, Safe(pszMessage), true);
    JsonVariantRelease(hContent);
}

int CSelfStockDS::GetPendingCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_mapTask.size());
}
