// The TC loopback server. Requests and answers are kept as whole packets
// (header included), so every offset below is an offset from the start of
// the packet, as the TC protocol's tables give them.
#include "tcloopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/polymer.h"
#include "security/blowfish.h"
#include "security/md5.h"
#include "security/sessionrender.h"
#include "security/tpki.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepkeystore.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"

namespace {

constexpr int kKeyType = 1;
constexpr int kKeyIndex = 4;
constexpr int kHashType = 7;
// The key-exchange block of 3005 and the room for the session key's
// envelope behind its length at 16 (the part list's size is at 534).
constexpr std::size_t kExchangeBlock = 516;
constexpr std::size_t kEnvelopeRoom = 534 - 18;
constexpr std::size_t kSessionKeyLength = 16;

// Fields of the dictionary: id and width.
struct FieldSpec {
    WORD id;
    WORD width;
};

const FieldSpec kFields[] = {
    {110, 16},   {120, 64},  {121, 64},  {122, 64},    {123, 64},   {125, 8},
    {130, 8},    {134, 128}, {138, 128}, {140, 16},    {144, 16},   {145, 16},
    {146, 16},   {149, 256}, {1203, 16}, {1206, 8},    {1207, 64},  {1212, 16},
    {1214, 8},   {1216, 8},  {1226, 8},  {1235, 1023}, {1248, 256}, {1251, 8},
    {1303, 128}, {800, 64},  {1236, 8},  {1237, 64},   {1238, 128}, {1239, 128},
};

// The request structures and their fields, in row order.
const std::vector<std::pair<WORD, std::vector<WORD>>> kStructs = {
    {98, {1236, 1237, 1238, 1239, 1248, 1214, 1303, 1216, 1206, 1203, 1251, 1235}},
    {100,
     {120, 134, 125, 123, 138, 1248, 1214, 1303, 1216, 1206, 1203, 1251, 1235, 1236, 1237, 1238,
      1239}},
    {112, {120, 134, 121, 125, 123, 138, 110, 1206, 1203, 1251, 1235}},
    {1122, {800, 120, 134, 110, 1206, 1203, 1251, 1207}},
    {908, {800, 120, 134, 110, 1206, 1203, 1251, 1207}},
    {202, {800, 120, 134, 110, 1206, 1203, 1251, 130, 140, 144, 145}},
    {200, {800, 120, 134, 110, 1206, 1203, 1251, 140, 146}},
    {116, {800, 120, 134, 110, 1206, 1203, 1251}},
};

void Put16(std::vector<BYTE>& b, std::size_t at, WORD v) {
    if (b.size() < at + 2) b.resize(at + 2);
    TcPutWord(&b[at], v);
}

void Put32(std::vector<BYTE>& b, std::size_t at, DWORD v) {
    if (b.size() < at + 4) b.resize(at + 4);
    TcPutDword(&b[at], v);
}

void PutBytes(std::vector<BYTE>& b, std::size_t at, const void* p, std::size_t n) {
    if (b.size() < at + n) b.resize(at + n);
    if (n) std::memcpy(&b[at], p, n);
}

// A keyed-part list in a buffer of its own.
class Parts {
public:
    Parts() : buffer_(65536) {
        parts_.Create(buffer_.data(), static_cast<DWORD>(buffer_.size()), 0);
    }
    void Set(BYTE key, const void* p, std::size_t n) {
        parts_.SetItem(key, p, static_cast<DWORD>(n));
    }
    void Text(BYTE key, const std::string& text) { parts_.SetItemString(key, 0, text.c_str(), -1); }
    void Int(BYTE key, DWORD v) { parts_.SetItem(key, &v, 4); }
    std::vector<BYTE> Bytes() const {
        return std::vector<BYTE>(buffer_.begin(), buffer_.begin() + parts_.GetUsedSize());
    }

private:
    std::vector<BYTE> buffer_;
    CPolymer parts_;
};

// Enciphers the body behind the header with the transport's default key,
// padded to whole Blowfish blocks.
void EncipherBody(std::vector<BYTE>& packet) {
    const std::size_t body = packet.size() - TC_ANS_HEADER_SIZE;
    packet.resize(TC_ANS_HEADER_SIZE + (body + 7) / 8 * 8, 0);
    BlowfishContext blowfish{};
    const char* key = CSkepCliModel::kDefaultPeerKey;
    BlowfishInit(&blowfish, key, static_cast<int>(std::strlen(key)));
    BlowfishEncryptBuffer(&blowfish, packet.data() + TC_ANS_HEADER_SIZE,
                          static_cast<std::uint32_t>(packet.size() - TC_ANS_HEADER_SIZE));
}

// Session keys are text: an RSA2 envelope gives back the bytes of each
// block up to its first zero, and a block must stay below the modulus,
// which a first byte under 0x80 ensures.
std::vector<BYTE> MakeSessionKey() {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::vector<BYTE> key(kSessionKeyLength);
    for (BYTE& b : key) b = static_cast<BYTE>(kAlphabet[pick(random)]);
    return key;
}

// The session key enciphered for the public record of a key-exchange block
// (key type at 0, key bits at 2, record length at 4, record at 6), so that
// the client's private key opens it; empty when the block is unusable.
std::vector<BYTE> SealSessionKey(const BYTE* pBlock, const std::vector<BYTE>& key) {
    const int nType = TcGetWord(pBlock);
    const std::size_t nPublic = TcGetWord(pBlock + 4);
    if (nPublic == 0 || nPublic > kExchangeBlock - 6) return {};
    // The envelope reads a whole key record: the public one sits in a
    // zeroed slot of the size the client keeps it in.
    std::vector<BYTE> publicKey(kSkepPublicSlot, 0);
    std::memcpy(publicKey.data(), pBlock + 6, nPublic);
    std::vector<BYTE> envelope(kEnvelopeRoom, 0);
    std::memcpy(envelope.data(), key.data(), key.size());
    const int n = TPKI::PublicEncrypt(nType, envelope.data(), static_cast<int>(key.size()),
                                      static_cast<int>(envelope.size()), publicKey.data());
    if (n <= 0) return {};
    envelope.resize(static_cast<std::size_t>(n));
    return envelope;
}

// An IX answer of the structure with tagged fields: rows of values in the
// field order, a return line.
std::vector<BYTE> IXAnswer(int nStruct, const std::vector<WORD>& fields,
                           const std::vector<std::vector<std::string>>& rows, int nReturn,
                           const std::string& message, int nTotal = -1,
                           const std::vector<IXFIELDINFO>* pInfos = nullptr,
                           const std::vector<std::string>* pTitles = nullptr,
                           const std::vector<bool>* pHidden = nullptr) {
    std::vector<char> buffer(16384);
    CIXCommon writer(nullptr, static_cast<CWtCache*>(nullptr));
    const std::string name = std::to_string(nStruct);
    BOOL ok =
        writer.CreateStructAs(name.c_str(), buffer.data(), 0, static_cast<DWORD>(buffer.size()),
                              IXMODE_WRITE, 0x922 | (pInfos ? IXPKGOPT_FIELDINFOS : 0)) &&
        writer.InitBuffer();
    for (const WORD& id : fields) {
        if (!pInfos) {
            ok = ok && writer.AddField(id, nullptr);
            continue;
        }
        const auto it = std::find_if(pInfos->begin(), pInfos->end(),
                                     [id](const IXFIELDINFO& info) { return info.wFieldID == id; });
        // A column the dictionary lacks is described as the dictionary
        // describes its own, without a width.
        IXFIELDINFO info{};
        if (it != pInfos->end()) {
            info = *it;
        } else {
            info.wFieldID = id;
            info.byType = 1;
            std::snprintf(info.szName, sizeof info.szName, "F%u", id);
        }
        // The answer's own title and visibility of the column.
        const std::size_t column = static_cast<std::size_t>(&id - fields.data());
        if (pTitles && column < pTitles->size() && !(*pTitles)[column].empty()) {
            // Cut to the name's room, never inside a two-byte character.
            const std::string& title = (*pTitles)[column];
            std::size_t n = 0;
            while (n < title.size()) {
                const std::size_t step = static_cast<unsigned char>(title[n]) >= 0x81 ? 2 : 1;
                if (n + step > sizeof info.szName - 1) break;
                n += step;
            }
            std::memset(info.szName, 0, sizeof info.szName);
            std::memcpy(info.szName, title.data(), std::min(n, title.size()));
        }
        if (pHidden && column < pHidden->size()) info.byHidden = (*pHidden)[column] ? 1 : 0;
        ok = ok && writer.AddField(&info, nullptr);
    }
    for (const auto& row : rows) {
        for (const std::string& v : row) ok = ok && writer.AddItemValue(v.c_str());
        ok = ok && writer.AddEOL();
    }
    ok = ok && writer.SetReturn3(nReturn, message.c_str(),
                                 nTotal >= 0 ? nTotal : static_cast<int>(rows.size()), nullptr, 0,
                                 nullptr);
    if (!ok) return {};
    return std::vector<BYTE>(writer.GetBuffer(), writer.GetBuffer() + writer.GetBufferUsedSize());
}

// The field values of a request record read with the dictionary.
class Request {
public:
    Request(CIXDict* pDict, WORD wStruct, const BYTE* p, DWORD n)
        : text_(p, p + n), ds_(pDict, static_cast<CWtCache*>(nullptr)) {
        text_.push_back('\0');
        ok_ = n != 0 && ds_.CreateStructToHostRead(wStruct, text_.data(), n);
        if (ok_) ds_.MoveToLine(1);
    }
    BOOL ok() const { return ok_; }
    std::string Get(WORD id, BOOL secure = FALSE) {
        char value[1024] = {};
        if (!ok_ || ds_.GetItemValueFromID(id, value, sizeof value, secure) == nullptr) return "";
        return value;
    }

private:
    std::vector<char> text_;
    CIXCommon ds_;
    BOOL ok_ = FALSE;
};

// The record of a function call answered by a desk.
std::vector<BYTE> DeskAnswer(ITcLoopbackDesk& desk, WORD wFunc, Request& r,
                             const std::vector<IXFIELDINFO>* pInfos) {
    const WORD wAnswer = static_cast<WORD>(wFunc + 1);
    if (!r.ok()) return IXAnswer(wAnswer, {120}, {}, -1, "请求格式错误", -1, pInfos);
    const std::string strAccount = r.Get(120).empty() ? r.Get(800) : r.Get(120);
    ITcLoopbackDesk::Account account;
    if (!desk.CheckLogin(strAccount, r.Get(134, TRUE), std::string(), &account)) {
        return IXAnswer(wAnswer, {120}, {}, -11, "账号或密码错误", -1, pInfos);
    }
    CTcLoopbackResult result;
    const auto field = [&r, &desk](WORD wFieldID) {
        return r.Get(wFieldID, desk.IsSecureField(wFieldID));
    };
    if (!desk.Call(wFunc, account.m_strAccount, field, &result)) {
        return IXAnswer(wAnswer, {120}, {}, -2, "不支持的功能", -1, pInfos);
    }
    if (result.m_fields.empty()) result.m_fields.push_back(120);
    return IXAnswer(wAnswer, result.m_fields, result.m_rows, result.m_nReturn, result.m_strMessage,
                    result.m_nTotal, pInfos, &result.m_titles, &result.m_hidden);
}

}  // namespace

struct CTcLoopbackServer::Connection {
    int m_hSocket = -1;
    std::atomic<bool> m_bClosed{false};
    // Keyed by the 3005 answer; used by the connection's own thread only.
    std::unique_ptr<TSessionRender> m_pSession;
    void Close() {
        if (!m_bClosed.exchange(true)) shutdown(m_hSocket, SHUT_RDWR);
    }
};

CTcLoopbackServer::CTcLoopbackServer(const CTcLoopbackOptions& options) : m_options(options) {
    BuildDictionary();
    if (!options.m_publicKey.empty() && !options.m_privateKey.empty()) {
        m_publicKey = options.m_publicKey;
        m_privateKey = options.m_privateKey;
        return;
    }
    BYTE pub[1024];
    BYTE priv[3072];
    int nPub = 0;
    int nPriv = 0;
    if (clibMakeKeyPair(kKeyType, kKeyIndex, pub, &nPub, priv, &nPriv)) {
        m_publicKey.assign(pub, pub + nPub);
        m_privateKey.assign(priv, priv + nPriv);
    }
}

CTcLoopbackServer::~CTcLoopbackServer() { Stop(); }

void CTcLoopbackServer::BuildDictionary() {
    CIXDict dict(1, 0);
    std::vector<IXFIELDINFO> infos;
    std::vector<FieldSpec> fields(std::begin(kFields), std::end(kFields));
    std::vector<std::pair<WORD, std::vector<WORD>>> structs = kStructs;
    if (m_options.m_pDesk) {
        for (const auto& width : m_options.m_pDesk->FieldWidths())
            fields.push_back(FieldSpec{width.first, width.second});
        for (const CTcLoopbackStruct& st : m_options.m_pDesk->Structs()) {
            structs.erase(
                std::remove_if(structs.begin(), structs.end(),
                               [&](const auto& entry) { return entry.first == st.m_wFunc; }),
                structs.end());
            structs.emplace_back(st.m_wFunc, st.m_fields);
        }
    }
    for (const FieldSpec& spec : fields) {
        bool seen = false;
        for (const IXFIELDINFO& info : infos) seen = seen || info.wFieldID == spec.id;
        if (seen) continue;
        IXFIELDINFO info{};
        info.wFieldID = spec.id;
        info.byType = 1;
        info.wWidth = spec.width;
        std::snprintf(info.szName, sizeof info.szName, "F%u", spec.id);
        infos.push_back(info);
    }
    dict.RegisterFieldInfos(infos.data(), static_cast<int>(infos.size()), FALSE);
    m_fieldInfos = infos;
    for (const auto& entry : structs) {
        dict.RegisterStruct(entry.first, entry.second.data(), static_cast<int>(entry.second.size()),
                            FALSE);
    }
    std::vector<BYTE> out(65536);
    DWORD used = 0;
    if (dict.ExportToBuf(out.data(), static_cast<DWORD>(out.size()), 4, &used)) {
        m_dict.assign(out.begin(), out.begin() + used);
    }
}

std::vector<BYTE> CTcLoopbackServer::MakeCertificate() const {
    return clibMakeCertificate(kKeyType, kHashType, m_publicKey.data(),
                               static_cast<int>(m_publicKey.size()));
}

BOOL CTcLoopbackServer::Start() {
    if (m_dict.empty() || m_publicKey.empty()) return FALSE;
    m_hListen = socket(AF_INET, SOCK_STREAM, 0);
    if (m_hListen < 0) return FALSE;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_hListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_hListen, 16) != 0 ||
        getsockname(m_hListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_hListen);
        m_hListen = -1;
        return FALSE;
    }
    m_wPort = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return TRUE;
}

void CTcLoopbackServer::Stop() {
    if (m_hListen < 0) return;
    m_bStop = true;
    shutdown(m_hListen, SHUT_RDWR);
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& connection : m_connections) connection->Close();
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads) thread.join();
    for (auto& connection : m_connections) close(connection->m_hSocket);
    m_connections.clear();
    close(m_hListen);
    m_hListen = -1;
}

void CTcLoopbackServer::AcceptLoop() {
    while (!m_bStop) {
        const int hSocket = accept(m_hListen, nullptr, nullptr);
        if (hSocket < 0) {
            if (m_bStop) return;
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->m_hSocket = hSocket;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bStop) {
            close(hSocket);
            return;
        }
        m_connections.push_back(connection);
        m_threads.emplace_back([this, connection] { Serve(connection); });
    }
}

namespace {

BOOL ReadFully(int hSocket, BYTE* p, std::size_t n) {
    while (n > 0) {
        const ssize_t got = recv(hSocket, p, n, 0);
        if (got <= 0) return FALSE;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return TRUE;
}

BOOL WriteFully(int hSocket, const BYTE* p, std::size_t n) {
    while (n > 0) {
        const ssize_t sent = send(hSocket, p, n, MSG_NOSIGNAL);
        if (sent <= 0) return FALSE;
        p += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return TRUE;
}

// Deciphers a request body of the session cipher in place; *pnLength
// becomes the plain length.
BOOL OpenSessionBody(TSessionRender& session, BYTE* pBody, std::size_t* pnLength) {
    const auto n = static_cast<std::uint32_t>(*pnLength);
    const int plain = session.DecryptBuffer(pBody, n, nullptr, n);
    if (plain < 0 || (plain == 0 && n != 0)) return FALSE;
    *pnLength = static_cast<std::size_t>(plain);
    return TRUE;
}

// Enciphers the body of an answer packet with the session cipher: the
// cipher bits of byte 4 say so, the packed length becomes the enciphered
// one and the unpacked length stays the plain one.
BOOL SealSessionAnswer(TSessionRender& session, std::vector<BYTE>* pAnswer) {
    std::vector<BYTE>& a = *pAnswer;
    const auto n = static_cast<std::uint32_t>(a.size() - TC_ANS_HEADER_SIZE);
    // Room for the padding of the last block and the length trailer.
    const std::uint32_t room = n + 64;
    a.resize(TC_ANS_HEADER_SIZE + room, 0);
    const int sealed = session.EncryptBuffer(a.data() + TC_ANS_HEADER_SIZE, n, nullptr, room);
    if (sealed <= 0 || sealed > 0xFFFF) return FALSE;
    a.resize(TC_ANS_HEADER_SIZE + static_cast<std::size_t>(sealed));
    a[4] = static_cast<BYTE>((a[4] & ~0xE0) | (TC_CIPHER_SESSION << TC_CIPHER_SHIFT));
    TcPutWord(&a[12], static_cast<WORD>(sealed));
    return TRUE;
}

}  // namespace

void CTcLoopbackServer::Serve(std::shared_ptr<Connection> connection) {
    const int hSocket = connection->m_hSocket;
    for (;;) {
        BYTE header[TC_REQ_HEADER_SIZE];
        if (!ReadFully(hSocket, header, sizeof header)) break;
        const BYTE bOptions = header[5];
        const WORD wPacked = TcGetWord(header + 6);
        const WORD wUnpacked = TcGetWord(header + 8);
        std::vector<BYTE> raw(bOptions + static_cast<std::size_t>(wPacked));
        if (!ReadFully(hSocket, raw.data(), raw.size())) break;
        // Plain requests, and those of the session cipher once it is keyed.
        const BYTE nCipher = static_cast<BYTE>(header[0] >> TC_CIPHER_SHIFT);
        const BOOL bSession = nCipher == TC_CIPHER_SESSION && connection->m_pSession != nullptr;
        if (nCipher != TC_CIPHER_NONE && !bSession) break;
        // The body is compressed before it is enciphered.
        std::size_t nBody = wPacked;
        if (bSession && !OpenSessionBody(*connection->m_pSession, raw.data() + bOptions, &nBody)) {
            break;
        }
        std::vector<BYTE> request(header, header + sizeof header);
        request.insert(request.end(), raw.begin(), raw.begin() + bOptions);
        if (header[0] & TC_FLAG_COMPRESSED) {
            std::vector<BYTE> inflated(wUnpacked);
            uLongf n = wUnpacked;
            if (uncompress(inflated.data(), &n, raw.data() + bOptions, static_cast<uLong>(nBody)) !=
                Z_OK) {
                break;
            }
            request.insert(request.end(), inflated.begin(), inflated.begin() + n);
        } else {
            request.insert(request.end(), raw.begin() + bOptions, raw.begin() + bOptions + nBody);
        }
        std::vector<BYTE> answer;
        if (!AnswerPacket(request, &answer, connection.get())) break;
        // An enciphered request is answered in the same cipher.
        if (bSession && !SealSessionAnswer(*connection->m_pSession, &answer)) break;
        if (!WriteFully(hSocket, answer.data(), answer.size())) break;
    }
    connection->Close();
}

BOOL CTcLoopbackServer::AnswerPacket(const std::vector<BYTE>& request, std::vector<BYTE>* pAnswer) {
    return AnswerPacket(request, pAnswer, nullptr);
}

BOOL CTcLoopbackServer::AnswerFrame(WORD wFuncID, DWORD dwTransId, const std::vector<BYTE>& option,
                                    const std::vector<BYTE>& body, WORD* pwAnswerFunc,
                                    std::vector<BYTE>* pAnswerBody) {
    if (option.size() > 0xFF || body.size() > 0xFFFF) return FALSE;
    std::vector<BYTE> packet(TC_REQ_HEADER_SIZE, 0);
    TcPutDword(&packet[1], dwTransId);
    packet[5] = static_cast<BYTE>(option.size());
    TcPutWord(&packet[6], static_cast<WORD>(body.size()));
    TcPutWord(&packet[8], static_cast<WORD>(body.size()));
    TcPutWord(&packet[10], wFuncID);
    packet.insert(packet.end(), option.begin(), option.end());
    packet.insert(packet.end(), body.begin(), body.end());
    std::vector<BYTE> answer;
    if (!AnswerPacket(packet, &answer, nullptr) || answer.size() < TC_ANS_HEADER_SIZE) return FALSE;
    *pwAnswerFunc = TcGetWord(&answer[10]);
    pAnswerBody->assign(answer.begin() + TC_ANS_HEADER_SIZE, answer.end());
    return TRUE;
}

BOOL CTcLoopbackServer::AnswerPacket(const std::vector<BYTE>& request, std::vector<BYTE>* pAnswer,
                                     Connection* pConnection) {
    if (request.size() < TC_REQ_HEADER_SIZE) return FALSE;
    const WORD wFunc = TcGetWord(&request[10]);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastRequests[wFunc] = request;
        ++m_requestCounts[wFunc];
    }
    std::vector<BYTE>& answer = *pAnswer;
    WORD wAnswerFunc = wFunc;
    if (!Answer(wFunc, request, &answer, &wAnswerFunc, pConnection)) return FALSE;
    if (answer.size() < TC_ANS_HEADER_SIZE) answer.resize(TC_ANS_HEADER_SIZE);
    std::memcpy(&answer[5], &request[1], 4);
    TcPutWord(&answer[10], wAnswerFunc);
    const WORD wBody = static_cast<WORD>(answer.size() - TC_ANS_HEADER_SIZE);
    TcPutWord(&answer[12], wBody);
    TcPutWord(&answer[14], wBody);
    return TRUE;
}

BOOL CTcLoopbackServer::Answer(WORD wFunc, const std::vector<BYTE>& req, std::vector<BYTE>* pAnswer,
                               WORD* pwAnswerFunc, Connection* pConnection) {
    if (m_options.m_wDropOn != 0 && wFunc == m_options.m_wDropOn) return FALSE;
    std::vector<BYTE>& a = *pAnswer;
    a.assign(TC_ANS_HEADER_SIZE, 0);
    switch (wFunc) {
        case 3000: a = LoadAnswer(req, m_options.m_bRefuse ? 1 : 0); return TRUE;
        case 3010: a = LoadAnswer(req, m_options.m_dwBackEndDelay); return TRUE;
        case 3001: Put32(a, 16, 0); return TRUE;
        case 3002: a = ConnectAnswer(); return TRUE;
        case 3005: a = NegotiateAnswer(req, pConnection); return !a.empty();
        case 3006:
        case 3017:
        case 3020: a = CheckAnswer(req, wFunc); return TRUE;
        case 3007: a = DictStatusAnswer(); return TRUE;
        case 3014: a = DictPieceAnswer(req); return TRUE;
        case 3013:
        case 3019: a = SimpleAnswer(req, wFunc); return TRUE;
        case 3018:
        case 3021:
        case 4000: a = FunctionAnswer(req, wFunc); return TRUE;
        default:
            // An error notice for what this server does not know.
            *pwAnswerFunc = TC_FUNC_ERROR_NOTICE;
            Put32(a, 32, 9999);
            PutBytes(a, 38, "不支持的功能", std::strlen("不支持的功能") + 1);
            return TRUE;
    }
}

std::vector<BYTE> CTcLoopbackServer::LoadAnswer(const std::vector<BYTE>& req, DWORD dwThird) const {
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE, 0);
    Put32(a, 16, m_options.m_dwCurLoad);
    Put32(a, 20, m_options.m_dwMaxLoad);
    Put32(a, 24, dwThird);
    if (m_options.m_bSessionCipher) {
        // The extended information (a body of 89 bytes): the security kind
        // at 98 must match the client's connect mode, which the request
        // carries at 52; the first security option at 102 offers the
        // private cipher.
        a.resize(TC_ANS_HEADER_SIZE + 89, 0);
        const DWORD dwKind = m_options.m_nSecurityKind >= 0
                                 ? static_cast<DWORD>(m_options.m_nSecurityKind)
                             : req.size() >= 56 ? TcGetDword(&req[52])
                                                : 1;
        Put32(a, 98, dwKind);
        a[102] = m_options.m_bWithholdPrivateCipher ? 0 : 1;
    }
    return a;
}

std::vector<BYTE> CTcLoopbackServer::ConnectAnswer() {
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE, 0);
    std::vector<BYTE> record(TC_CONNECT_ANSWER_HEAD, 0);
    record[0] = 127;
    record[3] = 1;
    TcPutWord(&record[4], static_cast<WORD>(m_options.m_dwBranch));
    std::snprintf(reinterpret_cast<char*>(&record[6]), 11, "%s", m_options.m_strFirmTag.c_str());
    record[17] = 1;
    record[18] = 1;
    record[25] = 2;
    if (m_options.m_bCheckEnvelope) {
        record[28] |= 0x04;
        TcPutWord(&record[30], static_cast<WORD>(1u << 6));
    }
    Parts parts;
    const std::vector<BYTE> serverKey =
        m_options.m_bCheckEnvelope ? m_publicKey : std::vector<BYTE>(64, 0x5A);
    parts.Set(6, serverKey.data(), serverKey.size());
    if (!m_options.m_bNoSignature) {
        BYTE signature[512];
        const int n = TPKI::Sign(serverKey.data(), static_cast<int>(serverKey.size()), signature,
                                 sizeof signature, kKeyType, m_privateKey.data(), kHashType, false);
        if (n > 0) parts.Set(29, signature, static_cast<std::size_t>(n));
    }
    for (BYTE key : {31, 32, 45, 46, 47}) parts.Int(key, 1000u + key);
    parts.Int(43, m_options.m_dwCapabilities);
    if (m_options.m_bCheckEnvelope || m_options.m_nKeyAlgorithm >= 0) {
        const BYTE bAlgorithm =
            static_cast<BYTE>(m_options.m_bCheckEnvelope ? kKeyType : m_options.m_nKeyAlgorithm);
        parts.Set(42, &bAlgorithm, 1);
    }
    const std::vector<BYTE> bytes = parts.Bytes();
    TcPutDword(&record[40], static_cast<DWORD>(bytes.size()));
    record.insert(record.end(), bytes.begin(), bytes.end());
    a.insert(a.end(), record.begin(), record.end());
    EncipherBody(a);
    return a;
}

std::vector<BYTE> CTcLoopbackServer::NegotiateAnswer(const std::vector<BYTE>& req,
                                                     Connection* pConnection) {
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE, 0);
    Put16(a, 16, 0);
    // Bit 0 at 30 says the 516-byte block at 36 carries the client's key.
    const BOOL bExchange = req.size() >= 36 + kExchangeBlock && (TcGetDword(&req[30]) & 1) != 0 &&
                           TcGetWord(&req[34]) == kExchangeBlock;
    if (m_options.m_bSessionCipher && bExchange) {
        if (m_options.m_bCheckEnvelope && !EnvelopeVerifies(req)) return {};
        const std::vector<BYTE> key = MakeSessionKey();
        std::vector<BYTE> envelope = SealSessionKey(&req[36], key);
        if (envelope.empty()) return {};
        if (m_options.m_bBadSessionKey) envelope.pop_back();
        Put16(a, 16, static_cast<WORD>(envelope.size()));
        PutBytes(a, 18, envelope.data(), envelope.size());
        if (pConnection != nullptr) {
            auto session = std::make_unique<TSessionRender>();
            session->SetCipherType(m_options.m_nSessionCipherType);
            if (!session->SetKey(key.data(), static_cast<int>(key.size()))) return {};
            pConnection->m_pSession = std::move(session);
        }
    }
    Parts parts;
    parts.Set(15, m_dict.data(), m_dict.size());
    parts.Set(18, m_dict.data(), m_dict.size());
    const std::vector<BYTE> bytes = parts.Bytes();
    Put32(a, 534, static_cast<DWORD>(bytes.size()));
    PutBytes(a, 538, bytes.data(), bytes.size());
    EncipherBody(a);
    return a;
}

BOOL CTcLoopbackServer::EnvelopeVerifies(const std::vector<BYTE>& req) const {
    // The part list: its size at 600, the parts at 604.
    if (req.size() < 604) return FALSE;
    const DWORD n = TcGetDword(&req[600]);
    if (n > req.size() - 604) return FALSE;
    std::vector<BYTE> list(req.begin() + 604, req.begin() + 604 + n);
    CPolymer parts;
    if (!parts.Create(list.data(), n, n) || !parts.HasItem(3)) return FALSE;
    const BYTE* pBlock = &req[36];
    const std::size_t nPublic = TcGetWord(pBlock + 4);
    if (TcGetWord(pBlock) != kKeyType || nPublic == 0 || nPublic > kExchangeBlock - 6) return FALSE;
    return TPKI::VerifyWithPrivateKey(pBlock + 6, static_cast<int>(nPublic), parts.GetItemPtr(3),
                                      static_cast<int>(parts.GetItemSize(3)), kKeyType,
                                      m_privateKey.data(), kHashType, false);
}

std::vector<BYTE> CTcLoopbackServer::CheckAnswer(const std::vector<BYTE>& req, WORD wCheckFunc) {
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE, 0);
    DWORD b = 0;
    if (wCheckFunc == 3020 && req.size() > 45) {
        b = req[45];
    } else if (wCheckFunc == 3017) {
        b = 32;
    }
    DWORD a0 = 0;
    if (wCheckFunc == 3020) {
        a.resize(18, 0);
        a[16] = 0;  // flags
        a[17] = 2;  // block length
        a0 = 2;
    }
    const DWORD dwLength = req.size() >= 48 + b ? TcGetDword(&req[44 + b]) : 0;
    CIXDict dict;
    dict.ImportDictFromBuf(m_dict.data(), static_cast<DWORD>(m_dict.size()), FALSE);
    std::vector<BYTE> record;
    if (dwLength == 0 || req.size() < 48 + b + dwLength) {
        record = IXAnswer(101, {120}, {}, -1, "请求格式错误");
    } else {
        const WORD wLogin = TcGetWord(&req[19]);
        Request login(&dict, wLogin, &req[48 + b], dwLength);
        const BOOL b98 = wLogin == 98;
        ITcLoopbackDesk::Account account;
        if (!login.ok()) {
            record = IXAnswer(101, {120}, {}, -1, "请求格式错误");
        } else if (!CheckAccount(login.Get(b98 ? 1237 : 120), login.Get(b98 ? 1238 : 134, TRUE),
                                 login.Get(b98 ? 1239 : 138, TRUE), &account)) {
            record = IXAnswer(101, {120}, {}, -11, "账号或密码错误");
        } else {
            record = LoginAnswer(b98, account);
        }
    }
    Put32(a, 20 + a0, 1700000000u);
    Put32(a, 24 + a0, 0);
    Put32(a, 28 + a0, static_cast<DWORD>(record.size()));
    PutBytes(a, 32 + a0, record.data(), record.size());
    return a;
}

BOOL CTcLoopbackServer::CheckAccount(const std::string& strAccount,
                                     const std::string& strTradePassword,
                                     const std::string& strCommPassword,
                                     ITcLoopbackDesk::Account* pAccount) const {
    if (m_options.m_pDesk)
        return m_options.m_pDesk->CheckLogin(strAccount, strTradePassword, strCommPassword,
                                             pAccount);
    if (strAccount != m_options.m_strAccount || strTradePassword != m_options.m_strTradePassword ||
        strCommPassword != m_options.m_strCommPassword) {
        return FALSE;
    }
    pAccount->m_strAccount = m_options.m_strAccount;
    pAccount->m_strName = m_options.m_strName;
    pAccount->m_dwBranch = m_options.m_dwBranch;
    return TRUE;
}

std::vector<BYTE> CTcLoopbackServer::LoginAnswer(BOOL bNested,
                                                 const ITcLoopbackDesk::Account& account) const {
    const std::string message =
        std::to_string(account.m_dwBranch) + "," + account.m_strAccount + "," + account.m_strName;
    const std::vector<WORD> fields = {1212, 120, 125, 122, 1248, 110};
    const std::vector<std::vector<std::string>> rows = {
        {std::to_string(account.m_dwBranch), account.m_strAccount, "0", account.m_strName,
         "SESSION-" + account.m_strAccount, "X1"}};
    CTcLoopbackResult deskRows;
    if (!bNested && m_options.m_pDesk && m_options.m_pDesk->LoginRows(account, &deskRows)) {
        return IXAnswer(101, deskRows.m_fields, deskRows.m_rows, 0, message, -1,
                        m_options.m_bFieldInfos ? &m_fieldInfos : nullptr);
    }
    std::vector<BYTE> login = IXAnswer(101, fields, rows, 0, message);
    if (!bNested) return login;
    // Function 98 answers structure 99, one row per record of the login,
    // each the self-describing form of a nested record.
    std::vector<char> text(login.begin(), login.end());
    CIXCommon nested(nullptr, static_cast<CWtCache*>(nullptr));
    if (!nested.CreateStructToNodeRead("101", text.data(), static_cast<DWORD>(login.size() - 1)))
        return {};
    std::vector<char> buffer(16384);
    CIXCommon outer(nullptr, static_cast<CWtCache*>(nullptr));
    BOOL ok = outer.CreateStructAs("99", buffer.data(), 0, static_cast<DWORD>(buffer.size()),
                                   IXMODE_WRITE, 0x922) &&
              outer.InitBuffer() && outer.AddField(1240, nullptr) &&
              outer.AddField(1241, nullptr) && outer.AddField(1242, nullptr) &&
              outer.AddItemIXCommonValue(&nested, FALSE) && outer.AddEOL() &&
              outer.SetReturn3(0, message.c_str(), 1, nullptr, 0, nullptr);
    if (!ok) return {};
    return std::vector<BYTE>(outer.GetBuffer(), outer.GetBuffer() + outer.GetBufferUsedSize());
}

std::vector<BYTE> CTcLoopbackServer::DictStatusAnswer() {
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE, 0);
    Put32(a, 16, 7);
    Put32(a, 20, 9);
    Parts parts;
    parts.Text(11, "公告一");
    parts.Text(12, "公告二");
    parts.Text(13, "公告三");
    parts.Text(21, "测试营业部");
    if (m_options.m_bDownloadDicts) {
        parts.Int(39, 1);
    } else {
        parts.Set(0x11, m_dict.data(), m_dict.size());
    }
    const std::vector<BYTE> bytes = parts.Bytes();
    Put32(a, 24, static_cast<DWORD>(bytes.size()));
    PutBytes(a, 28, bytes.data(), bytes.size());
    return a;
}

std::vector<BYTE> CTcLoopbackServer::DictPieceAnswer(const std::vector<BYTE>& req) {
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE, 0);
    const BYTE bIndex = req.size() > 16 ? req[16] : 0;
    const DWORD dwHave = req.size() >= 41 ? TcGetDword(&req[37]) : 0;
    BYTE digest[16];
    MD5OfBuffer(m_dict.data(), static_cast<DWORD>(m_dict.size()), digest);
    // Index 0 is sent; the client's copies of the others are current.
    if (bIndex != 0 || dwHave >= m_dict.size()) {
        PutBytes(a, 16, digest, 16);
        Put32(a, 40, 0);
        return a;
    }
    if (m_options.m_bCorruptPieceDigest && dwHave != 0) digest[0] ^= 0xFF;
    const DWORD dwPiece =
        std::min<DWORD>(m_options.m_dwPieceSize, static_cast<DWORD>(m_dict.size()) - dwHave);
    PutBytes(a, 16, digest, 16);
    Put32(a, 32, static_cast<DWORD>(m_dict.size()));
    Put32(a, 36, dwHave);
    Put32(a, 40, dwPiece);
    PutBytes(a, 44, m_dict.data() + dwHave, dwPiece);
    return a;
}

std::vector<BYTE> CTcLoopbackServer::SimpleAnswer(const std::vector<BYTE>& req, WORD wCallFunc) {
    // 3019 requests carry a block behind the identity, its length at 41.
    const DWORD b = wCallFunc == 3019 && req.size() > 41 ? req[41] : 0;
    const WORD wFunc = req.size() >= 17 ? TcGetWord(&req[15]) : 0;
    const DWORD dwLength = req.size() >= 44 + b ? TcGetDword(&req[40 + b]) : 0;
    CIXDict dict;
    dict.ImportDictFromBuf(m_dict.data(), static_cast<DWORD>(m_dict.size()), FALSE);
    std::vector<BYTE> record;
    const WORD wAnswer = static_cast<WORD>(wFunc + 1);
    if (dwLength == 0 || req.size() < 44 + b + dwLength) {
        record = IXAnswer(wAnswer, {120}, {}, -1, "请求格式错误");
    } else {
        // A simple call names its account in the fields every simple call
        // carries.
        Request r(&dict, wFunc, &req[44 + b], dwLength);
        ITcLoopbackDesk::Account account;
        if (!r.ok()) {
            record = IXAnswer(wAnswer, {120}, {}, -1, "请求格式错误");
        } else if (!CheckAccount(r.Get(1237), r.Get(1238, TRUE), r.Get(1239, TRUE), &account)) {
            record = IXAnswer(wAnswer, {120}, {}, -11, "账号或密码错误");
        } else if (wFunc == 100) {
            record = LoginAnswer(FALSE, account);
        } else {
            record = IXAnswer(wAnswer, {120}, {}, -2, "不支持的功能");
        }
    }
    return CallAnswer(wCallFunc == 3019, 4, record);
}

std::vector<BYTE> CTcLoopbackServer::CallAnswer(BOOL bBlock, DWORD dwSkip,
                                                const std::vector<BYTE>& record) {
    // A blocked answer carries two bytes behind the head: flags 0 and the
    // block length 2.
    const DWORD b = bBlock ? 2 : 0;
    std::vector<BYTE> a(TC_ANS_HEADER_SIZE + b, 0);
    if (bBlock) a[17] = 2;
    Put32(a, 16 + b + dwSkip, 0);
    Put32(a, 20 + b + dwSkip, static_cast<DWORD>(record.size()));
    PutBytes(a, 24 + b + dwSkip, record.data(), record.size());
    return a;
}

std::vector<BYTE> CTcLoopbackServer::FunctionAnswer(const std::vector<BYTE>& req, WORD wCallFunc) {
    // The block behind the identity: 32 bytes for 3018, its length at 40 for
    // 3021.
    DWORD b = 0;
    if (wCallFunc == 3018) b = 32;
    if (wCallFunc == 3021 && req.size() > 40) b = req[40];
    const WORD wFunc = req.size() >= 16 ? TcGetWord(&req[14]) : 0;
    const DWORD dwLength = req.size() >= 43 + b ? TcGetDword(&req[39 + b]) : 0;
    CIXDict dict;
    dict.ImportDictFromBuf(m_dict.data(), static_cast<DWORD>(m_dict.size()), FALSE);
    std::vector<BYTE> record;
    const WORD wAnswer = static_cast<WORD>(wFunc + 1);
    if (dwLength == 0 || req.size() < 43 + b + dwLength) {
        record = IXAnswer(wAnswer, {120}, {}, -1, "请求格式错误");
    } else {
        Request r(&dict, wFunc, &req[43 + b], dwLength);
        if (m_options.m_pDesk) {
            return CallAnswer(wCallFunc == 3021, 0,
                              DeskAnswer(*m_options.m_pDesk, wFunc, r,
                                         m_options.m_bFieldInfos ? &m_fieldInfos : nullptr));
        }
        const BOOL bAccount = r.ok() && (r.Get(120) == m_options.m_strAccount ||
                                         r.Get(800) == m_options.m_strAccount);
        const BOOL bPassword = r.ok() && r.Get(134, TRUE) == m_options.m_strTradePassword;
        if (!bAccount || !bPassword) {
            record = IXAnswer(wAnswer, {120}, {}, -11, "账号或密码错误");
        } else if (wFunc == 112) {
            record = IXAnswer(wAnswer, {1248}, {{"SESSION-" + m_options.m_strAccount}}, 0, "");
        } else if (wFunc == 1122) {
            // Paged: the position is "P" for the first page, else the rows
            // the client holds.
            const std::string position = r.Get(1207);
            const std::size_t first = position.empty() || position[0] == 'P'
                                          ? 0
                                          : static_cast<std::size_t>(atoi(position.c_str()));
            const std::size_t count = m_options.m_nHolderPageSize > 0
                                          ? static_cast<std::size_t>(m_options.m_nHolderPageSize)
                                          : m_options.m_holders.size();
            std::vector<std::vector<std::string>> rows;
            for (std::size_t i = first; i < m_options.m_holders.size() && rows.size() < count;
                 ++i) {
                const auto& holder = m_options.m_holders[i];
                rows.push_back(
                    {std::to_string(holder.first), holder.second, m_options.m_strAccount});
            }
            const int total =
                static_cast<int>(m_options.m_holders.size()) + m_options.m_nHolderTotalExtra;
            record = IXAnswer(wAnswer, {125, 123, 120}, rows, 0, "", total);
        } else if (wFunc == 908) {
            record = IXAnswer(wAnswer, {121, 122}, {{"1001", "测试银行"}}, 0, "");
        } else if (wFunc == 202) {
            std::lock_guard<std::mutex> lock(m_lock);
            CTcLoopbackOrder order;
            order.m_strNumber = std::to_string(m_nNextOrder++);
            order.m_strCode = r.Get(140);
            order.m_strPrice = r.Get(145);
            order.m_strQuantity = r.Get(144);
            order.m_nSide = atoi(r.Get(130).c_str());
            if (order.m_strCode.empty() || atoi(order.m_strQuantity.c_str()) <= 0) {
                record = IXAnswer(wAnswer, {146}, {}, -20, "委托参数错误");
            } else {
                m_orders.push_back(order);
                record = IXAnswer(wAnswer, {146}, {{order.m_strNumber}}, 0, "委托已提交");
            }
        } else if (wFunc == 200) {
            std::lock_guard<std::mutex> lock(m_lock);
            const std::string number = r.Get(146);
            CTcLoopbackOrder* pOrder = nullptr;
            for (CTcLoopbackOrder& order : m_orders) {
                if (order.m_strNumber == number) pOrder = &order;
            }
            if (pOrder == nullptr || pOrder->m_bCancelled) {
                record = IXAnswer(wAnswer, {146}, {}, -30, "委托不存在或已撤销");
            } else {
                pOrder->m_bCancelled = TRUE;
                record = IXAnswer(wAnswer, {146}, {{number}}, 0, "撤单已提交");
            }
        } else {
            record = IXAnswer(wAnswer, {120}, {}, -2, "不支持的功能");
        }
    }
    return CallAnswer(wCallFunc == 3021, 0, record);
}

std::vector<BYTE> CTcLoopbackServer::GetLastRequest(WORD wFuncID) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_lastRequests.find(wFuncID);
    return it == m_lastRequests.end() ? std::vector<BYTE>() : it->second;
}

int CTcLoopbackServer::GetRequestCount(WORD wFuncID) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_requestCounts.find(wFuncID);
    return it == m_requestCounts.end() ? 0 : it->second;
}

std::vector<CTcLoopbackOrder> CTcLoopbackServer::GetOrders() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_orders;
}
