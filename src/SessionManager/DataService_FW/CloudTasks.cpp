// CCloudSvc: the task queue, its runner, the routing of job answers to
// their tasks, and the state helpers the tasks share.
#include <cstring>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

bool IsTask(const char* pszText, const char* pszWanted) { return std::strcmp(Safe(pszText), pszWanted) == 0; }

}  // namespace

int CCloudSvc::AddSyncTask(const char* pszText, int nTaskType) {
    if (!m_pIMBClient) return 1;
    SyncTaskRecorder recorder;
    {
        CAutoLock lock(&m_lock);
        recorder = m_recorder;
    }
    const auto nTaskID = static_cast<std::uint64_t>(NextSerial());
    if (recorder) {
        recorder(Safe(pszText), nTaskType);
        CAutoLock lock(&m_lock);
        if (m_bBatchQueuing) m_setBatchTasks.insert(nTaskID);
        return 0;
    }
    auto task = std::make_unique<CCloudSyncTask>(this, m_pIMBClient, m_pIAppCore, nTaskID);
    if (task->SetInfo(pszText, nTaskType) != 0) {
        FWLOG(XLOG_INFO, "设置参数失败(Param= %s)", Safe(pszText));
        CAutoLock lock(&m_lock);
        if (m_bBatchQueuing && m_strBatchError.empty()) m_strBatchError = "设置参数失败";
        return 1;
    }
    bool bRun;
    {
        CAutoLock lock(&m_lock);
        FWLOG(XLOG_INFO, "设置参数成功(pParam= %s,Runing=%d)", Safe(pszText), m_bRunning ? 1 : 0);
        m_listTaskId.push_front(nTaskID);
        m_mapTask[nTaskID] = std::move(task);
        if (m_bBatchQueuing) m_setBatchTasks.insert(nTaskID);
    }
    bRun = ClaimRunner();
    if (bRun) RunNextTask();
    return 0;
}

bool CCloudSvc::ClaimRunner() {
    CAutoLock lock(&m_lock);
    if (m_bRunning) return false;
    m_bRunning = true;
    return true;
}

void CCloudSvc::RunNextTask() {
    for (;;) {
        CCloudSyncTask* pTask = nullptr;
        std::uint64_t nTaskID = 0;
        {
            CAutoLock lock(&m_lock);
            if (m_listTaskId.empty()) {
                m_bRunning = false;
                FWLOG(XLOG_WARN, "本批次任务执行完成(list=%d,map=%d,OnTimeBatchCmp=%d)", 0,
                      static_cast<int>(m_mapTask.size()), m_bOnTimeBatchCmp ? 1 : 0);
                return;
            }
            nTaskID = m_listTaskId.back();
            m_listTaskId.pop_back();
            auto found = m_mapTask.find(nTaskID);
            if (found == m_mapTask.end()) {
                m_bRunning = false;
                FWLOG(XLOG_WARN, "任务数据异常(list=%d,map=%d)", static_cast<int>(m_listTaskId.size()),
                      static_cast<int>(m_mapTask.size()));
                continue;
            }
            pTask = found->second.get();
            // The flag keeps other callers from starting a second runner
            // while this one runs the task without the lock.
            m_bRunning = true;
            FWLOG(XLOG_WARN, "开始执行任务(%s)(list=%d,map=%d)", pTask->GetTitle().c_str(),
                  static_cast<int>(m_listTaskId.size()), static_cast<int>(m_mapTask.size()));
        }
        // The task is answered on an engine thread once its job is out, and
        // may be gone then: nothing of it is touched after a successful Run.
        const std::string title = pTask->GetTitle();
        if (pTask->Run() == 0) return;
        bool bDrained;
        {
            CAutoLock lock(&m_lock);
            FWLOG(XLOG_WARN, "开始执行任务执行失败(%s)(list=%d,map=%d)", title.c_str(),
                  static_cast<int>(m_listTaskId.size()), static_cast<int>(m_mapTask.size()));
            m_mapTask.erase(nTaskID);
            bDrained = m_listTaskId.empty();
            if (bDrained) {
                m_bRunning = false;
                m_bOnTimeBatchCmp = true;
                FWLOG(XLOG_WARN, "本批次任务执行完成(list=%d,map=%d,OnTimeBatchCmp=%d)", 0,
                      static_cast<int>(m_mapTask.size()), 1);
            }
        }
        EndBatchTask(nTaskID, "任务(" + title + ")无法开始");
        if (bDrained) return;
    }
}

void CCloudSvc::NoteBatchFailure(std::uint64_t nTaskID, const std::string& strFailure) {
    CAutoLock lock(&m_lock);
    if (!strFailure.empty() && m_strBatchError.empty() && m_setBatchTasks.count(nTaskID)) m_strBatchError = strFailure;
}

void CCloudSvc::EndBatchTask(std::uint64_t nTaskID, const std::string& strFailure) {
    NoteBatchFailure(nTaskID, strFailure);
    std::string error;
    {
        CAutoLock lock(&m_lock);
        if (!m_setBatchTasks.erase(nTaskID)) return;
        if (m_bBatchQueuing || !m_setBatchTasks.empty()) return;
        error = m_strBatchError;
    }
    AnswerBatch(error);
}

void CCloudSvc::AnswerBatch(const std::string& strError) {
    CJsonRef content(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    PostLocalAnswer(content.Get(), "UpAllData", strError.empty() ? "板块同步完成" : strError.c_str(),
                    strError.empty() ? 0 : -1, "", false);
    if (!m_bAutoSyncPriData) m_bLocalChange = false;
}

std::size_t CCloudSvc::TaskMapCount() {
    CAutoLock lock(&m_lock);
    return m_mapTask.size();
}

void CCloudSvc::SetSyncTaskRecorder(SyncTaskRecorder recorder) {
    CAutoLock lock(&m_lock);
    m_recorder = std::move(recorder);
}

void CCloudSvc::OnAnswer(kiv::taapi::IJob*, const char* pszClassName, const char* pszName, const char* pBody,
                         int nBodyLength, std::int64_t nCallerData) {
    OnTaskAnswer(static_cast<std::uint64_t>(nCallerData), pszClassName, pszName, pBody, nBodyLength, 0, "");
}

bool CCloudSvc::OnError(kiv::taapi::IJob*, const char* pszClassName, const char* pszName, int nErrorType,
                        const char* pszErrorText, std::int64_t nCallerData) {
    const char* pszText = Safe(pszErrorText);
    OnTaskAnswer(static_cast<std::uint64_t>(nCallerData), pszClassName, pszName, pszText,
                 static_cast<int>(std::strlen(pszText)), nErrorType, pszText);
    return true;
}

void CCloudSvc::EndTask(std::uint64_t nTaskID, const std::string& strFailure) {
    {
        CAutoLock lock(&m_lock);
        m_mapTask.erase(nTaskID);
        if (m_listTaskId.empty()) {
            m_bOnTimeBatchCmp = true;
            FWLOG(XLOG_INFO, "设置批次状态(%d)", 1);
        }
        m_bRunning = false;
    }
    EndBatchTask(nTaskID, strFailure);
    RunNextTask();
}

void CCloudSvc::OnTaskAnswer(std::uint64_t nTaskID, const char* pszClassName, const char* pszName, const char* pData,
                             int nLength, int nErrorType, const char* pszErrorText) {
    CCloudSyncTask* pTask = nullptr;
    {
        CAutoLock lock(&m_lock);
        FWLOG(XLOG_WARN, "接到应答数据(dwData=%d,FuncName=%s,ClsName=%s,list=%d,map=%d)", static_cast<int>(nTaskID),
              Safe(pszName), Safe(pszClassName), static_cast<int>(m_listTaskId.size()),
              static_cast<int>(m_mapTask.size()));
        auto found = m_mapTask.find(nTaskID);
        if (found == m_mapTask.end()) {
            FWLOG(XLOG_WARN, "功能未找到(dwData=%d,FuncName=%s,ClsName=%s)", static_cast<int>(nTaskID), Safe(pszName),
                  Safe(pszClassName));
            m_bOnTimeBatchCmp = true;
            m_bRunning = false;
        } else {
            pTask = found->second.get();
        }
    }
    if (!pTask) {
        RunNextTask();
        return;
    }
    // Only this answer's thread handles the task now: its one job came back.
    FWLOG(XLOG_WARN, "接到任务应答(Titme=%s,strKey=%s)", pTask->GetTitle().c_str(), pTask->GetDataKey().c_str());
    CJsonRef empty(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    if (nErrorType != 0) {
        PostLocalAnswer(empty.Get(), nullptr, "0", nErrorType, Safe(pszErrorText), false);
        if (pTask->GetTaskType() == CCloudSyncTask::TASK_DOWN_ALL) InitialDownloadFailed();
        if (pTask->GetTaskType() == CCloudSyncTask::TASK_UPLOAD && !pTask->GetDataKey().empty() && m_bAutoSyncPriData) {
            MarkSyncFailed(pTask->GetDataKey(), pTask->GetInfoText("FileName"));
            int nFails = m_pILocalCfgInfo
                             ? m_pILocalCfgInfo->GetInt(pTask->GetStatusSection().c_str(), "SyncFailTimes", -1, false)
                             : 0;
            FWLOG(XLOG_INFO, "板块(%s)同步失败(%s)(FailTimes=%d)[Data=%s]", pTask->GetInfoText("Title").c_str(),
                  Safe(pszErrorText), nFails, pTask->GetInfoJson().c_str());
        }
        EndTask(nTaskID, *Safe(pszErrorText) ? Safe(pszErrorText) : "任务(" + pTask->GetTitle() + ")请求失败");
        return;
    }

    const std::string data(pData && nLength > 0 ? std::string(pData, static_cast<std::size_t>(nLength)) : "");
    if (IsTask(pszClassName, "CTAJob_TFSUpLoadEx")) {
        pTask->NextFile();
        pTask->Upload();
    } else if (IsTask(pszName, "SHARE:clouddata")) {
        pTask->OnUploadAnswer(pszName, data.data(), nLength);
    } else if (IsTask(pszName, "SHARE:queryclouddetail")) {
        pTask->OnDetailAnswer(pszName, data.data(), nLength);
    } else if (IsTask(pszName, "SHARE:deleteclouddata")) {
        pTask->OnDeleteAnswer(pszName, data.data(), nLength);
    }

    if (!pTask->IsFinished()) {
        // The task waits for the answer of the job its handler sent.
        RunNextTask();
        return;
    }
    std::string text = pTask->GetResult();
    const int nCode = text.empty() ? 0 : -1;
    if (text.empty()) text = pTask->SuccessText(-1);
    CJsonRef content(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    content.SetMember("DataID", JsonVariantCreateString(pTask->GetDataID().c_str()));
    content.SetMember("DataType", JsonVariantCreateInt(pTask->GetDataType()));
    content.SetMember("Title", JsonVariantCreateString(pTask->GetTitle().c_str()));
    content.SetMember("TaskType", JsonVariantCreateInt(pTask->GetTaskType()));
    PostLocalAnswer(content.Get(), nullptr, "0", nCode, text.c_str(), false);
    {
        CAutoLock lock(&m_lock);
        FWLOG(XLOG_WARN, "任务(%s)完成(list=%d,map=%d)", pTask->GetTitle().c_str(),
              static_cast<int>(m_listTaskId.size()), static_cast<int>(m_mapTask.size()));
    }
    EndTask(nTaskID, nCode != 0 ? text : std::string());
}

// ---- State shared with the tasks --------------------------------------------------

void CCloudSvc::InitialDownloadFailed() {
    const unsigned nTimes = ++m_nInitSyncTimes;
    FWLOG(XLOG_WARN, "初始同步失败[Times=%d]", static_cast<int>(nTimes));
    m_bInitDownStarted = false;
    m_bDownAllRunning = false;
}

void CCloudSvc::MarkSyncFailed(const std::string& strDataKey, const std::string& strFileName) {
    if (!m_pILocalCfgInfo || strDataKey.empty()) return;
    const std::string section = "PriChange/Status/" + strDataKey;
    const char* pszSection = section.c_str();
    int nFails = m_pILocalCfgInfo->GetInt(pszSection, "SyncFailTimes", -1, false);
    m_pILocalCfgInfo->SetInt(pszSection, "Change", 1, -1, false);
    m_pILocalCfgInfo->SetInt(pszSection, "Sync", 0, -1, false);
    if (!strFileName.empty()) m_pILocalCfgInfo->SetString(pszSection, "file", strFileName.c_str(), -1, false);
    m_pILocalCfgInfo->SetInt(pszSection, "SyncFailTimes", nFails + 1, -1, false);
    m_pILocalCfgInfo->SetInt("PriChange", "Change", 1, -1, false);
    m_pILocalCfgInfo->SetInt("PriChange", "Sync", 0, -1, false);
    m_pILocalCfgInfo->FlushCfg(true);
    m_bLocalChange = true;
}

CJsonRef CCloudSvc::ReadStatus() {
    CJsonRef root(m_pILocalCfgInfo ? JsonParseText(m_pILocalCfgInfo->GetCfgText().Str(), 936, 936) : nullptr);
    CJsonRef status = root.Member("PriChange").Member("Status");
    if (status.Type() != JT_OBJECT) status.Reset(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    return status;
}

void CCloudSvc::ReplaceStatus(const CJsonRef& status) {
    if (!m_pILocalCfgInfo) return;
    CJsonRef root(JsonParseText(m_pILocalCfgInfo->GetCfgText().Str(), 936, 936));
    if (root.Type() != JT_OBJECT) root.Reset(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    CJsonRef priChange = root.Member("PriChange");
    if (priChange.Type() != JT_OBJECT) {
        root.SetMember("PriChange", JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        priChange = root.Member("PriChange");
    }
    priChange.SetMember("Status", JsonVariantClone(status.Get()));
    m_pILocalCfgInfo->SetCfgText(root.Text());
}

std::int64_t CCloudSvc::TimeOfKey(const std::map<std::string, std::int64_t>& times, const std::string& strKey) {
    CAutoLock lock(&m_lock);
    auto found = times.find(strKey);
    return found == times.end() ? 0 : found->second;
}

void CCloudSvc::SetDownTimeOfKey(const std::string& strKey) {
    CAutoLock lock(&m_lock);
    m_mapDownTime[strKey] = AppClockNowSeconds();
}
