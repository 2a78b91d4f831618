// Fuzz target of the proxy answers a tunnel reads (CProxyTunnel): SOCKS4,
// SOCKS5 with and without user and password, HTTP CONNECT. The first byte
// picks the proxy kind, the credentials and the target; the second the
// size of the pieces the answer arrives in; the rest is what the proxy
// sends.
//
// Besides "no crash, no sanitizer report" it checks that a tunnel waiting
// for more always wants at least one byte and refuses a piece longer than
// that; that a tunnel ends standing or refused with a proxy error; that an
// HTTP tunnel takes the head up to its blank line and not one byte more;
// and that a SOCKS tunnel takes exactly the answers' lengths.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clibmiscadv/proxytunnel.h"
#include "clibmiscadv/sockerr.h"

namespace {

const char* const kHosts[] = {"127.0.0.1", "::1", "quotes.example.cn", "10.1.2.3"};

// The bytes a SOCKS5 exchange takes: method, credentials when asked, the
// reply head and its address tail.
bool Socks5Length(const std::string& taken, bool withUser) {
    std::size_t at = 2;
    if (taken.size() < at) return false;
    if (static_cast<unsigned char>(taken[1]) == 2 && withUser) at += 2;
    const std::size_t head = at + 5;
    if (taken.size() < head) return false;
    std::size_t tail = 0;
    switch (taken[at + 3]) {
        case 1: tail = 5; break;
        case 4: tail = 17; break;
        case 3: tail = static_cast<unsigned char>(taken[at + 4]) + 2; break;
        default: return false;
    }
    return taken.size() == head + tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t selector = data[0];
    const int piece = data[1] % 9;  // 0: all that is wanted
    const char* answer = reinterpret_cast<const char*>(data) + 2;
    const std::size_t length = size - 2;

    const int kind = PROXY_SOCKS4 + selector % 3;
    const bool withUser = (selector & 4) != 0;
    // SOCKS4 resolves its target: only addresses, so no name lookup runs.
    const char* host = kHosts[(selector >> 3) % (kind == PROXY_SOCKS4 ? 1 : 4)];
    CProxyInfo proxy;
    clibProxySet(&proxy, kind, "127.0.0.1", 1080, withUser ? "trader" : nullptr, withUser ? "s3cret:pw" : nullptr);
    CProxyTunnel tunnel;
    if (!tunnel.Start(proxy, host, 7709) || tunnel.GetOutput().empty()) std::abort();

    std::size_t taken = 0;
    int state = TUNNEL_MORE;
    while (state == TUNNEL_MORE && taken < length) {
        tunnel.OutputSent();
        const int wanted = tunnel.GetWanted();
        if (wanted <= 0) std::abort();
        CProxyTunnel greedy = tunnel;
        const std::string more(static_cast<std::size_t>(wanted) + 1, '\0');
        if (greedy.Feed(more.data(), wanted + 1) != TUNNEL_FAILED || greedy.GetError() != SOCKERR_PROTOCOL) {
            std::abort();
        }
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(wanted), length - taken);
        if (piece) n = std::min<std::size_t>(n, static_cast<std::size_t>(piece));
        state = tunnel.Feed(answer + taken, static_cast<int>(n));
        taken += n;
    }
    const std::string got(answer, taken);
    if (state == TUNNEL_DONE) {
        if (tunnel.GetWanted() != 0 || tunnel.Feed(nullptr, 0) != TUNNEL_DONE) std::abort();
        switch (kind) {
            case PROXY_HTTP:
                if (got.find("\r\n\r\n") != taken - 4) std::abort();
                break;
            case PROXY_SOCKS4:
                if (taken != 8 || got[1] != 90) std::abort();
                break;
            default:
                if (!Socks5Length(got, withUser)) std::abort();
                break;
        }
    } else if (state == TUNNEL_FAILED) {
        const int error = tunnel.GetError();
        if (error != SOCKERR_PROXY && error != SOCKERR_PROXY_AUTH && error != SOCKERR_REFUSED) std::abort();
        if (tunnel.GetWanted() != 0 || !tunnel.GetOutput().empty()) std::abort();
    }
    return 0;
}
