/*
 * Opens connections, directly or through a proxy, and sends and receives on them with the
 * time-outs and cancel handle held by CDirectIo. For a proxy, OpenConnection first connects to the
 * proxy host and then lets clibProxyHandshake run a CProxyTunnel over that socket. Settings from
 * InitFromCliModel must be in place before a connection is opened.
 */
#include "clibmiscadv/directio.h"

#include <chrono>

#include "clibmiscadv/proxytunnel.h"
#include "clibmiscadv/sockerr.h"
#include "vezeveza/check.h"

namespace {

std::int64_t ioSteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setIoError(int* pnError, int nCode) {
    if (pnError) *pnError = nCode;
}

}  // namespace

CDirectIo::CDirectIo() {
    clibInitOptBlock(&m_optBlock);
    clibInitOptString(&m_optText);
    clibInitOptIntPair(&m_optPair);
}

CDirectIo::~CDirectIo() {
    clibResetOptString(&m_optText);
    clibResetOptIntPair(&m_optPair);
}

// Without a model the parameters keep their present values.
void CDirectIo::InitFromCliModel(const IConnectParamSource* pCliModel) {
    if (pCliModel) pCliModel->GetConnectParams(&m_params);
}

BOOL CDirectIo::SetSiteLists(const OptBlock* pOptBlock, const OptString* pOptText,
                             const OptIntPair* pOptPair) {
    clibCopyOptBlock(&m_optBlock, pOptBlock);
    clibCopyOptString(&m_optText, pOptText);
    clibCopyOptIntPair(&m_optPair, pOptPair);
    return TRUE;
}

SOCKET CDirectIo::OpenConnection(const char* lpszHost, WORD wPort, int* pnError) {
    const CProxyInfo& proxy = m_params.m_proxy;
    if (proxy.m_nKind == PROXY_NONE) {
        return clibSockConnect(lpszHost, wPort, m_params.m_nConnectTimeoutMs, pnError, m_hCancel);
    }
    std::int64_t start = ioSteadyMs();
    SOCKET hSocket =
        clibSockConnect(proxy.m_szHost, proxy.m_wPort, m_params.m_nConnectTimeoutMs, pnError);
    if (hSocket == INVALID_SOCKET) return INVALID_SOCKET;
    int left = m_params.m_nConnectTimeoutMs;
    if (left > 0) {
        left -= static_cast<int>(ioSteadyMs() - start);
        // The connect time-out covers both stages: of 5000 ms, a connect that took 1200 leaves
        // 3800 for the handshake. The floor of 1 matters because 0 would mean no deadline there.
        if (left < 1) left = 1;
    }
    int error = 0;
    if (!clibProxyHandshake(hSocket, proxy, lpszHost, wPort, left, &error, m_hCancel)) {
        if (error == SOCKERR_PROXY_AUTH) {
            // Large enough for the longest text: two 63-character fields, the kind, a five-digit
            // port and the separators stay under 150.
            char described[160];
            clibLog("proxy %s refused the credentials for %s:%u",
                    clibProxyDescribe(proxy, described, sizeof(described)),
                    lpszHost ? lpszHost : "", static_cast<unsigned>(wPort));
        }
        setIoError(pnError, error);
        // The caller gets no handle on failure, so the socket has to be closed here.
        clibSockClose(hSocket);
        return INVALID_SOCKET;
    }
    return hSocket;
}

int CDirectIo::SendData(SOCKET hSocket, const void* pData, int nLength, int* pnError) {
    return clibSockSendAll(hSocket, pData, nLength, m_params.m_nSendTimeoutMs, pnError, m_hCancel);
}

int CDirectIo::RecvData(SOCKET hSocket, void* pBuffer, int nSize, int nOffset, int nWanted,
                        int nTimeoutMs, int* pnError) {
    if (!pBuffer || nOffset < 0 || nOffset >= nSize) {
        setIoError(pnError, SOCKERR_BAD_ARG);
        return -1;
    }
    // A time-out of zero or less selects the configured one.
    int timeout = nTimeoutMs > 0 ? nTimeoutMs : m_params.m_nRecvTimeoutMs;
    return clibSockRecvAtLeast(hSocket, static_cast<char*>(pBuffer) + nOffset, nSize - nOffset,
                               nWanted, timeout, pnError, m_hCancel);
}

// Alternates between sending what the tunnel has queued and feeding it the reply until it reports
// done or failed. The socket stays open on failure and remains the caller's to close.
BOOL clibProxyHandshake(SOCKET hSocket, const CProxyInfo& proxy, const char* lpszHost, WORD wPort,
                        int nTimeoutMs, int* pnError, int hCancel) {
    std::int64_t deadline = nTimeoutMs > 0 ? ioSteadyMs() + nTimeoutMs : -1;
    auto left = [deadline]() -> int {
        if (deadline < 0) return 0;
        std::int64_t ms = deadline - ioSteadyMs();
        // A spent deadline still yields 1, since 0 stands for no deadline in this function.
        return ms < 1 ? 1 : static_cast<int>(ms);
    };
    CProxyTunnel tunnel;
    if (!tunnel.Start(proxy, lpszHost, wPort)) {
        setIoError(pnError, tunnel.GetError());
        return FALSE;
    }
    for (;;) {
        const std::string& output = tunnel.GetOutput();
        if (!output.empty()) {
            if (clibSockSendAll(hSocket, output.data(), static_cast<int>(output.size()), left(),
                                pnError, hCancel) < 0) {
                return FALSE;
            }
            tunnel.OutputSent();
        }
        char buffer[512];
        int wanted = tunnel.GetWanted();
        CLIBVERIFY(wanted > 0 && wanted <= static_cast<int>(sizeof(buffer)));
        // Asks for exactly the bytes the tunnel wants, so data the target sends right behind the
        // proxy's reply stays in the socket for RecvData.
        int got = clibSockRecvAtLeast(hSocket, buffer, wanted, wanted, left(), pnError, hCancel);
        if (got <= 0) {
            // A negative result keeps the error reported by the receive; only zero is turned into
            // a proxy error here.
            if (got == 0) setIoError(pnError, SOCKERR_PROXY);
            return FALSE;
        }
        int step = tunnel.Feed(buffer, got);
        if (step == TUNNEL_DONE) return TRUE;
        if (step == TUNNEL_FAILED) {
            setIoError(pnError, tunnel.GetError());
            return FALSE;
        }
    }
}
