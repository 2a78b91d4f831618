// CProxyTunnel: the client side of a proxy handshake (SOCKS4, SOCKS5 with
// user and password, HTTP CONNECT with basic authentication), kept apart
// from the socket so that blocking callers (CDirectIo) and completion-port
// callers (the peer protocol) drive the same exchange.
//
// The caller sends GetOutput() when it is not empty, then receives exactly
// GetWanted() bytes and hands them to Feed, until Feed says done or failed.
// Wanted never reaches past the proxy's answer, so no byte of the tunnelled
// stream is taken. The output may hold the password (SOCKS5) or its Base64
// form (HTTP): it must never be logged.
//
// One object serves one handshake on one thread.
#pragma once

#include <string>

#include "clibmiscadv/connparams.h"
#include "vezeveza/gnu2win.h"

enum {
    TUNNEL_MORE = 0,    // send the output (when any), then receive GetWanted() bytes
    TUNNEL_DONE = 1,    // the tunnel stands
    TUNNEL_FAILED = 2,  // GetError() tells why
};

class CProxyTunnel {
public:
    // Prepares the first request for the target. False (GetError:
    // SOCKERR_BAD_ARG) for no proxy kind, an empty target, or a target SOCKS4
    // cannot carry (not an IPv4 address after resolution).
    BOOL Start(const CProxyInfo& proxy, const char* lpszHost, WORD wPort);
    const std::string& GetOutput() const { return m_output; }
    // Called once the output was sent.
    void OutputSent() { m_output.clear(); }
    int GetWanted() const;
    // Takes the bytes received (at most GetWanted()); TUNNEL_*.
    int Feed(const char* pData, int nLength);
    // SOCKERR_PROXY, SOCKERR_PROXY_AUTH, SOCKERR_REFUSED or SOCKERR_BAD_ARG.
    int GetError() const { return m_nError; }

private:
    enum EState {
        kIdle,
        kSocks4Reply,
        kSocks5Method,
        kSocks5Auth,
        kSocks5ReplyHead,
        kSocks5ReplyTail,
        kHttpReply,
        kDone,
        kFailed,
    };

    int Fail(int nError);
    int SendSocks5Connect();
    int OnSocks5Method();
    int OnHttpReply();

    EState m_state = kIdle;
    int m_nError = 0;
    CProxyInfo m_proxy;
    std::string m_strHost;
    WORD m_wPort = 0;
    std::string m_output;
    std::string m_input;  // the part of the current answer received so far
    int m_nNeed = 0;      // bytes of the current answer still to come (SOCKS)
};
