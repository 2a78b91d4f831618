// CSelfStockDS: the synchronisation run's start, set-up, tasks, progress
// and end.
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "litejson/json_variant.h"

using namespace kiv::mobile;

int CSelfStockDS::Run(std::uint64_t dwData, const char* pszParam, int) {
    RunContext context;
    {
        CAutoLock option(&m_lockOption);
        context.settings = m_settings;
        context.strUserID = GetUserID();
        context.strOID = m_strOID;
        context.strAppendParam = m_strAppendParam;
        if (context.settings.bSyncPrivate && m_strPrivatePath.empty()) m_strPrivatePath = UserFolder();
        context.strPrivatePath = m_strPrivatePath;
    }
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
        m_run = std::move(context);
        m_nRunCode = 0;
        m_strRunFailure.clear();
        m_strRunLastMessage.clear();
        SetUpRun();
    }
    StartRun();
    return 0;
}

void CSelfStockDS::SetUpRun() {
    std::string folder = UserFolder();
    AddSyncTask(CSelfStockSyncTask::KIND_GROUP, folder.c_str(), "zxg.blk", "zxg");
    std::string bytes;
    if (m_run.settings.bSyncPrivate && ReadFileBytes(folder + "blocknew.cfg", bytes)) {
        AddSyncTask(CSelfStockSyncTask::KIND_GROUPLIST, folder.c_str(), "blocknew.cfg", "blocknew.cfg");
        for (int i = 0; i < BlockRecordCount(bytes); ++i) {
            std::string key = BlockRecordKey(bytes, i);
            std::string path;
            if (!MakeUserFilePath(folder.c_str(), key.c_str(), ".blk", path)) continue;
            AddSyncTask(CSelfStockSyncTask::KIND_GROUP, folder.c_str(), (key + ".blk").c_str(), key.c_str());
            m_bGroupListSeen = true;
        }
    }
    if (m_run.settings.bSyncPrivate) {
        const char* pszPrivate = m_run.strPrivatePath.c_str();
        AddSyncTask(CSelfStockSyncTask::KIND_FORMULA, pszPrivate, "PriGS.dat", "PriGS.dat");
        AddSyncTask(CSelfStockSyncTask::KIND_FORMULA, pszPrivate, "PriCS.dat", "PriCS.dat");
    }
    m_nCurPost = 0;
}

void CSelfStockDS::AddSyncTask(int nKind, const char* pszFolder, const char* pszFileName, const char* pszGroup) {
    FWLOG(XLOG_INFO, "添加同步任务(FileName=%s,GroupName=%s)", Safe(pszFileName), Safe(pszGroup));
    std::string section = "PriChange/Status/" + MakeSyncKey(pszGroup);
    int nChange = m_pILocalCfgInfo ? m_pILocalCfgInfo->GetInt(section.c_str(), "Change", -1, false) : 0;

    CAutoLock lock(&m_lock);
    const Settings& settings = m_run.settings;
    if (!settings.bAutoSyncPriData && !settings.bLocalChange) nChange = 0;
    if (m_mapTask.count(Safe(pszGroup))) return;
    auto task = std::make_unique<CSelfStockSyncTask>(this, nKind, pszFolder, pszFileName, pszGroup);
    task->m_bForceUp = settings.bForceUp;
    task->m_nMergeDown = settings.nMergeDown;
    task->m_bLocalChange = nChange != 0;
    FWLOG(XLOG_INFO, "任务初始化(GroupName=%s,File=%s,ForceUp=%d,Change=%d,Merge=%d)", task->GetGroup(),
          task->m_strPath.c_str(), task->m_bForceUp ? 1 : 0, nChange, task->m_nMergeDown);
    FWVERIFY(m_pIAppCore != nullptr && m_pISession != nullptr, "m_pIAppCore != NULL&&m_pISession != NULL");
    m_mapTask[task->GetGroup()] = task.get();
    m_arSyncTask.push_back(std::move(task));
}

void CSelfStockDS::StartRun() {
    if (m_run.settings.bQueryVer) {
        QueryVersion(CSelfStockSyncTask::KIND_GROUP);
        return;
    }
    // The states stored by earlier queries decide.
    if (CSelfStockSyncTask* pTask = CurrentTask()) pTask->Decide();
}

CSelfStockSyncTask* CSelfStockDS::CurrentTask() {
    CAutoLock lock(&m_lock);
    if (m_nCurPost < 0 || m_nCurPost >= static_cast<int>(m_arSyncTask.size())) return nullptr;
    return m_arSyncTask[static_cast<std::size_t>(m_nCurPost)].get();
}

void CSelfStockDS::CompleteTask(CSelfStockSyncTask* pTask, int nCode, const char* pszMessage) {
    const std::string message = Safe(pszMessage);
    std::string path;
    CSelfStockSyncTask* pNext = nullptr;
    int nTasks = 0;
    {
        CAutoLock lock(&m_lock);
        const auto nCount = static_cast<int>(m_arSyncTask.size());
        bool bCurrent = pTask && m_nCurPost >= 0 && m_nCurPost < nCount &&
                        m_arSyncTask[static_cast<std::size_t>(m_nCurPost)].get() == pTask;
        FWVERIFY(bCurrent, "pTask == m_arSyncTask[m_nCurPost]");
        if (pTask) path = pTask->m_strPath;
        if (nCode != 0 && m_strRunFailure.empty() && m_nRunCode == 0) {
            m_nRunCode = nCode;
            m_strRunFailure = message;
        }
        m_strRunLastMessage = message;
        ++m_nCurPost;
        if (m_nCurPost < nCount) pNext = m_arSyncTask[static_cast<std::size_t>(m_nCurPost)].get();
        nTasks = nCount;
    }
    FWLOG(XLOG_INFO, "同步任务(FileName=%s,Code=%d,Msg=%s)完成", path.c_str(), nCode, message.c_str());
    if (nCode != 0) FWLOG(XLOG_WARN, "同步任务(FileName=%s,Code=%d,Msg=%s)失败", path.c_str(), nCode, message.c_str());
    if (pNext) {
        pNext->Decide();
        return;
    }
    // A run succeeds only when every task did: the first failure is the
    // run's answer.
    int nRunCode = 0;
    std::string runMessage = "数据同步完成";
    {
        CAutoLock lock(&m_lock);
        if (m_nRunCode != 0) {
            nRunCode = m_nRunCode;
            runMessage = m_strRunFailure;
        } else if (nTasks == 1) {
            runMessage = m_strRunLastMessage;
        }
    }
    EndRun(nRunCode, runMessage.c_str());
}

std::vector<std::unique_ptr<CSelfStockSyncTask>> CSelfStockDS::TakeRun() {
    std::vector<std::unique_ptr<CSelfStockSyncTask>> tasks;
    CAutoLock lock(&m_lock);
    tasks.swap(m_arSyncTask);
    m_mapTask.clear();
    m_nCurPost = 0;
    m_bMergeChanged = false;
    return tasks;
}

void CSelfStockDS::EndRun(int nCode, const char* pszMessage) {
    TakeRun();
    InvalidateCache();
    JsonVariant* hContent = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    PostLocalAnswer(hContent, "SelfStockDS", "0", nCode, Safe(pszMessage), true);
    JsonVariantRelease(hContent);
}

void CSelfStockDS::EndRunUnsent() {
    FWLOG(XLOG_WARN, "同步请求无法发送,结束同步(Tasks=%d)", GetPendingCount());
    EndRun(-1, "自选股服务异常,请退出重试");
}

int CSelfStockDS::GetPendingCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_mapTask.size());
}
