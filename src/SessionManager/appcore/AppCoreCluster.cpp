// The core's cluster hosts, engine configuration updates, data handed in by
// the host, and the cache clearing.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/MBClient.h"
#include "litejson/json.h"
#include "litexml/xml.h"
#include "taapi/taapi.h"
#include "vezeveza/sysutil.h"
#include "vezeveza/textsplit.h"

using namespace kiv::mobile;

namespace {

// The serial numbers of every service of the process.
std::atomic<int> g_nSerialNo{0};

constexpr int kClusterXmlMax = 131072;

// The first child element of the name whose attribute ID equals the text.
HXMLNODE FindChildWithID(CXML& xml, HXMLNODE hParent, const char* pszName, const char* pszID) {
    for (HXMLNODE p = xml.GetFirstChild(hParent); p; p = xml.GetNextSibling(p)) {
        const char* pszNodeName = xml.GetNodeName(p);
        if (!pszNodeName || strcasecmp(pszNodeName, pszName) != 0) continue;
        const char* pszValue = nullptr;
        for (HXMLATTRIB a = xml.GetFirstAttr(p); a; a = xml.GetNextAttr(a)) {
            if (strcasecmp(Safe(xml.GetAttrName(a)), "ID") == 0) {
                pszValue = xml.GetAttrValue(a);
                break;
            }
        }
        if (std::strcmp(Safe(pszValue), pszID) == 0) return p;
    }
    return nullptr;
}

}  // namespace

bool CAppCore::CheckClusterHost(const char* pszClusterID, const char* pszHostID, bool bBalance) {
    if (!pszClusterID || !*pszClusterID) return false;
    if (!m_pTAAPICfg) return true;
    TClibStr strXml = m_pTAAPICfg->GetCfgText();
    CXMLPro xml("XMLPro");
    if (!xml.LoadFromBuffer(strXml.Str(), strXml.GetLength(), 936)) return true;
    HXMLNODE hGroup = xml.FindPath(xml.GetRootElement(), "TAEngine/ClusterGroup");
    HXMLNODE hCluster = hGroup ? FindChildWithID(xml, hGroup, "Cluster", pszClusterID) : nullptr;
    if (!hCluster) return true;
    bool bKnownHost = *Safe(pszHostID) && FindChildWithID(xml, hCluster, "Host", pszHostID);
    if (!bKnownHost && !bBalance) return false;
    if (m_bInitialized) {
        ILocalCfg* thepDataCacheCfg = OpenCfg("datacache.json", CfgType_Json, GetTmpPath(), false);
        FWVERIFY(thepDataCacheCfg != nullptr, "thepDataCacheCfg!=NULL");
        if (thepDataCacheCfg) {
            char szSection[128];
            clibSnprintf(szSection, sizeof szSection, "TaapiSet/HostSet/%s", pszClusterID);
            thepDataCacheCfg->SetString(szSection, "DefHost", Safe(pszHostID), -1, true);
            thepDataCacheCfg->SetInt(szSection, "Balance", bBalance ? 1 : 0, -1, true);
        }
    }
    return true;
}

void CAppCore::SetClusterHost(const char* pszClusterID, const char* pszHostID, bool bBalance) {
    if (!CheckClusterHost(pszClusterID, pszHostID, bBalance)) return;
    char szValue[128];
    clibSnprintf(szValue, sizeof szValue, "%s,%d", Safe(pszHostID), bBalance ? 1 : 0);
    {
        std::lock_guard<std::mutex> guard(m_mutexCluster);
        m_mapClusterHost[pszClusterID] = szValue;
    }
    for (IMBClient* pClient : m_arClient) {
        ISession* pSession = static_cast<CMBClient*>(pClient)->GetSessionIfOpen();
        if (!pSession) continue;
        char szCluster[32] = {};
        pSession->GetOpt("ClusterID", szCluster, static_cast<int>(sizeof szCluster));
        if (std::strcmp(szCluster, pszClusterID) != 0) continue;
        if (bBalance) pSession->SetOpt("UseBalance", 1);
        else pSession->SetOpt("HostID", Safe(pszHostID));
    }
}

int CAppCore::GetClusterHost(const char* pszClusterID, char* pszHost, int nSize, bool* pbBalance) {
    std::string value;
    {
        std::lock_guard<std::mutex> guard(m_mutexCluster);
        auto found = m_mapClusterHost.find(Safe(pszClusterID));
        if (found == m_mapClusterHost.end()) return 0;
        value = found->second;
    }
    if (pszHost && nSize > 0) clibGetFieldByChar(value.c_str(), pszHost, nSize, 1, ',');
    char szBalance[32];
    clibGetFieldByChar(value.c_str(), szBalance, sizeof szBalance, 2, ',');
    if (pbBalance) *pbBalance = std::atol(szBalance) != 0;
    return 1;
}

void CAppCore::LoadClusterHosts() {
    ILocalCfg* pCfg = OpenCfg("datacache.json", CfgType_Json, GetTmpPath(), false);
    if (!pCfg) return;
    TClibStr strText = pCfg->GetCfgText();
    JsonVariant* hRoot = JsonParseText(strText.Str(), 936, 936);
    JsonVariant* hSet = JsonVariantGetByName(hRoot, "TaapiSet", FALSE);
    JsonVariant* hHosts = JsonVariantGetByName(hSet, "HostSet", FALSE);
    if (JsonVariantGetType(hHosts) == JT_OBJECT) {
        POSITION pos = JsonVariantGetFirstPos(hHosts);
        while (pos) {
            JsonVariant* hCluster = JsonVariantGetNext(hHosts, &pos);
            if (!hCluster) break;
            JsonVariant* hHost = JsonVariantGetByName(hCluster, "DefHost", FALSE);
            JsonVariant* hBalance = JsonVariantGetByName(hCluster, "Balance", FALSE);
            TClibStr strHost = hHost ? JsonVariantGetText(hHost, TRUE) : "";
            SetClusterHost(JsonVariantGetName(hCluster), strHost.Str(), hBalance && JsonVariantGetBool(hBalance));
            JsonVariantRelease(hBalance);
            JsonVariantRelease(hHost);
            JsonVariantRelease(hCluster);
        }
    }
    JsonVariantRelease(hHosts);
    JsonVariantRelease(hSet);
    JsonVariantRelease(hRoot);
}

int CAppCore::UpdateConfigXml(int nKind, ...) {
    if (nKind == 2) return ++g_nSerialNo;
    if (nKind != 1) return 0;
    std::vector<char> text;
    const char* pszHostXml = m_pAppInfo ? Safe(m_pAppInfo->GetTaapiXml()) : "";
    int nLength = 0;
    if (*pszHostXml) {
        nLength = static_cast<int>(std::strlen(pszHostXml));
        text.assign(pszHostXml, pszHostXml + nLength);
    } else if (m_pTAAPICfg) {
        text.assign(kClusterXmlMax + 1, '\0');
        nLength = m_pTAAPICfg->GetCfgData(text.data(), kClusterXmlMax);
        if (nLength < 0) nLength = 0;
    }
    text.push_back('\0');
    kiv::taapi::IEngine* pEngine = m_pISessionMag ? m_pISessionMag->GetEngine() : nullptr;
    if (pEngine) pEngine->Set("ConfigXml", text.data(), nLength);
    return 0;
}

int CAppCore::DispatchServiceData(IMBClient* pClient, const char* pszServiceName, const char* pData, int nLength,
                                  std::int64_t nParam1, std::int64_t nParam2, std::int64_t nReqNo) {
    std::string name = Safe(pszServiceName);
    if (name != "CfgService" && name != "HQDataService" && name != "SelfStockDS") return 0;
    IDataService* pService = GetDataService(pClient, name.c_str());
    if (!pService) return -4;
    if (name == "CfgService") return pService->GetOpt("CfgData", pData, nLength, nParam1, nParam2);
    if (name == "HQDataService") {
        int nResult = pService->SetOpt("RedirectData", 0, pData);
        return nResult == 0 ? pService->Request(nReqNo, "", 0) : nResult;
    }
    JsonVariant* hRoot = JsonParseBuffer(pData, nLength, 936, 936);
    if (!hRoot || JsonVariantGetType(hRoot) == JT_NULL) {
        JsonVariantRelease(hRoot);
        return 1;
    }
    JsonVariant* hGroup = JsonVariantGetByName(hRoot, "GroupName", FALSE);
    JsonVariant* hLocal = JsonVariantGetByName(hRoot, "LocalChange", FALSE);
    TClibStr strGroup = hGroup ? JsonVariantGetText(hGroup, TRUE) : "";
    int nResult = pService->SetOpt("GroupName", strGroup.Str(), hLocal && JsonVariantGetBool(hLocal) ? 1 : 0);
    JsonVariantRelease(hLocal);
    JsonVariantRelease(hGroup);
    JsonVariantRelease(hRoot);
    return nResult == 0 ? pService->Request(0, "", 0) : nResult;
}

void CAppCore::ClearCache() {
    if (IDataService* pCache = GetDataService(nullptr, "DataCache")) pCache->SetOpt("ClearCache");
    const char* pszTmpEx = m_pAppInfo ? Safe(m_pAppInfo->GetTmpPathEx()) : "";
    if (*pszTmpEx) {
        clibDeleteFiles(pszTmpEx, "*.zip");
        clibDeleteFiles(pszTmpEx, "*.ZIP");
    }
    const char* pszTmp = GetTmpPath();
    if (!*pszTmp) return;
    char szPath[512];
    clibSnprintf(szPath, sizeof szPath, "%sHQFileCache/", pszTmp);
    clibDeleteDirContents(szPath, FALSE);
    clibSnprintf(szPath, sizeof szPath, "%sHQFileInfo.json", pszTmp);
    std::remove(szPath);
    clibSnprintf(szPath, sizeof szPath, "%sdatacache.json", pszTmp);
    std::remove(szPath);
}
