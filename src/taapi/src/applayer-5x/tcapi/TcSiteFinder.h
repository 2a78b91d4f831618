// The TC API's site finders and its one-request HTTP access:
// - CTcSiteFinder probes every site of a server group over the TC protocol
//   with a 60-byte load request (3000, or 3010 with the branch when the
//   model's branch-load switch is on) and scores it by load and delay;
// - CTWebSiteFinder probes with an HTTP GET (the model's "/siteinfo"
//   search) and scores by delay alone;
// - CTWebSiteAccess is one HTTP exchange with a site of a group.
// All take the model's connection settings and the group's and client's
// secure-connection records before they run.
//
// Thread-safety: as their bases; set up by one thread, then FindNearSite.
#pragma once

#include "clibmiscadv/siteaccess.h"
#include "clibmiscadv/sitefinder.h"
#include "clibmiscadv/websitefinder.h"
#include "vezeveza/netaddr.h"
#include "vezeveza/optrec.h"

class CTcCliModel;
class CTcClient;

// Load request and answer of the probes.
enum : DWORD {
    TC_LOAD_REQUEST_SIZE = 60,
    TC_PROBE_BUFFER = 65556,
    TC_ERR_PROBE_TOO_LONG = 21019,
};

// Answers awaited of n probed sites: 2 below 3 sites, 2n/3 below 8, n/2
// below 18, n/3 up to 56, 18 above; never more than n.
int TcWantAckNum(int nSites);
// The 60-byte load request of a probe or a connect: 3000, or 3010 with the
// branch code; the site number at 52, 1 at 56.
void TcBuildLoadRequest(BYTE* pRequest, BOOL bBranchLoad, WORD wBranch, DWORD dwSiteNo);
// One site table row: "%6d %7d %6d %3s %6d %6s %6s %8d %6d %6d %-40s\r\n".
char* TcFormatSiteRow(const CSiteEntry& site, const CSiteProbe& probe, char* pszBuffer, int nSize);
// The header of the site table ("ID", "DELAY", ... "STATUS").
char* TcFormatSiteHeader(char* pszBuffer, int nSize);
// The address configured on the last client of the client's chain.
CIPAddr GetChainClientAddress(CTcClient* pClient);

class CTcSiteFinder : public CSiteFinder {
public:
    CTcSiteFinder();
    ~CTcSiteFinder() override;
    // The client's group: the model's connection settings, the group's
    // options and the client's secure-connection records, then its sites.
    // FALSE with "InitializeFinder Error" when the group or the client's
    // records are missing (the list stays empty).
    BOOL Init(CTcCliModel* pCliModel, CTcClient* pClient);
    BOOL Init(CTcCliModel* pCliModel, int nGroupID, const OptString* pOptText,
              const OptIntPair* pOptPair, WORD wBranch);
    // Adds the group's sites; the site number is the site's own, else the
    // group's, else the model's default, else 2.
    BOOL AddGroupSites(CTcCliModel* pCliModel, int nGroupID, WORD wBranch);
    char* FormatSiteRow(int nIndex, char* pszBuffer, int nSize) const;
    const char* GetErrorText() const { return m_szError; }

protected:
    int GetWantAckNum() override;
    BOOL ProbeSite(int nIndex, SOCKET hSocket) override;
    int GetMetric(const CSiteEntry& site, const CSiteProbe& probe) override;
    int SendProbe(SOCKET hSocket, const void* pData, int nLength, int* pnError) override;
    // The whole answer (inflated when compressed) into the buffer: its
    // length, or -1 (21019 in *pnError when it does not fit).
    int RecvProbe(SOCKET hSocket, void* pBuffer, int nCapacity, int* pnError) override;

private:
    int m_nGroupID = 0;
    BYTE m_bBranchLoad = 0;
    WORD m_wBranch = 0;
    BYTE m_bWithClient = 0;
    char m_szError[64] = {};
};

class CTWebSiteFinder : public CWebSiteFinder {
public:
    CTWebSiteFinder();
    ~CTWebSiteFinder() override;
    BOOL Init(CTcCliModel* pCliModel, const char* pszPath, const char* pszHostHeader,
              const char* pszExtraHeader, int nGroupID, CTcClient* pClient);
    BOOL Init(CTcCliModel* pCliModel, const char* pszPath, const char* pszHostHeader,
              const char* pszExtraHeader, int nGroupID, const OptString* pOptText,
              const OptIntPair* pOptPair);
    BOOL AddGroupSites(CTcCliModel* pCliModel, int nGroupID);
    char* FormatSiteRow(int nIndex, char* pszBuffer, int nSize) const;
    const char* GetErrorText() const { return m_szError; }

protected:
    int GetWantAckNum() override;
    int GetMetric(const CSiteEntry& site, const CSiteProbe& probe) override;
    // A site that answered: no exception, load 0 of 100; scored by delay.
    void OnReply(int nIndex, const CHTTPHeaders& headers) override;

private:
    int m_nGroupID = 0;
    BYTE m_bWithClient = 0;
    char m_szError[64] = {};
};

class CTWebSiteAccess : public CWebSiteAccess {
public:
    CTWebSiteAccess();
    ~CTWebSiteAccess() override;
    // FALSE with "InitializeAccess Error" when the group or the client's
    // records are missing.
    BOOL Init(CTcCliModel* pCliModel, const char* pszHost, WORD wPort, DWORD dwFlags,
              const char* pszPath, const char* pszMethod, const char* pszExtraHeader, int nGroupID,
              CTcClient* pClient);
    BOOL Init(CTcCliModel* pCliModel, const char* pszHost, WORD wPort, DWORD dwFlags,
              const char* pszPath, const char* pszMethod, const char* pszExtraHeader, int nGroupID,
              const OptString* pOptText, const OptIntPair* pOptPair);
    void SetSiteGroup(int nGroupID) { m_nGroupID = nGroupID; }
    int GetSiteGroup() const { return m_nGroupID; }
    const char* GetInitError() const { return m_szInitError; }

private:
    int m_nGroupID = 0;
    BYTE m_bWithClient = 0;
    char m_szInitError[64] = {};
};
