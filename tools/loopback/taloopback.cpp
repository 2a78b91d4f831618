#include "loopback/taloopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "security/bignum.h"
#include "security/md5.h"
#include "security/randpool.h"
#include "security/rsa.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tatext.h"

namespace {

// A steady clock, so a change of the system time does not shift the due times of delayed answers.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// The connection whose frame the server thread is handling.
thread_local std::uint64_t t_nCurrentConnection = 0;

}  // namespace

struct CTALoopbackServer::KeyPair {
    RsaKeyNumbers numbers;
    RsaKey key{};
    std::vector<BYTE> modulus;
    std::vector<BYTE> exponent;
};

struct CTALoopbackServer::Connection {
    // Key in m_connections. Delayed answers and pushes name a link by it, as the kernel can give a
    // closed descriptor's number to a new link.
    std::uint64_t m_nID = 0;
    int m_fd = -1;
    std::string m_strPeerAddress;
    std::unique_ptr<CTAPacketCodec> m_pCodec;
    // Built on the codec's bare pointer; declared after it, it is destroyed first.
    std::unique_ptr<CTAPacketReader> m_pReader;
    std::vector<BYTE> m_out;
    size_t m_nOutPos = 0;
    BOOL m_bOpened = FALSE;
    BOOL m_bCloseWhenFlushed = FALSE;
    // A link of the raw handler: its bytes not yet consumed, and whether it
    // has been claimed (before that, the bytes that decide).
    std::string m_raw;
    BOOL m_bRaw = FALSE;
};

CTALoopbackServer::CTALoopbackServer(const CTALoopbackOptions& options) : m_options(options) {}

CTALoopbackServer::~CTALoopbackServer() { Stop(); }

BOOL CTALoopbackServer::Start(WORD wPort) {
    // The key is made once and kept over Stop, so a restarted server shows the same GetKeyMD5.
    if (m_options.m_nCipherMode != TA_CIPHER_NONE && !m_pKey) {
        auto pKey = std::make_unique<KeyPair>();
        RsaKeyAttach(&pKey->key, &pKey->numbers, false);
        RandPool pool{};
        if (RsaGenerateKey(&pKey->key, m_options.m_nKeyBits, &pool) != 1) return FALSE;
        // Rounds bits up to whole bytes: 1024 bits give 1031 / 8 = 128, and 17 bits give 24 / 8 =
        // 3.
        pKey->modulus.resize(static_cast<size_t>((BigNumNumBits(pKey->key.n) + 7) / 8));
        BigNumToBin(pKey->key.n, pKey->modulus.data());
        pKey->exponent.resize(static_cast<size_t>((BigNumNumBits(pKey->key.e) + 7) / 8));
        BigNumToBin(pKey->key.e, pKey->exponent.data());
        m_pKey = std::move(pKey);
    }
    m_hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_hListen < 0) return FALSE;
    const int nYes = 1;
    setsockopt(m_hListen, SOL_SOCKET, SO_REUSEADDR, &nYes, sizeof(nYes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    socklen_t nLength = sizeof(addr);
    // Port 0 lets the kernel choose, and getsockname reads the choice back for m_wPort. The pipe
    // is made last, so a failure in this chain leaves just the listener to close.
    if (bind(m_hListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(m_hListen, 128) != 0 ||
        getsockname(m_hListen, reinterpret_cast<sockaddr*>(&addr), &nLength) != 0 ||
        pipe2(m_hWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(m_hListen);
        m_hListen = -1;
        return FALSE;
    }
    SetNonBlocking(m_hListen);
    m_wPort = ntohs(addr.sin_port);
    // Cleared before the thread starts; a value left by an earlier Stop would end Run at once.
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return TRUE;
}

// Does nothing when the server is not running. It must not be called from a handler, which runs on
// the thread being joined.
void CTALoopbackServer::Stop() {
    if (!m_thread.joinable()) return;
    m_bStop = true;
    Wake();
    m_thread.join();
    // With the thread gone, its data can be touched from here. The links are closed directly,
    // without a call to the close listener.
    for (auto& entry : m_connections) close(entry.second->m_fd);
    m_connections.clear();
    m_delayed.clear();
    close(m_hListen);
    close(m_hWake[0]);
    close(m_hWake[1]);
    m_hListen = m_hWake[0] = m_hWake[1] = -1;
}

std::string CTALoopbackServer::GetKeyMD5() const {
    if (!m_pKey) return std::string();
    char szDigest[33];
    MD5HexOfBuffer(m_pKey->modulus.data(), static_cast<int>(m_pKey->modulus.size()), szDigest);
    return szDigest;
}

// The byte's value is of no account. The pipe does not block: if it is full the write fails, but
// the bytes in it already make poll return. With the descriptor at -1 nothing is written, and
// queued work waits until the loop runs.
void CTALoopbackServer::Wake() {
    const char c = 1;
    if (m_hWake[1] >= 0) (void)!write(m_hWake[1], &c, 1);
}

// Open, key, heartbeat, time, touch and close frames are answered in Handle without asking a
// handler, so one set for them is not called.
void CTALoopbackServer::SetHandler(WORD wFuncNo, Handler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_handlers[wFuncNo] = std::move(handler);
}

void CTALoopbackServer::SetFallbackHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fallback = std::move(handler);
}

void CTALoopbackServer::SetRawLinks(RawLinks links) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_rawLinks = std::move(links);
}

void CTALoopbackServer::SetAddressEcho(WORD wFuncNo) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_wAddressEcho = wFuncNo;
}

void CTALoopbackServer::SetOpenDelay(int nDelayMs) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nOpenDelayMs = nDelayMs;
}

void CTALoopbackServer::SetOpenRefusal(const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_strOpenRefusal = strText;
}

void CTALoopbackServer::SetAnswerDelay(int nDelayMs) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nAnswerDelayMs = nDelayMs > 0 ? nDelayMs : 0;
}

// Leaves open, key, heartbeat and the other built-in functions answered, while SetSilent stops
// those too. Requests are counted in both cases.
void CTALoopbackServer::SetAnswerNothing(BOOL bNothing) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bAnswerNothing = bNothing;
}

void CTALoopbackServer::SetSilent(BOOL bSilent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bSilent = bSilent;
}

void CTALoopbackServer::SetCloseAtAccept(BOOL bClose) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCloseAtAccept = bClose;
}

void CTALoopbackServer::SetSilentBeforeOpen(BOOL bSilent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bSilentBeforeOpen = bSilent;
}

void CTALoopbackServer::SetCloseListener(std::function<void(std::uint64_t)> listener) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_closeListener = std::move(listener);
}

// Kept behind a shared_ptr so that ReadFrom copies a pointer for each read, and a tap that is
// running outlives its replacement.
void CTALoopbackServer::SetReceiveTap(std::function<void(const BYTE*, size_t)> tap) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_receiveTap =
        tap ? std::make_shared<const std::function<void(const BYTE*, size_t)>>(std::move(tap))
            : nullptr;
}

// The variable is per thread and set around Handle, so the result is 0 outside a frame's handling
// and on other threads.
std::uint64_t CTALoopbackServer::CurrentConnection() { return t_nCurrentConnection; }

// The links are closed later by the server thread, as m_connections is its own; they may still be
// open when this returns.
void CTALoopbackServer::DropAll() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bDropAll = TRUE;
    }
    Wake();
}

void CTALoopbackServer::Push(WORD wFuncNo, const std::vector<BYTE>& body) {
    PushTo(0, wFuncNo, body);
}

void CTALoopbackServer::PushTo(std::uint64_t nConnection, WORD wFuncNo,
                               const std::vector<BYTE>& body) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pushes.push_back(PendingPush{nConnection, wFuncNo, body});
    }
    Wake();
}

void CTALoopbackServer::SendPush(Connection& c, WORD wFuncNo, const std::vector<BYTE>& body) {
    // Also keeps links without a codec out, since m_bOpened is set in HandleOpen, which a link
    // reaches through its codec.
    if (!c.m_bOpened) return;
    CTAFrame frame;
    frame.m_nKind = TA_FRAME_PUSH;
    frame.m_wFuncNo = wFuncNo;
    frame.m_body = body;
    std::vector<BYTE> bytes;
    if (c.m_pCodec->Encode(frame, bytes, nullptr)) SendAfter(c, 0, std::move(bytes), FALSE);
}

int CTALoopbackServer::GetConnectionCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_nConnectionCount);
}

CTAOpenRequest CTALoopbackServer::GetLastOpenRequest() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastOpen;
}

int CTALoopbackServer::GetRequestCount(WORD wFuncNo) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_requestCounts.find(wFuncNo);
    return it == m_requestCounts.end() ? 0 : it->second;
}

void CTALoopbackServer::Run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> ids;
    while (!m_bStop) {
        fds.clear();
        ids.clear();
        // Order matters: fds[0] is the wake pipe, fds[1] the listener, and fds[i] from 2 on
        // belongs to ids[i - 2].
        fds.push_back({m_hWake[0], POLLIN, 0});
        fds.push_back({m_hListen, POLLIN, 0});
        for (auto& entry : m_connections) {
            Connection& c = *entry.second;
            // POLLOUT is asked for while output waits; otherwise a writable socket would make poll
            // return at once, round after round.
            const short nEvents =
                static_cast<short>(POLLIN | (c.m_out.size() > c.m_nOutPos ? POLLOUT : 0));
            fds.push_back({c.m_fd, nEvents, 0});
            ids.push_back(c.m_nID);
        }
        int nTimeout = 1000;
        if (!m_delayed.empty()) {
            std::int64_t nDue = m_delayed.front().m_nDueMs;
            for (const Delayed& d : m_delayed) nDue = std::min(nDue, d.m_nDueMs);
            // An answer due in 250 ms gives 250, an overdue one 0, and one due in 5000 ms gives
            // 1000, after which the loop works it out again.
            nTimeout = static_cast<int>(std::clamp<std::int64_t>(nDue - NowMs(), 0, 1000));
        }
        poll(fds.data(), fds.size(), nTimeout);
        if (fds[0].revents & POLLIN) {
            char buffer[64];
            // Emptied before the flags are read below: a Wake after this point leaves a byte that
            // ends the next poll, so its work is not missed.
            while (read(m_hWake[0], buffer, sizeof(buffer)) > 0) {
            }
        }
        BOOL bDrop = FALSE;
        std::vector<PendingPush> pushes;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            bDrop = m_bDropAll;
            m_bDropAll = FALSE;
            pushes.swap(m_pushes);
        }
        if (bDrop) {
            // The ids are copied first, since CloseConnection erases from the map. The round then
            // ends, because fds names closed sockets; pushes taken in this round are dropped with
            // the links.
            std::vector<std::uint64_t> all;
            for (auto& entry : m_connections) all.push_back(entry.first);
            for (std::uint64_t nID : all) CloseConnection(nID);
            m_delayed.clear();
            continue;
        }
        for (const PendingPush& push : pushes) {
            if (push.m_nConnection != 0) {
                const auto it = m_connections.find(push.m_nConnection);
                if (it != m_connections.end()) SendPush(*it->second, push.m_wFuncNo, push.m_body);
                continue;
            }
            for (auto& entry : m_connections) SendPush(*entry.second, push.m_wFuncNo, push.m_body);
        }
        if (fds[1].revents & POLLIN) Accept();
        for (size_t i = 2; i < fds.size(); ++i) {
            const auto it = m_connections.find(ids[i - 2]);
            if (it == m_connections.end()) continue;
            Connection& c = *it->second;
            BOOL bAlive = TRUE;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) bAlive = ReadFrom(c);
            if (bAlive && (fds[i].revents & POLLOUT) && c.m_out.size() > c.m_nOutPos) {
                // A short send just moves m_nOutPos on, and the rest follows when poll reports
                // room again. MSG_NOSIGNAL turns a write to a closed peer into an error instead of
                // SIGPIPE, which would end the process by default.
                const ssize_t n = send(c.m_fd, c.m_out.data() + c.m_nOutPos,
                                       c.m_out.size() - c.m_nOutPos, MSG_NOSIGNAL);
                if (n > 0) {
                    c.m_nOutPos += static_cast<size_t>(n);
                    if (c.m_nOutPos == c.m_out.size()) {
                        c.m_out.clear();
                        c.m_nOutPos = 0;
                    }
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    bAlive = FALSE;
                }
            }
            if (bAlive && c.m_bCloseWhenFlushed && c.m_out.empty()) bAlive = FALSE;
            if (!bAlive) CloseConnection(c.m_nID);
        }
        FlushDelayed();
    }
}

void CTALoopbackServer::Accept() {
    for (;;) {
        sockaddr_in addr{};
        socklen_t nLength = sizeof(addr);
        const int fd = accept4(m_hListen, reinterpret_cast<sockaddr*>(&addr), &nLength,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        BOOL bCloseAtAccept = FALSE;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            bCloseAtAccept = m_bCloseAtAccept;
        }
        if (bCloseAtAccept) {
            // The client sees its connect succeed and then the link end; the link gets no id and
            // is not counted.
            close(fd);
            continue;
        }
        const int nYes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nYes, sizeof(nYes));
        auto pConnection = std::make_unique<Connection>();
        pConnection->m_nID = m_nNextID++;
        pConnection->m_fd = fd;
        char szAddress[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &addr.sin_addr, szAddress, sizeof(szAddress));
        pConnection->m_strPeerAddress = szAddress;
        m_connections.emplace(pConnection->m_nID, std::move(pConnection));
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nConnectionCount;
    }
}

// An unknown id is ignored. The listener is called after the lock is released, so it may use the
// server's setters.
void CTALoopbackServer::CloseConnection(std::uint64_t nID) {
    const auto it = m_connections.find(nID);
    if (it == m_connections.end()) return;
    close(it->second->m_fd);
    m_connections.erase(it);
    std::function<void(std::uint64_t)> listener;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        --m_nConnectionCount;
        listener = m_closeListener;
    }
    if (listener) listener(nID);
}

// FALSE tells Run to close the link. One recv a round is enough, since poll reports remaining
// bytes again.
BOOL CTALoopbackServer::ReadFrom(Connection& c) {
    BYTE buffer[65536];
    const ssize_t n = recv(c.m_fd, buffer, sizeof(buffer), 0);
    if (n == 0) return FALSE;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    std::shared_ptr<const std::function<void(const BYTE*, size_t)>> tap;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        tap = m_receiveTap;
    }
    if (tap) (*tap)(buffer, static_cast<size_t>(n));
    // Non-empty m_raw marks a link still undecided; once claimed, m_bRaw keeps it raw even if feed
    // has used up the bytes.
    if (c.m_bRaw || !c.m_raw.empty()) return ReadRaw(c, buffer, static_cast<size_t>(n));
    if (!c.m_pCodec) {
        // The first byte tells the family: an HTTP request line, or the
        // header nibble of family 11 or 14; anything else may be a raw link.
        int nFamily = 0;
        // 'P' is 0x50 with low nibble 0, so it cannot be mistaken for the other two; 0x1B & 0x0F,
        // for example, is 11. The choice holds for the life of the link.
        if (buffer[0] == 'P') {
            nFamily = TA_FAMILY_HTTP;
        } else if ((buffer[0] & 0x0F) == 11) {
            nFamily = TA_FAMILY_11;
        } else if ((buffer[0] & 0x0F) == 14) {
            nFamily = TA_FAMILY_14;
        } else {
            return ReadRaw(c, buffer, static_cast<size_t>(n));
        }
        c.m_pCodec = std::make_unique<CTAPacketCodec>(nFamily, TA_ROLE_SERVER);
        c.m_pCodec->SetCompression(m_options.m_nCompressMode, m_options.m_dwCompressMin);
        c.m_pCodec->SetMaxBody(m_options.m_dwMaxBody);
        c.m_pReader = std::make_unique<CTAPacketReader>(c.m_pCodec.get());
    }
    c.m_pReader->Feed(buffer, static_cast<DWORD>(n));
    const std::uint64_t nID = c.m_nID;
    for (;;) {
        CTAFrame frame;
        const int nResult = c.m_pReader->Next(frame);
        if (nResult == TAPKT_ERROR) return FALSE;
        if (nResult == TAPKT_NEED_MORE) return TRUE;
        t_nCurrentConnection = nID;
        Handle(c, frame);
        t_nCurrentConnection = 0;
        if (m_connections.find(nID) == m_connections.end()) return TRUE;
    }
}

BOOL CTALoopbackServer::ReadRaw(Connection& c, const BYTE* pBytes, size_t nLength) {
    RawLinks links;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        links = m_rawLinks;
    }
    if (!links.classify || !links.feed) return FALSE;
    // Appended before classify is asked, so it judges the bytes since the link's start: 0 closes
    // the link, a negative result waits for more and a positive one claims it.
    c.m_raw.append(reinterpret_cast<const char*>(pBytes), nLength);
    if (!c.m_bRaw) {
        const int nClaim = links.classify(c.m_raw);
        if (nClaim == 0) return FALSE;
        if (nClaim < 0) return TRUE;
        c.m_bRaw = TRUE;
    }
    BOOL bClose = FALSE;
    const std::string out = links.feed(c.m_raw, &bClose);
    SendAfter(c, 0, std::vector<BYTE>(out.begin(), out.end()), bClose);
    return TRUE;
}

void CTALoopbackServer::Handle(Connection& c, CTAFrame& frame) {
    Handler handler;
    BOOL bSilent = FALSE;
    BOOL bAddress = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_requestCounts[frame.m_wFuncNo];
        bSilent = m_bSilent || (m_bSilentBeforeOpen && !c.m_bOpened);
        bAddress = m_wAddressEcho != 0 && frame.m_wFuncNo == m_wAddressEcho;
        const auto it = m_handlers.find(frame.m_wFuncNo);
        // A handler of the function's own comes before the address echo, and the echo before the
        // fallback.
        handler = it != m_handlers.end() ? it->second : bAddress ? Handler() : m_fallback;
    }
    if (bSilent) return;
    CTALoopbackReply reply;
    // Before the open, just the open itself and the address echo pass; a key request is refused
    // too. The refusal goes out before the link closes.
    if (m_options.m_bRequireOpen && !c.m_bOpened && frame.m_wFuncNo != TA_FUNC_OPEN && !bAddress) {
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = 4;
        reply.m_strErrText = TAText("连接未打开");
        Reply(c, frame, reply);
        c.m_bCloseWhenFlushed = TRUE;
        return;
    }
    switch (frame.m_wFuncNo) {
        case TA_FUNC_OPEN: HandleOpen(c, frame); return;
        case TA_FUNC_KEY: HandleKey(c, frame); return;
        case TA_FUNC_HEARTBEAT: ++m_nHeartbeats; break;
        case TA_FUNC_TIME: {
            std::int64_t nMs = 0;
            if (m_options.m_timeSource) {
                nMs = m_options.m_timeSource();
            } else {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                nMs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() +
                      m_options.m_nTimeOffsetSeconds * 1000;
            }
            reply.m_body = TABuildTimeAnswer(nMs / 1000, static_cast<WORD>(nMs % 1000));
            break;
        }
        case TA_FUNC_TOUCH: break;
        case TA_FUNC_CLOSE:
            Reply(c, frame, reply);
            c.m_bCloseWhenFlushed = TRUE;
            return;
        default: {
            int nAnswerDelayMs = 0;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_bAnswerNothing) return;
                nAnswerDelayMs = m_nAnswerDelayMs;
            }
            reply.m_body = frame.m_body;
            if (bAddress) reply.m_body.assign(c.m_strPeerAddress.begin(), c.m_strPeerAddress.end());
            if (handler) reply = handler(frame);
            // Adds up: a handler's 200 ms and a server setting of 50 ms make 250.
            reply.m_nDelayMs += nAnswerDelayMs;
            break;
        }
    }
    Reply(c, frame, reply);
}

void CTALoopbackServer::HandleOpen(Connection& c, CTAFrame& frame) {
    int nDelayMs = 0;
    std::string strRefusal;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nDelayMs = m_nOpenDelayMs;
        strRefusal = m_strOpenRefusal;
    }
    CTAOpenRequest request;
    CTALoopbackReply reply;
    reply.m_nDelayMs = nDelayMs;
    if (!TAParseOpenRequest(frame.m_body, request)) {
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = 1;
        reply.m_strErrText = TAText("打开请求错误");
    } else if (!strRefusal.empty()) {
        std::lock_guard<std::mutex> lock(m_lock);
        // A refused open is recorded as well; one that does not parse is not.
        m_lastOpen = request;
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = 2;
        reply.m_strErrText = strRefusal;
    } else {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastOpen = request;
        }
        CTAOpenAnswer answer;
        answer.m_nCipher = static_cast<BYTE>(m_options.m_nCipherMode);
        if (m_pKey) {
            answer.m_keyModulus = m_pKey->modulus;
            answer.m_keyExponent = m_pKey->exponent;
        }
        answer.m_strClientAddress = c.m_strPeerAddress;
        answer.m_strServerName = m_options.m_strServerName;
        reply.m_body = TABuildOpenAnswer(answer);
        // Takes effect now, even if the answer is delayed, so requests and pushes pass from here
        // on.
        c.m_bOpened = TRUE;
        ++m_nOpens;
    }
    Reply(c, frame, reply);
}

void CTALoopbackServer::HandleKey(Connection& c, CTAFrame& frame) {
    CTAKeyRequest request;
    // RSA output is at most as long as the modulus. Without a key nKey stays -1 and the exchange
    // is refused.
    std::vector<BYTE> key(m_pKey ? m_pKey->modulus.size() : 0);
    int nKey = -1;
    if (m_pKey && TAParseKeyRequest(frame.m_body, request)) {
        nKey = RsaPrivateDecrypt(static_cast<int>(request.m_encryptedKey.size()),
                                 request.m_encryptedKey.data(), key.data(), &m_pKey->key,
                                 RSA_PKCS1_PADDING);
    }
    if (nKey != TA_SESSION_KEY_SIZE ||
        !c.m_pCodec->SetCipher(m_options.m_nCipherMode, key.data(), TA_SESSION_KEY_SIZE,
                               m_options.m_nSessionCipherType)) {
        CTALoopbackReply reply;
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = 3;
        reply.m_strErrText = TAText("密钥交换失败");
        Reply(c, frame, reply);
        c.m_bCloseWhenFlushed = TRUE;
        return;
    }
    c.m_pCodec->RequireCipher(m_options.m_nCipherMode, FALSE);
    CTALoopbackReply reply;
    reply.m_body = TABuildKeyAnswer(request.m_nonce);
    Reply(c, frame, reply);
}

void CTALoopbackServer::Reply(Connection& c, const CTAFrame& request,
                              const CTALoopbackReply& reply) {
    if (reply.m_kind == CTALoopbackReply::kNone) return;
    if (reply.m_kind == CTALoopbackReply::kClose || reply.m_kind == CTALoopbackReply::kRaw) {
        // The body goes out unframed; with kClose the link ends after it, and an empty body just
        // ends it.
        SendAfter(c, reply.m_nDelayMs, reply.m_body, reply.m_kind == CTALoopbackReply::kClose);
        return;
    }
    CTAFrame answer;
    answer.m_nKind = TA_FRAME_ANSWER;
    answer.m_dwTransId = request.m_dwTransId;
    // 0 keeps the request's function number; an error replaces either with TA_FUNC_ERROR.
    answer.m_wFuncNo = reply.m_wFuncNo ? reply.m_wFuncNo : request.m_wFuncNo;
    if (reply.m_kind == CTALoopbackReply::kError) {
        answer.m_wFuncNo = TA_FUNC_ERROR;
        answer.m_body = TABuildErrorAnswer(CTAErrorAnswer{reply.m_nErrCode, reply.m_strErrText});
    } else {
        answer.m_body = reply.m_body;
        if (reply.m_bPlain) answer.m_dwFlags |= TA_FRAMEF_NO_COMPRESS;
    }
    std::vector<BYTE> bytes;
    if (!c.m_pCodec->Encode(answer, bytes, nullptr)) {
        c.m_bCloseWhenFlushed = TRUE;
        return;
    }
    const BOOL bCut = reply.m_kind == CTALoopbackReply::kCut;
    // Of an 80-byte answer, a cut at 20 sends 20 bytes and one at 500 sends the 80; the link
    // closes after either.
    if (bCut) bytes.resize(std::min(bytes.size(), reply.m_nCutAt));
    SendAfter(c, reply.m_nDelayMs, std::move(bytes), bCut);
}

void CTALoopbackServer::SendAfter(Connection& c, int nDelayMs, std::vector<BYTE> bytes,
                                  BOOL bClose) {
    // Stored by id, since the link may be gone by the due time. An answer without delay is not
    // held back by an earlier delayed one.
    if (nDelayMs > 0) {
        m_delayed.push_back(Delayed{NowMs() + nDelayMs, c.m_nID, std::move(bytes), bClose});
        return;
    }
    c.m_out.insert(c.m_out.end(), bytes.begin(), bytes.end());
    if (bClose) c.m_bCloseWhenFlushed = TRUE;
}

void CTALoopbackServer::FlushDelayed() {
    const std::int64_t nNow = NowMs();
    std::vector<Delayed> due;
    for (auto it = m_delayed.begin(); it != m_delayed.end();) {
        if (it->m_nDueMs <= nNow) {
            due.push_back(std::move(*it));
            it = m_delayed.erase(it);
        } else {
            ++it;
        }
    }
    // Entries due together go out in the order they were queued, not by due time. Those of closed
    // links are dropped, and a delay of 0 puts the rest straight into m_out.
    for (Delayed& d : due) {
        const auto it = m_connections.find(d.m_nConnection);
        if (it == m_connections.end()) continue;
        SendAfter(*it->second, 0, std::move(d.m_bytes), d.m_bClose);
    }
}
