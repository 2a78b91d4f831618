// CCloudSvc: the auto-sync timer: the retries of the initial download after
// a login, and the scan of the state file that turns local changes into
// upload tasks and queued deletes into delete tasks.
#include <cctype>
#include <cstdlib>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/XLog.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

// Failed initial downloads after which the initial synchronisation is
// given up, and failed synchronisations after which an item waits for a new
// change.
constexpr unsigned kInitSyncRetries = 3;
constexpr int kMaxSyncFailTimes = 2;

std::string Trimmed(const std::string& text) {
    std::size_t nBegin = 0, nEnd = text.size();
    while (nBegin < nEnd && std::isspace(static_cast<unsigned char>(text[nBegin]))) ++nBegin;
    while (nEnd > nBegin && std::isspace(static_cast<unsigned char>(text[nEnd - 1]))) --nEnd;
    return text.substr(nBegin, nEnd - nBegin);
}

}  // namespace

void CCloudSvc::OnTimer(DWORD dwTimerID) {
    if (dwTimerID == 0 || dwTimerID != m_nTimerID || !m_pIMBClient || m_bConnectExit || !m_pISession ||
        !m_pISession->IsConnected() || !m_pISession->IsLogin())
        return;
    if (!m_bLoginSyncCmp) {
        if (m_nInitSyncTimes > kInitSyncRetries) return;
        if (!m_bInitDownStarted) {
            FWLOG(XLOG_INFO, "初始同步失败,重试(Times = %d)", static_cast<int>(m_nInitSyncTimes.load()));
            DownAllData(true, 0, nullptr);
        }
        if (m_nInitSyncTimes == kInitSyncRetries) {
            FWLOG(XLOG_INFO, "如果重试3次还未完成,则放弃初次同步(Times = %d)",
                  static_cast<int>(m_nInitSyncTimes.load()));
            m_bLoginSyncCmp = true;
        }
        return;
    }
    ReplayDeferredPushes();
    if (!m_bLocalChange || !m_bOnTimeBatchCmp) return;
    ScanChanges();
}

void CCloudSvc::ScanChanges() {
    CJsonRef status = ReadStatus();
    const std::int64_t tNow = ServerNow();
    bool bPending = false;
    bool bAdded = false;
    POSITION pos = JsonVariantGetFirstPos(status.Get());
    while (pos) {
        CJsonRef entry(JsonVariantGetNext(status.Get(), &pos));
        const int nChange = entry.MemberInt("Change");
        const int nSync = entry.MemberInt("Sync");
        const int nFails = entry.MemberInt("SyncFailTimes");
        const int nDelFlag = entry.MemberInt("DelFlag");
        const std::string key = Trimmed(JsonVariantGetName(entry.Get()));
        if (key.size() < 2) continue;
        const std::string typeText = key.substr(key.size() - 1);
        const std::string title = key.substr(0, key.size() - 2);
        const int nType = std::atoi(typeText.c_str());
        FWLOG(XLOG_INFO, "定时器后同步数据(Title=%s;Change= %d; Sync=%d;SyncFailTimes=%d;DelFlag=%d)", key.c_str(),
              nChange, nSync, nFails, nDelFlag);
        const bool bChanged = nChange == 1 && nSync == 0;
        if (bChanged) bPending = true;
        const std::string file = entry.MemberText("file").Str();
        const std::string dataID = entry.MemberText("DataID").Str();
        CJsonRef task(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        if (bChanged && nFails <= kMaxSyncFailTimes && nDelFlag == 0) {
            const std::int64_t tChange = std::atoll(entry.MemberText("LastChangeTime").Str());
            if (tNow - tChange <= static_cast<std::int64_t>(m_nChangeDelay) || nType < 0 || nType > 5 ||
                !std::isdigit(static_cast<unsigned char>(typeText[0])))
                continue;
            if (nType == CCloudSyncTask::DATA_INDICATOR) {
                // The indicator is rebuilt from the copy its set-up saved.
                IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
                std::string path, text;
                if (MakeUserFilePath(pAppInfo ? pAppInfo->GetTmpPath() : "", file.c_str(), "", path))
                    ReadFileBytes(path, text);
                if (text.empty()) {
                    SetPriInfo(key.c_str(), 0, 0, file.c_str());
                    continue;
                }
                task.SetMember("Content", JsonParseText(text.c_str(), 936, 936));
                task.SetMember("DataType", JsonVariantCreateString(typeText.c_str()));
                task.SetMember("FileName", JsonVariantCreateString(file.c_str()));
                task.SetMember("DataID", JsonVariantCreateString(dataID.c_str()));
                task.SetMember("Title", JsonVariantCreateString(title.c_str()));
                SetOpt("AddSyncTask", task.Text(), static_cast<int>(CCloudSyncTask::TASK_UPLOAD));
                FWLOG(XLOG_INFO, "重新上传指标[%s]任务", title.c_str());
                bAdded = true;
                continue;
            }
            if (nType == CCloudSyncTask::DATA_WATCHLIST) {
                FWLOG(XLOG_INFO, "自动同步添加自选股同步任务");
                RunWatchList(true, 1, 0, true);
                continue;
            }
            if (nType == CCloudSyncTask::DATA_BLOCK && !HasBlock(title.c_str(), true)) continue;
            FWLOG(XLOG_INFO, "自动同步添加[%s]任务", title.c_str());
            task.SetMember("DataType", JsonVariantCreateString(typeText.c_str()));
            task.SetMember("FileName", JsonVariantCreateString(file.c_str()));
            task.SetMember("DataID", JsonVariantCreateString(dataID.c_str()));
            task.SetMember("Title", JsonVariantCreateString(title.c_str()));
            task.SetMember("TaskType", JsonVariantCreateInt(CCloudSyncTask::TASK_UPLOAD));
            SetOpt("AddSyncTask", task.Text(), static_cast<int>(CCloudSyncTask::TASK_UPLOAD));
            bAdded = true;
        } else if (nDelFlag != 0) {
            task.SetMember("DataType", JsonVariantCreateString(typeText.c_str()));
            task.SetMember("FileName", JsonVariantCreateString(file.c_str()));
            task.SetMember("DataID", JsonVariantCreateString(dataID.c_str()));
            task.SetMember("Title", JsonVariantCreateString(title.c_str()));
            SetOpt("AddSyncTask", task.Text(), static_cast<int>(CCloudSyncTask::TASK_DELETE));
            FWLOG(XLOG_INFO, "重新执行删除[%s]任务", title.c_str());
            bAdded = true;
        }
    }
    if (!bPending) {
        m_bLocalChange = false;
        FWLOG(XLOG_INFO, "判定修改数据已经开始同步(m_bLocalChange =%d)", 0);
    }
    if (bAdded) {
        CAutoLock lock(&m_lock);
        if (!m_mapTask.empty()) {
            m_bOnTimeBatchCmp = false;
            FWLOG(XLOG_INFO, "设置批次同步标志(OnTimeBatchCmp=%d,list=%d,map=%d)", 0,
                  static_cast<int>(m_listTaskId.size()), static_cast<int>(m_mapTask.size()));
        }
    }
}
