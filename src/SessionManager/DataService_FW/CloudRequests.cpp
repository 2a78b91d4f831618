// CCloudSyncTask: the store, query and delete requests, the files sent
// before an item, and the answers of the store and delete requests.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "feature/ixanswer.h"
#include "feature/ixrequest.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "taapi/taapi.h"
#include "vezeveza/datetime.h"
#include "vezeveza/sysutil.h"

using namespace kiv::mobile;

namespace {

constexpr std::size_t kStoreRequestSize = 16384;
constexpr std::size_t kDeleteRequestSize = 8192;
constexpr int kRequestJobType = 5;
// An item changed longer ago than this (server clock) whose store has not
// succeeded is checked against the cloud first.
constexpr std::int64_t kFirstUploadSeconds = 10;

std::string LocalTimeText(std::int64_t tSeconds) {
    char szTime[32] = {};
    clibTimeToDateTimeStr(static_cast<time_t>(tSeconds), szTime, sizeof szTime);
    return szTime;
}

// The title and extension of a path ("" for none).
std::string FileTitle(const std::string& strPath) {
    std::size_t nName = strPath.find_last_of("/\\");
    std::string name = nName == std::string::npos ? strPath : strPath.substr(nName + 1);
    std::size_t nDot = name.rfind('.');
    return nDot == std::string::npos ? name : name.substr(0, nDot);
}

std::string FileExt(const std::string& strPath) {
    std::size_t nName = strPath.find_last_of("/\\");
    std::string name = nName == std::string::npos ? strPath : strPath.substr(nName + 1);
    std::size_t nDot = name.rfind('.');
    return nDot == std::string::npos ? std::string() : name.substr(nDot + 1);
}

}  // namespace

int CCloudSyncTask::Send(const char* pszName, const char* pBody, int nLength) {
    CCloudSvc* pDataSvc = m_pDataSvc;
    const std::uint64_t nTaskID = m_nTaskID;
    ISession* pSession = m_pIMBClient ? m_pIMBClient->GetSession() : nullptr;
    kiv::taapi::IJob* pJob =
        pSession ? pSession->CreateJob("CTAJob_InetTQL", static_cast<std::int64_t>(nTaskID), kRequestJobType) : nullptr;
    if (!pJob) return 1;
    pJob->Set("Name", pszName);
    pJob->Set("Body", pBody, nLength);
    // The answer may finish and delete this task before SendJob returns.
    return pDataSvc->SendJob(pJob, static_cast<std::int64_t>(nTaskID)) ? 0 : 1;
}

int CCloudSyncTask::Upload() {
    FWLOG(XLOG_INFO, "开始上传板块(%s)", m_strTitle.c_str());
    const int nFiles = JsonVariantGetCount(m_jsonFiles.Get());
    if (nFiles == 0 || m_nFileIndex >= nFiles) {
        const int nChange = StatusInt("Change");
        const int nSync = StatusInt("Sync");
        const bool bForceUpAll = JsonVariantGetBool(m_jsonDataInfo.Member("FroceUpAll").Get()) != FALSE;
        const bool bAutoSync = m_pDataSvc->IsAutoSync();
        FWLOG(XLOG_INFO, "根据时间自动判断 Change=%d,Sync=%d,AutoSyncPriData=%d,FroceUpAll=%d", nChange, nSync,
              bAutoSync ? 1 : 0, bForceUpAll ? 1 : 0);
        if (bForceUpAll) {
            FWLOG(XLOG_INFO, "强制上传数据,手动调用时生效");
            return UploadData();
        }
        if (nChange == 1 && nSync == 0 && bAutoSync) {
            const std::int64_t tLastChange = std::atoll(StatusText("LastChangeTime", 32).c_str());
            const std::string dataID = GetInfoText("DataID");
            const std::int64_t tNow = m_pDataSvc->ServerNow();
            FWLOG(XLOG_INFO, "判断时间 Now=%s,LastChangeTime=%s,DataID=%s", LocalTimeText(tNow).c_str(),
                  LocalTimeText(tLastChange).c_str(), dataID.c_str());
            if (tNow - tLastChange <= kFirstUploadSeconds || dataID.empty()) {
                FWLOG(XLOG_INFO, "本地修改初次上传");
                return UploadData();
            }
            FWLOG(XLOG_INFO, "版本数据修改后,10s 内没有上传成功,则判定先查版本,在上传");
            return QueryDetail(true);
        }
        FWLOG(XLOG_INFO, "直接上传");
        return UploadData();
    }

    ISession* pSession = m_pIMBClient ? m_pIMBClient->GetSession() : nullptr;
    if (!pSession) return 1;
    CJsonRef file = m_jsonFiles.At(m_nFileIndex);
    const std::string path = std::string(file.Text()).substr(0, 259);
    FWLOG(XLOG_INFO, "上传文件(FileName=%s)", path.c_str());
    if (path.empty()) return UploadData();
    kiv::taapi::IJob* pJob =
        pSession->CreateJob("CTAJob_TFSUpLoadEx", static_cast<std::int64_t>(m_nTaskID), kRequestJobType);
    if (!pJob) return 1;
    const std::string reference = "CloudSource|" +
                                  std::string(m_pIMBClient->GetUserID() ? m_pIMBClient->GetUserID() : "") + "|" +
                                  FileTitle(path) + "." + FileExt(path);
    CJsonRef stored(JsonVariantCreateString(reference.c_str()));
    JsonVariantSetAt(m_jsonFileRefs.Get(), m_nFileIndex, stored.Get());
    pJob->Set("TFSParam", reference.c_str(), path.c_str(), 0);
    CCloudSvc* pDataSvc = m_pDataSvc;
    return pDataSvc->SendJob(pJob, static_cast<std::int64_t>(m_nTaskID)) ? 0 : 1;
}

int CCloudSyncTask::UploadData() {
    const std::string userID = UserID();
    if (!IsCloudUser(userID.c_str()) || !m_pIMBClient || !m_pIMBClient->GetSession()) return 1;
    const int nQSID = m_pIAppCore ? m_pIAppCore->GetQSID() : 0;
    std::string oid, appendParam, batchEnd;
    {
        CAutoLock lock(&m_pDataSvc->m_lock);
        oid = m_pDataSvc->m_strOID;
        appendParam = m_pDataSvc->m_strAppendParam;
        batchEnd = m_pDataSvc->m_strBatchEndTitle;
    }
    CIXRequest request("SHARE:clouddata", kStoreRequestSize);
    IXVERIFY(request.SetItemValue("DataType", GetInfoText("DataType").c_str()));
    IXVERIFY(request.SetItemValue("Title", GetInfoText("Title").c_str()));
    IXVERIFY(request.SetItemValue("Explain", GetInfoText("Explain").c_str()));
    IXVERIFY(request.SetItemValue("DetailType", GetInfoText("DetailType").c_str()));
    const std::string useRange = GetInfoText("UseRange");
    IXVERIFY(request.SetItemValue("Application", useRange.empty() ? "0" : useRange.c_str()));
    IXVERIFY(request.SetItemValue("KIVID", userID.c_str()));
    IXVERIFY(request.SetItemValue("PrivateFlag", GetInfoText("PrivateFlag").c_str()));
    IXVERIFY(request.SetItemValue("StorageType", GetInfoText("StorageType").c_str()));
    IXVERIFY(request.SetItemValue("DataID", GetInfoText("DataID").c_str()));
    if (nQSID == 1 && GetInfoText("Title") == batchEnd) IXVERIFY(request.SetItemValue("Application", "End"));
    if (!oid.empty() && nQSID == 16) {
        IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
        IXVERIFY(request.SetItemValue("OID", oid.c_str()));
        IXVERIFY(request.SetItemValue("MachineInfo", pAppInfo ? pAppInfo->GetMachineInfo() : ""));
    }
    if (!appendParam.empty()) IXVERIFY(request.SetItemValue("AppendParam", appendParam.c_str()));
    const int nChange = StatusInt("Change");
    const bool bVersionEmptied = nChange != 0 && nQSID == 55;
    IXVERIFY(request.SetItemValue("Version", bVersionEmptied ? "" : StatusText("serverver", 64).c_str()));
    if (!bVersionEmptied) IXVERIFY(request.SetItemLongValue("Change", nChange != 0 ? 1 : 0));

    CJsonRef content = m_jsonDataInfo.Member("Content");
    if (content.Type() != JT_OBJECT) {
        m_jsonDataInfo.SetMember("Content", JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        content = m_jsonDataInfo.Member("Content");
    }
    content.SetMember("Files", JsonVariantClone(m_jsonFileRefs.Get()));
    content.SetMember(
        "LastChangeTime",
        JsonVariantCreateString(LocalTimeText(std::atoll(StatusText("LastChangeTime", 32).c_str())).c_str()));
    const std::string contentText = content.Text();
    if (!request.SetItemValue("Content", contentText.c_str())) {
        m_pDataSvc->SetOpt("PutSyncDataKey", GetInfoText("Title").c_str(), m_nDataType, m_strDataID.c_str());
        FWLOG(XLOG_INFO, "数据长度过长(GroupName= %s,Data=%s)", m_strDataKey.c_str(), contentText.c_str());
        if (m_pDataSvc->IsAutoSync()) {
            if (ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo)
                pState->SetInt(m_strStatusSection.c_str(), "ExceedMax", 1, -1, true);
            m_pDataSvc->SetPriInfo(m_strDataKey.c_str(), 0, 1, GetInfoText("FileName").c_str());
        }
        m_bFinished = true;
        return 1;
    }
    IXVERIFY(request.AddEOL());
    IXVERIFY(request.SetEOR());
    FWLOG(XLOG_INFO, "上传数据(FileName=%s,Req=%s)", "SHARE:clouddata", request.GetBuffer());
    m_pDataSvc->SetOpt("SetSyncDataKey", GetInfoText("Title").c_str(), m_nDataType);
    return Send("SHARE:clouddata", request.GetBuffer(), request.GetBufferUsedSize());
}

int CCloudSyncTask::QueryDetail(bool bForced) {
    const std::string userID = UserID();
    if (!IsCloudUser(userID.c_str()) || !m_pIMBClient || !m_pIMBClient->GetSession()) return 1;
    std::string appendParam;
    {
        CAutoLock lock(&m_pDataSvc->m_lock);
        appendParam = m_pDataSvc->m_strAppendParam;
    }
    CIXRequest request("SHARE:queryclouddetail", kStoreRequestSize);
    IXVERIFY(request.SetItemValue("KIVID", userID.c_str()));
    if (!appendParam.empty()) IXVERIFY(request.SetItemValue("AppendParam", appendParam.c_str()));
    if (m_nTaskType == TASK_DOWN_ONE || bForced) {
        IXVERIFY(request.SetItemValue("DataID", GetInfoText("DataID").c_str()));
        IXVERIFY(request.SetItemValue("QueryType", "0"));
        IXVERIFY(request.SetItemValue("DataType", GetInfoText("DataType").c_str()));
    } else if (m_nTaskType == TASK_DOWN_ALL) {
        IXVERIFY(request.SetItemValue("DataType", GetInfoText("DataTypes").c_str()));
        IXVERIFY(request.SetItemValue("QueryType", "1"));
        if (!request.SetItemValue("Condition", GetInfoText("DataVers").c_str())) return 1;
    }
    IXVERIFY(request.AddEOL());
    IXVERIFY(request.SetEOR());
    FWLOG(XLOG_INFO, "数据下载(FileName=%s,Req=%s)", "SHARE:queryclouddetail", request.GetBuffer());
    return Send("SHARE:queryclouddetail", request.GetBuffer(), request.GetBufferUsedSize());
}

int CCloudSyncTask::DeleteData() {
    if (!m_pIMBClient) return 1;
    const std::string userID = UserID();
    if (!IsCloudUser(userID.c_str()) || !m_pIMBClient->GetSession()) return 1;
    std::string appendParam;
    {
        CAutoLock lock(&m_pDataSvc->m_lock);
        appendParam = m_pDataSvc->m_strAppendParam;
    }
    CIXRequest request("SHARE:deleteclouddata", kDeleteRequestSize);
    IXVERIFY(request.SetItemValue("DataID", GetInfoText("DataID").c_str()));
    IXVERIFY(request.SetItemValue("KIVID", userID.c_str()));
    if (!appendParam.empty()) IXVERIFY(request.SetItemValue("AppendParam", appendParam.c_str()));
    IXVERIFY(request.AddEOL());
    IXVERIFY(request.SetEOR());
    FWLOG(XLOG_INFO, "删除数据(Req=%s,Data=%s)", "SHARE:deleteclouddata", request.GetBuffer());
    return Send("SHARE:deleteclouddata", request.GetBuffer(), request.GetBufferUsedSize());
}

int CCloudSyncTask::OnUploadAnswer(const char* pszName, const char* pBody, int nLength) {
    const std::string body(pBody && nLength > 0 ? std::string(pBody, static_cast<std::size_t>(nLength)) : "");
    FWLOG(XLOG_INFO, "上传数据应答(FileName=%s,Req=%s)", "SHARE:clouddata", body.c_str());
    CIXAnswer answer;
    answer.Open(pszName, body.data(), body.size());
    const int nReturn = answer.GetReturnNo();
    ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo;
    const std::string fileName = GetInfoText("FileName");
    if (nReturn == 0) {
        answer.MoveToLine(1);
        m_strDataID = answer.Value("DataID", 64);
        std::string version = answer.Value("Verson", 32);
        if (version.empty()) version = answer.Value("Version", 32);
        if (pState) {
            pState->SetString(m_strStatusSection.c_str(), "DataID", m_strDataID.c_str(), -1, false);
            pState->SetString(m_strStatusSection.c_str(), "serverver", version.c_str(), -1, false);
            pState->SetString(m_strStatusSection.c_str(), "LastSyncMD5", m_strMD5.c_str(), -1, true);
        }
        m_pDataSvc->SetPriInfo(m_strDataKey.c_str(), 0, 1, fileName.c_str());
        if (m_pIAppCore && m_pIAppCore->GetQSID() == 1) {
            // The firm keeps the cloud id in the group list's record.
            const std::string path = m_pDataSvc->UserFolder() + "blocknew.cfg";
            std::string bytes;
            ReadFileBytes(path, bytes);
            int nIndex = FindBlockRecord(bytes, m_strTitle.c_str());
            if (nIndex >= 0) {
                char szID[8] = {};
                clibSnprintf(szID, sizeof szID, "%s", m_strDataID.c_str());
                bytes.replace(static_cast<std::size_t>(nIndex) * kBlockRecordSize + kBlockCloudIdOffset, sizeof szID,
                              szID, sizeof szID);
                if (!WriteUserFile(path, bytes)) FWLOG(XLOG_WARN, "写文件失败(%s)", path.c_str());
            }
            char szMD5[33] = {};
            MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
            if (pState) pState->SetString("PriChange/Status/blocknew.cfg_2", "LastSyncMD5", szMD5, -1, true);
            m_pDataSvc->SetDownTimeOfKey(m_strDataKey);
        }
    } else {
        const std::string error = answer.GetErrmsg(64);
        char szResult[160];
        clibSnprintf(szResult, sizeof szResult, "%s(%d)", error.c_str(), nReturn);
        m_strResult = szResult;
        FWLOG(XLOG_WARN, "同步数据(%s)失败[%s]", m_jsonDataInfo.Text(), error.c_str());
        CJsonRef empty(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        m_pDataSvc->PostLocalAnswer(empty.Get(), nullptr, "", nReturn, error.c_str(), true);
        m_pDataSvc->NoteBatchFailure(m_nTaskID, error);
        // The item stays to be sent again by the timer.
        m_pDataSvc->MarkSyncFailed(m_strDataKey, fileName);
    }
    m_pDataSvc->SetOpt("PutSyncDataKey", GetInfoText("Title").c_str(), m_nDataType, m_strDataID.c_str());
    m_bFinished = true;
    return 0;
}

int CCloudSyncTask::OnDeleteAnswer(const char* pszName, const char* pBody, int nLength) {
    m_bFinished = true;
    CIXAnswer answer;
    answer.Open(pszName, pBody, pBody && nLength > 0 ? static_cast<std::size_t>(nLength) : 0);
    const int nReturn = answer.GetReturnNo();
    if (nReturn != 0) {
        // The delete stays queued ("DelFlag") for the timer.
        char szResult[160];
        clibSnprintf(szResult, sizeof szResult, "%s(%d)", answer.GetErrmsg(64).c_str(), nReturn);
        m_strResult = szResult;
        FWLOG(XLOG_WARN, "删除数据(%s)失败[%s]", m_strTitle.c_str(), szResult);
        return 0;
    }
    FWLOG(XLOG_INFO, "删除数据(%s)相关缓存", m_strTitle.c_str());
    CJsonRef status = m_pDataSvc->ReadStatus();
    CJsonRef kept(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    const std::string key = MakeCloudDataKey(m_strTitle.c_str(), m_nDataType);
    POSITION pos = JsonVariantGetFirstPos(status.Get());
    while (pos) {
        CJsonRef entry(JsonVariantGetNext(status.Get(), &pos));
        if (key != JsonVariantGetName(entry.Get()))
            kept.SetMember(JsonVariantGetName(entry.Get()), JsonVariantClone(entry.Get()));
    }
    m_pDataSvc->ReplaceStatus(kept);
    return 0;
}
