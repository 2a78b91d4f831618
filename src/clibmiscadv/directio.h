// CDirectIo: blocking connections of one owner thread, opened directly or
// through a proxy tunnel, with the time-outs of a client model. The site
// finders and site access objects open their probe and request connections
// through it.
//
// Also kept: the secure-connection records of the site group a caller works
// for (option block, option text, option pair), handed to the SSL provider
// when one takes part.
//
// Thread-safety: settings are written before the connections are used;
// afterwards the sending and receiving calls may run on several threads at
// once, each with its own socket.
#pragma once

#include "clibmiscadv/connparams.h"
#include "clibmiscadv/sockutil.h"
#include "vezeveza/optrec.h"

class CDirectIo {
public:
    CDirectIo();
    virtual ~CDirectIo();
    CDirectIo(const CDirectIo&) = delete;
    CDirectIo& operator=(const CDirectIo&) = delete;

    // Copies the model's connection settings: time-outs, proxy and relay.
    // A null model keeps the present ones.
    void InitFromCliModel(const IConnectParamSource* pCliModel);
    // Installs copies of the secure-connection records (null: defaults).
    // True.
    BOOL SetSiteLists(const OptBlock* pOptBlock, const OptString* pOptText,
                      const OptIntPair* pOptPair);
    void SetConnectParams(const CConnectParams& params) { m_params = params; }
    // A descriptor whose readability ends every blocking call of this
    // object with SOCKERR_CLOSED (-1: none); not owned.
    void SetCancelHandle(int hCancel) { m_hCancel = hCancel; }
    const CConnectParams& GetConnectParams() const { return m_params; }
    const OptBlock& GetOptBlock() const { return m_optBlock; }
    const OptString& GetOptText() const { return m_optText; }
    const OptIntPair& GetOptPair() const { return m_optPair; }

    // Connects to the host within the connect time-out, through the proxy
    // when one is set (the tunnel's exchange counts against the same
    // time-out). The socket, or INVALID_SOCKET with a SOCKERR_* code in
    // *pnError. A refused proxy credential is logged with the proxy's kind,
    // address and user, never the password.
    SOCKET OpenConnection(const char* lpszHost, WORD wPort, int* pnError);
    // Sends all bytes within the send time-out: the count, or -1.
    int SendData(SOCKET hSocket, const void* pData, int nLength, int* pnError);
    // Receives into pBuffer + nOffset (room nSize - nOffset) until at least
    // nWanted bytes arrived, within nTimeoutMs (the receive time-out when 0
    // or below): the count; 0 when the peer closed first; -1 on a failure,
    // a bad offset or at the deadline.
    int RecvData(SOCKET hSocket, void* pBuffer, int nSize, int nOffset, int nWanted, int nTimeoutMs,
                 int* pnError);

protected:
    CConnectParams m_params;
    OptBlock m_optBlock;
    OptString m_optText;
    OptIntPair m_optPair;
    int m_hCancel = -1;
};

// Runs a proxy handshake on a connected socket within the deadline of
// nTimeoutMs: true when the tunnel to the target stands.
BOOL clibProxyHandshake(SOCKET hSocket, const CProxyInfo& proxy, const char* lpszHost, WORD wPort,
                        int nTimeoutMs, int* pnError, int hCancel = -1);
