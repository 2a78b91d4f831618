// CWebSocket: one HTTP/1.1 GET at a time over a CPlexSock of a socket
// model, with the cookies of a CWebSession.
//
// Get sends
//   GET <path> HTTP/1.1 / Host / Accept / User-Agent / [Refer] / [Cookie] /
//   Connection: close
// and reads the answer: a body of "Content-Length" bytes, a chunked body,
// or (with neither) everything up to the server's close. Bodies are cut at
// kMaxBody bytes; a declared length or chunk above it fails the request.
//
// Result of Get: the answer's status code (200, 404, ...) when an answer
// arrived, its body in the answer text. Otherwise a negative code of the
// 17000 range (-SOCKERR_BAD_ARG for a server text that is not "http://"),
// and the answer text holds what was received, or the failure text
// "未知错误!" (nothing could be exchanged) or "接收数据为空!" (the server
// answered nothing), in GBK.
//
// One thread uses an object at a time; Close may come from another.
#pragma once

#include <string>

#include "plexsock/plexsock.h"
#include "vezeveza/collection/clibstr.h"

class CHTTPHeaders;
class CWebSession;

class CWebSocket {
public:
    static constexpr int kMaxBody = 16 * 1024 * 1024;

    // Time-outs in seconds (0 gives 5).
    CWebSocket(CPlexSockModel* pModel, int nConnectTimeout, int nSendTimeout, int nRecvTimeout);
    virtual ~CWebSocket();
    CWebSocket(const CWebSocket&) = delete;
    CWebSocket& operator=(const CWebSocket&) = delete;

    // lpszServer: "http://host" or "http://host:port"; lpszPath: the request
    // target ("/" when null or empty); lpszReferer: sent as a "Refer: " line
    // when given. A null session sends and keeps no cookies.
    int Get(CWebSession* pSession, const char* lpszServer, const char* lpszPath,
            const char* lpszReferer, TClibStr& strAnswer);
    // Ends a request running on another thread.
    void Close() { m_sock.Close(); }

private:
    // Reads until the buffer holds at least nBytes; false on failure (code
    // in m_nError).
    bool Fill(size_t nBytes);
    bool ReadHead(size_t* pnHeadLength);
    bool ReadLengthBody(std::int64_t nLength, std::string& body);
    bool ReadChunkedBody(std::string& body);
    bool ReadUntilClose(std::string& body);
    bool ReadLine(std::string& line);

    CPlexSock m_sock;
    std::string m_buffer;  // received and not yet taken
    size_t m_nTaken = 0;   // bytes of m_buffer already taken
    int m_nError = 0;
};
