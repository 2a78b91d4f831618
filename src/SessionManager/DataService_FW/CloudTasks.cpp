// CCloudSvc: where tasks join the cloud task queue, and the auto-sync timer.
#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/XLog.h"

int CCloudSvc::AddSyncTask(const char* pszText, int nTaskType) {
    if (!m_pIMBClient) return 1;
    FWLOG(XLOG_INFO, "设置参数成功(pParam= %s,Runing=%d)", pszText ? pszText : "", m_bRunning ? 1 : 0);
    SyncTaskRecorder recorder;
    {
        CAutoLock lock(&m_lock);
        recorder = m_recorder;
    }
    if (recorder) recorder(pszText ? pszText : "", nTaskType);
    return 0;
}

void CCloudSvc::RunNextTask() {
    if (TaskMapCount() == 0) m_bRunning = false;
}

std::size_t CCloudSvc::TaskMapCount() { return 0; }

void CCloudSvc::SetSyncTaskRecorder(SyncTaskRecorder recorder) {
    CAutoLock lock(&m_lock);
    m_recorder = std::move(recorder);
}

void CCloudSvc::OnTimer(DWORD) {}
