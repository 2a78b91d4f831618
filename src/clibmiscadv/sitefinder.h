// CSiteFinder: picks the nearest of a list of server sites by probing them
// all at once, one thread and one connection per site.
//
// FindNearSite starts the probes, waits until the wanted number of probes
// succeeded (GetWantAckNum), every probe finished, or the finder's time-out
// passed, and then up to 300 ms more for late answers (not when every probe
// finished). It scores each site whose probe finished with error 0, both
// exception flags clear and back-end delay, maximum and current load not -1
// with GetMetric, and returns the index of the lowest metric (the first of
// equal ones), or -1. Probes still running go on until SafeClose (or the
// destructor) cancels their connections and waits for them. They call the
// probe's virtual functions, so a derived finder that overrides them calls
// SafeClose in its own destructor.
//
// The base probe is the connection itself: a site that accepts has answered,
// its delay is the time the connection took. Derived finders send and read
// their own probe (ProbeSite with SendProbe and RecvProbe) and score by
// their own metric.
//
// Thread-safety: sites and settings are set before FindNearSite, which one
// thread calls once; the probe records are written by the probe threads
// under the finder's lock and are stable once FindNearSite returned for
// the probes that had finished.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "clibmiscadv/directio.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/collection/clibstr.h"

// One site. The weights pack a preference percentage (bits 0-7), a delay
// allowance in milliseconds (bits 8-15) and a second preference percentage
// (bits 16-23) for the metrics of derived finders.
struct CSiteEntry {
    char m_szHost[64];
    WORD m_wPort;
    DWORD m_dwWeights;
    DWORD m_dwSiteNo;
};

// What the probe of one site found.
struct CSiteProbe {
    BYTE m_bFinished;
    char m_szStatus[128];
    int m_nErrno;       // 0 or the SOCKERR_* code of the failure
    BYTE m_bFrontExcp;  // the site itself reported trouble
    BYTE m_bBackExcp;   // its back end did
    int m_nBackDelay;   // back-end delay, ms (-1: failed)
    int m_nMaxLoad;     // -1: unknown
    int m_nCurLoad;     // -1: unknown
    int m_nDelay;       // from the start of the probe to its end, ms
    int m_nMetric;      // lower is better; set for scored sites
};

class CSiteFinder : public CDirectIo {
public:
    static constexpr int kMaxSites = 512;
    static constexpr int kLateAnswerMs = 300;

    CSiteFinder();
    // SafeClose.
    ~CSiteFinder() override;

    // Deletes the finder (nothing for null): for callers holding it by the
    // base.
    static void Release(CSiteFinder* pFinder) { delete pFinder; }

    // Appends a site; false when 512 sites are there, or the host is empty
    // or longer than 63 characters.
    BOOL AddSite(const char* lpszHost, WORD wPort, DWORD dwWeights, DWORD dwSiteNo);
    int GetSiteCount() const { return static_cast<int>(m_sites.size()); }
    const CSiteEntry* GetSite(int nIndex) const;
    // A copy of the probe record of a site (zeros for a bad index).
    CSiteProbe GetProbe(int nIndex) const;
    // The wait of FindNearSite, milliseconds (5,000 by default).
    void SetFindTimeout(int nMs) { m_nFindTimeoutMs = nMs > 0 ? nMs : m_nFindTimeoutMs; }

    // Probes every site and returns the index of the best, or -1. The trace
    // (when given) receives one line "\tT+%d ..." per event, the number
    // being the milliseconds since the start.
    int FindNearSite(TClibStr* pstrTrace);
    // Cancels the probes still running and waits for them. The finder can
    // search again afterwards.
    void SafeClose();

protected:
    // How many successful probes end the wait: every site here.
    virtual int GetWantAckNum();
    // Runs the exchange of a probe on its connected socket and fills the
    // record under the finder's lock (SetProbeResult): true on success.
    // Here the connection is the answer.
    virtual BOOL ProbeSite(int nIndex, SOCKET hSocket);
    // The metric of a scored site; here its delay.
    virtual int GetMetric(const CSiteEntry& site, const CSiteProbe& probe);
    // Probe transfers, with the finder's time-outs: bytes, or -1.
    virtual int SendProbe(SOCKET hSocket, const void* pData, int nLength, int* pnError);
    virtual int RecvProbe(SOCKET hSocket, void* pBuffer, int nCapacity, int* pnError);

    // Writes the result fields of a probe record under the lock (the status
    // cut to 127 characters); the finished mark and delay are the base's.
    void SetProbeResult(int nIndex, int nErrno, const char* lpszStatus, BYTE bFrontExcp,
                        BYTE bBackExcp, int nBackDelay, int nMaxLoad, int nCurLoad);

private:
    void RunProbe(int nIndex, std::int64_t nStartMs, TClibStr* pstrTrace);
    void Trace(TClibStr* pstrTrace, std::int64_t nStartMs, const char* lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));

    std::vector<CSiteEntry> m_sites;
    std::vector<CSiteProbe> m_probes;
    int m_nFindTimeoutMs = 5000;

    mutable std::mutex m_lock;  // probe records, counters, trace
    CSingleEvent m_eventProbe;  // one signal per finished probe
    int m_hCancelEvent = -1;    // eventfd: readable once SafeClose began
    std::vector<std::thread> m_threads;
};
