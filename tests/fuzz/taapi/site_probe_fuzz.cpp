// Fuzz target of the answers the site finders read when they probe a
// server: the TC load answer (CTcSiteFinder, plain or compressed) and the
// HTTP answer head of the web probe (CTWebSiteFinder). The input is what
// the probed site sends on a connected socket pair, read through the
// finders' own receive; the first byte picks the finder.
//
// Besides "no crash, no sanitizer report" it checks that every probe writes
// its record, that it succeeds exactly when the record says error 0, that
// the record's status text is
// terminated, that a plain load answer gives the loads it carries, and
// that a web probe succeeds only on a 2xx status.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "clibmiscadv/httpheaders.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"

namespace {

// A loopback port bound without listening: a connection to it is refused
// at once.
WORD RefusingPort() {
    static const WORD port = [] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        return ntohs(address.sin_port);
    }();
    return port;
}

// A finder of one site whose probe record exists: a search at a refused
// port makes it. Each probe starts from a record that says nothing ran.
template <class Finder>
class CFuzzFinder : public Finder {
public:
    static constexpr int kUnprobed = -12345;

    CFuzzFinder() {
        if (!this->AddSite("127.0.0.1", RefusingPort(), 0x640064, 2)) std::abort();
        this->SetFindTimeout(2000);
        this->FindNearSite(nullptr);
    }
    // The probe of the site over the socket: its result and its record.
    BOOL Probe(SOCKET hSocket, CSiteProbe* pProbe) {
        this->SetProbeResult(0, kUnprobed, "unprobed", 0, 0, 0, 0, 0);
        const BOOL bProbed = this->ProbeSite(0, hSocket);
        *pProbe = this->GetProbe(0);
        if (pProbe->m_nErrno == kUnprobed || (pProbe->m_nErrno == 0) != (bProbed != FALSE) ||
            !std::memchr(pProbe->m_szStatus, 0, sizeof(pProbe->m_szStatus))) {
            std::abort();
        }
        return bProbed;
    }
};

// The input waiting on the finder's end of a socket pair, the site's end
// closed behind it.
class CProbedSite {
public:
    CProbedSite(const std::uint8_t* data, std::size_t size) {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) std::abort();
        for (std::size_t sent = 0; sent < size;) {
            const ssize_t n = send(m_fds[1], data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) std::abort();
            sent += static_cast<std::size_t>(n);
        }
        shutdown(m_fds[1], SHUT_WR);
    }
    ~CProbedSite() {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    CProbedSite(const CProbedSite&) = delete;
    CProbedSite& operator=(const CProbedSite&) = delete;
    SOCKET Socket() const { return m_fds[0]; }

private:
    int m_fds[2] = {-1, -1};
};

void ProbeTc(const std::uint8_t* data, std::size_t size) {
    static CFuzzFinder<CTcSiteFinder> finder;
    CProbedSite site(data, size);
    CSiteProbe probe;
    if (finder.Probe(site.Socket(), &probe) && !(data[4] & TC_FLAG_COMPRESSED) &&
        (probe.m_nCurLoad != static_cast<int>(TcGetDword(data + 16)) ||
         probe.m_nMaxLoad != static_cast<int>(TcGetDword(data + 20)))) {
        std::abort();
    }
}

void ProbeWeb(const std::uint8_t* data, std::size_t size) {
    static CFuzzFinder<CTWebSiteFinder> finder;
    CProbedSite site(data, size);
    CSiteProbe probe;
    if (finder.Probe(site.Socket(), &probe)) {
        CHTTPHeaders headers;
        const int head = clibHttpHeadLength(reinterpret_cast<const char*>(data), static_cast<int>(size));
        if (head <= 0 || !headers.Parse(reinterpret_cast<const char*>(data), head) || headers.GetStatusCode() < 200 ||
            headers.GetStatusCode() > 299) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The socket pair holds what fits its buffer; a probe answer is far
    // smaller.
    if (size < 1 || size > 131072) return 0;
    if (data[0] & 1) {
        ProbeWeb(data + 1, size - 1);
    } else {
        ProbeTc(data + 1, size - 1);
    }
    return 0;
}
