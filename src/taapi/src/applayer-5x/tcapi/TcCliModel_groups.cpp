// The server-group table of the TC model: groups with their sites, options
// and the memory of their fastest site, and the byte-keyed name table.
// Everything here runs under the server-group lock; callers get copies.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "vezeveza/clibmisc/mt.h"

namespace {

void CopyCut(char* pszDest, int nSize, const char* pszText) {
    clibSnprintf(pszDest, nSize, "%s", pszText ? pszText : "");
}

}  // namespace

BOOL CTcCliModel::AddServerGroup(int nGroupID, const char* pszName, int nKind) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    if (m_groups.count(nGroupID) != 0) return FALSE;
    TCSERVERGROUP& group = m_groups[nGroupID];
    CopyCut(group.m_szName, sizeof group.m_szName, pszName);
    group.m_nGroupID = nGroupID;
    group.m_nKind = nKind;
    clibInitOptBlock(&group.m_options);
    return TRUE;
}

BOOL CTcCliModel::SetGroupOptions(int nGroupID, int nSecurityKind, const OptBlock* pOptions) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    it->second.m_nSecurityKind = nSecurityKind;
    if (pOptions) clibCopyOptBlock(&it->second.m_options, pOptions);
    return TRUE;
}

BOOL CTcCliModel::SetGroupConnect(int nGroupID, int nPreferredSite, BOOL bSearch, DWORD dwSiteNo) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    it->second.m_nPreferredSite = nPreferredSite;
    it->second.m_bSearch = bSearch ? 1 : 0;
    it->second.m_dwSiteNo = dwSiteNo;
    return TRUE;
}

BOOL CTcCliModel::RemoveServerGroup(int nGroupID) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    return m_groups.erase(nGroupID) != 0;
}

BOOL CTcCliModel::AddGroupSite(int nGroupID, int nSiteID, const char* pszName, const char* pszHost,
                               WORD wPort, int nValue1, int nValue2, int nSecurityKind) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    for (const TCGROUPSITE& site : it->second.m_sites) {
        if (site.m_nSiteID == nSiteID) return FALSE;
    }
    TCGROUPSITE site;
    site.m_nGroupID = nGroupID;
    site.m_nSiteID = nSiteID;
    CopyCut(site.m_szName, sizeof site.m_szName, pszName);
    CopyCut(site.m_szHost, sizeof site.m_szHost, pszHost);
    site.m_wPort = wPort;
    site.m_nValue1 = nValue1;
    site.m_nValue2 = nValue2;
    site.m_nSecurityKind = nSecurityKind;
    it->second.m_sites.push_back(site);
    return TRUE;
}

BOOL CTcCliModel::RemoveGroupSite(int nGroupID, int nSiteID) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    std::vector<TCGROUPSITE>& sites = it->second.m_sites;
    for (auto site = sites.begin(); site != sites.end(); ++site) {
        if (site->m_nSiteID == nSiteID) {
            sites.erase(site);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTcCliModel::SetGroupValue(int nGroupID, int nValue) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    it->second.m_nSelection = nValue;
    return TRUE;
}

int CTcCliModel::GetGroupValue(int nGroupID) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    return it == m_groups.end() ? 0 : it->second.m_nSelection;
}

BOOL CTcCliModel::SetGroupFastest(int nGroupID, int nSiteID) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    it->second.m_nFastestSite = nSiteID;
    it->second.m_tSearched = time(nullptr);
    return TRUE;
}

BOOL CTcCliModel::SetGroupSearchTime(int nGroupID, time_t tSearched) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    it->second.m_tSearched = tSearched;
    return TRUE;
}

BOOL CTcCliModel::GetServerGroup(int nGroupID, TCSERVERGROUP* pGroup) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end()) return FALSE;
    if (pGroup) *pGroup = it->second;
    return TRUE;
}

BOOL CTcCliModel::GetGroupOptions(int nGroupID, OptBlock* pOptions) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end() || pOptions == nullptr) return FALSE;
    clibCopyOptBlock(pOptions, &it->second.m_options);
    return TRUE;
}

BOOL CTcCliModel::FillSSLOptions(CTcClient* pClient, OptString* pOptText, OptIntPair* pOptFlags) {
    if (pClient == nullptr) return FALSE;
    if (pOptText) {
        clibInitOptString(pOptText);
        pClient->GetSSLSecret(pOptText->m_szText, sizeof pOptText->m_szText);
    }
    if (pOptFlags) pClient->GetLastClient()->GetSSLFlags(pOptFlags);
    return TRUE;
}

int CTcCliModel::GetGroupSiteCount(int nGroupID) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    return it == m_groups.end() ? 0 : static_cast<int>(it->second.m_sites.size());
}

BOOL CTcCliModel::GetGroupSite(int nGroupID, int nIndex, char* lpszHost, int nSize, WORD* pwPort) {
    std::lock_guard<std::recursive_mutex> lock(m_groupLock);
    auto it = m_groups.find(nGroupID);
    if (it == m_groups.end() || nIndex < 0 ||
        nIndex >= static_cast<int>(it->second.m_sites.size())) {
        return FALSE;
    }
    const TCGROUPSITE& site = it->second.m_sites[static_cast<std::size_t>(nIndex)];
    if (lpszHost && nSize > 0) CopyCut(lpszHost, nSize, site.m_szHost);
    if (pwPort) *pwPort = site.m_wPort;
    return TRUE;
}

// ---- Name table ------------------------------------------------------------------------------

void CTcCliModel::LoadNameTable(const CXMLCore* pXml, HXMLNODE hElement, TCNAMETABLE* pTable) {
    if (pXml == nullptr || hElement == nullptr || pTable == nullptr) return;
    for (HXMLNODE hChild = pXml->GetFirstChild(hElement); hChild != nullptr;
         hChild = pXml->GetNextSibling(hChild)) {
        const char* pszName = pXml->GetNodeName(hChild);
        if (pszName == nullptr || strcasecmp(pszName, "Item") != 0) continue;
        const char* pszID = pXml->GetAttribute(hChild, "ID");
        const char* pszText = pXml->GetAttribute(hChild, "Name");
        const BYTE bKey = static_cast<BYTE>(atol(pszID ? pszID : "0"));
        (*pTable)[bKey] = pszText ? pszText : "";
    }
}

char* CTcCliModel::GetNameFromTable(const TCNAMETABLE* pTable, BYTE bKey, char* pszBuffer,
                                    int nSize) {
    if (pszBuffer == nullptr || nSize <= 0) return pszBuffer;
    pszBuffer[0] = '\0';
    if (pTable == nullptr) return pszBuffer;
    auto it = pTable->find(bKey);
    if (it != pTable->end()) CopyCut(pszBuffer, nSize, static_cast<const char*>(it->second));
    return pszBuffer;
}
