// CCloudSvc: the synchronisation state of each item, the server clock, the
// block lookups and the upload of everything.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litejson/json_variant.h"
#include "security/md5.h"

using namespace kiv::mobile;

std::string MakeCloudDataKey(const char* pszName, int nType) {
    std::string name = Safe(pszName);
    if (nType != 0 && name.size() >= 2 && name[name.size() - 2] == '_') return name;
    if (name == "zxg") return "zxg_1";
    if (name == "blocknew.cfg") return "blocknew.cfg_2";
    if (nType == -1) return name + "_3";
    return name + "_" + std::to_string(nType);
}

bool IsCloudUser(const char* pszID) {
    const char* pszText = Safe(pszID);
    return std::strcmp(pszText, "guest") != 0 && pszText[0] != 'E' && pszText[0] != 'G' &&
           std::strstr(pszText, "KivAssistantDefaultCloudUser") == nullptr && std::strncmp(pszText, "NA:", 3) != 0;
}

void CCloudSvc::SetPriInfo(const char* pszName, int nChange, int nSync, const char* pszFileName) {
    RecordState(pszName, nChange, nSync, pszFileName, false);
}

void CCloudSvc::RecordState(const char* pszName, int nChange, int nSync, const char* pszFileName, bool bOwnSync) {
    const char* pszFile = Safe(pszFileName);
    std::string key = MakeCloudDataKey(pszName, -1);
    if (nChange == 1 && !bOwnSync && IsDownloadEcho(key, pszFile)) {
        FWLOG(XLOG_INFO, "刚下载完成,忽略修改消息(GroupName= %s)", Safe(pszName));
        return;
    }
    FWLOG(XLOG_INFO, "设置同步状态,(strKey=%s,GroupName= %s,Change=%d,Sync=%d,FileName=%s)", key.c_str(), Safe(pszName),
          nChange, nSync, pszFile);
    std::string section = "PriChange/Status/" + key;
    if (nChange == 0 && nSync == 1) {
        CAutoLock lock(&m_lock);
        if (m_mapPendingChange.erase(section)) {
            FWLOG(XLOG_INFO, "设置同步状态,除去暂存标志(strKey=%s,GroupName= %s,Change=%d,Sync=%d,FileName=%s)",
                  key.c_str(), Safe(pszName), nChange, nSync, pszFile);
            return;
        }
    }
    if (nChange == 1 && !bOwnSync) {
        IDataService* pSelfStock = strcasecmp(pszFile, "zxg.blk") == 0 ? SelfStockService() : nullptr;
        std::size_t nPending = strcasecmp(pszFile, "zxg.blk") != 0 ? TaskMapCount()
                               : pSelfStock ? static_cast<std::size_t>(pSelfStock->GetOpt("IfSyncPending"))
                                            : 0;
        if (nPending > 0) {
            FWLOG(XLOG_INFO,
                  "设置同步状态,同步期间状态改变,设置标志(strKey=%s,GroupName= %s,Change=%d,Sync=%d,FileName=%s)",
                  key.c_str(), Safe(pszName), nChange, nSync, pszFile);
            CAutoLock lock(&m_lock);
            m_mapPendingChange.insert(section);
        }
    }
    if (!m_pILocalCfgInfo) return;
    const char* pszSection = section.c_str();
    m_pILocalCfgInfo->SetInt(pszSection, "Change", nChange, -1, false);
    m_pILocalCfgInfo->SetInt(pszSection, "Sync", nSync, -1, false);
    if (*pszFile) m_pILocalCfgInfo->SetString(pszSection, "file", pszFile, -1, false);
    char szNow[24];
    clibSnprintf(szNow, sizeof szNow, "%u", static_cast<unsigned>(ServerNow()));
    if (nChange == 1) {
        m_pILocalCfgInfo->SetInt("PriChange", "Sync", 0, -1, false);
        m_pILocalCfgInfo->SetInt("PriChange", "Change", 1, -1, false);
        m_pILocalCfgInfo->SetInt(pszSection, "ExceedMax", 0, -1, false);
        m_pILocalCfgInfo->SetString(pszSection, "LastChangeTime", szNow, -1, false);
        m_pILocalCfgInfo->SetInt(pszSection, "SyncFailTimes", 0, -1, false);
        m_bLocalChange = true;
    }
    if (nSync == 1) {
        m_pILocalCfgInfo->SetString("PriChange", "LastSyncTime", szNow, -1, false);
        if (m_pILocalCfgInfo->GetInt(pszSection, "LastChangeTime", -1, false) == 0)
            m_pILocalCfgInfo->SetString(pszSection, "LastChangeTime", szNow, -1, false);
        m_pILocalCfgInfo->SetInt(pszSection, "SyncFailTimes", 0, -1, false);
    }
    m_pILocalCfgInfo->FlushCfg(true);
}

bool CCloudSvc::IsDownloadEcho(const std::string& strKey, const char* pszFileName) {
    std::string md5;
    {
        CAutoLock lock(&m_lock);
        auto found = m_mapDownContent.find(strKey);
        if (found == m_mapDownContent.end()) return false;
        md5 = found->second;
    }
    std::string path, bytes;
    if (MakeUserFilePath(UserFolder().c_str(), Safe(pszFileName), "", path) && ReadFileBytes(path, bytes)) {
        char szMD5[33] = {};
        MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
        if (md5 == szMD5) return true;
    }
    CAutoLock lock(&m_lock);
    m_mapDownContent.erase(strKey);
    return false;
}

void CCloudSvc::NoteDownContent(const std::string& strKey, const std::string& strMD5) {
    CAutoLock lock(&m_lock);
    if (strMD5.empty()) {
        m_mapDownContent.erase(strKey);
    } else {
        m_mapDownContent[strKey] = strMD5;
    }
}

std::int64_t CCloudSvc::ServerNow() {
    if (!m_pIMBClient || !m_pISession) return AppClockNowSeconds();
    char szNow[32] = {};
    m_pISession->GetOpt("ServerNow", szNow, static_cast<int>(sizeof szNow));
    return std::atol(szNow);
}

std::string CCloudSvc::UserFolder() {
    IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
    return pAppInfo ? Safe(pAppInfo->GetUserPath()) : "";
}

bool CCloudSvc::ReadGroupList(std::string& bytes) {
    const std::string folder = UserFolder();
    return !folder.empty() && ReadFileBytes(folder + "blocknew.cfg", bytes);
}

void CCloudSvc::ReloadGroupList() {
    std::string bytes;
    if (!ReadGroupList(bytes)) return;
    CAutoLock lock(&m_lock);
    m_bufBlockCfg = bytes;
}

bool CCloudSvc::HasBlock(const char* pszName, bool bReload) {
    if (strcasecmp(Safe(pszName), "zxg") == 0) return true;
    if (bReload) ReloadGroupList();
    CAutoLock lock(&m_lock);
    return FindBlockRecord(m_bufBlockCfg, pszName) >= 0;
}

std::string CCloudSvc::GetBlockName(const char* pszKey) {
    {
        CAutoLock lock(&m_lock);
        int nIndex = FindBlockRecord(m_bufBlockCfg, pszKey);
        if (nIndex >= 0) return BlockRecordName(m_bufBlockCfg, nIndex);
    }
    ReloadGroupList();
    CAutoLock lock(&m_lock);
    int nIndex = FindBlockRecord(m_bufBlockCfg, pszKey);
    return nIndex >= 0 ? BlockRecordName(m_bufBlockCfg, nIndex) : std::string();
}

void CCloudSvc::UpAllData(bool bWithWatchList, bool bForce) {
    if (!m_pIMBClient || m_bConnectExit) return;
    if (!m_bOnTimeBatchCmp && !bForce) {
        FWLOG(XLOG_WARN, "上次同步未完成,禁止重复同步!");
        return;
    }
    m_bOnTimeBatchCmp = false;
    {
        // The batch is queued whole before its first task starts, so that
        // every task of it is known when the answers come.
        CAutoLock lock(&m_lock);
        m_bRunning = true;
        m_bBatchQueuing = true;
        m_setBatchTasks.clear();
        m_strBatchError.clear();
    }
    if (bWithWatchList) RunWatchList(true, 1, 0, true);
    {
        CAutoLock lock(&m_lock);
        m_strBatchEndTitle = "blocknew.cfg";
    }
    CJsonRef groupList(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    groupList.SetMember("DataType", JsonVariantCreateInt(2));
    groupList.SetMember("FileName", JsonVariantCreateString("blocknew.cfg"));
    groupList.SetMember("Title", JsonVariantCreateString("blocknew.cfg"));
    groupList.SetMember("TaskType", JsonVariantCreateInt(0));
    groupList.SetMember("FroceUpAll", JsonVariantCreateBool(bForce ? TRUE : FALSE));
    SetOpt("AddSyncTask", groupList.Text(), 0);

    std::string bytes;
    ReadGroupList(bytes);
    for (int i = 0; i < BlockRecordCount(bytes); ++i) {
        std::string key = BlockRecordKey(bytes, i);
        if (strcasecmp(key.c_str(), "JY_WDCC") == 0) continue;
        if (!IsSafeUserFileName(key.c_str())) {
            FWLOG(XLOG_WARN, "非法文件名(%s)", key.c_str());
            continue;
        }
        CJsonRef block(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        block.SetMember("DataType", JsonVariantCreateInt(3));
        block.SetMember("FileName", JsonVariantCreateString((key + ".blk").c_str()));
        block.SetMember("Title", JsonVariantCreateString(key.c_str()));
        block.SetMember("TaskType", JsonVariantCreateInt(0));
        block.SetMember("Explain", JsonVariantCreateString(BlockRecordName(bytes, i).c_str()));
        block.SetMember("FroceUpAll", JsonVariantCreateBool(bForce ? TRUE : FALSE));
        if (SetOpt("AddSyncTask", block.Text(), 0) != 0) continue;
        CAutoLock lock(&m_lock);
        m_strBatchEndTitle = key;
    }
    // The batch answers once, when its last task has ended: at once when
    // none of them was taken.
    std::string error;
    bool bAnswerNow;
    {
        CAutoLock lock(&m_lock);
        m_bBatchQueuing = false;
        bAnswerNow = m_setBatchTasks.empty();
        error = m_strBatchError;
    }
    if (bAnswerNow) {
        m_bOnTimeBatchCmp = true;
        AnswerBatch(error);
    }
    RunNextTask();
}
