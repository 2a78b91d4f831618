// CSelfStockDS: the version queries, the sending of the run's requests and
// the routing of their answers and errors.
#include <cstring>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "feature/ixanswer.h"
#include "feature/ixrequest.h"
#include "litejson/json.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr std::size_t kQueryRequestSize = 1024;
constexpr int kQueryJobType = 5;

bool IsQueryName(const char* pszName) {
    return std::strcmp(Safe(pszName), "ZXG:QueryVer") == 0 ||
           std::strcmp(Safe(pszName), "ZXG:QueryPersonalizedVer") == 0;
}

}  // namespace

IDataService* CSelfStockDS::CloudService() {
    return m_pIAppCore ? m_pIAppCore->GetDataService(nullptr, "CloudSvc") : nullptr;
}

bool CSelfStockDS::SendTQL(const char* pszName, const char* pBody, int nLength) {
    if (!m_pIAppCore || !m_pISession || !m_pIAppCore->FindClientBySession(m_pISession)) return false;
    kiv::taapi::IJob* pJob = m_pISession->CreateJob("CTAJob_InetTQL", 0, kQueryJobType);
    if (!pJob) return false;
    pJob->Set("Name", pszName);
    pJob->Set("Body", pBody, nLength);
    return SendJob(pJob, 0);
}

bool CSelfStockDS::SendFile(const char* pszRoute, const char* pszLocalPath) {
    if (!m_pIAppCore || !m_pISession || !m_pIAppCore->FindClientBySession(m_pISession)) return false;
    kiv::taapi::IJob* pJob = m_pISession->CreateJob("CTAJob_TFSUpLoadEx", 0, kQueryJobType);
    if (!pJob) return false;
    pJob->Set("TFSParam", pszRoute, pszLocalPath, 0);
    return SendJob(pJob, 0);
}

void CSelfStockDS::QueryVersion(int nKind) {
    const char* pszName = CSelfStockSyncTask::GetZXGFuncName(nKind, CSelfStockSyncTask::STEP_QUERY);
    char szVersion[64] = {};
    if (m_pILocalCfgInfo)
        m_pILocalCfgInfo->GetString("PriChange/Status/zxg_1", "serverver", szVersion, sizeof szVersion, -1, false);
    CIXRequest request(pszName, kQueryRequestSize);
    IXVERIFY(request.SetItemValue("KIVID", m_run.strUserID.c_str()));
    if (nKind == CSelfStockSyncTask::KIND_GROUP) IXVERIFY(request.SetItemValue("GroupName", "zxg"));
    if (!m_run.strAppendParam.empty()) IXVERIFY(request.SetItemValue("AppendParam", m_run.strAppendParam.c_str()));
    IXVERIFY(request.SetItemValue("Version", szVersion));
    IXVERIFY(request.AddEOL());
    IXVERIFY(request.SetEOR());
    FWLOG(XLOG_INFO, "版本查询QueryVer(FileName=%s,Req=%s)", pszName, request.GetBuffer());
    if (!SendTQL(pszName, request.GetBuffer(), request.GetBufferUsedSize())) EndRunUnsent();
}

void CSelfStockDS::OnAnswer(kiv::taapi::IJob*, const char* pszClassName, const char* pszName, const char* pBody,
                            int nBodyLength, std::int64_t) {
    if (IsQueryName(pszName)) {
        OnQueryAnswer(pszName, pBody, nBodyLength);
        return;
    }
    if (CSelfStockSyncTask* pTask = CurrentTask()) pTask->OnAnswer(pszClassName, pszName, pBody, nBodyLength);
}

bool CSelfStockDS::OnError(kiv::taapi::IJob*, const char*, const char* pszName, int, const char*, std::int64_t) {
    if (IsQueryName(pszName)) {
        // The run goes on with the state stored by earlier queries.
        OnQueryAnswer(pszName, "", 0);
        return true;
    }
    for (const auto& task : TakeRun()) {
        const char* pszSection = task->m_strStatusSection.c_str();
        const int nFails = m_pILocalCfgInfo ? m_pILocalCfgInfo->GetInt(pszSection, "SyncFailTimes", -1, false) : 0;
        // Reporting a change starts its failure count afresh: the count
        // is written after the report.
        ReportPriInfo(task->GetGroup(), 1, 0, task->m_strFileName.c_str());
        if (m_pILocalCfgInfo) m_pILocalCfgInfo->SetInt(pszSection, "SyncFailTimes", nFails + 1, -1, true);
    }
    InvalidateCache();
    return false;
}

void CSelfStockDS::OnQueryAnswer(const char* pszName, const char* pBody, int nLength) {
    const std::string body(nLength > 0 && pBody ? std::string(pBody, static_cast<std::size_t>(nLength)) : "");
    FWLOG(XLOG_INFO, "同步任务QueryAns(FuncName=%s,Ans=%s)", Safe(pszName), body.c_str());
    const bool bGroups = std::strcmp(Safe(pszName), "ZXG:QueryVer") == 0;
    CIXAnswer answer;
    if (nLength != 0 && answer.Open(pszName, body.data(), body.size()) && answer.GetReturnNo() == 0) {
        std::string folder = UserFolder();
        for (int nRow = 1; nRow <= answer.GetLineCount() && answer.MoveToLine(nRow); ++nRow) {
            std::string group = answer.Value("GroupName", 31);
            if (group.empty()) {
                CSelfStockSyncTask* pTask = CurrentTask();
                group = pTask ? pTask->GetGroup() : "";
            }
            // A group names a file and a status record.
            if (!IsSafeUserFileName(group.c_str())) {
                FWLOG(XLOG_WARN, "非法文件名(%s)", group.c_str());
                continue;
            }
            std::string version = answer.Value("Version", 127);
            std::string updateTime = answer.Value("UpdateTime", 63);
            CJsonRef remark(JsonParseText(answer.Value("Remark", 511).c_str(), 936, 936));
            CJsonRef lastChange = remark.Member("LastChangeTime");
            if (lastChange.Get() && lastChange.Type() != JT_NULL)
                updateTime = std::string(lastChange.Text()).substr(0, 63);
            if (m_pILocalCfgInfo) {
                std::string section = "PriChange/Status/" + MakeSyncKey(group.c_str());
                m_pILocalCfgInfo->SetInt(section.c_str(), "Zip", m_run.settings.bZip ? 1 : 0, -1, true);
                m_pILocalCfgInfo->SetString(section.c_str(), "CurServerVer", version.c_str(), -1, true);
                m_pILocalCfgInfo->SetString(section.c_str(), "CurSvcUpdateTime", updateTime.c_str(), -1, true);
            }
            bool bKnown;
            {
                CAutoLock lock(&m_lock);
                bKnown = m_mapTask.count(group) != 0;
            }
            if (bKnown) continue;
            if (bGroups) {
                AddSyncTask(CSelfStockSyncTask::KIND_GROUP, folder.c_str(), (group + ".blk").c_str(), group.c_str());
            } else if (group == "blocknew.cfg") {
                AddSyncTask(CSelfStockSyncTask::KIND_GROUPLIST, folder.c_str(), "blocknew.cfg", "blocknew.cfg");
            }
        }
    }
    if (bGroups && (m_bGroupListSeen || m_run.settings.bSyncPrivate) && GetPendingCount() > 1) {
        QueryVersion(CSelfStockSyncTask::KIND_FORMULA);
        return;
    }
    if (CSelfStockSyncTask* pTask = CurrentTask()) pTask->Decide();
}
