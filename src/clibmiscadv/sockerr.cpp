#include "clibmiscadv/sockerr.h"

#include <cerrno>
#include <cstdlib>

const char* clibSockErrorText(int nCode) {
    switch (std::abs(nCode)) {
        case SOCKERR_OK: return "success";
        case SOCKERR_WAIT_TIMEOUT: return "wait timed out";
        case SOCKERR_CLOSED: return "socket closed locally";
        case SOCKERR_PEER_CLOSED: return "connection closed by the peer";
        case SOCKERR_REFUSED: return "connection refused";
        case SOCKERR_HOST_NOT_FOUND: return "host not found";
        case SOCKERR_SYS_TIMEDOUT: return "connection attempt timed out";
        case SOCKERR_SEND: return "send failed";
        case SOCKERR_RECV: return "receive failed";
        case SOCKERR_NOT_CONNECTED: return "not connected";
        case SOCKERR_CONNECT_TIMEOUT: return "connect timed out";
        case SOCKERR_CREATE: return "socket cannot be created";
        case SOCKERR_NO_MODEL: return "socket model not running";
        case SOCKERR_CONNECT: return "connect failed";
        case SOCKERR_PROXY: return "proxy failed";
        case SOCKERR_PROXY_AUTH: return "proxy refused the credentials";
        case SOCKERR_BAD_ARG: return "bad argument";
        case SOCKERR_OVERFLOW: return "data exceeds the buffer";
        case SOCKERR_PROTOCOL: return "protocol error";
        default: return "unknown socket error";
    }
}

int clibSockErrorFromErrno(int nErrno, int nDefault) {
    switch (nErrno) {
        case ECONNREFUSED: return SOCKERR_REFUSED;
        case ETIMEDOUT: return SOCKERR_SYS_TIMEDOUT;
        case ECONNRESET:
        case EPIPE: return SOCKERR_PEER_CLOSED;
        case ENOTCONN: return SOCKERR_NOT_CONNECTED;
        default: return nDefault;
    }
}
