// Result codes of the socket layer and their texts.
//
// The socket and wait codes live in the 17000 range. Blocking operations
// (CPlexSock, CDirectIo) return them negated; transactions of the peer
// protocol carry them positive as their error code with error type 1.
// Every routine may run on any thread.
#pragma once

enum {
    SOCKERR_OK = 0,
    SOCKERR_WAIT_TIMEOUT = 17001,     // a send, receive or wait ran out of time
    SOCKERR_CLOSED = 17002,           // closed locally while the call ran
    SOCKERR_PEER_CLOSED = 17003,      // the peer closed the connection
    SOCKERR_REFUSED = 17004,          // nothing listens at the address
    SOCKERR_HOST_NOT_FOUND = 17005,   // the name does not resolve
    SOCKERR_SYS_TIMEDOUT = 17006,     // the system gave the connection attempt up
    SOCKERR_SEND = 17007,             // the system refused a send
    SOCKERR_RECV = 17008,             // the system refused a receive
    SOCKERR_NOT_CONNECTED = 17009,    // no connection to use
    SOCKERR_CONNECT_TIMEOUT = 17010,  // the connect time-out passed first
    SOCKERR_CREATE = 17011,           // no socket could be created
    SOCKERR_NO_MODEL = 17012,         // the socket model is not running
    SOCKERR_CONNECT = 17013,          // any other connect failure
    SOCKERR_PROXY = 17014,            // the proxy failed or refused the target
    SOCKERR_PROXY_AUTH = 17015,       // the proxy refused the credentials
    SOCKERR_BAD_ARG = 17016,          // a null buffer, bad size or empty host
    SOCKERR_OVERFLOW = 17017,         // more data than the buffer or limit allows
    SOCKERR_PROTOCOL = 17018,         // the peer broke the protocol
};

// The text of a code, positive or negated; "unknown socket error" for any
// other value. The text is static.
const char* clibSockErrorText(int nCode);
// The code of a system errno value: refused, reset, timed-out and
// unconnected sockets have codes of their own, every other value gives
// nDefault (SOCKERR_CONNECT, SOCKERR_SEND or SOCKERR_RECV by the caller).
int clibSockErrorFromErrno(int nErrno, int nDefault);
