// CTALoopbackServer: the server side of the TA protocol on 127.0.0.1, for
// tests, benchmarks and local runs. It accepts links of every packet family
// (told apart by their first byte), answers opens, the key exchange,
// heartbeats, time queries, touches and orderly closes as docs/protocol.md
// says, and lets its owner script the rest: answers per function number
// (by default a request is answered with its own body), delays, silence,
// refused opens, pushes, and dropped links.
//
// One thread serves every connection with poll(); replies with a delay wait
// in a timed list, so a slow answer holds up nothing else.
//
// With m_bRequireOpen a link must open before anything else: any other
// frame on a link that has not opened gets an error answer and the link is
// closed (the address query excepted, which is asked without an open).
//
// Thread-safety: every operation may be called from any thread while the
// server runs; handlers run on the server's thread and must not call Stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "taapi/src/tapacket.h"
#include "taapi/src/taprotocol.h"

struct CTALoopbackOptions {
    int m_nCipherMode = TA_CIPHER_NONE;  // the mode granted to every open
    int m_nSessionCipherType = 10;
    int m_nKeyBits = 512;  // RSA key of the key exchange
    int m_nCompressMode = TA_COMPRESS_FROM_SIZE;
    DWORD m_dwCompressMin = 1024;
    DWORD m_dwMaxBody = 8u << 20;
    std::string m_strServerName = "loopback";
    std::int64_t m_nTimeOffsetSeconds = 0;  // the server's clock is now + this
    // The server's clock in milliseconds since 1970 (the time answer); the
    // system clock plus the offset above when empty.
    std::function<std::int64_t()> m_timeSource;
    // Frames other than the open on a link that has not opened are refused
    // and the link closed.
    BOOL m_bRequireOpen = FALSE;
};

// What to do with one request.
struct CTALoopbackReply {
    enum Kind {
        kAnswer,  // answer with m_body
        kError,   // answer with an error (code, text)
        kNone,    // answer nothing
        kClose,   // close the connection without answering
        kRaw,     // write m_body to the connection as it is, no packet around it
        kCut,     // send the first m_nCutAt bytes of the answer's packet, then close
    };
    Kind m_kind = kAnswer;
    WORD m_wFuncNo = 0;  // of the answer (kAnswer, kCut); 0: the request's
    std::vector<BYTE> m_body;
    int m_nErrCode = 0;
    std::string m_strErrText;
    int m_nDelayMs = 0;     // of the answer, the error or the close
    size_t m_nCutAt = 0;    // kCut
    bool m_bPlain = false;  // the answer's body goes uncompressed (kAnswer, kCut)
};

class CTALoopbackServer {
public:
    using Handler = std::function<CTALoopbackReply(const CTAFrame& request)>;

    explicit CTALoopbackServer(const CTALoopbackOptions& options = CTALoopbackOptions());
    // Stop.
    ~CTALoopbackServer();
    CTALoopbackServer(const CTALoopbackServer&) = delete;
    CTALoopbackServer& operator=(const CTALoopbackServer&) = delete;

    // Listens on 127.0.0.1:wPort (0: a free port) and starts the thread.
    // False when the port cannot be had or the RSA key not made.
    BOOL Start(WORD wPort = 0);
    // Closes every connection and the listener and ends the thread.
    void Stop();
    WORD GetPort() const { return m_wPort; }
    // MD5 of the RSA modulus (lower-case hex), as a client pins it; empty
    // without a cipher.
    std::string GetKeyMD5() const;

    // Application frames of that function number go to the handler.
    void SetHandler(WORD wFuncNo, Handler handler);
    // Application frames of function numbers without a handler go to this
    // one instead of being echoed.
    void SetFallbackHandler(Handler handler);
    // Requests of that function number are answered with the client's
    // address as the server sees it, as text (the TC address query).
    void SetAddressEcho(WORD wFuncNo);
    // Opens are answered this much later (a slow host).
    void SetOpenDelay(int nDelayMs);
    // Requests of the application (not opens, keys, heartbeats, time or
    // close) are answered this much later, each connection's answers in the
    // order of its requests (a slow network).
    void SetAnswerDelay(int nDelayMs);
    // While set, requests of the application get no answer; the link itself
    // still opens and keeps its heartbeat.
    void SetAnswerNothing(BOOL bNothing);
    // Opens are answered with this error (empty: accepted).
    void SetOpenRefusal(const std::string& strText);
    // Nothing at all is answered while set (a host gone silent).
    void SetSilent(BOOL bSilent);
    // While set, a connection is closed as soon as it is accepted.
    void SetCloseAtAccept(BOOL bClose);
    // While set, links that have not opened get no answer at all: the open
    // is never answered (a host that accepts and stays silent).
    void SetSilentBeforeOpen(BOOL bSilent);
    // Closes every connection now.
    void DropAll();
    // Links whose first byte no TA family claims. classify tells from the
    // bytes so far whether the link is the handler's (1), not (0: closed)
    // or undecided (-1: wait for more); a claimed link's bytes go to feed,
    // which takes what it consumed from pending and answers the bytes to
    // send, setting *pClose to close the link once they are sent.
    struct RawLinks {
        std::function<int(const std::string& head)> classify;
        std::function<std::string(std::string& pending, BOOL* pClose)> feed;
    };
    void SetRawLinks(RawLinks links);
    // Sends a push frame on every opened connection.
    void Push(WORD wFuncNo, const std::vector<BYTE>& body);
    // Sends a push frame on one connection, if it is still open.
    void PushTo(std::uint64_t nConnection, WORD wFuncNo, const std::vector<BYTE>& body);
    // The connection whose frame a handler is answering (0 outside a
    // handler); valid on the server's thread only.
    static std::uint64_t CurrentConnection();
    // Called on the server's thread with the id of each connection that
    // ends, whatever ended it.
    void SetCloseListener(std::function<void(std::uint64_t nConnection)> listener);
    // Called on the server's thread with the bytes of every read from any
    // link, as they came off the socket (tests that look for a secret on the
    // wire); an empty function ends it.
    void SetReceiveTap(std::function<void(const BYTE* pBytes, size_t nLength)> tap);

    int GetConnectionCount() const;
    int GetOpenCount() const { return m_nOpens.load(); }
    int GetHeartbeatCount() const { return m_nHeartbeats.load(); }
    int GetRequestCount(WORD wFuncNo) const;
    // The last open request that parsed.
    CTAOpenRequest GetLastOpenRequest() const;

private:
    struct Connection;
    struct Delayed {
        std::int64_t m_nDueMs;
        std::uint64_t m_nConnection;
        std::vector<BYTE> m_bytes;
        BOOL m_bClose;
    };

    void Run();
    void Accept();
    BOOL ReadFrom(Connection& c);
    void Handle(Connection& c, CTAFrame& frame);
    BOOL ReadRaw(Connection& c, const BYTE* pBytes, size_t nLength);
    void HandleOpen(Connection& c, CTAFrame& frame);
    void HandleKey(Connection& c, CTAFrame& frame);
    void SendPush(Connection& c, WORD wFuncNo, const std::vector<BYTE>& body);
    void Reply(Connection& c, const CTAFrame& request, const CTALoopbackReply& reply);
    void SendAfter(Connection& c, int nDelayMs, std::vector<BYTE> bytes, BOOL bClose);
    void FlushDelayed();
    void Wake();
    void CloseConnection(std::uint64_t nID);

    const CTALoopbackOptions m_options;
    struct KeyPair;
    std::unique_ptr<KeyPair> m_pKey;
    int m_hListen = -1;
    int m_hWake[2] = {-1, -1};
    WORD m_wPort = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};

    // The server thread's own.
    std::map<std::uint64_t, std::unique_ptr<Connection>> m_connections;
    std::uint64_t m_nNextID = 1;
    std::vector<Delayed> m_delayed;

    mutable std::mutex m_lock;  // everything below
    int m_nConnectionCount = 0;
    std::map<WORD, Handler> m_handlers;
    Handler m_fallback;
    RawLinks m_rawLinks;
    WORD m_wAddressEcho = 0;
    std::map<WORD, int> m_requestCounts;
    int m_nOpenDelayMs = 0;
    int m_nAnswerDelayMs = 0;
    BOOL m_bAnswerNothing = FALSE;
    std::string m_strOpenRefusal;
    BOOL m_bSilent = FALSE;
    BOOL m_bCloseAtAccept = FALSE;
    BOOL m_bSilentBeforeOpen = FALSE;
    BOOL m_bDropAll = FALSE;
    struct PendingPush {
        std::uint64_t m_nConnection;  // 0: every opened connection
        WORD m_wFuncNo;
        std::vector<BYTE> m_body;
    };
    std::vector<PendingPush> m_pushes;
    std::function<void(std::uint64_t)> m_closeListener;
    std::shared_ptr<const std::function<void(const BYTE*, size_t)>> m_receiveTap;
    CTAOpenRequest m_lastOpen;
    std::atomic<int> m_nOpens{0};
    std::atomic<int> m_nHeartbeats{0};
};
