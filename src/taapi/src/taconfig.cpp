/*
 * Turns the XML text and the INI host list into a CTAConfig. LoadXml fills a fresh object through
 * the Attr helpers, which supply a default for an absent attribute, and moves it over the current
 * one at the end. MergeConnectCfg then adds hosts to that result, so it has to run after LoadXml,
 * which would otherwise discard them. Both put hosts in place through PlaceHost, which keeps host
 * ids unique within a cluster.
 */
#include "taapi/src/taconfig.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "litexml/xml.h"
#include "taapi/src/tatext.h"
#include "vezeveza/profile.h"

namespace {

// Accepts a null node, so a missing element reads like an element without attributes and its
// settings take their defaults.
const char* Attr(CXML& xml, HXMLNODE hNode, const char* pszName) {
    return hNode ? xml.GetAttribute(hNode, pszName) : nullptr;
}

std::string AttrText(CXML& xml, HXMLNODE hNode, const char* pszName, const char* pszDefault) {
    const char* p = Attr(xml, hNode, pszName);
    // An attribute that is present but empty gives an empty text; the default is for an absent
    // one. AttrInt and AttrBool treat both cases as absent.
    return p ? p : pszDefault;
}

int AttrInt(CXML& xml, HXMLNODE hNode, const char* pszName, int nDefault) {
    const char* p = Attr(xml, hNode, pszName);
    if (!p || !*p) return nDefault;
    char* pEnd = nullptr;
    const long n = std::strtol(p, &pEnd, 10);
    // strtol stops at the first character that is not a digit: "30s" gives 30, while "abc" moves
    // pEnd nowhere and gives the default.
    return pEnd == p ? nDefault : static_cast<int>(n);
}

BOOL AttrBool(CXML& xml, HXMLNODE hNode, const char* pszName, BOOL bDefault) {
    const char* p = Attr(xml, hNode, pszName);
    if (!p || !*p) return bDefault;
    // A text other than these three is FALSE even when the default is TRUE: "on" and "2" both read
    // as FALSE.
    return (std::strcmp(p, "1") == 0 || strcasecmp(p, "YES") == 0 || strcasecmp(p, "TRUE") == 0)
               ? TRUE
               : FALSE;
}

bool IsElement(CXML& xml, HXMLNODE hNode, const char* pszName) {
    // The type is tested before the name, so text and comments between the elements are passed
    // over without asking for their names.
    const int nType = xml.GetNodeType(hNode);
    return (nType == XML_NODE_ELEMENT || nType == XML_NODE_EMPTY) &&
           strcasecmp(xml.GetNodeName(hNode), pszName) == 0;
}

void ReadHost(CXML& xml, HXMLNODE hHost, CTAHostConfig& host) {
    host.m_nID = AttrInt(xml, hHost, "ID", 0);
    host.m_strName = AttrText(xml, hHost, "Name", "");
    host.m_strAddress = AttrText(xml, hHost, "Address", "");
    host.m_wPort = static_cast<WORD>(AttrInt(xml, hHost, "Port", 0));
    host.m_nWeight = AttrInt(xml, hHost, "Weight", 100);
    host.m_nYYS = AttrInt(xml, hHost, "YYS", 0);
    host.m_strKeyMD5 = AttrText(xml, hHost, "KeyMD5", "");
    // Lower case is the form m_strKeyMD5 promises its readers. The cast to unsigned char is needed
    // because tolower is undefined for negative values other than EOF.
    for (char& c : host.m_strKeyMD5)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Puts the host into the cluster, replacing one with the same id.
void PlaceHost(CTAClusterConfig& cluster, const CTAHostConfig& host) {
    // The replaced host keeps its position in the list and takes over the new entry whole, with no
    // field left from the old one. Hosts without an ID attribute share id 0, so the last of them
    // remains.
    for (CTAHostConfig& existing : cluster.m_hosts) {
        if (existing.m_nID == host.m_nID) {
            existing = host;
            return;
        }
    }
    cluster.m_hosts.push_back(host);
}

}  // namespace

// The pointer leads into m_hosts and is good only while that list is not changed.
const CTAHostConfig* CTAClusterConfig::FindHost(int nHostID) const {
    for (const CTAHostConfig& host : m_hosts) {
        if (host.m_nID == nHostID) return &host;
    }
    return nullptr;
}

// The pointer leads into m_clusters. A caller must keep the configuration alive, for instance
// through the shared pointer it was read from, for as long as it uses the result.
const CTAClusterConfig* CTAConfig::FindCluster(int nClusterID) const {
    for (const CTAClusterConfig& cluster : m_clusters) {
        if (cluster.m_nID == nClusterID) return &cluster;
    }
    return nullptr;
}

BOOL CTAConfig::LoadXml(const char* pText, int nLength, const char* pszHomePath,
                        std::string* pError) {
    // Filled apart from the object, so that a text that does not parse leaves the current settings
    // untouched.
    CTAConfig loaded;
    const std::string strHome = pszHomePath ? pszHomePath : "";
    // Set before the text is looked at, so that an empty text, which skips the whole block below,
    // still has its two folders.
    loaded.m_tcapi.m_strHomePath = strHome;
    loaded.m_tcapi.m_strWorkPath = strHome;
    if (pText && nLength > 0) {
        CXMLPro xml("TAAPI");
        if (!xml.LoadFromBuffer(pText, nLength, XML_CP_GBK)) {
            if (pError) *pError = TAText("配置XML解析失败");
            return FALSE;
        }
        const HXMLNODE hRoot = xml.GetRootElement();
        const HXMLNODE hEngine = xml.FindChild(hRoot, "TAEngine");
        CTAEngineSettings& e = loaded.m_engine;
        // The present value of the field is passed as the default, which keeps the defaults in one
        // place, the initialisers of CTAEngineSettings.
        e.m_nWorkThreads = AttrInt(xml, hEngine, "WorkThreads", e.m_nWorkThreads);
        e.m_nIoThreads = AttrInt(xml, hEngine, "IoThreads", e.m_nIoThreads);
        e.m_nJobTimeOutMs = AttrInt(xml, hEngine, "JobTimeOut", e.m_nJobTimeOutMs);
        e.m_nConnectTimeOutMs = AttrInt(xml, hEngine, "ConnectTimeOut", e.m_nConnectTimeOutMs);
        e.m_nBalanceTimeOutMs = AttrInt(xml, hEngine, "BalanceTimeout", e.m_nBalanceTimeOutMs);
        e.m_nHeartbeatMs = AttrInt(xml, hEngine, "HeartbeatInterval", e.m_nHeartbeatMs);
        e.m_nDeadTimeMs = AttrInt(xml, hEngine, "DeadTime", e.m_nDeadTimeMs);
        e.m_dwMaxBody = static_cast<DWORD>(AttrInt(xml, hEngine, "MaxBody", int(e.m_dwMaxBody)));
        e.m_nCompressMode = AttrInt(xml, hEngine, "CompressMode", e.m_nCompressMode);
        e.m_dwCompressMin =
            static_cast<DWORD>(AttrInt(xml, hEngine, "CompressMin", int(e.m_dwCompressMin)));
        e.m_nCipherMode = AttrInt(xml, hEngine, "CipherMode", e.m_nCipherMode);
        e.m_nSessionCipherType = AttrInt(xml, hEngine, "SessionCipherType", e.m_nSessionCipherType);
        e.m_strUidKey = AttrText(xml, hEngine, "UidKey", e.m_strUidKey.c_str());

        // The child is looked up only under an existing TAEngine; otherwise the null node makes
        // the reads below give their defaults.
        const HXMLNODE hLog = hEngine ? xml.FindChild(hEngine, "Log") : nullptr;
        loaded.m_log.m_strPath = AttrText(xml, hLog, "Path", "");
        loaded.m_log.m_bOn = AttrBool(xml, hLog, "On", FALSE);
        loaded.m_log.m_nLevel = AttrInt(xml, hLog, "Level", 0);
        loaded.m_log.m_bFlush = AttrBool(xml, hLog, "Flush", FALSE);

        const HXMLNODE hGroup = hEngine ? xml.FindChild(hEngine, "ClusterGroup") : nullptr;
        for (HXMLNODE hCluster = hGroup ? xml.GetFirstChild(hGroup) : nullptr; hCluster;
             hCluster = xml.GetNextSibling(hCluster)) {
            if (!IsElement(xml, hCluster, "Cluster")) continue;
            CTAClusterConfig cluster;
            cluster.m_nID = AttrInt(xml, hCluster, "ID", 0);
            cluster.m_strName = AttrText(xml, hCluster, "Name", "");
            cluster.m_nFamily = AttrInt(xml, hCluster, "Family", 0);
            cluster.m_nCipherMode = AttrInt(xml, hCluster, "CipherMode", -1);
            for (HXMLNODE hHost = xml.GetFirstChild(hCluster); hHost;
                 hHost = xml.GetNextSibling(hHost)) {
                if (!IsElement(xml, hHost, "Host")) continue;
                CTAHostConfig host;
                ReadHost(xml, hHost, host);
                PlaceHost(cluster, host);
            }
            loaded.m_clusters.push_back(std::move(cluster));
        }

        const HXMLNODE hTc = xml.FindChild(hRoot, "TCAPI");
        CTATcApiConfig& t = loaded.m_tcapi;
        // Read as a number, with 1 for an absent attribute. Of the numbers only 1 switches it on;
        // 0 and 2 both switch it off.
        t.m_bEnable = AttrInt(xml, hTc, "Enable", 1) == 1;
        t.m_strHomePath = AttrText(xml, hTc, "HomePath", strHome.c_str());
        t.m_strWorkPath = AttrText(xml, hTc, "WorkPath", strHome.c_str());
        t.m_strUorg = AttrText(xml, hTc, "Uorg", "");
        t.m_strUID = AttrText(xml, hTc, "UID", "");
        t.m_strLocalCfg = AttrText(xml, hTc, "LocalCfg", "");
        t.m_nLocaleCodePage = AttrInt(xml, hTc, "LocaleCodePage", 936);
    }
    *this = std::move(loaded);
    return TRUE;
}

void CTAConfig::MergeConnectCfg(const char* pszPath) {
    std::vector<char> names(16384);
    // The names come back one after another, each ended by a zero, with an empty name as the end
    // of the list. A result of 0, as for a missing file, skips the loop.
    const DWORD dwNames = GetPrivateProfileSectionNames(names.data(), names.size(), pszPath);
    std::vector<char> section(65536);
    for (const char* pszSection = names.data(); dwNames && *pszSection;
         pszSection += std::strlen(pszSection) + 1) {
        char* pEnd = nullptr;
        const long nCluster = std::strtol(pszSection, &pEnd, 10);
        // The whole section name must be a number: "12" is taken, "12a" and "Hosts" are passed
        // over.
        if (pEnd == pszSection || *pEnd) continue;
        GetPrivateProfileSection(pszSection, section.data(), section.size(), pszPath);
        CTAClusterConfig* pCluster = nullptr;
        for (CTAClusterConfig& cluster : m_clusters) {
            if (cluster.m_nID == nCluster) pCluster = &cluster;
        }
        for (const char* pszLine = section.data(); *pszLine; pszLine += std::strlen(pszLine) + 1) {
            // Only the first four letters are compared, so "Host1", "host2" and a bare "Host" all
            // count. The number behind them is not used; the host's id is the first field of the
            // value.
            if (strncasecmp(pszLine, "Host", 4) != 0) continue;
            const char* pszValue = std::strchr(pszLine, '=');
            if (!pszValue) continue;
            // id,address,port[,weight[,name]]
            std::vector<std::string> fields(1);
            for (const char* p = pszValue + 1; *p; ++p) {
                if (*p == ',') {
                    fields.emplace_back();
                } else {
                    fields.back() += *p;
                }
            }
            if (fields.size() < 3) continue;
            CTAHostConfig host;
            host.m_nID = std::atoi(fields[0].c_str());
            host.m_strAddress = fields[1];
            host.m_wPort = static_cast<WORD>(std::atoi(fields[2].c_str()));
            if (fields.size() > 3 && !fields[3].empty())
                host.m_nWeight = std::atoi(fields[3].c_str());
            if (fields.size() > 4) host.m_strName = fields[4];
            // Tested before a cluster is created, so a section without one usable host leaves no
            // empty cluster behind.
            if (host.m_nID <= 0 || host.m_strAddress.empty() || host.m_wPort == 0) continue;
            if (!pCluster) {
                m_clusters.emplace_back();
                // Taken after emplace_back, which may move the whole vector. A section adds at
                // most one cluster, so the pointer holds for its remaining lines; the next section
                // looks its cluster up again.
                pCluster = &m_clusters.back();
                pCluster->m_nID = static_cast<int>(nCluster);
            }
            PlaceHost(*pCluster, host);
        }
    }
}
