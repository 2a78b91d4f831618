// CCloudSyncTask: the answer of a download (one row per cloud item), applied
// to the local copies: overwritten, merged or kept for an upload; the
// clean-up after a forced download and the check of the local groups.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "feature/ixanswer.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

constexpr int kMessageDataChanged = 100;

std::string FromClibStr(const TClibStr& text) {
    return std::string(text.Str() ? text.Str() : "", static_cast<std::size_t>(text.GetLength()));
}

// The payload of a packed item.
std::string Unpacked(const std::string& payload) { return FromClibStr(UnzipBase64Text(payload.c_str())); }

std::string Base64Decoded(const std::string& text) {
    std::vector<char> bytes(text.size() + 1);
    int n = clibBase64Decode(text.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    return n > 0 ? std::string(bytes.data(), static_cast<std::size_t>(n)) : std::string();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

// The repairs of a row whose content is not JSON: "\s" of an indicator read
// as "|", and quotes around the object dropped.
std::string RepairedContent(const std::string& text, int nDataType) {
    std::string source = text;
    if (nDataType == CCloudSyncTask::DATA_INDICATOR) ReplaceAll(source, "\\s", "|");
    std::string repaired;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const bool bBeforeBrace = i + 1 < source.size() && source[i + 1] == '{';
        const bool bAfterBrace = i > 0 && source[i - 1] == '}';
        if (source[i] == '"' && (bBeforeBrace || bAfterBrace)) continue;
        repaired += source[i];
    }
    return repaired;
}

bool IsSkippedTitle(const std::string& title) {
    for (const char* pszName : {"zjll", "JY_WDCC", "hqggzjll"}) {
        if (strcasecmp(title.c_str(), pszName) == 0) return true;
    }
    return false;
}

// Keys of the whole records of a group list.
std::vector<std::string> RecordKeys(const std::string& bytes) {
    std::vector<std::string> keys;
    for (int i = 0; i < BlockRecordCount(bytes); ++i) keys.push_back(BlockRecordKey(bytes, i));
    return keys;
}

bool HasKey(const std::vector<std::string>& keys, const std::string& key) {
    for (const std::string& k : keys) {
        if (strcasecmp(k.c_str(), key.c_str()) == 0) return true;
    }
    return false;
}

}  // namespace

struct CCloudSyncTask::Row {
    int nDataType = 0;
    std::string title, dataID, cloudVersion, explain;
    long nStorageType = -1;
    CJsonRef content;
    std::string payload;
    std::int64_t tCloud = 0;
    std::int64_t tLocal = 0;
    std::string localVersion;
    int nChange = 0;
    int nSync = 0;
    int nFroceDownAll = 0;
    bool bFirstRun = false;
    bool bAutoSync = false;
    // Merging: forced or first download; uploading the merge: forced 1 or
    // first download.
    bool Merge() const { return nFroceDownAll != 0 || bFirstRun; }
    bool MergeUpload() const { return nFroceDownAll == 1 || bFirstRun; }
    std::string FileName() const { return content.MemberText("FileName").Str(); }
};

std::string CCloudSyncTask::WriteLocal(const std::string& strPath, const std::string& bytes) {
    if (!WriteUserFile(strPath, bytes)) FWLOG(XLOG_WARN, "写文件失败(%s)", strPath.c_str());
    char szMD5[33] = {};
    MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
    return szMD5;
}

int CCloudSyncTask::OnDetailAnswer(const char* pszName, const char* pBody, int nLength) {
    const std::string body(pBody && nLength > 0 ? std::string(pBody, static_cast<std::size_t>(nLength)) : "");
    CJsonRef froce = m_jsonDataInfo.Member("FroceDownAll");
    const int nFroceDownAll = froce.Type() != JT_NULL ? froce.Int() : 0;
    ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo;
    const bool bFirstRun = !pState || pState->GetInt("Public", "FistRun", -1, false) == 0;
    FWLOG(XLOG_INFO, "数据下载应答(FileName=%s,ForceDown=%d,FirstRun=%d,Ans=%s)", "SHARE:queryclouddetail",
          nFroceDownAll, bFirstRun ? 1 : 0, body.substr(0, 512).c_str());
    CIXAnswer answer;
    answer.Open(pszName, body.data(), body.size());
    const int nReturn = answer.GetReturnNo();
    std::set<std::string> seenKeys;
    if (nReturn == 0) {
        m_pDataSvc->ReloadGroupList();
        if (nFroceDownAll != 0) CleanUp(answer);
        for (int nRow = 1; nRow <= answer.GetLineCount(); ++nRow) {
            if (answer.MoveToLine(nRow)) ApplyRow(answer, nFroceDownAll, bFirstRun, seenKeys);
        }
        if (answer.GetTotalReturn() >= 0) {
            CJsonRef empty(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
            m_pDataSvc->PostLocalAnswer(empty.Get(), "CloudDownAll", "同步完成", 0, "", false);
        }
        if (m_nTaskType == TASK_DOWN_ALL) {
            m_pDataSvc->m_bLoginSyncCmp = true;
            m_pDataSvc->m_nInitSyncTimes = 0;
            FWLOG(XLOG_WARN, "初始同步成功");
        }
        if (nFroceDownAll == 1 && !m_pDataSvc->IsAutoSync()) {
            FWLOG(XLOG_WARN, "手动模式下, 合并下载后,上传一次[iFroceDownAll =%d]", nFroceDownAll);
            m_pDataSvc->UpAllData(false, true);
        }
    } else {
        const std::string error = answer.GetErrmsg(64);
        char szResult[160];
        clibSnprintf(szResult, sizeof szResult, "%s(%d)", error.c_str(), nReturn);
        m_strResult = szResult;
        FWLOG(XLOG_WARN, "数据下载失败(%s)[%s]", m_jsonDataInfo.Text(), body.c_str());
        if (m_nTaskType == TASK_DOWN_ALL) m_pDataSvc->InitialDownloadFailed();
    }
    m_pDataSvc->m_bInitDownStarted = false;
    if (pState) pState->SetInt("Public", "FistRun", 1, -1, true);
    CheckLocalGroups(bFirstRun, nFroceDownAll, seenKeys);
    m_bFinished = true;
    return 0;
}

bool CCloudSyncTask::ApplyRow(CIXAnswer& answer, int nFroceDownAll, bool bFirstRun, std::set<std::string>& seenKeys) {
    Row row;
    row.nDataType = static_cast<int>(std::atol(answer.Value("DataType", 128).c_str()));
    const std::string contentText = answer.Value("Content", 32768);
    row.dataID = answer.Value("DataID", 64);
    row.cloudVersion = answer.Value("Version", 32);
    row.title = answer.Value("Title", 64);
    row.explain = answer.Value("Explain", 256);
    row.nStorageType = answer.LongValue("StorageType");
    const std::string cloudDate = answer.Value("CloudDate", 32);
    row.nFroceDownAll = nFroceDownAll;
    row.bFirstRun = bFirstRun;
    row.bAutoSync = m_pDataSvc->IsAutoSync();
    if (row.nDataType == DATA_BLOCK && HasNoUpperCase(row.title.c_str())) {
        for (char& ch : row.title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    // The title names the item's status record and, for blocks, its group.
    if (!IsSafeUserFileName(row.title.c_str())) {
        FWLOG(XLOG_WARN, "非法文件名(%s)", row.title.c_str());
        return false;
    }
    m_strTitle = row.title;
    m_strDataID = row.dataID;
    const std::string key = MakeCloudDataKey(row.title.c_str(), row.nDataType);
    m_strDataKey = key;
    m_strStatusSection = "PriChange/Status/" + key;
    seenKeys.insert(key);
    if (IsSkippedTitle(row.title)) return false;
    if (row.bAutoSync && StatusInt("ExceedMax") != 0) {
        FWLOG(XLOG_INFO, "有历史数据上传未完成,放弃同步,下载(FileName=%s,Data=%s)", m_strStatusSection.c_str(),
              contentText.c_str());
        return false;
    }
    row.content.Reset(JsonParseText(contentText.c_str(), 936, 936));
    if (row.content.Type() != JT_OBJECT) {
        row.content.Reset(JsonParseText(RepairedContent(contentText, row.nDataType).c_str(), 936, 936));
        if (row.content.Type() != JT_OBJECT) {
            FWLOG(XLOG_WARN, "数据解析失败(Data=%s)", contentText.c_str());
            return false;
        }
    }
    // A file named by the cloud must stay in the user folder.
    std::string path;
    const std::string fileName = row.FileName();
    if ((row.nDataType == DATA_BLOCK || row.nDataType == DATA_PC_CONFIG || row.nDataType == DATA_MOBILE_CONFIG) &&
        !fileName.empty() && !MakeUserFilePath(m_pDataSvc->UserFolder().c_str(), fileName.c_str(), "", path)) {
        return false;
    }
    row.payload = row.content.Member("Data").Text();
    m_jsonFileRefs.Reset(JsonVariantClone(row.content.Member("Files").Get()));
    const std::string changeTime = row.content.MemberText("LastChangeTime").Str();
    row.tCloud =
        static_cast<std::int64_t>(clibDateTimeStrToTime(changeTime.empty() ? cloudDate.c_str() : changeTime.c_str()));
    row.tLocal = std::atoll(StatusText("LastChangeTime", 32).c_str());
    row.localVersion = StatusText("serverver", 32);
    row.nChange = StatusInt("Change");
    row.nSync = StatusInt("Sync");
    CJsonRef message(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    message.SetMember("DataType", JsonVariantCreateInt(row.nDataType));
    FWLOG(XLOG_INFO, "数据下载Item(Title=%s,strKey=%s,SvrUpdateTime=%s,LastChangeTime=%s,Change=%d,Sunc=%d)",
          row.title.c_str(), key.c_str(), changeTime.empty() ? cloudDate.c_str() : changeTime.c_str(),
          StatusText("LastChangeTime", 32).c_str(), row.nChange, row.nSync);

    bool bNeedUpload = false;
    std::string md5;
    std::string itemTitle = row.title;
    switch (row.nDataType) {
        case DATA_BLOCK:
        case DATA_PC_CONFIG:
        case DATA_MOBILE_CONFIG: bNeedUpload = ApplyFile(row, md5); break;
        case DATA_GROUPLIST: bNeedUpload = ApplyGroupList(row, md5); break;
        case DATA_INDICATOR: {
            bNeedUpload = ApplyIndicator(row, message);
            if (!bNeedUpload) itemTitle = message.MemberText("Title").Str();
            break;
        }
        default: break;
    }
    FWLOG(XLOG_INFO, "设置自选股缓存失效");
    if (IDataService* pSelfStock = m_pDataSvc->SelfStockService()) pSelfStock->SetOpt("InvalidZXGCacheData");
    message.SetMember("TotalItem", JsonVariantCreateInt(answer.GetTotalReturn()));
    message.SetMember("Title", JsonVariantCreateString(itemTitle.c_str()));
    message.SetMember("TipInfo", JsonVariantCreateString(SuccessText(row.nDataType).c_str()));
    if (!(row.nDataType == DATA_INDICATOR && bNeedUpload)) {
        if (IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr)
            pAppInfo->PostAppMessage(kMessageDataChanged, message.Text());
    }
    if (ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo) {
        pState->SetString(m_strStatusSection.c_str(), "DataID", row.dataID.c_str(), -1, false);
        pState->SetString(m_strStatusSection.c_str(), "serverver", row.cloudVersion.c_str(), -1, false);
        pState->SetString(m_strStatusSection.c_str(), "LastSyncMD5", md5.c_str(), -1, true);
    }
    if (!bNeedUpload) {
        m_pDataSvc->SetPriInfo(key.c_str(), 0, 1, fileName.c_str());
        m_pDataSvc->SetDownTimeOfKey(key);
        m_pDataSvc->NoteDownContent(key, md5);
    } else if ((nFroceDownAll == 0 || nFroceDownAll == 1) && row.bAutoSync) {
        m_pDataSvc->RecordState(key.c_str(), 1, 0, fileName.c_str(), true);
    }
    return true;
}

bool CCloudSyncTask::ApplyFile(const Row& row, std::string& strMD5) {
    const std::string data = row.nStorageType == 4 ? Unpacked(row.payload) : row.payload;
    const std::string fileName = row.FileName();
    if (fileName.empty()) return false;
    std::string path;
    if (!MakeUserFilePath(m_pDataSvc->UserFolder().c_str(), fileName.c_str(), "", path)) return false;
    std::string local;
    const bool bExists = ReadFileBytes(path, local);
    bool bNeedUpload = false;
    if (row.Merge() && row.nDataType == DATA_BLOCK) {
        std::string result;
        if ((row.nChange == 1 && row.bAutoSync) || row.MergeUpload()) {
            std::string cloudText = data;
            ReplaceAll(cloudText, "\\r\\n\\r\\n", "\\r\\n");
            bNeedUpload = !local.empty() && local != cloudText;
            if (bNeedUpload)
                FWLOG(XLOG_INFO, "合并下载,上传一次(Change=%d,Sync=%d,FirstRun=%d,FroceDownAll=%d)", row.nChange,
                      row.nSync, row.bFirstRun ? 1 : 0, row.nFroceDownAll);
            result = local;
            MergeLines(cloudText, result);
        } else {
            result = data;
        }
        strMD5 = WriteLocal(path, result);
        FWLOG(XLOG_INFO, "板块数据从云端合并更新(%s)", row.title.c_str());
    } else if (row.tLocal < row.tCloud && row.tCloud > 0 && row.cloudVersion != row.localVersion) {
        strMD5 = WriteLocal(path, data);
        FWLOG(XLOG_INFO, "板块数据从云端覆盖更新(%s)", row.title.c_str());
    } else if (row.nChange == 1 && row.nSync == 0 && bExists && !local.empty()) {
        FWLOG(XLOG_INFO, "在和服务器同步之前,本地修改了数据,且是最后修改的,则上传一次");
        bNeedUpload = true;
    } else if (row.cloudVersion != row.localVersion) {
        strMD5 = WriteLocal(path, data);
        FWLOG(XLOG_INFO, "板块数据从云端覆盖更新(%s)", row.title.c_str());
    }
    if (row.nFroceDownAll == 1 && row.nDataType == DATA_BLOCK) {
        bool bListed;
        {
            CAutoLock lock(&m_pDataSvc->m_lock);
            bListed = FindBlockRecord(m_pDataSvc->m_bufBlockCfg, row.title.c_str()) >= 0;
        }
        IDataService* pSelfStock = m_pDataSvc->SelfStockService();
        if (!bListed && pSelfStock) {
            const std::string name = row.explain == "板块信息" ? row.title : row.explain;
            pSelfStock->SetOpt("CreateGroup", name.c_str(), "");
        }
    }
    return bNeedUpload;
}

bool CCloudSyncTask::ApplyGroupList(const Row& row, std::string& strMD5) {
    const std::string path = m_pDataSvc->UserFolder() + "blocknew.cfg";
    std::string local;
    const bool bExists = ReadFileBytes(path, local);
    const std::string cloud = Base64Decoded(Unpacked(row.payload));
    const bool bVersionsDiffer = row.cloudVersion != row.localVersion;
    if (!row.Merge()) {
        if (row.tLocal < row.tCloud && row.tCloud > 0 && bVersionsDiffer) {
            FWLOG(XLOG_INFO, "分组数据从云端更新");
            strMD5 = WriteLocal(path, cloud);
        } else if (row.nChange == 1 && row.nSync == 0 && bExists && !local.empty()) {
            FWLOG(XLOG_INFO, "在和服务器同步之前,本地修改了数据, 且是最后修改的,则上传一次");
            return true;
        } else if (bVersionsDiffer) {
            FWLOG(XLOG_INFO, "分组数据从云端更新Ex");
            strMD5 = WriteLocal(path, cloud);
        }
        return false;
    }
    if (!((row.nChange == 1 && row.bAutoSync) || row.MergeUpload())) {
        FWLOG(XLOG_INFO, "分组数据从云端更新");
        strMD5 = WriteLocal(path, cloud);
        return false;
    }
    bool bNeedUpload = cloud != local;
    if (bNeedUpload)
        FWLOG(XLOG_INFO, "分组数据合并,则上传一次(Change=%d,Sync=%d,FirstRun=%d,FroceDownAll=%d)", row.nChange,
              row.nSync, row.bFirstRun ? 1 : 0, row.nFroceDownAll);
    // Records are appended whole: a cut-off last record of the local file
    // would shift every one after it.
    std::string merged = local.substr(0, static_cast<std::size_t>(BlockRecordCount(local)) * kBlockRecordSize);
    const std::vector<std::string> localKeys = RecordKeys(local);
    for (int i = 0; i < BlockRecordCount(cloud); ++i) {
        const std::string key = BlockRecordKey(cloud, i);
        if (!IsSafeUserFileName(key.c_str()) || HasKey(localKeys, key)) continue;
        merged.append(cloud, static_cast<std::size_t>(i) * kBlockRecordSize, kBlockRecordSize);
        if (!localKeys.empty()) bNeedUpload = true;
    }
    FWLOG(XLOG_INFO, "分组数据本地和云端合并更新(bMerge=%d)", bNeedUpload ? 1 : 0);
    strMD5 = WriteLocal(path, merged);
    return bNeedUpload;
}

bool CCloudSyncTask::ApplyIndicator(const Row& row, CJsonRef& message) {
    if (row.nChange == 1 && row.nSync == 0 && row.tCloud > 0 && row.tCloud < row.tLocal) {
        FWLOG(XLOG_INFO, "在和服务器同步之前,本地修改了数据, 且是最后修改的,则上传一次(Title=%s)", row.title.c_str());
        return true;
    }
    std::string title = row.title;
    std::string set = "0";
    if (std::size_t nUnderscore = title.rfind('_'); nUnderscore != std::string::npos) {
        set = title.substr(nUnderscore + 1);
        title = title.substr(0, nUnderscore);
    }
    message.SetMember("nSet", JsonVariantCreateString(set.c_str()));
    message.SetMember("Data",
                      JsonVariantCreateString((row.nStorageType == 4 ? Unpacked(row.payload) : row.payload).c_str()));
    message.SetMember("Title", JsonVariantCreateString(title.c_str()));
    FWLOG(XLOG_INFO, "更新指标数据(Title=%s)", row.title.c_str());
    return false;
}

bool CCloudSyncTask::MergeLines(const std::string& strCloudText, std::string& localBytes) {
    localBytes.resize(std::strlen(localBytes.c_str()));
    std::string cloud = strCloudText;
    while (!cloud.empty() && (cloud.back() == '\r' || cloud.back() == '\n')) cloud.pop_back();
    cloud += "\r\n";
    if (localBytes.size() > 1 && localBytes.back() != '\n') localBytes += "\r\n";
    std::string local = localBytes;
    ReplaceAll(local, "\r\r", "\r");
    std::set<std::string_view> lines;
    for (std::string_view line : SplitZxgLines(local)) lines.insert(line);
    bool bAdded = false;
    std::vector<std::string_view> cloudLines = SplitZxgLines(cloud);
    for (std::string_view line : cloudLines) {
        if (line.empty() || !lines.insert(line).second) continue;
        localBytes.append(line).append("\r\n");
        bAdded = true;
    }
    return bAdded;
}

void CCloudSyncTask::CleanUp(CIXAnswer& answer) {
    FWLOG(XLOG_INFO, "执行数据清理逻辑(%d)", 1);
    if (answer.GetTotalReturn() <= 0) return;
    CJsonRef oldStatus = m_pDataSvc->ReadStatus();
    CJsonRef newStatus(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    newStatus.SetMember("zxg_1", JsonVariantClone(oldStatus.Member("zxg_1").Get()));
    std::string groups;
    bool bGroupsRead = false;
    int nGroupRow = 0;
    auto queueDelete = [this](const std::string& title, const std::string& dataID) {
        CJsonRef task(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        task.SetMember("Title", JsonVariantCreateString(title.c_str()));
        task.SetMember("DataType", JsonVariantCreateInt(DATA_BLOCK));
        task.SetMember("DataID", JsonVariantCreateString(dataID.c_str()));
        m_pDataSvc->SetOpt("AddSyncTask", task.Text(), static_cast<int>(TASK_DELETE));
    };
    const int nRows = answer.GetLineCount();
    for (int nRow = 1; nRow <= nRows; ++nRow) {
        if (!answer.MoveToLine(nRow)) break;
        const int nDataType = static_cast<int>(std::atol(answer.Value("DataType", 128).c_str()));
        const std::string content = answer.Value("Content", 32768);
        const std::string dataID = answer.Value("DataID", 64);
        const std::string title = answer.Value("Title", 64);
        if (title.empty()) {
            // The rows before the group list are read twice: queued once.
            if (!bGroupsRead || nRow > nGroupRow) queueDelete(title, dataID);
            continue;
        }
        if (!IsSafeUserFileName(title.c_str())) {
            FWLOG(XLOG_WARN, "非法文件名(%s)", title.c_str());
            continue;
        }
        const std::string key = MakeCloudDataKey(title.c_str(), nDataType);
        newStatus.SetMember(key.c_str(), JsonVariantClone(oldStatus.Member(key.c_str()).Get()));
        if (!bGroupsRead && nDataType == DATA_GROUPLIST) {
            CJsonRef parsed(JsonParseText(content.c_str(), 936, 936));
            if (parsed.Type() != JT_OBJECT) {
                FWLOG(XLOG_WARN, "数据解析失败(Data=%s)", content.c_str());
                return;
            }
            groups = Base64Decoded(Unpacked(parsed.Member("Data").Text()));
            if (groups.size() < kBlockRecordSize) return;
            bGroupsRead = true;
            nGroupRow = nRow;
            nRow = 0;
            continue;
        }
        if (bGroupsRead && nDataType == DATA_BLOCK && FindBlockRecord(groups, title.c_str()) < 0)
            queueDelete(title, dataID);
    }
    m_pDataSvc->ReplaceStatus(newStatus);
}

void CCloudSyncTask::CheckLocalGroups(bool bFirstRun, int nFroceDownAll, const std::set<std::string>& seenKeys) {
    if (nFroceDownAll != 1 && !bFirstRun) return;
    std::string bytes;
    ReadFileBytes(m_pDataSvc->UserFolder() + "blocknew.cfg", bytes);
    ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo;
    for (int i = 0; i < BlockRecordCount(bytes); ++i) {
        const std::string blockKey = BlockRecordKey(bytes, i);
        if (!IsSafeUserFileName(blockKey.c_str())) continue;
        const std::string key = MakeCloudDataKey(blockKey.c_str(), DATA_BLOCK);
        const std::string fileName = blockKey + ".blk";
        char szFile[261] = {};
        if (pState) pState->GetString(("PriChange/Status/" + key).c_str(), "file", szFile, sizeof szFile, -1, false);
        if (!szFile[0]) {
            m_pDataSvc->RecordState(blockKey.c_str(), 1, 0, fileName.c_str(), true);
            FWLOG(XLOG_WARN, "分组(%s)状态异常,补全一次", blockKey.c_str());
        }
        // Block keys compare without regard to case; a row's title may
        // have been upper-cased.
        bool bSeen = false;
        for (const std::string& seen : seenKeys) bSeen = bSeen || strcasecmp(seen.c_str(), key.c_str()) == 0;
        if (!bSeen) {
            m_pDataSvc->RecordState(blockKey.c_str(), 1, 0, fileName.c_str(), true);
            FWLOG(XLOG_WARN, "本地有分组数据,服务器没有,上传补全一次(%s)", blockKey.c_str());
        }
    }
}
