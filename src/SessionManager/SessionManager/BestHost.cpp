// CKIVSSManager: the best host of each cluster per network, kept in memory
// and as "BestHost" of datacache.json: an array of [cluster, network type,
// network name, host, find time] arrays, the find time written as a 32-bit
// number and read back sign-extended.
#include <cstring>

#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"

using namespace kiv::mobile;

namespace {

// A record is this network's best host for this long.
constexpr std::int64_t kFreshSeconds = 1800;

const char* const kSection = "BestHost";

}  // namespace

#define BESTHOST_LOG(pszWhat, record)                                                \
    FWLOG(XLOG_INFO,                                                                 \
          "[BestHost] " pszWhat                                                      \
          "(ClusterID=%d,NetStatus=%d,NetName=%s,HostID=%d,"                         \
          "FindTime=%d)",                                                            \
          (record).ClusterID, (record).NetStatus, (record).NetName, (record).HostID, \
          static_cast<int>((record).FindTime))

ILocalCfg* CKIVSSManager::OpenDataCacheCfg() {
    ILocalCfg* pILocalCfgInfo =
        m_pAppCore ? m_pAppCore->OpenCfg("datacache.json", CfgType_Json, m_pAppCore->GetTmpPath(), false) : nullptr;
    if (!pILocalCfgInfo) FWLOG_CODE(XLOG_ERR, -1, "%s %s", "pILocalCfgInfo != NULL", "Must be True");
    return pILocalCfgInfo;
}

void CKIVSSManager::ReadNetworkStatus(int* pnType, char* pszName, int nSize) {
    *pnType = 0;
    pszName[0] = '\0';
    if (m_pAppCore) m_pAppCore->GetOpt("GetNetworkStatus", pnType, pszName, nSize);
    if (!pszName[0]) clibSnprintf(pszName, nSize, "%s", "Default");
}

void CKIVSSManager::LoadBestHosts() {
    ILocalCfg* pCfg = OpenDataCacheCfg();
    if (!pCfg) return;
    std::vector<BestHostInfo> records;
    const int nCount = pCfg->GetItemCount("", kSection, false);
    for (int i = 0; i < nCount; ++i) {
        BestHostInfo record{};
        record.ClusterID = pCfg->GetInt(kSection, "0", i, false);
        record.NetStatus = pCfg->GetInt(kSection, "1", i, false);
        pCfg->GetString(kSection, "2", record.NetName, sizeof record.NetName, i, false);
        record.HostID = pCfg->GetInt(kSection, "3", i, false);
        record.FindTime = pCfg->GetInt(kSection, "4", i, false);
        records.push_back(record);
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_bestHosts.insert(m_bestHosts.end(), records.begin(), records.end());
}

std::vector<BestHostInfo> CKIVSSManager::GetBestHosts() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_bestHosts;
}

int CKIVSSManager::FindBestHost(int nClusterID, int* pnHostID, bool bAlternative) {
    // The core is asked before the lock is taken: the manager calls out of
    // nothing while it holds its lock.
    int nType = 0;
    char szName[64];
    ReadNetworkStatus(&nType, szName, sizeof szName);
    if (nType == 0) nType = 1;
    FWLOG(XLOG_INFO, "NetworkStatus NetType=%d, NetName=%s", nType, szName);

    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::int64_t tNow = AppClockNowSeconds();
    int nOtherType = -1, nSameType = -1, nFresh = -1, nStale = -1, nNewest = -1;
    // A later record replaces a candidate only when it is strictly newer.
    auto keepNewer = [&](int& nCandidate, int nIndex) {
        if (nCandidate < 0 || m_bestHosts[nIndex].FindTime > m_bestHosts[nCandidate].FindTime) nCandidate = nIndex;
    };
    for (int i = 0; i < static_cast<int>(m_bestHosts.size()); ++i) {
        const BestHostInfo& record = m_bestHosts[i];
        if (record.ClusterID != nClusterID) continue;
        if (record.NetStatus != nType) {
            keepNewer(nOtherType, i);
        } else if (std::strcmp(record.NetName, szName) != 0) {
            keepNewer(nSameType, i);
        } else if (nFresh < 0 && nStale < 0) {
            (tNow - record.FindTime < kFreshSeconds ? nFresh : nStale) = i;
            if (!bAlternative) break;
            if (nFresh == i) continue;
        }
        if (bAlternative) keepNewer(nNewest, i);
    }

    int nChoice = 0;
    int nChosen = -1;
    if (bAlternative && nNewest >= 0) {
        nChoice = 5, nChosen = nNewest;
        BESTHOST_LOG("获取最近链接主站信息", m_bestHosts[nChosen]);
    } else if (nFresh >= 0) {
        nChoice = 1, nChosen = nFresh;
        BESTHOST_LOG("获取最优主站信息", m_bestHosts[nChosen]);
    } else if (nStale >= 0) {
        nChoice = 2, nChosen = nStale;
        BESTHOST_LOG("获取最优超时主站信息", m_bestHosts[nChosen]);
    } else if (nSameType >= 0) {
        nChoice = 3, nChosen = nSameType;
        BESTHOST_LOG("获取同类型网络最优主站信息", m_bestHosts[nChosen]);
    } else if (nOtherType >= 0) {
        nChoice = 4, nChosen = nOtherType;
        BESTHOST_LOG("获取通跨络最优主站信息", m_bestHosts[nChosen]);
    } else {
        FWLOG(XLOG_INFO, "[BestHost] 没有获取最优站点(ClusterID=%d,HostID=%d,Post=%d)", nClusterID,
              pnHostID ? *pnHostID : 0, -1);
        return 0;
    }
    if (pnHostID) *pnHostID = m_bestHosts[nChosen].HostID;
    return nChoice;
}

void CKIVSSManager::RecordBestHost(int nClusterID, int nHostID) {
    int nType = 0;
    char szName[64];
    ReadNetworkStatus(&nType, szName, sizeof szName);
    ILocalCfg* pCfg = OpenDataCacheCfg();

    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::int64_t tNow = AppClockNowSeconds();
    // The file keeps 32 bits of the time.
    const int nFindTime = static_cast<int>(static_cast<std::int32_t>(tNow));
    for (int i = 0; i < static_cast<int>(m_bestHosts.size()); ++i) {
        BestHostInfo& record = m_bestHosts[i];
        if (record.ClusterID != nClusterID || record.NetStatus != nType || std::strcmp(record.NetName, szName) != 0)
            continue;
        record.HostID = nHostID;
        record.FindTime = tNow;
        BESTHOST_LOG("修改最优主站信息", record);
        if (pCfg) {
            pCfg->SetInt(kSection, "3", nHostID, i, true);
            pCfg->SetInt(kSection, "4", nFindTime, i, true);
        }
        return;
    }
    BestHostInfo record{};
    record.ClusterID = nClusterID;
    record.NetStatus = nType;
    clibSnprintf(record.NetName, sizeof record.NetName, "%s", szName);
    record.HostID = nHostID;
    record.FindTime = tNow;
    const int nIndex = static_cast<int>(m_bestHosts.size());
    if (pCfg) {
        pCfg->SetInt(kSection, "0", nClusterID, nIndex, false);
        pCfg->SetInt(kSection, "1", nType, nIndex, false);
        pCfg->SetString(kSection, "2", record.NetName, nIndex, false);
        pCfg->SetInt(kSection, "3", nHostID, nIndex, false);
        pCfg->SetInt(kSection, "4", nFindTime, nIndex, true);
    }
    m_bestHosts.push_back(record);
    BESTHOST_LOG("添加最优主站信息", record);
}
