/*
 * Performs a blocking HTTP GET: it splits the server text, sends the request, reads the head, then
 * picks one body reader by status and headers. The readers share one growing buffer: Fill appends
 * received bytes, and m_nTaken marks how far they have been consumed. Consumed bytes stay in the
 * buffer until the next Get. A reader that fails leaves its code in m_nError and returns false,
 * and Get turns that into its result after closing the socket.
 */
#include "plexsock/websocket.h"

#include <cstdlib>
#include <cstring>

#include "clibmiscadv/httpheaders.h"
#include "clibmiscadv/sockerr.h"
#include "plexsock/websession.h"

namespace {

// GBK texts: "未知错误!" and "接收数据为空!".
constexpr char kUnknownError[] = "\xce\xb4\xd6\xaa\xb4\xed\xce\xf3\x21";
constexpr char kNothingReceived[] = "\xbd\xd3\xca\xd5\xca\xfd\xbe\xdd\xce\xaa\xbf\xd5\x21";

constexpr size_t kReadChunk = 16384;
constexpr size_t kMaxLine = 4096;

int toMs(int nSeconds) { return nSeconds > 0 ? nSeconds * 1000 : 0; }

// Splits "http://host[:port]" (a trailing "/" allowed); false for another
// scheme or an empty host.
bool splitServer(const char* lpszServer, std::string& host, WORD& wPort, std::string& hostHeader) {
    if (!lpszServer || strncasecmp(lpszServer, "http://", 7) != 0) return false;
    std::string rest = lpszServer + 7;
    rest = rest.substr(0, rest.find('/'));
    hostHeader = rest;
    wPort = 80;
    size_t colon = rest.rfind(':');
    if (colon != std::string::npos && rest.find(']') == std::string::npos) {
        long port = std::strtol(rest.c_str() + colon + 1, nullptr, 10);
        if (port <= 0 || port > 65535) return false;
        wPort = static_cast<WORD>(port);
        rest = rest.substr(0, colon);
    }
    // The brackets of an IPv6 literal belong in the Host line but not in the address to connect
    // to, so "[::1]" becomes "::1" here only.
    if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']') {
        rest = rest.substr(1, rest.size() - 2);
    }
    host = rest;
    return !host.empty();
}

}  // namespace

CWebSocket::CWebSocket(CPlexSockModel* pModel, int nConnectTimeout, int nSendTimeout,
                       int nRecvTimeout)
    : m_sock(pModel) {
    m_sock.SetTimeouts(toMs(nConnectTimeout), toMs(nSendTimeout), toMs(nRecvTimeout));
}

CWebSocket::~CWebSocket() = default;

int CWebSocket::Get(CWebSession* pSession, const char* lpszServer, const char* lpszPath,
                    const char* lpszReferer, TClibStr& strAnswer) {
    // The object can be used for several requests, so the state of the last one goes first;
    // leftover bytes would otherwise be read as the head of this answer.
    m_buffer.clear();
    m_nTaken = 0;
    m_nError = 0;
    std::string host, hostHeader;
    WORD wPort = 0;
    if (!splitServer(lpszServer, host, wPort, hostHeader)) {
        strAnswer = kUnknownError;
        return -SOCKERR_BAD_ARG;
    }
    std::string request = "GET ";
    request += lpszPath && *lpszPath ? lpszPath : "/";
    request += " HTTP/1.1\r\nHost: " + hostHeader +
               "\r\nAccept: */*\r\nUser-Agent: Mozilla/4.0 (compatible)\r\n";
    if (lpszReferer) request += std::string("Refer: ") + lpszReferer + "\r\n";
    if (pSession) {
        TClibStr cookies = pSession->GetCookieHeader(hostHeader.c_str());
        if (!cookies.IsEmpty()) request += std::string("Cookie: ") + cookies.Str() + "\r\n";
    }
    request += "Connection: close\r\n\r\n";

    int result = m_sock.Connect(host.c_str(), wPort);
    if (result == 0) {
        int sent = m_sock.Send(request.data(), static_cast<int>(request.size()));
        if (sent < 0) result = sent;
    }
    if (result != 0) {
        m_sock.Close();
        strAnswer = kUnknownError;
        // Callers tell failure by a negative result, so a positive code from Connect is replaced
        // by -SOCKERR_CONNECT and cannot pass for an HTTP status.
        return result < 0 ? result : -SOCKERR_CONNECT;
    }

    size_t headLength = 0;
    CHTTPHeaders headers;
    std::string body;
    bool ok = ReadHead(&headLength);
    if (ok && !headers.Parse(m_buffer.data(), static_cast<int>(headLength))) {
        m_nError = -SOCKERR_PROTOCOL;
        ok = false;
    }
    if (ok) {
        // The body readers start at m_nTaken, so it must be moved past the head before one of them
        // runs.
        m_nTaken = headLength;
        if (pSession) {
            // Set-Cookie may occur several times, so the loop goes through all headers. Cookies
            // are stored before the body is read and therefore stay even if the body fails.
            for (int i = 0; i < headers.GetCount(); ++i) {
                if (strcasecmp(headers.GetName(i), "Set-Cookie") == 0) {
                    pSession->StoreCookie(hostHeader.c_str(), headers.GetValue(i));
                }
            }
        }
        int status = headers.GetStatusCode();
        std::int64_t length = headers.GetContentLength();
        // This test comes before the length tests because a 304 may state the length of a body it
        // does not send; waiting for those bytes would fail the request.
        if ((status >= 100 && status < 200) || status == 204 || status == 304) {
            // These answers carry no body.
        } else if (headers.IsChunked()) {
            // Chunked framing is tested before the length, so it wins when an answer carries both
            // headers.
            ok = ReadChunkedBody(body);
        } else if (length == -2) {
            // A length of -2 fails as a protocol error, while other negative values mean reading
            // until the server closes.
            m_nError = -SOCKERR_PROTOCOL;
            ok = false;
        } else if (length >= 0) {
            ok = ReadLengthBody(length, body);
        } else {
            ok = ReadUntilClose(body);
        }
    }
    m_sock.Close();
    if (!ok) {
        if (m_buffer.empty()) {
            strAnswer = m_nError == -SOCKERR_PEER_CLOSED ? kNothingReceived : kUnknownError;
        } else {
            // The buffer is never trimmed during a request, so this text holds the head and the
            // consumed bytes as well.
            strAnswer.Assign(m_buffer.data(), static_cast<int>(m_buffer.size()));
        }
        return m_nError < 0 ? m_nError : -SOCKERR_PROTOCOL;
    }
    strAnswer.Assign(body.data(), static_cast<int>(body.size()));
    return headers.GetStatusCode();
}

// nBytes is a total buffer size, not an increment: callers pass m_buffer.size() + 1 to ask for at
// least one more byte. More than nBytes may arrive, and the resizing can move the storage, so
// callers keep offsets instead of pointers.
bool CWebSocket::Fill(size_t nBytes) {
    while (m_buffer.size() < nBytes) {
        size_t old = m_buffer.size();
        m_buffer.resize(old + kReadChunk);
        int n = m_sock.Recv(m_buffer.data() + old, 1, static_cast<int>(kReadChunk));
        // The buffer was grown by a whole chunk for the receive; cutting it back to the bytes that
        // arrived keeps its size equal to the data held, also after a failure.
        m_buffer.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n <= 0) {
            m_nError = n < 0 ? n : -SOCKERR_RECV;
            return false;
        }
    }
    return true;
}

bool CWebSocket::ReadHead(size_t* pnHeadLength) {
    for (;;) {
        int head = clibHttpHeadLength(m_buffer.data(), static_cast<int>(m_buffer.size()));
        if (head > 0) {
            *pnHeadLength = static_cast<size_t>(head);
            return true;
        }
        // The limit is tested only when no complete head was found, so body bytes received along
        // with a head do not count against it.
        if (m_buffer.size() >= static_cast<size_t>(CHTTPHeaders::kMaxHeadLength)) {
            m_nError = -SOCKERR_OVERFLOW;
            return false;
        }
        if (!Fill(m_buffer.size() + 1)) return false;
    }
}

bool CWebSocket::ReadLengthBody(std::int64_t nLength, std::string& body) {
    // The limit is checked before the casts and the sum below, which keeps both within small
    // values.
    if (nLength > kMaxBody) {
        m_nError = -SOCKERR_OVERFLOW;
        return false;
    }
    if (!Fill(m_nTaken + static_cast<size_t>(nLength))) return false;
    body.assign(m_buffer, m_nTaken, static_cast<size_t>(nLength));
    m_nTaken += static_cast<size_t>(nLength);
    return true;
}

bool CWebSocket::ReadUntilClose(std::string& body) {
    for (;;) {
        if (m_buffer.size() - m_nTaken > static_cast<size_t>(kMaxBody)) {
            m_nError = -SOCKERR_OVERFLOW;
            return false;
        }
        if (!Fill(m_buffer.size() + 1)) {
            // Here the server's close is the normal end of the body, so that one error becomes
            // success and m_nError is cleared; a time-out or another failure still fails the
            // request.
            if (m_nError != -SOCKERR_PEER_CLOSED) return false;
            body.assign(m_buffer, m_nTaken, std::string::npos);
            m_nTaken = m_buffer.size();
            m_nError = 0;
            return true;
        }
    }
}

bool CWebSocket::ReadLine(std::string& line) {
    for (;;) {
        // Each pass searches again from m_nTaken, so a line end split between two receives is
        // found once its second byte is in.
        size_t eol = m_buffer.find("\r\n", m_nTaken);
        if (eol != std::string::npos) {
            line.assign(m_buffer, m_nTaken, eol - m_nTaken);
            m_nTaken = eol + 2;
            return true;
        }
        // This bounds a line whose end has not arrived; without it a server that never ends the
        // line could grow the buffer without limit.
        if (m_buffer.size() - m_nTaken > kMaxLine) {
            m_nError = -SOCKERR_PROTOCOL;
            return false;
        }
        if (!Fill(m_buffer.size() + 1)) return false;
    }
}

bool CWebSocket::ReadChunkedBody(std::string& body) {
    std::string line;
    for (;;) {
        if (!ReadLine(line)) return false;
        // The size in hex, then optional extensions after ';'.
        size_t digits = 0;
        std::int64_t size = 0;
        while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits]))) {
            // Eight hex digits give at most 4,294,967,295, which fits the 64-bit size. Leading
            // zeros count as digits too, so a ninth digit fails whatever its value.
            if (digits == 8) {
                m_nError = -SOCKERR_OVERFLOW;
                return false;
            }
            char c = line[digits++];
            // Setting bit 0x20 lowers the letter, so both cases work: "1A" gives 1, then 1 * 16 +
            // 10 = 26.
            size = size * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (digits == 0 || (digits < line.size() && line[digits] != ';' && line[digits] != ' ')) {
            m_nError = -SOCKERR_PROTOCOL;
            return false;
        }
        if (size == 0) break;
        // The limit applies to the sum of the chunks, and is tested before the chunk's data is
        // waited for.
        if (static_cast<std::int64_t>(body.size()) + size > kMaxBody) {
            m_nError = -SOCKERR_OVERFLOW;
            return false;
        }
        // The 2 extra bytes are the line end that closes the chunk's data; it is checked, then
        // skipped without entering the body.
        if (!Fill(m_nTaken + static_cast<size_t>(size) + 2)) return false;
        if (m_buffer.compare(m_nTaken + static_cast<size_t>(size), 2, "\r\n") != 0) {
            m_nError = -SOCKERR_PROTOCOL;
            return false;
        }
        body.append(m_buffer, m_nTaken, static_cast<size_t>(size));
        m_nTaken += static_cast<size_t>(size) + 2;
    }
    // Trailer lines up to the blank line.
    do {
        // Without trailers the first line read is already the blank one, so the loop must read
        // before it tests.
        if (!ReadLine(line)) return false;
    } while (!line.empty());
    return true;
}
