// Seeds of the answers of proxies and probed sites: the answers a proxy
// sends to the requests the tunnel writes, the TC load answers of the site
// finder's probe (the TC loopback server's, and plain and compressed ones
// of chosen loads), web probe answer heads, the part lists of the small
// answers a TC job reads and the server's answer packets.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "clibmiscadv/proxytunnel.h"
#include "feature/polymer.h"
#include "loopback/tcloopback.h"
#include "seeds/seed_writer.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"

namespace fuzzseeds {
namespace {

// proxy_tunnel_fuzz's selector: the kind in selector % 3, the user in bit 2,
// the target in bits 3 and 4 (an IPv4 address, IPv6, a name, IPv4).
constexpr std::uint8_t kSocks4 = 0, kSocks5 = 1, kHttp = 2, kUser = 4, kIPv6 = 8, kName = 16;

std::vector<Seed> ProxyAnswers() {
    const Bytes ipv6Bound = [] {
        Bytes b = {5, 0, 0, 4};
        b.resize(4 + 16, 0);
        b.push_back(0);
        b.push_back(80);
        return b;
    }();
    return {
        {"socks4-granted", Join({kSocks4, 0}, Bytes{0, 90, 0x1e, 0x1d, 127, 0, 0, 1})},
        {"socks4-unknown-user", Join({kSocks4 | kUser, 3}, Bytes{0, 93, 0, 0, 0, 0, 0, 0})},
        {"socks5-no-auth-ipv4", Join({kSocks5, 0}, Bytes{5, 0, 5, 0, 0, 1, 10, 0, 0, 1, 0x1e, 0x1d})},
        {"socks5-password-domain",
         Join({kSocks5 | kUser | kName, 0}, Bytes{5, 2, 1, 0, 5, 0, 0, 3, 5, 'p', 'r', 'o', 'x', 'y', 0x1e, 0x1d})},
        {"socks5-password-refused", Join({kSocks5 | kUser, 1}, Bytes{5, 2, 1, 1})},
        {"socks5-ipv6-refused", Join({kSocks5 | kIPv6, 2}, Bytes{5, 0, 5, 5, 0, 4, 0})},
        {"socks5-ipv6-bound", Join({kSocks5 | kIPv6, 0}, Join({5, 0}, ipv6Bound))},
        {"http-established",
         Join({kHttp, 0}, std::string("HTTP/1.1 200 Connection established\r\nProxy-Agent: p\r\n\r\nstream"))},
        {"http-auth-asked",
         Join({kHttp | kUser, 1},
              std::string(
                  "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n"))},
        {"http-not-http", Join({kHttp, 5}, std::string("SSH-2.0-OpenSSH\r\n\r\n"))},
    };
}

// A TC answer of the load function around the body, compressed on demand.
Bytes LoadAnswer(DWORD dwCurrent, DWORD dwMax, DWORD dwThird, bool bCompress) {
    Bytes body(TC_LOAD_REQUEST_SIZE, 0);
    TcPutDword(body.data(), dwCurrent);
    TcPutDword(body.data() + 4, dwMax);
    TcPutDword(body.data() + 8, dwThird);
    Bytes packed = body;
    if (bCompress) {
        uLongf length = compressBound(static_cast<uLong>(body.size()));
        packed.resize(length);
        if (compress(packed.data(), &length, body.data(), static_cast<uLong>(body.size())) != Z_OK) std::abort();
        packed.resize(length);
    }
    Bytes answer(TC_ANS_HEADER_SIZE, 0);
    answer[4] = bCompress ? TC_FLAG_COMPRESSED : 0;
    TcPutDword(answer.data() + 5, 1);
    TcPutWord(answer.data() + 10, 3000);
    TcPutWord(answer.data() + 12, static_cast<WORD>(packed.size()));
    TcPutWord(answer.data() + 14, static_cast<WORD>(body.size()));
    answer.insert(answer.end(), packed.begin(), packed.end());
    return answer;
}

// The TC loopback server's answer packet to a plain request of the
// function with the body.
Bytes ServerAnswer(WORD wFunc, const Bytes& body) {
    static CTcLoopbackServer* server = new CTcLoopbackServer;
    Bytes request(12 + body.size());
    TcWriteRequestHeader(request.data(), 0, FALSE, 77, 0, wFunc);
    std::copy(body.begin(), body.end(), request.begin() + 12);
    std::vector<BYTE> scratch;
    DWORD total = 0;
    if (!TcEncodeRequest(request.data(), static_cast<DWORD>(request.size()), static_cast<DWORD>(body.size()), 0, 0, 0,
                         nullptr, scratch, 65536, &total)) {
        std::abort();
    }
    request.resize(total);
    std::vector<BYTE> answer;
    if (!server->AnswerPacket(request, &answer)) std::abort();
    return answer;
}

Bytes LoadRequest(BOOL bBranch) {
    Bytes body(TC_LOAD_REQUEST_SIZE);
    TcBuildLoadRequest(body.data(), bBranch, 1200, 2);
    return body;
}

std::vector<Seed> ProbeAnswers() {
    const Bytes whole = LoadAnswer(1, 2, 0, false);
    return {
        {"tc-load-of-the-server", Join({0}, ServerAnswer(3000, LoadRequest(FALSE)))},
        {"tc-branch-load-of-the-server", Join({0}, ServerAnswer(3010, LoadRequest(TRUE)))},
        {"tc-load", Join({0}, LoadAnswer(120, 2000, 0, false))},
        {"tc-load-back-end-trouble", Join({0}, LoadAnswer(5, 100, 1, false))},
        {"tc-load-compressed", Join({0}, LoadAnswer(7, 300, 0, true))},
        {"tc-load-cut", Join({0}, Bytes(whole.begin(), whole.begin() + TC_ANS_HEADER_SIZE + 4))},
        {"web-ok", Join({1}, std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"))},
        {"web-not-found", Join({1}, std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"))},
        {"web-no-blank-line", Join({1}, std::string("HTTP/1.1 204 No Content\r\nServer: x\r\n"))},
    };
}

// A decoded answer of the function whose body holds two numbers and a part
// list of the texts under the keys, written by the keyed-part writer.
Bytes PartsAnswer(WORD wFunc, std::initializer_list<std::pair<BYTE, const char*>> texts) {
    std::vector<BYTE> list(1024);
    CPolymer parts;
    if (!parts.Create(list.data(), static_cast<DWORD>(list.size()), 0)) std::abort();
    for (const auto& [key, text] : texts) {
        if (!parts.SetItemString(key, 0, text, -1)) std::abort();
    }
    list.resize(parts.GetUsedSize());
    Bytes answer(28, 0);
    TcPutWord(answer.data() + 10, wFunc);
    TcPutDword(answer.data() + 16, 7);
    TcPutDword(answer.data() + 20, 2);
    TcPutDword(answer.data() + 24, static_cast<DWORD>(list.size()));
    answer.insert(answer.end(), list.begin(), list.end());
    TcPutWord(answer.data() + 12, static_cast<WORD>(answer.size() - TC_ANS_HEADER_SIZE));
    TcPutWord(answer.data() + 14, static_cast<WORD>(answer.size() - TC_ANS_HEADER_SIZE));
    return answer;
}

// tc_job_answers_fuzz's selector: failed in bit 0, the function (3021,
// 3019, 3000, 3010, 3101) in bits 1 to 3, the error type in bits 4 and 5.
std::vector<Seed> JobAnswers() {
    const Bytes host =
        PartsAnswer(3000, {{8, "系统维护通知"}, {9, "今晚22:00起停机维护"}, {10, "http://127.0.0.1/notice"}});
    return {
        {"host-information", Join({4 << 1}, host)},
        {"server-texts", Join({4 << 1}, PartsAnswer(3101, {{11, "欢迎"}, {12, "交易提示"}, {13, ""}}))},
        {"no-parts", Join({2 << 1}, PartsAnswer(3000, {}))},
        {"failed-transport", Join({1 | 1 << 4}, host)},
    };
}

// tc_answer_fuzz's selector 4: no cipher, one page.
std::vector<Seed> ServerAnswers() {
    return {
        {"server-load", Join({4}, ServerAnswer(3000, LoadRequest(FALSE)))},
        {"server-heartbeat", Join({4}, ServerAnswer(3001, Bytes(8, 0)))},
    };
}

}  // namespace

std::vector<TargetSeeds> ProbeSeeds() {
    return {
        {"clibmiscadv", "proxy_tunnel_fuzz", &ProxyAnswers},
        {"taapi", "site_probe_fuzz", &ProbeAnswers},
        {"taapi", "tc_job_answers_fuzz", &JobAnswers},
        {"taapi", "tc_answer_fuzz", &ServerAnswers},
    };
}

}  // namespace fuzzseeds
