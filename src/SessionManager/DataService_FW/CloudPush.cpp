// CCloudSvc: the server's cloud-update pushes.
#include <cstdio>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "litejson/json.h"

using namespace kiv::mobile;

namespace {

// A change pushed this many seconds or more after the key's own upload is
// someone else's.
constexpr std::int64_t kUploadEchoSeconds = 2;

constexpr int kPushTypeCloudUpdate = 4;
constexpr int kPushDataChanged = 100;

}  // namespace

int CCloudSvc::OnCloudPush(const char* pszText, int nLength) {
    if (!pszText || nLength <= 0) return 0;
    CJsonRef push(JsonParseBuffer(pszText, nLength, 936, 936));
    if (push.Type() == JT_NULL) return 0;
    int nType = push.MemberInt("type");
    if (nType != kPushTypeCloudUpdate) return nType;
    if (!m_bAutoSyncPriData) return kPushTypeCloudUpdate;
    std::string text(pszText, static_cast<std::size_t>(nLength));
    FWLOG(XLOG_INFO, "接收到云更新推数据(%s)", text.c_str());

    CJsonRef content = push.Member("content");
    int nDataType = content.MemberInt("DataType");
    std::string title = content.MemberText("Title").Str();
    // Titles name files and status records: one that could leave the
    // user's folder is dropped whole.
    if (nDataType != 1 && !IsSafeUserFileName(title.c_str())) {
        FWLOG(XLOG_WARN, "云更新推送名称非法,丢弃(%s)", text.c_str());
        return kPushTypeCloudUpdate;
    }
    std::string key = nDataType == 1 ? MakeCloudDataKey(content.MemberText("GroupName").Str(), 1)
                                     : MakeCloudDataKey(title.c_str(), nDataType);
    if (content.MemberInt("DeleteFlag") == 1) {
        if (nDataType == 3) {
            {
                CAutoLock lock(&m_lock);
                m_mapSyncDataKey[key] = AppClockNowSeconds();
            }
            DeleteBlockFiles(title);
        } else if (nDataType == 0) {
            std::string set = "0";
            if (std::size_t nUnderscore = title.rfind('_'); nUnderscore != std::string::npos) {
                set = title.substr(nUnderscore + 1);
                content.SetMember("Title", JsonVariantCreateString(title.substr(0, nUnderscore).c_str()));
            }
            content.SetMember("nSet", JsonVariantCreateString(set.c_str()));
        }
        if (IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr)
            pAppInfo->PostAppMessage(kPushDataChanged, content.Text());
        return kPushTypeCloudUpdate;
    }

    std::int64_t tUpload = 0;
    {
        CAutoLock lock(&m_lock);
        auto found = m_mapSyncDataKey.find(key);
        if (found != m_mapSyncDataKey.end()) tUpload = found->second;
    }
    if (AppClockNowSeconds() - tUpload < kUploadEchoSeconds) {
        // Another device's change pushed just after this one's upload looks
        // the same: the push is taken again once the window has passed
        // (OnTimer); an echo then finds nothing new.
        FWLOG(XLOG_INFO, "推送信号为当前正在上传的数据,忽略数据(Key=%s)", key.c_str());
        CAutoLock lock(&m_lock);
        m_mapDeferredPush[key] = text;
        return kPushTypeCloudUpdate;
    }
    if (nDataType == 1) {
        RunWatchList(false, 0, 0, false);
    } else {
        SetOpt("AddSyncTask", content.Text(), 1);
        Run(0, "", 0);
    }
    return kPushTypeCloudUpdate;
}

void CCloudSvc::ReplayDeferredPushes() {
    std::vector<std::string> due;
    {
        CAutoLock lock(&m_lock);
        const std::int64_t tNow = AppClockNowSeconds();
        for (auto it = m_mapDeferredPush.begin(); it != m_mapDeferredPush.end();) {
            auto upload = m_mapSyncDataKey.find(it->first);
            if (upload != m_mapSyncDataKey.end() && tNow - upload->second < kUploadEchoSeconds) {
                ++it;
                continue;
            }
            due.push_back(it->second);
            it = m_mapDeferredPush.erase(it);
        }
    }
    for (const std::string& text : due) OnCloudPush(text.c_str(), static_cast<int>(text.size()));
}

void CCloudSvc::DeleteBlockFiles(const std::string& strTitle) {
    IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
    std::string folder = pAppInfo && pAppInfo->GetUserPath() ? pAppInfo->GetUserPath() : "";
    std::string path;
    if (!MakeUserFilePath(folder.c_str(), strTitle.c_str(), ".blk", path)) return;
    for (const std::string& name : GroupFileNames(strTitle)) std::remove((folder + name).c_str());
    // The watch-list service must not hand out the deleted lists again.
    if (IDataService* pSelfStock = SelfStockService()) pSelfStock->SetOpt("InvalidZXGCacheData");
}
