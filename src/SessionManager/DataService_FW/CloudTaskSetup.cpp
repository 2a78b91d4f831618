// CCloudSyncTask: the record, its set-up from the description (SetInfo) and
// its start.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/appcore/FileUtil.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

// A task set up this many seconds or less after a download, an upload or a
// pushed delete of its key is an echo of that and is dropped.
constexpr std::int64_t kEchoSeconds = 3;

// The buffer holds 32 hex digits and the terminator. The digest covers the whole byte count, so
// NUL bytes inside the data are hashed too.
std::string MD5Hex(const std::string& bytes) {
    char szMD5[33] = {};
    MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
    return szMD5;
}

// The table is indexed by the DataType number, so its order must follow that enum. A number
// outside 0 to 6 gives an empty string, and SuccessText then shows just the bracketed title.
const char* DataTypeTitle(int nType) {
    static const char* const s_titles[] = {"指标", "自选股", "股票板块分组", "板块", "PC配置", "手机配置", "笔记"};
    return nType >= 0 && nType < static_cast<int>(sizeof s_titles / sizeof *s_titles) ? s_titles[nType] : "";
}

CJsonRef NewObject() { return CJsonRef(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT)); }

}  // namespace

// Of the three pointers only the client gets a reference, which the destructor gives back. The
// service and the core are held as plain pointers, so both must outlive the task.
CCloudSyncTask::CCloudSyncTask(CCloudSvc* pDataSvc, IMBClient* pClient, IAppCore* pCore, std::uint64_t nTaskID)
    : m_pDataSvc(pDataSvc), m_pIMBClient(pClient), m_pIAppCore(pCore), m_nTaskID(nTaskID) {
    if (m_pIMBClient) m_pIMBClient->AddRef();
}

CCloudSyncTask::~CCloudSyncTask() {
    if (m_pIMBClient) m_pIMBClient->Release();
}

std::string CCloudSyncTask::GetInfoText(const char* pszKey) const { return m_jsonDataInfo.Member(pszKey).Text(); }

// Reads through m_strStatusSection, so a set-up must fill that first; until then, or without a
// state file, the result is empty. The buffer has one character more than nMaxChars for the
// terminator, and returning c_str() drops the unused NUL padding.
std::string CCloudSyncTask::StatusText(const char* pszKey, int nMaxChars) {
    ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo;
    if (!pState || m_strStatusSection.empty()) return std::string();
    std::string buffer(static_cast<std::size_t>(nMaxChars) + 1, '\0');
    pState->GetString(m_strStatusSection.c_str(), pszKey, buffer.data(), nMaxChars + 1, -1, false);
    return buffer.c_str();
}

// Without a state file or a status section the result is 0, so a caller cannot tell that case from
// a stored 0.
int CCloudSyncTask::StatusInt(const char* pszKey) {
    ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo;
    return pState && !m_strStatusSection.empty() ? pState->GetInt(m_strStatusSection.c_str(), pszKey, -1, false) : 0;
}

std::string CCloudSyncTask::UserID() { return m_pDataSvc->CloudUserID(); }

std::string CCloudSyncTask::SuccessText(int nType) {
    char szText[512];
    clibSnprintf(szText, sizeof szText, "%s[%s]同步成功", DataTypeTitle(nType == -1 ? m_nDataType : nType),
                 GetInfoText("Title").c_str());
    return szText;
}

// Parses the description, drops upload echoes, lets the set-up of the task type complete the
// description, and resets the run state last. A nonzero result from any step means the task must
// not be queued.
int CCloudSyncTask::SetInfo(const char* pszText, int nTaskType) {
    m_nTaskType = nTaskType;
    m_jsonDataInfo.Reset(JsonParseText(Safe(pszText), 936, 936));
    if (m_jsonDataInfo.Type() != JT_OBJECT) return 1;
    m_nDataType = m_jsonDataInfo.MemberInt("DataType");
    m_strDataKey = MakeCloudDataKey(GetInfoText("Title").c_str(), m_nDataType);
    // The bound is inclusive: after a download at second 100, an upload set up at 103 is dropped
    // and one at 104 goes on. Without this, the file a download has just written would go straight
    // back up.
    if (nTaskType == TASK_UPLOAD &&
        AppClockNowSeconds() - m_pDataSvc->TimeOfKey(m_pDataSvc->m_mapDownTime, m_strDataKey) <= kEchoSeconds) {
        FWLOG(XLOG_INFO, "刚下载完成,忽略该任务(GroupName= %s)", GetInfoText("Title").c_str());
        return 1;
    }
    FWLOG(XLOG_INFO, "设置任务信息(DataType=%s,Title=%s,FileName=%s,Content=%s)", GetInfoText("DataType").c_str(),
          GetInfoText("Title").c_str(), GetInfoText("FileName").c_str(), m_jsonDataInfo.Text());
    int nResult = 0;
    switch (nTaskType) {
        case TASK_DELETE: nResult = SetUpDelete(); break;
        case TASK_DOWN_ALL: nResult = SetUpDownloadAll(); break;
        case TASK_UPLOAD: nResult = SetUpUpload(); break;
        // A single download needs no local data, so the title is enough. Its status section stays
        // empty here.
        default: m_strTitle = GetInfoText("Title"); break;
    }
    if (nResult != 0) return nResult;
    // Reached only by accepted tasks. The reference list starts empty and the index points at the
    // first file, so the two begin in step.
    m_jsonFileRefs.Reset(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    m_nFileIndex = 0;
    m_bFinished = false;
    m_strResult.clear();
    return 0;
}

// Finds the cloud id of the item, from the description or else from the state file, and drops the
// task when neither has one.
int CCloudSyncTask::SetUpDelete() {
    m_strTitle = GetInfoText("Title");
    m_strDataKey = MakeCloudDataKey(m_strTitle.c_str(), m_nDataType);
    m_strStatusSection = "PriChange/Status/" + m_strDataKey;
    m_strDataID = GetInfoText("DataID");
    if (m_strDataID.empty()) {
        // The status section has to be set by now, as StatusText reads from it. The id found is
        // also written back, so that the description and m_strDataID agree.
        m_strDataID = StatusText("DataID", 128);
        m_jsonDataInfo.SetMember("DataID", JsonVariantCreateString(m_strDataID.c_str()));
    }
    if (m_strDataID.empty()) {
        FWLOG(XLOG_INFO, "删除数据ID不存在(Data=%s)", m_jsonDataInfo.Text());
        return 1;
    }
    if (AppClockNowSeconds() - m_pDataSvc->TimeOfKey(m_pDataSvc->m_mapSyncDataKey, m_strDataKey) <= kEchoSeconds) {
        FWLOG(XLOG_INFO, "推送信号为推送删除的上传数据,忽略数据(Key=%s)", m_strDataKey.c_str());
        return 1;
    }
    // Set only after the id and echo checks have passed, so a dropped delete leaves no mark in the
    // state file.
    if (ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo)
        pState->SetInt(m_strStatusSection.c_str(), "DelFlag", 1, -1, true);
    return 0;
}

// Prepares the query for everything of the wanted types: fills in default types, lists the
// versions already held, and starts the watch-list separately through RunWatchList when DownZXG is
// set.
int CCloudSyncTask::SetUpDownloadAll() {
    CJsonRef status = m_pDataSvc->ReadStatus();
    CJsonRef froce = m_jsonDataInfo.Member("FroceDownAll");
    const int nFroceDownAll = froce.Type() != JT_NULL ? froce.Int() : 0;
    const bool bDownZXG = JsonVariantGetBool(m_jsonDataInfo.Member("DownZXG").Get()) != FALSE;
    // The default leaves out type 1, which RunWatchList handles below, as well as types 4 and 6.
    if (GetInfoText("DataTypes").empty()) m_jsonDataInfo.SetMember("DataTypes", JsonVariantCreateString("0,2,3,5"));
    m_pDataSvc->ReloadGroupList();

    // The versions the client holds, so the cloud sends only what changed.
    std::string versions;
    // A forced download skips the loop and sends an empty DataVers, so no item is reported as
    // already held.
    if (nFroceDownAll == 0) {
        POSITION pos = JsonVariantGetFirstPos(status.Get());
        // The length is tested before an entry is added, so the list can pass kMaxItemData by part
        // of one last entry. Entries after that are not reported.
        while (pos && versions.size() <= kMaxItemData) {
            CJsonRef entry(JsonVariantGetNext(status.Get(), &pos));
            // An entry with Change set to 1 is not reported as a held version.
            if (entry.MemberInt("Change") == 1) continue;
            std::string name = JsonVariantGetName(entry.Get());
            // Entry names end in an underscore and the type digit: "blocknew.cfg_2" splits into
            // type '2' and name "blocknew.cfg". The length check also keeps size() - 2 from
            // wrapping below zero.
            if (name.size() < 2) continue;
            const char chType = name.back();
            name = name.substr(0, std::min<std::size_t>(name.size() - 2, 259));
            // A block that has a status entry but no record in the local group list is not
            // reported as held. The lock covers this lookup alone and is released on the continue
            // as well.
            if (chType == '3') {
                CAutoLock lock(&m_pDataSvc->m_lock);
                if (FindBlockRecord(m_pDataSvc->m_bufBlockCfg, name.c_str()) < 0) continue;
            }
            std::string dataID = entry.MemberText("DataID").Str();
            if (dataID.empty()) continue;
            // Ids "A1" and "B2" at versions 5 and 7 give "A1:5,B2:7,", with the trailing comma
            // kept.
            versions += dataID + ":" + entry.MemberText("serverver").Str() + ",";
        }
    }
    m_jsonDataInfo.SetMember("DataVers", JsonVariantCreateString(versions.c_str()));

    if (bDownZXG) {
        int nMergeDown = 0;
        // With a core whose GetQSID() is 1 the merge mode stays 0, even for a forced download. A
        // missing core takes the branch like any other id.
        if (!m_pIAppCore || m_pIAppCore->GetQSID() != 1) {
            ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo;
            // A missing state file counts as a first run, and a first run sets the mode to 1
            // whatever FroceDownAll says.
            const bool bFirstRun = !pState || pState->GetInt("Public", "FistRun", -1, false) == 0;
            FWLOG(XLOG_INFO, "自选股下载参数设置(bFroceDownAll=%d;FirstRun=%d)", nFroceDownAll, bFirstRun ? 1 : 0);
            nMergeDown = bFirstRun ? 1 : nFroceDownAll;
        }
        m_pDataSvc->RunWatchList(false, 0, nMergeDown, true);
    }
    m_strTitle = GetInfoText("Title");
    return 0;
}

// Only types 0, 2, 3, 4 and 5 can go up through this task; the watch-list, notes and unknown types
// are dropped.
int CCloudSyncTask::SetUpUpload() {
    switch (m_nDataType) {
        case DATA_BLOCK:
        case DATA_PC_CONFIG:
        case DATA_MOBILE_CONFIG: return SetUpFile();
        case DATA_GROUPLIST: return SetUpGroupList();
        case DATA_INDICATOR: return SetUpIndicator(GetInfoText("Content").c_str());
        default: return 1;
    }
}

// Always returns 1, so a set-up can return this call directly to drop the task. The title, data
// key and status section must be filled in before, because the log and the marks use them. Without
// auto-sync nothing is marked.
int CCloudSyncTask::RefuseTooLong(const std::string& strFileName) {
    FWLOG(XLOG_INFO, "数据长度过长(GroupName= %s,Data=%s)", m_strTitle.c_str(), m_jsonDataInfo.Text());
    if (m_pDataSvc->IsAutoSync()) {
        if (ILocalCfg* pState = m_pDataSvc->m_pILocalCfgInfo)
            pState->SetInt(m_strStatusSection.c_str(), "ExceedMax", 1, -1, true);
        m_pDataSvc->SetPriInfo(m_strDataKey.c_str(), 0, 1, strFileName.c_str());
    }
    return 1;
}

// Packs one local file into the description's Content member: read, hash, cut, pack if large, then
// check the length.
int CCloudSyncTask::SetUpFile() {
    m_strTitle = GetInfoText("Title");
    if (m_nDataType == DATA_BLOCK && !m_pDataSvc->HasBlock(m_strTitle.c_str(), true))
        FWLOG(XLOG_WARN, "非板块数据同步,任务异常(GroupName= %s,Data=%s)", m_strTitle.c_str(), m_jsonDataInfo.Text());
    // This one title is never uploaded, in whatever letter case it is written.
    if (strcasecmp(m_strTitle.c_str(), "JY_WDCC") == 0) return 1;
    std::string explain = m_pDataSvc->GetBlockName(m_strTitle.c_str());
    m_jsonDataInfo.SetMember("Explain", JsonVariantCreateString(explain.empty() ? "板块信息" : explain.c_str()));
    m_jsonDataInfo.SetMember("Content", JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    // Type 1 goes with data sent as it is and type 4 with ZipBase64 output; the value changes
    // below only if packing succeeds.
    m_jsonDataInfo.SetMember("StorageType", JsonVariantCreateInt(1));
    m_strDataKey = MakeCloudDataKey(m_strTitle.c_str(), m_nDataType);
    m_strStatusSection = "PriChange/Status/" + m_strDataKey;

    const std::string fileName = GetInfoText("FileName");
    std::string path;
    // FileName comes from the description, so it has to pass the name guard before any file is
    // read.
    if (!MakeUserFilePath(m_pDataSvc->UserFolder().c_str(), fileName.c_str(), "", path)) return 1;
    std::string bytes;
    ReadFileBytes(path, bytes);
    m_strMD5 = MD5Hex(bytes);
    // The text ends at the first NUL while m_strMD5 covers the whole file: for the five bytes
    // "ab\0cd" the text is "ab" but the hash is over all five. A file that begins with NUL counts
    // as empty.
    std::string text = bytes.substr(0, std::strlen(bytes.c_str()));
    if (text.empty() && !m_pDataSvc->m_bAllowUpEmpty) {
        FWLOG(XLOG_INFO, "不允许空数据上传(GroupName=%s,Data=%s,path=%s)", m_strTitle.c_str(), m_jsonDataInfo.Text(),
              path.c_str());
        m_pDataSvc->SetPriInfo(m_strDataKey.c_str(), 0, 1, fileName.c_str());
        return 1;
    }
    // The file size decides, not the length of the cut text: 1023 bytes stay plain, 1024 are
    // packed. If packing fails, the plain text and type 1 remain.
    if (bytes.size() >= kPackFrom) {
        std::string packed;
        if (ZipBase64(text, packed)) {
            m_jsonDataInfo.SetMember("StorageType", JsonVariantCreateInt(4));
            text.swap(packed);
        }
    }
    // Tested after packing, so a file well over 6144 bytes can still be accepted if it packs down
    // to that size or less.
    if (text.size() > kMaxItemData) return RefuseTooLong(fileName);
    CJsonRef content = m_jsonDataInfo.Member("Content");
    content.SetMember("Data", JsonVariantCreateString(text.c_str()));
    content.SetMember("FileName", JsonVariantCreateString(fileName.c_str()));
    m_jsonDataInfo.SetMember("PrivateFlag", JsonVariantCreateInt(1));
    m_jsonDataInfo.SetMember("DataID", JsonVariantCreateString(StatusText("DataID", 128).c_str()));
    return 0;
}

// Title, key and file name are fixed here, so whatever title the description brought is
// overwritten.
int CCloudSyncTask::SetUpGroupList() {
    m_jsonDataInfo.SetMember("Title", JsonVariantCreateString("blocknew.cfg"));
    m_jsonDataInfo.SetMember("Explain", JsonVariantCreateString("板块分组信息"));
    m_jsonDataInfo.SetMember("Content", JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    m_strTitle = "blocknew.cfg";
    m_strDataKey = "blocknew.cfg_2";
    m_strStatusSection = "PriChange/Status/" + m_strDataKey;

    std::string bytes;
    const std::string path = m_pDataSvc->UserFolder() + "blocknew.cfg";
    ReadFileBytes(path, bytes);
    // The hash is taken over the raw file, before any encoding, so it can be compared with the
    // local file's bytes.
    m_strMD5 = MD5Hex(bytes);
    if (bytes.empty() && !m_pDataSvc->m_bAllowUpEmpty) {
        FWLOG(XLOG_INFO, "不允许空数据上传(GroupName=%s,DataLen=%d,path=%s)", m_strTitle.c_str(), 0, path.c_str());
        m_pDataSvc->SetPriInfo(m_strDataKey.c_str(), 0, 1, "blocknew.cfg");
        return 1;
    }
    // The records are binary: Base64 first, then packed.
    std::vector<char> encoded(4 * ((bytes.size() + 2) / 3) + 1);
    // Base64 turns each started group of three bytes into four characters, plus one for the
    // terminator: 300 bytes need 401, 301 bytes need 405. A result of zero or less is treated as
    // empty text.
    int nEncoded = clibBase64Encode(bytes.data(), static_cast<int>(bytes.size()), encoded.data(),
                                    static_cast<int>(encoded.size()));
    std::string text;
    ZipBase64(std::string(encoded.data(), nEncoded > 0 ? static_cast<std::size_t>(nEncoded) : 0), text);
    if (text.size() > kMaxItemData) return RefuseTooLong("blocknew.cfg");
    CJsonRef content = m_jsonDataInfo.Member("Content");
    content.SetMember("Data", JsonVariantCreateString(text.c_str()));
    content.SetMember("FileName", JsonVariantCreateString("blocknew.cfg"));
    m_jsonDataInfo.SetMember("FileName", JsonVariantCreateString("blocknew.cfg"));
    // Unlike block files, the list is packed at any size, so the type is always 4.
    m_jsonDataInfo.SetMember("StorageType", JsonVariantCreateInt(4));
    m_jsonDataInfo.SetMember("PrivateFlag", JsonVariantCreateInt(1));
    m_jsonDataInfo.SetMember("DataID", JsonVariantCreateString(StatusText("DataID", 128).c_str()));
    return 0;
}

// Builds the upload from the indicator's JSON in the description's Content, and derives the title,
// explanation and type fields from it. The JSON is also written to a temporary file.
int CCloudSyncTask::SetUpIndicator(const char* pszText) {
    // Taken before any member is added, so both the log and the size test below see the
    // description as it arrived.
    const std::string taskText = m_jsonDataInfo.Text();
    CJsonRef indicator(JsonParseText(pszText, 936, 936));
    if (indicator.Type() != JT_OBJECT) return 1;
    if (GetInfoText("Title").empty()) {
        std::string code = indicator.MemberText("acCode").Str();
        if (code.empty()) {
            FWLOG(XLOG_INFO, "指标acCode为空(Data=%s)", taskText.c_str());
            return 1;
        }
        // An acCode of "MACD" with nSet 0 gives the title "MACD_0". The parameter set is part of
        // the name, so two sets of one indicator get different titles.
        char szTitle[128];
        clibSnprintf(szTitle, sizeof szTitle, "%s_%d", code.c_str(), indicator.MemberInt("nSet"));
        m_jsonDataInfo.SetMember("Title", JsonVariantCreateString(szTitle));
    }
    if (GetInfoText("Explain").empty())
        m_jsonDataInfo.SetMember("Explain", JsonVariantCreateString(indicator.MemberText("lpszHelp").Str()));
    m_jsonDataInfo.SetMember("DetailType", JsonVariantCreateString(indicator.Member("nType").Text()));
    m_jsonDataInfo.SetMember("UseRange", JsonVariantCreateString(indicator.Member("nDrawMode").Text()));
    // Read back only now, since the title may have been built just above; the file name and data
    // key depend on it.
    m_strTitle = GetInfoText("Title");
    char szTempName[128];
    clibSnprintf(szTempName, sizeof szTempName, "ZBSJXXXXXX%s.blk", m_strTitle.c_str());
    m_strDataKey = MakeCloudDataKey(m_strTitle.c_str(), DATA_INDICATOR);
    m_strStatusSection = "PriChange/Status/" + m_strDataKey;
    // The title names the copy the timer rebuilds the task from.
    std::string tempPath;
    IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
    // The title is part of this file name, so the guard runs before RecordState and a refused
    // title leaves no record behind.
    if (!MakeUserFilePath(pAppInfo ? Safe(pAppInfo->GetTmpPath()) : "", szTempName, "", tempPath)) return 1;
    m_pDataSvc->RecordState(m_strDataKey.c_str(), 1, 0, szTempName, true);

    const std::string indicatorText = indicator.Text();
    CJsonRef content = NewObject();
    // The length of the whole incoming description decides, not that of the indicator alone. Up to
    // 6144 bytes Data holds the indicator as a JSON object; above that it holds a packed string,
    // and type 4 is noted both in Content and in the description.
    if (taskText.size() <= kMaxItemData) {
        content.SetMember("Data", JsonVariantClone(indicator.Get()));
        m_jsonDataInfo.SetMember("StorageType", JsonVariantCreateInt(1));
    } else {
        std::string packed;
        ZipBase64(indicatorText, packed);
        if (packed.size() > kMaxItemData) return RefuseTooLong(szTempName);
        content.SetMember("Data", JsonVariantCreateString(packed.c_str()));
        content.SetMember("StorageType", JsonVariantCreateInt(4));
        m_jsonDataInfo.SetMember("StorageType", JsonVariantCreateInt(4));
    }
    // The task keeps its own copy of the file list, which m_nFileIndex steps through.
    m_jsonFiles.Reset(JsonVariantClone(m_jsonDataInfo.Member("Files").Get()));
    content.SetMember("FileName", JsonVariantCreateString(szTempName));
    m_jsonDataInfo.SetMember("Content", JsonVariantClone(content.Get()));
    m_jsonDataInfo.SetMember("FileName", JsonVariantCreateString(szTempName));
    // A failed write is only logged: the upload takes its data from the description, not from this
    // file.
    if (!WriteFileReplacing(tempPath.c_str(), indicatorText.data(), indicatorText.size()))
        FWLOG(XLOG_WARN, "写文件失败(%s)", tempPath.c_str());
    m_jsonDataInfo.SetMember("DataID", JsonVariantCreateString(StatusText("DataID", 128).c_str()));
    return 0;
}

// Picks the sender for the task type and passes its result on. Both kinds of download use the same
// unforced query, and an unknown type fails with 1.
int CCloudSyncTask::Run() {
    // Logged before the sender is called, because the members read here may be gone once a request
    // is out.
    FWLOG(XLOG_INFO, "开始运行任务(DataType=%s,Title=%s,TaskType=%d)", GetInfoText("DataType").c_str(),
          m_strTitle.c_str(), m_nTaskType);
    switch (m_nTaskType) {
        case TASK_DOWN_ONE:
        case TASK_DOWN_ALL: return QueryDetail(false);
        case TASK_DELETE: return DeleteData();
        case TASK_UPLOAD: return Upload();
        default: return 1;
    }
}
