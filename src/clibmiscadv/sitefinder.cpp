#include "clibmiscadv/sitefinder.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clibmiscadv/sockerr.h"
#include "vezeveza/check.h"

namespace {

std::int64_t finderSteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CSiteFinder::CSiteFinder() = default;

CSiteFinder::~CSiteFinder() { SafeClose(); }

BOOL CSiteFinder::AddSite(const char* lpszHost, WORD wPort, DWORD dwWeights, DWORD dwSiteNo) {
    if (!lpszHost || !*lpszHost || std::strlen(lpszHost) > 63 ||
        static_cast<int>(m_sites.size()) >= kMaxSites) {
        return FALSE;
    }
    CSiteEntry site{};
    clibSnprintf(site.m_szHost, sizeof(site.m_szHost), "%s", lpszHost);
    site.m_wPort = wPort;
    site.m_dwWeights = dwWeights;
    site.m_dwSiteNo = dwSiteNo;
    m_sites.push_back(site);
    return TRUE;
}

const CSiteEntry* CSiteFinder::GetSite(int nIndex) const {
    return nIndex >= 0 && nIndex < GetSiteCount() ? &m_sites[nIndex] : nullptr;
}

CSiteProbe CSiteFinder::GetProbe(int nIndex) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_probes.size())) return CSiteProbe{};
    return m_probes[nIndex];
}

int CSiteFinder::GetWantAckNum() { return GetSiteCount(); }

BOOL CSiteFinder::ProbeSite(int nIndex, SOCKET) {
    SetProbeResult(nIndex, 0, "connected", 0, 0, 0, 0, 0);
    return TRUE;
}

int CSiteFinder::GetMetric(const CSiteEntry&, const CSiteProbe& probe) { return probe.m_nDelay; }

int CSiteFinder::SendProbe(SOCKET hSocket, const void* pData, int nLength, int* pnError) {
    return SendData(hSocket, pData, nLength, pnError);
}

int CSiteFinder::RecvProbe(SOCKET hSocket, void* pBuffer, int nCapacity, int* pnError) {
    return RecvData(hSocket, pBuffer, nCapacity, 0, 1, 0, pnError);
}

void CSiteFinder::SetProbeResult(int nIndex, int nErrno, const char* lpszStatus, BYTE bFrontExcp,
                                 BYTE bBackExcp, int nBackDelay, int nMaxLoad, int nCurLoad) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_probes.size())) return;
    CSiteProbe& probe = m_probes[nIndex];
    probe.m_nErrno = nErrno;
    clibSnprintf(probe.m_szStatus, sizeof(probe.m_szStatus), "%s", lpszStatus ? lpszStatus : "");
    probe.m_bFrontExcp = bFrontExcp;
    probe.m_bBackExcp = bBackExcp;
    probe.m_nBackDelay = nBackDelay;
    probe.m_nMaxLoad = nMaxLoad;
    probe.m_nCurLoad = nCurLoad;
}

void CSiteFinder::Trace(TClibStr* pstrTrace, std::int64_t nStartMs, const char* lpszFormat, ...) {
    if (!pstrTrace) return;
    char text[384];
    int length =
        clibSnprintf(text, sizeof(text), "\tT+%d ", static_cast<int>(finderSteadyMs() - nStartMs));
    va_list args;
    va_start(args, lpszFormat);
    std::vsnprintf(text + length, sizeof(text) - length, lpszFormat, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(m_lock);
    *pstrTrace += text;
}

void CSiteFinder::RunProbe(int nIndex, std::int64_t nStartMs, TClibStr* pstrTrace) {
    const CSiteEntry& site = m_sites[nIndex];
    std::int64_t begin = finderSteadyMs();
    int error = 0;
    SOCKET hSocket = OpenConnection(site.m_szHost, site.m_wPort, &error);
    if (hSocket == INVALID_SOCKET) {
        SetProbeResult(nIndex, error, clibSockErrorText(error), 0, 0, -1, -1, -1);
    } else {
        ProbeSite(nIndex, hSocket);
        clibSockClose(hSocket);
    }
    CSiteProbe copy;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        CSiteProbe& probe = m_probes[nIndex];
        probe.m_nDelay = static_cast<int>(finderSteadyMs() - begin);
        probe.m_bFinished = 1;
        copy = probe;
    }
    Trace(pstrTrace, nStartMs, "%3d %s:%u errno=%d delay=%d %s\r\n", nIndex, site.m_szHost,
          static_cast<unsigned>(site.m_wPort), copy.m_nErrno, copy.m_nDelay, copy.m_szStatus);
    m_eventProbe.Set(FALSE, 1);
}

int CSiteFinder::FindNearSite(TClibStr* pstrTrace) {
    SafeClose();
    int count = GetSiteCount();
    if (count == 0) return -1;
    m_hCancelEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    SetCancelHandle(m_hCancelEvent);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_probes.assign(count, CSiteProbe{});
    }
    m_eventProbe.Reset();
    std::int64_t start = finderSteadyMs();
    for (int i = 0; i < count; ++i) {
        m_threads.emplace_back([this, i, start, pstrTrace] { RunProbe(i, start, pstrTrace); });
    }

    int wanted = GetWantAckNum();
    if (wanted > count) wanted = count;
    int finished = 0, succeeded = 0;
    auto countSuccess = [&]() {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        for (const CSiteProbe& probe : m_probes) n += probe.m_bFinished && probe.m_nErrno == 0;
        return n;
    };
    std::int64_t deadline = start + m_nFindTimeoutMs;
    while (finished < count && succeeded < wanted) {
        std::int64_t left = deadline - finderSteadyMs();
        if (left <= 0 || !m_eventProbe.Wait(static_cast<int>(left))) break;
        ++finished;
        succeeded = countSuccess();
    }
    std::int64_t late = finderSteadyMs() + kLateAnswerMs;
    while (finished < count) {
        std::int64_t left = late - finderSteadyMs();
        if (left <= 0 || !m_eventProbe.Wait(static_cast<int>(left))) break;
        ++finished;
    }
    Trace(pstrTrace, start, "wait ended: %d of %d finished, %d answered\r\n", finished, count,
          countSuccess());

    // Scored on copies: GetMetric runs without the lock, and probes that end
    // from here on are not scored.
    std::vector<CSiteProbe> probes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        probes = m_probes;
    }
    int best = -1;
    int bestMetric = 0;
    for (int i = 0; i < count; ++i) {
        CSiteProbe& probe = probes[i];
        if (!probe.m_bFinished || probe.m_nErrno != 0 || probe.m_bFrontExcp || probe.m_bBackExcp ||
            probe.m_nBackDelay == -1 || probe.m_nMaxLoad == -1 || probe.m_nCurLoad == -1) {
            continue;
        }
        probe.m_nMetric = GetMetric(m_sites[i], probe);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_probes[i].m_nMetric = probe.m_nMetric;
        }
        if (best < 0 || probe.m_nMetric < bestMetric) {
            best = i;
            bestMetric = probe.m_nMetric;
        }
    }
    return best;
}

void CSiteFinder::SafeClose() {
    if (m_hCancelEvent >= 0) {
        std::uint64_t one = 1;
        ssize_t n = write(m_hCancelEvent, &one, sizeof(one));
        (void)n;
    }
    for (std::thread& thread : m_threads) thread.join();
    m_threads.clear();
    if (m_hCancelEvent >= 0) {
        SetCancelHandle(-1);
        close(m_hCancelEvent);
        m_hCancelEvent = -1;
    }
}
